// Game controllers through SDL2: every device SDL recognises as a game controller gets
// the extended profile (SDL's mapping always has two sticks, shoulders and triggers); its
// start button is the pause button.

#include "platform/gamecontroller/GameController.h"

#include <SDL.h>

#include <algorithm>

namespace GameController
{
namespace
{
constexpr float kAxisScale = 1.0F / 32767.0F;
// Triggers count as pressed past half their travel.
constexpr Sint16 kTriggerPressed = 16384;

float StickValue(Sint16 raw)
{
    return std::clamp(static_cast<float>(raw) * kAxisScale, -1.0F, 1.0F);
}

class SdlController final : public Controller
{
public:
    explicit SdlController(SDL_GameController* handle) : m_Handle(handle) {}
    ~SdlController() override { SDL_GameControllerClose(m_Handle); }
    SdlController(const SdlController&) = delete;
    SdlController& operator=(const SdlController&) = delete;

    SDL_JoystickID InstanceId() const { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Handle)); }
    bool IsAttached() const { return SDL_GameControllerGetAttached(m_Handle) == SDL_TRUE; }

    // Reads the current state; true when the pause button went down since the last read.
    bool Refresh()
    {
        ExtendedGamepad& pad = m_Pad;
        auto button = [this](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(m_Handle, b) != 0; };
        auto axis = [this](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(m_Handle, a); };
        pad.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        pad.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        pad.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        pad.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        pad.dpadX = (pad.dpadRight ? 1.0F : 0.0F) - (pad.dpadLeft ? 1.0F : 0.0F);
        pad.dpadY = (pad.dpadUp ? 1.0F : 0.0F) - (pad.dpadDown ? 1.0F : 0.0F);
        pad.buttonA = button(SDL_CONTROLLER_BUTTON_A);
        pad.buttonB = button(SDL_CONTROLLER_BUTTON_B);
        pad.buttonX = button(SDL_CONTROLLER_BUTTON_X);
        pad.buttonY = button(SDL_CONTROLLER_BUTTON_Y);
        pad.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        pad.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        // SDL's stick y grows downwards; the profile's grows upwards.
        pad.leftThumbstickX = StickValue(axis(SDL_CONTROLLER_AXIS_LEFTX));
        pad.leftThumbstickY = -StickValue(axis(SDL_CONTROLLER_AXIS_LEFTY));
        pad.rightThumbstickX = StickValue(axis(SDL_CONTROLLER_AXIS_RIGHTX));
        pad.rightThumbstickY = -StickValue(axis(SDL_CONTROLLER_AXIS_RIGHTY));
        pad.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed;
        pad.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed;
        const bool start = button(SDL_CONTROLLER_BUTTON_START);
        const bool pressed = start && !m_StartDown;
        m_StartDown = start;
        return pressed;
    }

    void FirePause() { PressPause(); }

    const ExtendedGamepad* GetExtendedGamepad() const override { return &m_Pad; }
    const Gamepad* GetGamepad() const override { return &m_Pad; }

private:
    SDL_GameController* m_Handle;
    ExtendedGamepad m_Pad;
    bool m_StartDown = false;
};

class SdlControllerFramework final : public ControllerFramework
{
public:
    ~SdlControllerFramework() override
    {
        m_Controllers.clear();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    std::vector<Controller*> Controllers() override
    {
        // A pause handler asking for the list while it is being built gets it as it stands.
        if (m_Building)
            return m_List;
        m_Building = true;
        SDL_GameControllerUpdate();
        // Drop unplugged controllers, then open new ones, keeping the order of connection.
        m_Controllers.erase(std::remove_if(m_Controllers.begin(), m_Controllers.end(),
                                           [](const auto& c) { return !c->IsAttached(); }),
                            m_Controllers.end());
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i)
        {
            if (SDL_IsGameController(i) != SDL_TRUE)
                continue;
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            const bool known = std::any_of(m_Controllers.begin(), m_Controllers.end(),
                                           [id](const auto& c) { return c->InstanceId() == id; });
            if (known)
                continue;
            if (SDL_GameController* handle = SDL_GameControllerOpen(i))
                m_Controllers.push_back(std::make_unique<SdlController>(handle));
        }
        m_List.clear();
        std::vector<SdlController*> paused;
        for (const auto& controller : m_Controllers)
        {
            if (controller->Refresh())
                paused.push_back(controller.get());
            m_List.push_back(controller.get());
        }
        for (SdlController* controller : paused)
            controller->FirePause();
        m_Building = false;
        return m_List;
    }

private:
    std::vector<Controller*> m_List;
    bool m_Building = false;
    std::vector<std::unique_ptr<SdlController>> m_Controllers;
};
} // namespace

std::unique_ptr<ControllerFramework> CreateSdlControllerFramework()
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return nullptr;
    return std::make_unique<SdlControllerFramework>();
}

} // namespace GameController
