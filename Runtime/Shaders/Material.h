#pragma once
// Zozez::Material (class 21): a shader plus property values. It keeps the values it was saved
// with, builds from them and the shader's declarations the property sheet the passes
// read, carries its shader keywords, and applies a pass of its shader for drawing with
// its keywords merged into the global set. Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Shaders/MaterialFwd.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/KeptNodeAllocator.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Shader;
class Texture;
struct ChannelAssigns;
struct Matrix4x4f;

// One saved texture setting.
struct ZozezTexEnv
{
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
    PPtr<Texture> texture;
};

// The values a material was saved with, by property name id.
struct SavedProperties
{
    template <class V> using KeptMap = std::map<int, V, std::less<int>, KeptNodeAllocator<std::pair<const int, V>>>;
    KeptMap<ZozezTexEnv> texEnvs;
    KeptMap<float> floats;
    KeptMap<ColorRGBAf> colors;
};

// Display lists cached for a material: those of the entries, then two more. The material
// holds one reference to each and only releases them.
struct MaterialDisplayListRecord
{
    struct Entry
    {
        ThreadSharedObject* displayList = nullptr;
    };
    std::vector<Entry> entries;
    ThreadSharedObject* displayLists[2] = {nullptr, nullptr};
};

namespace Zozez
{
class Material : public NamedObject, public ShaderLang::PropertySheetOwner
{
    ZZ_OBJECT_CLASS(Material, NamedObject)
public:
    explicit Material(MemoryLabel label);
    ~Material() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    size_t GetRuntimeMemorySize() const override;
    void MarkPropertiesChanged() override { m_PropertiesChanged = 1; }

    static Material* CreateMaterial(Shader* shader, int hideFlags);
    static Material* CreateCopy(const Material& source, int hideFlags);
    // The renderer's own copy (made on first request); rendererID 0 for none.
    static Material* GetInstantiatedMaterial(Material* material, int32_t rendererID, bool allowInEditMode);
    static Material* GetDefaultMaterial();
    // Makes the instance of a material whose class instances itself (procedural materials);
    // null restores plain copies.
    using InstanceFunction = Material* (*)(Material& source);
    static void SetSpecialInstanceFunction(int32_t classID, InstanceFunction function);
    static Material* GetDefaultDiffuseMaterial();

    Shader* GetShader() const;
    // The shader set on the material (no default).
    Shader* GetShaderReference() const;
    void SetShader(Shader* shader);
    void SetShaderKeywords(const std::vector<std::string>& keywords);
    // Takes another material's keyword list (and so its keyword set).
    void CopyKeywords(const Material& other) { SetShaderKeywords(other.m_ShaderKeywords); }
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    ShaderKeywordSet GetShaderKeywordSet() const { return m_ShaderKeywordSet; }
    int GetActualRenderQueue() const;
    int GetEffectiveRenderQueue() const { return GetActualRenderQueue(); }
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetPassCount() const;
    std::string GetTag(const std::string& tagName, bool currentSubShaderOnly, const std::string& defaultValue) const;
    std::string GetShaderTag(const std::string& tagName, bool currentSubShaderOnly, const std::string& defaultValue) const
    {
        return GetTag(tagName, currentSubShaderOnly, defaultValue);
    }

    // Applies the pass with sheet in place of the material's properties when one is given.
    const ChannelAssigns* SetPass(int passIndex, int subShaderIndex, const ShaderLang::PropertySheet* sheet = nullptr);
    const ChannelAssigns* SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex);
    const ChannelAssigns* SetShadowCasterPass(int subShaderIndex) { return SetShadowCasterPassWithShader(GetShader(), subShaderIndex); }
    const ChannelAssigns* SetShadowCasterPassWithShader(Shader* shader, int subShaderIndex);
    const ChannelAssigns* SetShadowCollectorPass(int subShaderIndex) { return SetShadowCollectorPassWithShader(GetShader(), subShaderIndex); }
    const ChannelAssigns* SetShadowCollectorPassWithShader(Shader* shader, int subShaderIndex);

    void SetFloat(int name, float value);
    float GetFloat(int name);
    void SetColor(int name, const ColorRGBAf& color);
    void SetColorComponent(int name, int index, float value);
    ColorRGBAf GetColor(int name);
    void SetMatrix(int name, const Matrix4x4f& matrix);
    void SetTexture(int name, Texture* texture);
    Texture* GetTexture(int name);
    void SetTextureOffset(int name, const Vector2f& offset);
    void SetTextureScale(int name, const Vector2f& scale);
    void SetTexturePlacementComponent(int name, int index, float value);
    // Component 0, 1: scale x, y; 2, 3: offset x, y.
    void SetTextureScaleOffsetComponent(int name, int component, float value)
    {
        SetTexturePlacementComponent(name, component, value);
    }
    Vector2f GetTextureOffset(int name);
    Vector2f GetTextureScale(int name);
    bool HasProperty(int name);

    void CopyPropertiesFromMaterial(Material& other);
    void CopyProperties(Material& other) { CopyPropertiesFromMaterial(other); }
    void InvalidateProperties();
    // Takes over the record's references; released by ClearDisplayLists.
    void AddCachedDisplayLists(MaterialDisplayListRecord record) { m_CachedDisplayLists.push_back(std::move(record)); }
    void ClearDisplayLists();
    void BuildProperties();
    // Recomputes the cached hashes (the argument is the caller's reason, kept for tracing).
    void UpdateHashes(int reason = 0);
    void UpdateHashesForProperty(int name);

    ShaderLang::PropertySheet* GetProperties() const { return m_Properties; }
    ShaderLang::PropertySheet& GetOrBuildProperties();
    const SavedProperties& GetSavedProperties() const { return m_SavedProperties; }
    bool ArePropertiesChanged() const { return m_PropertiesChanged != 0; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }
    int32_t GetOwnerRendererID() const { return m_OwnerRendererID; }

    // Version 3: m_Name, "m_Shader", "m_ShaderKeywords", "m_CustomRenderQueue", "m_SavedProperties".
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void UpdateKeywordSet();
    void AddShaderDefaultsToSaved(const ShaderLang::PropertySheet& defaults);
    void ReleaseProperties();
    void TakeProperties(ShaderLang::PropertySheet* sheet);

    PPtr<Shader> m_Shader;
    ShaderLang::PropertySheet* m_Properties = nullptr;
    uint8_t m_PropertiesChanged = 1;
    std::vector<MaterialDisplayListRecord> m_CachedDisplayLists;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_OwnerRendererID = 0;
    SavedProperties m_SavedProperties;
    std::vector<std::string> m_ShaderKeywords;
    ShaderKeywordSet m_ShaderKeywordSet;
    uint32_t m_ShadowCollectorHash = 0;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_PropertiesHash = 0;
};
} // namespace Zozez

// Colour-space conversions of one component as materials apply them.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
