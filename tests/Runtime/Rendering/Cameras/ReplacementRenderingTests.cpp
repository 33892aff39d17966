// Replacement-shader drawing on the recording device: the replacement sub-shader chosen by
// the object's "RenderType" value (or sub-shader 0 without a tag), objects without a match
// left out, and the draw order (sub-shader, then nearest first).
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Loops/ReplacementRendering.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Sub-shader 0 draws once for "Opaque", sub-shader 1 twice for "TransparentCutout".
const char* const kReplacementShaderText = R"(Shader "Test/Replacement" {
  SubShader { Tags { "RenderType" = "Opaque" } Pass { Color (1,0,0,1) } }
  SubShader { Tags { "RenderType" = "TransparentCutout" } Pass { Color (0,1,0,1) } Pass { Color (0,0,1,1) } }
})";

std::string ReplacementTaggedShader(const char* type)
{
    return std::string("Shader \"Test/") + type + "\" { SubShader { Tags { \"RenderType\" = \"" + type +
           "\" } Pass { Color (1,1,1,1) } } }";
}

std::vector<std::string> ReplacementDraws(RecordingGfxDevice& device)
{
    std::vector<std::string> out;
    for (const std::string& call : device.Calls())
        if (call.rfind("Draw ", 0) == 0)
            out.push_back(call.substr(5, call.find(' ', 5) - 5));
    return out;
}
} // namespace

TEST(ReplacementRenderingTest, SubShaderFollowsTheRenderTypeTagAndUnmatchedObjectsAreSkipped)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    auto material = [&](const char* type) {
        Material* m = scope.MakeMaterial();
        m->SetShader(scope.MakeShader(ReplacementTaggedShader(type).c_str()));
        return m;
    };
    Material* opaque = material("Opaque");
    scope.MakeRenderer("far", Vector3f(0, 0, 9), opaque);
    scope.MakeRenderer("near", Vector3f(0, 0, 2), opaque);
    scope.MakeRenderer("cutout", Vector3f(0, 0, 1), material("TransparentCutout"));
    scope.MakeRenderer("glass", Vector3f(0, 0, 4), material("Transparent"));
    scope.MakeRenderer("untagged", Vector3f(0, 0, 5), scope.MakeMaterial());
    Shader* replacement = scope.MakeShader(kReplacementShaderText);
    RenderOneFrame();

    CullResults results;
    camera->Cull(results);
    GetRenderManager().SetCurrentCamera(camera);
    struct Case
    {
        const char* tag;
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        // Opaque sub-shader first (nearest first), then the cutout's two passes.
        {"RenderType", {"near", "far", "cutout", "cutout"}},
        // Without a tag every object draws with sub-shader 0, nearest first.
        {"", {"cutout", "near", "glass", "untagged", "far"}},
    };
    for (const Case& c : cases)
    {
        scope.Device().ClearCalls();
        RenderNodesWithShader(results, *replacement, c.tag);
        EXPECT_EQ(c.draws, ReplacementDraws(scope.Device())) << "tag '" << c.tag << "'";
    }
    GetRenderManager().SetCurrentCamera(nullptr);
}

TEST(ReplacementRenderingTest, ItemsSortByLayerAndOrderBeforeDistance)
{
    RenderingScope scope;
    Shader* replacement = scope.MakeShader(kReplacementShaderText);
    Material* material = scope.MakeMaterial();
    std::vector<VisibleNode> nodes(3);
    std::vector<ShaderReplacementItem> items;
    // (layer, order) words: node 0 (0, 1), node 1 (-1, 5), node 2 (0, 0); node 2 the farthest.
    const uint32_t words[3] = {1u << 16, 0xFFFFu | (5u << 16), 0u};
    const float distances[3] = {-1.0F, -2.0F, -30.0F};
    for (int i = 0; i < 3; ++i)
        AddShaderReplacementItem(items, distances[i], material, *replacement, false, -1, nodes[size_t(i)], 0, words[i], 0);
    ASSERT_EQ(3u, items.size());
    DrawShaderReplacementItems(Matrix4x4f::identity, items);
    EXPECT_EQ(&nodes[1], items[0].node);
    EXPECT_EQ(&nodes[2], items[1].node);
    EXPECT_EQ(&nodes[0], items[2].node);
}
