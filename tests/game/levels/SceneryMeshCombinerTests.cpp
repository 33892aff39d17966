// The scenery combiner in the headless player: depth groups and the depth-key list, material
// groups, the vertex budget splitting a group (and a mesh past it left alone), what becomes
// of the sources, the depth bands, and the unused assets unloaded one frame later.

#include "tests/game/GameTestPlayer.h"
#include "tests/game/screens/ShippedData.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "game/core/AssetReference.h"
#include "game/core/BundleCache.h"
#include "game/levels/AssetUnloader.h"
#include "game/levels/LevelNames.h"
#include "game/levels/SceneryMeshCombiner.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace SceneryMeshCombinerTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using Material = ZozezEngine::Material;
using Shader = ZozezEngine::Shader;

// The texture is set only when one is given, so two materials can share a name and differ in their
// texture alone, as the two "ground" materials of the merge test do.
ZozezEngine::Material* MakeMaterial(const char* name, Texture* texture = nullptr)
{
    ZozezEngine::Material* material = MakePlainMaterial(name);
    if (texture != nullptr)
        material->set_mainTexture(texture);
    return material;
}

// A strip of vertexCount vertices along x from x0, with one triangle.
Mesh* MakeMesh(int32_t vertexCount, float x0 = 0.0F)
{
    // Vertex i stands at x0 + i % 3 along x and rises by 0.001 for every three vertices, so vertex
    // 1 is at (1, 0, 0) and vertex 4 at (1, 0.001, 0) when x0 is 0. Even a strip of 65,534
    // vertices stays under 22 units high.
    auto* vertices = Managed::Array<Vector3>::New(vertexCount);
    for (int32_t i = 0; i < vertexCount; ++i)
        (*vertices)[i] = Vector3(x0 + float(i % 3), float(i / 3) * 0.001F, 0.0F);
    // The triangle uses vertices 0 to 2, so vertexCount must be at least 3.
    auto* triangles = Managed::Array<int32_t>::New(3);
    (*triangles)[0] = 0;
    (*triangles)[1] = 1;
    (*triangles)[2] = 2;
    Mesh* mesh = Mesh::New();
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    return mesh;
}

// The id of a mesh nothing refers to.
int32_t MakeUnusedMeshId()
{
    // Only the id leaves this function. A test looks it up with IDToPointer later, which gives
    // null once the mesh has been unloaded, so no pointer to a freed mesh is needed.
    return MakeMesh(3)->GetInstanceID();
}

// Runs a frame and lets the loading queue finish what the frame asked of it.
void FrameAndLoadingQueue()
{
    // The frame has to come first: the wait can only finish what is already queued. A request made
    // in a later frame needs another call, which is why some tests call this twice in a row.
    RunGameFrame();
    GetPreloadManager().WaitForAll();
}

// Tests build tagged objects with Tagged and Piece, run the pass with Combine and then look for
// its results by name across the whole scene. Whatever one test leaves in the scene would
// therefore show up in the counts of the next.
class SceneryMeshCombinerTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartGameTestPlayer(nullptr);
        // The flag is static because the test framework makes a new fixture object for each test,
        // while the tags are registered once for the whole process. The player start above it
        // still runs for each test.
        static bool tagged = false;
        if (tagged)
            return;
        tagged = true;
        // The tags are registered before a test body runs, since Tagged and Piece set them by
        // name. Each needs a slot of its own, here 40 to 42 past the first user tag.
        RegisterTag(kFirstUserTag + 40, LevelNames::kSceneryTag);
        RegisterTag(kFirstUserTag + 41, LevelNames::kSceneryPieceTag);
        RegisterTag(kFirstUserTag + 42, LevelNames::kSceneryBandTag);
    }

    void TearDown() override
    {
        // The combiner creates these objects itself, so the fixture removes them by searching for
        // them. Combined returns a separate list, so destroying objects while walking it is fine,
        // and destroying them immediately leaves nothing for the next test's search.
        for (GameObject* combined : Combined())
            Object::DestroyImmediate(combined);
        GameTest::TearDown();
    }

    GameObject* Tagged(const char* name, const char* tag, Vector3 at)
    {
        GameObject* object = Make(name);
        object->set_tag(Managed::NewString(tag));
        object->get_transform()->set_position(at);
        return object;
    }

    // A renderer of the material with a mesh, as a child of parent when given.
    GameObject* Piece(const char* tag, Vector3 at, ZozezEngine::Material* material, Mesh* mesh,
                      GameObject* parent = nullptr)
    {
        // The position is set before the parent, and setting the parent keeps the place in the
        // world. So "at" is a world position for nested pieces too: a piece at z 2 under a root at
        // z 2 stays at z 2 and does not go to 4.
        GameObject* piece = Tagged("piece", tag, at);
        if (parent != nullptr)
            piece->get_transform()->set_parent(parent->get_transform());
        piece->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
        // The shared material is set, so that a test can compare a combined object's material with
        // the one it made, by pointer.
        piece->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
        return piece;
    }

    SceneryMeshCombiner* Combine()
    {
        // The holder is inactive while the component is added, which delays the combiner's waking
        // until SetActive(true). The pass runs inside that call: tests read the combined meshes
        // right after Combine, without a frame. Everything that should be merged must therefore
        // exist before this is called.
        GameObject* holder = Make("combiner");
        holder->SetActive(false);
        auto* combiner = holder->AddComponent<SceneryMeshCombiner>();
        holder->SetActive(true);
        return combiner;
    }

    // The combined objects in the scene, by name.
    static std::vector<GameObject*> Combined()
    {
        std::vector<GameObject*> found;
        auto* filters = Object::FindObjectsOfType(TypeOf<MeshFilter>());
        for (Object* object : *filters)
        {
            GameObject* gameObject = static_cast<MeshFilter*>(object)->get_gameObject();
            // Searching backwards from position 0 can only match at the start of the name, so this
            // is a test for the prefix, and a prefix further inside a name does not count.
            if (Managed::ToUtf8(gameObject->get_name()).rfind(LevelNames::kCombinedPrefix, 0) == 0)
                found.push_back(gameObject);
        }
        return found;
    }

    static std::vector<int32_t> CombinedVertexCounts()
    {
        // The counts are sorted because the order in which the search returns objects is not
        // something to rely on. Expected lists must be written in ascending order, and equal
        // counts are kept as separate entries.
        std::vector<int32_t> counts;
        for (GameObject* combined : Combined())
            counts.push_back(combined->GetComponent<MeshFilter>()->get_sharedMesh()->get_vertexCount());
        std::sort(counts.begin(), counts.end());
        return counts;
    }
};

TEST_F(SceneryMeshCombinerTest, DepthGroupsGoByNameAndDepthKeyAndTheKeyListIsAscending)
{
    // The depth key is z times 100 with the fraction cut off: 0.5 gives 50, 0.509 gives 50
    // (rounding would give 51), 1.234 gives 123. Rocks at -0.3 and -1.5 have keys -30 and -150 and
    // yet form one group.
    const char* tag = LevelNames::kSceneryTag;
    GameObject* a = Tagged("Hills", tag, Vector3(0, 0, 0.5F));
    GameObject* b = Tagged("Trees", tag, Vector3(0, 0, 1.234F));
    GameObject* c = Tagged("Hills", tag, Vector3(3, 0, 0.509F));
    GameObject* d = Tagged("Hills", tag, Vector3(0, 0, 2.0F));
    GameObject* e = Tagged("Rocks", tag, Vector3(0, 0, -0.3F));
    GameObject* f = Tagged("Rocks", tag, Vector3(0, 0, -1.5F));
    // These objects have no pieces below them, so the pass run here merges nothing and leaves all
    // six in place for the direct call that follows.
    SceneryMeshCombiner* combiner = Combine();

    SceneryMeshCombiner::GroupList* groups = combiner->CollectDepthGroups();
    std::vector<std::vector<GameObject*>> seen;
    for (SceneryMeshCombiner::ObjectList* group : *groups)
    {
        // Neither the order of the groups nor that of their members is being tested, so both are
        // sorted by address. The expected lists get the same sorting, because addresses need not
        // follow the order in which the objects were made.
        std::vector<GameObject*> members(group->begin(), group->end());
        std::sort(members.begin(), members.end());
        seen.push_back(members);
    }
    std::sort(seen.begin(), seen.end());
    std::vector<std::vector<GameObject*>> expected = {{a, c}, {b}, {d}, {e, f}};
    for (auto& group : expected)
        std::sort(group.begin(), group.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, seen) << "z 0.5 and 0.509 share key 50; negative keys group by name alone";
    // Each key is listed once, although two objects give 50 and the groups have been collected
    // twice by now. Key 0 is in the list although no object stands at z 0.
    SceneryMeshCombiner::KeyList* keys = combiner->depthKeys;
    EXPECT_EQ((std::vector<int32_t>{-150, -30, 0, 50, 123, 200}), std::vector<int32_t>(keys->begin(), keys->end()));
}

TEST_F(SceneryMeshCombinerTest, PiecesMergeByMaterialAndTextureIntoFewerObjectsInTheSamePlaces)
{
    Texture2D* grass = Texture2D::New(2, 2);
    grass->set_name(Managed::NewString("grass"));
    Texture2D* sand = Texture2D::New(2, 2);
    sand->set_name(Managed::NewString("sand"));
    ZozezEngine::Material* plain = MakeMaterial("plain");
    // Same name as the next material, with a different texture. Grouping by name alone would give
    // one mesh of 27 vertices where 12 and 15 are expected.
    ZozezEngine::Material* grassy = MakeMaterial("ground", grass);
    ZozezEngine::Material* sandy = MakeMaterial("ground", sand);
    const char* piece = LevelNames::kSceneryPieceTag;

    GameObject* root = Tagged("Hills", LevelNames::kSceneryTag, Vector3(0, 0, 2.0F));
    GameObject* first = Piece(piece, Vector3(1, 0, 2.0F), plain, MakeMesh(6), root);
    GameObject* nested = Piece(piece, Vector3(5, 1, 2.0F), plain, MakeMesh(9), first);
    GameObject* solid = Piece(piece, Vector3(-2, 0, 2.0F), plain, MakeMesh(3), root);
    // The collider does not keep this piece out of the merge: its 3 vertices are part of the 22
    // expected below. It only changes what happens to the source object afterwards.
    solid->AddComponent<BoxCollider>();
    Piece(piece, Vector3(0, 4, 2.0F), grassy, MakeMesh(12), root);
    Piece(piece, Vector3(0, 6, 2.0F), sandy, MakeMesh(15), root);
    // If this object were taken, the plain mesh would have 25 vertices and not 22.
    GameObject* untagged = Piece("Untagged", Vector3(0, 8, 2.0F), plain, MakeMesh(3), root);
    // The walk goes on below a child it did not take.
    Piece(piece, Vector3(0, 10, 2.0F), plain, MakeMesh(4), untagged);
    // It has the piece tag and the plain material but no mesh to give, so it must neither add
    // vertices nor stop the rest of its group from merging.
    GameObject* empty = Tagged("bare", piece, Vector3(0, 9, 2.0F));
    empty->get_transform()->set_parent(root->get_transform());
    empty->AddComponent<MeshRenderer>()->set_sharedMaterial(plain);
    // Taken before the pass, because the source is gone a frame later. The local point (1, 0, 0)
    // is vertex 1 of the strip, which stands at (6, 1, 2) in the world since the piece is at (5,
    // 1, 2).
    const Vector3 nestedWorld = nested->get_transform()->TransformPoint(Vector3(1, 0, 0));

    Combine();
    // One object per material and texture: plain (6 + 9 + 3 + 4), ground|grass, ground|sand.
    EXPECT_EQ((std::vector<int32_t>{12, 15, 22}), CombinedVertexCounts());
    GameObject* plainCombined = nullptr;
    for (GameObject* combined : Combined())
        if (combined->GetComponent<MeshRenderer>()->get_sharedMaterial() == plain)
            plainCombined = combined;
    ASSERT_NE(nullptr, plainCombined);
    EXPECT_EQ(std::string(LevelNames::kCombinedPrefix) + "plain", Managed::ToUtf8(plainCombined->get_name()));
    EXPECT_EQ(LevelNames::kCombinedMeshName,
              Managed::ToUtf8(plainCombined->GetComponent<MeshFilter>()->get_sharedMesh()->get_name()));
    EXPECT_FLOAT_EQ(2.0F, plainCombined->get_transform()->get_position().z) << "the combined object stands at the depth";
    // The nested piece's second vertex, where it stood in the world.
    Managed::Array<Vector3>* vertices = plainCombined->GetComponent<MeshFilter>()->get_sharedMesh()->get_vertices();
    // The pieces are joined in the order of the walk, so the 6 vertices of the first piece come
    // before those of the nested one, and index 7 is the nested piece's vertex 1. Going through
    // the combined object's transform checks the mesh and the object's place together.
    const Vector3 combinedWorld = plainCombined->get_transform()->TransformPoint((*vertices)[6 + 1]);
    EXPECT_NEAR(nestedWorld.x, combinedWorld.x, 1e-4F);
    EXPECT_NEAR(nestedWorld.y, combinedWorld.y, 1e-4F);
    EXPECT_NEAR(nestedWorld.z, combinedWorld.z, 1e-4F);

    // The id is kept because the pointer must not be used once the object is destroyed. The check
    // follows a frame, by which time the sources have been removed.
    const int32_t firstId = first->GetInstanceID();
    RunGameFrame();
    EXPECT_EQ(nullptr, ::Object::IDToPointer(firstId)) << "combined sources go";
    ASSERT_TRUE(IsAlive(solid)) << "a source with a collider stays";
    EXPECT_FALSE(solid->GetComponent<MeshRenderer>()->get_enabled());
    // The piece stood at z 2 and the group's depth is 2, which leaves 0. Its x stays at -2, so the
    // shift is not applied along x.
    EXPECT_FLOAT_EQ(0.0F, solid->get_transform()->get_position().z) << "moved back by the depth";
    EXPECT_FLOAT_EQ(-2.0F, solid->get_transform()->get_position().x);
    ASSERT_TRUE(IsAlive(untagged));
    EXPECT_TRUE(untagged->GetComponent<MeshRenderer>()->get_enabled()) << "only the piece tag is combined";
    EXPECT_TRUE(IsAlive(empty)) << "a renderer without a mesh filter is grouped, not combined";
}

TEST_F(SceneryMeshCombinerTest, AGroupSplitsAtTheVertexBudgetAndAMeshPastItStaysVisible)
{
    ZozezEngine::Material* plain = MakeMaterial("plain");
    GameObject* root = Tagged("Far", LevelNames::kSceneryTag, Vector3(0, 0, 0));
    const char* piece = LevelNames::kSceneryPieceTag;
    // 30,000 + 30,000 fit; the 10,000 after them would not, and the batch closes there
    // although the 1,000 at the end would still fit it. 10,000 and then 65,533 close the
    // next two batches the same way.
    Piece(piece, Vector3(0, 0, 0), plain, MakeMesh(30000), root);
    Piece(piece, Vector3(0, 1, 0), plain, MakeMesh(30000), root);
    Piece(piece, Vector3(0, 2, 0), plain, MakeMesh(10000), root);
    // One vertex more than the largest mesh that is still merged: the piece after it, with 65,533,
    // gets a combined object of its own, while this one gets none.
    GameObject* huge = Piece(piece, Vector3(0, 3, 0), plain, MakeMesh(65534), root);
    Piece(piece, Vector3(0, 4, 0), plain, MakeMesh(65533), root);
    Piece(piece, Vector3(0, 5, 0), plain, MakeMesh(1000), root);

    Combine();
    // In the order of the pieces the batches are 60,000, then 10,000, then 65,533, then 1,000.
    // Filling an earlier batch with the last piece would give 61,000 or 11,000 and no batch of
    // 1,000.
    EXPECT_EQ((std::vector<int32_t>{1000, 10000, 60000, 65533}), CombinedVertexCounts());
    RunGameFrame();
    ASSERT_TRUE(IsAlive(huge));
    EXPECT_TRUE(huge->GetComponent<MeshRenderer>()->get_enabled()) << "a mesh past the budget is left as it was";
}

TEST_F(SceneryMeshCombinerTest, BandObjectsCombineInBandsBelowEachDepthKey)
{
    ZozezEngine::Material* plain = MakeMaterial("plain");
    const char* band = LevelNames::kSceneryBandTag;
    // Depth keys 0 and 100 (from a scenery object at z 1): the band below 0 holds z -0.8, -0.5
    // and -0.2, the band below 100 holds z 0.3; z 1.5 is below no key and stays.
    Tagged("Marker", LevelNames::kSceneryTag, Vector3(0, 0, 1.0F));
    Piece(band, Vector3(0, 0, -0.5F), plain, MakeMesh(3));
    Piece(band, Vector3(0, 0, -0.8F), plain, MakeMesh(3));
    Piece(band, Vector3(0, 0, -0.2F), plain, MakeMesh(6));
    Piece(band, Vector3(0, 0, 0.3F), plain, MakeMesh(9));
    GameObject* behind = Piece(band, Vector3(0, 0, 1.5F), plain, MakeMesh(12));
    SceneryMeshCombiner* combiner = Combine();
    // The 12 is 6 + 3 + 3 from the band below 0, and the 9 is the single object of the band below
    // 100, which gets a combined object even on its own. The object at z 1.5 also has 12 vertices,
    // so merging it would show as a third entry.
    EXPECT_EQ((std::vector<int32_t>{9, 12}), CombinedVertexCounts());
    // A combined object stands at the running pairwise mean of its members' depths, taken in
    // band order (-0.2, -0.5, -0.8): ((-0.2 - 0.5) / 2 - 0.8) / 2.
    std::vector<float> depths;
    for (GameObject* combined : Combined())
        depths.push_back(combined->get_transform()->get_position().z);
    std::sort(depths.begin(), depths.end());
    ASSERT_EQ(2U, depths.size());
    // The order of the members matters to this mean. Taken in the order they were created (-0.5,
    // -0.8, -0.2) it would be -0.425, so the value also shows that the band was sorted first.
    EXPECT_NEAR(-0.575F, depths[0], 1e-5F);
    EXPECT_NEAR(0.3F, depths[1], 1e-5F);
    RunGameFrame();
    ASSERT_TRUE(IsAlive(behind));
    EXPECT_TRUE(behind->GetComponent<MeshRenderer>()->get_enabled());

    // The bands are ordered by decreasing key.
    Piece(band, Vector3(0, 0, -0.7F), plain, MakeMesh(3));
    Piece(band, Vector3(0, 0, -0.1F), plain, MakeMesh(3));
    // The frame above has removed the merged sources, so this direct call finds only the two new
    // objects and the one at z 1.5. The band below 100 has no members left and yields no empty
    // group.
    SceneryMeshCombiner::GroupList* bands = combiner->CollectLayerGroups();
    ASSERT_EQ(1, bands->get_Count()) << "the depth keys are 0 and 100; z 1.5 is below neither";
    SceneryMeshCombiner::ObjectList* first = bands->get_Item(0);
    ASSERT_EQ(2, first->get_Count());
    EXPECT_FLOAT_EQ(-0.1F, first->get_Item(0)->get_transform()->get_position().z);
    EXPECT_FLOAT_EQ(-0.7F, first->get_Item(1)->get_transform()->get_position().z);
}

// Without outer scenery the key list is just 0: band objects in front of it (negative keys)
// form one band, those at 0 or behind stay as they are.
TEST_F(SceneryMeshCombinerTest, WithoutOuterSceneryOnlyBandObjectsInFrontOfZeroCombine)
{
    ZozezEngine::Material* plain = MakeMaterial("plain");
    const char* band = LevelNames::kSceneryBandTag;
    Piece(band, Vector3(0, 0, -0.5F), plain, MakeMesh(3));
    Piece(band, Vector3(2, 0, -0.01F), plain, MakeMesh(6));
    GameObject* atZero = Piece(band, Vector3(4, 0, 0.0F), plain, MakeMesh(9));
    GameObject* behind = Piece(band, Vector3(6, 0, 0.2F), plain, MakeMesh(12));
    SceneryMeshCombiner* combiner = Combine();
    // The 9 is 3 + 6 from the two objects in front of zero. The object at zero has 9 vertices too,
    // so merging it would add a second entry; it stays out because a band takes only keys strictly
    // below its own.
    EXPECT_EQ((std::vector<int32_t>{9}), CombinedVertexCounts());
    // No object has the scenery tag, so there are no depth groups, and the key list still holds
    // its 0.
    EXPECT_EQ(0, combiner->CollectDepthGroups()->get_Count());
    EXPECT_EQ((std::vector<int32_t>{0}),
              std::vector<int32_t>(combiner->depthKeys->begin(), combiner->depthKeys->end()));
    RunGameFrame();
    for (GameObject* left : {atZero, behind})
    {
        ASSERT_TRUE(IsAlive(left));
        EXPECT_TRUE(left->GetComponent<MeshRenderer>()->get_enabled());
    }
}

TEST_F(SceneryMeshCombinerTest, UnusedAssetsAreUnloadedOneFrameAfterThePass)
{
    ZozezEngine::Material* plain = MakeMaterial("plain");
    GameObject* root = Tagged("Hills", LevelNames::kSceneryTag, Vector3(0, 0, 0));
    Piece(LevelNames::kSceneryPieceTag, Vector3(0, 0, 0), plain, MakeMesh(3), root);
    const int32_t unusedId = MakeUnusedMeshId();
    Combine();
    EXPECT_NE(nullptr, ::Object::IDToPointer(unusedId)) << "not within the pass";
    // Asked for one frame after the pass; the unload completes on the loading queue after it.
    FrameAndLoadingQueue();
    // The second round covers a request that is made only in the second frame. The test thus pins
    // the unload to after the pass and within two rounds.
    FrameAndLoadingQueue();
    EXPECT_EQ(nullptr, ::Object::IDToPointer(unusedId));
}

// Adds an unloader to the combiner fixture's material and mesh helpers. The tests steer it through
// the static state of BundleCache: the two flags and the Ready event.
class AssetUnloaderTest : public SceneryMeshCombinerTest
{
protected:
    void TearDown() override
    {
        // The flags and the event are static and outlive a test. Without the reset, the next test
        // would begin with the bundles already marked as started or ready, or with this test's
        // handlers still on the event.
        BundleCache::Reset();
        SceneryMeshCombinerTest::TearDown();
    }

    // An unloader whose map gives the material back the texture at the resources path.
    AssetUnloader* MakeUnloader(ZozezEngine::Material* material, const char* path)
    {
        // As in Combine, the holder stays inactive until the map has its entry, so the unloader
        // cannot wake with a map that is still being filled.
        GameObject* holder = Make("unloader");
        holder->SetActive(false);
        auto* unloader = holder->AddComponent<AssetUnloader>();
        unloader->textures->Add(material, AssetReference::New(nullptr, Managed::NewString(path)));
        holder->SetActive(true);
        return unloader;
    }
};

TEST_F(AssetUnloaderTest, WithTheBundlesReadyItUnloadsAtItsStartAndGivesMaterialsTheirTextures)
{
    Texture2D* tint = Texture2D::New(2, 2);
    // Registered in lower case and asked for as "Scenery/Tint", so the test also depends on the
    // lookup ignoring case.
    GetResourceManager()->AddResource("scenery/tint", tint->GetInstanceID());
    ZozezEngine::Material* material = MakeMaterial("painted");
    const int32_t unusedId = MakeUnusedMeshId();
    // Both flags are set before the frame in which the unloader starts; with ready false it would
    // wait for the event, as the last test of this fixture shows.
    BundleCache::started = true;
    BundleCache::ready = true;
    AssetUnloader* unloader = MakeUnloader(material, "Scenery/Tint");
    const int32_t holderId = unloader->get_gameObject()->GetInstanceID();
    RunGameFrame();
    EXPECT_EQ(tint, material->get_mainTexture());
    EXPECT_EQ(nullptr, ::Object::IDToPointer(holderId)) << "it removes itself";
    FrameAndLoadingQueue();
    EXPECT_EQ(nullptr, ::Object::IDToPointer(unusedId));
}

// A map entry without a texture reference, or with a material that is gone, fails the unload
// before the object removes itself; an empty map only collects and unloads.
TEST_F(AssetUnloaderTest, AnEntryThatCannotBeResolvedFailsTheUnloadAndTheObjectStays)
{
    BundleCache::started = true;
    // With the bundles not ready, an unloader that starts during a frame only waits. The direct
    // calls to Unload are therefore the only unloads here, and the object that must stay is not
    // removed by a second one.
    BundleCache::ready = false;
    AssetUnloader* empty = MakeUnloader(MakeMaterial("plain"), "Scenery/Nothing");
    empty->textures->Clear();
    const int32_t emptyId = empty->get_gameObject()->GetInstanceID();
    empty->Unload();
    FrameAndLoadingQueue();
    EXPECT_EQ(nullptr, ::Object::IDToPointer(emptyId));

    for (const bool lostMaterial : {false, true})
    {
        SCOPED_TRACE(lostMaterial ? "a destroyed material" : "an empty reference");
        ZozezEngine::Material* material = MakeMaterial("painted");
        AssetUnloader* unloader = MakeUnloader(material, "Scenery/Nothing");
        // Destroying the material leaves its entry in the map with a key whose object is gone; the
        // other case keeps the material and replaces its reference with null.
        if (lostMaterial)
            Object::DestroyImmediate(material);
        else
            unloader->textures->set_Item(material, nullptr);
        const int32_t holderId = unloader->get_gameObject()->GetInstanceID();
        const std::string raised = RaisedBy([unloader] { unloader->Unload(); });
        FrameAndLoadingQueue();
        // A result of 0 means the raised text starts with this exception's name; what follows the
        // name does not matter.
        EXPECT_EQ(0U, raised.rfind("System.NullReferenceException", 0)) << raised;
        EXPECT_NE(nullptr, ::Object::IDToPointer(holderId)) << "it stays";
    }
}

TEST_F(AssetUnloaderTest, ItWaitsForTheBundleCacheAndLeavesItsEventWhenDestroyedFirst)
{
    ZozezEngine::Material* material = MakeMaterial("painted");
    BundleCache::started = true;
    BundleCache::ready = false;
    AssetUnloader* waiting = MakeUnloader(material, "Scenery/Nothing");
    const int32_t waitingId = waiting->get_gameObject()->GetInstanceID();
    RunGameFrame();
    RunGameFrame();
    EXPECT_NE(nullptr, ::Object::IDToPointer(waitingId)) << "still waiting for the bundles";
    ASSERT_NE(nullptr, BundleCache::Ready);

    // It needs the frame below to start and join the event, otherwise its destruction would have
    // nothing to undo. Two handlers are on the event then, and the 1 expected afterwards is the
    // unloader still waiting.
    AssetUnloader* gone = MakeUnloader(material, "Scenery/Nothing");
    RunGameFrame();
    Object::DestroyImmediate(gone->get_gameObject());
    EXPECT_EQ(1, Managed::GetDelegateCallCount(BundleCache::Ready)) << "a destroyed unloader left the event";

    BundleCache::ready = true;
    // The flag is already true and the event is emptied before the handlers run, so each is called
    // once and finds the bundles ready.
    BundlesReadyHandler* handlers = BundleCache::Ready;
    BundleCache::Ready = nullptr;
    Managed::InvokeDelegate(handlers, nullptr);
    RunGameFrame();
    EXPECT_EQ(nullptr, ::Object::IDToPointer(waitingId)) << "unloaded once the bundles were ready";
}
// The shipped game reaches the combiner: Sunset Slope wakes a combiner after its decoration,
// whose prefabs carry the three tags (pieces with renderers under the scenery objects, band
// objects with their own), none with a collider (so the merged sources go), and whose band
// objects lie below a scenery object's depth (so a band takes them).
TEST(ShippedSceneryTest, SunsetSlopeWakesACombinerAfterDecorationItMerges)
{
    using ScreenTests::ReadShippedJson;
    // The tag list below and the prefab map further down refer into these parsed documents, which
    // must therefore stay alive for the whole test.
    const JsonKit::Value tagManager = ReadShippedJson("managers/TagManager.json");
    const std::vector<JsonKit::Value>& tags = tagManager.Find("objects")->items[0].Find("fields")->Find("tags")->items;
    const auto tagValue = [&](const char* name)
    {
        const auto found = std::find_if(tags.begin(), tags.end(), [&](const JsonKit::Value& tag) { return tag.text == name; });
        EXPECT_NE(tags.end(), found) << name;
        // A tag's number is 20000 plus its place in the list, so the third name gives 20002.
        // Prefabs store that number, not the name. A missing name fails the check above and gives
        // a number one past the last listed tag.
        return 20000 + int32_t(found - tags.begin());
    };
    const int32_t sceneryTag = tagValue(LevelNames::kSceneryTag);
    const int32_t pieceTag = tagValue(LevelNames::kSceneryPieceTag);
    const int32_t bandTag = tagValue(LevelNames::kSceneryBandTag);

    const JsonKit::Value prefabFile = ReadShippedJson("assets/levels/SceneryPrefabs.json");
    std::map<std::string, const JsonKit::Value*> prefabs;
    for (const JsonKit::Value& object : prefabFile.Find("objects")->items)
        prefabs[object.Find("id")->text] = &object;
    // Matches the end of the class name, so "Collider" also finds "BoxCollider": 11 - 8 starts the
    // comparison at 3. The length check comes first because the subtraction would wrap around for
    // a shorter name. Only the object's own components are looked at, not those of its children.
    const auto hasComponent = [](const JsonKit::Value& object, const std::string& suffix)
    {
        for (const JsonKit::Value& component : object.Find("components")->items)
        {
            const std::string& kind = component.Find("class")->text;
            if (kind.size() >= suffix.size() && kind.compare(kind.size() - suffix.size(), suffix.size(), suffix) == 0)
                return true;
        }
        return false;
    };
    const auto tagOf = [](const JsonKit::Value& object) { return object.Find("fields")->Find("m_Tag")->integer; };

    const JsonKit::Value level = ReadShippedJson("levels/b01.json");
    const std::vector<JsonKit::Value>& nodes = level.Find("nodes")->items;
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ("SceneryCombinerPrefab", nodes.back().Find("prefab")->text) << "it wakes after what it merges";
    int32_t sceneryPieces = 0;
    // Starts at 0 because key 0 is in the combiner's list even without scenery, so a band object
    // in front of zero always has a band.
    int32_t deepestScenery = 0;
    std::vector<int32_t> bandKeys;
    for (const JsonKit::Value& node : nodes)
    {
        // Nodes whose prefab is not in the scenery file are skipped, as is the combiner's own
        // node, so the checks below apply to the decoration alone.
        const auto prefab = prefabs.find(node.Find("prefab")->text);
        if (prefab == prefabs.end() || node.Find("prefab")->text == "SceneryCombinerPrefab")
            continue;
        const JsonKit::Value& root = *prefab->second;
        // A whole number in the file is parsed as an integer and kept in another field than a
        // fraction, so the kind decides which one to read. The key is then cut off as in the
        // combiner tests: 0.509 gives 50.
        const JsonKit::Value& z = node.Find("position")->items[2];
        const int32_t key = int32_t(std::trunc((z.Is(JsonKit::Kind::Int) ? z.integer : z.number) * 100.0));
        EXPECT_FALSE(hasComponent(root, "Collider")) << prefab->first;
        if (tagOf(root) == bandTag)
        {
            EXPECT_TRUE(hasComponent(root, "MeshFilter") && hasComponent(root, "MeshRenderer")) << prefab->first;
            bandKeys.push_back(key);
            continue;
        }
        ASSERT_EQ(sceneryTag, tagOf(root)) << prefab->first;
        deepestScenery = std::max(deepestScenery, key);
        for (const JsonKit::Value& child : root.Find("children")->items)
        {
            EXPECT_EQ(pieceTag, tagOf(child));
            EXPECT_TRUE(hasComponent(child, "MeshRenderer") && !hasComponent(child, "Collider"));
            ++sceneryPieces;
        }
    }
    EXPECT_GT(sceneryPieces, 1);
    ASSERT_FALSE(bandKeys.empty());
    // The comparison is strict because a band holds only keys below its own; an object exactly at
    // the deepest scenery would stay unmerged.
    for (int32_t key : bandKeys)
        EXPECT_LT(key, deepestScenery) << "a band below a scenery depth takes the object";
}

// The shipped level scene wakes an unloader on an object of its own (the unloader destroys
// its object once done), so every level frees what its loading left behind.
TEST(ShippedAssetUnloaderTest, TheLevelSceneCarriesAnUnloaderOnItsOwnObject)
{
    using ScreenTests::ReadShippedJson;
    // Scene components name their script by id, so the class name is first turned into the id to
    // search the scene for.
    const JsonKit::Value scripts = ReadShippedJson("assets/scripts/LevelPeriphery.json");
    std::string scriptId;
    for (const JsonKit::Value& object : scripts.Find("objects")->items)
        if (object.Find("fields")->Find("m_ClassName")->text == "AssetUnloader")
            scriptId = object.Find("id")->text;
    ASSERT_FALSE(scriptId.empty());
    const JsonKit::Value scene = ReadShippedJson("scenes/LevelScene.json");
    int32_t unloaders = 0;
    for (const JsonKit::Value& object : scene.Find("objects")->items)
    {
        const JsonKit::Value* components = object.Find("components");
        if (components == nullptr)
            continue;
        // A component counts only if its enabled field is present and true; without that field it
        // is treated as disabled.
        bool carries = false;
        for (const JsonKit::Value& component : components->items)
            if (const JsonKit::Value* fields = component.Find("fields"))
                if (const JsonKit::Value* script = fields->Find("m_Script"); script != nullptr && script->text == scriptId)
                    carries = fields->Find("m_Enabled") != nullptr && fields->Find("m_Enabled")->boolean;
        if (!carries)
            continue;
        ++unloaders;
        // Destroying the object takes its other components and its children with it, so there must
        // be none that the level still needs. It must also be active, or the unloader would not
        // wake.
        EXPECT_EQ(2u, components->items.size()) << "only its transform beside it";
        EXPECT_EQ(nullptr, object.Find("children"));
        EXPECT_TRUE(object.Find("fields")->Find("m_IsActive")->boolean);
    }
    EXPECT_EQ(1, unloaders);
}

// The shipped scenes carry the level periphery's small helpers: the level scene marks its
// spawner with the editor icon and, like the title scene, applies a state the flow queued.
TEST(ShippedLevelHelpersTest, TheLevelAndTitleScenesApplyAQueuedStateAndTheSpawnerIsMarked)
{
    using ScreenTests::ReadShippedJson;
    const JsonKit::Value scripts = ReadShippedJson("assets/scripts/LevelPeriphery.json");
    std::map<std::string, std::string> classOf;
    for (const JsonKit::Value& object : scripts.Find("objects")->items)
        classOf[object.Find("id")->text] = object.Find("fields")->Find("m_ClassName")->text;
    // The enabled script classes on each object of a scene, by object name.
    const auto carried = [&](const char* scene)
    {
        // Objects with the same name share one entry, so their classes are pooled. The names are
        // copied into the map, so nothing refers to the parsed scene once it is released on
        // return.
        std::map<std::string, std::vector<std::string>> found;
        const JsonKit::Value document = ReadShippedJson(scene);
        for (const JsonKit::Value& object : document.Find("objects")->items)
        {
            const JsonKit::Value* components = object.Find("components");
            const JsonKit::Value* own = object.Find("fields");
            const JsonKit::Value* name = own != nullptr ? own->Find("m_Name") : nullptr;
            if (components == nullptr || name == nullptr)
                continue;
            for (const JsonKit::Value& component : components->items)
            {
                const JsonKit::Value* fields = component.Find("fields");
                const JsonKit::Value* script = fields != nullptr ? fields->Find("m_Script") : nullptr;
                const JsonKit::Value* enabled = fields != nullptr ? fields->Find("m_Enabled") : nullptr;
                // A script id that is not in the file is kept as it is and so matches no class
                // name. Asking for the count first keeps the subscript from adding an empty entry
                // to the map.
                if (script != nullptr && enabled != nullptr && enabled->boolean)
                    found[name->text].push_back(classOf.count(script->text) ? classOf[script->text] : script->text);
            }
        }
        return found;
    };
    const auto level = carried("scenes/LevelScene.json");
    const auto title = carried("scenes/StartScene.json");
    // Adds up the occurrences on all objects, so two on one object count as two and the expected 1
    // rules out a duplicate anywhere in the scene.
    const auto count = [](const std::map<std::string, std::vector<std::string>>& scene, const std::string& name)
    {
        int n = 0;
        for (const auto& [object, classes] : scene)
            n += int(std::count(classes.begin(), classes.end(), name));
        return n;
    };
    EXPECT_EQ(1, count(level, "PendingStateApplier"));
    EXPECT_EQ(1, count(title, "PendingStateApplier"));
    // Checked with an assertion because the lookup by name below throws when the entry is missing.
    // As names are the map's keys, this shows that the spawner is there, not that only one object
    // has the name.
    ASSERT_EQ(1u, level.count("Level Spawner"));
    const std::vector<std::string>& spawner = level.at("Level Spawner");
    EXPECT_NE(spawner.end(), std::find(spawner.begin(), spawner.end(), "IconMarker"));
}
} // namespace SceneryMeshCombinerTests
