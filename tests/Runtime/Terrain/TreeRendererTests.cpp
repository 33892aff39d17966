// Terrain trees for one camera: prototype render data from prefabs, distance bands and
// fade weights, wind bending, the billboard bins, the imposter strip and factors, and a
// pass that sorts trees into mesh trees, batched far leaves and the per-tree band.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/SceneNode.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/NativeTerrain.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingGfxDevice.h"

#include <cmath>
#include <functional>

namespace
{
// The Dependency line names the shader that the billboard copies of a material switch to. The
// _Cutoff default is the same 0.3 that MakeTreePrefab sets on its material.
const char* const kTreeShader = R"(Shader "Test/Tree" {
  Properties { _Color ("c", Color) = (1, 1, 1, 1) _Cutoff ("cut", Float) = 0.3 _MainTex ("m", 2D) = "white" {} }
  SubShader { Pass { } }
  Dependency "BillboardShader" = "Test/TreeBillboard"
})";
const char* const kTreeBillboardShader = R"(Shader "Test/TreeBillboard" {
  Properties { _Color ("c", Color) = (1, 1, 1, 1) _HalfOverCutoff ("h", Float) = 1 }
  SubShader { Pass { } }
})";

// Walks the bins depth first and returns the number of leaves. The largest size is only ever
// raised, so the caller must start it at zero. The axes list is not passed on in the recursion, so
// it receives the root's normal alone, and nothing at all when the root is a leaf.
int CountLeaves(const TreeSplitTree& node, size_t& largest, std::vector<Vector3f>* axes = nullptr)
{
    if (node.IsLeaf())
    {
        largest = std::max(largest, node.instances.size());
        return 1;
    }
    if (axes != nullptr)
        axes->push_back(node.plane.normal);
    return CountLeaves(*node.left, largest) + CountLeaves(*node.right, largest);
}
} // namespace

// Gives each test a recording graphics device and a script mapper holding the two tree shaders,
// plus builders for a prefab and a forest. Tests drive the tree renderer directly and read its
// bins, nodes and meshes back.
class TreeRendererTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        m_Mapper = m_Objects.Make<ScriptMapper>();
        SetManagerInContext(ManagerContext::kScriptMapper, m_Mapper);
        // The billboard shader comes first, so it is already in the mapper when the tree shader
        // that names it is parsed and added.
        for (const char* text : {kTreeBillboardShader, kTreeShader})
        {
            Shader* shader = m_Objects.Make<Shader>();
            shader->SetScript(text);
            // This compares addresses, not text, which works because the loop runs over the two
            // constants themselves.
            m_Mapper->AddShader(text == kTreeShader ? "Test/Tree" : "Test/TreeBillboard", shader->GetInstanceID());
        }
    }
    void TearDown() override
    {
        // The mapper is taken out of the context before the base class destroys it, so the context
        // never points to a dead object.
        SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
        TerrainTest::TearDown();
    }

    // A prefab of a mesh of two submeshes spanning bounds, with one material of the tree shader.
    Zozez::GameObject* MakeTreePrefab(const AABB& bounds, int materials = 1)
    {
        Mesh* mesh = Mesh::CreateRuntimeMesh("tree");
        m_Objects.Keep(mesh);
        const Vector3f low = bounds.GetMin(), high = bounds.GetMax();
        // The four corners form one upright quad across the box's diagonal, from low to high, so
        // the vertices alone already span the full bounds. Each submesh is one of its two
        // triangles.
        const Vector3f corners[4] = {low, Vector3f(high.x, low.y, high.z), high, Vector3f(low.x, high.y, low.z)};
        mesh->SetVertices(corners, 4);
        mesh->SetSubMeshCount(2, false);
        const uint16_t first[3] = {0, 1, 2};
        const uint16_t second[3] = {0, 2, 3};
        mesh->SetTriangles(first, 3, 0, 0, kSetTrianglesIndices16);
        mesh->SetTriangles(second, 3, 1, 0, kSetTrianglesIndices16);
        mesh->SetBounds(bounds);
        Zozez::GameObject* prefab = MakeObject("Tree");
        Add<MeshFilter>(*prefab)->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = Add<MeshRenderer>(*prefab);
        Material* material = Material::CreateMaterial(m_Mapper->FindShader("Test/Tree"), 0);
        m_Objects.Keep(material);
        material->SetFloat(PropertyNameToID("_Cutoff"), 0.3F);
        renderer->SetMaterialCount(materials);
        // All slots share a single material, so a test that changes the material of slot 0 changes
        // it for every slot, while one that sets another material in a slot affects that slot
        // only.
        for (int i = 0; i < materials; ++i)
            renderer->SetMaterial(PPtr<Material>(material), i);
        return prefab;
    }

    // A flat 64 x 64 terrain whose trees stand where place(i) says.
    TerrainData* MakeForest(int count, const std::function<Vector3f(int)>& place, Zozez::GameObject* prefab)
    {
        // Two levels give 65 samples a side and so 64 cells of one unit, all at height zero.
        TerrainData* data = MakeTerrainData(2, Vector3f(1, 10, 1), [](int, int) { return int16_t(0); });
        TreeStore& store = data->GetTreeStore();
        TreePrototype prototype;
        prototype.prefab = prefab;
        store.GetTreePrototypes().push_back(prototype);
        // With a count of zero the place function is never called, so tests may pass an empty one.
        for (int i = 0; i < count; ++i)
        {
            TreeInstance tree;
            // Positions are fractions of the terrain size: x = 0.5 stands at 32 units.
            tree.position = place(i);
            store.GetTreeInstances().push_back(tree);
        }
        // The prototype data is derived from the prefabs, so it is rebuilt once the prototype is
        // in the store. Anything a test changes on a prefab must be changed before this call, or
        // be followed by another rebuild.
        store.RebuildPrototypeData();
        return data;
    }

    ScopedRecordingGfxDevice m_Device;
    ScriptMapper* m_Mapper = nullptr;
};

TEST_F(TreeRendererTest, PrototypeDataComesFromThePrefab)
{
    Zozez::GameObject* prefab = MakeTreePrefab(AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1.5F)));
    TerrainData* data = MakeForest(0, {}, prefab);
    const TreePrototypeData& record = data->GetTreeStore().GetPrototypeData().at(0);
    // The box is given as centre and half size, so it runs from y = 0 to y = 4: height and top are
    // both 4.
    EXPECT_FLOAT_EQ(record.meshHeight, 4.0F);
    EXPECT_FLOAT_EQ(record.meshTop, 4.0F);
    // The width is 1.9 times the widest horizontal half size, 1.9 * 1.5 = 2.85, and the aspect is
    // that over the height, 2.85 / 4 = 0.7125.
    EXPECT_NEAR(record.billboardWidth, 2.85F, 1e-5F);
    EXPECT_NEAR(record.billboardAspect, 0.7125F, 1e-5F);
    ASSERT_EQ(record.materials.size(), 1u);
    // The scale is 0.5 over the material's own cutoff of 0.3, about 1.67.
    EXPECT_NEAR(record.cutoffScale[0], 0.5F / 0.3F, 1e-5F);
    auto* billboard = static_cast<Material*>(Object::IDToPointer(record.billboardMaterials[0]));
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(billboard->GetShader(), m_Mapper->FindShader("Test/TreeBillboard"));

    // A missing prefab and a prefab without a mesh are reported, the store stays usable.
    TreePrototype missing;
    data->GetTreeStore().GetTreePrototypes().push_back(missing);
    TreePrototype bare;
    bare.prefab = MakeObject("Bare");
    data->GetTreeStore().GetTreePrototypes().push_back(bare);
    LogCapture log;
    data->GetTreeStore().RebuildPrototypeData();
    EXPECT_EQ(log.Count("A tree couldn't be loaded because the prefab is missing."), 1);
    EXPECT_EQ(log.Count("The tree Bare couldn't be instanced because the prefab contains no valid mesh renderer"), 1);
    // Prototypes that failed to load still have a record, so a prototype index keeps pointing at
    // its own record.
    EXPECT_EQ(data->GetTreeStore().GetPrototypeData().size(), 3u);
}

TEST_F(TreeRendererTest, MaterialProblemsOfAPrototypeAreWarnedAndLeaveWhatWasMade)
{
    // A material slot that does not resolve: the mesh is kept, no material copies.
    Zozez::GameObject* holed = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)), 2);
    // The prefab has two slots and only the second is emptied, so one bad slot is enough to drop
    // the copies for the good one as well.
    holed->QueryComponent<MeshRenderer>()->SetMaterial(PPtr<Material>(), 1);
    // A shader without a billboard dependency: both copies exist, the billboard keeps it.
    Shader* plain = m_Objects.Make<Shader>();
    plain->SetScript(R"(Shader "Test/Plain" { SubShader { Pass { } } })");
    Zozez::GameObject* unlit = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)));
    Material* plainMaterial = Material::CreateMaterial(plain, 0);
    m_Objects.Keep(plainMaterial);
    unlit->QueryComponent<MeshRenderer>()->SetMaterial(PPtr<Material>(plainMaterial), 0);

    TerrainData* data = MakeForest(0, {}, holed);
    TreePrototype second;
    second.prefab = unlit;
    data->GetTreeStore().GetTreePrototypes().push_back(second);
    // MakeForest has already rebuilt the store once with the first prefab. The capture starts
    // after that, so the counts of one below belong to the second rebuild alone. Both prefabs are
    // named "Tree", which is why both messages say "The tree Tree".
    LogCapture log;
    data->GetTreeStore().RebuildPrototypeData();
    EXPECT_EQ(log.Count("The tree Tree couldn't be instanced because one of the materials is missing"), 1);
    EXPECT_EQ(log.Count("The tree Tree must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                        "will not work correctly."),
              1);
    const auto& records = data->GetTreeStore().GetPrototypeData();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0].mesh.IsNull());
    EXPECT_TRUE(records[0].materials.empty());
    ASSERT_EQ(records[1].billboardMaterials.size(), 1u);
    auto* billboard = static_cast<Material*>(Object::IDToPointer(records[1].billboardMaterials[0]));
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(billboard->GetShader(), plain);
    EXPECT_NE(Object::IDToPointer(records[1].materials[0]), nullptr);
    EXPECT_FLOAT_EQ(records[1].cutoffScale[0], 1.0F); // no "_Cutoff"
}

TEST_F(TreeRendererTest, DistanceBandsAndFadeWeights)
{
    struct Case
    {
        bool billboards;
        float B, D, F;
        float start, fade, treeDistance;
    };
    // Columns are the billboard switch, billboard distance, tree distance and fade length, then
    // the expected start, fade and final tree distance. In the second row the billboard distance
    // of 100 is cut to the tree distance of 80, which leaves no room for a fade. A negative fade
    // counts as zero. Without billboards the trees end at the billboard distance, 50 instead of
    // 5000.
    const Case cases[] = {
        {true, 50, 5000, 5, 50, 5, 5000},
        {true, 100, 80, 5, 80, 0, 80},
        {true, 50, 5000, -1, 50, 0, 5000},
        {false, 50, 5000, 5, 50, 0, 50},
    };
    for (const Case& c : cases)
    {
        const TreeCameraRenderer::Bands bands = TreeCameraRenderer::ComputeBands(c.billboards, c.B, c.D, c.F);
        EXPECT_FLOAT_EQ(bands.start, c.start) << c.B << " " << c.D << " " << c.F;
        EXPECT_FLOAT_EQ(bands.fade, c.fade);
        EXPECT_FLOAT_EQ(bands.treeDistanceSq, c.treeDistance * c.treeDistance);
        // Distances are kept squared; for the first row the fade ends at (50 + 5) squared, 3025.
        EXPECT_FLOAT_EQ(bands.fadeEndSq, (c.start + c.fade) * (c.start + c.fade));
    }
    const TreeCameraRenderer::Bands bands = TreeCameraRenderer::ComputeBands(true, 50, 5000, 5);
    // The weight is 1 up to and including the start, then falls in a straight line to 0 at start
    // plus fade: 52.5 is halfway through the 50 to 55 band, giving 0.5.
    EXPECT_EQ(TreeCameraRenderer::FadeWeight(10.0F, bands), 1.0F);
    EXPECT_EQ(TreeCameraRenderer::FadeWeight(50.0F, bands), 1.0F);
    EXPECT_FLOAT_EQ(TreeCameraRenderer::FadeWeight(52.5F, bands), 0.5F);
    EXPECT_EQ(TreeCameraRenderer::FadeWeight(55.0F, bands), 0.0F);
}

TEST_F(TreeRendererTest, WindBendsTreesAlongItAndStillAirLeavesThemStraight)
{
    // A zero wind has no direction to bend about. The result must still be a usable matrix; a NaN
    // from normalizing the zero vector would fail the checks below.
    const Matrix4x4f still = TreeCameraRenderer::BendMatrix(Vector4f(0, 0, 0, 0), 1.0F, 1.0F, 3.0F, 7.0F, 2.0F);
    const Vector3f up = still.MultiplyVector3(Vector3f(0, 1, 0));
    EXPECT_NEAR(up.x, 0.0F, 1e-6F);
    EXPECT_NEAR(up.y, 1.0F, 1e-6F);
    // Wind (3, 0, 4), w 0: 35 degrees about (0.8, 0, -0.6), the top leaning along the wind.
    const Matrix4x4f bent = TreeCameraRenderer::BendMatrix(Vector4f(3, 0, 4, 0), 1.0F, 1.0F, 3.0F, 7.0F, 2.0F);
    const Vector3f top = bent.MultiplyVector3(Vector3f(0, 1, 0));
    const float s = std::sin(35.0F * 3.14159265F / 180.0F);
    // The wind has length 5, so its direction is (0.6, 0, 0.8). Rotating the up vector by 35
    // degrees towards it gives roughly (0.344, 0.819, 0.459).
    EXPECT_NEAR(top.x, 0.6F * s, 1e-5F);
    EXPECT_NEAR(top.y, std::cos(35.0F * 3.14159265F / 180.0F), 1e-5F);
    EXPECT_NEAR(top.z, 0.8F * s, 1e-5F);
    // Half the weight, half the angle.
    const Vector3f half =
        TreeCameraRenderer::BendMatrix(Vector4f(3, 0, 4, 0), 0.5F, 1.0F, 3.0F, 7.0F, 2.0F).MultiplyVector3(Vector3f(0, 1, 0));
    // The height of the tilted unit vector is the cosine of the angle, so y alone shows that it is
    // 17.5 degrees.
    EXPECT_NEAR(half.y, std::cos(17.5F * 3.14159265F / 180.0F), 1e-5F);
}

TEST_F(TreeRendererTest, BinsSplitOnTheLongerAxisUntilLeavesHoldAtMostTheLimit)
{
    Zozez::GameObject* prefab = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)));
    struct Case
    {
        const char* name;
        int count;
        std::function<Vector3f(int)> place;
        int leaves;
        Vector3f rootAxis;
    };
    // With a limit of 500, 1200 trees in a row split into 600 and 600 and then into four leaves of
    // 300. Trees on one point cannot be separated and stay in a single leaf. When x is constant
    // the split has to be on z. The square puts 150 trees on each of four corners, so both extents
    // are equal and the tie goes to z.
    const Case cases[] = {
        {"along x", 1200, [](int i) { return Vector3f(float(i) / 1200.0F, 0, 0.5F); }, 4, Vector3f(1, 0, 0)},
        {"one point", 600, [](int) { return Vector3f(0.3F, 0, 0.3F); }, 1, Vector3f::zero},
        {"constant x", 600, [](int i) { return Vector3f(0.5F, 0, float(i) / 600.0F); }, 2, Vector3f(0, 0, 1)},
        {"square", 600, [](int i) { return Vector3f(float(i % 2), 0, float((i / 2) % 2)); }, 2, Vector3f(0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        TerrainData* data = MakeForest(c.count, c.place, prefab);
        const auto root = TreeCameraRenderer::BuildSplitTree(data->GetTreeStore(), Vector3f::zero,
                                                             data->GetHeightmap().GetSize(), 500);
        size_t largest = 0;
        std::vector<Vector3f> axes;
        // This call also fills largest and axes, so it has to come before the checks that read
        // them.
        EXPECT_EQ(CountLeaves(*root, largest, &axes), c.leaves) << c.name;
        // The unsplittable case keeps all 600 trees in one leaf, so only there is the bound raised
        // from 500 to 600.
        EXPECT_LE(largest, 500u + (c.leaves == 1 ? 100u : 0u)) << c.name;
        if (c.leaves > 1)
        {
            EXPECT_EQ(root->plane.normal, c.rootAxis) << c.name;
        }
    }
}

TEST_F(TreeRendererTest, ImposterStripAndBillboardFactors)
{
    std::vector<Rectf> rects;
    // Sum 129 + 257 = 386: nearer to 512 than to 256.
    EXPECT_EQ(TreeImposter::LayOutStrip({0.5F, 2.0F}, rects), 512);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0].x, 1.0F / 512.0F, 1e-7F);
    // Each rectangle is a share of the 386 sum, pulled in by one texel of the 512 wide texture on
    // both sides: 128 / 386 - 2 / 512 is about 0.328. The second one starts one texel after the
    // first one's share ends.
    EXPECT_NEAR(rects[0].width, 128.0F / 386.0F - 2.0F / 512.0F, 1e-6F);
    EXPECT_NEAR(rects[1].x, 128.0F / 386.0F + 1.0F / 512.0F, 1e-6F);
    // With no prototypes there is nothing to lay out and the width is zero, which callers can tell
    // from a real strip.
    EXPECT_EQ(TreeImposter::LayOutStrip({}, rects), 0);

    struct Case
    {
        float degrees, f2;
    };
    // The second factor depends on the size of the pitch and not its sign, so 65 and -65 both give
    // 0.5. It is still 0.1 at 30 degrees and reaches 1 looking straight down or up. The first
    // factor is one minus the cosine: about 0.134 at 30 degrees and 1 at 90.
    for (const Case& c : {Case{30, 0.1F}, Case{65, 0.5F}, Case{90, 1.0F}, Case{-65, 0.5F}})
    {
        float f1 = 0.0F, f2 = 0.0F;
        TreeImposter::BillboardFactorsForPitch(c.degrees * 3.14159265F / 180.0F, f1, f2);
        EXPECT_NEAR(f2, c.f2, 1e-5F) << c.degrees;
        EXPECT_NEAR(f1, 1.0F - std::cos(c.degrees * 3.14159265F / 180.0F), 1e-5F) << c.degrees;
    }
}

TEST_F(TreeRendererTest, ImposterPassesNeedingSoftVegetationDrawOnlyWhenTheQualityLevelHasIt)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global to the process, so the old value is kept and put back at the end
    // for the tests that follow.
    const bool renderTextures = caps.hasRenderToTexture;
    caps.hasRenderToTexture = true;
    // The tree's billboard copy switches to a shader whose one pass requires soft vegetation.
    Shader* soft = m_Objects.Make<Shader>();
    soft->SetScript(R"(Shader "Test/SoftBillboard" {
  Properties { _Color ("c", Color) = (1, 1, 1, 1) _HalfOverCutoff ("h", Float) = 1 }
  SubShader { Pass { Tags { "RequireOptions" = "SoftVegetation" } } }
})");
    // Added under its name before the tree shader that depends on it is parsed.
    m_Mapper->AddShader("Test/SoftBillboard", soft->GetInstanceID());
    Shader* tree = m_Objects.Make<Shader>();
    tree->SetScript(R"(Shader "Test/SoftTree" {
  Properties { _Color ("c", Color) = (1, 1, 1, 1) _MainTex ("m", 2D) = "white" {} }
  SubShader { Pass { } }
  Dependency "BillboardShader" = "Test/SoftBillboard"
})");
    m_Mapper->AddShader("Test/SoftTree", tree->GetInstanceID());
    Zozez::GameObject* prefab = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)));
    // The shader is switched before MakeForest builds the prototype data, so the billboard copies
    // are made from this shader's dependency and not from "Test/TreeBillboard".
    prefab->QueryComponent<MeshRenderer>()->GetMaterial(0).Get()->SetShader(tree);
    TerrainData* data = MakeForest(1, [](int) { return Vector3f(0.5F, 0, 0.5F); }, prefab);
    ASSERT_FALSE(data->GetTreeStore().GetPrototypeData().front().billboardMaterials.empty());

    auto* quality = m_Objects.Make<QualitySettings>();
    SetManagerInContext(ManagerContext::kQualitySettings, quality);
    Camera* camera = Add<Camera>(*MakeObject("Eye", Vector3f(0, 5, -10)));
    int draws[2] = {};
    for (bool softVegetation : {false, true})
    {
        QualitySetting level;
        level.softVegetation = softVegetation;
        quality->SetQualitySettingsForLoading({level}, 0);
        // A new imposter is made for each quality level, so nothing drawn for the first level can
        // be reused for the second.
        TreeImposter imposter(data->GetTreeStore());
        if (!imposter.IsAvailable())
            break;
        // Drops whatever was recorded so far, leaving only the draws of the update to be counted.
        m_Device.Device().ClearCalls();
        imposter.UpdateForCamera(*camera);
        // Both kinds of draw call are added up, so the result does not depend on which one the
        // imposter uses.
        draws[softVegetation ? 1 : 0] =
            m_Device.Device().CountCalls("DrawVBO") + m_Device.Device().CountCalls("DrawCustomIndexed");
    }
    // The context must let go of the quality settings before the fixture destroys them.
    SetManagerInContext(ManagerContext::kQualitySettings, nullptr);
    caps.hasRenderToTexture = renderTextures;
    EXPECT_EQ(draws[0], 0);
    EXPECT_GT(draws[1], 0);
}

TEST_F(TreeRendererTest, BillboardQuadsOpenAroundThePivot)
{
    // meshHeight 10, meshTop 9, billboardWidth 6 (1.9 times the widest half).
    const float halfWidth = 6.0F / 1.9F;
    // The box runs from y = -1 to y = 9, which gives the height of 10 and the top of 9. The half
    // width is 6 / 1.9, so that multiplying by 1.9 gives a billboard width of 6.
    Zozez::GameObject* prefab = MakeTreePrefab(AABB(Vector3f(0, 4, 0), Vector3f(halfWidth, 5, halfWidth)));
    TerrainData* data = MakeForest(1, [](int) { return Vector3f(0.5F, 0, 0.25F); }, prefab);
    TreeCameraRenderer renderer(data->GetTreeStore(), Vector3f(100, 0, 0), -1);
    ASSERT_FALSE(renderer.IsEmpty());
    TreeBillboardMesh billboards;
    Mesh& mesh = billboards.Create(false);
    EXPECT_EQ(mesh.GetName(), std::string("tree billboard"));
    renderer.FillBillboardMesh(mesh, {0}, true);
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    // Vertices are in world units with the terrain's origin added: 100 + 0.5 * 64 = 132 for x, and
    // 0.25 * 64 = 16 for z. The quad's corners are not in the vertex positions; they are in the
    // second UV set.
    EXPECT_FLOAT_EQ(mesh.GetVertexBegin()[0].x, 132.0F);
    EXPECT_FLOAT_EQ(mesh.GetVertexBegin()[3].z, 16.0F);
    // The second UV set holds each corner's offset from the pivot: half the width of 6 to either
    // side, and from -1 (top minus height, 9 - 10) up to 9.
    EXPECT_NEAR(mesh.GetUvBegin(1)[0].x, -3.0F, 1e-5F);
    EXPECT_NEAR(mesh.GetUvBegin(1)[3].x, 3.0F, 1e-5F);
    EXPECT_NEAR(mesh.GetUvBegin(1)[0].y, -1.0F, 1e-5F);
    EXPECT_NEAR(mesh.GetUvBegin(1)[2].y, 9.0F, 1e-5F);
    EXPECT_NEAR(mesh.GetUvBegin(0)[2].y, 5.0F, 1e-5F);
    EXPECT_EQ(mesh.GetColorBegin()[1].r, 255);
    // The vertices lie on the pivot, so the bounds have to take in the offsets too: the middle of
    // -1 and 9 is 4.
    EXPECT_NEAR(mesh.GetBounds().m_Center.y, 4.0F, 1e-5F);
    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    // The instance ID is taken while the mesh exists; after Reset only the ID can be used to ask
    // whether the object is gone, as the reference would dangle.
    const int32_t id = billboards.GetInstanceID();
    billboards.Reset();
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(TreeRendererTest, APassSortsTreesIntoMeshesAndTheBillboardBand)
{
    Zozez::GameObject* prefab = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)), 3);
    // Trees every 8 units along x at z = 32.
    TerrainData* data = MakeForest(8, [](int i) { return Vector3f(float(i) / 8.0F, 0, 0.5F); }, prefab);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool renderTextures = caps.hasRenderToTexture;
    // Turning render textures off rules out the imposter, so the pass has mesh trees only and no
    // billboard band.
    caps.hasRenderToTexture = false;
    TreeCameraRenderer renderer(data->GetTreeStore(), Vector3f::zero, 3);
    Zozez::GameObject* eye = MakeObject("Eye", Vector3f(0, 5, 32));
    // A quarter turn about y, in radians, points the camera from +z to +x, along the row of trees.
    eye->QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0, 3.14159265F / 2, 0)));
    Camera* camera = Add<Camera>(*eye);
    // Without render textures trees end at the billboard distance: 20 here.
    renderer.Render(*camera, {}, 20.0F, 5000.0F, 5.0F, 50, 6);
    // The trees stand at x = 0, 8, 16, 24 and so on, with the eye at x = 0 and 5 units up. Tree 2
    // is about 16.8 away and within 20; tree 3 is already more than 24 away.
    EXPECT_EQ(renderer.GetMeshCandidates(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(renderer.GetBandBillboardMesh(), nullptr);
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    renderer.AppendMeshTreeNodes(nodes, bounds);
    // A mesh of two submeshes with three materials: two renderers a tree.
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[0].layer, 6);
    // With two nodes a tree, entry 2 is the first node of tree 1, which stands at 0.125 * 64 = 8.
    EXPECT_NEAR(bounds[2].m_Center.x, 8.0F, 1e-4F);
    // The node gives only const access to its renderer, so the cast is needed to reach its
    // property block.
    auto& meshRenderer = const_cast<TreeMeshIntermediateRenderer&>(static_cast<const TreeMeshIntermediateRenderer&>(*nodes[0].renderer));
    EXPECT_EQ(meshRenderer.GetLightmapIndex(), 254);
    // Full weight, still air, unit scale, a white tint: the material's own colour and cutoff.
    const MaterialPropertyBlock& properties = meshRenderer.Properties();
    ASSERT_NE(properties.FindFloat(PropertyNameToID("_SquashAmount")), nullptr);
    EXPECT_EQ(*properties.FindFloat(PropertyNameToID("_SquashAmount")), 1.0F);
    EXPECT_NEAR(*properties.FindFloat(PropertyNameToID("_Cutoff")), 0.3F, 1e-6F);
    EXPECT_EQ(*properties.FindVector(PropertyNameToID("_Wind")), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(*properties.FindVector(PropertyNameToID("_Scale")), Vector4f(1, 1, 1, 1));
    caps.hasRenderToTexture = renderTextures;

    // Removing trees near the camera leaves the rest to the renderer after a rebuild.
    data->GetTreeStore().RemoveTrees(0.0F, 0.5F, 0.2F, -1);
    renderer.RebuildFromStore();
    renderer.Render(*camera, {}, 20.0F, 5000.0F, 5.0F, 50, 6);
    // Indices close up after the removal: candidate 0 is now the tree that was number 2, and the
    // next one is still beyond 20.
    EXPECT_EQ(renderer.GetMeshCandidates(), (std::vector<int>{0}));
}

TEST_F(TreeRendererTest, FarLeavesDrawAsBatchesAndStragglersFarToNear)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool renderTextures = caps.hasRenderToTexture;
    caps.hasRenderToTexture = true;
    Zozez::GameObject* prefab = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)));
    // A far cluster of 600 (two leaves), and a leaf of a near tree with 4 trees behind it
    // between the cross-fade end and the cluster.
    TerrainData* data = MakeForest(605, [](int i) {
        // The cluster is a grid of 30 by 20 trees that starts at x = 51.2, far beyond the end of
        // the fade at 10 + 2 = 12.
        if (i < 600)
            return Vector3f(0.8F + 0.15F * float(i % 30) / 30.0F, 0, 0.4F + 0.2F * float(i / 30) / 20.0F);
        if (i == 600)
            return Vector3f(0.1F, 0, 0.5F);
        // These four stand at x = 16, 19.2, 22.4 and 25.6. They are past the fade, but they share
        // a leaf with the near tree at 6.4, so that leaf cannot be drawn as one far batch and they
        // go into the per-tree band.
        return Vector3f(0.25F + 0.05F * float(i - 601), 0, 0.5F);
    }, prefab);
    {
        TreeCameraRenderer renderer(data->GetTreeStore(), Vector3f::zero, -1);
        ASSERT_NE(renderer.GetImposter(), nullptr);
        Zozez::GameObject* eye = MakeObject("Eye", Vector3f(0, 5, 32));
        eye->QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0, 3.14159265F / 2, 0)));
        Camera* camera = Add<Camera>(*eye);
        renderer.Render(*camera, {}, 10.0F, 5000.0F, 2.0F, 50, 0);
        if (!renderer.GetImposter()->IsAvailable())
            GTEST_SKIP() << "no render textures on this device";
        EXPECT_EQ(renderer.GetMeshCandidates(), (std::vector<int>{600}));
        EXPECT_EQ(renderer.GetDrawnLeafCount(), 2u);
        const Mesh* band = renderer.GetBandBillboardMesh();
        ASSERT_NE(band, nullptr);
        // Four stragglers at four vertices each; the near tree adds no quad because it is closer
        // than the start of the fade.
        ASSERT_EQ(band->GetVertexCount(), 16u);
        // Far to near: the trees stand further along x the higher their index.
        StrideIterator<Vector3f> pivots = band->GetVertexBegin();
        const float size = data->GetHeightmap().GetSize().x;
        // Each quad repeats its pivot in four vertices, so quad k starts at vertex 4k. Quad 0 must
        // be the last tree placed, at 0.40 * 64 = 25.6, and quad 3 the one at 16.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(pivots[size_t(k) * 4].x, (0.25F + 0.05F * float(3 - k)) * size, 1e-3F) << k;
        // One batch a leaf and one for the band.
        EXPECT_EQ(camera->GetIntermediateRenderers().GetRendererCount(), 3u);
        // The camera's list is emptied while the tree renderer and its meshes still exist, since
        // the renderer is destroyed at the end of this scope.
        camera->GetIntermediateRenderers().Clear(0);
    }
    caps.hasRenderToTexture = renderTextures;
}

TEST_F(TreeRendererTest, AFarLeafSortsItsQuadsBackToFrontOncePerSector)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool renderTextures = caps.hasRenderToTexture;
    caps.hasRenderToTexture = true;
    Zozez::GameObject* prefab = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)));
    // One leaf of four trees; the last stands farthest north-east.
    const Vector3f places[4] = {{0.8F, 0, 0.8F}, {0.9F, 0, 0.8F}, {0.8F, 0, 0.9F}, {0.9F, 0, 0.9F}};
    TerrainData* data = MakeForest(4, [&](int i) { return places[i]; }, prefab);
    {
        TreeCameraRenderer renderer(data->GetTreeStore(), Vector3f::zero, -1);
        Zozez::GameObject* eye = MakeObject("Eye", Vector3f(0, 5, 0));
        // An eighth of a turn points the camera north-east, straight at the leaf from the
        // terrain's corner.
        eye->QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0, 3.14159265F / 4, 0)));
        Camera* camera = Add<Camera>(*eye);
        renderer.Render(*camera, {}, 10.0F, 5000.0F, 2.0F, 50, 0);
        if (!renderer.GetImposter()->IsAvailable())
            GTEST_SKIP() << "no render textures on this device";
        ASSERT_EQ(renderer.GetDrawnLeafCount(), 1u);
        // Four trees do not need splitting, so the root is itself the leaf. The reference is used
        // again after the second pass.
        const TreeSplitTree& leaf = *renderer.GetSplitTree();
        EXPECT_EQ(leaf.currentSector, 6); // south-west of the leaf
        Mesh* mesh = leaf.billboardMesh.Get();
        ASSERT_NE(mesh, nullptr);
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        // Four quads of six indices. Only the first and last quads are compared: trees 1 and 2
        // both have x + z = 1.7, so their order relative to each other is a tie.
        ASSERT_EQ(triangles.size(), 24u);
        // Ascending -x - z: the north-east tree first, the south-west one last.
        EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.begin() + 6),
                  (std::vector<uint32_t>{12, 13, 14, 14, 13, 15}));
        EXPECT_EQ(std::vector<uint32_t>(triangles.end() - 6, triangles.end()), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));

        // Within the same sector the order is not rebuilt (a marked order survives).
        const uint16_t mark[6] = {0, 1, 2, 2, 1, 3};
        mesh->SetTriangles(mark, 6, 0, 0, kSetTrianglesIndices16);
        // The batches of the first pass are dropped before the same camera is rendered again.
        camera->GetIntermediateRenderers().Clear(0);
        // The eye moves, but stays south-west of the leaf, which begins at 51.2 on both axes.
        eye->QueryComponent<Transform>()->SetPosition(Vector3f(3, 5, 1));
        renderer.Render(*camera, {}, 10.0F, 5000.0F, 2.0F, 50, 0);
        ASSERT_EQ(leaf.billboardMesh.Get(), mesh);
        mesh->GetTriangles(triangles);
        EXPECT_EQ(triangles.size(), 6u);
        camera->GetIntermediateRenderers().Clear(0);
    }
    caps.hasRenderToTexture = renderTextures;
}

TEST_F(TreeRendererTest, AnAddedTreeJoinsItsLeafUntilTheLeafHoldsTwiceTheLimit)
{
    Zozez::GameObject* prefab = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)));
    // The two counts sit on either side of the limit: a leaf of 999 takes one more and holds 1000,
    // while a leaf of 1000 is full and makes the renderer build its bins again.
    for (const int before : {999, 1000})
    {
        // Every tree at one point: the bins cannot split, one leaf holds them all.
        TerrainData* data = MakeForest(before, [](int) { return Vector3f(0.5F, 0, 0.5F); }, prefab);
        TreeCameraRenderer renderer(data->GetTreeStore(), Vector3f::zero, -1);
        const TreeSplitTree* root = renderer.GetSplitTree();
        ASSERT_NE(root, nullptr);
        TreeInstance tree;
        tree.position = Vector3f(0.5F, 0, 0.5F);
        // The tree has to be in the store first, because AppendNewestTree takes no argument and
        // reads the new tree from there.
        data->GetTreeStore().GetTreeInstances().push_back(tree);
        renderer.AppendNewestTree();
        if (before < 1000)
            EXPECT_EQ(renderer.GetSplitTree(), root) << "joined the leaf";
        else
            EXPECT_NE(renderer.GetSplitTree(), root) << "the bins were built again";
        // Even after a rebuild the root is one leaf with all 1001 trees, since they share a point.
        EXPECT_EQ(renderer.GetSplitTree()->instances.size(), size_t(before + 1));
        // Renderers are appended for the new tree only.
        EXPECT_EQ(renderer.GetRendererNodes().size(), size_t(before + 1));
    }
}

TEST_F(TreeRendererTest, TreeComponentsHandTheWindInTheirOwnAxesToTheirMeshRenderer)
{
    Zozez::GameObject* holder = MakeObject("wind");
    WindZone zone;
    // The zone is a plain local object without a game object of its own, so its transform is
    // borrowed from the holder.
    zone.m_Transform = &TransformOf(*holder); // forward +z
    zone.m_Strength = 3.0F;
    zone.m_Turbulence = 0.25F;
    zone.m_PulseMagnitude = 0.0F;

    // Turned 90 degrees about y: the wind along world +z is along the tree's -x.
    Zozez::GameObject* tree = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)));
    // A half angle of 45 degrees gives sine and cosine of 0.7071, so this is the quarter turn
    // about y.
    TransformOf(*tree).SetRotation(Quaternionf(0.0F, 0.70710677F, 0.0F, 0.70710677F));
    Tree* component = Add<Tree>(*tree);
    component->OnWillRenderObject();
    const Vector4f* wind = tree->QueryComponent<MeshRenderer>()->GetPropertyBlock().FindVector(PropertyNameToID("_Wind"));
    ASSERT_NE(wind, nullptr);
    // The strength of 3 becomes the length of the vector, and the fourth component carries the
    // turbulence of 0.25. With the pulse at zero there is nothing else to add to either.
    EXPECT_NEAR(wind->x, -3.0F, 1e-5F);
    EXPECT_NEAR(wind->z, 0.0F, 1e-5F);
    EXPECT_NEAR(wind->w, 0.25F, 1e-6F);

    // Still air: the wind is zero.
    zone.m_Strength = 0.0F;
    zone.m_Turbulence = 0.0F;
    component->OnWillRenderObject();
    // Looked up again instead of reusing the old pointer, because the component has written to the
    // property block in between.
    wind = tree->QueryComponent<MeshRenderer>()->GetPropertyBlock().FindVector(PropertyNameToID("_Wind"));
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(*wind, Vector4f(0, 0, 0, 0));

    // Only exactly a mesh renderer takes it.
    Zozez::GameObject* skinned = MakeObject("Skinned");
    SkinnedMeshRenderer* renderer = Add<SkinnedMeshRenderer>(*skinned);
    Add<Tree>(*skinned)->OnWillRenderObject();
    // A null result means the property was never written, which differs from still air, where it
    // is present and zero.
    EXPECT_EQ(renderer->GetPropertyBlock().FindVector(PropertyNameToID("_Wind")), nullptr);
}

TEST_F(TreeRendererTest, TheFirstTreeReplacesEachTreeRendererAndLaterOnesJoinIt)
{
    Zozez::GameObject* prefab = MakeTreePrefab(AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 1, 0.5F)));
    TerrainData* data = MakeForest(0, {}, prefab);
    // The terrain is referred to by a handle, which is resolved to a pointer for use here and
    // handed back to Cleanup at the end.
    const TerrainHandle handle = NativeTerrain::Construct(MakeObject("Terrain"));
    NativeTerrain* terrain = NativeTerrain::Resolve(handle);
    terrain->SetTerrainData(data);
    TerrainManager::Get()->RegisterTerrain(terrain);
    PatchCameraView view;
    view.position = Vector3f(10, 10, 10);
    const int camera = 0;
    // Preparing for a camera creates the terrain's renderer set for it, and with it a tree
    // renderer, even though there are no trees yet.
    TerrainManager::Get()->PrepareTerrainsForCamera(&camera, ~0u, view);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
    const TreeCameraRenderer* empty = terrain->GetRendererSets()[0].treeRenderer.get();
    // With an empty store there are no bins, so the split tree is null and must be tested before
    // use.
    EXPECT_EQ(empty->GetSplitTree(), nullptr);

    TreeInstance tree;
    tree.position = Vector3f(0.5F, 0, 0.5F);
    terrain->AddTreeInstance(tree);
    // Fetched again, because adding the first tree replaced the renderer; the earlier pointer must
    // not be followed from here on.
    const TreeCameraRenderer* first = terrain->GetRendererSets()[0].treeRenderer.get();
    ASSERT_NE(first->GetSplitTree(), nullptr);
    EXPECT_EQ(first->GetRendererNodes().size(), 1u); // one material: one renderer a tree
    tree.position = Vector3f(0.25F, 0, 0.5F);
    terrain->AddTreeInstance(tree);
    // Once there are bins to join, the same renderer is kept and grows, so pointers to it stay
    // valid across further additions.
    EXPECT_EQ(terrain->GetRendererSets()[0].treeRenderer.get(), first);
    EXPECT_EQ(first->GetRendererNodes().size(), 2u);

    // The radius of 0.01 is 0.64 units around the first tree. The second is 0.25 of the terrain
    // away, 16 units, and survives.
    terrain->RemoveTrees(0.5F, 0.5F, 0.01F, -1);
    EXPECT_EQ(first->GetRendererNodes().size(), 1u);
    // The manager was given this pointer, so the terrain is unregistered before Cleanup disposes
    // of it.
    TerrainManager::Get()->UnregisterTerrain(terrain);
    NativeTerrain::Cleanup(handle);
}
