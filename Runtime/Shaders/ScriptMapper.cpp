/*
 * Maps shader names to Shader objects. References are held by instance ID in two maps: the
 * object-to-name map is the serialized one, and the name multimap is derived from it, so Add fills
 * both and a binary read rebuilds the second. A lookup tries the name as given and, when that
 * yields no shader, one replacement name from a fixed table. References are resolved at lookup
 * time, so an entry that gives no object is passed over.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(ScriptMapper, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

namespace
{
struct LegacyShaderAlias
{
    // Compared whole and case-sensitively. The leading blank is part of the key: " Diffuse" has an
    // alias, "Diffuse" has none.
    const char* legacyName;
    const char* searchedName;
};

// Names older shader collections used, and the names searched for them instead.
constexpr LegacyShaderAlias kLegacyShaderAliases[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};
// Adding or removing a row must change this count too, so an accidental loss of a row stops the
// build.
static_assert(sizeof(kLegacyShaderAliases) / sizeof(kLegacyShaderAliases[0]) == 37);

// Hide flags of objects that never replace a shader already found under a name.
constexpr int kHiddenShaderFlags = 13;
} // namespace

// One step only: the result is not looked up in the table again. It points to a string literal, so
// it stays valid for the whole run.
const char* FindLegacyShaderAlias(const std::string& name)
{
    for (const LegacyShaderAlias& alias : kLegacyShaderAliases)
        if (name == alias.legacyName)
            return alias.searchedName;
    return nullptr;
}

bool NameToObjectMap::NameLess::operator()(const std::string& a, const std::string& b) const
{
    // Bytes are compared over the shared length, then the shorter name comes first: "Decal" sorts
    // before "Decals". Equal names are less in neither direction, which lets the multimap keep
    // duplicates side by side for equal_range.
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c != 0 ? c < 0 : a.size() < b.size();
}

void NameToObjectMap::Add(const std::string& name, int32_t shaderInstanceID)
{
    PPtr<Shader> reference;
    reference.SetInstanceID(shaderInstanceID);
    // The first name given to an object stays: a second Add with the same ID changes neither map.
    // Two objects may share one name, and both are then listed.
    if (m_ObjectToName.emplace(reference, name).second)
        m_NameToObject.emplace(name, reference);
}

Shader* NameToObjectMap::Find(const std::string& name) const
{
    Shader* result = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Get();
        if (shader == nullptr)
            continue;
        // Among several shaders of one name the last in the range wins, but one whose flags equal
        // exactly 13 is taken only while nothing is found yet. A visible A followed by a hidden B
        // gives A, and so does B followed by A.
        if (result != nullptr && shader->GetHideFlags() == kHiddenShaderFlags)
            continue;
        result = shader;
    }
    return result;
}

void NameToObjectMap::RebuildNameMap()
{
    // Refilled in instance ID order, so after a read the shaders sharing a name stand in ascending
    // ID order, while Add appends later ones behind them.
    m_NameToObject.clear();
    for (const auto& [reference, name] : m_ObjectToName)
        m_NameToObject.emplace(name, reference);
}

template <class TransferFunction> void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
        RebuildNameMap();
}

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    // Also reached when the name is registered but none of its references gives an object. "
    // Glossy", for instance, is then searched once more as "Specular".
    if (const char* alias = FindLegacyShaderAlias(name))
        return m_Shaders.Find(alias);
    return nullptr;
}

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
}

ScriptMapper* GetScriptMapper()
{
    return static_cast<ScriptMapper*>(GetManagerFromContext(ManagerContext::kScriptMapper));
}
