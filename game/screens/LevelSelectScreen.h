#pragma once
// LevelSelectScreen: the level selection of one level group, a horizontally paged grid of
// level buttons (15 a page: 3 rows of 5) that the player swipes through. Every fifth level
// is special, with a label and an unlock rule of its own (ObjectRegistry). At start it
// selects its group in GameFlow, builds the buttons from the registry's answers and the
// stored stars, and shows the page stored in the settings under the scene's name + the
// page suffix; the page it settles on is stored there again. Pages: levels ÷ levelsPerPage
// (15 unless the scene says otherwise) rounded up, at least one; the grid holds 15 a page.
// Main thread only.

#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/meshes/widgets/ItemGrid.h"
#include "game/screens/TwoStateToggle.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/Enumerator.h"

// An episode's intro scene, played before its first level is opened.
class IntroScene : public System::Object
{
    ZZ_CLASS_EX(IntroScene, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(bool, hasIntro);
    ZZ_FIELD(System::String*, scene);
    // The progress bool set once the intro was seen.
    ZZ_FIELD(System::String*, seenKey);
};

class LevelSelectScreen : public GameBehaviour
{
    ZZ_CLASS(LevelSelectScreen, GameBehaviour);

public:
    using LevelList = LevelSet::LevelList;
    using ThresholdList = LevelSet::ThresholdList;
    using ToggleList = System::Collections::Generic::List<TwoStateToggle*>;

    static constexpr int32_t kLevelsPerPage = 15;
    static constexpr int32_t kColumns = 5;
    static constexpr int32_t kSpecialLabelCount = 9;
    // The texts of the special levels' labels, and of every special level past the ninth.
    static constexpr const char* kSpecialLabels[kSpecialLabelCount] = {"S1", "S2", "S3", "S4", "S5",
                                                                       "S6", "S7", "S8", "S9"};
    static constexpr const char* kLateSpecialLabel = "S";
    // Children of a level button.
    static constexpr const char* kLabelChild = "Label";
    static constexpr const char* kLockChild = "Lock";
    static constexpr const char* kStarsChild = "Stars";
    static constexpr const char* kExtraChild = "Extra";
    static constexpr const char* kProgressChild = "Progress";
    // Star marks under the stars child: paid "StarPaid<k>", unpaid "Star<k>".
    static constexpr const char* kPaidStarPrefix = "StarPaid";
    static constexpr const char* kStarPrefix = "Star";
    // Children of the block purchase button: the price label and the affordable look.
    static constexpr const char* kPriceChild = "Price";
    static constexpr const char* kAffordableChild = "Affordable";
    // The block purchase widget's child whose button unlocks the block without paying.
    static constexpr const char* kFreeUnlockChild = "FreeUnlock";
    static constexpr const char* kPurchaseDialogChild = "Dialog";
    static constexpr const char* kButtonPrefix = "Level";
    static constexpr const char* kIndicatorPrefix = "PageIndicator";
    static constexpr const char* kIndicatorHolder = "PageIndicators";
    static constexpr const char* kBonusMarkerA = "BonusMarkerA";
    static constexpr const char* kBonusMarkerB = "BonusMarkerB";
    // The object the screen lives on (BonusLevelMarker finds it by this name).
    static constexpr const char* kObjectName = "LevelSelection";
    // Data-table key of a block's price: prefix + block index.
    static constexpr const char* kBlockPriceKeyPrefix = "BlockPrice";
    // The progress bool raised by a purchase elsewhere, cleared here.
    static constexpr const char* kPendingUnlockNoticeKey = "PendingUnlockNotice";
    // The progress int of a pending episode notice.
    static constexpr const char* kEpisodeNoticeKey = "PendingEpisodeNotice";
    // A target scene's reached mark: scene name + suffix (set by the level result screen).
    static constexpr const char* kReachedSuffix = "_reached";
    // Methods bound by name on the buttons.
    static constexpr const char* kLockedHandler = "OnLockedLevel";
    static constexpr const char* kNextHandler = "OnOpenNext";
    static constexpr const char* kExtraHandler = "OnOpenExtraFirst";
    static constexpr const char* kPurchaseHandler = "OnPurchaseBlock";
    static constexpr const char* kFreeUnlockHandler = "OnUnlockBlock";
    // Analytics: a level opened (its index), the screen shown (the scene key), a block bought.
    static constexpr const char* kLevelEvent = "level_selected";
    static constexpr const char* kLevelIndexKey = "index";
    static constexpr const char* kScreenOpenedEvent = "level_selection_shown";
    static constexpr const char* kSceneKey = "scene";
    static constexpr const char* kPurchaseKind = "level_block";
    static constexpr const char* kPurchaseSource = "level_selection";

    ZZ_FIELD(int32_t, levelsPerPage);
    ZZ_FIELD(int32_t, groupIndex);
    ZZ_FIELD(ZozezEngine::GameObject*, mapButton);
    ZZ_FIELD(ZozezEngine::GameObject*, extraButton);
    ZZ_FIELD(ZozezEngine::GameObject*, nextButton);
    ZZ_FIELD(int32_t, extraButtonPage);
    ZZ_FIELD(ZozezEngine::GameObject*, normalLevelPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, specialLevelPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, indicatorPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, unlockEffectPrefab);
    ZZ_FIELD(bool, hasBonusRow);
    ZZ_FIELD(bool, hasSecondBonusRow);
    ZZ_FIELD(ZozezEngine::GameObject*, leftArrow);
    ZZ_FIELD(ZozezEngine::GameObject*, rightArrow);
    ZZ_FIELD(ItemGrid*, pageContainer);
    ZZ_FIELD(IntroScene*, introScene);
    ZZ_FIELD_FLAGS(LevelList*, levels, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ThresholdList*, starRequirements, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ToggleList*, pageIndicators, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(int32_t, page, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(int32_t, pageCount, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Camera*, camera, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(int32_t, lastScreenWidth, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(int32_t, lastScreenHeight, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, scrollMin, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, scrollMax, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, dragging, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector2, pressPosition, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector2, lastPosition, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, dialogOpen, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, overlayOpen, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, swipeLocked, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, levelPressed, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, started, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // n = index + 1: n - n/5 for regular levels, a special label for every fifth.
    static System::String* FormatLevelLabel(int32_t index);
    ZZ_METHOD(FormatLevelLabel);
    LevelList* get_Levels() { return levels; }
    ZZ_METHOD(get_Levels);
    void set_Levels(LevelList* value) { levels = value; }
    ZZ_METHOD(set_Levels);
    ThresholdList* get_StarRequirements() { return starRequirements; }
    ZZ_METHOD(get_StarRequirements);
    void set_StarRequirements(ThresholdList* value) { starRequirements = value; }
    ZZ_METHOD(set_StarRequirements);
    int32_t get_GroupIndex() { return groupIndex; }
    ZZ_METHOD(get_GroupIndex);
    // The scene names bound to the side buttons; null without the button.
    System::String* GetNextTarget();
    ZZ_METHOD(GetNextTarget);
    System::String* GetExtraTarget();
    ZZ_METHOD(GetExtraTarget);
    System::String* GetMapTarget();
    ZZ_METHOD(GetMapTarget);
    // The page the container shows, by its x.
    int32_t GetPageFromPosition();
    ZZ_METHOD(GetPageFromPosition);
    // A grid cell's size in pixels.
    static float GetCellSize();
    ZZ_METHOD(GetCellSize);
    // The world x of the grid's left edge less the side offset.
    float GetGridLeftX();
    ZZ_METHOD(GetGridLeftX);
    static bool IsInGridBand(float y);
    ZZ_METHOD(IsInGridBand);
    // 4 world units, more on screens narrower than 1.45.
    static float GetSideOffset();
    ZZ_METHOD(GetSideOffset);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

    void BuildLevelButtons();
    ZZ_METHOD(BuildLevelButtons);
    void BuildPageIndicators();
    ZZ_METHOD(BuildPageIndicators);
    void LayoutPage(int32_t shownPage);
    ZZ_METHOD(LayoutPage);
    // One page forward (1) or back (-1), clamped; the indicators follow.
    void MovePage(int32_t step);
    ZZ_METHOD(MovePage);

    // Button handlers.
    void OnLevelPressed(System::String* levelIndexText);
    ZZ_METHOD(OnLevelPressed);
    void OnSpecialLevelPressed(System::String* levelIndexText);
    ZZ_METHOD(OnSpecialLevelPressed);
    // Opens the level once the registry's level selection key is live.
    Managed::Enumerator OpenLevelWhenLive(System::String* levelIndexText, bool special);
    ZZ_METHOD(OpenLevelWhenLive);
    void OnLockedLevel();
    ZZ_METHOD(OnLockedLevel);
    void OnBack();
    ZZ_METHOD(OnBack);
    void OnOpenNext();
    ZZ_METHOD(OnOpenNext);
    void OnOpenExtra(int32_t extraPage);
    ZZ_METHOD(OnOpenExtra);
    void OnOpenExtraFirst();
    ZZ_METHOD(OnOpenExtraFirst);
    void OnOpenMap();
    ZZ_METHOD(OnOpenMap);
    void OnShowFrontPanel();
    ZZ_METHOD(OnShowFrontPanel);
    void OnActivateEntry();
    ZZ_METHOD(OnActivateEntry);
    void OnDialogClosed(int32_t code);
    ZZ_METHOD(OnDialogClosed);
    void OnEmpty() {}
    ZZ_METHOD(OnEmpty);
    void OnScreenOpened();
    ZZ_METHOD(OnScreenOpened);
    // Buys the block (its index as text) with the game's currency; nothing when bought.
    void OnPurchaseBlock(System::String* blockText);
    ZZ_METHOD(OnPurchaseBlock);
    // Opens the block without spending.
    void OnUnlockBlock(System::String* blockText);
    ZZ_METHOD(OnUnlockBlock);
    // The block's purchase widget over the row of its first button: the price, the affordable
    // look, the purchase and free-unlock actions; its dialog holds the screen's input.
    void AddPurchaseButton(ZozezEngine::GameObject* button, int32_t block);
    // The block purchase widget's dialog opened and closed: input waits meanwhile.
    void OnPurchaseOverlayOpened() { overlayOpen = true; }
    ZZ_METHOD(OnPurchaseOverlayOpened);
    void OnPurchaseOverlayClosed() { overlayOpen = false; }
    ZZ_METHOD(OnPurchaseOverlayClosed);

    // Notifications.
    void OnScreenEvent(int32_t code);
    ZZ_METHOD(OnScreenEvent);
    void OnSwipe(float dx);
    ZZ_METHOD(OnSwipe);

private:
    float WorldX(float screenX, float screenY = 0.0F);
    ZozezEngine::Vector3 WorldPoint(float screenX, float screenY, float depth);
    void ConfigureLevelButton(ZozezEngine::GameObject* button, int32_t index, bool special);
    void SetButtonState(ZozezEngine::GameObject* button, int32_t index, bool special, bool pressable,
                        bool showProgress);
    // A special level's have/need progress, or its stars and progress hidden.
    void ShowSpecialProgress(ZozezEngine::GameObject* button, int32_t index, bool showProgress);
    void AddRowBanner(ZozezEngine::GameObject* button);
    void PlayUnlockEffect();
    Managed::Enumerator PlayUnlockSoundLater();
    Managed::Enumerator RaiseFlaggedLater(int32_t code, bool flag);
    void UpdateIndicators();
    void PlaceSideButtons();
    void StorePage();
    void OpenLevel(int32_t index, bool special);
    void BuyBlock(int32_t block, bool spend);
    bool IsArrowActive(ZozezEngine::GameObject* arrow);
};
