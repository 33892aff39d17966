// Drawing terrain patches on the recording device: patch vertices from the heightmap, the
// buffers the quadtree keeps, refills only of what is stale, the one-frame renderers per
// splat pass or base map, renderers that outlive their quadtree, and the splat database's
// alphamaps and base map.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/PatchIndexLists.h"
#include "Runtime/Terrain/PatchQuadTree.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatPassMaterials.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainShaderNames.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingGfxDevice.h"

#include <cstring>
#include <memory>

namespace
{
// What a splat pass shader needs for the bindings: its properties and the "SplatCount" tag.
std::string SplatShader(const char* name, const char* tags)
{
    // The tags are spliced into the SubShader, so the caller decides what "SplatCount" says; the
    // texture properties are the same for every shader built here.
    return std::string("Shader \"") + name + R"(" {
  Properties {
    _Control ("c", 2D) = "black" {}
    _Splat0 ("0", 2D) = "white" {}
    _Splat1 ("1", 2D) = "white" {}
    _Splat2 ("2", 2D) = "white" {}
    _Splat3 ("3", 2D) = "white" {}
    _MainTex ("m", 2D) = "white" {}
  }
  SubShader { Tags { )" + tags + R"( } Pass { } }
})";
}

// Overlaid on the raw bytes of stream 0, so the field order and the 32 bytes must equal the
// stream's. With another vertex format the reads below would land on the wrong fields.
struct PatchVertex
{
    float position[3];
    float normal[3];
    float uv[2];
};

// Stays within 0 to 2999 for the samples used here, so no height is negative, and neighbouring
// samples differ. Sample (16, 16) is 592 + 1616 = 2208.
int16_t Bumpy(int x, int z)
{
    return int16_t((x * 37 + z * 101) % 3000);
}
} // namespace

class PatchRendererTest : public TerrainTest
{
protected:
    // The mapper enters the manager context first; the shaders are then registered under the names
    // the terrain code looks up. m_Device is a member, so it already exists here and outlives
    // TearDown.
    void SetUp() override
    {
        m_Mapper = m_Objects.Make<ScriptMapper>();
        SetManagerInContext(ManagerContext::kScriptMapper, m_Mapper);
        AddShader(kTerrainFirstPassShaderName, "\"SplatCount\" = \"4\"");
        AddShader(kTerrainAddPassShaderName, "\"SplatCount\" = \"4\"");
        AddShader(kTerrainDiffuseShaderName, "");
    }
    // Submitted renderers sit in the scene, not in the fixture, so they are cleared here or a
    // later test would count them. The mapper leaves the context before the base class runs its
    // own teardown.
    void TearDown() override
    {
        GetRendererScene().GetIntermediateRenderers().Clear(0);
        SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
        TerrainTest::TearDown();
    }

    // Registers in whatever mapper m_Mapper points to at the time, so a test that swaps the mapper
    // gets its shaders in the new one.
    Shader* AddShader(const char* name, const char* tags)
    {
        Shader* shader = m_Objects.Make<Shader>();
        shader->SetScript(SplatShader(name, tags));
        m_Mapper->AddShader(name, shader->GetInstanceID());
        return shader;
    }

    // Takes the colour as 0xAABBGGRR: on a little-endian machine memcpy puts the lowest byte
    // first, where RGBA32 holds red.
    Texture2D* MakeTexture(int size, uint32_t rgba)
    {
        Texture2D* texture = m_Objects.Make<Texture2D>();
        texture->InitTexture(size, size, RGBA32, 0, 1);
        for (int p = 0; p < size * size; ++p)
            std::memcpy(texture->GetWritableImageData() + p * 4, &rgba, 4);
        return texture;
    }

    static IntermediateRenderers& Submitted() { return GetRendererScene().GetIntermediateRenderers(); }
    // The cast is unchecked and relies on this list holding nothing but intermediate renderers.
    // The index has to be below GetRendererCount().
    static IntermediateRenderer& SubmittedAt(size_t i)
    {
        return *static_cast<IntermediateRenderer*>(Submitted().GetSceneNodes()[i].renderer);
    }
    // Draws every submitted renderer once.
    static void DrawSubmitted()
    {
        // Patches take and fill their buffers during this draw, while PatchQuadTree::Render
        // submits renderers and frees buffers no longer needed. Checks on buffer contents or dirty
        // bits therefore have to follow this call.
        const ChannelAssigns channels;
        for (size_t i = 0; i < Submitted().GetRendererCount(); ++i)
            SubmittedAt(i).Render(0, channels);
    }

    // Field of view and near clip keep the defaults of PatchCameraView.
    static PatchCameraView ViewFrom(const Vector3f& position)
    {
        PatchCameraView view;
        view.position = position;
        view.screenHeight = 600.0F;
        return view;
    }

    ScopedRecordingGfxDevice m_Device;
    ScriptMapper* m_Mapper = nullptr;
};

TEST_F(PatchRendererTest, PatchVerticesFollowTheHeightmapLayout)
{
    TerrainData* data = MakeTerrainData(5, Vector3f(2, 600, 2), &Bumpy);
    PatchQuadTree tree(data, Vector3f::zero, -1);
    const Heightmap& heightmap = data->GetHeightmap();
    struct Case
    {
        // x, z and level name the patch; i and j name the vertex in its 17 x 17 grid, i running
        // along x.
        int x, z, level, i, j;
        Vector3f position;
        float u, v;
    };
    // World height of one sample unit: a sample of 32766 stands for the terrain's full 600.
    const float h = 600.0F / 32766.0F;
    // A vertex reads sample (patch * 16 + i) << level. In the last case x is (16 + 3) << 1 = 38,
    // which at 2 units a step is 76, and z is (32 + 5) << 1 = 74, giving 148. The uv divides the
    // sample index by 512, the number of steps along a side of this terrain.
    const Case cases[] = {
        {0, 0, 0, 16, 16, Vector3f(32, h * float(Bumpy(16, 16)), 32), 0.03125F, 0.03125F},
        {0, 0, 5, 3, 16, Vector3f(192, h * float(Bumpy(96, 512)), 1024), 3.0F / 16.0F, 1.0F},
        {1, 2, 1, 3, 5, Vector3f(76, h * float(Bumpy(38, 74)), 148), 38.0F / 512.0F, 74.0F / 512.0F},
    };
    for (const Case& c : cases)
    {
        PatchNode& node = *tree.FindNode(c.x, c.z, c.level);
        // The buffer comes from the device, so the deleter hands it back there instead of calling
        // delete on it.
        std::unique_ptr<VBO, void (*)(VBO*)> buffer(GetGfxDevice().CreateVBO(),
                                                    [](VBO* vbo) { GetGfxDevice().DeleteVBO(vbo); });
        // Mask 15 keeps all four edges full. The call fills the node's draw record along with the
        // buffer.
        QuadTreeNodeRenderer::RefreshPatchVertices(heightmap, *buffer, node.drawRecord, c.x, c.z, c.level, 15, tree);
        auto& memory = static_cast<MemoryVBO&>(*buffer);
        const auto* vertices = reinterpret_cast<const PatchVertex*>(memory.GetSourceStreamPointer(0));
        // The same numbering as in the index lists, 17 * i + j, with z running fastest.
        const PatchVertex& v = vertices[c.i * 17 + c.j];
        EXPECT_NEAR(v.position[0], c.position.x, 1e-4F) << c.x << "," << c.z << "," << c.level;
        EXPECT_NEAR(v.position[1], c.position.y, 1e-3F);
        EXPECT_NEAR(v.position[2], c.position.z, 1e-4F);
        EXPECT_NEAR(v.uv[0], c.u, 1e-6F);
        EXPECT_NEAR(v.uv[1], c.v, 1e-6F);
        // The expected normal is taken at the same shifted sample indices. Passing the tree lets
        // border samples look into neighbours, of which this tree has none, so the border repeats
        // itself.
        const Vector3f n = heightmap.GridNormalAcrossBorders((c.x * 16 + c.i) << c.level, (c.z * 16 + c.j) << c.level,
                                                             &tree);
        EXPECT_NEAR(v.normal[1], n.y, 1e-6F);
        // 17 * 17 vertices, whatever the level.
        EXPECT_EQ(node.drawRecord[4], 289);
        // One stream in the default formats; the second uv set reads the first one's bytes.
        const StreamInfo& stream = memory.GetSourceStream(0);
        // The second uv set is masked out because it adds no bytes of its own; counted in, the
        // expected stride would come out too large.
        EXPECT_EQ(stream.stride, GetDefaultVertexStride(stream.channelMask & ~(1u << kShaderChannelTexCoord1)));
        EXPECT_EQ(memory.GetChannels()[kShaderChannelTexCoord1].offset, memory.GetChannels()[kShaderChannelTexCoord0].offset);
    }
}

TEST_F(PatchRendererTest, DrawnPatchesRefillOnlyWhatIsStale)
{
    TerrainData* data = MakeTerrainData(3, Vector3f(2, 100, 2), &Bumpy);
    PatchQuadTree tree(data, Vector3f::zero, -1);
    // Far away: only the root is drawn.
    tree.SelectLevels(ViewFrom(Vector3f(5000, 5000, 5000)), 0, 5.0F, 1.0F);
    // One renderer results because one patch is drawn and it needs one pass.
    tree.Render(nullptr, 0, true, nullptr);
    ASSERT_EQ(Submitted().GetRendererCount(), 1u);
    DrawSubmitted();
    PatchNode& root = tree.GetRoot();
    ASSERT_NE(root.vertexBuffer, nullptr);
    // The draw clears both bits, which is what lets a later draw skip the uploads.
    EXPECT_EQ(root.flags & (kPatchVerticesDirty | kPatchIndicesDirty), 0);
    EXPECT_EQ(root.localBounds.m_Center, data->GetHeightmap().GetPatchBounds(0, 0, 3).m_Center);
    EXPECT_EQ(root.localBounds.m_Extent, data->GetHeightmap().GetPatchBounds(0, 0, 3).m_Extent);
    auto& memory = static_cast<MemoryVBO&>(*root.vertexBuffer);
    // Without neighbours every edge stays full, hence mask 15. The count is checked first, since
    // comparing two empty lists would prove nothing.
    ASSERT_GT(PatchIndexLists::Get(15).count, 0);
    EXPECT_EQ(root.drawRecord[1], PatchIndexLists::Get(15).count);
    EXPECT_EQ(memory.GetIndices().size(), size_t(PatchIndexLists::Get(15).count));

    // Drawn again unchanged: nothing is uploaded (a mark in the vertex copy survives).
    Submitted().Clear(0);
    auto* firstVertex = reinterpret_cast<PatchVertex*>(memory.GetSourceStreamPointer(0));
    // Bumpy gives no negative height, so -77 survives only while the vertices are left alone. The
    // pointer is read until the end of the test, which relies on the root keeping its buffer and
    // on refills writing to the same memory.
    firstVertex->position[1] = -77.0F;
    tree.SelectLevels(ViewFrom(Vector3f(5000, 5000, 5000)), 0, 5.0F, 1.0F);
    tree.Render(nullptr, 0, true, nullptr);
    DrawSubmitted();
    EXPECT_EQ(firstVertex->position[1], -77.0F);

    // Only the index bit: the vertices stay, the index count follows the new mask.
    root.flags |= kPatchIndicesDirty;
    // 6 is binary 0110, so the edges x = 0 and z = 0 are stitched. The renderer submitted above is
    // drawn again without another Render, and the draw picks up the new mask from the node.
    root.edgeMask = 6;
    DrawSubmitted();
    EXPECT_EQ(firstVertex->position[1], -77.0F);
    EXPECT_EQ(root.drawRecord[1], PatchIndexLists::Get(6).count);
    EXPECT_EQ(memory.GetIndices().size(), size_t(PatchIndexLists::Get(6).count));

    // Heights changed (error +infinity): the vertices are refilled.
    Submitted().Clear(0);
    root.error = std::numeric_limits<float>::infinity();
    // An infinite error would split the root, but maximum LOD 3 equals the terrain's levels and
    // keeps it drawn, so the buffer watched here is the one refilled.
    tree.SelectLevels(ViewFrom(Vector3f(5000, 5000, 5000)), 3, 5.0F, 1.0F);
    tree.Render(nullptr, 0, true, nullptr);
    DrawSubmitted();
    EXPECT_NE(firstVertex->position[1], -77.0F);
}

TEST_F(PatchRendererTest, BuffersOfPatchesNoLongerDrawnAreRecycled)
{
    TerrainData* data = MakeTerrainData(3, Vector3f(2, 100, 2), &Bumpy);
    PatchQuadTree tree(data, Vector3f::zero, -1);
    // A low, close camera and an error limit of 1 split the tree into many patches, so that there
    // are buffers to recycle later.
    tree.SelectLevels(ViewFrom(Vector3f(20, 5, 20)), 0, 1.0F, 1.0F);
    tree.BalanceNeighbors();
    tree.Render(nullptr, 0, true, nullptr);
    DrawSubmitted();
    // Every patch takes one pass here, so the renderer count is also the number of buffers in use.
    const size_t drawn = Submitted().GetRendererCount();
    ASSERT_GT(drawn, 4u);
    EXPECT_EQ(tree.GetFreeBufferCount(), 0u);

    // From split to drawn: every buffer of the old selection goes back in the same walk.
    Submitted().Clear(0);
    tree.SelectLevels(ViewFrom(Vector3f(5000, 5000, 5000)), 0, 5.0F, 1.0F);
    tree.Render(nullptr, 0, true, nullptr);
    // Render frees the buffers before anything is drawn. The root was split and holds none yet, so
    // the whole old selection is on the free list until the draw takes one back.
    EXPECT_EQ(tree.GetFreeBufferCount(), drawn);
    DrawSubmitted();
    EXPECT_EQ(tree.GetFreeBufferCount(), drawn - 1) << "the root takes the last freed buffer";

    // Empties the free list as well as the nodes. Both dirty bits have to come back with it, or
    // the next draw would use a new buffer that nobody had filled.
    tree.ReleaseAllVertexBuffers();
    EXPECT_EQ(tree.GetFreeBufferCount(), 0u);
    EXPECT_EQ(tree.GetRoot().vertexBuffer, nullptr);
    EXPECT_EQ(tree.GetRoot().flags & (kPatchVerticesDirty | kPatchIndicesDirty),
              kPatchVerticesDirty | kPatchIndicesDirty);
}

TEST_F(PatchRendererTest, RenderersOfADroppedQuadTreeOrWithoutANodeDrawNothing)
{
    TerrainData* data = MakeTerrainData(2, Vector3f(2, 100, 2), &Bumpy);
    // Held by pointer so that the tree can be destroyed while its renderer is still in the scene's
    // list.
    auto tree = std::make_unique<PatchQuadTree>(data, Vector3f::zero, -1);
    // The ID can be kept past the end of the tree: Resolve then answers null, where a stored
    // pointer would dangle.
    const uint32_t id = tree->GetID();
    tree->SelectLevels(ViewFrom(Vector3f(5000, 5000, 5000)), 0, 5.0F, 1.0F);
    tree->Render(nullptr, 0, true, nullptr);
    ASSERT_EQ(Submitted().GetRendererCount(), 1u);
    tree.reset();
    EXPECT_EQ(PatchQuadTree::Resolve(id), nullptr);
    // Drops the calls made up to now, so that what is left in the list comes from the draw alone.
    m_Device.Device().ClearCalls();
    DrawSubmitted();
    EXPECT_TRUE(m_Device.Device().Calls().empty());

    // One never given a node.
    Submitted().Clear(0);
    // Allocated directly, without a quadtree, so no node was ever attached to it.
    QuadTreeNodeRenderer::AllocateNodeRenderer(Matrix4x4f::identity, AABB(), 0, 40, true, true, nullptr);
    ASSERT_EQ(Submitted().GetRendererCount(), 1u);
    EXPECT_EQ(SubmittedAt(0).GetLayer(), 0);
    DrawSubmitted();
    EXPECT_TRUE(m_Device.Device().Calls().empty());
}

TEST_F(PatchRendererTest, NearPatchesDrawEverySplatPassAndFarPatchesTheBaseMap)
{
    TerrainData* data = MakeTerrainData(2, Vector3f(2, 100, 2), [](int, int) { return int16_t(0); });
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.SetAlphamapResolution(8);
    splats.SetBaseMapResolution(8);
    std::vector<Texture2D*> textures;
    // Five splats are one more than a pass holds, which forces a second alphamap and a second
    // pass.
    for (int i = 0; i < 5; ++i)
    {
        textures.push_back(MakeTexture(4, 0xFF000000u | uint32_t(40 * i)));
        SplatPrototype prototype;
        prototype.texture = textures.back();
        splats.GetSplatPrototypes().push_back(prototype);
    }
    splats.CreateMissingAlphamaps(kAwakeCreatedFromCode);
    ASSERT_EQ(splats.GetAlphaTextures().size(), 2u);
    // The database creates the alphamaps itself, so they are handed to m_Objects here; those from
    // MakeTexture come from there already.
    for (int k = 0; k < 2; ++k)
        m_Objects.Keep(splats.GetAlphaTexture(k));
    // The base map must exist before it can be kept, so it is brought up to date first.
    splats.EnsureBaseMapUpToDate();
    m_Objects.Keep(splats.GetBaseMap());

    PatchQuadTree tree(data, Vector3f::zero, -1);
    // Maximum LOD 2 equals the terrain's levels and leaves the root alone. A base map distance of
    // 1e9 makes it near even with the camera about 5000 units away on each axis.
    tree.SelectLevels(ViewFrom(Vector3f(5000, 5000, 5000)), 2, 5.0F, 1e9F);
    tree.Render(nullptr, 3, true, nullptr);
    ASSERT_EQ(Submitted().GetRendererCount(), 2u) << "one renderer per pass of four splats";
    Material* first = SubmittedAt(0).GetMaterial(0).Get();
    Material* second = SubmittedAt(1).GetMaterial(0).Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetShader(), m_Mapper->FindShader(kTerrainFirstPassShaderName));
    EXPECT_EQ(second->GetShader(), m_Mapper->FindShader(kTerrainAddPassShaderName));
    // One queue later, so that the add pass is drawn after the first pass.
    EXPECT_EQ(second->GetActualRenderQueue(), first->GetActualRenderQueue() + 1);
    EXPECT_EQ(first->GetTexture(PropertyNameToID("_Control")), splats.GetAlphaTexture(0));
    EXPECT_EQ(first->GetTexture(PropertyNameToID("_Splat3")), textures[3]);
    EXPECT_EQ(second->GetTexture(PropertyNameToID("_Control")), splats.GetAlphaTexture(1));
    // Splat 4 starts the second group of four, so it is bound to slot 0 there rather than to a
    // slot of its own number.
    EXPECT_EQ(second->GetTexture(PropertyNameToID("_Splat0")), textures[4]);
    // Tiling: the default 15 x 15 tile over a 128 x 128 terrain.
    EXPECT_NEAR(first->GetTextureScale(PropertyNameToID("_Splat0")).x, 128.0F / 15.0F, 1e-5F);
    EXPECT_EQ(SubmittedAt(0).GetLayer(), 3);

    Submitted().Clear(0);
    // Only the base map distance changes, from 1e9 to 10. The same root now counts as far, and a
    // single base map renderer replaces both splat passes.
    tree.SelectLevels(ViewFrom(Vector3f(5000, 5000, 5000)), 2, 5.0F, 10.0F);
    tree.Render(nullptr, 3, true, nullptr);
    ASSERT_EQ(Submitted().GetRendererCount(), 1u);
    Material* baseMap = SubmittedAt(0).GetMaterial(0).Get();
    ASSERT_NE(baseMap, nullptr);
    EXPECT_EQ(baseMap->GetShader(), m_Mapper->FindShader(kTerrainDiffuseShaderName));
    EXPECT_EQ(baseMap->GetTexture(PropertyNameToID("_MainTex")), splats.GetBaseMap());
}

TEST_F(PatchRendererTest, SplatPassesWithoutSplatsOrWithoutTheTagDrawOnePass)
{
    TerrainData* data = MakeTerrainData(1, Vector3f(2, 100, 2), [](int, int) { return int16_t(0); });
    SplatPassMaterials materials(data);
    int passes = 0;
    // A terrain without splats still gets one pass, so it is drawn, with its control texture left
    // unbound.
    Material* const* list = materials.PrepareSplatPasses(nullptr, passes);
    EXPECT_EQ(passes, 1);
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[0]->GetTexture(PropertyNameToID("_Control")), nullptr);

    // A template whose shader does not say "SplatCount" "4": one pass, nothing bound.
    for (int i = 0; i < 6; ++i)
    {
        SplatPrototype prototype;
        prototype.texture = MakeTexture(2, 0xFFFFFFFFu);
        data->GetSplatDatabase().GetSplatPrototypes().push_back(prototype);
    }
    // Six splats would take two passes under a "SplatCount" of "4". With "2" the template's shader
    // is not treated as a splat shader, so the number of splats no longer matters.
    Shader* plain = AddShader("Test/Plain", "\"SplatCount\" = \"2\"");
    Material* templateMaterial = Material::CreateMaterial(plain, 0);
    m_Objects.Keep(templateMaterial);
    list = materials.PrepareSplatPasses(templateMaterial, passes);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(list[0]->GetShader(), plain);
    EXPECT_EQ(list[0]->GetTexture(PropertyNameToID("_Splat0")), nullptr);
}

TEST_F(PatchRendererTest, MissingTerrainShadersFallBackToDiffuseWithOneError)
{
    // Replaces the mapper from SetUp, which knows all three terrain shaders. AddShader fills the
    // new one, so the diffuse shader is the only one that can be found.
    m_Mapper = m_Objects.Make<ScriptMapper>();
    SetManagerInContext(ManagerContext::kScriptMapper, m_Mapper);
    Shader* diffuse = AddShader(kTerrainDiffuseShaderName, "");
    TerrainData* data = MakeTerrainData(1, Vector3f(2, 100, 2), [](int, int) { return int16_t(0); });
    SplatPassMaterials materials(data);
    LogCapture log;
    materials.ResolveShaders(nullptr);
    EXPECT_EQ(materials.GetFirstPassShader(), diffuse);
    EXPECT_EQ(materials.GetAddPassShader(), diffuse);
    // Two shaders are missing, yet the message appears once for both.
    EXPECT_EQ(log.Count(kTerrainMissingShadersMessage), 1);
    materials.ResolveShaders(nullptr);
    EXPECT_EQ(log.Count(kTerrainMissingShadersMessage), 1) << "resolved once per template";
}

TEST_F(PatchRendererTest, FreshAlphamapPaintsSplatZeroIntoTheBaseMap)
{
    TerrainData* data = MakeTerrainData(1, Vector3f(2, 100, 2), [](int, int) { return int16_t(0); });
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    splats.SetBaseMapResolution(8);
    // No splats: no alphamap, a white base map.
    splats.CreateMissingAlphamaps(kAwakeCreatedFromCode);
    EXPECT_TRUE(splats.GetAlphaTextures().empty());
    splats.RebuildBaseMap(false);
    Texture2D* baseMap = splats.GetBaseMap();
    ASSERT_NE(baseMap, nullptr);
    m_Objects.Keep(baseMap);
    // 8 x 8 texels of 4 bytes, alpha included.
    for (int p = 0; p < 64 * 4; ++p)
        ASSERT_EQ(baseMap->GetRawImageData()[p], 0xFF) << p;

    SplatPrototype prototype;
    // The texture has a single colour, so neither tiling nor filtering can change what the base
    // map receives.
    prototype.texture = MakeTexture(4, 0xFF3264C8u); // R 200, G 100, B 50
    prototype.tileSize = Vector2f(32, 32);
    splats.GetSplatPrototypes().push_back(prototype);
    splats.CreateMissingAlphamaps(kAwakeCreatedFromCode);
    Texture2D* alphamap = splats.GetAlphaTexture(0);
    ASSERT_NE(alphamap, nullptr);
    m_Objects.Keep(alphamap);
    EXPECT_STREQ(alphamap->GetName(), "SplatAlpha 1");
    EXPECT_EQ(alphamap->GetDataWidth(), 16);
    // True means that the base map was rebuilt; the second call finds nothing changed and returns
    // false.
    EXPECT_TRUE(splats.EnsureBaseMapUpToDate());
    EXPECT_FALSE(splats.EnsureBaseMapUpToDate());
    ASSERT_EQ(splats.GetBaseMap(), baseMap) << "the base map is rebuilt in place";
    // Weight 255: (c * 255) >> 8 per channel; the splat's alpha takes no part.
    const uint8_t* pixel = baseMap->GetRawImageData() + 4 * 27;
    // 200 * 255 = 51000, and >> 8 gives 199; likewise 25500 gives 99 and 12750 gives 49. Shifting
    // by 8 instead of dividing by 255 loses one step here even at full weight.
    EXPECT_EQ(pixel[0], 199);
    EXPECT_EQ(pixel[1], 99);
    EXPECT_EQ(pixel[2], 49);
    EXPECT_EQ(pixel[3], 0);
}

TEST_F(PatchRendererTest, AlphamapsOfAnotherSizeAreReportedAndTheFirstSetsTheResolution)
{
    TerrainData* data = MakeTerrainData(1, Vector3f(2, 100, 2), [](int, int) { return int16_t(0); });
    SplatDatabase& splats = data->GetSplatDatabase();
    for (int i = 0; i < 5; ++i)
        splats.GetSplatPrototypes().push_back(SplatPrototype());
    splats.SetAlphamapResolution(8);
    splats.CreateMissingAlphamaps(kAwakeCreatedFromCode);
    for (int k = 0; k < 2; ++k)
        m_Objects.Keep(splats.GetAlphaTexture(k));
    // Changes the setting but not the two existing textures, which stay 8 x 8.
    splats.SetAlphamapResolution(4);
    LogCapture log;
    std::vector<uint8_t> weights;
    // Map 0 is 8 wide against a setting of 4, so it is reported and the setting becomes 8; map 1
    // then already matches.
    splats.ReadAlphamapWeights(weights);
    EXPECT_EQ(splats.GetAlphamapResolution(), 8);
    EXPECT_EQ(log.Count("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting"), 1);
    // Weights are stored texel by texel, five to a texel, so splat s of texel t is at 5 * t + s,
    // and index 4 is splat 4 of texel 0.
    ASSERT_EQ(weights.size(), size_t(8 * 8 * 5));
    // Texel 0: splat 0 fully weighted, the second map (splat 4) empty.
    EXPECT_EQ(weights[0], 255);
    EXPECT_EQ(weights[4], 0);

    // A null map brings two messages, one for being null and one for being invalid. The log is
    // cleared first so that the counts cover this read alone.
    splats.GetAlphaTextures()[1] = PPtr<Texture2D>();
    log.Clear();
    splats.ReadAlphamapWeights(weights);
    EXPECT_EQ(log.Count("splatdatabase alphamap 1 is null"), 1);
    EXPECT_EQ(log.Count("splatdatabase alphamap 1 is invalid"), 1);
}

TEST_F(PatchRendererTest, CameraCullingSubmitsTheTerrainsOnItsLayers)
{
    TerrainData* data = MakeTerrainData(2, Vector3f(2, 100, 2), &Bumpy);
    Zozez::GameObject* owner = MakeObject("Terrain");
    owner->SetLayer(4);
    const TerrainHandle handle = NativeTerrain::Construct(owner);
    NativeTerrain* terrain = NativeTerrain::Resolve(handle);
    terrain->SetTerrainData(data);
    TerrainManager::Get()->RegisterTerrain(terrain);

    // Centred on the 128 wide terrain and 300 units before its z = 0 edge, so that every drawn
    // patch is expected to be in view.
    Zozez::GameObject* eye = MakeObject("Camera", Vector3f(64, 200, -300));
    Camera* camera = Add<Camera>(*eye);
    camera->SetCullingMask(1u << 4);
    auto results = std::make_unique<CullResults>();
    camera->Cull(*results);
    // Patches submitted while a camera culls go to that camera's own list, not to the scene's list
    // that Submitted() reads.
    const size_t submitted = camera->GetIntermediateRenderers().GetRendererCount();
    EXPECT_GT(submitted, 0u);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
    std::vector<const PatchNode*> drawn;
    terrain->GetRendererSets()[0].patchRenderer->CollectDrawnNodes(drawn);
    EXPECT_EQ(submitted, drawn.size()) << "no splats: one pass per drawn patch";
    EXPECT_EQ(results->visibleNodes.size(), submitted) << "the patches face the camera";
    // Emptied so that the zero expected below can only come from the second Cull.
    camera->GetIntermediateRenderers().Clear(0);

    // A mask without the terrain's layer touches nothing.
    camera->SetCullingMask(~(1u << 4));
    camera->Cull(*results);
    EXPECT_EQ(camera->GetIntermediateRenderers().GetRendererCount(), 0u);

    // Unregistered before Cleanup, so that the manager is not left with a pointer to a terrain
    // that is gone.
    TerrainManager::Get()->UnregisterTerrain(terrain);
    NativeTerrain::Cleanup(handle);
}
