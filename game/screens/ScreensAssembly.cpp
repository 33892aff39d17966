#include "game/screens/ScreensAssembly.h"

#include "game/screens/ChildGrid.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/PingPongMover.h"
#include "game/screens/TwoStateToggle.h"

void RegisterScreenClasses(Managed::Image* image)
{
    Managed::RegisterClass<ChildGrid>(image);
    Managed::RegisterClass<PingPongMover>(image);
    Managed::RegisterClass<TwoStateToggle>(image);
    Managed::RegisterClass<ObjectiveSlot>(image);
}
