/*
 * Holds the 2D physics settings, serializes them and pushes them into Box2D. Reset fills in
 * defaults, Transfer reads or writes the stored fields, CheckConsistency clamps them, and
 * AwakeFromLoad hands gravity to the world and the solver constants to Box2D's tuning. Angles are
 * kept in degrees here and become radians only on the way to Box2D. The layer matrix stays in this
 * object and is read through GetIgnoreLayerCollision. Class setup and cleanup also create and
 * destroy the 2D world.
 */
#include "Runtime/Physics/2D/Physics2DSettings.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/2D/PhysicsMaterial2D.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Tuning.h"
#include "platform/box2d/World.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(Physics2DSettings, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

namespace
{
// Lower bound for the tuning values; it keeps zero and negative numbers away from the solver.
constexpr float kTuningMin = 0.0001F;
constexpr float kTuningMax = 1000000.0F;
// A matrix row with each of its 32 bits set: the layer collides with every layer.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
} // namespace

// May return null when the context holds no settings; the 2D queries check for that and fall back
// to their permissive behaviour.
Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return static_cast<Physics2DSettings*>(GetManagerFromContext(ManagerContext::kPhysics2DSettings));
}

// For callers that need the settings to exist: the result is dereferenced, so a null manager is a
// programming error.
Physics2DSettings& GetPhysics2DSettings()
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    ZZ_ASSERT(settings != nullptr);
    return *settings;
}

// Reset also pushes the tuning, so constructing an instance already replaces Box2D's current
// tuning with the defaults.
Physics2DSettings::Physics2DSettings(MemoryLabel label) : GlobalGameManager(label)
{
    Reset();
}

void Physics2DSettings::InitializeClass()
{
    // Older data names the switch after deletion only.
    if (GetAllowNameConversionTable() != nullptr)
        RegisterAllowNameConversion("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    // Registered here and unregistered in CleanupClass with the same function pointer; the two
    // calls must stay paired.
    GetGlobalCallbacks()[kGlobalCallbackDidUnloadScene].Register(&RecreateWorldIfEmpty);
    CreateWorld();
}

void Physics2DSettings::CleanupClass()
{
    // Undoes InitializeClass, taking the callback away before the world goes, so that a scene
    // unload cannot trigger it in between.
    GetGlobalCallbacks()[kGlobalCallbackDidUnloadScene].Unregister(&RecreateWorldIfEmpty);
    DestroyWorld();
}

// Restores the defaults and pushes the tuning, but not gravity, which reaches the world through
// ApplyGravity. The default material is not touched here.
void Physics2DSettings::Reset()
{
    Super::Reset();
    m_Gravity = Vector2f(0.0F, -9.81F);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0F;
    m_MaxLinearCorrection = 0.2F;
    // In degrees, like the rotation speed and the angular sleep tolerance below.
    m_MaxAngularCorrection = 8.0F;
    m_MaxTranslationSpeed = 100.0F;
    m_MaxRotationSpeed = 360.0F;
    m_MinPenetrationForPenalty = 0.01F;
    m_BaumgarteScale = 0.2F;
    m_BaumgarteTimeOfImpactScale = 0.75F;
    m_TimeToSleep = 0.5F;
    m_LinearSleepTolerance = 0.01F;
    m_AngularSleepTolerance = 2.0F;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    ApplyTuning();
    // One row per layer with every bit set, so by default no layer pair is ignored.
    m_LayerCollisionMatrix.assign(kLayerCount, kAllLayers);
}

// Brings loaded or edited values into the ranges the solver can work with. It changes only the
// fields; Box2D sees them at the next ApplyTuning.
void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // At least one iteration of each kind runs per step; there is no upper limit here.
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    m_VelocityThreshold = ClampPhysics2D(m_VelocityThreshold, kTuningMin, kTuningMax);
    m_MaxLinearCorrection = ClampPhysics2D(m_MaxLinearCorrection, kTuningMin, kTuningMax);
    m_MaxAngularCorrection = ClampPhysics2D(m_MaxAngularCorrection, kTuningMin, kTuningMax);
    m_MaxTranslationSpeed = ClampPhysics2D(m_MaxTranslationSpeed, kTuningMin, kTuningMax);
    m_MaxRotationSpeed = ClampPhysics2D(m_MaxRotationSpeed, kTuningMin, kTuningMax);
    // This one has a tighter ceiling of 1, since ApplyTuning uses it as the polygon radius.
    m_MinPenetrationForPenalty = ClampPhysics2D(m_MinPenetrationForPenalty, kTuningMin, 1.0F);
    m_BaumgarteScale = ClampPhysics2D(m_BaumgarteScale, kTuningMin, kTuningMax);
    m_BaumgarteTimeOfImpactScale = ClampPhysics2D(m_BaumgarteTimeOfImpactScale, kTuningMin, kTuningMax);
    m_TimeToSleep = ClampPhysics2D(m_TimeToSleep, kTuningMin, kTuningMax);
    m_LinearSleepTolerance = ClampPhysics2D(m_LinearSleepTolerance, kTuningMin, kTuningMax);
    m_AngularSleepTolerance = ClampPhysics2D(m_AngularSleepTolerance, kTuningMin, kTuningMax);
}

// The fields are final by now, so this is where loaded values take effect in the world and in
// Box2D's tuning.
void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ApplyGravity();
    ApplyTuning();
}

// The strings are the names used in stored data. Renaming one loses the old value unless a name
// conversion is registered, as InitializeClass does for m_ChangeStopsCallbacks.
template <class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    TransferMathField(transfer, m_Gravity, "m_Gravity", 0, kMetaFlagCompactValue);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    // The flags before this can leave the stream off its alignment boundary; padding here lets the
    // matrix start on one.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMetaFlagStored1);
}

PhysicsMaterial2D* Physics2DSettings::GetDefaultMaterial() const
{
    return m_DefaultMaterial;
}

void Physics2DSettings::SetDefaultMaterial(PhysicsMaterial2D* material)
{
    m_DefaultMaterial = material;
}

// Sets the world's gravity and wakes the bodies it should move. Without a world it does nothing.
void Physics2DSettings::ApplyGravity()
{
    Box2D::World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    Box2D::WorldSetGravity(world, ToBox2D(m_Gravity));
    // Zero gravity gives a sleeping body no reason to move, so none is woken.
    if (m_Gravity.x == 0.0F && m_Gravity.y == 0.0F)
        return;
    for (Box2D::Body* body = Box2D::WorldGetBodyList(world); body != nullptr; body = Box2D::BodyGetNext(body))
    {
        // Box2D does not integrate sleeping bodies, so a resting body would ignore the new gravity
        // until something else woke it. Static and kinematic bodies, and those with gravity scale
        // 0, are unaffected by gravity and stay as they are.
        if (Box2D::BodyGetType(body) == Box2D::BodyType::Dynamic && Box2D::BodyGetGravityScale(body) != 0.0F &&
            !Box2D::BodyIsAwake(body))
            Box2D::BodySetAwake(body, true);
    }
}

// Builds the complete tuning from the fields and installs it in one call. SetTuning takes no
// world, so this also works before one exists.
void Physics2DSettings::ApplyTuning() const
{
    Box2D::Tuning tuning;
    tuning.polygonRadius = m_MinPenetrationForPenalty;
    tuning.velocityThreshold = m_VelocityThreshold;
    tuning.maxLinearCorrection = m_MaxLinearCorrection;
    // Degrees to radians: the default 8 becomes about 0.14.
    tuning.maxAngularCorrection = m_MaxAngularCorrection * kPhysics2DDeg2Rad;
    tuning.maxTranslation = m_MaxTranslationSpeed;
    // The squares are derived here so that they cannot drift from their limits: 100 gives 10000.
    tuning.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    tuning.maxRotation = m_MaxRotationSpeed * kPhysics2DDeg2Rad;
    tuning.maxRotationSquared = tuning.maxRotation * tuning.maxRotation;
    tuning.baumgarte = m_BaumgarteScale;
    tuning.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    tuning.timeToSleep = m_TimeToSleep;
    tuning.linearSleepTolerance = m_LinearSleepTolerance;
    tuning.angularSleepTolerance = m_AngularSleepTolerance * kPhysics2DDeg2Rad;
    Box2D::SetTuning(tuning);
}

// A set bit means the two layers collide, so the result is the inverse of the bit. An invalid
// layer logs an error and counts as not ignored.
bool Physics2DSettings::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ZZ_LOG_ERROR("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1);
        return false;
    }
    // Data may hold a shorter matrix; missing entries collide with everything.
    if (static_cast<size_t>(layerA) >= m_LayerCollisionMatrix.size())
        return false;
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

// Changes only bit layerB of row layerA; the mirrored bit in row layerB is left alone. Invalid
// layers are skipped without a message.
void Physics2DSettings::SetLayerCollisionBit(int layerA, int layerB, bool collide)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
        return;
    // A short matrix from stored data is filled up first, with colliding rows, so the index below
    // is valid and the added layers behave as they did while missing.
    if (m_LayerCollisionMatrix.size() < static_cast<size_t>(kLayerCount))
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    if (collide)
        m_LayerCollisionMatrix[layerA] |= 1u << layerB;
    else
        m_LayerCollisionMatrix[layerA] &= ~(1u << layerB);
}

// The initializer is positional, so its order must match the member order of TuningValues;
// swapping two floats would still compile. Angles are returned in degrees.
Physics2DSettings::TuningValues Physics2DSettings::GetTuningValues() const
{
    return TuningValues{m_VelocityThreshold,   m_MaxLinearCorrection,        m_MaxAngularCorrection,
                        m_MaxTranslationSpeed, m_MaxRotationSpeed,           m_MinPenetrationForPenalty,
                        m_BaumgarteScale,      m_BaumgarteTimeOfImpactScale, m_TimeToSleep,
                        m_LinearSleepTolerance, m_AngularSleepTolerance};
}

// Only stores the values as given: clamping belongs to CheckConsistency and the push into Box2D to
// ApplyTuning, and neither runs here.
void Physics2DSettings::SetTuningValues(const TuningValues& values)
{
    m_VelocityThreshold = values.velocityThreshold;
    m_MaxLinearCorrection = values.maxLinearCorrection;
    m_MaxAngularCorrection = values.maxAngularCorrection;
    m_MaxTranslationSpeed = values.maxTranslationSpeed;
    m_MaxRotationSpeed = values.maxRotationSpeed;
    m_MinPenetrationForPenalty = values.minPenetrationForPenalty;
    m_BaumgarteScale = values.baumgarteScale;
    m_BaumgarteTimeOfImpactScale = values.baumgarteTimeOfImpactScale;
    m_TimeToSleep = values.timeToSleep;
    m_LinearSleepTolerance = values.linearSleepTolerance;
    m_AngularSleepTolerance = values.angularSleepTolerance;
}
