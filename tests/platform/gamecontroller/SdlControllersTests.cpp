// The SDL2 controller framework on SDL's virtual game controller (no hardware or display
// needed): the extended profile with the sticks' y turned upwards, triggers pressed past
// half travel, the pause handler once per press of start (also when it asks for the list),
// and unplugged controllers leaving the list.

#include "platform/gamecontroller/GameController.h"

#include <SDL.h>

#include <gtest/gtest.h>

class SdlControllersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Framework = GameController::CreateSdlControllerFramework();
        ASSERT_NE(nullptr, m_Framework);
        m_Device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(m_Device, 0) << SDL_GetError();
        m_Joystick = SDL_JoystickOpen(m_Device);
        ASSERT_NE(nullptr, m_Joystick);
    }
    void TearDown() override
    {
        if (m_Joystick != nullptr)
            SDL_JoystickClose(m_Joystick);
        SDL_JoystickDetachVirtual(m_Device);
        m_Framework.reset();
    }
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(m_Joystick, button, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_Joystick, axis, value); }

    std::unique_ptr<GameController::ControllerFramework> m_Framework;
    int m_Device = -1;
    SDL_Joystick* m_Joystick = nullptr;
};

TEST_F(SdlControllersTest, VirtualControllerShowsTheExtendedProfile)
{
    // Opened first: SDL reports a trigger held at opening only once it moves.
    ASSERT_EQ(1u, m_Framework->Controllers().size());
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768); // pushed up
    // The virtual axes span the full range, which SDL maps onto the triggers' 0...32767:
    // these are about 80 and 35 percent of their travel.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -10000);
    std::vector<GameController::Controller*> list = m_Framework->Controllers();
    ASSERT_EQ(1u, list.size());
    const GameController::ExtendedGamepad* pad = list[0]->GetExtendedGamepad();
    ASSERT_NE(nullptr, pad);
    EXPECT_TRUE(pad->dpadUp);
    EXPECT_EQ(1.0F, pad->dpadY);
    EXPECT_TRUE(pad->buttonA);
    EXPECT_FALSE(pad->buttonB);
    EXPECT_EQ(1.0F, pad->leftThumbstickX);
    EXPECT_EQ(1.0F, pad->leftThumbstickY);
    EXPECT_TRUE(pad->leftTrigger);
    EXPECT_FALSE(pad->rightTrigger);
    EXPECT_EQ(pad, list[0]->GetGamepad());
}

TEST_F(SdlControllersTest, PauseHandlerRunsOncePerPressOfStart)
{
    std::vector<GameController::Controller*> list = m_Framework->Controllers();
    ASSERT_EQ(1u, list.size());
    int presses = 0;
    size_t seen = 0;
    list[0]->SetPauseHandler([&](GameController::Controller& controller) {
        ++presses;
        // The handler may ask for the list while it is being built.
        const std::vector<GameController::Controller*> now = m_Framework->Controllers();
        seen = now.size();
        EXPECT_EQ(&controller, now[0]);
    });
    Button(SDL_CONTROLLER_BUTTON_START, true);
    m_Framework->Controllers();
    m_Framework->Controllers();
    EXPECT_EQ(1, presses);
    EXPECT_EQ(1u, seen);
    Button(SDL_CONTROLLER_BUTTON_START, false);
    m_Framework->Controllers();
    Button(SDL_CONTROLLER_BUTTON_START, true);
    m_Framework->Controllers();
    EXPECT_EQ(2, presses);
}

TEST_F(SdlControllersTest, UnpluggedControllerLeavesTheList)
{
    ASSERT_EQ(1u, m_Framework->Controllers().size());
    SDL_JoystickClose(m_Joystick);
    m_Joystick = nullptr;
    SDL_JoystickDetachVirtual(m_Device);
    EXPECT_TRUE(m_Framework->Controllers().empty());
}
