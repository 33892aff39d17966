#pragma once
// The five consumable items A to E: their counts in the progress store, the class-wide
// notification of a changed count, and the items as the contraption carries them: B its
// accessory, C its joint lock, D its add-on, E its boost. What an applied item does to a
// run belongs to the contraption. Main thread.

#include "managed/engine/MonoBehaviour.h"

#include <cstdint>

class Contraption;

// The item (0 to 4 for A to E) and its new count.
struct ItemCountChanged
{
    ZZ_STRUCT(ItemCountChanged);

public:
    ZZ_FIELD(int32_t, item);
    ZZ_FIELD(int32_t, count);
    ItemCountChanged() = default;
    ItemCountChanged(int32_t inItem, int32_t inCount) : item(inItem), count(inCount) {}
};

class LevelItems : public System::Object
{
    ZZ_CLASS_EX(LevelItems, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr int32_t kItemA = 0;
    static constexpr int32_t kItemB = 1;
    static constexpr int32_t kItemC = 2;
    static constexpr int32_t kItemD = 3;
    static constexpr int32_t kItemE = 4;
    static constexpr int32_t kItemCount = 5;

    // The stored count of the item (0 when absent).
    static int32_t GetCount(int32_t item);
    static void SetCount(int32_t item, int32_t value);
    // Sends ItemCountChanged with the stored count.
    static void RaiseCountChanged(int32_t item);
    // Adds to the stored count and raises the notification.
    static void GiveBack(int32_t item, int32_t amount);

    // Items B to E on a contraption (false for a missing contraption and for item A).
    static bool IsApplied(Contraption* contraption, int32_t item);
    static void Apply(Contraption* contraption, int32_t item);
    static void Strip(Contraption* contraption, int32_t item);
};
