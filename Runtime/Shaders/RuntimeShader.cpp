/*
 * Turns parsed shader data into device state: it drops what the device cannot run, picks the
 * sub-shader to use and applies the programs and render state of a pass. A RuntimeShader owns its
 * SubShaders, while Pass objects are reference counted and can be shared with clones made for a
 * fallback. Complete filters and prepares passes, PostLoad derives light modes, queues and the
 * active sub-shader from tags and LOD, and ApplyPass sends one pass to the device. The scene fog
 * mode, the stencil switch and the default shader are file-wide globals read while a pass is
 * applied.
 */
#include "Runtime/Shaders/RuntimeShader.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLOD.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderLang/ShaderReferences.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/MurmurHash.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ShaderLang
{
namespace
{
// Fixed tag names and values, interned on first use.
constexpr const char* kTagLightMode = "LIGHTMODE";
constexpr const char* kTagRequireOptions = "REQUIREOPTIONS";
constexpr const char* kTagQueue = "QUEUE";
constexpr const char* kTagIgnoreProjector = "IGNOREPROJECTOR";
constexpr const char* kTagShadowSupport = "SHADOWSUPPORT";
constexpr const char* kTagForceNoShadowCasting = "ForceNoShadowCasting";
constexpr const char* kTagValueTrue = "true";
constexpr const char* kTagValueShadowCaster = "SHADOWCASTER";
constexpr const char* kTagValueShadowCollector = "SHADOWCOLLECTOR";
constexpr const char* kTagValueVertexLMRGBM = "VertexLMRGBM";

// The position of a name is the light mode value that EvaluateLightMode returns, so the order here
// must match the light mode constants and the mask table below.
constexpr const char* kLightModeNames[] = {"ALWAYS",      "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM",
                                           "FORWARDBASE", "FORWARDADD",  "PREPASSBASE",  "PREPASSFINAL",
                                           "SHADOWCASTER", "SHADOWCOLLECTOR"};
static_assert(sizeof(kLightModeNames) / sizeof(kLightModeNames[0]) == kLightModeCount);
// Bit n set means that a pass with this light mode serves render path n. VERTEXLM has 2, so it
// sets bit 1, and 0 adds no path. SubShader::PostLoad ORs these values over its passes.
constexpr int kLightModeRenderPathMask[] = {0, 1, 2, 2, 4, 0, 8, 8, 0, 0};
static_assert(sizeof(kLightModeRenderPathMask) / sizeof(kLightModeRenderPathMask[0]) == kLightModeCount);

struct QueueName
{
    const char* name;
    int queue;
};
// Names are upper case because ParseQueueName converts its input before comparing. No name is a
// prefix of another, so the order of the entries does not affect the result.
constexpr QueueName kQueueNames[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};

// Null until a callback is set, so it is tested before the call.
MarkShaderBrokenFn g_MarkShaderBroken = nullptr;
bool g_PassStencilStateEnabled = true;
int g_GlobalFogMode = 0;
// A plain pointer that holds no reference: the shader must stay alive for as long as it is set
// here.
RuntimeShader* g_DefaultRuntimeShader = nullptr;

// Tag values are interned in the same ID table as tag names, so the ID found in the map is turned
// back into text with GetShaderTagName. Null means the tag is absent.
const char* FindTagText(const TagMap& tags, const char* name)
{
    auto it = tags.find(GetShaderTagID(name));
    return it != tags.end() ? GetShaderTagName(it->second) : nullptr;
}

bool TagEqualsIgnoringCase(const TagMap& tags, const char* name, const char* value)
{
    const char* text = FindTagText(tags, name);
    return text != nullptr && StrICmp(text, value) == 0;
}

// Converts a to z by hand, so the result does not depend on the C locale as toupper would.
std::string UpperAscii(const char* text)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

// Reads the tag text rather than the result of EvaluateLightMode, so it also works before PostLoad
// has run.
bool IsShadowPass(const Pass& pass)
{
    const char* text = pass.GetLightModeTagText();
    return text != nullptr &&
           (StrICmp(text, kTagValueShadowCaster) == 0 || StrICmp(text, kTagValueShadowCollector) == 0);
}

// Devices without a fixed-function pipeline need programs in every pass. The Metal
// device generates programs for fixed-function passes.
bool DeviceHasFixedFunction()
{
    return DeviceAcceptsAnyProgram() || GetGfxDevice().GetRenderer() == kGfxRendererMetal;
}

void WarnUnsupported(const std::string& text)
{
    ConsolePrintf("WARNING: Shader ");
    // The text goes through %s because shader and pass names may contain percent signs, which must
    // not be read as conversions.
    ConsolePrintf("%s", text.c_str());
}

// The format may hold at most two %s conversions and no other kind; with one, the second argument
// is ignored. Output longer than 1023 characters is cut off.
std::string Format(const char* format, const std::string& a, const std::string& b = std::string())
{
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), format, a.c_str(), b.c_str());
    return buffer;
}

// A property ID of -1 marks a literal value from the shader source. Any other ID is looked up at
// each call, so a changed material value takes effect at the next apply.
float ResolveValue(const StateValue& value, const PropertySheet* sheet)
{
    if (value.propertyId == -1)
        return value.value;
    int code = 0;
    return *PropertySheet::FindFloatProperty(sheet, value.propertyId, code);
}

// A property for the whole vector takes precedence over the four components. Without one, each
// component is resolved by itself, so literals and float properties can be mixed.
void ResolveVector(const StateVector& value, const PropertySheet* sheet, float out[4])
{
    if (value.vectorPropertyId != -1)
    {
        int code = 0;
        std::memcpy(out, PropertySheet::FindVectorProperty(sheet, value.vectorPropertyId, code), sizeof(float) * 4);
        return;
    }
    out[0] = ResolveValue(value.x, sheet);
    out[1] = ResolveValue(value.y, sheet);
    out[2] = ResolveValue(value.z, sheet);
    out[3] = ResolveValue(value.w, sheet);
}

} // namespace

// Sends fog, programs, fixed-function material and cached render states to the device, in that
// order. Returns the channel assignments of the vertex program, or null without one, in which case
// Pass::ApplyPass uses the channels of the pass. The key selects the cached render states.
const ChannelAssigns* PassState::Apply(int32_t key, const PropertySheet* sheet, Shader* shader)
{
    PassState& state = *this;
    GfxDevice& device = GetGfxDevice();
    // Fog: a pass without its own mode follows the scene's.
    const int fogMode = state.fogMode == -1 ? g_GlobalFogMode : state.fogMode;
    // A mode of 0 or less turns fog off. If the pass has -1 and the scene mode is 2, fog is
    // enabled with mode 2 but with the start, end, density and colour of the pass.
    if (fogMode > 0)
    {
        GfxFogParams fog;
        fog.mode = fogMode;
        fog.start = ResolveValue(state.fogStart, sheet);
        fog.end = ResolveValue(state.fogEnd, sheet);
        fog.density = ResolveValue(state.fogDensity, sheet);
        ResolveVector(state.fogColor, sheet, fog.color);
        device.EnableFog(fog);
    }
    else
        device.DisableFog();

    // Programs.
    SubProgram* chosen[kParserProgramSlotCount];
    state.ChooseSubPrograms(chosen);
    // A GLSL program in slot 2 without a vertex sub-program in slot 1 cannot be used. All slots
    // are then replaced together by the first sub-programs of pass 0 of the default shader, so
    // stages of two shaders are never mixed, and the callback is told about the shader. If no
    // default shader with a pass exists, the chosen programs stay as they are.
    if (chosen[1] == nullptr && chosen[2] != nullptr && chosen[2]->GetGpuProgram() != nullptr &&
        chosen[2]->GetGpuProgram()->GetProgramType() == kGpuProgramGLSL && g_DefaultRuntimeShader != nullptr &&
        g_DefaultRuntimeShader->GetSubShaderCount() > 0 &&
        g_DefaultRuntimeShader->GetActiveSubShader().GetTotalPassCount() > 0)
    {
        const PassState& fallback = g_DefaultRuntimeShader->GetActiveSubShader().GetPass(0)->m_State;
        for (int slot = 0; slot < kParserProgramSlotCount; ++slot)
            chosen[slot] = fallback.programs[slot] != nullptr && fallback.programs[slot]->GetSubProgramCount() > 0
                               ? fallback.programs[slot]->GetSubProgram(0)
                               : nullptr;
        if (g_MarkShaderBroken != nullptr)
            g_MarkShaderBroken(shader);
    }
    // The device numbers its stages from the vertex stage (program slot 1) at index 0.
    if (!device.IsThreadable())
    {
        // The device client takes the fog variant of each sub-program itself.
        GpuSubProgram* subPrograms[kShaderTypeCount] = {};
        for (int slot = 1; slot < kParserProgramSlotCount; ++slot)
            subPrograms[slot - 1] = chosen[slot];
        device.SetShadersMainThread(subPrograms, sheet);
    }
    else
    {
        // The cast relies on IsThreadable being true only for devices derived from
        // GfxThreadableDevice.
        GfxThreadableDevice& threadable = static_cast<GfxThreadableDevice&>(device);
        GpuProgram* gpuPrograms[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        // The values handed to the device; kept between passes (main thread), so a steady
        // frame allocates nothing.
        static std::vector<uint8_t> buffers[kShaderTypeCount];
        const uint8_t* bufferPointers[kShaderTypeCount] = {};
        const int fogIndex = GetFogVariantIndex(device);
        for (int slot = 1; slot < kParserProgramSlotCount; ++slot)
        {
            const int stage = slot - 1;
            SubProgram* sub = chosen[slot];
            // A stage without a program keeps the null entries that all three arrays start with.
            if (sub == nullptr)
                continue;
            gpuPrograms[stage] = sub->GetGpuProgram();
            // The device patches fog into a copy of the program once per fog mode.
            GpuProgramParameters& block = sub->TakeFogVariant(
                fogIndex,
                [](void* context, GpuSubProgram& subProgram, int fogMode)
                { static_cast<GfxThreadableDevice*>(context)->CreateShaderParameters(&subProgram, fogMode); },
                &threadable);
            params[stage] = &block;
            if (block.GetValuesSize() > 0)
            {
                // The buffer only grows, and has 16 bytes beyond the values: a block of 64 bytes
                // asks for at least 80. The data pointer is read after the resize because growing
                // can move the storage.
                if (buffers[stage].size() < size_t(block.GetValuesSize()) + 16)
                    buffers[stage].resize(size_t(block.GetValuesSize()) + 16);
                uint8_t* data = buffers[stage].data();
                block.PrepareValues(*sheet, data, data, nullptr, nullptr);
                bufferPointers[stage] = data;
            }
        }
        threadable.SetShadersThreadable(gpuPrograms, params, bufferPointers);
    }

    // Fixed-function lighting and colours.
    device.SetFFLighting(state.lighting != 0, state.separateSpecular != 0, state.colorMaterial);
    // The material is also sent for an unlit pass that has a program in slot 1. For other unlit
    // passes the device keeps the material it had before.
    if (state.lighting != 0 || state.programs[1] != nullptr)
    {
        float ambient[4], diffuse[4], specular[4], emission[4];
        ResolveVector(state.ambient, sheet, ambient);
        ResolveVector(state.diffuse, sheet, diffuse);
        ResolveVector(state.specular, sheet, specular);
        ResolveVector(state.emission, sheet, emission);
        device.SetMaterial(ambient, diffuse, specular, emission, ResolveValue(state.shininess, sheet));
    }
    float color[4];
    ResolveVector(state.color, sheet, color);
    device.SetColor(color);

    // Render state from the cache.
    int32_t usedKey = key;
    // If the render state reads material properties, one key from the caller cannot stand for it.
    // The key is replaced by a hash of the current property values, and the states are created
    // under that hash so that the lookup below can find them.
    if (state.readsMaterialProperties)
    {
        usedKey = int32_t(ComputeFloatPropertiesHash(state.materialPropertyIds, sheet));
        CreateDeviceStates(state, usedKey, sheet);
    }
    // Without an entry for the key, blend, depth, raster and stencil state stay as the previous
    // pass left them. Passes that read no material properties depend on states created earlier
    // under the same key, as ApplyToAllPasses does.
    if (const DeviceStateCacheEntry* entry = state.FindDeviceStates(usedKey))
    {
        device.SetBlendState(entry->blend, ResolveValue(state.alphaTestRef, sheet));
        device.SetDepthState(entry->depth);
        device.SetRasterState(entry->raster);
        if (g_PassStencilStateEnabled)
            device.SetStencilState(entry->stencil, int32_t(ResolveValue(state.stencilRef, sheet)));
    }
    return chosen[1] != nullptr ? &chosen[1]->GetChannels() : nullptr;
}

void SetPassStencilStateEnabled(bool enabled)
{
    g_PassStencilStateEnabled = enabled;
}

bool GetPassStencilStateEnabled()
{
    return g_PassStencilStateEnabled;
}

void SetGlobalFogMode(int mode)
{
    g_GlobalFogMode = mode;
}

int GetGlobalFogMode()
{
    return g_GlobalFogMode;
}

// Unpacks a combiner word. Source 0 and its operand are in bits 16 to 23, source 1 and its operand
// in bits 0 to 7, and the scale in bits 24 to 31. Bit 15 decides how bits 8 to 14 are read: as a
// third source, its operand and a two-bit operation code, or as a plain operation number.
DecodedCombiner DecodeCombinerWord(uint32_t word, bool flag)
{
    DecodedCombiner out;
    out.source0 = int((word >> 16) & 3u);
    out.operand0 = int((word >> 18) & 0x3Fu);
    out.source1 = int(word & 3u);
    out.operand1 = int((word >> 2) & 0x3Fu);
    out.scale = int((word >> 24) & 0xFFu);
    if ((word & 0x8000u) != 0)
    {
        out.source2 = int((word >> 8) & 3u);
        // The two stored bits give an odd operand: 0, 1, 2 and 3 become 1, 3, 5 and 7.
        out.operand2 = (int((word >> 11) & 3u) * 2) | 1;
        // Two-bit codes 0 to 3 map to operations 5, 8, 10 and 9, but code 2 yields 10 only when
        // the flag is set and 5 otherwise. Word 0xA800, for example, has code 1 and decodes to
        // operation 8 with operand 3.
        constexpr int kOperations[4] = {5, 8, 10, 9};
        const int code = int((word >> 13) & 3u);
        out.operation = code == 2 && !flag ? 5 : kOperations[code];
    }
    else
        out.operation = int((word >> 8) & 0xFFu);
    return out;
}

const char* GetLightModeName(int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModeNames[lightMode] : "";
}

void SetMarkShaderBrokenCallback(MarkShaderBrokenFn callback)
{
    g_MarkShaderBroken = callback;
}

void SetDefaultRuntimeShader(RuntimeShader* shader)
{
    g_DefaultRuntimeShader = shader;
}

RuntimeShader* GetDefaultRuntimeShader()
{
    return g_DefaultRuntimeShader;
}

// Accepts a queue name in any case, optionally followed by a signed offset: "Geometry" gives 2000,
// "Geometry+10" gives 2010 and "Transparent-1" gives 2999. Unknown names, null text and a suffix
// that does not start with a number return false and leave outQueue untouched.
bool ParseQueueName(const char* text, int& outQueue)
{
    const std::string upper = UpperAscii(text != nullptr ? text : "");
    for (const QueueName& entry : kQueueNames)
    {
        const size_t length = std::strlen(entry.name);
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            outQueue = entry.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        if (end != rest)
        {
            // The clamp keeps the sum within int, even where long is wider or strtol returned its
            // limit on overflow.
            outQueue = entry.queue + int(std::clamp(offset, -100000000L, 100000000L));
            return true;
        }
    }
    return false;
}

// --- Pass ---------------------------------------------------------------------------

Pass::Pass(PassKind kind) : m_Kind(kind) {}

Pass::~Pass()
{
    // Without a device there is nothing left to delete the handle from, as can happen during
    // shutdown.
    if (m_CombinerState && IsGfxDevice())
        GetGfxDevice().DeleteTextureCombiners(m_CombinerState);
}

// Deletes the pass with the last reference, so a caller must not touch it after releasing its own.
void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

void Pass::ReleaseDeviceResources()
{
    m_State.ReleasePrograms();
    if (m_CombinerState && IsGfxDevice())
        GetGfxDevice().DeleteTextureCombiners(m_CombinerState);
    // Clearing the handle stops the destructor from deleting it a second time and lets IsSupported
    // create the combiners again.
    m_CombinerState = TextureCombinersHandle{};
}

const char* Pass::GetLightModeTagText() const
{
    return FindTagText(m_Tags, kTagLightMode);
}

// An explicit light mode tag wins. Without one, a lit pass counts as vertex lit and any other pass
// as always drawn. An unknown tag is logged and treated as always, so the result is a valid index
// into the light mode tables.
int Pass::EvaluateLightMode()
{
    int lightMode = m_State.lighting != 0 ? kLightModeVertex : kLightModeAlways;
    if (const char* text = GetLightModeTagText())
    {
        lightMode = -1;
        for (int i = 0; i < kLightModeCount && lightMode == -1; ++i)
            if (StrICmp(text, kLightModeNames[i]) == 0)
                lightMode = i;
        if (lightMode == -1)
        {
            ZZ_LOG_ERROR("Invalid lightMode: %s", text);
            lightMode = kLightModeAlways;
        }
    }
    int options = 0;
    if (const char* requires_ = FindTagText(m_Tags, kTagRequireOptions))
        if (UpperAscii(requires_).find("SOFTVEGETATION") != std::string::npos)
            options |= 1;
    // The light mode is in the bits from 16 up and the options are below: the tag VERTEX, index 1,
    // with SOFTVEGETATION gives 0x10001.
    m_LightModeAndOptions = options | (lightMode << 16);
    return lightMode;
}

// Checks whether the device can run the pass and, as a side effect, creates its texture combiners.
// PreparePasses and ApplyPass come later, so a pass that passes this test has its combiners ready
// when it is applied.
bool Pass::IsSupported(const PropertySheet* sheet)
{
    if (m_Kind == PassKind::UsePlaceholder)
        return false;
    if (m_Kind == PassKind::Grab)
        return GetGraphicsCaps().hasRenderToTexture;
    const std::string& shaderName = GetCurrentShaderName();
    const bool hasPrograms = m_State.programs[1] != nullptr && m_State.programs[2] != nullptr;
    if (!DeviceHasFixedFunction() && !hasPrograms)
    {
        WarnUnsupported(Format("Unsupported: '%s' - Pass '%s' has no shader programs (Fixed-Function not supported)\n",
                               shaderName, m_Name));
        return false;
    }
    if (!m_State.IsSupported())
    {
        WarnUnsupported(Format("Unsupported: '%s' - Pass '%s' shader state not supported\n", shaderName, m_Name));
        return false;
    }
    // A pass shared with a cloned sub-shader can get here again with its combiners already made.
    // They are kept, as a second creation would overwrite the handle and leak the first set.
    if (m_CombinerState || !IsGfxDevice())
        return true;
    std::vector<TextureCombinerStage> stages(m_TextureStages.size());
    for (size_t i = 0; i < m_TextureStages.size(); ++i)
    {
        const TextureStage& source = m_TextureStages[i];
        TextureCombinerStage& stage = stages[i];
        stage.textureNameID = source.textureId;
        stage.matrixNameID = source.matrixId;
        stage.colorNameID = source.hasConstantColor ? source.constantColor.vectorPropertyId : -1;
        ResolveVector(source.constantColor, sheet, stage.constantColor);
        stage.colorCombiner = source.colorCombine;
        stage.alphaCombiner = source.alphaCombine;
        int dimension = kTexDim2D;
        int texGen = 0;
        PropertySheet::FindTexEnvDimensionAndTexGen(sheet, source.textureId, dimension, texGen);
        // A texture whose dimension cannot be determined is treated as 2D.
        stage.dimension = dimension > 0 ? dimension : kTexDim2D;
        stage.texGen = texGen > 0 ? texGen : 0;
    }
    const bool needsPrimary = m_State.lighting != 0 || m_State.programs[1] != nullptr ||
                              m_Channels.GetSourceForTarget(2) != -1 || m_State.colorMaterial != 0;
    m_CombinerState = GetGfxDevice().CreateTextureCombiners(int32_t(stages.size()), stages.data(), sheet,
                                                            needsPrimary, m_State.separateSpecular != 0);
    if (!m_CombinerState)
    {
        WarnUnsupported(Format("Unsupported: '%s' - Invalid texture combiner\n", shaderName));
        return false;
    }
    return true;
}

// Completes the channel bindings of the pass and returns its source channels combined with its
// program flags. Bindings already present in the shader are adjusted; without them, bindings are
// derived from lighting, colour material and the texture generation modes. The bindings are
// changed in place.
uint32_t Pass::Prepare(const PropertySheet* sheet)
{
    const bool hasVertexProgram = m_State.programs[1] != nullptr;
    auto texGenOf = [sheet](int nameID) {
        int dimension = 0;
        int texGen = 0;
        PropertySheet::FindTexEnvDimensionAndTexGen(sheet, nameID, dimension, texGen);
        return texGen;
    };
    if (m_Channels.GetTargetMap() != 0)
    {
        if (hasVertexProgram)
            m_Channels.Unbind(4);
        else
        {
            // Target 4 stands for all texture stages at once. It is spread over targets 5 and up,
            // skipping stages that generate their coordinates, and then removed. Source 3 on
            // target 4 with two plain stages ends up on targets 5 and 6.
            const int source = m_Channels.GetSourceForTarget(4);
            if (source != -1)
            {
                for (size_t i = 0; i < m_TextureStages.size(); ++i)
                {
                    const TexEnv* env = sheet != nullptr ? sheet->FindTexEnv(m_TextureStages[i].textureId) : nullptr;
                    if (env != nullptr && env->GetTexGenMode() == 0)
                        m_Channels.Bind(source, 5 + int(i));
                }
                m_Channels.Unbind(4);
            }
            m_Channels.Bind(0, 1);
        }
    }
    else
    {
        m_Channels.Bind(0, 1);
        if (m_State.lighting != 0)
            m_Channels.Bind(1, 3);
        if (m_State.colorMaterial != 0)
            m_Channels.Bind(2, 2);
        // Modes 1, 4 and 5 need source 1, mode 2 needs no extra source, and the remaining modes
        // read source 3. Stage 1 in mode 0, for instance, binds source 3 to target 6.
        for (size_t i = 0; i < m_TextureStages.size(); ++i)
        {
            const int texGen = texGenOf(m_TextureStages[i].textureId);
            if (texGen == 1 || texGen == 4 || texGen == 5)
                m_Channels.Bind(1, 3);
            else if (texGen != 2)
                m_Channels.Bind(3, 5 + int(i));
        }
        // Without a vertex program, the program in slot 2 adds the channels that its own generated
        // coordinates need.
        if (m_State.programs[2] != nullptr && !hasVertexProgram)
            m_State.programs[2]->BindTexGenChannels(m_Channels, sheet);
    }
    return m_Channels.GetSourceMap() | uint32_t(m_ProgramFlags);
}

// Hashes the pass address, the keywords and the parameter values of the best sub-program in each
// slot. Because the address is included, equal values in two passes hash differently, and the
// result has no meaning beyond this run. A null sheet means the global properties.
uint32_t Pass::ComputeStateHash(ShaderKeywordSet keywords, const PropertySheet* sheet) const
{
    const PropertySheet& source = sheet != nullptr ? *sheet : *GetGlobalProperties();
    const SubProgram* chosen[kParserProgramSlotCount] = {};
    size_t size = sizeof(const Pass*) + 8;
    for (int slot = 0; slot < kParserProgramSlotCount; ++slot)
    {
        if (m_State.programs[slot] == nullptr)
            continue;
        chosen[slot] = m_State.programs[slot]->FindBestSubProgram(keywords);
        if (chosen[slot] != nullptr)
            size += size_t(chosen[slot]->GetParams().GetValuesSize());
    }
    // The buffer is zero-filled so that bytes skipped between values hash the same each time.
    std::vector<uint8_t> buffer(size + 16, 0);
    uint8_t* write = buffer.data();
    const Pass* self = this;
    std::memcpy(write, &self, sizeof(self));
    write += sizeof(self);
    std::memcpy(write, keywords.words, 8);
    write += 8;
    for (const SubProgram* sub : chosen)
        if (sub != nullptr)
            write = sub->GetParams().PrepareValues(source, write, buffer.data(), nullptr, nullptr);
    return ComputeMurmurHash2(buffer.data(), size_t(write - buffer.data()), 0x9747b28cu);
}

// Returns the channels to draw with, or null if there is nothing to draw with: no device, a grab
// pass, which only captures its texture, or a placeholder.
const ChannelAssigns* Pass::ApplyPass(int32_t key, const PropertySheet* sheet, Shader* shader)
{
    if (!IsGfxDevice())
        return nullptr;
    if (m_Kind == PassKind::Grab)
    {
        ApplyGrabPass(m_GrabTextureName);
        return nullptr;
    }
    if (m_Kind != PassKind::Normal)
        return nullptr;
    const ChannelAssigns* channels = m_State.Apply(key, sheet, shader);
    GfxDevice& device = GetGfxDevice();
    // This has to follow Apply, because the test asks about the fragment program that Apply has
    // just set. Combiners are used only when no such program is active.
    if (!device.IsShaderActive(kShaderTypeFragment))
        device.SetTextureCombiners(m_CombinerState, sheet);
    return channels != nullptr ? channels : &m_Channels;
}

// --- SubShader ------------------------------------------------------------------------

SubShader::~SubShader()
{
    // Drops this sub-shader's references only; passes shared with a clone live on.
    for (Pass* pass : m_Passes)
        pass->Release();
}

// Derives render paths, shadow passes and the queue from the tags. It depends on the final pass
// list, since the shadow passes are stored as indices and would point at the wrong pass after a
// later insertion or removal.
void SubShader::PostLoad()
{
    m_RenderPathMask = 0;
    m_ForwardAddNeedsShadows = false;
    bool sawAlways = false;
    for (Pass* pass : m_Passes)
    {
        const int lightMode = pass->EvaluateLightMode();
        m_RenderPathMask |= kLightModeRenderPathMask[lightMode];
        if (lightMode == kLightModeForwardAdd)
        {
            m_HasForwardAddPass = true;
            if (pass->m_State.HasShadowVariants() || FindTagText(pass->m_Tags, kTagShadowSupport) != nullptr)
                m_ForwardAddNeedsShadows = true;
        }
        if (lightMode == kLightModeAlways)
            sawAlways = true;
    }
    // A sub-shader whose passes name no render path but include an always-drawn one serves vertex
    // lit and forward. With a VERTEX pass beside it, the mask is 1 and stays so.
    if (m_RenderPathMask == 0 && sawAlways)
        m_RenderPathMask = (1 << kRenderPathVertexLit) | (1 << kRenderPathForward);
    m_ShadowCasterPassIndex = FindPassWithLightMode(kLightModeShadowCaster);
    m_ShadowCollectorPassIndex = FindPassWithLightMode(kLightModeShadowCollector);
    if (TagEqualsIgnoringCase(m_Tags, kTagForceNoShadowCasting, kTagValueTrue))
        m_CastsShadows = false;
    // -1 means no queue of its own, and GetSubShaderQueue then uses the queue of the shader.
    m_Queue = -1;
    if (const char* queue = FindTagText(m_Tags, kTagQueue))
    {
        int value = 0;
        if (ParseQueueName(queue, value))
            m_Queue = value;
        else
            ZZ_LOG_ERROR("Undefined Queue: '%s'", queue);
    }
}

// Matches the tag text, so a pass that became "always" merely because it has no tag is not found.
// Passes beyond the valid count are not searched.
int SubShader::FindPassWithLightMode(int lightMode) const
{
    const int count = std::min<int>(m_ValidPassCount, int(m_Passes.size()));
    for (int i = 0; i < count; ++i)
    {
        const char* text = m_Passes[size_t(i)]->GetLightModeTagText();
        if (text != nullptr && StrICmp(text, GetLightModeName(lightMode)) == 0)
            return i;
    }
    return -1;
}

// Returns whether the sub-shader can be kept; Complete deletes it on false. Unsupported shadow
// passes do not disqualify it. On devices with fixed function, any other unsupported pass does,
// except a VertexLMRGBM pass, which is dropped. On other devices unsupported passes are removed
// first and the rest is judged at the end.
bool SubShader::RemoveUnsupportedPasses(const PropertySheet* sheet)
{
    if (m_Passes.empty())
        return true;
    const std::string& shaderName = GetCurrentShaderName();
    bool removed = false;
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass* pass = m_Passes[i];
        if (pass->IsSupported(sheet))
        {
            ++i;
            continue;
        }
        if (IsShadowPass(*pass))
        {
            --m_ValidPassCount;
            ++i;
            continue;
        }
        if (!DeviceHasFixedFunction())
        {
            // The warning comes before Release, which may delete the pass and its name with it.
            // The index is not advanced, since erasing moves the next pass into this position.
            WarnUnsupported(Format("Unsupported: '%s' - Pass '%s' removed.\n", shaderName, pass->m_Name));
            pass->Release();
            m_Passes.erase(m_Passes.begin() + std::ptrdiff_t(i));
            --m_ValidPassCount;
            removed = true;
            continue;
        }
        const char* lightMode = pass->GetLightModeTagText();
        if (lightMode != nullptr && StrICmp(lightMode, kTagValueVertexLMRGBM) == 0)
        {
            // Leaves the removed flag alone, so the loss of this pass does not count against the
            // sub-shader.
            pass->Release();
            m_Passes.erase(m_Passes.begin() + std::ptrdiff_t(i));
            --m_ValidPassCount;
            continue;
        }
        return false;
    }
    if (!removed)
        return true;
    if (m_Passes.empty())
    {
        WarnUnsupported(Format("Unsupported: '%s' - All passes removed\n", shaderName));
        return false;
    }
    // After a removal, the sub-shader survives only if nothing but shadow passes is left. If one
    // of two normal passes was removed, the other makes the result false, so a half-working
    // sub-shader is not used.
    if (std::all_of(m_Passes.begin(), m_Passes.end(), [](const Pass* p) { return IsShadowPass(*p); }))
    {
        m_OnlyShadowPassesLeft = true;
        return true;
    }
    WarnUnsupported(Format("Unsupported: '%s' - Has unsupported passes\n", shaderName));
    return false;
}

// Takes its own reference, so the caller keeps the one it holds. All later passes move up by one
// index.
void SubShader::InsertDefaultPass(Pass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_ValidPassCount;
}

void SubShader::PreparePasses(const PropertySheet* sheet)
{
    for (Pass* pass : m_Passes)
        m_PassFlags |= int32_t(pass->Prepare(sheet));
}

void SubShader::ReleasePassResources()
{
    for (Pass* pass : m_Passes)
        pass->ReleaseDeviceResources();
}

// Appends to the list without clearing it. Each pass added carries a reference that the caller
// must release.
void SubShader::FindPassesByName(const std::string& name, std::vector<Pass*>& out) const
{
    for (Pass* pass : m_Passes)
    {
        if (pass->m_Name == name)
        {
            pass->Retain();
            out.push_back(pass);
        }
    }
}

// Copies the list but shares the Pass objects, each with an extra reference, so device resources
// and prepared channels are common to both sub-shaders. The render path mask and the queue are not
// copied; PostLoad works them out.
SubShader* SubShader::Clone() const
{
    auto* clone = new SubShader();
    clone->m_Passes = m_Passes;
    for (Pass* pass : clone->m_Passes)
        pass->Retain();
    // The clone counts all its passes as valid until RemoveUnsupportedPasses has run on it.
    clone->m_ValidPassCount = int32_t(m_Passes.size());
    clone->m_Tags = m_Tags;
    clone->m_PassFlags = m_PassFlags;
    clone->m_LOD = m_LOD;
    clone->m_CastsShadows = m_CastsShadows;
    clone->m_ShadowCasterPassIndex = m_ShadowCasterPassIndex;
    clone->m_ShadowCollectorPassIndex = m_ShadowCollectorPassIndex;
    return clone;
}

// --- RuntimeShader --------------------------------------------------------------------

RuntimeShader::RuntimeShader() = default;

// Sub-shaders belong to this object alone and are deleted, while the property sheet may have other
// holders and is only released.
RuntimeShader::~RuntimeShader()
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
}

// Takes over the caller's reference: the sheet is not retained here, but is released when replaced
// or when the shader is destroyed.
void RuntimeShader::SetDefaultProperties(PropertySheet* sheet)
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

// Chooses sub-shaders by LOD and render path, then reads the queue and projector tags of the
// active one. The sub-shaders must go first, because their render path masks are used here.
void RuntimeShader::PostLoad()
{
    for (SubShader* subShader : m_SubShaders)
        subShader->PostLoad();
    const int limit = m_MaximumLOD != -1 ? m_MaximumLOD : GetGlobalMaximumShaderLOD();
    m_ActiveSubShaderIndex = 0;
    // The first sub-shader within the LOD limit wins, so order in the shader is priority. With
    // LODs 400, 200 and 100 and a limit of 300, index 1 becomes active. If none fits, index 0
    // remains.
    for (size_t i = 0; i < m_SubShaders.size(); ++i)
    {
        if (m_SubShaders[i]->m_LOD <= limit)
        {
            m_ActiveSubShaderIndex = int32_t(i);
            break;
        }
    }
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        m_PathSubShaderIndex[path] = -1;
        for (size_t i = 0; i < m_SubShaders.size(); ++i)
        {
            if (m_SubShaders[i]->m_LOD <= limit && (m_SubShaders[i]->m_RenderPathMask & (1 << path)) != 0)
            {
                m_PathSubShaderIndex[path] = int32_t(i);
                break;
            }
        }
    }
    // A path from forward onwards is dropped if an earlier path found a sub-shader higher in the
    // list. If path 0 uses sub-shader 0 and forward would need sub-shader 1, forward becomes -1,
    // so that a less preferred sub-shader does not win through its path.
    for (int path = kRenderPathForward; path < kRenderPathCount; ++path)
    {
        if (m_PathSubShaderIndex[path] == -1)
            continue;
        for (int earlier = 0; earlier < path; ++earlier)
        {
            if (m_PathSubShaderIndex[earlier] != -1 && m_PathSubShaderIndex[earlier] < m_PathSubShaderIndex[path])
            {
                m_PathSubShaderIndex[path] = -1;
                break;
            }
        }
    }
    // Defaults for a shader without sub-shaders or without a readable queue tag; 2000 is the
    // GEOMETRY queue.
    m_Queue = 2000;
    m_IgnoreProjector = false;
    if (m_SubShaders.empty())
        return;
    const SubShader& active = GetActiveSubShader();
    if (const char* queue = FindTagText(active.m_Tags, kTagQueue))
    {
        int value = 0;
        if (ParseQueueName(queue, value))
            m_Queue = value;
        else
            ZZ_LOG_ERROR("Undefined Queue: '%s'", queue);
    }
    m_IgnoreProjector = TagEqualsIgnoringCase(active.m_Tags, kTagIgnoreProjector, kTagValueTrue);
}

Pass* RuntimeShader::FindPassWithLightMode(int lightMode) const
{
    for (const SubShader* subShader : m_SubShaders)
    {
        const int index = subShader->FindPassWithLightMode(lightMode);
        if (index != -1)
            return subShader->GetPass(index);
    }
    return nullptr;
}

// Returns the ID of the tag's value, or -1 if it is absent. When all sub-shaders are searched, the
// first one with the tag decides.
int RuntimeShader::GetTag(int tagID, bool activeSubShaderOnly) const
{
    if (m_SubShaders.empty())
        return -1;
    if (activeSubShaderOnly)
    {
        auto it = GetActiveSubShader().m_Tags.find(tagID);
        return it != GetActiveSubShader().m_Tags.end() ? it->second : -1;
    }
    for (const SubShader* subShader : m_SubShaders)
    {
        auto it = subShader->m_Tags.find(tagID);
        if (it != subShader->m_Tags.end())
            return it->second;
    }
    return -1;
}

const std::string* RuntimeShader::GetDependencyName(const std::string& name) const
{
    for (const auto& dependency : m_DependencyNames)
        if (dependency.first == name)
            return &dependency.second;
    return nullptr;
}

int RuntimeShader::GetSubShaderQueue(int index) const
{
    const int queue = GetSubShader(index).m_Queue;
    return queue != -1 ? queue : m_Queue;
}

PropertySheet* RuntimeShader::CreatePropertySheet() const
{
    return m_DefaultProperties != nullptr ? new PropertySheet(*m_DefaultProperties) : new PropertySheet();
}

// Appends clones of the fallback's sub-shaders behind the shader's own, so PostLoad, which takes
// the first match, prefers the original ones. A missing fallback is reported and the shader keeps
// only what it has.
void RuntimeShader::ResolveFallback()
{
    if (m_FallbackName.empty())
        return;
    RuntimeShader* fallback = FindReferencedShader(m_FallbackName);
    if (fallback == nullptr)
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", GetCurrentShaderName().c_str(),
                      m_FallbackName.c_str());
        return;
    }
    for (const SubShader* subShader : fallback->m_SubShaders)
        m_SubShaders.push_back(subShader->Clone());
}

// Reports missing dependencies, deletes unsupported sub-shaders and prepares the rest. Fallback
// sub-shaders must be in the list by now to be checked and prepared with the others.
void RuntimeShader::Complete()
{
    for (const auto& dependency : m_DependencyNames)
    {
        if (FindReferencedShader(dependency.second) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", GetCurrentShaderName().c_str(),
                          dependency.first.c_str(), dependency.second.c_str());
    }
    // Runs from the end so that an erase does not shift the indices still to be visited. The list
    // may end up empty.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (!m_SubShaders[i]->RemoveUnsupportedPasses(m_DefaultProperties))
        {
            delete m_SubShaders[i];
            m_SubShaders.erase(m_SubShaders.begin() + std::ptrdiff_t(i));
        }
    }
    for (SubShader* subShader : m_SubShaders)
    {
        subShader->PreparePasses(m_DefaultProperties);
        // Both limits apply here because the valid count can be lower than the number of passes
        // when unsupported shadow passes were kept.
        for (int p = 0; p < subShader->GetValidPassCount() && p < subShader->GetTotalPassCount(); ++p)
            subShader->GetPass(p)->m_State.CollectPropertyIds(m_DefaultProperties, m_PropertyIds);
    }
}

// Creates the render states of the valid passes under this key ahead of drawing, so that
// PassState::Apply finds them when given the same key.
void RuntimeShader::ApplyToAllPasses(int32_t key, const PropertySheet* sheet)
{
    for (SubShader* subShader : m_SubShaders)
        for (int p = 0; p < subShader->GetValidPassCount() && p < subShader->GetTotalPassCount(); ++p)
            CreateDeviceStates(subShader->GetPass(p)->m_State, key, sheet);
}

// Frees programs and combiners but keeps the passes, tags and property sheet, so the shader
// description itself remains.
void RuntimeShader::ReleaseDeviceResources()
{
    for (SubShader* subShader : m_SubShaders)
        subShader->ReleasePassResources();
}
} // namespace ShaderLang
