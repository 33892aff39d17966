// Sprite renderers: vertices with the tint written into the dynamic buffer, batches of at
// most 2048 indices in world space, texture properties, the sprite animation binding and
// the stored form.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/AnimationBinding.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A null sprite is allowed and gives a renderer that has nothing to draw, which the batch test and
// the tests of undrawable sprites rely on.
SpriteRenderer* MakeSpriteRenderer(RendererScope& scope, Sprite* sprite, const Vector3f& position = Vector3f::zero)
{
    Zozez::GameObject* go = scope.MakeGameObject("sprite", position);
    SpriteRenderer* renderer = scope.Add<SpriteRenderer>(go);
    renderer->SetSprite(PPtr<Sprite>(sprite));
    return renderer;
}

// Copies the placement as it is at the time of the call. A renderer moved afterwards would still
// be batched at its old place.
BatchInstance Instance(SpriteRenderer* renderer)
{
    BatchInstance instance;
    instance.matrix = renderer->GetTransformInfo().worldMatrix;
    instance.renderer = renderer;
    instance.transformType = renderer->GetTransformInfo().transformType;
    return instance;
}

// A vertex of the last chunk in the default layout of position, colour and uv.
struct ChunkVertex
{
    // Three floats, four bytes and two floats make 24 bytes without padding. The first drawing
    // test compares this size with the stride of the buffer, on which ReadVertex depends.
    float position[3];
    uint8_t color[4];
    float uv[2];
};

// Vertex 2 starts at byte 48. The buffer holds only the last chunk, so the index must be below the
// vertex count of that chunk.
ChunkVertex ReadVertex(RecordingGfxDevice& device, size_t index)
{
    ChunkVertex v;
    std::memcpy(&v, device.GetMemoryDynamicVBO().GetVertices().data() + index * sizeof(ChunkVertex), sizeof(v));
    return v;
}

// The hook is a plain function pointer and cannot carry state, so the test switches the colour
// space through this variable.
bool s_Linear = false;
bool LinearSpace(int* out)
{
    *out = s_Linear ? kColorSpaceLinear : kColorSpaceGamma;
    return true;
}
} // namespace

// The quad has four vertices and six indices, and its vertex 2 is the upper right corner, at (0.5,
// 0.5) with u = 1. In the tint, 0.5 becomes 127.5 and rounds to 128, while an alpha of 2 is
// limited to 255.
TEST(SpriteRenderer, DrawsTheSpriteWithItsTintInEveryVertex)
{
    RendererScope scope;
    SpriteRenderer* renderer = MakeSpriteRenderer(scope, scope.MakeSprite());
    renderer->SetColor(ColorRGBAf(1.0F, 0.5F, 0.0F, 2.0F));
    renderer->Render(0, MakeChannels(1u << kShaderChannelTexCoord0));
    ASSERT_EQ(scope.Device().CountCalls("DrawChunk 4 6 0"), 1);
    EXPECT_EQ(scope.Device().GetMemoryDynamicVBO().GetLastStride(), sizeof(ChunkVertex));
    const ChunkVertex v = ReadVertex(scope.Device(), 2);
    EXPECT_FLOAT_EQ(v.position[0], 0.5F);
    EXPECT_FLOAT_EQ(v.position[1], 0.5F);
    EXPECT_EQ(v.color[0], 255);
    EXPECT_EQ(v.color[1], 128);
    EXPECT_EQ(v.color[2], 0);
    EXPECT_EQ(v.color[3], 255);
    EXPECT_FLOAT_EQ(v.uv[0], 1.0F);
}

// The stored tint stays the same and is converted when the vertex colour is asked for. In linear
// space 0.5 becomes about 0.214, which times 255 rounds to 55; alpha is not a light value and
// stays at 128.
TEST(SpriteRenderer, TintFollowsTheColourSpace)
{
    RendererScope scope;
    SpriteRenderer* renderer = MakeSpriteRenderer(scope, scope.MakeSprite());
    renderer->SetColor(ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F));
    SetPlayerSettingsColorSpaceFunc(&LinearSpace);
    // Linear space counts only if the device is able to use it, so both hooks are needed for the
    // second reading.
    SetColorSpaceCapabilityFunc([] { return true; });
    s_Linear = false;
    const ColorRGBA32 gamma = renderer->GetVertexColor();
    s_Linear = true;
    const ColorRGBA32 linear = renderer->GetVertexColor();
    // Both hooks belong to the process and are taken out again, or later tests would draw their
    // tints in whichever space was set last.
    SetPlayerSettingsColorSpaceFunc(nullptr);
    SetColorSpaceCapabilityFunc(nullptr);
    EXPECT_EQ(gamma, ColorRGBA32(128, 128, 128, 128));
    EXPECT_EQ(linear, ColorRGBA32(55, 55, 55, 128));
}

// The sprite stores no normals, so the renderer supplies one for every vertex, along -z. It adds
// 12 bytes to the 24 of the default layout and comes right after the position, at byte 12.
TEST(SpriteRenderer, PassReadingNormalsGetsTheFacingNormal)
{
    RendererScope scope;
    SpriteRenderer* renderer = MakeSpriteRenderer(scope, scope.MakeSprite());
    renderer->Render(0, MakeChannels((1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0)));
    ASSERT_EQ(scope.Device().GetMemoryDynamicVBO().GetLastStride(), 36u);
    float normal[3];
    std::memcpy(normal, scope.Device().GetMemoryDynamicVBO().GetVertices().data() + 12, sizeof(normal));
    EXPECT_FLOAT_EQ(normal[0], 0.0F);
    EXPECT_FLOAT_EQ(normal[1], 0.0F);
    EXPECT_FLOAT_EQ(normal[2], -1.0F);
}

// A batch has a single draw call for several transforms, so the vertices are moved into the world
// before they are written. The quads at x = 10 and x = 20 therefore begin at 9.5 and 19.5.
TEST(SpriteRenderer, BatchWritesSpritesInWorldSpaceAndSplitsAt2048Indices)
{
    RendererScope scope;
    Sprite* quad = scope.MakeSprite();
    std::vector<BatchInstance> instances = {Instance(MakeSpriteRenderer(scope, quad, Vector3f(10, 0, 0))),
                                            Instance(MakeSpriteRenderer(scope, nullptr)),
                                            Instance(MakeSpriteRenderer(scope, quad, Vector3f(20, 0, 0)))};
    SpriteRenderer::RenderBatch(instances.data(), instances.size(), MakeChannels(1u << kShaderChannelTexCoord0));
    // The renderer without a sprite is passed over without ending the batch.
    ASSERT_EQ(scope.Device().CountCalls("DrawChunk"), 1);
    // Two quads share one chunk of 8 vertices and 12 indices.
    ASSERT_EQ(scope.Device().CountCalls("DrawChunk 8 12 0"), 1);
    EXPECT_FLOAT_EQ(ReadVertex(scope.Device(), 0).position[0], 9.5F);
    EXPECT_FLOAT_EQ(ReadVertex(scope.Device(), 4).position[0], 19.5F);
    // Index 6 is the first one of the second quad. It is raised by the four vertices already in
    // the chunk; left at 0 it would draw the first quad twice.
    EXPECT_EQ(scope.Device().GetMemoryDynamicVBO().GetIndices()[6], 4);

    // A sprite of more than 2048 indices is drawn by itself between the others.
    Sprite* large = scope.MakeSprite();
    SpriteRenderData& data = large->GetRenderDataForWriting();
    // A copy is needed because the list is cleared and then filled from it. The loop stops at 342
    // quads, which is 2052 indices; 341 quads make 2046 and would still fit.
    const std::vector<uint16_t> quadIndices = data.indices;
    data.indices.clear();
    while (data.indices.size() <= 2048)
        data.indices.insert(data.indices.end(), quadIndices.begin(), quadIndices.end());
    scope.Device().ClearCalls();
    // The large sprite takes the place of the empty renderer, between the two quads.
    instances[1] = Instance(MakeSpriteRenderer(scope, large));
    SpriteRenderer::RenderBatch(instances.data(), instances.size(), MakeChannels(1u << kShaderChannelTexCoord0));
    // The order of the sprites is kept: the first quad is drawn before the large sprite and the
    // last one after it. The two quads no longer share a chunk, which makes three draws.
    EXPECT_EQ(scope.Device().CountCalls("DrawChunk"), 3);
}

// No indices, an index past the vertices and no sprite at all each end in no draw. One bad index
// drops the whole sprite, not just its triangle.
TEST(SpriteRenderer, SpritesThatCannotBeDrawnDrawNothing)
{
    RendererScope scope;
    Sprite* empty = scope.MakeSprite();
    empty->GetRenderDataForWriting().indices.clear();
    Sprite* broken = scope.MakeSprite();
    broken->GetRenderDataForWriting().indices[2] = 9; // past the four vertices
    const ChannelAssigns channels = MakeChannels(1u << kShaderChannelTexCoord0);
    MakeSpriteRenderer(scope, empty)->Render(0, channels);
    MakeSpriteRenderer(scope, broken)->Render(0, channels);
    MakeSpriteRenderer(scope, nullptr)->Render(0, channels);
    EXPECT_EQ(scope.Device().CountCalls("DrawChunk"), 0);
}

// The sprite's texture brings two properties, the texture and its texel size. For 4 by 2 pixels
// the vector holds 1/4 in x and the plain width and height, 4 and 2, in z and w.
TEST(SpriteRenderer, TexturePropertiesFollowTheSpriteAndStayWhenItIsRemoved)
{
    RendererScope scope;
    Texture2D* texture = scope.MakeTexture(4, 2, 0xFF0000FFu);
    SpriteRenderer* renderer = MakeSpriteRenderer(scope, scope.MakeSprite(texture));
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    const uint32_t hash = renderer->GetCustomPropertiesHash();
    EXPECT_NE(hash, 0u);
    const Vector4f* texel = renderer->GetCustomProperties()->FindVector(PropertyNameToID("_MainTex_TexelSize"));
    ASSERT_NE(texel, nullptr);
    EXPECT_FLOAT_EQ(texel->x, 0.25F);
    EXPECT_FLOAT_EQ(texel->z, 4.0F);
    EXPECT_FLOAT_EQ(texel->w, 2.0F);
    EXPECT_EQ(renderer->GetCustomProperties()->GetPropertyCount(), 2u);

    renderer->SetSprite(PPtr<Sprite>());
    // Removing the sprite leaves the property block alone, so the hash that stands for its
    // contents stays the same.
    EXPECT_EQ(renderer->GetCustomPropertiesHash(), hash);
    // The getter below returns what is stored without working it out, so the update has to come
    // first. With no sprite the local box shrinks to a point at the origin.
    renderer->UpdateTransformInfo();
    EXPECT_EQ(renderer->GetTransformInfoNoUpdate().localAABB.GetMax(), Vector3f::zero);
}

TEST(SpriteRenderer, SettingTheSameSpriteLeavesTheBoundsAlone)
{
    RendererScope scope;
    Sprite* sprite = scope.MakeSprite();
    SpriteRenderer* renderer = MakeSpriteRenderer(scope, sprite);
    // Asking for the world box works it out and clears the dirty flag, which gives the next steps
    // a known start.
    renderer->GetWorldAABB();
    ASSERT_FALSE(renderer->IsBoundsDirty());
    renderer->SetSprite(PPtr<Sprite>(sprite));
    EXPECT_FALSE(renderer->IsBoundsDirty());
    // Another sprite marks the bounds as dirty, and the next request computes them: a quad of size
    // 3 around its pivot reaches 1.5.
    renderer->SetSprite(PPtr<Sprite>(scope.MakeSprite(nullptr, 3.0F)));
    EXPECT_TRUE(renderer->IsBoundsDirty());
    EXPECT_FLOAT_EQ(renderer->GetWorldAABB().GetMax().x, 1.5F);
    // Sprites always ask the device to renormalise.
    EXPECT_EQ(renderer->GetTransformInfo().transformType & 3, 2);
}

// The sprite is animated by a curve of object references, so the binding accepts only m_Sprite and
// only with the reference flag set. Values pass through it as instance IDs.
TEST(SpriteRenderer, AnimationBindingSwapsTheSprite)
{
    RendererScope scope;
    Sprite* first = scope.MakeSprite();
    Sprite* second = scope.MakeSprite();
    SpriteRenderer* renderer = MakeSpriteRenderer(scope, first);
    const IAnimationBinding* binding = GetAnimationBindingCache()->GetCustomBinding(kAnimationBindingSpriteRenderer);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(GetAnimationBindingCache()->GetCustomBindingClass(kAnimationBindingSpriteRenderer),
              int32_t(kClassIDSpriteRenderer));
    GenericBinding generic;
    EXPECT_FALSE(binding->GenerateBinding("m_Sprite", false, generic));
    EXPECT_FALSE(binding->GenerateBinding("m_Color", true, generic));
    ASSERT_TRUE(binding->GenerateBinding("m_Sprite", true, generic));
    BoundCurve bound;
    // For a reference the result of binding is the class ID of the objects that the curve may
    // hold, where the blend-shape binding returns a float kind.
    EXPECT_EQ(binding->BindValue(*renderer, generic, bound), int32_t(kClassIDSprite));
    bound.targetObject = renderer;
    binding->SetPPtrValue(bound, second->GetInstanceID());
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), second->GetInstanceID());
    EXPECT_EQ(binding->GetPPtrValue(bound), second->GetInstanceID());
}

TEST(SpriteRenderer, StoredFormReadsBack)
{
    RendererScope scope;
    Sprite* sprite = scope.MakeSprite();
    SpriteRenderer* source = MakeSpriteRenderer(scope, sprite);
    source->SetColor(ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F));
    // Nothing here has set this, so it is the default of a sprite renderer.
    EXPECT_FALSE(source->GetCastShadows());
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    auto* copy = scope.MakeLoose<SpriteRenderer>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetSprite().GetInstanceID(), sprite->GetInstanceID());
    EXPECT_EQ(copy->GetColor(), source->GetColor());
    // Equal bytes also cover the inherited renderer settings, which are not compared one by one.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    const std::string tree = DescribeTypeTree(*source);
    // The text runs over both fields, so it fixes that the colour follows the sprite directly and
    // that the reference is stored as a file ID and a path ID.
    EXPECT_NE(
        tree.find("  m_Sprite:PPtr<Sprite>\n    m_FileID:int\n    m_PathID:int\n  m_Color:ColorRGBA\n    r:float"),
        std::string::npos)
        << tree;
}
