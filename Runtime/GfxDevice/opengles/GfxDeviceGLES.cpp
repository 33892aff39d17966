#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GpuSubProgram.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/BuiltinMatricesGLES.h"
#include "Runtime/GfxDevice/opengles/FixedFunctionShaderGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>

namespace
{
// Parameters whose uploaded values change only when the shaders are set again.
bool ReadsOwnValuesOnly(const GpuProgramParameters& params)
{
    if (!params.GetTextureParams().empty() || !params.GetConstantBuffers().empty())
        return false;
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
    {
        const uint32_t kind = uint32_t(param.nameID) & kPropertyNameKindMask;
        if (kind == kPropertyNameBuiltinVector || kind == kPropertyNameBuiltinMatrix)
            return false;
    }
    return true;
}

int MVPOnlyLocation(const BuiltinShaderParamIndices& table)
{
    if (BuiltinMatrixMaskGLES(table) != 1u << kShaderInstanceMatMVP || table.vec[kShaderInstanceVecScale].location >= 0)
        return -1;
    const BuiltinParamIndex& mvp = table.mat[kShaderInstanceMatMVP];
    return mvp.count < 0 && !(mvp.rows == 3 && mvp.cols == 3) ? mvp.location : -1;
}
} // namespace

uint32_t BuiltinMatrixMaskGLES(const BuiltinShaderParamIndices& table)
{
    uint32_t mask = 0;
    for (int i = 0; i < kShaderInstanceMatCount; ++i)
        if (table.mat[i].location >= 0)
            mask |= 1u << i;
    return mask;
}

void GfxDeviceGLES::SetFFLighting(bool on, bool separateSpecular, int32_t colorMaterial)
{
    m_FF.lighting = on;
    m_FF.separateSpecular = separateSpecular;
    m_FF.colorMaterial = colorMaterial;
}

void GfxDeviceGLES::SetAmbient(const float color[4])
{
    std::memcpy(m_Ambient, color, sizeof(m_Ambient));
}

void GfxDeviceGLES::SetLight(int32_t light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kMaxEmulatedVertexLights)
        return;
    SetupVertexLightParams(*this, light, data);
    m_FF.lightTypes[light] = data.type;
}

void GfxDeviceGLES::EnableFog(const GfxFogParams& fog)
{
    m_FogCache = fog;
}

void GfxDeviceGLES::DisableFog()
{
    m_FogCache.mode = kFogDisabled;
    m_FogCache.density = 0.0f;
}

void GfxDeviceGLES::GetViewport(int32_t out[4]) const
{
    std::memcpy(out, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceGLES::GetScissorRect(int32_t out[4]) const
{
    std::memcpy(out, m_Scissor, sizeof(m_Scissor));
}

intptr_t GfxDeviceGLES::GetNativeTextureID(TextureID texture)
{
    return intptr_t(GetGLTextureForID(texture));
}

int GfxDeviceGLES::CreateShaderParameters(GpuSubProgram* subProgram, int32_t fogMode)
{
    if (subProgram == nullptr || fogMode < 0 || fogMode >= kFogModeCount)
        return 0;
    GpuProgram* program = subProgram->GetGpuProgram();
    if (program == nullptr || program->GetProgramType() != kGpuProgramGLSL)
        return 0;
    return static_cast<GlslGpuProgramGLES*>(program)->CreateFogVariant(fogMode, subProgram->GetParams(fogMode));
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                         const GpuProgramParameters* const params[kShaderTypeCount],
                                         const uint8_t* const paramsBuffer[kShaderTypeCount])
{
    GpuProgram* program = programs[0];
    const bool usable = program != nullptr && params[0] != nullptr && program->GetProgramType() == kGpuProgramGLSL &&
                        program->IsSupported();
    m_ActiveProgram = usable ? static_cast<GlslGpuProgramGLES*>(program) : nullptr;
    m_ActiveParams = usable ? params[0] : nullptr;
    m_ActiveParamsBuffer.clear();
    if (usable && paramsBuffer[0] != nullptr)
        m_ActiveParamsBuffer.assign(paramsBuffer[0], paramsBuffer[0] + params[0]->GetValuesSize());
    m_ActiveParamsOwnValuesOnly = usable && ReadsOwnValuesOnly(*params[0]);
    m_ActiveBuiltinMatrices = usable ? BuiltinMatrixMaskGLES(params[0]->GetBuiltinParams()) : 0u;
    m_ActiveMVPOnlyLocation = usable ? MVPOnlyLocation(params[0]->GetBuiltinParams()) : -1;
    m_ActiveParamsUploaded = false;
}

void GfxDeviceGLES::DestroyGpuProgramParameters(GpuProgramParameters* params)
{
    if (params != nullptr && params == m_ActiveParams)
    {
        m_ActiveParams = nullptr;
        m_ActiveProgram = nullptr;
        m_ActiveParamsUploaded = false;
    }
    delete params;
}

int GfxDeviceGLES::ApplyActiveProgram()
{
    // Fog variants upload fog values each draw; variant 0 of unchanged parameters needs
    // nothing but to be current.
    const bool variantZero = m_FogCache.mode <= kFogDisabled;
    if (m_ActiveParamsUploaded && variantZero && m_ActiveProgram->GetApplyCount() == m_ActiveParamsApplyCount)
    {
        UseProgramGLES(m_ActiveProgram->GetGLProgram());
        return 0;
    }
    const uint8_t* buffer = m_ActiveParamsBuffer.empty() ? nullptr : m_ActiveParamsBuffer.data();
    const int variant = m_ActiveProgram->ApplyGlslProgram(*m_ActiveParams, buffer, m_BuiltinValues, m_FogCache);
    m_ActiveParamsUploaded =
        m_ActiveParamsOwnValuesOnly && variantZero && variant == 0 && m_ActiveProgram->GetGLProgram() != 0;
    m_ActiveParamsApplyCount = m_ActiveProgram->GetApplyCount();
    return variant;
}

void GfxDeviceGLES::ApplyBuiltinMatrices(const BuiltinShaderParamIndices& table, uint32_t usedMatrices,
                                         const std::vector<int>* locationMap, const GpuProgramParameters* params)
{
    // Block members keep their offset; plain uniforms of a fog variant take its location.
    auto mapped = [locationMap](const BuiltinParamIndex& entry) {
        if (entry.count >= 0 || locationMap == nullptr || entry.location < 0)
            return entry.location;
        return size_t(entry.location) < locationMap->size() ? (*locationMap)[size_t(entry.location)] : -1;
    };
    for (; usedMatrices != 0; usedMatrices &= usedMatrices - 1)
    {
        const int i = __builtin_ctz(usedMatrices);
        const BuiltinParamIndex& entry = table.mat[i];
        const int location = mapped(entry);
        const bool inBlock = entry.count >= 0;
        if (!inBlock && location < 0)
            continue;
        if (i == kShaderInstanceMatMVP && !inBlock && !(entry.rows == 3 && entry.cols == 3))
        {
            UploadModelViewProjection(location);
            continue;
        }
        const Matrix4x4f value = ComputeBuiltinInstanceMatrix(i, CurrentTransforms(), m_FF);
        if (inBlock)
            WriteBuiltinToBlock(entry, params, value.GetPtr(), 64);
        else
            SetMatrixUniformGLES(entry, location, value);
    }
    const BuiltinParamIndex& scale = table.vec[kShaderInstanceVecScale];
    if (scale.location < 0)
        return;
    const BuiltinVector& v = m_BuiltinValues.instanceScale;
    const float values[4] = {v.x, v.y, v.z, v.w};
    const int components = std::clamp<int>(scale.rows, 1, 4);
    if (scale.count >= 0)
        WriteBuiltinToBlock(scale, params, values, components * 4);
    else if (const int location = mapped(scale); location >= 0)
        SetFloatVectorUniformGLES(location, components, values);
}

void GfxDeviceGLES::ApplyFixedFunctionProgram()
{
    BuiltinShaderValues& values = m_BuiltinValues;
    values.Vec(kShaderVecLightModelAmbient) = ToBuiltinVectorGLES(m_Ambient);
    for (int i = 0; i < m_FF.textureCount; ++i)
        values.Vec(kShaderVecFFTextureEnvColor0 + i) = ToBuiltinVectorGLES(m_FF.units[i].envColor);
    FixedFunctionProgramGLES* program =
        GetFixedFunctionProgramGLES(MakeFixedFunctionState(m_FF, std::max<int>(m_FogCache.mode, 0)));
    program->ApplyFixedFunctionProgram(values);
    if (program->GetGLProgram() != 0)
    {
        const BuiltinShaderParamIndices& table = program->GetParams().GetBuiltinParams();
        ApplyBuiltinMatrices(table, BuiltinMatrixMaskGLES(table), nullptr, nullptr);
    }
}

void GfxDeviceGLES::UpdateLitAndFoggedValues()
{
    BuiltinShaderValues& values = m_BuiltinValues;
    if (m_FF.lighting)
    {
        values.Vec(kShaderVecFFMatEmission) = ToBuiltinVectorGLES(m_MatEmissive);
        values.Vec(kShaderVecFFMatAmbient) = ToBuiltinVectorGLES(m_MatAmbient);
        values.Vec(kShaderVecFFMatDiffuse) = ToBuiltinVectorGLES(m_MatDiffuse);
        values.Vec(kShaderVecFFMatSpecular) = ToBuiltinVectorGLES(m_MatSpecular);
        values.Vec(kShaderVecFFMatShininess) = BuiltinVector{m_MatShininess, m_MatShininess, m_MatShininess, m_MatShininess};
    }
    if (m_FogCache.mode > kFogDisabled)
    {
        values.Vec(kShaderVecFFFogColor) = ToBuiltinVectorGLES(m_FogCache.color);
        float params[4];
        ComputeFogParamsGLES(m_FogCache, params);
        values.Vec(kShaderVecFFFogParams) = ToBuiltinVectorGLES(params);
    }
}

void SetMatrixUniformGLES(const BuiltinParamIndex& entry, int location, const Matrix4x4f& value)
{
    if (entry.rows == 3 && entry.cols == 3)
    {
        float m3[9];
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m3[c * 3 + r] = value.Get(r, c);
        glUniformMatrix3fv(location, 1, GL_FALSE, m3);
        return;
    }
    glUniformMatrix4fv(location, 1, GL_FALSE, value.GetPtr());
}

void GfxDeviceGLES::PresentFrame()
{
    if (m_Hooks.present != nullptr)
        m_Hooks.present();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool resetNeeded = false;
    if (m_Hooks.handleInvalidState != nullptr)
        m_Hooks.handleInvalidState(&resetNeeded);
    if (resetNeeded)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::FinishRendering()
{
    glFinish();
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    if (m_Hooks.acquireContext != nullptr)
        m_Hooks.acquireContext();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    if (m_Hooks.releaseContext != nullptr)
        m_Hooks.releaseContext();
}

int FixedFunctionPrimitiveForTopology(int topology)
{
    if (topology == kDrawTriangleStrip || topology == kDrawIndexedTriangleStrip)
        return kPrimitiveTriangleStrip;
    if (topology == kDrawIndexedLines)
        return kPrimitiveLines;
    if (topology == kDrawIndexedPoints)
        return kPrimitivePoints;
    return kPrimitiveTriangles;
}

void BuildQuadIndicesGLES(uint16_t* dest, int quadCount)
{
    for (int q = 0; q < quadCount; ++q)
    {
        const uint16_t b = uint16_t(q * 4);
        const uint16_t quad[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
        std::memcpy(dest + q * 6, quad, sizeof(quad));
    }
}
