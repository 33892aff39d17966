/*
 * Decides from the settings, the level's objective set and the session's taken flag, asking the
 * settings first so that nothing of the level is read while offers are off.
 */
#include "game/screens/OfferCondition.h"

#include "game/levels/LevelManager.h"
#include "game/screens/LevelObjectives.h"
#include "game/services/GameSettings.h"

bool OfferCondition::Holds(LevelManager* level)
{
    if (!GameSettings::get_IsInstantiated() || !GameSettings::get_Instance()->get_FlagD())
        return false;
    LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
    if (set == nullptr || set->offerValue <= 0)
        return false;
    if (set->timeLimit > 0.0F || set->timedLevel)
        return false;
    return !taken && !level->customMode;
}
