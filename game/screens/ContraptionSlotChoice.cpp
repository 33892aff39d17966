/*
 * Keeps one small number per level in the local progress; the write and the read both build their
 * key through SlotSelectionKey, so they cannot drift apart.
 */
#include "game/screens/ContraptionSlotChoice.h"

#include "game/flow/GameProgress.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/Strings.h"

#include <string>

System::String* ContraptionSlotChoice::SlotSelectionKey(System::String* levelName)
{
    return Managed::ConcatStrings(Managed::NewString(LevelNames::kSlotSelectionPrefix),
                                  levelName != nullptr ? levelName : Managed::EmptyString());
}

void ContraptionSlotChoice::SelectSlot(System::String* levelName, int32_t slot)
{
    if (levelName == nullptr || slot < 0 || slot >= kSlotCount)
    {
        ZozezEngine::Debug::LogError(Managed::NewString(
            ("ContraptionSlotChoice: no slot " + std::to_string(slot) + " to choose; nothing stored").c_str()));
        return;
    }
    GameProgress::SetInt(SlotSelectionKey(levelName), slot, ProgressTarget::Local);
}

int32_t ContraptionSlotChoice::GetSelectedSlot(System::String* levelName)
{
    // The stored number comes back without a range check, so code that indexes by it relies on
    // SelectSlot having written it.
    return GameProgress::GetInt(SlotSelectionKey(levelName), 0, ProgressTarget::Local, nullptr);
}
