#include "Classes/PlayerAllocations.h"

namespace
{
PlayerAllocationCounter s_Counter = nullptr;
} // namespace

void SetPlayerAllocationCounter(PlayerAllocationCounter counter)
{
    s_Counter = counter;
}

PlayerAllocationCounter GetPlayerAllocationCounter()
{
    return s_Counter;
}
