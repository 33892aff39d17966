// Renderers and the renderer scene: scene membership through the update list, node
// removal and its deferral, visibility notifications, lightmap indices, sorting keys,
// property blocks (which never write the shared material and hash names with values), and
// the renderer animation bindings.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RendererAnimationBinding.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

// Switching off and on before the update must neither lose the pending renderer nor queue it
// twice, since a second entry would give it two nodes and draw it twice.
TEST(RendererTest, DisableAndEnableBeforeTheUpdateGivesOneNode)
{
    RenderingScope scope;
    Material* material = scope.MakeMaterial();
    TestBoxRenderer* renderer = scope.MakeRenderer("box", Vector3f::zero, material);
    // Taken while the new renderer is still waiting in the update list, so its node isn't counted
    // yet and the update should add exactly one.
    const size_t before = GetRendererScene().GetNodeCount();
    renderer->SetEnabled(false);
    renderer->SetEnabled(true);
    UpdateAllRenderers();
    EXPECT_EQ(before + 1, GetRendererScene().GetNodeCount());
    EXPECT_NE(kInvalidSceneHandle, renderer->GetSceneHandle());
    // Once in the scene, and outside a camera loop, the renderer leaves at once: the handle is
    // invalid and the count is back without another update.
    renderer->SetEnabled(false);
    EXPECT_EQ(kInvalidSceneHandle, renderer->GetSceneHandle());
    EXPECT_EQ(before, GetRendererScene().GetNodeCount());
}

// A handle is a position in the node array. Removing a node fills its place with the last one, so
// the moved renderer must be told its new handle or it would later remove somebody else's node.
TEST(RendererTest, RemovingANodeMovesTheLastOneAndUpdatesItsHandle)
{
    RenderingScope scope;
    Material* material = scope.MakeMaterial();
    TestBoxRenderer* a = scope.MakeRenderer("a", Vector3f::zero, material);
    TestBoxRenderer* b = scope.MakeRenderer("b", Vector3f::zero, material);
    TestBoxRenderer* c = scope.MakeRenderer("c", Vector3f::zero, material);
    UpdateAllRenderers();
    // Saved before the removal, since the renderer loses its handle when it is disabled.
    const SceneHandle first = a->GetSceneHandle();
    a->SetEnabled(false);
    // The last renderer now has the removed one's handle, and the node at that position points
    // back to it, so both directions agree.
    EXPECT_EQ(first, c->GetSceneHandle());
    EXPECT_EQ(c, GetRendererScene().GetNode(first).renderer);
    EXPECT_NE(kInvalidSceneHandle, b->GetSceneHandle());

    LogCapture log;
    // -1 and the node count are the values just outside the valid range on either side. Each
    // returns null and logs its own error.
    EXPECT_EQ(nullptr, GetRendererScene().RemoveNode(-1));
    EXPECT_EQ(nullptr, GetRendererScene().RemoveNode(SceneHandle(GetRendererScene().GetNodeCount())));
    EXPECT_EQ(2, log.Count("Invalid SceneHandle"));
}

// Taking a node out during the loop would move another into its place while culled indices still
// refer to the old order, so the removal waits until the loop has ended.
TEST(RendererTest, RemovalFromInsideWillRenderObjectWaitsForTheCameraLoop)
{
    RenderingScope scope;
    scope.MakeCamera("camera", Vector3f::zero);
    Material* material = scope.MakeMaterial();
    TestBoxRenderer* renderer = scope.MakeRenderer("box", Vector3f(0, 0, 5), material);
    TestHookComponent* hook = scope.AttachHook(&renderer->GetGameObject());
    size_t countInside = 0;
    hook->onWillRenderObject = [&](TestHookComponent&) {
        renderer->SetEnabled(false);
        countInside = GetRendererScene().GetNodeCount();
    };
    // The node must be in the scene before the count is taken and before the frame, or there would
    // be nothing to remove.
    UpdateAllRenderers();
    const size_t before = GetRendererScene().GetNodeCount();
    scope.Device().ClearCalls();
    RenderOneFrame();
    // Inside the hook the renderer is already disabled, yet the scene still holds as many nodes as
    // before. The drop by one is seen only after the frame.
    EXPECT_EQ(before, countInside);
    EXPECT_EQ(before - 1, GetRendererScene().GetNodeCount());
    // The renderer still drew in the frame it was culled in.
    EXPECT_EQ(1, scope.Device().CountCalls("Draw box"));
}

TEST(RendererTest, VisibilityNotificationsAreSentOncePerChange)
{
    RenderingScope scope;
    // Both cameras see the box, so a message sent per camera instead of per change would count 2
    // after the first frame.
    scope.MakeCamera("one", Vector3f::zero, 0.0F);
    scope.MakeCamera("two", Vector3f::zero, 1.0F);
    Material* material = scope.MakeMaterial();
    TestBoxRenderer* renderer = scope.MakeRenderer("box", Vector3f(0, 0, 5), material);
    TestHookComponent* hook = scope.AttachHook(&renderer->GetGameObject());
    RenderOneFrame();
    EXPECT_EQ(1, hook->becameVisible);
    EXPECT_TRUE(renderer->IsVisibleInAnyCamera());
    // A second frame with nothing changed sends no further message.
    RenderOneFrame();
    EXPECT_EQ(1, hook->becameVisible);
    renderer->GetGameObject().GetTransform();
    // Puts the box behind both cameras, which look along positive z from the origin.
    static_cast<Transform*>(renderer->GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, -50));
    RenderOneFrame(); // not seen in this frame
    EXPECT_EQ(0, hook->becameInvisible);
    RenderOneFrame(); // the start of the next frame reports it
    EXPECT_EQ(1, hook->becameInvisible);
    EXPECT_FALSE(renderer->IsVisibleInAnyCamera());

    // Returning to view counts as a new change, so the message comes a second time.
    static_cast<Transform*>(renderer->GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, 5));
    RenderOneFrame();
    EXPECT_EQ(2, hook->becameVisible);
    // Disabling a visible renderer reports it at once, with no frame needed in between.
    renderer->SetEnabled(false);
    EXPECT_EQ(2, hook->becameInvisible);
}

TEST(RendererTest, LightmapIndexAndSortingKey)
{
    RenderingScope scope;
    TestBoxRenderer* renderer = scope.MakeRenderer("box", Vector3f::zero, nullptr);
    LogCapture log;
    // An index of 256 is refused with an error, and the renderer stays at -1, the value for no
    // lightmap.
    renderer->SetLightmapIndex(256);
    EXPECT_EQ(-1, renderer->GetLightmapIndex());
    EXPECT_TRUE(log.Contains("Lightmap index must be less than 256"));
    // 254 is a stored index, but one that doesn't make the renderer lightmapped. The two questions
    // are therefore separate, and code must not use one for the other; an ordinary index such as 3
    // answers yes to lightmapped.
    renderer->SetLightmapIndex(254);
    EXPECT_TRUE(renderer->HasLightmapIndex());
    EXPECT_FALSE(renderer->IsLightmapped());
    renderer->SetLightmapIndex(3);
    EXPECT_TRUE(renderer->IsLightmapped());
    // The order fills the key's upper 16 bits. -1 becomes 0xFFFF there, and the lower half stays
    // 0, giving 0xFFFF0000.
    renderer->SetSortingOrder(-1);
    EXPECT_EQ(0xFFFF0000u, renderer->GetSortingKey());
}

TEST(RendererTest, PropertyBlocksNeverChangeTheSharedMaterial)
{
    RenderingScope scope;
    // The pass reads its colour from the property, so the block's value matters to the applied
    // state and not just to the stored sheet.
    Shader* shader = scope.MakeShader(
        "Shader \"Test/Tint\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } SubShader { Pass { Color [_Color] } } }");
    Material* material = scope.MakeMaterial();
    material->SetShader(shader);
    const int color = PropertyNameToID("_Color");
    TestBoxRenderer* a = scope.MakeRenderer("a", Vector3f::zero, material);
    TestBoxRenderer* b = scope.MakeRenderer("b", Vector3f::zero, material);
    a->GetPropertyBlock().SetVector(color, Vector4f(1, 0, 0, 1));
    // The block was edited through a reference, which the renderer can't notice by itself, so it
    // has to be told.
    a->PropertyBlockChanged();
    // Taken after the block was filled and before it is applied, so it would reveal a write to the
    // shared material during the apply.
    const uint32_t hashBefore = material->GetPropertiesHash();

    // Returns a separate sheet for this draw, with the red override in it, while the material
    // keeps its white and its hash.
    const ShaderLang::PropertySheet* perDraw = a->ApplyCustomProperties(*material, shader, 0);
    ASSERT_NE(nullptr, perDraw);
    EXPECT_EQ(Vector4f(1, 0, 0, 1), *perDraw->GetVector(color));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), *material->GetOrBuildProperties().GetVector(color));
    EXPECT_EQ(hashBefore, material->GetPropertiesHash());
    // The second renderer shares the material but has no block, so it gets null: no sheet of its
    // own is made for it.
    EXPECT_EQ(nullptr, b->ApplyCustomProperties(*material, shader, 0));
    // A pass applied for a renderer with a block leaves the material as it was.
    scope.Device().ClearCalls();
    // Goes one step further than building the sheet and applies the pass with it; the shared
    // colour must still be white afterwards.
    EXPECT_NE(nullptr, a->SetPassWithCustomProperties(*material, 0, shader, 0));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), *material->GetOrBuildProperties().GetVector(color));
}

TEST(RendererTest, PropertyBlockTexturesReachTheDrawCopyOnly)
{
    // Used by fixed-function state, and only declared (a program that reads it names its
    // uniforms to the device alone, as the sprite shader's GLSL does).
    const char* const shaders[] = {
        "Shader \"Test/Tex\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} } "
        "SubShader { Pass { SetTexture [_MainTex] { combine texture } } } }",
        "Shader \"Test/ProgramTex\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} } SubShader { Pass { } } }",
    };
    // Each shader text runs in a scope of its own, so the second starts with fresh objects and not
    // with the first one's material.
    for (const char* text : shaders)
    {
        RenderingScope scope;
        Shader* shader = scope.MakeShader(text);
        Material* material = scope.MakeMaterial();
        material->SetShader(shader);
        const int mainTex = PropertyNameToID("_MainTex");
        const ShaderLang::TextureProperty* shared = material->GetOrBuildProperties().FindTextureProperty(mainTex);
        ASSERT_NE(nullptr, shared) << text;
        // Stored as a plain id before the override, for comparison once the draw copy has been
        // made.
        const TextureID sharedID = shared->texEnv->GetTextureID();
        TestBoxRenderer* renderer = scope.MakeRenderer("sprite", Vector3f::zero, material);
        // The number stands for no texture made here. Ids are only passed on and compared, so any
        // value unlike the default texture's will do.
        renderer->GetPropertyBlock().SetTexture(mainTex, kTexDim2D, 4242u);
        renderer->PropertyBlockChanged();

        const ShaderLang::PropertySheet* perDraw = renderer->ApplyCustomProperties(*material, shader, 0);
        ASSERT_NE(nullptr, perDraw) << text;
        const ShaderLang::TextureProperty* drawn = perDraw->FindTextureProperty(mainTex);
        ASSERT_NE(nullptr, drawn);
        // The override is in the copy, and the material still names its own texture. A copy that
        // shared its texture entry with the material would fail the second check.
        EXPECT_EQ(TextureID(4242u), drawn->texEnv->GetTextureID()) << text;
        EXPECT_EQ(sharedID, material->GetOrBuildProperties().FindTextureProperty(mainTex)->texEnv->GetTextureID());
    }
}

// Equal hashes are meant to stand for equal blocks, so the hash has to change with the property's
// name as well as with its value.
TEST(RendererTest, PropertyBlockHashCoversNamesAndValues)
{
    RenderingScope scope;
    TestBoxRenderer* a = scope.MakeRenderer("a", Vector3f::zero, nullptr);
    TestBoxRenderer* b = scope.MakeRenderer("b", Vector3f::zero, nullptr);
    TestBoxRenderer* c = scope.MakeRenderer("c", Vector3f::zero, nullptr);
    // 0 is the hash of a renderer without properties, and clearing the block at the end must
    // return to it.
    EXPECT_EQ(0u, a->GetCustomPropertiesHash());
    a->GetPropertyBlock().SetFloat(PropertyNameToID("_First"), 2.0F);
    a->PropertyBlockChanged();
    b->GetPropertyBlock().SetFloat(PropertyNameToID("_Second"), 2.0F);
    b->PropertyBlockChanged();
    c->GetPropertyBlock().SetFloat(PropertyNameToID("_First"), 2.0F);
    c->PropertyBlockChanged();
    // The same value 2 under two names must differ, or the two renderers would look
    // interchangeable. The same name and value on separate renderers must match.
    EXPECT_NE(a->GetCustomPropertiesHash(), b->GetCustomPropertiesHash());
    EXPECT_EQ(a->GetCustomPropertiesHash(), c->GetCustomPropertiesHash());
    // Now only the value differs, from 2 to 3 under the same name, and the hash has to follow.
    c->GetPropertyBlock().SetFloat(PropertyNameToID("_First"), 3.0F);
    c->PropertyBlockChanged();
    EXPECT_NE(a->GetCustomPropertiesHash(), c->GetCustomPropertiesHash());
    a->ClearPropertyBlock();
    EXPECT_EQ(0u, a->GetCustomPropertiesHash());
}

TEST(IntermediateRendererTest, ListsClampSubmeshAndLayerBelongToTheirCameraAndPassPropertyBlocksOn)
{
    // The smallest mesh that serves: two submeshes, so 0 and 1 are valid indices, a box for
    // culling, and no vertex data, so nothing is really drawn.
    class TwoSubmeshMesh : public IntermediateRendererMesh
    {
    public:
        VBO* GetSharedVBO(uint32_t) override { return nullptr; }
        int GetSubMeshCount() const override { return 2; }
        SubMeshRange GetSubMesh(int) const override { return {}; }
        AABB GetLocalBounds() const override { return AABB(Vector3f::zero, Vector3f(1, 1, 1)); }
    };
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    TwoSubmeshMesh mesh;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0, 0, 5));
    // Asks for layer 40 and submesh 2, both too large. Each falls back to 0, not to the nearest
    // valid value, which for the submesh would be 1; the mask is then 1 << 0 = 1.
    MeshIntermediateRenderer* clamped = DrawMeshIntermediate(matrix, &mesh, 0, 40, false, false, 2, camera);
    EXPECT_EQ(0, clamped->GetSubMeshIndex());
    EXPECT_EQ(0, clamped->GetLayer());
    EXPECT_EQ(1u, clamped->GetLayerMask());
    // The layer is valid this time, and the submesh is too small instead of too large; -1 also
    // becomes 0.
    MeshIntermediateRenderer* negative = DrawMeshIntermediate(matrix, &mesh, 0, 3, false, false, -1, camera);
    EXPECT_EQ(0, negative->GetSubMeshIndex());
    // Each renderer is entered twice: in the list of the camera it was made for and among the
    // mesh's users.
    EXPECT_EQ(2u, camera->GetIntermediateRenderers().GetRendererCount());
    EXPECT_EQ(2u, mesh.GetIntermediateUsers().Size());

    CullResults results;
    camera->Cull(results);
    // The matrix places both at z = 5 in front of the camera, so both pass the cull, under the
    // list for the camera's own intermediate renderers.
    EXPECT_EQ(2u, results.visibleIndices[kNodeListCameraIntermediate].size());
    // Rendering normally empties the camera's list. The keep flag leaves both renderers in it, so
    // they can be culled and drawn again.
    camera->Render(results, kRenderFlagSetupTarget | kRenderFlagKeepIntermediateRenderers);
    EXPECT_EQ(2u, camera->GetIntermediateRenderers().GetRendererCount());
    CullResults again;
    camera->Cull(again);
    // Without the flag they last until the end of this render. They also leave the mesh's user
    // list, so the mesh holds no entry for a renderer that is gone.
    camera->Render(again, kRenderFlagSetupTarget);
    EXPECT_EQ(0u, camera->GetIntermediateRenderers().GetRendererCount());
    EXPECT_EQ(0u, mesh.GetIntermediateUsers().Size());

    // A renderer with a property block hands it to the device before it draws: one entry
    // (id, kind, first vector) per property, a float widened to a vector, a texture by id.
    MaterialPropertyBlock block;
    block.AddFloat(PropertyNameToID("_Cutoff"), 0.25F);
    block.AddTexture(PropertyNameToID("_MainTex"), kTexDim2D, 42);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    block.AddMatrix(PropertyNameToID("_Warp"), scale);
    // The using declaration makes the setter callable from the test, with its behaviour unchanged.
    class BlockRenderer : public MeshIntermediateRenderer
    {
    public:
        using BaseRenderer::SetCustomProperties;
    };
    BlockRenderer withBlock;
    withBlock.SetMesh(&mesh, 0);
    withBlock.SetCustomProperties(&block);
    withBlock.Render(0, ChannelAssigns());
    // Three integers per property, where the last is the index of its first vector. The float
    // takes vector 0, the texture vector 1, and the matrix starts at 2.
    const std::vector<int32_t> entries = {PropertyNameToID("_Cutoff"),  kMaterialPropertyEntryVector,  0,
                                          PropertyNameToID("_MainTex"), kMaterialPropertyEntryTexture, 1,
                                          PropertyNameToID("_Warp"),    kMaterialPropertyEntryMatrix,  2};
    EXPECT_EQ(entries, scope.Device().GetMaterialInts());
    const std::vector<float>& vectors = scope.Device().GetMaterialVectors();
    // One vector for the float, one for the texture and four for the matrix make 6, or 24 floats.
    ASSERT_EQ(size_t(6 * 4), vectors.size());
    // The float fills the first component and zeros the rest; the texture's id 42 travels the same
    // way, as a float.
    EXPECT_EQ((std::vector<float>{0.25F, 0, 0, 0, 42.0F, 0, 0, 0}),
              std::vector<float>(vectors.begin(), vectors.begin() + 8));
    // The remaining 16 floats are the matrix in its own storage order, with no transposing on the
    // way.
    EXPECT_EQ(std::vector<float>(scale.GetPtr(), scale.GetPtr() + 16),
              std::vector<float>(vectors.begin() + 8, vectors.end()));
    withBlock.SetMesh(nullptr, 0);
}

TEST(RendererAnimationBindingTest, MaterialSlotCurvesSwapMaterialsWithinTheCount)
{
    RenderingScope scope;
    // Fetched from the cache by its id, the route by which the binding has to be registered; the
    // class check below uses the same id.
    const IAnimationBinding* binding = GetAnimationBindingCache()->GetCustomBinding(kAnimationBindingRenderer);
    ASSERT_NE(nullptr, binding);
    EXPECT_EQ(kClassIDRenderer, GetAnimationBindingCache()->GetCustomBindingClass(kAnimationBindingRenderer));
    Material* first = scope.MakeMaterial();
    Material* second = scope.MakeMaterial();
    Material* swapped = scope.MakeMaterial();
    TestBoxRenderer* renderer = scope.MakeRenderer("box", Vector3f::zero, first);
    // The second slot has to exist before a material can be put into it. It also sets the limit
    // that index 2 exceeds further down.
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(second, 1);

    struct Case
    {
        const char* attribute;
        bool pptr;
        bool bound;
        uint32_t index;
    };
    // Index 2 is accepted although the renderer has two materials: generating sees only the name
    // and no renderer, so the count is checked when the curve is used. A negative index, a curve
    // that holds no object reference and the array's size are refused here.
    for (const Case& c :
         {Case{"m_Materials.Array.data[1]", true, true, 1}, Case{"m_Materials.Array.data[2]", true, true, 2},
          Case{"m_Materials.Array.data[-1]", true, false, 0}, Case{"m_Materials.Array.data[1]", false, false, 0},
          Case{"m_Materials.Array.size", true, false, 0}})
    {
        GenericBinding generic;
        ASSERT_EQ(c.bound, binding->GenerateBinding(c.attribute, c.pptr, generic)) << c.attribute;
        // The output is compared only for accepted names, since a refusal leaves it without
        // meaning.
        if (c.bound)
        {
            EXPECT_EQ(c.index, generic.attribute) << c.attribute;
        }
    }
    GenericBinding generic;
    ASSERT_TRUE(binding->GenerateBinding("m_Materials.Array.data[1]", true, generic));
    BoundCurve bound;
    // The result names the kind of object the curve delivers, here a material.
    EXPECT_EQ(kClassIDMaterial, binding->BindValue(*renderer, generic, bound));
    // The test sets the target itself, as reading and writing need the renderer and not just the
    // bound index.
    bound.targetObject = renderer;
    // Values of such curves are instance ids, so the id of the swapped material is what gets
    // written next.
    EXPECT_EQ(second->GetInstanceID(), binding->GetPPtrValue(bound));
    binding->SetPPtrValue(bound, swapped->GetInstanceID());
    EXPECT_EQ(swapped, renderer->GetMaterial(1).Get());
    // Index 2 lies beyond the two materials: reads nothing, writes nothing.
    ASSERT_TRUE(binding->GenerateBinding("m_Materials.Array.data[2]", true, generic));
    binding->BindValue(*renderer, generic, bound);
    // An index past the count reads as 0, no object. The write below is dropped too: the count
    // stays at 2 and slot 1 keeps its material, so a curve can't grow the array.
    EXPECT_EQ(0, binding->GetPPtrValue(bound));
    binding->SetPPtrValue(bound, first->GetInstanceID());
    EXPECT_EQ(2, renderer->GetMaterialCount());
    EXPECT_EQ(swapped, renderer->GetMaterial(1).Get());
}

TEST(RendererAnimationBindingTest, MaterialPropertyCurvesAnimateThePropertyBlock)
{
    RenderingScope scope;
    const IAnimationBinding* binding = GetAnimationBindingCache()->GetCustomBinding(kAnimationBindingRendererMaterial);
    ASSERT_NE(nullptr, binding);
    Shader* shader = scope.MakeShader("Shader \"Test/Props\" { Properties { _Tint (\"T\", Color) = (0.25,0.5,0.75,1) "
                                      "_Gloss (\"G\", Float) = 0.3 } SubShader { Pass { Color [_Tint] } } }");
    Material* material = scope.MakeMaterial();
    material->SetShader(shader);
    TestBoxRenderer* renderer = scope.MakeRenderer("box", Vector3f::zero, material);

    struct Case
    {
        const char* attribute;
        bool bound;
        uint32_t kind;
        uint32_t component;
    };
    // A one-letter suffix picks the component: r, g, b, a for colours, so .a gives 3 and .g gives
    // 1, and .z gives 2 for vectors. No suffix means a float. The offset name is accepted though
    // the test's shader lacks it, as names aren't matched against a shader here. An unknown
    // letter, two letters or another prefix are refused.
    for (const Case& c :
         {Case{"material._Tint.a", true, kRendererMaterialColor, 3},
          Case{"material._Tint.g", true, kRendererMaterialColor, 1},
          Case{"material._Offset.z", true, kRendererMaterialVector, 2},
          Case{"material._Gloss", true, kRendererMaterialFloat, 0}, Case{"material._Tint.q", false, 0, 0},
          Case{"material._Tint.rg", false, 0, 0}, Case{"m_Materials._Gloss", false, 0, 0}})
    {
        GenericBinding generic;
        ASSERT_EQ(c.bound, binding->GenerateBinding(c.attribute, false, generic)) << c.attribute;
        if (!c.bound)
            continue;
        // The attribute packs three things: the kind in the top two bits, the component in the
        // next two, and the name in the lower 28.
        EXPECT_EQ(c.kind, generic.attribute >> 30) << c.attribute;
        EXPECT_EQ(c.component, (generic.attribute >> 28) & 3u) << c.attribute;
    }
    // The same name that works for a float curve is refused for one that holds object references.
    GenericBinding pptrCurve;
    EXPECT_FALSE(binding->GenerateBinding("material._Gloss", true, pptrCurve));

    // Reading falls back to the material; writing goes to the property block, never the material.
    GenericBinding generic;
    ASSERT_TRUE(binding->GenerateBinding("material._Tint.g", false, generic));
    BoundCurve bound;
    EXPECT_EQ(kBoundValueFloat, binding->BindValue(*renderer, generic, bound));
    // Binding has turned the name into the property's id, held in the lower 28 bits of the target.
    // The mask leaves out the bits above it.
    EXPECT_EQ(uint32_t(PropertyNameToID("_Tint")) & 0x0FFFFFFFu, uint32_t(bound.target) & 0x0FFFFFFFu);
    bound.targetObject = renderer;
    // The block is still empty, so this is the green of the shader's default tint.
    EXPECT_FLOAT_EQ(0.5F, binding->GetFloatValue(bound));
    const uint32_t hashBefore = renderer->GetCustomPropertiesHash();
    binding->SetFloatValue(bound, 0.9F);
    // The read now finds the new value in the block ahead of the material, whose green stays at
    // 0.5.
    EXPECT_FLOAT_EQ(0.9F, binding->GetFloatValue(bound));
    // The write also has to refresh the block's hash, or the renderer would still look the same as
    // before the change.
    EXPECT_NE(hashBefore, renderer->GetCustomPropertiesHash());
    EXPECT_FLOAT_EQ(0.5F, material->GetColor(PropertyNameToID("_Tint")).g);
    ASSERT_TRUE(binding->GenerateBinding("material._Gloss", false, generic));
    binding->BindValue(*renderer, generic, bound);
    // The block exists by now but holds only the tint, so the fallback works per property: the
    // gloss still comes from the material.
    EXPECT_FLOAT_EQ(0.3F, binding->GetFloatValue(bound));
    // A name no property was registered under resolves to no property.
    generic.attribute = (kRendererMaterialFloat << 30) | 0x0ABCDEFu;
    binding->BindValue(*renderer, generic, bound);
    // All 28 bits set is what remains of id -1 after masking, the mark for no property. Reading it
    // gives 0 rather than failing.
    EXPECT_EQ(0x0FFFFFFFu, uint32_t(bound.target) & 0x0FFFFFFFu);
    EXPECT_EQ(0.0F, binding->GetFloatValue(bound));
}

TEST(RendererTest, PassesRequiringSoftVegetationFollowTheQualityLevel)
{
    RenderingScope scope;
    TestObjectScope objects;
    Material* material = scope.MakeMaterial();
    // Pass 0 has no requirement and pass 1 asks for soft vegetation, so only the second may react
    // to the setting.
    material->SetShader(scope.MakeShader("Shader \"Test/Vegetation\" { SubShader { Pass { } "
                                         "Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } } } }"));
    auto* quality = objects.Make<QualitySettings>();
    // The pass check takes its quality level from the manager context, so the test's own settings
    // have to be placed there first.
    SetManagerInContext(ManagerContext::kQualitySettings, quality);
    for (const bool soft : {false, true})
    {
        QualitySetting level;
        level.softVegetation = soft;
        // Replaces the whole list with a single level and selects it, index 0, so the flag just
        // set is the one in force.
        quality->SetQualitySettingsForLoading({level}, 0);
        EXPECT_TRUE(IsPassAllowedByQuality(0, *material)) << soft;
        // Allowed exactly when the level has the option: refused in the first round, allowed in
        // the second.
        EXPECT_EQ(soft, IsPassAllowedByQuality(1, *material));
    }
    // The shader has two passes, so index 2 names none and is refused, even though the last round
    // left soft vegetation on.
    EXPECT_FALSE(IsPassAllowedByQuality(2, *material));
    // Empties the slot while the settings object still exists, so the context isn't left pointing
    // at it after the scope ends.
    SetManagerInContext(ManagerContext::kQualitySettings, nullptr);
}
