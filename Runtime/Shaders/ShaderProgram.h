#pragma once
// The compiled variants of one program slot of a pass: each SubProgram is the program
// compiled for one keyword combination; Program picks the variant that best matches the
// keywords in force and remembers the choice per keyword set. Built on the main thread,
// shared by reference with the render thread.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuSubProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class GpuProgram;
class GpuProgramParameters;
class ShaderErrors;

namespace ShaderLang
{
class PropertySheet;

// True on devices that take every program text: the unknown-API kind and the null device
// (which draws nothing, so its programs exist only as parameter records).
bool DeviceAcceptsAnyProgram();

// The parameter sets, channel assignments and GPU program it keeps are the device's view
// (GpuSubProgram); it makes and frees them.
class SubProgram : public GpuSubProgram
{
public:
    // Makes the GPU program on the current device; problems go to errors when given.
    SubProgram(const std::string& programText, ShaderErrors* errors);
    ~SubProgram();
};

class Program : public ThreadSharedObject
{
public:
    Program(int capacity, int programType);
    ~Program() override;

    // Keeps a supported variant (or any on a device that takes every text); otherwise
    // records an unsupported variant and destroys it.
    void AddSubProgram(SubProgram* subProgram, ShaderKeywordSet keywords);
    bool IsSupported() const;
    SubProgram* GetMatchingSubProgram(ShaderKeywordSet requested);
    SubProgram* FindBestSubProgram(ShaderKeywordSet requested) const;
    uint32_t GetChannelSourceMask();
    void BindTexGenChannels(ChannelAssigns& channels, const PropertySheet* sheet) const;

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int index) const { return m_SubPrograms[size_t(index)]; }
    ShaderKeywordSet GetKeywordSet(int index) const { return m_KeywordSets[size_t(index)]; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int id) { m_GpuProgramID = id; }
    int GetProgramType() const { return m_ProgramType; }
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    size_t GetMatchCacheSize() const { return m_MatchCache.size(); }

private:
    void RefreshShadowVariants();

    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_KeywordSets;
    std::unordered_map<uint64_t, SubProgram*> m_MatchCache;
    int32_t m_GpuProgramID = -1;
    int32_t m_ProgramType = 0;
    bool m_HasVariants = false;
    bool m_HasUnsupportedVariant = false;
    bool m_HasShadowVariants = false;
};
} // namespace ShaderLang
