#pragma once
// Shadows of the forward loop and what the other loops share of them: the receiving
// set-up (shadow texture, matrices, fade and sample offsets), the cascade parameters and
// the blur that softens a collected texture. The forward loop's own shadow steps (its
// light's map, the screen-space collection through the receivers' shadow-collector passes)
// are ForwardRenderLoop members, defined with these. Main thread, inside a camera render.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>
#include <vector>

class Light;
class RenderTexture;
struct ActiveLight;
struct ShadowCascadeInfo;

// One shadowed light of a forward render (the main light uses the same record).
struct ShadowLightEntry
{
    const ActiveLight* light = nullptr;
    RenderTexture* shadowTexture = nullptr;
    Matrix4x4f worldToShadow;
    MinMaxAABB bounds;
};

struct ShadowCollectorItem
{
    // Bits 0-13 clip depth, 14-15 transform normalisation, 16-31 mesh batch key.
    uint32_t key;
    uint32_t materialKey;
    uint32_t objectIndex;
};

// The material of a built-in hidden shader found through the script mapper, made on first
// use and made again when its material or shader is gone. Null without the shader.
Material* GetHiddenShaderMaterial(const char* shaderName, PPtr<Material>& slot);

// "_World2Shadow", "_ShadowMapTexture", the fade values and the four sample offsets.
void SetupShadowReceiving(Camera& camera, const Light& light, RenderTexture* texture, const Matrix4x4f& worldToShadow,
                          bool keepFade);
// Cascade matrices 1-3, split distances and spheres into the built-ins.
void SetCascadeShaderParams(const ShadowCascadeInfo& cascades);
// The collected texture blurred with the built-in blur shader; the collected texture goes
// back to the pool. Without a blur shader the collected texture is returned as it is.
RenderTexture* BlurScreenShadowMap(RenderTexture* collected, float farClip, float softness, float softnessFade);
