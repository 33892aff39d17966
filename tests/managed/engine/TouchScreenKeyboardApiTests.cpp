// TouchScreenKeyboard as scripts use it in the headless player: a script opens the keyboard,
// text typed through the host reaches its text and done flags frame by frame, and keyboards
// without a native object (destroyed, or a null object) answer "" and false.

#include "Classes/UI/Keyboard.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Player/TouchScreenKeyboard.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/TextEditor.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Window.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace KeyboardApiScripts
{
ZZ_MANAGED_NAMESPACE("KeyboardApiScripts");

// The static lives inside the function, so it is built on first use, whichever of script or test
// asks first. NameEntry::Update appends to it and the tests read it. It outlives each test, which
// is why SetUp empties it.
std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}

// Opens a one-line keyboard in Start and reports what it reads every Update.
class NameEntry : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NameEntry, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::TouchScreenKeyboard*, m_Keyboard);

    // Only the text is given, so the remaining settings of Open keep their defaults. The first
    // test relies on this: the default keyboard has one line, and there the return key finishes
    // the input.
    void Start() { m_Keyboard = ZozezEngine::TouchScreenKeyboard::Open(Managed::NewString("Ann")); }
    ZZ_METHOD(Start);
    void Update()
    {
        // A frame without a keyboard adds no line, so the number of lines in Seen() can be smaller
        // than the number of frames run.
        if (m_Keyboard == nullptr)
            return;
        // Text and flags are joined into one string in a fixed order, for example "Anna Lee
        // active" or "Anna Lee done". The tests compare the whole string, so a flag that is set
        // unexpectedly fails them too.
        std::string line = Managed::ToUtf8(m_Keyboard->get_text());
        line += m_Keyboard->get_active() ? " active" : "";
        line += m_Keyboard->get_done() ? " done" : "";
        line += m_Keyboard->get_wasCanceled() ? " canceled" : "";
        Seen().push_back(line);
    }
    ZZ_METHOD(Update);
};
} // namespace KeyboardApiScripts

namespace
{
using ZozezEngine::TouchScreenKeyboard;
using ZozezEngine::TouchScreenKeyboardType;

// Time as the engine sees it in these tests. RunFrame alone moves it, so frame times do not depend
// on the speed of the machine.
double s_Clock = 7000.0;

double ManualClock()
{
    return s_Clock;
}

void RunFrame()
{
    // The clock moves before the loop runs, so every frame finds a time 0.1 later than the one
    // before it, such as 7000.1 and then 7000.2.
    s_Clock += 0.1;
    PlayerLoop(true, false, nullptr);
}

// Brings up the engine and scripting for the whole process. The class is registered in its image
// before the manager receives the assembly names and awakes; keep that order when adding further
// script classes.
void StartOnce()
{
    StartDataBuilderEngineWithScripting();
    Managed::Image* image = Managed::CreateImage("KeyboardApiTests.dll");
    Managed::RegisterClass<KeyboardApiScripts::NameEntry>(image);
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "KeyboardApiTests.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    // The manual clock goes in before ResetTime, so the reset already works with it and not with
    // real time. The three frames below then run before the first test does.
    TimeManager::SetProcessClock(&ManualClock);
    GetTimeManager().ResetTime();
    for (int i = 0; i < 3; ++i)
        RunFrame();
}

class KeyboardApiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fixture object is made for each test, but the engine may start only once per process.
        // The flag is static, so fixtures derived from this one share it.
        static std::once_flag once;
        std::call_once(once, &StartOnce);
        KeyboardApiScripts::Seen().clear();
        UIKit::HostOptions options;
        options.kind = UIKit::HostKind::kHeadless;
        options.screenWidth = 480.0f;
        options.screenHeight = 320.0f;
        options.keyboardHeight = 160.0f;
        // The application comes before the window and view that live on it, and TearDown destroys
        // it after them. The screen is 480 by 320, and the keyboard takes 160, half of its height.
        m_App = UIKit::Application::Create(options, &m_Delegate);
        ASSERT_NE(m_App, nullptr);
        m_Window = std::make_unique<UIKit::Window>();
        m_GameView = std::make_unique<UIKit::View>(UIKit::MakeRect(0, 0, 480, 320));
        // The window receives a bare pointer; m_GameView remains the owner and has to stay alive
        // as long as the window or the keyboard uses the view.
        m_Window->AddSubview(m_GameView.get());
        m_Window->MakeKeyAndVisible();
        SetKeyboardHostView(m_GameView.get());
        RegisterKeyboardFunctions();
    }
    void TearDown() override
    {
        // Zero means that the test made no entry. Looking the object up by its ID gives null if it
        // is already gone, where a kept pointer would dangle.
        if (m_Entry != 0)
            if (Object* object = Object::IDToPointer(m_Entry))
                DestroyObjectHighLevel(object, true);
        // The script object is destroyed before this frame, so no Update reads a keyboard while
        // the platform side is being taken down.
        RunFrame();
        // From here SetUp is undone backwards: the keyboard functions and the delegate go first,
        // then the host view is cleared before the view it points to is deleted.
        UnregisterPlatformKeyboard();
        KeyboardDelegate::Destroy();
        SetKeyboardHostView(nullptr);
        m_GameView.reset();
        m_Window.reset();
        UIKit::Application::Destroy();
    }

    // The window layer's passes: widgets up, then the keyboard's layout; or typed input.
    void Pump(int passes = 2)
    {
        for (int i = 0; i < passes; ++i)
            m_App->GetMainRunLoop().RunOnce(false);
    }
    KeyboardApiScripts::NameEntry* MakeEntry()
    {
        ZozezEngine::GameObject* gameObject = ZozezEngine::GameObject::New("Entry");
        // The ID is kept for TearDown, which destroys the object; a test need not clean up its
        // entry itself.
        m_Entry = gameObject->GetInstanceID();
        return gameObject->AddComponent<KeyboardApiScripts::NameEntry>();
    }

    // The application is given this object's address, so it must outlive the application. As a
    // fixture member it does, because TearDown destroys the application first.
    UIKit::ApplicationDelegate m_Delegate;
    UIKit::Application* m_App = nullptr;
    std::unique_ptr<UIKit::Window> m_Window;
    std::unique_ptr<UIKit::View> m_GameView;
    int32_t m_Entry = 0;
};

TEST_F(KeyboardApiTest, AScriptReadsTheTypedTextUntilDone)
{
    KeyboardApiScripts::NameEntry* entry = MakeEntry();
    // Start runs within this frame and stores the keyboard. The window layer has not had a pass
    // yet, so the platform side is checked only after Pump.
    RunFrame();
    ASSERT_NE(entry->m_Keyboard, nullptr);
    Pump();
    ASSERT_NE(KeyboardDelegate::Existing(), nullptr);
    EXPECT_TRUE(KeyboardDelegate::Existing()->GetTextField().IsFirstResponder());
    EXPECT_FALSE(KeyboardDelegate::Existing()->IsMultiline());

    // The input lands behind the opening text: "Ann" and "a Lee" make "Anna Lee". One pass hands
    // it to the field, and the frame after it lets Update read the result.
    m_App->GetHeadlessHost()->InjectText("a Lee");
    Pump(1);
    RunFrame();
    m_App->GetHeadlessHost()->InjectKey(UIKit::KeyCommand::kReturn);
    Pump(1);
    RunFrame();

    const std::vector<std::string>& seen = KeyboardApiScripts::Seen();
    // Earlier frames also leave lines, so only the last two are compared: the frame after typing
    // and the frame after return. The size is asserted first because size() - 2 is unsigned and
    // would wrap around for a shorter list.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "Anna Lee active");
    EXPECT_EQ(seen.back(), "Anna Lee done");
}

TEST_F(KeyboardApiTest, OpenPassesTheScriptsSettingsAndCancelRestoresTheText)
{
    TouchScreenKeyboard* keyboard =
        TouchScreenKeyboard::Open(Managed::NewString("pin"), TouchScreenKeyboardType::NumberPad, false, true, true,
                                  true, Managed::NewString("hint"));
    Pump();
    // The reference is used to the end of the test, across a reactivation and a second Open. This
    // relies on the delegate being one object that later keyboards reuse.
    const KeyboardDelegate& platform = *KeyboardDelegate::Existing();
    // A multi-line keyboard edits in the text view, a one-line keyboard in the text field, so the
    // settings are looked up here and not in GetTextField().
    const UIKit::TextInputView& view = platform.GetTextView();
    EXPECT_TRUE(platform.IsMultiline());
    EXPECT_EQ(view.keyboardType, kKeyboardTypeNumberPad);
    // In UIKit's numbering 0 leaves the choice to the system and 1 means no, so the script's false
    // has to arrive as 1.
    EXPECT_EQ(view.autocorrectionType, 1);
    EXPECT_TRUE(view.secureTextEntry);
    EXPECT_EQ(view.keyboardAppearance, 1);

    // The new text can be read back at once, without a pass. Cancelling then throws "1234" away
    // and brings back "pin", the text given to Open.
    keyboard->set_text(Managed::NewString("1234"));
    EXPECT_EQ(Managed::ToUtf8(keyboard->get_text()), "1234");
    m_App->GetHeadlessHost()->InjectKeyboardCancel();
    Pump(1);
    EXPECT_TRUE(keyboard->get_wasCanceled());
    // A canceled keyboard also counts as done, so a script that looks at done alone cannot tell a
    // cancel from a finished entry.
    EXPECT_TRUE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_EQ(Managed::ToUtf8(keyboard->get_text()), "pin");

    // Reactivated: an empty field with the stored settings; hideInput hides the input line
    // except for the pads.
    TouchScreenKeyboard::set_hideInput(true);
    keyboard->set_active(true);
    EXPECT_TRUE(keyboard->get_active());
    EXPECT_EQ(Managed::ToUtf8(keyboard->get_text()), "");
    Pump();
    EXPECT_EQ(platform.GetKeyboardType(), kKeyboardTypeNumberPad);
    EXPECT_FALSE(platform.IsInputHidden());
    keyboard->set_active(false);
    EXPECT_TRUE(keyboard->get_done());
    // Opened with text only, the keyboard has the default type and not a pad, so hideInput, still
    // true from above, now takes effect.
    TouchScreenKeyboard::Open(Managed::NewString(""));
    Pump();
    EXPECT_TRUE(platform.IsInputHidden());
    // The setting is static and reaches the open keyboard without another pass. Setting it back
    // also keeps it from leaking into later tests.
    TouchScreenKeyboard::set_hideInput(false);
    EXPECT_FALSE(platform.IsInputHidden());
}

TEST_F(KeyboardApiTest, KeyboardsWithoutANativeObjectAnswerEmpty)
{
    // A null text opens an empty request.
    TouchScreenKeyboard* keyboard = TouchScreenKeyboard::Open(nullptr);
    Pump();
    EXPECT_TRUE(keyboard->get_active());
    EXPECT_EQ(Managed::ToUtf8(keyboard->get_text()), "");
    // Setting null stores an empty text, just as opening with null does.
    keyboard->set_text(nullptr);
    EXPECT_EQ(Managed::ToUtf8(keyboard->get_text()), "");

    // Destroyed: every answer is empty, nothing changes, and the keyboard stays up.
    keyboard->Destroy();
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    // Destroying twice is allowed: the first call leaves m_Ptr null, and the second finds nothing
    // to release.
    keyboard->Destroy();
    EXPECT_EQ(Managed::ToUtf8(keyboard->get_text()), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    keyboard->set_text(Managed::NewString("ignored"));
    keyboard->set_active(false);
    EXPECT_TRUE(KeyboardIsActive());
    // The platform keyboard is asked directly, because the destroyed object would answer "" in any
    // case. An empty text here shows that "ignored" never got through.
    std::string text;
    KeyboardGetText(text);
    EXPECT_EQ(text, "");

    // A null object reads as no keyboard; constructing on one raises.
    using GetText = System::String* (*)(System::Object*);
    using GetFlag = bool (*)(System::Object*);
    // The calls are fetched by their managed names and used as plain functions, since C++ does not
    // allow calling a member function on a null object.
    auto getText = reinterpret_cast<GetText>(Managed::ResolveInternalCall("ZozezEngine.TouchScreenKeyboard::get_text"));
    auto getDone = reinterpret_cast<GetFlag>(Managed::ResolveInternalCall("ZozezEngine.TouchScreenKeyboard::get_done"));
    ASSERT_NE(getText, nullptr);
    ASSERT_NE(getDone, nullptr);
    EXPECT_EQ(Managed::ToUtf8(getText(nullptr)), "");
    EXPECT_FALSE(getDone(nullptr));
    using Construct = void (*)(System::Object*, ZozezEngine::TouchScreenKeyboard_InternalConstructorHelperArguments*,
                               System::String*, System::String*);
    auto construct = reinterpret_cast<Construct>(
        Managed::ResolveInternalCall("ZozezEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper"));
    ASSERT_NE(construct, nullptr);
    ZozezEngine::TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    // Reading can answer "" or false for a null object, but constructing needs an object to hold
    // the new native keyboard, so here null raises.
    EXPECT_THROW(construct(nullptr, &arguments, nullptr, nullptr), Managed::ManagedException);

    // The constructing call with its arguments one by one opens a keyboard object again.
    using ConstructEach = void (*)(System::Object*, System::String*, int32_t, bool, bool, bool, bool, System::String*);
    auto constructEach = reinterpret_cast<ConstructEach>(
        Managed::ResolveInternalCall("ZozezEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstruct"));
    ASSERT_NE(constructEach, nullptr);
    // This reuses the object destroyed above, whose m_Ptr is null, and fills it again. The enum
    // travels as int32_t, and the flags stand in the same order as in Open.
    constructEach(keyboard, Managed::NewString("pin"), int32_t(TouchScreenKeyboardType::NumberPad), false, true, true,
                  true, Managed::NewString("hint"));
    Pump();
    ASSERT_NE(keyboard->m_Ptr, nullptr);
    EXPECT_TRUE(keyboard->get_active());
    EXPECT_EQ(Managed::ToUtf8(keyboard->get_text()), "pin");
    EXPECT_EQ(KeyboardDelegate::Existing()->GetKeyboardType(), kKeyboardTypeNumberPad);
    EXPECT_TRUE(KeyboardDelegate::Existing()->IsMultiline());
    EXPECT_THROW(constructEach(nullptr, nullptr, 0, false, false, false, false, nullptr), Managed::ManagedException);
    keyboard->Destroy();
}
} // namespace

// The GUI text field on the touch-screen keyboard: a tap inside a field opens a keyboard for
// it, a tap in another field gives that one a keyboard and drops the first one's, and a
// repaint copies the keyboard's text into the field.
namespace
{
using namespace ZozezEngine;

class TextFieldApiTest : public KeyboardApiTest
{
protected:
    void SetUp() override
    {
        // The engine and the window must exist before the GUI state is set up. The master event is
        // then made current, because Pass takes its event from Event::get_current().
        KeyboardApiTest::SetUp();
        InitGUIState();
        Event::Internal_MakeMasterEventCurrent();
        m_Style = GUIStyle::New();
    }
    void TearDown() override
    {
        // Both statics outlive the fixture, so they are cleared before the GUI state goes. The
        // base fixture, set up first, is taken down last.
        Event::s_Current = nullptr;
        Event::s_MasterEvent = nullptr;
        CleanupGUIState();
        KeyboardApiTest::TearDown();
    }
    // One GUI pass over fields A (0, 0, 100, 20) and B (0, 40, 100, 20) for an event.
    void Pass(EventType type, float x, float y)
    {
        // Every pass rewrites the same event, so a type of Used left by the previous pass is
        // replaced before the fields see it.
        Event* event = Event::get_current();
        event->set_type(type);
        event->set_mousePosition(Vector2(x, y));
        GetGUIState().BeginOnGUI(&m_List);
        GetGUIState().clipState.BeginOnGUI(*GetGUIState().currentEvent);
        // Both fields run in every pass, A before B and under fixed IDs. When a tap reaches B, A
        // has already been handled in that pass.
        m_A = Field(Rect(0, 0, 100, 20), kFieldA, "alpha");
        m_B = Field(Rect(0, 40, 100, 20), kFieldB, "beta");
        GetGUIState().clipState.EndOnGUI(*GetGUIState().currentEvent);
        GetGUIState().EndOnGUI();
    }
    std::string Field(Rect position, int32_t id, const char* text)
    {
        // The content is new on every call and starts with the original text, so what the caller
        // gets back is the field's result for this pass alone. The limit is 3 characters: "alpha"
        // comes back as "alp".
        GUIContent* content = GUIContent::New(Managed::NewString(text));
        GUI::DoTextField(position, id, content, false, 3, m_Style, nullptr, 0);
        return Managed::ToUtf8(content->get_text());
    }
    static TextEditor* Editor(int32_t id)
    {
        // The editor state belongs to the control ID, so this finds the same object that
        // DoTextField used for that field.
        return Managed::Cast<TextEditor>(GUIUtility::GetStateObject(Managed::ClassOf<TextEditor>(), id));
    }

    // The two IDs must differ, or both fields would share one editor and one keyboard.
    static constexpr int32_t kFieldA = 501;
    static constexpr int32_t kFieldB = 502;
    ControlIDList m_List;
    GUIStyle* m_Style = nullptr;
    std::string m_A;
    std::string m_B;
};

TEST_F(TextFieldApiTest, TappingAnotherFieldMovesTheKeyboard)
{
    // Field A covers x from 0 up to but not including 100, so this tap misses although its y is
    // inside. Nobody consumes the event, and its type stays MouseDown.
    Pass(EventType::MouseDown, 100, 10);
    EXPECT_EQ(nullptr, Editor(kFieldA)->keyboardOnScreen) << "the right edge is outside";
    EXPECT_EQ(EventType::MouseDown, Event::get_current()->get_rawType());

    Pass(EventType::MouseDown, 50, 10);
    ASSERT_NE(nullptr, Editor(kFieldA)->keyboardOnScreen);
    EXPECT_EQ(kFieldA, GUIUtility::get_keyboardControl());
    EXPECT_EQ(EventType::Used, Event::get_current()->get_rawType());

    // y = 50 lies in B, which spans 40 to 60, and below A, which ends at 20.
    Pass(EventType::MouseDown, 50, 50);
    EXPECT_EQ(nullptr, Editor(kFieldA)->keyboardOnScreen) << "the first field's keyboard is dropped";
    ASSERT_NE(nullptr, Editor(kFieldB)->keyboardOnScreen);
    EXPECT_EQ(kFieldB, GUI::s_HotTextField);

    Editor(kFieldB)->keyboardOnScreen->set_text(Managed::NewString("typed"));
    // B has a keyboard, so the repaint takes "typed" from it and cuts it to "typ". A lost its
    // keyboard and shows its own text. The position (0, 0) lies in A but does not matter for a
    // repaint.
    Pass(EventType::Repaint, 0, 0);
    EXPECT_EQ("typ", m_B) << "the keyboard's text, cut to the length limit";
    EXPECT_EQ("alp", m_A);
}
} // namespace
