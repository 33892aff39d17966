#pragma once
// One compiled variant of a shader programme as the devices see it: a parameter set per fog
// mode (four sets, or one shared by all four) with whether each is ready for drawing in that
// fog mode, the variant's default channel assignments and the device's programme. The
// shader layer's sub-programme derives from it and makes and frees what it holds; the device
// client takes sub-programmes when it selects programmes and prepares their fog variants.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GpuProgram;
class GpuProgramParameters;

class GpuSubProgram
{
public:
    GpuSubProgram(const GpuSubProgram&) = delete;
    GpuSubProgram& operator=(const GpuSubProgram&) = delete;

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    GpuProgramParameters& GetParams(int fogMode = 0) { return *m_Params[fogMode]; }
    const GpuProgramParameters& GetParams(int fogMode = 0) const { return *m_Params[fogMode]; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    // Whether the device has prepared the programme for a fog mode (mode 0 needs nothing).
    // Tracked here because one parameter set may serve every fog mode.
    bool IsFogVariantPrepared(int fogMode) const { return (m_PreparedFogModes >> fogMode & 1u) != 0; }
    void MarkFogVariantPrepared(int fogMode) { m_PreparedFogModes |= uint8_t(1u << fogMode); }
    // The parameter set for the fog mode, ready for drawing. The first time, with a programme,
    // prepare(context, this, fogMode) has the device patch fog into it first.
    using PrepareFogVariantFunction = void (*)(void* context, GpuSubProgram& subProgram, int fogMode);
    GpuProgramParameters& TakeFogVariant(int fogMode, PrepareFogVariantFunction prepare, void* context);

protected:
    GpuSubProgram() = default;
    ~GpuSubProgram() = default;

    GpuProgramParameters* m_Params[kFogModeCount] = {};
    uint8_t m_PreparedFogModes = 1;
    ChannelAssigns m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
};
