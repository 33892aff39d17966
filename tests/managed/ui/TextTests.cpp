// Texts and the script-side text generator: the generator skips layouts whose string and
// settings are unchanged and releases its engine generator once; a text draws the generated
// quads scaled to its canvas, marks only what its setters change, and hears its font's texture
// rebuilds through the tracker even when another text leaves the list during the walk.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/FontData.h"
#include "managed/ui/Text.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/Font.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/TextGenerator.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextGenerator.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

namespace TextTests
{
ZZ_MANAGED_NAMESPACE("TextTests");
using namespace ZozezEngine;
using ZozezEngine::UI::FontData;
using ZozezEngine::UI::FontUpdateTracker;
using ZozezEngine::UI::Text;
using ZozezEngine::UI::VertexList;
using Font = ZozezEngine::Font;
using Object = ZozezEngine::Object;
using TextGenerator = ZozezEngine::TextGenerator;

namespace
{
int32_t s_LayoutMarks = 0;
} // namespace

class LayoutCounter : public System::Object
{
    ZZ_CLASS(LayoutCounter, System::Object);

public:
    static void Marked() { ++s_LayoutMarks; }
    ZZ_METHOD(Marked);
};

class TextTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("TextTests.dll");
            Managed::RegisterClass<LayoutCounter>(created);
            return created;
        }();
        (void)image;
        m_CanvasGo = Make("Canvas");
        m_CanvasGo->AddComponent(TypeOf<RectTransform>());
        m_Canvas = Managed::Cast<Canvas>(m_CanvasGo->AddComponent(TypeOf<Canvas>()));
    }

    void TearDown() override
    {
        for (Font* font : m_Fonts)
            if (IsAlive(font))
                Object::DestroyImmediate(font);
        ManagedApiTest::TearDown();
    }

    // A font of fixed glyphs at its own size: A advances 7, B 8, lines of 12.
    Font* MakeFont(int32_t ownSize)
    {
        auto* native = static_cast<::Font*>(Produce(::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        native->Reset();
        native->SetFontSize(ownSize);
        native->SetLineSpacingValue(12.0F);
        native->SetAscent(8.0F);
        const struct
        {
            uint16_t code;
            float advance;
            Rectf vert;
        } glyphs[] = {{'A', 7.0F, Rectf(1, 9, 5, -10)}, {'B', 8.0F, Rectf(0, 9, 8, -10)}, {' ', 3.0F, Rectf()}};
        for (const auto& glyph : glyphs)
        {
            ::CharacterInfo info;
            info.index = glyph.code;
            info.width = glyph.advance;
            info.vert = glyph.vert;
            native->GetCharacterRects().push_back(info);
        }
        native->CacheRects();
        auto* font = static_cast<Font*>(ScriptingWrapperFor(native));
        m_Fonts.push_back(font);
        return font;
    }

    // A text child of the canvas, 100 x 50 around its centre.
    Text* MakeText(const char* name, Font* font, const char* content)
    {
        GameObject* go = Make(name);
        auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
        rect->SetParent(m_CanvasGo->get_transform(), false);
        go->AddComponent(TypeOf<CanvasRenderer>());
        rect->set_sizeDelta(Vector2(100, 50));
        auto* text = Managed::Cast<Text>(go->AddComponent(TypeOf<Text>()));
        text->set_font(font);
        text->set_text(Managed::NewString(content));
        return text;
    }

    static TextGenerationSettings Settings(Font* font)
    {
        TextGenerationSettings settings{};
        settings.font = font;
        settings.color = Color(0.5F, 1, 1, 1);
        settings.generationExtents = Vector2(100, 50);
        settings.pivot = Vector2(0, 1);
        settings.scaleFactor = 1;
        settings.lineSpacing = 1;
        return settings;
    }

    GameObject* m_CanvasGo = nullptr;
    Canvas* m_Canvas = nullptr;
    std::vector<Font*> m_Fonts;
};

TEST_F(TextTest, GeneratorReusesItsResultForEqualStringAndSettings)
{
    Font* font = MakeFont(10);
    auto* generator = TextGenerator::New();
    System::String* ab = Managed::NewString("AB");
    TextGenerationSettings settings = Settings(font);
    ASSERT_TRUE(generator->Populate(ab, settings));
    EXPECT_EQ(generator->get_verts()->Count(), generator->get_vertexCount());
    EXPECT_EQ(generator->get_characterCount(), 3);
    EXPECT_EQ(generator->get_lineCount(), 1);

    // With the font gone a new layout would fail: an unchanged request answers from the cache.
    Object::DestroyImmediate(font);
    m_Fonts.clear();
    EXPECT_TRUE(generator->Populate(Managed::NewString("AB"), settings));
    settings.color = Color(0.501F, 1, 1, 1); // the same bytes
    EXPECT_TRUE(generator->Populate(ab, settings));
    settings.generateOutOfBounds = true;
    EXPECT_FALSE(generator->Populate(ab, settings)) << "a changed setting lays out again";
    EXPECT_EQ(generator->get_vertexCount(), 0) << "counts read 0 after a failed layout";
    EXPECT_EQ(generator->GetVerticesArray()->Length(), 0);
    settings.generateOutOfBounds = false;
    generator->Invalidate();
    EXPECT_FALSE(generator->Populate(ab, settings)) << "invalidated: laid out again";

    // Released once; a second release does nothing, later reads raise.
    generator->Dispose();
    generator->Dispose();
    TextGenerator::ZzFinalize(generator);
    EXPECT_EQ(0u, RaisedBy([&] { generator->get_vertexCount(); }).rfind("System.NullReferenceException: GetRef", 0));
    EXPECT_EQ(0u, RaisedBy([&] { generator->GetVertices(nullptr); }).rfind("System.ArgumentException", 0));
}

TEST_F(TextTest, PreferredSizesIgnoreWrappingButWidthKeepsTheCallersHorizontalMode)
{
    Font* font = MakeFont(10);
    auto* generator = TextGenerator::New();
    System::String* text = Managed::NewString("AB AB");
    TextGenerationSettings settings = Settings(font);
    settings.generationExtents = Vector2(20, 50); // wraps into two lines
    EXPECT_FLOAT_EQ(generator->GetPreferredWidth(text, settings), 33.0F);
    EXPECT_FLOAT_EQ(generator->GetPreferredHeight(text, settings), 24.0F);
    settings.horizontalOverflow = 1;
    EXPECT_FLOAT_EQ(generator->GetPreferredHeight(text, settings), 12.0F);
    EXPECT_EQ(generator->get_characterCountVisible(), 5);
    // Non-dynamic fonts take no size, style or best fit: the generation still runs.
    settings.fontSize = 30;
    settings.resizeTextForBestFit = true;
    EXPECT_TRUE(generator->PopulateAlways(text, settings));
    EXPECT_EQ(generator->get_fontSizeUsedForBestFit(), 0);
}

TEST_F(TextTest, DrawsTheGeneratedQuadsScaledToTheCanvas)
{
    // Own size 32 asked at 16: two glyph pixels per unit, the quads are halved.
    Text* text = MakeText("Text", MakeFont(32), "AB");
    text->set_fontSize(16);
    EXPECT_FLOAT_EQ(text->get_glyphPixelsPerUnit(), 2.0F);
    auto* vbo = VertexList::New();
    text->FillVertices(vbo);

    ::TextGenerator native;
    TextGenerationRequest request;
    request.scaleFactor = 2.0F;
    request.richText = true;
    request.lineSpacing = 1.0F;
    request.extents = Vector2f(100, 50);
    request.pivot = Vector2f(0.5F, 0.5F);
    ASSERT_TRUE(native.Populate("AB", static_cast<::Font*>(text->get_font()->m_CachedPtr), request));
    ASSERT_EQ(vbo->Count(), native.vertexCount);
    for (int32_t i = 0; i < vbo->Count(); ++i)
    {
        EXPECT_FLOAT_EQ(vbo->get_Item(i).position.x, native.vertices[size_t(i)].position.x / 2) << i;
        EXPECT_FLOAT_EQ(vbo->get_Item(i).position.y, native.vertices[size_t(i)].position.y / 2) << i;
    }
    // The first glyph starts 0.5 unit (1 glyph pixel) right of the rect's left edge.
    EXPECT_NEAR(vbo->get_Item(0).position.x, -49.5F, 0.001F);

    // Without a font nothing is drawn; a text without a canvas counts one pixel per unit.
    text->set_font(nullptr);
    vbo->Clear();
    text->FillVertices(vbo);
    EXPECT_EQ(vbo->Count(), 0);
}

TEST_F(TextTest, SettersMarkOnlyWhatTheyChange)
{
    Text* text = MakeText("Text", MakeFont(10), "AB");
    text->AddLayoutDirtyListener(Managed::CreateDelegate(Managed::ClassOf<Events::ZozezAction<>>(), nullptr,
                                                         Managed::FindMethod(Managed::ClassOf<LayoutCounter>(),
                                                                             "Marked", 0, 0)));
    Canvas::ForceUpdateCanvases();
    ASSERT_FALSE(text->VerticesDirty());
    s_LayoutMarks = 0;

    text->set_text(Managed::NewString("AB"));
    EXPECT_FALSE(text->VerticesDirty()) << "the same string";
    text->set_text(nullptr);
    EXPECT_TRUE(text->VerticesDirty());
    EXPECT_EQ(s_LayoutMarks, 0) << "emptying redraws without a layout change";
    EXPECT_TRUE(Managed::StringEqualsUtf8(text->get_text(), ""));
    text->set_text(Managed::NewString("BA"));
    EXPECT_EQ(s_LayoutMarks, 1);

    Canvas::ForceUpdateCanvases();
    text->set_alignment(0);
    text->set_lineSpacing(1.0F);
    EXPECT_FALSE(text->VerticesDirty()) << "unchanged font settings";
    text->set_alignment(4);
    EXPECT_TRUE(text->VerticesDirty());
    EXPECT_EQ(s_LayoutMarks, 2);

    // Font data loaded out of range is brought back.
    FontData data = FontData::get_defaultFontData();
    data.m_FontSize = 500;
    data.m_MinSize = -3;
    data.OnAfterDeserialize();
    EXPECT_EQ(data.m_FontSize, 300);
    EXPECT_EQ(data.m_MinSize, 0);
    EXPECT_EQ(data.m_MaxSize, 40);
}

TEST_F(TextTest, EveryTrackedTextHearsARebuildEvenWhenOneLeavesDuringTheWalk)
{
    Font* font = MakeFont(10);
    Text* first = MakeText("First", font, "AB");
    Text* second = MakeText("Second", font, "BA");
    FontUpdateTracker::TrackText(second);
    FontUpdateTracker::TextList* tracked = FontUpdateTracker::TrackedFor(font);
    ASSERT_NE(tracked, nullptr);
    EXPECT_EQ(tracked->Count(), 2) << "tracking twice keeps one entry";
    Canvas::ForceUpdateCanvases();
    ASSERT_FALSE(second->VerticesDirty());

    // A destroyed text still listed ahead of the second leaves the list from its own call.
    Object::DestroyImmediate(first);
    ASSERT_TRUE(IsNull(first));
    FontUpdateTracker::UntrackText(second);
    FontUpdateTracker::TrackText(first);
    FontUpdateTracker::TrackText(second);
    ASSERT_EQ(tracked->Count(), 2);
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(tracked->Count(), 1);
    EXPECT_TRUE(second->VerticesDirty()) << "the text after the leaving one was called too";

    FontUpdateTracker::UntrackText(second);
    FontUpdateTracker::UntrackText(second);
    EXPECT_EQ(tracked->Count(), 0);
}
} // namespace TextTests
