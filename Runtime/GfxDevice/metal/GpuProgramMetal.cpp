/*
 * Compiles Metal shader text into functions and feeds them uniforms and textures. A program made
 * from text keeps its source, so that GetFunctionForFog can later patch a copy with fog code,
 * compile it and keep one function per fog mode. ApplyGpuProgram reads a packed buffer in a fixed
 * order: global values, constant-buffer values, texture entries. WriteParameters walks the same
 * values by itself, so any change to the packing has to be made in both.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Image/HalfConversion.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <cstdio>
#include <cstring>

namespace
{
// Sources of both kinds are cut at this offset, so a fragment tag must also take nine characters
// with its newline.
constexpr size_t kSourceStart = 9; // "metal_vs\n"

// Uses the first match only. A missing marker leaves the text unchanged and returns false, which
// makes the patch functions give up.
bool InsertBefore(std::string& text, const char* what, const std::string& insert, size_t from = 0)
{
    const size_t at = text.find(what, from);
    if (at == std::string::npos)
        return false;
    text.insert(at, insert);
    return true;
}

// Inserts before the first "};" after the structure's opening.
bool InsertInStruct(std::string& text, const char* structOpening, const char* insert)
{
    const size_t open = text.find(structOpening);
    if (open == std::string::npos)
        return false;
    // Searching from the opening avoids the end of an earlier structure. The new member becomes
    // the last one, so the existing members keep their offsets.
    const size_t close = text.find("};", open);
    if (close == std::string::npos)
        return false;
    text.insert(close, insert);
    return true;
}

// Prints one output line per source line, so the line numbers in compiler messages can be matched.
// Longer lines are cut at 1023 characters, not wrapped, which would upset the count.
void PrintSourceLines(const std::string& source)
{
    size_t start = 0;
    while (start < source.size())
    {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        const std::string line = source.substr(start, std::min<size_t>(end - start, 1023));
        ConsolePrintf("%s\n", line.c_str());
        start = end + 1;
    }
}

// Values arrive as floats. Integers drop the fraction (2.9 becomes 2), while a bool is 1 for
// anything but zero, so 0.5 counts as true. memcpy is used because dest need not be aligned.
void StoreComponent(uint8_t* dest, int type, float value)
{
    switch (type)
    {
    case kShaderParamInt:
    {
        const int32_t v = int32_t(value);
        std::memcpy(dest, &v, 4);
        break;
    }
    case kShaderParamBool:
        *dest = value != 0.0f ? 1 : 0;
        break;
    case kShaderParamInt16:
    {
        const int16_t v = int16_t(value);
        std::memcpy(dest, &v, 2);
        break;
    }
    case kShaderParamHalf:
    {
        const uint16_t v = ConvertFloatToHalf(value);
        std::memcpy(dest, &v, 2);
        break;
    }
    default:
        std::memcpy(dest, &value, 4);
        break;
    }
}

// Must agree with the number of bytes StoreComponent writes for the type, or neighbouring
// components overlap or leave gaps. Four halves land at offsets 0, 2, 4 and 6.
int ComponentBytes(int type)
{
    switch (type)
    {
    case kShaderParamBool:
        return 1;
    case kShaderParamInt16:
    case kShaderParamHalf:
        return 2;
    default:
        return 4;
    }
}

void StoreValues(uint8_t* dest, int type, const float* values, int count)
{
    const int step = ComponentBytes(type);
    for (int i = 0; i < count; ++i)
        StoreComponent(dest + i * step, type, values[i]);
}

GpuProgram* MetalProgramFactory(const std::string& text, CreateGpuProgramOutput& output, bool)
{
    (void)output;
    return CreateMetalGpuProgram(text);
}
} // namespace

GpuProgramMetal::GpuProgramMetal(int kind, std::string source) : m_Kind(kind), m_Source(std::move(source))
{
    m_ProgramType = kind == kVertex ? kGpuProgramMetalVS : kGpuProgramMetalFS;
    m_Reserved = 3;
}

GpuProgramMetal::~GpuProgramMetal() = default;

MTLLibraryRef CompileMetalLibrary(const std::string& source)
{
    MetalContext& context = GetMetalContext();
    if (!context.device)
        return nullptr;
    MTLError error;
    MTLLibraryRef library = context.device->newLibraryWithSource(source, &error);
    // Test the library, not the error: Metal can report warnings through the error object although
    // compilation succeeded.
    if (!library)
    {
        ConsolePrintf("%s\n%s\n\n",
                      error.localizedDescription.empty() ? "<unknown>" : error.localizedDescription.c_str(),
                      error.localizedFailureReason.c_str());
        PrintSourceLines(source);
    }
    return library;
}

// Slot 0 is the plain function and slots 1 to 3 are the fog variants. A null library adds no
// message here, since a failed compile has already been logged.
bool GpuProgramMetal::LoadEntry(const MTLLibraryRef& library, const char* entry, int index)
{
    if (!library)
        return false;
    m_Functions[index] = library->newFunctionWithName(entry);
    if (!m_Functions[index])
    {
        ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", entry);
        return false;
    }
    return true;
}

// Builds fog variants on first use. For mode 2, slot 2 is empty and bit 4 of the failure mask is
// clear, so the source is patched and compiled; later calls return the stored function. On failure
// the bit is set, so the work and its log output are not repeated, and the plain function is used.
// Programs made from a library have no source and therefore fall back the same way.
MTLFunctionRef GpuProgramMetal::GetFunctionForFog(int fogMode)
{
    if (fogMode <= 0 || fogMode > 3)
        return m_Functions[0];
    if (m_Functions[fogMode])
        return m_Functions[fogMode];
    if (m_FailedFogVariants & (1u << fogMode))
        return m_Functions[0];
    std::string patched = m_Source;
    bool ok = m_Kind == kVertex ? PatchMetalVertexFog(patched, fogMode) : PatchMetalFragmentFog(patched);
    if (ok)
    {
        // The patches insert text behind the tag, so the same cut still removes just the tag.
        const MTLLibraryRef library =
            CompileMetalLibrary(patched.size() > kSourceStart ? patched.substr(kSourceStart) : "");
        ok = LoadEntry(library, "xlatMtlMain", fogMode);
    }
    if (!ok)
    {
        m_FailedFogVariants |= 1u << fogMode;
        return m_Functions[0];
    }
    return m_Functions[fogMode];
}

// With builtins given, values are looked up by name ID and the buffer is not used for them;
// otherwise they come from the buffer. With neither, zeros are stored.
void GpuProgramMetal::WriteParameters(const GpuProgramParameters& layout, const uint8_t* buffer,
                                      const BuiltinShaderValues* builtins)
{
    const std::vector<GpuProgramParameters::ConstantBuffer>& cbs = layout.GetConstantBuffers();
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (cbs.empty() || device == nullptr)
        return;
    uint8_t* dest = device->GetConstantBufferPool().StageData(m_Kind);
    if (dest == nullptr)
        return;
    // The parameter buffer lists the global values first.
    const uint8_t* in = buffer;
    if (in != nullptr)
        for (const GpuProgramParameters::ValueParameter& p : layout.GetValueParams())
        {
            // A single vector takes 16 bytes whatever its column count. Anything else is a 4-byte
            // count followed by that many floats, so a 4x4 matrix takes 4 + 64 = 68.
            if (p.rowCount == 1 && p.arraySize <= 1)
                in += 16;
            else
            {
                int32_t count = 0;
                std::memcpy(&count, in, 4);
                in += 4 + count * 4;
            }
        }
    for (const GpuProgramParameters::ValueParameter& p : cbs[0].valueParams)
    {
        const bool vector = p.rowCount == 1;
        float values[16] = {};
        int count = vector ? p.colCount : 16;
        if (builtins != nullptr)
        {
            // The ID combines a kind and an index. An unknown kind or an index out of range leaves
            // the zeros in place.
            const uint32_t id = uint32_t(p.nameID);
            const int index = int(id & kPropertyNameIndexMask);
            if ((id & kPropertyNameKindMask) == kPropertyNameBuiltinVector && index < kShaderVecCount)
                std::memcpy(values, &builtins->Vec(index), 16);
            else if ((id & kPropertyNameKindMask) == kPropertyNameBuiltinMatrix && index < kShaderMatCount)
                std::memcpy(values, builtins->Mat(index), 64);
        }
        else if (in != nullptr)
        {
            if (vector && p.arraySize <= 1)
            {
                std::memcpy(values, in, 16);
                in += 16;
            }
            else
            {
                int32_t stored = 0;
                std::memcpy(&stored, in, 4);
                // At most 16 floats fit in values, but the cursor moves past all that are stored;
                // otherwise the next parameter would be read from the wrong place.
                std::memcpy(values, in + 4, size_t(std::min(stored, 16)) * 4);
                in += 4 + stored * 4;
            }
        }
        // A negative index means nothing is stored, yet the value has already been consumed from
        // the buffer.
        if (p.index >= 0)
            StoreValues(dest + p.index, p.type, values, std::min(count, 16));
    }
}

// A null buffer still sets the constants to zero but leaves the texture bindings alone.
void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer)
{
    WriteParameters(params, buffer, nullptr);
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (device == nullptr || buffer == nullptr)
        return;
    // Texture entries follow the values.
    const uint8_t* in = buffer;
    auto skipValue = [&in](const GpuProgramParameters::ValueParameter& p)
    {
        if (p.rowCount == 1 && p.arraySize <= 1)
            in += 16;
        else
        {
            int32_t count = 0;
            std::memcpy(&count, in, 4);
            in += 4 + count * 4;
        }
    };
    for (const auto& p : params.GetValueParams())
        skipValue(p);
    // Texture entries come after the values of all constant buffers, so every one has to be
    // skipped.
    for (const auto& cb : params.GetConstantBuffers())
        for (const auto& p : cb.valueParams)
            skipValue(p);
    for (const GpuProgramParameters::TextureParameter& t : params.GetTextureParams())
    {
        TexEnvData entry;
        std::memcpy(&entry, in, sizeof(entry));
        in += sizeof(entry);
        // Level-of-detail bias depends on derivatives, which only fragment functions have.
        const float bias = m_Kind == kFragment ? entry.bias : 0.0f;
        device->SetTexture(m_Kind, t.index, t.samplerIndex, entry.textureID, entry.GetDimension(), bias);
        if (m_Kind == kFragment && t.index >= 0 && t.index < 8)
            device->SetTextureTransform(t.index, entry.GetDimension(), entry.GetTexGen(), entry.IsIdentityMatrix(),
                                        entry.matrix);
    }
}

// Text that does not start with the vertex tag is taken as a fragment program. The result is not
// null even when compiling fails; it is marked unsupported instead. The caller owns it.
GpuProgram* CreateMetalGpuProgram(const std::string& programString)
{
    const bool vertex = programString.compare(0, 8, "metal_vs") == 0;
    auto* program = new GpuProgramMetal(vertex ? GpuProgramMetal::kVertex : GpuProgramMetal::kFragment, programString);
    const MTLLibraryRef library =
        CompileMetalLibrary(programString.size() > kSourceStart ? programString.substr(kSourceStart) : "");
    if (!program->LoadEntry(library, "xlatMtlMain", 0))
        program->SetNotSupported(true);
    return program;
}

// Unlike CreateMetalGpuProgram, returns null on failure, including for a null library.
GpuProgramMetal* CreateMetalProgramFromLibrary(int kind, const MTLLibraryRef& library, const char* entry)
{
    auto* program = new GpuProgramMetal(kind, std::string());
    if (!program->LoadEntry(library, entry, 0))
    {
        delete program;
        return nullptr;
    }
    return program;
}

GpuProgramMetal* CreateMetalProgramFromSource(int kind, const std::string& source, const char* entry)
{
    return CreateMetalProgramFromLibrary(kind, CompileMetalLibrary(source), entry);
}

// May return false after some inserts are done, so pass a copy of the source, as GetFunctionForFog
// does.
bool PatchMetalVertexFog(std::string& source, int fogMode)
{
    if (!InsertBefore(source, "vertex xlatMtlShaderOutput", "struct metalFogStruct { float4 fogParams; };\n"))
        return false;
    char binding[96];
    std::snprintf(binding, sizeof(binding), "constant metalFogStruct& _mtl_fog [[buffer(%d)]], ", 6);
    if (!InsertBefore(source, "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]", binding))
        return false;
    // Metal matches stage inputs to outputs by name here, so fogVar must keep the same name and
    // type in the fragment patch.
    if (!InsertInStruct(source, "struct xlatMtlShaderOutput {", "  half fogVar;\n"))
        return false;
    if (source.find("float4 gl_Position [[position]]") == std::string::npos)
        return false;
    const char* code = nullptr;
    switch (fogMode)
    {
    case 1:
        // fogVar is 1 without fog and 0 in full fog. With z = -0.01 and w = 1.1, a depth of 60
        // gives 0.5 and a depth of 10 gives 1.
        code = "  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + _mtl_fog.fogParams.w);\n";
        break;
    case 2:
        code = "  float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n"
               "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
        break;
    case 3:
        // The exponent is squared: with x = 0.01, depth 100 gives 0.5 and depth 200 gives 1/16,
        // where mode 2 with the same density gives 1/4.
        code = "  float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n"
               "  _patchFog = _patchFog * _patchFog;\n"
               "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
        break;
    default:
        return false;
    }
    // Placed at the return because gl_Position must already be written when the fog code reads it.
    return InsertBefore(source, "return _mtl_o;", code);
}

bool PatchMetalFragmentFog(std::string& source)
{
    if (!InsertBefore(source, "fragment xlatMtlShaderOutput", "struct metalFogStruct { half4 fogColor; };\n"))
        return false;
    char binding[96];
    std::snprintf(binding, sizeof(binding), "constant metalFogStruct& _mtl_fog [[buffer(%d)]], ", 1);
    if (!InsertBefore(source, "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]", binding))
        return false;
    if (!InsertInStruct(source, "struct xlatMtlShaderInput {", "  half fogVar;\n"))
        return false;
    if (source.find("half4 _glesFragData_0 [[color(0)]]") == std::string::npos)
        return false;
    // A fogVar of 0.25 gives three quarters fog colour. Only rgb is mixed, so alpha stays as the
    // shader wrote it.
    return InsertBefore(source, "return _mtl_o;",
                        "  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
                        "_mtl_i.fogVar);\n");
}

void RegisterMetalGpuProgramFactory()
{
    SetGpuProgramFactory(kGpuProgramFamilyMetal, &MetalProgramFactory);
}
