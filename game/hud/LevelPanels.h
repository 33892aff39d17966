#pragma once
// The level interface's panels. HudScreen sits on the interface's root: it holds the panel
// root's children (set in the prefab or found by their names in HudNames), shows the ones that belong to each level state, opens
// and closes the overlay of the hint panel, and sets up the interface's own orthographic
// camera. The goal panel holds the icon of the part that must reach the goal; the results
// panel carries the result screen and its background. Main thread.

#include "game/core/GameEvents.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"

namespace ZozezEngine
{
class Camera;
}

// The panels of the interface as bits of a state's panel set.
namespace HudPanel
{
inline constexpr int32_t kBuild = 1 << 0;
inline constexpr int32_t kRun = 1 << 1;
inline constexpr int32_t kControls = 1 << 2;
inline constexpr int32_t kPause = 1 << 3;
inline constexpr int32_t kGoal = 1 << 4;
inline constexpr int32_t kResults = 1 << 5;
inline constexpr int32_t kHint = 1 << 6;
inline constexpr int32_t kDemo = 1 << 7;
inline constexpr int32_t kInventory = 1 << 8;
inline constexpr int32_t kAfterRun = 1 << 9;
inline constexpr int32_t kFailed = 1 << 10;
// The pause menu's buttons that act on a run (back to building, restart): not while building.
inline constexpr int32_t kRunPause = 1 << 11;
// The running time of the level: shown from the run to its result, not while building.
inline constexpr int32_t kRunTime = 1 << 12;
} // namespace HudPanel

class HudScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(HudScreen, ZozezEngine::MonoBehaviour);

public:
    // The interface camera shows 20 units of height, as the layout's reference screen.
    static constexpr float kCameraHalfHeight = 10.0F;
    // The objectives' depth in the pause menu, from the menu's own: in front of its dimmer
    // (4 behind the menu), behind its plate (2).
    static constexpr float kPauseObjectivesDepth = 3.0F;

    ZZ_FIELD(ZozezEngine::GameObject*, controlled);
    // The panel root's children; any may be missing.
    ZZ_FIELD(ZozezEngine::GameObject*, goalPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, resultsPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, hintPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, controlPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, buildControls);
    ZZ_FIELD(ZozezEngine::GameObject*, runControls);
    ZZ_FIELD(ZozezEngine::GameObject*, afterRunControls);
    ZZ_FIELD(ZozezEngine::GameObject*, pauseMenu);
    ZZ_FIELD(ZozezEngine::GameObject*, demoPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, inventoryPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, offerScreen);
    ZZ_FIELD(ZozezEngine::GameObject*, failedPanel);
    // The level's objectives, shown in every state but the results (whose screen shows them);
    // the pause menu brings them in front of its dimmer.
    ZZ_FIELD(ZozezEngine::GameObject*, objectivesPanel);
    // The time display's running-time child.
    ZZ_FIELD(ZozezEngine::GameObject*, runTime);
    ZZ_FIELD(ZozezEngine::Camera*, interfaceCamera);
    // Where the overlay shows its subject; the hint panel itself when not set.
    ZZ_FIELD(ZozezEngine::Transform*, overlayHolder);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, overlayShown);
    ZZ_PRIVATE_FIELD(bool, overlayOpen);
    ZZ_PRIVATE_FIELD(int32_t, shownPanels);
    ZZ_PRIVATE_FIELD(float, objectivesRestDepth);
    ZZ_PRIVATE_FIELD(bool, objectivesRaised);

    // Finds the panels, makes the camera the interface camera and follows the level states
    // from here to its destruction: while the level hides the interface behind a dialog its
    // panels still follow, so it comes back showing the current state's.
    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnLevelStateChanged(GameStateChanged e);
    ZZ_METHOD(OnLevelStateChanged);
    // A run failed: the failed panel, saying why, in place of the run's controls.
    void OnRunFailed(RunFailedEvent e);
    ZZ_METHOD(OnRunFailed);

    // Nothing without a controlled object.
    void SetControlledActive(bool active);
    ZZ_METHOD(SetControlledActive);

    // The panels a level state shows (HudPanel bits); states without a panel set show none.
    static int32_t PanelsForState(int32_t state);
    // Shows the panels of the set and hides the others.
    void ShowPanels(int32_t panels);
    ZZ_METHOD(ShowPanels);
    int32_t get_ShownPanels() { return shownPanels; }
    ZZ_METHOD(get_ShownPanels);

    // The hint panel's overlay: opens showing a copy of the subject (nothing when it is
    // missing), closes destroying the copy; the return shows the results panel again.
    void OpenOverlay(ZozezEngine::GameObject* subject);
    ZZ_METHOD(OpenOverlay);
    void CloseOverlay();
    ZZ_METHOD(CloseOverlay);
    void ReturnFromOverlay();
    ZZ_METHOD(ReturnFromOverlay);

    // The objectives panel at the pause menu's depth (in front of its dimmer) or back at its own.
    void RaiseObjectives(bool raised);
    // Panels and the camera the prefab left unset, found among the children by their names.
    void FindPanels();
    void SetUpCamera();
};

class GoalPanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GoalPanel, ZozezEngine::MonoBehaviour);

public:
    // Where the icon goes; the panel itself when not set.
    ZZ_FIELD(ZozezEngine::Transform*, iconHolder);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, icon);

    // Takes the icon object (its scale kept) under the holder at its centre; an earlier
    // icon is destroyed.
    void set_Icon(ZozezEngine::GameObject* value);
    ZZ_METHOD(set_Icon);
    ZozezEngine::GameObject* get_Icon() { return icon; }
    ZZ_METHOD(get_Icon);
};

class ResultsPanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ResultsPanel, ZozezEngine::MonoBehaviour);

public:
    // Shows the background; the panel's own renderer when not set.
    ZZ_FIELD(ZozezEngine::Renderer*, backgroundRenderer);
    ZZ_PRIVATE_FIELD(ZozezEngine::Material*, background);

    void set_Background(ZozezEngine::Material* value);
    ZZ_METHOD(set_Background);
    ZozezEngine::Material* get_Background() { return background; }
    ZZ_METHOD(get_Background);
    // Keeps the level's challenge list and hands it to the panel's screen components.
    void set_Challenges(System::Object* value);
    ZZ_METHOD(set_Challenges);
    System::Object* get_Challenges() { return challenges; }
    ZZ_METHOD(get_Challenges);

private:
    ZZ_PRIVATE_FIELD(System::Object*, challenges);
};
