#pragma once
// The contraption tests' player and fixture: the game's layers (as data/managers/TagManager
// names them) with the parts' collision matrix, the scene flow with a game data of five
// break forces, and part scripts of the test assembly that override the part base's
// virtual operations.

#include "game/core/GameEvents.h"
#include "game/core/contraption/Contraption.h"
#include "game/levels/LevelManager.h"
#include "tests/game/GameTestPlayer.h"

#include <string>

class GameFlow;
class PartTray;

// A part with an on/off state and a facing; counts its activations and switches.
class SwitchablePart : public ContraptionPart
{
    ZZ_CLASS(SwitchablePart, ContraptionPart);

public:
    ZZ_FIELD(bool, on);
    ZZ_FIELD(bool, onOff);
    ZZ_FIELD(bool, powered);
    ZZ_FIELD(int32_t, facing);
    ZZ_FIELD(int32_t, activations);
    ZZ_FIELD(int32_t, switches);
    ZZ_FIELD(int32_t, detaches);
    ZZ_FIELD(int32_t, orientationHooks);
    // Switching a part with power updates its group's power (as driven parts do).
    ZZ_FIELD(bool, drivesGroup);
    // Answers that it cannot be enabled.
    ZZ_FIELD(bool, locked);
    // Its activation takes it out of its contraption's part list (as a spent part does).
    ZZ_FIELD(bool, leavesWhenActivated);
    // How often it heard that the groups are ready.
    ZZ_FIELD(int32_t, groupsReady);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    bool CanBeEnabled() { return !locked; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return onOff; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return on; }
    ZZ_METHOD(IsEnabled);
    void SetEnabled(bool value);
    ZZ_METHOD(SetEnabled);
    bool IsPowered() { return powered; }
    ZZ_METHOD(IsPowered);
    int32_t GetFacing() { return facing; }
    ZZ_METHOD(GetFacing);
    void OnActivated(bool atPoint, ZozezEngine::Vector3 point);
    ZZ_METHOD(OnActivated);
    void OnDetached() { ++detaches; }
    ZZ_METHOD(OnDetached);
    void OrientationHook() { ++orientationHooks; }
    ZZ_METHOD(OrientationHook);
    void OnGroupsReady() { ++groupsReady; }
    ZZ_METHOD(OnGroupsReady);
};

// Notes what the run preparation had done when its start and ready hooks ran.
class StagedPart : public ContraptionPart
{
    ZZ_CLASS(StagedPart, ContraptionPart);

public:
    ZZ_FIELD(bool, startEnabled);
    ZZ_FIELD(bool, startHadBody);
    ZZ_FIELD(bool, startKnewContraption);
    ZZ_FIELD(int32_t, startJoints);
    ZZ_FIELD(int32_t, startGroup);
    ZZ_FIELD(int32_t, groupsReady);
    ZZ_FIELD(int32_t, readyGroup);
    ZZ_FIELD(int32_t, readyAfterGroupsReady);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void OnGroupsReady() { ++groupsReady; }
    ZZ_METHOD(OnGroupsReady);
    void OnRunReady();
    ZZ_METHOD(OnRunReady);
};

// Holds another part inside it.
class HolderPart : public ContraptionPart
{
    ZZ_CLASS(HolderPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    bool CanHoldPart() { return true; }
    ZZ_METHOD(CanHoldPart);
    bool IsSupport() { return true; }
    ZZ_METHOD(IsSupport);
};

// Can be held inside a holder.
class HeldPart : public ContraptionPart
{
    ZZ_CLASS(HeldPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    bool CanBeHeld() { return true; }
    ZZ_METHOD(CanBeHeld);
};

// Fails the readiness check's support test.
class UnsupportedPart : public ContraptionPart
{
    ZZ_CLASS(UnsupportedPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    bool HasSupport() { return false; }
    ZZ_METHOD(HasSupport);
};

// Makes its own joint: a hinge about the depth axis to the other part's body (a wheel).
class HingedPart : public ContraptionPart
{
    ZZ_CLASS(HingedPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    ZozezEngine::Joint* CreateCustomJoint(ContraptionPart* other);
    ZZ_METHOD(CreateCustomJoint);
};

// Hears the game service's sign-in answer.
class SignInReceiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SignInReceiver, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(bool, signedIn);

    void OnSignIn(bool success) { signedIn = success; }
    ZZ_METHOD(OnSignIn);
};

// Records the flagged game events sent (code and flag, in order).
class FlagRecorder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FlagRecorder, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(int32_t, count);
    ZZ_STATIC_FIELD(bool, lastFlag);

    void OnFlagged(FlaggedGameEvent e)
    {
        ++count;
        lastFlag = e.flag;
    }
    ZZ_METHOD(OnFlagged);
};

// Counts the touch-handled events sent.
class TouchRecorder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TouchRecorder, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(int32_t, count);

    void OnTouch(TouchHandledEvent) { ++count; }
    ZZ_METHOD(OnTouch);
};

namespace ContraptionTests
{
// Layer numbers of the game's layers in the tests (the data's TagManager order).
constexpr int32_t kGroundLayer = 8;
constexpr int32_t kCopyLayer = 9;
constexpr int32_t kSurfaceLayer = 10;
constexpr int32_t kPartLayer = 11;
constexpr int32_t kPlayLayer = 12;
constexpr int32_t kNoTouchLayer = 14;

// Starts the player with the test parts, the layers, tags and collision matrix; idempotent.
void StartContraptionPlayer();
} // namespace ContraptionTests

class ContraptionTest : public GameTest
{
protected:
    void SetUp() override;

    // A contraption root with a kinematic body.
    Contraption* MakeContraption(const char* name = "contraption");
    // A part of the class on a unit box on the part layer, not yet placed.
    template <class T> T* MakePart(int32_t type, int32_t kind = 1, const char* name = "part")
    {
        ZozezEngine::GameObject* gameObject = MakePartObject(name);
        T* part = gameObject->AddComponent<T>();
        part->partType = type;
        part->connectionKind = kind;
        return part;
    }
    ContraptionPart* Part(int32_t type, int32_t kind = 1) { return MakePart<ContraptionPart>(type, kind); }
    // A level manager with a grid of that many rows and columns.
    LevelManager* MakeLevel(int32_t rows, int32_t width);
    // A static box on the ground layer (tagged ground), turned about z by angle degrees.
    ZozezEngine::GameObject* MakeGround(ZozezEngine::Vector3 position, ZozezEngine::Vector3 size, float angle);
    // A part tray as the build interface holds it: the scrolling child with its item template,
    // the unlocked and locked button prefabs (a collider and a drag button on the interface layer,
    // a count child; the unlocked one's is a count label) and the new badge. Left inactive for
    // the caller to place and wake. Defined in tests/game/screens/PartTrayTestSupport.cpp, which
    // the programs that call it link.
    PartTray* MakeInactivePartTray();
    // Runs frames of the given seconds.
    void Frames(int count, double seconds = 0.02);
    // The solver iteration count every new body's actor gets (the physics manager's).
    static int32_t DefaultSolverIterations();
    static void SetDefaultSolverIterations(int32_t count);

    GameData* m_Data = nullptr;
    GameFlow* m_Flow = nullptr;

private:
    ZozezEngine::GameObject* MakePartObject(const char* name);
    ZozezEngine::GameObject* MakeTrayButton(const char* name, bool withLabel);
};
