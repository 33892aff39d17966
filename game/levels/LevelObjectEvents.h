#pragma once
// The event values the level objects send through EventDispatcher<T>: a box or pickup was
// collected, a switch was pressed or released (CollectiblePickedEvent is in PartBoxes.h).

#include "managed/engine/Object.h"

#include <cstdint>

struct ItemCollectedSignal
{
    ZZ_STRUCT(ItemCollectedSignal);
};

// Both carry the switch's identifier.
struct SwitchPressedEvent
{
    ZZ_STRUCT(SwitchPressedEvent);

public:
    ZZ_FIELD(int32_t, switchIdentifier);
    SwitchPressedEvent() = default;
    explicit SwitchPressedEvent(int32_t identifier) : switchIdentifier(identifier) {}
};

struct SwitchReleasedEvent
{
    ZZ_STRUCT(SwitchReleasedEvent);

public:
    ZZ_FIELD(int32_t, switchIdentifier);
    SwitchReleasedEvent() = default;
    explicit SwitchReleasedEvent(int32_t identifier) : switchIdentifier(identifier) {}
};
