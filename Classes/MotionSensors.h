#pragma once
// The device's motion sensors and external game controllers feeding the engine's input:
// accelerometer samples queued as they arrive (on the sensor back end's thread), the
// gyroscope and device motion copied once per frame before the touch step, and every
// connected controller polled into joystick axes and buttons at the end of the touch
// step. Axes are turned to match the game view's content orientation. Main thread except
// where noted.

#include <cstdint>

// Graphics start-up: the motion manager, accelerometer updates at the player's
// accelerometer frequency and, with the gyroscope feature on, gyroscope and device motion.
void StartMotionSensors();
// Stops every update and releases the motion manager.
void StopMotionSensors();
// Gyroscope and device motion into the engine's sensor state. Every frame.
void ReadMotionSensors();
// Looks the controller framework up once (later calls do nothing).
void InitGameControllers();
// Connected controllers into joystick axes and buttons. Every frame.
void PollGameControllers();
// One button of joystick (1...) under its own key name and the any-joystick name.
void SetJoystickButton(int joystick, int button, bool pressed);
void DisableGyroscopeFeature();
bool IsGyroscopeFeatureEnabled();
// Seconds between gyroscope and device-motion updates (0 unless set).
void SetMotionUpdateInterval(float seconds);

// Turns x and y from the device's axes to the content orientation's (1...4); z never turns.
void TurnSensorAxes(int orientation, float& x, float& y);
// The engine's content orientation as the sensors read it; the game view's by default.
// Any thread may read it. Null restores the default.
void SetSensorOrientationSource(int (*source)());
int SensorContentOrientation();
// Whether sensor axes and headings turn with the content orientation (always, here).
bool IsSensorOrientationCompensationOn();

// Back to the start state: no manager, no framework lookup, pause flags clear, the
// gyroscope feature on (tests).
void ResetMotionSensorsForTests();
