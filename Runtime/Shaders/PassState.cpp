/*
 * Turns parsed shader passes into runtime pass state and into the device state objects used to
 * draw them. ConvertPassState copies settings as literals or property ids, then has
 * CreateDeviceStates build the entry for key 0 with property values taken from the global sheet.
 * Calls with other keys and sheets add entries to the same small cache, which FindDeviceStates
 * searches and IsSupported consults through its first entry. CollectPropertyIds gathers the ids
 * those entries depend on, and ComputeFloatPropertiesHash reduces the values of a list of ids to
 * one number. Programs are held by reference count between AttachProgram and ReleasePrograms.
 */
#include "Runtime/Shaders/PassState.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Utilities/MurmurHash.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ShaderLang
{
namespace
{
constexpr uint32_t kStateHashSeed = 0x9747b28cu;

// A property id of -1 marks a literal. For a bound value the parsed number is dropped to 0, since
// ResolveStateValue reads the sheet and never looks at it.
StateValue ConvertValue(const StateValue& parsed)
{
    if (parsed.propertyId == -1)
        return parsed;
    return StateValue{0.0f, parsed.propertyId};
}

StateVector ConvertVector(const StateVector& parsed)
{
    StateVector out;
    if (parsed.vectorPropertyId != -1)
    {
        out.x = out.y = out.z = out.w = StateValue{0.0f, -1};
        out.vectorPropertyId = parsed.vectorPropertyId;
        return out;
    }
    out.x = ConvertValue(parsed.x);
    out.y = ConvertValue(parsed.y);
    out.z = ConvertValue(parsed.z);
    out.w = ConvertValue(parsed.w);
    out.vectorPropertyId = -1;
    return out;
}

RuntimeStencilOps ConvertStencil(const StencilOps& parsed)
{
    return RuntimeStencilOps{ConvertValue(parsed.comp), ConvertValue(parsed.pass), ConvertValue(parsed.fail),
                             ConvertValue(parsed.zFail)};
}

float ResolveStateValue(const StateValue& value, const PropertySheet* sheet)
{
    if (value.propertyId == -1)
        return value.value;
    int code = 0;
    return *PropertySheet::FindFloatProperty(sheet, value.propertyId, code);
}

int ResolveClamped(const StateValue& value, const PropertySheet* sheet, int low, int high)
{
    const float f = ResolveStateValue(value, sheet);
    // Truncate toward zero, then clamp; NaN and huge values end up in range too.
    if (!(f > float(low)))
        return low;
    // Casting a float outside the int range is undefined, so both limits are tested before the
    // cast. For the range 0 to 8, 2.9 gives 2, 12 gives 8, and NaN fails the first comparison and
    // gives 0.
    if (f >= float(high))
        return high;
    return std::clamp(int(f), low, high);
}

int ResolveInt(const StateValue& value, const PropertySheet* sheet)
{
    const float f = ResolveStateValue(value, sheet);
    // 2147483520 is the largest float below 2^31. NaN and values at or beyond that limit in either
    // direction give 0 instead of being clamped, which keeps the cast defined.
    if (!(f == f) || f >= 2147483520.0f || f <= -2147483520.0f)
        return 0;
    return int(f);
}

// A value bound to a property never counts as default, even if it would resolve to the same
// number, so such a face is set up and stencil is enabled.
bool IsDefaultStencil(const RuntimeStencilOps& ops)
{
    auto literal = [](const StateValue& v, float expected) { return v.propertyId == -1 && v.value == expected; };
    return literal(ops.comp, 8.0f) && literal(ops.pass, 0.0f) && literal(ops.fail, 0.0f) && literal(ops.zFail, 0.0f);
}

void ApplyStencilFace(const RuntimeStencilOps& ops, const PropertySheet* sheet, int32_t& comp, int32_t& pass,
                      int32_t& fail, int32_t& zFail)
{
    comp = ResolveClamped(ops.comp, sheet, 0, 8);
    pass = ResolveClamped(ops.pass, sheet, 0, 7);
    fail = ResolveClamped(ops.fail, sheet, 0, 7);
    zFail = ResolveClamped(ops.zFail, sheet, 0, 7);
}

// What the device can blend, answered from the renderer kind and capabilities.
struct BlendCaps
{
    bool colorFactors = true;
    bool separateAlpha = true;
    bool subtract = true;
    bool minMax = false;
    bool logicOps = false;
};

// Colour factors, separate alpha and subtract keep their true defaults on each device; only
// min/max and logic operations depend on what is running.
BlendCaps GetBlendCaps()
{
    BlendCaps caps;
    caps.minMax = GetGraphicsCaps().gles.hasBlendMinMax;
    if (DeviceAcceptsAnyProgram())
        caps.minMax = caps.logicOps = true;
    return caps;
}
} // namespace

PassState::PassState()
{
    const StateVector opaqueBlack{{0, -1}, {0, -1}, {0, -1}, {1, -1}, -1};
    color = diffuse = ambient = specular = emission = opaqueBlack;
}

PassState::~PassState()
{
    ReleasePrograms();
}

// Returns the program's channel source mask, or 0 when nothing was attached. A refused program
// leaves the slot's current one in place.
int PassState::AttachProgram(int slot, Program* program)
{
    if (program == nullptr || slot < 0 || slot >= kParserProgramSlotCount)
        return 0;
    if (!program->IsSupported())
    {
        unsupportedProgram = 1;
        return 0;
    }
    // The new reference is taken first, so attaching the program already in the slot cannot drop
    // its count to zero.
    program->AddRef();
    if (programs[slot] != nullptr)
        programs[slot]->Release();
    programs[slot] = program;
    return int(program->GetChannelSourceMask());
}

void PassState::ReleasePrograms()
{
    for (Program*& program : programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

bool PassState::HasShadowVariants() const
{
    for (const Program* program : programs)
        if (program != nullptr && program->HasShadowVariants())
            return true;
    return false;
}

bool PassState::IsSupported() const
{
    if (unsupportedProgram)
        return false;
    // Only the first entry, built from the shader's defaults, is judged. Without an entry, or with
    // one that has no blend object, such as one made while no device existed, there is no
    // description to test and the pass counts as supported.
    if (deviceStates.empty() || deviceStates.front().blend == nullptr)
        return true;
    const GfxBlendStateDesc& blend = deviceStates.front().blend->sourceState;
    const BlendCaps caps = GetBlendCaps();
    const bool colorFactor = blend.dstBlend == 2 || blend.dstBlend == 4 || blend.srcBlend == 3 || blend.srcBlend == 6;
    if (colorFactor && !caps.colorFactors)
        return false;
    if (!caps.separateAlpha && (blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend ||
                                blend.blendOpAlpha != blend.blendOp))
        return false;
    for (int op : {blend.blendOp, blend.blendOpAlpha})
    {
        if ((op == 1 || op == 2) && !caps.subtract)
            return false;
        if ((op == 3 || op == 4) && !caps.minMax)
            return false;
    }
    if (blend.blendOp >= 5 && blend.blendOp <= 20 && !caps.logicOps)
        return false;
    return true;
}

const DeviceStateCacheEntry* PassState::FindDeviceStates(int32_t key) const
{
    for (const DeviceStateCacheEntry& entry : deviceStates)
        if (entry.key == key)
            return &entry;
    // An unknown key falls back to the shader's defaults, so the result is null only while the
    // cache is empty. The pointer is into a vector and holds until CreateDeviceStates next changes
    // it.
    return deviceStates.empty() ? nullptr : &deviceStates.front();
}

void PassState::CollectPropertyIds(const PropertySheet* sheet, std::vector<int32_t>& out)
{
    materialPropertyIds.clear();
    readsMaterialProperties = 0;
    // These are the 28 values CreateDeviceStates resolves. A value added there has to be added
    // here too, or its property id would be missing from the list.
    const StateValue* values[] = {
        &alphaTestFunc, &srcBlend, &dstBlend, &srcBlendAlpha, &dstBlendAlpha, &colorMask, &alphaToMask, &blendOp,
        &blendOpAlpha, &zWrite, &zTest, &cull, &depthBias, &slopeDepthBias, &stencilReadMask, &stencilWriteMask,
        &stencilOps.comp, &stencilOps.pass, &stencilOps.fail, &stencilOps.zFail, &stencilOpsFront.comp,
        &stencilOpsFront.pass, &stencilOpsFront.fail, &stencilOpsFront.zFail, &stencilOpsBack.comp,
        &stencilOpsBack.pass, &stencilOpsBack.fail, &stencilOpsBack.zFail,
    };
    static_assert(sizeof(values) / sizeof(values[0]) == 9 + 19);
    for (const StateValue* value : values)
    {
        const int32_t id = value->propertyId;
        if (id == -1 || uint32_t(id) >= kPropertyNameBuiltinVector)
            continue;
        if (std::find(materialPropertyIds.begin(), materialPropertyIds.end(), id) == materialPropertyIds.end())
            materialPropertyIds.push_back(id);
        // The flag is raised as soon as one id has no float in the given sheet, meaning its value
        // must come from elsewhere; a null sheet raises it for the first id.
        if (sheet == nullptr || sheet->GetFloatsMap().count(id) == 0)
            readsMaterialProperties = 1;
    }
    for (int32_t id : materialPropertyIds)
        if (std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
}

void PassState::ChooseSubPrograms(SubProgram* out[kParserProgramSlotCount]) const
{
    // One copy of the global keywords serves all slots, so the chosen variants are matched against
    // the same set. Empty slots give null.
    const ShaderKeywordSet keywords = GlobalShaderKeywords();
    for (int slot = 0; slot < kParserProgramSlotCount; ++slot)
        out[slot] = programs[slot] != nullptr ? programs[slot]->GetMatchingSubProgram(keywords) : nullptr;
}

void RegisterStateProperty(std::vector<int32_t>& ids, GpuProgramNameSet& set, const StateValue& value, int bytes)
{
    const int32_t id = value.propertyId;
    if (id == -1 || uint32_t(id) >= kPropertyNameBuiltinVector)
        return;
    // Bytes are counted only when the id is new to the set: a second use of a 4-byte property adds
    // nothing to totalBytes. The ids list is checked separately because it may hold or lack the id
    // independently of the set.
    if (set.ids.insert(id).second)
        set.totalBytes = int(uint32_t(float(uint32_t(set.totalBytes)) + float(bytes)));
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

void RegisterStateVector(std::vector<int32_t>& ids, GpuProgramNameSet& set, const StateVector& value)
{
    if (value.vectorPropertyId != -1)
    {
        // A bound vector is registered as one 16-byte property; otherwise each component counts on
        // its own, so new ids on x and w alone add 8 bytes.
        RegisterStateProperty(ids, set, StateValue{0.0f, value.vectorPropertyId}, 16);
        return;
    }
    RegisterStateProperty(ids, set, value.x, 4);
    RegisterStateProperty(ids, set, value.y, 4);
    RegisterStateProperty(ids, set, value.z, 4);
    RegisterStateProperty(ids, set, value.w, 4);
}

// The settings registered here are the ones CreateDeviceStates does not resolve; those it does
// resolve are only converted, and their ids are left to CollectPropertyIds.
void ConvertPassState(PassState& state, const ParserPass& parsed, std::vector<int32_t>& ids, GpuProgramNameSet& set)
{
    state.shininess = ConvertValue(parsed.shininess);
    RegisterStateProperty(ids, set, state.shininess, 4);
    state.lighting = parsed.lighting;
    StateVector PassState::*colors[] = {&PassState::color, &PassState::diffuse, &PassState::ambient,
                                        &PassState::specular, &PassState::emission};
    const StateVector* parsedColors[] = {&parsed.color, &parsed.diffuse, &parsed.ambient, &parsed.specular,
                                         &parsed.emission};
    for (int i = 0; i < 5; ++i)
    {
        state.*colors[i] = ConvertVector(*parsedColors[i]);
        RegisterStateVector(ids, set, state.*colors[i]);
    }
    state.separateSpecular = parsed.separateSpecular;
    state.fogStart = ConvertValue(parsed.fogStart);
    RegisterStateProperty(ids, set, state.fogStart, 4);
    state.fogEnd = ConvertValue(parsed.fogEnd);
    RegisterStateProperty(ids, set, state.fogEnd, 4);
    state.fogDensity = ConvertValue(parsed.fogDensity);
    RegisterStateProperty(ids, set, state.fogDensity, 4);
    state.fogColor = ConvertVector(parsed.fogColor);
    RegisterStateVector(ids, set, state.fogColor);
    state.fogMode = parsed.fogMode;
    state.colorMaterial = parsed.colorMaterial;
    state.alphaTestRef = ConvertValue(parsed.alphaTestRef);
    RegisterStateProperty(ids, set, state.alphaTestRef, 4);

    state.zWrite = ConvertValue(parsed.zWrite);
    state.zTest = ConvertValue(parsed.zTest);
    state.cull = ConvertValue(parsed.cull);
    state.depthBias = ConvertValue(parsed.offsetUnits);
    state.slopeDepthBias = ConvertValue(parsed.offsetFactor);
    state.srcBlend = ConvertValue(parsed.srcBlend);
    state.dstBlend = ConvertValue(parsed.dstBlend);
    state.srcBlendAlpha = ConvertValue(parsed.srcBlendAlpha);
    state.dstBlendAlpha = ConvertValue(parsed.dstBlendAlpha);
    state.blendOp = ConvertValue(parsed.blendOp);
    state.blendOpAlpha = ConvertValue(parsed.blendOpAlpha);
    state.colorMask = ConvertValue(parsed.colorMask);
    state.alphaTestFunc = ConvertValue(parsed.alphaTestFunc);
    state.alphaToMask = ConvertValue(parsed.alphaToMask);

    state.stencilRef = ConvertValue(parsed.stencilRef);
    // The stencil reference is in none of the descriptions CreateDeviceStates fills, so unlike the
    // other stencil values it is registered here.
    RegisterStateProperty(ids, set, state.stencilRef, 4);
    state.stencilReadMask = ConvertValue(parsed.stencilReadMask);
    state.stencilWriteMask = ConvertValue(parsed.stencilWriteMask);
    state.stencilOps = ConvertStencil(parsed.stencilOps);
    state.stencilOpsFront = ConvertStencil(parsed.stencilOpsFront);
    state.stencilOpsBack = ConvertStencil(parsed.stencilOpsBack);

    // This comes last because it resolves the fields converted above. On a new state, key 0
    // becomes the first cache entry, the one FindDeviceStates falls back to.
    CreateDeviceStates(state, 0, GetGlobalProperties());
}

void CreateDeviceStates(PassState& state, int32_t key, const PropertySheet* sheet)
{
    // An existing entry is kept as it is, so a key must stand for one set of resolved values; the
    // same key with a changed sheet builds nothing.
    for (const DeviceStateCacheEntry& entry : state.deviceStates)
        if (entry.key == key)
            return;

    GfxBlendStateDesc blend;
    blend.srcBlend = ResolveClamped(state.srcBlend, sheet, 0, 10);
    blend.dstBlend = ResolveClamped(state.dstBlend, sheet, 0, 10);
    blend.srcBlendAlpha = ResolveClamped(state.srcBlendAlpha, sheet, 0, 10);
    blend.dstBlendAlpha = ResolveClamped(state.dstBlendAlpha, sheet, 0, 10);
    blend.blendOp = ResolveClamped(state.blendOp, sheet, 0, 20);
    blend.blendOpAlpha = ResolveClamped(state.blendOpAlpha, sheet, 0, 20);
    blend.renderTargetWriteMask = uint32_t(ResolveClamped(state.colorMask, sheet, 0, 15));
    blend.alphaTest = ResolveClamped(state.alphaTestFunc, sheet, 0, 8);
    blend.alphaToMask = ResolveStateValue(state.alphaToMask, sheet) != 0.0f ? 1 : 0;

    GfxDepthStateDesc depth;
    depth.depthWrite = ResolveStateValue(state.zWrite, sheet) != 0.0f ? 1 : 0;
    depth.depthFunc = ResolveClamped(state.zTest, sheet, 0, 8);

    GfxRasterStateDesc raster;
    raster.cullMode = ResolveClamped(state.cull, sheet, 0, 2);
    // The constant bias is cut to a whole number, so 1.7 becomes 1.0, while the slope bias keeps
    // its fraction.
    raster.depthBias = float(ResolveInt(state.depthBias, sheet));
    raster.slopeScaledDepthBias = ResolveStateValue(state.slopeDepthBias, sheet);

    GfxStencilStateDesc stencil;
    // Only the low eight bits are kept: -1 becomes 255 and 256 becomes 0.
    stencil.readMask = uint32_t(ResolveInt(state.stencilReadMask, sheet)) & 0xFFu;
    stencil.writeMask = uint32_t(ResolveInt(state.stencilWriteMask, sheet)) & 0xFFu;
    const RuntimeStencilOps* front = &state.stencilOpsFront;
    const RuntimeStencilOps* back = &state.stencilOpsBack;
    // A non-default shared block replaces the block of one face or both, depending on cull. With
    // cull 2 and a shared comparison of 3, the front uses 3 and the back keeps its own block; with
    // cull 0 both use the shared one.
    if (!IsDefaultStencil(state.stencilOps))
    {
        if (raster.cullMode == 1)
            back = &state.stencilOps;
        else if (raster.cullMode == 2)
            front = &state.stencilOps;
        else
            front = back = &state.stencilOps;
    }
    if (!IsDefaultStencil(*front))
    {
        ApplyStencilFace(*front, sheet, stencil.stencilFuncFront, stencil.stencilPassOpFront,
                         stencil.stencilFailOpFront, stencil.stencilZFailOpFront);
        stencil.stencilEnable = 1;
    }
    if (!IsDefaultStencil(*back))
    {
        ApplyStencilFace(*back, sheet, stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack,
                         stencil.stencilZFailOpBack);
        stencil.stencilEnable = 1;
    }

    DeviceStateCacheEntry entry;
    entry.key = key;
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        entry.blend = device.CreateBlendState(blend);
        entry.depth = device.CreateDepthState(depth);
        entry.raster = device.CreateRasterState(raster);
        entry.stencil = device.CreateStencilState(stencil);
    }
    // Equal descriptions share one device object, so dropping an old entry frees nothing
    // the device still needs; the first entry (the shader's defaults) always stays.
    if (int(state.deviceStates.size()) >= kMaxDeviceStateCacheEntries)
        state.deviceStates.erase(state.deviceStates.begin() + 1);
    state.deviceStates.push_back(entry);
}

void CopyChannelBindings(ChannelAssigns& channels, const ChannelBindings& bindings)
{
    for (int i = 0; i < kShaderInputCount; ++i)
        channels.targetToSource[i] = int8_t(bindings.sources[i]);
    channels.targetMask = bindings.targetMask;
    channels.sourceMask = bindings.sourceMask;
    channels.RecalculateIsDirectlyWired();
}

// Hashes the raw bits of the values in the order of ids, so the same ids in another order can give
// another hash, and 0.0 and -0.0 count as different. An empty list gives 0.
uint32_t ComputeFloatPropertiesHash(const std::vector<int32_t>& ids, const PropertySheet* sheet)
{
    if (ids.empty())
        return 0;
    // The stack buffer holds 1984 / 4 = 496 values; only longer lists allocate.
    constexpr size_t kStackWords = 1984 / sizeof(uint32_t);
    uint32_t stackWords[kStackWords];
    std::vector<uint32_t> heapWords;
    uint32_t* words = stackWords;
    if (ids.size() > kStackWords)
    {
        heapWords.resize(ids.size());
        words = heapWords.data();
    }
    for (size_t i = 0; i < ids.size(); ++i)
    {
        int code = 0;
        std::memcpy(&words[i], PropertySheet::FindFloatProperty(sheet, ids[i], code), sizeof(uint32_t));
    }
    return ComputeMurmurHash2(words, ids.size() * sizeof(uint32_t), kStateHashSeed);
}
} // namespace ShaderLang
