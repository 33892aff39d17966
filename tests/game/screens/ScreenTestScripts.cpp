#include "tests/game/screens/ScreenTestScripts.h"

#include "platform/runtime/Registration.h"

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

void RegisterScreenTestScripts(Managed::Image* image)
{
    Managed::RegisterClass<EventListener>(image);
}
} // namespace ScreenTests
