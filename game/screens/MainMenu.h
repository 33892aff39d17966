#pragma once
// MainMenu: the title screen. Its buttons (collider widgets bound by name) start playing,
// open the options, information and extra panels, the platform game service's views, the
// gameplay-recording viewer and the game's links; the back key closes the topmost layer
// (overlay, information, options, quit question, platform view, extra panel) and from the
// bare screen asks to quit; Return quits while the quit question shows. At start it gives
// the first-launch gift once, hides the service buttons without cloud services, shows the
// start-up notice and asks for the companion app's reward, whose answer (OnRewardData)
// shows the reward pop-up when a reward is pending; a level the command line names (-level) opens
// at once, the first time the title starts. Whenever a layer covers the main panel the persistent screen hears
// show permission 0, and 1 when the main panel is back. Main thread only.

#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"

class MainMenu : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MainMenu, ZozezEngine::MonoBehaviour);

public:
    // Scene objects and children found by name.
    static constexpr const char* kAchievementsButton = "AchievementsButton";
    static constexpr const char* kGatedObject = "GatedContent";
    static constexpr const char* kDistributionElement = "DistributionBadge";
    static constexpr const char* kVariantObject = "VariantButton";
    static constexpr const char* kAchievementsHighlight = "AchievementsHighlight";
    static constexpr const char* kButtonRow = "ButtonRow";
    static constexpr const char* kServiceButtonA = "ServiceButton";
    static constexpr const char* kServiceButtonB = "ServiceButtonB";
    static constexpr const char* kBadgeChild = "Badge";
    static constexpr const char* kBadgeLabel = "Count";
    static constexpr const char* kBadgeShadow = "CountShadow";
    static constexpr const char* kBadgeBackground = "Background";
    static constexpr const char* kProbeObject = "TitleProbe";
    static constexpr const char* kDrawerObject = "Drawer";
    static constexpr const char* kDrawerButtonObject = "DrawerButton";
    static constexpr const char* kDrawerClip = "DrawerOpen";
    static constexpr const char* kDrawerButtonClip = "DrawerButtonOpen";
    static constexpr const char* kDrawerChild = "Slide";
    static constexpr const char* kDrawerGrandchild = "Hinge";
    static constexpr const char* kBusyObjectA = "IntroAnimation";
    static constexpr const char* kBusyObjectB = "OutroAnimation";
    static constexpr const char* kLayoutRowObject = "LinkRow";
    static constexpr const char* kNoticeDialog = "StartupNotice";
    static constexpr const char* kResourcePanel = "Panels/ResourcePanel";
    static constexpr const char* kFixedUrl = "https://zozez.example/";
    static constexpr const char* kBoundMethod = "OnPlay";
    static constexpr const char* kRewardMethod = "OnRewardData";
    // The reward pop-up's world position: the negated forward vector times 20.
    static constexpr float kRewardPopupZ = -20.0F;
    // Texts compared with the settings' text A to drop the distribution element.
    static constexpr const char* kDistributionTextA = "store-a";
    static constexpr const char* kDistributionTextB = "store-b";
    // The progress flag that hides the news marker, and the first-launch gift's flag.
    static constexpr const char* kNewsSeenFlag = "NewsSeen";
    static constexpr const char* kGiftGivenKey = "FirstLaunchGift";
    static constexpr const char* kGiftSource = "first_launch";
    // Notice texts by state (2, 3, any other).
    static constexpr const char* kNoticeUpdate = "NOTICE_UPDATE";
    static constexpr const char* kNoticeRequired = "NOTICE_REQUIRED";
    static constexpr const char* kNoticeGeneral = "NOTICE_GENERAL";
    // Analytics events.
    static constexpr const char* kPlayEvent = "title_play";
    static constexpr const char* kOverlayEvent = "title_overlay";
    static constexpr const char* kOverlayParameter = "channel";
    static constexpr const char* kDialogEvent = "title_dialog";
    static constexpr const char* kReplayEvent = "title_replay";
    // The link codes of OpenLink0 to OpenLink5.
    static constexpr int32_t kLinkCodes[6] = {1, 3, 4, 0, 5, 2};
    static constexpr int32_t kStoreLink = 16;

    ZZ_FIELD(ZozezEngine::GameObject*, mainPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, optionsPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, extraPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, quitPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, infoPanel);
    // Holds the VideoChannelScreen that the channel buttons open.
    ZZ_FIELD(ZozezEngine::GameObject*, videoChannelHolder);
    ZZ_FIELD(ZozezEngine::GameObject*, rewardPopupPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, overlayPanel);
    ZZ_FIELD(ZozezEngine::Component*, boundButton);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, achievementsButton, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, gatedObject, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(ZozezEngine::GameObject*, recordingButton);
    ZZ_FIELD_FLAGS(bool, drawerOpen, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(bool, animateAchievementsChange);
    ZZ_FIELD(ZozezEngine::GameObject*, drawer);
    ZZ_FIELD(ZozezEngine::GameObject*, newsMarker);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // The bare title screen shows the probe object: the main panel is up and a ray from the
    // interface camera to the probe hits the probe first.
    bool IsTitleProbeVisible();
    ZZ_METHOD(IsTitleProbeVisible);
    // Binds boundButton to kBoundMethod of the target's behaviour that has it.
    void BindButton(ZozezEngine::GameObject* target);
    ZZ_METHOD(BindButton);
    void ResetDrawer();
    ZZ_METHOD(ResetDrawer);
    void UpdateAchievementsButton(bool forceEnabled);
    ZZ_METHOD(UpdateAchievementsButton);
    void UpdateVariantButtons(int32_t variant);
    ZZ_METHOD(UpdateVariantButtons);

    // Button handlers.
    void OnPlay();
    ZZ_METHOD(OnPlay);
    void OpenOptions();
    ZZ_METHOD(OpenOptions);
    void CloseOptions();
    ZZ_METHOD(CloseOptions);
    void OpenInfo();
    ZZ_METHOD(OpenInfo);
    void CloseInfo();
    ZZ_METHOD(CloseInfo);
    void OpenExtra();
    ZZ_METHOD(OpenExtra);
    void ShowMainPanel();
    ZZ_METHOD(ShowMainPanel);
    void ShowQuitPanel();
    ZZ_METHOD(ShowQuitPanel);
    void OpenOverlay();
    ZZ_METHOD(OpenOverlay);
    void OpenDialog();
    ZZ_METHOD(OpenDialog);
    void OnAchievements();
    ZZ_METHOD(OnAchievements);
    void ShowAchievements();
    ZZ_METHOD(ShowAchievements);
    void ShowLeaderboards();
    ZZ_METHOD(ShowLeaderboards);
    void OnReplay();
    ZZ_METHOD(OnReplay);
    void OpenLink0() { OpenLinkAt(0); }
    ZZ_METHOD(OpenLink0);
    void OpenLink1() { OpenLinkAt(1); }
    ZZ_METHOD(OpenLink1);
    void OpenLink2() { OpenLinkAt(2); }
    ZZ_METHOD(OpenLink2);
    void OpenLink3() { OpenLinkAt(3); }
    ZZ_METHOD(OpenLink3);
    void OpenLink4() { OpenLinkAt(4); }
    ZZ_METHOD(OpenLink4);
    void OpenLink5() { OpenLinkAt(5); }
    ZZ_METHOD(OpenLink5);
    void OpenStoreAndQuit();
    ZZ_METHOD(OpenStoreAndQuit);
    void OpenFixedUrl();
    ZZ_METHOD(OpenFixedUrl);
    void SpawnResourcePanel();
    ZZ_METHOD(SpawnResourcePanel);
    // The video channel of videoChannelHolder, resuming on close: with no placement name, or
    // with the channel placement.
    void OpenVideoChannel();
    ZZ_METHOD(OpenVideoChannel);
    void OpenVideoChannelPlacement();
    ZZ_METHOD(OpenVideoChannelPlacement);
    void ToggleDrawer();
    ZZ_METHOD(ToggleDrawer);
    void ResetNotice();
    ZZ_METHOD(ResetNotice);
    void OpenLevelSelection();
    ZZ_METHOD(OpenLevelSelection);
    void ShowFrontPanel();
    ZZ_METHOD(ShowFrontPanel);
    void ToggleServiceOverlay();
    ZZ_METHOD(ToggleServiceOverlay);
    void ToggleFullScreen();
    ZZ_METHOD(ToggleFullScreen);
    void UnlockAndReload();
    ZZ_METHOD(UnlockAndReload);
    // The badge over the first service button: hidden at 0, wider for longer counts.
    void ShowBadgeCount(int32_t count);
    ZZ_METHOD(ShowBadgeCount);

    // The companion reward's answer: stored, then the pop-up when a reward is pending.
    void OnRewardData(System::String* answer);
    ZZ_METHOD(OnRewardData);
    // The reward display, made from rewardPopupPrefab in front of the title.
    void ShowRewardPopup();
    ZZ_METHOD(ShowRewardPopup);

    // Notifications.
    void OnKey(int32_t code);
    ZZ_METHOD(OnKey);
    void OnSignInChanged(bool signedIn);
    ZZ_METHOD(OnSignInChanged);
    void OnGateReloaded();
    ZZ_METHOD(OnGateReloaded);
    // The notice dialog's two actions: open the service panel it is about, or dismiss it.
    void OnNoticeAccepted();
    ZZ_METHOD(OnNoticeAccepted);
    void OnNoticeDismissed();
    ZZ_METHOD(OnNoticeDismissed);

private:
    void OpenLinkAt(int32_t index);
    void GiveFirstLaunchGift();
    void HideServiceButtons();
    void ShowStartupNotice();
};
