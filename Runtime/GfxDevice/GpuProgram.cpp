/*
 * Decides from the opening characters of a programme text which family it belongs to, and from
 * that whether a device can run it and which back-end constructor builds it. Back ends install
 * their constructors in g_ProgramFactories, which must happen before CreateGpuProgramFromText can
 * build for that family. IsGpuProgramUsable and CreateGpuProgramFromText share
 * ClassifyProgramText, so a new prefix has to be handled in both switches. CreateGpuProgramOutput
 * collects parameters, channels and errors along the way and owns them until they are taken.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
enum class ProgramTextFamily
{
    DesktopGL,
    GLES3,
    GLES2,
    ATIfs,
    Direct3D,
    OtherPlatform,
    Metal,
    Unrecognised,
};

const char* const kDesktopGLPrefixes[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL"};
const char* const kDirect3DPrefixes[] = {"vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9",
                                         "ps_4_0_level_9", "vs_dx11", "vs_4_0", "vs_5_0", "ps_dx11", "ps_4_0",
                                         "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0"};
const char* const kOtherPlatformPrefixes[] = {"vs_360", "ps_360", "sce_vp_rsx", "sce_fp_rsx", "agal_vs",
                                              "agal_ps", "sce_vp_psp2", "sce_fp_psp2", "sce_vs", "sce_ps",
                                              "sce_hs", "sce_ds", "sce_gs"};

// A text shorter than the prefix fails at its terminator, so nothing is read past its end.
bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

template <size_t N>
bool StartsWithAny(const char* text, const char* const (&prefixes)[N])
{
    for (const char* prefix : prefixes)
        if (StartsWith(text, prefix))
            return true;
    return false;
}

ProgramTextFamily ClassifyProgramText(const char* text)
{
    if (StartsWithAny(text, kDesktopGLPrefixes))
        return ProgramTextFamily::DesktopGL;
    // This test must come before the shorter "!!GLES", which also matches every GLES3 text and
    // would send it to the GLES2 constructor.
    if (StartsWith(text, "!!GLES3"))
        return ProgramTextFamily::GLES3;
    if (StartsWith(text, "!!GLES"))
        return ProgramTextFamily::GLES2;
    if (StartsWith(text, "!!ATIfs1.0"))
        return ProgramTextFamily::ATIfs;
    if (StartsWithAny(text, kDirect3DPrefixes))
        return ProgramTextFamily::Direct3D;
    if (StartsWithAny(text, kOtherPlatformPrefixes))
        return ProgramTextFamily::OtherPlatform;
    if (StartsWith(text, "metal_vs") || StartsWith(text, "metal_fs"))
        return ProgramTextFamily::Metal;
    return ProgramTextFamily::Unrecognised;
}

// A null entry means no back end has installed that family, and creation then returns null without
// an error entry.
GpuProgramFactory g_ProgramFactories[kGpuProgramFamilyCount] = {};

bool IsGLES2Renderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Mobile;
}
} // namespace

// Deletes whatever was created and not taken. The deletes need the full types, which the header
// just forward-declares.
CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    delete params;
    delete errors;
    delete channels;
}

// Created on first use; later calls return the same object, so several steps can add to it. After
// TakeParams the next call starts a fresh one.
GpuProgramParameters& CreateGpuProgramOutput::CreateParams()
{
    if (params == nullptr)
        params = new GpuProgramParameters();
    return *params;
}

ChannelAssigns& CreateGpuProgramOutput::CreateChannels()
{
    if (channels == nullptr)
        channels = new ChannelAssigns();
    return *channels;
}

GpuProgramErrors& CreateGpuProgramOutput::CreateErrors()
{
    if (errors == nullptr)
        errors = new GpuProgramErrors();
    return *errors;
}

GpuProgramParameters* CreateGpuProgramOutput::TakeParams()
{
    GpuProgramParameters* result = params;
    // Clearing the pointer keeps the destructor from deleting what the caller now owns.
    params = nullptr;
    return result;
}

bool IsGpuProgramUsable(const char* text, int renderer)
{
    if (text == nullptr)
        return false;
    // Tested before the text is classified, so an unknown API accepts any text that is not null.
    if (renderer == kGfxRendererUnknownAPI)
        return true;
    switch (ClassifyProgramText(text))
    {
    case ProgramTextFamily::GLES3: return renderer == kGfxRendererOpenGLES30;
    case ProgramTextFamily::GLES2: return IsGLES2Renderer(renderer);
    case ProgramTextFamily::ATIfs:
        ConsolePrintf("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return false;
    case ProgramTextFamily::Metal: return renderer == kGfxRendererMetal;
    // Unrecognised text passes here, so it can reach CreateGpuProgramFromText, which records the
    // reason it cannot be built.
    case ProgramTextFamily::Unrecognised: return true;
    default: return false;
    }
}

void SetGpuProgramFactory(GpuProgramFamily family, GpuProgramFactory factory)
{
    if (family >= 0 && family < kGpuProgramFamilyCount)
        g_ProgramFactories[family] = factory;
}

GpuProgram* CreateGpuProgramFromText(const std::string& text, int renderer, CreateGpuProgramOutput& output)
{
    switch (ClassifyProgramText(text.c_str()))
    {
    case ProgramTextFamily::DesktopGL: return nullptr;
    case ProgramTextFamily::GLES3:
        if (renderer != kGfxRendererOpenGLES30 || g_ProgramFactories[kGpuProgramFamilyGLES3] == nullptr)
            return nullptr;
        // The 7 characters of "!!GLES3" are cut off, as are the 6 of "!!GLES" below; both
        // constructors get false for fragment.
        return g_ProgramFactories[kGpuProgramFamilyGLES3](text.substr(7), output, false);
    case ProgramTextFamily::GLES2:
        if (!IsGLES2Renderer(renderer) || g_ProgramFactories[kGpuProgramFamilyGLES2] == nullptr)
            return nullptr;
        return g_ProgramFactories[kGpuProgramFamilyGLES2](text.substr(6), output, false);
    case ProgramTextFamily::ATIfs:
        ConsolePrintf("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return nullptr;
    case ProgramTextFamily::Direct3D:
    case ProgramTextFamily::OtherPlatform: return nullptr;
    case ProgramTextFamily::Metal:
        if (renderer != kGfxRendererMetal || g_ProgramFactories[kGpuProgramFamilyMetal] == nullptr)
            return nullptr;
        // Metal gets the whole text, prefix included, and the prefix alone decides whether it is a
        // fragment programme.
        return g_ProgramFactories[kGpuProgramFamilyMetal](text, output, StartsWith(text.c_str(), "metal_fs"));
    case ProgramTextFamily::Unrecognised: break;
    }
    // An exact match, reported on the console with no entry in output.errors. A text such as
    // "!!errors" goes on to the unrecognised case below.
    if (text == "!!error")
    {
        ConsolePrintf("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    if (text.empty())
    {
        output.CreateErrors().AddError("Empty program string", -1, false);
    }
    else
    {
        // At most the first 10 characters are quoted, so a long source does not flood the message.
        const std::string head = text.substr(0, std::min<size_t>(text.size(), 10));
        output.CreateErrors().AddError("Unrecognized program string: " + head + " ...", -1, false);
    }
    return nullptr;
}
