#pragma once
// HookBehaviour: a game behaviour with two hooks through which other code regenerates or
// clears what a generated prop has made. A subclass answers a hook by declaring a method of
// the same managed name ("Regenerate", "Clear"); by default both do nothing. Main thread.

#include "game/core/GameBehaviour.h"

class HookBehaviour : public GameBehaviour
{
    ZZ_CLASS(HookBehaviour, GameBehaviour);

public:
    // Run the subclass's answer, else nothing.
    void Regenerate();
    void Clear();

    void RegenerateBase() {}
    ZZ_METHOD_NAMED("Regenerate", RegenerateBase);
    void ClearBase() {}
    ZZ_METHOD_NAMED("Clear", ClearBase);
};
