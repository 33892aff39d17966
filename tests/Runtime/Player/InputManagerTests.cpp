// The input manager: key names, key states within a frame, the axes' smoothing, dead
// zones and inversion, the script-facing checks and the serialized settings.

#include "Runtime/Player/InputManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>


class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        GetInputManager().Reset();
        GetInputManager().ResetInputAxes();
    }
    void TearDown() override
    {
        GetInputManager().Reset();
        GetInputManager().ResetInputAxes();
    }

    static InputAxis& AxisAt(int index) { return GetInputManager().GetAxes()[index]; }
    // One frame of the key axis at dt with the keys' frame marks cleared afterwards.
    static void Step(InputAxis& axis, float dt)
    {
        axis.Update(GetInputManager(), dt);
        GetInputManager().ClearFrameInput();
    }
};


TEST(KeyNamesTest, NamesAndCodesMatchTheTable)
{
    struct Case
    {
        int32_t code;
        const char* name;
    };
    const Case cases[] = {
        {8, "backspace"}, {13, "return"}, {32, "space"}, {33, "!"}, {34, "\""}, {64, "@"},
        {92, "\\"}, {97, "a"}, {122, "z"}, {127, "delete"}, {160, "world 0"}, {255, "world 95"},
        {256, "[0]"}, {266, "[.]"}, {270, "[+]"}, {271, "enter"}, {275, "right"}, {281, "page down"},
        {282, "f1"}, {296, "f15"}, {300, "numlock"}, {306, "left ctrl"}, {322, "undo"}, {323, "mouse 0"},
        {329, "mouse 6"}, {330, "joystick button 0"}, {349, "joystick button 19"},
        {350, "joystick 1 button 0"}, {569, "joystick 11 button 19"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.name, KeyToString(c.code)) << c.code;
        EXPECT_EQ(c.code, StringToKey(c.name)) << c.name;
    }
    for (int32_t unnamed : {0, 37, 65, 297, 299, 570, -1})
        EXPECT_EQ("", KeyToString(unnamed)) << unnamed;
    EXPECT_EQ(0, StringToKey("no such key"));
    EXPECT_EQ(0, StringToKey(static_cast<const char*>(nullptr)));
}

TEST_F(InputManagerTest, KeyMarksLastUntilTheEndOfTheFrame)
{
    InputManager& input = GetInputManager();
    const int32_t space = StringToKey("space");
    input.SetKeyState(space, true);
    input.SetKeyState(space, false); // pressed and released between two frames
    EXPECT_TRUE(input.GetKeyDown(space));
    EXPECT_TRUE(input.GetKeyUp(space));
    EXPECT_FALSE(input.GetKey(space));
    EXPECT_TRUE(input.IsKeyPressed(space));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    input.ClearFrameInput();
    EXPECT_FALSE(input.GetKeyDown(space));
    EXPECT_FALSE(input.IsKeyPressed(space));

    input.SetKeyState(space, true);
    input.ClearFrameInput();
    input.SetKeyState(space, true); // still held: not pressed again
    EXPECT_FALSE(input.GetKeyDown(space));
    EXPECT_TRUE(input.GetKey(space));

    LogCapture log;
    input.SetKeyState(570, true);
    input.SetKeyState(-1, true);
    EXPECT_EQ(2, log.Count("pass a key code from 0 to 569"));
    EXPECT_FALSE(input.GetKey(570));
}

TEST_F(InputManagerTest, HeldKeyRisesBySensitivityAndGravityBringsItBackToExactlyZero)
{
    InputManager& input = GetInputManager();
    InputAxis& horizontal = AxisAt(0);
    const float dt = 1.0F / 60.0F;
    const int32_t right = StringToKey("right");
    input.SetKeyState(right, true);
    int frames = 0;
    while (horizontal.value < 1.0F && frames < 100)
    {
        Step(horizontal, dt);
        ++frames;
    }
    EXPECT_GE(frames, 20); // 3 x dt per frame; float sums may need one more
    EXPECT_LE(frames, 21);
    EXPECT_FLOAT_EQ(1.0F, horizontal.value);
    EXPECT_FLOAT_EQ(1.0F, horizontal.rawValue);

    input.SetKeyState(right, false);
    for (int i = 0; i < 25; ++i)
    {
        Step(horizontal, dt);
        EXPECT_GE(horizontal.value, 0.0F);
    }
    EXPECT_EQ(0.0F, horizontal.value);
    EXPECT_EQ(0.0F, horizontal.rawValue);
}

TEST_F(InputManagerTest, SnapAndOpposingKeys)
{
    InputManager& input = GetInputManager();
    InputAxis& horizontal = AxisAt(0);
    const float dt = 1.0F / 60.0F;
    horizontal.value = 0.5F;
    input.SetKeyState(StringToKey("left"), true);
    Step(horizontal, dt); // snaps to 0 in this frame
    EXPECT_EQ(0.0F, horizontal.value);
    EXPECT_FLOAT_EQ(-1.0F, horizontal.rawValue);
    Step(horizontal, dt);
    EXPECT_FLOAT_EQ(-3.0F * dt, horizontal.value);

    input.SetKeyState(StringToKey("d"), true); // the alternative positive button
    const float before = horizontal.value;
    Step(horizontal, dt);
    EXPECT_EQ(before, horizontal.value);
    EXPECT_EQ(0.0F, horizontal.rawValue);
}

TEST_F(InputManagerTest, JoystickDeadZoneScalingAndCombinedRow)
{
    InputManager& input = GetInputManager();
    InputAxis& joystick = AxisAt(9); // "Horizontal", joystick axis 0, dead 0.19
    struct Case
    {
        float raw;
        float value;
    };
    const Case cases[] = {{0.1F, 0.0F}, {0.595F, 0.5F}, {2.0F, 1.0F}, {-0.595F, -0.5F}, {-3.0F, -1.0F}};
    for (const Case& c : cases)
    {
        input.SetJoystickPosition(3, 0, c.raw);
        input.ProcessInput(); // row 0 takes the strongest joystick
        EXPECT_NEAR(c.value, joystick.value, 1e-6F) << c.raw;
    }
    input.SetJoystickPosition(2, 0, 0.9F);
    input.SetJoystickPosition(3, 0, -0.9F);
    input.ProcessInput();
    EXPECT_FLOAT_EQ(0.9F, input.GetJoystickPosition(0, 0)); // equal magnitudes: the lower row
    // Released joysticks bring the combined row and the axis back to rest.
    input.SetJoystickPosition(2, 0, 0.0F);
    input.SetJoystickPosition(3, 0, 0.0F);
    input.ProcessInput();
    EXPECT_EQ(0.0F, input.GetJoystickPosition(0, 0));
    EXPECT_EQ(0.0F, joystick.value);
    input.SetJoystickPosition(12, 0, 1.0F);
    input.SetJoystickPosition(0, 20, 1.0F);
    EXPECT_EQ(0.0F, input.GetJoystickPosition(12, 0));
    EXPECT_EQ(0.0F, input.GetJoystickPosition(0, 20));
}

TEST_F(InputManagerTest, InvertedAxisDoesNotDriftAndGetAxisTakesTheStrongest)
{
    InputManager& input = GetInputManager();
    InputAxis& vertical = AxisAt(10); // joystick "Vertical", inverted
    input.SetJoystickPosition(1, 1, 0.595F);
    for (int i = 0; i < 3; ++i)
    {
        input.ProcessInput();
        EXPECT_NEAR(-0.5F, vertical.value, 1e-6F);
    }
    // The keyboard "Vertical" is 0, the joystick one -0.5.
    EXPECT_NEAR(-0.5F, input.GetAxis("Vertical"), 1e-6F);
    EXPECT_NEAR(-0.5F, input.GetAxisRaw("Vertical"), 1e-6F);
    EXPECT_EQ(0.0F, input.GetAxis("No Such Axis"));
    EXPECT_FALSE(input.GetButtonDown("No Such Axis"));
}

TEST_F(InputManagerTest, ScriptKeyQueriesCheckCodesAndNames)
{
    InputManager& input = GetInputManager();
    input.SetKeyState(StringToKey("a"), true);
    input.SetKeyState(StringToKey("a"), false);
    EXPECT_TRUE(ScriptGetKeyDownInt(StringToKey("a")));
    EXPECT_TRUE(ScriptGetKeyUpString("a"));
    EXPECT_FALSE(ScriptGetKeyDownInt(0));
    LogCapture log;
    EXPECT_FALSE(ScriptGetKeyDownInt(570));
    EXPECT_FALSE(ScriptGetKeyUpInt(-5));
    EXPECT_EQ(2, log.Count("Invalid KeyCode enum."));
    EXPECT_FALSE(ScriptGetKeyUpString("hyper"));
    EXPECT_TRUE(log.Contains("Input Key named: hyper is unknown"));
}

TEST_F(InputManagerTest, SettingsRoundTripWithButtonsAsKeyNames)
{
    InputManager& input = GetInputManager();
    InputAxis custom("Throttle");
    custom.positiveButton = StringToKey("page up");
    custom.altNegativeButton = StringToKey("joystick 2 button 5");
    custom.gravity = 2.5F;
    custom.invert = true;
    custom.type = InputAxis::kJoystickAxis;
    custom.joyNum = 4;
    input.GetAxes().assign(1, custom);
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(input, bytes, 0);
    input.Reset();
    ASSERT_EQ(18u, input.GetAxes().size());
    DeserializeObjectFromBytes(input, bytes, 0);
    ASSERT_EQ(1u, input.GetAxes().size());
    const InputAxis& read = input.GetAxes()[0];
    EXPECT_EQ("Throttle", read.name);
    EXPECT_EQ(StringToKey("page up"), read.positiveButton);
    EXPECT_EQ(StringToKey("joystick 2 button 5"), read.altNegativeButton);
    EXPECT_EQ(0, read.negativeButton);
    EXPECT_FLOAT_EQ(2.5F, read.gravity);
    EXPECT_TRUE(read.invert);
    EXPECT_EQ(InputAxis::kJoystickAxis, read.type);
    EXPECT_EQ(4, read.joyNum);
}
