#pragma once
// LevelHud: the level interface's link to the level, beside HudScreen on the interface's
// root. It hands the objectives panel the level's extra objectives as it wakes, and runs
// the hint panel as the objective-information overlay: game event 26 opens it on the level
// objectives' information target, event 27 closes it and, once the level is completed,
// returns to the results. Main thread.

#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "game/hud/LevelPanels.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ObjectivesPanel.h"

class LevelHud : public GameBehaviour
{
    ZZ_CLASS(LevelHud, GameBehaviour);

public:
    ZZ_FIELD(HudScreen*, screen);
    ZZ_FIELD(ObjectivesPanel*, objectivesPanel);

    void Awake();
    ZZ_METHOD(Awake);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnGameEvent(GameEvent e);
    ZZ_METHOD(OnGameEvent);
};
