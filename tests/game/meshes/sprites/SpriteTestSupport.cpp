/*
 * Sets up the world the sprite tests run in: a started player, the two sprite tables and the atlas
 * prefab as loadable resources, and an atlas in the scene. SpriteTest::SetUp builds these in that
 * order, and TearDown collects the assets a test leaves behind. Instance IDs of installed
 * resources are kept in file-level variables, so a new install first destroys the previous one.
 * Screen sizes are forced by swapping the functions behind the engine's screen getters for as long
 * as a ScreenSize object lives.
 */
#include "Runtime/Player/UnusedAssetCollector.h"
#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Texture.h"
#include "platform/runtime/Strings.h"
#include "tests/support/SpriteAtlasFixture.h"

#include <cctype>
#include <vector>

namespace SpriteTests
{
namespace
{
// IDs and not pointers: an object that was destroyed elsewhere no longer resolves, where a kept
// pointer would dangle.
std::vector<int32_t> s_Resources;
int32_t s_Prefab = 0;

const char* const kTestShader = R"(Shader "Test/Sprite" {
  Properties { _Color ("Color", Color) = (1,1,1,1) _MainTex ("Texture", 2D) = "white" {} }
  SubShader { Pass { Color [_Color] } }
})";

std::string Lower(std::string path)
{
    for (char& c : path)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

// Takes the ID by reference and sets it to 0, so the caller keeps no stale ID. An object that is
// already gone is skipped.
void Destroy(int32_t& instanceID)
{
    if (::Object* object = ::Object::IDToPointer(instanceID))
        DestroyObjectHighLevel(object, true);
    instanceID = 0;
}

void AddTextAsset(const char* path, const std::string& text)
{
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScriptText(text);
    GetResourceManager()->AddResource(Lower(path), asset->GetInstanceID());
    s_Resources.push_back(asset->GetInstanceID());
}

// File-level because the replacement getters are plain functions without arguments, called through
// a bare pointer, and have no other way to learn the size.
int s_Width = 1024;
int s_Height = 768;
int32_t ForcedWidth()
{
    return s_Width;
}
int32_t ForcedHeight()
{
    return s_Height;
}

using WidthCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Screen::get_width()">;
using HeightCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Screen::get_height()">;
} // namespace

void StartSpritePlayer()
{
    StartGameTestPlayer([](Managed::Image* image) { Managed::RegisterClass<SpriteTestListener>(image); });
}

// One list serves the whole run. Entries stay until a caller clears it through the returned
// reference.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Replaces both tables at once. An empty text leaves that table uninstalled, which lets a test run
// without it.
void InstallTables(const std::string& spriteTable, const std::string& uvTable)
{
    for (int32_t& id : s_Resources)
        Destroy(id);
    s_Resources.clear();
    if (!spriteTable.empty())
        AddTextAsset(InterfaceLayout::kSpriteTablePath, spriteTable);
    if (!uvTable.empty())
        AddTextAsset(InterfaceLayout::kUvTablePath, uvTable);
}

void InstallFixtureTables()
{
    InstallTables(SpriteAtlasFixture::SpriteTable(), SpriteAtlasFixture::UvTable());
}

SpriteAtlas* InstallPrefab()
{
    Destroy(s_Prefab);
    ZozezEngine::GameObject* prefab = ZozezEngine::GameObject::New("SpriteAtlas prefab");
    // Switched off before the atlas is added, so the prefab's atlas is not woken like the one in
    // the scene.
    prefab->SetActive(false);
    auto* atlas = prefab->AddComponent<SpriteAtlas>();
    s_Prefab = prefab->GetInstanceID();
    GetResourceManager()->AddResource(Lower(InterfaceLayout::kAtlasPrefabPath), s_Prefab);
    return atlas;
}

// The texture is set only if both sizes are above zero; otherwise the material has its shader but
// no main texture.
ZozezEngine::Material* TexturedMaterial(int width, int height)
{
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript(kTestShader);
    auto* material = ZozezEngine::Material::New(static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader)));
    if (width > 0 && height > 0)
        material->set_mainTexture(ZozezEngine::Texture2D::New(width, height));
    return material;
}

void CollectUnusedAssets()
{
    GarbageCollectSharedAssets(true);
}

// Counts all native meshes, shown or not, including any the engine holds itself. Tests should
// therefore compare it with an earlier count, not with a fixed number.
int LiveMeshCount()
{
    std::vector<int32_t> ids;
    return int(::Object::FindAllDerivedObjectIDs(::Mesh::kClassID, &ids, false));
}

// The initialiser list saves the current getters before the body replaces them; the destructor
// puts them back. The size is stored first, so the new getters never return an older one.
ScreenSize::ScreenSize(int width, int height) : m_SavedWidth(WidthCell::s_Function.load()),
                                                m_SavedHeight(HeightCell::s_Function.load())
{
    s_Width = width;
    s_Height = height;
    WidthCell::s_Function.store(reinterpret_cast<void*>(&ForcedWidth));
    HeightCell::s_Function.store(reinterpret_cast<void*>(&ForcedHeight));
}

ScreenSize::~ScreenSize()
{
    WidthCell::s_Function.store(m_SavedWidth);
    HeightCell::s_Function.store(m_SavedHeight);
}

void SpriteTest::SetUp()
{
    StartSpritePlayer();
    InstallFixtureTables();
    InstallPrefab();
    // Added last, so the tables and the prefab are already in place when the atlas wakes.
    m_Atlas = Make("atlas")->AddComponent<SpriteAtlas>();
}

void SpriteTest::TearDown()
{
    // The base class goes first: assets still held by the test's objects would not count as unused
    // in the collection that follows.
    GameTest::TearDown();
    CollectUnusedAssets();
}

// Gives the object the three things the edit-mode refresh asks for: a filter, a renderer and a
// material, textured if both sizes are above zero.
ZozezEngine::GameObject* SpriteTest::MakeDrawable(const char* name, int textureWidth, int textureHeight)
{
    ZozezEngine::GameObject* object = Make(name);
    object->AddComponent<ZozezEngine::MeshFilter>();
    auto* renderer = object->AddComponent<ZozezEngine::MeshRenderer>();
    renderer->set_sharedMaterial(TexturedMaterial(textureWidth, textureHeight));
    return object;
}
} // namespace SpriteTests

void SpriteTestListener::OnText(System::String* text)
{
    // The object's name comes first, so one list can tell several listeners apart: "hi" heard on
    // an object named "ear" is kept as "ear: hi".
    SpriteTests::Heard().push_back(Managed::ToUtf8(get_gameObject()->get_name()) + ": " + Managed::ToUtf8(text));
}
