#pragma once
// Immutable render-state objects of the OpenGL ES devices: each descriptor is turned into
// GL enums once, when its object is created, and the object lives as long as the cache
// that made it. The translation tables of compare functions, blend factors and
// equations and stencil operations live here too. Context thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

struct DeviceBlendStateGLES : DeviceBlendState
{
    uint8_t colorMask = 15; // R 8, G 4, B 2, A 1
    bool blendDisabled = true; // factors (ONE, ZERO, ONE, ZERO)
    uint32_t factors[4] = {}; // GL source, destination, source alpha, destination alpha
    uint32_t equations[2] = {}; // GL colour and alpha equations
    int32_t alphaFunc = kFuncDisabled;
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    uint32_t glFunc = 0;
};
struct DeviceStencilStateGLES : DeviceStencilState
{
    // Front then back: function, stencil-fail, depth-fail and pass operations.
    uint32_t front[4] = {};
    uint32_t back[4] = {};
};
struct DeviceRasterStateGLES : DeviceRasterState
{
};

// GL enum of a compare function; disabledValue is what function 0 (test off) becomes.
uint32_t CompareFunctionToGL(int function, uint32_t disabledValue);
uint32_t BlendFactorToGL(int factor);
uint32_t BlendOpToGL(int op);
uint32_t StencilOpToGL(int op);

// One object per distinct descriptor, kept until Clear.
class RenderStateObjectsGLES
{
public:
    // compareDisabled: the GL function that compare function 0 becomes on this device.
    explicit RenderStateObjectsGLES(uint32_t compareDisabled) : m_CompareDisabled(compareDisabled) {}

    const DeviceBlendStateGLES* GetBlendState(const GfxBlendStateDesc& desc);
    const DeviceDepthStateGLES* GetDepthState(const GfxDepthStateDesc& desc);
    const DeviceStencilStateGLES* GetStencilState(const GfxStencilStateDesc& desc);
    const DeviceRasterStateGLES* GetRasterState(const GfxRasterStateDesc& desc);
    void Clear();
    size_t GetObjectCount() const;

private:
    // The descriptor's bytes, compared in place: a look-up builds nothing on the heap.
    template <class Desc>
    using Key = std::array<uint8_t, sizeof(Desc)>;
    uint32_t m_CompareDisabled;
    std::map<Key<GfxBlendStateDesc>, std::unique_ptr<DeviceBlendStateGLES>> m_Blend;
    std::map<Key<GfxDepthStateDesc>, std::unique_ptr<DeviceDepthStateGLES>> m_Depth;
    std::map<Key<GfxStencilStateDesc>, std::unique_ptr<DeviceStencilStateGLES>> m_Stencil;
    std::map<Key<GfxRasterStateDesc>, std::unique_ptr<DeviceRasterStateGLES>> m_Raster;
};
