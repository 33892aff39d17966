// The player with one more managed assembly, "InterfaceTests.dll", whose driver script touches
// the controls scene through the headless host the way a finger would: it taps the button and
// the second toggle of the group, drags the slider's handle, pulls the scroll view past its
// top and lets go, flicks it, taps the input field and types on the touch keyboard. It logs
// what the controls reported ("Controls: " lines) for the test to check. "--build-data SOURCE
// OUTPUT" builds a Data folder as zozez-data does, with the driver known.

#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/ZozezEvent.h"
#include "managed/ui/InputField.h"
#include "managed/ui/Slider.h"
#include "managed/ui/Toggle.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Strings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "tests/integration/TestPlayerMain.h"

#include <cstdio>
#include <string>

class ControlsDriver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ControlsDriver, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_Frame);
    ZZ_PRIVATE_FIELD(float, m_Pulled);
    ZZ_PRIVATE_FIELD(float, m_Released);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

    // Called by persistent calls the scene's controls hold.
    void ButtonClicked();
    ZZ_METHOD(ButtonClicked);
    void SliderChanged(float value);
    ZZ_METHOD(SliderChanged);
    void Note(System::String* text);
    ZZ_METHOD(Note);
    static void ToggleA(bool on);
    ZZ_METHOD(ToggleA);
    static void ToggleB(bool on);
    ZZ_METHOD(ToggleB);
    static void InputChanged(System::String* text);
    ZZ_METHOD(InputChanged);
    static void InputEnded(System::String* text);
    ZZ_METHOD(InputEnded);
};

namespace
{
using namespace ZozezEngine;

void Report(const std::string& line)
{
    Debug::Log(Managed::NewString(("Controls: " + line).c_str()));
}

GameObject* Find(const char* name)
{
    return GameObject::Find(Managed::NewString(name));
}

// A listener of the driver's method, as the delegate type of the event it is added to.
template <class Action> Action* Listener(const char* method, int parameters)
{
    return static_cast<Action*>(
        Managed::CreateDelegate(Managed::ClassOf<Action>(), nullptr,
                                Managed::FindMethod(Managed::ClassOf<ControlsDriver>(), method, parameters, 0)));
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", double(value));
    return text;
}

float ContentY()
{
    GameObject* content = Find("Content");
    return content != nullptr ? content->GetComponent<RectTransform>()->get_anchoredPosition().y : 0.0F;
}

// Window points from the top left (one point a pixel; the canvas matches the screen).
struct Step
{
    int frame;
    UIKit::TouchPhase phase;
    float x, y;
};
constexpr UIKit::TouchPhase kDown = UIKit::TouchPhase::kBegan;
constexpr UIKit::TouchPhase kMove = UIKit::TouchPhase::kMoved;
constexpr UIKit::TouchPhase kUp = UIKit::TouchPhase::kEnded;
const Step kSteps[] = {
    // The button (canvas 170..470 x 400..440).
    {5, kDown, 320, 60},
    {6, kUp, 320, 60},
    // The second toggle of the group (y 210..250).
    {8, kDown, 320, 250},
    {9, kUp, 320, 250},
    // The slider (y 320..340): a press beside the handle jumps there, then the drag.
    {11, kDown, 200, 150},
    {12, kMove, 250, 150},
    {13, kMove, 300, 150},
    {14, kMove, 350, 150},
    {15, kMove, 400, 150},
    {17, kUp, 400, 150},
    // The scroll view (x 40..140, y 190..290): pulled down past its top by 40, let go.
    {20, kDown, 90, 240},
    {21, kMove, 90, 250},
    {22, kMove, 90, 260},
    {23, kMove, 90, 270},
    {24, kMove, 90, 280},
    {26, kUp, 90, 280},
    // Flicked upward and let go while moving.
    {82, kDown, 90, 240},
    {83, kMove, 90, 225},
    {84, kMove, 90, 210},
    {85, kMove, 90, 195},
    {86, kMove, 90, 180},
    {87, kUp, 90, 180},
    // The input field (y 160..200).
    {110, kDown, 320, 300},
    {111, kUp, 320, 300},
};
} // namespace

void ControlsDriver::Start()
{
    Find("Toggle")->GetComponent<UI::Toggle>()->get_onValueChanged()->AddListener(
        Listener<Events::ZozezAction<bool>>("ToggleA", 1));
    Find("Toggle B")
        ->GetComponent<UI::Toggle>()
        ->get_onValueChanged()
        ->AddListener(Listener<Events::ZozezAction<bool>>("ToggleB", 1));
    auto* input = Find("Input")->GetComponent<UI::InputField>();
    input->get_onTextChanged()->AddListener(Listener<Events::ZozezAction<System::String*>>("InputChanged", 1));
    input->get_onEndEdit()->AddListener(Listener<Events::ZozezAction<System::String*>>("InputEnded", 1));
}

void ControlsDriver::ButtonClicked()
{
    Report("button clicked");
}

void ControlsDriver::SliderChanged(float value)
{
    Report("slider changed " + Number(value));
}

void ControlsDriver::Note(System::String* text)
{
    Report("note " + Managed::ToUtf8(text));
}

void ControlsDriver::ToggleA(bool on)
{
    Report(std::string("toggle A ") + (on ? "on" : "off"));
}

void ControlsDriver::ToggleB(bool on)
{
    Report(std::string("toggle B ") + (on ? "on" : "off"));
}

void ControlsDriver::InputChanged(System::String* text)
{
    Report("input changed " + Managed::ToUtf8(text));
}

void ControlsDriver::InputEnded(System::String* text)
{
    Report("input ended " + Managed::ToUtf8(text));
}

void ControlsDriver::Update()
{
    ++m_Frame;
    UIKit::Application* application = UIKit::Application::Shared();
    UIKit::HeadlessHost* host = application != nullptr ? application->GetHeadlessHost() : nullptr;
    if (host == nullptr)
    {
        if (m_Frame == 1)
            Report("no headless host");
        return;
    }
    for (const Step& step : kSteps)
        if (step.frame == m_Frame)
            host->InjectTouch(step.phase, 1, UIKit::Point{step.x, step.y});
    if (m_Frame == 18)
        Report("slider value " + Number(Find("Slider")->GetComponent<UI::Slider>()->get_value()));
    else if (m_Frame == 25)
        m_Pulled = ContentY();
    else if (m_Frame == 80)
        Report("scroll pulled " + Number(m_Pulled) + " settled " + Number(ContentY()));
    else if (m_Frame == 88)
        m_Released = ContentY();
    else if (m_Frame == 98)
        Report("scroll flick released " + Number(m_Released) + " coasted " + Number(ContentY()));
    else if (m_Frame == 115)
        host->InjectText("12.5a67");
    else if (m_Frame == 118)
        host->InjectKeyboardDone();
    else if (m_Frame == 122)
    {
        auto* input = Find("Input")->GetComponent<UI::InputField>();
        Report("input value " + Managed::ToUtf8(input->get_text()) + " editing " +
               (input->get_hasFocus() ? "yes" : "no"));
        Report("done");
    }
}

namespace
{
void RegisterInterfaceTestAssembly()
{
    Managed::Image* image = Managed::CreateImage("InterfaceTests.dll");
    Managed::RegisterClass<ControlsDriver>(image);
}
} // namespace

int main(int argc, char** argv)
{
    return RunTestPlayer(argc, argv, &RegisterInterfaceTestAssembly);
}
