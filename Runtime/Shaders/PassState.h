#pragma once
// The render state of a runtime pass: fixed-function values, six program slots and the
// blend, depth, raster and stencil groups, each value a literal or a property reference.
// Device state objects are cached per key (0 for the shader's defaults, else a hash of
// the property values the state reads). Main thread.

#include "Runtime/Shaders/ShaderLang/ParserPass.h"

#include <cstdint>
#include <set>
#include <vector>

struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;
struct ChannelAssigns;
struct GpuProgramNameSet;
class Shader;

namespace ShaderLang
{
class Program;
class PropertySheet;
class SubProgram;

// The render-state stencil record: comp first.
struct RuntimeStencilOps
{
    StateValue comp{8.0f, -1};
    StateValue pass{0.0f, -1};
    StateValue fail{0.0f, -1};
    StateValue zFail{0.0f, -1};
};

struct DeviceStateCacheEntry
{
    int32_t key = 0;
    DeviceBlendState* blend = nullptr;
    DeviceDepthState* depth = nullptr;
    DeviceRasterState* raster = nullptr;
    DeviceStencilState* stencil = nullptr;
};

// Entries beyond this many are replaced oldest first (the build-time entry stays), so a
// property that drives render state cannot grow the cache without bound.
constexpr int kMaxDeviceStateCacheEntries = 32;

struct PassState
{
    PassState();
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    std::vector<DeviceStateCacheEntry> deviceStates;
    StateValue alphaTestRef{0.0f, -1};
    StateValue shininess{0.0f, -1};
    StateVector color, diffuse, ambient, specular, emission;
    StateValue stencilRef{0.0f, -1};
    uint8_t lighting = 0;
    uint8_t separateSpecular = 0;
    StateValue fogStart{0.0f, -1};
    StateValue fogEnd{1.0f, -1};
    StateValue fogDensity{1.0f, -1};
    StateVector fogColor;
    int32_t fogMode = 0;
    int32_t colorMaterial = 0;
    Program* programs[kParserProgramSlotCount] = {};
    uint8_t unsupportedProgram = 0;
    std::vector<int32_t> materialPropertyIds;
    uint8_t readsMaterialProperties = 0;
    // blend group
    StateValue srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha, colorMask, alphaTestFunc,
        alphaToMask;
    // depth group
    StateValue zWrite, zTest;
    // raster group
    StateValue cull, depthBias, slopeDepthBias;
    // stencil group
    StateValue stencilReadMask{255.0f, -1};
    StateValue stencilWriteMask{255.0f, -1};
    RuntimeStencilOps stencilOps, stencilOpsFront, stencilOpsBack;

    // Stores the program with one more reference and returns its flags; marks the state
    // unsupported (returning 0) when the program cannot be used.
    int AttachProgram(int slot, Program* program);
    void ReleasePrograms();
    bool IsSupported() const;
    bool HasShadowVariants() const;
    void CollectPropertyIds(const PropertySheet* sheet, std::vector<int32_t>& out);
    // The sub-program of each slot for the keywords in force.
    void ChooseSubPrograms(SubProgram* out[kParserProgramSlotCount]) const;
    // Sends fog, programs, lighting, colours and the render state of the key to the device;
    // returns the vertex sub-program's channel assignments, none without one.
    const ChannelAssigns* Apply(int32_t key, const PropertySheet* sheet, Shader* shader);
    // The cache entry of a key, or the first one when none has it.
    const DeviceStateCacheEntry* FindDeviceStates(int32_t key) const;
};

// Records a property the state reads into the subshader's array and the pass's set.
void RegisterStateProperty(std::vector<int32_t>& ids, GpuProgramNameSet& set, const StateValue& value, int bytes);
void RegisterStateVector(std::vector<int32_t>& ids, GpuProgramNameSet& set, const StateVector& value);
// Converts a parsed pass's render state; creates the device states of key 0.
void ConvertPassState(PassState& state, const ParserPass& parsed, std::vector<int32_t>& ids,
                      GpuProgramNameSet& set);
// Finds or creates the device states for a key, resolving property references in sheet.
void CreateDeviceStates(PassState& state, int32_t key, const PropertySheet* sheet);
// Fills the device record of channel assignments from parsed bindings.
void CopyChannelBindings(ChannelAssigns& channels, const ChannelBindings& bindings);
// Hash of the float values of ids (sheet, global sheet, built-ins); 0 for none.
uint32_t ComputeFloatPropertiesHash(const std::vector<int32_t>& ids, const PropertySheet* sheet);
} // namespace ShaderLang
