/*
 * Keeps the counter and the listener as plain function pointers, null until set; a later set
 * replaces the earlier one and null removes it. The object stamp comes straight from the runtime.
 */
#include "Classes/PlayerAllocations.h"

#include "Runtime/BaseClasses/ObjectStamp.h"

namespace
{
PlayerAllocationCounter s_Counter = nullptr;
PlayerRunListener s_Listener = nullptr;
} // namespace

void SetPlayerAllocationCounter(PlayerAllocationCounter counter)
{
    s_Counter = counter;
}

PlayerAllocationCounter GetPlayerAllocationCounter()
{
    return s_Counter;
}

void SetPlayerRunListener(PlayerRunListener listener)
{
    s_Listener = listener;
}

PlayerRunListener GetPlayerRunListener()
{
    return s_Listener;
}

int PlayerObjectStamp()
{
    return RuntimeObjectStamp();
}
