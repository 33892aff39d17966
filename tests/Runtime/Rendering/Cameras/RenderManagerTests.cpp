// The render manager's camera lists (depth order, deferral inside a camera loop, the
// current camera's fallback, stereo output), the bounds-checked camera array, the camera's own
// rules and the device matrix helpers.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/DeviceMatrices.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Copies the list into a vector, so an expectation can compare its order with a braced list of ids
// and keeps a snapshot that later list changes can't alter.
std::vector<int32_t> Ids(const RenderManager::CameraList& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}
} // namespace

// The depths are 1, 1 and -1, so the camera made last comes first. The two equal depths then keep
// the order in which they were added, which catches an insertion that puts a new camera ahead of
// its equals.
TEST(RenderManagerTest, CamerasAreOrderedByDepthWithTiesInAdditionOrder)
{
    RenderingScope scope;
    Camera* a = scope.MakeCamera("a", Vector3f::zero, 1.0F);
    Camera* b = scope.MakeCamera("b", Vector3f::zero, 1.0F);
    Camera* c = scope.MakeCamera("c", Vector3f::zero, -1.0F);
    // The outer parentheses keep the commas inside the braces from being read as separators
    // between the macro's arguments.
    EXPECT_EQ((std::vector<int32_t>{c->GetInstanceID(), a->GetInstanceID(), b->GetInstanceID()}),
              Ids(GetRenderManager().GetOnscreenCameras()));
}

TEST(RenderManagerTest, ChangesDuringACameraLoopWaitForItsEnd)
{
    RenderingScope scope;
    Camera* first = scope.MakeCamera("first", Vector3f::zero, 0.0F);
    Camera* second = scope.MakeCamera("second", Vector3f::zero, 1.0F);
    Camera* late = nullptr;
    TestHookComponent* hook = scope.AttachHook(&first->GetGameObject());
    // The hook runs while the manager is walking its camera list, so both changes, a removal and
    // an addition, hit the list in use. The captures are by reference, which lets the test read
    // the late camera afterwards.
    hook->onPreRender = [&](TestHookComponent&) {
        second->SetEnabled(false);
        late = scope.MakeCamera("late", Vector3f::zero, 2.0F);
    };
    RenderManager& manager = GetRenderManager();
    // Creating cameras may already have left calls in the recording; clearing it makes the count
    // below cover one frame only.
    scope.Device().ClearCalls();
    RenderOneFrame();
    // Only the first camera cleared: the second was disabled before its turn, the late one
    // was added during the loop.
    EXPECT_EQ(1, scope.Device().CountCalls("Clear"));
    // Shows that the hook really ran; without it the clear count alone could not tell a deferred
    // camera from one never made.
    ASSERT_NE(nullptr, late);
    // Both deferred changes are in the list once the frame has ended: the second camera is gone
    // and the late one, with depth 2, stands last.
    EXPECT_EQ((std::vector<int32_t>{first->GetInstanceID(), late->GetInstanceID()}), Ids(manager.GetOnscreenCameras()));
    // Without this reset the next frame would run the hook again and make yet another camera.
    hook->onPreRender = nullptr;
    scope.Device().ClearCalls();
    RenderOneFrame();
    // The late camera now takes its turn with the first, one clear each.
    EXPECT_EQ(2, scope.Device().CountCalls("Clear"));
}

TEST(RenderManagerTest, RemovingTheCurrentCameraFallsBackToTheFirstOnScreenCamera)
{
    RenderingScope scope;
    Camera* a = scope.MakeCamera("a", Vector3f::zero, 0.0F);
    Camera* b = scope.MakeCamera("b", Vector3f::zero, 1.0F);
    RenderManager& manager = GetRenderManager();
    // Makes the later of the two cameras current, so that a fallback to the first on-screen camera
    // is visible as a change of id.
    manager.SetCurrentCamera(b);
    b->SetEnabled(false);
    EXPECT_EQ(a->GetInstanceID(), manager.GetCurrentCameraID());
    // With the last camera disabled there is nothing to fall back to, and the current id becomes
    // 0.
    a->SetEnabled(false);
    EXPECT_EQ(0, manager.GetCurrentCameraID());
}

TEST(RenderManagerTest, WindowRectResetsOnlyImplicitAspects)
{
    RenderingScope scope;
    Camera* implicit = scope.MakeCamera("implicit", Vector3f::zero);
    Camera* fixed = scope.MakeCamera("fixed", Vector3f::zero);
    // An aspect set by hand counts as explicit, so the window change below must leave it at 2
    // while the other camera takes 1024 / 768, about 1.333.
    fixed->SetAspect(2.0F);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 1024, 768));
    EXPECT_FLOAT_EQ(1024.0F / 768.0F, implicit->GetAspect());
    EXPECT_FLOAT_EQ(2.0F, fixed->GetAspect());
}

TEST(RenderManagerTest, GetAllCamerasNeverWritesPastTheArray)
{
    RenderingScope scope;
    Camera* a = scope.MakeCamera("a", Vector3f::zero, 0.0F);
    scope.MakeCamera("b", Vector3f::zero, 1.0F);
    scope.MakeCamera("c", Vector3f::zero, 2.0F);
    ASSERT_EQ(3, Camera::GetAllCamerasCount());
    // The last slot holds a marker address that is only compared, never followed. With a size of 2
    // passed in, a loop bounded by the three cameras or by the real array length instead would
    // disturb slots it was not given.
    Camera* out[4] = {nullptr, nullptr, nullptr, reinterpret_cast<Camera*>(0x1)};
    EXPECT_EQ(2, Camera::GetAllCameras(out, 2));
    EXPECT_EQ(a, out[0]);
    EXPECT_EQ(reinterpret_cast<Camera*>(0x1), out[3]);
    // Left uninitialised on purpose of the checks below: the nulls in slots 3 and 4 can only come
    // from the call, which fills the unused rest of the array.
    Camera* wide[5];
    EXPECT_EQ(3, Camera::GetAllCameras(wide, 5));
    EXPECT_EQ(nullptr, wide[3]);
    EXPECT_EQ(nullptr, wide[4]);
    // A null array or a negative size yields 0 instead of a write, even though three cameras
    // exist.
    EXPECT_EQ(0, Camera::GetAllCameras(nullptr, 3));
    EXPECT_EQ(0, Camera::GetAllCameras(out, -1));
}

TEST(CameraTest, ConsistencyCorrectsPlanesAndRenderingPath)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    struct Case
    {
        bool orthographic;
        float nearClip, farClip;
        int path;
        float expectedNear, expectedFar;
        int expectedPath;
    };
    // In the first case the perspective near plane is raised from 0.001 to 0.01, and the far
    // plane, now behind it, becomes near + 0.01 = 0.02. The orthographic case keeps its near plane
    // of 0.001. The third moves far from 0.5 to 1 + 0.01. Paths outside the range go to its
    // nearest end: 7 to 2 and -5 to -1.
    const Case cases[] = {
        {false, 0.001F, 0.005F, 7, 0.01F, 0.02F, 2},
        {true, 0.001F, 100.0F, -5, 0.001F, 100.0F, -1},
        {false, 1.0F, 0.5F, 1, 1.0F, 1.01F, 1},
    };
    // One camera serves all cases, so each sets all four inputs and nothing carries over from the
    // case before.
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearClip);
        camera->SetFar(c.farClip);
        camera->SetRenderingPath(c.path);
        camera->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedNear, camera->GetNear());
        // The far plane may come from adding to the near plane, so it is compared with a
        // tolerance.
        EXPECT_NEAR(c.expectedFar, camera->GetFar(), 1e-5F);
        EXPECT_EQ(c.expectedPath, camera->GetRenderingPath());
    }
}

TEST(CameraTest, ViewportRectsAndValidity)
{
    RenderingScope scope;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 1024, 768));
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    // The right half of a 1024 x 768 window starts at pixel 512 and is 512 wide over the full
    // height.
    camera->SetNormalizedViewportRect(Rectf(0.5F, 0, 0.5F, 1));
    EXPECT_EQ((RectInt{512, 0, 512, 768}), RoundRectToPixels(camera->GetRenderTargetRect(false)));
    EXPECT_TRUE(camera->IsValidToRender());
    // The rectangle starts at 1.2, beyond the right edge at 1, so no part of it lies inside the
    // target and the camera has nothing to draw into.
    camera->SetNormalizedViewportRect(Rectf(1.2F, 0, 0.5F, 1));
    EXPECT_FALSE(camera->IsValidToRender());
}

TEST(CameraTest, WorldToScreenOfAPointInTheCameraPlaneIsZero)
{
    RenderingScope scope;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    bool ok = true;
    // The point is beside the camera at depth 0, where the perspective divide has no result. The
    // call reports that through the flag and returns zero rather than infinities.
    EXPECT_EQ(Vector3f::zero, camera->WorldToScreenPoint(Vector3f(3, 0, 0), &ok));
    EXPECT_FALSE(ok);
    // A point straight ahead lands in the middle of the 200 x 100 window. Its z is the distance in
    // front of the camera, 10, not a depth buffer value.
    const Vector3f center = camera->WorldToScreenPoint(Vector3f(0, 0, 10), &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(100.0F, center.x, 1e-3F);
    EXPECT_NEAR(50.0F, center.y, 1e-3F);
    EXPECT_NEAR(10.0F, center.z, 1e-4F);
    // The way back reads z as that same distance, so the screen point can be passed on unchanged.
    const Vector3f back = camera->ScreenToWorldPoint(center);
    EXPECT_TRUE(CompareApproximately(back, Vector3f(0, 0, 10), 1e-3F));
}

TEST(CameraTest, ObliqueProjectionKeepsThePreviousSkyboxProjection)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    Matrix4x4f plain;
    plain.SetPerspective(40.0F, 1.0F, 1.0F, 100.0F);
    camera->SetProjectionMatrix(plain);
    Matrix4x4f oblique = plain;
    // An ordinary perspective matrix has 0 in the first column of its third row. A value here
    // tilts the near plane, which is what marks the projection as oblique.
    oblique.Get(2, 0) = 0.25F;
    camera->SetProjectionMatrix(oblique);
    // The sky must come from the plain matrix set before. Its x scale is kept, but the depth row
    // is rebuilt with near 0.5 and the camera's own far plane of 1000, not the 1 and 100 that the
    // plain matrix was made with.
    const Matrix4x4f sky = camera->GetSkyboxProjectionMatrix(0.5F);
    EXPECT_FLOAT_EQ(plain.Get(0, 0), sky.Get(0, 0));
    EXPECT_EQ(0.0F, sky.Get(2, 0));
    // Rebuilt for the sky's near plane and the camera's far plane.
    EXPECT_FLOAT_EQ(-(1000.0F + 0.5F) / (1000.0F - 0.5F), sky.Get(2, 2));
}

TEST(CameraTest, ClearUsesTheBackgroundColourOverTheCameraRect)
{
    RenderingScope scope;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 64, 32));
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    camera->SetClearFlags(kClearSolidColor);
    // The channels differ and have short exact decimals, so they can be found as text in the
    // recorded call.
    camera->SetBackgroundColor(ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F));
    scope.Device().ClearCalls();
    RenderOneFrame();
    bool found = false;
    // Looks for calls whose text begins with the clear's name and checks the colour in each. The
    // flag is needed because the loop would also pass if no clear had been recorded.
    for (const std::string& call : scope.Device().Calls())
        if (call.rfind("Clear", 0) == 0)
        {
            found = true;
            EXPECT_NE(std::string::npos, call.find("0.25")) << call;
            EXPECT_NE(std::string::npos, call.find("0.75")) << call;
        }
    EXPECT_TRUE(found);
    camera->SetClearFlags(kClearNothing);
    scope.Device().ClearCalls();
    RenderOneFrame();
    EXPECT_EQ(0, scope.Device().CountCalls("Clear"));
}

TEST(CameraTest, RecursiveCullIsRefusedWithAnError)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    Material* material = scope.MakeMaterial();
    TestBoxRenderer* renderer = scope.MakeRenderer("box", Vector3f(0, 0, 5), material);
    TestHookComponent* hook = scope.AttachHook(&renderer->GetGameObject());
    CullResults inner;
    // Culling the outer results sends this notification, so the inner cull starts while the same
    // camera is still busy with the first.
    hook->onWillRenderObject = [&](TestHookComponent&) { camera->Cull(inner); };
    // Puts the box into the scene first; a renderer still waiting for the update would not be
    // culled, and the hook would never run.
    UpdateAllRenderers();
    LogCapture log;
    CullResults outer;
    camera->Cull(outer);
    // The refusal touches the inner call only: the outer cull completes, the inner results stay
    // unculled, and one error is logged.
    EXPECT_TRUE(outer.isCulled);
    EXPECT_FALSE(inner.isCulled);
    EXPECT_EQ(1, log.Count("Recursive culling with the same camera is not possible."));
}

TEST(RenderManagerTest, CameraToWorldFollowsTheTransformAndAnExplicitViewMatrix)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("moving", Vector3f(1.0F, 2.0F, 3.0F));
    // Asks the camera for the matrix anew on each call, so a stale cached inverse would show up as
    // the old position.
    auto expectPosition = [&](const Vector3f& expected) {
        const Vector3f position = camera->GetCameraToWorldMatrix().GetPosition();
        EXPECT_NEAR(expected.x, position.x, 1e-4F);
        EXPECT_NEAR(expected.y, position.y, 1e-4F);
        EXPECT_NEAR(expected.z, position.z, 1e-4F);
    };
    expectPosition(Vector3f(1.0F, 2.0F, 3.0F));
    expectPosition(Vector3f(1.0F, 2.0F, 3.0F)); // the kept inverse
    // The move comes after the inverse has been read and kept, so it checks that a transform
    // change drops the kept one.
    static_cast<Transform*>(camera->GetGameObject().GetTransform())->SetPosition(Vector3f(-4.0F, 5.0F, 6.0F));
    expectPosition(Vector3f(-4.0F, 5.0F, 6.0F));

    Matrix4x4f view;
    // The view matrix moves the world by (-7, 0, 2), so its inverse puts the camera at (7, 0, -2),
    // whatever the transform says.
    view.SetTranslate(Vector3f(-7.0F, 0.0F, 2.0F));
    camera->SetWorldToCameraMatrix(view);
    expectPosition(Vector3f(7.0F, 0.0F, -2.0F));
    // After the reset the position is the transform's again, (-4, 5, 6), not the one from the
    // explicit matrix.
    camera->ResetWorldToCameraMatrix();
    expectPosition(Vector3f(-4.0F, 5.0F, 6.0F));
}

TEST(DeviceMatricesTest, PixelMatricesCarryTheDevicesHalfTexelOffset)
{
    RenderingScope scope;
    const Matrix4x4f ortho = CalculateOrthoMatrixForRect(Rectf(10, 20, 100, 50));
    // x 10..110 and y 20..70 map to -1..1; z from -1 to 100.
    EXPECT_FLOAT_EQ(2.0F / 100.0F, ortho.Get(0, 0));
    // The offset is -(left + right) / width = -(10 + 110) / 100 = -1.2; the y offset below follows
    // as -(20 + 70) / 50 = -1.8.
    EXPECT_FLOAT_EQ(-1.2F, ortho.Get(0, 3));
    EXPECT_FLOAT_EQ(2.0F / 50.0F, ortho.Get(1, 1));
    EXPECT_FLOAT_EQ(-1.8F, ortho.Get(1, 3));
    EXPECT_FLOAT_EQ(-2.0F / 101.0F, ortho.Get(2, 2));
    // Again minus the sum over the span: -(100 - 1) / (100 + 1).
    EXPECT_FLOAT_EQ(-99.0F / 101.0F, ortho.Get(2, 3));
    Matrix4x4f made;
    MakeOrthoMatrix(Rectf(10, 20, 100, 50), made);
    // Compares bytes, so both ways of building the matrix must agree exactly and not just within
    // rounding.
    EXPECT_EQ(0, std::memcmp(made.GetPtr(), ortho.GetPtr(), sizeof(float) * 16));

    struct Case
    {
        bool deviceOffset;
        int mode;
        float x, y;
    };
    // Without the device flag nothing moves. With it, mode 0 shifts by (0.5, -0.5) pixels and mode
    // 1 by (0.5, 0.5).
    for (const Case& c : {Case{false, 0, 0.0F, 0.0F}, Case{true, 0, 0.5F, -0.5F}, Case{true, 1, 0.5F, 0.5F}})
    {
        scope.Device().SetUsesHalfTexelOffset(c.deviceOffset);
        Matrix4x4f m = ortho;
        ApplyHalfTexelOffset(c.mode, m);
        // A pixel is as wide as the matrix's scale, so half of one moves the x offset from -1.2 to
        // -1.2 - 0.02 * 0.5 = -1.21. In mode 0 the y offset goes from -1.8 to -1.78, in mode 1 to
        // -1.82.
        EXPECT_FLOAT_EQ(ortho.Get(0, 3) - ortho.Get(0, 0) * c.x, m.Get(0, 3)) << c.deviceOffset << c.mode;
        EXPECT_FLOAT_EQ(ortho.Get(1, 3) - ortho.Get(1, 1) * c.y, m.Get(1, 3)) << c.deviceOffset << c.mode;
    }
    // Switched off again so that the matrix loaded next can be compared byte for byte with the
    // unshifted one.
    scope.Device().SetUsesHalfTexelOffset(false);
    scope.Device().SetViewMatrix(Matrix4x4f::identity.GetPtr());
    LoadPixelMatrix(Rectf(0, 0, 64, 32), true, 0);
    EXPECT_EQ(0, std::memcmp(scope.Device().GetProjectionMatrix(),
                             CalculateOrthoMatrixForRect(Rectf(0, 0, 64, 32)).GetPtr(), sizeof(float) * 16));
    {
        // Holds the device's matrices for the length of this block. The full-screen matrix scales
        // x by 2, as for a width of 1; leaving the block brings back 2 / 64.
        SavedViewProjectionMatrices saved;
        LoadFullScreenOrthoMatrix(-1.0F, 100.0F);
        EXPECT_FLOAT_EQ(2.0F, scope.Device().GetProjectionMatrix()[0]);
    }
    EXPECT_FLOAT_EQ(2.0F / 64.0F, scope.Device().GetProjectionMatrix()[0]);
}

namespace
{
// Changes only the answer to the stereo question; the rest is the plain screen manager.
class StereoScreen : public ScreenManager
{
public:
    bool IsStereoscopic() const override { return true; }
};
} // namespace

TEST(RenderManagerTest, StereoOutputRendersEachCameraOncePerEyeAndRestoresItsMatrices)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f(0, 0, -5));
    TestHookComponent* hook = scope.AttachHook(&camera->GetGameObject());
    std::vector<float> eyeOffsets;
    // Read before the frame, as the centre view from which each eye's offset is measured.
    const float centre = camera->GetWorldToCameraMatrix().Get(0, 3);
    hook->onPreRender = [&](TestHookComponent&)
    { eyeOffsets.push_back(camera->GetWorldToCameraMatrix().Get(0, 3) - centre); };
    // Kept so that the test's screen manager can be released while it is the current one and the
    // former one put back after it.
    ScreenManager* previous = GetScreenManagerPtr();
    SetScreenManager(new StereoScreen());
    RenderOneFrame();
    ReleaseScreenManager();
    SetScreenManager(previous);
    // One entry per eye shows that the hook ran twice for the single camera. It is an assertion
    // because the next checks index both entries.
    ASSERT_EQ(2u, eyeOffsets.size());
    EXPECT_NEAR(-0.011F, eyeOffsets[0], 1e-6F);
    EXPECT_NEAR(0.011F, eyeOffsets[1], 1e-6F);
    // The per-eye matrices must not linger as explicit ones, or the camera would stop following
    // its transform and its lens settings.
    EXPECT_TRUE(camera->IsImplicitWorldToCameraMatrix());
    EXPECT_TRUE(camera->IsImplicitProjectionMatrix());
    EXPECT_FLOAT_EQ(centre, camera->GetWorldToCameraMatrix().Get(0, 3));
}

namespace
{
// The textures of one filter call. The pointers serve for comparison only; the test doesn't read
// through them after the frame.
struct FilterRun
{
    RenderTexture* source;
    RenderTexture* destination;
};
// The filter is a plain function pointer that can't capture anything, so it needs a place outside
// the test to record into. The test empties it before its frame.
std::vector<FilterRun> s_FilterRuns;

// Writes no pixels to the destination; which textures are handed over is all the test looks at.
void RecordFilterRun(Zozez::Component*, RenderTexture* source, RenderTexture* destination)
{
    s_FilterRuns.push_back(FilterRun{source, destination});
}

// Notes which texture the camera draws into when the transparent stage reaches queue 3000.
class TargetProbe : public Renderable
{
public:
    // Keeps a reference, so the camera has to outlive the probe.
    explicit TargetProbe(Camera& camera) : m_Camera(camera) {}
    void RenderRenderable(const CullResults&) override { seen.push_back(m_Camera.GetCurrentTargetTexture()); }
    std::vector<RenderTexture*> seen;

private:
    Camera& m_Camera;
};
} // namespace

TEST(RenderManagerTest, OpaqueImageFiltersHandTheTransparentStageTheirIntermediateTexture)
{
    RenderingScope scope;
    // The capabilities are global, so a full copy is taken here and written back at the end for
    // the tests that follow.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().npotRT = kNPOTFull;
    for (bool& supported : GetGraphicsCaps().supportsRenderTextureFormat)
        supported = true;
    InitRenderBufferManager();
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    TestHookComponent* effect = scope.AttachHook(&camera->GetGameObject());
    camera->AddImageFilter(ImageFilter{effect, &RecordFilterRun, false, true});
    TargetProbe probe(*camera);
    // Registers the address of a local object, which is why it is removed right after the frame.
    GetRenderManager().AddQueueCallback(&probe, 3000);
    s_FilterRuns.clear();
    RenderOneFrame();
    GetRenderManager().RemoveQueueCallback(&probe);
    camera->RemoveImageFilter(ImageFilter{effect, &RecordFilterRun, false, true});

    // The camera drew into the first texture; the opaque filter wrote the second, where the
    // transparent stage goes on (the final copy then takes it to the screen).
    ASSERT_EQ(1u, s_FilterRuns.size());
    ASSERT_NE(nullptr, s_FilterRuns[0].source);
    ASSERT_NE(nullptr, s_FilterRuns[0].destination);
    EXPECT_NE(s_FilterRuns[0].source, s_FilterRuns[0].destination);
    ASSERT_EQ(1u, probe.seen.size());
    // The transparent stage draws into the filter's output, not into the texture the opaque stage
    // filled.
    EXPECT_EQ(s_FilterRuns[0].destination, probe.seen[0]);
    // Each temporary texture taken during the frame has been given back before the manager is torn
    // down.
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
    CleanupRenderBufferManager();
    GetGraphicsCaps() = savedCaps;
}
