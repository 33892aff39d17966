// Canvas renderers and batching: what a renderer keeps, depths from overlaps, batches of
// equal material and texture, masks, the 65535-vertex limit, alpha and colour space, and
// which canvases a change rebuilds.
#include "tests/Runtime/UI/UITestSupport.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/detail/UIObjectHelpers.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>

using UI::Canvas;
using UI::CanvasRenderer;
using UI::UIVertex;
using Zozez::GameObject;

namespace
{
// Builds count copies of one rectangle, four vertices each, in the order (x, y), (x, y+h), (x+w,
// y+h), (x+w, y). The copies lie on top of each other, so count raises the number of vertices
// without moving the bounds: a count of 10000 gives 40000 vertices. gray fills the three colour
// channels and alpha is 255.
std::vector<UIVertex> Quads(float x, float y, float w, float h, int count = 1, uint8_t gray = 255)
{
    std::vector<UIVertex> vertices;
    for (int q = 0; q < count; ++q)
    {
        const Vector3f corners[4] = {{x, y, 0}, {x, y + h, 0}, {x + w, y + h, 0}, {x + w, y, 0}};
        for (const Vector3f& corner : corners)
        {
            UIVertex v{};
            v.position = corner;
            v.normal = Vector3f(0, 0, -1);
            v.color = ColorRGBA32(gray, gray, gray, 255);
            vertices.push_back(v);
        }
    }
    return vertices;
}

// Hook that reports linear space through out. Only the colour test installs it, and it takes it
// out again with nullptr.
bool LinearSpace(int* out)
{
    *out = kColorSpaceLinear;
    return true;
}

// Goes with LinearSpace: the colour test sets both hooks for its linear case and clears both for
// the others.
bool CanDoLinear()
{
    return true;
}
} // namespace

// Fixture that gives each test its own scene with one world-space canvas. A test hangs renderers
// under the canvas, calls UpdateBatches and then reads the element list or the batch meshes. The
// update has to come first, since both are read as the last update left them.
class BatchingTest : public testing::Test
{
protected:
    BatchingTest()
    {
        m_Shader = m_Assets.Make<Shader>();
        // The mask test reads these stencil and colour-mask properties back from the push and pop
        // materials. _Stencil starts at 0, which is what the numbers expected there are based on.
        m_Shader->SetScript("Shader \"Test/UI\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} _Stencil (\"S\", "
                            "Float) = 0 _StencilOp (\"O\", Float) = 0 _StencilReadMask (\"R\", Float) = 255 "
                            "_StencilWriteMask (\"W\", Float) = 255 _ColorMask (\"C\", Float) = 15 } "
                            "SubShader { Pass { } } }");
        m_CanvasGo = m_Scene.Make("Canvas");
        m_Canvas = m_Scene.Add<Canvas>(m_CanvasGo, [](Canvas& c) { c.SetRenderMode(UI::kRenderModeWorldSpace); });
    }

    // Every call returns a separate material of the one shared shader, so two results never count
    // as equal for batching even though their properties match. m_Assets keeps track of the
    // material.
    Material* NewMaterial()
    {
        Material* material = Material::CreateMaterial(m_Shader, 0);
        m_Assets.Keep(material);
        return material;
    }
    Texture2D* NewTexture() { return m_Assets.Make<Texture2D>(); }
    // Makes a child object of parent with a renderer that already has its material and vertices.
    // The order of calls is the hierarchy order that the expected depths and element indices
    // follow. A null material is allowed and gives an element that is not drawn.
    CanvasRenderer* Renderer(const char* name, GameObject* parent, Material* material, Texture* texture,
                             const std::vector<UIVertex>& vertices)
    {
        GameObject* go = m_Scene.Make(name, parent, true, false);
        CanvasRenderer* renderer = m_Scene.Add<CanvasRenderer>(go);
        renderer->SetMaterial(material, texture);
        renderer->SetVertices(vertices.data(), int32_t(vertices.size()));
        return renderer;
    }
    // Adds up the submeshes over all batch meshes of the canvas, or of the fixture's canvas when
    // none is given. An entry without a mesh counts as 0, so a canvas that draws nothing can be
    // asked too.
    int SubmeshCount(Canvas* canvas = nullptr)
    {
        int count = 0;
        for (const auto& [key, entry] : (canvas ? canvas : m_Canvas)->GetBatchMeshes())
            count += entry.mesh != nullptr ? entry.mesh->GetSubMeshCount() : 0;
        return count;
    }
    // Computes the batching depths anew from the canvas's current element list. The list must hold
    // at least one element, because the address of element 0 is taken.
    std::vector<int32_t> Depths()
    {
        std::vector<int32_t> depths(size_t(m_Canvas->GetElementCount()));
        Canvas::ComputeElementDepths(&m_Canvas->GetElement(0), m_Canvas->GetElementCount(), depths.data());
        return depths;
    }

    UIScene m_Scene;
    // Members are destroyed in reverse order, so this scope ends before m_Scene does.
    TestObjectScope m_Assets;
    Shader* m_Shader = nullptr;
    GameObject* m_CanvasGo = nullptr;
    Canvas* m_Canvas = nullptr;
};

TEST_F(BatchingTest, RendererKeepsVerticesAndRefusesOversizedOrNegativeCounts)
{
    const std::vector<UIVertex> quad = Quads(0, 0, 10, 10);
    CanvasRenderer* renderer = Renderer("R", m_CanvasGo, NewMaterial(), nullptr, quad);
    const UIVertex* storage = renderer->GetVertices();
    renderer->SetVertices(quad.data(), 4);
    EXPECT_EQ(renderer->GetVertices(), storage); // same count: same array
    EXPECT_EQ(renderer->GetVertexCount(), 4);

    struct Case
    {
        int32_t count;
        int32_t kept;
    };
    // Longer than the largest count tried below, so a count of 65536 is refused for its size while
    // the array really holds that many.
    std::vector<UIVertex> many(70000);
    // The cases share one renderer and their order matters: -1 must drop the four vertices of the
    // quad, 65536 is one past the limit, 65535 just fits, and 0 must then let go of those 65535.
    for (const Case c : {Case{-1, 0}, Case{65536, 0}, Case{65535, 65535}, Case{0, 0}})
    {
        renderer->SetVertices(many.data(), c.count);
        EXPECT_EQ(renderer->GetVertexCount(), c.kept) << c.count;
        // No vertices also means no array: the pointer is null exactly when the kept count is 0.
        EXPECT_EQ(renderer->GetVertices() != nullptr, c.kept > 0);
    }
}

TEST_F(BatchingTest, RendererOutsideCanvasHasNoDepth)
{
    // Made without a parent, so no canvas stands above it, and updating the fixture's canvas must
    // not number it.
    GameObject* loose = m_Scene.Make("Loose");
    CanvasRenderer* renderer = m_Scene.Add<CanvasRenderer>(loose);
    m_Canvas->UpdateBatches();
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);
}

TEST_F(BatchingTest, OverlapsGiveDepthsAndBatchesFollowMaterialAndTexture)
{
    Material* a = NewMaterial();
    Material* b = NewMaterial();
    Texture2D* t1 = NewTexture();
    Texture2D* t2 = NewTexture();
    struct Case
    {
        const char* what;
        Material* m1;
        Texture* x1;
        float offset; // second renderer's x: 5 overlaps, 50 does not
        Material* m2;
        Texture* x2;
        // Expected depth per element in list order; -1 marks an element that takes no part in
        // batching.
        std::vector<int32_t> depths;
        int submeshes;
    };
    // The first rectangle spans x 0 to 10. At offset 5 the second spans 5 to 15 and overlaps: with
    // equal material and texture both stay at depth 0 in one batch, with texture t2 it must go
    // above, to depth 1. At offset 50 nothing overlaps, so both have depth 0, and the two
    // submeshes come from the materials alone.
    const Case cases[] = {
        {"same material and texture, overlapping", a, t1, 5, a, t1, {0, 0}, 1},
        {"other texture, overlapping", a, t1, 5, a, t2, {0, 1}, 2},
        {"other material, apart", a, t1, 50, b, t1, {0, 0}, 2},
        {"no material", a, t1, 5, nullptr, t1, {0, -1}, 1},
    };
    for (const Case& c : cases)
    {
        CanvasRenderer* r1 = Renderer("R1", m_CanvasGo, c.m1, c.x1, Quads(0, 0, 10, 10));
        CanvasRenderer* r2 = Renderer("R2", m_CanvasGo, c.m2, c.x2, Quads(c.offset, 0, 10, 10));
        m_Canvas->UpdateBatches();
        // These are batching depths, which equal or separate elements can share. GetAbsoluteDepth
        // below is another number, counted per renderer along the hierarchy.
        EXPECT_EQ(Depths(), c.depths) << c.what;
        EXPECT_EQ(SubmeshCount(), c.submeshes) << c.what;
        // Every renderer is numbered, drawn or not.
        EXPECT_EQ(r1->GetAbsoluteDepth(), 0) << c.what;
        EXPECT_EQ(r2->GetAbsoluteDepth(), 1) << c.what;
        // Both objects go before the next case; otherwise the canvas would hold four elements and
        // the two-entry depth lists would no longer fit.
        DestroyObjectHighLevel(r1->GetGameObjectPtr());
        DestroyObjectHighLevel(r2->GetGameObjectPtr());
    }
}

// B stands between A1 and A2 in the hierarchy but overlaps neither. All three therefore have the
// same depth, and B must not split the batch of material a.
TEST_F(BatchingTest, ApartElementsGroupByMaterialWhateverTheHierarchyOrder)
{
    Material* a = NewMaterial();
    Material* b = NewMaterial();
    Renderer("A1", m_CanvasGo, a, nullptr, Quads(0, 0, 10, 10));
    Renderer("B", m_CanvasGo, b, nullptr, Quads(20, 0, 10, 10));
    Renderer("A2", m_CanvasGo, a, nullptr, Quads(40, 0, 10, 10));
    EXPECT_TRUE(m_Canvas->UpdateBatches());
    ASSERT_EQ(m_Canvas->GetBatchMeshes().size(), 1u);
    const UI::CanvasBatchMesh& entry = m_Canvas->GetBatchMeshes().begin()->second;
    ASSERT_EQ(entry.mesh->GetSubMeshCount(), 2);
    // One submesh holds both quads of material a.
    const int first = entry.materials[0] == a->GetInstanceID() ? 0 : 1;
    // Each quad takes 6 indices, so the two of material a give 12 and the one of b gives 6, over 3
    // * 4 = 12 vertices in the shared mesh.
    EXPECT_EQ(entry.mesh->GetSubMesh(first).indexCount, 12u);
    EXPECT_EQ(entry.mesh->GetSubMesh(1 - first).indexCount, 6u);
    EXPECT_EQ(entry.mesh->GetVertexCount(), 12u);
}

TEST_F(BatchingTest, MaskPopComesAfterTheMaskedChildren)
{
    Material* m = NewMaterial();
    CanvasRenderer* mask = Renderer("Mask", m_CanvasGo, m, nullptr, Quads(0, 0, 100, 100));
    // A mask puts two elements in the list, a push at its own place and a pop after its
    // descendants. Four renderers therefore give five elements.
    mask->SetIsMask(true);
    Renderer("C1", mask->GetGameObjectPtr(), m, nullptr, Quads(10, 10, 10, 10));
    Renderer("C2", mask->GetGameObjectPtr(), m, nullptr, Quads(30, 10, 10, 10));
    Renderer("After", m_CanvasGo, m, nullptr, Quads(0, 0, 10, 10));
    m_Canvas->UpdateBatches();
    ASSERT_EQ(m_Canvas->GetElementCount(), 5);
    std::vector<int32_t> kinds;
    for (int i = 0; i < 5; ++i)
        kinds.push_back(m_Canvas->GetElement(i).maskKind);
    // Kind 1 is the push, 2 the pop and 0 an ordinary element. The pop at index 3 follows C1 and
    // C2 and precedes After, which is not a child of the mask.
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 0, 0, 2, 0}));
    EXPECT_EQ(m_Canvas->GetElement(0).material, mask->GetStencilPushMaterialID());
    EXPECT_EQ(m_Canvas->GetElement(3).material, mask->GetStencilPopMaterialID());
    const std::vector<int32_t> depths = Depths();
    // The pop may share the children's depth but must not lie below it, or the mask could end
    // before they are drawn.
    EXPECT_GE(depths[3], std::max(depths[1], depths[2]));

    // Stencil copies from a material whose "_Stencil" is 0.
    Material* push = UI::detail::ResolveInstance<Material>(mask->GetStencilPushMaterialID());
    Material* pop = UI::detail::ResolveInstance<Material>(mask->GetStencilPopMaterialID());
    ASSERT_NE(push, nullptr);
    ASSERT_NE(pop, nullptr);
    auto value = [](Material* material, const char* name) { return material->GetFloat(PropertyNameToID(name)); };
    // Both materials write through mask 1, so only the lowest stencil bit changes. The push has
    // read mask 0 and so ignores what the buffer holds, while the pop tests that bit.
    EXPECT_EQ(value(push, "_Stencil"), 1.0F);
    EXPECT_EQ(value(push, "_StencilReadMask"), 0.0F);
    EXPECT_EQ(value(push, "_StencilWriteMask"), 1.0F);
    EXPECT_EQ(value(push, "_StencilOp"), 2.0F);
    EXPECT_EQ(value(pop, "_Stencil"), 1.0F);
    EXPECT_EQ(value(pop, "_StencilReadMask"), 1.0F);
    EXPECT_EQ(value(pop, "_StencilWriteMask"), 1.0F);
    // With a colour mask of 0 the pop changes the stencil without painting over the children.
    EXPECT_EQ(value(pop, "_ColorMask"), 0.0F);
    EXPECT_EQ(value(pop, "_StencilOp"), 1.0F);
    mask->SetIsMask(false);
    // An id of 0 means there is no push material: the renderer gives it up as soon as it stops
    // being a mask.
    EXPECT_EQ(mask->GetStencilPushMaterialID(), 0);
}

TEST_F(BatchingTest, LargeCanvasesSplitIntoMeshesAndOversizedBatchesDrawNothing)
{
    Material* a = NewMaterial();
    Material* b = NewMaterial();
    // 20000 quads: two batches of 40000 vertices end in two meshes.
    Renderer("A", m_CanvasGo, a, nullptr, Quads(0, 0, 10, 10, 10000));
    // B has another material and lies on A, so it forms its own batch. Together they would need
    // 80000 vertices, past the 65535 one mesh may hold, hence a mesh each.
    Renderer("B", m_CanvasGo, b, nullptr, Quads(0, 0, 10, 10, 10000));
    EXPECT_TRUE(m_Canvas->UpdateBatches());
    ASSERT_EQ(m_Canvas->GetBatchMeshes().size(), 2u);
    for (const auto& [key, entry] : m_Canvas->GetBatchMeshes())
    {
        EXPECT_EQ(entry.mesh->GetSubMeshCount(), 1);
        EXPECT_EQ(entry.mesh->GetVertexCount(), 40000u);
    }

    // One batch of 80000 vertices (same material and texture) comes first: entry 0 is left
    // without batches, the oversized batch alone in entry 1 is logged and keeps no vertices
    // (its material is still listed), and B follows in entry 2.
    Renderer("A2", m_CanvasGo, a, nullptr, Quads(500, 0, 10, 10, 10000));
    // Must exist before the update, because the message is logged while the batches are rebuilt.
    LogCapture log;
    m_Canvas->UpdateBatches();
    EXPECT_TRUE(log.Contains("Canvas element contains more than 65535 vertices. This is not supported"));
    // The keys are the running numbers of the meshes, so at(0), at(1) and at(2) follow the order
    // in which the batches were placed.
    const auto& meshes = m_Canvas->GetBatchMeshes();
    ASSERT_EQ(meshes.size(), 3u);
    EXPECT_TRUE(meshes.at(0).materials.empty());
    EXPECT_EQ(meshes.at(1).materials.size(), 1u);
    EXPECT_EQ(meshes.at(1).mesh->GetVertexCount(), 0u);
    EXPECT_EQ(meshes.at(2).mesh->GetVertexCount(), 40000u);
    for (const auto& [key, entry] : meshes)
    {
        for (int i = 0; i < entry.mesh->GetSubMeshCount(); ++i)
        {
            if (entry.mesh->GetVertexCount() == 0)
            {
                EXPECT_EQ(entry.mesh->GetSubMeshFast(i).indexCount, 0u); // nothing drawn from no vertices
            }
        }
        // Entry 1 is included here: its mesh has no vertices to take bounds from, and its centre
        // must still be a number.
        EXPECT_FALSE(std::isnan(entry.mesh->GetBounds().m_Center.x));
    }
}

TEST_F(BatchingTest, IncompleteQuadsAreLeftOutPerBatch)
{
    Material* a = NewMaterial();
    Material* b = NewMaterial();
    std::vector<UIVertex> six = Quads(0, 0, 10, 10, 2);
    // Six vertices are one whole quad and half of a second. Only the whole one may produce
    // triangles.
    six.resize(6);
    Renderer("A", m_CanvasGo, a, nullptr, six);
    Renderer("B", m_CanvasGo, b, nullptr, Quads(50, 0, 10, 10));
    m_Canvas->UpdateBatches();
    const UI::CanvasBatchMesh& entry = m_Canvas->GetBatchMeshes().begin()->second;
    std::vector<uint32_t> all;
    entry.mesh->GetTriangles(all);
    // The test does not rely on which of the two batches comes first in the mesh; it finds the
    // submesh of a by its material id.
    const int aSub = entry.materials[0] == a->GetInstanceID() ? 0 : 1;
    std::vector<uint32_t> aIndices;
    std::vector<uint32_t> bIndices;
    entry.mesh->GetTrianglesForSubmesh(aIndices, aSub);
    entry.mesh->GetTrianglesForSubmesh(bIndices, 1 - aSub);
    // Start of each batch in the shared vertex array. With A first, its six vertices fill 0 to 5
    // and B starts at 6, so the two leftover vertices still take up room. With B first, its quad
    // fills 0 to 3 and A starts at 4.
    const uint32_t aFirst = aSub == 0 ? 0u : 4u;
    const uint32_t bFirst = aSub == 0 ? 6u : 0u;
    // A quad becomes the triangles 0, 1, 2 and 2, 3, 0, counted from the start of its batch. The
    // incomplete quad adds no index, so A ends after six.
    EXPECT_EQ(aIndices, (std::vector<uint32_t>{aFirst, aFirst + 1, aFirst + 2, aFirst + 2, aFirst + 3, aFirst}));
    EXPECT_EQ(bIndices, (std::vector<uint32_t>{bFirst, bFirst + 1, bFirst + 2, bFirst + 2, bFirst + 3, bFirst}));
}

TEST_F(BatchingTest, TransparentGroupAboveCanvasDrawsNothing)
{
    Renderer("A", m_CanvasGo, NewMaterial(), nullptr, Quads(0, 0, 10, 10));
    EXPECT_TRUE(m_Canvas->UpdateBatches());
    UI::CanvasGroup* group = m_Scene.Add<UI::CanvasGroup>(m_CanvasGo);
    group->SetAlpha(0.0F);
    // Asks for the rebuild outright, so the test covers what a rebuild does with alpha 0 and not
    // whether the group reports its change.
    m_Canvas->MarkBatchesDirty();
    // The result tells whether there is anything to draw: it was true above for the same renderer
    // and turns false once the group hides it.
    EXPECT_FALSE(m_Canvas->UpdateBatches());
    EXPECT_EQ(SubmeshCount(), 0);
}

TEST_F(BatchingTest, VertexColoursAreTintedAndLinearisedInLinearSpace)
{
    CanvasRenderer* r = Renderer("A", m_CanvasGo, NewMaterial(), nullptr, Quads(0, 0, 10, 10, 1, 128));
    struct Case
    {
        bool linear;
        ColorRGBAf tint;
        ColorRGBA32 expected;
    };
    // A tint of 0.5 turns 128 into 64, and alpha 255 into 127.5, which is rounded to 128. In
    // linear space 128 / 255 = 0.502 becomes about 0.216, and 0.216 * 255 gives 55, while alpha
    // stays 255.
    const Case cases[] = {
        {false, ColorRGBAf(1, 1, 1, 1), ColorRGBA32(128, 128, 128, 255)},
        {false, ColorRGBAf(1, 0.5F, 1, 0.5F), ColorRGBA32(128, 64, 128, 128)},
        {true, ColorRGBAf(1, 1, 1, 1), ColorRGBA32(55, 55, 55, 255)},
    };
    for (const Case& c : cases)
    {
        // The vertices were set once, before the loop, so the colour space in force from here on
        // decides the result, not the one at SetVertices. The hooks therefore have to be set
        // before the tint and the update.
        SetPlayerSettingsColorSpaceFunc(c.linear ? &LinearSpace : nullptr);
        SetColorSpaceCapabilityFunc(c.linear ? &CanDoLinear : nullptr);
        r->SetColor(c.tint);
        m_Canvas->UpdateBatches();
        const Mesh* mesh = m_Canvas->GetBatchMeshes().begin()->second.mesh;
        std::vector<ColorRGBA32> written(mesh->GetVertexCount());
        // Without this an empty mesh would let the loop below pass without comparing a single
        // colour.
        ASSERT_FALSE(written.empty());
        mesh->ExtractColorArray(written.data());
        for (const ColorRGBA32& colour : written)
            EXPECT_EQ(colour, c.expected) << c.linear;
    }
    // The hooks are global, so leaving them set would put later tests into linear space.
    SetPlayerSettingsColorSpaceFunc(nullptr);
    SetColorSpaceCapabilityFunc(nullptr);
}

TEST_F(BatchingTest, ChangingOneElementRebuildsOnlyItsCanvas)
{
    GameObject* otherGo = m_Scene.Make("Other");
    // A second root beside the fixture's canvas, not nested in it, so neither has a reason to
    // rebuild with the other.
    Canvas* other = m_Scene.Add<Canvas>(otherGo, [](Canvas& c) { c.SetRenderMode(UI::kRenderModeWorldSpace); });
    Material* m = NewMaterial();
    CanvasRenderer* mine = Renderer("Mine", m_CanvasGo, m, nullptr, Quads(0, 0, 10, 10));
    Renderer("Theirs", otherGo, m, nullptr, Quads(0, 0, 10, 10));
    m_Canvas->UpdateBatches();
    other->UpdateBatches();
    // Meshes by instance id: a rebuilt mesh may reuse the freed one's address.
    auto meshID = [](Canvas* canvas) { return canvas->GetBatchMeshes().begin()->second.mesh->GetInstanceID(); };
    const int32_t mineBefore = meshID(m_Canvas);
    const int32_t theirsBefore = meshID(other);

    // A steady frame rebuilds nothing.
    m_Canvas->UpdateBatches();
    other->UpdateBatches();
    EXPECT_EQ(meshID(m_Canvas), mineBefore);

    // Same vertex count as before, only other positions, so the change has to be noticed from the
    // call and not from the size.
    const std::vector<UIVertex> moved = Quads(5, 5, 10, 10);
    mine->SetVertices(moved.data(), int32_t(moved.size()));
    // Read before the update: the change is queued under the canvas that owns the renderer, and
    // the other canvas's count stays 0.
    EXPECT_EQ(UI::GetCanvasManager().GetDirtyRendererCount(m_Canvas), 1u);
    EXPECT_EQ(UI::GetCanvasManager().GetDirtyRendererCount(other), 0u);
    m_Canvas->UpdateBatches();
    other->UpdateBatches();
    // Moved vertices need a new mesh, unlike the pure colour change in the next test, which keeps
    // the old one.
    EXPECT_NE(meshID(m_Canvas), mineBefore);
    EXPECT_EQ(meshID(other), theirsBefore);
}

TEST_F(BatchingTest, AColourChangeRewritesItsVerticesInPlaceAsARebuildWould)
{
    // Quads of two materials and a texture, most apart and two overlapping: several batches,
    // elements out of their list order in the mesh, a canvas group's alpha under one of them.
    Material* a = NewMaterial();
    Material* b = NewMaterial();
    std::vector<CanvasRenderer*> renderers;
    // Even indices use material b and odd ones a, with a texture of its own for 5, which makes at
    // least three batches. Number 7 sits at x 62 and overlaps number 3, which spans 60 to 70. The
    // vertex counts run 4, 8, 12 and repeat, so an offset that assumed equal sizes would hit the
    // wrong vertices.
    for (int i = 0; i < 8; ++i)
        renderers.push_back(
            Renderer("R", m_CanvasGo, i % 2 == 0 ? b : a, i == 5 ? NewTexture() : nullptr,
                     Quads(i == 7 ? 62.0F : float(i) * 20.0F, 0, 10, 10, 1 + i % 3, uint8_t(100 + 10 * i))));
    // Number 4 is not recoloured below, so its halved alpha has to survive the rewriting of the
    // others.
    m_Scene.Add<UI::CanvasGroup>(renderers[4]->GetGameObjectPtr())->SetAlpha(0.5F);
    m_Canvas->MarkElementListDirty();
    m_Canvas->UpdateBatches();
    ASSERT_GT(SubmeshCount(), 2);
    // Copies the colours of each mesh in entry order, so that two states can be compared as a
    // whole.
    auto colours = [&]
    {
        std::vector<std::vector<ColorRGBA32>> all;
        for (const auto& [key, entry] : m_Canvas->GetBatchMeshes())
        {
            all.emplace_back(entry.mesh->GetVertexCount());
            entry.mesh->ExtractColorArray(all.back().data());
        }
        return all;
    };
    const auto before = colours();
    const int32_t mesh = m_Canvas->GetBatchMeshes().begin()->second.mesh->GetInstanceID();

    // Recolours 1, 3, 5 and 7 only; number 5, for example, gets the tint (1, 0.5, 0.5, 0.75).
    // Colours written to the wrong place would show up against the rebuild below.
    for (size_t i = 1; i < renderers.size(); i += 2)
        renderers[i]->SetColor(ColorRGBAf(1, 0.1F * float(i), 0.5F, 0.5F + 0.05F * float(i)));
    m_Canvas->UpdateBatches();
    EXPECT_EQ(m_Canvas->GetBatchMeshes().begin()->second.mesh->GetInstanceID(), mesh) << "not rebuilt";
    const auto rewritten = colours();
    // Makes sure the new tints reached the mesh; otherwise the last comparison would also hold if
    // nothing had been written.
    EXPECT_NE(rewritten, before);

    // A full rebuild from the same renderers serves as the reference for the colours written in
    // place.
    m_Canvas->MarkBatchesDirty();
    m_Canvas->UpdateBatches();
    EXPECT_EQ(colours(), rewritten);
}

TEST_F(BatchingTest, NestedCanvasIsDrawnAtItsProxyAndNumberedInPlace)
{
    Material* m = NewMaterial();
    CanvasRenderer* before = Renderer("Before", m_CanvasGo, m, nullptr, Quads(0, 0, 10, 10));
    GameObject* nestedGo = m_Scene.Make("Nested", m_CanvasGo);
    Canvas* nested = m_Scene.Add<Canvas>(nestedGo);
    CanvasRenderer* inside = Renderer("Inside", nestedGo, m, nullptr, Quads(0, 0, 10, 10));
    CanvasRenderer* after = Renderer("After", m_CanvasGo, NewMaterial(), nullptr, Quads(0, 0, 10, 10));
    ASSERT_EQ(nested->GetParentCanvas(), m_Canvas);
    // Drawing prepares the nested canvas first (it is drawn at its proxy).
    nested->UpdateBatches();
    m_Canvas->UpdateBatches();
    EXPECT_EQ(before->GetAbsoluteDepth(), 0);
    // The nested canvas takes its numbers from the same sequence, at its place in the hierarchy:
    // Inside gets 1, which moves After to 2.
    EXPECT_EQ(inside->GetAbsoluteDepth(), 1);
    EXPECT_EQ(after->GetAbsoluteDepth(), 2);
    // Own submeshes and one nested marker, in depth order: before, nested, after.
    const UI::CanvasBatchMesh& entry = m_Canvas->GetBatchMeshes().begin()->second;
    // Inside shares material m with Before but is not merged with it, since it belongs to the
    // nested canvas's own meshes. The 1 only marks the place where that canvas is drawn.
    EXPECT_EQ(entry.nestedMarkers, (std::vector<uint8_t>{0, 1, 0}));
}

TEST_F(BatchingTest, WorldCanvasesEmitOneFrameRenderersNumberedAcrossCanvases)
{
    Material* a = NewMaterial();
    Material* b = NewMaterial();
    Renderer("A", m_CanvasGo, a, nullptr, Quads(0, 0, 10, 10));
    Renderer("B", m_CanvasGo, b, nullptr, Quads(50, 0, 10, 10));
    GameObject* otherGo = m_Scene.Make("Other");
    m_Scene.Add<Canvas>(otherGo, [](Canvas& c) { c.SetRenderMode(UI::kRenderModeWorldSpace); });
    Renderer("C", otherGo, a, nullptr, Quads(0, 0, 10, 10));

    IntermediateRenderers& scene = GetRendererScene().GetIntermediateRenderers();
    // The renderer scene is global, so it is emptied first and the count below covers this test's
    // canvases alone.
    scene.Clear(0);
    UI::GetCanvasManager().EmitWorldCanvases();
    // One renderer per submesh: two for the fixture's canvas, whose materials differ, and one for
    // the other.
    ASSERT_EQ(scene.GetRendererCount(), 3u);
    // The order runs 1, 2, 3 and does not start again at the second canvas.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(scene.GetSceneNodes()[i].renderer->GetDistanceSortOrder(), uint16_t(i + 1));
    // The bounds handed over are the canvas's batched meshes', never NaN.
    EXPECT_FALSE(std::isnan(scene.GetBoundingBoxes()[0].m_Center.x));
    // Takes the emitted renderers out of the global scene before the canvases they came from go
    // away.
    scene.Clear(0);
}

TEST_F(BatchingTest, EmittedRenderersSortByTheirSortingRootCanvas)
{
    // Root order 3; a nested canvas without override sorts as its root, one with override by
    // its own order, whose negative value stays in the key's high half.
    m_Canvas->SetSortingOrder(3);
    Material* m = NewMaterial();
    Renderer("Own", m_CanvasGo, m, nullptr, Quads(0, 0, 10, 10));
    GameObject* nestedGo = m_Scene.Make("Nested", m_CanvasGo);
    // The 9 must not appear in any key: without an override this canvas uses the 3 of its root.
    m_Scene.Add<Canvas>(nestedGo, [](Canvas& c) { c.SetSortingOrder(9); });
    Renderer("InNested", nestedGo, NewMaterial(), nullptr, Quads(20, 0, 10, 10));
    GameObject* overrideGo = m_Scene.Make("Override", m_CanvasGo);
    m_Scene.Add<Canvas>(overrideGo,
                        [](Canvas& c)
                        {
                            c.SetOverrideSorting(true);
                            c.SetSortingOrder(-2);
                        });
    Renderer("InOverride", overrideGo, NewMaterial(), nullptr, Quads(40, 0, 10, 10));

    IntermediateRenderers& scene = GetRendererScene().GetIntermediateRenderers();
    scene.Clear(0);
    UI::GetCanvasManager().EmitWorldCanvases();
    std::vector<uint32_t> keys;
    for (size_t i = 0; i < scene.GetRendererCount(); ++i)
        keys.push_back(scene.GetSceneNodes()[i].renderer->GetSortingKey());
    // Sorted because only the set of keys is checked here, not the order of emission.
    std::sort(keys.begin(), keys.end());
    // The sorting order fills the upper 16 bits. Own and InNested both give 3 << 16, and -2 as 16
    // bits is 0xFFFE. The keys are compared as unsigned numbers, so that one comes last.
    EXPECT_EQ(keys, (std::vector<uint32_t>{3u << 16, 3u << 16, 0xFFFEu << 16}));
    scene.Clear(0);
}
