/*
 * Builds one requested matrix at a time from the transform pointers, keeping nothing between
 * calls. ComputeBuiltinInstanceMatrix chooses the case by index; the inverse and normal cases
 * first take the mesh scale out of the world matrix, while the plain ones use it as given. An
 * index outside the handled ones gives the identity.
 */
#include "Runtime/GfxDevice/opengles/BuiltinMatricesGLES.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/MatrixKernels.h"

#include <cmath>

namespace
{
Matrix4x4f Product(const float* a, const Matrix4x4f& b)
{
    Matrix4x4f result(a);
    result *= b;
    return result;
}

// Formed straight into the returned matrix: the GLES3 device asks for it on every draw.
Matrix4x4f ModelViewProjection(const TransformStateGLES& t)
{
    Matrix4x4f mvp;
    MultiplyMatrices4x4(t.projection, t.worldView, mvp.m_Data);
    return mvp;
}

// The world matrix with the uniform scale of a type-1 mesh divided out.
Matrix4x4f UnscaledWorld(const TransformStateGLES& t)
{
    Matrix4x4f world(t.world);
    if (t.transformType != 1)
        return world;
    // Only the upper 3x3 is touched, so the translation survives: with inverseScale 0.5, an axis
    // of length 2 becomes 1 and the position stays put.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            world.Get(row, column) *= t.inverseScale;
    return world;
}

Matrix4x4f TextureUnitMatrix(int unit, const TransformStateGLES& t, const FixedFunctionInputsGLES& units)
{
    if (unit >= units.textureCount)
        return Matrix4x4f::identity;
    const TextureUnitStateGLES& state = units.units[unit];
    switch (state.texGen)
    {
    case kTexGenEyeLinear: return Product(state.matrix, Matrix4x4f(t.worldView));
    case kTexGenCubeReflect:
    case kTexGenCubeNormal:
    {
        // Rotation only, normalised by the length of the world's x axis.
        Matrix4x4f m(t.worldView);
        // The scale is measured on the world matrix alone, so the view is taken to be unscaled. A
        // zero-length axis keeps the factor 1 rather than dividing by zero.
        const Vector3f axis = Matrix4x4f(t.world).GetAxisX();
        const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        const float scale = length > 0.0f ? 1.0f / length : 1.0f;
        for (int k = 0; k < 12; ++k)
            m[k] *= scale;
        m.SetPosition(Vector3f(0, 0, 0));
        return m;
    }
    case kTexGenDisabled:
    case kTexGenSphereMap:
    case kTexGenObject: return state.identityMatrix ? Matrix4x4f::identity : Matrix4x4f(state.matrix);
    default: ZZ_LOG_ERROR("Unknown TexGen mode %d", state.texGen); return Matrix4x4f::identity;
    }
}
} // namespace

Matrix4x4f ComputeBuiltinInstanceMatrix(int index, const TransformStateGLES& t, const FixedFunctionInputsGLES& units)
{
    Matrix4x4f result;
    switch (index)
    {
    case kShaderInstanceMatMVP: return ModelViewProjection(t);
    case kShaderInstanceMatMV: return Matrix4x4f(t.worldView);
    case kShaderInstanceMatM: return Matrix4x4f(t.world);
    case kShaderInstanceMatInvM: Matrix4x4f::InvertAffine(UnscaledWorld(t), result); return result;
    case kShaderInstanceMatTransMV: result = Matrix4x4f(t.worldView); return result.Transpose();
    case kShaderInstanceMatInvTransMV:
    case kShaderInstanceMatNormalMatrix:
    {
        // For type 1 the product is rebuilt, because the stored worldView still contains the
        // scale. A pure rotation is its own inverse transpose, so the normal matrix can then skip
        // the inversion.
        const Matrix4x4f worldView = t.transformType == 1 ? Product(t.view, UnscaledWorld(t)) : Matrix4x4f(t.worldView);
        if (index == kShaderInstanceMatNormalMatrix)
            return worldView;
        Matrix4x4f::InvertAffine(worldView, result);
        return result.Transpose();
    }
    default:
        if (index >= kShaderInstanceMatTexture0 && index <= kShaderInstanceMatTexture7)
            return TextureUnitMatrix(index - kShaderInstanceMatTexture0, t, units);
        return Matrix4x4f::identity;
    }
}

void ComputeFogParamsGLES(const GfxFogParams& fog, float out[4])
{
    // The shaders evaluate fog with exp2: 1.442695 is 1/ln 2, which turns exp2 into exp, and
    // 1.2011224 is its square root because the exp2 mode squares the product.
    out[0] = fog.density * 1.2011224f;
    out[1] = fog.density * 1.442695f;
    out[2] = 0.0f;
    out[3] = 0.0f;
    const float range = fog.end - fog.start;
    if (std::abs(range) > 0.0001f)
    {
        // Start 10 and end 110 give -0.01 and 1.1, so the factor is 1 at depth 10 and 0 at 110.
        out[2] = -1.0f / range;
        out[3] = fog.end / range;
    }
}
