/*
 * Plays one level through the game's scene flow and writes what the interface shows to the log.
 * Start wraps the level in a group of its own and asks the flow to load it; from then on
 * LateUpdate works alone, once a frame. It logs a change of the level manager's state, calls
 * Report on the listed frames and quits at the set frame. Objects are searched for again on each
 * use, because the scene they live in is replaced by the load.
 */
#include "game/Startup/HudCheck.h"

#include "game/Startup/GameLog.h"
#include "game/core/contraption/Contraption.h"
#include "game/flow/GameFlow.h"
#include "game/hud/GameTime.h"
#include "game/hud/LevelPanels.h"
#include "game/levels/LevelManager.h"
#include "game/screens/ControlPanel.h"
#include "game/screens/LevelTimeDisplay.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ObjectivesPanel.h"
#include "managed/engine/Application.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kHudCheckPrefix = "HudCheck: ";

// The result is empty while no such object is loaded, so the callers test it with IsAlive before
// use.
template <class T> T* FindLoaded()
{
    return Managed::As<T>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<T>()));
}

// Three decimals, so 1.23456 gives "1.235". snprintf cuts a huge value at 31 characters instead of
// overrunning the buffer.
std::string Fixed(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
    return text;
}

// Reading stops at the first entry that is not a whole number: "10 20 x 30" matches frames 10 and
// 20 but not 30. A null list matches nothing.
bool ListedFrame(System::String* list, int32_t frame)
{
    std::istringstream stream(list != nullptr ? Managed::ToUtf8(list) : std::string());
    for (int32_t value = 0; stream >> value;)
        if (value == frame)
            return true;
    return false;
}

// The names of the clips the scene's sources are playing, sorted and joined by commas; "-"
// when none plays.
std::string PlayingClips()
{
    std::vector<std::string> names;
    auto* sources = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
    for (int32_t i = 0; sources != nullptr && i < sources->m_Length; ++i)
    {
        auto* source = static_cast<ZozezEngine::AudioSource*>((*sources)[i]);
        if (ZozezEngine::IsAlive(source) && source->get_isPlaying() && ZozezEngine::IsAlive(source->get_clip()))
            names.push_back(Managed::ToUtf8(source->get_clip()->get_name()));
    }
    // Sorting makes the text independent of the order in which the search returns the sources. A
    // clip played by two sources is listed twice.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ",") + name;
    return joined.empty() ? "-" : joined;
}

// The coin marks a slot shows: 0 when its group is hidden or missing.
int32_t CoinsShown(ObjectiveSlot* slot)
{
    // -1 tells a missing slot from one that shows no coins.
    if (!ZozezEngine::IsAlive(slot))
        return -1;
    ZozezEngine::Transform* group = slot->get_transform()->Find(Managed::NewString(ObjectiveSlot::kCoinGroupName));
    if (!ZozezEngine::IsAlive(group) || !group->get_gameObject()->get_activeSelf())
        return 0;
    // Counts the marks by their own active flag, so marks under a hidden parent panel still count.
    int32_t shown = 0;
    for (int32_t i = 0; i < group->get_childCount(); ++i)
        shown += group->GetChild(i)->get_gameObject()->get_activeSelf() ? 1 : 0;
    return shown;
}
} // namespace

void HudCheck::Start()
{
    // Done before the load is asked for, so that this object and its LateUpdate carry on in the
    // level's scene.
    DontDestroyOnLoad(get_gameObject());
    // Differs from state 0, so a first state of 0 is logged as a change too.
    m_LoggedState = -1;
    // The group has a single entry, which is why the level is loaded by index 0.
    LevelSet* group = LevelSet::New(Managed::NewString("HudCheckGroup"));
    group->levels->Add(LevelEntry::New(m_Level, m_LevelPath));
    GameFlow* flow = GameFlow::get_Instance();
    flow->SelectGroup(group);
    flow->LoadLevel(0);
}

// Runs after the frame's Update calls, so a report shows what they left. Within one frame the
// state line comes first, then the report, then the quit, so a report on the quit frame is still
// written.
void HudCheck::LateUpdate()
{
    const int32_t frame = ZozezEngine::Time::get_frameCount();
    auto* level = FindLoaded<LevelManager>();
    if (ZozezEngine::IsAlive(level) && level->get_GameState() != m_LoggedState)
    {
        m_LoggedState = level->get_GameState();
        GameLog(kHudCheckPrefix + std::string("state ") + std::to_string(m_LoggedState) + " frame " +
                std::to_string(frame));
    }
    if (ListedFrame(m_ReportFrames, frame))
        Report(frame);
    // Zero or a negative frame means no quit. The test is "at or after", so the quit does not
    // depend on hitting the exact frame.
    if (m_QuitFrame > 0 && frame >= m_QuitFrame)
        ZozezEngine::Application::Quit();
}

void HudCheck::Report(int32_t frame)
{
    auto* level = FindLoaded<LevelManager>();
    std::string line = kHudCheckPrefix + std::string("frame ") + std::to_string(frame);
    if (!ZozezEngine::IsAlive(level))
    {
        GameLog(line + " no level");
        return;
    }
    // Before a run there is no running contraption, so the position is taken from the one being
    // built; the "running" flag in the line tells which of the two it was.
    Contraption* running = level->get_ContraptionRunning();
    Contraption* shown = ZozezEngine::IsAlive(running) ? running : level->get_ContraptionProto();
    ContraptionPart* central = ZozezEngine::IsAlive(shown) ? shown->FindPartOfType10() : nullptr;
    const ZozezEngine::Vector3 at =
        ZozezEngine::IsAlive(central) ? central->get_transform()->get_position() : ZozezEngine::Vector3();
    line += " state " + std::to_string(level->get_GameState()) + " paused " + (GameTime::get_IsPaused() ? "1" : "0") +
            " running " + (ZozezEngine::IsAlive(running) ? "1" : "0") + " runtime " + Fixed(level->get_RunTime()) +
            " x " + Fixed(at.x) + " y " + Fixed(at.y);
    // One category/facing pair per live button, as in "2/1,3/0"; "-" stands for a hidden or
    // missing panel and for one without controls.
    std::string controls;
    auto* panel = FindLoaded<ControlPanel>();
    if (ZozezEngine::IsAlive(panel) && panel->get_gameObject()->get_activeInHierarchy())
        for (ZozezEngine::GameObject* button : *panel->get_Buttons())
            if (auto* control = ZozezEngine::IsAlive(button) ? button->GetComponent<ControlButton>() : nullptr)
                controls += (controls.empty() ? "" : ",") + std::to_string(control->category) + "/" +
                            std::to_string(control->facing);
    line += " controls " + (controls.empty() ? std::string("-") : controls);
    auto* screen = FindLoaded<HudScreen>();
    line += " panels " + std::to_string(ZozezEngine::IsAlive(screen) ? screen->get_ShownPanels() : -1);
    auto* time = FindLoaded<LevelTimeDisplay>();
    const std::string text = ZozezEngine::IsAlive(time) && ZozezEngine::IsAlive(time->timeLabel)
                                 ? Managed::ToUtf8(time->timeLabel->get_text())
                                 : std::string();
    // A missing label and an empty one both read "-".
    line += " time " + (text.empty() ? std::string("-") : text);
    auto* objectives = FindLoaded<ObjectivesPanel>();
    // Without an objectives panel the whole "coins" field is left out of the line. With one,
    // "1/0/-1" means one mark in the completion slot, none in the first and no second slot.
    if (ZozezEngine::IsAlive(objectives))
        line += " coins " + std::to_string(CoinsShown(objectives->completionSlot)) + "/" +
                std::to_string(CoinsShown(objectives->firstSlot)) + "/" + std::to_string(CoinsShown(objectives->secondSlot));
    line += " sounds " + PlayingClips();
    GameLog(line);
}
