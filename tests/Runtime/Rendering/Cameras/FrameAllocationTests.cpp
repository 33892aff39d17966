// Steady frames allocate nothing: cull records, render-object lists and light lists keep
// their storage from frame to frame. Counted at the labelled allocation entry points,
// which every operator new and engine container goes through.
#include "Runtime/Rendering/Light.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

namespace
{
const char* kLitShader = "Shader \"Test/Lit\" { SubShader {"
                         " Pass { Tags { \"LightMode\" = \"ForwardBase\" } Color (1,1,1,1) }"
                         " Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One Color (1,1,1,1) } } }";

long long AllocationsOfOneFrame()
{
    const long long before = CountedAllocations();
    RenderOneFrame();
    return CountedAllocations() - before;
}

TEST(FrameAllocationTest, CounterSeesAllocations)
{
    // Kept in a volatile pointer so that the optimiser cannot drop the pair.
    static int* volatile block = nullptr;
    const long long before = CountedAllocations();
    block = new int[8];
    delete[] block;
    EXPECT_GE(CountedAllocations() - before, 1);
}

TEST(FrameAllocationTest, SteadyFramesOfASmallLitSceneDoNotAllocate)
{
    RenderingScope scope;
    // Two cameras take turns with the same kept records.
    scope.MakeCamera("main", Vector3f(0, 0, -10));
    scope.MakeCamera("overlay", Vector3f(0, 0, -12), 1.0F);
    Material* lit = scope.MakeMaterial();
    lit->SetShader(scope.MakeShader(kLitShader));
    scope.MakeRenderer("lit", Vector3f(-1, 0, 0), lit);
    scope.MakeRenderer("opaque", Vector3f(1, 0, 0), scope.MakeMaterial());
    scope.MakeRenderer("glass", Vector3f(0, 1, 0), scope.MakeMaterial("Transparent"));
    scope.MakeRenderer("hidden", Vector3f(0, 0, -50), scope.MakeMaterial());
    scope.MakeLight(kLightDirectional, Vector3f::zero, 1.0F);
    Light* point = scope.MakeLight(kLightPoint, Vector3f(-1, 1, -1), 1.0F);
    point->SetRange(10.0F);
    point->SetRenderMode(kLightRenderImportant);

    // The first frames set up the records; they show what a steady frame draws.
    RenderOneFrame();
    scope.Device().ClearCalls();
    RenderOneFrame();
    // Base and additive pass for each camera.
    EXPECT_EQ(4, scope.Device().CountCalls("Draw lit "));
    EXPECT_EQ(2, scope.Device().CountCalls("Draw opaque "));
    EXPECT_EQ(2, scope.Device().CountCalls("Draw glass "));
    EXPECT_EQ(0, scope.Device().CountCalls("Draw hidden "));

    scope.Device().SetLogging(false);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(0, AllocationsOfOneFrame()) << "frame " << frame;
    scope.Device().SetLogging(true);
}

} // namespace
