#pragma once
// CameraController: the orthographic camera of a level scene. By the level state it plays
// the introductory tour (built from the start object over the middle of the level to the
// goal when the scene brings none), rests on the build view, lets the player pan and zoom in
// the overview, and follows the running contraption with a lead, an automatic fit, player
// pan and zoom that suspend following, and a glide back. The view never leaves the level's
// bounds. Pinch, wheel and the keypad's minus and plus switch between building (1) and the
// overview (4). The camera under it tagged GameTags::kWorldCamera (through which screen
// points become world points) gets the same orthographic size every frame. Main thread.

#include "game/core/GameEvents.h"
#include "game/hud/HudDelegates.h"
#include "game/levels/CameraPreview.h"
#include "game/levels/CameraTour.h"
#include "game/levels/LevelBounds.h"
#include "game/levels/SlingshotCreature.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

class Contraption;
class LevelManager;

// One frame of a drag: when, and how far the view moved in world units.
struct DragSample
{
    ZZ_STRUCT(DragSample);

public:
    ZZ_FIELD(float, time);
    ZZ_FIELD(ZozezEngine::Vector3, delta);
};

class CameraController : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CameraController, ZozezEngine::MonoBehaviour);

public:
    using SampleList = System::Collections::Generic::List<DragSample>;

    // Camera modes.
    static constexpr int32_t kModeFollow = 0;
    static constexpr int32_t kModeBuild = 4;
    static constexpr int32_t kModeFree = 5;
    // The coroutine ZoomOut is started and stopped under this name.
    static constexpr const char* kZoomOutRoutine = "ZoomOut";
    // The wheel's input axis.
    static constexpr const char* kWheelAxis = "Mouse ScrollWheel";
    static constexpr int32_t kKeypadMinus = 269;
    static constexpr int32_t kKeypadPlus = 270;
    // A tour the camera builds takes at least this long.
    static constexpr float kMinTourSeconds = 1.0F;

    ZZ_PRIVATE_FIELD(LevelBounds*, levelBounds);
    ZZ_PRIVATE_FIELD(CameraTour*, tour);
    ZZ_PRIVATE_FIELD(CameraPreview*, preview);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, targetPosition);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, followOffset);
    ZZ_PRIVATE_FIELD(bool, offScreen);
    ZZ_PRIVATE_FIELD(float, pendingWheelZoom);
    ZZ_PRIVATE_FIELD(float, keypadZoom);
    ZZ_PRIVATE_FIELD(float, pinchSum);
    ZZ_PRIVATE_FIELD(bool, dragging);
    ZZ_PRIVATE_FIELD(float, targetSize);
    ZZ_PRIVATE_FIELD(float, autoFitZoom);
    ZZ_PRIVATE_FIELD(bool, autoFitOn);
    ZZ_PRIVATE_FIELD(float, buildViewSize);
    ZZ_PRIVATE_FIELD(float, maximumSize);
    ZZ_PRIVATE_FIELD(float, defaultSize);
    ZZ_PRIVATE_FIELD(int32_t, mode);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, dragPoint);
    ZZ_PRIVATE_FIELD(int32_t, dragFinger);
    ZZ_PRIVATE_FIELD(bool, pointerDown);
    ZZ_PRIVATE_FIELD(bool, zooming);
    ZZ_PRIVATE_FIELD(float, idleTime);
    ZZ_PRIVATE_FIELD(float, recentreSpeed);
    ZZ_PRIVATE_FIELD(SampleList*, dragSamples);
    ZZ_PRIVATE_FIELD(float, momentumSpeed);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, momentumVelocity);
    ZZ_PRIVATE_FIELD(bool, recentring);
    ZZ_PRIVATE_FIELD(Managed::Array<ZozezEngine::GameObject*>*, nearbyObjects);
    // The key handlers subscribed while enabled.
    ZZ_PRIVATE_FIELD(KeyCodeHandler*, keyHandler);
    // This object's camera and the screen-to-world camera under it.
    ZZ_PRIVATE_FIELD(ZozezEngine::Camera*, ownCamera);
    ZZ_PRIVATE_FIELD(ZozezEngine::Camera*, screenCamera);
    // The running contraption the follow view was set up for: each run starts it over, a
    // retry's (which stays in the running state) too.
    ZZ_PRIVATE_FIELD(Contraption*, followed);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);

    // In the build view, on the tour's last waypoint at the build-view size (clamped to the
    // level) within tolerance in position and size.
    bool IsSettledOnBuildView(float tolerance);
    ZZ_METHOD(IsSettledOnBuildView);
    // Enables the preview component and adds callback to its finished notice.
    void StartPreview(PanelCallback* callback);
    ZZ_METHOD(StartPreview);
    void StopZoomOut();
    ZZ_METHOD(StopZoomOut);
    // Grows the size toward 9 one step a frame; started by name.
    Managed::Enumerator ZoomOut();
    ZZ_METHOD(ZoomOut);
    // Limits size to what the level shows and keeps the view inside the level; z is -15.
    // The upper y limit uses the camera's current (last written) size.
    void ClampToLevel(ZozezEngine::Vector3& position, float& size);
    ZZ_METHOD(ClampToLevel);

    void OnCameraNotice(CameraNoticeEvent e);
    ZZ_METHOD(OnCameraNotice);
    // An alerted creature, like an active jointed object, turns the automatic fit on.
    void OnCreatureAlert(CreatureAlertEvent e);
    ZZ_METHOD(OnCreatureAlert);
    void OnKeypadZoom(ZozezEngine::KeyCode key);
    ZZ_METHOD(OnKeypadZoom);

    // The build interface holds a part (false when the level has no build interface).
    static bool BuildInterfaceHoldsPart();

    // Read by the automated run's level check.
    int32_t get_Mode() { return mode; }
    ZZ_METHOD(get_Mode);
    float get_TargetSize() { return targetSize; }
    CameraTour* get_Tour() { return tour; }

private:
    void LevelStateStep(LevelManager* level, int32_t state);
    void InputStep(LevelManager* level, int32_t state);
    void ModeStep(LevelManager* level);
    void BuildView();
    void FollowView(LevelManager* level);
    void FreeView(LevelManager* level);
    void AutoFitZoom(LevelManager* level);
    void AddNearbyLevelObjects(ZozezEngine::Rect& r);
    void ClipRectToLevel(ZozezEngine::Rect& r);
    float GetZoomDelta(int32_t state);
    ZozezEngine::Vector3 GetDragDelta();
    void RecordDragSample(ZozezEngine::Vector3 delta);
    void DetectDrag();
    void ZoomTowardPointer(float oldSize, float newSize);
    void GlideBack();
    void MoveFollowOffsetBack();
    void AddToFollowOffset(ZozezEngine::Vector3 delta);
    // The pinch of this frame in pixels (spread positive) with exactly two touches, both
    // begun off the widgets unless anyTouches; false otherwise.
    bool ReadPinch(float& spread, bool anyTouches = false);
    // The wheel and keypad zoom of this frame (wheel axis + keypad zoom).
    float WheelAndKeypad();
    void BuildTour(LevelManager* level);
    void WriteView(ZozezEngine::Vector3 position, float size);
    void PlayZoomSound(bool zoomIn);
    float Aspect();
};
