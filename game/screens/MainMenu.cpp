/*
 * Runs the title screen: it prepares panels and buttons at startup, then answers button presses,
 * key codes and callbacks from services. Awake and Start replace several panel fields with
 * instances of themselves, so the open and close methods work on those copies and depend on that
 * setup having run. Panels are switched by activating objects, and OnKey reads back which are
 * active to decide what a key closes. Around dialogs, ForwardShowPermission gets 0 when something
 * covers the menu and 1 when the menu returns. Stored progress decides what appears once, such as
 * the first gift and a startup notice.
 */
#include "game/screens/MainMenu.h"

#include "game/cloud/CloudServices.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/ClosingAnimation.h"
#include "game/hud/ConfirmPanel.h"
#include "game/hud/InputLock.h"
#include "game/levels/LevelAnalytics.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/levels/PartBoxes.h"
#include "game/screens/CloudScreenNames.h"
#include "game/screens/VideoChannelScreen.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/TiledSpritePanel.h"
#include "game/savedata/DebugUtil.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/AutoLayoutRow.h"
#include "game/screens/GrubsaveReward.h"
#include "game/screens/GatedContent.h"
#include "game/screens/PromptDialogs.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/SettingsPanel.h"
#include "game/services/AchievementManager.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameSettings.h"
#include "game/services/GameplayRecorder.h"
#include "game/services/Services.h"
#include "game/services/StartupFlow.h"
#include "game/services/TransformUtil.h"
#include "game/services/UrlOpener.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Application.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Input.h"
#include "managed/engine/Physics.h"
#include "managed/engine/RaycastHit.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
using ZozezEngine::GameObject;
using ZozezEngine::Transform;

// The GameProgress calls here that take a target are all given this one, so a key is read, written
// and deleted in the same place.
constexpr int32_t kLocal = ProgressTarget::Local;

System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

// Turns a settings object that fails IsAlive into nullptr, so callers need only a plain null test.
GameSettings* Settings()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) ? settings : nullptr;
}

// Counts as off while there are no settings, so what depends on it stays hidden or does nothing
// then.
bool FlagD()
{
    return Settings() != nullptr && Settings()->get_FlagD();
}

// An object switched on under an inactive parent counts as inactive, because the whole parent
// chain is tested. A missing object does too, so optional panels can be passed without a check.
bool Active(GameObject* object)
{
    return ZozezEngine::IsAlive(object) && object->get_activeInHierarchy();
}

// The logger is asked for only after the settings have allowed analytics. Callers take nullptr as
// "do not log".
AnalyticsLogger* Analytics()
{
    if (Settings() == nullptr || !Settings()->get_AnalyticsEnabled())
        return nullptr;
    AnalyticsLogger* logger = AnalyticsLogger::get_Instance();
    return ZozezEngine::IsAlive(logger) ? logger : nullptr;
}

void LogSimple(const char* name)
{
    if (AnalyticsLogger* logger = Analytics())
        logger->LogSimpleEvent(Text(name));
}

// get_IsInstantiated is tested before the instance is asked for. Callers must handle nullptr,
// which stands for no achievements at all.
AchievementManager* Achievements()
{
    return AchievementManager::get_IsInstantiated() ? AchievementManager::get_Instance() : nullptr;
}

// A missing object, or one without an Animation, counts as not playing, so it cannot hold up
// OpenDialog.
bool AnimationPlaying(const char* objectName)
{
    GameObject* object = GameObject::Find(Text(objectName));
    if (!ZozezEngine::IsAlive(object))
        return false;
    auto* animation = object->GetComponent<ZozezEngine::Animation>();
    return ZozezEngine::IsAlive(animation) && animation->get_isPlaying();
}

// Plays forwards from the start, or backwards from the end.
void SetAnimationDirection(ZozezEngine::Animation* animation, const char* clip, bool backwards)
{
    ZozezEngine::AnimationState* state = animation->get_Item(Text(clip));
    if (state == nullptr)
        return;
    // Both values are needed for a backwards run: with speed -1 and time 0 there would be nothing
    // left to play. A clip 0.5 s long starts at 0.5 and runs down to 0. They are set before Play
    // so that the run starts from them.
    state->set_speed(backwards ? -1.0F : 1.0F);
    state->set_time(backwards ? state->get_length() : 0.0F);
    animation->Play(Text(clip));
}

// The badge background's columns for the count's text: 2, or length / 2 + 2 from three
// characters on.
int32_t BadgeColumns(int32_t count)
{
    // The division drops the remainder: 42 gives 2, 100 gives 3 / 2 + 2 = 3, and both 1000 and
    // 10000 give 4. A minus sign would count as a character.
    const int32_t length = int32_t(std::to_string(count).size());
    return length >= 3 ? length / 2 + 2 : 2;
}

} // namespace

// overlayPanel is required, while infoPanel, extraPanel and newsMarker are optional and tested
// first. The panels are hidden here so that none shows until its open method runs.
void MainMenu::Awake()
{
    DebugUtil::CheckNotNull(mainPanel);
    DebugUtil::CheckNotNull(optionsPanel);
    gatedObject = GameObject::Find(Text(kGatedObject));
    // The field is overwritten with the instance, so later uses such as OpenOverlay and OnKey act
    // on the copy and not on the object it was made from.
    overlayPanel = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(overlayPanel));
    overlayPanel->SetActive(false);
    if (ZozezEngine::IsAlive(infoPanel))
        infoPanel->SetActive(false);
    if (ZozezEngine::IsAlive(extraPanel))
    {
        extraPanel = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(extraPanel));
        extraPanel->SetActive(false);
    }
    // The marker is only ever switched off here: it keeps its own state when FlagD is on and the
    // seen flag is not set.
    if (ZozezEngine::IsAlive(newsMarker) && (!FlagD() || GameProgress::GetNamedFlag(Text(kNewsSeenFlag))))
        newsMarker->SetActive(false);
    if (GameSettings* settings = Settings())
    {
        System::String* textA = settings->get_TextOptionA();
        // The first text is enough on its own to remove the element; the second counts only
        // together with FlagE. Without settings the element stays.
        const bool drop = Managed::StringEqualsUtf8(textA, kDistributionTextA) ||
                          (settings->get_FlagE() && Managed::StringEqualsUtf8(textA, kDistributionTextB));
        GameObject* element = GameObject::Find(Text(kDistributionElement));
        if (drop && ZozezEngine::IsAlive(element))
            ZozezEngine::Object::Destroy(element);
    }
}

void MainMenu::Start()
{
    SettingsPanel::ApplyStoredVolumes();
    // Must be found before the sign-in handler is added and before UpdateVariantButtons runs:
    // UpdateAchievementsButton returns at once while this field is empty.
    achievementsButton = GameObject::Find(Text(kAchievementsButton));
    // Removed in OnDestroy and not in OnDisable, so sign-in changes still reach the button while
    // this component is disabled.
    GameCenterAchievements::add_AuthenticationChanged(HudEvents::Make<BoolHandler>(this, "OnSignInChanged"));
    // From here on the field holds the instance, so OpenOptions and CloseOptions belong after
    // Start.
    optionsPanel = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(optionsPanel));
    optionsPanel->SetActive(false);
    UpdateVariantButtons(BuildVariant::get_Current());
    GiveFirstLaunchGift();
    // Checked once: services that become ready later do not bring the buttons back through this
    // method.
    if (!CloudServices::get_IsReady() || BuildVariant::get_Current() == 5)
        HideServiceButtons();
    ShowStartupNotice();
    GrubsaveReward::Query(get_gameObject(), Text(kRewardMethod));
    // A level named on the command line opens at once, as its group's selection opens it.
    if (GameFlow* flow = GameFlow::get_Instance(); ZozezEngine::IsAlive(flow))
        flow->OpenCommandLineLevel();
}

// The answer has to be handled first, because IsPending is asked afterwards and decides whether
// the popup appears.
void MainMenu::OnRewardData(System::String* answer)
{
    GrubsaveReward::HandleAnswer(answer);
    if (GrubsaveReward::IsPending())
        ShowRewardPopup();
}

// The prefab is optional. Each call makes a new popup, and no reference to it is kept, so the menu
// cannot close it later.
void MainMenu::ShowRewardPopup()
{
    if (!ZozezEngine::IsAlive(rewardPopupPrefab))
        return;
    auto* popup = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(rewardPopupPrefab));
    if (ZozezEngine::IsAlive(popup))
        popup->get_transform()->set_position(ZozezEngine::Vector3(0.0F, 0.0F, kRewardPopupZ));
}

// Gives one each of the first two item prefabs, a single time, with the stored flag as the guard.
void MainMenu::GiveFirstLaunchGift()
{
    System::String* key = Text(kGiftGivenKey);
    if (GameProgress::GetBool(key, false, kLocal, nullptr))
        return;
    // Stored before any item is handed out, so an exception further down cannot lead to a second
    // gift at the next start.
    GameProgress::SetBool(key, true, kLocal);
    GameFlow* flow = GameFlow::get_Instance();
    GameData* data = ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
    // The loop reads indexes 0 and 1, so the list needs two entries: a count of 1 returns here, a
    // count of 2 passes.
    if (data == nullptr || data->itemPrefabs == nullptr || data->itemPrefabs->get_Count() <= 1)
        return;
    for (int32_t i = 0; i < 2; ++i)
    {
        // The item's key is the one its collectible component carries, the key a pickup
        // of it counts under.
        GameObject* item = data->itemPrefabs->get_Item(i);
        // An empty entry, or below a prefab without a collectible, raises an exception and is not
        // skipped, so a wrongly filled list shows up at once.
        if (!ZozezEngine::IsAlive(item))
            Managed::RaiseNullReference();
        auto* collectible = item->GetComponent<LevelCollectible>();
        if (!ZozezEngine::IsAlive(collectible))
            Managed::RaiseNullReference();
        GameProgress::AddItemCount(collectible->collectibleIdentifier, 1);
        LevelAnalytics::LogItemChange(collectible->collectibleIdentifier, Text(kGiftSource), 1);
    }
}

void MainMenu::OpenVideoChannel()
{
    if (!ZozezEngine::IsAlive(videoChannelHolder))
        return;
    if (auto* channel = videoChannelHolder->GetComponent<VideoChannelScreen>(); ZozezEngine::IsAlive(channel))
        channel->Open(true, Text(""));
}

// Differs from OpenVideoChannel only in the text handed to Open, which here names a placement.
// Both do nothing without the holder or its VideoChannelScreen.
void MainMenu::OpenVideoChannelPlacement()
{
    if (!ZozezEngine::IsAlive(videoChannelHolder))
        return;
    if (auto* channel = videoChannelHolder->GetComponent<VideoChannelScreen>(); ZozezEngine::IsAlive(channel))
        channel->Open(true, Text(CloudScreenNames::kChannelPlacement));
}

void MainMenu::HideServiceButtons()
{
    if (!ZozezEngine::IsAlive(mainPanel))
        return;
    Transform* row = TransformUtil::FindDescendant(mainPanel->get_transform(), Text(kButtonRow));
    if (!ZozezEngine::IsAlive(row))
        return;
    ScreenUtil::SetChildActive(row->get_gameObject(), kServiceButtonA, false);
    ScreenUtil::SetChildActive(row->get_gameObject(), kServiceButtonB, false);
    // Laid out after both buttons are off, so that the row is arranged from its final set of
    // children.
    if (auto* layout = row->get_gameObject()->GetComponent<AutoLayoutRow>(); ZozezEngine::IsAlive(layout))
        layout->Relayout();
}

// The stored state chooses the notice. A missing key reads as -1 and, like 0, shows nothing. State
// 1 is shown once for each channel, remembered by a flag key built from the channel text, which is
// null without settings. States from 2 up have no such flag and can show at each start while the
// state stays stored. Offline, no notice appears.
void MainMenu::ShowStartupNotice()
{
    System::String* stateKey = StartupFlow::get_NoticeStateKey();
    const int32_t state = GameProgress::GetInt(stateKey, -1, kLocal, nullptr);
    if (state == 1)
    {
        System::String* channel = Settings() != nullptr ? Settings()->get_TextOptionB() : nullptr;
        System::String* flagKey = StartupFlow::NoticeFlagKey(channel);
        if (GameProgress::HasKey(flagKey, kLocal, nullptr))
            return;
        GameProgress::SetBool(flagKey, true, kLocal);
    }
    if (ZozezEngine::Application::get_internetReachability() == ZozezEngine::NetworkReachability::NotReachable ||
        state < 1)
        return;
    // State 2 gets the update text and 3 the required text; 1 and anything above 3 get the general
    // one. Accepting leads to OnNoticeAccepted, dismissing to OnNoticeDismissed.
    const char* message = state == 2 ? kNoticeUpdate : state == 3 ? kNoticeRequired : kNoticeGeneral;
    PromptDialogs::ShowNotice(state, Text(kNoticeDialog), Text(message),
                              HudEvents::MakePlain<PanelCallback>(this, "OnNoticeAccepted"),
                              HudEvents::MakePlain<PanelCallback>(this, "OnNoticeDismissed"));
}

// Keys are heard only while this component is enabled. OnDisable builds a fresh handler for
// removal, so the object and method name must be the same in both places for the two to match.
void MainMenu::OnEnable()
{
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(this, "OnKey"));
}

void MainMenu::OnDisable()
{
    SharedEvents::remove_First(HudEvents::Make<IntCodeHandler>(this, "OnKey"));
}

void MainMenu::OnDestroy()
{
    GameCenterAchievements::remove_AuthenticationChanged(HudEvents::Make<BoolHandler>(this, "OnSignInChanged"));
}

// Looks from the camera towards the probe object and answers true only if the collider that is hit
// sits on the probe itself. Anything else with a collider in the way makes it false, as do a
// hidden main panel and a missing probe or camera.
bool MainMenu::IsTitleProbeVisible()
{
    if (!Active(mainPanel))
        return false;
    GameObject* probe = GameObject::Find(Text(kProbeObject));
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    if (!ZozezEngine::IsAlive(probe) || !ZozezEngine::IsAlive(camera))
        return false;
    const ZozezEngine::Vector3 target = probe->get_transform()->get_position();
    const ZozezEngine::Vector3 origin = camera->get_transform()->get_position();
    ZozezEngine::RaycastHit hit{};
    // The offset from camera to probe is lengthened by a tenth: a probe 10 units away gives a
    // vector of 11, in the same direction, so its end lies beyond the probe's position.
    if (!ZozezEngine::Physics::Raycast(origin, (target - origin) * 1.1F, hit))
        return false;
    ZozezEngine::Collider* collider = hit.get_collider();
    // The objects are compared directly, so a hit on a child of the probe does not count.
    return ZozezEngine::IsAlive(collider) && collider->get_gameObject() == probe;
}

// Redirects boundButton to another object's method. The first live behaviour whose class has the
// method wins, so with several the order of GetComponents decides. Without a button, a target or a
// binding, the old binding stays as it was.
void MainMenu::BindButton(GameObject* target)
{
    if (!ZozezEngine::IsAlive(boundButton) || !ZozezEngine::IsAlive(target))
        return;
    MethodBinding* binding = ScreenUtil::BindingOf(boundButton->get_gameObject());
    if (binding == nullptr)
        return;
    // The target's behaviour that has the bound method names the binding's component.
    Managed::Array<ZozezEngine::Component*>* behaviours =
        target->GetComponents(ZozezEngine::TypeOf<ZozezEngine::MonoBehaviour>());
    for (int32_t i = 0; behaviours != nullptr && i < behaviours->Length(); ++i)
        if (ZozezEngine::Component* behaviour = (*behaviours)[i];
            ZozezEngine::IsAlive(behaviour) &&
            Managed::FindMethod(Managed::GetObjectClass(behaviour), kBoundMethod, -1, 0) != nullptr)
        {
            binding->Set(behaviour, Text(kBoundMethod));
            return;
        }
    // No behaviour of the target has it: the button keeps the target and calls nothing.
    binding->SetTarget(target);
    binding->methodName = Text(kBoundMethod);
}

// The argument matters only to the variant object, which needs a variant other than 2 and FlagG.
// The other buttons follow their own conditions: the achievements platform, recorder support and
// FlagD.
void MainMenu::UpdateVariantButtons(int32_t variant)
{
    GameObject* variantObject = GameObject::Find(Text(kVariantObject));
    if (ZozezEngine::IsAlive(variantObject))
        variantObject->SetActive(variant != 2 && Settings() != nullptr && Settings()->get_FlagG());
    if (AchievementManager* achievements = Achievements())
        UpdateAchievementsButton(achievements->QueryPlatform());
    if (ZozezEngine::IsAlive(recordingButton))
    {
        const bool supported = GameplayRecorder::isSupported();
        recordingButton->SetActive(supported);
        // The lower frame rate and the low-memory mode are set for this device generation alone,
        // and only when recording is supported.
        if (supported && ZozezEngine::iPhone::get_generation() == ZozezEngine::iPhoneGeneration::iPhone3GS)
        {
            GameplayRecorder::setTargetFrameRate(20);
            GameplayRecorder::setLowMemoryMode(true);
        }
    }
    if (ZozezEngine::IsAlive(gatedObject))
        gatedObject->SetActive(FlagD());
}

// With true, the caller vouches that the platform is available: no new query is made, and the
// object's active state is set from the build variant. With false, the platform is asked here and
// the active state is left alone.
void MainMenu::UpdateAchievementsButton(bool forceEnabled)
{
    if (!ZozezEngine::IsAlive(achievementsButton))
        return;
    auto* collider = Managed::As<ZozezEngine::Collider>(achievementsButton->get_collider());
    // Read before the collider is changed, since the comparison further down needs the old value
    // to notice a switch. A button without a collider counts as having been off.
    const bool wasEnabled = ZozezEngine::IsAlive(collider) && collider->get_enabled();
    if (forceEnabled)
        achievementsButton->SetActive(BuildVariant::get_Current() == 0);
    bool enabled = forceEnabled;
    if (!forceEnabled)
    {
        AchievementManager* achievements = Achievements();
        enabled = achievements != nullptr && achievements->QueryPlatform();
    }
    // Renderer and collider get the same value, so the button cannot be pressed while it is
    // invisible or seen while it is dead to presses.
    if (auto* renderer = Managed::As<ZozezEngine::Renderer>(achievementsButton->get_renderer());
        ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(enabled);
    if (ZozezEngine::IsAlive(collider))
        collider->set_enabled(enabled);
    GameObject* highlight = GameObject::Find(Text(kAchievementsHighlight));
    // The highlight plays for a change in either direction, not for a refresh that leaves the
    // state as it was.
    if (wasEnabled != enabled && animateAchievementsChange && ZozezEngine::IsAlive(highlight))
        if (auto* animation = highlight->GetComponent<ZozezEngine::Animation>(); ZozezEngine::IsAlive(animation))
            animation->Play();
}

void MainMenu::OnSignInChanged(bool signedIn)
{
    AchievementManager* achievements = Achievements();
    if (achievements == nullptr)
        return;
    // After a sign-in, false makes UpdateAchievementsButton do the query itself. After a sign-out
    // the query is made here, and a true answer also sets the object's active state.
    UpdateAchievementsButton(signedIn ? false : achievements->QueryPlatform());
}

void MainMenu::OnPlay()
{
    LogSimple(kPlayEvent);
    GameFlow::LoadSceneOfState2(0);
}

// Hides the info and main panels so that the options stand alone. CloseOptions brings back only
// the main panel.
void MainMenu::OpenOptions()
{
    ScreenUtil::SetActive(infoPanel, false);
    ScreenUtil::SetActive(mainPanel, false);
    ScreenUtil::SetActive(optionsPanel, true);
}

void MainMenu::CloseOptions()
{
    ScreenUtil::SetActive(mainPanel, true);
    ScreenUtil::SetActive(optionsPanel, false);
    ScreenUtil::ForwardShowPermission(1);
    // The platform is asked again, so a change made while the options were open shows on the
    // button.
    if (AchievementManager* achievements = Achievements())
        UpdateAchievementsButton(achievements->QueryPlatform());
}

// Unlike the options, the info panel opens over a main panel that stays active. The permission
// taken here is given back by CloseInfo.
void MainMenu::OpenInfo()
{
    ScreenUtil::SetActive(infoPanel, true);
    ScreenUtil::ForwardShowPermission(0);
}

void MainMenu::CloseInfo()
{
    ScreenUtil::SetActive(infoPanel, false);
    ScreenUtil::ForwardShowPermission(1);
}

// Opens two panels at once. OnKey tests infoPanel before extraPanel, so closing both by key takes
// two presses.
void MainMenu::OpenExtra()
{
    if (!FlagD())
        return;
    ScreenUtil::SetActive(extraPanel, true);
    OpenInfo();
}

// Also the callback handed over by OpenDialog, whose two changes it undoes: the hidden main panel
// and the permission of 0.
void MainMenu::ShowMainPanel()
{
    ScreenUtil::SetActive(mainPanel, true);
    ScreenUtil::ForwardShowPermission(1);
}

void MainMenu::ShowQuitPanel()
{
    // The quit question is the title's own: a title without it is broken.
    if (!ZozezEngine::IsAlive(quitPanel))
        Managed::RaiseNullReference("MainMenu: no quit panel");
    // OnKey closes the panel along the same split: Show is answered by Cancel, and a plain
    // SetActive(true) by SetActive(false).
    if (auto* confirm = quitPanel->GetComponent<ConfirmPanel>(); ZozezEngine::IsAlive(confirm))
        confirm->Show();
    else
        quitPanel->SetActive(true);
}

void MainMenu::OpenOverlay()
{
    if (AnalyticsLogger* logger = Analytics())
    {
        auto* values = AnalyticsLogger::ParameterMap::New();
        // Settings() needs no null test here: Analytics() gives a logger only when the settings
        // exist.
        values->set_Item(Text(kOverlayParameter), Settings()->get_TextOptionA());
        logger->LogEvent(Text(kOverlayEvent), values);
    }
    ScreenUtil::SetActive(overlayPanel, true);
}

void MainMenu::OpenDialog()
{
    if (!FlagD())
        return;
    // Logged before the animation test, so presses that are then ignored because something is
    // still moving count as well.
    LogSimple(kDialogEvent);
    if (AnimationPlaying(kBusyObjectA) || AnimationPlaying(kBusyObjectB))
        return;
    ScreenUtil::SetActive(mainPanel, false);
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->ShowDialog(HudEvents::MakePlain<PanelCallback>(this, "ShowMainPanel"), Text(kNoticeDialog));
    ScreenUtil::ForwardShowPermission(0);
}

// Works in variant 0 only. When the platform is not available the press starts a sign-in;
// OnSignInChanged then just refreshes the button and opens no view.
void MainMenu::OnAchievements()
{
    if (BuildVariant::get_Current() != 0)
        return;
    AchievementManager* achievements = Achievements();
    if (achievements == nullptr)
        return;
    if (achievements->QueryPlatform())
        achievements->ShowAchievements();
    else
        achievements->SignIn();
}

void MainMenu::ShowAchievements()
{
    if (AchievementManager* achievements = Achievements())
        achievements->ShowAchievements();
}

void MainMenu::ShowLeaderboards()
{
    if (AchievementManager* achievements = Achievements())
        achievements->ShowLeaderboards();
}

// Plays the last recording if the flow has one; otherwise, or without a live flow, the recorder's
// own viewer opens.
void MainMenu::OnReplay()
{
    LogSimple(kReplayEvent);
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsAlive(flow) && flow->get_HasRecording())
        GameplayRecorder::playLastRecording();
    else
        GameplayRecorder::showRecorderViewer();
}

// The index is used as it comes, so callers must pass a position that exists in kLinkCodes.
void MainMenu::OpenLinkAt(int32_t index)
{
    UrlOpener::OpenLink(kLinkCodes[index]);
}

void MainMenu::OpenStoreAndQuit()
{
    // The link has to be opened before Quit is asked for, while the application is still running.
    UrlOpener::OpenLink(kStoreLink);
    ZozezEngine::Application::Quit();
}

void MainMenu::OpenFixedUrl()
{
    ZozezEngine::Application::OpenURL(Text(kFixedUrl));
}

// A resource that cannot be loaded is passed over quietly. Each call adds another instance and
// keeps no reference to it.
void MainMenu::SpawnResourcePanel()
{
    auto* prefab = ZozezEngine::Resources::Load<GameObject>(kResourcePanel);
    if (ZozezEngine::IsAlive(prefab))
        ZozezEngine::Object::Instantiate(prefab);
}

// Plays the drawer and its button together, one way to open and the other way to close. Both
// objects and both animations must be there, or nothing moves and drawerOpen keeps its value. A
// press while the drawer is still moving is dropped, so the flag cannot flip halfway.
void MainMenu::ToggleDrawer()
{
    GameObject* drawerObject = GameObject::Find(Text(kDrawerObject));
    GameObject* buttonObject = GameObject::Find(Text(kDrawerButtonObject));
    if (!ZozezEngine::IsAlive(drawerObject) || !ZozezEngine::IsAlive(buttonObject))
        return;
    auto* drawerAnimation = drawerObject->GetComponent<ZozezEngine::Animation>();
    auto* buttonAnimation = buttonObject->GetComponent<ZozezEngine::Animation>();
    if (!ZozezEngine::IsAlive(drawerAnimation) || !ZozezEngine::IsAlive(buttonAnimation) ||
        drawerAnimation->get_isPlaying())
        return;
    // drawerOpen still holds the state before the press, so it serves as the "backwards" argument:
    // false plays both clips forwards to open, true plays them backwards to close. It is flipped
    // only after both have started.
    SetAnimationDirection(drawerAnimation, kDrawerClip, drawerOpen);
    SetAnimationDirection(buttonAnimation, kDrawerButtonClip, drawerOpen);
    drawerOpen = !drawerOpen;
}

// Puts the drawer back to closed at once, without playing the closing clip. Without the sliding
// child nothing is reset; the hinge below it is optional.
void MainMenu::ResetDrawer()
{
    Transform* slide = ScreenUtil::Child(drawer, kDrawerChild);
    if (slide == nullptr)
        return;
    Transform* hinge = ScreenUtil::Child(slide->get_gameObject(), kDrawerGrandchild);
    if (hinge != nullptr)
        hinge->set_localRotation(ZozezEngine::Quaternion::get_identity());
    // Has to go with the reset pose: if it stayed true, the next ToggleDrawer would play the
    // closing run on a closed drawer.
    drawerOpen = false;
    for (GameObject* animated : {drawer, slide->get_gameObject()})
        if (auto* animation = animated->GetComponent<ZozezEngine::Animation>(); ZozezEngine::IsAlive(animation))
        {
            animation->Stop();
            animation->Rewind();
        }
}

// With the key gone, ShowStartupNotice reads -1 and stays quiet. The flags for each channel are
// kept, so a state 1 notice already shown for a channel does not return if that state is stored
// again.
void MainMenu::ResetNotice()
{
    GameProgress::DeleteKey(StartupFlow::get_NoticeStateKey(), kLocal);
}

void MainMenu::OpenLevelSelection()
{
    // The flow's "go to the selection": its flag set, then the selection loaded.
    GameFlow* flow = GameFlow::get_Instance();
    // Without a live flow the selection is loaded directly through the static call.
    if (ZozezEngine::IsAlive(flow))
        flow->GoToLevelSelection();
    else
        GameFlow::LoadGroupSelection();
}

void MainMenu::ShowFrontPanel()
{
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->ShowFrontPanel();
}

void MainMenu::ToggleServiceOverlay()
{
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->ToggleServiceOverlay();
}

void MainMenu::ToggleFullScreen()
{
    if (InputLock* input = InputLock::get_Instance(); ZozezEngine::IsAlive(input))
        input->ToggleFullScreen();
}

void MainMenu::UnlockAndReload()
{
    // Added before the reload is started, so an event raised during that call is not missed.
    GatedContent::add_Reloaded(HudEvents::MakePlain<PanelCallback>(this, "OnGateReloaded"));
    GatedContent::OpenAndReload();
}

void MainMenu::OnGateReloaded()
{
    // The handler serves one reload and takes itself off first, even if no row is found below.
    // UnlockAndReload adds it again each time.
    GatedContent::remove_Reloaded(HudEvents::MakePlain<PanelCallback>(this, "OnGateReloaded"));
    GameObject* rowObject = GameObject::Find(Text(kLayoutRowObject));
    if (!ZozezEngine::IsAlive(rowObject))
        return;
    if (auto* layout = rowObject->GetComponent<AutoLayoutRow>(); ZozezEngine::IsAlive(layout))
        layout->Relayout();
}

// Finds the badge below the service button anew on each call, so no reference can go stale. A
// count of 120 writes "120" to the label and its shadow, widens the background to 3 columns and
// shows the badge.
void MainMenu::ShowBadgeCount(int32_t count)
{
    if (!ZozezEngine::IsAlive(mainPanel))
        return;
    Transform* button = TransformUtil::FindDescendant(mainPanel->get_transform(), Text(kServiceButtonA));
    if (!ZozezEngine::IsAlive(button))
        return;
    Transform* badge = TransformUtil::FindDescendant(button, Text(kBadgeChild));
    if (!ZozezEngine::IsAlive(badge))
        return;
    const std::string digits = std::to_string(count);
    for (const char* labelName : {kBadgeLabel, kBadgeShadow})
        if (auto* label = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(badge->get_gameObject(), labelName))
            label->set_text(Text(digits.c_str()));
    if (auto* background = ScreenUtil::ChildComponent<TiledSpritePanel>(badge->get_gameObject(), kBadgeBackground))
        background->set_Columns(BadgeColumns(count));
    // Zero or less hides the badge, though its texts have been updated by then.
    badge->get_gameObject()->SetActive(count > 0);
}

// Code 13 confirms an open quit question and does nothing else. Code 27 steps back by one:
// overlay, info, options, quit panel, platform view and extra panel are tested in that order, and
// the first one open takes the key, so one press closes one thing.
void MainMenu::OnKey(int32_t code)
{
    if (code == 13)
    {
        if (Active(quitPanel))
            ZozezEngine::Application::Quit();
        return;
    }
    if (code != 27)
        return;
    // While the overlay is active it takes the key even if it has no ClosingAnimation, so nothing
    // beneath it reacts.
    if (Active(overlayPanel))
    {
        if (auto* closing = overlayPanel->GetComponent<ClosingAnimation>(); ZozezEngine::IsAlive(closing))
            closing->Close();
        return;
    }
    if (Active(infoPanel))
    {
        CloseInfo();
        return;
    }
    if (Active(optionsPanel))
    {
        CloseOptions();
        return;
    }
    if (Active(quitPanel))
    {
        if (auto* confirm = quitPanel->GetComponent<ConfirmPanel>(); ZozezEngine::IsAlive(confirm))
            confirm->Cancel();
        else
            quitPanel->SetActive(false);
        return;
    }
    AchievementManager* achievements = Achievements();
    if (achievements != nullptr && achievements->IsPlatformViewOpen())
    {
        achievements->ClosePlatformView();
        return;
    }
    if (Active(extraPanel))
    {
        extraPanel->SetActive(false);
        return;
    }
    // Must stay last: the main panel can still be active under the info, quit and other panels,
    // and an earlier test would raise the quit question while one of them is open.
    if (Active(mainPanel))
        ShowQuitPanel();
}

void MainMenu::OnNoticeAccepted()
{
    ShowFrontPanel();
}

// Dismissing returns the permission to the menu, whereas accepting moves on to the front panel and
// leaves the permission untouched here.
void MainMenu::OnNoticeDismissed()
{
    ScreenUtil::ForwardShowPermission(1);
}
