#pragma once
// The base of the OpenGL ES devices: the state and operations both keep the same way. The
// platform's context hooks (present, context hand-over, lost-state handling), the
// fixed-function values the shader generator reads, the GL state cache entries both
// devices track alike, viewport and scissor, the active GLSL programme, fog and the
// operations that only read or write these. Every operation runs on the thread that owns
// the context.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <cstdint>
#include <vector>

class GlslGpuProgramGLES;
class Matrix4x4f;
struct TransformStateGLES;

// What the platform layer gives an OpenGL ES device; each may be null.
struct GLESContextHooks
{
    void (*acquireContext)() = nullptr;
    void (*releaseContext)() = nullptr;
    void (*present)() = nullptr;
    bool (*handleInvalidState)(bool* outResetNeeded) = nullptr;
};

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    // hooks: the device kind's process-wide hooks, read at every use; they outlive the device.
    explicit GfxDeviceGLES(const GLESContextHooks& hooks) : m_Hooks(hooks) {}

    void SetSRGBWrite(bool) final {}
    bool GetSRGBWrite() final { return false; }
    void SetWireframe(bool) final {}
    bool GetWireframe() const final { return false; }
    void SetInvertProjectionMatrix(bool) final {}

    void SetFFLighting(bool on, bool separateSpecular, int32_t colorMaterial) final;
    void SetAmbient(const float color[4]) final;
    void SetLight(int32_t light, const GfxVertexLight& data) final;
    void EnableFog(const GfxFogParams& fog) final;
    void DisableFog() final;
    void GetViewport(int32_t out[4]) const final;
    bool IsScissorEnabled() const final { return m_ScissorEnabled == 1; }
    void GetScissorRect(int32_t out[4]) const final;
    void SetTextureName(TextureID, const char*) final {}
    intptr_t GetNativeTextureID(TextureID texture) final;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) final {}

    bool IsShaderActive(int32_t) const final { return m_ActiveProgram != nullptr; }
    // A GLSL programme with its parameters becomes active; anything else leaves none.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) final;
    void DestroyGpuProgramParameters(GpuProgramParameters* params) final;
    int CreateShaderParameters(GpuSubProgram* subProgram, int32_t fogMode) final;
    bool IsCombineModeSupported(uint32_t) final { return true; }

    bool IsRenderingAllowed() const final { return true; }
    bool IsValidState() final { return true; }
    void PresentFrame() final;
    // Lets the platform handle a lost state, reloads the resources when it asks for that,
    // and forgets every cached GL state.
    bool HandleInvalidState() final;
    void FinishRendering() final;
    void AcquireThreadOwnership() final;
    void ReleaseThreadOwnership() final;

    // For the vertex buffers: what the fixed-function programme of the next draw reads.
    void SetVertexColorFlag(bool hasVertexColor) { m_FF.hasVertexColor = hasVertexColor; }
    void SetPrimitiveType(int type) { m_FF.primitiveType = type; }

protected:
    const GLESContextHooks& m_Hooks;

    // Transform bookkeeping.
    int32_t m_TransformType = 0;
    bool m_Mirrored = false;
    bool m_UserBackface = false;
    int32_t m_FrontFaceApplied = -1;

    // Fixed-function values.
    float m_MatAmbient[4] = {1, 1, 1, 1};
    float m_MatDiffuse[4] = {1, 1, 1, 1};
    float m_MatSpecular[4] = {1, 1, 1, 1};
    float m_MatEmissive[4] = {1, 1, 1, 1};
    float m_MatShininess = 0.0f;
    float m_Ambient[4] = {0, 0, 0, 0};
    float m_AlphaRef = 0.0f;
    FixedFunctionInputsGLES m_FF;
    uint32_t m_PositionTexGenMask = 0;
    uint32_t m_NormalTexGenMask = 0;

    // GL state cache ("unknown" is -1).
    int32_t m_ColorMask = -1;
    int32_t m_BlendEnabled = -1;
    int32_t m_AlphaFunc = -1;
    float m_AlphaValue = -1.0f;
    int32_t m_Culling = -1;
    float m_OffsetFactor = -1.0f;
    float m_OffsetUnits = -1.0f;
    int32_t m_StencilRef = -1;
    int32_t m_DepthWrite = -1;
    int32_t m_ScissorEnabled = -1;
    int32_t m_Viewport[4] = {};
    int32_t m_Scissor[4] = {};
    int32_t m_ActiveTextureUnit = -1;

    // Makes the active programme current with its parameter values; the variant drawn.
    int ApplyActiveProgram();
    // Sends the built-in matrices usedMatrices names (BuiltinMatrixMaskGLES) and the instance
    // scale: plain uniforms to the current programme (through the variant's locationMap when
    // given), members of a uniform block through WriteBuiltinToBlock.
    void ApplyBuiltinMatrices(const BuiltinShaderParamIndices& table, uint32_t usedMatrices,
                              const std::vector<int>* locationMap, const GpuProgramParameters* params);
    // Draws without a GLSL programme: the generated programme of the fixed-function state,
    // made current with its built-in values and matrices.
    void ApplyFixedFunctionProgram();
    // The model-view-projection matrix to a plain mat4 uniform: one product from the camera's.
    virtual void UploadModelViewProjection(int location) = 0;
    // The current transforms, the world-view product brought up to date first.
    virtual TransformStateGLES CurrentTransforms() = 0;
    // A built-in value (bytes long) into the uniform block entry.count of params; devices
    // without uniform blocks have none to write.
    virtual void WriteBuiltinToBlock(const BuiltinParamIndex&, const GpuProgramParameters*, const float*, int) {}
    // The built-in values the fixed-function state gives the next draw: material colours
    // under lighting, fog colour and parameters, the alpha-test reference. Inline: once per
    // draw, and most draws have neither lighting nor fog.
    void UpdateFixedFunctionValues()
    {
        if (m_FF.lighting || m_FogCache.mode > kFogDisabled) [[unlikely]]
            UpdateLitAndFoggedValues();
        m_BuiltinValues.Vec(kShaderVecFFAlphaTestRef) = BuiltinVector{m_AlphaRef, m_AlphaRef, m_AlphaRef, m_AlphaRef};
    }
    void UpdateLitAndFoggedValues();

    // The applied programme and its parameter values.
    GlslGpuProgramGLES* m_ActiveProgram = nullptr;
    const GpuProgramParameters* m_ActiveParams = nullptr;
    std::vector<uint8_t> m_ActiveParamsBuffer;
    // The active parameters read nothing but their own values (no built-ins, textures or
    // uniform blocks), and the last draw uploaded them with nobody applying other values
    // to the programme since (its apply count): the next draw may skip the upload.
    bool m_ActiveParamsOwnValuesOnly = false;
    bool m_ActiveParamsUploaded = false;
    uint32_t m_ActiveParamsApplyCount = 0;
    // The built-in matrices the active parameters read (BuiltinMatrixMaskGLES), taken when
    // the shaders are set.
    uint32_t m_ActiveBuiltinMatrices = 0;
    // The location of the model-view-projection matrix when it is the only built-in the
    // active parameters read, as a plain mat4 uniform; else -1.
    int32_t m_ActiveMVPOnlyLocation = -1;
};

inline BuiltinVector ToBuiltinVectorGLES(const float v[4])
{
    return BuiltinVector{v[0], v[1], v[2], v[3]};
}

// Bit i for each built-in matrix entry of the table with a location.
uint32_t BuiltinMatrixMaskGLES(const BuiltinShaderParamIndices& table);
// Sends a built-in matrix to a plain uniform of the current programme, as a mat3 when the
// entry is 3 x 3.
void SetMatrixUniformGLES(const BuiltinParamIndex& entry, int location, const Matrix4x4f& value);

// The primitive a vertex buffer's draw topology (`VBO` draw kinds) makes for the
// fixed-function programme generator: strips, lines and points, triangles otherwise.
int FixedFunctionPrimitiveForTopology(int topology);
// Writes quadCount quads of indices, each quad (a, a+1, a+2, a+3) as the triangles
// (a+1, a+2, a) and (a+2, a+3, a); dest holds 6 x quadCount entries.
void BuildQuadIndicesGLES(uint16_t* dest, int quadCount);
