/*
 * Turns level state changes into a set of panel bits and applies that set to the interface's
 * objects. Awake resolves the objects and subscribes; from then on an event leads to
 * PanelsForState or a fixed set, and then to ShowPanels, which switches the panels and moves the
 * objectives. The hint overlay keeps its own flag and copy beside that set, and ShowPanels closes
 * it when the new set lacks the hint bit. The goal and results panels are separate components that
 * place an icon, pass on the challenges and set the background material.
 */
#include "game/hud/LevelPanels.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameTags.h"
#include "game/core/LevelCodes.h"
#include "game/hud/HudNames.h"
#include "game/savedata/LocalizedText.h"
#include "managed/engine/Camera.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;

namespace
{
// A missing panel is skipped, and one already in the wanted state gets no SetActive call, so
// ShowPanels can be repeated at little cost.
void ShowIf(GameObject* panel, bool shown)
{
    if (IsAlive(panel) && panel->get_activeSelf() != shown)
        panel->SetActive(shown);
}
} // namespace

void HudScreen::Awake()
{
    // The panels come first because SetUpCamera needs the interfaceCamera that FindPanels may have
    // to look up.
    FindPanels();
    SetUpCamera();
    EventDispatcher<GameStateChanged>::Subscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
    EventDispatcher<RunFailedEvent>::Subscribe(EventDispatcher<RunFailedEvent>::MakeHandler(this, "OnRunFailed"));
}

void HudScreen::OnDestroy()
{
    // Built anew from the same target and method name as in Awake; a handler renamed there has to
    // be renamed here too, or the subscription would outlive the screen.
    EventDispatcher<GameStateChanged>::Unsubscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
    EventDispatcher<RunFailedEvent>::Unsubscribe(EventDispatcher<RunFailedEvent>::MakeHandler(this, "OnRunFailed"));
}

void HudScreen::FindPanels()
{
    ZozezEngine::Transform* root = get_transform();
    // A field set in the prefab wins; otherwise the child of that name is taken, and the field
    // becomes null when there is none.
    auto find = [root](GameObject*& field, const char* name)
    {
        if (IsAlive(field))
            return;
        ZozezEngine::Transform* child = root->Find(Managed::NewString(name));
        field = IsAlive(child) ? child->get_gameObject() : nullptr;
    };
    find(goalPanel, HudNames::kGoalPanel);
    find(resultsPanel, HudNames::kResultsPanel);
    find(hintPanel, HudNames::kHintPanel);
    find(controlPanel, HudNames::kControlPanel);
    find(buildControls, HudNames::kBuildControls);
    find(runControls, HudNames::kRunControls);
    find(afterRunControls, HudNames::kAfterRunControls);
    find(pauseMenu, HudNames::kPauseMenu);
    find(demoPanel, HudNames::kDemoPanel);
    find(inventoryPanel, HudNames::kInventoryPanel);
    find(offerScreen, HudNames::kOfferScreen);
    find(failedPanel, HudNames::kFailedPanel);
    find(objectivesPanel, HudNames::kObjectivesPanel);
    if (!IsAlive(runTime))
    {
        ZozezEngine::Transform* child = root->Find(Managed::NewString(HudNames::kTimeDisplay));
        ZozezEngine::Transform* time = IsAlive(child) ? child->Find(Managed::NewString(HudNames::kRunTime)) : nullptr;
        runTime = IsAlive(time) ? time->get_gameObject() : nullptr;
    }
    if (!IsAlive(interfaceCamera))
    {
        ZozezEngine::Transform* child = root->Find(Managed::NewString(HudNames::kCamera));
        interfaceCamera = IsAlive(child) ? child->get_gameObject()->GetComponent<ZozezEngine::Camera>() : nullptr;
    }
}

void HudScreen::SetUpCamera()
{
    if (!IsAlive(interfaceCamera))
        return;
    interfaceCamera->set_orthographic(true);
    interfaceCamera->set_orthographicSize(kCameraHalfHeight);
    GameObject* object = interfaceCamera->get_gameObject();
    object->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
    // NameToLayer answers -1 for a layer the project doesn't define; the camera's object then
    // keeps the layer it has.
    const int32_t layer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(GameTags::kInterfaceLayer));
    if (layer >= 0)
        object->set_layer(layer);
}

void HudScreen::OnLevelStateChanged(GameStateChanged e)
{
    ShowPanels(PanelsForState(e.newState));
}

void HudScreen::OnRunFailed(RunFailedEvent e)
{
    // The reason indexes the title and hint tables below, so zero, negative and too large values
    // are dropped before any panel changes.
    if (e.reason <= 0 || e.reason >= HudNames::kFailureReasons)
        return;
    // PanelsForState never returns kFailed, so the next level state change hides this panel again.
    ShowPanels(HudPanel::kFailed | HudPanel::kRunTime);
    if (!IsAlive(failedPanel))
        return;
    // A missing child or text skips just that one line. The key is written as the text first, so
    // it stays visible when the object has no LocalizedText.
    auto say = [this](const char* child, const char* key)
    {
        ZozezEngine::Transform* at = failedPanel->get_transform()->Find(Managed::NewString(child));
        auto* text = IsAlive(at) ? at->GetComponent<ZozezEngine::TextMesh>() : nullptr;
        if (!IsAlive(text))
            return;
        text->set_text(Managed::NewString(key));
        // A text shown for the first time takes its key when it wakes (just now).
        if (auto* localized = at->GetComponent<LocalizedText>(); IsAlive(localized))
            localized->Localize(nullptr);
    };
    say(HudNames::kFailedTitle, HudNames::kFailedTitles[e.reason]);
    say(HudNames::kFailedHint, HudNames::kFailedHints[e.reason]);
}

void HudScreen::SetControlledActive(bool active)
{
    if (IsAlive(controlled))
        controlled->SetActive(active);
}

// For example, RunPaused gives 8 + 2048 + 4096 = 6152, the pause menu with its run buttons and the
// time, while BuildPaused gives 8, the menu without them. A result of 0 still leaves the
// objectives visible, because ShowPanels hides those for kResults alone.
int32_t HudScreen::PanelsForState(int32_t state)
{
    using namespace HudPanel;
    switch (state)
    {
    case LevelState::Building:
        return kBuild | kInventory | kDemo;
    case LevelState::BuildOverview:
        return kGoal;
    case LevelState::RunOverview:
        return kGoal | kRunTime;
    case LevelState::Running:
        return kRun | kControls | kRunTime;
    case LevelState::Completed:
        return kResults | kAfterRun | kRunTime;
    case LevelState::RunPaused:
        return kPause | kRunPause | kRunTime;
    case LevelState::BuildPaused:
        return kPause;
    case LevelState::Demonstration:
    case LevelState::DemonstrationEntry:
        return kDemo | kInventory;
    case LevelState::HintOffer:
        return kHint;
    case LevelState::NewItems:
        return kInventory;
    // The photo shows the level without the run's buttons, and no press can come between the
    // photo and its return to the run (building or pausing then would end in a run again).
    case LevelState::PhotoSnapshot:
        return kRunTime;
    default:
        return 0;
    }
}

void HudScreen::ShowPanels(int32_t panels)
{
    using namespace HudPanel;
    shownPanels = panels;
    // An open overlay ends when the new set has no hint panel, so its copy is destroyed rather
    // than left to reappear with the next hint.
    if ((panels & kHint) == 0 && overlayOpen)
        CloseOverlay();
    ShowIf(buildControls, (panels & kBuild) != 0);
    ShowIf(runControls, (panels & kRun) != 0);
    ShowIf(controlPanel, (panels & kControls) != 0);
    ShowIf(pauseMenu, (panels & kPause) != 0);
    ShowIf(goalPanel, (panels & kGoal) != 0);
    ShowIf(resultsPanel, (panels & kResults) != 0);
    ShowIf(afterRunControls, (panels & kAfterRun) != 0);
    ShowIf(hintPanel, (panels & kHint) != 0);
    ShowIf(demoPanel, (panels & kDemo) != 0);
    ShowIf(inventoryPanel, (panels & kInventory) != 0);
    ShowIf(failedPanel, (panels & kFailed) != 0);
    // The result screen shows the objectives in its own slots.
    ShowIf(objectivesPanel, (panels & kResults) == 0);
    RaiseObjectives((panels & kPause) != 0);
    ShowIf(runTime, (panels & kRunTime) != 0);
    if (IsAlive(pauseMenu))
        for (const char* name : {HudNames::kPauseBuildButton, HudNames::kPauseRestartButton})
        {
            // Find also returns inactive children, so a button hidden by an earlier building pause
            // can be shown again.
            ZozezEngine::Transform* button = pauseMenu->get_transform()->Find(Managed::NewString(name));
            if (IsAlive(button))
                ShowIf(button->get_gameObject(), (panels & kRunPause) != 0);
        }
}

void HudScreen::RaiseObjectives(bool raised)
{
    // The test against objectivesRaised protects the stored depth: a second raise in a row would
    // save the raised z as the resting one, and the panel could never return.
    if (!IsAlive(objectivesPanel) || !IsAlive(pauseMenu) || raised == objectivesRaised)
        return;
    ZozezEngine::Transform* panel = objectivesPanel->get_transform();
    ZozezEngine::Vector3 position = panel->get_localPosition();
    if (raised)
    {
        objectivesRestDepth = position.z;
        // Both depths are local, so they compare only while panel and menu share a parent, as they
        // do when found under the root. With the menu at z -5 the objectives go to -5 + 3 = -2.
        position.z = pauseMenu->get_transform()->get_localPosition().z + kPauseObjectivesDepth;
    }
    else
        position.z = objectivesRestDepth;
    panel->set_localPosition(position);
    objectivesRaised = raised;
}

// Opening again replaces the earlier copy. The overlay counts as open and the hint panel appears
// even without a subject; shownPanels isn't changed.
void HudScreen::OpenOverlay(GameObject* subject)
{
    if (IsAlive(overlayShown))
        ZozezEngine::Object::Destroy(overlayShown);
    overlayShown = nullptr;
    overlayOpen = true;
    ShowIf(hintPanel, true);
    if (!IsAlive(subject))
        return;
    ZozezEngine::Transform* holder =
        IsAlive(overlayHolder) ? overlayHolder : (IsAlive(hintPanel) ? hintPanel->get_transform() : get_transform());
    overlayShown = Managed::As<GameObject>(ZozezEngine::Object::Instantiate(subject));
    if (!IsAlive(overlayShown))
        return;
    ZozezEngine::Transform* shown = overlayShown->get_transform();
    // Setting the parent keeps the world size by changing the local scale, so the scale is read
    // before and written back after: a scale of 2 under a holder of scale 0.5 would otherwise
    // become 4.
    const ZozezEngine::Vector3 scale = shown->get_localScale();
    shown->set_parent(holder);
    shown->set_localPosition(ZozezEngine::Vector3());
    shown->set_localScale(scale);
    // A copy of an inactive subject starts inactive too.
    overlayShown->SetActive(true);
}

void HudScreen::CloseOverlay()
{
    overlayOpen = false;
    if (IsAlive(overlayShown))
        ZozezEngine::Object::Destroy(overlayShown);
    overlayShown = nullptr;
    ShowIf(hintPanel, false);
}

void HudScreen::ReturnFromOverlay()
{
    // Closing first clears overlayOpen, so ShowPanels doesn't close the overlay a second time.
    CloseOverlay();
    ShowPanels(PanelsForState(8));
    SetControlledActive(false);
}

void GoalPanel::set_Icon(ZozezEngine::GameObject* value)
{
    // The panel owns the object it is given, not a copy. Setting the same icon again must not
    // destroy it, hence the comparison; null removes the current icon and leaves the panel empty.
    if (ZozezEngine::IsAlive(icon) && icon != value)
        ZozezEngine::Object::Destroy(icon);
    icon = value;
    if (!ZozezEngine::IsAlive(icon))
        return;
    ZozezEngine::Transform* holder = ZozezEngine::IsAlive(iconHolder) ? iconHolder : get_transform();
    ZozezEngine::Transform* placed = icon->get_transform();
    const ZozezEngine::Vector3 scale = placed->get_localScale();
    placed->set_parent(holder);
    placed->set_localPosition(ZozezEngine::Vector3());
    placed->set_localScale(scale);
}

void ResultsPanel::set_Challenges(System::Object* value)
{
    challenges = value;
    // Null is stored but not announced. The message reaches the components on this object, and
    // having none that handles it is no error.
    if (value != nullptr)
        get_gameObject()->SendMessage(Managed::NewString(HudNames::kChallengesMessage), value,
                                      ZozezEngine::SendMessageOptions::DontRequireReceiver);
}

void ResultsPanel::set_Background(ZozezEngine::Material* value)
{
    background = value;
    ZozezEngine::Renderer* renderer =
        ZozezEngine::IsAlive(backgroundRenderer) ? backgroundRenderer : GetComponent<ZozezEngine::Renderer>();
    // With a null value the renderer keeps its last material while get_Background answers null.
    // Using the shared material avoids creating a copy for this renderer.
    if (ZozezEngine::IsAlive(renderer) && ZozezEngine::IsAlive(value))
        renderer->set_sharedMaterial(value);
}
