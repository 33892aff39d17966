// Ground surfaces as the level and generator drive them: node editing and sanitising, the
// three children with their meshes and materials, control textures in step with nodes and
// edge textures, and what a crossing curve and destruction leave behind.

#include "tests/game/meshes/ground/GroundTestSupport.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/PolygonTriangulator.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace GroundSurfaceTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using Material = ZozezEngine::Material;
using Mesh = ZozezEngine::Mesh;
using Shader = ZozezEngine::Shader;
using Texture = ZozezEngine::Texture;
using Texture2D = ZozezEngine::Texture2D;

// Shared fixture for the surface tests. MakeSurface returns a woken but unbuilt surface, Rebuild
// runs the full build on it, and ColliderChild and MeshOf read back what the build left on the
// child objects. A test that needs only part of the build calls the surface's or a builder's own
// methods instead.
class GroundSurfaceTest : public GameTest
{
protected:
    // The tests at the end of the file that do not use this fixture make the same call themselves
    // before they create any managed object.
    void SetUp() override { GroundTests::StartGroundPlayer(); }

    // The object is active when the component is added, so the surface wakes inside AddComponent
    // and has its builders on return. The nodes then go straight into the list, which means
    // nothing is sanitised, fitted or built from them until the test asks for it.
    GroundSurface* MakeSurface(const std::vector<Vector2>& points, Rect boundary, bool closed = false)
    {
        GroundSurface* surface = Make("Ground")->AddComponent<GroundSurface>();
        // Woken without nodes, it took the default edge texture; the tests choose their own.
        surface->textures->Clear();
        surface->closed = closed;
        surface->boundary = boundary;
        for (const Vector2& p : points)
            surface->nodes->Add(SurfaceNode::New(p));
        return surface;
    }

    // The order matters: NaN coordinates must be gone before the boundary is fitted to the nodes,
    // and the meshes come last because the outline is closed along that boundary. RebuildTextures
    // also supplies the default edge texture if the list is still empty.
    static void Rebuild(GroundSurface* surface)
    {
        surface->SanitizeNodes();
        surface->FitBounds();
        surface->RebuildTextures();
        surface->RebuildMeshes();
    }

    // Copies the positions out by value, so a whole node list can be compared with a literal one
    // and later edits do not change the result.
    static std::vector<Vector2> Positions(GroundSurface* surface)
    {
        std::vector<Vector2> positions;
        for (int32_t i = 0; i < surface->nodes->get_Count(); ++i)
            positions.push_back(surface->nodes->get_Item(i)->position);
        return positions;
    }

    // The surface's collider child, found by its name as the level's collider finds it.
    static GameObject* ColliderChild(GroundSurface* surface)
    {
        Transform* child = surface->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName));
        // IsAlive is asked because a managed reference can outlive its native object; here a
        // missing child and a destroyed one both become nullptr.
        return IsAlive(child) ? child->get_gameObject() : nullptr;
    }

    // Gives the live mesh of a child or nullptr, so tests can treat "no child", "no mesh" and
    // "destroyed mesh" alike. An emptied mesh is still a mesh: it is returned and has to be told
    // apart by its vertex count.
    static Mesh* MeshOf(GameObject* child)
    {
        if (child == nullptr)
            return nullptr;
        // A live filter decides the answer even when it holds no mesh; the collider is looked at
        // only on a child without a filter.
        if (auto* filter = child->GetComponent<MeshFilter>(); IsAlive(filter))
            return IsAlive(filter->get_sharedMesh()) ? filter->get_sharedMesh() : nullptr;
        if (auto* collider = child->GetComponent<MeshCollider>(); IsAlive(collider))
            return IsAlive(collider->get_sharedMesh()) ? Managed::Cast<Mesh>(collider->get_sharedMesh()) : nullptr;
        return nullptr;
    }

    // Reads the value from the native material behind the managed one, by property id. The native
    // pointer is used directly, so the material passed in has to be alive.
    static float FloatOf(Material* material, const char* name)
    {
        return ScriptingObjectToNative<::Material>(reinterpret_cast<ScriptingObjectPtr>(material))
            ->GetFloat(Shader::PropertyToID(Managed::NewString(name)));
    }

    // Bilinear sampling puts pixel x at u = x / width.
    static Color PixelOf(Texture2D* texture, int32_t x)
    {
        // The casts are needed: pixel 3 of 8 is at u = 0.375, while integer division would give 0
        // and read the first pixel for every x.
        return texture->GetPixelBilinear(static_cast<float>(x) / static_cast<float>(texture->get_width()), 0.0F);
    }
};

// What a surface holds before it wakes: the settings' defaults, no nodes or edge textures,
// and no builders yet; a new node is on texture 0 with nothing extra.
TEST_F(GroundSurfaceTest, AFreshSurfaceHoldsItsDefaultsAndNoBuildersBeforeItWakes)
{
    GameObject* object = Make("Ground asleep");
    // Deactivating comes before AddComponent, because on an active object the component would wake
    // at once and the state before waking could not be seen.
    object->SetActive(false);
    auto* surface = object->AddComponent<GroundSurface>();
    EXPECT_EQ(0, surface->nodes->get_Count());
    EXPECT_EQ(Rect(0, 0, 0, 0), surface->boundary);
    EXPECT_EQ(nullptr, surface->fillTexture);
    EXPECT_EQ(Vector2(1, 1), surface->fillUvScale);
    EXPECT_EQ(Vector2(0, 0), surface->fillUvOffset);
    EXPECT_FALSE(surface->closed);
    EXPECT_FALSE(surface->noCollider);
    EXPECT_EQ(0, surface->textures->get_Count());
    EXPECT_TRUE(surface->extraFlagA);
    EXPECT_TRUE(surface->extraFlagB);
    EXPECT_FALSE(surface->get_CurveSelfIntersects());
    EXPECT_FALSE(surface->HasCurve());
    EXPECT_EQ(nullptr, surface->get_FillBuilder());
    EXPECT_EQ(nullptr, surface->get_EdgeBuilder());
    EXPECT_EQ(nullptr, surface->get_ColliderBuilder());
    EXPECT_EQ(nullptr, surface->get_Bounds());
    EXPECT_EQ(8192, GroundSurface::MaxNodeCount());

    SurfaceNode* node = SurfaceNode::New(Vector2(2, 3));
    EXPECT_EQ(Vector2(2, 3), node->position);
    EXPECT_EQ(0, node->textureIndex);
    EXPECT_EQ(0.0F, node->extra);
    EXPECT_FALSE(node->get_flag());

    // Activation wakes the component within this call, so the builders can be checked on the very
    // next line.
    object->SetActive(true);
    EXPECT_NE(nullptr, surface->get_FillBuilder());
    EXPECT_NE(nullptr, surface->get_EdgeBuilder());
    EXPECT_NE(nullptr, surface->get_ColliderBuilder());
    EXPECT_NE(nullptr, surface->get_Bounds());
    // These compare pointers, not contents: a node or texture added to the surface's list later is
    // seen by the builders without being handed over.
    EXPECT_EQ(surface->nodes, surface->get_EdgeBuilder()->get_Nodes()) << "the builders share the surface's lists";
    EXPECT_EQ(surface->textures, surface->get_FillBuilder()->get_Textures());
    EXPECT_EQ(surface->get_Bounds(), surface->get_ColliderBuilder()->get_Bounds());
}

// Three separate repairs, each on its own surface so that none hides another. The boundary is
// empty throughout, as sanitising is checked on the nodes alone.
TEST_F(GroundSurfaceTest, SanitisingRepairsNaNClosesLoopsAndSplitsADoubledStart)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each NaN coordinate becomes 0 by itself and the good one beside it is kept: (NaN, 1) gives
    // (0, 1) and (2, NaN) gives (2, 0).
    GroundSurface* open = MakeSurface({{nan, 1}, {2, nan}, {4, 4}}, Rect(0, 0, 0, 0));
    open->SanitizeNodes();
    EXPECT_EQ((std::vector<Vector2>{{0, 1}, {2, 0}, {4, 4}}), Positions(open));

    // The first two nodes coincide, so the second moves halfway between its neighbours: ((1 + 3) /
    // 2, (1 + 5) / 2) = (2, 3). The start itself stays where it was.
    GroundSurface* doubled = MakeSurface({{1, 1}, {1, 1}, {3, 5}}, Rect(0, 0, 0, 0));
    doubled->SanitizeNodes();
    EXPECT_EQ((std::vector<Vector2>{{1, 1}, {2, 3}, {3, 5}}), Positions(doubled));

    // On a closed surface the last node is laid on the first: (1, 4) becomes (1, 1) and takes over
    // the texture and extra value too. These are the same fields that CopyFrom carries over.
    GroundSurface* loop = MakeSurface({{1, 1}, {5, 1}, {5, 5}, {1, 4}}, Rect(0, 0, 0, 0), true);
    loop->nodes->get_Item(0)->textureIndex = 2;
    loop->nodes->get_Item(0)->extra = 0.5F;
    loop->nodes->get_Item(0)->set_flag(true);
    loop->SanitizeNodes();
    SurfaceNode* last = loop->nodes->get_Item(3);
    EXPECT_EQ(Vector2(1, 1), last->position);
    EXPECT_EQ(2, last->textureIndex);
    EXPECT_EQ(0.5F, last->extra);
    EXPECT_FALSE(last->get_flag()) << "the flag stays the node's own";
}

// The edits run one after another on one surface, so each step relies on the list the one before
// it left. The insertions are undone again before the positions are compared.
TEST_F(GroundSurfaceTest, NodeEditsKeepTexturesShiftFollowersAndRespectTheLimit)
{
    GroundSurface* surface = MakeSurface({{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 3}}, Rect(0, 0, 0, 0));
    // Node 1 gets a texture of its own so that the node inserted behind it, at index 2, shows
    // where its texture came from.
    surface->nodes->get_Item(1)->textureIndex = 3;
    surface->InsertNode(2, Vector2(1.5F, 0.5F));
    EXPECT_EQ(3, surface->nodes->get_Item(2)->textureIndex) << "copied from the node before";
    // With false the followers stay where they are, so this only takes the inserted node out
    // again.
    surface->RemoveNode(2, false);
    surface->nodes->get_Item(0)->textureIndex = 2;
    // Index 0 has no node before it, so the texture has to come from the node that is pushed to
    // index 1.
    surface->InsertNode(0, Vector2(-1.0F, 0.0F));
    EXPECT_EQ(2, surface->nodes->get_Item(0)->textureIndex) << "at the start: from the node that was first";
    surface->RemoveNode(0, false);
    surface->nodes->get_Item(0)->textureIndex = 0;
    // With no neighbour on either side there is nothing to copy, and the new node falls back to
    // texture 0.
    GroundSurface* empty = MakeSurface({}, Rect(0, 0, 0, 0));
    empty->InsertNode(0, Vector2(1.0F, 1.0F));
    ASSERT_EQ(1, empty->nodes->get_Count());
    EXPECT_EQ(0, empty->nodes->get_Item(0)->textureIndex);

    surface->RemoveNode(2, true); // (2, 1), followed by (4, 1): the rest moves back by (2, 0)
    EXPECT_EQ((std::vector<Vector2>{{0, 0}, {1, 0}, {2, 1}, {3, 3}}), Positions(surface));

    // The arguments are the node to move, the node to take from and the axis, 0 for x and 1 for y.
    // Node 3 at (3, 3) takes y = 1 from node 2 and becomes (3, 1); the next call takes x = 0 from
    // node 0.
    surface->AlignNodeCoordinate(3, 2, 1);
    EXPECT_EQ(Vector2(3, 1), surface->nodes->get_Item(3)->position);
    surface->AlignNodeCoordinate(3, 0, 0);
    EXPECT_EQ(Vector2(0, 1), surface->nodes->get_Item(3)->position);
    // Only four nodes are left, so index 9 names no node to take a coordinate from.
    surface->AlignNodeCoordinate(3, 9, 0);
    EXPECT_EQ(Vector2(0, 1), surface->nodes->get_Item(3)->position) << "a bad index changes nothing";

    // Up to the limit and not past it.
    std::vector<Vector2> many(8190);
    // Each x equals the point's index, so a position read back later tells which point landed at
    // which node.
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = Vector2(static_cast<float>(i), 0.0F);
    auto* points = Managed::Array<Vector2>::New(8190);
    std::copy(many.begin(), many.end(), points->Data());
    // The two numbers are the first and last node to replace, both included. Nodes 1 and 2 go,
    // node 0 stays, the points fill 1 to 8190, and the former node 3 at (0, 1) ends up at 8191.
    surface->ReplaceNodes(points, 1, 2); // 4 - 2 + 8190 = 8192
    ASSERT_EQ(8192, surface->nodes->get_Count());
    EXPECT_EQ(Vector2(8189, 0), surface->nodes->get_Item(8190)->position);
    EXPECT_EQ(Vector2(0, 1), surface->nodes->get_Item(8191)->position);
    auto* one = Managed::Array<Vector2>::New(1);
    // A last index just below the first is an empty range, so this is a pure insertion: 8192 - 0 +
    // 1 = 8193, one over the limit, and the whole call is refused.
    surface->ReplaceNodes(one, 5, 4);
    EXPECT_EQ(8192, surface->nodes->get_Count()) << "8193 nodes: nothing changes";
    // The range 5 to 5 takes one node out and puts one in, so the count stays at 8192. Node 5 held
    // (4, 0) and now holds the zero point of the new array.
    surface->ReplaceNodes(one, 5, 5);
    EXPECT_EQ(Vector2(0, 0), surface->nodes->get_Item(5)->position) << "a replacement within the limit";
}

// Follows one small surface through its life: built, rebuilt, without a collider, cleared and
// finally without children. Two nodes keep the counts easy to check by hand.
TEST_F(GroundSurfaceTest, RebuildMakesTheThreeChildrenFromTheOutline)
{
    GroundSurface* surface = MakeSurface({{2, 1}, {8, 1}}, Rect(0, 0, 10, 5));
    Rebuild(surface);
    SurfacePart* builder = surface->get_ColliderBuilder();
    EXPECT_EQ(3, surface->get_transform()->get_childCount());
    builder->EnsureChildren();
    EXPECT_EQ(3, surface->get_transform()->get_childCount()) << "ensuring again adds nothing";

    // Outline (8, 0), (2, 0), (2, 1), (8, 1).
    Mesh* fill = MeshOf(builder->get_FillObject());
    ASSERT_NE(nullptr, fill);
    EXPECT_EQ(4, fill->get_vertexCount());
    // A simple outline of n points is cut into n - 2 triangles, so 4 points give 2 triangles and 6
    // indices.
    EXPECT_EQ(6, fill->get_triangles()->m_Length);
    EXPECT_EQ(Vector2(8, 0), Vector2((*fill->get_vertices())[0]));
    EXPECT_TRUE(surface->get_FillBuilder()->HasMesh());
    Material* fillMaterial = builder->get_FillRenderer()->get_sharedMaterial();
    ASSERT_TRUE(IsAlive(fillMaterial));
    EXPECT_EQ(surface->fillTexture, fillMaterial->get_mainTexture());
    EXPECT_TRUE(IsAlive(surface->fillTexture)) << "the default fill texture";

    ASSERT_NE(nullptr, ColliderChild(surface));
    // The lookup by name and the builder's own reference must lead to the same object, as code
    // outside the builder knows only the name.
    EXPECT_EQ(ColliderChild(surface), builder->get_ColliderObject());
    Mesh* collider = MeshOf(ColliderChild(surface));
    ASSERT_NE(nullptr, collider);
    // The band has two vertices for each of the 4 outline points. Its 24 indices are 8 triangles,
    // two for each of the four sides, so the ring is closed.
    EXPECT_EQ(8, collider->get_vertexCount());
    EXPECT_EQ(24, collider->get_triangles()->m_Length);

    Mesh* edge = MeshOf(builder->get_EdgeObject());
    ASSERT_NE(nullptr, edge);
    // Two vertices for each of the two nodes, one on the curve and one on the offset line; the
    // sides along the boundary get no edge.
    EXPECT_EQ(4, edge->get_vertexCount());
    // MakeSurface had emptied the list, so this entry was put in by the texture rebuild.
    EXPECT_EQ(1, surface->textures->get_Count()) << "the default edge texture";
    EXPECT_EQ(1, builder->get_EdgeRenderer()->get_sharedMaterials()->m_Length);

    // A moved child is put back in place by the next rebuild.
    builder->get_FillObject()->get_transform()->set_localPosition(Vector3(3, 3, 3));
    surface->RebuildMeshes();
    EXPECT_EQ(Vector3(0, 0, 0), builder->get_FillObject()->get_transform()->get_localPosition());

    // Switching the collider off empties the band but leaves the mesh assigned, so MeshOf still
    // returns it with 0 vertices.
    surface->noCollider = true;
    surface->RebuildMeshes();
    EXPECT_EQ(0, MeshOf(ColliderChild(surface))->get_vertexCount());

    // Unlike the switch above, Clear leaves no mesh behind at all, and it resets the nodes and the
    // boundary as well.
    surface->Clear();
    EXPECT_EQ(0, surface->nodes->get_Count());
    EXPECT_EQ(Rect(0, 0, 0, 0), surface->boundary);
    EXPECT_EQ(nullptr, MeshOf(builder->get_FillObject()));
    EXPECT_EQ(nullptr, MeshOf(builder->get_EdgeObject()));
    EXPECT_EQ(nullptr, MeshOf(ColliderChild(surface)));
    EXPECT_FALSE(surface->HasCurve());

    builder->DestroyChildren();
    EXPECT_EQ(0, surface->get_transform()->get_childCount());
}

// The children come on demand with one of each component, however often they are ensured;
// each builder puts them back in place; a surface without children still loses all three.
TEST_F(GroundSurfaceTest, SurfaceChildrenAreEnsuredOnceResetAndDestroyedFromNothing)
{
    GroundSurface* surface = MakeSurface({{2, 1}, {8, 1}}, Rect(0, 0, 10, 5));
    SurfacePart* builder = surface->get_ColliderBuilder();
    // Removes whatever waking already made, so that the rest of the test starts from a surface
    // with no children.
    builder->DestroyChildren();
    ASSERT_EQ(0, surface->get_transform()->get_childCount());
    builder->DestroyChildren();
    EXPECT_EQ(0, surface->get_transform()->get_childCount()) << "made and destroyed again";

    builder->EnsureChildren();
    // The second call must find the first one's children and components and reuse them.
    builder->EnsureChildren();
    ASSERT_EQ(3, surface->get_transform()->get_childCount());
    // Counts all components of the type, since GetComponent would return the first one and not
    // show that a duplicate had been added.
    const auto count = [](GameObject* child, System::Type* type) { return child->GetComponents(type)->m_Length; };
    for (GameObject* child : {builder->get_FillObject(), builder->get_EdgeObject()})
    {
        EXPECT_EQ(1, count(child, TypeOf<MeshFilter>()));
        EXPECT_EQ(1, count(child, TypeOf<MeshRenderer>()));
        // Ensuring alone already gives the filter a mesh, before anything has been built into it.
        EXPECT_NE(nullptr, MeshOf(child));
    }
    GameObject* colliderChild = builder->get_ColliderObject();
    EXPECT_EQ(1, count(colliderChild, TypeOf<MeshCollider>()));
    // Kept so that the later checks can tell a refilled mesh from a new one, and a destroyed one
    // from one merely taken off the collider.
    Mesh* band = MeshOf(colliderChild);
    ASSERT_NE(nullptr, band);

    builder->BuildCollider();
    EXPECT_EQ(band, MeshOf(colliderChild)) << "the band is refilled in place";
    EXPECT_EQ(8, band->get_vertexCount());
    // Destroys the mesh only. The next BuildCollider has to cope with a collider that has none and
    // makes another.
    builder->DestroyColliderMesh();
    EXPECT_FALSE(IsAlive(band));
    EXPECT_TRUE(IsAlive(colliderChild)) << "the child stays";
    builder->BuildCollider();
    ASSERT_NE(nullptr, MeshOf(colliderChild)) << "a new mesh for the band";
    EXPECT_EQ(8, MeshOf(colliderChild)->get_vertexCount());

    // All three children are moved, turned and scaled, so that each part of the reset is seen on
    // each of them.
    for (GameObject* child : {builder->get_FillObject(), builder->get_EdgeObject(), colliderChild})
    {
        child->get_transform()->set_localPosition(Vector3(1, 2, 3));
        child->get_transform()->set_localRotation(Quaternion::Euler(0, 0, 30));
        child->get_transform()->set_localScale(Vector3(2, 2, 2));
    }
    // Called for its side effect as much as for the emptied band: it puts the fill and edge
    // children back in place too, not just the collider child.
    builder->ClearColliderMesh();
    EXPECT_EQ(0, MeshOf(colliderChild)->get_vertexCount());
    for (GameObject* child : {builder->get_FillObject(), builder->get_EdgeObject(), colliderChild})
    {
        Transform* t = child->get_transform();
        EXPECT_EQ(Vector3(0, 0, 0), t->get_localPosition());
        EXPECT_TRUE(Quaternion::op_Equality(Quaternion::get_identity(), t->get_localRotation()));
        EXPECT_EQ(Vector3(1, 1, 1), t->get_localScale());
    }
}

// The fill renderer holds exactly one material: a mesh rebuild keeps it, a material rebuild
// replaces it (with the surface's own texture, the default one only while there is none),
// and destroying the mesh destroys it, so the next rebuild makes a new one.
TEST_F(GroundSurfaceTest, TheFillMaterialIsKeptByRebuildsAndGoesWithTheMesh)
{
    GroundSurface* surface = MakeSurface({{2, 1}, {8, 1}}, Rect(0, 0, 10, 5));
    Rebuild(surface);
    SurfaceFill* fill = surface->get_FillBuilder();
    // Asks the renderer again at each call, so a check made after a rebuild does not look at an
    // array fetched before it.
    auto fillMaterials = [fill] { return fill->get_FillRenderer()->get_sharedMaterials(); };
    Material* first = fill->get_FillRenderer()->get_sharedMaterial();
    ASSERT_TRUE(IsAlive(first));
    // A mesh rebuild makes a material only when there is none, so the pointer must be the same as
    // before.
    surface->RebuildMeshes();
    EXPECT_EQ(first, fill->get_FillRenderer()->get_sharedMaterial()) << "a mesh rebuild keeps the material";

    Texture2D* own = Texture2D::New(2, 2);
    // Assigning the texture alone does not reach the renderer; the material rebuild after it does
    // that.
    surface->fillTexture = own;
    fill->RebuildMaterial();
    EXPECT_FALSE(IsAlive(first)) << "the old material is destroyed";
    ASSERT_EQ(1, fillMaterials()->m_Length);
    EXPECT_EQ(own, (*fillMaterials())[0]->get_mainTexture()) << "the surface's texture stays";

    // With no texture set, the material rebuild loads the default one and stores it in the
    // surface's own field, which is why the field is read again below.
    surface->fillTexture = nullptr;
    fill->RebuildMaterial();
    ASSERT_TRUE(IsAlive(surface->fillTexture)) << "loaded from the resources while there is none";
    EXPECT_NE(static_cast<Texture*>(own), surface->fillTexture);
    Material* second = fill->get_FillRenderer()->get_sharedMaterial();
    EXPECT_EQ(surface->fillTexture, second->get_mainTexture());

    // Takes the mesh and the material together. The surface keeps its fillTexture, so the material
    // made later shows the same texture as this one.
    fill->DestroyMesh();
    EXPECT_FALSE(IsAlive(second)) << "the material goes with the mesh";
    EXPECT_TRUE(fill->HasNoMaterial());
    EXPECT_FALSE(fill->HasMesh());
    surface->RebuildMeshes();
    Material* third = fill->get_FillRenderer()->get_sharedMaterial();
    ASSERT_TRUE(IsAlive(third)) << "a rebuild without a material makes one";
    EXPECT_EQ(surface->fillTexture, third->get_mainTexture());
    EXPECT_TRUE(fill->HasMesh());
}

// The fill child's mesh: world-aligned UVs through the surface's own scale and offset, every
// normal and triangle facing -z, and a rebuild refilling the same mesh from the moved nodes.
TEST_F(GroundSurfaceTest, TheFillIsRefilledInPlaceWithWorldUvsAndFacesAway)
{
    // The last node is higher than the first, so the outline is no plain rectangle and the UVs
    // differ in both axes.
    GroundSurface* surface = MakeSurface({{2, 1}, {8, 3}}, Rect(0, 0, 10, 5));
    // The UV is (position - offset) / scale: with these settings the vertex (8, 3) gets ((8 - 1) /
    // 2, 3 / 2) = (3.5, 1.5).
    surface->fillUvScale = Vector2(2, 2);
    surface->fillUvOffset = Vector2(1, 0);
    Rebuild(surface);
    GameObject* child = surface->get_FillBuilder()->get_FillObject();
    Mesh* fill = MeshOf(child);
    ASSERT_NE(nullptr, fill);
    // Runs on the mesh captured here, both after the first build and after the refill, so both
    // passes are held to the same rules. A failed ASSERT leaves only the lambda, not the test.
    const auto check = [fill](const char* when)
    {
        // Adds the pass's name to each failure message, as both passes fail on the same lines.
        SCOPED_TRACE(when);
        Managed::Array<Vector3>* vertices = fill->get_vertices();
        Managed::Array<Vector2>* uv = fill->get_uv();
        Managed::Array<int32_t>* triangles = fill->get_triangles();
        const std::vector<Vector3> normals = GroundTests::NormalsOf(fill);
        // The sizes are asserted before the loop because it reads the positions, UVs and normals
        // by one shared index.
        ASSERT_EQ(static_cast<size_t>(vertices->m_Length), normals.size());
        ASSERT_EQ(vertices->m_Length, uv->m_Length);
        for (int32_t i = 0; i < vertices->m_Length; ++i)
        {
            const Vector3 v = (*vertices)[i];
            EXPECT_EQ(0.0F, v.z) << i;
            EXPECT_EQ(Vector2((v.x - 1.0F) / 2.0F, v.y / 2.0F), (*uv)[i]) << i;
            EXPECT_EQ(Vector3(0, 0, -1), normals[static_cast<size_t>(i)]) << i;
        }
        // The outline's n points must yield n - 2 triangles; fewer would mean that the clipping
        // stopped early and left a hole.
        ASSERT_EQ(3 * (vertices->m_Length - 2), triangles->m_Length) << "the outline fully clipped";
        for (int32_t t = 0; t < triangles->m_Length; t += 3)
        {
            const Vector3 a = (*vertices)[(*triangles)[t]];
            const Vector3 b = (*vertices)[(*triangles)[t + 1]];
            const Vector3 c = (*vertices)[(*triangles)[t + 2]];
            // This is the z part of the cross product of two triangle sides. For (0, 0), (0, 1),
            // (1, 0) it is 0 * 0 - 1 * 1 = -1, which is clockwise. A triangle without area gives 0
            // and fails as well.
            EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0F) << "clockwise, facing -z";
        }
    };
    const auto hasVertex = [fill](Vector3 point)
    {
        // Held in a local because the begin and end given to find must belong to one array.
        Managed::Array<Vector3>* vertices = fill->get_vertices();
        return std::find(vertices->Data(), vertices->Data() + vertices->m_Length, point) !=
               vertices->Data() + vertices->m_Length;
    };
    check("built");
    EXPECT_TRUE(hasVertex(Vector3(8, 3, 0)));

    // Only the node is changed; the mesh still shows (8, 3) until RebuildMeshes runs, and after it
    // the old corner must be gone.
    surface->nodes->get_Item(1)->position = Vector2(9, 4);
    surface->RebuildMeshes();
    EXPECT_EQ(fill, MeshOf(child)) << "the same mesh, refilled";
    check("rebuilt");
    EXPECT_TRUE(hasVertex(Vector3(9, 4, 0)));
    EXPECT_FALSE(hasVertex(Vector3(8, 3, 0)));
}

// The edge child's mesh is the strip between the curve and the offset line: curve vertices
// red, offset vertices clear, uv (distance along the curve, node index); a rebuild refills
// that mesh and keeps the edge material it already has.
TEST_F(GroundSurfaceTest, TheEdgeStripIsRefilledInPlaceOnTheEdgeChild)
{
    // Nodes one unit apart on a level line make the distances along the curve 0, 1 and 2, equal to
    // the node indices, so both UV parts are easy to follow.
    GroundSurface* surface = MakeSurface({{1, 1}, {2, 1}, {3, 1}}, Rect(0, 0, 4, 4));
    SurfaceTexture* texture = SurfaceTexture::New(Texture2D::New(2, 2));
    texture->size = Vector2(2.0F, 1.0F);
    // Added before the rebuild, so the list is not empty and the default edge texture is not
    // brought in.
    surface->textures->Add(texture);
    Rebuild(surface);
    SurfaceEdge* edge = surface->get_EdgeBuilder();
    Mesh* mesh = MeshOf(edge->get_EdgeObject());
    ASSERT_NE(nullptr, mesh);
    Material* material = edge->get_EdgeRenderer()->get_sharedMaterial();
    ASSERT_TRUE(IsAlive(material));

    // Each getter hands out a new copy of the mesh's array.
    const auto copy = [](auto* array) { return std::vector(array->Data(), array->Data() + array->m_Length); };
    // The lambdas fetch from the mesh at each call, so the same names serve before and after the
    // refill.
    const auto vertices = [&] { return copy(mesh->get_vertices()); };
    const auto uvs = [&] { return copy(mesh->get_uv()); };
    const auto triangles = [&] { return copy(mesh->get_triangles()); };
    EXPECT_EQ((std::vector<Vector3>{{1, 1, 0}, {1, 0, 0}, {2, 1, -0.01F}, {2, 0, 0}, {3, 1, -0.01F}, {3, 0, 0}}),
              vertices());
    // Both vertices of a node share one UV, so it does not vary across the strip, only along it.
    EXPECT_EQ((std::vector<Vector2>{{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 2}, {2, 2}}), uvs());
    // Vertices alternate between curve and offset line, so segment i starts at v = 2 * i and uses
    // (v, v + 2, v + 1) and (v + 1, v + 2, v + 3). For i = 1 that is 2, 4, 3 and 3, 4, 5.
    EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}), triangles());
    const std::vector<Color> colors = GroundTests::ColorsOf(mesh);
    ASSERT_EQ(6U, colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(i % 2 == 0 ? Vector4(1, 0, 0, 0) : Vector4(0, 0, 0, 0), (Vector4)colors[i]) << i;
    // There is one offset point per node, and entry 1 is the same point as vertex 3 of the strip.
    ASSERT_EQ(3, edge->offsets->get_Count());
    EXPECT_EQ(Vector3(2, 0, 0), edge->offsets->get_Item(1));

    // The last node moves up by 1: the last segment is sqrt(2) long and the strip follows.
    surface->nodes->get_Item(2)->position = Vector2(3, 2);
    surface->RebuildMeshes();
    EXPECT_EQ(mesh, MeshOf(edge->get_EdgeObject())) << "the same mesh, refilled";
    EXPECT_EQ(material, edge->get_EdgeRenderer()->get_sharedMaterial()) << "the material stays";
    // Asserted first, as the next lines index up to vertex 5.
    ASSERT_EQ(6U, vertices().size());
    EXPECT_EQ(Vector3(3, 2, -0.01F), vertices()[4]);
    // Vertex 4 is the curve vertex of node 2: 1 for the first segment plus sqrt(1 + 1) for the
    // second, about 2.414.
    EXPECT_NEAR(1.0F + std::sqrt(2.0F), uvs()[4].x, 1e-5F);
    // The second UV part counts nodes, not length, so it stays 2 although the curve got longer.
    EXPECT_EQ(2.0F, uvs()[5].y);
    EXPECT_EQ(6U, GroundTests::ColorsOf(mesh).size());
}

// What suppresses the meshes is the surface's flag or a missing curve, not the shape of the nodes:
// the same crossing curve is built while the flag is off and removed once it is on.
TEST_F(GroundSurfaceTest, ACurveThatCrossesItselfOrHasOneNodeGetsNoFillEdgeOrCollider)
{
    GroundSurface* surface = MakeSurface({{1, 1}, {5, 1}, {6, 3}, {3, 4}, {3, 0.5F}, {8, 0.5F}}, Rect(0, 0, 10, 5));
    Rebuild(surface);
    SurfacePart* builder = surface->get_ColliderBuilder();
    ASSERT_NE(nullptr, MeshOf(builder->get_FillObject()));
    // The segment (3, 4) - (3, 0.5) crosses the first one; the one before it crosses nothing earlier.
    SurfaceBounds* bounds = surface->get_Bounds();
    // The vertical segment at x = 3 runs from y = 4 down to 0.5 and meets the level first segment
    // at (3, 1). The segment in the second check stays at y = 3 or above.
    EXPECT_TRUE(bounds->CrossesCurve(0, 2, Vector2(3, 4), Vector2(3, 0.5F)));
    EXPECT_FALSE(bounds->CrossesCurve(0, 1, Vector2(6, 3), Vector2(3, 4)));
    EXPECT_FALSE(surface->get_CurveSelfIntersects()) << "the sanitising step's crossing test is off";

    SurfaceEdge* edge = surface->get_EdgeBuilder();
    ASSERT_GT(edge->controlTextures->get_Count(), 0);
    // The texture and the material are fetched while they exist, since afterwards the lists no
    // longer lead to them.
    Texture2D* control = edge->controlTextures->get_Item(0);
    Material* material = edge->get_EdgeRenderer()->get_sharedMaterial();
    ASSERT_TRUE(IsAlive(control));
    ASSERT_TRUE(IsAlive(material));

    // Set by hand after the sanitising step has run. RebuildMeshes alone follows, so the value set
    // here is the one it goes by.
    surface->curveSelfIntersects = true;
    surface->RebuildMeshes();
    EXPECT_EQ(nullptr, MeshOf(builder->get_FillObject()));
    EXPECT_EQ(nullptr, MeshOf(builder->get_EdgeObject()));
    EXPECT_EQ(nullptr, MeshOf(ColliderChild(surface)));
    EXPECT_FALSE(IsAlive(control)) << "the edge's control textures go with its mesh";
    EXPECT_EQ(0, edge->controlTextures->get_Count());
    EXPECT_FALSE(IsAlive(material)) << "and so do its materials";

    // A single node is no curve either.
    surface->curveSelfIntersects = false;
    // With the flag off again the same nodes give a fill once more, so the next removal of the
    // meshes can only come from the shortened curve.
    surface->RebuildMeshes();
    ASSERT_NE(nullptr, MeshOf(builder->get_FillObject()));
    // Removes from the end, so the index is valid each time, and stops with one node left.
    while (surface->nodes->get_Count() > 1)
        surface->RemoveNode(surface->nodes->get_Count() - 1, false);
    EXPECT_FALSE(surface->HasCurve());
    surface->RebuildMeshes();
    EXPECT_EQ(nullptr, MeshOf(builder->get_FillObject()));
    EXPECT_EQ(nullptr, MeshOf(builder->get_EdgeObject()));
    EXPECT_EQ(nullptr, MeshOf(ColliderChild(surface)));
}

// A control texture has one pixel per node, and the pixel's four channels stand for four edge
// textures. Edge texture t is therefore found in control texture t / 4, channel t % 4, and
// material t / 4 draws it from slot t % 4.
TEST_F(GroundSurfaceTest, EdgeTexturesComeInGroupsOfFourPerControlTextureAndMaterial)
{
    GroundSurface* surface = MakeSurface({{1, 3}, {2, 3}, {3, 2.5F}, {4, 3}, {5, 3}}, Rect(0, 0, 6, 5));
    for (int32_t i = 0; i < 5; ++i)
    {
        SurfaceTexture* texture = SurfaceTexture::New(Texture2D::New(2, 2));
        // Size, flag and param differ from entry to entry, so a material that took its values from
        // the wrong texture is noticed.
        texture->size = Vector2(2.0F + static_cast<float>(i), 0.5F);
        texture->flag = i == 4;
        texture->param = 0.1F * static_cast<float>(i);
        surface->textures->Add(texture);
    }
    // Index 6 gives 6 / 4 = 1 and 6 % 4 = 2, the blue channel of the second control texture. No
    // texture is in that slot, as the list ends at index 4.
    surface->nodes->get_Item(2)->textureIndex = 6; // past the list: painted, never drawn
    // Index 4 is the first of the second group: control texture 1, red channel.
    surface->nodes->get_Item(3)->textureIndex = 4;
    surface->RebuildTextures();

    SurfaceEdge* edge = surface->get_EdgeBuilder();
    // Five edge textures need two groups of four, the second of them holding just one.
    ASSERT_EQ(2, edge->controlTextures->get_Count());
    Texture2D* second = edge->controlTextures->get_Item(1);
    // The width is the node count rounded up to a power of two: 5 nodes give 8 pixels.
    EXPECT_EQ(8, second->get_width());
    // One row of ARGB32 pixels without mipmaps, bilinear, clamped, anisotropic level 1.
    const auto* native = ScriptingObjectToNative<::Texture2D>(reinterpret_cast<ScriptingObjectPtr>(second));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(1, native->GetDataHeight());
    EXPECT_EQ(static_cast<int>(::ARGB32), native->GetTextureFormat());
    EXPECT_FALSE(native->HasMipMap());
    EXPECT_EQ(kTexFilterBilinear, native->GetFilterMode());
    EXPECT_EQ(kTexWrapClamp, native->GetWrapMode());
    EXPECT_EQ(1, native->GetAnisoLevel());
    EXPECT_EQ(Vector4(0, 0, 1, 0), (Vector4)PixelOf(second, 2)) << "texture 6: channel B of control texture 1";
    EXPECT_EQ(Vector4(1, 0, 0, 0), (Vector4)PixelOf(second, 3));
    EXPECT_EQ(Vector4(1, 0, 0, 0), (Vector4)PixelOf(edge->controlTextures->get_Item(0), 0));
    // Node 3 is on texture 4, which belongs to the other group, so its pixel here is zero in all
    // four channels.
    EXPECT_EQ(Vector4(0, 0, 0, 0), (Vector4)PixelOf(edge->controlTextures->get_Item(0), 3));

    Managed::Array<Material*>* materials = edge->get_EdgeRenderer()->get_sharedMaterials();
    ASSERT_EQ(2, materials->m_Length);
    Material* last = (*materials)[1];
    EXPECT_EQ(second, last->GetTexture(Managed::NewString("_Control")));
    // These three follow from the width of 8: the width itself, 1 / 8 = 0.125 for one texel, and
    // half of that, 0.0625.
    EXPECT_EQ(8.0F, FloatOf(last, "_ControlWidth"));
    EXPECT_EQ(0.125F, FloatOf(last, "_InvControlWidth"));
    EXPECT_EQ(0.0625F, FloatOf(last, "_HalfTexel"));
    EXPECT_EQ(surface->textures->get_Item(4)->texture, last->GetTexture(Managed::NewString("_Edge0")));
    const Color parameters = last->GetColor(Managed::NewString("_EdgeParams0"));
    // For texture 4 these are 1 / size.x = 1 / 6, size.y = 0.5, the flag as 1, and param = 0.1 * 4
    // = 0.4.
    EXPECT_EQ(Vector4(1.0F / 6.0F, 0.5F, 1.0F, 0.4F), (Vector4)parameters);
    // What an unset slot returns is left open; it only must not be one of the surface's five
    // textures.
    Texture* unset = last->GetTexture(Managed::NewString("_Edge1"));
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NE(surface->textures->get_Item(i)->texture, unset) << "material 1 has edge texture 4 only";
    EXPECT_EQ(surface->textures->get_Item(3)->texture, (*materials)[0]->GetTexture(Managed::NewString("_Edge3")));

    // Two more nodes cross a power of two: the control textures are made again, 16 wide.
    surface->InsertNode(5, Vector2(5.5F, 3));
    EXPECT_EQ(8, edge->controlTextures->get_Item(1)->get_width()) << "6 nodes still fit";
    surface->InsertNode(0, Vector2(0.5F, 3));
    surface->InsertNode(0, Vector2(0.25F, 3));
    surface->InsertNode(0, Vector2(0.1F, 3));
    // The ninth node no longer fits into 8 pixels, and the next power of two is 16.
    ASSERT_EQ(9, surface->nodes->get_Count());
    EXPECT_EQ(16, edge->controlTextures->get_Item(1)->get_width());
    EXPECT_FALSE(IsAlive(second)) << "the old texture is destroyed";
    // The material was fetched before the insertions and is still in use, so it must be pointed at
    // the new texture; otherwise it would keep referring to the destroyed one.
    EXPECT_EQ(edge->controlTextures->get_Item(1), last->GetTexture(Managed::NewString("_Control")))
        << "the last material follows its recreated texture";
}

// A surface without edge textures is drawn with the default one, every node on it; a repaint
// writes the nodes' pixels only and leaves the rest of the width as it was.
TEST_F(GroundSurfaceTest, WithoutEdgeTexturesTheDefaultOneComesFirstAndRepaintsLeaveThePixelsPastTheNodes)
{
    GroundSurface* surface = MakeSurface({{1, 3}, {2, 3}, {3, 3}}, Rect(0, 0, 6, 5));
    SurfaceEdge* edge = surface->get_EdgeBuilder();
    // Called on the builder directly: the default entry is added to the surface's own list here,
    // not just used for drawing.
    edge->RebuildMaterials();
    ASSERT_EQ(1, surface->textures->get_Count());
    SurfaceTexture* entry = surface->textures->get_Item(0);
    EXPECT_EQ(ZozezEngine::Resources::Load<Texture>(SurfaceDefaults::edgeTexturePath), entry->texture);
    EXPECT_EQ(Vector2(1.0F, 1.0F), entry->size);
    EXPECT_FALSE(entry->flag);
    EXPECT_FLOAT_EQ(0.3F, entry->param);
    Managed::Array<Material*>* materials = edge->get_EdgeRenderer()->get_sharedMaterials();
    ASSERT_EQ(1, materials->m_Length);
    // The default entry's size, flag and param in shader form: 1 / 1, 1, 0 and 0.3.
    EXPECT_EQ(Vector4(1.0F, 1.0F, 0.0F, 0.3F), (Vector4)(*materials)[0]->GetColor(Managed::NewString("_EdgeParams0")));
    ASSERT_EQ(1, edge->controlTextures->get_Count());
    Texture2D* control = edge->controlTextures->get_Item(0);
    // Three nodes round up to a width of 4, which leaves pixel 3 without a node. A new texture is
    // still red there, like the pixels of nodes on texture 0.
    ASSERT_EQ(4, control->get_width());
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(Vector4(1, 0, 0, 0), (Vector4)PixelOf(control, x)) << "pixel " << x;

    // The list has one entry, so index 1 names no texture, but the pixel is painted by the index
    // alone: green.
    surface->nodes->get_Item(0)->textureIndex = 1;
    edge->RebuildControlTextures(false);
    // The pointer must be the same, since a recreated texture would be filled anew and the
    // untouched pixel 3 would prove nothing.
    ASSERT_EQ(control, edge->controlTextures->get_Item(0)) << "the width still fits: kept";
    EXPECT_EQ(Vector4(0, 1, 0, 0), (Vector4)PixelOf(control, 0));
    EXPECT_EQ(Vector4(1, 0, 0, 0), (Vector4)PixelOf(control, 1));
    EXPECT_EQ(Vector4(1, 0, 0, 0), (Vector4)PixelOf(control, 3)) << "past the nodes: not written";
}

// Nodes refer to edge textures by index, so taking one out of the list has to move the indices on
// the nodes as well.
TEST_F(GroundSurfaceTest, RemovingAnEdgeTextureRenumbersTheNodes)
{
    GroundSurface* surface = MakeSurface({{1, 3}, {2, 3}, {3, 3}, {4, 3}}, Rect(0, 0, 6, 5));
    for (int32_t i = 0; i < 3; ++i)
        surface->get_EdgeBuilder()->AddTexture();
    ASSERT_EQ(3, surface->textures->get_Count());
    const int32_t before[] = {0, 1, 2, 1};
    for (int32_t i = 0; i < 4; ++i)
        surface->nodes->get_Item(i)->textureIndex = before[i];
    // Indices of 1 and above go down by one and 0 stays: 0, 1, 2, 1 becomes 0, 0, 1, 0. Nodes that
    // were on the removed texture thus end up on the one before it.
    surface->get_EdgeBuilder()->RemoveTexture(1);
    EXPECT_EQ(2, surface->textures->get_Count());
    const int32_t after[] = {0, 0, 1, 0};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], surface->nodes->get_Item(i)->textureIndex) << "node " << i;
    // Node 2 went from texture 2 to texture 1, so its pixel must now be green. RemoveTexture has
    // repainted the control texture without a further call.
    EXPECT_EQ(Vector4(0, 1, 0, 0), (Vector4)PixelOf(surface->get_EdgeBuilder()->controlTextures->get_Item(0), 2));

    // A surface that has not woken has no edge builder: a builder made aside adds nothing.
    GameObject* asleep = Make("Ground asleep");
    // As the object is inactive before the component is added, the surface does not wake and its
    // builder getters return null.
    asleep->SetActive(false);
    auto* unwoken = asleep->AddComponent<GroundSurface>();
    ASSERT_EQ(nullptr, unwoken->get_EdgeBuilder());
    SurfaceEdge::New(unwoken)->AddTexture();
    EXPECT_EQ(0, unwoken->textures->get_Count());
}

// A surface woken with nodes and no saved fill runs the whole rebuild: sanitised nodes, a
// boundary fitted to them, and fill, edge and collider made (the band emptied without a collider).
TEST_F(GroundSurfaceTest, WakingWithoutAFillSanitisesFitsAndBuildsEverything)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* object = Make("Ground woken");
    object->SetActive(false);
    auto* surface = object->AddComponent<GroundSurface>();
    for (const Vector2& p : std::vector<Vector2>{{nan, 1}, {5, 1}, {8, 3}})
        surface->nodes->Add(SurfaceNode::New(p));
    // Set before activation, because the whole build runs during waking and would otherwise have
    // made a filled band.
    surface->noCollider = true;
    object->SetActive(true);

    EXPECT_EQ(Vector2(0, 1), surface->nodes->get_Item(0)->position);
    // Only lower limits are checked: the fitted boundary must reach the rightmost and highest
    // node, (8, 3), and may be larger.
    EXPECT_LE(8.0F, surface->boundary.get_xMax());
    EXPECT_LE(3.0F, surface->boundary.get_yMax());
    SurfacePart* builder = surface->get_ColliderBuilder();
    ASSERT_NE(nullptr, builder);
    EXPECT_TRUE(surface->get_FillBuilder()->HasMesh());
    ASSERT_NE(nullptr, MeshOf(builder->get_EdgeObject()));
    EXPECT_LT(0, MeshOf(builder->get_EdgeObject())->get_vertexCount());
    // No edge texture was given, so the default one was added, and one texture needs one control
    // texture.
    ASSERT_EQ(1, surface->get_EdgeBuilder()->controlTextures->get_Count());
    ASSERT_NE(nullptr, MeshOf(ColliderChild(surface)));
    EXPECT_EQ(0, MeshOf(ColliderChild(surface))->get_vertexCount()) << "no collider: the band is emptied";

    // Woken again with a collider, the band is built.
    GameObject* second = Make("Ground woken with a band");
    second->SetActive(false);
    auto* banded = second->AddComponent<GroundSurface>();
    for (const Vector2& p : std::vector<Vector2>{{0, 1}, {5, 1}, {8, 3}})
        banded->nodes->Add(SurfaceNode::New(p));
    second->SetActive(true);
    ASSERT_NE(nullptr, MeshOf(ColliderChild(banded)));
    EXPECT_LT(0, MeshOf(ColliderChild(banded))->get_vertexCount());
}

// Control textures belong to one surface: a copy makes its own when it wakes, and destroying the
// original takes only the original's.
TEST_F(GroundSurfaceTest, ControlTexturesGoWithTheSurface)
{
    GroundSurface* surface = MakeSurface({{1, 3}, {2, 3}, {3, 3}}, Rect(0, 0, 6, 5));
    Rebuild(surface);
    SurfaceEdge* edge = surface->get_EdgeBuilder();
    ASSERT_EQ(1, edge->controlTextures->get_Count());
    Texture2D* control = edge->controlTextures->get_Item(0);
    ASSERT_TRUE(IsAlive(control));

    // A woken surface with saved meshes only makes its control textures again: meshes handed
    // over by the level data stay as they are, even where its nodes no longer match them.
    const int32_t fillVertices = MeshOf(surface->get_FillBuilder()->get_FillObject())->get_vertexCount();
    const int32_t bandVertices = MeshOf(ColliderChild(surface))->get_vertexCount();
    const Rect boundary = surface->boundary;
    // Added without a rebuild, so nodes and meshes disagree on purpose. If the copy rebuilt or
    // refitted on waking, its vertex counts or its boundary would change to take in x = 20.
    surface->nodes->Add(SurfaceNode::New(Vector2(20.0F, 3.0F)));
    // The original is active, so the copy wakes within this call and can be checked right after
    // it.
    GameObject* copy = Object::Instantiate(surface->get_gameObject());
    // The copy does not come from Make, so its id is entered by hand.
    m_Made.push_back(copy->GetInstanceID());
    auto* woken = copy->GetComponent<GroundSurface>();
    ASSERT_TRUE(woken->get_FillBuilder()->HasMesh());
    EXPECT_EQ(fillVertices, MeshOf(woken->get_FillBuilder()->get_FillObject())->get_vertexCount());
    EXPECT_EQ(bandVertices, MeshOf(ColliderChild(woken))->get_vertexCount());
    EXPECT_EQ(boundary, woken->boundary) << "the boundary is not fitted to the nodes again";
    // Takes the extra node off the original again; the copy has its own list and keeps four nodes.
    surface->nodes->RemoveAt(3);
    ASSERT_EQ(1, woken->get_EdgeBuilder()->controlTextures->get_Count());
    Texture2D* copied = woken->get_EdgeBuilder()->controlTextures->get_Item(0);
    // Had the copy taken over the original's control texture, destroying the original below would
    // leave it with a dead one.
    EXPECT_NE(control, copied);
    EXPECT_EQ(Vector4(1, 0, 0, 0), (Vector4)PixelOf(copied, 2));

    // The immediate form is needed, as the checks on the next lines run without a frame in
    // between.
    Object::DestroyImmediate(surface->get_gameObject());
    EXPECT_FALSE(IsAlive(control));
    EXPECT_TRUE(IsAlive(copied));
}

// Checks the band through the physics engine instead of by counting vertices: gaps in it or a
// wrong height would show in the ball's path.
TEST_F(GroundSurfaceTest, ABallDroppedOnTheCurveRollsAlongTheBandIntoTheDip)
{
    GroundSurface* surface =
        MakeSurface({{-6, 1}, {-3, 0}, {-1.5F, -2}, {0, -2.5F}, {1.5F, -2}, {3, 0}, {6, 1}}, Rect(-7, -5, 14, 6));
    Rebuild(surface);
    GameObject* ball = Make("Ball");
    // Above the middle of the first segment, where the curve is at y = 0.5, so the ball lands on a
    // slope and has to roll to the dip.
    ball->get_transform()->set_position(Vector3(-4.5F, 3, 0));
    auto* body = ball->AddComponent<Rigidbody>();
    ASSERT_TRUE(IsAlive(body));
    // Damping makes the ball settle in the 500 frames of 0.02 s, 10 seconds in all; without it the
    // ball could still be rocking at the end.
    body->set_drag(0.5F);
    body->set_angularDrag(2.0F);
    constexpr float kRadius = 0.25F;
    ball->AddComponent<SphereCollider>()->set_radius(kRadius);

    float lowest = 10.0F;
    for (int frame = 0; frame < 500; ++frame)
    {
        RunGameFrame(0.02);
        // Recorded at each frame, since the final position alone would not show a ball that had
        // dipped below the curve on the way.
        lowest = std::min(lowest, ball->get_transform()->get_position().y);
    }
    const Vector3 at = ball->get_transform()->get_position();
    // Resting in the V: on both slopes of 1 in 3 around the bottom node.
    EXPECT_NEAR(0.0F, at.x, 0.3F);
    // A ball of radius r touching two lines of slope 1/3 has its centre r * sqrt(1 + 1/9) = r *
    // sqrt(10) / 3 above the point where they meet: 0.25 * 1.054 = 0.264, so y is about -2.236.
    EXPECT_NEAR(-2.5F + kRadius * std::sqrt(10.0F) / 3.0F, at.y, 0.1F);
    EXPECT_GT(lowest, -2.5F) << "it never fell through the band";
    EXPECT_LT(body->get_velocity().get_magnitude(), 0.2F);
}

// Sides are numbered from 0 to 3. A number outside that range is reported in the log and still
// gives a usable point instead of stopping the caller.
TEST_F(GroundSurfaceTest, BoundaryPointsOnAMissingSideAreLoggedAndAtTheOrigin)
{
    GroundSurface* surface = MakeSurface({{1, 1}, {2, 2}}, Rect(0, 0, 4, 3));
    SurfaceBounds* bounds = surface->get_Bounds();
    // Side 2 is the top, so x is kept and y becomes the boundary's upper limit, 3.
    EXPECT_EQ(Vector2(1.5F, 3), bounds->PointOnSide(Vector2(1.5F, 0.5F), 2));
    // Created after the valid call, so the message found in it can only come from the bad one.
    LogCapture log;
    EXPECT_EQ(Vector2(0, 0), bounds->PointOnSide(Vector2(1.5F, 0.5F), 5));
    EXPECT_TRUE(log.Contains("GroundSurface: no boundary side 5")) << log.Text();
}

// The surface's bounds work on its own boundary and nodes: the corner walk, clamping, and the
// end projections, each leaving out the curve segment that its own end node starts.
TEST_F(GroundSurfaceTest, TheBoundsCornersClampAndProjectTheCurveEndsOfTheSurface)
{
    GroundSurface* surface = MakeSurface({{5, 1}, {6, 3}, {9, 0.5F}, {1, 0.5F}}, Rect(0, 0, 10, 10));
    SurfaceBounds* bounds = surface->get_Bounds();
    Managed::Array<Vector2>* corners = bounds->GetCorners();
    // Four corners and the first one again, so side i runs from corner i to corner i + 1 without a
    // wrap: 0 is the bottom, 1 the left, 2 the top and 3 the right.
    ASSERT_EQ(5, corners->m_Length);
    const Vector2 walk[] = {{10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(walk[i], (*corners)[i]) << i;
    Vector2 outside(-2, 12);
    // Changes its argument in place, each axis by itself: x goes from -2 up to 0 and y from 12
    // down to 10.
    bounds->Clamp(outside);
    EXPECT_EQ(Vector2(0, 10), outside);

    // The start (5, 1): the bottom and the right are behind the curve, the left is free.
    Vector2 start = surface->nodes->get_Item(0)->position;
    // The nearest side that can be reached wins. The bottom is 1 away but lies behind the last
    // segment at y = 0.5, and the way right is cut at x = 8.4. Left is 5 away and top 9, so side 1
    // is returned and the point is moved onto it.
    EXPECT_EQ(1, bounds->ProjectStart(start));
    EXPECT_EQ(Vector2(0, 1), start);
    // The same curve run backwards ends at (5, 1): the end sees the same sides.
    GroundSurface* reversed = MakeSurface({{1, 0.5F}, {9, 0.5F}, {6, 3}, {5, 1}}, Rect(0, 0, 10, 10));
    Vector2 end = reversed->nodes->get_Item(3)->position;
    EXPECT_EQ(1, reversed->get_Bounds()->ProjectEnd(end));
    EXPECT_EQ(Vector2(0, 1), end);
    Vector2 alsoEnd = reversed->nodes->get_Item(3)->position;
    // The shape function, given the curve's positions directly, must agree with the bounds object.
    // It gets a fresh copy of the node because the call above moved its argument.
    EXPECT_EQ(1, SurfaceShape::ProjectEnd(reversed->MakeCurve(reversed->NodePositions()), alsoEnd));
}

// Covers the node type alone: equality, hash and the two ways to copy. No surface is needed, but
// the player has to be started here because this test does not use the fixture.
TEST(SurfaceNode, EqualityIsByPositionAndTheHashRoundsHalvesToEven)
{
    GroundTests::StartGroundPlayer();
    SurfaceNode* a = SurfaceNode::New(Vector2(1.25F, 0.25F));
    SurfaceNode* b = SurfaceNode::New(Vector2(1.25F, 0.25F + 5e-6F));
    b->textureIndex = 3;
    EXPECT_TRUE(SurfaceNode::op_Equality(a, b)) << "within the tolerance, whatever the texture";
    EXPECT_FALSE(SurfaceNode::op_Equality(a, SurfaceNode::New(Vector2(1.25F, 0.3F))));
    // An object of another type is unequal and must not cause a failed cast.
    EXPECT_FALSE(a->Equals(Managed::NewString("node")));
    EXPECT_FALSE(SurfaceNode::op_Equality(a, nullptr));

    a->textureIndex = 3;
    // Position and extra count in thousandths and the texture index as it is: 1250 + 250 + 0 + 3 =
    // 1503.
    EXPECT_EQ(1503, a->GetHashCode());
    SurfaceNode* half = SurfaceNode::New(Vector2(0, 0));
    half->extra = 0.0625F; // 62.5
    // Half to even takes 62.5 down to 62 and 187.5 up to 188. Rounding halves up would give 63
    // here, and cutting off the fraction would give 187 below, so both values are needed.
    EXPECT_EQ(62, half->GetHashCode());
    half->extra = 0.1875F; // 187.5
    EXPECT_EQ(188, half->GetHashCode());

    a->extra = 0.5F;
    a->set_flag(true);
    SurfaceNode* twin = SurfaceNode::NewCopy(a);
    EXPECT_EQ(a->position, twin->position);
    EXPECT_EQ(3, twin->textureIndex);
    EXPECT_EQ(0.5F, twin->extra);
    EXPECT_TRUE(twin->get_flag()) << "the copy takes the flag too";
    // Starts with different values in every copied field, so each match afterwards comes from
    // CopyFrom.
    SurfaceNode* copy = SurfaceNode::New(Vector2(9, 9));
    copy->CopyFrom(a);
    EXPECT_EQ(a->position, copy->position);
    EXPECT_EQ(3, copy->textureIndex);
    EXPECT_EQ(0.5F, copy->extra);
    EXPECT_FALSE(copy->get_flag()) << "CopyFrom leaves the flag";
}

// Checks the managed triangulator by itself on a unit square, apart from any surface.
TEST(PolygonTriangulatorScript, TriangulatesItsOwnCopyOfThePoints)
{
    GroundTests::StartGroundPlayer();
    auto* points = Managed::Array<Vector2>::New(4);
    const Vector2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::copy(square, square + 4, points->Data());
    PolygonTriangulator* triangulator = PolygonTriangulator::New(points->Data(), 4);
    // The moved corner would lie on the bottom side between (0, 0) and (1, 0). Written after
    // construction, it must have no effect on the result.
    points->Data()[2] = Vector2(0.5F, 0.0F); // the triangulator keeps its copy
    auto* triangles = triangulator->Triangulate();
    // Four points give 4 - 2 = 2 triangles, 6 indices, each of which must name one of the points
    // passed in.
    ASSERT_EQ(6, triangles->get_Count());
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_LT(triangles->get_Item(i), 4);
}
} // namespace GroundSurfaceTests
