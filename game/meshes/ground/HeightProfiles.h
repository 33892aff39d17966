#pragma once
// HeightProfiles: the four methods that fill L heights (normalised to 0 .. 1 of the area's
// height) for an area of width W: octave noise, midpoint displacement, peaks and valleys and
// a random walk of slopes, with the peak-list builder they share and the normalisation.
// Each method normalises its own result as its kind requires. Randomness comes from the
// engine's global generator, which nothing here seeds. Main thread.

#include "game/meshes/ground/GeneratorPresets.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/List.h"

class HeightProfiles : public System::Object
{
    ZZ_CLASS_EX(HeightProfiles, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    using PointList = System::Collections::Generic::List<ZozezEngine::Vector2>;

    // Always normalised.
    static void Noise(NoiseSettings* settings, Managed::Array<float>* values, ZozezEngine::Rect rect);
    ZZ_METHOD(Noise);
    // Normalised unless it uses the user peaks (then clamped to 0 .. 1).
    static void Midpoint(MidpointSettings* settings, Managed::Array<float>* values, ZozezEngine::Rect rect,
                         PointList* userPeaks);
    ZZ_METHOD(Midpoint);
    // Never normalised.
    static void Peaks(PeakSettings* settings, Managed::Array<float>* values, ZozezEngine::Rect rect,
                      PointList* userPeaks);
    ZZ_METHOD(Peaks);
    // Always normalised.
    static void Walk(WalkSettings* settings, Managed::Array<float>* values, ZozezEngine::Rect rect);
    ZZ_METHOD(Walk);

    // (v - min) / (max - min); a constant array stays as it is.
    static void Normalize(Managed::Array<float>* values);
    ZZ_METHOD(Normalize);
    // At least two points in 0 .. 1: the user peaks (area space, mapped into the rectangle),
    // then random ones (a random height with the chance, else 0); the random heights are
    // scaled to reach 1 unless a user peak does.
    static PointList* BuildPeakList(int32_t count, float randomHeightChance, bool useUserPeaks, ZozezEngine::Rect rect,
                                    PointList* userPeaks);
    ZZ_METHOD(BuildPeakList);
};
