// Occlusion culling from a baked block: a camera inside a closed room of static walls
// draws nothing outside it (static or moving) and everything it draws without occlusion
// inside it; a block that does not match its scene is refused with a logged error; the
// kit's bake and bounds checks.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "platform/umbra/OcclusionKit.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
std::vector<std::string> OcclusionDraws(RecordingGfxDevice& device)
{
    std::vector<std::string> out;
    // Takes the word after "Draw ", so "Draw wallUp ..." gives "wallUp". With no second space the
    // count becomes huge and substr returns the rest of the text.
    for (const std::string& call : device.Calls())
        if (call.rfind("Draw ", 0) == 0)
            out.push_back(call.substr(5, call.find(' ', 5) - 5));
    // Sorting makes two frames comparable whatever order they drew in. Repeated names stay, so an
    // object drawn twice still shows up as a difference.
    std::sort(out.begin(), out.end());
    return out;
}

// Turns centre and half size into corners: wallFront, centred at z 4.5 with extent 0.5, becomes 4
// to 5 in z.
occlusion_kit::Box OcclusionBoxOf(BaseRenderer& renderer)
{
    const AABB& b = renderer.GetWorldAABB();
    const Vector3f low = b.m_Center - b.m_Extent, high = b.m_Center + b.m_Extent;
    return {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
}

// A closed room (inside -4..4 on every axis, walls 1 thick), one object inside, one
// static and one moving object outside, seen by a camera in the room looking at +z.
struct OcclusionRoomScene
{
    // Members are destroyed in reverse order, so objects, which holds the settings, goes before
    // the rendering scope.
    RenderingScope scope;
    TestObjectScope objects;
    Camera* camera = nullptr;
    // The position in this list is the baked id: 0 to 5 are the walls, 6 is "inside" and 7 is
    // "outsideStatic". Bake uses the same order for the renderer references.
    std::vector<TestBoxRenderer*> statics;
    SceneSettings* settings = nullptr;

    OcclusionRoomScene()
    {
        camera = scope.MakeCamera("camera", Vector3f(0, 0, -2));
        camera->SetFar(100.0F);
        Material* material = scope.MakeMaterial();
        struct Wall
        {
            const char* name;
            Vector3f position, extent;
        };
        const Wall walls[] = {
            {"wallLeft", Vector3f(-4.5F, 0, 0), Vector3f(0.5F, 5, 5)}, {"wallRight", Vector3f(4.5F, 0, 0), Vector3f(0.5F, 5, 5)},
            {"wallDown", Vector3f(0, -4.5F, 0), Vector3f(5, 0.5F, 5)}, {"wallUp", Vector3f(0, 4.5F, 0), Vector3f(5, 0.5F, 5)},
            {"wallBack", Vector3f(0, 0, -4.5F), Vector3f(5, 5, 0.5F)}, {"wallFront", Vector3f(0, 0, 4.5F), Vector3f(5, 5, 0.5F)},
        };
        for (const Wall& wall : walls)
        {
            TestBoxRenderer* renderer = scope.MakeRenderer(wall.name, wall.position, material);
            renderer->localBounds = AABB(Vector3f::zero, wall.extent);
            statics.push_back(renderer);
        }
        statics.push_back(scope.MakeRenderer("inside", Vector3f(1, 0, 2), material));
        statics.push_back(scope.MakeRenderer("outsideStatic", Vector3f(0, 0, 8), material));
        // Not added to statics, so it is neither baked nor referenced. Occlusion has to judge it
        // by where it stands, not by a baked id.
        scope.MakeRenderer("outsideMoving", Vector3f(1, 1, 9), material);
        // Runs after the wall bounds are set and before Bake reads any world box.
        RenderOneFrame();
        settings = objects.Make<SceneSettings>();
        SetManagerInContext(ManagerContext::kSceneSettings, settings);
    }
    // The body runs before the members are destroyed, so the context lets go of the settings while
    // they still exist.
    ~OcclusionRoomScene() { SetManagerInContext(ManagerContext::kSceneSettings, nullptr); }

    // Bakes the statics (optionally with one box moved) and hands the block to the scene
    // with the first referenceCount of them as its static renderers.
    void Bake(size_t referenceCount, float shiftFirstBox = 0.0F)
    {
        // The ASSERT macros below return from Bake alone, so after a failure the calling test is
        // marked failed but carries on.
        std::vector<int32_t> ids;
        std::vector<occlusion_kit::Box> boxes;
        for (size_t i = 0; i < statics.size(); ++i)
        {
            ids.push_back(int32_t(i));
            boxes.push_back(OcclusionBoxOf(*statics[i]));
        }
        // Changes the baked copy of wallLeft and leaves the renderer where it is. A shift of 2
        // bakes y from -3 to 7 while the scene still has -5 to 5.
        boxes[0].min[1] += shiftFirstBox;
        boxes[0].max[1] += shiftFirstBox;
        const occlusion_kit::Box bounds = {{-12, -12, -12}, {12, 12, 12}};
        const int cells[3] = {6, 6, 6};
        std::vector<uint8_t> block;
        ASSERT_TRUE(occlusion_kit::BakeBlock(ids.data(), boxes.data(), int(ids.size()), bounds, cells, block));
        settings->SetOcclusionBlock(block.data(), block.size());
        // At this point the block has loaded by itself, even in the mismatch cases. Whether it
        // fits the scene is settled later.
        ASSERT_NE(nullptr, settings->GetOcclusionData());
        // referenceCount must not exceed statics.size(), as the loop indexes statics with it. A
        // smaller count leaves baked objects without a renderer, which is the mismatch one case
        // wants.
        settings->GetPVSObjects().resize(referenceCount);
        for (size_t i = 0; i < referenceCount; ++i)
            settings->GetPVSObjects()[i].instanceID = statics[i]->GetInstanceID();
        settings->AwakeFromLoad(kAwakeLoadedFromDisk);
    }

    // The occlusion flag stays on the camera after the call, and later direct calls to Cull rely
    // on that. Clearing the recorded calls first keeps earlier frames out of the result.
    std::vector<std::string> Frame(bool occlusion)
    {
        camera->SetUseOcclusionCulling(occlusion);
        scope.Device().ClearCalls();
        RenderOneFrame();
        return OcclusionDraws(scope.Device());
    }
};
} // namespace

TEST(OcclusionCullingTest, CameraInAClosedRoomDrawsNothingOutsideAndEverythingItSees)
{
    OcclusionRoomScene room;
    room.Bake(room.statics.size());
    const std::vector<std::string> withoutOcclusion = room.Frame(false);
    // Both outside objects must be drawn without occlusion. Otherwise the frustum would already
    // drop them and their absence later would say nothing about occlusion.
    ASSERT_NE(withoutOcclusion.end(), std::find(withoutOcclusion.begin(), withoutOcclusion.end(), "outsideStatic"));
    ASSERT_NE(withoutOcclusion.end(), std::find(withoutOcclusion.begin(), withoutOcclusion.end(), "outsideMoving"));
    // Filtering a sorted list keeps it sorted, so it can be compared directly with the sorted
    // result of Frame. Equality catches a missing inside object as well as an extra outside one.
    std::vector<std::string> expected;
    for (const std::string& name : withoutOcclusion)
        if (name.rfind("outside", 0) != 0)
            expected.push_back(name);
    EXPECT_EQ(expected, room.Frame(true));
    // Stepping out of the baked bounds falls back to the frustum alone.
    static_cast<Transform*>(room.camera->GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, -20));
    // z -20 is beyond the baked -12, so the camera is in no cell. The list with occlusion on must
    // then equal the one with it off.
    const std::vector<std::string> outside = room.Frame(true);
    EXPECT_EQ(room.Frame(false), outside);
}

TEST(OcclusionCullingTest, LightsAndShadowCastersTheRoomCannotSeeAreLeftOut)
{
    OcclusionRoomScene room;
    room.Bake(room.statics.size());
    // Range 1 around z 1 reaches from z 0 to 2, well within the room.
    Light* inside = room.scope.MakeLight(kLightPoint, Vector3f(0, 0, 1), 1.0F);
    inside->SetRange(1.0F);
    // Beyond the front wall, in cells the room cannot see (the grid is 4 units).
    Light* outside = room.scope.MakeLight(kLightPoint, Vector3f(0, 0, 10), 1.0F);
    outside->SetRange(1.0F);
    const auto activeLights = [&](bool occlusion) {
        // Sets the occlusion flag for the separate Cull below, whose results can be inspected
        // directly.
        room.Frame(occlusion);
        CullResults results;
        room.camera->Cull(results);
        std::vector<const Light*> out;
        for (const ActiveLight& active : results.activeLights.lights)
            out.push_back(active.light);
        return out;
    };
    const std::vector<const Light*> all = activeLights(false);
    // Shows that the outside light passes the frustum, so its absence in the next list comes from
    // occlusion.
    ASSERT_NE(all.end(), std::find(all.begin(), all.end(), outside));
    const std::vector<const Light*> seen = activeLights(true);
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), inside));
    EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), outside));

    // The sun's casters: the static box outside the front wall counts only while the sun
    // shines from beyond it into the room (without occlusion it always does).
    auto* quality = room.objects.Make<QualitySettings>();
    QualitySetting level;
    level.shadows = 1;
    // Measured from the camera at z -2, the outside static at z 8 is about 10 units away, so the
    // shadow distance does not exclude it.
    level.shadowDistance = 50.0F;
    quality->SetQualitySettingsForLoading({level}, 0);
    SetManagerInContext(ManagerContext::kQualitySettings, quality);
    const auto casterNames = [&](const Vector3f& sunForward, bool occlusion) {
        room.Frame(occlusion);
        CullResults results;
        room.camera->Cull(results);
        // Created after the camera's Cull, so results does not list it, and destroyed before
        // returning, so suns do not pile up from one call to the next.
        Light* sun = room.scope.MakeLight(kLightDirectional, Vector3f::zero, 1.0F);
        Quaternionf rotation;
        // The up vector must not be parallel to sunForward. Both directions used here run along z,
        // so y works.
        LookRotationToQuaternion(sunForward, Vector3f(0, 1, 0), &rotation);
        static_cast<Transform*>(sun->GetGameObject().GetTransform())->SetRotation(rotation);
        // Follows the rotation, so what it computes is based on the direction being tested.
        sun->Precalc();
        CullResults casters;
        // The casters are found among the nodes the camera's Cull gathered. The visible indices
        // are not copied, because CullShadowCasters fills them in for the sun.
        for (int i = 0; i < kNodeListCount; ++i)
            casters.nodeLists[i] = results.nodeLists[i];
        casters.lodMaskData = results.lodMaskData;
        casters.lodMaskCount = results.lodMaskCount;
        CullShadowCasters(*sun, *results.shadowCullData, false, casters);
        std::vector<std::string> names;
        // An index has meaning only within the node list of the same i, so the two are read in
        // pairs. The cast holds because MakeRenderer creates each renderer of this scene.
        for (int i = 0; i < kNodeListCount; ++i)
            for (int32_t index : casters.visibleIndices[i])
                names.push_back(static_cast<TestBoxRenderer*>(casters.nodeLists[i].nodes[index].renderer)->name);
        room.scope.Destroy(sun->GetGameObjectPtr());
        return names;
    };
    const std::vector<std::string> shiningIn = casterNames(Vector3f(0, 0, -1), true);
    EXPECT_NE(shiningIn.end(), std::find(shiningIn.begin(), shiningIn.end(), "outsideStatic"));
    // Shining towards +z, the sun throws the outside box's shadow further away from the room, so
    // it drops out, while the box inside the room must remain a caster.
    const std::vector<std::string> shiningOut = casterNames(Vector3f(0, 0, 1), true);
    EXPECT_EQ(shiningOut.end(), std::find(shiningOut.begin(), shiningOut.end(), "outsideStatic"));
    EXPECT_NE(shiningOut.end(), std::find(shiningOut.begin(), shiningOut.end(), "inside"));
    const std::vector<std::string> frustumOnly = casterNames(Vector3f(0, 0, 1), false);
    EXPECT_NE(frustumOnly.end(), std::find(frustumOnly.begin(), frustumOnly.end(), "outsideStatic"));
    // Done while room.objects, which made the quality settings, is still alive.
    SetManagerInContext(ManagerContext::kQualitySettings, nullptr);

    // A caster outside the room shadows into it only when the light shines from beyond it.
    std::vector<uint8_t> block;
    const occlusion_kit::Box bounds = {{-12, -12, -12}, {12, 12, 12}};
    const int cells[3] = {6, 6, 6};
    std::vector<occlusion_kit::Box> boxes;
    for (TestBoxRenderer* renderer : room.statics)
        boxes.push_back(OcclusionBoxOf(*renderer));
    std::vector<int32_t> allIds(boxes.size());
    for (size_t i = 0; i < allIds.size(); ++i)
        allIds[i] = int32_t(i);
    ASSERT_TRUE(occlusion_kit::BakeBlock(allIds.data(), boxes.data(), int(boxes.size()), bounds, cells, block));
    // Load hands over a tome that the caller releases with Free, here at the end of the test.
    OcclusionTome* tome = occlusion_kit::Load(block.data(), block.size());
    ASSERT_NE(nullptr, tome);
    const float camera[3] = {0, 0, -2};
    // Cells have an index of 0 or more; -1 means the point is outside the baked bounds.
    const int cell = occlusion_kit::FindCell(tome, camera);
    ASSERT_GE(cell, 0);
    // Spans z 9.5 to 10.5. Swept 30 units towards -z it passes right through the room; swept
    // towards +z it runs to 40.5 and leaves the grid without touching it.
    const occlusion_kit::Box caster = {{-0.5F, -0.5F, 9.5F}, {0.5F, 0.5F, 10.5F}};
    const float intoRoom[3] = {0, 0, -1};
    const float awayFromRoom[3] = {0, 0, 1};
    EXPECT_TRUE(occlusion_kit::IsShadowCasterVisibleFromCell(tome, cell, caster, intoRoom, 30.0F));
    EXPECT_FALSE(occlusion_kit::IsShadowCasterVisibleFromCell(tome, cell, caster, awayFromRoom, 30.0F));
    // Spans z 11 to 13 and so sticks out of the bounds at 12. The bake knows nothing about that
    // part, so the caster is kept even with the light shining away.
    const occlusion_kit::Box reachingOut = {{-0.5F, -0.5F, 11.0F}, {0.5F, 0.5F, 13.0F}};
    EXPECT_TRUE(occlusion_kit::IsShadowCasterVisibleFromCell(tome, cell, reachingOut, awayFromRoom, 30.0F));
    occlusion_kit::Free(tome);
}

TEST(OcclusionCullingTest, BlockThatDoesNotMatchItsSceneIsRefused)
{
    struct Case
    {
        const char* what;
        int missingReferences;
        float shift;
        const char* message;
    };
    // The first case has eight baked objects but seven references. The second has matching counts,
    // so just the comparison of boxes can find the moved wall.
    const Case cases[] = {
        {"one static renderer fewer", 1, 0.0F, "objects baked"},
        {"a wall baked elsewhere", 0, 2.0F, "moved since the bake"},
    };
    for (const Case& c : cases)
    {
        // A new room for each case, so a refused block leaves nothing behind for the next. The log
        // capture starts before Bake to catch an error from there as well as from the frame.
        OcclusionRoomScene room;
        LogCapture log;
        room.Bake(room.statics.size() - size_t(c.missingReferences), c.shift);
        const std::vector<std::string> drawn = room.Frame(true);
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
        // Refusal means that the scene drops the data, and the frame falls back to the frustum:
        // "outsideStatic" is drawn although the camera asked for occlusion.
        EXPECT_EQ(nullptr, GetRendererScene().GetOcclusionData()) << c.what;
        EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), "outsideStatic")) << c.what;
    }
}

TEST(OcclusionCullingTest, KitRefusesBlocksWhoseVisibilityDoesNotFit)
{
    const int32_t ids[2] = {0, 1};
    const occlusion_kit::Box boxes[2] = {{{0, 0, 0}, {1, 1, 1}}, {{2, 0, 0}, {3, 1, 1}}};
    // 5 units over 5 cells in x and 3 over 3 in y and z give cells of 1 unit. The point at x 1.5
    // lies in the gap between the two boxes, in the third cell along x.
    const occlusion_kit::Box bounds = {{-1, -1, -1}, {4, 2, 2}};
    const int cells[3] = {5, 3, 3};
    std::vector<uint8_t> block;
    ASSERT_TRUE(occlusion_kit::BakeBlock(ids, boxes, 2, bounds, cells, block));
    OcclusionTome* tome = occlusion_kit::Load(block.data(), block.size());
    ASSERT_NE(nullptr, tome);
    const float inside[3] = {1.5F, 0.5F, 0.5F};
    const float away[3] = {9.0F, 0.0F, 0.0F};
    EXPECT_GE(occlusion_kit::FindCell(tome, inside), 0);
    EXPECT_EQ(-1, occlusion_kit::FindCell(tome, away));
    occlusion_kit::Free(tome);

    // The header still describes the full block, so Load has to notice that the last 4 bytes are
    // gone.
    std::vector<uint8_t> truncated(block.begin(), block.end() - 4);
    EXPECT_EQ(nullptr, occlusion_kit::Load(truncated.data(), truncated.size()));
    std::vector<uint8_t> tooManyCells = block;
    // The x cell count (after the table, grid marker and bounds) claims far more cells.
    const size_t countAt = occlusion_kit::kHeaderBytes + 2 * 4 + 4 + 24;
    // Changes the second byte of the count. Read low byte first, 5 becomes 0x4005, or 16389 cells,
    // while the block keeps its size, so the visibility data cannot cover them.
    tooManyCells[countAt + 1] = 0x40;
    EXPECT_EQ(nullptr, occlusion_kit::Load(tooManyCells.data(), tooManyCells.size()));
    // A million cells: the bake has to return false for such a grid.
    const int hugeGrid[3] = {100, 100, 100};
    EXPECT_FALSE(occlusion_kit::BakeBlock(ids, boxes, 2, bounds, hugeGrid, block));
}
