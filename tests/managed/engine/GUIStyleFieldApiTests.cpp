// Script fields holding GUI styles and skins: stored as the native style record, remapped
// through its backgrounds and font, and carried into clones.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ScriptFieldSerialization.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "managed/engine/GUISkin.h"
#include "managed/engine/GUIStyle.h"
#include "managed/engine/Texture.h"
#include "tests/support/ObjectBytes.h"

namespace GUIStyleFieldTests
{
// Runs TransferScriptFields over one script class with a binary write, a binary read and a
// reference remap, and lets Instantiate cover cloning. FilledStyle puts known values into a native
// record and ExpectFilled looks for the same values after each path, so the two have to change
// together. RegisterGUIStyleFieldTestClasses puts the script class into an image, and the tests
// then create objects of it through its class.
ZZ_MANAGED_NAMESPACE("GUIStyleFieldTests");

// m_After is declared last on purpose of the checks: if reading a style took too many or too few
// bytes, the 77 stored behind it would come back wrong.
class Styled : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Styled, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GUIStyle*, m_Style);
    ZZ_FIELD(Managed::Array<ZozezEngine::GUIStyle*>*, m_Styles);
    ZZ_FIELD(ZozezEngine::GUISkin*, m_Skin);
    ZZ_FIELD(int32_t, m_After);
};
} // namespace GUIStyleFieldTests

void RegisterGUIStyleFieldTestClasses(Managed::Image* image)
{
    Managed::RegisterClass<GUIStyleFieldTests::Styled>(image);
}

namespace
{
using GUIStyleFieldTests::Styled;
using ZozezEngine::GUIStyle;
using ZozezEngine::Texture2D;

::GUIStyle& Native(GUIStyle* style)
{
    // The leading :: picks the native record, which shares its name with the managed class. The
    // result refers to the record behind the wrapper, so writing through it changes the style
    // itself.
    return *static_cast<::GUIStyle*>(style->m_Ptr);
}

class GUIStyleFieldTest : public ManagedApiTest
{
protected:
    static Styled* NewStyled() { return static_cast<Styled*>(scripting_object_new(Managed::ClassOf<Styled>())); }

    static std::vector<uint8_t> Write(Styled* styled)
    {
        // Write and Read make the same TransferScriptFields call; the type of the transfer alone
        // decides whether fields go out or come in.
        return WriteTransferBytes([styled](StreamedBinaryWrite& transfer)
                                  { TransferScriptFields(transfer, styled, Managed::ClassOf<Styled>(), nullptr); });
    }

    static void Read(Styled* styled, const std::vector<uint8_t>& bytes)
    {
        ReadTransferBytes(bytes, [styled](StreamedBinaryRead& transfer)
                          { TransferScriptFields(transfer, styled, Managed::ClassOf<Styled>(), nullptr); });
    }

    // A style with a value in every stored group and a background in the hover state.
    static GUIStyle* FilledStyle(Texture2D* background)
    {
        GUIStyle* style = GUIStyle::New();
        style->set_name(Text("panel"));
        ::GUIStyle& native = Native(style);
        // The record keeps a background as an instance ID and not as a pointer, which is what lets
        // the remap test swap it for another texture.
        native.m_Hover.m_Background = background->GetInstanceID();
        native.m_OnFocused.m_TextColor = ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F);
        // All four sides differ, here and in the overflow, so two sides exchanged on the way would
        // show up.
        native.m_Border = RectOffset{1, 2, 3, 4};
        native.m_Overflow = RectOffset{-5, 6, 7, 8};
        native.m_FontSize = 17;
        native.m_Alignment = 4;
        native.m_WordWrap = true;
        native.m_ContentOffset = Vector2f(1.5F, -2.5F);
        native.m_FixedHeight = 30.0F;
        native.m_StretchHeight = true;
        return style;
    }

    // Rich text, stretch width and the normal background are not set by FilledStyle; checking them
    // shows that defaults survive too. The hover background is a parameter because a remap is
    // expected to change it.
    static void ExpectFilled(::GUIStyle& native, int32_t background)
    {
        EXPECT_EQ(native.m_Name, "panel");
        EXPECT_EQ(native.m_Hover.m_Background, background);
        EXPECT_EQ(native.m_Normal.m_Background, 0);
        EXPECT_FLOAT_EQ(native.m_OnFocused.m_TextColor.g, 0.5F);
        EXPECT_EQ(native.m_Border, (RectOffset{1, 2, 3, 4}));
        EXPECT_EQ(native.m_Overflow, (RectOffset{-5, 6, 7, 8}));
        EXPECT_EQ(native.m_FontSize, 17);
        EXPECT_EQ(native.m_Alignment, 4);
        EXPECT_TRUE(native.m_WordWrap);
        EXPECT_TRUE(native.m_RichText);
        EXPECT_FLOAT_EQ(native.m_ContentOffset.y, -2.5F);
        EXPECT_FLOAT_EQ(native.m_FixedHeight, 30.0F);
        EXPECT_TRUE(native.m_StretchWidth);
        EXPECT_TRUE(native.m_StretchHeight);
    }
};

TEST_F(GUIStyleFieldTest, StylesRoundTripAsTheirNativeRecord)
{
    Texture2D* background = Texture2D::New(4, 4);
    Styled* source = NewStyled();
    source->m_After = 77;
    // A null field and a null element are written as default styles and stay null.
    source->m_Styles = Managed::Array<GUIStyle*>::New(2);
    (*source->m_Styles)[1] = FilledStyle(background);
    // This first write is the size baseline: m_Style is still null, while the array and m_After
    // already hold what the second write will hold.
    const std::vector<uint8_t> defaults = Write(source);
    EXPECT_EQ(source->m_Style, nullptr);
    EXPECT_EQ((*source->m_Styles)[0], nullptr);

    source->m_Style = FilledStyle(background);
    const std::vector<uint8_t> bytes = Write(source);
    // Only the name makes the record longer: "panel" takes 5 bytes and 3 more fill it up to 8, a
    // multiple of four. A null style therefore costs the same as an unnamed one.
    EXPECT_EQ(bytes.size(), defaults.size() + std::string("panel").size() + 3);

    Styled* target = NewStyled();
    Read(target, bytes);
    ASSERT_NE(target->m_Style, nullptr) << "a null field gets a new style";
    ExpectFilled(Native(target->m_Style), background->GetInstanceID());
    // The script side's cached backgrounds follow the record without being asked.
    ASSERT_NE(target->m_Style->m_States, nullptr);
    // Index 1 is the hover state, the one FilledStyle gave a background.
    EXPECT_EQ((*target->m_Style->m_States)[1]->m_Background, background);
    ASSERT_NE(target->m_Styles, nullptr);
    ASSERT_EQ(target->m_Styles->Length(), 2);
    ASSERT_NE((*target->m_Styles)[0], nullptr);
    // The stored form has no mark for null, so the element that was null in the source comes back
    // as a style with an empty name.
    EXPECT_EQ(Native((*target->m_Styles)[0]).m_Name, "");
    ExpectFilled(Native((*target->m_Styles)[1]), background->GetInstanceID());
    EXPECT_EQ(target->m_After, 77);
    // Equal bytes although the source holds a null element and the target a default style, because
    // both are written alike.
    EXPECT_EQ(Write(target), bytes);

    // An existing style is refilled in place.
    Styled* again = NewStyled();
    // Keeping the same object matters to whoever else holds the style: they see the new values
    // without fetching it again.
    GUIStyle* kept = GUIStyle::New();
    again->m_Style = kept;
    Read(again, bytes);
    EXPECT_EQ(again->m_Style, kept);
    EXPECT_EQ(Native(kept).m_FontSize, 17);
    ZozezEngine::Object::DestroyImmediate(background);
}

// Stands in for the engine's ID mapping: it notes each reference in visiting order and exchanges
// one ID for another, leaving the rest as they are.
class SwapFunctor : public GenerateIDFunctor
{
public:
    int32_t from = 0;
    int32_t to = 0;
    std::vector<int32_t> seen;
    int32_t VisitReference(int32_t instanceID, uint32_t) override
    {
        // Noted before the exchange, so the list holds the IDs found in the fields and not their
        // replacements.
        seen.push_back(instanceID);
        return instanceID == from ? to : instanceID;
    }
};

TEST_F(GUIStyleFieldTest, RemapVisitsBackgroundsThenFontAndKeepsOtherValues)
{
    Texture2D* first = Texture2D::New(2, 2);
    Texture2D* second = Texture2D::New(2, 2);
    Styled* styled = NewStyled();
    styled->m_Style = FilledStyle(first);
    // An ID that is neither from nor to, so it has to pass through unchanged, and one that is easy
    // to recognise in the visiting order.
    Native(styled->m_Style).m_Font = 4242;
    styled->m_Styles = Managed::Array<GUIStyle*>::New(1);
    (*styled->m_Styles)[0] = FilledStyle(first);

    SwapFunctor functor;
    functor.from = first->GetInstanceID();
    functor.to = second->GetInstanceID();
    // The pass without write-back has to come first. It leaves the fields alone, so the second
    // pass still meets the first texture; the other way round, seen[1] would be the second one.
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        functor.seen.clear();
        RemapPPtrTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptFields(transfer, styled, Managed::ClassOf<Styled>(), nullptr);
        const int32_t expected = writeBack ? second->GetInstanceID() : first->GetInstanceID();
        ExpectFilled(Native(styled->m_Style), expected);
        ExpectFilled(Native((*styled->m_Styles)[0]), expected);
        EXPECT_EQ(Native(styled->m_Style).m_Font, 4242);
        // Cached backgrounds are refreshed either way.
        EXPECT_EQ((*styled->m_Style->m_States)[1]->m_Background, writeBack ? second : first);
        // Two styles of nine references each, then the skin reference.
        ASSERT_EQ(functor.seen.size(), 19U);
        // Within a style the eight state backgrounds take places 0 to 7, hover being 1, and the
        // font takes place 8. References that are 0 are visited as well, or the count would not
        // reach nine per style.
        EXPECT_EQ(functor.seen[1], first->GetInstanceID());
        EXPECT_EQ(functor.seen[8], 4242);
    }
    ZozezEngine::Object::DestroyImmediate(first);
    ZozezEngine::Object::DestroyImmediate(second);
}

TEST_F(GUIStyleFieldTest, ClonesCarryTheirOwnStylesAndShareTheSkin)
{
    Texture2D* background = Texture2D::New(2, 2);
    ZozezEngine::GameObject* original = Make("styled");
    auto* styled = original->AddComponent<Styled>();
    styled->m_Style = FilledStyle(background);
    styled->m_Skin = ZozezEngine::GUISkin::New();

    auto* clone = static_cast<ZozezEngine::GameObject*>(ZozezEngine::Object::Instantiate(original));
    ASSERT_NE(clone, nullptr);
    auto* copy = clone->GetComponent<Styled>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->m_Style, nullptr);
    // The style is data belonging to the component, so the clone needs its own; a change to one
    // must not show in the other. The skin is a separate object that is only referred to, and both
    // components keep pointing at it.
    EXPECT_NE(copy->m_Style, styled->m_Style);
    ExpectFilled(Native(copy->m_Style), background->GetInstanceID());
    EXPECT_EQ(copy->m_Skin, styled->m_Skin);
    ZozezEngine::Object::DestroyImmediate(clone);
    ZozezEngine::Object::DestroyImmediate(styled->m_Skin);
    ZozezEngine::Object::DestroyImmediate(background);
}
} // namespace
