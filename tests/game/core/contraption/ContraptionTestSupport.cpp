/*
 * Gives contraption tests instrumented parts and a fixture that builds small scenes for them. The
 * parts record what they see when the contraption calls them, so a test can run frames and then
 * compare the recorded values. Setup starts the player and registers classes, layers and tags
 * before any object is made, then resets the static game state. The factory methods rely on that
 * layer table, since it decides which colliders meet.
 */
#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/flow/GameFlow.h"
#include "game/hud/GameTime.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/ScriptableObject.h"
#include "platform/runtime/Strings.h"

void SwitchablePart::Ctor()
{
    ContraptionPart::Ctor();
}

// Counts each call, even one that leaves the value unchanged. The new state is stored before the
// group update, so a recount made there sees it.
void SwitchablePart::SetEnabled(bool value)
{
    on = value;
    ++switches;
    if (drivesGroup && get_Contraption() != nullptr)
        get_Contraption()->UpdateGroupPower(get_GroupIndex());
}

// With both flags set, the switch comes first, while the part still has its contraption and can
// update the group. The contraption is tested again before removal.
void SwitchablePart::OnActivated(bool, ZozezEngine::Vector3)
{
    ++activations;
    if (onOff)
        SetEnabled(!on);
    if (leavesWhenActivated && get_Contraption() != nullptr)
        get_Contraption()->RemovePart(this);
}

void StagedPart::Ctor()
{
    ContraptionPart::Ctor();
    // These values stay until the run callbacks overwrite them. A joint count of -1 is also what
    // OnRunStart stores when there is no contraption.
    startJoints = -1;
    startGroup = -2;
    readyGroup = -2;
    readyAfterGroupsReady = -1;
}

// Takes a snapshot at the moment of the call, because bodies, joints and groups may change later
// in the run.
void StagedPart::OnRunStart()
{
    startEnabled = get_enabled();
    startHadBody = ZozezEngine::IsAlive(get_Body());
    startKnewContraption = get_Contraption() != nullptr;
    startJoints = startKnewContraption ? get_Contraption()->get_Joints()->Count() : -1;
    startGroup = get_GroupIndex();
}

void StagedPart::OnRunReady()
{
    readyGroup = get_GroupIndex();
    // Copies the value as it stands now, which lets a test check the order of the two events.
    readyAfterGroupsReady = groupsReady;
}

ZozezEngine::Joint* HingedPart::CreateCustomJoint(ContraptionPart* other)
{
    auto* hinge = get_gameObject()->AddComponent<ZozezEngine::HingeJoint>();
    // Turns about the z axis, the same axis MakeGround tilts around.
    hinge->set_axis(ZozezEngine::Vector3::get_forward());
    hinge->set_connectedBody(other->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>());
    return hinge;
}

namespace ContraptionTests
{
void StartContraptionPlayer()
{
    // Layers and tags are registered once per process, although each test's setup comes through
    // here.
    static bool started = false;
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<SwitchablePart>(image);
            Managed::RegisterClass<StagedPart>(image);
            Managed::RegisterClass<HolderPart>(image);
            Managed::RegisterClass<HeldPart>(image);
            Managed::RegisterClass<UnsupportedPart>(image);
            Managed::RegisterClass<HingedPart>(image);
            Managed::RegisterClass<SignInReceiver>(image);
            Managed::RegisterClass<FlagRecorder>(image);
            Managed::RegisterClass<TouchRecorder>(image);
        });
    if (started)
        return;
    started = true;
    using namespace ContraptionNames;
    // The first argument is the number from ContraptionTests, which hides the equally named string
    // despite the using directive. The string therefore needs its qualifier, while kNoCopyLayerB
    // does not.
    RegisterLayer(kGroundLayer, ContraptionNames::kGroundLayer);
    RegisterLayer(kCopyLayer, ContraptionNames::kCopyLayer);
    RegisterLayer(kSurfaceLayer, ContraptionNames::kSurfaceLayer);
    RegisterLayer(kPartLayer, ContraptionNames::kPartLayer);
    RegisterLayer(kPlayLayer, ContraptionNames::kPlayLayer);
    RegisterLayer(13, kNoCopyLayerB);
    RegisterLayer(kNoTouchLayer, ContraptionNames::kNoTouchLayer);
    RegisterLayer(15, kHeldCentralLayer);
    RegisterTag(kFirstUserTag + 2, kGroundTag);
    RegisterTag(kFirstUserTag + 3, kSlideTag);
    RegisterTag(kFirstUserTag + 4, kImpactTag);
    RegisterTag(kFirstUserTag + 5, kRunningPartTag);
    // The level's return to building clears the debris.
    RegisterTag(kFirstUserTag + 6, LevelNames::kDebrisTag);
    // The parts' own colliders collide with nothing; their copies with the ground, surfaces,
    // the default layer and each other.
    PhysicsManager& physics = GetPhysicsManager();
    for (int layer = 0; layer < 32; ++layer)
    {
        physics.SetLayerCollision(kPartLayer, layer, false);
        physics.SetLayerCollision(kPlayLayer, layer, false);
        // For the part and play layers this is false, so the copy line repeats their exclusion and
        // does not undo it.
        const bool copyMeets = layer == 0 || layer == kGroundLayer || layer == kSurfaceLayer || layer == kCopyLayer;
        physics.SetLayerCollision(kCopyLayer, layer, copyMeets);
    }
}
} // namespace ContraptionTests

void ContraptionTest::SetUp()
{
    ContraptionTests::StartContraptionPlayer();
    m_Data = static_cast<GameData*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<GameData>()));
    // Keeps the id, not the pointer, so the record cannot dangle if the object is destroyed during
    // the test.
    m_Made.push_back(m_Data->GetInstanceID());
    // Each strength doubles the one before, so the five levels are easy to tell apart.
    m_Data->jointStrength0 = 400.0F;
    m_Data->jointStrength1 = 800.0F;
    m_Data->jointStrength2 = 1600.0F;
    m_Data->jointStrength3 = 3200.0F;
    m_Data->jointStrength4 = 6400.0F;
    m_Data->effectPrefab = Make("boost effect");
    m_Flow = Make("flow")->AddComponent<GameFlow>();
    m_Flow->gameData = m_Data;
    // Statics outlive a test, so values left by an earlier one are cleared here.
    GameBehaviour::gameData = nullptr;
    GameBehaviour::levelManager = nullptr;
    // A level state of an earlier test may have paused time.
    GameTime::set_IsPaused(false);
}

Contraption* ContraptionTest::MakeContraption(const char* name)
{
    ZozezEngine::GameObject* root = Make(name);
    // Kinematic, so gravity and contacts do not move the root.
    root->AddComponent<ZozezEngine::Rigidbody>()->set_isKinematic(true);
    return root->AddComponent<Contraption>();
}

ZozezEngine::GameObject* ContraptionTest::MakePartObject(const char* name)
{
    ZozezEngine::GameObject* gameObject = Make(name);
    gameObject->AddComponent<ZozezEngine::BoxCollider>();
    gameObject->set_layer(ContraptionTests::kPartLayer);
    return gameObject;
}

// Each row is a bit mask with one bit per column: a width of 3 gives (1 << 3) - 1 = 7, all three
// columns set. Width must stay below 31 to fit the signed shift.
LevelManager* ContraptionTest::MakeLevel(int32_t rows, int32_t width)
{
    ZozezEngine::GameObject* gameObject = Make("level");
    gameObject->SetActive(false); // fill the grid before its awake
    auto* level = gameObject->AddComponent<LevelManager>();
    for (int32_t i = 0; i < rows; ++i)
        level->gridRows->Add((1 << width) - 1);
    gameObject->SetActive(true);
    level->SetUpGrid();
    // The level is not left as the shared one; a test that needs it there must assign it.
    GameBehaviour::levelManager = nullptr;
    return level;
}

// The angle is in degrees: 30 lifts the +x end. The size goes to the collider and leaves the
// transform's scale alone.
ZozezEngine::GameObject* ContraptionTest::MakeGround(ZozezEngine::Vector3 position, ZozezEngine::Vector3 size,
                                                     float angle)
{
    ZozezEngine::GameObject* ground = Make("ground");
    ground->set_layer(ContraptionTests::kGroundLayer);
    ground->set_tag(Managed::NewString(ContraptionNames::kGroundTag));
    ground->get_transform()->set_position(position);
    ground->get_transform()->set_rotation(
        ZozezEngine::Quaternion::AngleAxis(angle, ZozezEngine::Vector3::get_forward()));
    ground->AddComponent<ZozezEngine::BoxCollider>()->set_size(size);
    return ground;
}

// The time is per frame, so 10 frames of 0.02 advance 0.2 seconds. A count of zero or less runs
// nothing.
void ContraptionTest::Frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
        RunGameFrame(seconds);
}

int32_t ContraptionTest::DefaultSolverIterations()
{
    return GetPhysicsManager().GetSolverIterationCount();
}

// Changes the shared physics manager, so the value lasts beyond the test unless the caller reads
// the old count first and puts it back.
void ContraptionTest::SetDefaultSolverIterations(int32_t count)
{
    GetPhysicsManager().SetSolverIterationCount(count);
}
