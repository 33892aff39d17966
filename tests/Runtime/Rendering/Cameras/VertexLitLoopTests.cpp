// The vertex-lit loop: which passes are drawn for lightmapped and unlit objects, its sort
// order (static batch keys ascending), and whole camera renders on the vertex-lit path
// (vertex passes drawn with the object's lights as fixed-function lights).
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Rendering/Loops/VertexLitRenderLoop.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Pass selection, set-up sharing and sorting are tested by direct calls on small hand-made inputs,
// and the last test renders whole frames and inspects the recording device. This helper turns the
// device's call log into the names of the drawn objects, in call order: a call starting "Draw lit
// " yields "lit", the text between offset 5 and the next space. Without a second space the count
// becomes very large and substr simply keeps the rest.
std::vector<std::string> VertexLitDraws(RecordingGfxDevice& device)
{
    std::vector<std::string> out;
    for (const std::string& call : device.Calls())
        if (call.rfind("Draw ", 0) == 0)
            out.push_back(call.substr(5, call.find(' ', 5) - 5));
    return out;
}
} // namespace

TEST(VertexLitLoopTest, PassSelectionTable)
{
    struct Case
    {
        int options, required, kind;
        bool lightmapped, rgbm, expected;
    };
    // The two lightmapped kinds exclude each other through the rgbm flag, and both need a
    // lightmapped object. The last two rows show that a required option bit must be present in
    // options: 0 against 1 refuses the pass, 1 against 1 draws it.
    const Case cases[] = {
        {0, 0, kPassAlways, false, false, true},
        {0, 0, kPassAlways, true, true, true},
        {0, 0, kPassVertex, false, false, true},
        {0, 0, kPassVertex, true, false, false},
        {0, 0, kPassVertexLM, true, false, true},
        {0, 0, kPassVertexLM, true, true, false},
        {0, 0, kPassVertexLM, false, false, false},
        {0, 0, kPassVertexLMRGBM, true, true, true},
        {0, 0, kPassVertexLMRGBM, true, false, false},
        {0, 0, kPassVertexLMRGBM, false, true, false},
        {0, 0, kPassForwardBase, false, false, false},
        {0, 0, kPassPrepassBase, false, false, false},
        {0, 1, kPassVertex, false, false, false},
        {1, 1, kPassVertex, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ShouldRenderVertexLitPass(c.options, c.required, c.kind, c.lightmapped, c.rgbm))
            << c.kind << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm;
}

TEST(VertexLitLoopTest, OnlyTheSamePassOfOneObjectSharesItsSetUp)
{
    // Only the address matters here; it serves as the object's identity in the comparison.
    int object = 0;
    VertexLitPassState first;
    first.object = &object;
    first.passIndex = 0;
    VertexLitPassState again = first;
    EXPECT_TRUE(CanBatchVertexLitPass(again, first));
    VertexLitPassState second = first;
    second.passIndex = 1;
    EXPECT_FALSE(CanBatchVertexLitPass(second, first));
}

TEST(VertexLitLoopTest, StaticBatchKeysAscendUnlikeTheForwardLoop)
{
    RenderObjectList objects(2);
    // Equal queues leave the static batch key to decide the first sort.
    for (auto& entry : objects)
        entry.queue = 2000;
    objects[0].staticBatchKey = 9;
    objects[1].staticBatchKey = 5;
    // The second value is the same in both entries and cannot affect the order. Object 0 starts in
    // front, so the sort must really swap them: key 5 goes before key 9.
    std::vector<RenderPassEntry> passes = {{0, 1u << 16}, {1, 1u << 16}};
    SortVertexLitPasses(passes, objects, true);
    EXPECT_EQ(1u, passes[0].objectIndex);
    // Transparent: farthest first before any state key.
    objects[0].sortDistance = -9.0F;
    // Sort distances are negative, so ascending order puts -9 before -2. Object 0 now comes first
    // although its batch key is the larger one, and the previous sort had left it second.
    objects[1].sortDistance = -2.0F;
    SortVertexLitPasses(passes, objects, false);
    EXPECT_EQ(0u, passes[0].objectIndex);
}

TEST(VertexLitLoopTest, VertexPathDrawsVertexPassesWithTheObjectsLights)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    camera->SetRenderingPath(kRenderPathVertexLit);
    Material* vertexLit = scope.MakeMaterial();
    vertexLit->SetShader(scope.MakeShader(
        "Shader \"Test/VertexLit\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } Color (1,1,1,1) } } }"));
    Material* forwardOnly = scope.MakeMaterial();
    forwardOnly->SetShader(scope.MakeShader(
        "Shader \"Test/ForwardOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } Color (1,1,1,1) } } }"));
    scope.MakeRenderer("lit", Vector3f(0, 0, 5), vertexLit);
    scope.MakeRenderer("forward", Vector3f(0, 0, 6), forwardOnly);
    TestBoxRenderer* unlit = scope.MakeRenderer("unlit", Vector3f(0, 0, 7), scope.MakeMaterial());
    Light* light = scope.MakeLight(kLightPoint, Vector3f(0, 1, 5), 1.0F);
    // The light sits 1 unit from the centre of the lit object, well inside the range of 4.
    light->SetRange(4.0F);
    light->SetColor(ColorRGBAf(1, 0, 0, 1));
    scope.Device().ClearCalls();
    RenderOneFrame();
    std::vector<std::string> drawn = VertexLitDraws(scope.Device());
    // Sorting the names keeps the check independent of draw order. The object whose only pass is
    // ForwardBase must be absent.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ((std::vector<std::string>{"lit", "unlit"}), drawn);

    // Alone, the lit object leaves its light as the device's first fixed-function light.
    scope.Destroy(&unlit->GetGameObject());
    BuiltinShaderValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Zeroed because the first frame may have left the same red here; only a value written by the
    // second frame can pass.
    values.Vec(kShaderVecLight0Diffuse) = BuiltinVector{0, 0, 0, 0};
    RenderOneFrame();
    const BuiltinVector& diffuse = values.Vec(kShaderVecLight0Diffuse);
    EXPECT_EQ(1.0F, diffuse.x);
    EXPECT_EQ(0.0F, diffuse.y);
}
