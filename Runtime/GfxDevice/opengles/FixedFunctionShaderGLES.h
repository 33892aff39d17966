#pragma once
// Generated programmes for drawing without a shader programme on OpenGL ES: the
// fixed-function state becomes a key, GLSL ES text is written for the key, compiled and
// linked once, and kept in three caches (programmes, vertex shaders, fragment shaders)
// for the life of the context. Context thread only.

#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>
#include <string>

struct FixedFunctionStateGLES
{
    uint32_t colorCombiners[kMaxSupportedTextureUnitsGLES];
    uint32_t alphaCombiners[kMaxSupportedTextureUnitsGLES];
    uint32_t texGenModes[kMaxSupportedTextureUnitsGLES];
    uint32_t lightTypes;
    uint32_t texCoordFlags;
    uint16_t flags;
    uint8_t cubeBits;
    uint8_t stageCount;
    uint8_t lightCount;
    uint8_t fogMode;
    uint8_t alphaTestFunc;

    enum Flags : uint16_t
    {
        kLighting = 1,
        kSpecular = 2,
        kAllLightsDirectional = 4,
        kPointSize = 8,
        kConstantColor = 16,
        kColorMaterialAmbientDiffuse = 32,
        kColorMaterialEmission = 64,
    };

    bool UsesTextureMatrix(int stage) const { return (texCoordFlags >> (stage * 2)) & 1u; }
    bool IsProjective(int stage) const { return (texCoordFlags >> (stage * 2 + 1)) & 1u; }
    bool IsCube(int stage) const { return (cubeBits >> stage) & 1u; }
    int GetLightType(int light) const { return int((lightTypes >> (light * 4)) & 15u); }
};

// The three strict orderings of the caches.
bool FixedFunctionProgramLess(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b);
bool FixedFunctionVertexLess(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b);
bool FixedFunctionFragmentLess(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b);

// The key of the device's current fixed-function state.
FixedFunctionStateGLES MakeFixedFunctionState(const FixedFunctionInputsGLES& state, int fogMode);

// Shader texts for a key; version 200 writes GLSL ES 1.00 without a version line.
std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateGLES& key, int version);
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateGLES& key, int version);

class FixedFunctionProgramGLES
{
public:
    FixedFunctionProgramGLES(uint32_t vertexShader, uint32_t fragmentShader);
    ~FixedFunctionProgramGLES();
    FixedFunctionProgramGLES(const FixedFunctionProgramGLES&) = delete;
    FixedFunctionProgramGLES& operator=(const FixedFunctionProgramGLES&) = delete;

    // Links the programme; false (programme 0) on failure.
    bool LinkFixedFunctionProgram();
    // Makes it current and uploads its parameters from the built-in values.
    void ApplyFixedFunctionProgram(const BuiltinShaderValues& builtins);

    uint32_t GetGLProgram() const { return m_Program; }
    const GpuProgramParameters& GetParams() const { return m_Params; }

private:
    uint32_t m_VertexShader;
    uint32_t m_FragmentShader;
    uint32_t m_Program = 0;
    GpuProgramParameters m_Params;
    UniformCacheGLES m_UniformCache;
};

// The programme of a key, generated, compiled and linked on first use (a failed link is
// kept as a programme 0 so it is not rebuilt every draw).
FixedFunctionProgramGLES* GetFixedFunctionProgramGLES(const FixedFunctionStateGLES& key);
// Deletes every generated shader and programme (context loss, device teardown).
void ClearGeneratedShaderCaches();
// Sizes of the caches, for tests and statistics.
int GetGeneratedProgramCount();
