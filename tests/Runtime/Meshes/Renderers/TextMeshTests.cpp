// Text meshes: the private mesh placed by anchor, alignment and character size, handed to
// the mesh renderer (also one added later), rebuilt only on changes, empty text, and the
// stored form.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/TextMesh.h"
#include "Runtime/Meshes/TextGeneratorMesh.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/UTF16String.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds the object in the order the tests rely on: the MeshRenderer is there before the TextMesh,
// so the text has a renderer to hand its mesh to. RendererAddedLaterShowsTheText covers the
// opposite order. The font may be null. The text is set last, once anchor, alignment and font are
// in place.
TextMesh* MakeText(RendererScope& scope, Font* font, const char* text, int16_t anchor = 0, int16_t alignment = 0)
{
    Zozez::GameObject* go = scope.MakeGameObject("text");
    scope.Add<MeshRenderer>(go);
    TextMesh* textMesh = scope.Add<TextMesh>(go);
    textMesh->SetAnchor(anchor);
    textMesh->SetAlignment(alignment);
    textMesh->SetFont(PPtr<Font>(font));
    textMesh->SetText(text);
    return textMesh;
}
} // namespace

// Takes the raw layout as reference, works out by hand where each vertex should land, and compares
// that with the mesh the component built.
TEST(TextMesh, LayoutIsPlacedByAnchorAndAlignmentAndScaledWithYFlipped)
{
    struct Case
    {
        int16_t anchor;
        int16_t alignment;
        float offsetX; // in block widths
        float offsetY; // in block heights
    };
    // The four rows fit offsetX = (alignment - anchor % 3) / 2 and offsetY = (anchor / 3) / 2.
    // Anchor 8 with alignment 0 gives (0 - 2) / 2 = -1 width and 2 / 2 = 1 height; anchor 2 with
    // alignment 2 gives 0 and 0.
    const Case cases[] = {{0, 0, 0.0F, 0.0F}, {4, 1, 0.0F, 0.5F}, {8, 0, -1.0F, 1.0F}, {2, 2, 0.0F, 0.0F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << " alignment " << c.alignment);
        RendererScope scope;
        Font* font = scope.MakeFont();
        TextMesh* text = MakeText(scope, font, "AB", c.anchor, c.alignment);
        text->SetCharacterSize(0.1F);
        Mesh* mesh = text->GetMesh();
        const UTF16String utf16("AB");
        // Asks for the layout with the same text, font, anchor and alignment as the component.
        // White matches the colour of a text whose colour was never set.
        const CachedTextMesh* layout = CachedTextMesh::Get(utf16, font, c.anchor, c.alignment, 0.0F, 4.0F, 1.0F, true,
                                                           false, ColorRGBA32(255, 255, 255, 255), 0, 0);
        const Mesh* laidMesh = GetTextGeneratorMesh(*layout);
        ASSERT_NE(laidMesh, nullptr);
        ASSERT_NE(laidMesh, mesh) << "the generator keeps its own hidden mesh";
        EXPECT_EQ(laidMesh->GetHideFlags(), 13);
        const uint32_t count = laidMesh->GetVertexCount();
        // Two letters at four vertices each give at least 8. The equal count asserted next lets
        // the loop below index both meshes with one counter.
        ASSERT_GE(count, 8u);
        ASSERT_EQ(mesh->GetVertexCount(), count);
        const float w = layout->GetRect().width;
        const float h = layout->GetRect().height;
        ASSERT_GT(w, 0.0F);
        // The table holds fractions of the block, so they are scaled by the measured size and the
        // test does not depend on the font's metrics.
        const float ox = c.offsetX * w;
        const float oy = c.offsetY * h;
        for (uint32_t i = 0; i < count; ++i)
        {
            const Vector3f laid = laidMesh->GetVertexBegin()[i];
            EXPECT_NEAR(mesh->GetVertexBegin()[i].x, (laid.x + ox) * 0.1F, 1e-5F) << i;
            // The layout's y runs downwards and the mesh's upwards, hence the subtraction. For a
            // block 20 high with anchor 4, oy is 10: a vertex at laid.y 0 lands at 1.0 and one at
            // laid.y 20 at -1.0, so the block is centred on the origin.
            EXPECT_NEAR(mesh->GetVertexBegin()[i].y, (oy - laid.y) * 0.1F, 1e-5F) << i;
        }
        // The bounds take in every placed vertex (glyphs may rise above the layout's box).
        for (uint32_t i = 0; i < count; ++i)
        {
            const Vector3f p = mesh->GetVertexBegin()[i];
            EXPECT_LE(p.y, mesh->GetBounds().GetMax().y + 1e-5F);
            EXPECT_GE(p.y, mesh->GetBounds().GetMin().y - 1e-5F);
            EXPECT_LE(p.x, mesh->GetBounds().GetMax().x + 1e-5F);
        }
    }
}

TEST(TextMesh, HandsItsMeshToTheRendererAndRebuildsOnlyOnChanges)
{
    RendererScope scope;
    Font* font = scope.MakeFont();
    TextMesh* text = MakeText(scope, font, "A");
    // The cast is sound because the lookup is by the exact class ID of MeshRenderer.
    auto* renderer = static_cast<MeshRenderer*>(text->GetGameObject().QueryComponentExact(kClassIDMeshRenderer));
    EXPECT_EQ(renderer->GetCachedMesh(), text->GetMesh());
    // The setters in MakeText may already have caused rebuilds, so later checks compare against
    // this count and not against a fixed number.
    const uint32_t builds = text->GetRebuildCount();
    // These three setters are given the values already in force, white being the default colour,
    // and must not cost a rebuild.
    text->SetText("A");
    text->SetCharacterSize(text->GetCharacterSize());
    text->SetColor(ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(text->GetRebuildCount(), builds);
    const uint32_t oneLetter = text->GetMesh()->GetVertexCount();
    text->SetText("AB");
    EXPECT_EQ(text->GetRebuildCount(), builds + 1);
    // A letter is one quad, so the second one adds exactly four vertices.
    EXPECT_EQ(text->GetMesh()->GetVertexCount(), oneLetter + 4);
    text->SetColor(ColorRGBAf(1, 0, 0, 1));
    // Colour is stored in the vertices, so changing it needs a rebuild even though the layout
    // stays the same.
    EXPECT_EQ(text->GetRebuildCount(), builds + 2);
    EXPECT_EQ(text->GetMesh()->GetColorBegin()[0], ColorRGBA32(255, 0, 0, 255));
}

TEST(TextMesh, ANewTextOfAsManyVerticesIsWrittenOverTheMeshAsAFreshMeshHoldsIt)
{
    RendererScope scope;
    Font* font = scope.MakeFont();
    // Compares exactly, without a tolerance, because both meshes must come from the same
    // calculation. An ASSERT in here leaves just the lambda, so the remaining steps still run.
    const auto expectSameMesh = [](const Mesh& got, const Mesh& want)
    {
        ASSERT_EQ(got.GetVertexCount(), want.GetVertexCount());
        // Checked before the loop, which reads colours and UVs through pointers that depend on the
        // channels present.
        ASSERT_EQ(got.GetAvailableChannels(), want.GetAvailableChannels());
        for (uint32_t i = 0; i < want.GetVertexCount(); ++i)
        {
            EXPECT_EQ(got.GetVertexBegin()[i], want.GetVertexBegin()[i]) << i;
            EXPECT_EQ(got.GetColorBegin()[i], want.GetColorBegin()[i]) << i;
            EXPECT_EQ(got.GetUvBegin(0)[i], want.GetUvBegin(0)[i]) << i;
        }
        EXPECT_EQ(got.GetIndexBuffer(), want.GetIndexBuffer());
        ASSERT_EQ(got.GetSubMeshCount(), want.GetSubMeshCount());
        for (int s = 0; s < want.GetSubMeshCount(); ++s)
        {
            // The ranges are compared as well as the indices: a submesh left over from the earlier
            // text could keep a stale range over a correct index buffer.
            EXPECT_EQ(got.GetSubMeshFast(s).firstByte, want.GetSubMeshFast(s).firstByte) << s;
            EXPECT_EQ(got.GetSubMeshFast(s).indexCount, want.GetSubMeshFast(s).indexCount) << s;
            EXPECT_EQ(got.GetSubMeshFast(s).topology, want.GetSubMeshFast(s).topology) << s;
            EXPECT_EQ(got.GetSubMeshFast(s).firstVertex, want.GetSubMeshFast(s).firstVertex) << s;
            EXPECT_EQ(got.GetSubMeshFast(s).vertexCount, want.GetSubMeshFast(s).vertexCount) << s;
        }
        EXPECT_EQ(got.GetBounds().GetMin(), want.GetBounds().GetMin());
        EXPECT_EQ(got.GetBounds().GetMax(), want.GetBounds().GetMax());
    };
    // Texts of one length: swapped letters, and two materials against one (the second
    // submesh must go, and come back).
    const char* twoMaterials = "A<material=1>B</material>";
    const char* oneMaterial = "AAAAAAAAAAAAAAAAAAAAAAAAB";
    // The tagged text is 1 + 12 + 1 + 11 = 25 characters, the plain one 24 As and a B. The case
    // rests on equal lengths, so the assert guards against an edit to one of them.
    ASSERT_EQ(std::strlen(twoMaterials), std::strlen(oneMaterial));
    const char* steps[][2] = {{"AB", "BA"}, {twoMaterials, oneMaterial}, {oneMaterial, twoMaterials}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step[0] << " then " << step[1]);
        TextMesh* kept = MakeText(scope, font, step[0]);
        // The kept mesh has held the first text before it takes the second, while the fresh one
        // below sees the second alone. Whatever differs is left over from the first text.
        kept->SetText(step[1]);
        TextMesh* fresh = MakeText(scope, font, step[1]);
        expectSameMesh(*kept->GetMesh(), *fresh->GetMesh());
    }

    // A clock's digits alternating between texts already laid out rebuild without a heap
    // allocation.
    TextMesh* clock = MakeText(scope, font, "AB");
    // This first round lays out both texts and lets buffers reach their size, so the counted round
    // below finds everything in place.
    clock->SetText("BA");
    clock->SetText("AB");
    const uint32_t builds = clock->GetRebuildCount();
    const long long before = CountedAllocations();
    clock->SetText("BA");
    clock->SetText("AB");
    EXPECT_EQ(CountedAllocations() - before, 0);
    // Two rebuilds did happen, so the zero allocations above do not come from skipped work.
    EXPECT_EQ(clock->GetRebuildCount(), builds + 2);
}

TEST(TextMesh, RendererAddedLaterShowsTheText)
{
    RendererScope scope;
    Font* font = scope.MakeFont();
    Zozez::GameObject* go = scope.MakeGameObject("late");
    TextMesh* text = scope.Add<TextMesh>(go);
    text->SetFont(PPtr<Font>(font));
    text->SetText("B");
    // Taken before the renderer exists, so the last check shows that adding it leaves the mesh as
    // it was.
    const uint32_t vertices = text->GetMesh()->GetVertexCount();
    EXPECT_GE(vertices, 4u);
    MeshRenderer* renderer = scope.Add<MeshRenderer>(go);
    EXPECT_EQ(renderer->GetCachedMesh(), text->GetMesh());
    EXPECT_EQ(renderer->GetCachedMesh()->GetVertexCount(), vertices);
}

TEST(TextMesh, EmptyTextOrNoFontGivesAnEmptyMesh)
{
    RendererScope scope;
    TextMesh* empty = MakeText(scope, scope.MakeFont(), "");
    empty->ApplyToMesh();
    EXPECT_EQ(empty->GetMesh()->GetBounds().m_Extent.x, 0.0F);
    // Neither a font nor the built-in one: nothing to lay out, nothing breaks.
    TextMesh* fontless = MakeText(scope, nullptr, "AB");
    EXPECT_EQ(fontless->GetFont(), nullptr);
    EXPECT_EQ(fontless->GetMesh()->GetBounds().m_Extent.x, 0.0F);
    auto* renderer = static_cast<MeshRenderer*>(fontless->GetGameObject().QueryComponentExact(kClassIDMeshRenderer));
    // There is no result to check here: the step passes if drawing the empty mesh returns
    // normally.
    renderer->Render(0, MakeChannels(0));
    // A character size that is not a number leaves a collapsed, finite mesh.
    TextMesh* nan = MakeText(scope, scope.MakeFont(), "A");
    nan->SetCharacterSize(NAN);
    // NaN compares unequal to everything, so this check would fail if the bad size reached the
    // vertices.
    EXPECT_EQ(nan->GetMesh()->GetVertexBegin()[1].x, 0.0F);
}

TEST(TextMesh, StoredFormKeepsAnchorBeforeAlignment)
{
    RendererScope scope;
    // Anchor and alignment get different values, so that swapping the two fields would show.
    TextMesh* text = MakeText(scope, scope.MakeFont(), "AB", 8, 2);
    text->SetOffsetZ(1.5F);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*text);
    auto* copy = scope.MakeLoose<TextMesh>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetAnchor(), 8);
    EXPECT_EQ(copy->GetAlignment(), 2);
    EXPECT_EQ(copy->GetText(), "AB");
    EXPECT_FLOAT_EQ(copy->GetOffsetZ(), 1.5F);
    EXPECT_EQ(copy->GetFontReference().GetInstanceID(), text->GetFontReference().GetInstanceID());
    // Writing the copy again also covers stored fields that have no check of their own above.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    // After the text ("AB" padded to 4) come offset, size and spacing, then the anchor.
    const size_t textEnd = bytes.size() - (4 * 3 + 2 + 2 + 4 * 3 + 4 + 8 + 4);
    int16_t anchor = 0;
    int16_t alignment = 0;
    // The tail counted back from the end is 12 + 2 + 2 + 12 + 4 + 8 + 4 = 44 bytes, so whatever
    // precedes the text need not be known. Its first 12 bytes are three four-byte values, which
    // puts the anchor at 12 and the alignment at 14.
    std::memcpy(&anchor, bytes.data() + textEnd + 12, 2);
    std::memcpy(&alignment, bytes.data() + textEnd + 14, 2);
    EXPECT_EQ(anchor, 8);
    EXPECT_EQ(alignment, 2);
    const std::string tree = DescribeTypeTree(*text);
    // One search string spans three lines of the tree, so the fields must be neighbours in this
    // order and not merely present.
    EXPECT_NE(tree.find("  m_Anchor:SInt16\n  m_Alignment:SInt16\n  m_TabSize:float"), std::string::npos) << tree;
    EXPECT_NE(tree.find("  m_Color:ColorRGBA\n    rgba:unsigned int"), std::string::npos);
}
