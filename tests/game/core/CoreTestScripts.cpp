/*
 * Registers the three test scripts with the player and has their messages append text lines to one
 * shared record, which the tests read and clear between steps.
 */
#include "tests/game/core/CoreTestScripts.h"

#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

namespace CoreTests
{
std::vector<std::string>& Heard()
{
    // The record is built on the first call and lives until the process ends, so lines from one
    // test are still there in the next unless it clears them.
    static std::vector<std::string> heard;
    return heard;
}

void StartCorePlayer()
{
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<CoreTestManager>(image);
            Managed::RegisterClass<CoreTestListener>(image);
            Managed::RegisterClass<CoreTestStarter>(image);
        });
}
} // namespace CoreTests

void CoreTestListener::OnGame(GameEvent e)
{
    CoreTests::Heard().push_back(Managed::ToUtf8(m_Name) + " " + std::to_string(e.code));
}

void CoreTestListener::OnLevelState(GameStateChanged e)
{
    CoreTests::Heard().push_back(Managed::ToUtf8(m_Name) + " " + std::to_string(e.newState) + "/" +
                                 std::to_string(e.oldState));
}

void CoreTestStarter::Start()
{
    CoreTests::Heard().push_back("start " + Managed::ToUtf8(get_gameObject()->get_name()));
}
