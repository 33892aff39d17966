#pragma once
// The values the engine feeds to every shader: the names of the five kinds of built-in
// parameter with their indices, name lookups, and the value block every device keeps.
// The name lists are built once at start-up (main thread); lookups are read-only after.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

enum BuiltinShaderInstanceMatrixParam
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV,
    kShaderInstanceMatM,
    kShaderInstanceMatInvM,
    kShaderInstanceMatTransMV,
    kShaderInstanceMatInvTransMV,
    kShaderInstanceMatTexture0,
    kShaderInstanceMatTexture7 = kShaderInstanceMatTexture0 + 7,
    kShaderInstanceMatNormalMatrix,
    kShaderInstanceMatCount, // 15
};

enum BuiltinShaderInstanceVectorParam
{
    kShaderInstanceVecScale = 0,
    kShaderInstanceVecCount,
};

enum BuiltinShaderVectorParam
{
    kShaderVecLight0Diffuse = 0,
    kShaderVecLight0Position = 8,
    kShaderVecLight0SpotDirection = 16,
    kShaderVecLight0Atten = 24,
    kShaderVecLightModelAmbient = 32,
    kShaderVecWorldSpaceLightPos0 = 33,
    kShaderVecLightColor0 = 34,
    kShaderVecWorldSpaceCameraPos = 35,
    kShaderVecProjectionParams = 36,
    kShaderVecScreenParams = 37,
    kShaderVecZBufferParams = 38,
    kShaderVecTime = 63,
    kShaderVecFogStart = 73,
    kShaderVecFogEnd = 74,
    kShaderVecFogDensity = 75,
    kShaderVecFogColor = 76,
    kShaderVecWhiteTexelSize = 85,
    kShaderVecFFColor = 101,
    kShaderVecFFTextureEnvColor0 = 102,
    kShaderVecFFMatEmission = 110,
    kShaderVecFFMatAmbient = 111,
    kShaderVecFFMatDiffuse = 112,
    kShaderVecFFMatSpecular = 113,
    kShaderVecFFMatShininess = 114,
    kShaderVecFFAlphaTestRef = 115,
    kShaderVecFFFogColor = 116,
    kShaderVecFFFogParams = 117,
    kShaderVecCount = 118,
};

enum BuiltinShaderMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    kShaderMatWorldToShadow = 5,
    kShaderMatLightmapMatrix = 9,
    kShaderMatProjector = 10,
    kShaderMatLightMatrix = 14,
    kShaderMatCount = 15,
};

enum BuiltinShaderTexEnvParam
{
    kShaderTexEnvWhite = 0,
    kShaderTexEnvCount = 14,
};

// A texture-environment entry of the value block (140 bytes in the original layout).
struct BuiltinTexEnv
{
    int32_t textureID = 0;
    int32_t dimension = kTexDimAny;
    int32_t reserved[6] = {};
    float texelSize[2] = {1.0f, 1.0f};
    float unused = 0.0f;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t matrixName = -1;
    float scaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    uint8_t identityMatrix = 1;
    uint8_t pad[3] = {};
    int32_t texGen = 0;
    int32_t extra = -1;
};
static_assert(sizeof(BuiltinTexEnv) == 140, "texture-environment entries are 140 bytes");

struct BuiltinVector
{
    float x, y, z, w;
};

// The device's built-in values, in block order.
struct BuiltinShaderValues
{
    BuiltinVector vectors[kShaderVecCount];
    float matrices[kShaderMatCount][16];
    BuiltinTexEnv texEnvs[kShaderTexEnvCount];
    BuiltinVector instanceScale;

    BuiltinVector& Vec(int index) { return vectors[index]; }
    const BuiltinVector& Vec(int index) const { return vectors[index]; }
    float* Mat(int index) { return matrices[index]; }
    const float* Mat(int index) const { return matrices[index]; }
};

// One entry of a programme's built-in index table: where the programme reads a built-in.
struct BuiltinParamIndex
{
    int32_t location = -1;
    int16_t rows = 0;
    int16_t cols = 0;
    int32_t count = -1; // constant buffer of the value, -1 global
};

// 15 instance-matrix entries followed by the instance-vector entry.
struct BuiltinShaderParamIndices
{
    BuiltinParamIndex mat[kShaderInstanceMatCount];
    BuiltinParamIndex vec[kShaderInstanceVecCount];

    bool HasAny() const;
};

// Builds the five name lists (idempotent); Cleanup frees them. Main thread.
void InitializeBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();

// Lookups by exact (case-sensitive) name, aliases included; false when not a built-in.
bool GetBuiltinInstanceMatrixParamIndex(const char* name, int& outIndex);
bool GetBuiltinInstanceVectorParamIndex(const char* name, int& outIndex);
bool GetBuiltinVectorParamIndex(const char* name, int& outIndex);
bool GetBuiltinMatrixParamIndex(const char* name, int& outIndex);
bool GetBuiltinTexEnvParamIndex(const char* name, int& outIndex);

// Names of valid indices (no range check).
const char* GetBuiltinInstanceMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);

// Store a programme's location of an instance built-in in its table; false when name is
// not one.
bool SetBuiltinInstanceMatrixIndex(BuiltinShaderParamIndices& table, const char* name, int location, int rows,
                                   int cols, int count);
bool SetBuiltinInstanceVectorIndex(BuiltinShaderParamIndices& table, const char* name, int location, int dims,
                                   int count);

// Fresh values: vectors and matrices zero, light positions (1, 0, 0, 0), texture
// environments at their defaults, zozez_Scale zero.
void InitBuiltinShaderParamValues(BuiltinShaderValues& values);

// Installs the name tables as the property-name registry's built-in provider.
void RegisterBuiltinShaderPropertyNames();
void UnregisterBuiltinShaderPropertyNames();
