/*
 * Records what scripts observe into two shared logs that tests read back: a Seen entry for each
 * probe update, and a text line for each callback a listener receives. StartHudPlayer registers
 * the script classes when the player starts. Nothing here empties the logs, so a test clears them
 * before relying on their contents.
 */
#include "tests/game/hud/HudTestScripts.h"

#include "platform/runtime/Strings.h"

namespace HudTests
{
std::vector<Seen>& Frames()
{
    // Lives until the process ends, so entries outlast the test that recorded them.
    static std::vector<Seen> frames;
    return frames;
}

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void StartHudPlayer()
{
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<InputProbe>(image);
            Managed::RegisterClass<HudListener>(image);
            Managed::RegisterClass<RecordingReceiver>(image);
            Managed::RegisterClass<PanelListener>(image);
        });
}
} // namespace HudTests

void InputProbe::Update()
{
    const InputRecord record = InputLock::GetInput();
    // Index 1 is read even in frames with one touch or none.
    const InputRecord second = InputLock::GetInputAt(1);
    HudTests::Seen seen;
    seen.down = record.down;
    seen.held = record.held;
    seen.released = record.released;
    seen.doubleTap = record.doubleTap;
    seen.overWidget = record.overWidget;
    seen.beganOnWidget = record.beganOnWidget;
    seen.x = record.position.x;
    seen.y = record.position.y;
    seen.secondDown = second.down;
    seen.secondOverWidget = second.overWidget;
    seen.inputCount = InputLock::GetInputCount();
    seen.pointerCount = InputLock::GetPointerCount();
    HudTests::Frames().push_back(seen);
}

void HudListener::OnCode(int32_t code)
{
    HudTests::Heard().push_back(Managed::ToUtf8(m_Name) + " code " + std::to_string(code));
}

void HudListener::OnKeyDown(ZozezEngine::KeyCode key)
{
    HudTests::Heard().push_back(Managed::ToUtf8(m_Name) + " down " + std::to_string(int32_t(key)));
}

void HudListener::OnKeyHeld(ZozezEngine::KeyCode key)
{
    HudTests::Heard().push_back(Managed::ToUtf8(m_Name) + " held " + std::to_string(int32_t(key)));
}

void HudListener::OnPause(bool paused)
{
    HudTests::Heard().push_back(Managed::ToUtf8(m_Name) + " paused " + (paused ? "1" : "0"));
}

void HudListener::OnSwipe(float distance)
{
    // The cast drops the fraction: 12.9 is logged as "swipe 12".
    HudTests::Heard().push_back(Managed::ToUtf8(m_Name) + " swipe " + std::to_string(static_cast<int>(distance)));
}

void RecordingReceiver::OnInputEvent(int32_t kind, ZozezEngine::Vector3)
{
    // The kind comes last on the line, and the dispatch tests' drag filter depends on that.
    HudTests::Heard().push_back(Managed::ToUtf8(get_gameObject()->get_name()) + " " + std::to_string(kind));
}

void PanelListener::Hear(const char* what)
{
    std::string line = what;
    // Checked during the callback, so the suffix tells whether the callback ran before the object
    // was switched off. IsAlive comes first to keep a missing object from being dereferenced.
    if (ZozezEngine::IsAlive(watched) && watched->get_activeSelf())
        line += " while shown";
    HudTests::Heard().push_back(line);
}
