// Terrain details: prototype geometry from textures and prefabs packed into one atlas (also
// on the loading thread from the saved preload list, with the base map), the window of
// patches around the camera, and patch meshes built, drawn and collected.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/SceneNode.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/support/RecordingGfxDevice.h"

#include <cstring>
#include <thread>

// Fixture for the detail tests: its helpers build small textures of one colour and one-triangle
// prefabs, whose results can be predicted by hand.
class DetailRendererTest : public TerrainTest
{
protected:
    // Writes the same four bytes to every texel. The lowest byte of the value lands first, in red,
    // so 0xFF0000FF is opaque red and 0xFF00FF00 opaque green.
    Texture2D* MakeTexture(int size, uint32_t rgba)
    {
        Texture2D* texture = m_Objects.Make<Texture2D>();
        texture->InitTexture(size, size, RGBA32, 0, 1);
        for (int p = 0; p < size * size; ++p)
            std::memcpy(texture->GetWritableImageData() + p * 4, &rgba, 4);
        return texture;
    }

    // A prefab of a one-triangle mesh with uvs but no colours or normals.
    Zozez::GameObject* MakeRockPrefab(int materials)
    {
        Mesh* mesh = Mesh::CreateRuntimeMesh("rock");
        m_Objects.Keep(mesh);
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const Vector2f uvs[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
        mesh->SetVertices(positions, 3);
        mesh->SetUv(0, uvs, 3);
        const uint16_t indices[3] = {0, 1, 2};
        mesh->SetTriangles(indices, 3, 0, 0, kSetTrianglesIndices16);
        Zozez::GameObject* prefab = MakeObject("Rock");
        Add<MeshFilter>(*prefab)->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = Add<MeshRenderer>(*prefab);
        renderer->SetMaterialCount(materials);
        Material* material = Material::CreateMaterial(nullptr, 0);
        m_Objects.Keep(material);
        // Every slot gets the same material, so prefabs made with different counts differ in
        // nothing but the number of slots.
        for (int i = 0; i < materials; ++i)
            renderer->SetMaterial(PPtr<Material>(material), i);
        return prefab;
    }

    // As a member it is in place before each test body starts and stays until the body has ended,
    // so all rendering and uploading in a test happens while it exists.
    ScopedRecordingGfxDevice m_Device;
};

TEST_F(DetailRendererTest, PrototypesTakeTheirGeometryAndShareOneAtlas)
{
    TerrainData* data = MakeTerrainData(1, Vector3f(1, 10, 1), [](int, int) { return int16_t(0); });
    DetailDatabase& details = data->GetDetailDatabase();
    std::vector<DetailPrototype>& prototypes = details.GetDetailPrototypes();
    // One prototype for each outcome: two textured quads that must share the atlas, a mesh dropped
    // for its material count, a mesh that is accepted, and a quad dropped for lack of a texture.
    prototypes.resize(5);
    prototypes[0].prototypeTexture = MakeTexture(4, 0xFF0000FFu);
    prototypes[1].prototypeTexture = MakeTexture(8, 0xFF00FF00u);
    prototypes[2].usePrototypeMesh = 1;
    prototypes[2].prototype = MakeRockPrefab(2); // two materials: dropped
    prototypes[3].usePrototypeMesh = 1;
    prototypes[3].prototype = MakeRockPrefab(1);
    // prototypes[4]: a quad without a texture, dropped.
    details.RefreshPrototypes();
    EXPECT_FALSE(details.ArePrototypesDirty());
    ASSERT_NE(details.GetAtlasTexture(), nullptr);
    // RefreshPrototypes made this texture, not a fixture helper, so the test has to hand it to
    // m_Objects itself.
    m_Objects.Keep(details.GetAtlasTexture());

    // A quad's uvs become its atlas rectangle: (x, y), (x, y + h), (x + w, y + h), (x + w, y).
    const auto rectOf = [](const DetailPrototype& p) { return std::make_pair(p.uvs[0], p.uvs[2] - p.uvs[0]); };
    ASSERT_EQ(prototypes[0].uvs.size(), 4u);
    // Corners 0 and 2 lie diagonally opposite, so their difference is the rectangle's width and
    // height.
    const auto [origin0, size0] = rectOf(prototypes[0]);
    const auto [origin1, size1] = rectOf(prototypes[1]);
    EXPECT_GT(size0.x, 0.0F);
    EXPECT_GT(size1.x, size0.x) << "the larger texture takes the larger rectangle";
    EXPECT_EQ(prototypes[0].uvs[1], Vector2f(origin0.x, origin0.y + size0.y));
    EXPECT_EQ(prototypes[0].uvs[3], Vector2f(origin0.x + size0.x, origin0.y));
    // Two rectangles are disjoint when they are separated along at least one axis. The small
    // tolerance lets rectangles that share an edge pass despite float rounding.
    const bool apart = origin0.x + size0.x <= origin1.x + 1e-6F || origin1.x + size1.x <= origin0.x + 1e-6F ||
                       origin0.y + size0.y <= origin1.y + 1e-6F || origin1.y + size1.y <= origin0.y + 1e-6F;
    EXPECT_TRUE(apart);
    // The atlas holds each texture where its rectangle says.
    Texture2D* atlas = details.GetAtlasTexture();
    // Sampled at the middle of each rectangle, where bilinear filtering cannot mix in texels from
    // outside it.
    const ColorRGBAf red = atlas->GetPixelBilinear(0, origin0.x + size0.x / 2, origin0.y + size0.y / 2);
    const ColorRGBAf green = atlas->GetPixelBilinear(0, origin1.x + size1.x / 2, origin1.y + size1.y / 2);
    EXPECT_NEAR(red.r, 1.0F, 0.02F);
    EXPECT_NEAR(red.g, 0.0F, 0.02F);
    EXPECT_NEAR(green.g, 1.0F, 0.02F);
    EXPECT_NEAR(green.a, 1.0F, 0.02F);

    // A dropped prototype keeps its place in the list and merely has no vertices, so the indices
    // of those after it do not shift.
    EXPECT_TRUE(prototypes[2].vertices.empty());
    ASSERT_EQ(prototypes[3].vertices.size(), 3u);
    // The rock mesh has neither colours nor normals; they are filled in as opaque white and
    // straight up.
    EXPECT_EQ(prototypes[3].colors[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(prototypes[3].normals[2], Vector3f(0, 1, 0));
    EXPECT_EQ(prototypes[3].triangles, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_TRUE(prototypes[4].vertices.empty());
}

TEST_F(DetailRendererTest, ALoadingThreadPacksThePreloadListAndTheAwakeRegistersAndUploads)
{
    TerrainData* data = MakeTerrainData(1, Vector3f(1, 10, 1), [](int, int) { return int16_t(0); });
    DetailDatabase& details = data->GetDetailDatabase();
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.SetBaseMapResolution(8);
    SplatPrototype splat;
    splat.texture = MakeTexture(4, 0xFF0000FFu);
    splats.GetSplatPrototypes().push_back(splat);
    std::vector<DetailPrototype>& prototypes = details.GetDetailPrototypes();
    prototypes.resize(2);
    prototypes[0].prototypeTexture = MakeTexture(4, 0xFF0000FFu);
    prototypes[1].prototypeTexture = MakeTexture(8, 0xFF00FF00u);
    // Listed in prototype order, because the rectangles found on the loading thread are matched to
    // the prototypes by index.
    details.GetPreloadTextureAtlasData() = {prototypes[0].prototypeTexture, prototypes[1].prototypeTexture};

    // Off the main thread nothing gets an instance id and nothing reaches the device.
    std::thread([data] { data->ThreadAwake(); }).join();
    // The thread has been joined, so its results can be read here without locking.
    Texture2D* atlas = details.GetAtlasTexture();
    Texture2D* baseMap = splats.GetBaseMap();
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(baseMap, nullptr);
    EXPECT_EQ(atlas->GetInstanceID(), 0);
    EXPECT_EQ(baseMap->GetInstanceID(), 0);
    EXPECT_FALSE(atlas->IsUploaded());
    // The loading thread has already built the base map and cleared the flag, although the texture
    // is neither registered nor uploaded yet.
    EXPECT_FALSE(splats.IsBaseMapDirty());
    ASSERT_EQ(details.GetAtlasRects().size(), 2u);
    // Copied before the awake, to serve as the expected value for the uvs checked after it.
    const Rectf rect = details.GetAtlasRects()[0];
    EXPECT_GT(rect.width, 0.0F);
    EXPECT_GT(details.GetAtlasRects()[1].width, rect.width);

    // Awakened as prepared while loading: no alphamap is made, the atlas and base map built
    // then are registered (hide flags 13, clamped) and uploaded, the uvs follow the rectangles.
    data->AwakeFromLoad(kAwakeLoadedThreaded);
    EXPECT_TRUE(splats.GetAlphaTextures().empty());
    // Comparing pointers shows that the awake adopted the loading thread's texture instead of
    // making a new one.
    EXPECT_EQ(details.GetAtlasTexture(), atlas) << "not packed again";
    EXPECT_FALSE(details.ArePrototypesDirty());
    for (Texture2D* texture : {atlas, baseMap})
    {
        EXPECT_NE(texture->GetInstanceID(), 0);
        EXPECT_EQ(texture->GetHideFlags(), kTerrainRunTimeHideFlags);
        EXPECT_EQ(texture->GetWrapMode(), 1);
        EXPECT_TRUE(texture->IsUploaded());
    }
    ASSERT_EQ(prototypes[0].uvs.size(), 4u);
    EXPECT_EQ(prototypes[0].uvs[0], Vector2f(rect.x, rect.y));
    EXPECT_EQ(prototypes[0].uvs[2], Vector2f(rect.x + rect.width, rect.y + rect.height));

    // A preload entry that does not resolve leaves the atlas to the main thread.
    TerrainData* other = MakeTerrainData(1, Vector3f(1, 10, 1), [](int, int) { return int16_t(0); });
    // Takes over a prototype that does have a texture, so the null preload entry is the one thing
    // that keeps the loading thread from packing.
    other->GetDetailDatabase().GetDetailPrototypes() = {prototypes[0]};
    other->GetDetailDatabase().GetPreloadTextureAtlasData() = {PPtr<Texture2D>()};
    std::thread([other] { other->ThreadAwake(); }).join();
    EXPECT_EQ(other->GetDetailDatabase().GetAtlasTexture(), nullptr);
    // The same awake mode as before, but with no atlas prepared it has to pack one here, which is
    // registered straight away.
    other->AwakeFromLoad(kAwakeLoadedThreaded);
    ASSERT_NE(other->GetDetailDatabase().GetAtlasTexture(), nullptr);
    EXPECT_NE(other->GetDetailDatabase().GetAtlasTexture()->GetInstanceID(), 0);
}

TEST_F(DetailRendererTest, PatchWindowSurroundsTheCameraAndClampsToTheTerrain)
{
    // The camera position relative to the terrain, and the first and last patch expected on each
    // axis, both inclusive.
    struct Case
    {
        Vector3f rel;
        int x0, x1, z0, z1;
    };
    // 80 units on a 1000-unit terrain of 64 patches: 7 patches each side.
    const Case cases[] = {
        {Vector3f(500, 0, 500), 25, 39, 25, 39},
        {Vector3f(-300, 0, 500), 0, 0, 25, 39},
        {Vector3f(990, 0, 10), 56, 63, 0, 8},
    };
    // A patch is 1000 / 64 = 15.625 units wide. The expected values fit a centre rounded to the
    // nearest patch: 500 gives 32, so 25 to 39; 10 gives 0.64, rounded to 1, so -6 to 8, clamped
    // to 0 to 8. For x = -300 both ends fall below zero and clamp to 0, which leaves one column of
    // patches, not an empty window.
    for (const Case& c : cases)
    {
        int x0, x1, z0, z1;
        DetailObjectRenderer::PatchWindow(c.rel, Vector3f(1000, 100, 1000), 64, 80.0F, x0, x1, z0, z1);
        EXPECT_EQ(x0, c.x0) << c.rel.x << "," << c.rel.z;
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(z0, c.z0);
        EXPECT_EQ(z1, c.z1);
    }
}

TEST_F(DetailRendererTest, PatchesNearTheCameraAreBuiltDrawnAndCollected)
{
    // 256 units, 16 patches of 16 units, grass in every cell.
    TerrainData* data = MakeTerrainData(4, Vector3f(1, 10, 1), [](int, int) { return int16_t(0); });
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetResolution(16, 4);
    details.GetDetailPrototypes().resize(1);
    // The render mode is left at its default, and the checks below look for this grass among the
    // waving patches.
    details.GetDetailPrototypes()[0].prototypeTexture = MakeTexture(4, 0xFFFFFFFFu);
    for (DetailPatch& patch : details.GetPatches())
    {
        // One layer with one count for each of the patch's 4 x 4 cells, two objects in each.
        patch.layerIndices = {0};
        patch.numberOfObjects.assign(16, 2);
    }
    DetailObjectRenderer renderer(data, Vector3f::zero, -1);
    // In the middle of the corner patch, so the window is cut off at the terrain's edge on two
    // sides.
    Zozez::GameObject* eye = MakeObject("Eye", Vector3f(8, 5, 8));
    Camera* camera = Add<Camera>(*eye);
    renderer.Render(*camera, 10.0F, 2, 1.0F, true);
    // The test never calls RefreshPrototypes, yet the prototypes have been packed by now, so the
    // resulting atlas can be handed over.
    m_Objects.Keep(details.GetAtlasTexture());
    const auto& waving = renderer.GetPatches(kDetailMeshWaving);
    // The window [0, 3] x [0, 3].
    EXPECT_EQ(waving.size(), 16u);
    int visible = 0;
    for (const auto& entry : waving)
    {
        EXPECT_LE(entry.second.x, 3);
        // Every cell has grass, so no patch in the window may be marked as having nothing to draw.
        EXPECT_FALSE(entry.second.empty);
        visible += entry.second.visible ? 1 : 0;
    }
    // Building covers the whole window, while drawing is narrower: some patches must pass the
    // visibility test, but not all 16.
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, 16) << "patches behind the camera or beyond 10 units are not drawn";
    // Each visible patch queues exactly one renderer on the camera, and patches that were only
    // built queue none.
    EXPECT_EQ(camera->GetIntermediateRenderers().GetRendererCount(), size_t(visible));
    // Each patch renderer holds its own copy of the pass's camera vectors (the camera looks along -z).
    const SceneNode* nodes = camera->GetIntermediateRenderers().GetSceneNodes();
    for (size_t i = 0; i < camera->GetIntermediateRenderers().GetRendererCount(); ++i)
    {
        const MaterialPropertyBlock* block = nodes[i].renderer->GetCustomProperties();
        ASSERT_NE(block, nullptr);
        // Owning its storage means the block does not depend on data that belongs to the pass
        // which filled it.
        EXPECT_TRUE(block->OwnsStorage());
        const Vector4f* right = block->FindVector(PropertyNameToID("_CameraRight"));
        const Vector4f* up = block->FindVector(PropertyNameToID("_CameraUp"));
        ASSERT_NE(right, nullptr);
        ASSERT_NE(up, nullptr);
        EXPECT_EQ(*right, Vector4f(1, 0, 0, 0));
        EXPECT_EQ(*up, Vector4f(0, 1, 0, 0));
    }
    // Rendering adds to the camera's list, so it is emptied after each pass to keep the renderers
    // of one pass out of the next.
    camera->GetIntermediateRenderers().Clear(0);
    // Patches may be listed under a mode that has no prototypes, but then they must be marked
    // empty.
    for (const auto& entry : renderer.GetPatches(kDetailMeshLit))
        EXPECT_TRUE(entry.second.empty) << "no lit-mesh prototypes";

    // Far away, the old patches are freed in the same pass.
    eye->QueryComponent<Transform>()->SetPosition(Vector3f(200, 5, 200));
    // The first window reached no further than x = 3, so a lowest x of 10 shows that this one call
    // both built the new patches and freed the old ones.
    renderer.Render(*camera, 10.0F, 2, 1.0F, true);
    camera->GetIntermediateRenderers().Clear(0);
    for (const auto& entry : renderer.GetPatches(kDetailMeshWaving))
        EXPECT_GE(entry.second.x, 10);

    // Without collection every patch is built once and kept.
    renderer.Render(*camera, 10.0F, 2, 1.0F, false);
    camera->GetIntermediateRenderers().Clear(0);
    // All 16 x 16 patches are there despite the 10 unit distance, so without collection the window
    // does not limit what gets built.
    EXPECT_EQ(renderer.GetPatches(kDetailMeshWaving).size(), 256u);
    // Patches kept without collection go away on this explicit call, with no further pass needed.
    renderer.DropAllPatches();
    EXPECT_TRUE(renderer.GetPatches(kDetailMeshWaving).empty());
}
