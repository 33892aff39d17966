// The manager context: slot identifiers, loading and validating global managers, level manager replacement.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/SceneHooks.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

// Fills the shared manager context from a fake file or from a list of instance identifiers, then
// reads back its slots, the error string and the log. The tests of a file load build a
// FakePersistentManager with MainDataWithAllGlobalManagersBut, install it and run the load; the
// level tests hand identifiers to ResetManagerContextFromLoaded. The context outlives a test, so
// SetUp and TearDown both empty it, otherwise a manager left by one test would fill a slot in the
// next.
class ManagerContextTest : public testing::Test
{
protected:
    void SetUp() override { DestroyAllManagers(); }
    void TearDown() override
    {
        FakePersistentManager::Uninstall();
        // One test points the high-level destruction slot at its own recorder and leaves it there,
        // so the hooks are installed again before the last managers are destroyed.
        InstallObjectDestructionHooks();
        DestroyAllManagers();
    }

    // The first file identifiers handed to "mainData" managers.
    FakePersistentManager MainDataWithAllGlobalManagersBut(int32_t missingClassID)
    {
        FakePersistentManager pm;
        // Identifiers grow by 2 for each slot, and also for the one left out, so slot n has
        // identifier 2 + 2n whatever is missing: slot 0 gets 2, slot 3 gets 8.
        int32_t id = 2;
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        {
            const int32_t classID = GetManagerContext().m_ManagerClassIDs[slot];
            // Passing -1 leaves nothing out, as long as no slot has -1 for its class at this
            // moment.
            if (classID != missingClassID)
                pm.objects[id] = {classID, "mainData"};
            id += 2;
        }
        // An object that belongs to no slot, so that each load from this fake also has to pass
        // over something that is not a manager.
        pm.objects[1000] = {kClassIDEditorExtension, "mainData"}; // not a manager
        return pm;
    }
};

TEST_F(ManagerContextTest, SlotsLearnTheirClassIdentifiersByName)
{
    const ManagerContext& context = GetManagerContext();
    EXPECT_EQ(context.m_ManagerClassIDs[ManagerContext::kPlayerSettings], kClassIDPlayerSettings);
    EXPECT_EQ(context.m_ManagerClassIDs[ManagerContext::kTagManager], kClassIDTagManager);
    EXPECT_EQ(context.m_ManagerClassIDs[ManagerContext::kPhysics2DSettings], kClassIDPhysics2DSettings);
    EXPECT_EQ(context.m_ManagerClassIDs[ManagerContext::kNavMeshSettings], kClassIDNavMeshSettings);
    // The names above pin four slots; this round trip covers the rest, and fails if the class of a
    // slot no longer matches the name it was looked up by.
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        EXPECT_STREQ(ClassIDToString(context.m_ManagerClassIDs[slot]), ManagerContext::GetSlotClassName(slot));
}

TEST_F(ManagerContextTest, MissingTagManagerIsCreatedFromCodeWithItsClassName)
{
    FakePersistentManager pm = MainDataWithAllGlobalManagersBut(kClassIDTagManager);
    pm.Install();
    LogCapture capture;
    // Starts non-empty to show that a successful load clears the string instead of appending to
    // it.
    std::string error = "stale";
    PlayerLoadGlobalManagers("mainData", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(capture.Text(), "Loading manager failed, creating from code 78\n");
    Object* tags = GetManagerFromContext(ManagerContext::kTagManager);
    ASSERT_NE(tags, nullptr);
    EXPECT_STREQ(tags->GetName(), "TagManager");
    // A manager created from code gets a negative identifier, while those read from the file have
    // positive ones.
    EXPECT_LT(tags->GetInstanceID(), 0);
    // Loaded ones come from the file.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kPlayerSettings)->GetInstanceID(), 2);
    EXPECT_EQ(pm.reservedPositive, 10000);
    // The global load leaves this slot alone; it is filled at a level load, by
    // ResetManagerContextFromLoaded.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kRenderSettings), nullptr);
}

TEST_F(ManagerContextTest, SlotWithoutAClassStaysEmptyWithoutError)
{
    FakePersistentManager pm = MainDataWithAllGlobalManagersBut(-1);
    pm.Install();
    // Changed after the fake was built, so the file still holds an audio manager. Done earlier,
    // the -1 here would equal the "leave nothing out" argument and the object would be missing
    // from the file too.
    GetManagerContext().m_ManagerClassIDs[ManagerContext::kAudioManager] = -1;
    std::string error;
    PlayerLoadGlobalManagers("mainData", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kAudioManager), nullptr);
    EXPECT_NE(GetManagerFromContext(ManagerContext::kInputManager), nullptr);
}

TEST_F(ManagerContextTest, ValidationReportsMissingAndDuplicateGlobalManagers)
{
    FakePersistentManager pm = MainDataWithAllGlobalManagersBut(-1);
    pm.Install();
    std::string error;
    PlayerLoadGlobalManagers("mainData", error);
    ASSERT_EQ(error, "");
    // Unregistering the manager empties its slot, which is what validation then reports as
    // missing.
    Object::UnregisterObject(GetManagerFromContext(ManagerContext::kTimeManager));
    // This second instance is never put in the context, so validation has to look at the existing
    // objects and not just at the slots.
    Produce(kClassIDInputManager, 0, kMemBaseObject, kCreateObjectDefault);
    ValidateGlobalManagers(error);
    // Both findings end up in one string, each with a leading space. The duplicated manager also
    // loses its slot, although one of the two instances had been loaded properly.
    EXPECT_EQ(error, " Too many instances of InputManager Missing TimeManager");
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kInputManager), nullptr);
    EXPECT_NE(GetManagerFromContext(ManagerContext::kTagManager), nullptr);
}

TEST_F(ManagerContextTest, GraphicsStartupFailsWhenAManagerCannotBeFoundOrCreated)
{
    FakePersistentManager pm = MainDataWithAllGlobalManagersBut(kClassIDTimeManager);
    pm.Install();
    // A class the slot names but nothing can build (here: renamed away to an unbuilt class).
    GetManagerContext().m_ManagerClassIDs[ManagerContext::kTimeManager] = kClassIDTexture2D;
    std::string error;
    PlayerLoadGlobalManagers("mainData", error);
    // The name comes from the class identifier now in the slot, so it reads Texture2D and not
    // TimeManager.
    EXPECT_EQ(error, "PlayerLoadGlobalManagers:  Missing Texture2D\n");
}

TEST_F(ManagerContextTest, PreloadFillsTheFiveSettingsSlotsOrNamesTheFirstFailure)
{
    FakePersistentManager pm = MainDataWithAllGlobalManagersBut(-1);
    pm.Install();
    std::string error;
    PreloadGlobalManagers("mainData", error);
    EXPECT_EQ(error, "");
    // Listed in the order of preloading. The error texts below give the slot after "#" and the
    // position in this order after "i=", counted from 0: slot 10 is third, hence "#10   i=2".
    for (int slot : {0, 1, 10, 6, 11})
        EXPECT_NE(GetManagerFromContext(slot), nullptr) << slot;
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kTagManager), nullptr);
    // Empties the slots filled above, so that the next preload cannot succeed with managers left
    // from this one.
    DestroyAllManagers();

    FakePersistentManager withoutBuild = MainDataWithAllGlobalManagersBut(kClassIDBuildSettings);
    withoutBuild.Install();
    PreloadGlobalManagers("mainData", error);
    EXPECT_EQ(error, "Could..... not preload global game manager #10   i=2");

    // With an unknown file the first slot already fails. The error still holds the previous text
    // here, so the exact match also shows that it is replaced.
    PreloadGlobalManagers("noSuchFile", error);
    EXPECT_EQ(error, "Could..... not preload global game manager #0   i=0");
}

TEST_F(ManagerContextTest, LevelLoadKeepsOneOfDuplicateManagersAndCreatesMissingOnes)
{
    LogCapture capture;
    Object* first = Produce(kClassIDRenderSettings, 0, kMemBaseObject, kCreateObjectDefault);
    Object* second = Produce(kClassIDRenderSettings, 0, kMemBaseObject, kCreateObjectDefault);
    const int32_t loaded[] = {second->GetInstanceID(), first->GetInstanceID()};
    ResetManagerContextFromLoaded(loaded, 2);
    EXPECT_EQ(capture.Count("Multiple managers are loaded of type: RenderSettings"), 1);
    // The instance at the lower address is kept, whatever the order of creation or the order in
    // the list; the list is therefore given with the second object first.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kRenderSettings), std::min(first, second));
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        EXPECT_NE(GetManagerFromContext(slot), nullptr) << "created from code: " << slot;
    EXPECT_FALSE(capture.Contains("creating from code")) << "no console line at a level load";
}

TEST_F(ManagerContextTest, DestroyingAManagerEmptiesItsSlot)
{
    Object* render = Produce(kClassIDRenderSettings, 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kRenderSettings, render);
    // Nothing tells the context here: the end of the object alone has to clear the slot, or the
    // slot would keep a dangling pointer.
    Object::UnregisterObject(render);
    EXPECT_FALSE(IsManagerLoaded(ManagerContext::kRenderSettings));
}

namespace
{
// At namespace scope because the hook is a plain function pointer and cannot carry a list of its
// own.
std::vector<int32_t> s_HighLevelDestroyed;
void RecordHighLevelDestroy(Object* object)
{
    s_HighLevelDestroyed.push_back(object->GetClassID());
    // The hook takes over the whole destruction, so recording alone would leave the manager alive.
    Object::UnregisterObject(object);
}
} // namespace

TEST_F(ManagerContextTest, DestroyLevelManagersGoesThroughTheDestructionSlotWhenFilled)
{
    for (bool hooked : {false, true})
    {
        s_HighLevelDestroyed.clear();
        GetSceneHooks().destroyObjectHighLevel = hooked ? &RecordHighLevelDestroy : nullptr;
        // An empty list makes the context create all managers from code, which gives both rounds
        // the same start.
        ResetManagerContextFromLoaded(nullptr, 0);
        Object* tags = GetManagerFromContext(ManagerContext::kTagManager);
        DestroyLevelManagers();
        for (int slot = ManagerContext::kSceneSettings; slot < ManagerContext::kManagerCount; ++slot)
            EXPECT_EQ(GetManagerFromContext(slot), nullptr) << slot;
        EXPECT_EQ(GetManagerFromContext(ManagerContext::kTagManager), tags);
        // The level managers fill the slots from kSceneSettings to the end, five in all, and each
        // goes through the hook once. Without the hook they are destroyed directly and nothing is
        // recorded.
        EXPECT_EQ(s_HighLevelDestroyed.size(), hooked ? 5u : 0u);
        DestroyAllManagers();
    }
}

TEST_F(ManagerContextTest, LoadedManagersAreAwakenedInAscendingIdentifierOrderWithModeThree)
{
    AwakeRecordingManager::awakened.clear();
    Object* a = Produce(kTestRecordingManager, 0, kMemBaseObject, kCreateObjectDefault);
    Object* b = Produce(kTestRecordingManager, 0, kMemBaseObject, kCreateObjectDefault);
    Object* gone = Produce(kTestRecordingManager, 0, kMemBaseObject, kCreateObjectDefault);
    const int32_t ids[] = {a->GetInstanceID(), gone->GetInstanceID(), b->GetInstanceID()};
    // Its identifier stays in the list below, so the awakening has to skip an identifier that no
    // longer leads to an object.
    Object::UnregisterObject(gone);
    ResetManagerContextFromLoaded(ids, 3);
    // Objects made at run time get falling negative identifiers, so b, made after a, has the lower
    // one and comes first. With a at -10 and b at -12, ascending order is b, a.
    const std::vector<std::pair<int32_t, int>> expected = {{b->GetInstanceID(), 3}, {a->GetInstanceID(), 3}};
    EXPECT_EQ(AwakeRecordingManager::awakened, expected);
}
