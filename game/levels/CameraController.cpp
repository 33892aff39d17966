/*
 * Works out one camera position and size per frame and writes them to the cameras. Update first
 * lets the level state choose how the view moves (tour, build view, free pan or following the
 * contraption), clamps and writes the result, then reads gestures that may change the level state;
 * a drag found in one frame therefore moves the view in the next. followOffset holds how far the
 * player has shifted the view away from the followed part. Start has to find the level bounds,
 * since without them Update does nothing.
 */
#include "game/levels/CameraController.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTags.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/Contraption.h"
#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/SoundManager.h"
#include "game/levels/CameraPreview.h"
#include "game/levels/CameraTour.h"
#include "game/levels/JointedLevelObject.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SlingshotCreature.h"
#include "game/meshes/sprites/ScreenEdgeAnchor.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Input.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

namespace
{
using ZozezEngine::Vector3;

// Clamp as the engine's scripts have it: the lower limit wins when the limits cross.
float ClampValue(float value, float low, float high)
{
    // The low test comes first: with crossed limits of 10 and 0, a value of 5 gives 10 while 15
    // gives 0.
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

float Length2(Vector3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector3 Normalized(Vector3 v)
{
    const float length = Length2(v);
    // Near-zero vectors give the default vector, which avoids dividing by a length of zero.
    return length > 1e-5F ? Vector3(v.x / length, v.y / length, v.z / length) : Vector3();
}

Vector3 ClampLength(Vector3 v, float limit)
{
    const float length = Length2(v);
    return length > limit ? Vector3(v.x / length * limit, v.y / length * limit, v.z / length * limit) : v;
}

ZozezEngine::Vector2 TouchPosition(int32_t index)
{
    return ZozezEngine::Input::GetTouch(index).get_position();
}

// The distance between two touches now, and before this frame's moves.
void TouchSpan(float& now, float& before)
{
    // Needs two touches on the screen; ReadPinch has checked the count before calling.
    const ZozezEngine::Touch a = ZozezEngine::Input::GetTouch(0);
    const ZozezEngine::Touch b = ZozezEngine::Input::GetTouch(1);
    const ZozezEngine::Vector2 pa = a.get_position();
    const ZozezEngine::Vector2 pb = b.get_position();
    const ZozezEngine::Vector2 da = a.get_deltaPosition();
    const ZozezEngine::Vector2 db = b.get_deltaPosition();
    now = std::hypot(pa.x - pb.x, pa.y - pb.y);
    before = std::hypot((pa.x - da.x) - (pb.x - db.x), (pa.y - da.y) - (pb.y - db.y));
}

// ---- Numeric rules ----

// min(min(width, height) x 0.5, 20).
float MaximumSizeFor(float width, float height)
{
    // An orthographic size is half the view's height, so half the level's height just fits: 60 by
    // 30 units give 15, and 100 by 80 give the cap of 20.
    return std::min(std::min(width, height) * 0.5F, 20.0F);
}

// 7.0; with the settings' switch G 8.4 on a screen narrower than 3:2, else 7.7.
float DefaultSizeFor(bool switchG)
{
    if (!switchG)
        return 7.0F;
    return ScreenEdgeAnchor::IsNarrowerThan(3.0F, 2.0F) ? 8.4F : 7.7F;
}

// ClampToLevel on given bounds, aspect and last written size.
void ClampToBounds(const LevelBounds& bounds, float aspect, float writtenSize, Vector3& position, float& size)
{
    // The view reaches aspect * size to either side of its centre, so the size is cut before the
    // position is limited. A level 40 wide and 20 high at aspect 2 allows at most 10, and x is
    // then held to the middle.
    size = std::min(size, std::min(bounds.width * 0.5F / aspect, bounds.height * 0.5F));
    position.x = ClampValue(position.x, bounds.left + aspect * size, bounds.left + bounds.width - aspect * size);
    // The lower limit uses the new size, the upper one the size still on the camera. With top 10,
    // height 20, new size 8 and written size 10, y may run from -2 to 0.
    position.y = ClampValue(position.y, bounds.top - bounds.height + size, bounds.top - writtenSize);
    position.z = -15.0F;
}

// The momentum speed after one frame of decay (0.925 per sixtieth of a second).
float DecayedMomentum(float speed, float frameTime)
{
    // The exponent counts sixtieths of a second, so the decay does not depend on the frame rate:
    // 100 falls to about 85.6 in one frame of 1/30 s or in two of 1/60 s.
    return speed * std::pow(0.925F, frameTime / (1.0F / 60.0F));
}

// Clips r to the level rectangle, edge by edge.
void ClipRectToBounds(const LevelBounds& bounds, ZozezEngine::Rect& r)
{
    const float lxMin = bounds.left;
    const float lxMax = bounds.left + bounds.width;
    const float lyMin = bounds.top - bounds.height;
    const float lyMax = bounds.top;
    // The far edge moves along when it lies outside too, so a rectangle wholly beyond the level
    // collapses onto the border instead of turning inside out.
    if (r.get_xMin() < lxMin)
        r = ZozezEngine::Rect::MinMaxRect(lxMin, r.get_yMin(), std::max(lxMin, r.get_xMax()), r.get_yMax());
    if (r.get_yMin() < lyMin)
        r = ZozezEngine::Rect::MinMaxRect(r.get_xMin(), lyMin, r.get_xMax(), std::max(lyMin, r.get_yMax()));
    if (r.get_xMax() > lxMax)
        r = ZozezEngine::Rect::MinMaxRect(std::min(r.get_xMin(), lxMax), r.get_yMin(), lxMax, r.get_yMax());
    if (r.get_yMax() > lyMax)
        r = ZozezEngine::Rect::MinMaxRect(r.get_xMin(), std::min(r.get_yMin(), lyMax), r.get_xMax(), lyMax);
}

// The size step of the automatic fit for a rectangle r seen from a view centre and size.
float AutoFitStep(const ZozezEngine::Rect& r, Vector3 position, float size, float aspect, bool widened,
                  float autoFitZoom, float defaultSize, float frameTime)
{
    const float loX = position.x - aspect * size;
    const float loY = position.y - size;
    const float hiX = position.x + aspect * size;
    const float hiY = position.y + size;
    // The furthest that r sticks out of the view on one side; a negative value is the room left on
    // the tightest side, counted down to -10.
    const float overflow =
        std::max({-10.0F, loX - r.get_xMin(), loY - r.get_yMin(), r.get_xMax() - hiX, r.get_yMax() - hiY});
    const float d = ClampValue(overflow, -4.0F, 2.0F);
    float step = 0.0F;
    if (d > 0.0F)
    {
        // Being 1.5 units over at 0.02 s gives a step of 0.3, or 0.12 when nearby objects widened
        // the rectangle.
        step = d * frameTime * (widened ? 4.0F : 10.0F);
        if (size + step > 20.0F)
            step = 20.0F - size;
    }
    else if (autoFitZoom > 0.0F && d < -0.5F)
    {
        // Runs only while the fit has growth of its own to give back and more than 0.5 to spare,
        // which leaves a dead band between growing and shrinking. Both terms are negative, so max
        // picks the slower: d -2.5, autoFitZoom 3 and 0.02 s give max(-0.06, -0.04) = -0.04.
        step = std::max(-(autoFitZoom * frameTime * (widened ? 2.0F : 1.0F)), (d + 0.5F) * frameTime);
        if (size + step < defaultSize)
            step = defaultSize - size;
    }
    return step;
}
} // namespace

void CameraController::Ctor()
{
    autoFitOn = true;
    // RecordDragSample uses this list without a null test.
    dragSamples = SampleList::New();
    ZozezEngine::MonoBehaviour::Ctor();
}

// Asked before a pinch or the wheel leaves the building state, so that the view does not change
// while a part is held. Both names are looked up at run time: if the class or method were renamed,
// this would quietly answer false.
bool CameraController::BuildInterfaceHoldsPart()
{
    // The build interface lives above the levels: found by its class name, asked by its
    // method name; a level without one holds no part.
    Managed::Class* klass = Managed::FindClassInAnyImage("", "BuildModeUi");
    if (klass == nullptr)
        return false;
    const Managed::Method* holding = Managed::FindMethod(klass, "IsHoldingPart", 0, 0);
    if (holding == nullptr)
        return false;
    ZozezEngine::Object* ui =
        ZozezEngine::Object::FindObjectOfType(static_cast<System::Type*>(Managed::GetTypeObject(klass)));
    if (!ZozezEngine::IsAlive(ui))
        return false;
    System::Object* answer = Managed::InvokeThrowing(holding, ui, nullptr);
    return answer != nullptr && Managed::UnboxValue<bool>(answer);
}

// ---- Engine messages ----

float CameraController::Aspect()
{
    const int32_t height = ZozezEngine::Screen::get_height();
    // A zero height gives 1, because ClampToBounds and FollowView divide by the result.
    return height > 0 ? static_cast<float>(ZozezEngine::Screen::get_width()) / static_cast<float>(height) : 1.0F;
}

void CameraController::Start()
{
    ownCamera = static_cast<ZozezEngine::Camera*>(get_gameObject()->get_camera());
    if (ZozezEngine::IsAlive(ownCamera))
        ownCamera->set_orthographic(true);
    // A camera with this tag on another object becomes a second camera that receives the same
    // size, but not the position, from WriteView.
    ZozezEngine::GameObject* tagged =
        ZozezEngine::GameObject::FindGameObjectWithTag(Managed::LiteralString(GameTags::kWorldCamera));
    if (ZozezEngine::IsAlive(tagged) && tagged != get_gameObject())
    {
        screenCamera = static_cast<ZozezEngine::Camera*>(tagged->get_camera());
        if (ZozezEngine::IsAlive(screenCamera))
            screenCamera->set_orthographic(true);
    }
    // A scene without a level (or without its bounds) keeps the camera where it stands.
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (!ZozezEngine::IsAlive(level) || level->levelBounds == nullptr)
        return;
    levelBounds = level->levelBounds;
    // Bounds and maximum size must be set before BuildTour, which uses both for its middle
    // waypoint.
    maximumSize = MaximumSizeFor(levelBounds->width, levelBounds->height);
    const bool switchG = GameSettings::get_IsInstantiated() && GameSettings::get_Instance()->get_FlagG();
    defaultSize = DefaultSizeFor(switchG);
    targetSize = defaultSize;
    // Written to the camera at once, because LevelStateStep starts from the camera's own position
    // and size.
    WriteView(get_transform()->get_position(), defaultSize);

    tour = get_gameObject()->GetComponent<CameraTour>();
    preview = get_gameObject()->GetComponent<CameraPreview>();
    if (!ZozezEngine::IsAlive(tour) && ZozezEngine::IsAlive(LevelManager::FindStartTransform()))
        BuildTour(level);
    if (ZozezEngine::IsAlive(tour))
    {
        level->introTransitionTime = tour->duration;
        // The last waypoint, where the tour ends, doubles as the build view.
        const int32_t count = tour->waypoints != nullptr ? tour->waypoints->Count() : 0;
        if (count > 0)
            buildViewSize = tour->waypoints->Get(count - 1)->size;
    }
    get_gameObject()->SetActive(true);
}

// Makes five waypoints: the start twice, the level's centre, the goal twice. Start has checked
// that a start object exists, so its transform is used here without a test.
void CameraController::BuildTour(LevelManager* level)
{
    tour = get_gameObject()->AddComponent<CameraTour>();
    const Vector3 start = LevelManager::FindStartTransform()->get_position();
    const Vector3 startView = level->startFrameOffset;
    // The views' sizes are |z|: the level data gives them as negative viewing distances.
    CameraWaypoint* first =
        CameraWaypoint::New(start.x + startView.x, start.y + startView.y, std::fabs(startView.z) * 0.5F);
    // The start view's size is half its distance, so a z of -14 gives 7; the goal views below use
    // the distance whole, and -14 gives 14.
    tour->waypoints->Add(first);
    tour->waypoints->Add(CameraWaypoint::New(first->x, first->y, first->size));
    tour->waypoints->Add(CameraWaypoint::New(levelBounds->left + levelBounds->width * 0.5F,
                                             levelBounds->top - levelBounds->height * 0.5F, maximumSize));
    // A level without a goal object ends the tour back at its start.
    ZozezEngine::Transform* goalObject = level->get_GoalObject();
    const Vector3 goal = ZozezEngine::IsAlive(goalObject) ? goalObject->get_position() : start;
    const Vector3 goalView = level->goalFrameOffset;
    for (int i = 0; i < 2; ++i)
        tour->waypoints->Add(CameraWaypoint::New(goal.x + goalView.x, goal.y + goalView.y, std::fabs(goalView.z)));
    tour->duration = std::max(level->introTransitionTime, kMinTourSeconds);
}

void CameraController::OnEnable()
{
    // The handlers are named by strings, so renaming OnCameraNotice, OnCreatureAlert or
    // OnKeypadZoom means changing the strings here and, for the first two, in OnDisable.
    EventDispatcher<CameraNoticeEvent>::Subscribe(
        EventDispatcher<CameraNoticeEvent>::MakeHandler(this, "OnCameraNotice"));
    EventDispatcher<CreatureAlertEvent>::Subscribe(
        EventDispatcher<CreatureAlertEvent>::MakeHandler(this, "OnCreatureAlert"));
    // Made once and kept, so that OnDisable hands back the same delegate that was added.
    if (keyHandler == nullptr)
    {
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<CameraController>(), "OnKeypadZoom", 1, 0);
        keyHandler =
            static_cast<KeyCodeHandler*>(Managed::CreateDelegate(Managed::ClassOf<KeyCodeHandler>(), this, method));
    }
    SharedEvents::add_KeyEventA(keyHandler);
    SharedEvents::add_KeyEventB(keyHandler);
}

void CameraController::OnDisable()
{
    EventDispatcher<CameraNoticeEvent>::Unsubscribe(
        EventDispatcher<CameraNoticeEvent>::MakeHandler(this, "OnCameraNotice"));
    EventDispatcher<CreatureAlertEvent>::Unsubscribe(
        EventDispatcher<CreatureAlertEvent>::MakeHandler(this, "OnCreatureAlert"));
    SharedEvents::remove_KeyEventA(keyHandler);
    SharedEvents::remove_KeyEventB(keyHandler);
}

// Dragging or zooming during a run switches the automatic fit off; a notice switches it on again,
// except while following has been given up with the part out of view.
void CameraController::OnCameraNotice(CameraNoticeEvent)
{
    if (!offScreen)
        autoFitOn = true;
}

void CameraController::OnCreatureAlert(CreatureAlertEvent e)
{
    OnCameraNotice(CameraNoticeEvent(e.creature));
}

// Adds up time within one frame, as Update clears the sum. Minus counts down and GetZoomDelta
// multiplies by -16, so minus enlarges the view: 0.02 s queues 0.32 units of size.
void CameraController::OnKeypadZoom(ZozezEngine::KeyCode key)
{
    const int32_t code = static_cast<int32_t>(key);
    if (code == kKeypadMinus)
        keypadZoom -= ZozezEngine::Time::get_deltaTime();
    else if (code == kKeypadPlus)
        keypadZoom += ZozezEngine::Time::get_deltaTime();
}

void CameraController::Update()
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (!ZozezEngine::IsAlive(level) || levelBounds == nullptr)
        return;
    LevelStateStep(level, level->get_GameState());
    // The state is read again because the step before can change it: the end of the tour enters
    // the initial state, and a double tap returns to building.
    InputStep(level, level->get_GameState());
    // Cleared last, as both steps read it through WheelAndKeypad.
    keypadZoom = 0.0F;
}

void CameraController::WriteView(Vector3 position, float size)
{
    get_transform()->set_position(position);
    if (ZozezEngine::IsAlive(ownCamera))
        ownCamera->set_orthographicSize(size);
    if (ZozezEngine::IsAlive(screenCamera))
        screenCamera->set_orthographicSize(size);
}

void CameraController::ClampToLevel(Vector3& position, float& size)
{
    const float written = ZozezEngine::IsAlive(ownCamera) ? ownCamera->get_orthographicSize() : size;
    ClampToBounds(*levelBounds, Aspect(), written, position, size);
}

// ---- The level-state step ----

void CameraController::LevelStateStep(LevelManager* level, int32_t state)
{
    // Starting from what the camera shows also picks up the sizes that ZoomOut writes between two
    // updates.
    targetPosition = get_transform()->get_position();
    targetSize = ZozezEngine::IsAlive(ownCamera) ? ownCamera->get_orthographicSize() : targetSize;
    const int32_t waypointCount =
        ZozezEngine::IsAlive(tour) && tour->waypoints != nullptr ? tour->waypoints->Count() : 0;
    switch (state)
    {
    case LevelState::Building:
    case LevelState::NewItems:
        // On arrival from another mode, a zoom-out still running would compete with the build view
        // for the size.
        if (mode != kModeBuild)
            StopZoomOut();
        mode = kModeBuild;
        ModeStep(level);
        break;
    case LevelState::Intro:
        if (waypointCount > 0)
        {
            CameraWaypoint* first = tour->waypoints->Get(0);
            targetPosition = Vector3(first->x, first->y, 0.0F);
            targetSize = first->size;
        }
        break;
    case LevelState::IntroTour:
        // A level without a tour has nothing to show: it goes straight to building.
        if (ZozezEngine::IsAlive(tour))
            tour->Advance(targetPosition, targetSize);
        if (!ZozezEngine::IsAlive(tour) || tour->get_IsFinished())
            GameBehaviour::get_LevelManager()->EnterInitialState();
        break;
    case LevelState::BuildOverview:
        // Holds only on coming from the build view; the mode changes at once, so later frames do
        // not start the routine again.
        if (mode == kModeBuild)
        {
            mode = kModeFree;
            StartCoroutine(Managed::NewString(kZoomOutRoutine));
        }
        ModeStep(level);
        break;
    case LevelState::RunOverview:
        mode = kModeFree;
        ModeStep(level);
        break;
    case LevelState::Running:
    {
        Contraption* running = level->get_ContraptionRunning();
        // Returning here leaves the camera as it stands: with no part to follow, or with time
        // stopped, nothing is clamped or written.
        if (!ZozezEngine::IsAlive(running) || !ZozezEngine::IsAlive(running->get_FocusPart()) ||
            ZozezEngine::Time::get_deltaTime() == 0.0F)
            return;
        // The first frame of a run resets the follow state; a retry stays in the running
        // state, so its new contraption marks its first frame.
        if (mode != kModeFollow || running != followed)
        {
            followed = running;
            mode = kModeFollow;
            offScreen = false;
            autoFitZoom = 0.0F;
            autoFitOn = true;
            followOffset = Vector3();
            pendingWheelZoom = 0.0F;
            nearbyObjects = nullptr;
        }
        ModeStep(level);
        targetSize = ClampValue(targetSize, 2.0F, 20.0F);
        break;
    }
    case LevelState::Completed:
        // The mode is kept, so a view that was following goes on doing so, while GetZoomDelta and
        // InputStep shut out zooming and dragging.
        ModeStep(level);
        targetSize = ClampValue(targetSize, 2.0F, 20.0F);
        break;
    default:
        break;
    }
    // Also sets the fixed depth, which the cases above do not look after.
    ClampToLevel(targetPosition, targetSize);
    WriteView(targetPosition, targetSize);
}

void CameraController::ModeStep(LevelManager* level)
{
    switch (mode)
    {
    case kModeFollow:
        FollowView(level);
        break;
    case kModeBuild:
        BuildView();
        break;
    case kModeFree:
        FreeView(level);
        break;
    default:
        break;
    }
}

// Closes a share of 4 * dt of the remaining gap per frame: at 0.02 s that is 8 percent, so a gap
// of 10 becomes 9.2. Without waypoints there is no build view and the camera stays put.
void CameraController::BuildView()
{
    const int32_t count = ZozezEngine::IsAlive(tour) && tour->waypoints != nullptr ? tour->waypoints->Count() : 0;
    if (count == 0)
        return;
    const float dt = ZozezEngine::Time::get_deltaTime();
    const CameraWaypoint* w = tour->waypoints->Get(count - 1);
    targetPosition.x += (w->x - targetPosition.x) * 4.0F * dt;
    targetPosition.y += (w->y - targetPosition.y) * 4.0F * dt;
    targetSize += (buildViewSize - targetSize) * 4.0F * dt;
}

void CameraController::FreeView(LevelManager* level)
{
    const float dt = ZozezEngine::Time::get_deltaTime();
    Vector3 pan = GetDragDelta();
    if (!dragging && momentumSpeed > 10.0F)
    {
        // Only the speed above 10 moves the view, so the glide fades out at the threshold instead
        // of stopping with a jerk: a speed of 60 pans at 50 units a second.
        pan = Normalized(momentumVelocity) * ((momentumSpeed - 10.0F) * dt);
        momentumSpeed = DecayedMomentum(momentumSpeed, dt);
    }
    targetPosition = targetPosition + pan;
    const float z = GetZoomDelta(level->get_GameState());
    // While ZoomOut runs, the player can add to the zoom but not work against it.
    if (!zooming || z > 0.0F)
    {
        const float old = targetSize;
        // During the routine the lower limit is the build view's size, since the size is still
        // climbing towards 9 and would otherwise jump there.
        targetSize = ClampValue(old + z, zooming ? buildViewSize : 9.0F, maximumSize);
        if (targetSize < old)
            ZoomTowardPointer(old, targetSize);
    }
    const InputRecord input = InputLock::GetInput();
    // The next LevelStateStep sees the building state, stops a running zoom-out and takes up the
    // build view.
    if (input.doubleTap && !input.overWidget)
    {
        level->SetGameState(LevelState::Building);
        PlayZoomSound(true);
    }
}

// Moves the view 15 percent of the way to the pointer per unit of size lost: going from 10 to 9
// with the pointer 8 units to the right shifts it by 1.2. The shift also goes into followOffset,
// or FollowView would pull it back.
void CameraController::ZoomTowardPointer(float oldSize, float newSize)
{
    const Vector3 mouse = ZozezEngine::Input::get_mousePosition();
    const Vector3 w = GameBehaviour::ScreenToWorldPoint(ZozezEngine::Vector2(mouse.x, mouse.y));
    const float k = -0.15F * (newSize - oldSize);
    Vector3 p = targetPosition + Vector3(k * (w.x - targetPosition.x), k * (w.y - targetPosition.y), 0.0F);
    ClampToLevel(p, targetSize);
    AddToFollowOffset(p - targetPosition);
    targetPosition = p;
}

void CameraController::FollowView(LevelManager* level)
{
    Contraption* running = level->get_ContraptionRunning();
    if (!ZozezEngine::IsAlive(running))
        return;
    const float dt = ZozezEngine::Time::get_deltaTime();
    const float aspect = Aspect();
    AutoFitZoom(level);
    const float z = GetZoomDelta(level->get_GameState());
    // Eases the size up when the run starts from a view closer than the default.
    if (targetSize < defaultSize)
        targetSize += (defaultSize - targetSize) * 3.5F * dt;

    ContraptionPart* focus = running->get_FocusPart();
    const Vector3 f = focus->get_transform()->get_position();
    // Measured in half views, so a value above 1 means the part is beyond the edge.
    const bool outside = std::fabs(targetPosition.x - f.x) / (aspect * targetSize) > 1.0F ||
                         std::fabs(targetPosition.y - f.y) / targetSize > 1.0F;
    bool follow = true;
    // The player's own drag or zoom gives up following; a part that merely outruns the view is
    // still chased. Following resumes when the part is back in view, or when a double tap or the
    // idle time below brings the view home.
    if (outside && !recentring)
    {
        if (dragging || z != 0.0F)
        {
            offScreen = true;
            follow = false;
        }
        else if (offScreen)
        {
            follow = false;
        }
    }
    else if (offScreen)
    {
        offScreen = false;
        recentring = true;
        recentreSpeed = 50.0F;
    }
    Vector3 move(0.0F, 0.0F, 0.0F);
    if (follow)
    {
        auto* body = static_cast<ZozezEngine::Rigidbody*>(focus->get_rigidbody());
        const Vector3 velocity = ZozezEngine::IsAlive(body) ? body->get_velocity() : Vector3();
        const Vector3 lead = ClampLength(velocity * 1.5F, 20.0F);
        // The bracket is the view without the player's shift. As a share of dt of the gap closes
        // per frame, the view trails its goal: at a steady 10 units a second the lead is 15 and
        // the lag about 10, so it settles some 5 units ahead of the part.
        move = (f + lead) - (targetPosition - followOffset);
        // The view moves in the level's plane; its depth is the clamp's alone.
        move.z = 0.0F;
    }
    targetPosition = targetPosition + move * dt;

    if (dragging || momentumSpeed > 10.0F)
    {
        Vector3 pan;
        if (dragging)
        {
            pan = GetDragDelta();
        }
        else
        {
            pan = Normalized(momentumVelocity) * ((momentumSpeed - 10.0F) * dt);
            momentumSpeed = DecayedMomentum(momentumSpeed, dt);
        }
        // Panning by hand ends the automatic fit and forgets what it added, so the fit does not
        // shrink the view later on that account.
        autoFitOn = false;
        autoFitZoom = 0.0F;
        Vector3 p = targetPosition + pan;
        ClampToLevel(p, targetSize);
        // The offset takes the move left after the clamp, not the full pan, so pushing against a
        // level border does not pile up a shift that was never shown.
        AddToFollowOffset(p - targetPosition);
        targetPosition = p;
    }

    if (z != 0.0F)
    {
        // The smoothed wheel step tapers off after the wheel has stopped; its small tail must not
        // cancel a recentring or a fit begun since.
        if (std::fabs(z) > 0.01F)
        {
            recentring = false;
            autoFitOn = false;
            autoFitZoom = 0.0F;
        }
        const float old = targetSize;
        targetSize = ClampValue(old + z, defaultSize, maximumSize);
        Vector3 c = targetPosition;
        // The new size can push the view in from a border. That shift is noted in the offset here,
        // and the clamp in LevelStateStep carries it out.
        ClampToLevel(c, targetSize);
        AddToFollowOffset(c - targetPosition);
        if (targetSize < old)
            ZoomTowardPointer(old, targetSize);
    }

    const InputRecord input = InputLock::GetInput();
    if (input.doubleTap && !input.overWidget)
    {
        // This branch returns before the pointer test below, which would cancel the recentring
        // while the tapping finger is still down.
        recentring = true;
        if (offScreen)
            recentreSpeed = 50.0F;
        GlideBack();
        return;
    }
    if (InputLock::GetPointerCount() != 0)
    {
        recentring = false;
    }
    else if (recentring)
    {
        GlideBack();
        return;
    }

    if (dragging || z != 0.0F)
    {
        idleTime = 0.0F;
        recentreSpeed = 0.0F;
        return;
    }
    idleTime += dt;
    // After 4 seconds without drag or zoom the view drifts home by itself, gaining 40 of speed a
    // second up to about 80, or starting from about 50 when following had been given up.
    if (idleTime > 4.0F)
    {
        if (offScreen)
            recentreSpeed = 50.0F + 40.0F * dt;
        else if (recentreSpeed < 80.0F)
            recentreSpeed += 40.0F * dt;
        offScreen = false;
        MoveFollowOffsetBack();
    }
}

void CameraController::AddToFollowOffset(Vector3 delta)
{
    // In the plane only: the clamp's fixed depth would otherwise collect in the offset and
    // bend the glide back out of the plane.
    followOffset.x += delta.x;
    followOffset.y += delta.y;
}

void CameraController::MoveFollowOffsetBack()
{
    const float dt = ZozezEngine::Time::get_deltaTime();
    Vector3 direction = followOffset * -1.0F;
    // Further than 1 unit out the step has full speed; closer in it shrinks with the distance. An
    // offset of (3, 4) at speed 50 and 0.02 s moves by 1, to (2.4, 3.2).
    if (Length2(direction) > 1.0F)
        direction = Normalized(direction);
    Vector3 step = direction * (recentreSpeed * dt);
    // Never past home: at long frames or high speeds a full step would overshoot and swing.
    if (Length2(step) > Length2(followOffset))
        step = followOffset * -1.0F;
    Vector3 p = targetPosition + step;
    ClampToLevel(p, targetSize);
    AddToFollowOffset(p - targetPosition);
    targetPosition = p;
}

void CameraController::GlideBack()
{
    const float dt = ZozezEngine::Time::get_deltaTime();
    offScreen = false;
    autoFitOn = true;
    // Taken before the move, since MoveFollowOffsetBack changes both terms. It is clamped because
    // a spot beyond a border cannot be reached, and the recentring would not end.
    Vector3 home = targetPosition - followOffset;
    ClampToLevel(home, targetSize);
    if (recentreSpeed < 200.0F)
        recentreSpeed += 100.0F * dt;
    MoveFollowOffsetBack();
    // Place and size must both be home. A size above the default is brought down below; one under
    // it is raised by FollowView.
    if (Length2(targetPosition - home) < 0.01F && std::fabs(defaultSize - targetSize) < 0.01F)
        recentring = false;
    // At speed 50 and 0.02 s, a size 1 or more above the default loses 0.2.
    if (targetSize > defaultSize)
        targetSize += ClampValue(defaultSize - targetSize, -1.0F, 1.0F) * recentreSpeed * 0.2F * dt;
}

void CameraController::AutoFitZoom(LevelManager* level)
{
    if (!autoFitOn || recentring)
        return;
    ZozezEngine::Rect r = level->get_ContraptionRunning()->GetBounds();
    const ZozezEngine::Rect r0 = r;
    AddNearbyLevelObjects(r);
    // Compared before the clip, which could cut the growth away again.
    const bool widened = r.width > r0.width || r.height > r0.height;
    ClipRectToLevel(r);
    const float step = AutoFitStep(r, targetPosition, targetSize, Aspect(), widened, autoFitZoom, defaultSize,
                                   ZozezEngine::Time::get_deltaTime());
    targetSize += step;
    // The running sum of the fit's own steps; AutoFitStep shrinks the view only while it is above
    // zero.
    autoFitZoom += step;
}

void CameraController::AddNearbyLevelObjects(ZozezEngine::Rect& r)
{
    // The found array is kept until LevelStateStep clears it for a new run, so objects destroyed
    // meanwhile are still in it and are skipped below.
    if (nearbyObjects == nullptr)
        nearbyObjects =
            ZozezEngine::GameObject::FindGameObjectsWithTag(Managed::LiteralString(GameTags::kJointedObject));
    if (nearbyObjects == nullptr)
        return;
    const float aspect = Aspect();
    for (int32_t i = 0; i < nearbyObjects->Length(); ++i)
    {
        ZozezEngine::GameObject* object = (*nearbyObjects)[i];
        if (!ZozezEngine::IsAlive(object))
            continue;
        JointedLevelObject* jointed = object->GetComponent<JointedLevelObject>();
        if (!ZozezEngine::IsAlive(jointed) || !jointed->IsActive())
            continue;
        const Vector3 at = object->get_transform()->get_position();
        // 20 units is the half height of the largest view allowed in a run, and 20 * aspect its
        // half width. Objects in the states asked for below count at whatever distance.
        const bool near =
            std::fabs(at.y - targetPosition.y) < 20.0F && std::fabs(at.x - targetPosition.x) < 20.0F * aspect;
        if (near || jointed->IsInStatesTwoToFive())
            Contraption::Encapsulate(r, at.x - 8.0F, at.y - 2.0F, at.x + 4.0F, at.y + 2.0F);
    }
}

void CameraController::ClipRectToLevel(ZozezEngine::Rect& r)
{
    ClipRectToBounds(*levelBounds, r);
}

// ---- Input ----

bool CameraController::ReadPinch(float& spread, bool anyTouches)
{
    spread = 0.0F;
    if (ZozezEngine::Input::get_touchCount() != 2)
        return false;
    // Unless the caller accepts any touches, a finger that began on a widget rules the pinch out.
    if (!anyTouches && (InputLock::GetInputAt(0).beganOnWidget || InputLock::GetInputAt(1).beganOnWidget))
        return false;
    float now = 0.0F;
    float before = 0.0F;
    TouchSpan(now, before);
    // In pixels since the last frame, above zero when the fingers part.
    spread = now - before;
    return true;
}

float CameraController::WheelAndKeypad()
{
    return ZozezEngine::Input::GetAxis(Managed::LiteralString(kWheelAxis)) + keypadZoom;
}

// Meant for one call a frame, as a call both adds the wheel's value to the queue and takes a step
// off it. ModeStep runs at most one of the two callers, FollowView and FreeView.
float CameraController::GetZoomDelta(int32_t state)
{
    if (state == LevelState::Completed)
        return 0.0F;
    float pinch = 0.0F;
    // Parting fingers make the view smaller, hence the sign: 50 pixels at 0.02 s give -1.
    if (DeviceCheck::IsDevice() && ReadPinch(pinch))
        pinch = -pinch * ZozezEngine::Time::get_deltaTime();
    // The wheel and the keypad: this player's touch device is also a desktop, so they count
    // beside the pinch.
    pendingWheelZoom += WheelAndKeypad() * -16.0F;
    // Spreads the wheel's effect over several frames: 0.1 on the axis queues -1.6, of which 0.02 s
    // takes -0.128. In a frame longer than 0.25 s the step would exceed the queue, so it is held
    // to what is left.
    float step = pendingWheelZoom * 4.0F * ZozezEngine::Time::get_deltaTime();
    if (pendingWheelZoom < 0.0F)
        step = std::max(step, pendingWheelZoom);
    else
        step = std::min(step, pendingWheelZoom);
    pendingWheelZoom -= step;
    return pinch + step;
}

void CameraController::DetectDrag()
{
    if (DeviceCheck::IsDevice())
    {
        // A second finger ends the drag, which keeps a pinch from panning the view.
        if (ZozezEngine::Input::get_touchCount() != 1)
        {
            pointerDown = false;
            dragging = false;
            return;
        }
        if (dragging)
            return;
        const ZozezEngine::Touch touch = ZozezEngine::Input::GetTouch(0);
        if (!pointerDown)
        {
            if (touch.get_phase() == ZozezEngine::TouchPhase::Began && !InputLock::GetInput().overWidget)
            {
                const ZozezEngine::Vector2 p = touch.get_position();
                dragPoint = Vector3(p.x, p.y, 0.0F);
                dragFinger = touch.get_fingerId();
                pointerDown = true;
            }
            if (!pointerDown)
                return;
        }
        if (touch.get_fingerId() != dragFinger)
            return;
        const ZozezEngine::Vector2 p = touch.get_position();
        // A move of over 30 pixels tells a drag from a tap. dragPoint stays where the touch began,
        // so the first GetDragDelta makes up for that distance.
        if (std::hypot(p.x - dragPoint.x, p.y - dragPoint.y) > 30.0F)
        {
            dragging = true;
            momentumSpeed = 0.0F;
        }
        return;
    }
    const InputRecord input = InputLock::GetInput();
    const Vector3 mouse = ZozezEngine::Input::get_mousePosition();
    if (input.down && !input.overWidget)
    {
        dragPoint = Vector3(mouse.x, mouse.y, 0.0F);
        pointerDown = true;
    }
    if (!input.held)
    {
        dragging = false;
        pointerDown = false;
        return;
    }
    if (!pointerDown)
        return;
    if (std::hypot(mouse.x - dragPoint.x, mouse.y - dragPoint.y) > 30.0F)
    {
        dragging = true;
        // Disarmed once the drag runs; dragging itself lasts until the pointer is released.
        pointerDown = false;
        momentumSpeed = 0.0F;
    }
}

Vector3 CameraController::GetDragDelta()
{
    if (!dragging)
        return Vector3();
    Vector3 to;
    if (!DeviceCheck::IsDevice())
    {
        const Vector3 mouse = ZozezEngine::Input::get_mousePosition();
        to = Vector3(mouse.x, mouse.y, 0.0F);
    }
    else if (ZozezEngine::Input::get_touchCount() == 1 && ZozezEngine::Input::GetTouch(0).get_fingerId() == dragFinger)
    {
        const ZozezEngine::Vector2 p = TouchPosition(0);
        to = Vector3(p.x, p.y, 0.0F);
    }
    else
    {
        return Vector3();
    }
    // Old point minus new, so the level sticks to the pointer: moving it 2 units to the right
    // shifts the view 2 to the left.
    const Vector3 delta = GameBehaviour::ScreenToWorldPoint(ZozezEngine::Vector2(dragPoint.x, dragPoint.y)) -
                          GameBehaviour::ScreenToWorldPoint(ZozezEngine::Vector2(to.x, to.y));
    // Moves the anchor along, so that the same movement is not counted twice.
    dragPoint = to;
    RecordDragSample(delta);
    return delta;
}

void CameraController::RecordDragSample(Vector3 delta)
{
    const float now = ZozezEngine::Time::get_time();
    // Keeps the last tenth of a second. Frames with the pointer at rest add zero deltas, so
    // holding still before letting go leaves little momentum.
    while (dragSamples->Count() > 0 && dragSamples->Get(0).time < now - 0.1F)
        dragSamples->RemoveAt(0);
    DragSample sample{};
    sample.time = now;
    sample.delta = delta;
    dragSamples->Add(sample);
    Vector3 sum(0.0F, 0.0F, 0.0F);
    for (int32_t i = 0; i < dragSamples->Count(); ++i)
        sum = sum + dragSamples->Get(i).delta;
    const float span = dragSamples->Get(dragSamples->Count() - 1).time - dragSamples->Get(0).time;
    // Three samples of 0.4 units at 0, 0.02 and 0.04 s give 1.2 / 0.04 = 30 units a second. A lone
    // sample has no span and stays undivided.
    if (span > 0.0F)
        sum = sum * (1.0F / span);
    momentumVelocity = sum;
    momentumSpeed = Length2(sum);
}

void CameraController::InputStep(LevelManager* level, int32_t state)
{
    if (state == LevelState::Completed)
    {
        pointerDown = false;
        dragging = false;
        return;
    }
    if (state == LevelState::Running || state == LevelState::BuildOverview || state == LevelState::RunOverview)
        DetectDrag();
    const bool device = DeviceCheck::IsDevice();
    if (state == LevelState::Building)
    {
        float spread = 0.0F;
        if (device && ReadPinch(spread, true))
        {
            // Counted in screen heights: on a screen 800 pixels high, closing the fingers by more
            // than 200 in total leaves the building state.
            pinchSum += spread / static_cast<float>(ZozezEngine::Screen::get_height());
            if (pinchSum < -0.25F && !BuildInterfaceHoldsPart())
            {
                level->SetGameState(LevelState::BuildOverview);
                PlayZoomSound(false);
            }
        }
        else if (device)
        {
            pinchSum = 0.0F;
        }
        // The state is read again because the pinch may just have changed it, and the sound would
        // play twice.
        if (level->get_GameState() == LevelState::Building && WheelAndKeypad() < 0.0F && !BuildInterfaceHoldsPart())
        {
            level->SetGameState(LevelState::BuildOverview);
            PlayZoomSound(false);
        }
    }
    if (level->get_GameState() == LevelState::BuildOverview)
    {
        float spread = 0.0F;
        if (device && targetSize < 10.0F && ReadPinch(spread, true))
        {
            pinchSum += spread / static_cast<float>(ZozezEngine::Screen::get_height());
            if (pinchSum > 0.25F)
            {
                StopZoomOut();
                level->SetGameState(LevelState::Building);
                PlayZoomSound(true);
            }
        }
        else if (device)
        {
            pinchSum = 0.0F;
        }
        // FreeView lets the size down to 9 and no further, so the wheel first zooms in to there
        // and, turned on, goes back to building.
        if (level->get_GameState() == LevelState::BuildOverview && targetSize <= 9.0F && WheelAndKeypad() > 0.0F)
        {
            StopZoomOut();
            level->SetGameState(LevelState::Building);
            PlayZoomSound(true);
        }
    }
}

// ---- Zoom-out routine, preview, build view test ----

void CameraController::StopZoomOut()
{
    StopCoroutine(Managed::NewString(kZoomOutRoutine));
    zooming = false;
}

Managed::Enumerator CameraController::ZoomOut()
{
    zooming = true;
    // Stops within 0.1 of 9, or at once if the view is already larger; FreeView's lower limit of 9
    // then covers the rest.
    while (9.0F - targetSize > 0.1F)
    {
        targetSize += (9.0F - targetSize) * 4.0F * ZozezEngine::Time::get_deltaTime();
        // Written to the camera here because LevelStateStep reloads targetSize from it; a change
        // to the field alone would be lost.
        if (ZozezEngine::IsAlive(ownCamera))
            ownCamera->set_orthographicSize(targetSize);
        if (ZozezEngine::IsAlive(screenCamera))
            screenCamera->set_orthographicSize(targetSize);
        co_yield ZozezEngine::WaitForEndOfFrame::New();
    }
    zooming = false;
}

void CameraController::StartPreview(PanelCallback* callback)
{
    // The component has to be on this object when Start runs, which is where the field is filled.
    if (!ZozezEngine::IsAlive(preview))
        Managed::RaiseNullReference();
    preview->set_enabled(true);
    preview->add_Finished(callback);
}

bool CameraController::IsSettledOnBuildView(float tolerance)
{
    if (mode != kModeBuild)
        return false;
    const int32_t count = ZozezEngine::IsAlive(tour) && tour->waypoints != nullptr ? tour->waypoints->Count() : 0;
    if (levelBounds == nullptr || count == 0)
        return false;
    const CameraWaypoint* w = tour->waypoints->Get(count - 1);
    Vector3 p(w->x, w->y, 0.0F);
    float s = buildViewSize;
    // The waypoint is clamped like the view itself; near a border the raw one might never be
    // reached.
    ClampToLevel(p, s);
    return std::hypot(p.x - targetPosition.x, p.y - targetPosition.y) < tolerance &&
           std::fabs(s - targetSize) < tolerance;
}

// Stays silent without a sound manager or without the clip.
void CameraController::PlayZoomSound(bool zoomIn)
{
    if (!SoundManager::get_IsInstantiated())
        return;
    GameData* data = GameBehaviour::get_GameData();
    ZozezEngine::AudioClip* clip = zoomIn ? data->zoomInClip : data->zoomOutClip;
    if (ZozezEngine::IsAlive(clip))
        SoundManager::get_Instance()->PlayClipOverload(clip);
}
