/*
 * Starts the engine classes once for the whole test program and lets each test build objects in
 * code that are removed again when its scope ends. A global environment registers and starts the
 * classes, then creates the render manager and the renderer scene; after the last test it takes
 * the class system down. Between the two, RendererScope makes game objects, meshes, sprites,
 * textures and fonts and keeps track of them for its destructor. Further class registrations must
 * be added before the environment's SetUp runs, because the list is read only there.
 */
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/RegisterMeshClasses.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/ClassStartup.h"

#include <gtest/gtest.h>

#include <vector>

void RegisterRenderingClasses();

namespace
{
// The list is created on first use, so static initialisers in other source files can add to it
// whatever order they run in.
std::vector<void (*)()>& ExtraRegistrations()
{
    static std::vector<void (*)()> s_Registrations;
    return s_Registrations;
}

class RendererEnvironment : public testing::Environment
{
public:
    // Registration has to be finished before StartRegisteredClasses, and the two managers are
    // created only after the classes have started.
    void SetUp() override
    {
        StartBaseClasses();
        RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
        RegisterTextClasses();
        RegisterGraphicsClasses();
        RegisterMeshClasses();
        RegisterShaderClasses();
        RegisterRenderTextureClasses();
        RegisterRenderingClasses();
        RegisterRenderLoops();
        // Added classes come after the engine's own and before the common start, so they are
        // started together with them.
        for (void (*registerClasses)() : ExtraRegistrations())
            registerClasses();
        StartRegisteredClasses();
        CreateRenderManager();
        CreateRendererScene();
        GetGraphicsHooks().partialClearSupported = true;
    }
    // Cached text meshes go first, while their class is still running. The message tables outlive
    // the class cleanup callbacks, and the base runtime comes down after both.
    void TearDown() override
    {
        CachedTextMesh::Flush();
        RunClassCleanupCallbacks();
        DestroyMessageRegistry();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};
// Registered during static initialisation, which is before the tests are run. The test framework
// takes ownership of the object, so nothing here may delete it.
testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new RendererEnvironment);

} // namespace

// Passes vertex positions on as clip coordinates, so a quad from -1 to 1 fills the viewport
// whatever the matrices are. Culling and depth are off, and each pixel is the texture multiplied
// by the vertex colour. The "vp" text holds both stages, separated by VERTEX and FRAGMENT, and
// "fp" has just the header.
const char* const kTexturedVertexColorShader = R"(Shader "Test/TexturedVertexColor" {
  Properties { _MainTex ("Texture", 2D) = "white" {} }
  SubShader {
    Pass {
      Cull Off ZTest Always ZWrite Off
      Program "vp" { SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in lowp vec4 _glesColor;
in mediump vec4 _glesMultiTexCoord0;
out lowp vec4 vColor;
out mediump vec2 vUV;
void main() { gl_Position = vec4(_glesVertex.xyz, 1.0); vColor = _glesColor; vUV = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in lowp vec4 vColor;
in mediump vec2 vUV;
out lowp vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUV) * vColor; }
#endif
" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
    }
  }
})";

// Takes effect only when called before the environment's SetUp, which goes through the list once.
void AddRendererTestClasses(void (*registerClasses)())
{
    ExtraRegistrations().push_back(registerClasses);
}

// Position is always bound, so MakeChannels(0) describes a pass that reads positions only.
ChannelAssigns MakeChannels(uint32_t mask)
{
    ChannelAssigns channels;
    mask |= 1u << kShaderChannelVertex;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((mask & (1u << c)) != 0)
            channels.Bind(c, GetCanonicalTargetForChannel(c));
    return channels;
}

// With false, m_Device stays empty and no calls are recorded through this scope.
RendererScope::RendererScope(bool recordingDevice)
{
    if (recordingDevice)
        m_Device = std::make_unique<ScopedRecordingGfxDevice>();
}

// Objects go before the scene and update list are flushed, so that removals queued by their
// destruction are handled here and not in the next test. m_Device is released after this body,
// which keeps the recording device in place during the whole clean-up.
RendererScope::~RendererScope()
{
    // Loose objects are held by ID and are unregistered one by one, apart from the objects that
    // DestroyAll handles.
    for (int32_t id : m_Loose)
        Object::UnregisterObject(Object::IDToPointer(id));
    m_Objects.DestroyAll();
    if (RendererScene* scene = GetRendererScenePtr())
    {
        scene->ClearIntermediateRenderers();
        scene->FlushPendingRemovals();
    }
    Renderer::ProcessUpdateList();
    CachedTextMesh::Flush();
}

void RendererScope::Destroy(Object* object)
{
    DestroyObjectHighLevel(object, true);
}

// The transform is attached and positioned before Activate, so the object is already in its place
// when it becomes active.
Zozez::GameObject* RendererScope::MakeGameObject(const char* name, const Vector3f& position)
{
    auto* go = static_cast<Zozez::GameObject*>(Make(kClassIDGameObject));
    go->SetName(name);
    go->AwakeFromLoad(kAwakeCreatedFromCode);
    auto* transform = static_cast<Transform*>(Make(kClassIDTransform));
    go->AttachComponentEntry(*transform);
    transform->SetPosition(position);
    go->Activate();
    return go;
}

// Vertex i lies at (i, i % 2, 0), so an x value in a result tells which vertex it came from.
// Indices are 16 bits wide and taken modulo the vertex count, which therefore must not be 0 when
// indices are wanted. The position bit of the mask is not looked at, as positions are always set.
Mesh* RendererScope::MakeMesh(uint32_t vertices, uint32_t channelMask, uint32_t indexCount, int topology)
{
    Mesh* mesh = Mesh::CreateRuntimeMesh("test");
    Keep(mesh);
    std::vector<Vector3f> positions(vertices);
    for (uint32_t i = 0; i < vertices; ++i)
        positions[i] = Vector3f(float(i), float(i % 2), 0.0F);
    mesh->SetVertices(positions.data(), vertices);
    if ((channelMask & (1u << kShaderChannelNormal)) != 0)
    {
        std::vector<Vector3f> normals(vertices, Vector3f(0.0F, 0.0F, 1.0F));
        mesh->SetNormals(normals.data(), vertices);
    }
    if ((channelMask & (1u << kShaderChannelTexCoord0)) != 0)
    {
        std::vector<Vector2f> uvs(vertices, Vector2f(0.5F, 0.5F));
        mesh->SetUv(0, uvs.data(), vertices);
    }
    if ((channelMask & (1u << kShaderChannelTexCoord1)) != 0)
    {
        std::vector<Vector2f> uvs(vertices, Vector2f(0.25F, 0.25F));
        mesh->SetUv(1, uvs.data(), vertices);
    }
    // Indices start over after the last vertex: 4 vertices and 6 indices give 0, 1, 2, 3, 0, 1. An
    // index count of 0 makes a mesh that has vertices but nothing to draw.
    std::vector<uint16_t> indices(indexCount);
    for (uint32_t i = 0; i < indexCount; ++i)
        indices[i] = uint16_t(i % vertices);
    mesh->SetTriangles(indices.data(), indexCount, 0, topology, kSetTrianglesIndices16);
    return mesh;
}

// Builds a square centred on the origin from two triangles that share the diagonal from corner 0
// to corner 2. The rect uses 100 pixels for each unit, so size 1 gives corners at -0.5 and 0.5 and
// a rect of 100 by 100.
Sprite* RendererScope::MakeSprite(Texture2D* texture, float size)
{
    auto* sprite = static_cast<Sprite*>(Make(kClassIDSprite));
    SpriteRenderData& data = sprite->GetRenderDataForWriting();
    const float h = size * 0.5F;
    data.vertices = {SpriteVertex{Vector3f(-h, -h, 0), Vector2f(0, 0)},
                     SpriteVertex{Vector3f(h, -h, 0), Vector2f(1, 0)}, SpriteVertex{Vector3f(h, h, 0), Vector2f(1, 1)},
                     SpriteVertex{Vector3f(-h, h, 0), Vector2f(0, 1)}};
    data.indices = {0, 1, 2, 0, 2, 3};
    data.texture = texture;
    sprite->SetRect(Rectf(0, 0, 100.0F * size, 100.0F * size));
    return sprite;
}

// Fills the texture with one colour whose lowest byte is red: 0xFF0000FF is stored as 255, 0, 0,
// 255, an opaque red. The pixels are written before AwakeFromLoad and Apply, so both see the
// finished image.
Texture2D* RendererScope::MakeTexture(int width, int height, uint32_t rgba)
{
    auto* texture = static_cast<Texture2D*>(Make(kClassIDTexture2D));
    // An ASSERT macro cannot be used in a function that returns a value, so a failure is recorded
    // here and the function goes on.
    EXPECT_TRUE(texture->InitTexture(width, height, RGBA32, 0, 1));
    uint8_t* pixels = texture->GetWritableImageData();
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c)
            pixels[size_t(i) * 4 + size_t(c)] = uint8_t(rgba >> (8 * c));
    texture->AwakeFromLoad(kAwakeCreatedFromCode);
    texture->Apply(false, false);
    return texture;
}

// Makes a font with three characters and round advances, so text widths can be worked out by hand:
// "AB A" is 7 + 8 + 3 + 7 = 25 wide. The characters are added before CacheRects, which works from
// that list.
Font* RendererScope::MakeFont()
{
    auto* font = static_cast<Font*>(Make(kClassIDFont));
    font->SetFontSize(10);
    font->SetLineSpacingValue(12.0F);
    font->SetAscent(8.0F);
    font->SetPixelScale(1.0F);
    auto add = [font](uint16_t code, float advance)
    {
        CharacterInfo info;
        info.index = code;
        info.width = advance;
        // The height is negative, so the rect starts at its top edge, y 10, and reaches down to 0.
        // The texture rect below runs the same way, from 0.75 to 0.25.
        info.vert = Rectf(0, 10, advance, -10);
        info.uv = Rectf(0.25F, 0.75F, 0.5F, -0.5F);
        font->GetCharacterRects().push_back(info);
    };
    add('A', 7.0F);
    add('B', 8.0F);
    add(' ', 3.0F);
    font->CacheRects();
    return font;
}
