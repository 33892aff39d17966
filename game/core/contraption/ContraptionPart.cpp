/*
 * Implements the base behaviour of a contraption part: its defaults and orientation codes, its
 * physics body, its collider copies and its reactions to collisions. Overridable methods go
 * through Dispatch, which runs the managed override of the part's class or else the matching
 * Default version. PrepareBody sets up the body and BuildColliderCopies the colliders that carry
 * contacts; the collision callbacks then record contact times and surfaces, which Update and
 * UpdateSound read to restore materials and fade sounds. A hard impact or a broken joint starts
 * the contraption's clean-up coroutine, which drops the dead joint records.
 */
#include "game/core/contraption/ContraptionPart.h"

#include "game/core/EffectPool.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/GameLinks.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Random.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Strings.h"

#include <array>
#include <iterator>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace
{
// The shared layers start unknown; the first part to wake looks them up.
bool s_LayersLookedUp = false;
// The variable exists for its initialiser: the comma expression sets the three shared layers to -1
// at start-up, a number no layer has, so comparisons fail until Awake fills them in.
[[maybe_unused]] const bool s_LayersUnknown = (ContraptionPart::groundLayer = -1, ContraptionPart::copyLayer = -1,
                                               ContraptionPart::surfaceLayer = -1, true);

using ZozezEngine::Vector3;

// ---- Virtual dispatch ----
// The slots in the order the part base declares them; a class's table holds, per slot, its
// nearest managed override, or null when it runs the base version.
enum Slot : int
{
    // These numbers index both kSlotNames and a class's table. The assertion below the names
    // catches a missing entry but not a swapped one, so a new slot has to go in at the same place
    // in both lists.
    kGetPosition,
    kGetJointStrength,
    kRefreshColliderCopies,
    kOnRunStart,
    kOnGroupsReady,
    kCanBeEnabled,
    kHasOnOffState,
    kIsEnabled,
    kSetEnabled,
    kIsPowered,
    kGetFacing,
    kGetRotationToward,
    kSetRotation,
    kIsHitAt,
    kBeginActivation,
    kOnActivated,
    kOnCollisionEnter,
    kOnCollisionStay,
    kUpdate,
    kOnRunReady,
    kOnPlaced,
    kIsCountedPart,
    kCanHoldPart,
    kCanBeHeld,
    kIsSupport,
    kGetConnectionKind,
    kHasSupport,
    kPrepareBody,
    kCreateCustomJoint,
    kAfterOrientationChanged,
    kOrientationHook,
    kOnDetached,
    kBreakOff,
    kUpdateSound,
    kSlotCount
};

struct SlotName
{
    const char* name;
    int argumentCount;
};

constexpr SlotName kSlotNames[] = {
    {"GetPosition", 0},     {"GetJointStrength", 0},  {"RefreshColliderCopies", 0},   {"OnRunStart", 0},
    {"OnGroupsReady", 0},   {"CanBeEnabled", 0},      {"HasOnOffState", 0},           {"IsEnabled", 0},
    {"SetEnabled", 1},      {"IsPowered", 0},         {"GetFacing", 0},               {"GetRotationToward", 1},
    {"SetRotation", 1},     {"IsHitAt", 1},           {"BeginActivation", 0},         {"OnActivated", 2},
    {"OnCollisionEnter", 1}, {"OnCollisionStay", 1},  {"Update", 0},                  {"OnRunReady", 0},
    {"OnPlaced", 0},        {"IsCountedPart", 0},     {"CanHoldPart", 0},             {"CanBeHeld", 0},
    {"IsSupport", 0},       {"GetConnectionKind", 0}, {"HasSupport", 0},              {"PrepareBody", 0},
    {"CreateCustomJoint", 1}, {"AfterOrientationChanged", 0}, {"OrientationHook", 0}, {"OnDetached", 0},
    {"BreakOff", 0},        {"UpdateSound", 0},
};
static_assert(sizeof(kSlotNames) / sizeof(kSlotNames[0]) == kSlotCount, "one name per virtual slot");

using SlotTable = std::array<const Managed::Method*, kSlotCount>;

// Class metadata is native memory and lives for the process: safe to key a map with.
const SlotTable& OverridesOf(Managed::Class* klass)
{
    // Filled on a class's first call and then reused. A reference can be returned because the
    // map's elements stay where they are when it grows.
    static std::unordered_map<Managed::Class*, SlotTable> tables;
    auto found = tables.find(klass);
    if (found != tables.end())
        return found->second;
    Managed::Class* base = Managed::ClassOf<ContraptionPart>();
    SlotTable table{};
    if (klass != base)
    {
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            const Managed::Method* declared =
                Managed::FindMethod(base, kSlotNames[slot].name, kSlotNames[slot].argumentCount, 0);
            const Managed::Method* actual = declared != nullptr ? Managed::GetVirtualMethod(klass, declared) : nullptr;
            // A method found on the base is stored as null: the class inherits that behaviour, and
            // Dispatch then calls the C++ version directly.
            table[slot] = actual != nullptr && actual->m_Class != base ? actual : nullptr;
        }
    }
    return tables.emplace(klass, table).first->second;
}

template <class A> void* ArgumentPointer(A& value)
{
    if constexpr (std::is_pointer_v<A>)
        return value; // reference parameters pass the object itself
    else
        return &value;
}

// Runs the override of the slot, or base when the class has none.
template <class R, class... A> R Dispatch(ContraptionPart* part, int slot, R (ContraptionPart::*base)(A...), A... args)
{
    // The object's actual class decides, not the type of the pointer, so calls made from this file
    // reach an override as well.
    const Managed::Method* method = OverridesOf(Managed::GetObjectClass(part))[slot];
    if (method == nullptr)
        return (part->*base)(args...);
    // The closing null keeps the array from being empty when the slot takes no arguments. Value
    // arguments are passed by the address of this call's own copies, which outlive the invocation.
    void* argv[] = {ArgumentPointer(args)..., nullptr};
    System::Object* result = Managed::InvokeThrowing(method, part, argv);
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R>)
        return static_cast<R>(static_cast<void*>(result));
    else
        return *static_cast<R*>(Managed::Unbox(result, Managed::ClassOf<R>()));
}

// Indexed by part type, so the order is fixed: 2 is BalloonSmall and 9 is SpringLink. A new type's
// name belongs at its own number.
constexpr const char* kPartTypeNames[ContraptionPart::kTypeCount] = {
    "None",        "Balloon",     "BalloonSmall", "BalloonBunch",  "Propeller",   "Frame",        "Skid",
    "Wheel",       "DriveWheel",  "SpringLink",   "Pilot",         "SpringShort", "SpringLong",   "Booster",
    "Pole",        "Umbrella",    "Engine",       "Rocket",        "FrameMetal",  "WheelLarge",   "PoleLong",
    "Wing",        "Rotor",       "PoweredWheel", "Bellows",     "EngineSmall", "EngineLarge",  "WheelMotor",
    "Strut",       "Flap",        "Rope",         "Hook",          "WideBase",    "Thruster",     "Release",
    "Expander",    "Cargo",       "Switch",       "WheelSticky",   "Link",        "Drag",         "Fan",
    "Passenger",   "MoodCharacter", "Explosive",    "Punch",         "Scaler",      "EffectSwitch",
};

// Names are the constants of ContraptionNames: one string each, as a literal.
int32_t LayerNamed(const char* name)
{
    return ZozezEngine::LayerMask::NameToLayer(Managed::LiteralString(name));
}

bool HasTag(ZozezEngine::GameObject* gameObject, const char* tag)
{
    return gameObject->CompareTag(Managed::LiteralString(tag));
}

// The sound set lists of the game data by material kind; null without a game data.
struct ImpactLists
{
    SoundManager::SourceArray* light = nullptr;
    SoundManager::SourceArray* heavy = nullptr;
    SoundManager::SourceArray* breaking = nullptr;
};

ImpactLists ListsOfMaterial(int32_t kind)
{
    ImpactLists lists;
    GameData* data = GameBehaviour::get_GameData();
    if (kind == 1)
        lists = {data->lightImpactSoundsA, data->heavyImpactSoundsA, data->breakSoundsA};
    else if (kind == 2)
        lists = {data->lightImpactSoundsB, data->heavyImpactSoundsB, data->breakSoundsB};
    return lists;
}

SoundManager* LiveSoundManager()
{
    return SoundManager::get_IsInstantiated() ? SoundManager::get_Instance() : nullptr;
}
} // namespace

void ContraptionPart::Ctor()
{
    // Defaults that other code relies on: kind 2 lets a part join neighbours of kind 1 (see
    // Contraption::CanJoin), and -1 marks a part that has no group yet. The fields are set before
    // the base constructor runs, as managed field initialisers are.
    mass = 1.0F;
    touchRadius = 0.5F;
    connectionKind = 2;
    connectionSides = kSidesAll;
    customJointSide = kSidesNone;
    groupIndex = -1;
    searchMark = -1;
    GameBehaviour::Ctor();
}

// Sets both ends of the holding link. Null clears this end only, so whoever empties a holder has
// to reset the held part's enclosingPart as well, as the joint clean-up does.
void ContraptionPart::SetEnclosedPart(ContraptionPart* part)
{
    enclosedPart = part;
    if (part != nullptr)
        part->enclosingPart = this;
}

void ContraptionPart::Awake()
{
    placementValid = true;
    ZozezEngine::GameObject* self = get_gameObject();
    appearance = self->GetComponent<ZozezEngine::Renderer>();
    mainCollider = self->GetComponent<ZozezEngine::Collider>();
    if (!s_LayersLookedUp)
    {
        groundLayer = LayerNamed(ContraptionNames::kGroundLayer);
        copyLayer = LayerNamed(ContraptionNames::kCopyLayer);
        surfaceLayer = LayerNamed(ContraptionNames::kSurfaceLayer);
        s_LayersLookedUp = true;
    }
    copyMaterial = Managed::As<ZozezEngine::PhysicMaterial>(ZozezEngine::Resources::Load(
        Managed::LiteralString(ContraptionNames::kCopyMaterialResource), ZozezEngine::TypeOf<ZozezEngine::PhysicMaterial>()));
    // Kept because OnCollisionEnterDefault swaps the collider's material on slide surfaces and
    // UpdateDefault puts this one back.
    if (ZozezEngine::IsAlive(mainCollider))
        initialMaterial = mainCollider->get_sharedMaterial();
}

// Replaces the whole local rotation, just as SetRotationDefault does, so the transform shows
// whichever was called last; the fields flipped and rotation both keep their values.
void ContraptionPart::SetFlipped(bool value)
{
    flipped = value;
    get_transform()->set_localRotation(value ? ZozezEngine::Quaternion::AngleAxis(180.0F, Vector3::get_up())
                                             : ZozezEngine::Quaternion::get_identity());
}

// Turns a side code of the unrotated part into the side it faces now. Codes 1 to 4 are right, up,
// left and down; two more stand for the pairs right-left and up-down, which a quarter turn
// exchanges.
int32_t ContraptionPart::RotateSideCode(int32_t code)
{
    if (code == kSidesAll || code == kSidesNone)
        return code;
    int32_t result = code;
    if (code == kSidesRightLeft || code == kSidesUpDown)
    {
        if (rotation == 1 || rotation == 3)
            result = code == kSidesRightLeft ? kSidesUpDown : kSidesRightLeft;
    }
    else if (IsSingleSide(code))
    {
        // Diagonal rotations act as their code minus 4.
        result = ((code + rotation - 1) % 4) + 1;
    }
    // The flip is applied after the rotation and mirrors left and right; up, down and the
    // two-sided codes look the same mirrored.
    if (flipped)
    {
        if (result == 3)
            result = 1;
        else if (result == 1)
            result = 3;
    }
    return result;
}

// For single sides the code is the direction plus 1. Code 5 admits right and left, 6 up and down,
// 0 any direction, and unknown codes nothing.
bool ContraptionPart::SideAdmits(int32_t code, int32_t direction)
{
    switch (code)
    {
    case 0: return true;
    case 1: return direction == 0;
    case 2: return direction == 1;
    case 3: return direction == 2;
    case 4: return direction == 3;
    case 5: return direction == 0 || direction == 2;
    case 6: return direction == 1 || direction == 3;
    default: return false;
    }
}

void ContraptionPart::RotateStep()
{
    // Either table maps the current rotation to the next one clockwise. Plain parts go 0, 3, 2, 1;
    // parts with diagonals go 0, 7, 3, 6, 2, 5, 1, 4, which is 45 degrees less each time by
    // RotationAngle. A plain part found at a diagonal drops back to the straight rotation 45
    // degrees before it.
    static constexpr int32_t kPlain[8] = {3, 0, 1, 2, 0, 1, 2, 3};
    static constexpr int32_t kDiagonal[8] = {7, 4, 5, 6, 0, 1, 2, 3};
    if (rotation < 0 || rotation > 7)
        return;
    SetRotation(diagonalRotation ? kDiagonal[rotation] : kPlain[rotation]);
}

// A level that is not running ignores the call, but without a level manager a part can be
// activated at any time. BeginActivation runs before OnActivated, and overrides of the latter may
// count on that order.
void ContraptionPart::Activate()
{
    if (GameLinks::HasLevelManager() && GameLinks::LevelGameState() != LevelState::Running)
        return;
    BeginActivation();
    OnActivated(false, Vector3::get_zero());
}

void ContraptionPart::ActivateAt(Vector3 point)
{
    if (GameLinks::HasLevelManager() && GameLinks::LevelGameState() != LevelState::Running)
        return;
    BeginActivation();
    OnActivated(true, point);
}

void ContraptionPart::Release()
{
    if (GameLinks::HasLevelManager() && GameLinks::LevelGameState() == LevelState::Running)
        return;
    OnDetached();
}

// Variants share one counter: the small balloon (2) and the bunch (3) count as 1, and the short
// and long springs (11, 12) as 9.
int32_t ContraptionPart::CounterType(int32_t type)
{
    if (type == 2 || type == 3)
        return 1;
    if (type == 11 || type == 12)
        return 9;
    return type;
}

int32_t ContraptionPart::OppositeDirection(int32_t direction)
{
    switch (direction)
    {
    case 0: return 2;
    case 1: return 3;
    case 2: return 0;
    case 3: return 1;
    default: return 0;
    }
}

// Works against RotateSideCode: finds the rotation that brings the side a part has to the side
// asked for. From right (1) to up (2) it gives (2 - 1 + 4) % 4 = 1, and from down (4) to right (1)
// also 1; adding 4 keeps the dividend from going negative.
int32_t ContraptionPart::RotationForSide(int32_t sides, int32_t code)
{
    if (sides == kSidesAll || sides == kSidesNone || code == kSidesAll || code == kSidesNone)
        return 0;
    if (IsSingleSide(sides))
        return (code - sides + 4) % 4;
    // A two-sided part looks the same after half a turn, so 0 or 1 is enough. One table serves
    // both shapes by a shifted start: for an up-down part, right (1) reads entry 0 and turns, up
    // (2) reads entry 1 and stays. Codes that fall outside the table need no turn.
    int32_t index = -1;
    if (sides == kSidesUpDown)
        index = code - 1;
    else if (sides == kSidesRightLeft)
        index = code - 2;
    static constexpr int32_t kQuarterTurns[5] = {1, 0, 1, 0, 1};
    return index >= 0 && index <= 4 ? kQuarterTurns[index] : 0;
}

float ContraptionPart::RotationAngle(int32_t code)
{
    // Codes 0 to 3 are quarter turns and 4 to 7 the same turns plus 45 degrees, so 6 is 180 + 45 =
    // 225.
    static constexpr float kAngles[8] = {0.0F, 90.0F, 180.0F, 270.0F, 45.0F, 135.0F, 225.0F, 315.0F};
    return code >= 1 && code <= 7 ? kAngles[code] : 0.0F;
}

Vector3 ContraptionPart::DirectionVector(int32_t direction)
{
    switch (direction)
    {
    case 0: return Vector3::get_right();
    case 1: return Vector3::get_up();
    case 2: return Vector3::op_UnaryNegation(Vector3::get_right());
    case 3: return Vector3::op_UnaryNegation(Vector3::get_up());
    default: return Vector3::get_up();
    }
}

System::String* ContraptionPart::PartTypeName(int32_t type)
{
    if (type >= 0 && type < kTypeCount)
        return Managed::NewString(kPartTypeNames[type]);
    return Managed::NewString(std::to_string(type).c_str());
}

// ---- Virtual calls ----

Vector3 ContraptionPart::GetPosition()
{
    return Dispatch(this, kGetPosition, &ContraptionPart::GetPositionDefault);
}
Vector3 ContraptionPart::GetPositionDefault()
{
    return get_transform()->get_position();
}
int32_t ContraptionPart::GetJointStrength()
{
    return Dispatch(this, kGetJointStrength, &ContraptionPart::GetJointStrengthDefault);
}
void ContraptionPart::RefreshColliderCopies()
{
    Dispatch(this, kRefreshColliderCopies, &ContraptionPart::RefreshColliderCopiesDefault);
}
void ContraptionPart::OnRunStart()
{
    Dispatch(this, kOnRunStart, &ContraptionPart::OnRunStartDefault);
}
void ContraptionPart::OnGroupsReady()
{
    Dispatch(this, kOnGroupsReady, &ContraptionPart::OnGroupsReadyDefault);
}
bool ContraptionPart::CanBeEnabled()
{
    return Dispatch(this, kCanBeEnabled, &ContraptionPart::CanBeEnabledDefault);
}
bool ContraptionPart::HasOnOffState()
{
    return Dispatch(this, kHasOnOffState, &ContraptionPart::HasOnOffStateDefault);
}
bool ContraptionPart::IsEnabled()
{
    return Dispatch(this, kIsEnabled, &ContraptionPart::IsEnabledDefault);
}
void ContraptionPart::SetEnabled(bool value)
{
    Dispatch(this, kSetEnabled, &ContraptionPart::SetEnabledDefault, value);
}
bool ContraptionPart::IsPowered()
{
    return Dispatch(this, kIsPowered, &ContraptionPart::IsPoweredDefault);
}
int32_t ContraptionPart::GetFacing()
{
    return Dispatch(this, kGetFacing, &ContraptionPart::GetFacingDefault);
}
int32_t ContraptionPart::GetRotationToward(int32_t code)
{
    return Dispatch(this, kGetRotationToward, &ContraptionPart::GetRotationTowardDefault, code);
}
int32_t ContraptionPart::GetRotationTowardDefault(int32_t code)
{
    return RotationForSide(connectionSides == kSidesNone ? customJointSide : connectionSides, code);
}
void ContraptionPart::SetRotation(int32_t value)
{
    Dispatch(this, kSetRotation, &ContraptionPart::SetRotationDefault, value);
}
void ContraptionPart::SetRotationDefault(int32_t value)
{
    rotation = value;
    get_transform()->set_localRotation(ZozezEngine::Quaternion::AngleAxis(RotationAngle(value), Vector3::get_forward()));
}
bool ContraptionPart::IsHitAt(Vector3 point)
{
    return Dispatch(this, kIsHitAt, &ContraptionPart::IsHitAtDefault, point);
}
bool ContraptionPart::IsHitAtDefault(Vector3 point)
{
    // Depth is dropped from the part's position but not from the point, so the point has to lie at
    // z 0 for the radius to measure distance in the plane.
    const Vector3 position = get_transform()->get_position();
    return Vector3::Distance(Vector3(position.x, position.y, 0.0F), point) <= touchRadius;
}
void ContraptionPart::BeginActivation()
{
    Dispatch(this, kBeginActivation, &ContraptionPart::BeginActivationDefault);
}
void ContraptionPart::OnActivated(bool atPoint, Vector3 point)
{
    Dispatch(this, kOnActivated, &ContraptionPart::OnActivatedDefault, atPoint, point);
}
void ContraptionPart::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    Dispatch(this, kOnCollisionEnter, &ContraptionPart::OnCollisionEnterDefault, collision);
}
void ContraptionPart::OnCollisionStay(ZozezEngine::Collision* collision)
{
    Dispatch(this, kOnCollisionStay, &ContraptionPart::OnCollisionStayDefault, collision);
}
void ContraptionPart::Update()
{
    Dispatch(this, kUpdate, &ContraptionPart::UpdateDefault);
}
void ContraptionPart::OnRunReady()
{
    Dispatch(this, kOnRunReady, &ContraptionPart::OnRunReadyDefault);
}
void ContraptionPart::OnPlaced()
{
    Dispatch(this, kOnPlaced, &ContraptionPart::OnPlacedDefault);
}
bool ContraptionPart::IsCountedPart()
{
    return Dispatch(this, kIsCountedPart, &ContraptionPart::IsCountedPartDefault);
}
bool ContraptionPart::CanHoldPart()
{
    return Dispatch(this, kCanHoldPart, &ContraptionPart::CanHoldPartDefault);
}
bool ContraptionPart::CanBeHeld()
{
    return Dispatch(this, kCanBeHeld, &ContraptionPart::CanBeHeldDefault);
}
bool ContraptionPart::IsSupport()
{
    return Dispatch(this, kIsSupport, &ContraptionPart::IsSupportDefault);
}
int32_t ContraptionPart::GetConnectionKind()
{
    return Dispatch(this, kGetConnectionKind, &ContraptionPart::GetConnectionKindDefault);
}
bool ContraptionPart::HasSupport()
{
    return Dispatch(this, kHasSupport, &ContraptionPart::HasSupportDefault);
}
void ContraptionPart::PrepareBody()
{
    Dispatch(this, kPrepareBody, &ContraptionPart::PrepareBodyDefault);
}
ZozezEngine::Joint* ContraptionPart::CreateCustomJoint(ContraptionPart* other)
{
    return Dispatch(this, kCreateCustomJoint, &ContraptionPart::CreateCustomJointDefault, other);
}
void ContraptionPart::AfterOrientationChanged()
{
    Dispatch(this, kAfterOrientationChanged, &ContraptionPart::AfterOrientationChangedDefault);
}
void ContraptionPart::AfterOrientationChangedDefault()
{
    // Parts that connect on all sides or none are left as they are. Others are turned when their
    // current sides meet no joinable neighbour, and the hook runs in either case, after any such
    // turn.
    if (connectionSides != kSidesAll && connectionSides != kSidesNone && contraption != nullptr &&
        !contraption->HasJoinableNeighbour(this, GetRotatedConnectionSides()))
        contraption->AutoOrientPart(this);
    OrientationHook();
}
void ContraptionPart::OrientationHook()
{
    Dispatch(this, kOrientationHook, &ContraptionPart::OrientationHookDefault);
}
void ContraptionPart::OnDetached()
{
    Dispatch(this, kOnDetached, &ContraptionPart::OnDetachedDefault);
}
void ContraptionPart::BreakOff()
{
    Dispatch(this, kBreakOff, &ContraptionPart::BreakOffDefault);
}
void ContraptionPart::UpdateSound()
{
    Dispatch(this, kUpdateSound, &ContraptionPart::UpdateSoundDefault);
}

// ---- Physics ----

bool ContraptionPart::IsGround(ZozezEngine::GameObject* other)
{
    return other->get_layer() == groundLayer || HasTag(other, ContraptionNames::kGroundTag);
}

bool ContraptionPart::SkipColliderCopies()
{
    // The type test comes first and so overrides both the level's setting and being held.
    if (partType == kTypeAlwaysCopied)
        return false;
    if (GameLinks::HasLevelManager() && !GameLinks::LevelUsesColliderCopies())
        return true;
    return enclosingPart != nullptr;
}

// Makes the copies on the first call that allows them and rebuilds their colliders on this and
// later calls, because a frame's shape depends on its joints. With detached set, a frame gets its
// source's shape even if records still link it to other frames.
void ContraptionPart::BuildColliderCopies(bool detached)
{
    using namespace ZozezEngine;
    const bool sphereType = partType == kTypeFrame || partType == kTypeFrameB;
    if (!SkipColliderCopies() && colliderCopies == nullptr)
    {
        // Gathered before any copy exists, so a copy never becomes the source of another copy.
        Managed::Array<Component*>* found =
            get_gameObject()->GetComponentsInternal(TypeOf<Collider>(), false, true, true, false);
        sourceColliders = ColliderList::New(found != nullptr ? found->Length() : 0);
        for (int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            sourceColliders->Add(static_cast<Collider*>((*found)[i]));
        colliderCopies = TransformList::New(sourceColliders->Count());
        const int32_t excludedA = LayerNamed(ContraptionNames::kNoCopyLayerA);
        const int32_t excludedB = LayerNamed(ContraptionNames::kNoCopyLayerB);
        for (int32_t i = 0; i < sourceColliders->Count();)
        {
            Collider* source = sourceColliders->Get(i);
            const int32_t layer = source->get_gameObject()->get_layer();
            if (layer == excludedA || layer == excludedB)
            {
                // Dropping the source here, without moving i, keeps both lists in step: copy i
                // belongs to source i, which the loop at the end depends on.
                sourceColliders->RemoveAt(i);
                continue;
            }
            const std::string name = std::string(ContraptionNames::kCopyNamePrefix) + std::to_string(i);
            GameObject* copy = GameObject::New(name.c_str());
            Transform* copyTransform = copy->get_transform();
            copyTransform->set_parent(source->get_transform());
            copyTransform->set_localPosition(Vector3::get_zero());
            copyTransform->set_localRotation(Quaternion::get_identity());
            // Parenting keeps the world scale: under a scaled source (a stretching part's
            // child) the copy would otherwise carry the inverse scale and grow with it.
            copyTransform->set_localScale(Vector3::get_one());
            copy->set_layer(copyLayer);
            if (sphereType)
                copy->AddComponent<SphereCollider>();
            else
                copy->AddComponent(static_cast<System::Type*>(Managed::GetTypeObject(Managed::GetObjectClass(source))));
            colliderCopies->Add(copyTransform);
            ++i;
        }
    }
    if (contraption == nullptr || colliderCopies == nullptr)
        return;
    int32_t joinedFrames = 0;
    if (sphereType)
        joinedFrames = contraption->CountJoinedParts(this, [](const ContraptionPart* other) {
            return other->partType == kTypeFrame || other->partType == kTypeFrameB;
        });
    bool destroyedAny = false;
    for (Transform* copy : *colliderCopies)
    {
        Collider* existing = copy->GetComponent<Collider>();
        if (IsAlive(existing))
        {
            // Removed at once and not at the end of the frame, so the old shape and the new one
            // never sit on a copy together.
            Object::DestroyImmediate(existing);
            destroyedAny = true;
        }
    }
    for (int32_t i = 0; i < colliderCopies->Count(); ++i)
    {
        Collider* source = sourceColliders->Get(i);
        GameObject* copy = colliderCopies->Get(i)->get_gameObject();
        auto* sourceSphere = Managed::IsInstance<SphereCollider>(source) ? static_cast<SphereCollider*>(source) : nullptr;
        Collider* made = nullptr;
        // A box-shaped frame joined to one other frame gets a sphere of radius 0.5 at its centre;
        // broken off, it goes back to a box with the source's size. A source that is a sphere
        // keeps its own radius in both cases.
        if (sourceSphere != nullptr || (joinedFrames >= 1 && sphereType && !detached))
        {
            auto* sphere = destroyedAny ? nullptr : copy->GetComponent<SphereCollider>();
            if (!IsAlive(sphere))
                sphere = copy->AddComponent<SphereCollider>();
            sphere->set_radius(sourceSphere != nullptr ? sourceSphere->get_radius() : 0.5F);
            sphere->set_center(sourceSphere != nullptr ? sourceSphere->get_center() : Vector3::get_zero());
            made = sphere;
        }
        else if (Managed::IsInstance<BoxCollider>(source))
        {
            auto* sourceBox = static_cast<BoxCollider*>(source);
            auto* box = destroyedAny ? nullptr : copy->GetComponent<BoxCollider>();
            if (!IsAlive(box))
                box = copy->AddComponent<BoxCollider>();
            box->set_size(sourceBox->get_size());
            box->set_center(sourceBox->get_center());
            made = box;
        }
        else if (Managed::IsInstance<CapsuleCollider>(source))
        {
            auto* sourceCapsule = static_cast<CapsuleCollider*>(source);
            auto* capsule = destroyedAny ? nullptr : copy->GetComponent<CapsuleCollider>();
            if (!IsAlive(capsule))
                capsule = copy->AddComponent<CapsuleCollider>();
            capsule->set_center(sourceCapsule->get_center());
            capsule->set_radius(sourceCapsule->get_radius());
            capsule->set_height(sourceCapsule->get_height());
            capsule->set_direction(sourceCapsule->get_direction());
            made = capsule;
        }
        if (made != nullptr)
            made->set_sharedMaterial(copyMaterial);
    }
}

// Runs again for a part that gets several joints, so it has to be repeatable: an existing body is
// reused and its settings are written anew.
void ContraptionPart::PrepareBodyDefault()
{
    using namespace ZozezEngine;
    GameObject* self = get_gameObject();
    body = self->GetComponent<Rigidbody>();
    if (!IsAlive(body))
        body = self->AddComponent<Rigidbody>();
    body->set_constraints(static_cast<RigidbodyConstraints>(kRunConstraints));
    body->set_mass(mass);
    body->set_drag(0.2F);
    body->set_angularDrag(0.05F);
    body->set_useGravity(true);
    body->set_interpolation(RigidbodyInterpolation::Interpolate);
    const int32_t partLayer = LayerNamed(ContraptionNames::kPartLayer);
    const int32_t playLayer = LayerNamed(ContraptionNames::kPlayLayer);
    const int32_t layer = self->get_layer();
    // Parts on other layers, such as a central part moved to its held layer, stay there. Copies
    // that are direct children go to the play layer with the rest; UpdateDefault returns them to
    // the copy layer.
    if (layer == partLayer || layer == playLayer)
    {
        self->set_layer(playLayer);
        Transform* transform = get_transform();
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            transform->GetChild(i)->get_gameObject()->set_layer(playLayer);
    }
}

void ContraptionPart::OnCollisionEnterDefault(ZozezEngine::Collision* collision)
{
    using namespace ZozezEngine;
    GameObject* other = collision->get_gameObject();
    Collider* otherCollider = collision->get_collider();
    auto* otherPart = IsAlive(otherCollider) ? otherCollider->GetComponent<ContraptionPart>() : nullptr;
    if (IsGround(other))
    {
        if (contraption != nullptr && contraption->IsLinkedToCentral(this, mainCollider))
        {
            lastGroundContactTime = Time::get_time();
            contraption->set_SwingReset(true);
        }
        touchingGround = true;
    }
    // Parts of one group cause no sound, effect or breakage on each other. Two parts that both
    // still have group -1 count as one group too.
    if (otherPart != nullptr && otherPart->groupIndex == groupIndex)
        return;
    onSlideSurface = HasTag(other, ContraptionNames::kSlideTag);
    // The surface's material is borrowed for the slide; UpdateDefault gives the part its own one
    // back once surface contact has ceased.
    if (onSlideSurface && IsAlive(mainCollider))
        mainCollider->set_sharedMaterial(otherCollider->get_sharedMaterial());
    PlayImpactSound(collision);
    // Limits effects and breaking to one per quarter second; the sound above is not held back by
    // it.
    if (Time::get_time() - lastImpactEffectTime <= 0.25F)
        return;
    Managed::Array<ContactPoint>* contacts = collision->get_contacts();
    for (int32_t i = 0; contacts != nullptr && i < contacts->Length() && IsAlive(body); ++i)
    {
        const ContactPoint& contact = (*contacts)[i];
        Collider* touched = contact.get_otherCollider();
        if (!IsAlive(touched) || !HasTag(touched->get_gameObject(), ContraptionNames::kImpactTag))
            continue;
        lastImpactEffectTime = Time::get_time();
        if (EffectPool* pool = get_EffectPool(); IsAlive(pool))
            pool->Spawn(get_GameData()->impactEffect, get_transform()->get_position() - Vector3::get_forward(), false);
        const Vector3 velocity = body->GetPointVelocity(contact.get_point());
        // A threshold of 0 means the part cannot break this way. With a threshold of 5, a point
        // speed of 6 along the contact normal breaks it, while 6 at a right angle to the normal
        // does not. Once broken is set, the break does not repeat.
        if (breakImpactSpeed > 0.0F && Vector3::Dot(velocity, contact.get_normal()) > breakImpactSpeed && !broken)
        {
            BreakOff();
            broken = true;
        }
        break;
    }
}

void ContraptionPart::OnCollisionStayDefault(ZozezEngine::Collision* collision)
{
    const int32_t layer = collision->get_gameObject()->get_layer();
    // Contact times are renewed for as long as the touch lasts, so the delays in UpdateDefault and
    // UpdateSoundDefault run from the last contact. Unlike in IsGround, the tag does not count
    // here.
    if (layer == groundLayer)
    {
        lastGroundContactTime = ZozezEngine::Time::get_time();
        if (contraption != nullptr)
            contraption->RecordGroundContact(this);
    }
    else if (layer == surfaceLayer)
    {
        lastSurfaceContactTime = ZozezEngine::Time::get_time();
    }
}

void ContraptionPart::OnCollisionExit(ZozezEngine::Collision* collision)
{
    onSlideSurface = false;
    if (IsGround(collision->get_gameObject()))
        touchingGround = false;
}

void ContraptionPart::OnJointBreak(float)
{
    // The joint may still exist when this is called, so its record is left to the coroutine, which
    // looks a step later.
    if (contraption != nullptr)
        StartCoroutine(contraption->StartJointBreakHandling());
}

void ContraptionPart::PlayImpactSound(ZozezEngine::Collision* collision)
{
    using namespace ZozezEngine;
    const Vector3 relative = collision->get_relativeVelocity();
    if (relative.get_magnitude() < 2.5F)
        return;
    SoundManager* sounds = LiveSoundManager();
    if (sounds == nullptr)
        return;
    GameData* data = get_GameData();
    ImpactLists lists = ListsOfMaterial(materialKind);
    float factor = 1.0F;
    if (GameLinks::IsFamilyInstance(this, "DragPart"))
    {
        lists.light = lists.heavy = data->dragImpactSounds;
        factor = 1.5F;
    }
    if (lists.light == nullptr || lists.heavy == nullptr)
        return;
    float strength = 0.0F;
    Vector3 point = Vector3::get_zero();
    Managed::Array<ContactPoint>* contacts = collision->get_contacts();
    for (int32_t i = 0; contacts != nullptr && i < contacts->Length(); ++i)
    {
        const float q = Vector3::Dot(relative, (*contacts)[i].get_normal());
        if (q > strength)
        {
            strength = q * factor;
            point = (*contacts)[i].get_point();
        }
    }
    if (strength > 8.0F)
    {
        sounds->PlayRandomClip(lists.heavy, point);
    }
    else if (strength > 2.5F)
    {
        AudioSource* source = sounds->PlayRandomClip(lists.light, point);
        // Light hits scale with strength: 6 gives (6 - 2) * 0.125 = 0.5. Above 8 the heavy list
        // takes over and the volume is left as it is.
        if (IsAlive(source))
            source->set_volume((strength - 2.0F) * 0.125F);
    }
}

void ContraptionPart::UpdateDefault()
{
    // Set again on each update because PrepareBodyDefault may have moved copies to the play layer,
    // where they would no longer carry contacts.
    if (colliderCopies != nullptr)
        for (ZozezEngine::Transform* copy : *colliderCopies)
            if (ZozezEngine::IsAlive(copy))
                copy->get_gameObject()->set_layer(copyLayer);
    // The delay of 0.15 seconds bridges short gaps between contacts, so a part bouncing along a
    // surface keeps the borrowed material.
    if (ZozezEngine::Time::get_time() - lastSurfaceContactTime > 0.15F && ZozezEngine::IsAlive(mainCollider) &&
        ZozezEngine::IsAlive(initialMaterial))
        mainCollider->set_sharedMaterial(initialMaterial);
    UpdateSound();
}

void ContraptionPart::UpdateSoundDefault()
{
    using namespace ZozezEngine;
    if (!IsAlive(body))
        return;
    const float speed = body->get_velocity().get_magnitude();
    // Volume follows speed up to a quarter: a speed of 4 gives 4 / 10 * 0.25 = 0.1, and from 10 on
    // it stays at 0.25.
    if (onSlideSurface && speed > 1.0F)
    {
        if (!IsAlive(slideSound))
            StartSlideSound();
        if (IsAlive(slideSound))
            slideSound->set_volume(Mathf::Clamp(speed, 1.0F, 10.0F) / 10.0F * 0.25F);
    }
    else if (IsAlive(slideSound))
    {
        // Off the slide the source is not stopped but turned down, ready for the next slide. At
        // 0.15 seconds after ground contact the volume is (1 - 0.5) * 0.25 = 0.125, and from 0.3
        // on it is 0.
        const float t = Time::get_time() - lastGroundContactTime;
        slideSound->set_volume(t < 0.4F ? Mathf::Clamp01(1.0F - t / 0.3F) * 0.25F : 0.0F);
    }
}

void ContraptionPart::StartSlideSound()
{
    using namespace ZozezEngine;
    if (IsAlive(slideSound))
        slideSound->Stop();
    SoundManager* sounds = LiveSoundManager();
    SoundManager::SourceArray* list = get_GameData()->slideSounds;
    slideSound = sounds != nullptr && list != nullptr ? sounds->PlayRandomClipAttached(list, get_transform()) : nullptr;
    if (IsAlive(slideSound))
        slideSound->set_volume(0.0F);
}

void ContraptionPart::BreakOffDefault()
{
    // A part broken off by an impact leaves its joints: they are destroyed here, and the
    // clean-up that BreakOffEffects starts drops their records a frame later.
    if (contraption != nullptr && ZozezEngine::IsAlive(contraption))
        for (const JointRecord& record : *contraption->get_Joints())
            if ((record.partA == this || record.partB == this) && ZozezEngine::IsAlive(record.joint))
                ZozezEngine::Object::Destroy(record.joint);
    // Passing true returns a frame to its own shape at once, although its joint records are still
    // in the list.
    BuildColliderCopies(true);
    BreakOffEffects(Vector3::get_zero(), true);
}

void ContraptionPart::BreakOffEffects(Vector3, bool effects)
{
    using namespace ZozezEngine;
    if (body == nullptr)
        body = get_gameObject()->GetComponent<Rigidbody>();
    // Counting and the record clean-up happen even with effects off; the flag covers sound and
    // debris alone.
    CountBrokenPart();
    if (contraption != nullptr)
        StartCoroutine(contraption->StartJointBreakHandling());
    if (!effects)
        return;
    PlayBreakSound(this);
    GameData* data = get_GameData();
    GameObject* debris = partType == kTypeFrame || partType == kTypeCentral ? data->debrisEffectA : data->debrisEffectB;
    const Vector3 velocity = IsAlive(body) ? body->get_velocity() : Vector3::get_zero();
    // Debris appears 2 units behind the part along its path: moving right at any speed puts it 2
    // to the left. A part at rest has a zero direction, so apart from the depth shift the debris
    // appears at the part itself.
    const Vector3 at = get_transform()->get_position() - Vector3::op_Multiply(velocity.get_normalized(), 2.0F) +
                       Vector3(0.0F, 0.0F, -10.0F);
    const Quaternion turn = Quaternion::AngleAxis(Random::Range(-30.0F, 30.0F), Vector3::get_forward());
    if (EffectPool* pool = get_EffectPool(); IsAlive(pool) && debris != nullptr)
        pool->SpawnTurned(debris, at, turn, false);
}

void ContraptionPart::PlayBreakSound(ContraptionPart* part)
{
    SoundManager::SourceArray* list = ListsOfMaterial(part->materialKind).breaking;
    SoundManager* sounds = LiveSoundManager();
    if (list != nullptr && sounds != nullptr)
        sounds->PlayRandomClip(list, part->get_transform()->get_position());
}

void ContraptionPart::CountBrokenPart()
{
    // Breaks count only inside a level and when there is an achievement manager; otherwise the
    // stored number stays untouched.
    if (!GameLinks::HasAchievementManager() || !GameLinks::GameFlowIsInLevel())
        return;
    // The 0 stands in for a missing key, so the first break stores 1. The new total is saved
    // before it is reported against the tiers.
    const int32_t count = GameLinks::ProgressGetInt(ContraptionNames::kBrokenPartsKey, 0) + 1;
    GameLinks::ProgressSetInt(Managed::NewString(ContraptionNames::kBrokenPartsKey), count);
    GameLinks::ReportHighestCountReached(ContraptionNames::kBrokenPartsAchievements,
                                         std::size(ContraptionNames::kBrokenPartsAchievements), count);
}
