/*
 * Runs text requests from the player on the system keyboard, with a multi-line text view or a
 * one-line field in a toolbar placed above it. The registered free functions reach a single
 * KeyboardDelegate; Show prepares the widgets and defers ShowUI to the main run loop, and the
 * keyboard's notifications then bring the rectangle from which PositionInput places them. Done,
 * Cancel, Return and KeyboardHide all end in Hide. The player follows a request by polling the
 * active, done and canceled flags, which change separately. The wish to hide the input is kept
 * outside the delegate, so it can be set before one exists.
 */
#include "Classes/UI/Keyboard.h"

#include "Classes/ZozezAppController.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/DeviceIdentity.h"
#include "Runtime/Player/TouchScreenKeyboard.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Toolbar.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace
{
// Owned here: made by Initialize or on demand by Instance, deleted by Destroy. Existing returns it
// without creating one.
KeyboardDelegate* s_Keyboard = nullptr;
// The hide-input request and whether it changed since a layout pass last applied it.
bool s_HideInputRequest = false;
bool s_HideInputChanged = false;
// Borrowed, and preferred over the app's game view while it is set.
UIKit::View* s_HostView = nullptr;

// Used for both bars, and in PositionInput as the distance from the field bar's top to its bottom.
constexpr float kBarHeight = 48.0f;
constexpr float kFieldHeight = 30.0f;
constexpr float kTextViewFontSize = 18.0f;
constexpr float kTextFieldFontSize = 20.0f;
constexpr int kBorderStyleRoundedRect = 3;
constexpr int kClearButtonWhileEditing = 1;
// Room the field bar keeps beside the field for its Done and Cancel items.
constexpr float kFieldBarItemsWidth = 54.0f + 100.0f;
// Text view heights for dense and ordinary screens (pixels per inch above the limit).
constexpr float kDenseScreenPpi = 300.0f;
constexpr float kTextViewHeightDense = 75.0f;
constexpr float kTextViewHeight = 100.0f;

UIKit::View* KeyboardHostView()
{
    if (s_HostView != nullptr)
        return s_HostView;
    AppGameView* gameView = AppGameViewOf();
    return gameView != nullptr ? &gameView->GetView() : nullptr;
}

// Smallest rectangle around both. A keyboard at y 400, 320 wide and 200 high, joined with a bar at
// y 352 and 48 high, gives y 352 and height 248. An empty rectangle is not skipped: its origin
// still counts.
UIKit::Rect RectUnion(const UIKit::Rect& a, const UIKit::Rect& b)
{
    const float left = std::min(a.origin.x, b.origin.x);
    const float top = std::min(a.origin.y, b.origin.y);
    const float right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return UIKit::MakeRect(left, top, right - left, bottom - top);
}

bool TypeMayHideInput(int32_t type)
{
    // The number, phone and name-phone pads have no Done key: their field stays visible.
    return type == kKeyboardTypeDefault || type == kKeyboardTypeASCIICapable ||
           type == kKeyboardTypeNumbersAndPunctuation || type == kKeyboardTypeURL || type == kKeyboardTypeEmailAddress;
}

void ApplyOptions(UIKit::TextInputView& view, const KeyboardShowParams& params)
{
    view.keyboardType = params.keyboardType;
    view.autocorrectionType = params.autocorrectionType;
    view.secureTextEntry = params.secure;
    view.keyboardAppearance = params.appearance;
}
} // namespace

void KeyboardDelegate::Initialize()
{
    // Instance creates the delegate too, so an earlier Instance call already meets this condition.
    ZZ_FAIL_COND(s_Keyboard != nullptr, "[KeyboardDelegate Initialize] called after creating keyboard");
    s_Keyboard = new KeyboardDelegate();
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (s_Keyboard == nullptr)
        s_Keyboard = new KeyboardDelegate();
    return s_Keyboard;
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return s_Keyboard;
}

// Takes the widgets down for a rotation without ending the request: HideUI is used and not Hide,
// so m_Done stays false and ShowUI can bring them back.
void KeyboardDelegate::StartReorientation()
{
    if (s_Keyboard == nullptr || !s_Keyboard->m_Active)
        return;
    s_Keyboard->HideUI();
    s_Keyboard->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    // Tests m_Rotating and not m_Active, because the keyboard's will-hide notice during the
    // rotation may have cleared m_Active.
    if (s_Keyboard == nullptr || !s_Keyboard->m_Rotating)
        return;
    // m_Rotating is still set while the widgets come up, so a layout pass triggered in here leaves
    // their visibility alone.
    s_Keyboard->ShowUI();
    s_Keyboard->m_Rotating = false;
}

// The hide request goes back to its default with the delegate, but the host view set by
// SetKeyboardHostView is kept.
void KeyboardDelegate::Destroy()
{
    delete s_Keyboard;
    s_Keyboard = nullptr;
    s_HideInputRequest = false;
    s_HideInputChanged = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    // Instance and Initialize assign s_Keyboard only after this constructor returns, so it is null
    // here for the first delegate.
    if (s_Keyboard != nullptr)
        ReportAssertFailure("You can have only one instance of KeyboardDelegate", __FILE__, __LINE__);
    // Made before the text view, which is given a raw pointer to it as its accessory.
    m_ViewToolbar = std::make_unique<UIKit::Toolbar>(UIKit::MakeRect(0, 0, 0, kBarHeight));

    m_TextView = std::make_unique<UIKit::TextInputView>(UIKit::Rect{}, true);
    m_TextView->SetDelegate(this);
    m_TextView->fontSize = kTextViewFontSize;
    m_TextView->SetHidden(true);
    m_TextView->SetInputAccessoryView(m_ViewToolbar.get());

    m_FieldToolbar = std::make_unique<UIKit::Toolbar>();
    m_FieldToolbar->SetHidden(true);
    // The bar lies over the game view; its touches are not the game's.
    SetTouchProcessing(m_FieldToolbar.get(), 0);

    m_TextField = std::make_unique<UIKit::TextInputView>(UIKit::MakeRect(0, 0, 0, kFieldHeight), false);
    m_TextField->SetDelegate(this);
    m_TextField->borderStyle = kBorderStyleRoundedRect;
    m_TextField->fontSize = kTextFieldFontSize;
    m_TextField->clearButtonMode = kClearButtonWhileEditing;

    using Kind = UIKit::BarButtonItem::Kind;
    m_ViewToolbar->SetItems(
        {{Kind::kDone, nullptr, [this] { TextInputDone(); }}, {Kind::kCancel, nullptr, [this] { TextInputCancel(); }}});
    // The field sits inside the bar as a custom item, so for one-line input the bar is what gets
    // shown, moved and hidden, while the field takes the typing.
    m_FieldToolbar->SetItems({{Kind::kCustomView, m_TextField.get(), nullptr},
                              {Kind::kDone, nullptr, [this] { TextInputDone(); }},
                              {Kind::kCancel, nullptr, [this] { TextInputCancel(); }}});

    // The callbacks capture this, so all three are registered under it as the owner and the
    // destructor can remove them in one call.
    UIKit::NotificationCenter& center = UIKit::NotificationCenter::Default();
    center.AddObserver(
        UIKit::kKeyboardDidShowNotification, nullptr, [this](const UIKit::Notification& n) { KeyboardDidShow(n); },
        this);
    center.AddObserver(
        UIKit::kKeyboardWillHideNotification, nullptr, [this](const UIKit::Notification& n) { KeyboardWillHide(n); },
        this);
    center.AddObserver(
        UIKit::kKeyboardDidChangeFrameNotification, nullptr,
        [this](const UIKit::Notification& n) { KeyboardDidChangeFrame(n); }, this);
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Observers go first, so that no keyboard notice raised while the views are taken down reaches
    // a delegate being destroyed.
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
    DropTouchProcessing(m_FieldToolbar.get());
    m_TextView->RemoveFromSuperview();
    m_FieldToolbar->RemoveFromSuperview();
}

// The Return key finishes the request just as Done does, keeping the typed text.
bool KeyboardDelegate::ShouldReturn(UIKit::TextInputView&)
{
    Hide();
    return true;
}

void KeyboardDelegate::TextInputDone()
{
    Hide();
}

void KeyboardDelegate::TextInputCancel()
{
    // Set before Hide, so that once the request reads as done, GetText already gives the initial
    // text.
    m_Canceled = true;
    Hide();
}

UIKit::Rect KeyboardDelegate::KeyboardRectInGameView(const UIKit::Notification& notification) const
{
    // Stays a zero rectangle when the notice carries no frame or a value of another type.
    UIKit::Rect frame;
    const auto found = notification.userInfo.find(UIKit::kKeyboardFrameEndUserInfoKey);
    if (found != notification.userInfo.end())
        if (const UIKit::Rect* rect = std::get_if<UIKit::Rect>(&found->second))
            frame = *rect;
    const UIKit::View* gameView = KeyboardHostView();
    return gameView != nullptr ? gameView->ConvertRectFromView(frame, nullptr) : UIKit::Rect{};
}

void KeyboardDelegate::KeyboardDidShow(const UIKit::Notification& notification)
{
    if (notification.userInfo.empty() || m_InputView == nullptr)
        return;
    // The window layer reports "did show" a pass late; a request that ended in between
    // must not come back.
    if (!IsInputViewStillEditing())
        return;
    const UIKit::Rect rect = KeyboardRectInGameView(notification);
    PositionInput(rect, rect.origin.x, rect.origin.y);
    m_Active = true;
}

// Also the way the keyboard leaves: in a host view 600 high, a top edge at 600 or below means it
// is off screen, while 400 places the input above it. Without a host view both values are 0, which
// counts as hidden.
void KeyboardDelegate::KeyboardDidChangeFrame(const UIKit::Notification& notification)
{
    // Only provisional when the keyboard is off screen, as SystemHideKeyboard works it out again
    // from the input view.
    m_Active = true;
    const UIKit::Rect rect = KeyboardRectInGameView(notification);
    const UIKit::View* gameView = KeyboardHostView();
    const float bottom = gameView != nullptr ? gameView->GetBounds().size.height : 0.0f;
    if (rect.origin.y >= bottom)
        SystemHideKeyboard();
    else
        PositionInput(rect, rect.origin.x, rect.origin.y);
}

void KeyboardDelegate::KeyboardWillHide(const UIKit::Notification&)
{
    SystemHideKeyboard();
}

void KeyboardDelegate::ShowUI()
{
    // A request ended before its widgets came up leaves them down.
    if (m_InputView == nullptr || m_EditView == nullptr || m_Done)
        return;
    // Attached but hidden until a keyboard notice gives its place; UpdateInputHidden, called at
    // the end of PositionInput, then reveals it.
    m_EditView->SetHidden(true);
    if (UIKit::View* host = KeyboardHostView())
        host->AddSubview(m_EditView);
    m_InputView->BecomeFirstResponder();
}

void KeyboardDelegate::HideUI()
{
    // Both pointers are null until the first Show, so hiding before any request does nothing here.
    if (m_InputView != nullptr)
        m_InputView->ResignFirstResponder();
    if (m_EditView != nullptr)
    {
        m_EditView->RemoveFromSuperview();
        m_EditView->SetHidden(true);
    }
}

// The keyboard went away, which is not the same as a finished request: m_Done is left alone, and
// the request stays active while its input view is still first responder. With the area cleared
// and the edit view hidden, QueryArea returns an empty rectangle.
void KeyboardDelegate::SystemHideKeyboard()
{
    m_Active = IsInputViewStillEditing();
    if (m_EditView != nullptr)
        m_EditView->SetHidden(true);
    m_Area = UIKit::Rect{};
}

void KeyboardDelegate::Show(const KeyboardShowParams& params)
{
    // The old request must end before m_InputView and m_EditView are replaced, since Hide works
    // through them and would otherwise take down the new widgets.
    if (m_Active)
        Hide();
    m_InitialText = params.text != nullptr ? params.text : "";
    m_Multiline = params.multiline;
    if (m_Multiline)
    {
        m_TextView->SetText(m_InitialText);
        ApplyOptions(*m_TextView, params);
        m_InputView = m_TextView.get();
        m_EditView = m_TextView.get();
    }
    else
    {
        m_TextField->SetPlaceholder(params.placeholder != nullptr ? params.placeholder : "");
        m_TextField->SetText(m_InitialText);
        ApplyOptions(*m_TextField, params);
        m_InputView = m_TextField.get();
        m_EditView = m_FieldToolbar.get();
    }
    // Must precede ShouldHideInput, which decides by the stored type.
    m_KeyboardType = params.keyboardType;
    ShouldHideInput(s_HideInputRequest);
    // Clears what the Hide above, or an earlier request, left set; ShowUI would otherwise refuse
    // to run.
    m_Done = false;
    m_Canceled = false;
    // Active from this moment, so a caller polling right after Show does not take the request for
    // finished while ShowUI is still queued.
    m_Active = true;
    // The queued step captures nothing and looks the delegate up again, because Destroy may run
    // before it does.
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->GetMainRunLoop().DispatchAsync(
            []
            {
                if (KeyboardDelegate* keyboard = Existing())
                    keyboard->ShowUI();
            });
}

void KeyboardDelegate::Hide()
{
    HideUI();
    // The keyboard's will-hide notice clears active; a request whose widgets never came up
    // gets no such notice.
    if (!IsInputViewStillEditing())
        m_Active = false;
    // Also stops a ShowUI still waiting in the run loop from bringing up a request that has ended.
    m_Done = true;
}

// Only records the decision; UpdateInputHidden applies it to the widgets. On a number pad a
// request to hide gives false, so the field stays.
void KeyboardDelegate::ShouldHideInput(bool hide)
{
    m_InputHidden = hide && TypeMayHideInput(m_KeyboardType);
}

// Applies the recorded decision to the widgets. A changed request is taken over once; without a
// change, the decision Show made for the current keyboard type stands.
void KeyboardDelegate::UpdateInputHidden()
{
    if (s_HideInputChanged)
    {
        ShouldHideInput(s_HideInputRequest);
        s_HideInputChanged = false;
    }
    // With the field hidden its bar's Done item is gone too, so the Return key becomes the Done
    // key.
    m_TextField->returnKeyType = m_InputHidden ? kReturnKeyDone : kReturnKeyDefault;
    // During a rotation the views are down on purpose, and setting their visibility could show
    // them at the old place.
    if (m_Rotating)
        return;
    // The multi-line bar is the text view's accessory and not part of it, so it has to be hidden
    // separately.
    if (m_Multiline)
        m_ViewToolbar->SetHidden(m_InputHidden);
    if (m_EditView != nullptr)
        m_EditView->SetHidden(m_InputHidden);
}

void KeyboardDelegate::PositionInput(UIKit::Rect keyboardRect, float x, float y)
{
    const float width = keyboardRect.size.width;
    if (m_Multiline)
    {
        const float height = GetDeviceDPI() > kDenseScreenPpi ? kTextViewHeightDense : kTextViewHeight;
        // The text view's bottom edge meets the keyboard's top: with y 400 on a dense screen it
        // spans 325 to 400.
        m_TextView->SetFrame(UIKit::MakeRect(0.0f, y - height, width, height));
    }
    else
    {
        const UIKit::Application* app = UIKit::Application::Shared();
        const float statusBar = app != nullptr ? std::trunc(app->GetStatusBarFrame().size.height) : 0.0f;
        // The bar is raised by the status bar's height as well: with y 400 and a status bar of 20
        // its top is at 332.
        m_FieldToolbar->SetFrame(UIKit::MakeRect(0.0f, y - kBarHeight - statusBar, width, kBarHeight));
        UIKit::Rect field = m_TextField->GetFrame();
        // A width of 320 leaves 166 for the field beside the 154 kept for the items; a keyboard
        // narrower than that gives 0 and not a negative width.
        field.size.width = std::max(0.0f, width - kFieldBarItemsWidth);
        m_TextField->SetFrame(field);
    }
    // Holds the keyboard alone; QueryArea adds the edit view when it is visible, so hiding the
    // input needs no new area.
    m_Area = UIKit::MakeRect(x, y, width, keyboardRect.size.height);
    UpdateInputHidden();
}

UIKit::Rect KeyboardDelegate::QueryArea() const
{
    if (m_EditView == nullptr || m_EditView->IsHidden())
        return m_Area;
    // The edit view is a subview of the host view, so its frame is in the same coordinates as
    // m_Area.
    return RectUnion(m_Area, m_EditView->GetFrame());
}

std::string KeyboardDelegate::GetText() const
{
    // After a cancel the typed text, and anything set through SetText, is ignored until the next
    // Show.
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView->GetText() : m_TextField->GetText();
}

void KeyboardDelegate::SetTextWorkaround(UIKit::TextInputView& view, const std::string& text)
{
    // Replacing the whole content as an edit keeps it in the undo history.
    view.SelectAll();
    view.InsertText(text);
}

void KeyboardDelegate::SetText(const std::string& text)
{
    // The target is the widget kind of the latest Show. Text set between requests does not last,
    // as Show loads its own initial text.
    UIKit::TextInputView& view = m_Multiline ? *m_TextView : *m_TextField;
    if (IsSystemVersionAtLeast(7, 0) && !IsSystemVersionAtLeast(8, 0))
        SetTextWorkaround(view, text);
    view.SetText(text);
}

bool KeyboardDelegate::IsInputViewStillEditing() const
{
    return m_InputView != nullptr && m_InputView->IsFirstResponder();
}

void KeyboardShow(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder)
{
    // Turns the player's switches into the numbers the text views take: autocorrection on is 0 and
    // off is 1, and an alert keyboard has appearance 1.
    KeyboardShowParams params;
    params.text = text;
    params.placeholder = placeholder;
    params.keyboardType = keyboardType;
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.appearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate::Instance()->Show(params);
}

void KeyboardHide()
{
    // Uses Existing, as the state queries below do, so that hiding or polling does not build the
    // delegate and its views; setting and getting text do create it.
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->Hide();
}

void KeyboardSetText(const char* text)
{
    KeyboardDelegate::Instance()->SetText(text != nullptr ? text : "");
}

void KeyboardGetText(std::string& out)
{
    out = KeyboardDelegate::Instance()->GetText();
}

bool KeyboardIsActive()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->IsActive();
}

bool KeyboardIsDone()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    // False both before the first request and while one is running, so it has to be read together
    // with KeyboardIsActive.
    return keyboard != nullptr && keyboard->IsDone();
}

bool KeyboardWasCanceled()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->IsCanceled();
}

void KeyboardSetInputHidden(bool hidden)
{
    s_HideInputRequest = hidden;
    // Without an active keyboard the request just waits: the next Show reads its value, and the
    // next UpdateInputHidden clears the mark.
    s_HideInputChanged = true;
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard != nullptr && keyboard->IsActive())
        keyboard->UpdateInputHidden();
}

// Gives the player runtime its entry points. No delegate is made here; that waits for Initialize
// or the first call that needs one.
void RegisterKeyboardFunctions()
{
    PlatformKeyboardFunctions functions;
    functions.show = &KeyboardShow;
    functions.hide = &KeyboardHide;
    functions.setText = &KeyboardSetText;
    functions.getText = &KeyboardGetText;
    functions.isActive = &KeyboardIsActive;
    functions.isDone = &KeyboardIsDone;
    functions.wasCanceled = &KeyboardWasCanceled;
    functions.setInputHidden = &KeyboardSetInputHidden;
    RegisterPlatformKeyboard(functions);
}

// Null goes back to the app's game view. An edit view already attached is not moved; the new host
// is used from the next ShowUI or keyboard notice. The view must be unset here before it is
// destroyed.
void SetKeyboardHostView(UIKit::View* view)
{
    s_HostView = view;
}
