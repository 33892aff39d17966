/*
 * Holds four kinds of setting records and a table of ready-made ones. In every kind CopyFrom does
 * the real work: Clone copies into a fresh nameless record, and ApplyTo copies into the
 * generator's own record. The table is built at the first GetPresets call, through which
 * GetDefault and Find also go. GetDefault gives out a copy, while GetPresets and Find give out the
 * table's shared objects.
 */
#include "game/meshes/ground/GeneratorPresets.h"

#include "game/meshes/ground/SurfaceGenerator.h"
#include "platform/runtime/Strings.h"

#include <cstring>

namespace
{
// Eight distinct names; the table reuses some across kinds.
constexpr const char* kRolling = "Rolling";
constexpr const char* kFine = "Fine";
constexpr const char* kChoppy = "Choppy";
constexpr const char* kGentle = "Gentle";
constexpr const char* kRough = "Rough";
constexpr const char* kMesas = "Mesas";
constexpr const char* kSpikes = "Spikes";
constexpr const char* kFlat = "Flat";

// A null name leaves the record nameless, which is how the Clone methods use it.
template <class T> T* Named(const char* name)
{
    T* record = Managed::New<T>();
    record->name = name != nullptr ? Managed::NewString(name) : nullptr;
    return record;
}

// Entry 0 of each array is what GetDefault clones, so reordering the presets changes the defaults.
// The table has five slots and four are filled; the last stays null.
Managed::Array<Managed::Array<GeneratorPreset*>*>* BuildTable()
{
    auto* table = Managed::Array<Managed::Array<GeneratorPreset*>*>::New(GeneratorPresetTable::kKindCount);
    auto* noise = Managed::Array<GeneratorPreset*>::New(3);
    (*noise)[0] = NoiseSettings::New(kRolling, 3, 0.02F, 0.3F);
    (*noise)[1] = NoiseSettings::New(kFine, 11, 0.001F, 0.51F);
    (*noise)[2] = NoiseSettings::New(kChoppy, 2, 0.117F, 0.155F);
    auto* midpoint = Managed::Array<GeneratorPreset*>::New(3);
    (*midpoint)[0] = MidpointSettings::New(kGentle, 0.025F, 0.082F, false);
    (*midpoint)[1] = MidpointSettings::New(kFine, 0.001F, 0.709F, false);
    (*midpoint)[2] = MidpointSettings::New(kRough, 0.084F, 0.327F, false);
    auto* peaks = Managed::Array<GeneratorPreset*>::New(3);
    (*peaks)[0] = PeakSettings::New(kRolling, 1, 0.025F, 0.755F, 0.21F, false);
    (*peaks)[1] = PeakSettings::New(kMesas, 2, 0.012F, 0.664F, 0.21F, false);
    (*peaks)[2] = PeakSettings::New(kSpikes, 1, 0.037F, 0.237F, 0.21F, false);
    auto* walk = Managed::Array<GeneratorPreset*>::New(2);
    (*walk)[0] = WalkSettings::New(kRolling, 56.0F, 0.5F, 0.855F);
    (*walk)[1] = WalkSettings::New(kFlat, 39.0F, 0.269F, 2.0F);
    (*table)[GeneratorPresetTable::kNoise] = noise;
    (*table)[GeneratorPresetTable::kMidpoint] = midpoint;
    (*table)[GeneratorPresetTable::kPeaks] = peaks;
    (*table)[GeneratorPresetTable::kWalk] = walk;
    return table;
}
} // namespace

NoiseSettings* NoiseSettings::New(const char* name, int32_t octaves, float frequency, float persistence)
{
    auto* record = Named<NoiseSettings>(name);
    record->octaves = octaves;
    record->frequency = frequency;
    record->persistence = persistence;
    return record;
}

// The cast comes before the first assignment, so a record of the wrong kind raises and leaves this
// one unchanged. A new field must be added here, or Clone and ApplyTo will both lose it.
void NoiseSettings::CopyFrom(GeneratorPreset* other)
{
    auto* source = Managed::Cast<NoiseSettings>(other);
    octaves = source->octaves;
    frequency = source->frequency;
    persistence = source->persistence;
}

NoiseSettings* NoiseSettings::Clone()
{
    auto* copy = Named<NoiseSettings>(nullptr);
    copy->CopyFrom(this);
    return copy;
}

// Copies values into the record the generator already holds instead of handing over this one, so
// later changes to the generator's settings do not reach a shared preset.
void NoiseSettings::ApplyTo(SurfaceGenerator* generator)
{
    generator->noise->CopyFrom(this);
}

MidpointSettings* MidpointSettings::New(const char* name, float cellSize, float roughness, bool usePeaks)
{
    auto* record = Named<MidpointSettings>(name);
    record->cellSize = cellSize;
    record->roughness = roughness;
    record->usePeaks = usePeaks;
    return record;
}

// As with noise, the cast guards against a half-made copy, and the name is left alone.
void MidpointSettings::CopyFrom(GeneratorPreset* other)
{
    auto* source = Managed::Cast<MidpointSettings>(other);
    cellSize = source->cellSize;
    roughness = source->roughness;
    usePeaks = source->usePeaks;
}

MidpointSettings* MidpointSettings::Clone()
{
    auto* copy = Named<MidpointSettings>(nullptr);
    copy->CopyFrom(this);
    return copy;
}

// The generator's midpoint record must already exist; only its values are replaced.
void MidpointSettings::ApplyTo(SurfaceGenerator* generator)
{
    generator->midpoint->CopyFrom(this);
}

PeakSettings* PeakSettings::New(const char* name, int32_t mode, float density, float randomHeightChance, float shape,
                                bool usePeaks)
{
    auto* record = Named<PeakSettings>(name);
    record->mode = mode;
    record->density = density;
    record->randomHeightChance = randomHeightChance;
    record->shape = shape;
    record->usePeaks = usePeaks;
    return record;
}

// All five values travel together, since shape and mode are set as a pair by the presets: Mesas
// has mode 2, the other two mode 1.
void PeakSettings::CopyFrom(GeneratorPreset* other)
{
    auto* source = Managed::Cast<PeakSettings>(other);
    mode = source->mode;
    density = source->density;
    randomHeightChance = source->randomHeightChance;
    shape = source->shape;
    usePeaks = source->usePeaks;
}

PeakSettings* PeakSettings::Clone()
{
    auto* copy = Named<PeakSettings>(nullptr);
    copy->CopyFrom(this);
    return copy;
}

void PeakSettings::ApplyTo(SurfaceGenerator* generator)
{
    generator->peaks->CopyFrom(this);
}

WalkSettings* WalkSettings::New(const char* name, float turn, float segmentFrequency, float flatness)
{
    auto* record = Named<WalkSettings>(name);
    record->turn = turn;
    record->segmentFrequency = segmentFrequency;
    record->flatness = flatness;
    return record;
}

// Copies the three values that make up a walk; Flat, for example, carries 39, 0.269 and 2.
void WalkSettings::CopyFrom(GeneratorPreset* other)
{
    auto* source = Managed::Cast<WalkSettings>(other);
    turn = source->turn;
    segmentFrequency = source->segmentFrequency;
    flatness = source->flatness;
}

WalkSettings* WalkSettings::Clone()
{
    auto* copy = Named<WalkSettings>(nullptr);
    copy->CopyFrom(this);
    return copy;
}

void WalkSettings::ApplyTo(SurfaceGenerator* generator)
{
    generator->walk->CopyFrom(this);
}

// The array returned is the table's own, so a write to it or its records is seen by every later
// caller. Kind 4 passes the range test and yields the empty slot; 5 and -1 fail it.
Managed::Array<GeneratorPreset*>* GeneratorPresetTable::GetPresets(int32_t kind)
{
    if (presets == nullptr)
        presets = BuildTable();
    if (kind < 0 || kind >= presets->m_Length)
        return nullptr;
    return (*presets)[kind];
}

GeneratorPreset* GeneratorPresetTable::GetDefault(int32_t kind)
{
    Managed::Array<GeneratorPreset*>* list = GetPresets(kind);
    if (list == nullptr || list->m_Length == 0)
        return nullptr;
    // The base record has no Clone, so the concrete kind must be found first. Kind 1, for
    // instance, gives a nameless copy of Gentle with 0.025, 0.082 and false. The final cast raises
    // for a record of a kind not listed here.
    GeneratorPreset* first = (*list)[0];
    if (auto* noise = Managed::As<NoiseSettings>(first))
        return noise->Clone();
    if (auto* midpoint = Managed::As<MidpointSettings>(first))
        return midpoint->Clone();
    if (auto* peak = Managed::As<PeakSettings>(first))
        return peak->Clone();
    return Managed::Cast<WalkSettings>(first)->Clone();
}

// The kind matters because names repeat: Fine is an 11-octave noise record under kind 0 and a
// midpoint record under kind 1. The result is the shared preset, so clone it before changing it.
GeneratorPreset* GeneratorPresetTable::Find(int32_t kind, const char* name)
{
    Managed::Array<GeneratorPreset*>* list = GetPresets(kind);
    if (list == nullptr || name == nullptr)
        return nullptr;
    for (GeneratorPreset* preset : *list)
        if (preset->name != nullptr && Managed::StringEqualsUtf8(preset->name, name))
            return preset;
    return nullptr;
}
