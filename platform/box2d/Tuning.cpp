/*
 * Holds one process-wide Tuning and passes restitution threshold changes on to all live worlds.
 * Two tables indexed by TuningField tell which fields take effect and what the library's built-in
 * values are. New fixtures pick the threshold up from GetTuning when they are created.
 */
#include "platform/box2d/Tuning.h"

#include "platform/box2d/detail/Box2DWorldRecord.h"

namespace Box2D
{
namespace
{
Tuning s_Tuning;

// Only the skin (set on each shape) and the restitution threshold (set on each fixture)
// are reachable from outside the packaged library.
constexpr bool kTuningApplied[] = {
    true,  // PolygonRadius
    true,  // VelocityThreshold
    false, // MaxLinearCorrection
    false, // MaxAngularCorrection
    false, // MaxTranslation
    false, // MaxRotation
    false, // Baumgarte
    false, // ToiBaumgarte
    false, // TimeToSleep
    false, // LinearSleepTolerance
    false, // AngularSleepTolerance
};
// Catches a missing entry but not a wrong order; a new field needs its entry at the same position
// in both tables.
static_assert(sizeof(kTuningApplied) / sizeof(kTuningApplied[0]) == static_cast<size_t>(TuningField::Count),
              "one entry per tuning field");

constexpr float kLibraryValues[] = {
    b2_polygonRadius,  1.0F * b2_lengthUnitsPerMeter, b2_maxLinearCorrection, b2_maxAngularCorrection,
    b2_maxTranslation, b2_maxRotation,       b2_baumgarte,           b2_toiBaumgarte,
    b2_timeToSleep,    b2_linearSleepTolerance, b2_angularSleepTolerance,
};
static_assert(sizeof(kLibraryValues) / sizeof(kLibraryValues[0]) == static_cast<size_t>(TuningField::Count),
              "one entry per tuning field");
} // namespace

bool IsTuningFieldApplied(TuningField field)
{
    const auto index = static_cast<size_t>(field);
    // The index is unsigned, so one upper bound check covers every out-of-range value.
    return index < static_cast<size_t>(TuningField::Count) && kTuningApplied[index];
}

float GetLibraryTuningValue(TuningField field)
{
    const auto index = static_cast<size_t>(field);
    return index < static_cast<size_t>(TuningField::Count) ? kLibraryValues[index] : 0.0F;
}

void SetTuning(const Tuning& tuning)
{
    // Must be compared before the assignment overwrites the old value. Other fields are only
    // stored, so existing shapes keep their skin.
    const bool thresholdChanged = tuning.velocityThreshold != s_Tuning.velocityThreshold;
    s_Tuning = tuning;
    if (!thresholdChanged)
        return;
    for (detail::WorldRecord* record : detail::LiveWorlds())
    {
        for (b2Body* body = record->world.GetBodyList(); body != nullptr; body = body->GetNext())
            for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
                fixture->SetRestitutionThreshold(tuning.velocityThreshold);
        // Contacts cache a threshold mixed from their two fixtures, so they are reset only after
        // every fixture has the new value.
        for (b2Contact* contact = record->world.GetContactList(); contact != nullptr; contact = contact->GetNext())
            contact->ResetRestitutionThreshold();
    }
}

// The reference stays valid and shows later SetTuning changes; copy it to keep a snapshot.
const Tuning& GetTuning()
{
    return s_Tuning;
}
} // namespace Box2D
