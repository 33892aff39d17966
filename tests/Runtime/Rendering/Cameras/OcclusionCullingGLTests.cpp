// Occlusion culling on the real OpenGL ES 3 device: a camera inside a closed room of a
// baked scene issues fewer draws with occlusion on (the objects outside are not drawn)
// and the picture is the same, pixel for pixel, as with occlusion off.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "platform/umbra/OcclusionKit.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Used for both the GL surface and the window rectangle, so one window unit is one pixel. The
// pixel probes at the end, (24, 16) and (2, 16), are picked for a 32 by 32 picture and must move
// with this size.
constexpr int kOcclusionTargetSize = 32;

// Both stages live in the "vp" text and are split by the VERTEX and FRAGMENT defines; the "fp"
// entry carries just its marker. The output is _Color with no lighting or texture, so a pixel
// tells which object's material covered it.
const char* const kFlatColourShader = R"(Shader "Test/FlatColour" {
  Properties { _Color ("Colour", Color) = (1, 1, 1, 1) }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Cull Off
      Program "vp" { SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 fragColor;
void main() { fragColor = _Color; }
#endif
" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
    }
  }
})";
} // namespace

TEST(OcclusionCullingGL, ClosedRoomDrawsLessAndLooksTheSame)
{
    // Declared outside the inner block so that the scene, which renders on this device, is torn
    // down at the block's closing brace, before gles.Stop().
    GLES30TestContext gles;
    std::string whyNot;
    if (!gles.Start(kOcclusionTargetSize, kOcclusionTargetSize, MakeTestTempDir("occlusion-gl"), whyNot))
        ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    {
        // Creating the scope installs a recording device, so the two device setters have to come
        // after it or the frames would not reach GL.
        RenderingScope scope;
        GfxDevice& device = gles.Device();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        GetRenderManager().SetWindowRect(Rectf(0, 0, kOcclusionTargetSize, kOcclusionTargetSize));
        Shader* shader = scope.MakeShader(kFlatColourShader);
        int colourIndex = 0;
        auto material = [&] {
            Material* m = scope.MakeMaterial();
            m->SetShader(shader);
            // Red rises by a twelfth with each material while green falls. The six walls get 1/12
            // to 6/12, the inside box 7/12, the outside box 8/12 and the moving one 9/12, so no
            // two objects share a colour.
            const float level = float(++colourIndex) / 12.0F;
            m->SetColor(PropertyNameToID("_Color"), ColorRGBAf(level, 1.0F - level, 0.5F, 1.0F));
            return m;
        };
        Camera* camera = scope.MakeCamera("camera", Vector3f(0, 0, -2));
        camera->SetFar(100.0F);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        // The room's walls (inside -4..4), one box inside, two outside behind the far wall.
        struct Box
        {
            Vector3f position, extent;
        };
        // Extents are half sizes: a wall centred at 4.5 with extent 0.5 spans 4 to 5. The other
        // two extents of 5 make neighbouring walls overlap at the edges, which leaves no gap to
        // see through.
        const Box statics[] = {
            {Vector3f(-4.5F, 0, 0), Vector3f(0.5F, 5, 5)}, {Vector3f(4.5F, 0, 0), Vector3f(0.5F, 5, 5)},
            {Vector3f(0, -4.5F, 0), Vector3f(5, 0.5F, 5)}, {Vector3f(0, 4.5F, 0), Vector3f(5, 0.5F, 5)},
            {Vector3f(0, 0, -4.5F), Vector3f(5, 5, 0.5F)}, {Vector3f(0, 0, 4.5F), Vector3f(5, 5, 0.5F)},
            {Vector3f(1, 0, 2), Vector3f(0.5F, 0.5F, 0.5F)}, {Vector3f(0, 0, 8), Vector3f(2, 2, 0.5F)},
        };
        // Holds just the objects that get baked, in bake order. The moving box is left out of it
        // on purpose of the check below: it has no baked id, yet must still be culled.
        std::vector<TestBoxRenderer*> renderers;
        for (const Box& box : statics)
        {
            TestBoxRenderer* renderer = scope.MakeRenderer("static", box.position, material());
            renderer->localBounds = AABB(Vector3f::zero, box.extent);
            renderers.push_back(renderer);
        }
        scope.MakeRenderer("moving", Vector3f(-1, 1, 9), material());
        // The boxes baked below are read with GetWorldAABB after this frame, by which time each
        // localBounds has been set.
        RenderOneFrame();

        std::vector<int32_t> ids;
        std::vector<occlusion_kit::Box> boxes;
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            const AABB& b = renderers[i]->GetWorldAABB();
            const Vector3f low = b.m_Center - b.m_Extent, high = b.m_Center + b.m_Extent;
            // The baked id is the index into renderers. The reference list filled further down
            // uses the same order, which is what ties a baked object to its renderer.
            ids.push_back(int32_t(i));
            boxes.push_back({{low.x, low.y, low.z}, {high.x, high.y, high.z}});
        }
        // 24 units over 6 cells gives cells of 4 units with borders at -12, -8, -4, 0, 4, 8 and
        // 12, so the room's inner faces at -4 and 4 lie on cell borders.
        const occlusion_kit::Box bounds = {{-12, -12, -12}, {12, 12, 12}};
        const int cells[3] = {6, 6, 6};
        std::vector<uint8_t> block;
        ASSERT_TRUE(occlusion_kit::BakeBlock(ids.data(), boxes.data(), int(ids.size()), bounds, cells, block));
        TestObjectScope objects;
        auto* settings = objects.Make<SceneSettings>();
        SetManagerInContext(ManagerContext::kSceneSettings, settings);
        settings->SetOcclusionBlock(block.data(), block.size());
        for (TestBoxRenderer* renderer : renderers)
        {
            SceneSettings::RendererReference reference;
            reference.instanceID = renderer->GetInstanceID();
            settings->GetPVSObjects().push_back(reference);
        }
        // Comes last, once the block and the full reference list are in place, since the two have
        // to agree with each other.
        settings->AwakeFromLoad(kAwakeLoadedFromDisk);

        auto frame = [&](bool occlusion, int& draws) {
            camera->SetUseOcclusionCulling(occlusion);
            device.BeginFrame();
            // Clears the counters inside the frame, so the draw count read after rendering belongs
            // to this frame alone.
            device.GetFrameStats().ResetFrame();
            RenderOneFrame();
            draws = device.GetFrameStats().draw.calls;
            device.EndFrame();
            return gles.ReadBack();
        };
        // The check is on the difference, since the number of walls in view depends on the camera.
        // It is exact: a visible object culled by mistake would break it as well.
        int drawsOff = 0, drawsOn = 0;
        const std::vector<uint8_t> off = frame(false, drawsOff);
        const std::vector<uint8_t> on = frame(true, drawsOn);
        // The far outside box and the moving one are in the frustum but behind the wall.
        EXPECT_EQ(drawsOff - 2, drawsOn);
        EXPECT_TRUE(off == on) << "the picture changed with occlusion culling";
        // And the picture is not empty: the inside box shows in front of the far wall.
        const uint8_t* inside = gles.Pixel(on, 24, 16);
        // Whichever wall this pixel hits, its red is at most 6/12 against 7/12 for the box, so
        // equal values would mean that the box is not showing.
        const uint8_t* wall = gles.Pixel(on, 2, 16);
        EXPECT_NE(inside[0], wall[0]);
        // Unregisters the settings before objects goes out of scope, so the context is not left
        // with a stale pointer. The ASSERT above returns before the registration and needs no such
        // step.
        SetManagerInContext(ManagerContext::kSceneSettings, nullptr);
    }
    gles.Stop();
}
