#pragma once
// Shader (class 48): the asset holding one shader's text. Loading (or new text) parses
// and builds it into a runtime shader; a shader that cannot be built shares the default
// shader's runtime shader instead, so every material always has something to draw with.
// Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string>
#include <vector>

struct ChannelAssigns;

namespace ShaderLang
{
class Pass;
class PropertySheet;
class RuntimeShader;
} // namespace ShaderLang

// Built-in resource names of the two shaders every part may ask for.
constexpr const char* kDefaultShaderResourceName = "Internal-ErrorShader.shader";
constexpr const char* kClearShaderResourceName = "Internal-Clear.shader";

class Shader : public TextAsset
{
    ZZ_OBJECT_CLASS(Shader, TextAsset)
public:
    explicit Shader(MemoryLabel label);
    ~Shader() override;

    bool CleanupBeforeUnload() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    const char* GetName() const override { return m_ShaderName.c_str(); }
    const std::string& GetScriptClassName() const override { return m_ShaderName; }
    // Replaces the text, then parses and builds it; true unless it fell back to the default.
    bool SetScript(const std::string& text);

    // Loading-thread completion: leaves the shader to be parsed on first use.
    void AwakeFromLoadThreaded();
    void ParseIfNeeded();

    bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    ShaderLang::PropertySheet* MakeProperties() const;
    const ChannelAssigns* ApplyPass(int subShaderIndex, int passIndex, int32_t key,
                                    const ShaderLang::PropertySheet* sheet);
    ShaderLang::Pass* GetShadowCasterPassToUse(int subShaderIndex) const;
    ShaderLang::Pass* GetShadowCollectorPassToUse(int subShaderIndex) const;
    int GetSubShaderWithTagValue(int tagID, int valueID) const;
    Shader* GetDependency(const std::string& name);
    Shader* FindDependency(const std::string& name) { return GetDependency(name); }

    ShaderLang::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    const std::string& GetShaderName() const { return m_ShaderName; }
    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked != 0; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked ? 1 : 0; }
    bool NeedsParsing() const { return m_NeedsParsing; }

    static Shader* GetDefault();
    static Shader* GetClear();
    static ShaderLang::RuntimeShader* GetDefaultRuntimeShader();
    static void MarkBroken(Shader* shader);
    static void ReplaceBrokenShaders();
    static void UnloadAll(std::vector<int32_t>& outShaders);
    static void ReparseAll(const std::vector<int32_t>& shaders);
    static void ReloadAll();

    // "m_Name", "m_Script", "m_PathName", "m_Dependencies", "m_ShaderIsBaked" (written as 1).
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void Parse(const std::string& text);
    void PostParse();
    void DropOwnedRuntimeShader();
    friend void CleanupShaders();

    ShaderLang::RuntimeShader* m_RuntimeShader = nullptr;
    ShaderLang::Pass* m_ShadowCasterPass = nullptr;
    ShaderLang::Pass* m_ShadowCollectorPass = nullptr;
    std::string m_ShaderName;
    std::vector<PPtr<Shader>> m_Dependencies;
    uint8_t m_ShaderIsBaked = 0;
    bool m_NeedsParsing = false;
};

namespace ShaderLang
{
// A shader by name for a shader being built: among its dependencies when it is baked,
// else through the ScriptMapper (recording the result among its dependencies).
Shader* FindShaderByName(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked);
} // namespace ShaderLang

// Start-up: resolves the built-in error and clear shaders from the built-in resources.
void LoadBuiltinShaders();
// Shutdown: destroys the default runtime shader and the ShaderLang globals.
void CleanupShaders();
