#pragma once
// The setting records of the four height-profile methods and the table of named presets the
// surface generator starts from. A record copies its values (never its name) from another of
// its own kind, and applies them to the generator's record of that kind. Main thread.

#include "platform/runtime/CoreLibrary.h"

#include <cstdint>

class SurfaceGenerator;

class GeneratorPreset : public System::Object
{
    ZZ_CLASS_EX(GeneratorPreset, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, name);
};

// Octave value noise.
class NoiseSettings : public GeneratorPreset
{
    ZZ_CLASS_EX(NoiseSettings, GeneratorPreset, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(int32_t, octaves);
    // First-octave samples per unit of the area's width.
    ZZ_FIELD(float, frequency);
    ZZ_FIELD(float, persistence);

    static NoiseSettings* New(const char* name, int32_t octaves, float frequency, float persistence);
    // Another kind of record raises InvalidCastException.
    void CopyFrom(GeneratorPreset* other);
    ZZ_METHOD(CopyFrom);
    NoiseSettings* Clone();
    ZZ_METHOD(Clone);
    void ApplyTo(SurfaceGenerator* generator);
    ZZ_METHOD(ApplyTo);
};

// Midpoint displacement.
class MidpointSettings : public GeneratorPreset
{
    ZZ_CLASS_EX(MidpointSettings, GeneratorPreset, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(float, cellSize);
    ZZ_FIELD(float, roughness);
    ZZ_FIELD(bool, usePeaks);

    static MidpointSettings* New(const char* name, float cellSize, float roughness, bool usePeaks);
    void CopyFrom(GeneratorPreset* other);
    ZZ_METHOD(CopyFrom);
    MidpointSettings* Clone();
    ZZ_METHOD(Clone);
    void ApplyTo(SurfaceGenerator* generator);
    ZZ_METHOD(ApplyTo);
};

// Peaks and valleys.
class PeakSettings : public GeneratorPreset
{
    ZZ_CLASS_EX(PeakSettings, GeneratorPreset, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    // 0 linear, 1 eased, 2 plateau.
    ZZ_FIELD(int32_t, mode);
    // Peaks per unit of the area's width.
    ZZ_FIELD(float, density);
    ZZ_FIELD(float, randomHeightChance);
    ZZ_FIELD(float, shape);
    ZZ_FIELD(bool, usePeaks);

    static PeakSettings* New(const char* name, int32_t mode, float density, float randomHeightChance, float shape,
                             bool usePeaks);
    void CopyFrom(GeneratorPreset* other);
    ZZ_METHOD(CopyFrom);
    PeakSettings* Clone();
    ZZ_METHOD(Clone);
    void ApplyTo(SurfaceGenerator* generator);
    ZZ_METHOD(ApplyTo);
};

// A random walk of slopes.
class WalkSettings : public GeneratorPreset
{
    ZZ_CLASS_EX(WalkSettings, GeneratorPreset, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(float, turn);
    // Segments per unit of the area's width.
    ZZ_FIELD(float, segmentFrequency);
    // 0 .. 2; 2 is a flat line.
    ZZ_FIELD(float, flatness);

    static WalkSettings* New(const char* name, float turn, float segmentFrequency, float flatness);
    void CopyFrom(GeneratorPreset* other);
    ZZ_METHOD(CopyFrom);
    WalkSettings* Clone();
    ZZ_METHOD(Clone);
    void ApplyTo(SurfaceGenerator* generator);
    ZZ_METHOD(ApplyTo);
};

// The named presets, one array per method kind (0 noise, 1 midpoint, 2 peaks, 3 walk), built
// on first use; kind 4 has none.
class GeneratorPresetTable : public System::Object
{
    ZZ_CLASS_EX(GeneratorPresetTable, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr int32_t kNoise = 0;
    static constexpr int32_t kMidpoint = 1;
    static constexpr int32_t kPeaks = 2;
    static constexpr int32_t kWalk = 3;
    static constexpr int32_t kKindCount = 5;

    ZZ_STATIC_FIELD(Managed::Array<Managed::Array<GeneratorPreset*>*>*, presets);

    // The kind's presets; null for kind 4 and for kinds out of range.
    static Managed::Array<GeneratorPreset*>* GetPresets(int32_t kind);
    ZZ_METHOD(GetPresets);
    // A nameless clone of the kind's entry 0, or null.
    static GeneratorPreset* GetDefault(int32_t kind);
    ZZ_METHOD(GetDefault);
    // The kind's preset of that name, or null.
    static GeneratorPreset* Find(int32_t kind, const char* name);
};

// The generator the records apply to, complete wherever they are.
#include "game/meshes/ground/SurfaceGenerator.h"
