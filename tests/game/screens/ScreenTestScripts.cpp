#include "tests/game/screens/ScreenTestScripts.h"

#include "game/screens/GrubsaveReward.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Registration.h"
#include "platform/runtime/Strings.h"

namespace ScreenTests
{
std::vector<std::string>& Heard()
{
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

void EventListener::OnRewardData(System::String* answer)
{
    GrubsaveReward::HandleAnswer(answer);
    Heard().push_back("reward " + Managed::ToUtf8(answer));
}

void EventListener::OnIgnoredAnswer(System::String* answer)
{
    Heard().push_back("ignored " + Managed::ToUtf8(answer));
}

void EventListener::OnItemChosen(System::String* name, System::String* title, int32_t count)
{
    Heard().push_back("item " + Managed::ToUtf8(name) + " " + Managed::ToUtf8(title) + " " + std::to_string(count));
}

void RegisterScreenTestScripts(Managed::Image* image)
{
    Managed::RegisterClass<EventListener>(image);
}
} // namespace ScreenTests
