/*
 * Builds the runtime form of a parsed shader from the top down: shader, subshaders, passes,
 * programs, then the sub-programs holding the GPU code. Two things travel down with the work: the
 * ShaderErrors object that gathers messages, and the sets of property ids that passes and programs
 * read, filled as state, texture stages and program parameters are converted. What the device can
 * run is decided at the lowest level, where each keyword mask keeps its supported variants if it
 * has some. A UsePass that resolves to nothing drops its whole subshader, and a shader left with
 * no subshaders yields null.
 */
#include "Runtime/Shaders/ShaderBuilder.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLang/ParserProgram.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderLang/ShaderReferences.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <map>

namespace ShaderLang
{
namespace
{
int DeviceRenderer()
{
    // Without a device the answer is the "none" renderer, so a shader can still be built before a
    // device exists.
    return IsGfxDevice() ? GetGfxDevice().GetRenderer() : int(kGfxRendererNone);
}

// Program parameters record the ids they read in the pass's set; GpuProgramParameters
// adds the byte sizes (vector 16, matrix 68, texture 80, buffer 4).
void AddProgramParameters(GpuProgramParameters& params, const std::vector<ParserMatrixParam>& matrices,
                          const std::vector<ParserVectorParam>& vectors, int cbIndex, GpuProgramNameSet& names)
{
    for (const ParserVectorParam& v : vectors)
        params.AddVectorParam(v.index, v.baseType, v.dimension, v.name.c_str(), cbIndex, &names);
    for (const ParserMatrixParam& m : matrices)
        params.AddMatrixParam(m.index, m.baseType, m.name.c_str(), m.rowCount, 4, cbIndex, &names);
}

// Constructs one variant and fills its parameter tables, recording each id in the pass's name set.
// The caller owns the result, which may have no GPU program or an unsupported one; BuildProgram
// sorts on that.
SubProgram* BuildSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors, GpuProgramNameSet& names)
{
    auto* subProgram = new SubProgram(parsed.text, &errors);
    ChannelAssigns& channels = subProgram->GetChannels();
    // Bindings already present after construction win. Otherwise those of the parse are copied,
    // and if these are empty too, a single default binding is made so the sub-program never has
    // none.
    if (channels.IsEmpty())
    {
        CopyChannelBindings(channels, parsed.channels);
        if (channels.IsEmpty())
            channels.Bind(0, 1);
    }
    GpuProgramParameters& params = subProgram->GetParams();
    // An index of -1 marks parameters that belong to no constant buffer; those inside one get the
    // index returned by AddConstantBuffer below.
    AddProgramParameters(params, parsed.matrixParams, parsed.vectorParams, -1, names);
    for (size_t i = 0; i < parsed.constantBuffers.size(); ++i)
    {
        const ParserConstantBuffer& buffer = parsed.constantBuffers[i];
        const int nameID = PropertyNameToID(buffer.name.c_str());
        // Rounds the size up to a multiple of 16: 20 becomes 35 & ~15 = 32, while 16 stays 16.
        const int size = (buffer.size + 15) & ~15;
        // Stays -1 when no bind entry carries the buffer's name. The search does not stop at a
        // match, so with duplicates the last one counts.
        int bindIndex = -1;
        for (const ParserConstantBufferBind& bind : parsed.constantBufferBinds)
            if (bind.name == buffer.name)
                bindIndex = bind.bindIndex;
        if (IsGfxDevice())
            GetGfxDevice().SetConstantBufferInfo(nameID, size);
        const int cbIndex = params.AddConstantBuffer(nameID, size, bindIndex);
        AddProgramParameters(params, buffer.matrixParams, buffer.vectorParams, cbIndex, names);
    }
    params.MakeReady();
    for (const ParserTextureParam& t : parsed.textureParams)
        params.AddTextureParam(t.name.c_str(), t.index, t.samplerIndex, t.dimension, &names);
    // Has to follow the texture loop, since it counts what was added there. With a limit of 16
    // units, 17 textures mark the program unsupported, which makes BuildProgram prefer other
    // variants of the same mask.
    if (subProgram->GetGpuProgram() != nullptr &&
        int(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexUnits)
        subProgram->GetGpuProgram()->SetNotSupported(true);
    for (const ParserBufferParam& b : parsed.bufferParams)
        params.AddBufferParam(b.index, b.name.c_str(), &names);
    return subProgram;
}

// Appends the passes of another shader that match the name, looking only in its first subshader.
// The Pass pointers themselves are added, not copies, so both subshaders refer to the same
// objects. On each failure added stays 0; only a malformed name is reported here.
void ResolveUsePass(const std::string& text, SubShader& subShader, ShaderErrors& errors, int& added)
{
    added = 0;
    std::string shaderPart;
    std::string passPart;
    if (!SplitUsePassName(text, shaderPart, passPart))
    {
        errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + text + "'", -1, false);
        return;
    }
    RuntimeShader* other = FindReferencedShader(shaderPart);
    if (other == nullptr || other->GetSubShaderCount() == 0)
        return;
    std::vector<Pass*> found;
    other->GetSubShader(0).FindPassesByName(passPart, found);
    for (Pass* pass : found)
        subShader.m_Passes.push_back(pass);
    added = int(found.size());
}
} // namespace

void AddParsedPropertyDefaults(PropertySheet& sheet, const ParserShader& parsed)
{
    for (const ParserProperty& property : parsed.properties)
    {
        const int id = PropertyNameToID(property.name.c_str());
        const float* v = property.defaultValue;
        switch (property.type)
        {
        case ParserPropertyType::Color:
            sheet.MarkColorProperty(id);
            sheet.SetVector(id, v[0], v[1], v[2], v[3]);
            break;
        case ParserPropertyType::Vector: sheet.SetVector(id, v[0], v[1], v[2], v[3]); break;
        case ParserPropertyType::Float:
        // Both kinds store just the first default value.
        case ParserPropertyType::Range: sheet.SetFloat(id, v[0]); break;
        case ParserPropertyType::Texture:
        {
            // A property declared twice gets the same entry again, so the environment found there
            // is deleted and the later declaration wins. The new one writes scale and offset into
            // the entry's own storage, so it must be wired to the entry before being attached.
            TextureProperty& entry = sheet.GetOrCreateTexEnv(id);
            // Replace the fresh environment by one described by the declaration.
            TexEnv* env = new TexEnv(property);
            env->SetOwner(&sheet);
            env->SetScaleOffsetTarget(entry.scaleOffset);
            delete entry.texEnv;
            entry.texEnv = env;
            sheet.AttachTexEnv(id, entry, nullptr);
            break;
        }
        }
    }
}

// Groups the variants by keyword mask and keeps, for each mask, the supported ones, or the
// unsupported ones if there are no others. With A (supported) and B (not) under mask 0 and C (not)
// under mask 4, the program gets A and C, and B is deleted.
Program* BuildProgram(const ParserProgram& parsed, int slot, int programId, ShaderErrors& errors,
                      GpuProgramNameSet& passPropertyIds)
{
    static const int nativeShadowIndex = GetShaderKeywordIndex("SHADOWS_NATIVE");
    ShaderKeywordSet nativeShadow;
    nativeShadow.Enable(nativeShadowIndex);
    const int renderer = DeviceRenderer();
    const bool anyText = DeviceAcceptsAnyProgram();

    std::vector<uint64_t> masks;
    std::vector<std::vector<SubProgram*>> supported;
    std::vector<std::vector<SubProgram*>> others;
    for (const auto& parsedSub : parsed.subPrograms)
    {
        const uint64_t mask = parsedSub->keywordMask;
        // The position in masks also indexes supported and others, so the three grow together.
        // Masks keep the order of their first appearance, which is the order sub-programs are
        // added in.
        size_t number = 0;
        while (number < masks.size() && masks[number] != mask)
            ++number;
        if (number == masks.size())
        {
            masks.push_back(mask);
            supported.emplace_back();
            others.emplace_back();
        }
        // A variant whose mask includes the native shadow keyword needs hardware shadow maps,
        // unless the device accepts any program.
        const bool shadowOk =
            anyText || GetGraphicsCaps().hasNativeShadowMap || (mask & nativeShadow.GetMask()) == 0;
        // Tested before building, so a skipped variant leaves no ids in the pass's set. Its mask
        // is already registered, but with empty lists it adds nothing.
        if (!shadowOk || !(anyText || IsGpuProgramUsable(parsedSub->text.c_str(), renderer)))
            continue;
        SubProgram* sub = BuildSubProgram(*parsedSub, errors, passPropertyIds);
        if (sub->GetGpuProgram() != nullptr && sub->GetGpuProgram()->IsSupported())
            supported[number].push_back(sub);
        else
            others[number].push_back(sub);
    }
    std::vector<std::pair<SubProgram*, uint64_t>> collected;
    for (size_t number = 0; number < masks.size(); ++number)
    {
        const auto& chosen = !supported[number].empty() ? supported[number] : others[number];
        const auto& dropped = !supported[number].empty() ? others[number] : supported[number];
        for (SubProgram* sub : chosen)
            collected.emplace_back(sub, masks[number]);
        // Frees the variants that lost out. The ids they recorded while being built remain in
        // passPropertyIds.
        for (SubProgram* sub : dropped)
            delete sub;
    }
    // Created only now because the constructor takes the final number of sub-programs, which may
    // be zero.
    auto* program = new Program(int(collected.size()), slot);
    program->SetGpuProgramID(programId);
    for (const auto& [sub, mask] : collected)
    {
        ShaderKeywordSet set;
        set.SetMask(mask);
        program->AddSubProgram(sub, set);
    }
    return program;
}

// Converts state first, then attaches a program for each slot that has one, then the texture
// stages. Property ids go both to the subshader's list and to the pass's own set.
Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int>& subShaderPropertyIds)
{
    auto* pass = new Pass(PassKind::Normal);
    ConvertPassState(pass->m_State, parsed, subShaderPropertyIds, pass->m_PropertyIds);
    CopyChannelBindings(pass->m_Channels, parsed.channels);
    pass->m_Tags = parsed.tags;
    pass->m_Name = parsed.name;
    for (int slot = 0; slot < kParserProgramSlotCount; ++slot)
    {
        if (!parsed.programs[slot])
            continue;
        Program* program = BuildProgram(*parsed.programs[slot], slot, parsed.programId, errors, pass->m_PropertyIds);
        pass->m_ProgramFlags |= pass->m_State.AttachProgram(slot, program);
        // Gives back the reference BuildProgram returned, now that the pass state has the program.
        // The pointer must not be used after this.
        program->Release();
    }
    pass->m_TextureStages.assign(parsed.textureStages.size(), TextureStage{});
    for (size_t i = 0; i < parsed.textureStages.size(); ++i)
    {
        const TextureStage& source = parsed.textureStages[i];
        TextureStage& stage = pass->m_TextureStages[i];
        stage.textureId = source.textureId;
        // The stage holds a bare id, so it is wrapped in a StateValue with a zero constant to go
        // through the same registration as other state.
        RegisterStateProperty(subShaderPropertyIds, pass->m_PropertyIds, StateValue{0.0f, source.textureId}, 80);
        stage.matrixId = source.matrixId;
        RegisterStateProperty(subShaderPropertyIds, pass->m_PropertyIds, StateValue{0.0f, source.matrixId}, 64);
        stage.colorCombine = source.colorCombine;
        stage.alphaCombine = source.alphaCombine;
        if (source.hasConstantColor)
        {
            stage.constantColor = source.constantColor;
            // When a vector property supplies the colour, the four components are reset to 0 with
            // no property id, so only the vector property is left as its source.
            if (stage.constantColor.vectorPropertyId != -1)
                stage.constantColor.x = stage.constantColor.y = stage.constantColor.z = stage.constantColor.w =
                    StateValue{0.0f, -1};
            stage.hasConstantColor = 1;
            RegisterStateVector(subShaderPropertyIds, pass->m_PropertyIds, stage.constantColor);
        }
    }
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& parsed)
{
    auto* pass = new Pass(PassKind::Grab);
    pass->m_Name = parsed.name;
    pass->m_Tags = parsed.tags;
    // An unnamed grab leaves the texture id at the value the Pass constructor gave it.
    if (!parsed.textureName.empty())
        pass->m_GrabTextureName = PropertyNameToID(parsed.textureName.c_str());
    return pass;
}

// Builds the passes in declaration order. Until the final release the unique_ptr owns the
// subshader, so the early return for an empty UsePass also destroys it.
SubShader* BuildSubShader(const ParserSubShader& parsed, ShaderErrors& errors)
{
    auto subShader = std::make_unique<SubShader>();
    subShader->m_Passes.reserve(parsed.passes.size());
    for (const auto& parsedPass : parsed.passes)
    {
        switch (parsedPass->kind)
        {
        case ParserPassKind::Normal:
            subShader->m_Passes.push_back(
                BuildPass(static_cast<const ParserPass&>(*parsedPass), errors, subShader->m_PropertyIds));
            ++subShader->m_ValidPassCount;
            break;
        case ParserPassKind::Grab:
            subShader->m_Passes.push_back(BuildGrabPass(static_cast<const ParserGrabPass&>(*parsedPass)));
            ++subShader->m_ValidPassCount;
            break;
        case ParserPassKind::Use:
        {
            int added = 0;
            ResolveUsePass(parsedPass->name, *subShader, errors, added);
            if (added == 0)
                return nullptr;
            // One UsePass may bring in several passes: a normal pass followed by a UsePass
            // matching two gives a count of 3. The reserve above is therefore only a starting
            // size.
            subShader->m_ValidPassCount += added;
            break;
        }
        }
    }
    subShader->m_Tags = parsed.tags;
    subShader->m_LOD = parsed.lod;
    return subShader.release();
}

std::unique_ptr<RuntimeShader> BuildRuntimeShader(const ParserShader& parsed, ShaderErrors& errors)
{
    // Must live for the whole build, because UsePass lookups and fallback resolution below can ask
    // for other shaders by name while this one is unfinished.
    ShaderBuildScope scope(parsed.name);
    auto shader = std::make_unique<RuntimeShader>();
    // A shader naming itself as fallback gets an error and no fallback name, but the build goes
    // on.
    if (!parsed.fallback.empty() && parsed.fallback == parsed.name)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "can't fallback to the same shader name '%s'", parsed.name.c_str());
        errors.AddShaderError(message, 0, true);
    }
    else
        shader->m_FallbackName = parsed.fallback;
    shader->m_CustomEditorName = parsed.customEditor;
    shader->m_DependencyNames = parsed.dependencies;
    auto* sheet = new PropertySheet();
    AddParsedPropertyDefaults(*sheet, parsed);
    shader->SetDefaultProperties(sheet);
    shader->m_SubShaders.reserve(parsed.subShaders.size());
    // Dropped subshaders leave no gap, so an index here can be lower than the index in the parse.
    for (const auto& parsedSub : parsed.subShaders)
        if (SubShader* subShader = BuildSubShader(*parsedSub, errors))
            shader->m_SubShaders.push_back(subShader);
    // Both steps work on the finished list of the shader's own subshaders, so they come after the
    // loop. BuildParsedShader counts subshaders only once they are done.
    shader->ResolveFallback();
    shader->Complete();
    return shader;
}

std::unique_ptr<RuntimeShader> ParseAndBuildShader(const char* text, size_t length, int graphicsApi,
                                                   ShaderErrors& errors, std::unique_ptr<ParserShader>& outParsed)
{
    errors.Clear();
    outParsed = ParseShaderText(text, length, graphicsApi, errors);
    // Only errors from the parse stop here. Those added later, during the build, do not by
    // themselves turn the result into null.
    if (!outParsed || errors.HasErrors())
        return nullptr;
    return BuildParsedShader(*outParsed, errors);
}

std::unique_ptr<RuntimeShader> BuildParsedShader(const ParserShader& parsed, ShaderErrors& errors)
{
    std::unique_ptr<RuntimeShader> shader = BuildRuntimeShader(parsed, errors);
    if (shader->GetSubShaderCount() > 0)
        return shader;
    // A shader that switched its fallback off may end up empty without an error; the result is
    // null either way.
    if (!parsed.fallbackOff)
        errors.AddShaderError("No subshaders can run on this graphics card", -1, true);
    return nullptr;
}
} // namespace ShaderLang
