// The generated ground collider: the band it makes of an outline, the collider child it
// resets and puts on the ground layer, a ground surface's outline holding a ball up in the
// physics world, and the shipped shaped ground that gets its body from it.

#include "tests/game/meshes/ground/GroundTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/levels/GeneratedMeshCollider.h"
#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "game/meshes/ground/SurfaceNode.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace GeneratedMeshColliderTests
{
using namespace ZozezEngine;

// The slot the ground layer's name is registered under. The shipped prefab's m_Layer is compared
// with it as well, so the number has to agree with the shipped data and cannot be changed here
// alone.
constexpr int32_t kGroundLayer = 8;

// Prepares the two kinds of object the tests start from: a real surface whose rebuild gives it a
// collider child, and a plain holder with such a child put under it by hand.
class GeneratedMeshColliderTest : public GameTest
{
protected:
    void SetUp() override
    {
        GroundTests::StartGroundPlayer();
        // The flag is static because googletest makes a new fixture object for each test while the
        // layer table lives on. The name is registered once per process, so a test that wipes the
        // table must put the layer back itself.
        static bool layered = false;
        if (!layered)
            RegisterLayer(kGroundLayer, ContraptionNames::kGroundLayer);
        layered = true;
    }

    // The surface's meshes built from its nodes, as when it wakes; child: its collider child.
    static void Build(GroundSurface* surface, Transform*& child)
    {
        // Nodes and bounds are settled first and the meshes rebuilt last, so the meshes are made
        // from the final values.
        surface->SanitizeNodes();
        surface->FitBounds();
        surface->RebuildTextures();
        surface->RebuildMeshes();
        // The lookup follows the rebuild, so it finds a child made by the rebuild as well as one
        // that was there before.
        child = surface->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName));
        // A fatal assertion leaves just this helper, not the test that called it. Callers
        // therefore wrap Build in ASSERT_NO_FATAL_FAILURE before they use child.
        ASSERT_TRUE(IsAlive(child));
    }

    // An object with the collider child, moved, turned and scaled away from the identity.
    GameObject* MakeHolder(Transform*& child)
    {
        GameObject* holder = Make("piece");
        // With the holder off the origin, local and world position differ. A reset of the world
        // position to zero would leave the child at local (-1, -2, 0) and fail the test's check.
        holder->get_transform()->set_position(Vector3(1.0F, 2.0F, 0.0F));
        GameObject* colliderChild = Make(SurfaceDefaults::colliderChildName);
        colliderChild->AddComponent<MeshCollider>();
        child = colliderChild->get_transform();
        // The parent is set before the local pose, so the values below are the ones the child ends
        // up with under the holder.
        child->set_parent(holder->get_transform());
        child->set_localPosition(Vector3(3.0F, -1.0F, 2.0F));
        child->set_localRotation(Quaternion::Euler(0.0F, 0.0F, 30.0F));
        child->set_localScale(Vector3(2.0F, 2.0F, 2.0F));
        return holder;
    }

    // The order of the points is kept. It is the order of the outline, and so decides the order of
    // the band's vertices and quads.
    static GeneratedMeshCollider::PointList* Points(const std::vector<Vector2>& points)
    {
        auto* list = GeneratedMeshCollider::PointList::New();
        for (Vector2 p : points)
            list->Add(p);
        return list;
    }
};

TEST_F(GeneratedMeshColliderTest, ThreePointsMakeAClosedBandOfThreeQuadsOnAResetChildOnTheGroundLayer)
{
    Transform* child = nullptr;
    GameObject* holder = MakeHolder(child);
    GeneratedMeshCollider::BuildCollider(holder, Points({{0, 0}, {2, 0}, {1, 3}}));

    auto* mesh = Managed::Cast<Mesh>(child->get_gameObject()->GetComponent<MeshCollider>()->get_sharedMesh());
    ASSERT_TRUE(IsAlive(mesh));
    // Point i of the outline becomes vertex 2i at z -5 and vertex 2i + 1 at z 5. The third point
    // (1, 3) has i = 2 and gives vertices 4 and 5.
    const std::vector<Vector3> expectedVertices = {{0, 0, -5}, {0, 0, 5}, {2, 0, -5}, {2, 0, 5}, {1, 3, -5}, {1, 3, 5}};
    // Quad i joins the pair a = 2i, b = 2i + 1 to the next pair c, d with the triangles a b c and
    // c b d. For i = 2 the next pair wraps round to 0 and 1, which gives 4, 5, 0 and 0, 5, 1.
    const std::vector<int32_t> expectedIndices = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 0, 0, 5, 1};
    Managed::Array<Vector3>* vertices = mesh->get_vertices();
    Managed::Array<int32_t>* triangles = mesh->get_triangles();
    // The two length checks are fatal because the loops below index the arrays with fixed bounds.
    ASSERT_EQ(6, vertices->m_Length);
    ASSERT_EQ(18, triangles->m_Length);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(expectedVertices[size_t(i)], (*vertices)[i]) << "vertex " << i;
    for (int32_t i = 0; i < 18; ++i)
        EXPECT_EQ(expectedIndices[size_t(i)], (*triangles)[i]) << "index " << i << ": the last quad closes the band";

    EXPECT_EQ(Vector3(0, 0, 0), child->get_localPosition());
    EXPECT_EQ(Quaternion::get_identity(), child->get_localRotation());
    EXPECT_EQ(Vector3(1, 1, 1), child->get_localScale());
    EXPECT_EQ(kGroundLayer, child->get_gameObject()->get_layer());
}

TEST_F(GeneratedMeshColliderTest, WithoutTheColliderChildNothingChangesAndTheObjectIsNamed)
{
    GameObject* bare = Make("bare piece");
    LogCapture log;
    GeneratedMeshCollider::BuildCollider(bare, Points({{0, 0}, {2, 0}, {1, 3}}));
    EXPECT_TRUE(log.Contains("GeneratedMeshCollider: 'bare piece' has no Ground Collider")) << log.Text();
    // A missing child is reported but not created in its place.
    EXPECT_EQ(0, bare->get_transform()->get_childCount());
}

// Without a ground layer in the tables the engine refuses the layer with its error; the band
// is still given to the collider.
TEST_F(GeneratedMeshColliderTest, WithoutTheGroundLayerTheEngineReportsTheRefusedLayer)
{
    Transform* child = nullptr;
    GameObject* holder = MakeHolder(child);
    // The child is put on layer 0 first, so the check at the end can tell that the refused layer
    // left the old one in place.
    child->get_gameObject()->set_layer(0);
    ResetTagsAndLayers();
    LogCapture log;
    GeneratedMeshCollider::BuildCollider(holder, Points({{0, 0}, {2, 0}, {1, 3}}));
    // The layer is registered again before the checks. SetUp skips the registration once its flag
    // is set, so without this line the tests that run later would have no ground layer.
    RegisterLayer(kGroundLayer, ContraptionNames::kGroundLayer);

    EXPECT_TRUE(log.Contains("The layer needs to be in the range [0...31]")) << log.Text();
    EXPECT_EQ(0, child->get_gameObject()->get_layer());
    EXPECT_TRUE(IsAlive(child->get_gameObject()->GetComponent<MeshCollider>()->get_sharedMesh()));
}

// The surface's own band is taken away; the generated one, from the surface's outline at
// start, holds a ball up where the band's top runs.
TEST_F(GeneratedMeshColliderTest, ABallRestsOnTheColliderMadeFromTheGroundSurfacesOutline)
{
    GroundSurface* surface = Make("Ground")->AddComponent<GroundSurface>();
    surface->textures->Clear();
    // The rectangle spans x -7 to 7 and y -4 to 1, so the three nodes at y 0 lie inside it with
    // room to spare.
    surface->boundary = Rect(-7.0F, -4.0F, 14.0F, 5.0F);
    for (Vector2 p : {Vector2(-6, 0), Vector2(0, 0), Vector2(6, 0)})
        surface->nodes->Add(SurfaceNode::New(p));
    Transform* child = nullptr;
    ASSERT_NO_FATAL_FAILURE(Build(surface, child));
    auto* collider = child->get_gameObject()->GetComponent<MeshCollider>();
    // An empty mesh and a child 20 units down leave nothing under the ball. It can come to rest at
    // y 0 only if the generated collider replaces the mesh and resets the pose.
    collider->set_sharedMesh(Mesh::New());
    child->set_localPosition(Vector3(0.0F, -20.0F, 0.0F));

    // Added after the surface is finished, since the component reads the outline at its start,
    // which comes with the first frame below.
    surface->get_gameObject()->AddComponent<GeneratedMeshCollider>();
    GameObject* ball = Make("Ball");
    ball->get_transform()->set_position(Vector3(0.5F, 2.0F, 0.0F));
    auto* body = ball->AddComponent<Rigidbody>();
    constexpr float kRadius = 0.25F;
    ball->AddComponent<SphereCollider>()->set_radius(kRadius);
    // 150 frames of 0.02 are three seconds, enough for the short fall from y 2 and for the ball to
    // settle.
    for (int frame = 0; frame < 150; ++frame)
        RunGameFrame(0.02);

    auto* mesh = Managed::Cast<Mesh>(collider->get_sharedMesh());
    ASSERT_TRUE(IsAlive(mesh));
    EXPECT_EQ(2 * surface->get_ColliderBuilder()->GetOutline()->get_Count(), mesh->get_vertices()->m_Length);
    EXPECT_EQ(Vector3(0, 0, 0), child->get_localPosition());
    EXPECT_NEAR(kRadius, ball->get_transform()->get_position().y, 0.05F) << "resting on the band's top";
    // The height alone could be met by a ball passing through, so the speed must be near zero too.
    EXPECT_LT(body->get_velocity().get_magnitude(), 0.1F);
}
TEST_F(GeneratedMeshColliderTest, ASurfaceOfOneNodeGetsAnEmptyBandOnAResetChild)
{
    GroundSurface* surface = Make("Ground")->AddComponent<GroundSurface>();
    surface->textures->Clear();
    // A single node encloses nothing, so the outline yields no points for a band.
    surface->nodes->Add(SurfaceNode::New(Vector2(0, 0)));
    surface->RebuildMeshes();
    Transform* child = surface->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName));
    ASSERT_TRUE(IsAlive(child));
    auto* collider = child->get_gameObject()->GetComponent<MeshCollider>();
    Mesh* stale = Mesh::New();
    collider->set_sharedMesh(stale);
    child->set_localPosition(Vector3(0.0F, -20.0F, 0.0F));
    child->get_gameObject()->set_layer(0);

    surface->get_gameObject()->AddComponent<GeneratedMeshCollider>();
    RunGameFrame(0.02);
    auto* mesh = Managed::Cast<Mesh>(collider->get_sharedMesh());
    ASSERT_TRUE(IsAlive(mesh));
    // The stale mesh has no vertices either, so the count below cannot tell the two apart.
    // Comparing the pointers shows that a new mesh was assigned.
    EXPECT_NE(stale, mesh);
    EXPECT_EQ(0, mesh->get_vertices()->m_Length);
    EXPECT_EQ(Vector3(0, 0, 0), child->get_localPosition());
    EXPECT_EQ(kGroundLayer, child->get_gameObject()->get_layer());
}

// The shipped rubble heap (placed in b02's pit) leaves its body to the generated collider: its
// surface builds no band of its own, and the collider's start gives its child the band of the
// heap's outline on the ground layer. The prefab's own collider child, tagged for impacts, is
// the one that gets the band, so a part striking the heap meets a collider with the impact tag.
TEST_F(GeneratedMeshColliderTest, TheShippedShapedGroundGetsItsBodyFromTheGeneratedCollider)
{
    const JsonKit::Value source = ScreenTests::ReadShippedJson("assets/levels/ShapedGround.json");
    // The reader returns a value and not a status, so a failure it recorded is looked for here
    // before the value is searched.
    ASSERT_FALSE(HasFailure());
    const JsonKit::Value* surfaceFields = nullptr;
    bool carriesCollider = false;
    int32_t layer = -1;
    const JsonKit::Value* colliderChild = nullptr;
    for (const JsonKit::Value& object : source.Find("objects")->items)
        if (const JsonKit::Value* id = object.Find("id"); id && id->text == "RubbleHeapPrefab")
        {
            layer = object.Find("fields")->Find("m_Layer")->integer;
            if (const JsonKit::Value* children = object.Find("children"))
                for (const JsonKit::Value& child : children->items)
                    if (child.Find("fields")->Find("m_Name")->text == SurfaceDefaults::colliderChildName)
                        colliderChild = child.Find("fields");
            for (const JsonKit::Value& component : object.Find("components")->items)
                if (const JsonKit::Value* fields = component.Find("fields"))
                {
                    // A component without m_Script counts as an empty name and matches neither
                    // script.
                    const std::string script = fields->Find("m_Script") ? fields->Find("m_Script")->text : "";
                    if (script == "GroundSurface")
                        surfaceFields = fields;
                    carriesCollider = carriesCollider || script == "GeneratedMeshColliderScript";
                }
        }
    ASSERT_NE(nullptr, surfaceFields);
    EXPECT_TRUE(carriesCollider);
    EXPECT_EQ(kGroundLayer, layer);
    // With this flag the surface builds no band, which leaves the generated collider as the source
    // of the heap's body.
    ASSERT_TRUE(surfaceFields->Find("noCollider") && surfaceFields->Find("noCollider")->boolean);
    ASSERT_NE(nullptr, colliderChild) << "the prefab brings its collider child";
    const JsonKit::Value tagManager = ScreenTests::ReadShippedJson("managers/TagManager.json");
    const int32_t tag = colliderChild->Find("m_Tag") ? colliderChild->Find("m_Tag")->integer : 0;
    const std::vector<JsonKit::Value>& tags = tagManager.Find("objects")->items.at(0).Find("fields")->Find("tags")->items;
    // User tags are numbered from kFirstUserTag, so the difference is the place in the shipped tag
    // list: kFirstUserTag + 2 would name tags[2]. The check is fatal because the next line indexes
    // with it.
    ASSERT_TRUE(tag >= kFirstUserTag && size_t(tag - kFirstUserTag) < tags.size()) << tag;
    const std::string tagName = tags[size_t(tag - kFirstUserTag)].text;
    EXPECT_EQ(ContraptionNames::kImpactTag, tagName);
    // The tag is registered under its shipped number before set_tag and CompareTag use its name.
    RegisterTag(uint32_t(tag), tagName);

    // The heap as the prefab makes it: its collider child there before the surface wakes.
    GameObject* heap = Make("RubbleHeap");
    GameObject* shippedChild = Make(SurfaceDefaults::colliderChildName);
    shippedChild->get_transform()->set_parent(heap->get_transform());
    shippedChild->set_layer(colliderChild->Find("m_Layer")->integer);
    shippedChild->set_tag(Managed::NewString(tagName.c_str()));
    GroundSurface* surface = heap->AddComponent<GroundSurface>();
    surface->textures->Clear();
    surface->noCollider = true;
    const JsonKit::Value& box = *surfaceFields->Find("boundary");
    surface->boundary = Rect(float(box.Find("x")->number), float(box.Find("y")->number),
                             float(box.Find("width")->number), float(box.Find("height")->number));
    // A whole number in the JSON is parsed as an Int and kept in integer, so a node coordinate
    // such as 3 has to be read from there and not from number.
    const auto number = [](const JsonKit::Value& v) { return float(v.Is(JsonKit::Kind::Int) ? v.integer : v.number); };
    for (const JsonKit::Value& node : surfaceFields->Find("nodes")->items)
        surface->nodes->Add(SurfaceNode::New(
            Vector2(number(node.Find("position")->items[0]), number(node.Find("position")->items[1]))));
    ASSERT_GE(surface->nodes->get_Count(), 3);
    Transform* child = nullptr;
    ASSERT_NO_FATAL_FAILURE(Build(surface, child));
    auto* collider = child->get_gameObject()->GetComponent<MeshCollider>();
    // The mesh is present but empty, so the vertices counted after the next frame must come from
    // the generated collider.
    EXPECT_EQ(0, Managed::Cast<Mesh>(collider->get_sharedMesh())->get_vertices()->m_Length) << "no band of its own";

    surface->get_gameObject()->AddComponent<GeneratedMeshCollider>();
    RunGameFrame(0.02);
    auto* mesh = Managed::Cast<Mesh>(collider->get_sharedMesh());
    ASSERT_TRUE(IsAlive(mesh));
    // The outline is taken from the fill builder here, as the surface has no band of its own to
    // take it from.
    const int32_t outline = surface->get_FillBuilder()->GetOutline()->get_Count();
    // The outline has points beyond the nodes, so the band has to be measured against the outline
    // and not the node count.
    EXPECT_GT(outline, surface->nodes->get_Count());
    EXPECT_EQ(2 * outline, mesh->get_vertices()->m_Length);
    // A closed outline has as many quads as points, with six indices to a quad: three points would
    // give 6 vertices and 18 indices.
    EXPECT_EQ(6 * outline, mesh->get_triangles()->m_Length);
    EXPECT_EQ(kGroundLayer, child->get_gameObject()->get_layer());
    // The surface took over the child that was there when it woke, so the tag set on that child
    // still belongs to the collider that carries the band.
    EXPECT_EQ(shippedChild, child->get_gameObject()) << "the band is on the prefab's child";
    EXPECT_TRUE(child->CompareTag(Managed::NewString(ContraptionNames::kImpactTag)));
}
} // namespace GeneratedMeshColliderTests
