// Meshes, materials, textures, resources and text assets as scripts drive them: values that
// reach the engine and read back, the engine's refusals (unreadable meshes, bad passes, bad
// image bytes, scene objects given to UnloadAsset), and the exceptions of null, destroyed
// and wrongly typed objects.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "bindings/engine/MaterialPassRecord.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Texture.h"
#include "managed/engine/WebCamTexture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/Graphics/WebCamTexture.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/support/LogCapture.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace RenderingApiTests
{
// Calls the managed engine classes as a script would, then checks the result through managed
// getters, native state, the captured log or the text of the raised exception. Objects made by a
// test mostly go through the fixture's Keep, which notes their instance ids so that TearDown can
// destroy the native halves; the others are destroyed in the test itself. Some tests swap
// process-wide state, namely the quality manager, the builtin resource registry and the camera
// callbacks, and put it back or clear it at their end, so the order of those last steps matters.
ZZ_MANAGED_NAMESPACE("RenderingApiTests");

// A script class for the ScriptableObject test, which registers it in an image of its own. The
// warning expected there contains its full name, so renaming the class or its namespace means
// changing that text too.
class Settings : public ZozezEngine::ScriptableObject
{
    ZZ_CLASS(Settings, ZozezEngine::ScriptableObject);

public:
    ZZ_FIELD(int32_t, m_Level);
};

using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using Shader = ZozezEngine::Shader;
using TextAsset = ZozezEngine::TextAsset;
using Material = ZozezEngine::Material;
using Mesh = ZozezEngine::Mesh;
using Texture2D = ZozezEngine::Texture2D;

// Has the form RaisedBy returns, class name, colon and space, so a test can match it as a prefix
// or append the expected message.
constexpr const char* kNullReference = "System.NullReferenceException: ";

// One subshader with one pass, so 0 is the sole valid pass index. The property names are the ones
// the material tests look up.
const char* const kTintShader = R"(Shader "Test/Tint" {
  Properties { _Color ("Color", Color) = (1,1,1,1) _MainTex ("Texture", 2D) = "white" {} _Level ("Level", Float) = 0 }
  SubShader { Pass { Color [_Color] } }
})";

// Copies the values in order into a new managed array of the same length. Callers name T because
// nested braces such as {{0, 0}, {1, 0}} give the compiler nothing to deduce it from.
template <class T> Managed::Array<T>* ArrayOf(std::initializer_list<T> values)
{
    auto* array = Managed::Array<T>::New(int32_t(values.size()));
    int32_t i = 0;
    for (const T& value : values)
        (*array)[i++] = value;
    return array;
}

class RenderingApiTest : public ManagedApiTest
{
protected:
    // An engine object the test made, destroyed after the test.
    template <class T> T* Keep(T* managed)
    {
        // The id is kept rather than the pointer because a test may destroy the object before
        // TearDown, and an id can still be looked up then.
        m_Objects.push_back(managed->GetInstanceID());
        return managed;
    }
    Shader* MakeShader()
    {
        // The shader is made and given its source on the native side; the caller gets the
        // scripting wrapper, and Keep sees to the native object's destruction.
        auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetScript(kTintShader);
        return Keep(static_cast<Shader*>(ScriptingWrapperFor(shader)));
    }
    void TearDown() override
    {
        // An id whose object is already gone yields null and is passed over. The base fixture is
        // torn down last, after the objects have been destroyed.
        for (int32_t id : m_Objects)
            if (::Object* object = ::Object::IDToPointer(id))
                DestroyObjectHighLevel(object, true);
        ManagedApiTest::TearDown();
    }

private:
    std::vector<int32_t> m_Objects;
};

TEST_F(RenderingApiTest, MeshDataSetByScriptsReadsBack)
{
    Mesh* mesh = Keep(Mesh::New());
    // A quad 1 wide and 2 high. Vertices go in before the triangles, since indices past the vertex
    // count are refused.
    mesh->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}}));
    mesh->set_uv(ArrayOf<Vector2>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    mesh->set_colors(ArrayOf<Color>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}}));
    mesh->set_triangles(ArrayOf<int32_t>({0, 2, 1, 0, 3, 2}));
    // The value starts zeroed, so after these two calls each vertex is bound wholly to bone 0. The
    // array below has four entries to match the four vertices.
    BoneWeight weight{};
    weight.set_weight0(1.0F);
    weight.set_boneIndex0(0);
    mesh->set_boneWeights(ArrayOf<BoneWeight>({weight, weight, weight, weight}));
    mesh->RecalculateBounds();

    ASSERT_EQ(4, mesh->get_vertexCount());
    Managed::Array<Vector3>* vertices = mesh->get_vertices();
    ASSERT_EQ(4, vertices->m_Length);
    EXPECT_EQ(Vector3(1, 2, 0), (*vertices)[2]);
    Managed::Array<Vector2>* uv = mesh->get_uv();
    ASSERT_EQ(4, uv->m_Length);
    EXPECT_EQ(Vector2(1, 1), (*uv)[2]);
    Managed::Array<int32_t>* triangles = mesh->get_triangles();
    ASSERT_EQ(6, triangles->m_Length);
    // Element 4 is the middle corner of the second triangle (0, 3, 2), so this also shows that the
    // winding order survives.
    EXPECT_EQ(3, (*triangles)[4]);
    // x runs from 0 to 1, so the center is 0.5; y runs from 0 to 2, and extents are half sizes, so
    // 1.
    const Bounds bounds = mesh->get_bounds();
    EXPECT_FLOAT_EQ(0.5F, bounds.center.x);
    EXPECT_FLOAT_EQ(1.0F, bounds.extents.y);
}

TEST_F(RenderingApiTest, MeshRefusalsLogAndLeaveTheMeshAsItWas)
{
    Mesh* mesh = Keep(Mesh::New());
    mesh->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    LogCapture log;
    mesh->set_subMeshCount(-1);
    EXPECT_TRUE(log.Contains("subMeshCount can't be set to negative value"));
    // Triangles referring past the vertices are refused by the engine.
    mesh->set_triangles(ArrayOf<int32_t>({0, 1, 7}));
    // Index 7 is out of range for three vertices. The whole list is dropped, including the two
    // valid indices.
    EXPECT_EQ(0, mesh->get_triangles()->m_Length);

    // Passing true gives up script access to the mesh data. Reading vertices then logs and returns
    // an empty array rather than null, while the vertex count can still be read.
    mesh->UploadMeshData(true);
    log.Clear();
    EXPECT_EQ(0, mesh->get_vertices()->m_Length);
    EXPECT_TRUE(log.Contains("Not allowed to access vertices on mesh ''")) << log.Text();
    EXPECT_EQ(3, mesh->get_vertexCount());
    // Had this been accepted the count would drop to 1; it stays 3.
    mesh->set_vertices(ArrayOf<Vector3>({{5, 5, 5}}));
    EXPECT_EQ(3, mesh->get_vertexCount());
}

TEST_F(RenderingApiTest, MaterialPropertiesByNameAndIdentifierMeetInTheEngine)
{
    Material* material = Keep(Material::New(MakeShader()));
    // The same name maps to the same identifier on each call, and a null name gives -1 instead of
    // raising.
    const int32_t colorID = Shader::PropertyToID(Text("_Color"));
    EXPECT_EQ(colorID, Shader::PropertyToID(Text("_Color")));
    EXPECT_EQ(-1, Shader::PropertyToID(nullptr));

    material->set_color(Color(0.25F, 0.5F, 0.75F, 1.0F));
    EXPECT_FLOAT_EQ(0.5F, material->GetColor(colorID).g);
    // A vector written to a color property lands in the same slot. Its fourth component, 4, comes
    // back as alpha although it is above 1.
    material->SetVector(Text("_Color"), Vector4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(4.0F, material->GetColor(Text("_Color")).a) << "vectors are not clamped";
    EXPECT_TRUE(material->HasProperty(Text("_Level")));
    EXPECT_FALSE(material->HasProperty(Text("_Missing")));

    Texture2D* texture = Keep(Texture2D::New(8, 4));
    material->set_mainTexture(texture);
    // mainTexture is stored under _MainTex, and the getter returns the very same managed object,
    // not a second wrapper for the texture.
    EXPECT_EQ(texture, material->GetTexture(Shader::PropertyToID(Text("_MainTex"))));
    material->set_mainTextureOffset(Vector2(0.5F, 0.25F));
    EXPECT_EQ(Vector2(0.5F, 0.25F), material->get_mainTextureOffset());

    // The copy takes over the property values set so far, hence the alpha of 4 from the SetVector
    // call.
    Material* copy = Keep(Material::NewCopy(material));
    EXPECT_FLOAT_EQ(4.0F, copy->get_color().a);
    copy->set_renderQueue(2500);
    EXPECT_EQ(2500, copy->get_renderQueue());
}

TEST_F(RenderingApiTest, PassesOutsideTheShaderAreRefused)
{
    Material* material = Keep(Material::New(MakeShader()));
    material->set_name(Text("Tinted"));
    for (int32_t pass : {-1, 1, 7})
    {
        SCOPED_TRACE(pass);
        // A new capture for each pass keeps an earlier pass's message from satisfying the check.
        LogCapture log;
        EXPECT_FALSE(material->SetPass(pass));
        EXPECT_TRUE(log.Contains("Trying to access pass " + std::to_string(pass) +
                                 ", but material 'Tinted' subshader (0) has only 1 valid passes."))
            << log.Text();
    }
}

TEST_F(RenderingApiTest, APassTheQualityLevelDoesNotAllowIsRefusedQuietly)
{
    auto* native = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    native->Reset();
    // Pass 0 has no condition and pass 1 requires soft vegetation, so index 1 is valid in both
    // rounds and the quality level alone decides.
    native->SetScript("Shader \"Test/Vegetation\" { SubShader { Pass { } "
                      "Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } } } }");
    Material* material = Keep(Material::New(Keep(static_cast<Shader*>(ScriptingWrapperFor(native)))));
    auto* quality = static_cast<QualitySettings*>(
        Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ::Object* previous = GetManagerFromContext(ManagerContext::kQualitySettings);
    SetManagerInContext(ManagerContext::kQualitySettings, quality);
    for (const bool soft : {false, true})
    {
        SCOPED_TRACE(soft);
        QualitySetting level;
        level.softVegetation = soft;
        // The list holds a single level and index 0 selects it, so the flag just set is the one in
        // force.
        quality->SetQualitySettingsForLoading({level}, 0);
        // An allowed pass is recorded for the immediate drawing; a refused one leaves the
        // record alone and says nothing.
        GetMaterialPassRecord() = MaterialPassRecord{};
        LogCapture log;
        if (!soft)
            EXPECT_FALSE(material->SetPass(1));
        else
            material->SetPass(1);
        // The record was reset just above, so a shader id of 0 shows that the refused pass wrote
        // nothing.
        EXPECT_EQ(soft ? native->GetInstanceID() : 0, GetMaterialPassRecord().shaderInstanceID);
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
    // The previous manager goes back before this one is destroyed, so the context is not left
    // pointing at a dead object.
    SetManagerInContext(ManagerContext::kQualitySettings, previous);
    DestroyObjectHighLevel(quality, true);
}

TEST_F(RenderingApiTest, TexturesCreateDecodeAndGuardTheirPixels)
{
    // The constructor raises for a width of 10001, so there is no texture to hand to Keep.
    EXPECT_EQ("ZozezEngine.ZozezException: Failed to create texture because of invalid parameters.",
              RaisedBy([] { Texture2D::New(10001, 4); }));
    Texture2D* texture = Keep(Texture2D::New(16, 4));
    EXPECT_EQ(16, texture->get_width());

    auto* garbage = ArrayOf<uint8_t>({1, 2, 3, 4, 5});
    // A failed decode still replaces the picture: the width goes from 16 to 8.
    EXPECT_FALSE(texture->LoadImage(garbage)) << "bytes that are no picture";
    EXPECT_EQ(8, texture->get_width()) << "the question mark stands in";

    // The second argument makes the texture unreadable once applied, so the SetPixels call below
    // raises instead of writing. The quotes in the message are empty because the texture was given
    // no name.
    texture->Apply(false, true);
    EXPECT_EQ("ZozezEngine.ZozezException: Texture '' is not readable, the texture memory can not be accessed from "
              "scripts. You can make the texture readable in the Texture Import Settings.",
              RaisedBy([&] { texture->SetPixels(ArrayOf<Color>({Color(1, 1, 1, 1)})); }));
}

TEST_F(RenderingApiTest, NullDestroyedAndWronglyTypedObjectsRaise)
{
    // Destroyed at once and so not given to Keep. The managed object outlives its native half,
    // which is the state the first case needs.
    Mesh* mesh = Mesh::New();
    Object::DestroyImmediate(mesh);
    Texture2D* texture = Keep(Texture2D::New(4, 4));
    // The cast in the second case gets past the C++ type check on purpose, so that the engine call
    // itself meets an object of the wrong type.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"destroyed mesh", [&] { mesh->get_vertices(); }},
        {"texture as mesh", [&] { reinterpret_cast<Mesh*>(texture)->get_vertexCount(); }},
        {"null shader", [] { Material::New(nullptr); }},
        {"null material array",
         [&]
         {
             auto* renderer = Make("Renderer")->AddComponent<MeshRenderer>();
             renderer->set_materials(nullptr);
         }},
    };
    for (const auto& [name, call] : cases)
    {
        SCOPED_TRACE(name);
        // A result of 0 from rfind with position 0 means the text starts with the prefix; the
        // message after it is left open. The streamed call runs again only when the check fails.
        EXPECT_EQ(0u, RaisedBy(call).rfind(kNullReference, 0)) << RaisedBy(call);
    }
}

TEST_F(RenderingApiTest, RenderersKeepTheirMaterialSlots)
{
    auto* renderer = Make("Renderer")->AddComponent<MeshRenderer>();
    Shader* shader = MakeShader();
    Material* first = Keep(Material::New(shader));
    Material* second = Keep(Material::New(shader));
    renderer->set_material(first);
    EXPECT_EQ(first, renderer->get_sharedMaterial());
    renderer->set_sharedMaterials(ArrayOf<Material*>({first, second, second}));
    Object::DestroyImmediate(second);
    // Writing back the array just read sends the destroyed material through the setter as well.
    // The slot count stays 3, so later slots keep their indices.
    renderer->set_sharedMaterials(renderer->get_sharedMaterials());
    Managed::Array<Material*>* materials = renderer->get_sharedMaterials();
    ASSERT_EQ(3, materials->m_Length);
    EXPECT_EQ(first, (*materials)[0]);
    EXPECT_EQ(nullptr, (*materials)[1]) << "a destroyed material becomes an empty slot";

    renderer->set_sortingOrder(40000);
    // The order is kept in 16 signed bits: 40000 - 65536 = -25536.
    EXPECT_EQ(-25536, renderer->get_sortingOrder());

    // A renderer that draws nothing measures its game object: the mesh's bounds, moved.
    GameObject* holder = Make("Measured");
    Mesh* mesh = Keep(Mesh::New());
    // The box runs from 0 to 2 in x and 0 to 4 in y, so its center is (1, 2, 0). Moving the holder
    // by 10 puts the center at x = 11, while the y extent stays 2.
    mesh->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {2, 0, 0}, {2, 4, 0}}));
    mesh->RecalculateBounds();
    holder->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
    auto* measured = holder->AddComponent<MeshRenderer>();
    measured->set_enabled(false);
    holder->get_transform()->set_position(Vector3(10, 0, 0));
    const Bounds bounds = measured->get_bounds();
    EXPECT_FLOAT_EQ(11.0F, bounds.center.x);
    EXPECT_FLOAT_EQ(2.0F, bounds.extents.y);
}

TEST_F(RenderingApiTest, ResourcesLoadByPathInAnyCaseAndTypeAndRefuseToUnloadSceneObjects)
{
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    // The length is passed because a string built from the literal alone would end at the NUL byte
    // and lose "cd".
    asset->SetScriptText(std::string("ab\0cd", 5));
    auto* managedAsset = Keep(static_cast<TextAsset*>(ScriptingWrapperFor(asset)));
    Texture2D* texture = Keep(Texture2D::New(4, 4));
    ResourceManager* manager = GetResourceManager();
    ASSERT_NE(nullptr, manager);
    // Both assets share one path. The typed load has to pass over the texture to reach the text
    // asset, and the untyped load returns the texture, which was added first.
    manager->AddResource("notes/readme", texture->GetInstanceID());
    manager->AddResource("notes/readme", asset->GetInstanceID());

    EXPECT_EQ(managedAsset, Resources::Load<TextAsset>("Notes/ReadMe"));
    EXPECT_EQ(texture, Resources::Load(Text("notes/readme"))) << "without a type any asset qualifies";
    EXPECT_EQ(2, Resources::LoadAll(Text("NOTES"))->m_Length);
    // A folder has to match as a whole name: "NOTES" finds both assets, "note" finds none although
    // the path begins with it.
    EXPECT_EQ(0, Resources::LoadAll(Text("note"))->m_Length);
    EXPECT_EQ(kNullReference + std::string("(null)"), RaisedBy([] { Resources::Load(Text("x"), nullptr); }));

    EXPECT_EQ("ab", Managed::ToUtf8(managedAsset->get_text())) << "the text ends at the NUL byte";
    // The bytes keep all five, including the NUL and what follows it.
    EXPECT_EQ(5, managedAsset->get_bytes()->m_Length);

    GameObject* sceneObject = Make("Scene object");
    LogCapture log;
    // A game object and a component are both refused, with one message each, and stay alive. The
    // texture below is an asset, so unloading it destroys it.
    Resources::UnloadAsset(sceneObject);
    Resources::UnloadAsset(sceneObject->get_transform());
    EXPECT_EQ(2, log.Count("UnloadAsset may only be used on individual assets"));
    EXPECT_TRUE(Object::op_Implicit(sceneObject->get_transform()));
    Resources::UnloadAsset(texture);
    EXPECT_FALSE(Object::op_Implicit(texture));
}
TEST_F(RenderingApiTest, BuiltinResourcesAreAskedForUnderTheTypesOwnEngineClass)
{
    BuiltinResourceRegistry& registry = GetBuiltinResourceRegistry();
    // Noted before the registry is cleared, so that the defaults are registered again at the end
    // only if there was something in it.
    const bool hadEntries = !registry.GetEntries().empty();
    registry.Clear();
    registry.RegisterResource(10102, "Arial.ttf", "Font");
    registry.RegisterResource(10103, "Arial.ttf", "Texture2D");
    registry.Sort();
    // Two entries share the name Arial.ttf, so the class picks out the texture's. The native
    // object is then made under that entry's instance id, which ties it to the registered
    // resource.
    const int32_t textureClass = ClassNameToID("Texture2D");
    int32_t textureID = 0;
    for (const BuiltinResourceRegistry::Entry& entry : registry.GetEntries())
        if (entry.classID == textureClass)
            textureID = entry.instanceID;
    ASSERT_NE(0, textureID);
    ::Object* native = Produce(textureClass, textureID, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, native);
    native->Reset();
    native->AwakeFromLoad(kAwakeCreatedFromCode);

    EXPECT_EQ(ScriptingWrapperFor(native), Resources::GetBuiltinResource(TypeOf<Texture2D>(), Text("Arial.ttf")));
    LogCapture log;
    EXPECT_EQ(nullptr, Resources::GetBuiltinResource(TypeOf<ZozezEngine::Texture>(), Text("Arial.ttf")))
        << "a base class of the registered class finds nothing";
    // Unlike the paths given to Resources::Load, these names are matched with their case.
    EXPECT_EQ(nullptr, Resources::GetBuiltinResource(TypeOf<Texture2D>(), Text("arial.ttf"))) << "names keep their case";
    EXPECT_TRUE(log.Text().empty()) << log.Text();

    // This native object was never given to Keep, so it is destroyed here, before its registry
    // entry goes.
    DestroyObjectHighLevel(native, true);
    registry.Clear();
    if (hadEntries)
        registry.RegisterDefaultResources();
}

TEST_F(RenderingApiTest, ScriptableObjectsAreMadeByTypeOrWithAWarningByNew)
{
    // Static, so the image is created once even if the test body runs again in the same process.
    static Managed::Image* image = Managed::CreateImage("RenderingApiSettings.dll");
    Managed::RegisterClass<Settings>(image);
    LogCapture log;
    ScriptableObject* byType = ScriptableObject::CreateInstance(TypeOf<Settings>());
    ASSERT_TRUE(Object::op_Implicit(byType));
    EXPECT_TRUE(Managed::IsInstance<Settings>(byType));
    EXPECT_FALSE(log.Contains("must be instantiated using the ScriptableObject.CreateInstance method"))
        << "the engine's own creation keeps its native object";
    // An unknown class name gives null and raises nothing.
    EXPECT_EQ(nullptr, ScriptableObject::CreateInstance(Text("NoSuchSettings")));

    // Allocating and then running the constructor is what new Settings does in a script. The
    // result is still a live engine object, and the misuse shows up solely as a warning.
    Settings* byNew = Managed::New<Settings>();
    byNew->Ctor();
    EXPECT_TRUE(Object::op_Implicit(byNew));
    EXPECT_TRUE(
        log.Contains("RenderingApiTests.Settings must be instantiated using the ScriptableObject.CreateInstance "
                     "method instead of new Settings."))
        << log.Text();
    Object::DestroyImmediate(byType);
    Object::DestroyImmediate(byNew);
}
namespace
{
// A camera layer with one front-facing device whose frames the test delivers by hand.
struct ScriptedCameraLayer
{
    // Set by init from what the texture passes in; a delivered frame has to carry it back to reach
    // that texture.
    void* userData = nullptr;
    bool started = false;
    // The size stays 0 until the test sets it, as with a camera that has not delivered a frame
    // yet.
    uint32_t width = 0;
    uint32_t height = 0;
} s_Camera;

// The callbacks capture nothing and share their state through s_Camera, whose address also serves
// as the device handle. Stopping resets the whole layer, userData included, so no frame can be
// delivered through it afterwards.
WebCamPlatformInterface ScriptedCameraInterface()
{
    WebCamPlatformInterface platform;
    platform.enumDevices = [](void* userData, void (*callback)(void*, const char*, bool)) {
        callback(userData, "Test Camera", true);
    };
    platform.init = [](int32_t device, int32_t, int32_t, int32_t, void* userData) -> void* {
        if (device != 0)
            return nullptr;
        s_Camera.userData = userData;
        return &s_Camera;
    };
    platform.start = [](void*) { s_Camera.started = true; };
    platform.pause = [](void*) { s_Camera.started = false; };
    platform.stop = [](void*) { s_Camera = ScriptedCameraLayer{}; };
    platform.size = [](void*, uint32_t* width, uint32_t* height) {
        *width = s_Camera.width;
        *height = s_Camera.height;
    };
    return platform;
}
} // namespace

TEST_F(RenderingApiTest, WebCamTextureListsDevicesAndShowsDeliveredFrames)
{
    using ZozezEngine::WebCamDevice;
    // An interface with no callbacks set stands for a platform without cameras. The device list is
    // then empty rather than null, and Play leaves the texture stopped without raising.
    SetWebCamPlatformInterface(WebCamPlatformInterface{});
    {
        Managed::Array<WebCamDevice>* devices = ZozezEngine::WebCamTexture::get_devices();
        ASSERT_NE(nullptr, devices);
        EXPECT_EQ(0, devices->Length());
        ZozezEngine::WebCamTexture* texture = Keep(ZozezEngine::WebCamTexture::New());
        texture->Play();
        EXPECT_FALSE(texture->get_isPlaying()) << "no camera to open";
        EXPECT_FALSE(texture->get_didUpdateThisFrame());
    }

    SetWebCamPlatformInterface(ScriptedCameraInterface());
    Managed::Array<WebCamDevice>* devices = ZozezEngine::WebCamTexture::get_devices();
    ASSERT_EQ(1, devices->Length());
    EXPECT_EQ("Test Camera", Managed::ToUtf8((*devices)[0].get_name()));
    EXPECT_TRUE((*devices)[0].get_isFrontFacing());

    ZozezEngine::WebCamTexture* texture = Keep(ZozezEngine::WebCamTexture::New());
    texture->Play();
    EXPECT_TRUE(texture->get_isPlaying());
    EXPECT_TRUE(s_Camera.started);
    // Playing does not yet mean having a picture: the width is 0 and no update is reported until a
    // frame arrives.
    EXPECT_EQ(0, texture->get_width());
    EXPECT_FALSE(texture->get_didUpdateThisFrame());

    // The size is in place before the frame is announced, so the texture can pick up 320 by 240
    // through the size callback.
    s_Camera.width = 320;
    s_Camera.height = 240;
    ASSERT_NE(nullptr, s_Camera.userData);
    WebCamTextureFrameArrived(7, s_Camera.userData);
    EXPECT_TRUE(texture->get_didUpdateThisFrame());
    EXPECT_EQ(320, texture->get_width());
    EXPECT_EQ(240, texture->get_height());

    texture->Stop();
    EXPECT_FALSE(texture->get_isPlaying());
    // Stopping also withdraws the update that the delivered frame had reported.
    EXPECT_FALSE(texture->get_didUpdateThisFrame());
    // The interface is shared by the whole process, so it is emptied again and later tests find no
    // camera.
    SetWebCamPlatformInterface(WebCamPlatformInterface{});
}
} // namespace RenderingApiTests
