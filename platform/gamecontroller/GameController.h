#pragma once
// External game controllers: the connected list, each with an extended or a standard
// gamepad profile and a pause button reported through a handler. The framework is looked
// up at run time (LoadControllerFramework); without one there are no controllers. Main
// thread only.

#include <functional>
#include <memory>
#include <vector>

namespace GameController
{

// The standard profile: d-pad, four face buttons and two shoulders.
struct Gamepad
{
    float dpadX = 0.0F; // -1 left ... 1 right
    float dpadY = 0.0F; // -1 down ... 1 up
    bool dpadUp = false, dpadRight = false, dpadDown = false, dpadLeft = false;
    bool buttonA = false, buttonB = false, buttonX = false, buttonY = false;
    bool leftShoulder = false, rightShoulder = false;
};

// The extended profile adds two thumbsticks (y up) and two triggers.
struct ExtendedGamepad : Gamepad
{
    float leftThumbstickX = 0.0F, leftThumbstickY = 0.0F;
    float rightThumbstickX = 0.0F, rightThumbstickY = 0.0F;
    bool leftTrigger = false, rightTrigger = false;
};

class Controller
{
public:
    using PauseHandler = std::function<void(Controller&)>;
    virtual ~Controller() = default;
    // Null when the controller lacks that profile.
    virtual const ExtendedGamepad* GetExtendedGamepad() const = 0;
    virtual const Gamepad* GetGamepad() const = 0;
    bool HasPauseHandler() const { return static_cast<bool>(m_PauseHandler); }
    void SetPauseHandler(PauseHandler handler) { m_PauseHandler = std::move(handler); }

protected:
    // The framework calls this when the pause button is pressed.
    void PressPause()
    {
        if (m_PauseHandler)
            m_PauseHandler(*this);
    }

private:
    PauseHandler m_PauseHandler;
};

class ControllerFramework
{
public:
    virtual ~ControllerFramework() = default;
    // The connected controllers now; valid until the next call.
    virtual std::vector<Controller*> Controllers() = 0;
};

// Chooses where the framework comes from: a factory returning null means none. The default
// has none; the windowed player installs the SDL2 framework; tests install a scripted one.
using ControllerFrameworkFactory = std::unique_ptr<ControllerFramework> (*)();
void SetControllerFrameworkFactory(ControllerFrameworkFactory factory);
// Runs the factory (null when there is no framework). The caller owns the result.
std::unique_ptr<ControllerFramework> LoadControllerFramework();

// Game controllers through SDL2's game-controller mapping; null when SDL2 cannot open its
// game-controller subsystem.
std::unique_ptr<ControllerFramework> CreateSdlControllerFramework();

} // namespace GameController
