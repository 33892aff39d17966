// The cargo zone and the secret boxes with real Bullet contacts: which mesh effects cover a
// zone's edge points and release its cargo once, the zone's re-arming and reload rules, the
// challenge it finds in front without a prefab, the level trigger it keeps as cargo, the
// eyes' reach; the touch box's pop and the effect box's collection, each remembered per level
// and counted once in its tally.

#include "tests/game/FieldOf.h"
#include "tests/game/core/contraption/AchievementTestSupport.h"
#include "tests/game/levels/PhysicsPropTestFixture.h"

#include "game/core/EventDispatcher.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelTriggerBase.h"
#include "game/levels/SecretBoxes.h"
#include "game/levels/TriggerZone.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/screens/LevelObjectives.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "managed/engine/Camera.h"
#include "managed/engine/ParticleSystem.h"
#include "platform/runtime/Delegate.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace LevelObjectTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Rigidbody;

class CargoZoneTest : public PhysicsPropTest
{
protected:
    void SetUp() override
    {
        PhysicsPropTest::SetUp();
        m_LevelSounds->cargoRelease = MakeSilentClip("cargo release", 0.1);
        m_LevelSounds->bonusBox = MakeSilentClip("bonus box", 0.1);
        m_LevelSounds->effectBonusBox = MakeSilentClip("effect box", 0.1);
        m_Flow->state = GameFlow::kStateLevel;
        Make("achievements")->AddComponent<AchievementManager>();
        LogCapture quiet; // the table has no asset: it starts empty
        Make("data table")->AddComponent<DataTable>()->Load();
    }

    // A zone at (0, 5, 0) with a 2 x 2 trigger box (edge points at x +-1 and y 5 +-1), its
    // named children but `omit` and a cargo prefab of a 1 x 1 box body; left inactive (not
    // started) unless `start`.
    TriggerZone* Zone(int holderChildren = 0, const char* omit = nullptr, bool start = true)
    {
        const auto child = [omit, this](GameObject* parent, const char* name)
        { return omit != nullptr && std::string(omit) == name ? nullptr : Child(parent, name); };
        GameObject* object = Make("zone");
        object->SetActive(false);
        object->get_transform()->set_position(Vector3(0.0F, 5.0F, 0.0F));
        auto* box = object->AddComponent<ZozezEngine::BoxCollider>();
        box->set_isTrigger(true);
        box->set_size(Vector3(2.0F, 2.0F, 2.0F));
        GameObject* holder = child(object, LevelNames::kCargoHolder);
        for (int i = 0; i < holderChildren; ++i)
            Child(holder, "leftover");
        if (GameObject* visual = child(object, LevelNames::kCargoVisual))
        {
            if (GameObject* face = child(visual, LevelNames::kCargoFace))
                face->AddComponent<PrefabCatalog>();
            child(visual, LevelNames::kCargoEyes);
        }
        if (GameObject* particles = child(object, LevelNames::kCargoParticles))
            particles->AddComponent<ZozezEngine::ParticleSystem>();
        GameObject* prefab = Body(Vector3(0.0F, -900.0F, 0.0F), 1.0F);
        prefab->set_name(Managed::NewString("Crate"));
        auto* zone = object->AddComponent<TriggerZone>();
        zone->cargoPrefab = prefab;
        object->SetActive(start);
        return zone;
    }

    // A kinematic probe collider linked to a mesh effect of that kind pointing up.
    MeshEffect* Effect(Vector3 at, int32_t kind, bool enabled)
    {
        GameObject* effectObject = Make("effect");
        auto* effect = effectObject->AddComponent<MeshEffect>();
        effect->effectKind = kind;
        effect->enabled = enabled;
        effect->focusRadius = 0.5F;
        effect->focusPoint = Vector3(0.0F, 100.0F, 0.0F);
        effect->reach = 0.0F;
        effect->coneAngle = 0.0F;
        GameObject* probe = Make("probe");
        probe->get_transform()->set_position(at);
        probe->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.3F);
        auto* body = probe->AddComponent<ZozezEngine::Rigidbody>();
        body->set_isKinematic(true);
        probe->AddComponent<MeshEffectLink>()->effect = effect;
        m_Probe = probe;
        return effect;
    }

    int32_t Releases()
    {
        return GameProgress::GetInt(Managed::NewString(LevelNames::kCargoReleaseKey), 0, ProgressTarget::Local,
                                    nullptr);
    }

    // Back to building and a new run: the zone re-arms and reloads its cargo.
    void Rearm(LevelManager* level)
    {
        level->SetGameState(1);
        RunGameFrame(0.02);
        level->SetGameState(6);
        RunGameFrame(0.02);
    }

    GameObject* m_Probe = nullptr;
};

TEST_F(CargoZoneTest, EachCoverageRuleOfAnEnabledEffectReleasesTheCargoOnceAndCountsOneRelease)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    TriggerZone* zone = Zone();
    RunGameFrame(0.02);
    Rearm(level);
    struct Case
    {
        int32_t kind;
        bool enabled;
        float focusRadius, reach, coneAngle;
        Vector3 focus;
        bool releases;
        const char* what;
    };
    // The probe sits at (0, 4.5): the edge points are 1.12 (x) and 0.5 / 1.5 (y) away.
    const Case cases[] = {
        {0, true, 0.0F, 0.0F, 0.0F, Vector3(0, 100, 0), true, "mode 0 releases at once"},
        {0, false, 0.0F, 0.0F, 0.0F, Vector3(0, 100, 0), false, "a disabled effect does nothing"},
        {1, false, 5.0F, 5.0F, 180.0F, Vector3(0, 5, 0), false, "not even a covering one"},
        {1, true, 0.5F, 0.0F, 0.0F, Vector3(0.2F, 5.1F, 0), true, "focus near the zone's centre"},
        {1, true, 0.5F, 0.6F, 0.0F, Vector3(0, 100, 0), true, "reach to the nearest edge point"},
        {1, true, 0.5F, 0.4F, 0.0F, Vector3(0, 100, 0), false, "reach short of every edge point"},
        {1, true, 0.5F, 0.0F, 20.0F, Vector3(0, 100, 0), true, "the cone covers the top edge point"},
        {1, true, 0.5F, 4.0F, 180.0F, Vector3(0, 5, 0), true, "covering everything still counts once"},
        {2, true, 5.0F, 5.0F, 180.0F, Vector3(0, 5, 0), false, "other modes do nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MeshEffect* effect = Effect(Vector3(0.0F, 4.5F, 0.0F), c.kind, c.enabled);
        effect->focusRadius = c.focusRadius;
        effect->reach = c.reach;
        effect->coneAngle = c.coneAngle;
        effect->focusPoint = c.focus;
        ASSERT_TRUE(IsAlive(FieldOf<ZozezEngine::GameObject*>(zone, "cargo")));
        auto* cargoBody = FieldOf<ZozezEngine::GameObject*>(zone, "cargo")->GetComponent<Rigidbody>();
        EXPECT_TRUE(cargoBody->get_isKinematic());
        const int32_t before = Releases();
        for (int i = 0; i < 5; ++i)
            RunGameFrame(0.02);
        EXPECT_EQ(c.releases, FieldOf<bool>(zone, "released"));
        EXPECT_EQ(c.releases ? before + 1 : before, Releases());
        EXPECT_EQ(!c.releases, cargoBody->get_isKinematic());
        ZozezEngine::Object::DestroyImmediate(m_Probe);
        Rearm(level);
    }
}

TEST_F(CargoZoneTest, ReloadingClearsTheHolderHangsTheCargoAndOnlyBuildingRunTransitionsRearm)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    TriggerZone* zone = Zone(3);
    RunGameFrame(0.02);
    GameObject* holder = zone->get_transform()->Find(Managed::NewString(LevelNames::kCargoHolder))->get_gameObject();
    EXPECT_EQ(3, holder->get_transform()->get_childCount());
    Rearm(level);
    ASSERT_TRUE(IsAlive(FieldOf<ZozezEngine::GameObject*>(zone, "cargo")));
    EXPECT_EQ(1, holder->get_transform()->get_childCount()) << "the three left-overs went, the new cargo hangs there";
    EXPECT_EQ("Crate", Managed::ToUtf8(FieldOf<ZozezEngine::GameObject*>(zone, "cargo")->get_name()));
    EXPECT_NEAR(4.75F, FieldOf<ZozezEngine::GameObject*>(zone, "cargo")->get_transform()->get_position().y, 1e-4F)
        << "a 0.5 box: its top at the zone's centre";
    GameObject* first = FieldOf<ZozezEngine::GameObject*>(zone, "cargo");
    GameObject* visual = FieldOf<ZozezEngine::GameObject*>(zone, "visual");
    auto* own = zone->GetComponent<ZozezEngine::BoxCollider>();
    auto* particles = FieldOf<ZozezEngine::ParticleSystem*>(zone, "releaseParticles");
    // Armed: face shown, collider on. A reset hides both until the next frame turns them on.
    EXPECT_TRUE(visual->get_activeSelf());
    EXPECT_TRUE(own->get_enabled());
    particles->Play();
    zone->ResetZone();
    EXPECT_FALSE(visual->get_activeSelf());
    EXPECT_FALSE(own->get_enabled());
    EXPECT_FALSE(particles->get_isPlaying()) << "a reset stops the release particles";
    RunGameFrame(0.02);
    EXPECT_TRUE(visual->get_activeSelf());
    EXPECT_TRUE(own->get_enabled());
    first = FieldOf<ZozezEngine::GameObject*>(zone, "cargo");
    zone->Release();
    RunGameFrame(0.02);
    EXPECT_FALSE(visual->get_activeSelf()) << "released: the frames leave the face hidden";
    EXPECT_FALSE(own->get_enabled());
    // 2 -> 6 (a run started from the intro) does not re-arm.
    level->SetGameState(2);
    level->SetGameState(6);
    RunGameFrame(0.02);
    EXPECT_TRUE(FieldOf<bool>(zone, "released"));
    EXPECT_EQ(first, FieldOf<ZozezEngine::GameObject*>(zone, "cargo"));
    // The eyes look towards the main part, never farther than 0.035.
    Rearm(level);
    EXPECT_FALSE(FieldOf<bool>(zone, "released"));
    RunGameFrame(0.02);
    EXPECT_LE(FieldOf<ZozezEngine::GameObject*>(zone, "eyes")->get_transform()->get_localPosition().get_magnitude(), TriggerZone::kEyeReach + 1e-6F);
    EXPECT_GT(FieldOf<ZozezEngine::GameObject*>(zone, "eyes")->get_transform()->get_localPosition().get_magnitude(), 0.03F);
    GameObject* main = FieldOf<ZozezEngine::GameObject*>(zone, "lookTarget");
    ASSERT_TRUE(IsAlive(main));
    EXPECT_EQ(level->get_ContraptionRunning()->FindPartOfType(10)->get_gameObject(), main);
    const Vector3 towards =
        (main->get_transform()->get_position() - zone->get_transform()->get_position()).get_normalized();
    const Vector3 look = FieldOf<ZozezEngine::GameObject*>(zone, "eyes")->get_transform()->get_localPosition();
    EXPECT_GT(Vector3::Dot(look.get_normalized(), towards), 0.999F) << "towards the main part";
}

// A release sounds only while the zone's face shows, and counts towards the achievement only
// in a level with the achievement manager; the cargo falls and the particles play either way.
TEST_F(CargoZoneTest, AReleaseSoundsOnlyFromAShownFaceAndCountsOnlyInALevelWithAchievements)
{
    struct Row
    {
        const char* what;
        bool faceShown, inLevel, achievements;
        bool sounds, counts;
    };
    const Row rows[] = {
        {"shown, in a level", true, true, true, true, true},
        {"a hidden face", false, true, true, false, true},
        {"outside a level", true, false, true, true, false},
        {"no achievement manager", true, true, false, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        TriggerZone* zone = Zone();
        RunGameFrame(0.02);
        zone->ReloadCargo();
        RunGameFrame(0.02);
        GameObject* cargo = FieldOf<GameObject*>(zone, "cargo");
        ASSERT_TRUE(IsAlive(cargo));
        ASSERT_TRUE(cargo->GetComponent<Rigidbody>()->get_isKinematic());
        FieldOf<GameObject*>(zone, "visual")->SetActive(row.faceShown);
        m_Flow->state = row.inLevel ? GameFlow::kStateLevel : GameFlow::kStateLevel + 1;
        if (!row.achievements)
            ZozezEngine::Object::DestroyImmediate(AchievementManager::get_Instance()->get_gameObject());
        const int sounded = Played(m_LevelSounds->cargoRelease);
        const int32_t counted = Releases();

        zone->Release();
        EXPECT_EQ(row.sounds ? sounded + 1 : sounded, Played(m_LevelSounds->cargoRelease));
        EXPECT_EQ(row.counts ? counted + 1 : counted, Releases());
        EXPECT_TRUE(FieldOf<bool>(zone, "released"));
        EXPECT_FALSE(cargo->GetComponent<Rigidbody>()->get_isKinematic());
        EXPECT_TRUE(FieldOf<ZozezEngine::ParticleSystem*>(zone, "releaseParticles")->get_isPlaying());

        m_Flow->state = GameFlow::kStateLevel;
        if (!row.achievements)
            Make("achievements")->AddComponent<AchievementManager>();
        ZozezEngine::Object::DestroyImmediate(zone->get_gameObject());
    }
}

// Without a prefab the zone holds the challenge found in front of it (of any challenge kind;
// a body without one is not taken), kinematic, its top at the zone's centre; a cargo that is
// a level trigger stays through reloads and no prefab copy joins it.
TEST_F(CargoZoneTest, AZoneHoldsTheChallengeInFrontOrKeepsACargoThatIsALevelTrigger)
{
    TriggerZone* searching = Zone(0, nullptr, false);
    GameObject* zoneObject = searching->get_gameObject();
    ZozezEngine::Object::DestroyImmediate(zoneObject->GetComponent<ZozezEngine::BoxCollider>());
    auto* sphere = zoneObject->AddComponent<ZozezEngine::SphereCollider>();
    sphere->set_isTrigger(true);
    sphere->set_radius(1.0F);
    zoneObject->set_layer(2); // out of the default raycast layers, as its own hit would end the search
    searching->cargoPrefab = nullptr;
    GameObject* challenge = Body(Vector3(0.3F, 5.2F, 3.0F), 1.0F);
    challenge->GetComponent<Rigidbody>()->set_useGravity(false);
    zoneObject->SetActive(true);
    RunGameFrame(0.02);
    searching->ReloadCargo();
    EXPECT_EQ(nullptr, FieldOf<GameObject*>(searching, "cargo")) << "a body that is no challenge";
    EXPECT_FALSE(challenge->GetComponent<Rigidbody>()->get_isKinematic());
    challenge->AddComponent<TimedChallenge>();
    searching->ReloadCargo();
    EXPECT_EQ(challenge, FieldOf<GameObject*>(searching, "cargo"));
    EXPECT_TRUE(challenge->GetComponent<Rigidbody>()->get_isKinematic());
    const Vector3 hung = challenge->get_transform()->get_position();
    EXPECT_NEAR(0.0F, hung.x, 1e-4F);
    EXPECT_NEAR(5.0F - 0.25F, hung.y, 1e-4F);

    TriggerZone* keeping = Zone();
    RunGameFrame(0.02);
    GameObject* resettable = Body(Vector3(10.0F, 3.0F, 0.0F), 1.0F);
    resettable->AddComponent<LevelTriggerBase>();
    FieldOf<GameObject*>(keeping, "cargo") = resettable;
    keeping->ReloadCargo();
    keeping->ReloadCargo();
    ASSERT_TRUE(IsAlive(resettable));
    EXPECT_EQ(resettable, FieldOf<GameObject*>(keeping, "cargo"));
    GameObject* holder = keeping->get_transform()->Find(Managed::NewString(LevelNames::kCargoHolder))->get_gameObject();
    EXPECT_EQ(0, holder->get_transform()->get_childCount()) << "no crate made beside it";
}

// The face blinks for one frame when its timer runs out, shows the open eyes on every other
// frame, and draws the next blink 3 to 6 seconds ahead.
TEST_F(CargoZoneTest, TheFaceBlinksForOneFrameAndDrawsTheNextBlinkThreeToSixSecondsAhead)
{
    TriggerZone* zone = Zone(0, nullptr, false);
    ZozezEngine::Transform* visual = zone->get_transform()->Find(Managed::NewString(LevelNames::kCargoVisual));
    auto* face = visual->Find(Managed::NewString(LevelNames::kCargoFace))->GetComponent<PrefabCatalog>();
    for (const char* name : {"Idle", LevelNames::kCargoOpen, LevelNames::kCargoBlink})
        face->entries->Add(CatalogEntry::New(name));
    zone->get_gameObject()->SetActive(true);
    RunGameFrame(0.02);
    const auto shown = [face] { return Managed::ToUtf8(face->get_Current()->name); };

    float& timer = FieldOf<float>(zone, "blinkTimer");
    for (int blink = 0; blink < 3; ++blink)
    {
        timer = 0.5F;
        RunGameFrame(0.02);
        EXPECT_EQ(LevelNames::kCargoOpen, shown());
        EXPECT_NEAR(0.48F, timer, 1e-4F);
        timer = 0.01F;
        RunGameFrame(0.02);
        EXPECT_EQ(LevelNames::kCargoBlink, shown());
        EXPECT_GE(timer, 3.0F);
        EXPECT_LE(timer, 6.0F);
        RunGameFrame(0.02);
        EXPECT_EQ(LevelNames::kCargoOpen, shown()) << "the blink lasts one frame";
    }
}

TEST_F(CargoZoneTest, AMissingNamedChildFailsTheStepThatUsesIt)
{
    struct Row
    {
        const char* omit;
        const char* failing; // the first step that raises, "" for none
    };
    const Row rows[] = {
        {nullptr, ""},
        {LevelNames::kCargoParticles, "setup"},
        {LevelNames::kCargoVisual, "setup"},
        {LevelNames::kCargoFace, "setup"},
        {LevelNames::kCargoHolder, "reset"},
        {LevelNames::kCargoEyes, "update"}, // only once there is something to look at
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.omit != nullptr ? row.omit : "all children");
        TriggerZone* zone = Zone(0, row.omit, false);
        const std::pair<const char*, std::function<void()>> steps[] = {
            {"setup", [zone] { zone->Setup(); }},
            {"reset", [zone] { zone->ResetZone(); }},
            {"update", [zone] { zone->Update(); }},
            {"update",
             [zone, this]
             {
                 zone->lookTarget = Make("target");
                 zone->Update();
             }},
            {"release", [zone] { zone->Release(); }},
        };
        std::string failing;
        for (const auto& [name, step] : steps)
        {
            const std::string raised = RaisedBy(step);
            if (!raised.empty())
            {
                EXPECT_EQ(0u, raised.rfind("System.NullReferenceException", 0)) << raised;
                failing = name;
                break;
            }
        }
        EXPECT_EQ(row.failing, failing);
        zone->Teardown();
    }
}

// The cargo prefab must be a game object: a copy of anything else fails the reload with the
// invalid cast and leaves the zone without a cargo.
TEST_F(CargoZoneTest, ACargoPrefabThatIsNoGameObjectFailsTheReloadWithAnInvalidCast)
{
    TriggerZone* zone = Zone();
    RunGameFrame(0.02);
    zone->cargoPrefab = MakePlainMaterial("not a cargo");
    EXPECT_EQ(0u, RaisedBy([zone] { zone->ReloadCargo(); }).rfind("System.InvalidCastException", 0));
    EXPECT_EQ(nullptr, FieldOf<GameObject*>(zone, "cargo"));
}

TEST_F(CargoZoneTest, AZoneListensToTheLevelStateFromItsSetupUntilItIsDestroyed)
{
    const auto listeners = [] { return Managed::GetDelegateCallCount(EventDispatcher<GameStateChanged>::handler); };
    const int before = listeners();
    TriggerZone* zone = Zone();
    RunGameFrame(0.02);
    EXPECT_EQ(before + 1, listeners());
    ZozezEngine::Object::DestroyImmediate(zone->get_gameObject());
    EXPECT_EQ(before, listeners());
}

// ---- Secret boxes ----

class SecretBoxTest : public CargoZoneTest
{
protected:
    template <class T> T* Box(Vector3 at)
    {
        GameObject* object = Make("secret box");
        object->get_transform()->set_position(at);
        object->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
        object->AddComponent<ZozezEngine::MeshRenderer>();
        if constexpr (std::is_same_v<T, EffectBonusBox>)
            object->AddComponent<MeshEffect>();
        T* box = object->template AddComponent<T>();
        box->rewardDisplay = m_Reward;
        RunGameFrame(0.02);
        return box;
    }

    void SetUp() override
    {
        CargoZoneTest::SetUp();
        GameObject* camera = Make("main camera");
        camera->AddComponent<ZozezEngine::Camera>();
        camera->set_tag(Managed::NewString(GameTags::kMainCamera));
        camera->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
        GameObject* reward = Make("reward display");
        reward->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
        reward->AddComponent<SpawnCounter>();
        m_Reward = reward->get_transform();
        SpawnCounter::count = 0;
    }

    ZozezEngine::Component* m_Reward = nullptr;
};

TEST_F(SecretBoxTest, ATouchedBoxPopsHidesShowsItsRewardAndStaysHiddenOnTheNextVisit)
{
    const int32_t tally = GameProgress::GetBoxTally();
    auto* box = Box<BonusBox>(Vector3(0.0F, 3.0F, 0.0F));
    EXPECT_FALSE(box->get_IsHidden());
    const float start = box->get_transform()->get_localScale().x;
    ObjectEventRecorder* events = Events();
    box->Collect();
    box->Collect(); // a second contact during the pop
    EXPECT_EQ(tally + 1, GameProgress::GetBoxTally());
    EXPECT_TRUE(std::find(events->heard.begin(), events->heard.end(), "item") == events->heard.end())
        << "a secret box raises no item signal";
    float peak = start;
    int frames = 0;
    int rewardFrame = 0;
    while (FieldOf<bool>(box, "popping") && frames < 100)
    {
        RunGameFrame(0.05);
        peak = std::max(peak, box->get_transform()->get_localScale().x);
        ++frames;
        if (rewardFrame == 0 && SpawnCounter::count > 0)
            rewardFrame = frames;
    }
    EXPECT_GE(rewardFrame, 10) << "the reward waits half a second";
    EXPECT_EQ(Vector3(0.0F, 0.0F, 40.0F), SpawnCounter::lastAt) << "50 units in front of the main camera";
    EXPECT_EQ(20, frames) << "hidden in the frame that reaches 1 s";
    EXPECT_NEAR(start + 0.15F, peak, 0.011F) << "grows while below 0.2 s";
    EXPECT_LT(box->get_transform()->get_localScale().x, start) << "ends smaller than it started";
    EXPECT_TRUE(box->get_IsHidden());
    EXPECT_EQ(1, SpawnCounter::count) << "one reward display after half a second";

    auto* again = Box<BonusBox>(Vector3(0.0F, 3.0F, 0.0F));
    EXPECT_TRUE(again->get_IsHidden()) << "found in an earlier visit";
    EXPECT_EQ(tally + 1, GameProgress::GetBoxTally());
}

TEST_F(SecretBoxTest, AnEffectBoxIsCollectedOnlyByACoveringEffectAndCountsOnceInItsTally)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    BeginRun({{0, 0, 10}});
    const int32_t tally = GameProgress::GetBoxTallyB();
    auto* box = Box<EffectBonusBox>(Vector3(0.0F, 5.0F, 0.0F));
    ObjectEventRecorder* events = Events();
    // A collider without a link, then a mode 1 effect that covers nothing.
    GameObject* plain = Make("plain");
    plain->get_transform()->set_position(Vector3(0.0F, 4.8F, 0.0F));
    plain->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.3F);
    plain->AddComponent<Rigidbody>()->set_isKinematic(true);
    MeshEffect* effect = Effect(Vector3(0.3F, 4.8F, 0.0F), 1, true);
    effect->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(90.0F, Vector3(0.0F, 0.0F, 1.0F)));
    effect->coneAngle = 10.0F;
    for (int i = 0; i < 5; ++i)
        RunGameFrame(0.02);
    EXPECT_FALSE(box->collected);
    // A disabled effect of mode 0 still collects it.
    ZozezEngine::Object::DestroyImmediate(m_Probe);
    Effect(Vector3(0.3F, 4.8F, 0.0F), 0, false);
    for (int i = 0; i < 5; ++i)
        RunGameFrame(0.02);
    EXPECT_TRUE(box->collected);
    EXPECT_EQ(tally + 1, GameProgress::GetBoxTallyB());
    EXPECT_TRUE(std::find(events->heard.begin(), events->heard.end(), "item") == events->heard.end())
        << "a secret box raises no item signal";
    EXPECT_TRUE(box->GetComponent<MeshEffect>()->get_Enabled()) << "its own effect plays";
    for (int i = 0; i < 10; ++i)
        RunGameFrame(0.1);
    EXPECT_EQ(1, SpawnCounter::count);

    auto* again = Box<EffectBonusBox>(Vector3(0.0F, 5.0F, 0.0F));
    EXPECT_TRUE(again->get_IsHidden());
    EXPECT_FALSE(again->GetComponent<ZozezEngine::BoxCollider>()->get_enabled());
    // Hiding clears the effect's second visibility flag and switches the effect on.
    EXPECT_FALSE(again->GetComponent<MeshEffect>()->visibleB);
    EXPECT_TRUE(again->GetComponent<MeshEffect>()->get_Enabled());
    EXPECT_EQ(tally + 1, GameProgress::GetBoxTallyB());
}

// The effect box's own coverage test, case by case: mode 1 by the focus or by the cone from
// the touching collider towards the box along the effect's up axis; no other mode, no hidden
// box and no finished level.
TEST_F(SecretBoxTest, AnEffectBoxCoverageRuleDecidesEachContact)
{
    LevelManager* level = BeginRun({{0, 0, 10}});
    struct Row
    {
        const char* what;
        int32_t mode;
        Vector3 probe; // from the box
        bool focusOnBox;
        float cone;
        bool hidden;
        int32_t levelState;
        bool collected;
    };
    const Row rows[] = {
        {"mode 1, the focus on the box", 1, Vector3(3.0F, 0.0F, 0.0F), true, 0.0F, false, 6, true},
        {"mode 1, the box up the cone", 1, Vector3(0.0F, -3.0F, 0.0F), false, 20.0F, false, 6, true},
        {"mode 1, the box behind the cone", 1, Vector3(0.0F, 3.0F, 0.0F), false, 20.0F, false, 6, false},
        {"mode 1, the box beside a narrow cone", 1, Vector3(-2.0F, -3.0F, 0.0F), false, 20.0F, false, 6, false},
        {"mode 2 is never collected", 2, Vector3(0.0F, -3.0F, 0.0F), true, 20.0F, false, 6, false},
        {"mode 0 in a finished level", 0, Vector3(0.0F, -3.0F, 0.0F), true, 20.0F, false, 8, false},
        {"mode 0 on a hidden box", 0, Vector3(0.0F, -3.0F, 0.0F), true, 20.0F, true, 6, false},
    };
    float x = 20.0F;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        GameProgress::SetBool(SecretBoxes::FoundKey(true), false, ProgressTarget::Local);
        const Vector3 at(x, 5.0F, 0.0F);
        x += 20.0F;
        auto* box = Box<EffectBonusBox>(at);
        ASSERT_FALSE(box->get_IsHidden());
        MeshEffect* effect = Effect(at + row.probe, row.mode, true);
        effect->coneAngle = row.cone;
        if (row.focusOnBox)
            effect->focusPoint = at + Vector3(0.2F, 0.0F, 0.0F);
        if (row.hidden)
            box->hidden = true;
        level->gameState = row.levelState;
        box->CheckEffect(m_Probe->GetComponent<ZozezEngine::Collider>());
        level->gameState = 6;
        EXPECT_EQ(row.collected, box->collected);
        ZozezEngine::Object::DestroyImmediate(m_Probe);
    }
}

// A box that lost its own effect fails as the runtime does on a missing object, hiding after
// its colliders were switched off and collecting after it was marked collected.
TEST_F(SecretBoxTest, AnEffectBoxWithoutItsOwnEffectFailsWithTheRuntimesNullReference)
{
    auto* box = Box<EffectBonusBox>(Vector3(0.0F, 5.0F, 0.0F));
    ZozezEngine::Object::DestroyImmediate(box->GetComponent<MeshEffect>());
    ASSERT_FALSE(ZozezEngine::IsAlive(box->GetComponent<MeshEffect>()));
    EXPECT_EQ(0u, RaisedBy([box] { box->SetHidden(true); }).rfind("System.NullReferenceException", 0));
    EXPECT_FALSE(box->GetComponent<ZozezEngine::BoxCollider>()->get_enabled());
    EXPECT_EQ(0u, RaisedBy([box] { box->Collect(); }).rfind("System.NullReferenceException", 0));
    EXPECT_TRUE(box->collected);
}

// Half a second after a find with no reward display, or no main camera, the reward routine
// fails with a null reference (the engine logs it) and shows nothing; the found flag and the
// tally were stored before.
TEST_F(SecretBoxTest, ARewardWithoutItsDisplayOrMainCameraFailsWithANullReferenceAndKeepsTheFind)
{
    struct Row
    {
        const char* what;
        bool effectBox;
        bool dropCamera;
        const char* error;
    };
    const Row rows[] = {
        {"a touch box without a display", false, false, "the box has no reward display"},
        {"an effect box without a main camera", true, true, "the scene has no main camera for the reward"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const int32_t tally = row.effectBox ? GameProgress::GetBoxTallyB() : GameProgress::GetBoxTally();
        PartBox* box = row.effectBox ? static_cast<PartBox*>(Box<EffectBonusBox>(Vector3(0.0F, 5.0F, 0.0F)))
                                     : Box<BonusBox>(Vector3(0.0F, 3.0F, 0.0F));
        if (row.dropCamera)
            ZozezEngine::Object::DestroyImmediate(ZozezEngine::Camera::get_main()->get_gameObject());
        else
            FieldOf<ZozezEngine::Component*>(box, "rewardDisplay") = nullptr;
        LogCapture log;
        box->Collect();
        for (int i = 0; i < 10; ++i)
            RunGameFrame(0.1);
        EXPECT_EQ(1, log.Count((std::string("NullReferenceException: ") + row.error).c_str())) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("MoveNext")) << "the routine's own failure: " << log.Text();
        EXPECT_EQ(0, SpawnCounter::count);
        EXPECT_TRUE(GameProgress::GetBool(SecretBoxes::FoundKey(row.effectBox), false, ProgressTarget::Local, nullptr));
        EXPECT_EQ(tally + 1, row.effectBox ? GameProgress::GetBoxTallyB() : GameProgress::GetBoxTally());
    }
}

// The zone's release and both boxes play the set's clip through the sound manager whatever it
// holds: a set without them plays silent one-shots.
TEST_F(SecretBoxTest, WithoutTheirClipsTheZoneAndBothBoxesStillPlayThroughTheSoundManager)
{
    m_LevelSounds->cargoRelease = nullptr;
    m_LevelSounds->bonusBox = nullptr;
    m_LevelSounds->effectBonusBox = nullptr;
    TriggerZone* zone = Zone();
    auto* box = Box<BonusBox>(Vector3(4.0F, 3.0F, 0.0F));
    auto* effectBox = Box<EffectBonusBox>(Vector3(8.0F, 3.0F, 0.0F));
    const int before = Played(nullptr);
    zone->Release();
    EXPECT_EQ(before + 1, Played(nullptr)) << "the release";
    box->Collect();
    EXPECT_EQ(before + 2, Played(nullptr)) << "the touch box";
    effectBox->Collect();
    EXPECT_EQ(before + 3, Played(nullptr)) << "the effect box";
}

// The release count feeds its achievement with a signed-in game service: a count reaches the
// achievement's threshold from that number of releases on.
class CargoReleaseAchievementTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        SetUpAchievements("cargo-release-achievement");
        DataRecord record{};
        record.value = 2;
        record.debugValue = 2;
        m_Table->SetRecord(Managed::NewString(LevelNames::kCargoReleaseAchievement), record);
    }
};

TEST_F(CargoReleaseAchievementTest, TheReleaseCountReportsItsAchievementOnceItReachesTheThreshold)
{
    GameObject* object = Make("zone");
    object->SetActive(false); // its setup and children play no part in the count
    auto* zone = object->AddComponent<TriggerZone>();
    zone->CountRelease();
    EXPECT_TRUE(Reported().empty()) << "one release, threshold 2";
    zone->CountRelease();
    EXPECT_EQ(std::vector<std::string>{std::string(LevelNames::kCargoReleaseAchievement) + " 100"}, Reported())
        << "a count equal to the threshold reaches it";
    EXPECT_EQ(2, GameProgress::GetInt(Managed::NewString(LevelNames::kCargoReleaseKey), 0, ProgressTarget::Local,
                                      nullptr));
}
} // namespace LevelObjectTests
