/*
 * Holds the one hook table, created empty on first use, and tests whether the procedural queue can
 * be used.
 */
#include "Runtime/Serialize/LoadingHooks.h"

LoadingHooks& GetLoadingHooks()
{
    static LoadingHooks hooks;
    return hooks;
}

bool HasProceduralQueue()
{
    const LoadingHooks& hooks = GetLoadingHooks();
    return hooks.proceduralAdvanceLoadCounter && hooks.proceduralIsLoadIdle && hooks.proceduralProcessOnMainThread &&
           hooks.proceduralWaitUntilIdle;
}
