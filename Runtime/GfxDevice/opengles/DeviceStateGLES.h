#pragma once
// The fixed-function part of an OpenGL ES device's state that the shader generator reads:
// texture units with their combiners, texgen and matrices, lighting, vertex colour and
// the primitive being drawn. Owned by the device; context thread only.

#include <cstdint>

constexpr int kMaxSupportedTextureUnitsGLES = 8;
constexpr int kMaxEmulatedVertexLights = 4;

struct TextureUnitStateGLES
{
    uint32_t texture = 0; // GL name
    int32_t dimension = 0;
    int32_t texGen = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool identityMatrix = true;
    bool projective = false;
    bool needsPosition = false;
    bool needsNormal = false;
    uint32_t colorCombiner = 0;
    uint32_t alphaCombiner = 0;
    float envColor[4] = {0, 0, 0, 0};
};

struct FixedFunctionInputsGLES
{
    TextureUnitStateGLES units[kMaxSupportedTextureUnitsGLES];
    int32_t textureCount = 0;
    bool lighting = false;
    bool separateSpecular = false;
    int32_t colorMaterial = 0;
    int32_t lightCount = 0;
    int32_t lightTypes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    bool hasVertexColor = true;
    int32_t primitiveType = 0;
    int32_t alphaFunc = -1; // -1 unknown
};
