#pragma once
// OfferCondition: whether the completed level offers its extra (the result screen's offer
// button): the settings have offers on (switch D), the level's offer value is above 0, the
// level is not timed (no time limit, no time challenge), the offer was not taken in this
// session, and the level is not a custom one. Main thread.

#include "managed/engine/MonoBehaviour.h"

class LevelManager;

class OfferCondition : public System::Object
{
    ZZ_CLASS(OfferCondition, System::Object);

public:
    // Set once the offer was taken; clear for the rest of the session otherwise.
    ZZ_STATIC_FIELD(bool, taken);

    static bool Holds(LevelManager* level);
    ZZ_METHOD(Holds);
};
