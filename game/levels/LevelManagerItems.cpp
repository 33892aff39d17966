// The items A to E, the prompts armed on a return to building, the dialogs the level opens,
// and leaving, reloading and advancing the level.

#include "game/levels/LevelManager.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/JointLock.h"
#include "game/flow/FlowNames.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/LevelPanels.h"
#include "game/hud/PlatformInfo.h"
#include "game/levels/CameraController.h"
#include "game/levels/GlowOverlayController.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/LevelGlue.h"
#include "game/levels/LevelItems.h"
#include "game/levels/LevelNames.h"
#include "game/levels/SnapshotEffect.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/services/AchievementManager.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "managed/engine/Application.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Stopwatch.h"
#include "platform/runtime/Strings.h"

#include <cstdlib>
#include <string>

namespace
{
// Spends items on the design or gives them back, runs the demonstrations, opens the offer and info
// dialogs, and carries out leaving, reloading and advancing. Prompts work in two steps:
// ArmOfferPrompts applies the limits and sets a pending flag, and ConsumePendingPrompts later
// turns one flag per call into an event or a state change. Seen flags, prompt counts and times are
// kept in GameProgress under level or global keys. Dialogs hide the hud, and their close handlers,
// bound by method name, show it again.
constexpr int32_t kLocal = ProgressTarget::Local;
// Minutes after which the offer prompt may come again once shown three times.
constexpr int64_t kOfferPromptMinutes = 1440;
// 600,000,000 at the usual 10,000,000 ticks a second. The offer window of 1440 minutes is then
// 864,000,000,000 ticks, which does not fit 32 bits, hence the 64-bit type.
constexpr int64_t kTicksPerMinute = System::DateTime::kTicksPerSecond * 60;

System::String* Text(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

void SetLoadMode(int32_t mode)
{
    if (LoadRequest::get_IsInstantiated())
        LoadRequest::get_Instance()->set_Mode(mode);
}

// The method is looked up on LevelManager by name and takes no arguments, so the target has to be
// a LevelManager and a renamed method needs its text changed too.
PanelCallback* Callback(System::Object* target, const char* method)
{
    const Managed::Method* found = Managed::FindMethod(Managed::ClassOf<LevelManager>(), method, 0, 0);
    return static_cast<PanelCallback*>(Managed::CreateDelegate(Managed::ClassOf<PanelCallback>(), target, found));
}

void ShowHubDialog(PanelCallback* closed, System::String* name)
{
    if (EventManager::get_IsInstantiated())
        EventManager::get_Instance()->ShowDialog(closed, name);
}

// The child of the object at the path, or null.
ZozezEngine::GameObject* Child(ZozezEngine::GameObject* parent, const char* path)
{
    // A missing parent gives null, so lookups can be nested and the result handed to SetLabel
    // without checks between them.
    if (!ZozezEngine::IsAlive(parent))
        return nullptr;
    ZozezEngine::Transform* found = parent->get_transform()->Find(Text(path));
    return ZozezEngine::IsAlive(found) ? found->get_gameObject() : nullptr;
}

// A missing holder or one without a text mesh is skipped quietly, since a panel need not have
// every counter.
void SetLabel(ZozezEngine::GameObject* holder, System::String* text)
{
    auto* label = ZozezEngine::IsAlive(holder) ? holder->GetComponent<ZozezEngine::TextMesh>() : nullptr;
    if (ZozezEngine::IsAlive(label))
        label->set_text(text);
}

int64_t NowTicks()
{
    return System::DateTime::get_Now().get_Ticks();
}

// The stored ticks; 0 for a missing or malformed text.
int64_t ParseTicks(System::String* text)
{
    const std::string digits = Managed::ToUtf8(text);
    if (digits.empty())
        return 0;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, 10);
    // The whole text has to be a positive number: "120" gives 120, while "12a" and "-5" give 0,
    // which callers treat as no time stored.
    return end != nullptr && *end == '\0' && value > 0 ? static_cast<int64_t>(value) : 0;
}

// Ties the event code to the item it spends and to the offer opened when none is left. Events and
// offers are separate number ranges: 44 is the event for item B and also the offer for item C.
struct ItemRule
{
    int32_t code;
    int32_t item;
    int32_t offer;
};
// Events 34, 35, 36 and 44: items C, D, E and B with their offer codes.
constexpr ItemRule kItemRules[] = {{34, LevelItems::kItemC, 44},
                                   {35, LevelItems::kItemD, 45},
                                   {36, LevelItems::kItemE, 46},
                                   {44, LevelItems::kItemB, 47}};
// The settings' text option A (currency off): no item offer opens.
bool ItemOffersOff()
{
    // Without settings the answer is false, so offers stay open.
    return GameSettings::get_IsInstantiated() && GameSettings::get_Instance()->IsTextOptionA();
}
} // namespace

// Finds the rule for the event, checks permission, count and design in that order, and only then
// applies the item and takes one from the count. Each early return leaves the count as it was. A
// code without a rule is ignored.
void LevelManager::UseItem(int32_t code)
{
    const ItemRule* rule = nullptr;
    for (const ItemRule& candidate : kItemRules)
        if (candidate.code == code)
            rule = &candidate;
    if (rule == nullptr)
        return;
    bool allowed = false;
    switch (rule->item)
    {
    case LevelItems::kItemC:
        allowed = allowItemC;
        break;
    case LevelItems::kItemD:
        allowed = allowItemD;
        break;
    case LevelItems::kItemE:
        allowed = allowItemE;
        break;
    default:
        // Item B, the only one left for this branch, needs a special level and its live
        // controller.
        allowed = specialLevel && ZozezEngine::IsAlive(powerUpBController);
        break;
    }
    // Item B reads its count first: with none left its offer opens even where B is not allowed.
    const bool readsCountFirst = rule->item == LevelItems::kItemB;
    if (!allowed && !readsCountFirst)
        return;
    const int32_t count = LevelItems::GetCount(rule->item);
    // Nothing left to spend, so the player gets the item's offer and the design is not touched.
    if (count < 1)
    {
        ShowItemOffer(rule->offer);
        return;
    }
    // Permission is tested again for item B, which passed the first test without it. An item
    // already on the design is not applied or paid for twice.
    if (!allowed || LevelItems::IsApplied(contraptionProto, rule->item))
        return;
    if (!ZozezEngine::IsAlive(contraptionProto))
    {
        LogMissing("building contraption");
        return;
    }
    // The interface applies it; without the interface the event stops before anything is spent.
    if (!ZozezEngine::IsAlive(buildUi))
        Managed::RaiseNullReference("LevelManager: no build interface");
    switch (rule->item)
    {
    case LevelItems::kItemB:
        buildUi->ApplyItemB();
        break;
    case LevelItems::kItemC:
        buildUi->ApplyItemC();
        break;
    case LevelItems::kItemD:
        buildUi->ApplyItemD();
        break;
    case LevelItems::kItemE:
        buildUi->ApplyItemE();
        break;
    default:
        break;
    }
    // Taken off after the interface has applied the item: 3 held becomes 2. Saving comes next and
    // the announcement after it, so listeners that read the count find the new value.
    LevelItems::SetCount(rule->item, count - 1);
    GameProgress::Save();
    LevelItems::RaiseCountChanged(rule->item);
    ReportItemUse(rule->item);
}

bool LevelManager::TakeJointLockForRun()
{
    if (!LevelItems::IsApplied(contraptionProto, LevelItems::kItemC))
        return false;
    // Asked before the strip, while the design is still as the player left it. Item C comes off in
    // either case; if no part can use the lock, one is given back and the run goes without it.
    const bool applies = JointLock::HasMatchingPart(contraptionProto);
    LevelItems::Strip(contraptionProto, LevelItems::kItemC);
    if (!applies)
        LevelItems::GiveBack(LevelItems::kItemC, 1);
    return applies;
}

void LevelManager::StripDesignItems()
{
    // Item C is absent because TakeJointLockForRun takes it off and has to decide about a refund.
    // Items stripped here are not given back.
    for (int32_t item : {LevelItems::kItemD, LevelItems::kItemB, LevelItems::kItemE})
    {
        // A design that carries item B asks for the overlay's "on" look.
        if (item == LevelItems::kItemB && LevelItems::IsApplied(contraptionProto, item))
            if (auto* controller = Managed::As<GlowOverlayController>(powerUpBController);
                ZozezEngine::IsAlive(controller))
                controller->Toggle();
        LevelItems::Strip(contraptionProto, item);
    }
}

void LevelManager::FinishRunItems(bool lockCarried)
{
    // The lock lives on the running contraption from here on: its joints are made unbreakable,
    // then it gets the marking component and the visible decoration.
    if (lockCarried)
    {
        contraptionRunning->MakeJointsUnbreakable();
        contraptionRunning->get_gameObject()->AddComponent<JointLock>();
        JointLock::Decorate(contraptionRunning);
    }
    // A boost on a contraption whose total weight is exactly 0 is undone: item E goes back to the
    // player and the boost is removed. Any other weight keeps it.
    if (contraptionRunning->IsBoosted() && contraptionRunning->get_TotalWeight() == 0.0F)
    {
        LevelItems::GiveBack(LevelItems::kItemE, 1);
        contraptionRunning->RemoveBoost();
    }
}

void LevelManager::UseItemA()
{
    CameraController* camera = GameBehaviour::get_CameraController();
    // Works only from Building with a settled camera. Otherwise the event is dropped and nothing
    // is spent.
    if (!IsBeyondFirstLevel() || demoContraptions->Count() == 0 || gameState != LevelState::Building ||
        !ZozezEngine::IsAlive(camera) || !camera->IsSettledOnBuildView(1.0F))
        return;
    System::String* seenKey = LevelKey("", kDemoSeenSuffix);
    const bool seen = GameProgress::GetBool(seenKey, false, kLocal, nullptr);
    int32_t count = LevelItems::GetCount(LevelItems::kItemA);
    ZozezEngine::GameObject* panel = Child(hud, LevelFlowNames::kDemoPanel);
    // Only an unseen level needs an item. With none held the offer opens and no demonstration
    // starts.
    if (!seen && count <= 0)
    {
        SetLoadMode(1);
        ShowItemOffer(LevelFlowNames::kFirstOfferCode);
        return;
    }
    if (!seen)
    {
        // Paid once per level: with 2 held the count becomes 1, both labels show 1, and the seen
        // flag makes later showings free.
        --count;
        LevelItems::SetCount(LevelItems::kItemA, count);
        System::String* text = Text(std::to_string(count));
        SetLabel(Child(panel, LevelFlowNames::kDemoCounterA), text);
        SetLabel(Child(panel, LevelFlowNames::kDemoCounterB), text);
        // Set before the save so that the reduced count and the flag that justifies it are stored
        // together.
        GameProgress::SetBool(seenKey, true, kLocal);
        GameProgress::Save();
        LevelItems::RaiseCountChanged(LevelItems::kItemA);
        ReportItemUseA();
    }
    ZozezEngine::GameObject* play = Child(panel, LevelFlowNames::kDemoPlayButton);
    // After the first payment the panel still shows its unlock look; the companion is hidden and
    // the play button takes its place.
    if (ZozezEngine::IsAlive(play) && !play->get_activeSelf())
    {
        if (ZozezEngine::GameObject* companion = Child(panel, LevelFlowNames::kDemoCompanion))
            companion->SetActive(false);
        play->SetActive(true);
    }
    // Both the paid and the free path end here; the event leads to NextDemonstration, which picks
    // the design and changes the state.
    EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::NextDemonstration));
}

void LevelManager::SetUpDemoPanel()
{
    ZozezEngine::GameObject* panel = Child(hud, LevelFlowNames::kDemoPanel);
    if (!ZozezEngine::IsAlive(panel))
        return;
    const bool seen = GameProgress::GetBool(LevelKey("", kDemoSeenSuffix), false, kLocal, nullptr);
    const int32_t held = LevelItems::GetCount(LevelItems::kItemA);
    // A player who holds no blueprint and cannot be offered one (currency off) meets no
    // button that does nothing.
    const bool offered = IsBeyondFirstLevel() && demoContraptions->Count() > 0 && (seen || held > 0 || !ItemOffersOff());
    ZozezEngine::Transform* children = panel->get_transform();
    // Switches every direct child first. The companion and the play button are corrected further
    // down, so this loop has to stay ahead of them.
    for (int32_t i = 0; i < children->get_childCount(); ++i)
        children->GetChild(i)->get_gameObject()->SetActive(offered);
    if (!offered)
        return;
    System::String* count = Text(std::to_string(held));
    SetLabel(Child(panel, LevelFlowNames::kDemoCounterA), count);
    SetLabel(Child(panel, LevelFlowNames::kDemoCounterB), count);
    // Exactly one of the two is meant to show: the companion until the level's demonstration has
    // been paid for or seen, the play button afterwards.
    if (ZozezEngine::GameObject* unlock = Child(panel, LevelFlowNames::kDemoCompanion))
        unlock->SetActive(!seen);
    if (ZozezEngine::GameObject* play = Child(panel, LevelFlowNames::kDemoPlayButton))
        play->SetActive(seen);
}

void LevelManager::NextDemonstration()
{
    // Steps round the list: with three demonstrations 0, 1, 2 is followed by 0. An empty list also
    // gives 0.
    demoIndex = demoIndex + 1 >= demoContraptions->Count() ? 0 : demoIndex + 1;
    ZozezEngine::GameObject* panel = Child(hud, LevelFlowNames::kDemoPanel);
    ZozezEngine::GameObject* first = Child(panel, LevelFlowNames::kDemoLabelA);
    auto* label = ZozezEngine::IsAlive(first) ? first->GetComponent<ZozezEngine::TextMesh>() : nullptr;
    // A panel without its letter labels shows nothing and leaves the index as it is.
    if (ZozezEngine::IsAlive(label))
    {
        // An empty label means no demonstration has been shown on this panel yet, so the step just
        // made is taken back and the first one comes up.
        if (Managed::ToUtf8(label->get_text()).empty())
            demoIndex = 0;
        const std::string alphabet = LevelFlowNames::kDemoLabelAlphabet;
        // An index past the end of the alphabet gives a blank label rather than reading outside
        // it.
        System::String* letter = Text(
            demoIndex >= 0 && demoIndex < static_cast<int32_t>(alphabet.size()) ? alphabet.substr(demoIndex, 1) : "");
        SetLabel(first, letter);
        SetLabel(Child(panel, LevelFlowNames::kDemoLabelB), letter);
    }
    SetGameState(LevelState::DemonstrationEntry);
    // Changed after the state switch, so the switch for the first demonstration still sees it as
    // pending. Each later call sets fastDemo instead.
    if (firstDemoPending)
        firstDemoPending = false;
    else
        fastDemo = true;
}

void LevelManager::ShowItemOffer(int32_t code)
{
    if (ItemOffersOff())
        return;
    // The offer codes are declared in two places; the build fails if their starting points drift
    // apart.
    static_assert(LevelFlowNames::kFirstOfferCode == EventManager::kFirstOfferCode);
    System::String* text = EventManager::GetOfferText(code);
    if (ZozezEngine::IsAlive(hud))
        hud->SetActive(false);
    // A code that is no offer names its item by its number, as an enumeration value
    // without a name reads.
    const int32_t index = code - LevelFlowNames::kFirstOfferCode;
    // The distance from the first offer code is the position in kOfferItems, which in turn gives
    // the item's name. The range check comes first, as both lookups are plain array reads.
    const std::string item = index >= 0 && index < LevelItems::kItemCount
                                 ? std::string(LevelFlowNames::kItemNames[LevelFlowNames::kOfferItems[index]])
                                 : std::to_string(code);
    const Managed::Method* closed = Managed::FindMethod(Managed::ClassOf<LevelManager>(), "OnItemOfferClosed", 1, 0);
    auto* answered = static_cast<BoolHandler*>(Managed::CreateDelegate(Managed::ClassOf<BoolHandler>(), this, closed));
    // Without the hub the offer is over at once, so the interface comes back.
    if (!EventManager::get_IsInstantiated())
    {
        OnItemOfferClosed(false);
        return;
    }
    EventManager::get_Instance()->ShowOfferDialog(Text(item), text, Text(""), true, answered);
}

// The answer is ignored: accepted or declined, this only brings the interface back and closes the
// offer screen.
void LevelManager::OnItemOfferClosed(bool /*accepted*/)
{
    if (ZozezEngine::IsAlive(hud))
        hud->SetActive(true);
    // The screen held by the hud is preferred; the search by name is for a hud that is gone or has
    // no HudScreen.
    auto* screen = ZozezEngine::IsAlive(hud) ? hud->GetComponent<HudScreen>() : nullptr;
    ZozezEngine::GameObject* offer = ZozezEngine::IsAlive(screen)
                                         ? screen->offerScreen
                                         : ZozezEngine::GameObject::Find(Text(LevelFlowNames::kOfferScreenObject));
    if (ZozezEngine::IsAlive(offer))
        offer->SetActive(false);
}

void LevelManager::ShowInfoDialog(System::String* name)
{
    // Dialogs need live settings with FlagD on. Otherwise nothing is hidden and no event is sent.
    if (!GameSettings::get_IsInstantiated() || !GameSettings::get_Instance()->get_FlagD())
        return;
    ZozezEngine::GameObject* hintPanel = Child(hud, LevelFlowNames::kHintPanel);
    // Remembered for CloseHintPanel, which acts only if the hint panel was open when the dialog
    // was requested.
    hintPanelWasOpen = ZozezEngine::IsAlive(hintPanel) && hintPanel->get_activeSelf();
    if (ZozezEngine::IsAlive(hud))
        hud->SetActive(false);
    EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::InfoDialog));
    ShowHubDialog(Callback(this, "OnInfoDialogClosed"), name);
}

// The hud is shown before the event goes out, and that event puts the scene's level manager into
// Building.
void LevelManager::OnInfoDialogClosed()
{
    if (ZozezEngine::IsAlive(hud))
        hud->SetActive(true);
    EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::ReturnToBuilding));
}

void LevelManager::RestoreRememberedEffects()
{
    // The reload stored the scene's name; the effects come back once, in that scene.
    System::String* key = Text(FlowNames::kReloadedSceneKey);
    System::String* reloaded = FlowProgress::GetString(key, Text(""));
    // All three have to hold: positions were remembered, and the stored name is that of the loaded
    // scene. In another scene the key is left as it is.
    if (rememberedEffects == nullptr || rememberedEffects->Count() == 0 ||
        !Managed::StringEquals(reloaded, ZozezEngine::Application::get_loadedLevelName()))
        return;
    auto* effects = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<MeshEffect>());
    for (int32_t i = 0; effects != nullptr && i < effects->Length(); ++i)
    {
        auto* effect = static_cast<MeshEffect*>((*effects)[i]);
        if (!ZozezEngine::IsAlive(effect))
            continue;
        const ZozezEngine::Vector3 at = effect->get_transform()->get_position();
        // The reload creates new objects, so an effect is recognised by its position. The
        // comparison needs the effect to stand where it stood when ReloadLevel noted it; two
        // effects at one spot are both enabled.
        for (const ZozezEngine::Vector3& remembered : *rememberedEffects)
            if (remembered == at)
            {
                effect->set_Enabled(true);
                break;
            }
    }
    // Emptied so that a later start of the same scene does not switch the effects on again.
    FlowProgress::SetString(key, Text(""));
}

void LevelManager::CloseHintPanel()
{
    if (!hintPanelWasOpen)
        return;
    // Cleared at once, so a second call does nothing until another info dialog finds the panel
    // open.
    hintPanelWasOpen = false;
    if (ZozezEngine::GameObject* panel = Child(hud, LevelFlowNames::kHintPanel))
        panel->SetActive(false);
}

void LevelManager::StartSnapshot()
{
    if (ZozezEngine::GameObject* controls = Child(hud, LevelFlowNames::kControlPanel))
        controls->SetActive(false);
    ZozezEngine::GameObject* cameraObject = ZozezEngine::GameObject::Find(Text(LevelNames::kSnapshotCameraObject));
    SnapshotCamera* camera =
        ZozezEngine::IsAlive(cameraObject) ? cameraObject->GetComponent<SnapshotCamera>() : nullptr;
    // EndSnapshotSequence is handed to the camera as the callback that brings the controls back
    // and resumes the run.
    const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<LevelManager>(), "EndSnapshotSequence", 0, 0);
    // The snapshot ends the state: without the camera or its effect it cannot start, and
    // the switch stops before 16 is stored.
    if (!ZozezEngine::IsAlive(camera))
        Managed::RaiseNullReference("LevelManager: no snapshot camera");
    if (!camera->StartSnapshot(
            static_cast<PanelCallback*>(Managed::CreateDelegate(Managed::ClassOf<PanelCallback>(), this, method))))
        Managed::RaiseNullReference("LevelManager: the snapshot camera has no snapshot effect");
}

void LevelManager::EndSnapshotSequence()
{
    if (ZozezEngine::GameObject* controls = Child(hud, LevelFlowNames::kControlPanel))
        controls->SetActive(true);
    // The run goes on through Resume, so the contraption that was photographed keeps running and
    // no new run begins.
    SetGameState(LevelState::Resume);
    if (AchievementManager::get_IsInstantiated())
        AchievementManager::get_Instance()->ReportProgress(Text(LevelFlowNames::kSnapshotAchievement), 100.0);
}

void LevelManager::ReturnToBuildingShowHud()
{
    // The state changes first, so the hud and its build child end up visible whatever the switch
    // did to them.
    SetGameState(LevelState::Building);
    if (ZozezEngine::IsAlive(hud))
        hud->SetActive(true);
    if (ZozezEngine::GameObject* child = Child(hud, LevelFlowNames::kBuildChild))
        child->SetActive(true);
}

void LevelManager::NextLevelWithEffect()
{
    ReportNextLevel();
    // The transition effect one unit in front of the main camera.
    GameData* data = GameBehaviour::get_GameData();
    ZozezEngine::Camera* camera = GameBehaviour::get_MainCamera();
    // The effect is optional: if the data, the prefab or the camera is missing, the level still
    // advances without it.
    if (ZozezEngine::IsAlive(data) && ZozezEngine::IsAlive(data->transitionEffect) && ZozezEngine::IsAlive(camera))
    {
        ZozezEngine::Transform* view = camera->get_transform();
        ZozezEngine::Object::Instantiate(data->transitionEffect, view->get_position() + view->get_forward(),
                                         ZozezEngine::Quaternion::get_identity());
    }
    if (GameFlow::get_IsInstantiated())
        GameFlow::get_Instance()->GoToNextLevel();
}

void LevelManager::LeaveLevel()
{
    // Kept from before the recording is stopped, since the reports and refunds below depend on the
    // state the player left from.
    const int32_t state = gameState;
    StopRecordingForBuilding();
    System::String* level = ReportLevel();
    if (state == LevelState::RunPaused)
        ReportWithRunTime(Text(LevelFlowNames::kLeaveRunPauseEvent), level);
    else if (state == LevelState::Completed)
        ReportLeaveResults();
    else if (state == LevelState::BuildPaused)
    {
        ReportWithRunTime(Text(LevelFlowNames::kLeaveBuildPauseEvent), level);
        // Items applied to the design are given back when the player leaves it.
        for (int32_t item : {LevelItems::kItemC, LevelItems::kItemD, LevelItems::kItemE})
            if (LevelItems::IsApplied(contraptionProto, item))
            {
                // Stripped before it is given back, so the same applied item cannot be refunded a
                // second time.
                LevelItems::Strip(contraptionProto, item);
                LevelItems::GiveBack(item, 1);
            }
    }
    if (state == LevelState::Completed || customMode)
        ReportMilestones();
    // A known group name leads back to that group's scene. Without a flow or with an empty name
    // the generic scene of state 2 is loaded instead.
    System::String* group = GameFlow::get_IsInstantiated() ? GameFlow::get_Instance()->get_CurrentGroupName() : nullptr;
    if (Managed::GetStringLength(group) > 0)
        GameFlow::LoadNamedScene(group, 1);
    else
        GameFlow::LoadSceneOfState2(1);
}

void LevelManager::ReloadLevel()
{
    if (gameState == LevelState::Completed)
        ReportReloadFromResults();
    StopRecordingForReload();
    if (specialLevel)
    {
        // The list is made on first use and then reused, so it is cleared before each reload to
        // keep old positions out.
        if (rememberedEffects == nullptr)
            rememberedEffects = PositionList::New();
        rememberedEffects->Clear();
        auto* effects = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<MeshEffect>());
        for (int32_t i = 0; effects != nullptr && i < effects->Length(); ++i)
        {
            auto* effect = static_cast<MeshEffect*>((*effects)[i]);
            // Only enabled effects are noted; RestoreRememberedEffects switches on what stands at
            // these positions after the reload.
            if (ZozezEngine::IsAlive(effect) && effect->get_Enabled())
                rememberedEffects->Add(effect->get_transform()->get_position());
        }
    }
    if (GameFlow::get_IsInstantiated())
        GameFlow::get_Instance()->ReloadCurrentScene(1);
}

// Searches the scene and looks at one dialog only, the one the search returns. It has to be active
// and enabled to count.
bool LevelManager::IsModalDialogOpen()
{
    auto* dialog =
        Managed::As<DialogWidget>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<DialogWidget>()));
    return ZozezEngine::IsAlive(dialog) && dialog->get_isActiveAndEnabled();
}

void LevelManager::ArmOfferPrompts()
{
    const bool seen = GameProgress::GetBool(LevelKey("", kDemoSeenSuffix), false, kLocal, nullptr);
    const bool unlocked = GameProgress::GetBool(Text(kDemosUnlockedKey), false, kLocal, nullptr);
    // Due on every fifth return, once per level manager, and only if a ready check is installed
    // and agrees. Returning here means that on return 5 this prompt displaces the item offer.
    if (buildReturns % 5 == 0 && !servicePromptShown && GetLevelGlue().offerReady && GetLevelGlue().offerReady())
    {
        servicePromptShown = true;
        servicePromptPending = true;
        return;
    }
    const bool beyond = CheckOfferCondition();
    // On return 5 one of two things has to be open still: past the offer condition the level's
    // demonstration is unseen, or short of it demonstrations are locked. A player who has seen it
    // past the condition is left alone.
    if (buildReturns != 5 || !((beyond && !seen) || (!beyond && !unlocked)) || !GameSettings::get_IsInstantiated() ||
        !GameSettings::get_Instance()->get_FlagD())
        return;
    System::String* countKey = Text(LevelFlowNames::kOfferPromptCountKey);
    System::String* timeKey = Text(LevelFlowNames::kOfferPromptTimeKey);
    const int32_t shown = GameProgress::GetInt(countKey, 0, kLocal, nullptr);
    const int64_t now = NowTicks();
    // A missing or unreadable time counts as now.
    int64_t last = ParseTicks(GameProgress::GetString(timeKey, Text(""), kLocal, nullptr));
    // With last equal to now no time has passed, so only the limit of three can let the prompt
    // through. The time is stored to start the wait.
    if (last == 0)
    {
        last = now;
        GameProgress::SetString(timeKey, Text(std::to_string(now)), kLocal);
    }
    // The first three prompts need no wait. With 3 shown, 1500 minutes since the last one let
    // another through and 1000 do not.
    if (!(now - last > kOfferPromptMinutes * kTicksPerMinute || shown < 3))
        return;
    System::String* levelKey = LevelKey(LevelFlowNames::kOfferPromptLevelPrefix, "");
    // One prompt per level, and none on a level marked B, however long the wait has been.
    if (GameProgress::IsNameMarkedB(LevelName()) || GameProgress::GetInt(levelKey, 0, kLocal, nullptr) != 0)
        return;
    // Only the first prompt ever adds one to tracked count A and announces item A; later ones
    // change no count but their own.
    if (shown < 1)
    {
        GameProgress::AddTrackedCountA(1);
        LevelItems::RaiseCountChanged(LevelItems::kItemA);
    }
    offerPromptPending = true;
    GameProgress::SetInt(countKey, shown + 1, kLocal);
    GameProgress::SetInt(levelKey, 1, kLocal);
    // Storing the present time restarts the wait of 1440 minutes from this prompt.
    GameProgress::SetString(timeKey, Text(std::to_string(now)), kLocal);
}

void LevelManager::ConsumePendingPrompts()
{
    // One prompt a frame: each leaves state 1.
    if (hintPromptPending)
    {
        // Cleared before the event is sent, so that a call made while it is handled cannot send it
        // again. The other flags are cleared ahead of their actions in the same way.
        hintPromptPending = false;
        EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::HintOffer));
        return;
    }
    if (offerPromptPending)
    {
        offerPromptPending = false;
        ReportLevelEvent(Text(LevelFlowNames::kOfferPromptEvent), ReportLevel());
        SetGameState(LevelState::OfferPrompt);
        return;
    }
    if (servicePromptPending)
    {
        servicePromptPending = false;
        SetGameState(LevelState::ServicePrompt);
        return;
    }
    if (!hintAfterCamera && !demoAfterCamera)
        return;
    CameraController* camera = GameBehaviour::get_CameraController();
    // The flags stay set while the camera is still moving, and the next call tries again.
    if (!ZozezEngine::IsAlive(camera) || !camera->IsSettledOnBuildView(0.1F))
        return;
    // If both are waiting, this one goes first and the other keeps its flag for a later call.
    if (hintAfterCamera)
    {
        hintAfterCamera = false;
        EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::DemonstrationRequest));
    }
    else
    {
        demoAfterCamera = false;
        // UseItemA makes its own checks and may still open an offer or drop the request, so the
        // flag does not promise a demonstration.
        EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::UseItemA));
    }
}
