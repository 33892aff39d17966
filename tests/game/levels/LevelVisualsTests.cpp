// The level's visual components without drawing: the sprite quad's geometry and texture
// coordinates, the look-at layers' offsets and squash, effect states, impact effects, the
// frame animator, the parallax groups, the glow overlay's set-up, toggles and run glows, and
// the snapshot's listeners and flash weights.

#include "tests/game/FieldOf.h"
#include "tests/game/levels/PhysicsPropTestFixture.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/support/EngineModes.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "game/core/EffectPool.h"
#include "game/core/GameTags.h"
#include "game/core/parts/TouchTiltProp.h"
#include "game/levels/CameraBoundComponents.h"
#include "game/levels/CameraController.h"
#include "game/levels/CameraRoll.h"
#include "game/levels/EffectStateSwitcher.h"
#include "game/levels/FrameAnimator.h"
#include "game/levels/GlowOverlayController.h"
#include "game/levels/PartBoxes.h"
#include "game/levels/ImpactEffects.h"
#include "game/levels/ParallaxScroller.h"
#include "game/levels/ProceduralMeshProp.h"
#include "game/levels/SnapshotEffect.h"
#include "game/levels/TriggerZone.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "game/meshes/effects/AreaConeMesh.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/meshes/effects/MeshEffectVisuals.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GUIElement.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Texture.h"
#include "tests/game/services/ScriptedGameCenter.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace LevelObjectTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector2;

// ---- Sprite quad ----

class VisualsTest : public PhysicsPropTest
{
protected:
    // Builds the quad on an inactive object so that the sheet and mesh sizes are in place before
    // the component wakes, then runs one frame so its start-up work is done when the pointer is
    // returned. With withMesh the filter already holds an empty mesh, which is the case where the
    // component must not build its own. The frame fields keep their defaults, a 16 pixel frame at
    // 0, 0.
    ProceduralMeshProp* Quad(int32_t sheetWidth, int32_t sheetHeight, bool withMesh = false)
    {
        GameObject* object = Make("quad");
        object->SetActive(false);
        auto* filter = object->AddComponent<ZozezEngine::MeshFilter>();
        if (withMesh)
            filter->set_sharedMesh(ZozezEngine::Mesh::New());
        object->AddComponent<ZozezEngine::MeshRenderer>();
        auto* quad = object->AddComponent<ProceduralMeshProp>();
        quad->sheetWidth = sheetWidth;
        quad->sheetHeight = sheetHeight;
        quad->meshWidth = 16;
        quad->meshHeight = 16;
        // Activation comes after the last field is set: a component that woke earlier would read
        // the default sizes instead of the caller's.
        object->SetActive(true);
        RunGameFrame(0.02);
        return quad;
    }
};

TEST_F(VisualsTest, ASixteenPixelFrameOfA1024By768SheetBuildsTheKnownQuadAndInsetCoordinates)
{
    // One pixel is 20 / 768 = 0.026042 world units, so a screen 768 pixels high spans 20 units.
    // The first corner is minus half the sheet in these units: -512 x 0.026042 = -13.3333 and -384
    // x 0.026042 = -10. The opposite corner lies 16 pixels, or 0.41667 units, further on both
    // axes.
    ProceduralMeshProp* quad = Quad(1024, 768);
    ZozezEngine::Mesh* mesh = quad->get_Mesh();
    ASSERT_TRUE(IsAlive(mesh));
    // The component's mesh and the filter's shared mesh must be one object, because later changes
    // of coordinates are written through the component's pointer and must show on the filter.
    EXPECT_EQ(mesh, quad->GetComponent<ZozezEngine::MeshFilter>()->get_sharedMesh());
    Managed::Array<Vector3>* v = mesh->get_vertices();
    ASSERT_EQ(4, v->Length());
    EXPECT_NEAR(-13.3333F, (*v)[0].x, 1e-3F);
    EXPECT_NEAR(-10.0F, (*v)[0].y, 1e-3F);
    EXPECT_NEAR(-12.9167F, (*v)[2].x, 1e-3F);
    EXPECT_NEAR(-9.5833F, (*v)[2].y, 1e-3F);
    EXPECT_FLOAT_EQ((*v)[0].x, (*v)[1].x) << "corner 1 is the top left";
    EXPECT_FLOAT_EQ((*v)[2].y, (*v)[1].y);
    // Two triangles over the whole quad, clockwise as the camera looking along +z sees them
    // (its front faces): each turns the negative way about z.
    Managed::Array<int32_t>* triangles = mesh->get_triangles();
    ASSERT_EQ(6, triangles->Length());
    float area = 0.0F;
    for (int32_t t = 0; t < 2; ++t)
    {
        // The z of the cross product is twice the signed area, negative for a clockwise turn.
        // Subtracting half of it adds up positive areas, so the sum can equal width times height,
        // 0.41667 squared or about 0.1736, when the two triangles cover the quad without overlap.
        // Two copies of one triangle would pass this sum as well, which makes it a check on area
        // and not on the corners used.
        const Vector3 a = (*v)[(*triangles)[3 * t]];
        const Vector3 turn = Vector3::Cross((*v)[(*triangles)[3 * t + 1]] - a, (*v)[(*triangles)[3 * t + 2]] - a);
        EXPECT_LT(turn.z, 0.0F) << "triangle " << t;
        area -= turn.z / 2.0F;
    }
    EXPECT_NEAR(((*v)[2].x - (*v)[0].x) * ((*v)[2].y - (*v)[0].y), area, 1e-5F);
    Managed::Array<Vector2>* uv = mesh->get_uv();
    ASSERT_EQ(4, uv->Length());
    // The coordinates are pulled in by half a pixel on each side: 0.5 / 1024 = 0.000488 and 0.5 /
    // 768 = 0.000651 at the low corner, 15.5 / 1024 = 0.015137 and 15.5 / 768 = 0.020182 at the
    // high one. The rectangle is therefore 15 pixels wide, not 16.
    EXPECT_NEAR(0.000488F, (*uv)[0].x, 1e-6F);
    EXPECT_NEAR(0.000651F, (*uv)[0].y, 1e-6F);
    EXPECT_NEAR(0.015137F, (*uv)[2].x, 1e-6F);
    EXPECT_NEAR(0.020182F, (*uv)[2].y, 1e-6F);
    EXPECT_NEAR(0.015137F - 0.000488F, quad->uvRect.width, 1e-6F);
    EXPECT_EQ("SpriteQuad_16x16", Managed::ToUtf8(mesh->get_name()));
    const Vector2 size = quad->GetWorldSize();
    EXPECT_NEAR(16.0F * 20.0F / 768.0F, size.x, 1e-5F);
    // Scaled by the object's own scale, the height from the mesh height.
    quad->meshHeight = 32;
    // The height field was changed without building the mesh again, so the expected size shows
    // that GetWorldSize works from the fields and the local scale, not from the vertices. Here
    // that gives 2 x 0.41667 = 0.8333 across and 3 x 32 x 20 / 768 = 2.5 up.
    quad->get_transform()->set_localScale(Vector3(2.0F, 3.0F, 1.0F));
    const Vector2 scaled = quad->GetWorldSize();
    EXPECT_NEAR(2.0F * 16.0F * 20.0F / 768.0F, scaled.x, 1e-5F);
    EXPECT_NEAR(3.0F * 32.0F * 20.0F / 768.0F, scaled.y, 1e-5F);

    // A 512-wide sheet gets the same U inset as a 1024-wide one.
    ProceduralMeshProp* narrow = Quad(512, 512);
    // Half a pixel of this sheet would be 0.5 / 512 = 0.000977. The expected inset is 0.5 / 1024 =
    // 0.000488, so code that derives the U inset from the sheet's real width fails here.
    EXPECT_NEAR(0.5F / 1024.0F, (*narrow->get_Mesh()->get_uv())[0].x, 1e-7F);
}

TEST_F(VisualsTest, AQuadWithAMeshIsLeftAloneAndSetFrameWithoutAMeshChangesNothing)
{
    ProceduralMeshProp* kept = Quad(1024, 768, true);
    // get_Mesh gives back the mesh the component built itself, so it is null even though the
    // filter has one. The next check confirms that the filter's mesh stayed empty.
    EXPECT_EQ(nullptr, kept->get_Mesh());
    EXPECT_EQ(0, kept->GetComponent<ZozezEngine::MeshFilter>()->get_sharedMesh()->get_vertices()->Length());
    // With no mesh of its own the component leaves before it stores the new frame: the fields
    // still read 0 and 16, not 5 and 7.
    kept->SetFrame(5, 6, 7, 8);
    EXPECT_EQ(0, kept->frameX);
    EXPECT_EQ(16, kept->frameWidth);
}

// A sheet authored at 1024 x 768 and loaded at half that size: the frame's pixels in the
// loaded texture halve, and so does the quad, which is rebuilt on the object's filter.
TEST_F(VisualsTest, FittingToATextureLoadedAtHalfSizeHalvesTheQuad)
{
    ProceduralMeshProp* quad = Quad(1024, 768);
    ZozezEngine::Material* sheet = MakePlainMaterial("half sheet");
    // The loaded texture is 512 x 384 against an authored sheet of 1024 x 768, a ratio of one half
    // on both axes. A frame of 64 x 48 authored pixels thus covers 32 x 24 loaded ones.
    sheet->set_mainTexture(ZozezEngine::Texture2D::New(512, 384));
    quad->GetComponent<ZozezEngine::MeshRenderer>()->set_sharedMaterial(sheet);
    // These fields are written after the quad was built at 16 x 16, so nothing changes until
    // FitToTexture reads them.
    quad->frameWidth = 64;
    quad->frameHeight = 48;
    ZozezEngine::Mesh* before = quad->get_Mesh();
    quad->FitToTexture();
    EXPECT_EQ(32, quad->pixelWidth);
    EXPECT_EQ(24, quad->pixelHeight);
    EXPECT_EQ(32, quad->meshWidth);
    EXPECT_EQ(24, quad->meshHeight);
    ZozezEngine::Mesh* mesh = quad->get_Mesh();
    // Fitting builds a new mesh instead of editing the old one, so a pointer taken before the call
    // is out of date. The filter must be handed the new mesh too, or it would go on showing the
    // old size.
    ASSERT_NE(before, mesh);
    EXPECT_EQ(mesh, quad->GetComponent<ZozezEngine::MeshFilter>()->get_sharedMesh());
    Managed::Array<Vector3>* v = mesh->get_vertices();
    // The quad shrinks with the loaded pixels: 32 x 20 / 768 = 0.8333 by 24 x 20 / 768 = 0.625
    // units.
    EXPECT_NEAR(32.0F * 20.0F / 768.0F, (*v)[2].x - (*v)[0].x, 1e-5F);
    EXPECT_NEAR(24.0F * 20.0F / 768.0F, (*v)[2].y - (*v)[0].y, 1e-5F);
    // Coordinates are fractions of the sheet and do not depend on the size it was loaded at. The
    // width stays (64 - 1) / 1024 = 0.0615, the frame less half a pixel on either side.
    EXPECT_NEAR(64.0F / 1024.0F - 1.0F / 1024.0F, quad->uvRect.width, 1e-6F) << "the frame's coordinates stay";

    // The coordinates given are written as they are.
    auto* uvs = Managed::Array<Vector2>::New(4);
    // Four different U values, 0 to 0.3, make each corner recognisable; the last corner must read
    // back 0.3 and 0.5 without an inset or a clamp.
    for (int32_t i = 0; i < 4; ++i)
        (*uvs)[i] = Vector2(0.1F * static_cast<float>(i), 0.5F);
    quad->SetUVs(uvs);
    EXPECT_EQ(Vector2(0.3F, 0.5F), (*mesh->get_uv())[3]);

    // The authoring hook does nothing while the game plays.
    quad->pixelWidth = 0;
    quad->meshWidth = 0;
    quad->OnValidate();
    EXPECT_EQ(0, quad->pixelWidth);
    EXPECT_EQ(0, quad->meshWidth);
}

// Fitting needs the main texture of the renderer's material, and coordinates need a mesh:
// without them both fail with the null reference and change nothing.
TEST_F(VisualsTest, FittingWithoutATextureAndCoordinatesWithoutAMeshFailWithTheNullReference)
{
    // This quad's renderer has no material, so there is no main texture to measure.
    ProceduralMeshProp* bare = Quad(1024, 768);
    bare->frameWidth = 64;
    // RaisedBy gives the raised error as text. Finding the name at position 0 means that the text
    // begins with it; with no error the search would not return 0 and the check would fail.
    EXPECT_EQ(0u, RaisedBy([&] { bare->FitToTexture(); }).find("System.NullReferenceException"));
    // The unchanged fields show that the texture is looked up before the first write. A failed fit
    // leaves no half-updated sizes behind.
    EXPECT_EQ(0, bare->pixelWidth);
    EXPECT_EQ(16, bare->meshWidth);

    ProceduralMeshProp* kept = Quad(1024, 768, true); // a filter with a mesh: none built
    EXPECT_EQ(0u, RaisedBy([&] { kept->SetUVs(Managed::Array<Vector2>::New(4)); }).find("System.NullReferenceException"));
}

// In the authoring tool the hook takes the frame's pixels in the loaded texture, fills the
// quad's size only where it is still 0, and builds the quad only on a filter without a mesh.
TEST_F(VisualsTest, TheAuthoringHookFillsOnlyAnUnsetQuadSizeAndBuildsOnlyOnAFilterWithoutAMesh)
{
    ProceduralMeshProp* quad = Quad(1024, 768);
    ZozezEngine::Material* sheet = MakePlainMaterial("half sheet");
    sheet->set_mainTexture(ZozezEngine::Texture2D::New(512, 384));
    quad->GetComponent<ZozezEngine::MeshRenderer>()->set_sharedMaterial(sheet);
    auto* filter = quad->GetComponent<ZozezEngine::MeshFilter>();
    // The frame run inside Quad has already put a mesh on the filter. It is taken off again
    // because the hook builds on an empty filter alone.
    filter->set_sharedMesh(nullptr);
    quad->frameWidth = 64;
    quad->frameHeight = 48;
    // One side is unset and the other set, so a single call shows both branches: the width is
    // filled from the 32 loaded pixels, while the height keeps 20 although the frame has 24.
    quad->meshWidth = 0;
    quad->meshHeight = 20;
    // Edit mode begins after the set-up, so the quad itself was made and started as in play. The
    // hook is called by hand inside this scope.
    EditMode edit;
    quad->OnValidate();
    EXPECT_EQ(32, quad->pixelWidth);
    EXPECT_EQ(24, quad->pixelHeight);
    EXPECT_EQ(32, quad->meshWidth) << "filled";
    EXPECT_EQ(20, quad->meshHeight) << "kept";
    ZozezEngine::Mesh* built = quad->get_Mesh();
    ASSERT_TRUE(IsAlive(built));
    EXPECT_EQ(built, filter->get_sharedMesh());
    Managed::Array<Vector3>* v = built->get_vertices();
    EXPECT_NEAR(32.0F * 20.0F / 768.0F, (*v)[2].x - (*v)[0].x, 1e-5F);
    // The quad follows the mesh fields and not the loaded pixels: its height is 20 x 20 / 768 =
    // 0.5208 units, while 24 pixels would have given 0.625.
    EXPECT_NEAR(20.0F * 20.0F / 768.0F, (*v)[2].y - (*v)[0].y, 1e-5F);

    quad->meshWidth = 10;
    quad->meshHeight = 0;
    // The roles are swapped for the second call, with the height unset. Sizes are still filled in,
    // but the filter now has a mesh, so the built quad keeps its earlier shape and its pointer.
    quad->OnValidate();
    EXPECT_EQ(10, quad->meshWidth) << "kept";
    EXPECT_EQ(24, quad->meshHeight) << "filled";
    EXPECT_EQ(built, quad->get_Mesh()) << "a filter with a mesh is not rebuilt";
}

// ---- Look-at layers ----

// Every shipped pupil on a look-at layer (the slingshot creature's eye, the watching face of
// l09 and l14, the three characters' eyes) turns towards the look offset and stays within
// its eye: the layer lies in front of the object (a negative depth), where the turn goes
// the look's way.
TEST_F(VisualsTest, EveryShippedPupilLayerTurnsTowardsTheLook)
{
    struct Case
    {
        const char* file;
        const char* pupil;
    };
    // The name is the layer's target as it is written in the data file. Renaming a pupil there
    // without changing this table makes the search below find nothing and stops the test.
    const Case cases[] = {{"assets/levels/CreaturePrefabs.json", "SlingshotCreaturePupil"},
                          {"assets/levels/CreaturePrefabs.json", "LookAtFacePupils"},
                          {"assets/parts/BasicParts.json", "PilotPrefabPupil"},
                          {"assets/parts/FamilyParts.json", "PassengerPrefabPupil"},
                          {"assets/parts/FamilyParts.json", "MoodCharacterPrefabPupil"}};
    // The reader keeps whole numbers and fractions in different members, so a value written as 1
    // must be taken from integer and one written as 0.5 from number. Reading the wrong member
    // would give a depth that is not in the file.
    const auto number = [](const JsonKit::Value& v)
    { return v.Is(JsonKit::Kind::Int) ? static_cast<float>(v.integer) : static_cast<float>(v.number); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pupil);
        const JsonKit::Value file = ScreenTests::ReadShippedJson(c.file);
        const JsonKit::Value* shipped = nullptr;
        // The search goes through an object's components and then its children at any depth. It is
        // held in a std::function because a plain lambda cannot name itself. The result points
        // into file, so file has to outlive the use of shipped, and if several layers name the
        // pupil the last one met is kept.
        const std::function<void(const JsonKit::Value&)> search = [&](const JsonKit::Value& object)
        {
            if (const JsonKit::Value* components = object.Find("components"))
                for (const JsonKit::Value& component : components->items)
                    if (const JsonKit::Value* fields = component.Find("fields"); fields != nullptr)
                        if (const JsonKit::Value* layers = fields->Find("layers"))
                            for (const JsonKit::Value& layer : layers->items)
                                if (layer.Find("target")->text == c.pupil)
                                    shipped = &layer;
            if (const JsonKit::Value* children = object.Find("children"))
                for (const JsonKit::Value& child : children->items)
                    search(child);
        };
        for (const JsonKit::Value& object : file.Find("objects")->items)
            search(object);
        ASSERT_NE(nullptr, shipped) << "a look-at layer shows the pupil";

        GameObject* object = Make("eyes");
        object->SetActive(false);
        GameObject* pupil = Child(object, "pupil");
        // The pupil rests at x and y of 0, so its later position is also its displacement, and the
        // two checks below need no rest position taken off.
        pupil->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, -0.01F));
        auto* prop = object->AddComponent<TouchTiltProp>();
        auto* layer = Managed::New<LookLayer>();
        layer->Ctor();
        layer->target = pupil;
        // Depth and squash come from the shipped data while the object around them is made here. A
        // change of either number in the files is thus tested without loading the whole prefab.
        layer->depth = number(*shipped->Find("depth"));
        const auto& squash = shipped->Find("squashAmount")->items;
        layer->squashAmount = Vector2(number(squash.at(0)), number(squash.at(1)));
        prop->layers->Add(layer);
        object->SetActive(true);
        // The offset is cut to length 1, so the prop looks along (0.949, 0.316), as far as a look
        // can go in that direction.
        prop->SetLookOffset(Vector3(3.0F, 1.0F, 0.0F));
        RunGameFrame(0.02);
        const Vector3 turned = pupil->get_transform()->get_localPosition();
        // The dot product with (3, 1) / sqrt(10) measures how far the pupil moved along the look.
        // A positive depth would make this negative, since such a layer swings the other way. The
        // lower bound of 0.02 also rejects a pupil that hardly moves.
        EXPECT_GT((3.0F * turned.x + turned.y) / std::sqrt(10.0F), 0.02F) << "towards the look";
        EXPECT_LT(Vector3(turned.x, turned.y, 0.0F).get_magnitude(), 0.1F) << "within the eye";
    }
}

TEST_F(VisualsTest, ALookOffsetTurnsEachLayerOnItsSphereAndAZeroOffsetRestsThem)
{
    GameObject* object = Make("face");
    object->SetActive(false);
    GameObject* pupil = Child(object, "pupil");
    // The two layers rest off the centre on different axes, so that x, y and the locked y can be
    // told apart in the checks below.
    pupil->get_transform()->set_localPosition(Vector3(0.5F, 0.0F, 0.2F));
    GameObject* outline = Child(object, "outline");
    outline->get_transform()->set_localPosition(Vector3(0.0F, 0.3F, 0.1F));
    auto* prop = object->AddComponent<TouchTiltProp>();
    auto* near = Managed::New<LookLayer>();
    near->Ctor();
    near->target = pupil;
    auto* locked = Managed::New<LookLayer>();
    locked->Ctor();
    locked->target = outline;
    // The second layer has y locked and a squash amount of zero, so it shows both switches at
    // once: its y must stay at 0.3 and its scale at 1 while the first layer moves.
    locked->lockY = true;
    locked->squashAmount = Vector2(0.0F, 0.0F);
    prop->layers->Add(near);
    prop->layers->Add(locked);
    object->SetActive(true);
    RunGameFrame(0.02);
    EXPECT_NEAR(0.5F, pupil->get_transform()->get_localPosition().x, 1e-5F) << "zero offset: at rest";
    EXPECT_NEAR(1.0F, pupil->get_transform()->get_localScale().x, 1e-5F);
    // The component writes the z scale of a layer as 0 even at rest, which flattens it. A
    // three-dimensional shape used as a target loses its depth.
    EXPECT_EQ(0.0F, pupil->get_transform()->get_localScale().z);

    // Looking right: the view turns by atan(0.2 / 0.5) about y; the layer at depth 1 moves to
    // 0.5 cos - sin and squashes by cos across.
    prop->SetLookOffset(Vector3(5.0F, 0.0F, 0.0F)); // clamped to length 1
    RunGameFrame(0.02);
    // The angle is atan(0.4), about 21.8 degrees, with cosine 0.9285 and sine 0.3714. The pupil's
    // x becomes 0.5 x 0.9285 - 0.3714 = 0.0928, and its width shrinks to 0.9285.
    const float a = std::atan(0.2F / 0.5F);
    EXPECT_NEAR(0.5F * std::cos(a) - std::sin(a), pupil->get_transform()->get_localPosition().x, 1e-4F);
    EXPECT_NEAR(0.0F, pupil->get_transform()->get_localPosition().y, 1e-4F);
    EXPECT_NEAR(0.2F, pupil->get_transform()->get_localPosition().z, 1e-6F) << "z stays the rest z";
    EXPECT_NEAR(std::cos(a), pupil->get_transform()->get_localScale().x, 1e-4F);
    EXPECT_NEAR(1.0F, pupil->get_transform()->get_localScale().y, 1e-4F);
    EXPECT_NEAR(0.3F, outline->get_transform()->get_localPosition().y, 1e-6F) << "locked y";
    EXPECT_NEAR(1.0F, outline->get_transform()->get_localScale().x, 1e-6F) << "no squash applied";

    // Depth scaling acts on the rest z of the layers, here 0.2 x 2 = 0.4, and shows after the next
    // update.
    prop->ScaleLayerDepths(2.0F);
    RunGameFrame(0.02);
    EXPECT_NEAR(0.4F, pupil->get_transform()->get_localPosition().z, 1e-6F);
    // An enable drops the override: back at rest.
    object->SetActive(false);
    object->SetActive(true);
    // While the prop follows the touch, SetLookOffset is ignored. The flag goes back before the
    // frame runs, so the update uses the offset stored earlier, and x is again 0.0928 and not the
    // resting 0.5.
    prop->followsTouch = true;
    prop->SetLookOffset(Vector3(1.0F, 0.0F, 0.0F));
    prop->followsTouch = false;
    RunGameFrame(0.02);
    EXPECT_NEAR(0.5F * std::cos(a) - std::sin(a), pupil->get_transform()->get_localPosition().x, 1e-4F)
        << "the last offset is kept without a new one";
}

// ---- Effect states, impact effects, frame animator ----

TEST_F(VisualsTest, EffectStatesPlayTheirParticlesAndCrossFadeTheirClips)
{
    GameObject* object = Make("creature look");
    object->SetActive(false);
    // Everything is added while the object is inactive, so the switcher first wakes with its
    // states filled in.
    auto* switcher = object->AddComponent<EffectStateSwitcher>();
    auto* animation = object->AddComponent<ZozezEngine::Animation>();
    auto* clip = ZozezEngine::AnimationClip::New();
    // The curve moves x from 0 to 1 in one second. Its content is not checked; the clip is there
    // to have a running time that can be read.
    clip->SetCurve(Managed::NewString(""), ZozezEngine::TypeOf<ZozezEngine::Transform>(),
                   Managed::NewString("localPosition.x"), ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F));
    // Both states cue this one clip on this one Animation, while each has a particle system of its
    // own. That is the case where leaving a state must not stop what the next state goes on using.
    animation->AddClip(clip, Managed::NewString("wave"));
    switcher->states = Managed::Array<EffectState*>::New(2);
    ZozezEngine::ParticleSystem* systems[2];
    for (int i = 0; i < 2; ++i)
    {
        auto* state = Managed::New<EffectState>();
        state->name = Managed::NewString(i == 0 ? "calm" : "angry");
        state->particles = Managed::Array<ZozezEngine::ParticleSystem*>::New(1);
        systems[i] = Child(object, "sparks")->AddComponent<ZozezEngine::ParticleSystem>();
        (*state->particles)[0] = systems[i];
        state->animations = Managed::Array<AnimationCue*>::New(1);
        auto* cue = Managed::New<AnimationCue>();
        cue->clipName = Managed::NewString("wave");
        cue->animation = animation;
        cue->fadeLength = 0.2F;
        (*state->animations)[0] = cue;
        (*switcher->states)[i] = state;
    }
    object->SetActive(true);
    for (ZozezEngine::ParticleSystem* system : systems)
        system->Stop(); // they play on awake
    switcher->SwitchTo("calm");
    EXPECT_TRUE(systems[0]->get_isPlaying());
    EXPECT_FALSE(systems[1]->get_isPlaying());
    EXPECT_TRUE(animation->IsPlaying(Managed::NewString("wave")));
    // Three frames of 0.1 s take the clip past its 0.2 s fade. The time read next is then clearly
    // above 0, so a clip that restarts at the switch can be told from one that goes on.
    for (int i = 0; i < 3; ++i)
        RunGameFrame(0.1);
    const float waved = animation->get_Item(Managed::NewString("wave"))->get_time();
    ASSERT_GT(waved, 0.2F);
    switcher->SwitchTo("angry");
    EXPECT_FALSE(systems[0]->get_isPlaying());
    EXPECT_TRUE(systems[1]->get_isPlaying());
    EXPECT_TRUE(animation->IsPlaying(Managed::NewString("wave"))) << "shared animation keeps running";
    EXPECT_NEAR(waved, animation->get_Item(Managed::NewString("wave"))->get_time(), 1e-4F)
        << "the object the new state animates too is not stopped: its clip goes on from where it was";
    // A name that no state has still ends the current state: its particles stop, its clip stops,
    // and currentState becomes null. It is not ignored.
    switcher->SwitchTo("nobody");
    EXPECT_FALSE(systems[1]->get_isPlaying());
    EXPECT_EQ(nullptr, switcher->currentState);
    RunGameFrame(0.02);
    EXPECT_FALSE(animation->IsPlaying(Managed::NewString("wave")));

    // Through a mesh selector: the switch step takes the selector's one completion callback
    // (another listener there is dropped) and leaves it when it has run.
    GameObject* looks = Make("looks");
    auto* selector = looks->AddComponent<PrefabCatalog>();
    auto* other = Make("other look")->AddComponent<EffectStateSwitcher>();
    // The second switcher shares the states, so it would be able to find one if its step were
    // called. Its empty currentState below then means that the call did not reach it.
    other->states = switcher->states;
    // The delegate is bound to SwitchStep by name with one argument, so renaming that method
    // breaks this set-up at run time and not at compile time.
    selector->completed = static_cast<VariantSelected*>(
        Managed::CreateDelegate(Managed::ClassOf<VariantSelected>(), other,
                                Managed::FindMethod(Managed::ClassOf<EffectStateSwitcher>(), "SwitchStep", 1, 0)));
    // Without a selector the earlier switches ran directly. From here SwitchTo goes through the
    // selector, and its callback has already run by the time the call returns, as the particles
    // play at once.
    switcher->meshSelector = selector;
    switcher->SwitchTo("angry");
    EXPECT_TRUE(systems[1]->get_isPlaying());
    EXPECT_EQ(nullptr, other->currentState) << "the earlier listener was replaced";
    EXPECT_EQ(nullptr, selector->completed);

    // Switching to the current state again stops its particles and plays them from the start;
    // its animation keeps running.
    const ::ParticleSystem& angry =
        *ScriptingObjectToNative<::ParticleSystem>(reinterpret_cast<ScriptingObjectPtr>(systems[1]));
    // The native system is read because its time tells a restart from a system that just kept
    // playing; get_isPlaying is true in both cases. A frame of 0.1 s takes it above 0.05 first, so
    // falling below 0.05 can come from a restart alone.
    RunGameFrame(0.1);
    ASSERT_GT(angry.GetTime(), 0.05F);
    switcher->SwitchTo("angry");
    EXPECT_TRUE(systems[1]->get_isPlaying());
    EXPECT_LT(angry.GetTime(), 0.05F) << "played again from the start";
    EXPECT_TRUE(animation->IsPlaying(Managed::NewString("wave")));
}

TEST_F(VisualsTest, APooledTemplateImpactPlaysThePoolsOwnEffectAtTheHit)
{
    GameObject* prefab = Make("spark template");
    prefab->AddComponent<ZozezEngine::ParticleSystem>();
    // The pool copies its templates from the game data when it starts, so the template must be set
    // before the pool's first frame.
    m_Data->markerB = prefab;
    auto* pool = Make("pool")->AddComponent<EffectPool>();
    RunGameFrame(0.02); // the pool makes its copy of the template
    ASSERT_TRUE(IsAlive(pool->markerB));
    auto* system = pool->markerB->GetComponent<ZozezEngine::ParticleSystem>();
    // Stopping the pool's copy first makes the final check mean something: a system already
    // playing would pass without the impact having played it.
    system->Stop();
    ASSERT_FALSE(system->get_isPlaying());

    auto* impacts = Make("crate")->AddComponent<ImpactEffects>();
    // The impact refers to the template, yet it is the pool's copy that has to move and play. The
    // kind selects that translation from the one to the other.
    impacts->effectObject = prefab;
    impacts->effectKinds->Add(ImpactEffects::kPoolTemplate);
    // hitLayers is a bit mask, so the layer's index has to be shifted into place; the bare index
    // would select other layers.
    impacts->hitLayers = ZozezEngine::LayerMask::op_Implicit(1 << kPresserLayerIndex);
    impacts->depthOffset = -1.0F;
    GameObject* other = Make("other");
    other->set_layer(kPresserLayerIndex);
    ZozezEngine::Collision* c = HitAt(other, 3.0F, Vector3(4.0F, 5.0F, 6.0F));
    // The clock is taken past the minimum interval first, since an impact too soon after the
    // clock's start is held back like a repeated one.
    for (int i = 0; i < 4; ++i)
        RunGameFrame(0.3);
    impacts->OnCollisionEnter(c);

    // The effect lands on the contact point, with the depth offset added to z alone: 6 - 1 = 5.
    const Vector3 at = pool->markerB->get_transform()->get_position();
    EXPECT_FLOAT_EQ(4.0F, at.x);
    EXPECT_FLOAT_EQ(5.0F, at.y);
    EXPECT_FLOAT_EQ(5.0F, at.z) << "the depth offset applies";
    EXPECT_TRUE(system->get_isPlaying()) << "moved and played, not only moved";
}

// Kind 0 plays a pooled copy of the effect object at the hit, kind 2 the effect object's own
// particle system where it stands; an unknown kind does nothing.
TEST_F(VisualsTest, PooledAndOwnParticleImpactsPlayTheirEffectsAndUnknownKindsNothing)
{
    GameObject* prefab = Make("dust");
    // The effect object stands far from the hit, so a pooled copy at the contact and the object's
    // own system in place cannot be mistaken for each other.
    prefab->get_transform()->set_position(Vector3(-50.0F, 0.0F, 0.0F));
    auto* own = prefab->AddComponent<ZozezEngine::ParticleSystem>();
    auto* pool = Make("pool")->AddComponent<EffectPool>();
    RunGameFrame(0.02);
    // The system plays on awake. It is stopped after the pool has started, so that playing below
    // can be credited to the impact.
    own->Stop();

    auto* impacts = Make("crate")->AddComponent<ImpactEffects>();
    impacts->effectObject = prefab;
    impacts->hitLayers = ZozezEngine::LayerMask::op_Implicit(1 << kPresserLayerIndex);
    impacts->depthOffset = 2.0F;
    GameObject* other = Make("other");
    other->set_layer(kPresserLayerIndex);
    ZozezEngine::Collision* c = HitAt(other, 3.0F, Vector3(4.0F, 5.0F, 6.0F));
    // Pooled copies are recognised as children of the pool that carry a particle system. Other
    // children are passed over, and the count is compared with the one taken before the hits, so
    // copies made at start-up do no harm.
    const auto pooledCopies = [&]
    {
        std::vector<ZozezEngine::Transform*> copies;
        for (int32_t i = 0; i < pool->get_transform()->get_childCount(); ++i)
            if (ZozezEngine::Transform* child = pool->get_transform()->GetChild(i);
                child->GetComponent<ZozezEngine::ParticleSystem>() != nullptr)
                copies.push_back(child);
        return copies;
    };
    const size_t before = pooledCopies().size();

    impacts->effectKinds->Add(7);
    impacts->OnCollisionEnter(c);
    EXPECT_EQ(before, pooledCopies().size()) << "kind 7 does nothing";
    EXPECT_FALSE(own->get_isPlaying());

    impacts->effectKinds->Clear();
    impacts->effectKinds->Add(ImpactEffects::kPooled);
    impacts->effectKinds->Add(ImpactEffects::kOwnParticles);
    // The last effect is dated ten seconds before the clock's zero, so the minimum interval cannot
    // hold this hit back and no frames have to be run.
    impacts->lastEffectTime = -10.0F;
    impacts->OnCollisionEnter(c);
    std::vector<ZozezEngine::Transform*> copies = pooledCopies();
    ASSERT_EQ(before + 1, copies.size()) << "one pooled copy";
    // The new copy is the last child of the pool. It sits at the contact with the depth offset
    // added: 6 + 2 = 8 in z.
    EXPECT_EQ(Vector3(4.0F, 5.0F, 8.0F), copies.back()->get_position());
    EXPECT_TRUE(copies.back()->GetComponent<ZozezEngine::ParticleSystem>()->get_isPlaying());
    EXPECT_TRUE(own->get_isPlaying()) << "the effect object's own system";
    EXPECT_EQ(Vector3(-50.0F, 0.0F, 0.0F), prefab->get_transform()->get_position()) << "played where it stands";
}

TEST_F(VisualsTest, ImpactEffectsRespectTheirIntervalSpeedAndLayers)
{
    GameObject* object = Make("crate");
    auto* impacts = object->AddComponent<ImpactEffects>();
    GameObject* prefab = Make("impact prefab");
    prefab->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
    prefab->AddComponent<SpawnCounter>();
    // The counter is static and shared between tests. It is cleared after the prefab got its own
    // component, so the numbers below are of copies made by the impacts.
    SpawnCounter::count = 0;
    impacts->effectObject = prefab;
    impacts->effectKinds->Add(ImpactEffects::kInstance);
    impacts->effectKinds->Add(ImpactEffects::kSound);
    impacts->impactClip = MakeSilentClip("thud", 0.1);
    impacts->hitLayers = ZozezEngine::LayerMask::op_Implicit(1 << kPresserLayerIndex);
    impacts->minInterval = 0.5F;
    impacts->minSpeed = 2.0F;
    impacts->depthOffset = -1.0F;
    GameObject* counted = Make("counted");
    counted->set_layer(kPresserLayerIndex);
    auto* countedCollider = counted->AddComponent<ZozezEngine::BoxCollider>();
    auto* ignoredCollider = Make("ignored")->AddComponent<ZozezEngine::BoxCollider>();
    // Builds a collision with one contact per given collider, in that order, at the same point,
    // and sends it as an enter message. The order matters, because the walk over the contacts ends
    // at the first one that counts unless allContacts is set.
    auto hit = [&](float speed, std::initializer_list<ZozezEngine::Collider*> others)
    {
        ZozezEngine::Collision* c = Hit(counted, speed);
        c->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(static_cast<int32_t>(others.size()));
        int32_t i = 0;
        for (ZozezEngine::Collider* other : others)
        {
            (*c->m_Contacts)[i].m_Point = Vector3(1.0F, 2.0F, 3.0F);
            (*c->m_Contacts)[i].m_OtherCollider = other;
            ++i;
        }
        impacts->OnCollisionEnter(c);
    };
    // Past the first interval from the start of the clock (long frames are cut to the
    // engine's largest frame time, so this takes several).
    for (int i = 0; i < 4; ++i)
        RunGameFrame(0.3);
    // The ignored collider comes first to show that the walk skips it and goes on. The two counted
    // ones after it still give a single set of effects, one copy and one sound.
    hit(3.0F, {ignoredCollider, countedCollider, countedCollider});
    EXPECT_EQ(1, SpawnCounter::count) << "an uncounted layer never stops the walk; one set per collision";
    EXPECT_EQ(Vector3(1.0F, 2.0F, 2.0F), SpawnCounter::lastAt) << "a copy at the hit, moved by the depth offset";
    EXPECT_EQ(1, Played(impacts->impactClip));
    // No frame has run since the last effect, so the time passed is 0, below the 0.5 s interval.
    hit(3.0F, {countedCollider});
    EXPECT_EQ(1, SpawnCounter::count) << "within the interval";
    // Three frames of 0.2 s make 0.6 s, just past the interval of 0.5 s.
    for (int i = 0; i < 3; ++i)
        RunGameFrame(0.2);
    // The speed must be above the minimum: 2.0 against 2.0 gives nothing. A rejected hit does not
    // restart the interval either, since the next one at 2.5 plays without a frame in between.
    hit(2.0F, {countedCollider});
    EXPECT_EQ(1, SpawnCounter::count) << "not above the speed";
    hit(2.5F, {countedCollider});
    EXPECT_EQ(2, SpawnCounter::count);
    hit(3.0F, {countedCollider});
    EXPECT_EQ(2, SpawnCounter::count) << "within the interval again";
    impacts->SetEffectsEnabled(false);
    hit(3.0F, {countedCollider});
    EXPECT_EQ(2, SpawnCounter::count) << "switched off";
    // Turning the effects back on clears the remembered time. The hit below plays although the
    // last effect was in this same frame.
    impacts->SetEffectsEnabled(true);
    hit(3.0F, {countedCollider});
    EXPECT_EQ(3, SpawnCounter::count) << "switching forgets the last effect's time";
    // With allContacts set, the two counted contacts make a copy each, from 3 to 5. The interval
    // is dropped to 0 so that it cannot hide one of them.
    impacts->allContacts = true;
    impacts->minInterval = 0.0F;
    hit(3.0F, {countedCollider, countedCollider});
    EXPECT_EQ(5, SpawnCounter::count) << "every contact with allContacts";
    impacts->messageKind = 2;
    hit(3.0F, {countedCollider});
    EXPECT_EQ(5, SpawnCounter::count) << "only the exit message reacts now";
}

// Each collision message reacts only when it is the chosen one: enter 0, stay 1, exit 2.
TEST_F(VisualsTest, OnlyTheCollisionMessageOfItsKindRunsTheEffects)
{
    GameObject* prefab = Make("impact prefab");
    prefab->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
    prefab->AddComponent<SpawnCounter>();
    GameObject* other = Make("other");
    other->set_layer(kPresserLayerIndex);
    // One collision object serves all nine pairs of kind and message, so the message alone decides
    // whether a copy appears.
    ZozezEngine::Collision* c = HitAt(other, 3.0F, Vector3(1.0F, 2.0F, 3.0F));
    using Message = void (ImpactEffects::*)(ZozezEngine::Collision*);
    const std::pair<const char*, Message> messages[] = {{"enter", &ImpactEffects::OnCollisionEnter},
                                                        {"stay", &ImpactEffects::OnCollisionStay},
                                                        {"exit", &ImpactEffects::OnCollisionExit}};
    for (int32_t kind = 0; kind < 3; ++kind)
    {
        // A fresh component for each kind keeps the interval out of the result: its last effect
        // lies ten seconds back, and just one of its three messages is expected to play something.
        auto* impacts = Make("crate")->AddComponent<ImpactEffects>();
        impacts->effectObject = prefab;
        impacts->effectKinds->Add(ImpactEffects::kInstance);
        impacts->hitLayers = ZozezEngine::LayerMask::op_Implicit(1 << kPresserLayerIndex);
        impacts->lastEffectTime = -10.0F;
        impacts->messageKind = kind;
        for (int32_t sent = 0; sent < 3; ++sent)
        {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", " << messages[sent].first);
            SpawnCounter::count = 0;
            (impacts->*messages[sent].second)(c);
            // A copy is expected on the diagonal alone, for instance kind 1 with the stay message;
            // the six other pairs must leave the counter at 0.
            EXPECT_EQ(sent == kind ? 1 : 0, SpawnCounter::count);
        }
    }
}

TEST_F(VisualsTest, TheFrameAnimatorShowsAndMovesItsEntriesAndNeverSpinsOnZeroFrames)
{
    GameObject* object = Make("blinker");
    object->SetActive(false);
    GameObject* lid = Child(object, "lid");
    lid->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, 5.0F));
    auto* animator = object->AddComponent<FrameAnimator>();
    for (int i = 0; i < 2; ++i)
    {
        auto* frame = Managed::New<AnimationFrame>();
        frame->Ctor();
        // A game frame of 0.35 outlasts an animation frame of 0.3 s, so each run below moves the
        // animator on by one entry in its list.
        frame->duration = 0.3F;
        auto* entry = Managed::New<FrameEntry>();
        entry->target = lid->get_transform();
        // The lid is shown by the first frame and hidden by the second, so its active state tells
        // which frame the animator is at.
        entry->visible = i == 0;
        entry->x = 2.0F;
        entry->y = 3.0F;
        frame->entries->Add(entry);
        frame->entries->Add(Managed::New<FrameEntry>()); // no target: skipped
        animator->frames->Add(frame);
    }
    object->SetActive(true);
    // Play starts on enable and applies the first frame at once, before a game frame has run.
    EXPECT_TRUE(animator->playing);
    EXPECT_TRUE(lid->get_activeSelf());
    EXPECT_EQ(Vector3(2.0F, 3.0F, 5.0F), lid->get_transform()->get_localPosition()) << "x and y set, z kept";
    RunGameFrame(0.35);
    EXPECT_FALSE(lid->get_activeSelf());
    RunGameFrame(0.35);
    EXPECT_TRUE(lid->get_activeSelf()) << "the pass loops";
    // A stop takes effect when the pass over all frames ends: the second frame still shows.
    animator->Stop();
    RunGameFrame(0.35);
    EXPECT_FALSE(lid->get_activeSelf()) << "the stopped pass goes on to its last frame";
    RunGameFrame(0.35);
    RunGameFrame(0.35);
    EXPECT_FALSE(lid->get_activeSelf()) << "and no new pass starts";
    // Switched off mid-pass and on again, it starts over at the first frame.
    animator->Play();
    RunGameFrame(0.35);
    ASSERT_FALSE(lid->get_activeSelf());
    // Switching the object off clears playing at once, without waiting for the pass to end as Stop
    // does. The pass is left in its hidden frame on purpose, so that a resume would look different
    // from a restart.
    object->SetActive(false);
    EXPECT_FALSE(animator->playing);
    object->SetActive(true);
    EXPECT_TRUE(animator->playing);
    EXPECT_TRUE(lid->get_activeSelf()) << "the first frame shows it again";

    GameObject* empty = Make("empty animator");
    // With no frames there is nothing to wait for, so a pass must give up a game frame by itself
    // before it repeats. The animator still counts as playing, and a stop is noticed on the
    // following frame.
    auto* idle = empty->AddComponent<FrameAnimator>();
    for (int i = 0; i < 3; ++i)
        RunGameFrame(0.02); // would hang if a pass without waits repeated at once
    EXPECT_TRUE(idle->playing);
    idle->Stop();
    RunGameFrame(0.02);
    EXPECT_FALSE(idle->playing);
}

// ---- Parallax ----

TEST_F(VisualsTest, MovingTheCameraRightTenUnitsMovesTheGroupsByTheirFactors)
{
    // Tags are registered for the whole process, so the static flag keeps a repeated run of this
    // test from adding the same ones again.
    static bool tagged = false;
    if (!tagged)
    {
        tagged = true;
        for (int i = 0; i < 6; ++i)
            RegisterTag(kFirstUserTag + 20 + i, LevelNames::kParallaxTags[i]);
    }
    // Makes a layer with the given parallax tag at z = 5. The tag alone puts it in its group; no
    // factor is set on the object.
    auto tagged3 = [&](int tag, float x, float y)
    {
        GameObject* object = Make("layer");
        object->set_tag(Managed::NewString(LevelNames::kParallaxTags[tag]));
        object->get_transform()->set_position(Vector3(x, y, 5.0F));
        return object;
    };
    GameObject* far07 = tagged3(0, 1.0F, 0.0F);
    GameObject* far06 = tagged3(1, 1.5F, 0.0F);
    GameObject* mid04 = tagged3(2, 2.5F, 0.0F);
    GameObject* near08 = tagged3(3, 3.5F, 0.0F);
    GameObject* near10 = tagged3(4, 2.0F, 0.0F);
    GameObject* ground = tagged3(5, 3.0F, -2.0F);
    GameObject* groundLow = tagged3(5, 4.0F, -3.0F);
    GameObject* camera = Make("moving camera");
    auto* scroller = camera->AddComponent<ParallaxScroller>();
    GameObject* extra = Make("extra");
    // An object can join at run time through AddObject or by being listed beforehand. Both are
    // tested because their anchors are made at different moments, and a second anchor would mean
    // the object was taken in twice.
    scroller->AddObject(extra, 0.5F);
    // An extra object listed with the scroller, as the scene's data lists it, gets its anchor
    // at the start and scrolls like one added.
    GameObject* listed = Make("listed");
    listed->get_transform()->set_position(Vector3(1.0F, 0.0F, 0.0F));
    auto* entry = Managed::New<ParallaxEntry>();
    entry->target = listed;
    entry->factor = 0.3F;
    scroller->extraObjects->Add(entry);
    // This first frame lets the scroller collect the groups and note the camera's position. Moving
    // the camera earlier would make the new place its reference, and nothing would scroll.
    RunGameFrame(0.02);
    // The top of the ground is the highest y among its pieces: of -2 and -3 it is -2. It is the
    // level that the ground is held to further down.
    EXPECT_FLOAT_EQ(-2.0F, scroller->groundTop);
    camera->get_transform()->set_position(Vector3(10.0F, 0.0F, 0.0F));
    RunGameFrame(0.02);
    // Each layer moves by the camera's 10 units times its group's factor: 0.7, 0.6, 0.4, 0.8 and
    // 1.0 for the first five tags. The ground has -0.4 and so runs against the camera, from 3 to
    // -1.
    EXPECT_FLOAT_EQ(1.0F + 7.0F, far07->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(1.5F + 6.0F, far06->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(2.5F + 4.0F, mid04->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(3.5F + 8.0F, near08->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(2.0F + 10.0F, near10->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(3.0F - 4.0F, ground->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(5.0F, extra->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(1.0F + 3.0F, listed->get_transform()->get_position().x);
    EXPECT_EQ(1, extra->GetComponents(ZozezEngine::TypeOf<ParallaxAnchor>())->Length()) << "one anchor";
    EXPECT_EQ(1, listed->GetComponents(ZozezEngine::TypeOf<ParallaxAnchor>())->Length());
    EXPECT_FLOAT_EQ(5.0F, far07->get_transform()->get_position().z);
    // Rising 2 units: the ground sinks by 0.4; x positions stay.
    camera->get_transform()->set_position(Vector3(10.0F, 2.0F, 0.0F));
    RunGameFrame(0.02);
    // The camera's x did not change in this step, so no layer may move sideways again. Scrolling
    // depends on the movement since the last frame, not on the camera's position.
    EXPECT_FLOAT_EQ(8.0F, far07->get_transform()->get_position().x);
    // The ground sinks by 0.2 of the rise: 2 x 0.2 = 0.4, from -2 to -2.4. The lower piece moves
    // by the same amount, which keeps the distance between the two.
    EXPECT_NEAR(-2.4F, ground->get_transform()->get_position().y, 1e-5F);
    EXPECT_NEAR(-3.4F, groundLow->get_transform()->get_position().y, 1e-5F);
    // Descending 3: back up by 0.6, and held at the top the next time it moves.
    camera->get_transform()->set_position(Vector3(10.0F, -1.0F, 0.0F));
    RunGameFrame(0.02);
    // Going down 3 units lifts the ground by 0.6, from -2.4 to -1.8, which is above its top of -2.
    // The limit is applied at the next vertical movement, so this one frame may show it too high.
    EXPECT_NEAR(-1.8F, ground->get_transform()->get_position().y, 1e-5F);
    camera->get_transform()->set_position(Vector3(10.0F, -1.5F, 0.0F));
    RunGameFrame(0.02);
    // The last step would have lifted the ground by another 0.1, but it is set to its top of -2
    // instead.
    EXPECT_NEAR(-2.0F, ground->get_transform()->get_position().y, 1e-5F) << "put back on the top";
}

TEST_F(VisualsTest, DriftingSceneryIsHandedToTheMainCamerasScrollerAndKeepsItsDriftWhileItScrolls)
{
    GameObject* camera = Make("main camera");
    camera->AddComponent<ZozezEngine::Camera>();
    // The tag decides which scroller receives the scenery: the clouds look for the main camera's,
    // and the other scroller's list must stay empty.
    camera->set_tag(Managed::NewString("MainCamera"));
    auto* scroller = camera->AddComponent<ParallaxScroller>();
    // A second scroller off the main camera is not the one handed to.
    auto* other = Make("other scroller")->AddComponent<ParallaxScroller>();
    GameObject* cloud = Make("cloud");
    cloud->get_transform()->set_position(Vector3(4.0F, 3.0F, 50.0F));
    auto* drift = cloud->AddComponent<DriftAnimation>();
    drift->factor = 0.8F;
    drift->speed = 1.0F;
    GameObject* still = Make("still cloud");
    still->get_transform()->set_position(Vector3(-2.0F, 0.0F, 50.0F));
    still->AddComponent<DriftAnimation>()->factor = 0.5F;
    RunGameFrame(0.25);
    // The clouds register themselves during their first frame; the test does not call AddObject.
    // The list keeps the order in which they started, so the first entry is the drifting cloud.
    ASSERT_EQ(2, scroller->extraObjects->Count());
    EXPECT_EQ(0, other->extraObjects->Count());
    EXPECT_EQ(cloud, scroller->extraObjects->Get(0)->target);
    EXPECT_FLOAT_EQ(0.8F, scroller->extraObjects->Get(0)->factor);
    // The drifted position is kept as the base for the next check, so what follows tests one
    // further frame and not the start.
    const float drifted = cloud->get_transform()->get_position().x;
    EXPECT_NEAR(4.25F, drifted, 1e-4F) << "a quarter second at one unit per second";

    camera->get_transform()->set_position(Vector3(10.0F, 0.0F, 0.0F));
    RunGameFrame(0.25);
    // Drift and scroll add up in the same frame: 1 unit per second for 0.25 s, and 0.8 x 10 = 8. A
    // scroller that set the position from a stored start would lose the drift.
    EXPECT_NEAR(drifted + 0.25F + 8.0F, cloud->get_transform()->get_position().x, 1e-4F) << "the drift and 0.8 of 10";
    // The second cloud has a factor but no speed of its own, so its movement is the scroll alone:
    // 0.5 x 10 = 5.
    EXPECT_FLOAT_EQ(-2.0F + 5.0F, still->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(3.0F, cloud->get_transform()->get_position().y);
    EXPECT_EQ(1, cloud->GetComponents(ZozezEngine::TypeOf<ParallaxAnchor>())->Length()) << "one anchor";
}

// The touch camera: orthographic, 10 units half height, at the origin, over the whole 1024 x
// 768 screen, so a world point (x, y) is the view point (512 + 38.4 x, 384 - 38.4 y).
TEST_F(VisualsTest, AFollowingPropLooksAtTheTouchInItsOwnSpaceAndIgnoresSuppliedOffsets)
{
    // Nothing renders here, so the cameras' window is set as the player sets it each frame.
    RenderManager& renderManager = GetRenderManager();
    // The window rectangle is shared by the whole process. It is kept here and put back at the
    // end, so that later tests find it as it was.
    const Rectf window = renderManager.GetWindowRect();
    renderManager.SetWindowRect(Rectf(0.0F, 0.0F, 1024.0F, 768.0F));
    GameObject* cameraObject = Make("touch camera");
    cameraObject->set_tag(Managed::NewString(GameTags::kWorldCamera));
    auto* camera = cameraObject->AddComponent<ZozezEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(10.0F);
    GameObject* object = Make("face");
    object->SetActive(false);
    // The prop stands off the origin, so a look computed from the touch's position alone, without
    // taking off the prop's own, gives different numbers.
    object->get_transform()->set_position(Vector3(2.0F, 1.0F, 0.0F));
    GameObject* pupil = Child(object, "pupil");
    auto* prop = object->AddComponent<TouchTiltProp>();
    prop->followsTouch = true;
    auto* layer = Managed::New<LookLayer>();
    layer->Ctor();
    layer->target = pupil;
    prop->layers->Add(layer);
    object->SetActive(true);

    struct Case
    {
        float turn; // the prop's rotation about z, degrees
        float x, y; // the touch's world point
        Vector3 look;
        const char* what;
    };
    // The look is 0.3 of the vector from the prop to the touch, cut to length 1. From (2, 1) to
    // (3, 2) it is (0.3, 0.3); to (12, 1) it would be 3 long and becomes 1. Turned by 90 degrees,
    // a world vector of (1, 0) reads (0, -1) in the prop's space, which gives (0, -0.3).
    const Case cases[] = {
        {0.0F, 3.0F, 2.0F, Vector3(0.3F, 0.3F, 0.0F), "0.3 of the way to the touch"},
        {0.0F, 12.0F, 1.0F, Vector3(1.0F, 0.0F, 0.0F), "a far touch is cut to length 1"},
        {90.0F, 3.0F, 1.0F, Vector3(0.0F, -0.3F, 0.0F), "in the turned prop's own space"},
    };
    for (const Case& c : cases)
    {
        object->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(c.turn, Vector3(0.0F, 0.0F, 1.0F)));
        prop->SetLookOffset(Vector3(-1.0F, 0.0F, 0.0F)); // ignored while following the touch
        // 768 pixels over 20 units make 38.4 pixels per unit, and y is flipped because the view
        // point counts from the top. The world point (3, 2) becomes (627.2, 307.2).
        const float viewX = 512.0F + 38.4F * c.x;
        const float viewY = 384.0F - 38.4F * c.y;
        InjectGameTouch(0, 1, viewX, viewY);
        RunGameFrame(0.02);
        // The field is read directly because the layers show the look only through the turn of
        // their sphere.
        const Vector3 look = FieldOf<Vector3>(prop, "lookOffset");
        EXPECT_NEAR(c.look.x, look.x, 1e-3F) << c.what;
        EXPECT_NEAR(c.look.y, look.y, 1e-3F) << c.what;
        EXPECT_NEAR(c.look.z, look.z, 1e-3F) << c.what;
        // The layer on the far side of the sphere swings against the look.
        const Vector3 shift = pupil->get_transform()->get_localPosition();
        // A layer made with its default depth moves away from the look, so the dot product is
        // negative. The shipped pupils have a negative depth and move towards it.
        EXPECT_LT(shift.x * c.look.x + shift.y * c.look.y, 0.0F) << c.what;
        InjectGameTouch(3, 1, viewX, viewY);
        RunGameFrame(0.02);
    }

    // Without a world camera the main camera converts the touch.
    cameraObject->set_tag(Managed::NewString(GameTags::kMainCamera));
    // The last case left the prop turned by 90 degrees. It is set upright, as otherwise the look
    // would be expressed in the turned space.
    object->get_transform()->set_rotation(ZozezEngine::Quaternion::get_identity());
    InjectGameTouch(0, 1, 512.0F + 38.4F * 3.0F, 384.0F - 38.4F * 2.0F);
    RunGameFrame(0.02);
    const Vector3 look = FieldOf<Vector3>(prop, "lookOffset");
    EXPECT_NEAR(0.3F, look.x, 1e-3F) << "the main camera's touch";
    EXPECT_NEAR(0.3F, look.y, 1e-3F) << "the main camera's touch";
    InjectGameTouch(3, 1, 512.0F + 38.4F * 3.0F, 384.0F - 38.4F * 2.0F);
    RunGameFrame(0.02);
    renderManager.SetWindowRect(window);
}

// The main camera at (0, 0, -10) looking along +z.
TEST_F(VisualsTest, ABillboardFacesAwayFromTheMainCameraWithItsUpFromItsReferenceOrItsOwnRight)
{
    GameObject* cameraObject = Make("main camera");
    cameraObject->set_tag(Managed::NewString(GameTags::kMainCamera));
    cameraObject->AddComponent<ZozezEngine::Camera>();
    cameraObject->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
    GameObject* reference = Make("up reference");
    // A turn of 90 degrees about z takes the up direction from +y to -x, a direction the board
    // would not take by itself.
    reference->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(90.0F, Vector3(0.0F, 0.0F, 1.0F)));

    struct Case
    {
        Vector3 at;
        bool withReference;
        Vector3 up;
        const char* what;
    };
    // At (0, 4, 0) the view direction from the camera is (0, 4, 10). Its cross product with the
    // right direction (1, 0, 0) is (0, 10, -4), the up that is square to both. At (6, 0, 0) the
    // same product gives (0, 10, 0), plain up.
    const Vector3 tiltedUp = Vector3(0.0F, 10.0F, -4.0F).get_normalized();
    const Case cases[] = {
        {Vector3(0.0F, 0.0F, 0.0F), true, Vector3(-1.0F, 0.0F, 0.0F), "the reference's up (turned to -x)"},
        {Vector3(0.0F, 4.0F, 0.0F), false, tiltedUp, "the own right kept: up tips back over the camera"},
        {Vector3(6.0F, 0.0F, 0.0F), false, Vector3(0.0F, 1.0F, 0.0F), "the own right kept: up stays up"},
    };
    for (const Case& c : cases)
    {
        GameObject* board = Make("billboard");
        board->get_transform()->set_position(c.at);
        auto* billboard = board->AddComponent<CameraBillboard>();
        if (c.withReference)
            billboard->upReference = reference->get_transform();
        RunGameFrame(0.02);
        ZozezEngine::Transform* t = board->get_transform();
        const Vector3 away = (c.at - Vector3(0.0F, 0.0F, -10.0F)).get_normalized();
        // Both vectors have length 1, so a dot product of 1 means the same direction. The forward
        // axis points away from the camera, not at it.
        EXPECT_NEAR(1.0F, Vector3::Dot(away, t->get_forward()), 1e-4F) << c.what;
        EXPECT_NEAR(1.0F, Vector3::Dot(c.up, t->get_up()), 1e-4F) << c.what;
    }
}

// ---- Glow overlay ----

TEST_F(VisualsTest, TheOverlayShapeReplacesTheChildItGeneratedWithACopyOfItsData)
{
    GameObject* object = Make("shape");
    auto* shape = object->AddComponent<OverlayShape>();
    GameObject* first = Make("first look");
    // The look is given a child so that the copy can be checked for its pieces and not just for
    // its own object.
    Make("first piece")->get_transform()->set_parent(first->get_transform());
    GameObject* second = Make("second look");
    auto childCount = [object] { return object->get_transform()->get_childCount(); };

    shape->data = first;
    shape->Rebuild();
    GameObject* generated = FieldOf<GameObject*>(shape, "generated");
    ASSERT_TRUE(IsAlive(generated));
    EXPECT_NE(first, generated) << "a copy, not the look itself";
    EXPECT_EQ(LevelNames::kGeneratedShapeName, Managed::ToUtf8(generated->get_name()));
    EXPECT_EQ(object->get_transform(), generated->get_transform()->get_parent());
    EXPECT_EQ(1, generated->get_transform()->get_childCount()) << "the look's pieces come along";

    shape->data = second;
    shape->Rebuild();
    // The old copy is removed at the end of a frame, not inside Rebuild. Until this frame has run,
    // both copies can still hang under the shape.
    RunGameFrame(0.02);
    EXPECT_FALSE(IsAlive(generated)) << "the earlier copy goes";
    ASSERT_TRUE(IsAlive(FieldOf<GameObject*>(shape, "generated")));
    EXPECT_EQ(1, childCount());

    // Null data is a valid look: the rebuild takes the old copy away, makes no new one and leaves
    // the field null.
    shape->data = nullptr;
    shape->Rebuild();
    RunGameFrame(0.02);
    EXPECT_EQ(nullptr, FieldOf<GameObject*>(shape, "generated"));
    EXPECT_EQ(0, childCount());
}

class GlowOverlayTest : public VisualsTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the objects below are made through it.
        VisualsTest::SetUp();
        GameObject* glow = Make("glow prefab");
        glow->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
        // The fourth option on in the prefab: only the part glows switch it off.
        glow->AddComponent<MeshEffect>()->displayOption4 = true;
        GameObject* overlay = Make("overlay prefab");
        overlay->AddComponent<ZozezEngine::MeshRenderer>();
        GameObject* shape = Make("shape prefab");
        shape->AddComponent<OverlayShape>();
        // The prefabs are put in the resource table under the paths the controller loads. Overlay
        // and companion share one prefab, which still gives two separate objects once each is
        // instantiated.
        for (auto [path, object] : {std::pair{LevelNames::kGlowResource, glow},
                                    {LevelNames::kGlowOverlayResource, overlay},
                                    {LevelNames::kGlowShapeResource, shape},
                                    {LevelNames::kGlowCompanionResource, overlay}})
        {
            // Keys are stored in lower case because the resource manager's table is looked up with
            // lower-case paths. A key with capitals would not be found, and the controller would
            // go without its prefab.
            std::string key = path;
            for (char& c : key)
                c = static_cast<char>(std::tolower(c));
            GetResourceManager()->AddResource(key, object->GetInstanceID());
        }
    }

    // A run of the central part alone over a flat ground, under a level camera.
    LevelManager* BeginRunOverGround()
    {
        GameObject* rig = Make("level camera");
        rig->AddComponent<ZozezEngine::Camera>();
        rig->AddComponent<CameraController>();
        // The shared static pointer is cleared after the rig is made, so the run does not begin
        // with a controller already set there, such as one left by an earlier test.
        GameBehaviour::cameraController = nullptr;
        MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
        // A part is given as column, row and part type, so this is a contraption of one part of
        // type 10 at the origin of the grid.
        return BeginRun({{0, 0, 10}});
    }
};

// The level's effect drawer makes shapes only for the effects it finds: a run's copy brings
// its parts' effects, and going back to building lets them go and takes the design's in again.
TEST_F(VisualsTest, TheEffectDrawerTakesInTheRunsPartEffectsAndLetsThemGoAfterTheRun)
{
    ContraptionPart* prefab = nullptr;
    for (ZozezEngine::GameObject* object : *m_Data->partPrefabs)
        if (auto* part = object->GetComponent<ContraptionPart>(); IsAlive(part) && part->partType == 5)
            prefab = part;
    ASSERT_NE(nullptr, prefab);
    // The effect goes on the prefab before the run begins, so the design's part and the run's copy
    // of it both carry one. Its size of 0.5 is the scale expected later.
    prefab->get_gameObject()->AddComponent<MeshEffect>()->size = 0.5F;
    // Makes a shape template with an empty mesh filter, far below the level so that the template
    // itself stays out of the scene under test.
    const auto templateOf = [this](const char* name)
    {
        GameObject* object = Make(name);
        object->get_transform()->set_position(Vector3(0.0F, -800.0F, 0.0F));
        object->AddComponent<ZozezEngine::MeshFilter>();
        return object;
    };
    // The drawer needs its three templates before the run starts, as the shapes for the effects it
    // finds are made from them.
    auto* visuals = Make("effect visuals")->AddComponent<MeshEffectVisuals>();
    GameObject* disc = templateOf("disc template");
    disc->AddComponent<AreaDiscMesh>();
    visuals->discPrefab = disc;
    GameObject* cone = templateOf("cone template");
    cone->AddComponent<AreaConeMesh>();
    visuals->conePrefab = cone;
    visuals->outlinePrefab = templateOf("outline template");
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}, {1, 0, 5}});
    // An effect counts as drawn when it is in the drawer's list and its main shape is alive. Being
    // listed without a shape, or having a shape without being listed, is not enough.
    const auto drawn = [visuals](MeshEffect* effect)
    {
        for (MeshEffect* found : *visuals->effects)
            if (found == effect)
                return IsAlive(effect->mainShape);
        return false;
    };
    Contraption* run = level->get_ContraptionRunning();
    ASSERT_TRUE(IsAlive(run));
    ContraptionPart* runPart = run->FindPartAt(1, 0);
    ASSERT_NE(nullptr, runPart);
    MeshEffect* runEffect = runPart->GetComponent<MeshEffect>();
    ASSERT_TRUE(drawn(runEffect)) << "the copy's effect has its shape";
    runEffect->set_Enabled(true);
    // Ten frames of 0.05 s give the growth half a second to finish; the scale is then the effect's
    // full size and no longer a point on the curve.
    for (int i = 0; i < 10; ++i)
        RunGameFrame(0.05);
    EXPECT_NEAR(0.5F, runEffect->mainShape->get_localScale().x, 1e-5F) << "and grows in along its curve";

    // State 1 is building. Two frames are run so that the run's copy is really destroyed and the
    // drawer has had a turn to renew its list before it is looked at.
    level->SetGameState(1);
    RunGameFrame(0.02);
    RunGameFrame(0.02);
    // A destroyed effect left in the list would be a dead pointer for the drawer's next pass, so
    // each entry is checked, not just the one that was followed above.
    for (MeshEffect* found : *visuals->effects)
        EXPECT_TRUE(IsAlive(found)) << "the copy's effects went with it";
    ContraptionPart* designPart = level->get_ContraptionProto()->FindPartAt(1, 0);
    ASSERT_NE(nullptr, designPart);
    EXPECT_TRUE(drawn(designPart->GetComponent<MeshEffect>())) << "the design's effect is drawn again";
}

TEST_F(GlowOverlayTest, TheGridGlowSitsOverTheGridAndARunGetsGlowsOnItsMainPartAndTheZones)
{
    LevelManager* level = BeginRunOverGround();
    // The zone has to exist before the run starts, because the glows are handed out to the zones
    // at that moment.
    GameObject* zoneObject = Make("zone");
    zoneObject->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
    zoneObject->AddComponent<TriggerZone>();
    auto* controller = Make("power-up B")->AddComponent<GlowOverlayController>();
    // The controller gets a frame for its own start-up before Setup is called by hand.
    RunGameFrame(0.02);
    controller->Setup(level);
    EXPECT_TRUE(FieldOf<bool>(controller, "setupDone"));
    // The level's grid is 5 wide and 4 high: size 3.5 at the start + up x 1.5.
    MeshEffect* grid = FieldOf<MeshEffect*>(controller, "gridGlow");
    ASSERT_TRUE(IsAlive(grid));
    // The size fits width / 2 + 1 and the height above the start fits (rows - 1) / 2: 5 / 2 + 1 =
    // 3.5 and 3 / 2 = 1.5. The grids tested further down give the same pattern.
    EXPECT_FLOAT_EQ(3.5F, grid->size);
    // The prefab has the fourth option on, so a false here was set by the controller on this copy.
    EXPECT_FALSE(grid->displayOption4);
    EXPECT_EQ(LevelNames::kGridGlowName, Managed::ToUtf8(grid->get_gameObject()->get_name()));
    const Vector3 start = LevelManager::FindStartTransform()->get_position();
    EXPECT_NEAR(start.y + 1.5F, grid->get_transform()->get_position().y, 1e-5F);
    EXPECT_NEAR(start.x, grid->get_transform()->get_position().x, 1e-5F) << "odd width";
    EXPECT_FALSE(FieldOf<GameObject*>(controller, "companion")->get_activeSelf());

    // The field is typed as a plain behaviour, so it is read as that and cast. Reading it with
    // another type would not match the declared field.
    auto* shape = static_cast<OverlayShape*>(FieldOf<ZozezEngine::MonoBehaviour*>(controller, "overlayShape"));
    ASSERT_TRUE(IsAlive(shape));
    GameObject* onLook = Make("on look");
    // A refresh of 1 waits for the end of the frame.
    shape->data = onLook;
    // With 1 the rebuild is put off: the generated child is still missing right after the call and
    // is there once the end of the frame has run.
    controller->RefreshShape(1);
    EXPECT_EQ(nullptr, FieldOf<GameObject*>(shape, "generated"));
    RunGameEndOfFrame();
    EXPECT_TRUE(IsAlive(FieldOf<GameObject*>(shape, "generated")));
    // The data is cleared so that the toggle has to supply it. Otherwise the check could pass on
    // what was assigned by hand above.
    shape->data = nullptr;
    controller->shapeDataOn = onLook;
    controller->Toggle();
    EXPECT_TRUE(controller->get_IsOn());
    EXPECT_EQ(onLook, shape->data) << "the on look's shape data";
    controller->RefreshShape(0);
    ASSERT_TRUE(IsAlive(FieldOf<GameObject*>(shape, "generated"))) << "a refresh other than 1 rebuilds at once";
    EXPECT_EQ(shape->get_transform(), FieldOf<GameObject*>(shape, "generated")->get_transform()->get_parent());
    EXPECT_TRUE(FieldOf<GameObject*>(controller, "companion")->get_activeSelf());
    // The level goes back to building and into the run again, with the overlay on. This entry into
    // state 6 is the first one the controller sees, as it did not exist when the run was begun.
    level->SetGameState(1);
    level->SetGameState(6);
    RunGameFrame(0.02);
    EXPECT_FALSE(grid->get_Enabled());
    // The part is taken from the running copy, not from the design, because the glow is put on the
    // copy that goes with the run.
    ContraptionPart* main = level->get_ContraptionRunning()->FindPartOfType10();
    auto* mainGlow = static_cast<MeshEffect*>(main->GetComponentInChildren(ZozezEngine::TypeOf<MeshEffect>()));
    ASSERT_TRUE(IsAlive(mainGlow));
    EXPECT_FLOAT_EQ(2.0F, mainGlow->size);
    EXPECT_TRUE(mainGlow->displayOption1 && mainGlow->displayOption2 && !mainGlow->displayOption4);
    auto* zoneGlow = static_cast<MeshEffect*>(
        zoneObject->GetComponent<TriggerZone>()->GetComponentInChildren(ZozezEngine::TypeOf<MeshEffect>()));
    ASSERT_TRUE(IsAlive(zoneGlow));
    EXPECT_FLOAT_EQ(4.0F, zoneGlow->size);
    EXPECT_TRUE(zoneGlow->displayOption1 && zoneGlow->displayOption2);
    // The fourth option separates the two sorts of glow: it is cleared on the contraption's part
    // and left as the prefab has it on the zone.
    EXPECT_TRUE(zoneGlow->displayOption4) << "a level object's glow keeps the prefab's fourth option";
    EXPECT_FALSE(zoneGlow->get_Enabled());
    // Back to building: the run started on is switched off again.
    level->SetGameState(1);
    // An overlay that was on at the run's start does not survive the return to building. Its shape
    // data goes back to the off look, which is null here, and the grid glow is lit again.
    EXPECT_FALSE(controller->get_IsOn());
    EXPECT_EQ(nullptr, shape->data) << "the off look's (none)";
    EXPECT_TRUE(grid->get_Enabled());
}

// A run start also puts a glow on the glow point of the contraption's part of type 45, with
// the main part's settings, and one of size 2, switched off, on every currency box; a toggle
// reports the overlay's achievement complete to the signed-in game service.
TEST_F(GlowOverlayTest, ARunGlowsOnThePunchsPointAndTheCurrencyBoxesAndAToggleReportsTheAchievement)
{
    // The glow point is added to the prefab before the contraption is built, since the parts are
    // copied from it. A prefab that already has the child is left alone, so that a second one does
    // not appear.
    for (GameObject* prefab : *m_Data->partPrefabs)
        if (auto* part = prefab->GetComponent<ContraptionPart>(); IsAlive(part) && part->partType == 45 &&
                                                                   !IsAlive(prefab->get_transform()->FindChild(
                                                                       Managed::NewString(LevelNames::kGlowPointChild))))
            Child(prefab, LevelNames::kGlowPointChild);
    GameObject* rig = Make("level camera");
    rig->AddComponent<ZozezEngine::Camera>();
    rig->AddComponent<CameraController>();
    GameBehaviour::cameraController = nullptr;
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}, {1, 0, 45}});
    // The box is placed under the object with the group's name, as boxes are in a level.
    GameObject* boxObject = Child(Make(LevelNames::kCurrencyBoxGroup), UniqueName().c_str());
    boxObject->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
    auto* box = boxObject->AddComponent<CurrencyBox>();

    // The scripted service is shared by the whole process. Clearing it in the destructor as well
    // means that an early return from a failed assertion also leaves it clean for the next test.
    struct GameCenterReset
    {
        GameCenterReset() { ScriptedGameCenter::Reset(); }
        ~GameCenterReset() { ScriptedGameCenter::Reset(); }
    } reset;
    auto* recorder = Make("sign-in")->AddComponent<StateRecorder>();
    Make("achievements")->AddComponent<AchievementManager>();
    std::shared_ptr<GameKit::ScriptedGameKit> service =
        ScriptedGameCenter::InstallWithEmptyTable(Make("data table")->AddComponent<DataTable>());
    ScriptedGameCenter::SignIn(*service, recorder,
                               Managed::FindMethod(Managed::ClassOf<StateRecorder>(), "OnSignedIn", 1, 0));
    // The rest depends on a completed sign-in: the achievement is reported to a signed-in service,
    // so without it the toggle below would have nothing to show.
    ASSERT_TRUE(recorder->signedIn);

    auto* controller = Make("power-up B")->AddComponent<GlowOverlayController>();
    RunGameFrame(0.02);
    controller->Setup(level);
    controller->Toggle();
    RunGameFrame(0.02);
    // One toggle gives one report, the achievement's name followed by 100 for complete.
    EXPECT_EQ(std::vector<std::string>{std::string(LevelNames::kGlowToggleAchievement) + " 100"},
              ScriptedGameCenter::TakeReported(*service));
    // The second toggle switches the overlay off again, so the run below starts with it off. The
    // glows on the point and the box are made nevertheless.
    controller->Toggle();
    RunGameFrame(0.02);
    EXPECT_TRUE(ScriptedGameCenter::TakeReported(*service).empty()) << "the service has it complete already";

    level->SetGameState(1);
    level->SetGameState(6);
    RunGameFrame(0.02);
    ContraptionPart* punch = level->get_ContraptionRunning()->FindPartOfType(45);
    ASSERT_TRUE(IsAlive(punch));
    // The glow is looked for under the named child and not under the whole part, which would also
    // accept one placed at the part's origin.
    ZozezEngine::Transform* point = punch->get_transform()->FindChild(Managed::NewString(LevelNames::kGlowPointChild));
    ASSERT_TRUE(IsAlive(point));
    auto* pointGlow = static_cast<MeshEffect*>(point->GetComponentInChildren(ZozezEngine::TypeOf<MeshEffect>()));
    ASSERT_TRUE(IsAlive(pointGlow));
    EXPECT_FLOAT_EQ(2.0F, pointGlow->size);
    EXPECT_TRUE(pointGlow->displayOption1 && pointGlow->displayOption2 && !pointGlow->displayOption4);
    auto* boxGlow = static_cast<MeshEffect*>(box->GetComponentInChildren(ZozezEngine::TypeOf<MeshEffect>()));
    ASSERT_TRUE(IsAlive(boxGlow));
    EXPECT_FLOAT_EQ(2.0F, boxGlow->size);
    // The box's glow keeps the prefab's fourth option, as the zone's does, while the glow on the
    // part's point has it cleared.
    EXPECT_TRUE(boxGlow->displayOption1 && boxGlow->displayOption2 && boxGlow->displayOption4);
    EXPECT_FALSE(boxGlow->get_Enabled());
}

// The grid glow is centred on the grid: half a cell to the right of the origin when the
// width is even. Two toggles bring back the off material and shape data; a run started
// with the overlay off leaves it off when the level returns to building.
TEST_F(GlowOverlayTest, AnEvenGridShiftsItsGlowHalfACellAndTwoTogglesBringBackTheOffLook)
{
    LevelManager* level = BeginRunOverGround();
    const Vector3 start = LevelManager::FindStartTransform()->get_position();
    const struct
    {
        int32_t width, height;
        // For 7 x 5 the size is 7 / 2 + 1 = 4.5 and for 8 x 5 it is 5, both 2 units up. An even
        // width has its middle between two columns, which is the 0.5 to the right.
        float size, up, right;
    } grids[] = {{7, 5, 4.5F, 2.0F, 0.0F}, {8, 5, 5.0F, 2.0F, 0.5F}};
    GlowOverlayController* controller = nullptr;
    for (const auto& g : grids)
    {
        SCOPED_TRACE(g.width);
        // The grid's size is written into the level's private fields through the returned
        // references, so no other level has to be loaded.
        FieldOf<int32_t>(level, "gridWidth") = g.width;
        FieldOf<int32_t>(level, "gridRowCount") = g.height;
        // Each size gets a new controller because the grid glow is placed once, in Setup. The
        // pointer left after the loop is the 8 x 5 one, which the rest of the test uses.
        controller = Make("power-up B")->AddComponent<GlowOverlayController>();
        RunGameFrame(0.02);
        controller->Setup(level);
        MeshEffect* grid = FieldOf<MeshEffect*>(controller, "gridGlow");
        ASSERT_TRUE(IsAlive(grid));
        EXPECT_FLOAT_EQ(g.size, grid->size);
        const Vector3 at = grid->get_transform()->get_position();
        EXPECT_NEAR(start.y + g.up, at.y, 1e-5F);
        EXPECT_NEAR(start.x + g.right, at.x, 1e-5F);
    }

    ZozezEngine::Material* off = MakePlainMaterial("overlay off");
    ZozezEngine::Material* on = MakePlainMaterial("overlay on");
    // Materials and shape data are assigned after Setup, so the toggles must read these fields
    // when they are called and not keep what they saw at set-up.
    controller->overlayOffMaterial = off;
    controller->overlayOnMaterial = on;
    GameObject* offLook = Make("off look");
    controller->shapeDataOff = offLook;
    controller->shapeDataOn = Make("on look");
    auto* shape = static_cast<OverlayShape*>(FieldOf<ZozezEngine::MonoBehaviour*>(controller, "overlayShape"));
    ASSERT_TRUE(IsAlive(shape));
    auto* overlay = FieldOf<GameObject*>(controller, "overlay")->GetComponent<ZozezEngine::Renderer>();
    controller->Toggle();
    EXPECT_EQ(on, overlay->get_sharedMaterial());
    controller->Toggle();
    EXPECT_FALSE(controller->get_IsOn());
    EXPECT_EQ(off, overlay->get_sharedMaterial());
    EXPECT_EQ(offLook, shape->data);
    EXPECT_FALSE(FieldOf<GameObject*>(controller, "companion")->get_activeSelf());

    // The overlay is off when this run starts, so the controller does not mark it for switching.
    // Without that mark the return to building leaves the look alone.
    level->SetGameState(1);
    level->SetGameState(6);
    EXPECT_FALSE(FieldOf<bool>(controller, "switchedOnForRun"));
    level->SetGameState(1);
    EXPECT_FALSE(controller->get_IsOn()) << "started off, it stays off";
    EXPECT_EQ(off, overlay->get_sharedMaterial());
}

// A shape prefab without its shape component stops the set-up after the overlay, with no
// grid glow, and a toggle still switches the companion and the material; a glow prefab
// without a mesh effect still gives a named grid glow object over the grid.
TEST_F(GlowOverlayTest, ASetUpWithoutItsShapeOrGlowEffectStillEndsAndPlacesWhatItHas)
{
    LevelManager* level = BeginRunOverGround();
    // Loading gives the registered prefab itself, not a copy, so a component removed from the
    // result is also missing from what the controller loads next.
    const auto prefab = [](const char* path)
    {
        return Managed::As<GameObject>(ZozezEngine::Resources::Load(Managed::NewString(path)));
    };
    ZozezEngine::Component* shapeComponent = prefab(LevelNames::kGlowShapeResource)->GetComponent<OverlayShape>();
    // The component has to be gone before Setup runs. An ordinary destroy would wait for the end
    // of the frame and could leave it to be found.
    ZozezEngine::Object::DestroyImmediate(shapeComponent);
    const auto glowCount = []
    {
        int count = 0;
        for (ZozezEngine::Object* found : *ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<MeshEffect>()))
            count += Managed::As<MeshEffect>(found) != nullptr ? 1 : 0;
        return count;
    };
    auto* controller = Make("power-up B")->AddComponent<GlowOverlayController>();
    RunGameFrame(0.02);
    // Effects that are already in the scene, such as the prefab's own, are counted first, so the
    // test looks at the difference alone.
    const int glowsBefore = glowCount();
    controller->Setup(level);
    // The set-up is marked as done although it ended early, so a toggle still works afterwards.
    EXPECT_TRUE(FieldOf<bool>(controller, "setupDone"));
    EXPECT_EQ(nullptr, FieldOf<MeshEffect*>(controller, "gridGlow"));
    EXPECT_EQ(glowsBefore, glowCount()) << "no grid glow made";
    EXPECT_EQ(nullptr, FieldOf<ZozezEngine::MonoBehaviour*>(controller, "overlayShape"));
    GameObject* overlay = FieldOf<GameObject*>(controller, "overlay");
    ASSERT_TRUE(IsAlive(overlay));
    // The position is local to the camera, so the overlay lies 2.5 units ahead along its view,
    // whatever the camera's place in the level.
    EXPECT_NEAR(2.5F, overlay->get_transform()->get_localPosition().z, 1e-5F) << "in front of the camera";
    ZozezEngine::Material* on = MakePlainMaterial("overlay on");
    controller->overlayOnMaterial = on;
    // With no shape component the toggle has no data to set. It must pass over that step and still
    // do the companion and the material.
    controller->Toggle();
    EXPECT_TRUE(controller->get_IsOn());
    EXPECT_TRUE(FieldOf<GameObject*>(controller, "companion")->get_activeSelf());
    EXPECT_EQ(on, overlay->GetComponent<ZozezEngine::Renderer>()->get_sharedMaterial());

    // The shape gets its component back before the glow loses its own, so the second half tests
    // one lack at a time and does not end at the same step as the first.
    prefab(LevelNames::kGlowShapeResource)->AddComponent<OverlayShape>();
    ZozezEngine::Object::DestroyImmediate(prefab(LevelNames::kGlowResource)->GetComponent<MeshEffect>());
    // Objects of earlier tests may still carry the grid glow's name: only a new one counts.
    const auto gridGlows = []
    {
        std::vector<GameObject*> named;
        for (ZozezEngine::Object* found : *ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::Transform>()))
            if (auto* t = Managed::As<ZozezEngine::Transform>(found);
                IsAlive(t) && Managed::ToUtf8(t->get_gameObject()->get_name()) == LevelNames::kGridGlowName)
                named.push_back(t->get_gameObject());
        return named;
    };
    const std::vector<GameObject*> before = gridGlows();
    controller = Make("power-up B")->AddComponent<GlowOverlayController>();
    RunGameFrame(0.02);
    controller->Setup(level);
    EXPECT_TRUE(FieldOf<bool>(controller, "setupDone"));
    EXPECT_EQ(nullptr, FieldOf<MeshEffect*>(controller, "gridGlow"));
    GameObject* grid = nullptr;
    // The new object is the one that was not in the list taken before Setup.
    for (GameObject* found : gridGlows())
        if (std::find(before.begin(), before.end(), found) == before.end())
            grid = found;
    ASSERT_TRUE(IsAlive(grid)) << "named without its effect";
    const Vector3 start = LevelManager::FindStartTransform()->get_position();
    // The placing follows the same rule as with an effect: a grid of 4 rows gives (4 - 1) / 2 =
    // 1.5 above the start.
    EXPECT_NEAR(start.y + 1.5F, grid->get_transform()->get_position().y, 1e-5F) << "and placed over the grid";
}

// With its level-state switch clear the controller ignores the run and the return to
// building: the grid glow stays lit, nothing gets a glow, and an overlay switched on stays on.
TEST_F(GlowOverlayTest, WithoutTheLevelStateSwitchARunChangesNoGlowAndNoLook)
{
    LevelManager* level = BeginRunOverGround();
    GameObject* zoneObject = Make("zone");
    zoneObject->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
    zoneObject->AddComponent<TriggerZone>();
    auto* controller = Make("power-up B")->AddComponent<GlowOverlayController>();
    // The switch is cleared before the first frame and before Setup, so there is no moment at
    // which the controller reacts to the level's state.
    controller->reactsToLevelState = false;
    RunGameFrame(0.02);
    controller->Setup(level);
    MeshEffect* grid = FieldOf<MeshEffect*>(controller, "gridGlow");
    ASSERT_TRUE(IsAlive(grid));
    // The glow is lit by hand. A controller that still reacted would switch it off on entering the
    // run, so the check below has something to catch.
    grid->set_Enabled(true);
    controller->Toggle();
    ASSERT_TRUE(controller->get_IsOn());

    level->SetGameState(1);
    level->SetGameState(6);
    RunGameFrame(0.02);
    EXPECT_TRUE(grid->get_Enabled());
    EXPECT_FALSE(FieldOf<bool>(controller, "switchedOnForRun"));
    ContraptionPart* main = level->get_ContraptionRunning()->FindPartOfType10();
    EXPECT_EQ(nullptr, main->GetComponentInChildren(ZozezEngine::TypeOf<MeshEffect>()));
    EXPECT_EQ(nullptr, zoneObject->GetComponentInChildren(ZozezEngine::TypeOf<MeshEffect>()));
    level->SetGameState(1);
    // The overlay was on when the run started, the very case in which a reacting controller
    // switches it off on the way back to building.
    EXPECT_TRUE(controller->get_IsOn());
}

// ---- Snapshot ----

// Frames the camera roll was asked to keep for a snapshot.
int s_KeptFrames = 0;

TEST_F(VisualsTest, TheSnapshotCallsOnlyListenersAddedAfterEnablingOnceWhenItsFlashEnds)
{
    GameObject* object = Make("snapshot camera");
    object->SetActive(false);
    auto* effect = object->AddComponent<SnapshotEffect>();
    effect->flashDuration = 0.5F;
    auto* camera = object->AddComponent<SnapshotCamera>();
    object->SetActive(true);
    // The counter is static because the lambda given to the plug-in captures nothing. It is
    // cleared here so that an earlier count cannot leak in.
    s_KeptFrames = 0;
    CameraRoll::Plugin plugin;
    plugin.keepFrame = [] { ++s_KeptFrames; };
    CameraRoll::SetPlugin(plugin);
    EXPECT_FALSE(effect->get_enabled()) << "disabled at wake-up";
    auto* events = Events();
    // This listener is added while the effect is disabled, and enabling clears the list.
    // StartSnapshot has to enable first and add its own listener afterwards, or it would lose that
    // one too.
    effect->add_Finished(RecorderDelegate<PanelCallback>("OnPickup", 0)); // before enabling
    ASSERT_TRUE(camera->StartSnapshot(RecorderDelegate<PanelCallback>("OnPickup", 0)));
    EXPECT_TRUE(effect->get_enabled());
    // The first image is the capture, the next ones flash for 0.5 s of real time.
    LogCapture quiet; // no graphics device here: the camera roll cannot save
    // Nothing renders here, so the image callback is called by hand without textures. This first
    // call captures and sets the time left to the full 0.5 s; it takes nothing off.
    effect->OnRenderImage(nullptr, nullptr);
    EXPECT_FLOAT_EQ(0.5F, FieldOf<float>(effect, "flashRemaining"));
    int flashes = 0;
    // Steps of 0.125 s use up 0.5 s in exactly four images. The limit of 40 ends the loop if the
    // effect does not switch itself off.
    for (int i = 0; i < 40 && effect->get_enabled(); ++i)
    {
        RunGameFrame(0.125);
        // Checked before each image, so the listener cannot have been called while some of the
        // flash was left.
        EXPECT_TRUE(events->heard.empty());
        effect->OnRenderImage(nullptr, nullptr);
        ++flashes;
    }
    EXPECT_EQ(4, flashes) << "the flash lasts its duration";
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_EQ(1, s_KeptFrames) << "the capture alone hands the frame to the camera roll";
    RunGameEndOfFrame(); // the save waits for the end of a drawn frame
    EXPECT_TRUE(quiet.Contains("Snapshot saving failed")) << "a plug-in that cannot write fails the save";
    EXPECT_FALSE(quiet.Contains("Snapshot saved successfully"));
    // The plug-in is shared by the process; an empty one is put back so that later tests do not
    // count frames here.
    CameraRoll::SetPlugin({});
    EXPECT_EQ(std::vector<std::string>{"pickup"}, events->heard) << "once, the later listener only";
    // Enabling clears the listener that has already been called, so ending the effect a second
    // time finds nobody to tell and the count stays 1.
    effect->set_enabled(true);
    effect->set_enabled(false);
    EXPECT_EQ(1u, events->heard.size()) << "enabling again dropped it";
}

// The flash weighs picture against white by the time left, starting all white, and the
// shutter sounds once at the capture only when the effect has a clip.
TEST_F(VisualsTest, TheFlashFadesFromWhiteToThePictureAndTheShutterSoundsOnlyWithItsClip)
{
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    // The shader declares the two weight properties, because the test reads them back from the
    // material by name. The pass itself draws nothing that matters.
    shader->SetScript("Shader \"Test/Flash\" { Properties { _PictureWeight (\"Picture\", Float) = 0 "
                      "_FlashWeight (\"Flash\", Float) = 0 _MainTex (\"Base\", 2D) = \"white\" {} } "
                      "SubShader { Pass { SetTexture [_MainTex] } } }\n");
    GameObject* soundObject = Make("sound");
    soundObject->AddComponent<SoundManager>();
    ZozezEngine::AudioClip* shutter = MakeSilentClip("shutter", 0.1);
    // Counts the sound object's sources that hold the shutter clip, which is one for each time it
    // was played.
    const auto shutters = [&]
    {
        int count = 0;
        for (auto* source : *soundObject->GetComponents(ZozezEngine::TypeOf<ZozezEngine::AudioSource>()))
            if (static_cast<ZozezEngine::AudioSource*>(source)->get_clip() == shutter)
                ++count;
        return count;
    };
    // The silent pass has to come first. The sources stay on the sound object between passes, so
    // after the other order the silent one would count the earlier sound.
    for (const bool withClip : {false, true})
    {
        SCOPED_TRACE(withClip ? "with a shutter clip" : "silent");
        GameObject* object = Make("snapshot camera");
        object->SetActive(false);
        auto* effect = object->AddComponent<SnapshotEffect>();
        effect->flashDuration = 0.5F;
        effect->flashShader = static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader));
        if (withClip)
            effect->shutterClip = shutter;
        // No graphics device here: the camera roll cannot save, nor a shader compile.
        LogCapture quiet;
        // Waking the object makes the flash material from the shader, so the material can be read
        // right after this line and not before.
        object->SetActive(true);
        auto* material = ScriptingObjectToNative<::Material>(
            reinterpret_cast<ScriptingObjectPtr>(FieldOf<ZozezEngine::Material*>(effect, "flashMaterial")));
        ASSERT_NE(nullptr, material);
        effect->set_enabled(true);
        effect->OnRenderImage(nullptr, nullptr);
        EXPECT_EQ(withClip ? 1 : 0, shutters()) << "at the capture";
        std::vector<std::pair<float, float>> weights;
        for (int i = 0; i < 10 && effect->get_enabled(); ++i)
        {
            RunGameFrame(0.125);
            effect->OnRenderImage(nullptr, nullptr);
            // The weights are taken from the material after each image, which is what the drawing
            // would have used.
            weights.emplace_back(material->GetFloat(PropertyNameToID("_PictureWeight")),
                                 material->GetFloat(PropertyNameToID("_FlashWeight")));
        }
        // The flash weight is the time left divided by the duration, read before the step is taken
        // off: 0.5, 0.375, 0.25 and 0.125 of 0.5 give 1, 0.75, 0.5 and 0.25. The picture has the
        // rest, so the two add up to 1. These fractions are exact in binary, which lets the pairs
        // be compared without a tolerance.
        const std::vector<std::pair<float, float>> expected = {
            {0.0F, 1.0F}, {0.25F, 0.75F}, {0.5F, 0.5F}, {0.75F, 0.25F}};
        EXPECT_EQ(expected, weights) << "off in the frame whose time left reaches 0";
        EXPECT_FALSE(effect->get_enabled());
        EXPECT_EQ(withClip ? 1 : 0, shutters()) << "the flash frames are silent";
        // The material is hidden, unsaved and not editable, and goes with the effect.
        auto* flash = FieldOf<ZozezEngine::Material*>(effect, "flashMaterial");
        EXPECT_EQ(13, static_cast<int32_t>(flash->get_hideFlags()));
        // Being left out of saving and hidden, the material has no other owner, so the effect has
        // to destroy it. The frame gives that destruction time to take place.
        ZozezEngine::Object::DestroyImmediate(object);
        RunGameFrame(0.02);
        EXPECT_FALSE(IsAlive(flash));
    }

    // A flash of no length shows the picture at once, not a division by zero, and ends there.
    GameObject* object = Make("instant snapshot camera");
    object->SetActive(false);
    // The duration is left at its default here, which the test takes as no length.
    auto* instant = object->AddComponent<SnapshotEffect>();
    instant->flashShader = static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader));
    LogCapture quiet;
    object->SetActive(true);
    auto* material = ScriptingObjectToNative<::Material>(
        reinterpret_cast<ScriptingObjectPtr>(FieldOf<ZozezEngine::Material*>(instant, "flashMaterial")));
    ASSERT_NE(nullptr, material);
    instant->set_enabled(true);
    instant->OnRenderImage(nullptr, nullptr);
    RunGameFrame(0.125);
    // The image after the capture already gives the picture full weight and the white none, and
    // the effect switches itself off in the same call.
    instant->OnRenderImage(nullptr, nullptr);
    EXPECT_EQ(1.0F, material->GetFloat(PropertyNameToID("_PictureWeight")));
    EXPECT_EQ(0.0F, material->GetFloat(PropertyNameToID("_FlashWeight")));
    EXPECT_FALSE(instant->get_enabled());
}
} // namespace LevelObjectTests

namespace LevelObjectTests
{
// ---- The level manager's use of them ----

TEST_F(GlowOverlayTest, ASpecialLevelSetsUpThePowerUpControllerAtStartUp)
{
    GameObject* powerUp = Make("power-up B prefab");
    powerUp->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
    powerUp->AddComponent<GlowOverlayController>();
    // The key is the controller prefab's resource path in lower case, the form in which the table
    // is searched.
    GetResourceManager()->AddResource("effects/powerupb", powerUp->GetInstanceID());
    // The callback marks the level as special before it starts, since the power-up controller is
    // made during start-up. Setting it afterwards would come too late.
    LevelManager* level = StartSavedLevel(true, nullptr, [](LevelManager* lm) { lm->specialLevel = true; });
    auto* controller = Managed::As<GlowOverlayController>(level->powerUpBController);
    ASSERT_TRUE(IsAlive(controller));
    EXPECT_NE(powerUp, controller->get_gameObject()) << "an instance of the prefab";
    // The test does not call Setup, so a finished set-up and a grid glow show that the level
    // manager did it.
    EXPECT_TRUE(FieldOf<bool>(controller, "setupDone"));
    EXPECT_TRUE(IsAlive(FieldOf<MeshEffect*>(controller, "gridGlow")));
}

TEST_F(VisualsTest, StateSixteenTakesASnapshotAndItsEndResumesTheRun)
{
    // The level finds the snapshot camera by this object name, so it must carry it and be active
    // by the time state 16 is entered.
    GameObject* object = Make(LevelNames::kSnapshotCameraObject);
    object->SetActive(false);
    auto* effect = object->AddComponent<SnapshotEffect>();
    effect->flashDuration = 0.25F;
    object->AddComponent<SnapshotCamera>();
    object->SetActive(true);
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    // Entering the state starts the snapshot within the call: the game is paused and the effect
    // enabled before a frame has run.
    level->SetGameState(16);
    EXPECT_TRUE(GameTime::get_IsPaused());
    EXPECT_TRUE(effect->get_enabled());
    LogCapture quiet; // no graphics device here: the camera roll cannot save
    // The game stays paused during the loop, yet the flash ends, so its time must come from the
    // real clock. Scaled time would stand still and use up the ten tries.
    for (int i = 0; i < 10 && effect->get_enabled(); ++i)
    {
        effect->OnRenderImage(nullptr, nullptr);
        RunGameFrame(0.125);
    }
    EXPECT_FALSE(effect->get_enabled());
    // State 6 is the running state. The snapshot's end, not the test, takes the level back to it
    // and lifts the pause.
    EXPECT_EQ(6, level->get_GameState()) << "resumed";
    EXPECT_FALSE(GameTime::get_IsPaused());
}
} // namespace LevelObjectTests

namespace LevelObjectTests
{
// ---- Camera-bound components ----

// The main camera sees 10 units either side of its centre, the second one 5: the proxy stands
// where the second camera shows the object's screen point, at half the object's size there.
TEST_F(VisualsTest, TheProjectorShowsItsProxyThroughTheSecondCameraWhereAndAsLargeAsTheMainCameraSeesIt)
{
    RenderManager& renderManager = GetRenderManager();
    const Rectf window = renderManager.GetWindowRect();
    renderManager.SetWindowRect(Rectf(0.0F, 0.0F, 1024.0F, 768.0F));
    // Makes a camera under the name the projector looks for. Both are orthographic, so an object's
    // size on the screen depends on the camera's size and not on the distance.
    auto camera = [&](const char* name, Vector3 at, float size)
    {
        GameObject* object = Make(name);
        object->get_transform()->set_position(at);
        auto* c = object->AddComponent<ZozezEngine::Camera>();
        c->set_orthographic(true);
        c->set_orthographicSize(size);
    };
    camera(LevelNames::kProjectorSourceCamera, Vector3(0.0F, 0.0F, -10.0F), 10.0F);
    camera(LevelNames::kProjectorTargetCamera, Vector3(100.0F, 0.0F, -10.0F), 5.0F);
    GameObject* projected = Make("projected");
    projected->get_transform()->set_position(Vector3(2.0F, 1.0F, 0.0F));
    auto* own = projected->AddComponent<ZozezEngine::MeshRenderer>();
    GameObject* proxy = Child(projected, LevelNames::kProjectorProxy);
    auto* shown = proxy->AddComponent<ZozezEngine::MeshRenderer>();
    // The proxy's renderer starts switched off and the object's own switched on, the opposite of
    // what is expected, so both checks need the projector to act.
    shown->set_enabled(false);
    projected->AddComponent<SecondCameraProjector>();
    RunGameFrame(0.02);
    // Put back before the first assertion that can end the test, so the shared rectangle is
    // restored on failure as well.
    renderManager.SetWindowRect(window);
    ASSERT_TRUE(IsAlive(projected));
    EXPECT_FALSE(own->get_enabled()) << "the object itself is not drawn";
    EXPECT_TRUE(shown->get_enabled());
    const Vector3 at = proxy->get_transform()->get_position();
    // The object is 2 right and 1 up of the main camera's centre, at 38.4 pixels per unit 76.8 and
    // 38.4 pixels. The second camera has 76.8 pixels per unit, so the proxy stands 1 and 0.5 units
    // from its centre at x = 100.
    EXPECT_NEAR(101.0F, at.x, 1e-3F);
    EXPECT_NEAR(0.5F, at.y, 1e-3F);
    EXPECT_NEAR(0.0F, at.z, 1e-3F);
    // The object takes up one unit in the main camera and half a unit in the second. The proxy's
    // scale is a tenth of that, 0.05, and equal in x and z.
    EXPECT_NEAR(0.05F, proxy->get_transform()->get_localScale().x, 1e-4F) << "0.1 of the half unit it spans there";
    EXPECT_NEAR(0.05F, proxy->get_transform()->get_localScale().z, 1e-4F);
}

TEST_F(VisualsTest, CameraBoundComponentsFitTheScreenStayUprightAndLeaveWithoutTheirSecondCamera)
{
    // The test screen is 1024 x 768 (4:3): a 2:1 texture's y scale is multiplied by 2/3.
    GameObject* backdrop = Make("backdrop");
    backdrop->get_transform()->set_localScale(Vector3(1.0F, 3.0F, 1.0F));
    auto* gui = backdrop->AddComponent<ZozezEngine::GUITexture>();
    gui->set_texture(ZozezEngine::Texture2D::New(8, 4));
    backdrop->AddComponent<GUITextureAspectFit>();
    GameObject* tilted = Make("tilted");
    tilted->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(30.0F, Vector3(0.0F, 0.0F, 1.0F)));
    tilted->AddComponent<UprightRotation>();
    GameObject* projected = Make("projected");
    // No cameras with the projector's names are made in this test, so this component must remove
    // its object instead of failing on the missing one.
    projected->AddComponent<SecondCameraProjector>();
    RunGameFrame(0.02);
    RunGameFrame(0.02);
    // The screen's ratio of 4 / 3 divided by the texture's 2 is 2 / 3, which takes the y scale
    // from 3 to 2. The x scale is not touched.
    EXPECT_NEAR(3.0F * (1024.0F / 768.0F) / 2.0F, backdrop->get_transform()->get_localScale().y, 1e-4F);
    EXPECT_FLOAT_EQ(1.0F, backdrop->get_transform()->get_localScale().x);
    // The comparison is by the angle between the rotations, since one rotation can be written as
    // two quaternions of opposite sign. The 30 degrees given above must be gone.
    EXPECT_NEAR(0.0F,
                ZozezEngine::Quaternion::Angle(tilted->get_transform()->get_rotation(),
                                               ZozezEngine::Quaternion::get_identity()),
                1e-3F);
    EXPECT_FALSE(IsAlive(projected)) << "no second camera";
}
} // namespace LevelObjectTests
