// Building a level from its data: groups and prefab instances at their world poses, the
// building flag as instances see it, the whole build from the level's text asset, terrain
// pieces applied to ground surfaces with their collider layers, and failed builds that
// leave nothing behind.

#include "tests/game/levels/LevelTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace LevelTests
{
namespace BuilderCases
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using Material = ZozezEngine::Material;
using Texture2D = ZozezEngine::Texture2D;

// Gives each test a builder whose prefab table begins with the probe at index 0. Prefabs added
// later follow from index 1, and the node records name them by these numbers.
class LevelDataBuilderTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartLevelPlayer();
        m_Probe = Make("ProbePrefab");
        m_Probe->AddComponent<LevelProbe>();
        m_Builder = Make("Builder")->AddComponent<LevelDataBuilder>();
        // The name is part of the builder's error text, and the bad data test counts the errors by
        // it.
        m_Builder->levelName = Managed::NewString("Test Level");
        m_Builder->AddPrefab(m_Probe);
        // Built by hand here; the one test of the Start message activates it.
        m_Builder->get_gameObject()->SetActive(false);
    }

    // The level's root objects are destroyed with the test's own.
    GameObject* Track(const char* name)
    {
        // The search goes by name over the scene, and a name that is not found gives null. The
        // tests of failed builds rely on that null to show that nothing was left.
        GameObject* found = GameObject::Find(Managed::NewString(name));
        if (found != nullptr)
            m_Made.push_back(found->GetInstanceID());
        return found;
    }

    // The prefab goes to the end of the table. The first call in a test takes index 1, after the
    // probe, and a second call takes index 2.
    GameObject* MakeGroundPrefab()
    {
        GameObject* prefab = Make("GroundPrefab");
        prefab->AddComponent<GroundSurface>();
        m_Builder->AddPrefab(prefab);
        return prefab;
    }

    static std::string Name(Object* object) { return Managed::ToUtf8(object->get_name()); }

    GameObject* m_Probe = nullptr;
    LevelDataBuilder* m_Builder = nullptr;
};

TEST_F(LevelDataBuilderTest, GroupsAndInstancesStandAtTheirWorldPoses)
{
    LevelData level;
    // The positions in the data are world positions, also for nodes inside a group. Crate at (12,
    // 3, 1) under Stage at (10, 0, 0) therefore has the local position (2, 3, 1), and Inner at (1,
    // 1, 0) under the group at (-4, 5, 0) has (5, -4, 0).
    level.roots.push_back(GroupNode("Stage", {10, 0, 0},
                                    {ObjectNode("Crate", 0, {12, 3, 1}, {0, 0, 90}, {2, 3, 1}),
                                     GroupNode("", {-4, 5, 0}, {ObjectNode("Inner", 0, {1, 1, 0})})}));
    level.roots.push_back(ObjectNode("Lone", 0, {0, -2, 0}, {30, 45, 60}));
    ASSERT_TRUE(m_Builder->BuildFromBytes(LevelBytes(level)));
    GameObject* stage = Track("Stage");
    GameObject* lone = Track("Lone");
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(lone, nullptr);

    Transform* crate = stage->get_transform()->Find(Managed::NewString("Crate"));
    ASSERT_TRUE(IsAlive(crate));
    const Vector3 position = crate->get_position();
    EXPECT_FLOAT_EQ(12.0F, position.x);
    EXPECT_FLOAT_EQ(3.0F, position.y);
    EXPECT_FLOAT_EQ(1.0F, position.z);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(1.0F, std::abs(Quaternion::Dot(Quaternion::Euler(0, 0, 90), crate->get_rotation())), 1e-6F);
    // The scale is checked as a local one, and Stage carries no scale of its own in the data.
    EXPECT_FLOAT_EQ(2.0F, crate->get_localScale().x);
    EXPECT_FLOAT_EQ(3.0F, crate->get_localScale().y);
    EXPECT_EQ(stage->get_transform(), crate->get_parent()) << "the parent is set before the pose";

    ASSERT_EQ(2, stage->get_transform()->get_childCount());
    // The group has no name to search for, so it is reached by its place: children keep the order
    // of the data, which puts it after Crate.
    Transform* unnamed = stage->get_transform()->GetChild(1);
    EXPECT_EQ("", Name(unnamed)) << "a group with an empty name is an unnamed object";
    Transform* inner = unnamed->GetChild(0);
    EXPECT_FLOAT_EQ(1.0F, inner->get_position().x);
    EXPECT_FLOAT_EQ(1.0F, inner->get_position().y);
    EXPECT_NEAR(1.0F, std::abs(Quaternion::Dot(Quaternion::Euler(30, 45, 60), lone->get_transform()->get_rotation())),
                1e-6F);
    EXPECT_NE(nullptr, lone->GetComponent<LevelProbe>()) << "the prefab's components come along";
}

TEST_F(LevelDataBuilderTest, InstancesSeeTheBuildingFlagInAwakeButNotInStart)
{
    LevelData level;
    level.roots.push_back(ObjectNode("Watcher", 0));
    EXPECT_FALSE(LevelDataBuilder::get_IsBuilding());
    ASSERT_TRUE(m_Builder->BuildFromBytes(LevelBytes(level)));
    EXPECT_FALSE(LevelDataBuilder::get_IsBuilding());
    GameObject* watcher = Track("Watcher");
    ASSERT_NE(watcher, nullptr);
    // Awake ran while BuildFromBytes was making the instance. Start waits for this frame, by which
    // time the flag is down again.
    RunGameFrame();
    auto* probe = watcher->GetComponent<LevelProbe>();
    // The probe notes what it saw in each message, 1 for a raised flag and 0 for a lowered one.
    EXPECT_EQ(1, probe->awakeSawBuilding);
    EXPECT_EQ(0, probe->startSawBuilding);
}

TEST_F(LevelDataBuilderTest, StartBuildsFromTheLevelsTextAssetAndDeactivatesTheBuilder)
{
    LevelData level;
    level.roots.push_back(ObjectNode("FromAsset", 0, {4, 0, 0}));
    const std::vector<uint8_t> bytes = LevelDataFormat::Write(level);
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    // The string is built from the two ends of the byte range because level data contains zero
    // bytes, at which a C string would stop.
    asset->SetScriptText(std::string(bytes.begin(), bytes.end()));
    GetResourceManager()->AddResource("levels/fromasset", asset->GetInstanceID());
    // The second text of the reference is the path the asset was added under just above, and the
    // builder finds its data by it.
    m_Builder->levelData = AssetReference::New(nullptr, Managed::NewString("levels/fromasset"));

    // SetUp left the builder inactive, so its Start has not run yet. Activating it here lets the
    // next frame send the message.
    m_Builder->get_gameObject()->SetActive(true);
    RunGameFrame();
    EXPECT_FALSE(m_Builder->get_gameObject()->get_activeSelf());
    GameObject* built = Track("FromAsset");
    ASSERT_NE(built, nullptr);
    EXPECT_FLOAT_EQ(4.0F, built->get_transform()->get_position().x);
    {
        LogCapture again;
        // A second call that tried to build again would have something to log or fail on. The
        // empty capture shows that it returns without doing so.
        m_Builder->Build();
        EXPECT_EQ("", again.Text()) << "a builder builds once";
    }

    // This builder stays active and gets no level data, so its Start has to fail in the frame
    // below, with one error and still ending inactive.
    LevelDataBuilder* empty = Make("Empty Builder")->AddComponent<LevelDataBuilder>();
    LogCapture log;
    RunGameFrame();
    EXPECT_FALSE(empty->get_gameObject()->get_activeSelf()) << "ends inactive without data too";
    EXPECT_EQ(1, log.Count("System.NullReferenceException: the level data asset is missing")) << log.Text();
}

// The prefab table read the other way: each prefab at its index, which is the one an object
// node names; emptied, it maps nothing. The data's source is the reference's first text.
TEST_F(LevelDataBuilderTest, ThePrefabTableMapsEachPrefabToTheIndexItsNodesName)
{
    GameObject* second = Make("SecondPrefab");
    m_Builder->AddPrefab(second);
    LevelDataBuilder::PrefabIndexMap* map = m_Builder->GetPrefabIndexMap();
    ASSERT_EQ(2, map->get_Count());
    // Neither prefab has index -1, so a lookup that reported success without writing the index
    // would show up in the checks.
    int32_t index = -1;
    ASSERT_TRUE(map->TryGetValue(m_Probe, index));
    EXPECT_EQ(0, index);
    ASSERT_TRUE(map->TryGetValue(second, index));
    EXPECT_EQ(1, index);

    LevelData level;
    // The 1 is the index the map has just given for the second prefab, so the build and the map
    // are tested against the same numbering.
    level.roots.push_back(ObjectNode("FromSecond", 1, {0, 0, 0}));
    ASSERT_TRUE(m_Builder->BuildFromBytes(LevelBytes(level)));
    GameObject* built = Track("FromSecond");
    ASSERT_NE(nullptr, built);
    EXPECT_EQ(nullptr, built->GetComponent<LevelProbe>()) << "a copy of the second prefab, not the first";

    m_Builder->ClearPrefabs();
    // An emptied table gives an empty map and not null, so callers can ask for the count without a
    // check.
    EXPECT_EQ(0, m_Builder->GetPrefabIndexMap()->get_Count());

    m_Builder->levelData = AssetReference::New(Managed::NewString("levels-bundle"), Managed::NewString("levels/one"));
    EXPECT_EQ("levels-bundle", Managed::ToUtf8(m_Builder->get_DataSourceName()));
}

// A level of no nodes still makes its base, lights the scene white, unloads its data and ends
// inactive.
TEST_F(LevelDataBuilderTest, ALevelOfNoNodesStillMakesItsBaseUnloadsItsDataAndEndsInactive)
{
    const std::vector<uint8_t> bytes = LevelDataFormat::Write(LevelData{});
    // A level without nodes consists of its root count alone, a 32-bit zero.
    ASSERT_EQ(4U, bytes.size());
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScriptText(std::string(bytes.begin(), bytes.end()));
    GetResourceManager()->AddResource("levels/nonodes", asset->GetInstanceID());
    // The id is noted while the asset exists. After the build the pointer may no longer be used,
    // but the id can still be looked up to see whether an object answers to it.
    const int32_t assetId = asset->GetInstanceID();
    m_Builder->levelData = AssetReference::New(nullptr, Managed::NewString("levels/nonodes"));
    // The base is a separate prefab field and not an entry of the table. Its instance carries the
    // engine's "(Clone)" suffix, which is the name searched for below.
    m_Builder->basePrefab = Make("LevelBase");
    auto* settings =
        static_cast<::RenderSettings*>(Produce(::RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    // Four values away from 1, so a channel the build left alone, alpha included, would be
    // noticed.
    settings->SetAmbientLight(ColorRGBAf(0.2F, 0.3F, 0.4F, 0.5F));
    // The build sets the ambient light through the manager in this context slot, so the settings
    // must be installed before the builder is activated.
    SetManagerInContext(ManagerContext::kRenderSettings, settings);

    m_Builder->get_gameObject()->SetActive(true);
    RunGameFrame();
    EXPECT_FALSE(m_Builder->get_gameObject()->get_activeSelf());
    EXPECT_NE(nullptr, Track("LevelBase(Clone)")) << "the base is made however empty the level";
    const ColorRGBAf ambient = settings->GetAmbientLight();
    // The colour has been copied above, so the settings can go. They leave the context before they
    // are destroyed, otherwise the slot would keep a pointer to a dead object for later tests.
    SetManagerInContext(ManagerContext::kRenderSettings, nullptr);
    DestroySingleObject(settings);
    EXPECT_EQ(1.0F, ambient.r);
    EXPECT_EQ(1.0F, ambient.g);
    EXPECT_EQ(1.0F, ambient.b);
    EXPECT_EQ(1.0F, ambient.a) << "the ambient light is white";
    EXPECT_EQ(nullptr, ::Object::IDToPointer(assetId)) << "the data is unloaded";
}

// Level data that must fail, each with the byte its error names.
struct BadLevel
{
    const char* what;
    std::vector<uint8_t> bytes;
    // A piece of text the logged error must contain, so that a case failing for some other reason
    // does not pass.
    const char* fragment;
};

// The vector is taken by value, so the caller's bytes stay whole. keep must not be larger than the
// size, since resize would then append zeros and lengthen the data.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

TEST_F(LevelDataBuilderTest, BadDataFailsWithOneErrorAndLeavesNothing)
{
    LevelData good;
    good.roots.push_back(GroupNode("Partial", {}, {ObjectNode("First", 0), ObjectNode("Second", 0)}));
    const std::vector<uint8_t> goodBytes = LevelDataFormat::Write(good);

    LevelData badPrefab;
    // The table holds two prefabs when the cases run, the probe and the ground prefab, so index 7
    // is well beyond its end.
    badPrefab.roots.push_back(ObjectNode("Stray", 7));
    LevelData badDescription = good;
    badDescription.roots[0].children[1].recordKind = 2;
    // The fault sits in the group's second child, so Partial and First come before it in the data.
    // The checks below then show that what was made up to the failure is taken away again.
    badDescription.roots[0].children[1].description = "NoSpaceHeader";
    LevelData badImage;
    badImage.roots.push_back(ObjectNode("Ground", 1));
    badImage.roots[0].recordKind = 1;
    // Four bytes that are no image format, on a node that is otherwise a valid terrain record.
    badImage.roots[0].terrain.image = std::vector<uint8_t>{1, 2, 3, 4};
    // A flagged image of no bytes does not load either.
    LevelData noBytes = badImage;
    // emplace makes the optional present but empty, which is different from a record without an
    // image: the builder is told to expect one and has nothing to decode.
    noBytes.roots[0].terrain.image.emplace();
    // A terrain record on an instance that carries no ground surface.
    LevelData noSurface;
    // Prefab 0 is the probe, which has no GroundSurface for the terrain record to be applied to.
    noSurface.roots.push_back(ObjectNode("Stray", 0));
    noSurface.roots[0].recordKind = 1;
    MakeGroundPrefab();
    m_Builder->set_References(LevelDataBuilder::ReferenceList::New());
    m_Builder->references->Add(nullptr);

    LevelData earlier;
    earlier.roots.push_back(ObjectNode("Kept", 0));
    // The same builder first builds a level that succeeds. BuildFromBytes may be called
    // repeatedly, unlike Build, and Kept must survive the failures that follow.
    ASSERT_TRUE(m_Builder->BuildFromBytes(LevelBytes(earlier)));

    // The hand-written cases start with the 32-bit root count. The first announces 16 roots with
    // two bytes left to hold them. The other has one root and then a length of six bytes: each
    // carries seven bits and a high bit that says another follows, so five are enough for 32 bits
    // and a sixth is refused.
    const std::vector<BadLevel> cases = {
        {"truncated", Cut(goodBytes, goodBytes.size() - 3), "at byte"},
        {"root count beyond the bytes", {0x10, 0, 0, 0, 0, 0}, "bad root count"},
        {"overlong length", {1, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, "more than 5 bytes"},
        {"prefab index", LevelDataFormat::Write(badPrefab), "prefab index 7"},
        {"description", LevelDataFormat::Write(badDescription), "at the node at byte"},
        {"image", LevelDataFormat::Write(badImage), "image does not load"},
        {"image of no bytes", LevelDataFormat::Write(noBytes), "image does not load"},
        {"terrain without a ground surface", LevelDataFormat::Write(noSurface), "has no ground surface"},
    };
    for (const BadLevel& bad : cases)
    {
        LogCapture log;
        EXPECT_FALSE(m_Builder->BuildFromBytes(Bytes(bad.bytes))) << bad.what;
        // Exactly one error with the level's name, so a failure is neither silent nor reported
        // again on the way out.
        EXPECT_EQ(1, log.Count("Level Test Level:")) << bad.what << "\n" << log.Text();
        EXPECT_TRUE(log.Contains(bad.fragment)) << bad.what << "\n" << log.Text();
        // The flag has to come down on the failing path too, or objects made later would take
        // themselves for part of a build.
        EXPECT_FALSE(LevelDataBuilder::get_IsBuilding()) << bad.what;
        // No frame is run after the failed build, so the partial objects must be beyond the reach
        // of a search by name as soon as the call returns.
        EXPECT_EQ(nullptr, Track("Partial")) << bad.what;
        EXPECT_EQ(nullptr, Track("Stray")) << bad.what;
        EXPECT_EQ(nullptr, Track("Ground")) << bad.what;
    }
    EXPECT_NE(nullptr, Track("Kept")) << "a failed build removes only what it made";
}

// A square piece: fill (0,0)-(4,4), a two-pair edge strip along its top, one edge entry.
TerrainPieceRecord SquarePiece()
{
    TerrainPieceRecord piece;
    // An origin other than zero, so that the shift of the texture coordinates can be seen: the
    // vertex at x 0 gets u = 0 - 1 = -1.
    piece.textureOrigin = {1, 0};
    piece.fill.vertices = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    piece.fill.indices = {0, 1, 2, 0, 2, 3};
    // The bytes run from the highest down as red, green, blue and alpha. Green is 0x80, or 128,
    // and arrives as 128 / 255, about 0.502, which is why the test compares with that fraction and
    // not with 0.5.
    piece.fillColour = 0xFF8000FFu; // red 1, green 0.5, blue 0, alpha 1
    piece.fillTextureIndex = 0;
    // The vertices come in pairs, one on the top edge at y 4 and one half a unit below it. The two
    // triangles 0 2 1 and 1 2 3 join the first pair to the second.
    piece.outline.vertices = {{0, 4}, {0, 3.5F}, {4, 4}, {4, 3.5F}};
    piece.outline.indices = {0, 2, 1, 1, 2, 3};
    TerrainEdgeRecord edge;
    edge.textureIndex = 1;
    edge.scale = {2, 0.5F};
    edge.flag = true;
    // Different from the 0.3 of the surface's default entry, so a width of 0.7 shows that the
    // record was written.
    edge.width = 0.7F;
    piece.edges = {edge};
    return piece;
}

Mesh* FilterMesh(GameObject* child)
{
    return child->GetComponent<MeshFilter>()->get_sharedMesh();
}

TEST_F(LevelDataBuilderTest, TerrainPiecesRebuildTheirSurfaceFromTheRecord)
{
    MakeGroundPrefab();
    Texture2D* fillTexture = Texture2D::New(2, 2);
    Texture2D* edgeTexture = Texture2D::New(2, 2);
    m_Builder->references->Add(fillTexture);
    m_Builder->references->Add(edgeTexture);
    m_Builder->references->Add(Mesh::New()); // not a texture

    LevelData level;
    // The piece stands at x 100 while its fill runs from 0 to 4. The mesh keeps the record's local
    // values, so vertex 2 is expected at x 4 and not at 104.
    LevelNode ground = ObjectNode("Ground A", 1, {100, 0, 0});
    ground.recordKind = 1;
    ground.terrain = SquarePiece();
    LevelNode other = ObjectNode("Ground B", 1);
    other.recordKind = 1;
    other.terrain = SquarePiece();
    // Both indices of the second piece lead to the mesh at reference 2. An entry of the wrong type
    // is taken as no texture and does not fail the build.
    other.terrain.fillTextureIndex = 2;
    other.terrain.edges[0].textureIndex = 2;
    other.terrain.collider = false;
    level.roots = {ground, other};
    ASSERT_TRUE(m_Builder->BuildFromBytes(LevelBytes(level)));
    GameObject* a = Track("Ground A");
    GameObject* b = Track("Ground B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    auto* surface = a->GetComponent<GroundSurface>();
    EXPECT_FLOAT_EQ(1.0F, surface->fillUvOffset.x);
    GameObject* fill = a->get_transform()->Find(Managed::NewString(SurfaceDefaults::fillChildName))->get_gameObject();
    Mesh* fillMesh = FilterMesh(fill);
    ASSERT_EQ(4, fillMesh->get_vertices()->Length());
    EXPECT_FLOAT_EQ(4.0F, (*fillMesh->get_vertices())[2].x);
    EXPECT_FLOAT_EQ(-1.0F, (*fillMesh->get_uv())[0].x) << "uv runs from the texture origin";
    EXPECT_EQ(6, fillMesh->get_triangles()->Length());

    Material* materialA = fill->GetComponent<MeshRenderer>()->get_sharedMaterial();
    ASSERT_TRUE(IsAlive(materialA));
    EXPECT_FLOAT_EQ(1.0F, materialA->get_color().r);
    EXPECT_NEAR(128.0F / 255.0F, materialA->get_color().g, 1e-6F);
    EXPECT_FLOAT_EQ(0.0F, materialA->get_color().b);
    // Read after both pieces are built: had they shared a material, clearing the texture for the
    // second piece would have cleared it here as well.
    EXPECT_EQ(fillTexture, materialA->get_mainTexture());
    GameObject* fillB = b->get_transform()->Find(Managed::NewString(SurfaceDefaults::fillChildName))->get_gameObject();
    Material* materialB = fillB->GetComponent<MeshRenderer>()->get_sharedMaterial();
    EXPECT_NE(materialA, materialB) << "each surface wakes with its own fill material";
    EXPECT_EQ(nullptr, materialB->get_mainTexture()) << "an object that is no 2D texture clears the texture";

    GameObject* edgeChild =
        a->get_transform()->Find(Managed::NewString(SurfaceDefaults::edgeChildName))->get_gameObject();
    Mesh* strip = FilterMesh(edgeChild);
    ASSERT_EQ(4, strip->get_vertices()->Length());
    // The record gives the strip's points as x and y alone, and the build adds the depth of -0.01.
    EXPECT_FLOAT_EQ(-0.01F, (*strip->get_vertices())[0].z);
    // The surface begins with one default entry, and the record's single edge is written over it
    // and not added behind it.
    ASSERT_EQ(1, surface->textures->get_Count());
    SurfaceTexture* entry = surface->textures->Get(0);
    EXPECT_EQ(edgeTexture, entry->texture);
    EXPECT_FLOAT_EQ(2.0F, entry->size.x);
    EXPECT_FLOAT_EQ(0.5F, entry->size.y);
    EXPECT_TRUE(entry->flag);
    EXPECT_FLOAT_EQ(0.7F, entry->param);
    GroundSurface::TextureList* entriesB = b->GetComponent<GroundSurface>()->Textures();
    // At least one entry is required, as the next line reads the first.
    ASSERT_LE(1, entriesB->get_Count());
    EXPECT_EQ(nullptr, entriesB->Get(0)->texture) << "an edge entry on an object that is no texture has none";

    Transform* collider = a->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName));
    ASSERT_TRUE(IsAlive(collider));
    auto* colliderMesh =
        Managed::Cast<Mesh>(collider->get_gameObject()->GetComponent<MeshCollider>()->get_sharedMesh());
    // The fill's four corners serve as the collider's outline. They give 4 * 2 = 8 vertices and,
    // as the band is closed, 4 quads of 6 indices, 24 in all.
    EXPECT_EQ(8, colliderMesh->get_vertices()->Length()) << "two vertices per fill vertex";
    EXPECT_EQ(24, colliderMesh->get_triangles()->Length());
    // The pointer is taken before the frame is run, because afterwards a search would not tell a
    // destroyed child from one that was not made.
    Transform* removed = b->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName));
    ASSERT_TRUE(IsAlive(removed)) << "destroyed at the end of the frame, like any Destroy";
    RunGameFrame();
    EXPECT_FALSE(IsAlive(removed)) << "the collider flag off removes the collider child";
}

// The record writes its edge entries over the piece's first ones, appending what is missing;
// entries beyond the record's count keep their settings, and a count of 0 changes none.
TEST_F(LevelDataBuilderTest, TerrainEdgeEntriesOverwriteTheFirstOnesAndLeaveTheRest)
{
    GroundSurface* prefabSurface = MakeGroundPrefab()->GetComponent<GroundSurface>();
    Texture2D* own = Texture2D::New(2, 2);
    for (float width : {0.1F, 0.2F})
    {
        SurfaceTexture* entry = SurfaceTexture::New(own);
        entry->param = width;
        // The entries are added to the prefab before the build, so the instances made from it
        // bring them along as their second and third.
        prefabSurface->Textures()->Add(entry);
    }
    Texture2D* edgeTexture = Texture2D::New(2, 2);
    m_Builder->references->Add(Texture2D::New(2, 2));
    m_Builder->references->Add(edgeTexture);

    // The piece starts with its own default entry (0.3 wide) and the two added here.
    LevelData level;
    // The widths tell where an entry came from: 0.7 is the record's, the others are the piece's
    // own. One edge replaces the 0.3 and leaves 0.1 and 0.2. Four edges replace the three entries
    // there are and append a fourth.
    const struct
    {
        const char* name;
        size_t edges;
        std::vector<float> widths;
    } cases[] = {{"No Edges", 0, {0.3F, 0.1F, 0.2F}},
                 {"One Edge", 1, {0.7F, 0.1F, 0.2F}},
                 {"Four Edges", 4, {0.7F, 0.7F, 0.7F, 0.7F}}};
    for (const auto& c : cases)
    {
        LevelNode node = ObjectNode(c.name, 1);
        node.recordKind = 1;
        node.terrain = SquarePiece();
        node.terrain.edges.assign(c.edges, SquarePiece().edges[0]);
        level.roots.push_back(node);
    }
    ASSERT_TRUE(m_Builder->BuildFromBytes(LevelBytes(level)));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* piece = Track(c.name);
        ASSERT_NE(nullptr, piece);
        GroundSurface::TextureList* textures = piece->GetComponent<GroundSurface>()->Textures();
        EXPECT_EQ(static_cast<int32_t>(c.widths.size()), textures->get_Count());
        // The count check above is not fatal, so the loop stops at the shorter of the two lists
        // and still compares what both have.
        for (int32_t i = 0; i < textures->get_Count() && i < static_cast<int32_t>(c.widths.size()); ++i)
        {
            EXPECT_FLOAT_EQ(c.widths[static_cast<size_t>(i)], textures->Get(i)->param) << i;
            const bool fromRecord = static_cast<size_t>(i) < c.edges;
            // Comparing two truth values tests both directions: entries below the record's count
            // must have the edge texture, and the ones after it must not.
            EXPECT_EQ(fromRecord, textures->Get(i)->texture == edgeTexture) << i;
        }
    }
}

TEST_F(LevelDataBuilderTest, ATerrainImageBecomesTheEdgeControlTexture)
{
    MakeGroundPrefab();
    m_Builder->references->Add(Texture2D::New(2, 2));
    m_Builder->references->Add(Texture2D::New(2, 2));
    // Eight pixels in one row at four bytes each, 32 bytes, encoded below to a real PNG because
    // the builder decodes the image.
    std::vector<uint8_t> pixels(8 * 1 * 4, 0xFF);
    std::vector<uint8_t> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(8, 1, 8 * 4, RGBA32, pixels.data()), png));

    LevelData level;
    LevelNode ground = ObjectNode("Imaged", 1);
    ground.recordKind = 1;
    ground.terrain = SquarePiece();
    ground.terrain.image = png;
    level.roots = {ground};
    ASSERT_TRUE(m_Builder->BuildFromBytes(LevelBytes(level)));
    GameObject* built = Track("Imaged");
    ASSERT_NE(built, nullptr);
    SurfaceEdge* edge = built->GetComponent<GroundSurface>()->get_EdgeBuilder();
    ASSERT_EQ(1, edge->controlTextures->get_Count());
    Texture2D* image = edge->controlTextures->Get(0);
    // The record has no field for the size in this test, so the width of 8 can come from the
    // decoded PNG alone.
    EXPECT_EQ(8, image->get_width()) << "the image decides the size";
    // The sampling settings are read from the native texture behind the managed object.
    const ::Texture2D* native = ScriptingObjectToNative<::Texture2D>(reinterpret_cast<ScriptingObjectPtr>(image));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(1, native->GetFilterMode()) << "bilinear";
    EXPECT_EQ(1, native->GetWrapMode()) << "clamped";
    EXPECT_EQ(1, native->GetAnisoLevel());
    EXPECT_FALSE(native->HasMipMap());
    // The edge's materials are made again from the new texture list.
    Managed::Array<Material*>* materials = edge->get_EdgeRenderer()->get_sharedMaterials();
    // The piece has one edge entry and so one edge material. The check is fatal because the first
    // element is read next.
    ASSERT_TRUE(materials != nullptr && materials->Length() == 1);
    ASSERT_TRUE(IsAlive((*materials)[0]));
    // The rebuilt material must refer to the very texture in the list, and not to one that was
    // bound before the image was loaded.
    EXPECT_EQ(image, (*materials)[0]->GetTexture(Managed::NewString(SurfaceDefaults::controlTextureProperty)));
}
// The collider child joins the ground layer, except under a piece that is itself on the
// surface layer, whose collider child keeps its own.
TEST_F(LevelDataBuilderTest, ATerrainColliderJoinsTheGroundLayerUnlessItsPieceIsOnTheSurfaceLayer)
{
    constexpr int32_t kGround = 8;
    constexpr int32_t kSurface = 10;
    RegisterLayer(kGround, ContraptionNames::kGroundLayer);
    RegisterLayer(kSurface, ContraptionNames::kSurfaceLayer);
    MakeGroundPrefab();
    // The second ground prefab takes index 2 and is put on the surface layer before the build, so
    // its instance is already on that layer when the terrain record is applied.
    MakeGroundPrefab()->set_layer(kSurface);
    m_Builder->references->Add(Texture2D::New(2, 2));
    m_Builder->references->Add(Texture2D::New(2, 2));

    LevelData level;
    // The names are paired with prefab indices 1 and 2, since 0 is the probe from SetUp.
    for (const auto& [name, prefab] : {std::pair<const char*, int16_t>{"Plain Piece", 1}, {"Surface Piece", 2}})
    {
        LevelNode node = ObjectNode(name, prefab);
        node.recordKind = 1;
        node.terrain = SquarePiece();
        level.roots.push_back(node);
    }
    ASSERT_TRUE(m_Builder->BuildFromBytes(LevelBytes(level)));
    // The child of the surface piece is expected on layer 0: it is not moved to the ground layer,
    // and it does not take layer 10 from its parent either.
    const struct
    {
        const char* piece;
        int32_t layer;
    } cases[] = {{"Plain Piece", kGround}, {"Surface Piece", 0}};
    for (const auto& c : cases)
    {
        GameObject* piece = Track(c.piece);
        ASSERT_NE(nullptr, piece) << c.piece;
        Transform* collider = piece->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName));
        ASSERT_TRUE(IsAlive(collider)) << c.piece;
        EXPECT_EQ(c.layer, collider->get_gameObject()->get_layer()) << c.piece;
    }
}

TEST_F(LevelDataBuilderTest, ABallDroppedOnATerrainPieceRestsOnItsTop)
{
    MakeGroundPrefab();
    GameObject* ballPrefab = Make("BallPrefab");
    // The collider keeps its default radius, from which the resting height at the end is worked
    // out.
    ballPrefab->AddComponent<SphereCollider>();
    // The prefab itself stays where it is.
    ballPrefab->AddComponent<Rigidbody>()->set_isKinematic(true);
    // The third entry of the table, after the probe and the ground prefab, so the ball's node
    // names index 2.
    m_Builder->AddPrefab(ballPrefab);
    m_Builder->references->Add(Texture2D::New(2, 2));
    m_Builder->references->Add(Texture2D::New(2, 2));

    LevelData level;
    LevelNode ground = ObjectNode("Flat Ground", 1, {0, 1, 0});
    ground.recordKind = 1;
    ground.terrain = SquarePiece();
    // A slab 12 wide and 3 deep with its top at local y 0. The corners keep the order of the
    // square, so the indices of SquarePiece still fit. The edge strip is left as it was, since the
    // collider is made from the fill.
    ground.terrain.fill.vertices = {{-6, -3}, {-6, 0}, {6, 0}, {6, -3}};
    LevelNode ball = ObjectNode("Ball", 2, {0.5F, 4, 0});
    ball.recordKind = 2;
    // The description is applied to the instance and turns isKinematic off there, so the copy
    // falls while the prefab's own body stays kinematic. Lines are nested by tabs: the object, its
    // component, then the field.
    ball.description = "GameObject Ball\n\tComponent Rigidbody\n\t\tbool isKinematic = False\n";
    level.roots = {ground, ball};
    ASSERT_TRUE(m_Builder->BuildFromBytes(LevelBytes(level)));
    ASSERT_NE(nullptr, Track("Flat Ground"));
    GameObject* dropped = Track("Ball");
    ASSERT_NE(nullptr, dropped);
    // 120 frames of 0.05 are six seconds, ample for the centre to drop from y 4 to 1.5 and for the
    // bounce to die down.
    for (int frame = 0; frame < 120; ++frame)
        RunGameFrame(0.05);
    // The piece's top is at its instance's y (1) and the ball's radius is 0.5.
    EXPECT_NEAR(1.5F, dropped->get_transform()->get_position().y, 0.05F);
    // The speed is checked along with the height, so a ball that happens to be at 1.5 while still
    // moving does not pass.
    EXPECT_NEAR(0.0F, dropped->GetComponent<Rigidbody>()->get_velocity().y, 0.05F);
}
} // namespace BuilderCases
} // namespace LevelTests
