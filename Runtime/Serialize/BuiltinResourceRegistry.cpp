/*
 * Keeps a list of named engine resources and finds the object behind a (name, class) pair. The
 * constant table supplies the rows. Filling the registry turns each row into an entry with a
 * numeric class id and an instance id, then sorts the entries, because lookup is a binary search.
 * One heap instance, held in a file-level pointer, is created on first request or by the run-time
 * initialise table and deleted by the matching cleanup. It starts empty, so until
 * InitializeBuiltinResources has run, lookups in it return null without a message.
 */
#include "Runtime/Serialize/BuiltinResourceRegistry.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/RuntimeInitialize.h"

#include <algorithm>
#include <cstring>

namespace
{
// The built-in resources file's contents that engine code and scripts ask for by name.
constexpr BuiltinResourceRow kBuiltinResources[] = {
    {"Internal-ErrorShader.shader", "Shader", 17},
    {"Shadow-ScreenBlur.shader", "Shader", 60},
    {"Camera-DepthTexture.shader", "Shader", 61},
    {"Camera-DepthNormalTexture.shader", "Shader", 62},
    {"Internal-PrePassLighting.shader", "Shader", 63},
    {"Internal-PrePassCollectShadows.shader", "Shader", 64},
    {"Internal-CombineDepthNormals.shader", "Shader", 65},
    {"Internal-BlitCopy.shader", "Shader", 66},
    {"Shadow-ScreenBlurRotated.shader", "Shader", 67},
    {"Internal-Clear.shader", "Shader", 68},
    {"Internal-Flare.shader", "Shader", 102},
    {"Internal-Halo.shader", "Shader", 105},
    {"Soft.psd", "Texture2D", 10001},
    {"Internal-GUITextureClip.shader", "Shader", 9000},
    {"Internal-GUITextureClipText.shader", "Shader", 9001},
    {"Internal-GUITexture.shader", "Shader", 9002},
    {"Internal-GUITextureBlit.shader", "Shader", 9003},
    {"Arial.ttf", "Material", 10100},
    {"Font.shader", "Shader", 10101},
    {"Arial.ttf", "Font", 10102},
    {"Arial.ttf", "Texture2D", 10103},
    {"Cube.fbx", "Mesh", 10202},
    {"New-Cylinder.fbx", "Mesh", 10206},
    {"New-Sphere.fbx", "Mesh", 10207},
    {"New-Capsule.fbx", "Mesh", 10208},
    {"New-Plane.fbx", "Mesh", 10209},
    {"Quad.fbx", "Mesh", 10210},
    {"icosphere.fbx", "Mesh", 10211},
    {"icosahedron.fbx", "Mesh", 10212},
    {"pyramid.fbx", "Mesh", 10213},
    {"Sphere.fbx", "Mesh", 10200},
    {"Cylinder.fbx", "Mesh", 10203},
    {"Plane.fbx", "Mesh", 10204},
    {"Capsule.fbx", "Mesh", 10205},
    {"EscToExit_back.png", "Texture2D", 10401},
    {"EscToExit_text.png", "Texture2D", 10402},
    {"WarningSign.psd", "Texture2D", 10411},
    {"Sprites-Default.shader", "Shader", 10753},
    {"Sprites-Default.mat", "Material", 10754},
    {"GameSkin/GameSkin.guiskin", "MonoBehaviour", 11000},
    {"GameSkin/box.png", "Texture2D", 11001},
    {"GameSkin/button active.png", "Texture2D", 11002},
    {"GameSkin/button hover.png", "Texture2D", 11003},
    {"GameSkin/button on hover.png", "Texture2D", 11004},
    {"GameSkin/button on.png", "Texture2D", 11005},
    {"GameSkin/button.png", "Texture2D", 11006},
    {"GameSkin/horizontal scrollbar thumb.png", "Texture2D", 11007},
    {"GameSkin/horizontal scrollbar.png", "Texture2D", 11008},
    {"GameSkin/horizontalslider.png", "Texture2D", 11009},
    {"GameSkin/slider thumb active.png", "Texture2D", 11010},
    {"GameSkin/slider thumb.png", "Texture2D", 11011},
    {"GameSkin/slidert humb hover.png", "Texture2D", 11012},
    {"GameSkin/toggle active.png", "Texture2D", 11013},
    {"GameSkin/toggle hover.png", "Texture2D", 11014},
    {"GameSkin/toggle on hover.png", "Texture2D", 11015},
    {"GameSkin/toggle on.png", "Texture2D", 11016},
    {"GameSkin/toggle on active.png", "Texture2D", 11017},
    {"GameSkin/toggle.png", "Texture2D", 11018},
    {"GameSkin/vertical scrollbar thumb.png", "Texture2D", 11019},
    {"GameSkin/vertical scrollbar.png", "Texture2D", 11020},
    {"GameSkin/verticalslider.png", "Texture2D", 11021},
    {"GameSkin/window on.png", "Texture2D", 11022},
    {"GameSkin/window.png", "Texture2D", 11023},
    {"GameSkin/textfield.png", "Texture2D", 11024},
    {"GameSkin/textfield on.png", "Texture2D", 11025},
    {"GameSkin/textfield hover.png", "Texture2D", 11026},
    {"DeveloperConsole", "MonoScript", 11998},
    {"UserAuthorizationDialog", "MonoScript", 11999},
    {"Terrain", "MonoScript", 12000},
    {"GUISkin", "MonoScript", 12001},
};
// Adding or removing a row stops the build until this count is changed with it.
static_assert(sizeof(kBuiltinResources) / sizeof(kBuiltinResources[0]) == 70, "the built-in resources file lists 70 objects by name");

BuiltinResourceRegistry* s_BuiltinResourceRegistry = nullptr;

// Strict ordering shared by Sort and GetResource; both must use the same one or the binary search
// misses entries. The two identifiers take no part in it.
bool EntryLess(const BuiltinResourceRegistry::Entry& a, const BuiltinResourceRegistry::Entry& b)
{
    // Byte order, so case matters: "Quad.fbx" sorts before "icosphere.fbx".
    const int order = std::strcmp(a.name, b.name);
    if (order != 0)
        return order < 0;
    // One name can cover several classes: "Arial.ttf" has a Material, a Font and a Texture2D row,
    // told apart only here.
    return a.classID < b.classID;
}

void CreateBuiltinResourceRegistry()
{
    if (s_BuiltinResourceRegistry == nullptr)
        s_BuiltinResourceRegistry = new BuiltinResourceRegistry();
}

void DestroyBuiltinResourceRegistry()
{
    delete s_BuiltinResourceRegistry;
    // With the pointer back at null, a later request builds a new, empty registry instead of using
    // the deleted one.
    s_BuiltinResourceRegistry = nullptr;
}
} // namespace

// The count pointer must not be null. The rows are static data, so the caller must not free them.
const BuiltinResourceRow* GetBuiltinResourceRows(size_t* count)
{
    *count = sizeof(kBuiltinResources) / sizeof(kBuiltinResources[0]);
    return kBuiltinResources;
}

void BuiltinResourceRegistry::RegisterResource(int32_t localIdentifier, const char* name, const char* className)
{
    Entry entry;
    // Only the pointer is stored, so the text must outlive the entry; the table's string literals
    // do.
    entry.name = name;
    entry.classID = ClassNameToID(className);
    entry.localIdentifier = localIdentifier;
    PersistentManager* manager = GetPersistentManager();
    // Without a persistent manager the entry is still added, with instance id 0.
    entry.instanceID = manager ? manager->InstanceIDForPathAndLocalID(m_ResourceFilePath, localIdentifier) : 0;
    m_Resources.push_back(entry);
}

void BuiltinResourceRegistry::Sort()
{
    std::sort(m_Resources.begin(), m_Resources.end(), &EntryLess);
}

// Appends without clearing first, so a second call would double every entry;
// InitializeBuiltinResources guards against that.
void BuiltinResourceRegistry::RegisterDefaultResources()
{
    // Set before the loop because RegisterResource passes this path to the persistent manager for
    // every row.
    m_ResourceFilePath = kResourceFilePath;
    for (const BuiltinResourceRow& row : kBuiltinResources)
        RegisterResource(row.localIdentifier, row.name, row.className);
    Sort();
}

Object* BuiltinResourceRegistry::GetResource(int32_t classID, const char* name)
{
    // The two zeros fill the identifiers, which the ordering ignores.
    Entry key{name, classID, 0, 0};
    // Finds the first entry not less than the key, which may be a different one: asking for
    // "Cone.fbx" lands on "Cube.fbx", so name and class are compared again below.
    auto it = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, &EntryLess);
    if (it == m_Resources.end() || std::strcmp(it->name, name) != 0 || it->classID != classID)
        return nullptr;
    // The entry holds an id rather than a pointer, so the object is resolved anew on each call.
    Object* object = PPtrToObject(it->instanceID);
    if (object != nullptr && object->IsDerivedFromClass(classID))
        return object;
    ZZ_LOG_ERROR("The resource %s could not be loaded from the resource file!", name);
    return nullptr;
}

BuiltinResourceRegistry& GetBuiltinResourceRegistry()
{
    CreateBuiltinResourceRegistry();
    return *s_BuiltinResourceRegistry;
}

void RegisterBuiltinResourceRegistry()
{
    // Only the address of this variable is used here, to identify the registration.
    static int s_Owner;
    RegisterRuntimeInitializeAndCleanup(&s_Owner, &CreateBuiltinResourceRegistry, &DestroyBuiltinResourceRegistry, 0);
}

void InitializeBuiltinResources()
{
    BuiltinResourceRegistry& registry = GetBuiltinResourceRegistry();
    // Makes repeated calls harmless, and refills a registry that was destroyed and created again.
    if (registry.GetEntries().empty())
        registry.RegisterDefaultResources();
}
