/*
 * Turns two game events into calls on the HudScreen while the object is enabled. The screen is
 * settled once in Awake, while the level and its objective set are looked up again at each event.
 */
#include "game/screens/LevelHud.h"

#include "game/core/EventDispatcher.h"
#include "game/hud/LevelPanels.h"
#include "game/levels/LevelManager.h"
#include "game/screens/LevelHudWidgets.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/ObjectivesPanel.h"

using ZozezEngine::IsAlive;

void LevelHud::Awake()
{
    if (!IsAlive(screen))
        screen = GetComponent<HudScreen>();
    LevelObjectiveSet* set = LevelObjectiveSet::Of(get_LevelManager());
    if (IsAlive(objectivesPanel) && set != nullptr)
        objectivesPanel->set_Objectives(set->get_Objectives());
}

void LevelHud::OnEnable()
{
    EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
}

void LevelHud::OnDisable()
{
    // The handler is built anew, so it must name the same object and method as in OnEnable to
    // match.
    EventDispatcher<GameEvent>::Unsubscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
}

void LevelHud::OnGameEvent(GameEvent e)
{
    if (!IsAlive(screen))
        return;
    LevelManager* level = get_LevelManager();
    if (e.code == HudEventCodes::kOpenInformation)
    {
        LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
        // Without an objective set the overlay is still opened, with a null target.
        screen->OpenOverlay(set != nullptr ? set->informationTarget : nullptr);
    }
    else if (e.code == HudEventCodes::kCloseInformation)
    {
        // A missing level counts as not completed and takes the plain close.
        if (IsAlive(level) && level->get_LevelCompleted())
            screen->ReturnFromOverlay();
        else
            screen->CloseOverlay();
    }
}
