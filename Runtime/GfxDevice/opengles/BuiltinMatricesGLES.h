#pragma once
// The per-draw built-in matrices of the OpenGL ES devices (model-view-projection,
// model-view and their inverses and transposes, the normal matrix and the eight
// fixed-function texture matrices) computed from the current transforms and texture
// units, and the fog parameter vector the generated programmes read. Pure functions.

#include "Runtime/Math/Matrix4x4.h"

struct FixedFunctionInputsGLES;
struct GfxFogParams;

struct TransformStateGLES
{
    const float* world = nullptr;
    const float* view = nullptr;
    const float* projection = nullptr;
    const float* worldView = nullptr; // view x world, up to date
    int32_t transformType = 0;         // 1: uniformly scaled mesh
    float inverseScale = 1.0f;         // taken out of the world matrix for transform type 1
};

// The value of built-in instance matrix `index` (BuiltinShaderInstanceMatrixParam).
Matrix4x4f ComputeBuiltinInstanceMatrix(int index, const TransformStateGLES& transforms,
                                        const FixedFunctionInputsGLES& units);

// (density x 1.2011224, density x 1.442695, -1/(end - start), end/(end - start)); the last
// two are 0 when the range is nearly empty.
void ComputeFogParamsGLES(const GfxFogParams& fog, float out[4]);
