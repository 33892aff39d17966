#pragma once
// The solver's tuning values. The packaged Box2D compiles most of them in; this record
// keeps every value the engine sets, and the layer applies those the library lets a
// caller change (see kTuningApplied). Process-wide, main thread only.

#include <cstdint>

namespace Box2D
{
struct Tuning
{
    float polygonRadius = 0.01F;          // skin of polygons and edges made afterwards
    float velocityThreshold = 1.0F;       // restitution threshold of every fixture
    float maxLinearCorrection = 0.2F;
    float maxAngularCorrection = 0.13962634F;   // radians
    float maxTranslation = 2.0F;
    float maxTranslationSquared = 4.0F;
    float maxRotation = 1.5707964F;             // radians
    float maxRotationSquared = 2.4674013F;
    float baumgarte = 0.2F;
    float toiBaumgarte = 0.75F;
    float timeToSleep = 0.5F;
    float linearSleepTolerance = 0.01F;
    float angularSleepTolerance = 0.034906585F; // radians
};

enum class TuningField : int32_t
{
    PolygonRadius,
    VelocityThreshold,
    MaxLinearCorrection,
    MaxAngularCorrection,
    MaxTranslation,
    MaxRotation,
    Baumgarte,
    ToiBaumgarte,
    TimeToSleep,
    LinearSleepTolerance,
    AngularSleepTolerance,
    Count,
};

// Whether setting the field changes the simulation (true) or is only kept (false,
// compiled into the library).
bool IsTuningFieldApplied(TuningField field);
// The value the library itself uses for a field (its compiled constant for the fields
// it does not let callers change).
float GetLibraryTuningValue(TuningField field);

// Stores the record. The polygon radius is given by callers to the shapes they make
// (GetTuning().polygonRadius); the velocity threshold goes to every fixture of every
// live world now and to fixtures created later.
void SetTuning(const Tuning& tuning);
const Tuning& GetTuning();
} // namespace Box2D
