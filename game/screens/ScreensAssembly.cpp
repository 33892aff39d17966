/*
 * Announces the screens' classes to the managed runtime in one pass at start-up. It first runs
 * four install hooks and the registration of level description members, which take no image, and
 * then hands the given image to one RegisterClass call per class. Classes of many kinds share the
 * list: components, plain data, comparers and delegate types. A class reaches the image through
 * its own line here, so a new one needs both its include and its line.
 */
#include "game/screens/ScreensAssembly.h"

#include "game/screens/ScreenDescriptionMembers.h"
#include "game/screens/AutoLayoutRow.h"
#include "game/screens/BonusLevelMarker.h"
#include "game/screens/BootLoader.h"
#include "game/screens/ChildGrid.h"
#include "game/screens/CoinFlyer.h"
#include "game/screens/ContraptionSlotChoice.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/screens/EpisodeButton.h"
#include "game/screens/EpisodeSelectScreen.h"
#include "game/screens/EpisodeSelection.h"
#include "game/screens/FeatureGate.h"
#include "game/screens/GatedContent.h"
#include "game/screens/ControlPanel.h"
#include "game/screens/LevelHud.h"
#include "game/screens/LevelHudWidgets.h"
#include "game/screens/LevelMusic.h"
#include "game/screens/OfferCondition.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/LevelResultScreen.h"
#include "game/screens/MaterialLibrary.h"
#include "game/screens/PartRevealBox.h"
#include "game/screens/RewardDoublingOffer.h"
#include "game/screens/LevelTimeDisplay.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/MainMenu.h"
#include "game/screens/NamedLevelButton.h"
#include "game/screens/NamedLevelMenu.h"
#include "game/screens/DeveloperOverlay.h"
#include "game/screens/PartCountLabel.h"
#include "game/screens/PressEffect.h"
#include "game/screens/PartTray.h"
#include "game/screens/ObjectiveInformation.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ObjectiveReader.h"
#include "game/screens/ObjectivesPanel.h"
#include "game/screens/PingPongMover.h"
#include "game/screens/PlaceholderScreen.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/PromptDialog.h"
#include "game/screens/PromptDialogs.h"
#include "game/screens/TwoStateToggle.h"
#include "game/screens/CodeEntryScreen.h"
#include "game/screens/DrawerHandle.h"
#include "game/screens/PagedItemScreen.h"
#include "game/screens/PageScroller.h"
#include "game/screens/GrubsaveReward.h"
#include "game/screens/ItemCountButton.h"
#include "game/screens/ItemPurchase.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/PricedTile.h"
#include "game/screens/NewItemReveal.h"
#include "game/screens/StoryScreen.h"
#include "game/screens/ProgressLabels.h"
#include "game/screens/ShopDialog.h"
#include "game/screens/ShopStore.h"
#include "game/screens/SpecialLevelTimer.h"
#include "game/screens/SpeechBubble.h"
#include "game/screens/TextIconLabel.h"
#include "game/screens/TextLayout.h"
#include "game/screens/VariantLift.h"

// The image is passed on untested, so it must be valid before the call. Nothing is returned and no
// step is skipped: the function runs straight from the hooks to the last class.
void RegisterScreenClasses(Managed::Image* image)
{
    // The four hooks run before the first RegisterClass below, so their code cannot count on a
    // screen class that this function has yet to register.
    InstallObjectiveReader();
    InstallItemPurchase();
    LevelResultScreen::InstallHandOver();
    ShopStore::InstallOwnership();
    // Names its classes by string, such as "LevelObjectiveSet", and so needs none of them
    // registered yet; this is also what lets the level compiler call it without an image. Renaming
    // a described class or member means changing the strings there as well.
    RegisterScreenDescriptionMembers();
    Managed::RegisterClass<ChildGrid>(image);
    Managed::RegisterClass<PartOrderComparer>(image);
    Managed::RegisterClass<PartTray>(image);
    Managed::RegisterClass<PartCountLabel>(image);
    Managed::RegisterClass<PressEffect>(image);
    Managed::RegisterClass<AnimationResumer>(image);
    Managed::RegisterClass<DeveloperSceneButton>(image);
    Managed::RegisterClass<DeveloperOverlay>(image);
    Managed::RegisterClass<PingPongMover>(image);
    Managed::RegisterClass<TwoStateToggle>(image);
    Managed::RegisterClass<ObjectiveSlot>(image);
    Managed::RegisterClass<ObjectiveInformation>(image);
    // Described to levels as the nested value inside the "icons" lists of TimedChallenge and
    // BuildChallenge, with a position, a scale and a prefab reference.
    Managed::RegisterClass<ObjectiveIcon>(image);
    Managed::RegisterClass<LevelChallenge>(image);
    // Level descriptions may set its "limit", registered as a float.
    Managed::RegisterClass<TimedChallenge>(image);
    // Also has a "limit" in level descriptions, but registered as an integer, like its "kind" and
    // "partType". The two challenges share the member name and not its type, so a change to one
    // does not carry over to the other.
    Managed::RegisterClass<BuildChallenge>(image);
    Managed::RegisterClass<ChallengeTimeLimit>(image);
    // Reached in level descriptions only through the "timeGoal" member of LevelObjectiveSet, as a
    // nested value with two float targets, "tierTarget0" and "tierTarget1".
    Managed::RegisterClass<LevelTimeGoal>(image);
    // The class with the most described members: two floats, six booleans and one integer, then
    // the nested time goal and the list of first completion rewards. Its name must stay the same
    // as the string used for those registrations.
    Managed::RegisterClass<LevelObjectiveSet>(image);
    Managed::RegisterClass<LevelTimeDisplay>(image);
    Managed::RegisterClass<CountdownDisplay>(image);
    Managed::RegisterClass<SpecialLevelTimer>(image);
    Managed::RegisterClass<ObjectivesPanel>(image);
    // Its InstallHandOver has already run above, ahead of the class's own registration.
    Managed::RegisterClass<LevelResultScreen>(image);
    Managed::RegisterClass<LevelResultCounterTest>(image);
    Managed::RegisterClass<PartRevealBox>(image);
    Managed::RegisterClass<MaterialLibrary>(image);
    // Its cooldown handler is bound by the name "OnCooldownChanged", both when added and when
    // removed, so that method has to stay in the class's method table under that name.
    Managed::RegisterClass<RewardDoublingOffer>(image);
    Managed::RegisterClass<FeatureGateContext>(image);
    Managed::RegisterClass<FeatureGateCondition>(image);
    Managed::RegisterClass<FeatureGate>(image);
    Managed::RegisterClass<FeatureGatedObject>(image);
    Managed::RegisterClass<GameEventButton>(image);
    Managed::RegisterClass<ControlButton>(image);
    Managed::RegisterClass<ControlPanel>(image);
    Managed::RegisterClass<LevelHud>(image);
    Managed::RegisterClass<LevelMusic>(image);
    Managed::RegisterClass<OfferCondition>(image);
    Managed::RegisterClass<CurrencyCounterWidget>(image);
    Managed::RegisterClass<CollectibleCounter>(image);
    Managed::RegisterClass<PromptDialog>(image);
    Managed::RegisterClass<AutoLayoutRow>(image);
    Managed::RegisterClass<CoinFlyer>(image);
    Managed::RegisterClass<FlyingCoin>(image);
    Managed::RegisterClass<GatedContent>(image);
    Managed::RegisterClass<EpisodeSelection>(image);
    Managed::RegisterClass<PlaceholderScreen>(image);
    Managed::RegisterClass<SettingsPanel>(image);
    Managed::RegisterClass<ContraptionSlotChoice>(image);
    Managed::RegisterClass<IntroScene>(image);
    Managed::RegisterClass<LevelSelectScreen>(image);
    Managed::RegisterClass<BonusLevelMarker>(image);
    Managed::RegisterClass<BootLoader>(image);
    Managed::RegisterClass<CounterAppear>(image);
    Managed::RegisterClass<CurrencyCounter>(image);
    Managed::RegisterClass<CurrencyPurchase>(image);
    Managed::RegisterClass<PurchaseAnalytics>(image);
    Managed::RegisterClass<EpisodeSelectScreen>(image);
    Managed::RegisterClass<EpisodeNoticeClosure>(image);
    Managed::RegisterClass<EpisodeOffer>(image);
    Managed::RegisterClass<EpisodeHighlight>(image);
    Managed::RegisterClass<EpisodeButton>(image);
    Managed::RegisterClass<EpisodeAlternativeAction>(image);
    Managed::RegisterClass<EpisodePurchaseRecord>(image);
    Managed::RegisterClass<OnlineRewardOffer>(image);
    Managed::RegisterClass<SpecialEpisodeButton>(image);
    Managed::RegisterClass<CollectionUnlockButton>(image);
    Managed::RegisterClass<MainMenu>(image);
    // Declared abstract and sealed, the managed form of a static class: it is registered for its
    // static methods, and no instance of it is made.
    Managed::RegisterClass<PromptDialogs>(image);
    // The message pop-up that goes with PromptDialogs. It is a component of its own, with instance
    // fields and a class-wide handler field, and so has its own line.
    Managed::RegisterClass<MessagePanel>(image);
    Managed::RegisterClass<NamedLevelMenu>(image);
    Managed::RegisterClass<NamedLevelButton>(image);
    Managed::RegisterClass<NamedLevelOverlay>(image);
    // The shop, the paged screens and the remaining panels.
    Managed::RegisterClass<PageChangedHandler>(image);
    // The scroller, the paged screen and the handler type before them are separate classes, each
    // with a registration of its own.
    Managed::RegisterClass<PageScroller>(image);
    Managed::RegisterClass<PagedItemScreen>(image);
    Managed::RegisterClass<DrawerController>(image);
    Managed::RegisterClass<DrawerHandle>(image);
    Managed::RegisterClass<TextLayout>(image);
    Managed::RegisterClass<SpeechBubble>(image);
    Managed::RegisterClass<SpeechBubbleSpawner>(image);
    Managed::RegisterClass<RestTransform>(image);
    Managed::RegisterClass<IntroButtonGroup>(image);
    Managed::RegisterClass<VariantLift>(image);
    Managed::RegisterClass<LiftToggleButton>(image);
    Managed::RegisterClass<SlotCodeButton>(image);
    Managed::RegisterClass<LinkButtonGroup>(image);
    Managed::RegisterClass<FoldingPanel>(image);
    // InstallOwnership has run above by the time this class is registered.
    Managed::RegisterClass<ShopStore>(image);
    Managed::RegisterClass<AssetDataTable>(image);
    Managed::RegisterClass<ShopStoreHost>(image);
    Managed::RegisterClass<CodeRewardPicture>(image);
    Managed::RegisterClass<CodeEntryScreen>(image);
    Managed::RegisterClass<TextIconEntry>(image);
    Managed::RegisterClass<TextIconCatalog>(image);
    Managed::RegisterClass<TextIconLabel>(image);
    Managed::RegisterClass<ScreenText>(image);
    Managed::RegisterClass<ShopProductButton>(image);
    Managed::RegisterClass<ShopBadge>(image);
    Managed::RegisterClass<ShopProductPopup>(image);
    Managed::RegisterClass<ShopDialog>(image);
    Managed::RegisterClass<ShopOpenButton>(image);
    Managed::RegisterClass<PurchaseStateRenderer>(image);
    Managed::RegisterClass<ItemAffordability>(image);
    Managed::RegisterClass<ItemPurchaseDialog>(image);
    Managed::RegisterClass<ItemOffer>(image);
    // A type distinct from ItemAffordability above, despite the close name; neither line stands in
    // for the other.
    Managed::RegisterClass<ItemAffordabilityB>(image);
    Managed::RegisterClass<GrubsaveQuery>(image);
    Managed::RegisterClass<GrubsaveReward>(image);
    Managed::RegisterClass<RewardDisplay>(image);
    Managed::RegisterClass<StatsPanel>(image);
    Managed::RegisterClass<ScreenEventEffect>(image);
    Managed::RegisterClass<MenuButtonSpawner>(image);
    Managed::RegisterClass<RecordButton>(image);
    Managed::RegisterClass<PricedTile>(image);
    // In managed metadata a nested type is a type of its own, so the three nested in PricedTile
    // are listed one by one after the class that encloses them.
    Managed::RegisterClass<PricedTile::Affordability>(image);
    Managed::RegisterClass<PricedTile::PressedHandler>(image);
    Managed::RegisterClass<PricedTile::PriceTagHandler>(image);
    Managed::RegisterClass<ButtonTargetBinder>(image);
    Managed::RegisterClass<TapToContinue>(image);
    Managed::RegisterClass<PressAnimationWidget>(image);
    Managed::RegisterClass<PartItemData>(image);
    Managed::RegisterClass<PropItemData>(image);
    Managed::RegisterClass<NewItemReveal>(image);
    Managed::RegisterClass<StoryStep>(image);
    Managed::RegisterClass<StoryScreen>(image);
    Managed::RegisterClass<ItemCountButton>(image);
    Managed::RegisterClass<TotalResultLabel>(image);
    Managed::RegisterClass<FormattedLocalizedLabel>(image);
    Managed::RegisterClass<RisingCountBadge>(image);
}
