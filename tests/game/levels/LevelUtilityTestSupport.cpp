/*
 * Registers two script classes with the headless player and keeps one shared log of heard lines,
 * emptied at each start.
 */
#include "tests/game/levels/LevelUtilityTestSupport.h"

std::vector<std::string>& UtilityHeard()
{
    static std::vector<std::string> heard;
    return heard;
}

void StartLevelUtilityPlayer()
{
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<OnlineRecorder>(image);
            Managed::RegisterClass<CounterStandIn>(image);
        });
    UtilityHeard().clear();
}
