/*
 * Moves motion-sensor and controller readings into the engine's input by two routes. Accelerometer
 * samples are pushed: HandleAccelerometerSample turns and queues them as they arrive. Gyroscope,
 * device motion and controllers are pulled: ReadMotionSensors and PollGameControllers copy the
 * current values when called. s_Motion holds the manager, the framework and the pause flags
 * between calls, so StartMotionSensors and InitGameControllers must run first; until then the
 * reader reports rest values and the poll does nothing. Both sensor routes ask SensorOrientation
 * how to turn x and y.
 */
#include "Classes/MotionSensors.h"

#include "Classes/ZozezAppController.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/SensorInput.h"
#include "platform/gamecontroller/GameController.h"
#include "platform/motion/MotionManager.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace
{
constexpr int kPauseSlots = 4;

struct MotionState
{
    uint8_t controllerPaused[kPauseSlots] = {};
    std::unique_ptr<CoreMotion::MotionManager> motionManager;
    float motionUpdateInterval = 0.0F;
    std::unique_ptr<GameController::ControllerFramework> controllerFramework;
    bool controllerLookupDone = false;
};

MotionState s_Motion;
bool s_GyroscopeEnabled = true;
constexpr bool kSensorOrientationCompensation = true;
// Atomic because the accelerometer handler reads it on the sensor back end's thread while the main
// thread may replace it.
std::atomic<int (*)()> s_OrientationSource{nullptr};

struct AttitudeTurn
{
    float x, y, z, w;
};
// Attitude turns for portrait upside down, landscape left and landscape right.
constexpr AttitudeTurn kOrientationRotations[3] = {
    {0.0F, 0.0F, 1.0F, 0.0F},
    {0.0F, 0.0F, 0.70710677F, -0.70710677F},
    {0.0F, 0.0F, -0.70710677F, -0.70710677F},
};

int SensorOrientation()
{
    int (*source)() = s_OrientationSource.load();
    return source != nullptr ? source() : ZozezCurrentOrientation();
}

void TurnAndReport(void (*report)(int, float, float, float), int orientation, const CoreMotion::Vector3& v)
{
    float x = static_cast<float>(v.x);
    float y = static_cast<float>(v.y);
    if (kSensorOrientationCompensation)
        TurnSensorAxes(orientation, x, y);
    report(0, x, y, static_cast<float>(v.z));
}

// A null sample is not dropped: it queues zero acceleration with timestamp 0.
void HandleAccelerometerSample(const CoreMotion::AccelerometerData* sample)
{
    float x = 0.0F, y = 0.0F, z = 0.0F;
    double timestamp = 0.0;
    if (sample != nullptr)
    {
        x = static_cast<float>(sample->acceleration.x);
        y = static_cast<float>(sample->acceleration.y);
        z = static_cast<float>(sample->acceleration.z);
        timestamp = sample->timestamp;
    }
    if (kSensorOrientationCompensation)
        TurnSensorAxes(SensorOrientation(), x, y);
    QueueAcceleration(x, y, z, timestamp);
}

// Hamilton product a × b.
void MultiplyQuaternion(float a[4], const AttitudeTurn& b)
{
    // All four results are computed before a is overwritten, since each needs the old components.
    // The identity (0, 0, 0, 1) times the orientation 2 turn (0, 0, 1, 0) gives (0, 0, 1, 0).
    const float x = a[3] * b.x + a[0] * b.w + a[1] * b.z - a[2] * b.y;
    const float y = a[3] * b.y - a[0] * b.z + a[1] * b.w + a[2] * b.x;
    const float z = a[3] * b.z + a[0] * b.y - a[1] * b.x + a[2] * b.w;
    const float w = a[3] * b.w - a[0] * b.x - a[1] * b.y - a[2] * b.z;
    a[0] = x;
    a[1] = y;
    a[2] = z;
    a[3] = w;
}

// Rest values for a player without a motion manager: zero vectors and the identity attitude, w =
// 1.
void ReportZeroMotion()
{
    ReportGyroRotationRate(0, 0.0F, 0.0F, 0.0F);
    ReportDeviceMotionRotationRate(0, 0.0F, 0.0F, 0.0F);
    ReportUserAcceleration(0, 0.0F, 0.0F, 0.0F);
    ReportGravity(0, 0.0F, 0.0F, 0.0F);
    ReportGyroAttitude(0, 0.0F, 0.0F, 0.0F, 1.0F);
}

// Finds the controller's place in the current list, the same index the poll uses, and flips its
// flag; a controller no longer listed is ignored.
void OnControllerPause(GameController::Controller& controller)
{
    if (!s_Motion.controllerFramework)
        return;
    const std::vector<GameController::Controller*> list = s_Motion.controllerFramework->Controllers();
    const auto found = std::find(list.begin(), list.end(), &controller);
    const auto index = static_cast<size_t>(found - list.begin());
    if (found != list.end() && index < kPauseSlots)
        s_Motion.controllerPaused[index] = s_Motion.controllerPaused[index] != 0 ? 0 : 1;
}

void SetAxis(int joystick, int axis, float value)
{
    SetJoystickAxis(joystick, axis, value);
}
} // namespace

// Half and quarter turns done by swapping and negating, from copies because x is overwritten
// before y is computed. For (1, 2), orientation 2 gives (-1, -2), 3 gives (-2, 1) and 4 gives (2,
// -1); other values leave the pair unchanged.
void TurnSensorAxes(int orientation, float& x, float& y)
{
    const float ox = x;
    const float oy = y;
    switch (orientation)
    {
    case 2:
        x = -ox;
        y = -oy;
        break;
    case 3:
        x = -oy;
        y = ox;
        break;
    case 4:
        x = oy;
        y = -ox;
        break;
    default:
        break;
    }
}

bool IsSensorOrientationCompensationOn()
{
    return kSensorOrientationCompensation;
}

int SensorContentOrientation()
{
    return SensorOrientation();
}

void SetSensorOrientationSource(int (*source)())
{
    s_OrientationSource.store(source);
}

// Clears the flag that StartMotionSensors tests; gyroscope updates already running are not stopped
// here.
void DisableGyroscopeFeature()
{
    s_GyroscopeEnabled = false;
}

bool IsGyroscopeFeatureEnabled()
{
    return s_GyroscopeEnabled;
}

// Only stored here: a live manager gets the new interval at the next StartMotionSensors call, if
// the gyroscope feature is on.
void SetMotionUpdateInterval(float seconds)
{
    s_Motion.motionUpdateInterval = seconds;
}

// A repeated call keeps the manager and applies the gyroscope and device-motion interval again,
// but leaves the accelerometer as it was.
void StartMotionSensors()
{
    const bool existed = static_cast<bool>(s_Motion.motionManager);
    if (!existed)
        s_Motion.motionManager = std::make_unique<CoreMotion::MotionManager>();
    CoreMotion::MotionManager& manager = *s_Motion.motionManager;
    if (s_GyroscopeEnabled)
    {
        if (manager.IsGyroAvailable())
        {
            manager.StartGyroUpdates();
            manager.SetGyroUpdateInterval(s_Motion.motionUpdateInterval);
        }
        if (manager.IsDeviceMotionAvailable())
        {
            manager.SetDeviceMotionUpdateInterval(s_Motion.motionUpdateInterval);
            manager.StartDeviceMotionUpdates();
        }
    }
    if (existed)
        return;
    // The accelerometer is set up only with a new manager, so a changed frequency needs
    // StopMotionSensors and a fresh start. Below 1 it stays off, which also rules out a division
    // by zero; 50 gives an interval of 0.02 seconds.
    const int32_t frequency = GetAccelerometerFrequency();
    if (manager.IsAccelerometerAvailable() && frequency >= 1)
    {
        manager.StartAccelerometerUpdates(&HandleAccelerometerSample);
        manager.SetAccelerometerUpdateInterval(1.0 / frequency);
    }
}

void StopMotionSensors()
{
    if (!s_Motion.motionManager)
        return;
    s_Motion.motionManager->StopGyroUpdates();
    s_Motion.motionManager->StopDeviceMotionUpdates();
    s_Motion.motionManager->StopAccelerometerUpdates();
    s_Motion.motionManager.reset();
}

void ReadMotionSensors()
{
    if (!s_Motion.motionManager)
    {
        ReportZeroMotion();
        return;
    }
    const CoreMotion::MotionManager& manager = *s_Motion.motionManager;
    const int orientation = SensorOrientation();
    CoreMotion::Vector3 gyroRate;
    if (std::optional<CoreMotion::GyroData> gyro = manager.GetGyroData())
        gyroRate = gyro->rotationRate;
    CoreMotion::DeviceMotion motion;
    // No device-motion record leaves the identity; a record without an attitude gives four zeros,
    // which stay zero through the product below.
    float attitude[4] = {0.0F, 0.0F, 0.0F, 1.0F};
    if (std::optional<CoreMotion::DeviceMotion> record = manager.GetDeviceMotion())
    {
        motion = *record;
        if (motion.hasAttitude)
        {
            attitude[0] = static_cast<float>(motion.attitude.x);
            attitude[1] = static_cast<float>(motion.attitude.y);
            attitude[2] = static_cast<float>(motion.attitude.z);
            attitude[3] = static_cast<float>(motion.attitude.w);
        }
        else
            attitude[3] = 0.0F;
    }
    TurnAndReport(&ReportGyroRotationRate, orientation, gyroRate);
    TurnAndReport(&ReportDeviceMotionRotationRate, orientation, motion.rotationRate);
    TurnAndReport(&ReportUserAcceleration, orientation, motion.userAcceleration);
    TurnAndReport(&ReportGravity, orientation, motion.gravity);
    // Orientation 1 needs no turn, and the range test keeps the index within the table's three
    // entries: orientation 4 uses entry 2.
    if (kSensorOrientationCompensation && orientation >= 2 && orientation <= 4)
        MultiplyQuaternion(attitude, kOrientationRotations[orientation - 2]);
    ReportGyroAttitude(0, attitude[0], attitude[1], attitude[2], attitude[3]);
}

void InitGameControllers()
{
    if (s_Motion.controllerLookupDone)
        return;
    s_Motion.controllerFramework = GameController::LoadControllerFramework();
    // Set whatever the lookup returned, so an absent framework is not searched for again; the poll
    // then returns at its null test.
    s_Motion.controllerLookupDone = true;
}

void SetJoystickButton(int joystick, int button, bool pressed)
{
    char name[128];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    ReportKeyState(GetKeyCodeForName(name), pressed);
    std::snprintf(name, sizeof(name), "joystick button %d", button);
    ReportKeyState(GetKeyCodeForName(name), pressed);
}

void PollGameControllers()
{
    if (!s_Motion.controllerFramework)
        return;
    GameController::ControllerFramework& framework = *s_Motion.controllerFramework;
    std::vector<GameController::Controller*> list = framework.Controllers();
    for (size_t i = 0; i < list.size(); ++i)
    {
        GameController::Controller& controller = *list[i];
        // Joystick numbers follow the list position from 1, so they shift when an earlier
        // controller leaves the list.
        const int joystick = static_cast<int>(i) + 1;
        if (!controller.HasPauseHandler())
            controller.SetPauseHandler(&OnControllerPause);
        // The extended profile is tried first; the standard one is used only without it and leaves
        // axes 2 and 3 and buttons 10 and 11 unreported.
        if (const GameController::ExtendedGamepad* pad = controller.GetExtendedGamepad())
        {
            SetAxis(joystick, 0, pad->leftThumbstickX);
            // Vertical axes change sign: a stick reading of 0.5 is reported as -0.5.
            SetAxis(joystick, 1, -pad->leftThumbstickY);
            SetAxis(joystick, 2, pad->rightThumbstickX);
            SetAxis(joystick, 3, -pad->rightThumbstickY);
            SetJoystickButton(joystick, 4, pad->dpadUp);
            SetJoystickButton(joystick, 5, pad->dpadRight);
            SetJoystickButton(joystick, 6, pad->dpadDown);
            SetJoystickButton(joystick, 7, pad->dpadLeft);
            SetJoystickButton(joystick, 14, pad->buttonA);
            SetJoystickButton(joystick, 13, pad->buttonB);
            SetJoystickButton(joystick, 12, pad->buttonY);
            SetJoystickButton(joystick, 15, pad->buttonX);
            SetJoystickButton(joystick, 8, pad->leftShoulder);
            SetJoystickButton(joystick, 9, pad->rightShoulder);
            SetJoystickButton(joystick, 10, pad->leftTrigger);
            SetJoystickButton(joystick, 11, pad->rightTrigger);
        }
        else if (const GameController::Gamepad* standard = controller.GetGamepad())
        {
            SetAxis(joystick, 0, standard->dpadX);
            SetAxis(joystick, 1, -standard->dpadY);
            SetJoystickButton(joystick, 4, standard->dpadUp);
            SetJoystickButton(joystick, 5, standard->dpadRight);
            SetJoystickButton(joystick, 6, standard->dpadDown);
            SetJoystickButton(joystick, 7, standard->dpadLeft);
            SetJoystickButton(joystick, 14, standard->buttonA);
            SetJoystickButton(joystick, 13, standard->buttonB);
            SetJoystickButton(joystick, 12, standard->buttonY);
            SetJoystickButton(joystick, 15, standard->buttonX);
            SetJoystickButton(joystick, 8, standard->leftShoulder);
            SetJoystickButton(joystick, 9, standard->rightShoulder);
        }
        // Reading the flag clears it, so a single pause press shows as button 0 held for one poll
        // and released at the next. Controllers from the fifth on have no flag and report it
        // released.
        bool paused = false;
        if (i < kPauseSlots)
        {
            paused = s_Motion.controllerPaused[i] != 0;
            s_Motion.controllerPaused[i] = 0;
        }
        SetJoystickButton(joystick, 0, paused);
        // Controllers unplugged meanwhile shorten the list and end the loop.
        list = framework.Controllers();
    }
}

void ResetMotionSensorsForTests()
{
    s_Motion.motionManager.reset();
    s_Motion.controllerFramework.reset();
    // Also returns the update interval to 0 and the lookup flag to false, so InitGameControllers
    // searches again.
    s_Motion = MotionState{};
    s_GyroscopeEnabled = true;
    s_OrientationSource.store(nullptr);
}
