#pragma once
// Scripts for the interface services' tests: a probe that records the input lock's
// answers in its update, and listeners of the shared events.

#include "game/hud/InputLock.h"
#include "game/hud/InputReceiver.h"
#include "managed/engine/EngineEnums.h"
#include "tests/game/GameTestPlayer.h"

#include <string>
#include <vector>

namespace HudTests
{
// One frame's answers of the input lock, seen from a script's update.
struct Seen
{
    bool down = false;
    bool held = false;
    bool released = false;
    bool doubleTap = false;
    bool overWidget = false;
    bool beganOnWidget = false;
    float x = 0.0F;
    float y = 0.0F;
    bool secondDown = false;
    bool secondOverWidget = false;
    int32_t inputCount = 0;
    int32_t pointerCount = 0;
};
std::vector<Seen>& Frames();
// What listeners heard, in order.
std::vector<std::string>& Heard();

void StartHudPlayer();
} // namespace HudTests

class InputProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(InputProbe, ZozezEngine::MonoBehaviour);

public:
    void Update();
    ZZ_METHOD(Update);
};

class HudListener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(HudListener, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, m_Name);
    // "<name> code <c>"
    void OnCode(int32_t code);
    ZZ_METHOD(OnCode);
    // "<name> down <k>" / "<name> held <k>"
    void OnKeyDown(ZozezEngine::KeyCode key);
    ZZ_METHOD(OnKeyDown);
    void OnKeyHeld(ZozezEngine::KeyCode key);
    ZZ_METHOD(OnKeyHeld);
    // "<name> paused <0|1>"
    void OnPause(bool paused);
    ZZ_METHOD(OnPause);
    // "<name> swipe <distance>"
    void OnSwipe(float distance);
    ZZ_METHOD(OnSwipe);
};

// Records every input event it receives as "<object name> <kind>" in HudTests::Heard().
class RecordingReceiver : public InputReceiver
{
    ZZ_CLASS(RecordingReceiver, InputReceiver);

public:
    void OnInputEvent(int32_t kind, ZozezEngine::Vector3 position);
    ZZ_METHOD(OnInputEvent);
};

// Hears the panels' callbacks as "<what>" (with " while shown" when the watched object was
// still on), and answers the can-confirm and affordability tests with answer.
class PanelListener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PanelListener, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, watched);
    ZZ_FIELD(bool, answer);

    void OnConfirmed() { Hear("confirmed"); }
    ZZ_METHOD(OnConfirmed);
    void OnCancelled() { Hear("cancelled"); }
    ZZ_METHOD(OnCancelled);
    void OnOpened() { Hear("opened"); }
    ZZ_METHOD(OnOpened);
    void OnClosed() { Hear("closed"); }
    ZZ_METHOD(OnClosed);
    void OnAction() { Hear("action"); }
    ZZ_METHOD(OnAction);
    bool Answer() { return answer; }
    ZZ_METHOD(Answer);

private:
    void Hear(const char* what);
};
