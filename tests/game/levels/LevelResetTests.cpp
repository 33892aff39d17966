// The level's resets with the real player: numbered resettables replaced by fresh copies with
// their numbers and random choices, plain templates and spawned objects, boxes back at their
// start; and the collectibles: placement, shuffle, stored placement and pick-ups.

#include "tests/game/levels/LevelTestFixture.h"
#include "tests/game/FieldOf.h"

#include "Runtime/Player/BuildSettings.h"
#include "game/levels/LevelAnalytics.h"
#include "game/levels/LevelGoal.h"
#include "game/levels/LevelMatches.h"
#include "game/levels/LevelResettables.h"
#include "game/levels/PartBoxes.h"
#include "game/services/AnalyticsLogger.h"
#include "managed/engine/Random.h"
#include "tests/managed/engine/RaisedBy.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace LevelManagerTests
{
namespace
{
System::String* Text(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

std::string Name(ZozezEngine::Object* object)
{
    return Managed::ToUtf8(object->get_name());
}

// The result is a snapshot, so callers may destroy what it holds while they walk it. The order is
// the one FindObjectsOfType gives, which the shuffle test relies on. Objects standing in for
// prefabs are in the scene too and are found like the rest.
template <class T> std::vector<T*> Live()
{
    std::vector<T*> found;
    auto* objects = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<T>());
    for (int32_t i = 0; objects != nullptr && i < objects->m_Length; ++i)
        if (T* object = Managed::As<T>((*objects)[i]); ZozezEngine::IsAlive(object))
            found.push_back(object);
    return found;
}
} // namespace

class LevelResetTest : public LevelManagerTest
{
protected:
    void TearDown() override
    {
        // Copies the level made at the root outlive the test's own objects.
        for (auto* trigger : Live<LevelTriggerBase>())
            ZozezEngine::Object::Destroy(trigger->get_gameObject());
        for (auto* box : Live<PartBox>())
            ZozezEngine::Object::Destroy(box->get_gameObject());
        for (auto* plain : Live<ResettableObject>())
            ZozezEngine::Object::Destroy(plain->get_gameObject());
        LevelManagerTest::TearDown();
    }

    // A started level in building (state 1).
    LevelManager* StartLevel(const std::string& name)
    {
        // The first frame runs the level's start, which already places collectibles if they are
        // enabled and leaves the level in state 2. FinishIntro asks for building, and the second
        // frame lets the replacement of objects finish. Whatever must affect the start has to be
        // set before this call.
        LevelManager* level = MakeLevelManager(name);
        RunGameFrame();
        level->FinishIntro();
        RunGameFrame();
        return level;
    }

    // A goal whose marker is one of three children, chosen at random.
    LevelGoal* MakeChoosingGoal(ZozezEngine::Transform* parent)
    {
        // The goal is kept inactive while it is put together, so the components' start-up
        // callbacks wait until SetActive(true), when all three markers are children and in the
        // choice list.
        ZozezEngine::GameObject* object = Make("goal");
        object->SetActive(false);
        object->get_transform()->set_parent(parent);
        auto* goal = object->AddComponent<LevelGoal>();
        auto* choice = object->AddComponent<RandomChoice>();
        for (const char* marker : {"marker a", "marker b", "marker c"})
        {
            ZozezEngine::GameObject* child = ZozezEngine::GameObject::New(marker);
            child->get_transform()->set_parent(object->get_transform());
            choice->choices->Add(child);
        }
        object->SetActive(true);
        return goal;
    }

    // Collectible prefabs with identifiers x, y and the rare z; spawn points under the root.
    ZozezEngine::GameObject* MakeCollectibles(std::initializer_list<const char*> points)
    {
        // The order of the prefabs counts: the prefab test takes y as index 1. They are live scene
        // objects without a spawn point, which is how the helpers below tell them from placed
        // copies.
        for (const char* identifier : {"x", "y", "z"})
        {
            ZozezEngine::GameObject* prefab = Make((std::string("collectible ") + identifier).c_str());
            prefab->get_transform()->set_position(Vector3(0.0F, -800.0F, 0.0F));
            prefab->AddComponent<LevelCollectible>()->collectibleIdentifier = Text(identifier);
            m_Data->collectiblePrefabs->Add(prefab);
        }
        ZozezEngine::GameObject* root = Make(LevelNames::kCollectibleRoot);
        float x = 0.0F;
        for (const char* point : points)
        {
            ZozezEngine::GameObject* spawn = Make(point);
            spawn->AddComponent<CollectibleSpawnPoint>();
            spawn->get_transform()->set_parent(root->get_transform());
            // The step comes before the use, so the points stand at x = 3, 6, 9 and so on. Each
            // has its own position, which lets Placed notice a collectible put at the wrong point.
            spawn->get_transform()->set_position(Vector3(x += 3.0F, 1.0F, 0.0F));
        }
        return root;
    }

    // Spawn point name to identifier of the collectibles in the scene.
    static std::map<std::string, std::string> Placed()
    {
        // The map is keyed by point name, so two collectibles at one point count once. A test that
        // must rule this out has to count the live collectibles as well.
        std::map<std::string, std::string> placed;
        for (LevelCollectible* c : Live<LevelCollectible>())
        {
            if (!ZozezEngine::IsAlive(c->spawnPoint))
                continue;
            placed[Name(c->spawnPoint->get_gameObject())] = Managed::ToUtf8(c->collectibleIdentifier);
            EXPECT_EQ(c->spawnPoint->get_transform()->get_position(), c->get_transform()->get_position());
            EXPECT_EQ("collectible " + Managed::ToUtf8(c->collectibleIdentifier), Name(c->get_gameObject()))
                << "named like its prefab";
        }
        return placed;
    }

    std::string Stored(LevelManager* level)
    {
        return Managed::ToUtf8(
            GameProgress::GetString(level->GetCollectiblePlacementKey(), Text("<none>"), ProgressTarget::Local, nullptr));
    }

    // The stored placement as spawn point to identifier.
    std::map<std::string, std::string> StoredMap(LevelManager* level)
    {
        std::map<std::string, std::string> entries;
        const std::string stored = Stored(level);
        // The bound includes the text's end, so an empty text or one ending in ';' yields one more
        // empty entry, which fails the colon check instead of passing unseen. For "a:x;b:y" the
        // entries start at 0 and 4, then at becomes 8, past the size of 7, and the loop ends.
        for (size_t at = 0; at <= stored.size();)
        {
            size_t end = stored.find(';', at);
            end = end == std::string::npos ? stored.size() : end;
            const std::string entry = stored.substr(at, end - at);
            const size_t colon = entry.find(':');
            EXPECT_NE(std::string::npos, colon) << stored;
            if (colon != std::string::npos)
                entries[entry.substr(0, colon)] = entry.substr(colon + 1);
            at = end + 1;
        }
        // A point stored twice would overwrite its own map entry: "a:x;a:y" has one separator, so
        // two entries are expected, but the map holds one and the check fails.
        EXPECT_EQ(entries.size(), static_cast<size_t>(std::count(stored.begin(), stored.end(), ';') + 1)) << stored;
        return entries;
    }

    // Destruction is immediate, so a search right afterwards no longer finds the copies. Prefabs
    // are spared. The stored placement is left alone, so a later spawn restores it unless the key
    // is deleted or replaced.
    static void ClearCollectibles()
    {
        for (LevelCollectible* c : Live<LevelCollectible>())
            if (c->spawnPoint != nullptr)
                ZozezEngine::Object::DestroyImmediate(c->get_gameObject());
    }

    static void SetCollectiblesEnabled(bool on)
    {
        GameProgress::SetBool(Text(LevelNames::kCollectiblesEnabledKey), on, ProgressTarget::Local);
    }
};

// At its start the level makes one inactive template for each numbered object and keeps it under a
// holder. The test then goes through two replacements, first of the scene's own objects and then
// of the copies, and checks that both get their number, place and choice from the templates.
TEST_F(LevelResetTest, NumberedResettablesComeBackAsFreshCopiesWithTheirNumbersAndChoices)
{
    ZozezEngine::GameObject* group = Make("group");
    ZozezEngine::GameObject* plainTrigger = Make("trigger");
    plainTrigger->get_transform()->set_parent(group->get_transform());
    plainTrigger->get_transform()->set_position(Vector3(4.0F, 2.0F, 0.0F));
    plainTrigger->AddComponent<LevelTriggerBase>();
    LevelGoal* goal = MakeChoosingGoal(group->get_transform());

    LevelManager* level = MakeLevelManager(UniqueName());
    // The fixed seed makes the goal's draw the same in each run. The test still reads the drawn
    // index from the template rather than assuming a value.
    ZozezEngine::Random::set_seed(1234);
    RunGameFrame();
    ASSERT_EQ(2, level->get_GameState());
    ASSERT_EQ(2, FieldOf<int32_t>(level, "templateCount"));
    ZozezEngine::Transform* holder = FieldOf<ZozezEngine::Transform*>(level, "templateHolder");
    ASSERT_EQ(2, holder->get_childCount());
    EXPECT_EQ(nullptr, plainTrigger->get_transform()->get_parent()) << "sources are detached";
    EXPECT_EQ(nullptr, goal->get_transform()->get_parent());
    // Which object gets 1 and which gets 2 is left open, so the numbers are compared as a set.
    const std::set<int32_t> numbers = {plainTrigger->GetComponent<LevelTriggerBase>()->get_ResettableNumber(),
                                       goal->get_ResettableNumber()};
    EXPECT_EQ((std::set<int32_t>{1, 2}), numbers);

    // The template's choice was drawn from the shared generator.
    RandomChoice* templateChoice = nullptr;
    for (int32_t i = 0; i < holder->get_childCount(); ++i)
    {
        ZozezEngine::GameObject* t = holder->GetChild(i)->get_gameObject();
        EXPECT_FALSE(t->get_activeSelf()) << "templates stay inactive";
        if (auto* c = t->GetComponent<RandomChoice>(); ZozezEngine::IsAlive(c))
            templateChoice = c;
    }
    // Fatal checks are used here because the index is later passed to Get on the choice list,
    // where a value outside 0 to 2 has no marker.
    ASSERT_NE(nullptr, templateChoice);
    const int32_t chosen = templateChoice->choiceIndex;
    ASSERT_GE(chosen, 0);
    ASSERT_LT(chosen, 3);

    // The first round expects the scene's own trigger and goal to go; later the list holds the
    // copies of the round before.
    std::vector<ZozezEngine::GameObject*> previous = {plainTrigger, goal->get_gameObject()};
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        if (round == 1)
        {
            // A run moves the live copies and reaches the goal; the return puts them back.
            level->FindResettableByIndex(1)->get_transform()->set_position(Vector3(50.0F, 50.0F, 0.0F));
            level->FindResettableByIndex(2)->get_transform()->set_position(Vector3(60.0F, 50.0F, 0.0F));
            // The flag is set directly on the live goals. Without it, the later check that a copy
            // is not reached would also pass for a goal that was merely kept.
            for (auto* copy : *FieldOf<LevelManager::TriggerList*>(level, "liveResettables"))
                if (auto* reached = Managed::As<LevelGoal>(copy))
                    reached->reached = true;
            level->SetGameState(1);
        }
        else
        {
            level->FinishIntro();
        }
        // Destruction requested during the reset takes effect by the end of the frame, so the old
        // objects are checked only after it.
        RunGameFrame();
        for (ZozezEngine::GameObject* old : previous)
            EXPECT_FALSE(ZozezEngine::IsAlive(old)) << "the live objects were replaced";
        ASSERT_EQ(2, FieldOf<LevelManager::TriggerList*>(level, "liveResettables")->Count());
        previous.clear();
        for (int32_t number : {1, 2})
        {
            ZozezEngine::GameObject* copy = level->FindResettableByIndex(number);
            ASSERT_NE(nullptr, copy);
            EXPECT_TRUE(copy->get_activeInHierarchy());
            EXPECT_EQ(nullptr, copy->get_transform()->get_parent());
            previous.push_back(copy);
            // The number does not say which kind of object it belongs to, so the goal component
            // decides which checks apply.
            auto* copyGoal = copy->GetComponent<LevelGoal>();
            if (!ZozezEngine::IsAlive(copyGoal))
            {
                EXPECT_EQ("trigger", Name(copy));
                // In the second round this copy's predecessor stood at (50, 50, 0) or (60, 50, 0),
                // so the start position can only come from the template.
                EXPECT_EQ(Vector3(4.0F, 2.0F, 0.0F), copy->get_transform()->get_position());
                continue;
            }
            EXPECT_EQ("goal", Name(copy));
            EXPECT_FALSE(copyGoal->get_Reached()) << "a fresh copy";
            auto* choice = copy->GetComponent<RandomChoice>();
            EXPECT_EQ(chosen, choice->choiceIndex) << "the drawn choice is kept";
            for (int32_t i = 0; i < 3; ++i)
                EXPECT_EQ(i == chosen, choice->choices->Get(i)->get_activeSelf()) << i;
            ASSERT_NE(nullptr, copyGoal->bobObject);
            // The reference must lead to a child of this very copy. One still pointing into the
            // template or the previous copy would have the right name but the wrong parent.
            EXPECT_EQ(choice->choices->Get(chosen), copyGoal->bobObject);
            EXPECT_EQ(copy->get_transform(), copyGoal->bobObject->get_transform()->get_parent())
                << "the copy's own marker";
        }
        EXPECT_EQ(nullptr, level->FindResettableByIndex(3));
        EXPECT_EQ(2, holder->get_childCount()) << "templates are never destroyed";
    }

    // A template that became active is found among the live objects and still kept.
    holder->GetChild(0)->get_gameObject()->SetActive(true);
    level->SetGameState(1);
    RunGameFrame();
    EXPECT_EQ(2, holder->get_childCount());
    // Still two: the activated template is neither counted as a third live object nor destroyed
    // with the old copies.
    EXPECT_EQ(2, FieldOf<LevelManager::TriggerList*>(level, "liveResettables")->Count());
}

// Three kinds of object are reset in three ways. A plain resettable is itself switched off and
// serves as the template for active copies, a registered spawned object is destroyed, and a part
// box stays the same object and is only moved back, unless it was collected.
TEST_F(LevelResetTest, PlainTemplatesComeBackSpawnedObjectsGoAndBoxesReturnToTheirStart)
{
    ZozezEngine::GameObject* plain = Make("prop");
    plain->AddComponent<ResettableObject>();
    plain->get_transform()->set_position(Vector3(1.0F, 2.0F, 0.0F));
    ZozezEngine::GameObject* boxObject = Make("box");
    boxObject->get_transform()->set_position(Vector3(5.0F, 1.0F, 0.0F));
    auto* box = boxObject->AddComponent<PartBox>();
    ZozezEngine::GameObject* takenObject = Make("taken box");
    takenObject->get_transform()->set_position(Vector3(7.0F, 1.0F, 0.0F));
    auto* taken = takenObject->AddComponent<PartBox>();

    LevelManager* level = MakeLevelManager(UniqueName());
    RunGameFrame();
    EXPECT_FALSE(plain->get_activeSelf()) << "the source becomes the template";
    level->SetGameState(3);
    ASSERT_EQ(1, FieldOf<LevelManager::ObjectList*>(level, "liveCopies")->Count());
    ZozezEngine::GameObject* first = FieldOf<LevelManager::ObjectList*>(level, "liveCopies")->Get(0);
    EXPECT_TRUE(first->get_activeSelf());
    EXPECT_EQ(Vector3(1.0F, 2.0F, 0.0F), first->get_transform()->get_position());

    level->FinishIntro();
    RunGameFrame();
    ZozezEngine::GameObject* second = FieldOf<LevelManager::ObjectList*>(level, "liveCopies")->Get(0);
    EXPECT_FALSE(ZozezEngine::IsAlive(first));
    // Copy and boxes are moved away from their starts, so that the positions checked after the
    // return show a real reset and not objects that never moved.
    second->get_transform()->set_position(Vector3(9.0F, 9.0F, 0.0F));
    ZozezEngine::GameObject* debris = ZozezEngine::GameObject::New("spawned in a run");
    // Registration is what ties the object to the level: the next return to building destroys it.
    level->RegisterSpawnedObject(debris);
    boxObject->get_transform()->set_position(Vector3(20.0F, 0.0F, 0.0F));
    // Collecting comes before the move, so the reset finds a collected box at (30, 0, 0) and must
    // leave it there, while the other box goes from (20, 0, 0) back to (5, 1, 0).
    taken->Collect();
    takenObject->get_transform()->set_position(Vector3(30.0F, 0.0F, 0.0F));

    level->SetGameState(1);
    RunGameFrame();
    EXPECT_FALSE(ZozezEngine::IsAlive(debris));
    EXPECT_FALSE(ZozezEngine::IsAlive(second));
    ASSERT_EQ(1, FieldOf<LevelManager::ObjectList*>(level, "liveCopies")->Count());
    EXPECT_EQ(Vector3(1.0F, 2.0F, 0.0F), FieldOf<LevelManager::ObjectList*>(level, "liveCopies")->Get(0)->get_transform()->get_position());
    EXPECT_TRUE(ZozezEngine::IsAlive(plain)) << "the template stays";
    EXPECT_EQ(Vector3(5.0F, 1.0F, 0.0F), box->get_transform()->get_position());
    EXPECT_EQ(Vector3(30.0F, 0.0F, 0.0F), takenObject->get_transform()->get_position()) << "a collected box stays";
}

TEST_F(LevelResetTest, SpawningPlacesUpToTheWantedCountAtSpawnPointsAndStoresThePlacement)
{
    // Here force is the argument of SpawnCollectibles, want goes into collectibleCount, and placed
    // is the number expected with three spawn points and a default count of 2.
    struct Row
    {
        bool enabled;
        int32_t force;
        int32_t want;
        size_t placed;
    };
    const Row rows[] = {
        {true, 0, 5, 3},  // fewer points than wanted
        {true, 0, 2, 2},  // fewer wanted than points
        {false, 0, 2, 0}, // the setting off
        {false, 1, 2, 3}, // the debug key: every point
        {true, 0, 0, 0},
        {true, 0, -1, 2}, // below 0: the game data's default count
    };
    MakeCollectibles({"a", "b", "c"});
    m_Data->defaultCollectibleCount = 2;
    LevelManager* level = StartLevel(UniqueName());
    // Starting the level has already placed a set and stored it, so both the objects and the key
    // are removed before a row is tried.
    ClearCollectibles();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.enabled << " " << row.force << " " << row.want);
        SetCollectiblesEnabled(row.enabled);
        // A stored placement takes precedence over the wanted count. If the key stayed, a row
        // would get the previous row's set back instead of a new one.
        GameProgress::DeleteKey(level->GetCollectiblePlacementKey(), ProgressTarget::Local);
        level->collectibleCount = row.want;
        level->SpawnCollectibles(row.force);
        RunGameFrame();
        const std::map<std::string, std::string> placed = Placed();
        EXPECT_EQ(row.placed, placed.size());
        if (row.placed == 0)
        {
            EXPECT_EQ("<none>", Stored(level)) << "nothing stored";
        }
        else
        {
            EXPECT_EQ(placed, StoredMap(level));
        }
        ClearCollectibles();
    }
}

TEST_F(LevelResetTest, TheDebugKeyReplacesThePlacedCollectiblesWithOneAtEverySpawnPoint)
{
    // The build settings are shared by the whole process, so the old value is put back at the end.
    // The one fatal check comes before the flag is first changed.
    const bool wasDebug = GetBuildSettings().isDebugBuild;
    MakeCollectibles({"a", "b", "c"});
    // The count can only be set once the level exists, after its start. With the setting off, the
    // start places and stores nothing, so the later spawn makes a new set of exactly one.
    SetCollectiblesEnabled(false);
    LevelManager* level = StartLevel(UniqueName());
    level->collectibleCount = 1;
    SetCollectiblesEnabled(true);
    level->SpawnCollectibles(0);
    RunGameFrame();
    ASSERT_EQ(1U, Placed().size());
    GetBuildSettings().isDebugBuild = false;
    level->OnKeyPressed(LevelManager::kKeyDebugCollectibles);
    EXPECT_EQ(1U, Placed().size()) << "not a debug build";

    GetBuildSettings().isDebugBuild = true;
    // The result is read without running a frame, so the earlier collectible has to be gone as
    // soon as the key is handled.
    level->OnKeyPressed(LevelManager::kKeyDebugCollectibles);
    const std::map<std::string, std::string> placed = Placed();
    std::set<std::string> points;
    for (const auto& entry : placed)
        points.insert(entry.first);
    EXPECT_EQ((std::set<std::string>{"a", "b", "c"}), points);
    // Six live collectibles less three prefabs leaves three. Placed alone could not show a
    // leftover, because an old and a new one at the same point share one map entry.
    EXPECT_EQ(3U, Live<LevelCollectible>().size() - static_cast<size_t>(m_Data->collectiblePrefabs->Count()))
        << "the earlier one is gone, the prefabs stay";
    EXPECT_EQ(placed, StoredMap(level));
    GetBuildSettings().isDebugBuild = wasDebug;
}

TEST_F(LevelResetTest, TheShuffleLeavesTheLastFoundPointInPlaceAndTheRareCollectibleComesOnlyByItsDraw)
{
    MakeCollectibles({"a", "b", "c", "d"});
    LevelManager* level = StartLevel(UniqueName());
    level->collectibleCount = 1;
    std::map<std::string, int> hits;
    for (int32_t seed = 1; seed <= 80; ++seed)
    {
        ClearCollectibles();
        // Without this the first seed's placement would be restored for all the others, and
        // nothing would be drawn.
        GameProgress::DeleteKey(level->GetCollectiblePlacementKey(), ProgressTarget::Local);
        ZozezEngine::Random::set_seed(seed);
        level->SpawnCollectibles(0);
        const auto placed = Placed();
        ASSERT_EQ(1U, placed.size());
        ++hits[placed.begin()->first];
        // z is the rare one: only a draw of 50 in 100 places it.
        ZozezEngine::Random::set_seed(seed);
        // This replays the level's own draws from the same seed. With four points the shuffle
        // draws twice, from 0 to 2 and then from 0 to 1, and never touches index 3. The next draw
        // is then the one that decides about z, so the loop must change together with the shuffle.
        for (int32_t i = 2; i >= 1; --i)
            ZozezEngine::Random::RandomRangeInt(0, i + 1);
        const bool rareDrawn = ZozezEngine::Random::RandomRangeInt(0, 100) == 50;
        EXPECT_EQ(rareDrawn, placed.begin()->second == "z") << seed;
    }
    // This search has to list the points in the same order as the level's own, since the last one
    // here is taken to be the one the shuffle leaves alone.
    const std::vector<CollectibleSpawnPoint*> found = Live<CollectibleSpawnPoint>();
    ASSERT_EQ(4U, found.size());
    const std::string last = Managed::ToUtf8(found.back()->get_gameObject()->get_name());
    for (const char* point : {"a", "b", "c", "d"})
    {
        if (point == last)
            EXPECT_EQ(0, hits[point]) << point << ": the point found last keeps its place and is never chosen";
        else
            EXPECT_GT(hits[point], 5) << point;
    }
}

// The key is the level's name with a suffix, so the placement can be written before the level
// exists and is found at its start.
TEST_F(LevelResetTest, AStoredPlacementIsRestoredExactlyAndAMalformedOneReplaced)
{
    MakeCollectibles({"a", "b", "c"});
    const std::string name = UniqueName();
    System::String* key = Text(name + LevelNames::kCollectiblePlacementSuffix);
    GameProgress::SetString(key, Text("a:x;b:y"), ProgressTarget::Local);
    // The generator's next number for seed 77 is noted and the seed set again. If the same number
    // comes up after the level's start, the restore drew nothing in between.
    ZozezEngine::Random::set_seed(77);
    const int32_t untouched = ZozezEngine::Random::RandomRangeInt(0, 1000000);
    ZozezEngine::Random::set_seed(77);
    LevelManager* level = MakeLevelManager(name);
    // The wanted count is one more than the stored entries, which shows that a valid stored
    // placement is not topped up.
    level->collectibleCount = 3;
    RunGameFrame();
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "x"}, {"b", "y"}}), Placed());
    EXPECT_EQ(untouched, ZozezEngine::Random::RandomRangeInt(0, 1000000)) << "no random numbers drawn";
    EXPECT_EQ("a:x;b:y", Stored(level));
    EXPECT_EQ(2, FieldOf<LevelManager::TextMap*>(level, "collectiblePlacement")->Count());

    // In turn: no colon, no identifier, no point, an unknown point, an unknown identifier, and an
    // empty entry after the last separator. The first entry is good in all of them, so one bad
    // entry must discard the whole text and not just itself.
    const char* malformed[] = {"a:x;b", "a:x;b:", "a:x;:y", "a:x;q:y", "a:x;b:w", "a:x;"};
    for (const char* text : malformed)
    {
        SCOPED_TRACE(text);
        ClearCollectibles();
        GameProgress::SetString(key, Text(text), ProgressTarget::Local);
        level->SpawnCollectibles(0);
        const auto placed = Placed();
        EXPECT_EQ(3U, placed.size()) << "a fresh random placement";
        EXPECT_EQ(placed, StoredMap(level)) << "the new placement is stored";
    }
}

// The placement's prefab test: an alive prefab whose collectible carries the entry's second
// text; an entry without that text is the index error, never a silent match.
TEST_F(LevelResetTest, ThePrefabTestMatchesTheEntrysIdentifierAndAShortEntryRaises)
{
    MakeCollectibles({"a"});
    // Builds the pieces of one stored entry as the match receives them: the spawn point's name at
    // index 0 and the identifier at index 1.
    auto entry = [](std::initializer_list<const char*> texts)
    {
        auto* pieces = Managed::Array<System::String*>::New(static_cast<int32_t>(texts.size()));
        int32_t i = 0;
        for (const char* text : texts)
            (*pieces)[i++] = Text(text);
        return pieces;
    };
    ZozezEngine::GameObject* y = m_Data->collectiblePrefabs->Get(1);
    EXPECT_TRUE(CollectibleMatch::New(entry({"a", "y"}))->Test(y));
    EXPECT_FALSE(CollectibleMatch::New(entry({"y", "x"}))->Test(y)) << "the spawn point's name is not the identifier";
    EXPECT_FALSE(CollectibleMatch::New(entry({"a", "y"}))->Test(nullptr));
    EXPECT_FALSE(CollectibleMatch::New(entry({"a", "y"}))->Test(Make("no collectible")));
    // The raised text must begin with the exception's name, so position 0 is expected. If nothing
    // were raised, the search would not find it and the check would fail.
    EXPECT_EQ(0u, RaisedBy([&] { CollectibleMatch::New(entry({"a"}))->Test(y); }).find("System.IndexOutOfRangeException"));
}

TEST_F(LevelResetTest, ThePlacementSurvivesLeavingAndReenteringTheLevel)
{
    MakeCollectibles({"a", "b", "c", "d", "e"});
    const std::string name = UniqueName();
    LevelManager* first = MakeLevelManager(name);
    // The count is set before the first frame, because the level's start does the placing.
    first->collectibleCount = 2;
    RunGameFrame();
    const auto placed = Placed();
    ASSERT_EQ(2U, placed.size());
    // The manager and its collectibles are removed at once, so only the stored text can carry the
    // placement over to the next level of the same name.
    ZozezEngine::Object::DestroyImmediate(first->get_gameObject());
    ClearCollectibles();

    // New seeds would be likely to pick other points out of the five. Getting the same set under
    // both shows that it was restored and not drawn again.
    for (int32_t seed : {5, 6})
    {
        ZozezEngine::Random::set_seed(seed);
        LevelManager* again = MakeLevelManager(name);
        again->collectibleCount = 2;
        RunGameFrame();
        EXPECT_EQ(placed, Placed()) << seed;
        ZozezEngine::Object::DestroyImmediate(again->get_gameObject());
        ClearCollectibles();
    }
}

TEST_F(LevelResetTest, PickingCollectiblesCountsThemAndTheLastStoresTheEmptyText)
{
    MakeCollectibles({"a", "b"});
    const std::string name = UniqueName();
    System::String* key = Text(name + LevelNames::kCollectiblePlacementSuffix);
    // A known placement gives exactly one x and one y, so the item count and the remaining text
    // can be predicted for either order of picking.
    GameProgress::SetString(key, Text("a:x;b:y"), ProgressTarget::Local);
    LevelManager* level = StartLevel(name);
    std::vector<LevelCollectible*> pickups;
    for (LevelCollectible* c : Live<LevelCollectible>())
        if (c->spawnPoint != nullptr)
            pickups.push_back(c);
    ASSERT_EQ(2U, pickups.size());
    // Item counts belong to the progress and not to this level, so the test compares the change
    // rather than the total.
    const int32_t xBefore = GameProgress::GetItemCount(Text("x"));
    // Each pickup is reported as an item change from the level's collectibles.
    const std::string analytics = MakeTestTempDir("collectible-analytics") + "/events.jsonl";
    Make("analytics")->AddComponent<AnalyticsLogger>()->logPath = Text(analytics);
    // Reporting is switched on after the start and off again before the file is read, so the
    // events come from the pickups alone.
    GameSettings::get_Instance()->settings->analyticsEnabled = true;
    for (LevelCollectible* pickup : pickups)
    {
        const std::string identifier = Managed::ToUtf8(pickup->collectibleIdentifier);
        pickup->Collect();
        pickup->Collect(); // a second touch does nothing
        if (level->get_CollectedCount() == 1)
        {
            // The order of the pickups is left open: after x at point a is taken, "b:y" must
            // remain, and after y it is "a:x". The state after the second pickup is checked below.
            EXPECT_EQ(identifier == "x" ? "b:y" : "a:x", Stored(level)) << "the picked point leaves the placement";
        }
    }
    // Collect was called four times on two objects, so a count of 2, one more x and two reported
    // events together show that the repeated calls had no effect.
    EXPECT_EQ(2, level->get_CollectedCount());
    EXPECT_EQ(xBefore + 1, GameProgress::GetItemCount(Text("x")));
    GameSettings::get_Instance()->settings->analyticsEnabled = false;
    std::vector<std::string> reported;
    std::ifstream events(analytics);
    for (std::string line; std::getline(events, line);)
        if (line.find(LevelAnalytics::kResourceEvent) != std::string::npos)
            reported.push_back(line);
    ASSERT_EQ(2U, reported.size());
    for (const std::string& line : reported)
        for (const std::string& entry : {std::string("\"amount\":\"1\""),
                                        std::string("\"text\":\"") + LevelNames::kCollectibleSource + "\""})
            EXPECT_NE(std::string::npos, line.find(entry)) << entry << " in " << line;
    // Events are written in the order of picking, so the first line must name the first pickup's
    // identifier.
    EXPECT_NE(std::string::npos, reported[0].find("\"label1\":\"" + Managed::ToUtf8(pickups[0]->collectibleIdentifier)));
    EXPECT_EQ("", Stored(level)) << "everything picked";

    // The empty text is not restored: the next start places a fresh random set.
    ClearCollectibles();
    level->collectibleCount = 2;
    level->SpawnCollectibles(0);
    EXPECT_EQ(2U, Placed().size());
    EXPECT_NE("", Stored(level));
}
} // namespace LevelManagerTests
