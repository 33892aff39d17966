/*
 * Maps the names of built-in shader parameters to indices and back, and gives a value block its
 * starting contents. Constant tables hold the names in index order;
 * InitializeBuiltinShaderParamNames turns them into five searchable lists kept in one static
 * object and adds aliases to two of them. Lookups by name search those lists and build them if
 * needed, while lookups by index read the constant tables directly. The provider at the end of the
 * anonymous namespace hands the vector, matrix and texture-environment lookups to the
 * property-name registry.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// A name's position is its index, so the order must follow BuiltinShaderInstanceMatrixParam:
// "_Object2World" is third and so has index 2, kShaderInstanceMatM.
const char* const kInstanceMatrixNames[] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0",
    "glstate_matrix_texture1",
    "glstate_matrix_texture2",
    "glstate_matrix_texture3",
    "glstate_matrix_texture4",
    "glstate_matrix_texture5",
    "glstate_matrix_texture6",
    "glstate_matrix_texture7",
    "_glesNormalMatrix",
};
// Catches a name added or dropped without its enum entry. Two names swapped would still pass, and
// each would then be stored under the other's index.
static_assert(sizeof(kInstanceMatrixNames) / sizeof(kInstanceMatrixNames[0]) == kShaderInstanceMatCount, "one name per index");

// Sized by the enum: a surplus name would not compile, but a missing one would leave a null
// pointer that strcmp cannot take.
const char* const kInstanceVectorNames[kShaderInstanceVecCount] = {"zozez_Scale"};

// Position is the index here too, and BuiltinShaderVectorParam names only some of them. A name
// inserted in the middle moves all that follow: the four groups of eight light values fill 0 to
// 31, so "glstate_lightmodel_ambient" must stay at 32 and "_Time" at 63.
const char* const kVectorNames[] = {
    "zozez_LightColor0", "zozez_LightColor1", "zozez_LightColor2", "zozez_LightColor3",
    "zozez_LightColor4", "zozez_LightColor5", "zozez_LightColor6", "zozez_LightColor7",
    "zozez_LightPosition0", "zozez_LightPosition1", "zozez_LightPosition2", "zozez_LightPosition3",
    "zozez_LightPosition4", "zozez_LightPosition5", "zozez_LightPosition6", "zozez_LightPosition7",
    "zozez_SpotDirection0", "zozez_SpotDirection1", "zozez_SpotDirection2", "zozez_SpotDirection3",
    "zozez_SpotDirection4", "zozez_SpotDirection5", "zozez_SpotDirection6", "zozez_SpotDirection7",
    "zozez_LightAtten0", "zozez_LightAtten1", "zozez_LightAtten2", "zozez_LightAtten3",
    "zozez_LightAtten4", "zozez_LightAtten5", "zozez_LightAtten6", "zozez_LightAtten7",
    "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos",
    "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "_LightPositionRange",
    "zozez_Ambient", "zozez_LightmapFade",
    "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3",
    "_LightShadowData", "zozez_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
    "zozez_ShadowSplitSpheres0", "zozez_ShadowSplitSpheres1", "zozez_ShadowSplitSpheres2",
    "zozez_ShadowSplitSpheres3", "zozez_ShadowSplitSqRadii", "zozez_ShadowFadeCenterAndType",
    "zozez_SHAr", "zozez_SHAg", "zozez_SHAb", "zozez_SHBr", "zozez_SHBg", "zozez_SHBb", "zozez_SHC",
    "_Time", "_SinTime", "_CosTime", "_PiTime", "zozez_DeltaTime",
    "zozez_4LightPosX0", "zozez_4LightPosY0", "zozez_4LightPosZ0", "zozez_4LightAtten0",
    "zozez_LightmapST", "zozez_FogStart", "zozez_FogEnd", "zozez_FogDensity", "zozez_FogColor",
    "zozez_ColorSpaceGrey", "zozez_NPOTScale",
    "zozez_CameraWorldClipPlanes0", "zozez_CameraWorldClipPlanes1", "zozez_CameraWorldClipPlanes2",
    "zozez_CameraWorldClipPlanes3", "zozez_CameraWorldClipPlanes4", "zozez_CameraWorldClipPlanes5",
    "white_TexelSize", "black_TexelSize", "red_TexelSize", "gray_TexelSize", "grey_TexelSize",
    "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize", "lightmap_TexelSize",
    "zozez_Lightmap_TexelSize", "zozez_LightmapInd_TexelSize", "zozez_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize", "_DitherMaskLOD_TexelSize",
    "zozez_RandomRotation16_TexelSize",
    "_glesFFColor",
    "_glesTextureEnvColor0", "_glesTextureEnvColor1", "_glesTextureEnvColor2", "_glesTextureEnvColor3",
    "_glesTextureEnvColor4", "_glesTextureEnvColor5", "_glesTextureEnvColor6", "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission", "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess", "_glesAlphaTestReference",
    "_glesFogColor", "_glesFogParams",
};
static_assert(sizeof(kVectorNames) / sizeof(kVectorNames[0]) == kShaderVecCount, "one name per index");

// "_World2Shadow" to "_World2Shadow3" take indices 5 to 8; the aliases added later repeat these
// numbers by hand, so moving the names means changing both places.
const char* const kMatrixNames[] = {
    "zozez_MatrixV", "glstate_matrix_projection", "zozez_MatrixVP", "_WorldToCamera", "_CameraToWorld",
    "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "zozez_LightmapMatrix",
    "_Projector", "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
};
static_assert(sizeof(kMatrixNames) / sizeof(kMatrixNames[0]) == kShaderMatCount, "one name per index");

// For the first twelve names the matching "_TexelSize" vector is at this index plus 85. The last
// two break the pattern: "_DitherMaskLOD" is 12 here, but its vector is 99, because two other
// vectors come in between.
const char* const kTexEnvNames[] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap",
    "zozez_Lightmap", "zozez_LightmapInd", "zozez_LightmapThird", "_DitherMaskLOD", "zozez_RandomRotation16",
};
static_assert(sizeof(kTexEnvNames) / sizeof(kTexEnvNames[0]) == kShaderTexEnvCount, "one name per index");

// The name is borrowed, not owned: it points to a string literal or into
// BuiltinNameLists::aliasStorage.
struct NameIndex
{
    const char* name;
    int index;
};

struct BuiltinNameLists
{
    std::vector<NameIndex> instanceMatrices;
    std::vector<NameIndex> instanceVectors;
    std::vector<NameIndex> vectors;
    std::vector<NameIndex> matrices;
    std::vector<NameIndex> texEnvs;
    // Owns the alias names made at run time. Entries in the vector list point into these strings,
    // so the two must be filled and cleared together.
    std::vector<std::string> aliasStorage;
    bool built = false;
};

BuiltinNameLists& NameLists()
{
    // A local static is constructed on first use, so the lists can be reached even while other
    // static objects are being initialised.
    static BuiltinNameLists lists;
    return lists;
}

void SortByName(std::vector<NameIndex>& list)
{
    // Orders by byte value, so capitals come before the underscore and small letters. Entries with
    // equal names would keep the order in which they were added.
    std::stable_sort(list.begin(), list.end(),
                     [](const NameIndex& a, const NameIndex& b) { return std::strcmp(a.name, b.name) < 0; });
}

// The array size is deduced from the table, so the loop always covers the whole of it.
template <size_t N>
void FillList(std::vector<NameIndex>& list, const char* const (&names)[N])
{
    list.clear();
    for (size_t i = 0; i < N; ++i)
        list.push_back({names[i], int(i)});
}

// Compares from the front until a name matches exactly. When nothing matches, or the name is null,
// outIndex is left as the caller set it.
bool FindInList(const std::vector<NameIndex>& list, const char* name, int& outIndex)
{
    if (name == nullptr)
        return false;
    // The list passed in is a member of the same static object, so building here fills the very
    // list searched below. A lookup made before the build, or after a cleanup, therefore still
    // works, but it writes shared state.
    if (!NameLists().built)
        InitializeBuiltinShaderParamNames();
    for (const NameIndex& entry : list)
    {
        if (std::strcmp(entry.name, name) == 0)
        {
            outIndex = entry.index;
            return true;
        }
    }
    return false;
}

// The three adapters turn the reference parameter into the pointer the provider's function type
// takes. The pointer is dereferenced without a test, so it must not be null.
bool ProviderIsVector(const char* name, int* outIndex)
{
    return GetBuiltinVectorParamIndex(name, *outIndex);
}
bool ProviderIsMatrix(const char* name, int* outIndex)
{
    return GetBuiltinMatrixParamIndex(name, *outIndex);
}
bool ProviderIsTexEnv(const char* name, int* outIndex)
{
    return GetBuiltinTexEnvParamIndex(name, *outIndex);
}

// Filled by position, so the order must match the members of BuiltinPropertyNameProvider. The
// vector and matrix functions have the same signatures, and swapping them would compile.
const BuiltinPropertyNameProvider kBuiltinProvider = {
    &InitializeBuiltinShaderParamNames,
    &CleanupBuiltinShaderParamNames,
    &ProviderIsVector,
    &ProviderIsMatrix,
    &ProviderIsTexEnv,
    &GetBuiltinVectorParamName,
    &GetBuiltinMatrixParamName,
    &GetBuiltinTexEnvParamName,
};

} // namespace

bool BuiltinShaderParamIndices::HasAny() const
{
    // An unset entry has location -1, so 0 already counts as used. The vector part has a single
    // entry, which is why it needs no loop.
    for (const BuiltinParamIndex& m : mat)
        if (m.location >= 0)
            return true;
    return vec[0].location >= 0;
}

void InitializeBuiltinShaderParamNames()
{
    BuiltinNameLists& lists = NameLists();
    // Makes repeated calls cheap and keeps the aliases from being added twice.
    if (lists.built)
        return;
    FillList(lists.instanceMatrices, kInstanceMatrixNames);
    FillList(lists.instanceVectors, kInstanceVectorNames);
    FillList(lists.vectors, kVectorNames);
    FillList(lists.matrices, kMatrixNames);
    FillList(lists.texEnvs, kTexEnvNames);

    // Aliases: old fixed-function light names and the shadow matrix spellings.
    lists.aliasStorage.clear();
    lists.aliasStorage.reserve(16 + 5);
    // Each pattern is expanded for lights 0 to 3 and points to the first index of its group in
    // kVectorNames. "glstate_light2_position" becomes 8 + 2 = 10, the index of
    // "zozez_LightPosition2".
    static const struct
    {
        const char* pattern;
        int first;
    } kLightAliases[] = {
        {"glstate_light%d_diffuse", 0},
        {"glstate_light%d_position", 8},
        {"glstate_light%d_attenuation", 24},
        {"glstate_light%d_spotDirection", 16},
    };
    // Remembers positions in aliasStorage instead of pointers; the pointers are taken in a later
    // loop, once all the strings are in place and can no longer move.
    std::vector<std::pair<size_t, int>> vectorAliases;
    for (const auto& alias : kLightAliases)
    {
        for (int i = 0; i < 4; ++i)
        {
            char buffer[64];
            std::snprintf(buffer, sizeof(buffer), alias.pattern, i);
            lists.aliasStorage.emplace_back(buffer);
            vectorAliases.emplace_back(lists.aliasStorage.size() - 1, alias.first + i);
        }
    }
    // The plain name and the one ending in 0 both mean the first shadow matrix. These names are
    // literals, so they need no place in aliasStorage.
    static const NameIndex kMatrixAliases[] = {
        {"zozez_World2Shadow", 5}, {"zozez_World2Shadow0", 5}, {"zozez_World2Shadow1", 6},
        {"zozez_World2Shadow2", 7}, {"zozez_World2Shadow3", 8},
    };
    for (const auto& alias : vectorAliases)
        lists.vectors.push_back({lists.aliasStorage[alias.first].c_str(), alias.second});
    for (const NameIndex& alias : kMatrixAliases)
        lists.matrices.push_back(alias);

    SortByName(lists.instanceMatrices);
    SortByName(lists.instanceVectors);
    SortByName(lists.vectors);
    SortByName(lists.matrices);
    SortByName(lists.texEnvs);
    // Set last, when all five lists are filled and sorted.
    lists.built = true;
}

void CleanupBuiltinShaderParamNames()
{
    BuiltinNameLists& lists = NameLists();
    lists.instanceMatrices.clear();
    lists.instanceVectors.clear();
    lists.vectors.clear();
    lists.matrices.clear();
    lists.texEnvs.clear();
    lists.aliasStorage.clear();
    // Lets the next lookup or Initialize call build the lists again.
    lists.built = false;
}

bool GetBuiltinInstanceMatrixParamIndex(const char* name, int& outIndex)
{
    return FindInList(NameLists().instanceMatrices, name, outIndex);
}
bool GetBuiltinInstanceVectorParamIndex(const char* name, int& outIndex)
{
    return FindInList(NameLists().instanceVectors, name, outIndex);
}
bool GetBuiltinVectorParamIndex(const char* name, int& outIndex)
{
    return FindInList(NameLists().vectors, name, outIndex);
}
bool GetBuiltinMatrixParamIndex(const char* name, int& outIndex)
{
    return FindInList(NameLists().matrices, name, outIndex);
}
bool GetBuiltinTexEnvParamIndex(const char* name, int& outIndex)
{
    return FindInList(NameLists().texEnvs, name, outIndex);
}

// The functions from index to name return the table's own spelling, not an alias:
// "zozez_World2Shadow" looks up as 5, and 5 gives "_World2Shadow". The index must be in range.
const char* GetBuiltinInstanceMatrixParamName(int index)
{
    return kInstanceMatrixNames[index];
}
const char* GetBuiltinVectorParamName(int index)
{
    return kVectorNames[index];
}
const char* GetBuiltinMatrixParamName(int index)
{
    return kMatrixNames[index];
}
const char* GetBuiltinTexEnvParamName(int index)
{
    return kTexEnvNames[index];
}

bool SetBuiltinInstanceMatrixIndex(BuiltinShaderParamIndices& table, const char* name, int location, int rows,
                                   int cols, int count)
{
    int index = 0;
    // An unknown name leaves the table untouched, so a caller can try a name here and treat false
    // as "not an instance matrix".
    if (!GetBuiltinInstanceMatrixParamIndex(name, index))
        return false;
    table.mat[index].location = location;
    table.mat[index].rows = int16_t(rows);
    table.mat[index].cols = int16_t(cols);
    table.mat[index].count = count;
    return true;
}

bool SetBuiltinInstanceVectorIndex(BuiltinShaderParamIndices& table, const char* name, int location, int dims,
                                   int count)
{
    int index = 0;
    if (!GetBuiltinInstanceVectorParamIndex(name, index))
        return false;
    table.vec[index].location = location;
    // A vector's component count goes into rows; cols is not written and keeps its earlier value,
    // 0 in a fresh table.
    table.vec[index].rows = int16_t(dims);
    table.vec[index].count = count;
    return true;
}

void InitBuiltinShaderParamValues(BuiltinShaderValues& values)
{
    std::memset(values.vectors, 0, sizeof(values.vectors));
    std::memset(values.matrices, 0, sizeof(values.matrices));
    // Covers vectors 8 to 15 and must come after the memset, which would wipe the ones.
    for (int i = 0; i < 8; ++i)
        values.vectors[kShaderVecLight0Position + i].x = 1.0f;
    // Assigned, not zeroed, because the defaults are not all zero: the matrix is the identity and
    // matrixName is -1.
    for (BuiltinTexEnv& env : values.texEnvs)
        env = BuiltinTexEnv();
    values.instanceScale = BuiltinVector{0, 0, 0, 0};
}

void RegisterBuiltinShaderPropertyNames()
{
    // The lists are built before the registry receives the provider, so its first query finds them
    // ready.
    InitializeBuiltinShaderParamNames();
    SetBuiltinPropertyNameProvider(&kBuiltinProvider);
}

void UnregisterBuiltinShaderPropertyNames()
{
    // Only detaches the provider; the name lists stay built until CleanupBuiltinShaderParamNames.
    SetBuiltinPropertyNameProvider(nullptr);
}
