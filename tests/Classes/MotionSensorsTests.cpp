// Motion sensors, game controllers and the location delegate feeding the engine's input:
// the null back ends report nothing (as a device without the hardware), the scripted ones
// show the orientation turns, the controller profiles with their key names, the one-frame
// pause press and the heading compensation.

#include "Classes/LocationServiceDelegate.h"
#include "Classes/MotionSensors.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/SensorInput.h"
#include "Runtime/Player/TouchInput.h"
#include "platform/gamecontroller/ScriptedControllers.h"
#include "platform/location/ScriptedLocation.h"
#include "platform/motion/ScriptedMotion.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Drives the sensor, controller and location code with scripted back ends and reads the outcome
// from the engine's shared input state. The fixture's orientation source answers from
// s_Orientation, so a test sets that variable and then delivers a sample or calls
// ReadMotionSensors to see the axes turned. Controller tests plug in a pad, call
// InitGameControllers once and then PollGameControllers for each simulated frame. Back ends,
// settings and input are global, so the fixture resets them around its tests, and the location
// tests put their own state back by hand.
int s_Orientation = 1;
// Handed over as a plain function pointer. It reads the variable at the time of the call, so a
// test can change the orientation after the sensors have started.
int TestOrientation()
{
    return s_Orientation;
}
} // namespace

class MotionSensorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        ResetMotionSensorsForTests();
        SetSensorOrientationSource(&TestOrientation);
        // The variable outlives a test, so a turn left by the previous one has to be undone here.
        s_Orientation = 1;
        // The setting is global: its value is kept for TearDown before the tests' own 60 goes in.
        m_Frequency = GetPlayerSettings().accelerometerFrequency;
        GetPlayerSettings().accelerometerFrequency = 60;
        GetInputManager().ResetInputAxes();
        GetInputManager().ClearFrameInput();
        AdvanceTouchFrame();
        ClearAcceleration();
    }
    void TearDown() override
    {
        ResetMotionSensorsForTests();
        CoreMotion::InstallMotionBackend(nullptr);
        GameController::UninstallControllerFramework();
        GetPlayerSettings().accelerometerFrequency = m_Frequency;
        // 0, 0, 0, 1 is the identity quaternion, meaning no rotation, so no attitude from a test
        // stays behind.
        SetGyroAttitude(0.0F, 0.0F, 0.0F, 1.0F);
    }

    // The caller gets the same object that was installed, so it can script samples and read the
    // start counters while the sensor code is using it.
    std::shared_ptr<CoreMotion::ScriptedMotion> InstallMotion()
    {
        auto motion = std::make_shared<CoreMotion::ScriptedMotion>();
        CoreMotion::InstallMotionBackend(motion);
        return motion;
    }

    static bool Key(const char* name) { return GetInputManager().GetKey(StringToKey(name)); }
    static bool KeyDown(const char* name) { return GetInputManager().GetKeyDown(StringToKey(name)); }
    // Ends the frame for KeyDown, which reports a press only in the frame it happened. Tests call
    // it between two polls.
    static void EndFrame() { GetInputManager().ClearFrameInput(); }

    int32_t m_Frequency = 0;
};

TEST_F(MotionSensorsTest, NullBackEndsReportNoSamplesZeroMotionAndNoJoysticks)
{
    CoreMotion::InstallMotionBackend(nullptr);
    // Values other than the expected ones go in first. The zeros and the identity attitude below
    // then show that the calls overwrote them, not that nothing was ever written.
    SetGyroRotationRate(5.0F, 5.0F, 5.0F);
    SetGyroAttitude(1.0F, 2.0F, 3.0F, 4.0F);
    StartMotionSensors();
    InitGameControllers();
    ReadMotionSensors();
    PollGameControllers();

    EXPECT_TRUE(GetAccelerationSamples().empty());
    const SensorReadings r = GetSensorReadings();
    for (float v : r.gyroRotationRate)
        EXPECT_EQ(0.0F, v);
    EXPECT_EQ(0.0F, r.attitude[0]);
    EXPECT_EQ(0.0F, r.attitude[1]);
    EXPECT_EQ(0.0F, r.attitude[2]);
    EXPECT_EQ(1.0F, r.attitude[3]);
    EXPECT_FALSE(Key("joystick button 0"));
    EXPECT_EQ(0.0F, GetInputManager().GetJoystickPosition(1, 0));
}

TEST_F(MotionSensorsTest, AccelerometerRunsAtTheFrequencySettingAndStartsOnce)
{
    auto motion = InstallMotion();
    StartMotionSensors();
    EXPECT_EQ(1, motion->accelerometerStarts);
    EXPECT_DOUBLE_EQ(1.0 / 60.0, motion->accelerometerInterval);
    // A second start must leave the running accelerometer alone, so the counter stays at 1.
    StartMotionSensors();
    EXPECT_EQ(1, motion->accelerometerStarts);
    // With the feature on (before main clears it) the gyroscope runs as well.
    EXPECT_EQ(1, motion->gyroStarts);

    ResetMotionSensorsForTests();
    SetSensorOrientationSource(&TestOrientation);
    // A new back end follows with its counters at zero. Turning the feature off has to stop both
    // the gyroscope and device motion, while a frequency of 0 keeps the accelerometer from
    // starting at all.
    DisableGyroscopeFeature();
    auto off = InstallMotion();
    GetPlayerSettings().accelerometerFrequency = 0;
    StartMotionSensors();
    EXPECT_EQ(0, off->accelerometerStarts);
    EXPECT_EQ(0, off->gyroStarts);
    EXPECT_EQ(0, off->deviceMotionStarts);
}

TEST_F(MotionSensorsTest, AccelerometerSamplesTurnWithTheContentOrientation)
{
    struct Case
    {
        int orientation;
        float x, y;
    };
    // The sample is x 1, y 0. Orientation 1 leaves it alone, 2 negates it, 3 moves x onto y, and 4
    // moves it there with its sign changed. The z value of 0.5 passes through in all four.
    const Case cases[] = {{1, 1.0F, 0.0F}, {2, -1.0F, 0.0F}, {3, 0.0F, 1.0F}, {4, 0.0F, -1.0F}};
    auto motion = InstallMotion();
    StartMotionSensors();
    for (const Case& c : cases)
    {
        // A plain int that is also read while the sample is delivered. It is written before the
        // delivery thread starts, and that thread is joined before the next pass writes it again.
        s_Orientation = c.orientation;
        // Starts a new touch frame so that each pass finds exactly one sample, its own.
        AdvanceTouchFrame();
        CoreMotion::AccelerometerData sample;
        sample.acceleration = {1.0, 0.0, 0.5};
        sample.timestamp = 10.0;
        // Samples arrive on the sensor's own thread.
        std::thread delivery([&] { EXPECT_TRUE(motion->DeliverAccelerometer(&sample)); });
        delivery.join();
        const std::vector<AccelerationSample> samples = GetAccelerationSamples();
        ASSERT_EQ(1u, samples.size()) << c.orientation;
        EXPECT_FLOAT_EQ(c.x, samples[0].x) << c.orientation;
        EXPECT_FLOAT_EQ(c.y, samples[0].y) << c.orientation;
        EXPECT_FLOAT_EQ(0.5F, samples[0].z) << c.orientation;
    }
    StopMotionSensors();
    EXPECT_FALSE(motion->IsAccelerometerRunning());
}

TEST_F(MotionSensorsTest, AttitudeAndRatesTurnWithTheContentOrientation)
{
    auto motion = InstallMotion();
    StartMotionSensors();
    // No device motion record has been set yet, so the attitude is the orientation's turn alone.
    // 0.7071 is the sine and cosine of 45 degrees, the half angle of a quarter turn about z; a
    // quaternion with all signs flipped means the same rotation.
    s_Orientation = 3;
    ReadMotionSensors();
    SensorReadings r = GetSensorReadings();
    EXPECT_FLOAT_EQ(0.0F, r.attitude[0]);
    EXPECT_FLOAT_EQ(0.0F, r.attitude[1]);
    EXPECT_FLOAT_EQ(0.70710677F, r.attitude[2]);
    EXPECT_FLOAT_EQ(-0.70710677F, r.attitude[3]);

    // Attitude on the left: a quarter turn about x times the landscape-right turn about z.
    CoreMotion::DeviceMotion record;
    record.attitude = {0.70710677, 0.0, 0.0, 0.70710677};
    record.gravity = {0.0, -1.0, 0.0};
    record.rotationRate = {1.0, 2.0, 3.0};
    motion->deviceMotion = record;
    // These rates differ from the record's rotationRate, so mixing up the two sources would fail
    // the checks below.
    motion->gyroData = CoreMotion::GyroData{{0.5, 0.25, 1.0}};
    s_Orientation = 4;
    ReadMotionSensors();
    r = GetSensorReadings();
    // With s = 0.7071 the record is (s, 0, 0, s) and the turn for orientation 4 is (0, 0, -s, -s).
    // Record times turn gives x = s * -s = -0.5, y = -(s * -s) = 0.5, and z and w = -0.5.
    // Multiplying in the other order would change only the sign of y, so that check guards the
    // order.
    EXPECT_NEAR(-0.5F, r.attitude[0], 1e-6);
    EXPECT_NEAR(0.5F, r.attitude[1], 1e-6);
    EXPECT_NEAR(-0.5F, r.attitude[2], 1e-6);
    EXPECT_NEAR(-0.5F, r.attitude[3], 1e-6);
    // Orientation 4 maps (x, y) to (y, -x) for all vectors: gravity (0, -1) becomes (-1, 0), the
    // rates (1, 2) become (2, -1), and the gyroscope's (0.5, 0.25) becomes (0.25, -0.5).
    EXPECT_FLOAT_EQ(-1.0F, r.gravity[0]);
    EXPECT_FLOAT_EQ(0.0F, r.gravity[1]);
    EXPECT_FLOAT_EQ(2.0F, r.deviceMotionRotationRate[0]);
    EXPECT_FLOAT_EQ(-1.0F, r.deviceMotionRotationRate[1]);
    EXPECT_FLOAT_EQ(3.0F, r.deviceMotionRotationRate[2]);
    EXPECT_FLOAT_EQ(0.25F, r.gyroRotationRate[0]);
    EXPECT_FLOAT_EQ(-0.5F, r.gyroRotationRate[1]);
}

TEST_F(MotionSensorsTest, ControllerProfilesReachJoystickAxesAndBothKeyNames)
{
    GameController::ScriptedControllers& framework = GameController::InstallScriptedControllers();
    GameController::ScriptedController& first = framework.Plug();
    first.standard = GameController::Gamepad{};
    first.standard->dpadY = 1.0F;
    first.standard->dpadUp = true;
    InitGameControllers();
    PollGameControllers();
    InputManager& input = GetInputManager();
    // Joysticks count from 1 and axes from 0. The vertical axis is negated, so a pad pushed up by
    // 1 reads -1.
    EXPECT_EQ(-1.0F, input.GetJoystickPosition(1, 1));
    EXPECT_TRUE(Key("joystick 1 button 4"));
    EXPECT_TRUE(Key("joystick button 4"));
    EXPECT_FALSE(Key("joystick 1 button 14"));

    // Plugged in after InitGameControllers: the next poll alone has to pick it up, as joystick 2.
    GameController::ScriptedController& second = framework.Plug();
    second.extended = GameController::ExtendedGamepad{};
    second.extended->leftThumbstickX = 0.25F;
    second.extended->leftThumbstickY = 0.5F;
    second.extended->rightThumbstickY = -1.0F;
    second.extended->rightTrigger = true;
    PollGameControllers();
    // Horizontal values pass unchanged, vertical ones are negated: 0.5 on the left stick reads
    // -0.5 on axis 1, and -1 on the right stick reads 1 on axis 3.
    EXPECT_EQ(0.25F, input.GetJoystickPosition(2, 0));
    EXPECT_EQ(-0.5F, input.GetJoystickPosition(2, 1));
    EXPECT_EQ(1.0F, input.GetJoystickPosition(2, 3));
    EXPECT_TRUE(Key("joystick 2 button 11"));
    EXPECT_TRUE(Key("joystick 1 button 4"));
    // The any-joystick key follows the controller polled last.
    EXPECT_TRUE(Key("joystick button 11"));
    EXPECT_FALSE(Key("joystick button 4"));
    // The standard profile has no triggers.
    EXPECT_FALSE(Key("joystick 1 button 11"));
}

TEST_F(MotionSensorsTest, PausePressIsSeenForExactlyOneFrame)
{
    GameController::ScriptedControllers& framework = GameController::InstallScriptedControllers();
    GameController::ScriptedController& pad = framework.Plug();
    pad.extended = GameController::ExtendedGamepad{};
    InitGameControllers();
    PollGameControllers();
    EndFrame();
    ASSERT_TRUE(pad.HasPauseHandler());

    // The press comes in through the handler between two polls, not as a held button. The next
    // poll turns it into a key press, and the poll after that must show the key up again.
    pad.PressPauseButton();
    PollGameControllers();
    EXPECT_TRUE(KeyDown("joystick 1 button 0"));
    EXPECT_TRUE(Key("joystick button 0"));
    EndFrame();
    PollGameControllers();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    EXPECT_FALSE(KeyDown("joystick 1 button 0"));
}

TEST_F(MotionSensorsTest, ControllerUnpluggedDuringThePollEndsTheLoop)
{
    GameController::ScriptedControllers& framework = GameController::InstallScriptedControllers();
    for (int i = 0; i < 2; ++i)
        framework.Plug().standard = GameController::Gamepad{};
    // Index 1 is joystick 2. Its button is held so that a poll that still reached this pad would
    // have something to report.
    framework.controllers[1]->standard->buttonA = true;
    // The first list has two controllers; the re-count after the first has one.
    framework.disconnectAfterCalls = 1;
    InitGameControllers();
    PollGameControllers();
    EXPECT_FALSE(Key("joystick 2 button 14"));
}

TEST(LocationServiceDelegateTest, HeadingsTurnWithTheContentOrientation)
{
    struct Case
    {
        int orientation;
        float heading, expected;
    };
    // The turns add 270, 0, 180 and 90 degrees, and the result wraps at 360: 300 + 90 = 390
    // becomes 30.
    const Case cases[] = {{4, 10.0F, 280.0F}, {1, 359.5F, 359.5F}, {2, 90.0F, 270.0F}, {3, 300.0F, 30.0F}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, CompensateHeading(c.orientation, c.heading)) << c.orientation;
}

TEST(LocationServiceDelegateTest, FailureMarksBothServicesAndAFixRestoresOnlyLocation)
{
    auto provider = std::make_shared<CoreLocation::ScriptedLocation>();
    CoreLocation::InstallLocationBackend(provider);
    {
        // The delegate is declared before the manager that points to it, so the manager is
        // destroyed first. The block ends both before the back end is removed.
        LocationServiceDelegate delegate;
        CoreLocation::LocationManager manager;
        manager.SetDelegate(&delegate);
        manager.StartUpdatingLocation();
        manager.StartUpdatingHeading();
        provider->SendError(CoreLocation::Error{CoreLocation::ErrorCode::kLocationUnknown, "lost"});
        EXPECT_EQ(kLocationServiceFailed, GetLocationServiceState().locationStatus);
        EXPECT_EQ(kLocationServiceFailed, GetLocationServiceState().headingStatus);

        CoreLocation::Location fix;
        fix.coordinate = {60.25, 24.5};
        fix.timestamp = 1000.5;
        // A position shows that location works again but says nothing about the heading, whose
        // status stays failed.
        provider->SendLocation(fix);
        EXPECT_EQ(kLocationServiceRunning, GetLocationServiceState().locationStatus);
        EXPECT_EQ(kLocationServiceFailed, GetLocationServiceState().headingStatus);
        const SensorReadings r = GetSensorReadings();
        EXPECT_FLOAT_EQ(60.25F, r.location[0]);
        EXPECT_FLOAT_EQ(24.5F, r.location[1]);
        EXPECT_DOUBLE_EQ(1000.5, r.locationTimestamp);
    }
    CoreLocation::InstallLocationBackend(nullptr);
    // The state is returned by reference and shared by the whole process, so it is set back to its
    // defaults for later tests.
    GetLocationServiceState() = LocationServiceState{};
}

TEST(LocationServiceDelegateTest, WithoutAProviderStartingFailsAsDenied)
{
    CoreLocation::InstallLocationBackend(nullptr);
    EXPECT_FALSE(CoreLocation::LocationManager::LocationServicesEnabled());
    LocationServiceDelegate delegate;
    CoreLocation::LocationManager manager;
    manager.SetDelegate(&delegate);
    // With no provider to send an error, the failure has to reach the delegate during this call,
    // since the status is read straight after it.
    manager.StartUpdatingLocation();
    EXPECT_EQ(kLocationServiceFailed, GetLocationServiceState().locationStatus);
    GetLocationServiceState() = LocationServiceState{};
}
