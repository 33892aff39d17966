#pragma once
// ContraptionPart: the base of every part placed on a contraption's grid: its cell, type,
// orientation (eight rotations and a mirror flag), the sides it joins on, its owner, its
// connected-group bookkeeping and its physics during a run (collider copies, body set-up,
// collisions, sounds, breaking off).
//
// The part families override the virtual operations by declaring a method of the same
// managed name: a call through the C++ name below (GetJointStrength, IsEnabled, ...) runs
// the nearest managed override, found once per class through the metadata, or the base
// version (the ...Default method) when the class has none. An override that extends the
// base work calls the Default method itself. Main thread.

#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Collision.h"
#include "managed/engine/Joint.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/List.h"

class Contraption;

class ContraptionPart : public GameBehaviour
{
    ZZ_CLASS(ContraptionPart, GameBehaviour);

public:
    using TransformList = System::Collections::Generic::List<ZozezEngine::Transform*>;
    using ColliderList = System::Collections::Generic::List<ZozezEngine::Collider*>;

    // Part types the contraption and the families test.
    static constexpr int32_t kTypeTethered = 1;
    static constexpr int32_t kTypeFrame = 5;
    static constexpr int32_t kTypeSpringLink = 9;
    static constexpr int32_t kTypeCentral = 10;
    static constexpr int32_t kTypePoleA = 14;
    static constexpr int32_t kTypeEngine = 16;
    static constexpr int32_t kTypeFrameB = 18;
    static constexpr int32_t kTypePoleB = 20;
    static constexpr int32_t kTypePoweredWheel = 23;
    static constexpr int32_t kTypeStrut = 28;
    static constexpr int32_t kTypeRope = 30;
    static constexpr int32_t kTypeWideA = 32;
    static constexpr int32_t kTypeExpanding = 35;
    static constexpr int32_t kTypeGoalA = 36;
    static constexpr int32_t kTypeGoalB = 42;
    static constexpr int32_t kTypeAlwaysCopied = 45;
    // The effect switch has a type of its own: stored contraptions keep 37 for the switch.
    static constexpr int32_t kTypeEffectSwitch = 47;
    static constexpr int32_t kTypeCount = 48;

    // Side codes and connection kinds.
    static constexpr int32_t kSidesAll = 0;
    static constexpr int32_t kSidesRightLeft = 5;
    static constexpr int32_t kSidesUpDown = 6;
    static constexpr int32_t kSidesNone = 7;

    // Rigidbody constraints of a run: z position and the x and y rotations frozen.
    static constexpr int32_t kRunConstraints = 56;

    ZZ_PRIVATE_FIELD(ZozezEngine::Rigidbody*, body);
    ZZ_PRIVATE_FIELD(ZozezEngine::Collider*, mainCollider);
    ZZ_PRIVATE_FIELD(bool, touchingGround);
    ZZ_FIELD(bool, diagonalRotation);
    ZZ_FIELD(int32_t, gridX);
    ZZ_FIELD(int32_t, gridY);
    ZZ_FIELD(float, mass);
    ZZ_FIELD(float, touchRadius);
    ZZ_FIELD(float, breakImpactSpeed);
    ZZ_FIELD(float, weight);
    ZZ_FIELD(float, power);
    ZZ_FIELD(float, depthOffset);
    ZZ_PRIVATE_FIELD(ZozezEngine::PhysicMaterial*, initialMaterial);
    ZZ_PRIVATE_FIELD(ZozezEngine::PhysicMaterial*, copyMaterial);
    ZZ_PRIVATE_FIELD(float, lastGroundContactTime);
    ZZ_PRIVATE_FIELD(float, lastSurfaceContactTime);
    ZZ_PRIVATE_FIELD(bool, onSlideSurface);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, slideSound);
    ZZ_PRIVATE_FIELD(TransformList*, colliderCopies);
    ZZ_PRIVATE_FIELD(ColliderList*, sourceColliders);
    ZZ_FIELD(int32_t, materialKind);
    ZZ_FIELD(int32_t, partType);
    ZZ_FIELD(int32_t, autoOrient);
    ZZ_FIELD(bool, flipped);
    ZZ_FIELD(int32_t, rotation);
    ZZ_FIELD(bool, prePlaced);
    ZZ_FIELD(int32_t, jointStrength);
    ZZ_FIELD(int32_t, connectionKind);
    ZZ_FIELD(int32_t, connectionSides);
    ZZ_FIELD(int32_t, customJointSide);
    ZZ_PRIVATE_FIELD(Contraption*, contraption);
    ZZ_PRIVATE_FIELD(bool, broken);
    ZZ_PRIVATE_FIELD(int32_t, groupIndex);
    ZZ_PRIVATE_FIELD(int32_t, searchMark);
    // Serialized, so that a clone of the contraption keeps its holding pairs.
    ZZ_FIELD(ContraptionPart*, enclosedPart);
    ZZ_FIELD(ContraptionPart*, enclosingPart);
    // The picture of the part in the build tray and while it is carried.
    ZZ_FIELD(ZozezEngine::GameObject*, iconPrefab);
    ZZ_PRIVATE_FIELD(bool, placementValid);
    ZZ_PRIVATE_FIELD(ZozezEngine::Renderer*, appearance);
    // The air's motion at the part, also its zone force (zoneForce, set_ZoneForce): the wind
    // and push zones of the level write it each physics step; the part kinds that feel it read
    // and clear it.
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, storedVector);

    // Shared by every part: the time of the last impact effect and the three layers, -1 until
    // the first part to wake looks them up.
    ZZ_STATIC_FIELD(float, lastImpactEffectTime);
    ZZ_STATIC_FIELD(int32_t, groundLayer);
    ZZ_STATIC_FIELD(int32_t, copyLayer);
    ZZ_STATIC_FIELD(int32_t, surfaceLayer);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // ---- Accessors ----
    Contraption* get_Contraption() { return contraption; }
    ZZ_METHOD(get_Contraption);
    ZozezEngine::GameObject* get_IconPrefab() { return iconPrefab; }
    ZZ_METHOD(get_IconPrefab);
    void set_Contraption(Contraption* value) { contraption = value; }
    ZZ_METHOD(set_Contraption);
    int32_t get_GroupIndex() { return groupIndex; }
    ZZ_METHOD(get_GroupIndex);
    void set_GroupIndex(int32_t value) { groupIndex = value; }
    ZZ_METHOD(set_GroupIndex);
    int32_t get_SearchMark() { return searchMark; }
    ZZ_METHOD(get_SearchMark);
    void set_SearchMark(int32_t value) { searchMark = value; }
    ZZ_METHOD(set_SearchMark);
    int32_t get_MaterialKind() { return materialKind; }
    ZZ_METHOD(get_MaterialKind);
    ContraptionPart* get_EnclosedPart() { return enclosedPart; }
    ZZ_METHOD(get_EnclosedPart);
    // Also makes this part the other's enclosing part (a null part leaves nothing to update).
    void SetEnclosedPart(ContraptionPart* part);
    ZZ_METHOD(SetEnclosedPart);
    ContraptionPart* get_EnclosingPart() { return enclosingPart; }
    ZZ_METHOD(get_EnclosingPart);
    void set_EnclosingPart(ContraptionPart* value) { enclosingPart = value; }
    ZZ_METHOD(set_EnclosingPart);
    bool get_PlacementValid() { return placementValid; }
    ZZ_METHOD(get_PlacementValid);
    void set_PlacementValid(bool value) { placementValid = value; }
    ZZ_METHOD(set_PlacementValid);
    ZozezEngine::Vector3 get_StoredVector() { return storedVector; }
    ZZ_METHOD(get_StoredVector);
    void set_StoredVector(ZozezEngine::Vector3 value) { storedVector = value; }
    ZZ_METHOD(set_StoredVector);
    bool get_Flipped() { return flipped; }
    ZZ_METHOD(get_Flipped);
    // A push zone's report of its push: the same vector as the wind.
    void set_ZoneForce(ZozezEngine::Vector3 value) { storedVector = value; }
    ZZ_METHOD(set_ZoneForce);
    ZozezEngine::Rigidbody* get_Body() { return body; }
    ZZ_METHOD(get_Body);
    bool get_Broken() { return broken; }
    ZZ_METHOD(get_Broken);
    ZozezEngine::Collider* get_MainCollider() { return mainCollider; }
    ZZ_METHOD(get_MainCollider);
    TransformList* get_ColliderCopies() { return colliderCopies; }
    ZZ_METHOD(get_ColliderCopies);

    // ---- Non-virtual operations ----
    void Awake();
    ZZ_METHOD(Awake);
    // Mirrored: a half turn about the up axis; otherwise the identity local rotation.
    void SetFlipped(bool value);
    ZZ_METHOD(SetFlipped);
    int32_t RotateSideCode(int32_t code);
    ZZ_METHOD(RotateSideCode);
    int32_t RotateDirection(int32_t code) { return RotateSideCode(code); }
    ZZ_METHOD(RotateDirection);
    int32_t GetRotatedConnectionSides() { return RotateSideCode(connectionSides); }
    ZZ_METHOD(GetRotatedConnectionSides);
    int32_t GetRotatedCustomJointSide() { return RotateSideCode(customJointSide); }
    ZZ_METHOD(GetRotatedCustomJointSide);
    bool CanJoinOnSide(int32_t direction) { return SideAdmits(GetRotatedConnectionSides(), direction); }
    ZZ_METHOD(CanJoinOnSide);
    bool CanCustomJoinOnSide(int32_t direction) { return SideAdmits(GetRotatedCustomJointSide(), direction); }
    ZZ_METHOD(CanCustomJoinOnSide);
    // One step clockwise (through the diagonals when diagonalRotation), set through SetRotation.
    void RotateStep();
    ZZ_METHOD(RotateStep);
    // The player's activation; only while the level runs (state 6) or without a level manager.
    void Activate();
    ZZ_METHOD(Activate);
    void ActivateAt(ZozezEngine::Vector3 point);
    ZZ_METHOD(ActivateAt);
    // Lets the part go from its contraption (OnDetached) unless the level is running
    // (state 6); the showcase's dismantling and the contraption's ReleaseParts use it.
    void Release();
    ZZ_METHOD(Release);

    // Physics of the part (collider copies, collisions, sounds, breaking).
    bool SkipColliderCopies();
    ZZ_METHOD(SkipColliderCopies);
    void BuildColliderCopies(bool detached);
    ZZ_METHOD(BuildColliderCopies);
    void PlayImpactSound(ZozezEngine::Collision* collision);
    ZZ_METHOD(PlayImpactSound);
    void StartSlideSound();
    ZZ_METHOD(StartSlideSound);
    void BreakOffEffects(ZozezEngine::Vector3 force, bool effects);
    ZZ_METHOD(BreakOffEffects);
    void OnCollisionExit(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionExit);
    // A joint of the part broke under load: handled like a break by impact.
    void OnJointBreak(float breakForce);
    ZZ_METHOD(OnJointBreak);

    // ---- Static operations ----
    // 2 and 3 count as 1, 11 and 12 as 9.
    static int32_t CounterType(int32_t type);
    ZZ_METHOD(CounterType);
    static int32_t BaseType(int32_t type) { return CounterType(type); }
    ZZ_METHOD(BaseType);
    static bool IsSingleSide(int32_t code) { return code >= 1 && code <= 4; }
    ZZ_METHOD(IsSingleSide);
    static int32_t SideToDirection(int32_t code) { return code - 1; }
    ZZ_METHOD(SideToDirection);
    static int32_t OppositeDirection(int32_t direction);
    ZZ_METHOD(OppositeDirection);
    static int32_t AddDirections(int32_t a, int32_t b) { return (a + b) % 4; }
    ZZ_METHOD(AddDirections);
    static int32_t AddRotations(int32_t a, int32_t b) { return (a + b) % 8; }
    ZZ_METHOD(AddRotations);
    static int32_t RotationForSide(int32_t sides, int32_t code);
    ZZ_METHOD(RotationForSide);
    static float RotationAngle(int32_t code);
    ZZ_METHOD(RotationAngle);
    static ZozezEngine::Vector3 DirectionVector(int32_t direction);
    ZZ_METHOD(DirectionVector);
    static bool SideAdmits(int32_t code, int32_t direction);
    ZZ_METHOD(SideAdmits);
    static void PlayBreakSound(ContraptionPart* part);
    ZZ_METHOD(PlayBreakSound);
    static void CountBrokenPart();
    ZZ_METHOD(CountBrokenPart);
    // The part type's enumeration name (its decimal text when it has none).
    static System::String* PartTypeName(int32_t type);
    ZZ_METHOD(PartTypeName);

    // ---- Virtual operations: the call runs the override; ...Default is the base version ----
    ZozezEngine::Vector3 GetPosition();
    ZozezEngine::Vector3 GetPositionDefault();
    ZZ_METHOD_NAMED("GetPosition", GetPositionDefault);
    int32_t GetJointStrength();
    int32_t GetJointStrengthDefault() { return jointStrength; }
    ZZ_METHOD_NAMED("GetJointStrength", GetJointStrengthDefault);
    void RefreshColliderCopies();
    void RefreshColliderCopiesDefault() { BuildColliderCopies(false); }
    ZZ_METHOD_NAMED("RefreshColliderCopies", RefreshColliderCopiesDefault);
    void OnRunStart();
    void OnRunStartDefault() {}
    ZZ_METHOD_NAMED("OnRunStart", OnRunStartDefault);
    void OnGroupsReady();
    void OnGroupsReadyDefault() {}
    ZZ_METHOD_NAMED("OnGroupsReady", OnGroupsReadyDefault);
    bool CanBeEnabled();
    bool CanBeEnabledDefault() { return false; }
    ZZ_METHOD_NAMED("CanBeEnabled", CanBeEnabledDefault);
    bool HasOnOffState();
    bool HasOnOffStateDefault() { return false; }
    ZZ_METHOD_NAMED("HasOnOffState", HasOnOffStateDefault);
    bool IsEnabled();
    bool IsEnabledDefault() { return false; }
    ZZ_METHOD_NAMED("IsEnabled", IsEnabledDefault);
    void SetEnabled(bool value);
    void SetEnabledDefault(bool) {}
    ZZ_METHOD_NAMED("SetEnabled", SetEnabledDefault);
    bool IsPowered();
    bool IsPoweredDefault() { return power > 0.0F; }
    ZZ_METHOD_NAMED("IsPowered", IsPoweredDefault);
    int32_t GetFacing();
    int32_t GetFacingDefault() { return 0; }
    ZZ_METHOD_NAMED("GetFacing", GetFacingDefault);
    int32_t GetRotationToward(int32_t code);
    int32_t GetRotationTowardDefault(int32_t code);
    ZZ_METHOD_NAMED("GetRotationToward", GetRotationTowardDefault);
    void SetRotation(int32_t value);
    void SetRotationDefault(int32_t value);
    ZZ_METHOD_NAMED("SetRotation", SetRotationDefault);
    bool IsHitAt(ZozezEngine::Vector3 point);
    bool IsHitAtDefault(ZozezEngine::Vector3 point);
    ZZ_METHOD_NAMED("IsHitAt", IsHitAtDefault);
    void BeginActivation();
    void BeginActivationDefault() {}
    ZZ_METHOD_NAMED("BeginActivation", BeginActivationDefault);
    void OnActivated(bool atPoint, ZozezEngine::Vector3 point);
    void OnActivatedDefault(bool, ZozezEngine::Vector3) {}
    ZZ_METHOD_NAMED("OnActivated", OnActivatedDefault);
    void OnCollisionEnter(ZozezEngine::Collision* collision);
    void OnCollisionEnterDefault(ZozezEngine::Collision* collision);
    ZZ_METHOD_NAMED("OnCollisionEnter", OnCollisionEnterDefault);
    void OnCollisionStay(ZozezEngine::Collision* collision);
    void OnCollisionStayDefault(ZozezEngine::Collision* collision);
    ZZ_METHOD_NAMED("OnCollisionStay", OnCollisionStayDefault);
    void Update();
    void UpdateDefault();
    ZZ_METHOD_NAMED("Update", UpdateDefault);
    void OnRunReady();
    void OnRunReadyDefault() {}
    ZZ_METHOD_NAMED("OnRunReady", OnRunReadyDefault);
    void OnPlaced();
    void OnPlacedDefault() {}
    ZZ_METHOD_NAMED("OnPlaced", OnPlacedDefault);
    bool IsCountedPart();
    bool IsCountedPartDefault() { return true; }
    ZZ_METHOD_NAMED("IsCountedPart", IsCountedPartDefault);
    bool CanHoldPart();
    bool CanHoldPartDefault() { return false; }
    ZZ_METHOD_NAMED("CanHoldPart", CanHoldPartDefault);
    bool CanBeHeld();
    bool CanBeHeldDefault() { return false; }
    ZZ_METHOD_NAMED("CanBeHeld", CanBeHeldDefault);
    bool IsSupport();
    bool IsSupportDefault() { return false; }
    ZZ_METHOD_NAMED("IsSupport", IsSupportDefault);
    int32_t GetConnectionKind();
    int32_t GetConnectionKindDefault() { return connectionKind; }
    ZZ_METHOD_NAMED("GetConnectionKind", GetConnectionKindDefault);
    bool HasSupport();
    bool HasSupportDefault() { return true; }
    ZZ_METHOD_NAMED("HasSupport", HasSupportDefault);
    void PrepareBody();
    void PrepareBodyDefault();
    ZZ_METHOD_NAMED("PrepareBody", PrepareBodyDefault);
    ZozezEngine::Joint* CreateCustomJoint(ContraptionPart* other);
    ZozezEngine::Joint* CreateCustomJointDefault(ContraptionPart*) { return nullptr; }
    ZZ_METHOD_NAMED("CreateCustomJoint", CreateCustomJointDefault);
    void AfterOrientationChanged();
    void AfterOrientationChangedDefault();
    ZZ_METHOD_NAMED("AfterOrientationChanged", AfterOrientationChangedDefault);
    void OrientationHook();
    void OrientationHookDefault() {}
    ZZ_METHOD_NAMED("OrientationHook", OrientationHookDefault);
    void OnDetached();
    void OnDetachedDefault() { BuildColliderCopies(true); }
    ZZ_METHOD_NAMED("OnDetached", OnDetachedDefault);
    void BreakOff();
    void BreakOffDefault();
    ZZ_METHOD_NAMED("BreakOff", BreakOffDefault);
    void UpdateSound();
    void UpdateSoundDefault();
    ZZ_METHOD_NAMED("UpdateSound", UpdateSoundDefault);

private:
    // True when the collision's game object is ground (layer or tag).
    static bool IsGround(ZozezEngine::GameObject* other);
};

// The metadata of the registered contraption members needs the complete class wherever it
// is made.
#include "game/core/contraption/Contraption.h"
