/*
 * Turns callbacks into text entries that tests can compare. Each On... handler here formats its
 * arguments and appends one entry to the list behind Heard(), so several listeners share one
 * record in call order. The list outlives a test, and the fixture's SetUp clears it.
 */
#include "tests/game/screens/ScreenTestScripts.h"

#include "game/screens/GrubsaveReward.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Registration.h"
#include "platform/runtime/Strings.h"

namespace ScreenTests
{
std::vector<std::string>& Heard()
{
    // Built on the first call and returned by reference, so callers can clear it as well as read
    // it.
    static std::vector<std::string> heard;
    return heard;
}

void EventListener::OnFlagged(FlaggedGameEvent e)
{
    Heard().push_back("flagged " + std::to_string(e.code) + (e.flag ? " on" : " off"));
}

void EventListener::OnGameEvent(GameEvent e)
{
    Heard().push_back("event " + std::to_string(e.code));
}

std::string EventListener::ObjectName()
{
    return Managed::ToUtf8(get_gameObject()->get_name());
}

void EventListener::OnActiveState()
{
    // activeSelf is the object's own flag: under an inactive parent it can still give "true".
    Heard().push_back("active " + ObjectName() + (get_gameObject()->get_activeSelf() ? " true" : " false"));
}

void EventListener::OnRewardData(System::String* answer)
{
    // Handled before it is recorded, so entries added during the handling come before "reward".
    GrubsaveReward::HandleAnswer(answer);
    Heard().push_back("reward " + Managed::ToUtf8(answer));
}

void EventListener::OnIgnoredAnswer(System::String* answer)
{
    Heard().push_back("ignored " + Managed::ToUtf8(answer));
}

void EventListener::OnItemChosen(System::String* name, System::String* title, int32_t count)
{
    // Spaces aren't escaped: name "a b" with title "c" reads the same as "a" with "b c".
    Heard().push_back("item " + Managed::ToUtf8(name) + " " + Managed::ToUtf8(title) + " " + std::to_string(count));
}

void EventListener::OnItemName(System::String* name)
{
    Heard().push_back("name " + Managed::ToUtf8(name));
}

void EventListener::OnItemTitle(System::String* name, System::String* title)
{
    Heard().push_back("title " + Managed::ToUtf8(name) + " " + Managed::ToUtf8(title));
}

void EventListener::OnItemDetail(System::String* name, System::String* title, System::String* detail, int32_t count)
{
    Heard().push_back("detail " + Managed::ToUtf8(name) + " " + Managed::ToUtf8(title) + " " + Managed::ToUtf8(detail) +
                      " " + std::to_string(count));
}

void EventListener::OnItemFive(System::String* a, System::String* b, System::String* c, int32_t d, int32_t e)
{
    Heard().push_back("five " + Managed::ToUtf8(a) + " " + Managed::ToUtf8(b) + " " + Managed::ToUtf8(c) + " " +
                      std::to_string(d) + " " + std::to_string(e));
}

void RegisterScreenTestScripts(Managed::Image* image)
{
    Managed::RegisterClass<EventListener>(image);
}
} // namespace ScreenTests
