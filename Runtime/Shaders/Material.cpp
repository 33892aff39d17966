/*
 * Keeps each material's values in two forms: saved values, which are serialized and hold colours
 * as they were set, and a live property sheet, which is what passes are applied with. The sheet is
 * built from the shader's own properties and then overlaid with the saved values, with colours
 * converted when rendering is linear. Setters write to both forms, mark the cached display lists
 * as stale and refresh the hashes that depend on the changed name. The sheet can be dropped at any
 * time and is rebuilt on the next use, so a value found only in the sheet does not survive a
 * rebuild.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using ShaderLang::PropertySheet;

namespace
{
constexpr int kHiddenMaterialFlags = 13;
constexpr int32_t kProceduralMaterialClassID = 185;
constexpr uint32_t kMetaFlagCompact = 0x200000u;

Material* g_DefaultMaterial = nullptr;
// An instance ID instead of a pointer, so a destroyed material is noticed when the ID no longer
// resolves.
int32_t g_DefaultDiffuseMaterialID = 0;

Material::InstanceFunction g_ProceduralInstanceFunction = nullptr;

// Returns a material that is already reset and awake, or null. Callers then assign the shader and
// values and build the sheet again, because the build done here ran without a shader reference.
Material* ProduceMaterial()
{
    auto* material = static_cast<Material*>(Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->AwakeFromLoad(kAwakeAfterCopy);
    return material;
}

// True only for names the sheet marks as colours while linear colour space is active. Plain
// vectors go through unchanged, as does everything in gamma space.
bool ConvertsColors(const PropertySheet* sheet, int name)
{
    return sheet != nullptr && sheet->IsColorProperty(name) && GetActiveColorSpace() == kColorSpaceLinear;
}

// Restores the global keywords on every way out of a pass application.
class ScopedMaterialKeywords
{
public:
    // The old set is saved in the initializer list, before the body adds the material's keywords
    // to the global ones.
    explicit ScopedMaterialKeywords(ShaderKeywordSet keywords) : m_Saved(GlobalShaderKeywords())
    {
        GlobalShaderKeywords() |= keywords;
    }
    ~ScopedMaterialKeywords() { GlobalShaderKeywords() = m_Saved; }
    // Not copyable, since a second destructor would put the saved set back at the wrong moment.
    ScopedMaterialKeywords(const ScopedMaterialKeywords&) = delete;
    ScopedMaterialKeywords& operator=(const ScopedMaterialKeywords&) = delete;

private:
    ShaderKeywordSet m_Saved;
};

// File forms of the saved properties.
struct SerializedPropertyName
{
    std::string name;
    static const char* GetTypeString() { return kFastPropertyNameTypeName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Align();
    }
    // Orders entries by their text, so the order in the file does not depend on the ids that names
    // receive at run time.
    bool operator<(const SerializedPropertyName& other) const { return name < other.name; }
};

struct SerializedVector2
{
    float x = 0.0f;
    float y = 0.0f;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct SerializedTexEnv
{
    PPtr<Texture> texture;
    // An entry with no stored placement stays neutral: scale 1, offset 0.
    SerializedVector2 scale{1.0f, 1.0f};
    SerializedVector2 offset;
    static const char* GetTypeString() { return "ZozezTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale", kMetaFlagCompact);
        transfer.Transfer(offset, "m_Offset", kMetaFlagCompact);
    }
};

struct SerializedColor
{
    float r = 0, g = 0, b = 0, a = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

struct SerializedPropertySheet
{
    std::map<SerializedPropertyName, SerializedTexEnv> texEnvs;
    std::map<SerializedPropertyName, float> floats;
    std::map<SerializedPropertyName, SerializedColor> colors;
    static const char* GetTypeString() { return "ZozezPropertySheet"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
};

// Turns a run-time id back into its text, because ids are not what the file stores.
SerializedPropertyName NameOf(int id)
{
    return SerializedPropertyName{PropertyNameIDToString(id)};
}
} // namespace

// Converts one channel from sRGB to linear: 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
// Negative input takes the linear segment and stays negative.
float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    // From 1 upward a plain power is used. It meets the curve above at exactly 1 and keeps growing
    // for HDR values, so 2 gives about 5.28.
    return std::pow(value, 2.4f);
}

// The way back to gamma: 0.214 gives about 0.5. Unlike the forward conversion, it clamps negative
// input to 0.
float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    uint32_t bits = 0x3ED55476u;
    float exponent = 0.0f;
    // memcpy reinterprets the bits as a float without breaking aliasing rules, so the exponent is
    // exactly the given bit pattern and not a rounded decimal.
    std::memcpy(&exponent, &bits, sizeof(exponent));
    const float p = std::pow(value, exponent);
    // Both branches give 1 at an input of 1, because 1.055 - 0.055 = 1, so there is no jump where
    // the HDR range begins.
    return value <= 1.0f ? 1.055f * p - 0.055f : p;
}

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(Material, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Material)

Material::Material(MemoryLabel label) : NamedObject(label) {}

Material::~Material()
{
    ReleaseProperties();
    ClearDisplayLists();
    // The cached pointer is cleared so that GetDefaultMaterial creates a new material instead of
    // returning a destroyed one.
    if (g_DefaultMaterial == this)
        g_DefaultMaterial = nullptr;
}

void Material::ReleaseProperties()
{
    if (m_Properties != nullptr)
    {
        // The owner link is cut before the reference is dropped, so a sheet that someone else
        // still holds does not point back to this material.
        m_Properties->SetOwner(nullptr);
        m_Properties->Release();
    }
    m_Properties = nullptr;
}

// Takes over the caller's reference and releases the current sheet first. The argument must
// therefore not be the sheet already held. Null simply leaves the material without one.
void Material::TakeProperties(PropertySheet* sheet)
{
    ReleaseProperties();
    m_Properties = sheet;
    if (m_Properties != nullptr)
        m_Properties->SetOwner(this);
}

void Material::AwakeFromLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeFromLoad(mode);
    // The keyword set is derived from the loaded strings and must be ready before BuildProperties,
    // whose last step hashes pass states with it.
    UpdateKeywordSet();
    ReleaseProperties();
    m_PropertiesChanged = 1;
    BuildProperties();
}

// Clears the saved values and the custom queue but keeps the shader reference and the keyword
// strings.
void Material::Reset()
{
    NamedObject::Reset();
    m_CustomRenderQueue = -1;
    ReleaseProperties();
    m_PropertiesChanged = 1;
    m_SavedProperties = SavedProperties();
    // With neither an own nor a default shader there is nothing to build from;
    // GetOrBuildProperties supplies a sheet later if one is asked for.
    if (m_Shader.Get() != nullptr || Shader::GetDefault() != nullptr)
    {
        UpdateKeywordSet();
        BuildProperties();
    }
}

size_t Material::GetRuntimeMemorySize() const
{
    return NamedObject::GetRuntimeMemorySize() + (m_Properties != nullptr ? size_t(m_Properties->GetMemorySize()) : 0);
}

// A null shader is accepted: the reference stays empty, the name is left alone and the sheet is
// built from the default shader.
Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = ProduceMaterial();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->m_Shader = shader;
    material->BuildProperties();
    return material;
}

Material* Material::CreateCopy(const Material& source, int hideFlags)
{
    Material* material = ProduceMaterial();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    // Replaces whatever saved values ProduceMaterial collected during its own build, so the
    // rebuild below overlays the source's values.
    material->m_SavedProperties = source.m_SavedProperties;
    material->BuildProperties();
    return material;
}

void Material::SetSpecialInstanceFunction(int32_t classID, InstanceFunction function)
{
    // Any other class ID is ignored, as only procedural materials have a special way to be
    // instanced.
    if (classID == kProceduralMaterialClassID)
        g_ProceduralInstanceFunction = function;
}

// Gives a renderer its private copy of a material. A material already owned by that renderer comes
// back unchanged, so repeated calls yield one instance. A null material is replaced by the default
// diffuse one, and null is returned only when no material can be made.
Material* Material::GetInstantiatedMaterial(Material* material, int32_t rendererID, bool allowInEditMode)
{
    if (material == nullptr)
        material = GetDefaultDiffuseMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_OwnerRendererID == rendererID)
        return material;
    // This only reports the situation; the instance is still created.
    if (!allowInEditMode && !IsWorldPlaying())
        ZZ_LOG_ERROR_OBJECT(rendererID, "%s",
                            "Instantiating material due to calling renderer.material during edit mode. This will leak "
                            "materials into the scene. You most likely want to use renderer.sharedMaterial instead.");
    Material* instance = nullptr;
    if (material->GetClassID() == kProceduralMaterialClassID && g_ProceduralInstanceFunction != nullptr)
        instance = g_ProceduralInstanceFunction(*material);
    else
    {
        if (material->GetClassID() == kProceduralMaterialClassID)
            ZZ_LOG_WARNING("procedural materials are instanced as plain materials");
        instance = ProduceMaterial();
    }
    if (instance == nullptr)
        return nullptr;
    // A material named "Wood" yields "Wood (Instance)".
    instance->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    instance->m_Shader = material->m_Shader;
    instance->m_OwnerRendererID = rendererID;
    // The live sheet is copied instead of being rebuilt from saved values, because it may hold
    // entries that are never saved, such as matrices set through SetMatrix.
    if (material->m_Properties != nullptr)
        instance->TakeProperties(new PropertySheet(*material->m_Properties));
    instance->m_CustomRenderQueue = material->m_CustomRenderQueue;
    instance->m_SavedProperties = material->m_SavedProperties;
    instance->m_ShaderKeywords = material->m_ShaderKeywords;
    instance->m_ShaderKeywordSet = material->m_ShaderKeywordSet;
    // The hashes are copied along with the sheet and keywords they were computed from, since no
    // rebuild follows that would compute them.
    instance->m_ShadowCasterHash = material->m_ShadowCasterHash;
    instance->m_ShadowCollectorHash = material->m_ShadowCollectorHash;
    instance->m_PropertiesHash = material->m_PropertiesHash;
    return instance;
}

Material* Material::GetDefaultMaterial()
{
    if (g_DefaultMaterial == nullptr)
        g_DefaultMaterial = CreateMaterial(nullptr, kHiddenMaterialFlags);
    return g_DefaultMaterial;
}

// Finds the shared diffuse material through its instance ID and creates it again if it has been
// destroyed.
Material* Material::GetDefaultDiffuseMaterial()
{
    PPtr<Material> existing;
    existing.SetInstanceID(g_DefaultDiffuseMaterialID);
    if (Material* material = existing.Get())
        return material;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader("Diffuse");
    if (shader == nullptr)
        shader = Shader::GetDefault();
    Material* material = CreateMaterial(shader, kHiddenMaterialFlags);
    // After a failed creation the ID is 0, so the next call tries again.
    g_DefaultDiffuseMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

Shader* Material::GetShaderReference() const
{
    return m_Shader.Get();
}

// Falls back to the default shader, so drawing works without a reference. Code that needs to know
// whether the material has its own shader reads m_Shader directly, as the hash updates do.
Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Get();
    return shader != nullptr ? shader : Shader::GetDefault();
}

// Saved values outlive the change: one set under the old shader is applied again if the new shader
// has a property of that name. Passing null only clears the reference and leaves the current sheet
// in place.
void Material::SetShader(Shader* shader)
{
    m_Shader = shader;
    if (shader == nullptr)
        return;
    BuildProperties();
    // The lists were recorded for the previous shader and cannot be replayed with the new one.
    ClearDisplayLists();
}

void Material::UpdateKeywordSet()
{
    // Starting from an empty set makes keywords that were removed from the list disappear.
    m_ShaderKeywordSet.Reset();
    for (const std::string& keyword : m_ShaderKeywords)
        m_ShaderKeywordSet.Enable(GetShaderKeywordIndex(keyword.c_str()));
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords)
{
    m_ShaderKeywords = keywords;
    UpdateKeywordSet();
    // Runs after the set is rebuilt, because the shadow pass hashes take the keyword set as input.
    UpdateHashes();
}

int Material::GetActualRenderQueue() const
{
    // Zero counts as a custom queue; a negative value such as the -1 set by Reset means the shader
    // decides.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return 2000;
    return shader->GetRuntimeShader()->m_Queue;
}

int Material::GetPassCount() const
{
    // The subshader count is checked before the active subshader is asked for, since an empty
    // shader has none to return.
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr ||
        shader->GetRuntimeShader()->GetSubShaderCount() == 0)
        return 0;
    return shader->GetRuntimeShader()->GetActiveSubShader().GetValidPassCount();
}

std::string Material::GetTag(const std::string& tagName, bool currentSubShaderOnly,
                             const std::string& defaultValue) const
{
    // Uses the material's own reference without the default fallback, so a material without a
    // shader answers with the caller's default value.
    Shader* shader = m_Shader.Get();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return defaultValue;
    const int value = shader->GetRuntimeShader()->GetTag(GetShaderTagID(tagName.c_str()), currentSubShaderOnly);
    return value != -1 ? std::string(GetShaderTagName(value)) : defaultValue;
}

// Fills gaps in the saved values from the shader's defaults. emplace leaves existing entries
// alone: with a saved 0.8 and a default of 0.5, the 0.8 stays.
void Material::AddShaderDefaultsToSaved(const PropertySheet& defaults)
{
    // Called for every material a level makes: the list keeps its room, one a thread.
    thread_local std::vector<const Vector4f*> companions;
    companions.clear();
    for (const auto& entry : defaults.GetTexturesMap())
    {
        // Each texture's scale/offset and texel size also appear as vectors in the sheet. Their
        // addresses are gathered here so that the vector loop can tell them from real properties.
        companions.push_back(entry.second.scaleOffset);
        companions.push_back(entry.second.texelSize);
    }
    for (const auto& [name, value] : defaults.GetFloatsMap())
        m_SavedProperties.floats.emplace(name, value);
    for (const auto& [name, value] : defaults.GetVectorsMap())
    {
        // The comparison is by address, which works only because the loop binds by reference; a
        // copied value would never match. Placement is saved with its texture below instead.
        if (std::find(companions.begin(), companions.end(), &value) != companions.end())
            continue;
        m_SavedProperties.colors.emplace(name, ColorRGBAf(value.x, value.y, value.z, value.w));
    }
    for (const auto& entry : defaults.GetTexturesMap())
    {
        // Only the placement is taken from the defaults; the texture reference is left as
        // constructed.
        ZozezTexEnv saved;
        const float* scale = entry.second.texEnv->GetScale();
        const float* offset = entry.second.texEnv->GetOffset();
        saved.scale[0] = scale[0];
        saved.scale[1] = scale[1];
        saved.offset[0] = offset[0];
        saved.offset[1] = offset[1];
        m_SavedProperties.texEnvs.emplace(entry.first, saved);
    }
}

// Replaces the live sheet with the shader's own properties overlaid with the saved values. Only
// names present in the sheet are applied; saved values for other names stay stored for a later
// shader. Without a usable shader the material is left with no sheet.
void Material::BuildProperties()
{
    ReleaseProperties();
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    TakeProperties(shader->MakeProperties());
    // Defaults are merged first, so every declared property has a saved entry that the setters can
    // then update.
    if (const PropertySheet* defaults = shader->GetRuntimeShader()->GetDefaultProperties())
        AddShaderDefaultsToSaved(*defaults);
    PropertySheet& sheet = *m_Properties;
    // The names of one table at a time; the list keeps its room, one a thread (a material
    // built meanwhile, as a texture loads, takes a list of its own).
    thread_local std::vector<int> keptNames;
    thread_local bool keptInUse = false;
    std::vector<int> ownNames;
    const bool useKept = !keptInUse;
    std::vector<int>& names = useKept ? keptNames : ownNames;
    // Frees the shared list when the function is left. A nested build finds keptInUse already
    // true, works with ownNames and has active false, so it leaves the flag set for the outer
    // build that is still using the list.
    struct KeptRelease
    {
        bool active;
        ~KeptRelease()
        {
            if (active)
                keptInUse = false;
        }
    } release{useKept};
    keptInUse = true;
    names.clear();
    // Names are collected before anything is set, so no setter runs while its own map is being
    // walked. The vector and texture tables below are treated the same way.
    for (const auto& entry : sheet.GetFloatsMap())
        names.push_back(entry.first);
    for (int name : names)
    {
        auto saved = m_SavedProperties.floats.find(name);
        if (saved != m_SavedProperties.floats.end())
            sheet.SetFloat(name, saved->second);
    }
    names.clear();
    for (const auto& entry : sheet.GetVectorsMap())
        names.push_back(entry.first);
    for (int name : names)
    {
        auto saved = m_SavedProperties.colors.find(name);
        if (saved == m_SavedProperties.colors.end())
            continue;
        ColorRGBAf c = saved->second;
        // Saved colours stay as set and only the sheet receives linear values. Alpha is not a
        // colour intensity and passes through: (0.5, 0.5, 0.5, 0.5) becomes about (0.214, 0.214,
        // 0.214, 0.5).
        if (ConvertsColors(&sheet, name))
            c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
        sheet.SetVector(name, c.r, c.g, c.b, c.a);
    }
    names.clear();
    for (const auto& entry : sheet.GetTexturesMap())
        names.push_back(entry.first);
    for (int name : names)
    {
        auto saved = m_SavedProperties.texEnvs.find(name);
        if (saved == m_SavedProperties.texEnvs.end())
            continue;
        const ZozezTexEnv& env = saved->second;
        // Resolving the texture reference may load it, and that can build another material on this
        // thread while names is still in use.
        sheet.SetTextureWithPlacement(name, env.texture.Get(), env.scale[0], env.scale[1], env.offset[0],
                                      env.offset[1]);
    }
    // Last, because the hashes are computed from the finished sheet.
    UpdateHashes();
}

// Guarantees a sheet for getters and setters. When nothing can be built, an empty one is created,
// so values can be stored even without a shader.
PropertySheet& Material::GetOrBuildProperties()
{
    if (m_Properties == nullptr)
        BuildProperties();
    if (m_Properties == nullptr)
        TakeProperties(new PropertySheet());
    return *m_Properties;
}

void Material::UpdateHashes(int)
{
    // Zeroed first, so that every early return and every absent shadow pass leaves a defined hash
    // instead of an old one.
    m_ShadowCasterHash = m_ShadowCollectorHash = m_PropertiesHash = 0;
    Shader* shader = m_Shader.Get();
    if (shader == nullptr || m_Properties == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    ShaderLang::RuntimeShader& runtime = *shader->GetRuntimeShader();
    if (ShaderLang::Pass* caster = runtime.FindPassWithLightMode(ShaderLang::kLightModeShadowCaster))
        m_ShadowCasterHash = caster->ComputeStateHash(m_ShaderKeywordSet, m_Properties);
    if (ShaderLang::Pass* collector = runtime.FindPassWithLightMode(ShaderLang::kLightModeShadowCollector))
        m_ShadowCollectorHash = collector->ComputeStateHash(m_ShaderKeywordSet, m_Properties);
    m_PropertiesHash = ShaderLang::ComputeFloatPropertiesHash(runtime.m_PropertyIds, m_Properties);
    // Hands the new hash and the sheet to the shader's passes; this has to follow the line that
    // computes the hash.
    runtime.ApplyToAllPasses(int32_t(m_PropertiesHash), m_Properties);
}

// The cheaper form of UpdateHashes for a single changed property: a hash is recomputed only if its
// inputs include that name, otherwise the stored value is still right.
void Material::UpdateHashesForProperty(int name)
{
    Shader* shader = m_Shader.Get();
    if (shader == nullptr || m_Properties == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    ShaderLang::RuntimeShader& runtime = *shader->GetRuntimeShader();
    auto dependsOn = [name](const ShaderLang::Pass* pass) {
        // An absent pass counts as not depending on the name, so its stored hash is left alone.
        return pass != nullptr && pass->m_PropertyIds.ids.count(name) != 0;
    };
    ShaderLang::Pass* caster = runtime.FindPassWithLightMode(ShaderLang::kLightModeShadowCaster);
    if (dependsOn(caster))
        m_ShadowCasterHash = caster->ComputeStateHash(m_ShaderKeywordSet, m_Properties);
    ShaderLang::Pass* collector = runtime.FindPassWithLightMode(ShaderLang::kLightModeShadowCollector);
    if (dependsOn(collector))
        m_ShadowCollectorHash = collector->ComputeStateHash(m_ShaderKeywordSet, m_Properties);
    if (std::find(runtime.m_PropertyIds.begin(), runtime.m_PropertyIds.end(), name) != runtime.m_PropertyIds.end())
    {
        m_PropertiesHash = ShaderLang::ComputeFloatPropertiesHash(runtime.m_PropertyIds, m_Properties);
        runtime.ApplyToAllPasses(int32_t(m_PropertiesHash), m_Properties);
    }
}

const ChannelAssigns* Material::SetPass(int passIndex, int subShaderIndex, const PropertySheet* sheet)
{
    // Must stay alive until ApplyPass returns, as the pass is applied under the global keywords
    // combined with this material's.
    ScopedMaterialKeywords keywords(m_ShaderKeywordSet);
    Shader* shader = GetShader();
    if (m_Properties == nullptr)
        BuildProperties();
    // Lists recorded before a property change hold old values. Clearing them also resets the flag,
    // so further passes keep their lists until the next change.
    if (m_PropertiesChanged)
        ClearDisplayLists();
    if (m_Properties == nullptr)
        BuildProperties();
    if (shader == nullptr)
        return nullptr;
    return shader->ApplyPass(subShaderIndex, passIndex, int32_t(m_PropertiesHash),
                             sheet != nullptr ? sheet : m_Properties);
}

const ChannelAssigns* Material::SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex)
{
    // The material's own shader goes through SetPass, which also drops stale display lists. If
    // both are null, SetPass returns null.
    if (shader == GetShader())
        return SetPass(passIndex, subShaderIndex);
    if (shader == nullptr)
        return nullptr;
    ScopedMaterialKeywords keywords(m_ShaderKeywordSet);
    if (m_Properties == nullptr)
        BuildProperties();
    return shader->ApplyPass(subShaderIndex, passIndex, int32_t(m_PropertiesHash), m_Properties);
}

const ChannelAssigns* Material::SetShadowCasterPassWithShader(Shader* shader, int subShaderIndex)
{
    if (shader == nullptr)
        return nullptr;
    // The given shader chooses the pass, while the values and keywords come from this material.
    // Without such a pass, nothing is applied and the global keywords stay untouched.
    ShaderLang::Pass* pass = shader->GetShadowCasterPassToUse(subShaderIndex);
    if (pass == nullptr)
        return nullptr;
    ScopedMaterialKeywords keywords(m_ShaderKeywordSet);
    if (m_Properties == nullptr)
        BuildProperties();
    return pass->ApplyPass(int32_t(m_PropertiesHash), m_Properties, shader);
}

const ChannelAssigns* Material::SetShadowCollectorPassWithShader(Shader* shader, int subShaderIndex)
{
    if (shader == nullptr)
        return nullptr;
    // Works like the caster variant, but with the shader's collector pass.
    ShaderLang::Pass* pass = shader->GetShadowCollectorPassToUse(subShaderIndex);
    if (pass == nullptr)
        return nullptr;
    ScopedMaterialKeywords keywords(m_ShaderKeywordSet);
    if (m_Properties == nullptr)
        BuildProperties();
    return pass->ApplyPass(int32_t(m_PropertiesHash), m_Properties, shader);
}

void Material::SetFloat(int name, float value)
{
    // Fetched before the saved lookup, because building the sheet may add the shader's defaults to
    // the saved values and so create the entry searched for next.
    PropertySheet& sheet = GetOrBuildProperties();
    auto saved = m_SavedProperties.floats.find(name);
    // Only existing entries are updated. A name the shader does not declare and that was never
    // saved goes into the sheet alone, so it is not serialized and is lost on a rebuild.
    if (saved != m_SavedProperties.floats.end())
        saved->second = value;
    sheet.SetFloat(name, value);
    m_PropertiesChanged = 1;
    UpdateHashesForProperty(name);
}

float Material::GetFloat(int name)
{
    return *GetOrBuildProperties().GetFloat(name);
}

void Material::SetColor(int name, const ColorRGBAf& color)
{
    PropertySheet& sheet = GetOrBuildProperties();
    auto saved = m_SavedProperties.colors.find(name);
    // The saved copy keeps the colour as given; only the sheet's copy is converted.
    if (saved != m_SavedProperties.colors.end())
        saved->second = color;
    ColorRGBAf value = color;
    if (ConvertsColors(&sheet, name))
        value = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b),
                           color.a);
    sheet.SetVector(name, value.r, value.g, value.b, value.a);
    m_PropertiesChanged = 1;
    UpdateHashesForProperty(name);
}

void Material::SetColorComponent(int name, int index, float value)
{
    ZZ_FAIL_COND(index < 0 || index > 3, "colour components are 0 to 3");
    PropertySheet& sheet = GetOrBuildProperties();
    auto saved = m_SavedProperties.colors.find(name);
    // Treats r, g, b and a as four consecutive floats, so index 2 addresses blue.
    if (saved != m_SavedProperties.colors.end())
        (&saved->second.r)[index] = value;
    sheet.SetVectorComponent(name, index, ConvertsColors(&sheet, name) ? GammaToLinearSpace(value) : value);
    m_PropertiesChanged = 1;
    UpdateHashesForProperty(name);
}

ColorRGBAf Material::GetColor(int name)
{
    PropertySheet& sheet = GetOrBuildProperties();
    const Vector4f& v = *sheet.GetVector(name);
    // Undoes the conversion made by SetColor, so a caller reads back the colour it set, apart from
    // rounding. Alpha was never converted there.
    if (ConvertsColors(&sheet, name))
        return ColorRGBAf(LinearToGammaSpace(v.x), LinearToGammaSpace(v.y), LinearToGammaSpace(v.z), v.w);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

void Material::SetMatrix(int name, const Matrix4x4f& matrix)
{
    // Matrices live only in the sheet as 16 floats. They are neither saved nor serialized, and a
    // rebuild discards them; copies of the sheet carry them along.
    GetOrBuildProperties().SetFloatArray(name, 16, matrix.GetPtr());
    m_PropertiesChanged = 1;
    UpdateHashesForProperty(name);
}

void Material::SetTexture(int name, Texture* texture)
{
    auto saved = m_SavedProperties.texEnvs.find(name);
    if (saved != m_SavedProperties.texEnvs.end())
        saved->second.texture = texture;
    Shader* shader = m_Shader.Get();
    // Without an own, loaded shader the sheet is not touched, and the hash update below returns
    // early as well.
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
    {
        GetOrBuildProperties().SetTexture(name, texture);
        m_PropertiesChanged = 1;
    }
    UpdateHashesForProperty(name);
}

Texture* Material::GetTexture(int name)
{
    // Called for its side effect: a build adds the shader's declared textures to the saved values,
    // which are what is read next. A name without a saved entry gives null.
    GetOrBuildProperties();
    auto saved = m_SavedProperties.texEnvs.find(name);
    return saved != m_SavedProperties.texEnvs.end() ? saved->second.texture.Get() : nullptr;
}

void Material::SetTextureOffset(int name, const Vector2f& offset)
{
    PropertySheet& sheet = GetOrBuildProperties();
    auto saved = m_SavedProperties.texEnvs.find(name);
    if (saved != m_SavedProperties.texEnvs.end())
    {
        saved->second.offset[0] = offset.x;
        saved->second.offset[1] = offset.y;
    }
    // The sheet is written even when the name has no saved entry, so the offset takes effect for
    // drawing either way.
    sheet.SetTextureOffset(name, offset.x, offset.y);
    m_PropertiesChanged = 1;
    UpdateHashesForProperty(name);
}

void Material::SetTextureScale(int name, const Vector2f& scale)
{
    PropertySheet& sheet = GetOrBuildProperties();
    auto saved = m_SavedProperties.texEnvs.find(name);
    if (saved != m_SavedProperties.texEnvs.end())
    {
        saved->second.scale[0] = scale.x;
        saved->second.scale[1] = scale.y;
    }
    sheet.SetTextureScale(name, scale.x, scale.y);
    m_PropertiesChanged = 1;
    UpdateHashesForProperty(name);
}

void Material::SetTexturePlacementComponent(int name, int index, float value)
{
    ZZ_FAIL_COND(index < 0 || index > 3, "placement components are 0 to 3");
    PropertySheet& sheet = GetOrBuildProperties();
    auto saved = m_SavedProperties.texEnvs.find(name);
    // Indices 0 and 1 are scale x and y, 2 and 3 are offset x and y; index 3 therefore writes
    // offset[1].
    if (saved != m_SavedProperties.texEnvs.end())
        (index < 2 ? saved->second.scale[index] : saved->second.offset[index - 2]) = value;
    sheet.SetTexturePlacementComponent(name, index, value);
    m_PropertiesChanged = 1;
    UpdateHashesForProperty(name);
}

Vector2f Material::GetTextureOffset(int name)
{
    // The live sheet is asked first, then the saved values, and an unknown name gets the neutral
    // offset of zero.
    if (const ShaderLang::TexEnv* env = GetOrBuildProperties().FindTexEnv(name))
        return Vector2f(env->GetOffset()[0], env->GetOffset()[1]);
    auto saved = m_SavedProperties.texEnvs.find(name);
    if (saved != m_SavedProperties.texEnvs.end())
        return Vector2f(saved->second.offset[0], saved->second.offset[1]);
    return Vector2f(0, 0);
}

Vector2f Material::GetTextureScale(int name)
{
    if (const ShaderLang::TexEnv* env = GetOrBuildProperties().FindTexEnv(name))
        return Vector2f(env->GetScale()[0], env->GetScale()[1]);
    auto saved = m_SavedProperties.texEnvs.find(name);
    if (saved != m_SavedProperties.texEnvs.end())
        return Vector2f(saved->second.scale[0], saved->second.scale[1]);
    // The neutral scale is 1, not 0, which would collapse the texture to a single point.
    return Vector2f(1, 1);
}

bool Material::HasProperty(int name)
{
    return GetOrBuildProperties().HasProperty(name);
}

// Takes over the other material's values but not its shader, keywords or custom queue. The other
// material is not const because its sheet may have to be built first.
void Material::CopyPropertiesFromMaterial(Material& other)
{
    m_SavedProperties = other.m_SavedProperties;
    // The copy is complete before TakeProperties releases the old sheet, so copying a material
    // onto itself works too.
    TakeProperties(new PropertySheet(other.GetOrBuildProperties()));
    m_PropertiesChanged = 1;
    UpdateHashes();
}

// Drops the sheet without rebuilding it; the next getter, setter or pass builds it again from the
// saved values.
void Material::InvalidateProperties()
{
    ReleaseProperties();
    m_PropertiesChanged = 1;
}

void Material::ClearDisplayLists()
{
    auto release = [](ThreadSharedObject* list) {
        if (list != nullptr)
            list->Release();
    };
    for (MaterialDisplayListRecord& record : m_CachedDisplayLists)
    {
        for (MaterialDisplayListRecord::Entry& entry : record.entries)
            release(entry.displayList);
        release(record.displayLists[0]);
        release(record.displayLists[1]);
    }
    m_CachedDisplayLists.clear();
    // With no lists left, nothing can be stale. The setters raise the flag again.
    m_PropertiesChanged = 0;
}

// One function serves writing, reading, reference remapping and type tree generation, so the field
// order stays the same for all. Reading fills only the stored members; AwakeFromLoad must follow
// to derive the keyword set and the sheet.
template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    constexpr bool kReading = std::is_same_v<TransferFunction, StreamedBinaryRead>;
    constexpr bool kRemapping = std::is_same_v<TransferFunction, RemapPPtrTransfer>;
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        Shader* shader = m_Shader.Get();
        // A material whose sheet was never built has not merged the shader's defaults yet; adding
        // them here makes the written data complete.
        if (m_Properties == nullptr && shader != nullptr && shader->GetRuntimeShader() != nullptr &&
            shader->GetRuntimeShader()->GetDefaultProperties() != nullptr)
            AddShaderDefaultsToSaved(*shader->GetRuntimeShader()->GetDefaultProperties());
    }
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shader, "m_Shader");
    if constexpr (kRemapping)
    {
        // Only references: the shader, then each saved texture in map order.
        for (auto& entry : m_SavedProperties.texEnvs)
            transfer.Transfer(entry.second.texture, "m_Texture");
        return;
    }
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    // The file is keyed by name text and memory by id, so values pass through this intermediate
    // form in both directions.
    SerializedPropertySheet serialized;
    if constexpr (!kReading)
    {
        for (const auto& [id, env] : m_SavedProperties.texEnvs)
            serialized.texEnvs.emplace(NameOf(id), SerializedTexEnv{env.texture, {env.scale[0], env.scale[1]},
                                                                    {env.offset[0], env.offset[1]}});
        for (const auto& [id, value] : m_SavedProperties.floats)
            serialized.floats.emplace(NameOf(id), value);
        for (const auto& [id, c] : m_SavedProperties.colors)
            serialized.colors.emplace(NameOf(id), SerializedColor{c.r, c.g, c.b, c.a});
    }
    transfer.Transfer(serialized, "m_SavedProperties");
    if constexpr (kReading)
    {
        // Replaced as a whole, so entries from before the read do not mix with the loaded ones.
        m_SavedProperties = SavedProperties();
        for (const auto& [name, env] : serialized.texEnvs)
        {
            ZozezTexEnv saved;
            saved.texture = env.texture;
            saved.scale[0] = env.scale.x;
            saved.scale[1] = env.scale.y;
            saved.offset[0] = env.offset.x;
            saved.offset[1] = env.offset.y;
            // Ids are assigned at run time, so each stored name is looked up again on load.
            m_SavedProperties.texEnvs.emplace(PropertyNameToID(name.name.c_str()), saved);
        }
        for (const auto& [name, value] : serialized.floats)
            m_SavedProperties.floats.emplace(PropertyNameToID(name.name.c_str()), value);
        for (const auto& [name, c] : serialized.colors)
            m_SavedProperties.colors.emplace(PropertyNameToID(name.name.c_str()), ColorRGBAf(c.r, c.g, c.b, c.a));
    }
}

// Derived materials (the procedural material) transfer the material part through these.
template void Material::Transfer(StreamedBinaryWrite&);
template void Material::Transfer(StreamedBinaryRead&);
template void Material::Transfer(RemapPPtrTransfer&);
template void Material::Transfer(TypeTreeGenerator&);
} // namespace Zozez
