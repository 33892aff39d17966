/*
 * Builds a height row by repeated halving of coarse cells. New sizes the array and stores the
 * settings, and Generate must run before the heights are read.
 */
#include "game/meshes/ground/MidpointProfile.h"

#include "game/meshes/ground/SurfaceDefaults.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"

using ZozezEngine::Mathf;

MidpointProfile* MidpointProfile::New(int32_t outputCount, int32_t step, float roughness, PeakList* peaks)
{
    auto* profile = Managed::New<MidpointProfile>();
    // 50 outputs give a span of 64 and 65 heights. A power-of-two step divides the span exactly,
    // so halving reaches every sample.
    const int32_t span = Mathf::NextPowerOfTwo(outputCount - 1 > 0 ? outputCount - 1 : 1);
    profile->heights = Managed::Array<float>::New(span + 1);
    profile->outputCount = outputCount;
    profile->step = Mathf::Clamp(step, 1, span);
    profile->roughness = roughness;
    profile->peaks = peaks;
    return profile;
}

void MidpointProfile::Generate()
{
    const float decay = Mathf::Pow(2.0F, Mathf::Lerp(SurfaceDefaults::roughnessExponentMin,
                                                     SurfaceDefaults::roughnessExponentMax, Mathf::Clamp01(roughness)));
    const int32_t size = heights->m_Length;
    for (float& h : *heights)
        h = -1.0F;
    // Coarse heights start between 0.05 and 0.95.
    for (int32_t k = 0; k < size; k += step)
        (*heights)[k] = ZozezEngine::Random::get_value() * 0.9F + 0.050000012F;
    float amplitude = decay * 0.9F;
    if (peaks != nullptr)
    {
        for (int32_t i = 0; i < peaks->get_Count(); ++i)
        {
            const ZozezEngine::Vector2 peak = peaks->get_Item(i);
            // Peaks snap to the nearest coarse sample: x 0.3 with 65 outputs and step 8 gives 2.4,
            // so index 16. A later peak on the same sample wins.
            const int32_t index =
                Mathf::RoundToInt(peak.x * static_cast<float>(outputCount - 1) / static_cast<float>(step)) * step;
            if (index >= 0 && index < size)
                (*heights)[index] = peak.y;
        }
    }
    // Step 8 fills samples 4, 12 and so on, then 2, 6, 10, then the odd ones. Step 1 leaves the
    // coarse heights as the result.
    for (int32_t s = step; s > 1; s /= 2)
    {
        const int32_t half = s / 2;
        for (int32_t k = 0; k + s < size; k += s)
            (*heights)[k + half] =
                ((*heights)[k] + (*heights)[k + s]) * 0.5F + (ZozezEngine::Random::get_value() - 0.5F) * amplitude;
        amplitude *= decay;
    }
}
