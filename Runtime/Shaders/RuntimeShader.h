#pragma once
// The runtime form of a shader: subshaders of passes, the default property values, the
// fallback and dependency names, queue and level-of-detail settings. Passes are shared
// by reference between subshaders (fallback clones, UsePass). Main thread.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/PassState.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Shader;

namespace ShaderLang
{
class PropertySheet;

using TagMap = std::map<int, int>;

enum class PassKind : int32_t
{
    Normal = 0,
    UsePlaceholder = 1,
    Grab = 2,
};

enum LightMode : int32_t
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrepassBase,
    kLightModePrepassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount,
};
const char* GetLightModeName(int lightMode);

// Render paths of a subshader's mask.
enum RenderPath : int32_t
{
    kRenderPathVertexLit = 0,
    kRenderPathVertexLitLightmapped = 1,
    kRenderPathForward = 2,
    kRenderPathDeferred = 3,
    kRenderPathCount = 4,
};

class Pass
{
public:
    explicit Pass(PassKind kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }

    void ReleaseDeviceResources();
    // Applies the pass for drawing; the channels to draw with (none for grab and
    // placeholder passes).
    const ChannelAssigns* ApplyPass(int32_t key, const PropertySheet* sheet, Shader* shader);
    // Fixes the channel assignments; returns the channel source mask OR the program flags.
    uint32_t Prepare(const PropertySheet* sheet);
    // Light mode << 16 OR options, stored and returned as the light mode.
    int EvaluateLightMode();
    bool IsSupported(const PropertySheet* sheet);
    // Hash of the pass identity, the keywords and the parameter values its programs read.
    uint32_t ComputeStateHash(ShaderKeywordSet keywords, const PropertySheet* sheet) const;
    // Text of the "LIGHTMODE" tag value, or null.
    const char* GetLightModeTagText() const;

    PassState m_State;
    ChannelAssigns m_Channels;
    int32_t m_ProgramFlags = 0;
    std::string m_Name;
    PassKind m_Kind;
    std::vector<TextureStage> m_TextureStages;
    TextureCombinersHandle m_CombinerState;
    int32_t m_LightModeAndOptions = 0;
    TagMap m_Tags;
    int32_t m_GrabTextureName = -1;
    GpuProgramNameSet m_PropertyIds;

private:
    ~Pass();
    int32_t m_RefCount = 1;
};

class SubShader
{
public:
    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    void PostLoad();
    int FindPassWithLightMode(int lightMode) const;
    bool RemoveUnsupportedPasses(const PropertySheet* sheet);
    void InsertDefaultPass(Pass* pass);
    void PreparePasses(const PropertySheet* sheet);
    void ReleasePassResources();
    void FindPassesByName(const std::string& name, std::vector<Pass*>& out) const;
    SubShader* Clone() const;

    int GetValidPassCount() const { return m_ValidPassCount; }
    Pass* GetPass(int index) const { return m_Passes[size_t(index)]; }
    int GetTotalPassCount() const { return int(m_Passes.size()); }

    std::vector<Pass*> m_Passes;
    int32_t m_ValidPassCount = 0;
    TagMap m_Tags;
    int32_t m_PassFlags = 0;
    std::vector<int32_t> m_PropertyIds;
    int32_t m_LOD = 0;
    int32_t m_RenderPathMask = 0;
    bool m_HasForwardAddPass = false;
    bool m_ForwardAddNeedsShadows = false;
    bool m_OnlyShadowPassesLeft = false;
    bool m_CastsShadows = true;
    int32_t m_ShadowCasterPassIndex = -1;
    int32_t m_ShadowCollectorPassIndex = -1;
    int32_t m_Queue = -1;
};

class RuntimeShader
{
public:
    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    void PostLoad();
    Pass* FindPassWithLightMode(int lightMode) const;
    int GetTag(int tagID, bool activeSubShaderOnly) const;
    const std::string* GetDependencyName(const std::string& name) const;
    int GetSubShaderQueue(int index) const;
    // A new sheet copied from the defaults (one reference for the caller).
    PropertySheet* CreatePropertySheet() const;
    // Appends clones of the fallback shader's subshaders, or reports it missing.
    void ResolveFallback();
    // Looks up the dependencies, prunes unsupported subshaders, prepares the passes.
    void Complete();
    void ApplyToAllPasses(int32_t key, const PropertySheet* sheet);
    void ReleaseDeviceResources();

    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[size_t(index)]; }
    SubShader& GetActiveSubShader() const { return *m_SubShaders[size_t(m_ActiveSubShaderIndex)]; }
    PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    void SetDefaultProperties(PropertySheet* sheet);

    std::vector<SubShader*> m_SubShaders;
    int32_t m_PathSubShaderIndex[kRenderPathCount] = {-1, -1, -1, -1};
    int32_t m_ActiveSubShaderIndex = 0;
    int32_t m_Queue = 2000;
    int32_t m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    std::vector<int32_t> m_PropertyIds;
    std::string m_CustomEditorName;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_DependencyNames;

private:
    PropertySheet* m_DefaultProperties = nullptr;
};

// Queue names ("Transparent+1" and the like) to render queues.
bool ParseQueueName(const char* text, int& outQueue);

// A texture-combiner word split for the device back ends.
struct DecodedCombiner
{
    int source0 = 0, operand0 = 0;
    int source1 = 0, operand1 = 0;
    int source2 = 0, operand2 = 0;
    int operation = 0;
    int scale = 0;
};
// flag: whether the back end has the third blend form of operation 2 (else it reads as 5).
DecodedCombiner DecodeCombinerWord(uint32_t word, bool flag);

// Whether passes set their stencil state (the deferred loop turns it off for its base pass).
void SetPassStencilStateEnabled(bool enabled);
bool GetPassStencilStateEnabled();

// The scene's fog mode (0 off, 1 linear, 2 exp, 3 exp2), used by passes whose Fog mode is
// "global"; the render settings set it.
void SetGlobalFogMode(int mode);
int GetGlobalFogMode();

// Tells the shader layer that a pass fell back to the default programs.
using MarkShaderBrokenFn = void (*)(Shader* shader);
void SetMarkShaderBrokenCallback(MarkShaderBrokenFn callback);
// The runtime shader whose first pass stands in for broken passes.
void SetDefaultRuntimeShader(RuntimeShader* shader);
RuntimeShader* GetDefaultRuntimeShader();
} // namespace ShaderLang
