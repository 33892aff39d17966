// GUI skins: style lookup ignoring case, custom styles shadowing built-in names while the slot
// keeps its own, custom styles without a name left out, and the error style for unknown names.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/GUISkin.h"
#include "tests/support/LogCapture.h"

namespace GUISkinApiTests
{
using ZozezEngine::GUISkin;
using ZozezEngine::GUIStyle;

TEST_F(ManagedApiTest, SkinsFindStylesIgnoringCaseAndSkipNamelessCustomStyles)
{
    GUISkin* skin = GUISkin::New();
    GUIStyle* shadow = GUIStyle::New();
    shadow->set_name(Text("Button"));
    GUIStyle* nameless = GUIStyle::New();
    nameless->set_name(nullptr);
    auto* customs = Managed::Array<GUIStyle*>::New(3);
    (*customs)[0] = nameless;
    (*customs)[2] = shadow;
    skin->set_customStyles(customs);

    EXPECT_EQ(skin->get_label(), skin->FindStyle(Text("LABEL")));
    EXPECT_EQ(skin->get_label(), skin->FindStyle(Text("label")));
    EXPECT_EQ(shadow, skin->FindStyle(Text("button"))) << "a custom style shadows the built-in name";
    EXPECT_NE(shadow, skin->get_button()) << "the slot keeps its own style";
    EXPECT_EQ("button", Managed::ToUtf8(skin->get_button()->get_name()));

    LogCapture log;
    GUIStyle* missing = skin->GetStyle(Text("nowhere"));
    EXPECT_EQ(GUISkin::get_error(), missing);
    EXPECT_TRUE(missing->get_stretchHeight());
    EXPECT_EQ(1, log.Count("nowhere")) << log.Text();
}
} // namespace GUISkinApiTests
