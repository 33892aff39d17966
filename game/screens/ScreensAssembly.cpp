#include "game/screens/ScreensAssembly.h"

#include "game/screens/BonusLevelMarker.h"
#include "game/screens/BootLoader.h"
#include "game/screens/ChildGrid.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/screens/EpisodeSelectScreen.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/PingPongMover.h"
#include "game/screens/TwoStateToggle.h"

void RegisterScreenClasses(Managed::Image* image)
{
    Managed::RegisterClass<ChildGrid>(image);
    Managed::RegisterClass<PingPongMover>(image);
    Managed::RegisterClass<TwoStateToggle>(image);
    Managed::RegisterClass<ObjectiveSlot>(image);
    Managed::RegisterClass<IntroScene>(image);
    Managed::RegisterClass<LevelSelectScreen>(image);
    Managed::RegisterClass<BonusLevelMarker>(image);
    Managed::RegisterClass<BootLoader>(image);
    Managed::RegisterClass<CounterAppear>(image);
    Managed::RegisterClass<CurrencyCounter>(image);
    Managed::RegisterClass<CurrencyPurchase>(image);
    Managed::RegisterClass<EpisodeSet>(image);
    Managed::RegisterClass<GameDataLists>(image);
    Managed::RegisterClass<EpisodeSelectScreen>(image);
}
