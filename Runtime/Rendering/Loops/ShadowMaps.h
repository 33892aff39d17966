#pragma once
// Shadow-map rendering: for one shadowed light, sizes a pooled render texture from the
// light's screen footprint and the video-memory budget, culls its shadow casters, builds
// the light's projection (a perspective for spot lights, six cube faces for point lights,
// one, two or four fitted cascades for directional lights) and draws the casters with
// their shadow-caster passes. Main thread, inside a camera render.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <vector>

class Light;
class RenderTexture;
struct ActiveLight;
struct CameraCullingParameters;
struct MinMaxAABB;
struct Rectf;
struct ShadowCaster;
struct ShadowCasterPart;

// What a rendered shadow map hands to the receivers: per cascade its world-to-shadow
// matrix (zero beyond the count, identity for a cascade drawn nothing), the split
// distances and the cascade spheres (centre, squared radius).
struct ShadowCascadeInfo
{
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
};

// The light's shadow resolution (0 low .. 3 very high), or the quality level's for -1.
int GetLightShadowResolution(const Light& light);
// A cascade count from data as drawn: 1, 2 or 4; others become the next lower one (logged once).
int ClampShadowCascadeCount(int count);
// The square size of a light's map before the memory budget: lightType 0 spot, 1
// directional, 2 point; rect is the light's screen rectangle in viewport fractions.
int CalculateShadowMapSize(int lightType, float viewportWidth, float viewportHeight, const Rectf& rect,
                           int resolutionShift);
// The map of one light, or null (no receivers, no casters, no cube-map support, no memory).
// The caller gives the texture back to the temporary pool after drawing the light.
RenderTexture* RenderLightShadowMap(CameraCullingParameters& params, const ActiveLight& light,
                                    const MinMaxAABB& receiverBounds, ShadowCascadeInfo& outCascades);
// Draws the casters whose cascade mask has the cascade's bit, front to back per material.
void RenderShadowCasters(int cascade, const std::vector<ShadowCaster>& casters,
                         const std::vector<ShadowCasterPart>& parts);
