// The area effects in the headless game player: shape meshes, their texture mapping and
// change checks, the combined skinned drawing of a disc and a cone effect, switching effects
// on and off along their curves, the trigger spheres and the message to objects inside (a
// cone's by its reach), and the two render helpers.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "game/core/parts/Blast.h"
#include "game/meshes/effects/AreaConeMesh.h"
#include "game/meshes/effects/ChildRendererSwitch.h"
#include "game/meshes/effects/EffectNames.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/meshes/effects/MeshEffectSensor.h"
#include "game/meshes/effects/MeshEffectVisuals.h"
#include "game/meshes/effects/RenderQueueSetter.h"
#include "managed/engine/Collider.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Material.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Shader.h"
#include "tests/game/FieldOf.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/support/LogCapture.h"

#include <cmath>

// Counts the effect messages its object receives.
class EffectReceiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EffectReceiver, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, received);
    void OnMeshEffect() { ++received; }
    ZZ_METHOD(OnMeshEffect);
};

// Counts the effect's end notifications.
class EffectWatcher : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EffectWatcher, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, ended);
    void OnEnded() { ++ended; }
    ZZ_METHOD(OnEnded);
};

namespace MeshEffectTests
{
using namespace ZozezEngine;
using GameObject = ZozezEngine::GameObject;
using Material = ZozezEngine::Material;
using Mesh = ZozezEngine::Mesh;
using MeshFilter = ZozezEngine::MeshFilter;
using MeshRenderer = ZozezEngine::MeshRenderer;
using Object = ZozezEngine::Object;
using Renderer = ZozezEngine::Renderer;
using Rigidbody = ZozezEngine::Rigidbody;
using Shader = ZozezEngine::Shader;
using SphereCollider = ZozezEngine::SphereCollider;
using Transform = ZozezEngine::Transform;

namespace
{
template <class T> T* NativeOf(Object* object)
{
    return ScriptingObjectToNative<T>(reinterpret_cast<ScriptingObjectPtr>(object));
}

EffectNotification* EndHandler(EffectWatcher* watcher)
{
    const Managed::Method* method = Managed::FindMethod(Managed::GetObjectClass(watcher), "OnEnded", 0, 0);
    return static_cast<EffectNotification*>(
        Managed::CreateDelegate(Managed::ClassOf<EffectNotification>(), watcher, method));
}

// A plain material on a fixed-function shader (the headless player has no GLSL device).
Material* MakeMaterial()
{
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript("Shader \"Test/Plain\" { SubShader { Pass { Color (1,1,1,1) } } }\n");
    return Material::New(static_cast<Shader*>(ScriptingWrapperFor(shader)));
}

// A shape's own mesh, its outline's mesh and the vertex array of its last rebuild (a rebuild
// makes a new one), as the shape holds them.
Mesh* ShapeMesh(AreaDiscMesh* shape)
{
    return FieldOf<Mesh*>(shape, "mesh");
}

Mesh* OutlineMesh(AreaDiscMesh* shape)
{
    return FieldOf<Mesh*>(shape, "outlineMesh");
}

Managed::Array<Vector3>* BuiltVertices(AreaDiscMesh* shape)
{
    return FieldOf<Managed::Array<Vector3>*>(shape, "vertices");
}

void ExpectVector(Vector3 expected, Vector3 actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4F) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4F) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4F) << what;
}
} // namespace

class MeshEffectTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartGameTestPlayer(
            [](Managed::Image* image)
            {
                Managed::RegisterClass<EffectReceiver>(image);
                Managed::RegisterClass<EffectWatcher>(image);
            });
    }

    // A shape object as the builder's templates carry it.
    template <class Shape> Shape* MakeShape(const char* name)
    {
        GameObject* object = Make(name);
        object->AddComponent<MeshFilter>();
        return object->AddComponent<Shape>();
    }

    GameObject* MakeOutline(const char* name)
    {
        GameObject* object = Make(name);
        object->AddComponent<MeshFilter>();
        return object;
    }

    MeshEffect* MakeEffect(const char* name, int32_t kind, Vector3 at)
    {
        GameObject* object = Make(name);
        object->get_transform()->set_position(at);
        MeshEffect* effect = object->AddComponent<MeshEffect>();
        effect->effectKind = kind;
        effect->useColliders = true;
        effect->affectsObjects = true;
        return effect;
    }

    // A visuals object with its three templates; started by the next frame.
    MeshEffectVisuals* MakeVisuals()
    {
        MeshEffectVisuals* visuals = Make("Visuals")->AddComponent<MeshEffectVisuals>();
        visuals->discPrefab = MakeShape<AreaDiscMesh>("Disc Template")->get_gameObject();
        visuals->conePrefab = MakeShape<AreaConeMesh>("Cone Template")->get_gameObject();
        visuals->outlinePrefab = MakeOutline("Outline Template");
        visuals->shapeMaterial = MakeMaterial();
        visuals->outlineMaterial = MakeMaterial();
        return visuals;
    }

    static void RunFrames(int count, double seconds = 0.05)
    {
        for (int i = 0; i < count; ++i)
            RunGameFrame(seconds);
    }
};

TEST_F(MeshEffectTest, DiscAndOutlineGetTheFanOnceUntilTheSizeChanges)
{
    AreaDiscMesh* disc = MakeShape<AreaDiscMesh>("Disc");
    disc->outline = MakeOutline("Outline");
    disc->size = 4.0F;
    disc->Rebuild();
    EXPECT_EQ(1.0F, disc->size) << "a disc always has radius 1";
    for (Mesh* mesh : {ShapeMesh(disc), OutlineMesh(disc)})
    {
        ASSERT_TRUE(IsAlive(mesh));
        EXPECT_EQ(101, mesh->get_vertexCount());
        Managed::Array<int32_t>* triangles = mesh->get_triangles();
        ASSERT_EQ(300, triangles->m_Length);
    }
    Managed::Array<Vector3>* built = BuiltVertices(disc);
    disc->Rebuild();
    EXPECT_EQ(built, BuiltVertices(disc)) << "nothing changed: no rebuild";
    disc->segments = 40;
    disc->Rebuild();
    EXPECT_EQ(41, ShapeMesh(disc)->get_vertexCount());
}

TEST_F(MeshEffectTest, ConeGrowsAnEvenSegmentCountAndRebuildsOnlyOnChange)
{
    AreaConeMesh* cone = MakeShape<AreaConeMesh>("Cone");
    cone->outline = MakeOutline("Outline");
    cone->Rebuild();
    EXPECT_EQ(101, cone->segments);
    EXPECT_EQ(202, ShapeMesh(cone)->get_vertexCount());
    EXPECT_EQ(600, ShapeMesh(cone)->get_triangles()->m_Length);
    EXPECT_EQ(202, OutlineMesh(cone)->get_vertexCount());
    ExpectVector(Vector3(0.0F, 1.41421F, 0.0F), cone->capCentre, "cap centre");
    EXPECT_NEAR(1.3F, cone->outlineRadius, 1e-5F);

    Managed::Array<Vector3>* built = BuiltVertices(cone);
    RunFrames(2); // the per-frame refresh
    EXPECT_EQ(built, BuiltVertices(cone)) << "unchanged: never rebuilt";
    cone->coneAngle = 60.0F;
    RunGameFrame();
    Managed::Array<Vector3>* rebuilt = BuiltVertices(cone);
    EXPECT_NE(built, rebuilt);
    EXPECT_NEAR(std::tan(30.0F * 3.14159274F / 180.0F) + 0.3F, cone->outlineRadius, 1e-5F);
    RunGameFrame();
    EXPECT_EQ(rebuilt, BuiltVertices(cone)) << "rebuilt once";

    // The edge length and the base height are watched as well.
    for (float* input : {&cone->size, &cone->baseHeight})
    {
        SCOPED_TRACE(input == &cone->size ? "size" : "base height");
        Managed::Array<Vector3>* before = BuiltVertices(cone);
        *input = 0.5F;
        RunGameFrame();
        Managed::Array<Vector3>* after = BuiltVertices(cone);
        EXPECT_NE(before, after);
        RunGameFrame();
        EXPECT_EQ(after, BuiltVertices(cone)) << "rebuilt once";
    }
    EXPECT_NEAR(0.5F, (*ShapeMesh(cone)->get_vertices())[0].y, 1e-5F) << "the bottom edge at the new base height";
}

// Both shapes map their texture by vertex x and y; the disc's outline maps its own copy
// the same way, the cone's outline takes the shape's UVs as they are.
TEST_F(MeshEffectTest, ShapesMapTheirTextureByVertexXAndYAndTheConesOutlineKeepsTheShapes)
{
    for (const bool cone : {false, true})
    {
        SCOPED_TRACE(cone ? "cone" : "disc");
        AreaDiscMesh* shape = cone ? MakeShape<AreaConeMesh>("Cone") : MakeShape<AreaDiscMesh>("Disc");
        shape->outline = MakeOutline("Outline");
        shape->segments = 9;
        shape->Rebuild();
        Mesh* mesh = ShapeMesh(shape);
        Managed::Array<Vector3>* vertices = mesh->get_vertices();
        Managed::Array<Vector2>* uvs = mesh->get_uv();
        ASSERT_EQ(vertices->m_Length, uvs->m_Length);
        for (int32_t i = 0; i < vertices->m_Length; ++i)
        {
            EXPECT_EQ((*vertices)[i].x, (*uvs)[i].x) << i;
            EXPECT_EQ((*vertices)[i].y, (*uvs)[i].y) << i;
        }
        Managed::Array<Vector2>* outlineUvs = OutlineMesh(shape)->get_uv();
        ASSERT_EQ(uvs->m_Length, outlineUvs->m_Length);
        for (int32_t i = 0; i < uvs->m_Length; ++i)
        {
            EXPECT_EQ((*uvs)[i].x, (*outlineUvs)[i].x) << i;
            EXPECT_EQ((*uvs)[i].y, (*outlineUvs)[i].y) << i;
        }
        if (cone)
        {
            EXPECT_NE((*vertices)[0].x, (*OutlineMesh(shape)->get_vertices())[0].x) << "a wider outline";
        }
    }
}

TEST_F(MeshEffectTest, FewSegmentsBuildTheShapesTheFormulasGiveAndNoneCountsAsOne)
{
    const struct
    {
        bool cone;
        int32_t segments;
        int32_t used;
        int32_t vertexCount;
        int32_t indexCount;
    } cases[] = {
        {false, 2, 2, 3, 6},  // two fan triangles over a two-point rim
        {false, 1, 1, 2, 3},  // the closing triangle alone
        {false, 0, 1, 2, 3},  // no fan to build: one segment
        {true, 1, 1, 2, 0},   // one bottom and one cap point, no quad between them
        {true, 2, 3, 6, 12},  // even: one more
        {true, -4, 1, 2, 0},
    };
    for (const auto& c : cases)
    {
        AreaDiscMesh* shape = c.cone ? MakeShape<AreaConeMesh>("Cone") : MakeShape<AreaDiscMesh>("Disc");
        shape->segments = c.segments;
        shape->Rebuild();
        EXPECT_EQ(c.used, shape->segments) << c.cone << " " << c.segments;
        EXPECT_EQ(c.vertexCount, ShapeMesh(shape)->get_vertexCount()) << c.cone << " " << c.segments;
        EXPECT_EQ(c.indexCount, ShapeMesh(shape)->get_triangles()->m_Length) << c.cone << " " << c.segments;
    }
}

TEST_F(MeshEffectTest, VisualsCombineADiscAndAConeIntoOneSkinnedMesh)
{
    MeshEffect* disc = MakeEffect("Disc Effect", MeshEffect::kKindDisc, Vector3(-3, 0, 0));
    disc->size = 2.0F;
    MeshEffect* cone = MakeEffect("Cone Effect", MeshEffect::kKindCone, Vector3(3, 1, 0));
    MeshEffectVisuals* visuals = MakeVisuals();
    // Away from the origin, so that a bind pose without the visuals' own matrix shows.
    visuals->get_transform()->set_position(Vector3(1, 2, 0));
    RunGameFrame();

    ASSERT_EQ(visuals, MeshEffectVisuals::get_Instance());
    ASSERT_EQ(3, visuals->shapes->get_Count());
    int32_t outlines = 0;
    for (int32_t i = 0; i < 3; ++i)
        outlines += IsAlive(visuals->shapes->get_Item(i)->outline) ? 1 : 0;
    EXPECT_EQ(3, outlines);
    // A cone effect adds its base disc before the cone.
    int32_t coneShape = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (visuals->shapes->get_Item(i)->shapeKind == AreaDiscMesh::kKindCone)
            coneShape = i;
    ASSERT_GE(coneShape, 1);
    EXPECT_EQ(cone->baseShape, visuals->shapes->get_Item(coneShape - 1)->get_transform());
    EXPECT_EQ(cone->mainShape, visuals->shapes->get_Item(coneShape)->get_transform());

    auto* skin =
        NativeOf<::SkinnedMeshRenderer>(FieldOf<ZozezEngine::SkinnedMeshRenderer*>(visuals, "skinnedRenderer"));
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(6U, skin->GetBones().size());
    ::Mesh* combined = skin->GetMesh();
    ASSERT_NE(nullptr, combined);
    EXPECT_EQ(2, combined->GetSubMeshCount());
    EXPECT_EQ(6U, combined->GetBindposes().size());
    EXPECT_EQ(2 * (101U + 101U + 202U), combined->GetVertexCount());
    EXPECT_EQ(2U, skin->GetMaterialCount());
    Managed::Array<Material*>* materials =
        FieldOf<ZozezEngine::SkinnedMeshRenderer*>(visuals, "skinnedRenderer")->get_sharedMaterials();
    EXPECT_EQ(visuals->shapeMaterial, (*materials)[0]) << "shapes draw first";
    EXPECT_EQ(visuals->outlineMaterial, (*materials)[1]);
    EXPECT_FALSE(skin->GetCastShadows());
    EXPECT_FALSE(skin->GetReceiveShadows());
    EXPECT_TRUE(skin->GetUpdateWhenOffscreen());
    // Bones 0 to 2 are the shapes, 3 to 5 their outlines 0.1 behind: a shape's bind pose is
    // the identity, an outline's takes its depth back.
    for (size_t k = 0; k < 6; ++k)
    {
        const Vector3f at = combined->GetBindposes()[k].GetPosition();
        EXPECT_NEAR(0.0F, at.x, 1e-5F) << "bone " << k;
        EXPECT_NEAR(0.0F, at.y, 1e-5F) << "bone " << k;
        EXPECT_NEAR(k < 3 ? 0.0F : -0.1F, at.z, 1e-5F) << "bone " << k;
    }
    // Each part's vertices sit at its bone's local position: the outlines' at depth 0.1.
    int32_t outlineDepth = 0;
    StrideIterator<Vector3f> vertex = combined->GetVertexBegin();
    for (uint32_t i = 0; i < combined->GetVertexCount(); ++i, ++vertex)
        outlineDepth += std::fabs((*vertex).z - 0.1F) < 1e-5F ? 1 : 0;
    EXPECT_EQ(101 + 101 + 202, outlineDepth);

    // Reach and sphere placement from the built shapes.
    EXPECT_NEAR(2.3F, disc->colliderRadius, 1e-5F);
    EXPECT_NEAR(std::tan(22.5F * 3.14159274F / 180.0F) + 0.3F, cone->colliderRadius, 1e-4F);
    EXPECT_NEAR(1.0F / std::cos(22.5F * 3.14159274F / 180.0F), cone->colliderCentre.y, 1e-4F);

    // The disc of size 2 with the default outline width: outline scale (2.3, 2.3, 1); the
    // shapes follow their effects, parked in depth while off.
    disc->get_transform()->set_position(Vector3(-4, 2, 0));
    disc->get_transform()->set_eulerAngles(Vector3(0, 0, 30));
    RunGameFrame();
    AreaDiscMesh* discShape = disc->mainShape->GetComponent<AreaDiscMesh>();
    ExpectVector(Vector3(2.3F, 2.3F, 1.0F), discShape->outline->get_transform()->get_localScale(), "outline scale");
    ExpectVector(Vector3(-4, 2, MeshEffect::kParkedZ), disc->mainShape->get_position(), "the shape follows");
    EXPECT_NEAR(30.0F, disc->mainShape->get_eulerAngles().z, 1e-3F);
    EXPECT_NEAR(30.0F, discShape->outline->get_transform()->get_eulerAngles().z, 1e-3F) << "the outline turns along";
    ExpectVector(Vector3(-4, 2, MeshEffect::kParkedZ + 0.5F), discShape->outline->get_transform()->get_position(),
                 "the outline sits behind");

    // A second visuals object destroys itself at start-up.
    MeshEffectVisuals* second = Make("Second Visuals")->AddComponent<MeshEffectVisuals>();
    RunGameFrame();
    EXPECT_FALSE(IsAlive(second));
    EXPECT_EQ(visuals, MeshEffectVisuals::get_Instance());
}

// A rebuild keeps the root and the skin object, lets the earlier shape objects go and draws
// the effects the scene holds now.
TEST_F(MeshEffectTest, ARebuildReplacesTheShapesUnderTheSameRootAndSkin)
{
    MakeEffect("First Disc", MeshEffect::kKindDisc, Vector3(-3, 0, 0));
    MeshEffectVisuals* visuals = MakeVisuals();
    RunGameFrame();
    GameObject* root = visuals->shapeRoot;
    GameObject* skinObject = visuals->skinObject;
    ASSERT_TRUE(IsAlive(root));
    EXPECT_EQ(2, root->get_transform()->get_childCount()) << "a disc and its outline";
    Transform* earlier = root->get_transform()->GetChild(0);

    MeshEffect* second = MakeEffect("Second Disc", MeshEffect::kKindDisc, Vector3(3, 0, 0));
    visuals->Rebuild();
    RunGameFrame();
    EXPECT_EQ(root, visuals->shapeRoot);
    EXPECT_EQ(skinObject, visuals->skinObject);
    EXPECT_FALSE(IsAlive(earlier)) << "the earlier shapes are destroyed";
    EXPECT_EQ(4, root->get_transform()->get_childCount()) << "two discs and their outlines";
    EXPECT_EQ(2, visuals->shapes->get_Count());
    ASSERT_TRUE(IsAlive(second->mainShape));
    EXPECT_EQ(root->get_transform(), second->mainShape->get_parent());
    auto* skin =
        NativeOf<::SkinnedMeshRenderer>(FieldOf<ZozezEngine::SkinnedMeshRenderer*>(visuals, "skinnedRenderer"));
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(4U, skin->GetBones().size());
}

TEST_F(MeshEffectTest, SwitchingAConeGrowsItsShapesAndSpheresAlongTheCurves)
{
    MeshEffect* cone = MakeEffect("Cone Effect", MeshEffect::kKindCone, Vector3(0, 0, 0));
    EffectWatcher* watcher = cone->get_gameObject()->AddComponent<EffectWatcher>();
    cone->AddHidden(EndHandler(watcher));
    MakeVisuals();
    RunGameFrame();

    EXPECT_NEAR(0.3F, MeshEffect::Duration(cone->showCurve), 1e-6F);
    EXPECT_NEAR(0.3F, MeshEffect::Duration(cone->hideCurve), 1e-6F);
    ASSERT_TRUE(IsAlive(cone->sensor));
    for (SphereCollider* sphere : {cone->mainCollider, cone->middleCollider, cone->baseCollider})
    {
        ASSERT_TRUE(IsAlive(sphere));
        EXPECT_TRUE(sphere->get_isTrigger());
        EXPECT_FALSE(sphere->get_enabled()) << "off: disabled";
        EXPECT_NEAR(0.2F, sphere->get_radius(), 1e-6F);
    }
    EXPECT_NEAR(MeshEffect::kParkedZ, cone->mainShape->get_localPosition().z, 1e-4F);

    cone->set_Enabled(true);
    EXPECT_EQ(0.0F, cone->mainShape->get_localPosition().z) << "shown at once";
    RunFrames(3, 0.05); // half way
    const float half = cone->mainShape->get_localScale().x;
    EXPECT_GT(half, 0.2F);
    EXPECT_LT(half, 0.9F);
    EXPECT_EQ(0, watcher->ended);
    RunFrames(4, 0.05);
    ExpectVector(Vector3(1, 1, 0), cone->mainShape->get_localScale(), "full cone");
    ExpectVector(Vector3(0.5F, 0.5F, 0), cone->baseShape->get_localScale(), "full base");
    // A cone's outline scales as the cone; the base disc's is wider by its outline width.
    const auto outlineScale = [](Transform* shape)
    { return shape->GetComponent<AreaDiscMesh>()->outline->get_transform()->get_localScale(); };
    ExpectVector(Vector3(1, 1, 0), outlineScale(cone->mainShape), "the cone's outline");
    ExpectVector(Vector3(1, 1, 1), outlineScale(cone->baseShape), "the base disc's outline");
    EXPECT_NEAR(cone->colliderRadius, cone->mainCollider->get_radius(), 1e-6F);
    EXPECT_NEAR(0.5F, cone->middleCollider->get_radius(), 1e-6F);
    EXPECT_NEAR(1.0F, cone->baseCollider->get_radius(), 1e-6F);
    EXPECT_TRUE(cone->mainCollider->get_enabled());
    EXPECT_EQ(0, watcher->ended) << "growing in hides nothing";

    cone->set_Enabled(false);
    RunFrames(8, 0.05);
    EXPECT_NEAR(MeshEffect::kParkedZ, cone->mainShape->get_localPosition().z, 1e-4F);
    EXPECT_NEAR(MeshEffect::kParkedBaseZ, cone->baseShape->get_localPosition().z, 1e-4F);
    EXPECT_FALSE(cone->baseCollider->get_enabled());
    EXPECT_NEAR(0.2F, cone->mainCollider->get_radius(), 1e-6F);
    EXPECT_EQ(1, watcher->ended) << "raised once the switch-off has played";
}

TEST_F(MeshEffectTest, AnExplodedObjectStaysUntilItsBlastHasGrownAndShrunkAway)
{
    // What every exploded object and explosive part runs once it has gone off.
    MeshEffect* blast = MakeEffect("Explosive", MeshEffect::kKindDisc, Vector3(30, 0, 0));
    blast->useColliders = false;
    auto* explosive = blast->get_gameObject()->AddComponent<EffectWatcher>();
    MakeVisuals();
    RunGameFrame();

    explosive->StartCoroutine(Blast::FadeAndDestroy(explosive));
    RunFrames(9, 0.05); // the blast has grown in and started to shrink
    EXPECT_TRUE(IsAlive(explosive)) << "still showing its blast";
    RunFrames(10, 0.05);
    EXPECT_FALSE(IsAlive(explosive)) << "removed once the blast is hidden";
}

TEST_F(MeshEffectTest, AlwaysOnDiscSwitchesItselfOnAndReachesObjectsInside)
{
    MeshEffect* disc = MakeEffect("Disc Effect", MeshEffect::kKindDisc, Vector3(0, 0, 0));
    disc->alwaysOn = true;
    MakeVisuals();

    const auto makeBall = [this](const char* name, Vector3 at)
    {
        GameObject* ball = Make(name);
        ball->get_transform()->set_position(at);
        ball->AddComponent<SphereCollider>()->set_radius(0.25F);
        auto* body = ball->AddComponent<Rigidbody>();
        body->set_useGravity(false);
        body->set_isKinematic(true);
        return ball->AddComponent<EffectReceiver>();
    };
    EffectReceiver* inside = makeBall("Inside", Vector3(1.5F, 0, 0));
    EffectReceiver* outside = makeBall("Outside", Vector3(4, 0, 0));
    RunFrames(10, 0.05);

    EXPECT_TRUE(disc->enabled) << "switched on by its sensor without a caller";
    ASSERT_TRUE(IsAlive(disc->sensor));
    EXPECT_NEAR(1.3F, disc->mainCollider->get_radius(), 1e-5F);
    EXPECT_GT(inside->received, 0);
    EXPECT_EQ(0, outside->received);
}

// A cone's sensor reaches what is within the base disc around it or inside the opening
// about the effect's up axis, both flattened to z = 0.
TEST_F(MeshEffectTest, ConeSensorReachesItsBaseDiscAndItsOpeningOnly)
{
    struct Case
    {
        Vector3 point;
        bool reached;
        const char* what;
    };
    // Sensor at (1, 1), effect turned so that its up axis is +x; opening 90 degrees, base
    // reach 0.8 (outline 0.3 and base 0.5).
    MeshEffect* cone = MakeEffect("Cone Effect", MeshEffect::kKindCone, Vector3(0, 0, 0));
    cone->get_transform()->set_rotation(Quaternion::Euler(0.0F, 0.0F, -90.0F));
    cone->enabled = true;
    cone->coneAngle = 90.0F;
    cone->outlineWidth = 0.3F;
    cone->baseSize = 0.5F;
    GameObject* sensorObject = Make("Sensor");
    sensorObject->get_transform()->set_position(Vector3(1, 1, 0));
    auto* sensor = sensorObject->AddComponent<MeshEffectSensor>();
    sensor->set_Effect(cone);
    const Case cases[] = {
        {{0.6F, 1.6F, 5.0F}, true, "inside the base disc, outside the opening (z is ignored)"},
        {{6.0F, 3.0F, 0.0F}, true, "far away inside the opening"},
        {{6.0F, 7.0F, 0.0F}, false, "just outside the opening angle"},
        {{-3.0F, 1.0F, 0.0F}, false, "behind the cone"},
        {{1.0F, 1.81F, 0.0F}, false, "beside the base, past its reach"},
    };
    for (const Case& c : cases)
    {
        GameObject* ball = Make(c.what);
        ball->get_transform()->set_position(c.point);
        auto* collider = ball->AddComponent<SphereCollider>();
        auto* receiver = ball->AddComponent<EffectReceiver>();
        sensor->OnTriggerStay(collider);
        EXPECT_EQ(c.reached ? 1 : 0, receiver->received) << c.what;
    }
}

// Without animation an effect jumps to its end: a disc switched on shows at full size at once,
// switched off it is parked and its end is raised in the same call. An effect meant to have
// trigger spheres that has none says so by name when it switches.
TEST_F(MeshEffectTest, WithoutAnimationTheEffectJumpsToItsEndAndAMissingSphereIsNamed)
{
    MeshEffect* disc = MakeEffect("Quick Disc", MeshEffect::kKindDisc, Vector3(0, 0, 0));
    disc->animate = false;
    disc->size = 2.0F;
    GameObject* shape = Make("Quick Shape");
    shape->get_transform()->set_localPosition(Vector3(1.0F, 2.0F, MeshEffect::kParkedZ));
    disc->mainShape = shape->get_transform();
    EffectWatcher* watcher = disc->get_gameObject()->AddComponent<EffectWatcher>();
    disc->AddHidden(EndHandler(watcher));

    LogCapture log;
    disc->set_Enabled(true);
    ExpectVector(Vector3(2, 2, 0), shape->get_transform()->get_localScale(), "full size at once");
    ExpectVector(Vector3(1, 2, 0), shape->get_transform()->get_localPosition(), "shown");
    EXPECT_TRUE(log.Contains(std::string("Quick Disc") + EffectNames::kMissingColliderWarning)) << log.Text();
    disc->set_Enabled(false);
    ExpectVector(Vector3(1, 2, MeshEffect::kParkedZ), shape->get_transform()->get_localPosition(), "parked at once");
    EXPECT_EQ(1, watcher->ended);

    LogCapture quiet;
    disc->useColliders = false;
    disc->set_Enabled(true);
    EXPECT_FALSE(quiet.Contains(EffectNames::kMissingColliderWarning)) << "no spheres meant, none missed";
}

// Which objects hear an effect: a disc's sensor sends its message up the touching collider's
// hierarchy when the collider enters and to the collider's own object only while it stays;
// a cone hears nothing on entering; an effect switched off or not affecting objects sends
// nothing.
TEST_F(MeshEffectTest, ADiscSensorSendsUpwardsOnEnteringAndToTheColliderOnlyWhileStaying)
{
    GameObject* holder = Make("Holder");
    EffectReceiver* parent = holder->AddComponent<EffectReceiver>();
    GameObject* limb = Make("Limb");
    limb->get_transform()->set_parent(holder->get_transform());
    EffectReceiver* own = limb->AddComponent<EffectReceiver>();
    auto* collider = limb->AddComponent<SphereCollider>();
    MeshEffectSensor* sensor = Make("Sensor")->AddComponent<MeshEffectSensor>();

    struct Case
    {
        const char* what;
        int32_t kind;
        bool enabled;
        bool affects;
        bool enter; // else stay
        int32_t parentHears;
        int32_t ownHears;
    };
    const Case cases[] = {
        {"disc, entering", MeshEffect::kKindDisc, true, true, true, 1, 1},
        {"disc, staying", MeshEffect::kKindDisc, true, true, false, 0, 1},
        {"cone, entering", MeshEffect::kKindCone, true, true, true, 0, 0},
        {"disc off, entering", MeshEffect::kKindDisc, false, true, true, 0, 0},
        {"disc off, staying", MeshEffect::kKindDisc, false, true, false, 0, 0},
        {"disc not affecting, entering", MeshEffect::kKindDisc, true, false, true, 0, 0},
        {"disc not affecting, staying", MeshEffect::kKindDisc, true, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        MeshEffect* effect = MakeEffect(c.what, c.kind, Vector3(0, 0, 0));
        effect->enabled = c.enabled;
        effect->affectsObjects = c.affects;
        sensor->set_Effect(effect);
        parent->received = 0;
        own->received = 0;
        if (c.enter)
            sensor->OnTriggerEnter(collider);
        else
            sensor->OnTriggerStay(collider);
        EXPECT_EQ(c.parentHears, parent->received) << c.what;
        EXPECT_EQ(c.ownHears, own->received) << c.what;
    }
}

// The trigger child: named after the effect with the sensor suffix, on the trigger layer, and
// without a body of its own (the engine reports no object static, and only a static effect's
// child gets one); a second set-up takes the same child and its spheres and gives them the
// sizes of the new state, a cone's main sphere on the cap centre.
TEST_F(MeshEffectTest, SetupMakesTheTriggerChildOnceAndRefreshesItsSpheres)
{
    MeshEffect* cone = MakeEffect("Cone", MeshEffect::kKindCone, Vector3(0, 0, 0));
    cone->get_gameObject()->set_isStatic(true);
    cone->colliderRadius = 3.0F;
    cone->colliderCentre = Vector3(0.0F, 2.0F, 0.0F);
    cone->size = 6.0F;
    cone->SetupColliders();
    ASSERT_TRUE(IsAlive(cone->sensor));
    GameObject* child = cone->sensor->get_gameObject();
    EXPECT_EQ(cone, cone->sensor->get_Effect());
    EXPECT_EQ(cone->get_transform(), child->get_transform()->get_parent());
    EXPECT_EQ(Managed::ToUtf8(cone->get_gameObject()->get_name()) + EffectNames::kSensorSuffix,
              Managed::ToUtf8(child->get_name()));
    EXPECT_EQ(ZozezEngine::LayerMask::NameToLayer(Managed::NewString(EffectNames::kTriggerLayer)), child->get_layer());
    EXPECT_FALSE(IsAlive(child->GetComponent<Rigidbody>()));
    EXPECT_NEAR(0.2F, cone->middleCollider->get_radius(), 1e-6F) << "off: the idle size";
    EXPECT_FALSE(cone->middleCollider->get_enabled());
    ExpectVector(Vector3(0, 2, 0), cone->mainCollider->get_center(), "main centre");
    ExpectVector(Vector3(0, 3, 0), cone->middleCollider->get_center(), "middle centre");
    ExpectVector(Vector3(0, 0, 0), cone->baseCollider->get_center(), "base centre");

    SphereCollider* main = cone->mainCollider;
    cone->enabled = true;
    cone->colliderCentre = Vector3(0.0F, 5.0F, 0.0F);
    main->set_isTrigger(false);
    cone->SetupColliders();
    EXPECT_EQ(child, cone->sensor->get_gameObject()) << "the same trigger child";
    EXPECT_EQ(1, cone->get_transform()->get_childCount());
    EXPECT_EQ(3, child->GetComponents(TypeOf<SphereCollider>())->Length());
    EXPECT_EQ(main, cone->mainCollider);
    EXPECT_TRUE(main->get_isTrigger());
    EXPECT_NEAR(3.0F, main->get_radius(), 1e-6F);
    EXPECT_NEAR(3.0F, cone->middleCollider->get_radius(), 1e-6F);
    EXPECT_NEAR(1.0F, cone->baseCollider->get_radius(), 1e-6F);
    ExpectVector(Vector3(0, 5, 0), main->get_center(), "main centre follows the cap");
    EXPECT_TRUE(main->get_enabled());
}

// Switching on moves the main sphere's object to the trigger layer again (switching off
// leaves it where it is); a disc's second set-up takes its one sphere back from the trigger
// child and makes it a trigger again.
TEST_F(MeshEffectTest, SwitchingOnRestoresTheTriggerLayerAndADiscSetupTakesItsSphereBack)
{
    MeshEffect* disc = MakeEffect("Disc", MeshEffect::kKindDisc, Vector3(0, 0, 0));
    disc->colliderRadius = 2.0F;
    disc->SetupColliders();
    SphereCollider* sphere = disc->mainCollider;
    ASSERT_TRUE(IsAlive(sphere));
    EXPECT_NEAR(0.2F, sphere->get_radius(), 1e-6F);
    GameObject* child = sphere->get_gameObject();
    const int32_t triggerLayer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(EffectNames::kTriggerLayer));
    ASSERT_NE(0, triggerLayer);
    child->set_layer(0);
    disc->set_Enabled(false);
    EXPECT_EQ(0, child->get_layer()) << "switching off leaves the layer";
    disc->set_Enabled(true);
    EXPECT_EQ(triggerLayer, child->get_layer());

    sphere->set_isTrigger(false);
    disc->mainCollider = nullptr;
    disc->SetupColliders();
    EXPECT_EQ(sphere, disc->mainCollider);
    EXPECT_EQ(1, child->GetComponents(TypeOf<SphereCollider>())->Length());
    EXPECT_TRUE(sphere->get_isTrigger());
    EXPECT_NEAR(2.0F, sphere->get_radius(), 1e-6F) << "on: the full radius";
}

TEST_F(MeshEffectTest, RenderQueueIsWrittenOnceIntoTheSharedMaterial)
{
    Material* shared = MakeMaterial();
    GameObject* a = Make("A");
    a->AddComponent<MeshRenderer>()->set_sharedMaterial(shared);
    GameObject* b = Make("B");
    b->AddComponent<MeshRenderer>()->set_sharedMaterial(shared);
    RenderQueueSetter* setter = a->AddComponent<RenderQueueSetter>();
    setter->CaptureQueue();
    EXPECT_EQ(shared->get_renderQueue(), setter->renderQueue);

    const int32_t original = shared->get_renderQueue();
    setter->renderQueue = 3100;
    setter->ApplyQueue();
    EXPECT_EQ(original, shared->get_renderQueue()) << "nothing pending";
    setter->applyPending = true;
    setter->ApplyQueue();
    EXPECT_EQ(3100, Managed::Cast<Renderer>(b->get_renderer())->get_sharedMaterial()->get_renderQueue())
        << "every user of the material draws at the new queue";
    EXPECT_FALSE(setter->applyPending);
    shared->set_renderQueue(2500);
    setter->ApplyQueue();
    EXPECT_EQ(2500, shared->get_renderQueue()) << "written at most once";
}

TEST_F(MeshEffectTest, ChildRendererSwitchHidesItsChildrenUntilShown)
{
    GameObject* parent = Make("Switch");
    Material* material = MakeMaterial();
    MeshRenderer* renderers[2];
    const char* names[2] = {"First", "Second"};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* child = Make(names[i]);
        child->get_transform()->set_parent(parent->get_transform());
        renderers[i] = child->AddComponent<MeshRenderer>();
    }
    ChildRendererSwitch* switcher = parent->AddComponent<ChildRendererSwitch>();
    switcher->firstMaterial = material;
    RunGameFrame();
    EXPECT_FALSE(renderers[0]->get_enabled());
    EXPECT_FALSE(renderers[1]->get_enabled());
    switcher->Show();
    EXPECT_TRUE(renderers[0]->get_enabled());
    EXPECT_EQ(material, renderers[0]->get_sharedMaterial());
    EXPECT_FALSE(renderers[1]->get_enabled()) << "no material: skipped";
}
TEST_F(MeshEffectTest, ChildRendererSwitchKeepsTheRendererOfAChildThatIsNotThere)
{
    GameObject* parent = Make("Switch");
    GameObject* first = Make("First");
    first->get_transform()->set_parent(parent->get_transform());
    MeshRenderer* found = first->AddComponent<MeshRenderer>();
    MeshRenderer* elsewhere = Make("Elsewhere")->AddComponent<MeshRenderer>();
    ChildRendererSwitch* switcher = parent->AddComponent<ChildRendererSwitch>();
    switcher->firstRenderer = elsewhere;
    switcher->secondRenderer = elsewhere;
    switcher->secondMaterial = MakeMaterial();
    RunGameFrame();
    EXPECT_EQ(found, switcher->firstRenderer);
    EXPECT_EQ(elsewhere, switcher->secondRenderer) << "no child of the second name";
    EXPECT_FALSE(elsewhere->get_enabled());
    switcher->Show();
    EXPECT_TRUE(elsewhere->get_enabled());
}
} // namespace MeshEffectTests
