/*
 * Creates GPU programs from variant texts, keeps the ones the device can use and chooses among
 * them by keyword set. A SubProgram turns one text into a device program plus its parameter
 * records; Program then takes ownership of it and stores it beside its keyword mask. Lookups score
 * the stored variants and remember the winner per mask, so add all variants before the first
 * lookup: a remembered choice is not scored again.
 */
#include "Runtime/Shaders/ShaderProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"

#include <bit>

namespace ShaderLang
{
namespace
{
// Keyword set of all ones: never cached, answered by scoring.
constexpr uint64_t kUncachedKeywordMask = ~uint64_t(0);

uint64_t ShadowKeywordsMask()
{
    // Built on first use, because the keyword indices are looked up by name, then kept for the
    // life of the process.
    static const uint64_t mask = [] {
        ShaderKeywordSet set;
        set.Enable(GetShaderKeywordIndex("SHADOWS_DEPTH"));
        set.Enable(GetShaderKeywordIndex("SHADOWS_CUBE"));
        set.Enable(GetShaderKeywordIndex("SHADOWS_SCREEN"));
        return set.GetMask();
    }();
    return mask;
}
} // namespace

bool DeviceAcceptsAnyProgram()
{
    // Having no device at all counts the same as having one that takes every text.
    if (!IsGfxDevice())
        return true;
    const int renderer = GetGfxDevice().GetRenderer();
    return renderer == kGfxRendererUnknownAPI || renderer == kGfxRendererNone;
}

SubProgram::SubProgram(const std::string& programText, ShaderErrors* errors)
{
    CreateGpuProgramOutput output;
    if (IsGfxDevice())
        m_GpuProgram = GetGfxDevice().CreateGpuProgram(programText, output);
    // Either each slot of m_Params gets its own record or all slots point at one shared record;
    // the destructor has to cope with both layouts.
    if (output.value == 1)
    {
        for (auto& params : m_Params)
            params = new GpuProgramParameters();
    }
    else
    {
        auto* shared = new GpuProgramParameters();
        for (auto& params : m_Params)
            params = shared;
    }
    // Writing through slot 0 reaches every slot in the shared layout.
    if (output.params != nullptr)
        *m_Params[0] = *output.params;
    if (output.channels != nullptr)
        m_Channels = *output.channels;
    if (errors != nullptr && output.errors != nullptr)
        for (const auto& entry : output.errors->entries)
            errors->AddShaderError(entry.message, entry.line, entry.warning);
}

SubProgram::~SubProgram()
{
    // The device frees its own program while it exists; once it is gone, only the object itself is
    // left to delete.
    if (m_GpuProgram != nullptr && IsGfxDevice())
        GetGfxDevice().DestroyGpuProgram(m_GpuProgram);
    else
        delete m_GpuProgram;
    // Shared slots hold equal pointers side by side, so comparing with the previous slot frees a
    // shared record once and separate records one by one.
    GpuProgramParameters* last = nullptr;
    for (GpuProgramParameters* params : m_Params)
    {
        if (params != last)
            delete params;
        last = params;
    }
}

Program::Program(int capacity, int programType) : m_ProgramType(programType)
{
    // A negative capacity counts as 0; cast directly to size_t it would become a huge request.
    m_SubPrograms.reserve(size_t(capacity > 0 ? capacity : 0));
    m_KeywordSets.reserve(m_SubPrograms.capacity());
}

Program::~Program()
{
    for (SubProgram* subProgram : m_SubPrograms)
        delete subProgram;
}

void Program::AddSubProgram(SubProgram* subProgram, ShaderKeywordSet keywords)
{
    if (subProgram == nullptr)
        return;
    // Set even when the variant is rejected below, so this flag means that variants were offered,
    // not that any were kept.
    m_HasVariants = true;
    const bool anyTextCounts = DeviceAcceptsAnyProgram();
    GpuProgram* gpuProgram = subProgram->GetGpuProgram();
    if ((gpuProgram != nullptr && gpuProgram->IsSupported()) || anyTextCounts)
    {
        // Both vectors grow together: index i must name a variant and its keywords in each.
        m_SubPrograms.push_back(subProgram);
        m_KeywordSets.push_back(keywords);
        RefreshShadowVariants();
        return;
    }
    m_HasUnsupportedVariant = true;
    // Ownership passed in with the call, so subProgram must not be used by the caller after a
    // rejection.
    delete subProgram;
}

bool Program::IsSupported() const
{
    // One rejected variant makes the whole program unsupported, even if others were kept.
    return (m_HasVariants || m_GpuProgramID != -1) && !m_HasUnsupportedVariant;
}

SubProgram* Program::FindBestSubProgram(ShaderKeywordSet requested) const
{
    const uint64_t wanted = requested.GetMask();
    SubProgram* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < m_SubPrograms.size(); ++i)
    {
        const uint64_t variant = m_KeywordSets[i].GetMask();
        // Each shared keyword adds 1 and each keyword that was not requested costs 16. With wanted
        // 011, variant 001 scores 1, variant 000 scores 0 and variant 111 scores 2 - 16 = -14.
        const int score = std::popcount(wanted & variant) - 16 * std::popcount(variant & ~wanted);
        // The null test lets a first variant with a negative score win; on equal scores the
        // variant added earlier stays.
        if (best == nullptr || score > bestScore)
        {
            best = m_SubPrograms[i];
            bestScore = score;
        }
    }
    return best;
}

SubProgram* Program::GetMatchingSubProgram(ShaderKeywordSet requested)
{
    if (m_GpuProgramID == -1 && m_SubPrograms.empty())
        return nullptr;
    const uint64_t key = requested.GetMask();
    if (key == kUncachedKeywordMask)
        return FindBestSubProgram(requested);
    auto it = m_MatchCache.find(key);
    if (it != m_MatchCache.end())
        return it->second;
    SubProgram* best = FindBestSubProgram(requested);
    // A null result is stored as well, which happens when a program ID is set but there are no
    // variants.
    m_MatchCache.emplace(key, best);
    return best;
}

void Program::RefreshShadowVariants()
{
    const uint64_t shadows = ShadowKeywordsMask();
    m_HasShadowVariants = false;
    for (const ShaderKeywordSet& set : m_KeywordSets)
        if ((set.GetMask() & shadows) != 0)
            m_HasShadowVariants = true;
}

uint32_t Program::GetChannelSourceMask()
{
    // Also brings the shadow flag up to date, which is why this method is not const.
    RefreshShadowVariants();
    uint32_t mask = 0;
    for (const SubProgram* subProgram : m_SubPrograms)
        mask |= subProgram->GetChannels().GetSourceMap();
    return mask;
}

void Program::BindTexGenChannels(ChannelAssigns& channels, const PropertySheet* sheet) const
{
    for (const SubProgram* subProgram : m_SubPrograms)
    {
        const auto& textures = subProgram->GetParams().GetTextureParams();
        for (size_t i = 0; i < textures.size(); ++i)
        {
            int dimension = 0;
            int texGen = 0;
            PropertySheet::FindTexEnvDimensionAndTexGen(sheet, textures[i].nameID, dimension, texGen);
            // Modes 1, 4 and 5 share one binding and mode 2 binds nothing. Other modes bind by
            // position in the texture list, so the third texture (i = 2) passes 7.
            if (texGen == 1 || texGen == 4 || texGen == 5)
                channels.Bind(1, 3);
            else if (texGen != 2)
                channels.Bind(3, 5 + int(i));
        }
    }
}
} // namespace ShaderLang
