// The collectable boxes: the reward paid once per box and level (doubled by the boost,
// withheld under text option A or without a configured reward), the part grant and hint
// offer of a first opening, the naming rule, the found look on return to building, the
// level collectible's events, the spawn point's editor cube, the analytics reports and the
// pickup effects.

#include "tests/game/FieldOf.h"
#include "tests/game/levels/LevelObjectTestFixture.h"
#include "tests/game/screens/TestAnimationClip.h"

#include "Runtime/Serialize/ResourceManager.h"
#include "game/hud/BoxMaterialCatalog.h"
#include "game/flow/FlowNames.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelAnalytics.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/PickupEffects.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/Services.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Color.h"
#include "managed/engine/Matrix4x4.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/ScriptableObject.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/EngineModes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace LevelObjectTests
{
// Collects boxes in small hand-made scenes and checks what a find leaves behind: the stored mark,
// currency and parts, the events heard, the box's look and the analytics lines. SetUp installs an
// effect prefab that counts its spawns and a reward of 5; MakeBox returns a started box under a
// parent whose name decides how progress is kept. Tests then call Collect directly and send game
// event 1 for the return to building or 2 for play. Progress and currency outlast a box, so boxes
// get unique names and amounts are compared with those read before.
class PartBoxTest : public LevelObjectTest
{
protected:
    void SetUp() override
    {
        LevelObjectTest::SetUp();
        // Delayed spawns of earlier tests run on the shared host.
        CoroutineHost::get_Instance()->StopAllCoroutines();
        // The prefab counts its copies through SpawnCounter's static fields. The count is set to 0
        // only after the component is on the prefab, so the tests start from 0 whatever earlier
        // ones spawned.
        GameObject* effect = Make("pickup effect");
        effect->AddComponent<SpawnCounter>();
        SpawnCounter::count = 0;
        PickupEffectSpawner::effectPrefab = effect;
        // Kept in m_Config, so that a test can parse other settings into the same object.
        m_Config = Configure("{\"BoxRewards\": {\"box_reward\": \"5\"}}");
    }
    void TearDown() override
    {
        // Cleared and stopped before the base tear-down, so that the static does not keep an
        // object of this test and no delayed spawn runs on into the next one.
        PickupEffectSpawner::effectPrefab = nullptr;
        CoroutineHost::get_Instance()->StopAllCoroutines();
        LevelObjectTest::TearDown();
    }

    using GameObject = ZozezEngine::GameObject;

    // A box of the kind under a parent of that name, started by one frame.
    template <class T> T* MakeBox(const std::string& name, const char* parentName)
    {
        GameObject* parent = Make(parentName);
        GameObject* object = Make(name.c_str());
        object->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
        object->AddComponent<ZozezEngine::MeshRenderer>();
        // The parent is set before the box component is added, because the box takes its progress
        // name from the parent's name at start-up. The world position follows the parenting; (1,
        // 2, 0) is the place to which the tests later expect ResetPosition to return a box.
        object->get_transform()->set_parent(parent->get_transform());
        object->get_transform()->set_position(Vector3(1.0F, 2.0F, 0.0F));
        // Added last, so that start-up finds the collider, renderer, parent and position in place.
        // Fields a test sets on the returned box come after the start-up frame and cannot
        // influence it.
        T* box = object->template AddComponent<T>();
        RunGameFrame(0.02);
        return box;
    }

    System::String* Level() { return m_Flow->get_CurrentLevelName(); }
    static System::String* Text(const std::string& text) { return Managed::NewString(text.c_str()); }

    // The live configuration; a test that destroys it must store the new one here.
    ConfigData* m_Config = nullptr;
};

TEST_F(PartBoxTest, ACurrencyBoxPaysItsRewardOnceDoubledByTheBoostWithOneEffectASecond)
{
    // A running boost doubles the reward of 5, hence the 10 expected below.
    Make("boost")->AddComponent<Cooldown>()->Begin(1000.0F);
    const std::string name = UniqueName();
    auto* box = MakeBox<CurrencyBox>(name, LevelNames::kCurrencyBoxGroup);
    const int32_t before = GameProgress::GetCurrency();
    box->Collect();
    EXPECT_EQ(before + 10, GameProgress::GetCurrency());
    EXPECT_EQ(2, GameProgress::GetTieredMark(Level(), Text(name)));
    EXPECT_EQ(1, SpawnCounter::count) << "the first effect at once";
    EXPECT_EQ(Vector3(1.0F, 2.0F, -1.0F), SpawnCounter::lastAt) << "one unit in front of the box";
    // 85 frames of 0.1 s make 8.5 s: the effects of second 0 to second 8 are nine. Ten more frames
    // reach 9.5 s and add the one of second 9. Stopping at half seconds keeps rounding in the
    // summed frame times from moving an effect across a check.
    for (int i = 0; i < 85; ++i)
        RunGameFrame(0.1);
    EXPECT_EQ(9, SpawnCounter::count) << "one a second";
    for (int i = 0; i < 10; ++i)
        RunGameFrame(0.1);
    EXPECT_EQ(10, SpawnCounter::count) << "the last nine seconds later";

    // A new box object with the old name: the mark is stored under level and box name, so it
    // counts as paid.
    auto* again = MakeBox<CurrencyBox>(name, LevelNames::kCurrencyBoxGroup);
    again->Collect();
    EXPECT_EQ(before + 10, GameProgress::GetCurrency()) << "once per box and level";
}

TEST_F(PartBoxTest, WithoutARewardOrUnderTextOptionAABoxRecordsTheFindAndPaysLater)
{
    struct Case
    {
        const char* what;
        const char* config;
        bool optionA;
        // The mark expected after the first find: 1 for found without pay, 2 for found and paid.
        int32_t state;
        int32_t paid;
    };
    const Case cases[] = {
        {"no reward section", "{}", false, 1, 0},
        {"a reward of 0", "{\"BoxRewards\": {\"box_reward\": \"0\"}}", false, 1, 0},
        {"text option A", "{\"BoxRewards\": {\"box_reward\": \"5\"}}", true, 1, 0},
        {"the reward", "{\"BoxRewards\": {\"box_reward\": \"5\"}}", false, 2, 5},
    };
    GameSettings* settings = GameSettings::get_Instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Parsing replaces the earlier settings: for the first case to hold, the empty object has
        // to drop the reward section that SetUp put in.
        m_Config->ParseJson(Managed::NewString(c.config));
        settings->settings->textOptionA = c.optionA ? Text(GameSettings::kTextOptionAValue) : nullptr;
        // A fresh name for each case, since the mark left by the one before would otherwise decide
        // the outcome.
        const std::string name = UniqueName();
        const int32_t before = GameProgress::GetCurrency();
        MakeBox<CurrencyBox>(name, LevelNames::kCurrencyBoxGroup)->Collect();
        EXPECT_EQ(c.state, GameProgress::GetTieredMark(Level(), Text(name)));
        EXPECT_EQ(before + c.paid, GameProgress::GetCurrency());
        // In the last case the box is at mark 2 and paid, so there is no later payment to try.
        if (c.state != 1)
            continue;
        // A later visit with the reward and without the option pays and moves to 2.
        m_Config->ParseJson(Managed::NewString("{\"BoxRewards\": {\"box_reward\": \"5\"}}"));
        settings->settings->textOptionA = nullptr;
        MakeBox<CurrencyBox>(name, LevelNames::kCurrencyBoxGroup)->Collect();
        EXPECT_EQ(2, GameProgress::GetTieredMark(Level(), Text(name)));
        // Still measured from before the first find: 0 then and 5 now, so the delayed reward is
        // paid in full and once.
        EXPECT_EQ(before + 5, GameProgress::GetCurrency());
    }
}

TEST_F(PartBoxTest, AMissingManagerEndsTheFindWithoutStoringIt)
{
    const std::string missing = "System.NullReferenceException";
    struct Case
    {
        const char* what;
        // Called inside the loop, after the case's box has been made and started with its manager
        // still alive.
        std::function<ZozezEngine::Object*()> manager; // destroyed for the find
    };
    const Case cases[] = {
        {"configuration", [this] { return m_Config; }},
        {"game flow", [this] { return m_Flow; }},
        {"currency boost", [] { return Cooldown::get_Instance(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = UniqueName();
        auto* box = MakeBox<CurrencyBox>(name, LevelNames::kCurrencyBoxGroup);
        GameSettings::get_Instance()->settings->textOptionA = nullptr;
        // Read before the manager goes, because in the game flow case m_Flow itself is destroyed
        // and the mark is looked up afterwards.
        System::String* level = m_Flow->get_CurrentLevelName();
        ZozezEngine::Object* manager = c.manager();
        ZozezEngine::Object::DestroyImmediate(Managed::Cast<ZozezEngine::Component>(manager)->get_gameObject());
        const int32_t before = GameProgress::GetCurrency();
        // RaisedBy gives the text of the raised error, or an empty text if there was none. rfind
        // with position 0 returns 0 only if the text begins with the expected error name.
        EXPECT_EQ(0u, RaisedBy([box] { box->OnCollected(); }).rfind(missing, 0));
        EXPECT_EQ(before, GameProgress::GetCurrency()) << "nothing paid";
        // For the configuration and the game flow the mark must still be 0. For the boost just the
        // missing payment is checked and the mark is left open.
        if (std::string(c.what) != "currency boost")
        {
            EXPECT_EQ(0, GameProgress::GetTieredMark(level, Text(name))) << "the find is not stored";
        }
        // Back for the next case.
        if (std::string(c.what) == "configuration")
            m_Config = Configure("{\"BoxRewards\": {\"box_reward\": \"5\"}}");
        else if (std::string(c.what) == "game flow")
        {
            // The next case reads the level name through m_Flow, so a new flow is made and given
            // the test's data. The boost is the last case and is not made again.
            m_Flow = Make("flow")->AddComponent<GameFlow>();
            m_Flow->gameData = m_Data;
        }
    }

    // Back to building with a hint pending and no level manager: the offer is not spent.
    auto* pickup = MakeBox<CollectiblePickup>(UniqueName(), LevelNames::kPartBoxGroup);
    pickup->partType = 5;
    pickup->hintSubject = Make("hint subject");
    pickup->hintPending = true;
    // The hint key belongs to the part type and not to the box, so an offer made in another test
    // could have set it already.
    GameProgress::SetBool(pickup->get_HintKey(), false, ProgressTarget::Local);
    GameBehaviour::levelManager = nullptr;
    EXPECT_EQ(0u, RaisedBy([pickup] { pickup->OnGameEvent(GameEvent(1)); }).rfind(missing, 0));
    EXPECT_FALSE(GameProgress::GetBool(pickup->get_HintKey(), false, ProgressTarget::Local, nullptr));
    // The error must come before anything is stored: the key stays false and the hint pending, so
    // that a later return to building can still make the offer.
    EXPECT_TRUE(pickup->hintPending);
}

TEST_F(PartBoxTest, TheBoxNameInProgressFollowsItsParent)
{
    struct Case
    {
        std::string parent;
        bool ownName;
        bool hidden;
    };
    // A parent whose name starts with the marker lends its own name, here the marker followed by
    // 7. Under the group the box keeps its own name, and under another parent it gets no progress
    // name and is hidden.
    const std::string holder = std::string(LevelNames::kPartBoxMarker) + "7";
    const Case cases[] = {
        {holder, false, false},
        {LevelNames::kPartBoxGroup, true, false},
        {"Scenery", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.parent);
        const std::string name = UniqueName();
        auto* box = MakeBox<CollectiblePickup>(name, c.parent.c_str());
        const std::string expected = c.hidden ? "" : (c.ownName ? name : c.parent);
        EXPECT_EQ(expected, Managed::ToUtf8(box->progressName));
        EXPECT_EQ(c.hidden, box->get_IsHidden());
    }
}

TEST_F(PartBoxTest, AFirstOpeningGrantsThePartRaisesItsEventsAndArmsTheHintOnce)
{
    ObjectEventRecorder* events = Events();
    const std::string name = UniqueName();
    auto* box = MakeBox<CollectiblePickup>(name, LevelNames::kPartBoxGroup);
    box->partType = 5;
    box->partAmount = 3;
    box->hintSubject = Make("hint subject");
    box->add_Collected(RecorderDelegate<PartBoxHandler>("OnBox", 1));
    CollectiblePickup::add_AnyCollected(RecorderDelegate<PickupNotice>("OnPickup", 0));
    LevelManager* level = MakeLevelManager(UniqueName());
    RunGameFrame(); // started: back to building needs its design
    EXPECT_EQ(std::string(LevelNames::kPartHintPrefix) + "Frame", Managed::ToUtf8(box->get_HintKey()))
        << "the part type by its name";
    // Reset because this key is shared by the boxes of part type 5; a true left by another test
    // would keep the hint from being armed.
    GameProgress::SetBool(box->get_HintKey(), false, ProgressTarget::Local);
    const int32_t before = GameProgress::GetLevelPartCountA(Level(), 5);
    const int32_t paidBefore = GameProgress::GetCurrency();

    box->Collect();
    // Removed right after the first find, as the event is static. From here on "pickup" cannot be
    // heard, so the later lists hold "item" and "box" alone.
    CollectiblePickup::remove_AnyCollected(RecorderDelegate<PickupNotice>("OnPickup", 0));
    EXPECT_EQ(before + 3, GameProgress::GetLevelPartCountA(Level(), 5));
    EXPECT_TRUE(GameProgress::IsCollected(Level(), Text(name)));
    EXPECT_EQ(paidBefore + 5, GameProgress::GetCurrency()) << "the first find pays the reward";
    EXPECT_EQ(2, GameProgress::GetTieredMark(Level(), Text(name)));
    // The order counts: the item signal, then the static event, then the box's own.
    EXPECT_EQ(std::vector<std::string>({"item", "pickup", "box"}), events->heard);
    EXPECT_TRUE(box->hintPending);

    events->heard.clear();
    EventDispatcher<GameEvent>::Send(GameEvent(1));
    EXPECT_EQ(box->hintSubject, level->hintSubjectSlot);
    // Event 26 follows the return to building within the same send. The key is stored with it, and
    // the second send below therefore brings event 1 alone.
    EXPECT_EQ(std::vector<std::string>({"event 1", "event 26"}), events->heard);
    EXPECT_TRUE(GameProgress::GetBool(box->get_HintKey(), false, ProgressTarget::Local, nullptr));
    events->heard.clear();
    EventDispatcher<GameEvent>::Send(GameEvent(1));
    EXPECT_EQ(std::vector<std::string>({"event 1"}), events->heard) << "offered once";

    // Found in an earlier visit: no grant, no reward, no hint, but the events.
    auto* again = MakeBox<CollectiblePickup>(name, LevelNames::kPartBoxGroup);
    again->partType = 5;
    again->partAmount = 3;
    again->hintSubject = box->hintSubject;
    again->add_Collected(RecorderDelegate<PartBoxHandler>("OnBox", 1));
    // The new box has the name of the one just collected, and its start-up finds that name among
    // the collected ones. This flag is what separates a repeat from a first opening.
    EXPECT_TRUE(again->foundBefore);
    const int32_t currency = GameProgress::GetCurrency();
    events->heard.clear();
    again->Collect();
    EXPECT_EQ(before + 3, GameProgress::GetLevelPartCountA(Level(), 5));
    EXPECT_EQ(currency, GameProgress::GetCurrency());
    EXPECT_FALSE(again->hintPending);
    EXPECT_EQ(std::vector<std::string>({"item", "box"}), events->heard);

    // A box opened for the first time whose part's hint was offered already arms nothing.
    auto* other = MakeBox<CollectiblePickup>(UniqueName(), LevelNames::kPartBoxGroup);
    other->partType = 5;
    other->hintSubject = box->hintSubject;
    // Makes sure this is a first opening, so that the hint staying unarmed must be due to the key
    // that the first box's offer set for part type 5.
    ASSERT_FALSE(other->foundBefore);
    other->Collect();
    EXPECT_FALSE(other->hintPending);
    events->heard.clear();
    EventDispatcher<GameEvent>::Send(GameEvent(1));
    EXPECT_EQ(std::vector<std::string>({"event 1"}), events->heard);
}

// The boxes' events take handlers of their own delegate kinds only: another kind is refused
// (by the runtime's cast error on an empty event) and leaves the event as it was.
TEST_F(PartBoxTest, AHandlerOfAnotherDelegateKindIsRefused)
{
    ObjectEventRecorder* events = Events();
    auto* box = MakeBox<CurrencyBox>(UniqueName(), LevelNames::kCurrencyBoxGroup);
    // The cast gets a delegate of the wrong kind past the C++ type check; the object still carries
    // its real kind at run time, and that is what the event examines.
    auto* wrongNotice = reinterpret_cast<CurrencyBoxNotice*>(RecorderDelegate<PickupNotice>("OnPickup", 0));
    EXPECT_EQ(0u, RaisedBy([&] { box->add_Collected(wrongNotice); }).find("System.InvalidCastException"));
    EXPECT_EQ(0u, RaisedBy([&] { CurrencyBox::add_AnyCollected(wrongNotice); }).find("System.InvalidCastException"));
    EXPECT_EQ(nullptr, CurrencyBox::AnyCollected);
    auto* pickup = MakeBox<CollectiblePickup>(UniqueName(), LevelNames::kPartBoxGroup);
    auto* wrongHandler = reinterpret_cast<PartBoxHandler*>(RecorderDelegate<PickupNotice>("OnPickup", 0));
    EXPECT_EQ(0u, RaisedBy([&] { pickup->add_Collected(wrongHandler); }).find("System.InvalidCastException"));
    box->add_Collected(RecorderDelegate<CurrencyBoxNotice>("OnPickup", 0));
    // Beside an existing handler some error is required, but its text is not fixed as it is for an
    // empty event.
    EXPECT_NE("", RaisedBy([&] { box->add_Collected(wrongNotice); })) << "refused next to a handler too";
    box->Collect();
    // One "pickup" from one collect: had a refused handler been kept, the list would hold more.
    EXPECT_EQ(std::vector<std::string>({"item", "pickup"}), events->heard) << "the handler of its own kind only";
}

TEST_F(PartBoxTest, APartBoxRevealsTheLastVisualOfItsTypeInFrontOfItselfOnItsFirstOpening)
{
    // Two prefabs of the box's type and one of another, each with its look as first child.
    auto addPrefab = [this](int32_t type, const char* mark)
    {
        // The part is a live object used as a prefab, so it is parked 500 units down, away from
        // the box.
        ContraptionPart* part = Part(type);
        part->get_transform()->set_position(Vector3(0.0F, -500.0F, 0.0F));
        GameObject* look = Make("look");
        look->AddComponent<ZozezEngine::MeshRenderer>();
        look->get_transform()->set_parent(part->get_transform());
        // The mark hangs below the look and is copied along with it, which later tells from which
        // prefab a visual was made.
        Make(mark)->get_transform()->set_parent(look->get_transform());
        m_Data->partPrefabs->Add(part->get_gameObject());
    };
    addPrefab(7, "first");
    addPrefab(8, "other");
    // Another type lies between the two of type 7, so the test shows both that type 8 is passed
    // over and that the search goes on after the first match.
    addPrefab(7, "second");
    ZozezEngine::AnimationClip* clip = ScreenTests::MakeMoveClip("reveal", m_Made);

    GameObject* parent = Make(LevelNames::kPartBoxGroup);
    GameObject* object = Make(UniqueName().c_str());
    object->SetActive(false); // its start-up sees the settings
    // A layer other than the default, so that the check on the visual shows the layer was taken
    // from the box.
    object->set_layer(4);
    object->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
    object->AddComponent<ZozezEngine::MeshRenderer>();
    object->get_transform()->set_parent(parent->get_transform());
    object->get_transform()->set_position(Vector3(1.0F, 2.0F, 0.0F));
    auto* box = object->AddComponent<CollectiblePickup>();
    box->partType = 7;
    box->partAmount = 1;
    box->revealClip = clip;
    // Part type and clip are set by now; switching the object on lets the start-up see them.
    // MakeBox would start the box too early for this.
    object->SetActive(true);
    RunGameFrame(0.02);

    ASSERT_TRUE(ZozezEngine::IsAlive(box->visualHolder));
    EXPECT_EQ(2, box->visualHolder->get_transform()->get_childCount()) << "one visual per prefab of the type";
    ASSERT_NE(nullptr, box->partVisual);
    EXPECT_NE(nullptr, box->partVisual->Find(Text("second"))) << "the later prefab's visual is kept";
    EXPECT_EQ(4, box->partVisual->get_gameObject()->get_layer());
    EXPECT_EQ(Vector3(), box->partVisual->get_localPosition());
    auto* renderer = box->partVisual->GetComponent<ZozezEngine::Renderer>();
    // The visual exists from the start but stays unseen and still until the box is opened.
    EXPECT_FALSE(renderer->get_enabled());
    auto* animation = box->partVisual->GetComponent<ZozezEngine::Animation>();
    ASSERT_TRUE(ZozezEngine::IsAlive(animation));
    EXPECT_NE(nullptr, animation->GetClip(Text("reveal")));
    EXPECT_FALSE(animation->get_isPlaying());

    box->Collect();
    // The box stands at (1, 2, 0); opening moves the holder two units towards the viewer, to z -2,
    // and turns the visual's renderer and clip on.
    EXPECT_EQ(Vector3(1.0F, 2.0F, -2.0F), box->visualHolder->get_transform()->get_position());
    EXPECT_TRUE(renderer->get_enabled());
    EXPECT_TRUE(animation->IsPlaying(Text("reveal")));
}

TEST_F(PartBoxTest, BackInBuildingAFoundBoxShowsAgainAndAnUnplacedOneStaysHidden)
{
    const std::string name = UniqueName();
    auto* found = MakeBox<CurrencyBox>(name, LevelNames::kCurrencyBoxGroup);
    // A parent that is neither the group nor a marked holder leaves the box without a place in
    // progress, so it is hidden from its start.
    auto* stray = MakeBox<CurrencyBox>(UniqueName(), "Scenery");
    found->Collect();
    ASSERT_TRUE(found->get_IsHidden());
    ASSERT_TRUE(stray->get_IsHidden());
    // Moved away by hand, so that a reset which wrongly acted on a collected box would show as a
    // jump back to (1, 2, 0).
    found->get_transform()->set_position(Vector3(9.0F, 9.0F, 0.0F));
    found->ResetPosition();
    EXPECT_EQ(Vector3(9.0F, 9.0F, 0.0F), found->get_transform()->get_position()) << "collected boxes stay put";

    EventDispatcher<GameEvent>::Send(GameEvent(1));
    EXPECT_FALSE(found->get_IsHidden());
    EXPECT_FALSE(found->collected);
    EXPECT_TRUE(found->GetComponent<ZozezEngine::Renderer>()->get_enabled());
    EXPECT_TRUE(stray->get_IsHidden());
    // No longer collected, the box does go back to the position it had when it started.
    found->ResetPosition();
    EXPECT_EQ(Vector3(1.0F, 2.0F, 0.0F), found->get_transform()->get_position());
}

// The found look: a box whose material is a marked box's takes the catalog's second found
// material, any other box the first; the marker child goes, and a hidden box then shows
// again with all its children, the marker among them. Without a renderer nothing changes.
TEST_F(PartBoxTest, TheFoundLookTakesTheCatalogsMaterialForTheBoxKindAndDropsTheMarker)
{
    auto* catalog = Make("catalog")->AddComponent<BoxMaterialCatalog>();
    catalog->foundMaterials = BoxMaterialCatalog::MaterialArray::New(2);
    (*catalog->foundMaterials)[0] = MakePlainMaterial("found plain");
    (*catalog->foundMaterials)[1] = MakePlainMaterial("found marked");
    // The loaded catalog is static; the former one is kept and put back at the end for the tests
    // that follow.
    BoxMaterialCatalog* kept = BoxMaterialCatalog::loaded;
    BoxMaterialCatalog::loaded = catalog;

    struct Case
    {
        std::string material;
        bool hidden;
        const char* found;
    };
    // The prefix counts at the beginning of the material name only. The second name has it after
    // "Box " and so gets the plain look.
    const Case cases[] = {
        {std::string(LevelNames::kMarkedBoxMaterialPrefix) + " 2", true, "found marked"},
        {"Box " + std::string(LevelNames::kMarkedBoxMaterialPrefix), false, "found plain"},
        {"Crate", true, "found plain"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.material);
        auto* box = MakeBox<CurrencyBox>(UniqueName(), LevelNames::kCurrencyBoxGroup);
        auto* renderer = box->GetComponent<ZozezEngine::Renderer>();
        renderer->set_sharedMaterial(MakePlainMaterial(c.material.c_str()));
        GameObject* marker = Make(LevelNames::kBoxMarkerChild);
        marker->get_transform()->set_parent(box->get_transform());
        box->SetHidden(c.hidden);
        // SetHidden(true) has just switched the marker off with the other children. Switching it
        // on again gives both kinds of case the same start, so its state at the end is the work of
        // ShowAsFound.
        marker->SetActive(true);

        box->ShowAsFound();
        EXPECT_EQ(c.found, Managed::ToUtf8(renderer->get_sharedMaterial()->get_name()));
        // A shown box keeps its marker off. A hidden one is shown again afterwards, and that
        // switches on the children, the marker included; hence the marker's state equals c.hidden.
        EXPECT_EQ(c.hidden, marker->get_activeSelf());
        EXPECT_FALSE(box->get_IsHidden());
        EXPECT_TRUE(renderer->get_enabled());
    }

    auto* bare = MakeBox<CurrencyBox>(UniqueName(), LevelNames::kCurrencyBoxGroup);
    ZozezEngine::Object::DestroyImmediate(bare->GetComponent<ZozezEngine::Renderer>());
    bare->SetHidden(true);
    bare->ShowAsFound();
    EXPECT_TRUE(bare->get_IsHidden()) << "no renderer: the found look stops at once";
    BoxMaterialCatalog::loaded = kept;
}

TEST_F(PartBoxTest, PlayFreesABreakableBoxsBodyAndRaisesWithoutOne)
{
    auto* box = MakeBox<CurrencyBox>(UniqueName(), LevelNames::kCurrencyBoxGroup);
    ASSERT_FALSE(box->get_IsHidden());
    box->isBreakable = true; // as Start finds it beside a breakable object
    // The missing body is an error and not skipped: a box flagged breakable must have one by the
    // time play starts.
    EXPECT_EQ("System.NullReferenceException: PartBox: a breakable box without its body",
              RaisedBy([box] { box->OnGameEvent(GameEvent(2)); }));
    auto* body = box->get_gameObject()->AddComponent<ZozezEngine::Rigidbody>();
    // Held still first, so that the check after event 2 sees the box let it go.
    body->set_isKinematic(true);
    EXPECT_EQ("", RaisedBy([box] { box->OnGameEvent(GameEvent(2)); }));
    EXPECT_FALSE(body->get_isKinematic());
}

// Hiding switches off the box's renderer, every descendant (renderer and active state), the
// animations below it, its box colliders and its body, and marks it collected, so
// the level's reset leaves it where it is; showing turns all of it back, and the body
// simulates again only on a breakable box.
TEST_F(PartBoxTest, HidingSwitchesOffTheBoxWithEverythingBelowItAndShowingTurnsItBack)
{
    for (bool breakable : {false, true})
    {
        SCOPED_TRACE(breakable ? "breakable" : "not breakable");
        auto* box = MakeBox<CurrencyBox>(UniqueName(), LevelNames::kCurrencyBoxGroup);
        box->isBreakable = breakable;
        GameObject* object = box->get_gameObject();
        // MakeBox already gave the box one collider. The second shows that hiding goes through
        // them all, where GetComponent would find just the first.
        auto* second = object->AddComponent<ZozezEngine::BoxCollider>();
        auto* body = object->AddComponent<ZozezEngine::Rigidbody>();
        body->set_useGravity(false);
        GameObject* child = Make("lid");
        child->get_transform()->set_parent(object->get_transform());
        auto* childRenderer = child->AddComponent<ZozezEngine::MeshRenderer>();
        auto* childAnimation = child->AddComponent<ZozezEngine::Animation>();
        // Two levels below the box, so that a walk over direct children alone would miss it.
        GameObject* grandchild = Make("hinge");
        grandchild->get_transform()->set_parent(child->get_transform());
        auto* deepAnimation = grandchild->AddComponent<ZozezEngine::Animation>();
        auto* own = object->GetComponent<ZozezEngine::Renderer>();
        auto* first = object->GetComponent<ZozezEngine::BoxCollider>();
        ASSERT_NE(first, second);

        box->SetHidden(true);
        EXPECT_TRUE(box->get_IsHidden());
        EXPECT_TRUE(box->collected) << "hiding marks the box collected";
        EXPECT_FALSE(own->get_enabled());
        EXPECT_FALSE(childRenderer->get_enabled());
        EXPECT_FALSE(child->get_activeSelf());
        EXPECT_FALSE(grandchild->get_activeSelf()) << "depth first, every level";
        EXPECT_FALSE(childAnimation->get_enabled());
        EXPECT_FALSE(deepAnimation->get_enabled());
        EXPECT_FALSE(first->get_enabled());
        EXPECT_FALSE(second->get_enabled()) << "every box collider";
        EXPECT_TRUE(body->get_isKinematic());
        box->get_transform()->set_position(Vector3(7.0F, 7.0F, 0.0F));
        box->ResetPosition();
        EXPECT_EQ(Vector3(7.0F, 7.0F, 0.0F), box->get_transform()->get_position()) << "a hidden box stays put";

        box->SetHidden(false);
        EXPECT_FALSE(box->get_IsHidden());
        EXPECT_FALSE(box->collected);
        EXPECT_TRUE(own->get_enabled());
        EXPECT_TRUE(childRenderer->get_enabled());
        EXPECT_TRUE(child->get_activeSelf());
        EXPECT_TRUE(grandchild->get_activeSelf());
        EXPECT_TRUE(childAnimation->get_enabled());
        EXPECT_TRUE(deepAnimation->get_enabled());
        EXPECT_TRUE(first->get_enabled());
        EXPECT_TRUE(second->get_enabled());
        // For the plain box this expects a body held still, for the breakable one a body that
        // moves freely.
        EXPECT_EQ(!breakable, body->get_isKinematic()) << "only a breakable box's body simulates";
        box->ResetPosition();
        EXPECT_EQ(Vector3(1.0F, 2.0F, 0.0F), box->get_transform()->get_position());

        // Collected and back in building: the found box shows again with its body held still,
        // breakable or not, until the next run frees a breakable one.
        box->Collect();
        ASSERT_TRUE(box->get_IsHidden());
        EventDispatcher<GameEvent>::Send(GameEvent(1));
        ASSERT_FALSE(box->get_IsHidden());
        // This differs from SetHidden(false) above: after a find the body is held even on a
        // breakable box, and event 2 releases it.
        EXPECT_TRUE(body->get_isKinematic());
        EventDispatcher<GameEvent>::Send(GameEvent(2));
        EXPECT_EQ(!breakable, body->get_isKinematic());
    }
}

// Hiding also takes the box's body out of the contacts, a collider of another kind with it;
// showing brings the contacts back. A ball dropped on the box passes a hidden one.
TEST_F(PartBoxTest, AHiddenBoxsBodyTakesNoContactsAndAShownOneDoes)
{
    for (bool hidden : {true, false})
    {
        SCOPED_TRACE(hidden ? "hidden" : "shown again");
        // The first round's objects are still in the scene, so the second takes place 20 units
        // further along x.
        const float x = hidden ? 300.0F : 320.0F;
        GameObject* object = Make("round box");
        object->get_transform()->set_position(Vector3(x, 100.0F, 0.0F));
        auto* box = object->AddComponent<PartBox>();
        object->AddComponent<ZozezEngine::SphereCollider>()->set_radius(1.0F);
        // The box hangs in the air at y 100; with gravity on it would fall together with the ball
        // and the heights would say nothing.
        object->AddComponent<ZozezEngine::Rigidbody>()->set_useGravity(false);
        RunGameFrame(0.02);
        // Hidden in both rounds. The second then shows the box again, so it tests that contacts
        // come back and not merely that they were there.
        box->SetHidden(true);
        if (!hidden)
            box->SetHidden(false);
        GameObject* ball = Make("ball");
        ball->get_transform()->set_position(Vector3(x, 103.0F, 0.0F));
        ball->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.5F);
        ball->AddComponent<ZozezEngine::Rigidbody>();
        // 60 frames of 0.02 s give 1.2 s of fall. The ball starts at 103; resting on the box its
        // centre is near 101.5, that is 100 plus the radii 1 and 0.5, so the bounds 98 and 100.5
        // tell the two outcomes apart.
        for (int frame = 0; frame < 60; ++frame)
            RunGameFrame(0.02);
        const float y = ball->get_transform()->get_position().y;
        if (hidden)
            EXPECT_LT(y, 98.0F) << "fell through";
        else
            EXPECT_GT(y, 100.5F) << "stopped on the box";
    }
}

// The plain box's collect: its effect at the box's position and rotation, the box clip of the
// level's sound set, hidden and collected, then the item signal; a second collect does nothing.
TEST_F(PartBoxTest, APlainBoxCollectsOnceWithItsEffectAtItsPoseItsClipAndTheItemSignal)
{
    Make("sound")->AddComponent<SoundManager>();
    auto* sounds = static_cast<LevelSoundSet*>(
        ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<LevelSoundSet>()));
    m_Made.push_back(sounds->GetInstanceID());
    sounds->boxCollected = MakeSilentClip("box clip", 5.0);
    m_Data->levelSounds = sounds;
    GameObject* effect = Make("box effect");
    effect->AddComponent<SpawnCounter>();
    auto* box = MakeBox<PartBox>(UniqueName(), "Scenery");
    // A turn of 30 degrees, so that an effect spawned without the box's rotation would fail the
    // comparison below.
    const ZozezEngine::Quaternion turn = ZozezEngine::Quaternion::AngleAxis(30.0F, Vector3::get_forward());
    box->get_transform()->set_rotation(turn);
    box->effectPrefab = effect;
    ObjectEventRecorder* events = Events();
    SpawnCounter::count = 0;

    box->Collect();
    box->Collect();
    EXPECT_EQ(1, SpawnCounter::count) << "one effect";
    EXPECT_EQ(Vector3(1.0F, 2.0F, 0.0F), SpawnCounter::lastAt);
    // The engine names a copy after its prefab with "(Clone)" added. The copy was not made by Make
    // and is recorded by hand.
    GameObject* made = GameObject::Find(Managed::NewString("box effect(Clone)"));
    ASSERT_NE(nullptr, made);
    m_Made.push_back(made->GetInstanceID());
    // A quaternion and its negative are the same turn, so the absolute value of the dot product
    // has to be near 1.
    EXPECT_NEAR(1.0F, std::fabs(ZozezEngine::Quaternion::Dot(turn, made->get_transform()->get_rotation())), 1e-5F);
    EXPECT_EQ(1, Played(sounds->boxCollected));
    EXPECT_TRUE(box->collected);
    EXPECT_TRUE(box->get_IsHidden());
    EXPECT_EQ(std::vector<std::string>({"item"}), events->heard);
    // The sound set is dropped from the data, so that m_Data does not keep pointing at it after
    // the test.
    m_Data->levelSounds = nullptr;
}

TEST_F(PartBoxTest, ALevelCollectibleSignalsThenAnnouncesItsPickupOnce)
{
    // It sounds with the collectible clip of the level's sound set, not the box clip.
    Make("sound")->AddComponent<SoundManager>();
    auto* sounds = static_cast<LevelSoundSet*>(
        ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<LevelSoundSet>()));
    m_Made.push_back(sounds->GetInstanceID());
    sounds->boxCollected = MakeSilentClip("box clip", 5.0);
    sounds->collectibleCollected = MakeSilentClip("collectible clip", 5.0);
    m_Data->levelSounds = sounds;
    ObjectEventRecorder* events = Events();
    GameObject* visual = Make("collectible visual");
    visual->get_transform()->set_localPosition(Vector3(0.0F, 0.5F, 0.0F));
    const ZozezEngine::Quaternion visualTurn = ZozezEngine::Quaternion::AngleAxis(90.0F, Vector3::get_up());
    visual->get_transform()->set_localRotation(visualTurn);
    GameObject* object = Make("collectible");
    object->get_transform()->set_position(Vector3(3.0F, 1.0F, 0.0F));
    // Quarter turns about two different axes give different results in different order, which lets
    // the rotation check below settle the order.
    const ZozezEngine::Quaternion ownTurn = ZozezEngine::Quaternion::AngleAxis(90.0F, Vector3::get_forward());
    object->get_transform()->set_rotation(ownTurn);
    object->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
    auto* collectible = object->AddComponent<LevelCollectible>();
    collectible->visualPrefab = visual;
    collectible->SpawnVisual();
    ASSERT_EQ(1, object->get_transform()->get_childCount());
    // The visual's offset of 0.5 is added along the world's y: 1 + 0.5 gives (3, 1.5, 0). Had it
    // been turned with the collectible, by 90 degrees about z, the visual would be at (2.5, 1, 0).
    EXPECT_EQ(Vector3(3.0F, 1.5F, 0.0F), object->get_transform()->GetChild(0)->get_position());
    // The prefab's own turn first, then the collectible's.
    EXPECT_NEAR(1.0F,
                std::fabs(ZozezEngine::Quaternion::Dot(visualTurn * ownTurn,
                                                       object->get_transform()->GetChild(0)->get_rotation())),
                1e-5F);
    collectible->SpawnVisual();
    EXPECT_EQ(1, object->get_transform()->get_childCount()) << "no visual over existing children";

    collectible->Collect();
    collectible->Collect();
    // Two collects, one pair of signals: the item signal comes first, then the collectible's own.
    EXPECT_EQ(std::vector<std::string>({"item", "picked"}), events->heard);
    EXPECT_EQ(1, Played(sounds->collectibleCollected));
    EXPECT_EQ(0, Played(sounds->boxCollected));
    m_Data->levelSounds = nullptr;
}

// A spawn point draws, in its own space, a unit cube standing on it: yellow (with a green of
// 1.05) while flagged, orange otherwise.
TEST_F(PartBoxTest, ASpawnPointDrawsAUnitCubeStandingOnItInTheColourOfItsFlag)
{
    struct Drawn
    {
        ZozezEngine::Matrix4x4 matrix;
        ZozezEngine::Color color;
        std::vector<std::pair<Vector3, Vector3>> cubes;
    };
    // Static because the replacements below are passed as plain function pointers, and a lambda
    // that captures cannot be turned into one. It outlasts the test body, hence the reset on the
    // next line.
    static Drawn drawn;
    drawn = Drawn{};
    using MatrixCell =
        ZozezEngine::detail::InternalCallCell<"ZozezEngine.Gizmos::INTERNAL_set_matrix(ZozezEngine.Matrix4x4&)">;
    using ColorCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Gizmos::INTERNAL_set_color(ZozezEngine.Color&)">;
    using CubeCell = ZozezEngine::detail::InternalCallCell<
        "ZozezEngine.Gizmos::INTERNAL_CALL_DrawCube(ZozezEngine.Vector3&,ZozezEngine.Vector3&)">;
    // The three drawing calls are replaced for as long as these objects live, so the test records
    // what would be drawn and needs no display.
    ScopedInternalCall<MatrixCell> matrix(
        reinterpret_cast<void*>(+[](const ZozezEngine::Matrix4x4* m) { drawn.matrix = *m; }));
    ScopedInternalCall<ColorCell> color(reinterpret_cast<void*>(+[](const ZozezEngine::Color* c) { drawn.color = *c; }));
    ScopedInternalCall<CubeCell> cube(reinterpret_cast<void*>(
        +[](const Vector3* centre, const Vector3* size) { drawn.cubes.emplace_back(*centre, *size); }));

    GameObject* object = Make("spawn point");
    object->get_transform()->set_position(Vector3(3.0F, 4.0F, 0.0F));
    // A scale of 2 makes the matrix matter: the cube's centre at local y 0.5 comes out at 4 + 2 *
    // 0.5 = 5 in the world.
    object->get_transform()->set_localScale(Vector3(2.0F, 2.0F, 2.0F));
    auto* point = object->AddComponent<CollectibleSpawnPoint>();
    const struct
    {
        bool flag;
        ZozezEngine::Color color;
    } cases[] = {{true, ZozezEngine::Color(1.0F, 1.05F, 0.0F, 0.6F)}, {false, ZozezEngine::Color(1.0F, 0.5F, 0.15F, 0.6F)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flag);
        drawn.cubes.clear();
        point->gizmoFlag = c.flag;
        point->OnDrawGizmos();
        ASSERT_EQ(1U, drawn.cubes.size());
        EXPECT_EQ(Vector3(0.0F, 0.5F, 0.0F), drawn.cubes[0].first);
        EXPECT_EQ(Vector3(1.0F, 1.0F, 1.0F), drawn.cubes[0].second);
        EXPECT_EQ(Vector3(3.0F, 5.0F, 0.0F), drawn.matrix.MultiplyPoint3x4(drawn.cubes[0].first)) << "in its own space";
        EXPECT_FLOAT_EQ(c.color.r, drawn.color.r);
        EXPECT_FLOAT_EQ(c.color.g, drawn.color.g);
        EXPECT_FLOAT_EQ(c.color.b, drawn.color.b);
        EXPECT_FLOAT_EQ(c.color.a, drawn.color.a);
    }
}

TEST_F(PartBoxTest, ACurrencyPickupLogsItsEventThenOneCountersEventOnlyWithAnalyticsOn)
{
    const std::string folder = MakeTestTempDir("level-analytics");
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    GameSettings* settings = GameSettings::get_Instance();
    // A file that does not exist reads as no lines, so with analytics off it makes no difference
    // whether the logger created one.
    const auto logLines = [&](const std::string& file)
    {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };

    settings->settings->analyticsEnabled = false;
    logger->logPath = Text(folder + "/off.jsonl");
    MakeBox<CurrencyBox>(UniqueName(), LevelNames::kCurrencyBoxGroup)->Collect();
    EXPECT_TRUE(logLines(folder + "/off.jsonl").empty());

    settings->settings->analyticsEnabled = true;
    logger->logPath = Text(folder + "/on.jsonl");
    MakeBox<CurrencyBox>(UniqueName(), LevelNames::kCurrencyBoxGroup)->Collect();
    const std::vector<std::string> lines = logLines(folder + "/on.jsonl");
    // One line for the change and one for the counters; the checks below depend on that order.
    ASSERT_EQ(2U, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(LevelAnalytics::kResourceEvent));
    EXPECT_NE(std::string::npos, lines[0].find("\"amount\":\"5\"")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(LevelNames::kCurrencyBoxSource));
    EXPECT_NE(std::string::npos, lines[0].find("\"level\":\"none\"")) << "outside a level: " << lines[0];
    EXPECT_NE(std::string::npos,
              lines[0].find(std::string("\"game_state\":\"") + FlowNames::kStateNames[m_Flow->get_GameState()] + "\""))
        << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("\"boost\":\"off\""));
    EXPECT_NE(std::string::npos, lines[1].find(LevelAnalytics::kCountersEvent));
    // The total is read after the collect and must match the line, so the counters are logged once
    // the reward has been added.
    EXPECT_NE(std::string::npos,
              lines[1].find("\"currency_total\":\"" + std::to_string(GameProgress::GetCurrency()) + "\""))
        << lines[1];
    // A part box reports its reward under its own source.
    logger->logPath = Text(folder + "/pickup.jsonl");
    MakeBox<CollectiblePickup>(UniqueName(), LevelNames::kPartBoxGroup)->Collect();
    const std::vector<std::string> pickup = logLines(folder + "/pickup.jsonl");
    // The number of lines is left open for a part box; the first one must be the reward's.
    ASSERT_FALSE(pickup.empty());
    EXPECT_NE(std::string::npos, pickup[0].find(LevelAnalytics::kResourceEvent)) << pickup[0];
    EXPECT_NE(std::string::npos, pickup[0].find(LevelNames::kPartBoxSource)) << pickup[0];
    EXPECT_EQ(std::string::npos, pickup[0].find(LevelNames::kCurrencyBoxSource)) << pickup[0];

    // In a level the level entry is the flow's scene key as it stands, none included.
    int32_t& state = FieldOf<int32_t>(m_Flow, "state");
    int32_t& kind = FieldOf<int32_t>(m_Flow, "levelKind");
    System::String*& special = FieldOf<System::String*>(m_Flow, "specialLevelName");
    const int32_t oldState = state;
    const int32_t oldKind = kind;
    state = GameFlow::kStateLevel;
    kind = 3;
    // Inside a level a missing scene key is written as a bare null. That is not the text "none",
    // which stands for being outside a level.
    const struct
    {
        const char* key;
        const char* entry;
    } levels[] = {{"Race", "\"level\":\"Race\""}, {nullptr, "\"level\":null"}};
    for (const auto& c : levels)
    {
        special = c.key != nullptr ? Text(c.key) : nullptr;
        const std::string file = folder + "/" + (c.key != nullptr ? c.key : "none") + ".jsonl";
        logger->logPath = Text(file);
        LevelAnalytics::ReportCurrencyChange(Text("test"), 1);
        const std::vector<std::string> level = logLines(file);
        ASSERT_EQ(2U, level.size()) << c.entry;
        EXPECT_NE(std::string::npos, level[0].find(c.entry)) << level[0];
        EXPECT_NE(std::string::npos, level[0].find("\"game_state\":\"Level\"")) << level[0];
    }
    // The running boost that doubles collected currency is told as on.
    Cooldown::get_Instance()->Begin(1000.0F);
    logger->logPath = Text(folder + "/boost.jsonl");
    LevelAnalytics::ReportCurrencyChange(Text("test"), 2);
    // An end time of 0 ends the boost at once, so that later reports are not told as boosted.
    Cooldown::get_Instance()->endTime = 0.0F;
    const std::vector<std::string> boosted = logLines(folder + "/boost.jsonl");
    ASSERT_EQ(2U, boosted.size());
    EXPECT_NE(std::string::npos, boosted[0].find("\"boost\":\"on\"")) << boosted[0];
    state = oldState;
    kind = oldKind;
    special = nullptr;
    settings->settings->analyticsEnabled = false;
}

// An item change carries the caller's texts under the item label; a progress event carries the
// caller's entries as they stand. Each is followed by one counters event with the seven values
// in their order.
TEST_F(PartBoxTest, ItemAndProgressEventsAreEachFollowedByOneCountersEventInOrder)
{
    const std::string folder = MakeTestTempDir("level-analytics-events");
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    GameSettings::get_Instance()->settings->analyticsEnabled = true;
    // Points the logger at a file of its own, runs the report and returns the lines written, so
    // the counts below belong to one report each.
    const auto logged = [&](const char* name, const std::function<void()>& report)
    {
        const std::string file = folder + "/" + name + ".jsonl";
        logger->logPath = Text(file);
        report();
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };
    // Each counter its own value: the five tracked counts told E, C, D, B, A.
    GameProgress::SetTrackedCountA(11);
    GameProgress::SetTrackedCountB(12);
    GameProgress::SetTrackedCountC(13);
    GameProgress::SetTrackedCountD(14);
    GameProgress::SetTrackedCountE(15);
    // Listed in the order the keys are expected in the line. The tracked counts have different
    // values, so two of them swapped would be noticed.
    const std::vector<int32_t> values = {GameProgress::GetCurrency(), 15, 13, 14, 12, 11, GameProgress::GetItemTotal()};
    const auto expectCounters = [&values](const std::string& line)
    {
        EXPECT_NE(std::string::npos, line.find(LevelAnalytics::kCountersEvent)) << line;
        size_t at = 0;
        for (size_t i = 0; i < values.size(); ++i)
        {
            const char* key = LevelAnalytics::kCounterKeys[i];
            const size_t next = line.find(std::string("\"") + key + "\":\"" + std::to_string(values[i]) + "\"");
            // Stops this helper only, as an ASSERT returns from the lambda it stands in; the test
            // itself goes on.
            ASSERT_NE(std::string::npos, next) << key << " in " << line;
            // Positions must rise strictly. The first comparison is against 0, which holds because
            // the line does not begin with a key.
            EXPECT_LT(at, next) << key << " follows the one before";
            at = next;
        }
    };

    const std::vector<std::string> item =
        logged("item", [] { LevelAnalytics::ReportResourceChange(Text("magnet"), Text("shop"), 3); });
    ASSERT_EQ(2U, item.size());
    EXPECT_NE(std::string::npos, item[0].find(LevelAnalytics::kResourceEvent));
    for (const char* entry : {"\"label1\":\"magnet\"", "\"label2\":\"item\"", "\"amount\":\"3\"",
                              "\"text\":\"shop\"", "\"level\":\"none\""})
        EXPECT_NE(std::string::npos, item[0].find(entry)) << entry << " in " << item[0];
    EXPECT_EQ(std::string::npos, item[0].find("\"boost\"")) << "only currency changes tell the boost";
    expectCounters(item[1]);

    const std::vector<std::string> progress = logged("progress",
                                                     []
                                                     {
                                                         auto* parameters = LevelAnalytics::Parameters::New(10);
                                                         parameters->Add(Text("screen"), Text("offer"));
                                                         LevelAnalytics::LogProgressEvent(parameters);
                                                     });
    ASSERT_EQ(2U, progress.size());
    EXPECT_NE(std::string::npos, progress[0].find(LevelAnalytics::kProgressEvent));
    EXPECT_NE(std::string::npos, progress[0].find("\"screen\":\"offer\"")) << progress[0];
    expectCounters(progress[1]);

    // With analytics off even a direct call to LogCounters must write nothing.
    GameSettings::get_Instance()->settings->analyticsEnabled = false;
    EXPECT_TRUE(logged("off", [] { LevelAnalytics::LogCounters(); }).empty());
}

TEST_F(PartBoxTest, PickupEffectsSpawnAtOnceOrLaterAndAPopupRisesFourUnitsInTwoSeconds)
{
    PickupEffectSpawner::Spawn(0.0F, 0.0F, 0.0F, 0.01F);
    EXPECT_EQ(1, SpawnCounter::count) << "0.01 s or less is at once";
    // Half a second of delay: after 0.3 s nothing has spawned yet, after 0.6 s the effect is
    // there.
    PickupEffectSpawner::Spawn(0.0F, 0.0F, 0.0F, 0.5F);
    EXPECT_EQ(1, SpawnCounter::count);
    RunGameFrame(0.3);
    EXPECT_EQ(1, SpawnCounter::count);
    RunGameFrame(0.3);
    EXPECT_EQ(2, SpawnCounter::count);

    PickupEffectSpawner::effectPrefab = nullptr;
    PickupEffectSpawner::Spawn(0.0F, 0.0F, 0.0F, 0.0F);
    EXPECT_EQ(2, SpawnCounter::count) << "without a prefab nothing spawns";

    // The first spawn without one takes the prefab from the resources and keeps it.
    GameObject* shipped = Make("shipped pickup effect");
    shipped->AddComponent<SpawnCounter>();
    SpawnCounter::count = 0;
    std::string path = LevelNames::kPickupEffectResource;
    // The resource is registered under the path in lower case, and the spawn below has to find it
    // from the constant as it stands.
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    GetResourceManager()->AddResource(path, shipped->GetInstanceID());
    PickupEffectSpawner::Spawn(1.0F, 2.0F, 3.0F, 0.0F);
    // The loaded prefab is kept in the static, so later spawns use it; TearDown clears it.
    EXPECT_EQ(shipped, PickupEffectSpawner::effectPrefab);
    EXPECT_EQ(1, SpawnCounter::count);
    EXPECT_EQ(Vector3(1.0F, 2.0F, 3.0F), SpawnCounter::lastAt);

    // It arrives with one of the level's currency arrival clips.
    auto* manager = Make("sound")->AddComponent<SoundManager>();
    auto* sounds = static_cast<LevelSoundSet*>(
        ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<LevelSoundSet>()));
    m_Made.push_back(sounds->GetInstanceID());
    GameObject* arrivalObject = Make("arrival source");
    auto* arrival = arrivalObject->AddComponent<ZozezEngine::AudioSource>();
    arrival->set_clip(MakeSilentClip("arrival clip", 5.0));
    // With a single source in the list the choice among the arrival clips is settled, and the
    // check at the end can name the clip.
    sounds->currencyArrival = LevelSoundSet::SourceArray::New(1);
    (*sounds->currencyArrival)[0] = arrival;
    m_Data->levelSounds = sounds;
    GameObject* popupObject = Make("popup");
    popupObject->get_transform()->set_position(Vector3(4.0F, 0.0F, 0.0F));
    auto* popup = popupObject->AddComponent<PickupPopup>();

    const int32_t id = popupObject->GetInstanceID();
    float lastY = 0.0F;
    int frames = 0;
    // The popup destroys itself, so its life is followed by id; the pointer must not be used once
    // the id finds nothing. The limit of 30 frames ends the loop if it never goes.
    for (; frames < 30 && ::Object::IDToPointer(id) != nullptr; ++frames)
    {
        const float left = popup->timeLeft;
        // The times between 0.45 and 0.6 are left out, as the shrinking begins at half a second
        // and rounding could put a frame on either side.
        if (left > 0.6F)
        {
            EXPECT_FLOAT_EQ(1.0F, popup->get_transform()->get_localScale().x) << "full size until the last half second";
        }
        else if (left > 0.0F && left < 0.45F)
        {
            // The scale falls in a straight line from 1 with 0.5 s left to 0.01 at the end: with
            // 0.25 s left it is 0.01 + 0.99 * 2 * 0.25 = 0.505.
            EXPECT_NEAR(0.01F + 0.99F * 2.0F * left, popup->get_transform()->get_localScale().x, 1e-4F)
                << "shrinking towards a hundredth at " << left;
        }
        // Read before the frame, because after the last one the popup no longer exists. The last
        // reading follows 19 frames, or 1.9 s at two units a second.
        lastY = popup->get_transform()->get_position().y;
        RunGameFrame(0.1);
    }
    EXPECT_EQ(nullptr, ::Object::IDToPointer(id));
    EXPECT_EQ(20, frames) << "gone in the frame that ends its two seconds";
    EXPECT_NEAR(3.8F, lastY, 0.01F) << "two units a second: 3.8 units before that last frame";
    // The clip lasts 5 s and the popup 2 s, so the source is still in the list when the popup is
    // gone.
    ASSERT_EQ(1, manager->playingSources->get_Count()) << "the arrival sound, still playing";
    EXPECT_EQ(arrival->get_clip(), manager->playingSources->get_Item(0)->get_clip());
    EXPECT_EQ(Vector3(), manager->playingSources->get_Item(0)->get_transform()->get_position())
        << "at the zero position";
    m_Data->levelSounds = nullptr;
}
} // namespace LevelObjectTests
