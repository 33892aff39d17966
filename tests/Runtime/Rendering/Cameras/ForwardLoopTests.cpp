// The forward loop: which passes are drawn, the sort orders, and whole camera renders on
// the recording device (opaque before transparent, far-to-near transparency, replacement
// and zero-scale objects skipped).
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Gives the names of the drawn objects in the order recorded. A call such as "Draw wall 0" yields
// "wall": the name starts at character 5 and ends at the next space, so object names in these
// tests must not contain spaces.
std::vector<std::string> Draws(RecordingGfxDevice& device)
{
    std::vector<std::string> out;
    // rfind with position 0 can match at the start only, which makes it a prefix test.
    for (const std::string& call : device.Calls())
        if (call.rfind("Draw ", 0) == 0)
            out.push_back(call.substr(5, call.find(' ', 5) - 5));
    return out;
}
} // namespace

TEST(ForwardLoopTest, PassSelectionTable)
{
    struct Case
    {
        int options, required, kind;
        bool lightmapped, rgbm, fallback, addLights, expected;
    };
    // Three rules show in the rows. An additive pass needs additive lights. A required option bit
    // must be present in the options, so required 1 with options 0 is refused. With the fallback
    // on, the forward base pass gives way to one of the vertex kinds, picked by the lightmap: none
    // gives Vertex, a plain one VertexLM and an RGBM one VertexLMRGBM.
    const Case cases[] = {
        {0, 0, kPassAlways, false, false, false, false, true},
        {0, 0, kPassForwardBase, false, false, false, false, true},
        {0, 0, kPassForwardAdd, false, false, false, false, false},
        {0, 0, kPassForwardAdd, false, false, false, true, true},
        {0, 0, kPassVertex, false, false, false, false, false},
        {0, 1, kPassForwardBase, false, false, false, false, false}, // soft vegetation off
        {1, 1, kPassForwardBase, false, false, false, false, true},
        {0, 0, kPassVertex, false, false, true, false, true},
        {0, 0, kPassVertex, true, false, true, false, false},
        {0, 0, kPassVertexLM, true, false, true, false, true},
        {0, 0, kPassVertexLM, true, true, true, false, false},
        {0, 0, kPassVertexLMRGBM, true, true, true, false, true},
        {0, 0, kPassForwardBase, false, false, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ShouldRenderForwardPass(c.options, c.required, c.kind, c.lightmapped, c.rgbm, c.fallback,
                                                      c.addLights))
            << c.kind << " " << c.required << " " << c.fallback;
}

TEST(ForwardLoopTest, SortOrders)
{
    // All four share a queue, so that the finer sort criteria decide.
    RenderObjectList objects(4);
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i].queue = 2000;
    objects[0].staticBatchKey = 5;
    objects[1].staticBatchKey = 9;
    objects[2].sortingLayer = -1;
    objects[3].sortingOrder = 2;
    // Each entry is an object index and a packed word in which bit 24 marks the first pass of its
    // object.
    std::vector<RenderPassEntry> passes = {{0, 1u << 24}, {1, 1u << 24}, {2, 1u << 24}, {3, 1u << 24}};
    SortForwardPasses(passes, objects, true);
    // Object 2 leads with sorting layer -1 and object 3 trails with sorting order 2. Objects 0 and
    // 1 tie on both, and there the larger static batch key goes first: 9 before 5.
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 0, 3}),
              (std::vector<uint32_t>{passes[0].objectIndex, passes[1].objectIndex, passes[2].objectIndex,
                                     passes[3].objectIndex}));
    // Transparent: farthest first; at equal distance the first pass of its object leads.
    RenderObjectList transparent(3);
    for (auto& entry : transparent)
        entry.queue = 3000;
    // Sort distances are negative, so the farthest object has the smallest value: -9 comes before
    // -4.
    transparent[0].sortDistance = -4.0F;
    transparent[1].sortDistance = -9.0F;
    transparent[2].sortDistance = -4.0F;
    std::vector<RenderPassEntry> tpasses = {{0, 0}, {1, 1u << 24}, {2, 1u << 24}};
    SortForwardPasses(tpasses, transparent, false);
    EXPECT_EQ(1u, tpasses[0].objectIndex);
    // Objects 0 and 2 tie at -4. Object 2 has bit 24 set and object 0 does not, so 2 goes first in
    // spite of its higher index.
    EXPECT_EQ(2u, tpasses[1].objectIndex);
    EXPECT_EQ(0u, tpasses[2].objectIndex);
}

TEST(ForwardLoopTest, CameraDrawsOpaqueNearToFarThenTransparentFarToNear)
{
    RenderingScope scope;
    scope.MakeCamera("camera", Vector3f::zero);
    Material* opaque = scope.MakeMaterial();
    Material* glass = scope.MakeMaterial("Transparent");
    scope.MakeRenderer("glassNear", Vector3f(0, 0, 4), glass);
    scope.MakeRenderer("glassFar", Vector3f(0, 0, 12), glass);
    scope.MakeRenderer("wallFar", Vector3f(0, 0, 20), opaque);
    scope.MakeRenderer("wallNear", Vector3f(0, 0, 6), opaque);
    scope.MakeRenderer("behind", Vector3f(0, 0, -20), opaque);
    TestBoxRenderer* flat = scope.MakeRenderer("flat", Vector3f(0, 0, 8), opaque);
    // A zero scale leaves nothing to draw. At depth 8 the object would otherwise show up between
    // the two walls.
    static_cast<Transform*>(flat->GetGameObject().GetTransform())->SetLocalScale(Vector3f(0, 0, 0));
    // Drops what the setup recorded, so that the list holds this one frame.
    scope.Device().ClearCalls();
    RenderOneFrame();
    // glassNear at depth 4 is nearer than both walls and still comes last: the stage outranks
    // distance, and distance sorts within a stage.
    EXPECT_EQ((std::vector<std::string>{"wallNear", "wallFar", "glassFar", "glassNear"}), Draws(scope.Device()));
}

// While the target is a back buffer that is not drawn no pass is drawn, each draw left out
// reaches its renderer, and the next frame drawn is drawn whole.
TEST(ForwardLoopTest, PassesToABackBufferNotDrawnAreLeftOut)
{
    RenderingScope scope;
    scope.MakeCamera("camera", Vector3f::zero);
    Material* opaque = scope.MakeMaterial();
    Material* glass = scope.MakeMaterial("Transparent");
    TestBoxRenderer* wall = scope.MakeRenderer("wall", Vector3f(0, 0, 6), opaque);
    TestBoxRenderer* pane = scope.MakeRenderer("pane", Vector3f(0, 0, 4), glass);
    // Makes the device report a target that is not drawn; both stages have one renderer to be told
    // about it.
    scope.Device().skipsDrawing = true;
    scope.Device().ClearCalls();
    RenderOneFrame();
    EXPECT_TRUE(Draws(scope.Device()).empty());
    EXPECT_EQ(wall->skippedRenders, 1);
    EXPECT_EQ(pane->skippedRenders, 1);

    scope.Device().skipsDrawing = false;
    scope.Device().ClearCalls();
    RenderOneFrame();
    EXPECT_EQ((std::vector<std::string>{"wall", "pane"}), Draws(scope.Device()));
    // Still 1 from the frame before: a pass that is drawn does not count as skipped.
    EXPECT_EQ(wall->skippedRenders, 1);

    // While every renderer says a skipped draw leaves it as it is, the frame tells none of
    // them; one that keeps state from it makes the stage tell them all again.
    wall->skipKeepsState = true;
    pane->skipKeepsState = true;
    scope.Device().skipsDrawing = true;
    RenderOneFrame();
    // The counts stand still although this frame was skipped too, because both renderers now
    // declare that a skip changes nothing for them.
    EXPECT_EQ(wall->skippedRenders, 1);
    EXPECT_EQ(pane->skippedRenders, 1);
    // The new renderer does not set skipKeepsState and joins wall in the opaque stage.
    TestBoxRenderer* back = scope.MakeRenderer("back", Vector3f(0, 0, 7), opaque);
    RenderOneFrame();
    // Goes from 1 to 2 although wall's own flag is still set: the choice is made for a whole
    // stage, so one renderer that needs telling gets its neighbours told as well.
    EXPECT_EQ(wall->skippedRenders, 2);
    EXPECT_EQ(back->skippedRenders, 1);
    EXPECT_EQ(pane->skippedRenders, 1) << "the transparent stage's renderers all keep their state";
    scope.Device().skipsDrawing = false;
    scope.Device().ClearCalls();
    RenderOneFrame();
    // Near to far for the opaque pair at 6 and 7, then the pane, which is nearest of all but
    // transparent.
    EXPECT_EQ((std::vector<std::string>{"wall", "back", "pane"}), Draws(scope.Device()));
}

TEST(ForwardLoopTest, CustomQueueDecidesTheStage)
{
    RenderingScope scope;
    scope.MakeCamera("camera", Vector3f::zero);
    Material* at2500 = scope.MakeMaterial();
    // The two queues differ by one and lie on either side of the boundary between the stages.
    at2500->SetCustomRenderQueue(2500);
    Material* at2501 = scope.MakeMaterial();
    at2501->SetCustomRenderQueue(2501);
    scope.MakeRenderer("late", Vector3f(0, 0, 3), at2501);
    scope.MakeRenderer("early", Vector3f(0, 0, 9), at2500);
    scope.Device().ClearCalls();
    RenderOneFrame();
    // "late" is at depth 3 and "early" at 9, so near-to-far order alone would give the reverse;
    // the queue decides.
    EXPECT_EQ((std::vector<std::string>{"early", "late"}), Draws(scope.Device()));
}

TEST(ForwardLoopTest, LODFadeKeyword)
{
    RenderingScope scope;
    const int keyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    // The first argument decides the keyword: 0.999 counts as not fading and leaves it off, while
    // 0.5 turns it on.
    SetObjectScaleAndLODFade(0.999F, 1.0F);
    EXPECT_FALSE(GlobalShaderKeywords().IsEnabled(keyword));
    SetObjectScaleAndLODFade(0.5F, 2.0F);
    EXPECT_TRUE(GlobalShaderKeywords().IsEnabled(keyword));
    // The second argument reaches the shader in the w component unchanged.
    EXPECT_EQ(2.0F, GetGfxDevice().GetBuiltinParamValues().instanceScale.w);
    // Keywords are global state, so the fade is switched off again for the tests that follow.
    SetObjectScaleAndLODFade(0.999F, 1.0F);
}

TEST(ForwardLoopTest, IntermediateRendererSortingKeyPlacesItAmongTheSceneTransparents)
{
    // A one-frame mesh that logs its draw as a scene renderer does.
    class LoggingMesh : public IntermediateRendererMesh
    {
    public:
        explicit LoggingMesh(RecordingGfxDevice& device) : m_Device(device) {}
        // Asking for the vertex buffer stands in for the draw. The logged text has the form that
        // Draws parses, so this renderer appears in the list as "canvas".
        VBO* GetSharedVBO(uint32_t) override
        {
            m_Device.Log("Draw canvas 0");
            return nullptr;
        }
        int GetSubMeshCount() const override { return 1; }
        SubMeshRange GetSubMesh(int) const override { return {}; }
        // Real bounds around the origin, which the matrix moves in front of the camera, keep the
        // mesh from being culled.
        AABB GetLocalBounds() const override { return AABB(Vector3f::zero, Vector3f(1, 1, 1)); }

    private:
        RecordingGfxDevice& m_Device;
    };
    struct Case
    {
        // The upper 16 bits hold the sorting order and the lower 16 the layer value, each read as
        // signed. So 1 << 16 is order 1, 0xFFFF << 16 is order -1 and 0xFFFF is layer -1.
        uint32_t key;
        std::vector<std::string> draws;
    };
    // The one-frame renderer is the nearest: by distance alone it comes last; a higher
    // order puts it after, a lower order (negative) or lower layer value before the others.
    const Case cases[] = {
        {0u, {"far", "near", "canvas"}},
        {1u << 16, {"far", "near", "canvas"}},
        {0xFFFFu << 16, {"canvas", "far", "near"}},
        {0xFFFFu, {"canvas", "far", "near"}},
    };
    for (const Case& c : cases)
    {
        // A new scope for each key, so that no renderer of an earlier case is drawn again.
        RenderingScope scope;
        Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
        Material* glass = scope.MakeMaterial("Transparent");
        scope.MakeRenderer("near", Vector3f(0, 0, 6), glass);
        scope.MakeRenderer("far", Vector3f(0, 0, 12), glass);
        // The renderer gets a pointer to this local, which therefore has to live until the frame
        // below is rendered.
        LoggingMesh mesh(scope.Device());
        Matrix4x4f matrix;
        // Depth 3, in front of the scene objects at 6 and 12.
        matrix.SetTranslate(Vector3f(0, 0, 3));
        MeshIntermediateRenderer* canvas =
            DrawMeshIntermediate(matrix, &mesh, glass->GetInstanceID(), 0, false, false, 0, camera);
        // Set before the frame, since sorting happens while it renders; the pointer is not used
        // afterwards, as the renderer lasts one frame.
        canvas->SetSortingKey(c.key);
        scope.Device().ClearCalls();
        RenderOneFrame();
        EXPECT_EQ(c.draws, Draws(scope.Device())) << "key " << c.key;
    }
}
