/*
 * Asks the user to allow or deny webcam and microphone use, and passes the answer to Application.
 * Start loads the icon and places the window, so it has to run before the drawing methods, which
 * read both. OnGUI then builds a skin of its own, borrows the default skin's images for it, and
 * shows the window with that skin in force. The window's contents come from DrawDialogWindow,
 * reached through a delegate, where each button sends its own reply.
 */
#include "managed/engine/UserAuthorizationDialog.h"

#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Resources.h"

#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

namespace ZozezEngine
{
namespace
{
using Texts = UserAuthorizationDialogTexts;

System::String* Str(const char* utf8)
{
    return Managed::NewString(utf8);
}

// Arguments run left, right, top, bottom, so 8, 8, 18, 8 means 18 at the top and 8 on the other
// sides.
void SetOffsets(ZozezEngine::RectOffset* offset, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
}

Texture2D* BuiltinImage(GUIStyle* style)
{
    return style->get_normal()->get_background();
}
} // namespace

void UserAuthorizationDialog::Start()
{
    warningIcon = Managed::As<Texture2D>(Resources::GetBuiltinResource(TypeOf<Texture2D>(), Str(Texts::kWarningImage)));
    const int32_t width = Screen::get_width();
    const int32_t height = Screen::get_height();
    // A screen smaller than the dialog in either direction can't show the question, so the request
    // is answered with a refusal.
    if (width < kWidth || height < kHeight)
    {
        Debug::LogError(Str(Texts::kScreenTooSmall));
        Application::ReplyToUserAuthorizationRequest(false, false);
    }
    // Centres the window by taking about half its size from the middle of the screen: at 1920 x
    // 1080 the corner is 960 - 192 = 768 and 540 - 77 = 463. The two offsets are literals, so a
    // change to kWidth or kHeight needs them changed as well.
    windowRect = Rect(float(width / 2 - 192), float(height / 2 - 77), float(kWidth), float(kHeight));
}

void UserAuthorizationDialog::OnGUI()
{
    // Held so that the last line can put it back; otherwise GUI code that runs later would draw
    // with the dialog's skin.
    GUISkin* kept = GUI::get_skin();
    GUISkin* defaults = GUIUtility::GetDefaultSkin();
    // Made anew on every call, so the styling below never alters the default skin, which is only
    // read for its images.
    GUISkin* skin = GUISkin::New();
    const Color light(0.9F, 0.9F, 0.9F, 1.0F);
    const Color white(1.0F, 1.0F, 1.0F, 1.0F);

    GUIStyle* box = skin->get_box();
    box->get_normal()->set_background(BuiltinImage(defaults->get_box()));
    box->get_normal()->set_textColor(light);
    SetOffsets(box->get_border(), 6, 6, 6, 6);
    SetOffsets(box->get_padding(), 6, 6, 4, 4);
    SetOffsets(box->get_margin(), 4, 4, 4, 4);

    GUIStyle* button = skin->get_button();
    GUIStyle* defaultButton = defaults->get_button();
    button->get_normal()->set_background(BuiltinImage(defaultButton));
    button->get_normal()->set_textColor(light);
    // Hover and pressed images are set separately, as BuiltinImage fetches only the normal
    // state's.
    button->get_hover()->set_background(defaultButton->get_hover()->get_background());
    button->get_hover()->set_textColor(white);
    button->get_active()->set_background(defaultButton->get_active()->get_background());
    button->get_active()->set_textColor(light);
    SetOffsets(button->get_border(), 6, 6, 6, 6);
    SetOffsets(button->get_padding(), 8, 8, 4, 4);
    SetOffsets(button->get_margin(), 4, 4, 4, 4);

    GUIStyle* label = skin->get_label();
    label->get_normal()->set_textColor(light);
    SetOffsets(label->get_padding(), 6, 6, 4, 4);
    SetOffsets(label->get_margin(), 4, 4, 4, 4);
    label->set_alignment(0);

    GUIStyle* window = skin->get_window();
    window->get_normal()->set_background(BuiltinImage(defaults->get_window()));
    window->get_normal()->set_textColor(white);
    SetOffsets(window->get_border(), 8, 8, 18, 8);
    SetOffsets(window->get_padding(), 8, 8, 20, 5);
    window->set_alignment(1);
    // Lifts the title by 18, the same amount as the window's top border.
    window->set_contentOffset(Vector2(0.0F, -18.0F));

    GUI::set_skin(skin);
    // The method is looked up by its name as text, so renaming DrawDialogWindow without changing
    // this string still compiles but breaks the lookup. The delegate is bound to this object,
    // which lets the callback reach warningIcon.
    auto* function = static_cast<WindowFunction*>(
        Managed::CreateDelegate(Managed::ClassOf<WindowFunction>(), this,
                                Managed::FindMethod(Managed::ClassOf<UserAuthorizationDialog>(), "DrawDialogWindow", 1, 0)));
    // The returned rectangle is stored and passed in again on the next call, so a change of
    // position carries over.
    windowRect = GUI::Window(0, windowRect, function, Str(Texts::kTitle));
    GUI::set_skin(kept);
}

void UserAuthorizationDialog::DrawDialogWindow(int32_t)
{
    // Read on every draw, and it picks which of the three messages is shown.
    const int32_t mode = Application::GetUserAuthorizationRequestMode_Internal();
    GUILayout::FlexibleSpace();
    // Tints the message row only; the background colour is set to opaque white before the buttons,
    // so they keep their own look.
    GUI::set_backgroundColor(Color(0.9F, 0.9F, 0.9F, 0.7F));
    GUILayout::BeginHorizontal(GUIStyle::op_Implicit(Str(Texts::kTopRowStyle)), nullptr);
    // Equal flexible spaces on both sides of an item share the spare room, which centres the icon
    // and the message across and down.
    GUILayout::FlexibleSpace();
    GUILayout::BeginVertical(nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::Label(warningIcon, nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::EndVertical();
    GUILayout::FlexibleSpace();
    GUILayout::BeginVertical(nullptr);
    GUILayout::FlexibleSpace();
    const char* message = nullptr;
    switch (mode)
    {
    case 1: message = Texts::kWebCamMessage; break;
    case 2: message = Texts::kMicrophoneMessage; break;
    case 3: message = Texts::kBothMessage; break;
    default: return;
    }
    GUILayout::Label(Str(message), nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::EndVertical();
    GUILayout::FlexibleSpace();
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();
    GUI::set_backgroundColor(Color(1.0F, 1.0F, 1.0F, 1.0F));

    GUILayout::BeginHorizontal(nullptr);
    // A button returns true in the pass where it is clicked, so the reply goes out from inside the
    // drawing code. The first argument is the answer; the second is true only for the kAlwaysAllow
    // button.
    if (GUILayout::Button(Str(Texts::kDeny), nullptr))
        Application::ReplyToUserAuthorizationRequest(false, false);
    GUILayout::FlexibleSpace();
    if (GUILayout::Button(Str(Texts::kAlwaysAllow), nullptr))
        Application::ReplyToUserAuthorizationRequest(true, true);
    GUILayout::Space(5.0F);
    if (GUILayout::Button(Str(Texts::kAllow), nullptr))
        Application::ReplyToUserAuthorizationRequest(true, false);
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();
}
} // namespace ZozezEngine
