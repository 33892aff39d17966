#pragma once
// LevelManager: the controller of one level scene. What stands here is what the contraption
// reads: the level state, the building grid from its row masks, the part allowances and the
// goal parts they require, the support rule, the collider-copy and held-central flags and
// the saved-contraption slot's progress key and file name. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/List.h"

// The allowed count of one part type.
class PartAllowance : public System::Object
{
    ZZ_CLASS_EX(PartAllowance, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(int32_t, partType);
    ZZ_FIELD(int32_t, count);

    static PartAllowance* New(int32_t partType, int32_t count);
};

class LevelManager : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelManager, ZozezEngine::MonoBehaviour);

public:
    using IntList = System::Collections::Generic::List<int32_t>;
    using AllowanceList = System::Collections::Generic::List<PartAllowance*>;

    static constexpr int32_t kGoalPartA = 36;
    static constexpr int32_t kGoalPartB = 42;
    // The progress key of a level's saved contraption is the level name and this suffix.
    static constexpr const char* kSaveKeySuffix = "_contraption";

    // Read by the parts' neighbour rule: powered and lift parts need a supporting neighbour.
    ZZ_FIELD(bool, partRulesEnabled);
    // Row masks of buildable columns, top row first; the second set with useAltGrid.
    ZZ_FIELD(IntList*, gridRows);
    ZZ_FIELD(IntList*, gridRowsAlt);
    ZZ_PRIVATE_FIELD(IntList*, activeGridRows);
    ZZ_FIELD(AllowanceList*, partAllowances);
    ZZ_FIELD(int32_t, gameState);
    ZZ_PRIVATE_FIELD(float, stateChangeTime);
    ZZ_PRIVATE_FIELD(int32_t, gridRowCount);
    ZZ_PRIVATE_FIELD(int32_t, gridWidth);
    ZZ_PRIVATE_FIELD(int32_t, gridMinX);
    ZZ_PRIVATE_FIELD(int32_t, gridMaxX);
    ZZ_FIELD(AllowanceList*, bonusAllowances);
    ZZ_FIELD(bool, customMode);
    ZZ_FIELD(bool, ownedPartsOff);
    ZZ_FIELD(bool, useAltGrid);
    ZZ_FIELD(bool, useBonusAllowances);
    ZZ_FIELD(int32_t, contraptionSlot);
    // When off, parts make no collider copies.
    ZZ_FIELD(bool, useColliderCopies);
    // A central part held inside another part moves to its own layer at a run's start.
    ZZ_FIELD(bool, holdCentralParts);
    // The level's name for its save keys; the loaded scene's name when empty.
    ZZ_FIELD(System::String*, levelName);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Sets up the building grid.
    void Awake();
    ZZ_METHOD(Awake);

    int32_t get_GameState() { return gameState; }
    ZZ_METHOD(get_GameState);
    // Stores the state and the time of the change.
    void SetGameState(int32_t state);
    ZZ_METHOD(SetGameState);

    // The grid: activeGridRows from the chosen set, its width, row count and columns.
    void SetUpGrid();
    ZZ_METHOD(SetUpGrid);
    // The highest set bit among bits 30 down to 0, or -1.
    static int32_t HighestBit(int32_t mask);
    ZZ_METHOD(HighestBit);
    bool IsCellBuildable(int32_t x, int32_t y);
    ZZ_METHOD(IsCellBuildable);
    int32_t get_GridRowCount() { return gridRowCount; }
    ZZ_METHOD(get_GridRowCount);
    int32_t get_GridWidth() { return gridWidth; }
    ZZ_METHOD(get_GridWidth);
    int32_t get_GridMinX() { return gridMinX; }
    ZZ_METHOD(get_GridMinX);
    int32_t get_GridMaxX() { return gridMaxX; }
    ZZ_METHOD(get_GridMaxX);
    // The same three under the contraption's names.
    int32_t get_CountA() { return gridRowCount; }
    ZZ_METHOD(get_CountA);
    int32_t get_CountB() { return gridMinX; }
    ZZ_METHOD(get_CountB);
    int32_t get_CountC() { return gridMaxX; }
    ZZ_METHOD(get_CountC);

    bool get_PartRulesEnabled() { return partRulesEnabled; }
    ZZ_METHOD(get_PartRulesEnabled);
    bool get_RequiresConnectedSupports() { return partRulesEnabled; }
    ZZ_METHOD(get_RequiresConnectedSupports);
    bool get_UseColliderCopies() { return useColliderCopies; }
    ZZ_METHOD(get_UseColliderCopies);
    bool get_HoldCentralParts() { return holdCentralParts; }
    ZZ_METHOD(get_HoldCentralParts);

    // Allowances: the first entry of the type, plus the bonus entry when bonuses apply.
    int32_t GetPartAllowance(int32_t partType);
    ZZ_METHOD(GetPartAllowance);
    void SetPartAllowance(int32_t partType, int32_t count);
    ZZ_METHOD(SetPartAllowance);
    int32_t CountAvailableParts(int32_t partType) { return GetPartAllowance(partType); }
    ZZ_METHOD(CountAvailableParts);
    bool get_NeedsGoalPart36() { return !customMode && GetPartAllowance(kGoalPartA) > 0; }
    ZZ_METHOD(get_NeedsGoalPart36);
    bool get_NeedsGoalPart42() { return !customMode && GetPartAllowance(kGoalPartB) > 0; }
    ZZ_METHOD(get_NeedsGoalPart42);
    bool RequiresPartType36() { return get_NeedsGoalPart36(); }
    ZZ_METHOD(RequiresPartType36);
    bool RequiresPartType42() { return get_NeedsGoalPart42(); }
    ZZ_METHOD(RequiresPartType42);

    // The saved contraption of a slot: its progress key and its file name.
    System::String* GetContraptionSaveKey(int32_t slot);
    ZZ_METHOD(GetContraptionSaveKey);
    System::String* GetContraptionFileName(int32_t slot);
    ZZ_METHOD(GetContraptionFileName);
    System::String* GetContraptionProgressKey() { return GetContraptionSaveKey(contraptionSlot); }
    ZZ_METHOD(GetContraptionProgressKey);
    System::String* GetContraptionSaveName() { return GetContraptionFileName(contraptionSlot); }
    ZZ_METHOD(GetContraptionSaveName);

private:
    System::String* LevelName();
};
