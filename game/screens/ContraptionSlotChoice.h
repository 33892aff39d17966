#pragma once
// ContraptionSlotChoice: which of a level's three contraption slots (0 to 2) the level
// starts with, in the local progress under LevelNames::kSlotSelectionPrefix followed by the
// level's name; the level manager reads the same key when the level starts. Main thread.

#include "managed/engine/ManagedBase.h"

class ContraptionSlotChoice : public System::Object
{
    ZZ_CLASS_EX(ContraptionSlotChoice, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr int32_t kSlotCount = 3;

    static System::String* SlotSelectionKey(System::String* levelName);
    ZZ_METHOD(SlotSelectionKey);
    // A slot outside 0 to 2 or a missing name is refused with one error line.
    static void SelectSlot(System::String* levelName, int32_t slot);
    ZZ_METHOD(SelectSlot);
    // The chosen slot; 0 when none was chosen.
    static int32_t GetSelectedSlot(System::String* levelName);
    ZZ_METHOD(GetSelectedSlot);
};
