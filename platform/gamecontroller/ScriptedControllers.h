#pragma once
// A controller framework whose controllers a test plugs in, moves and presses. Install
// with InstallScriptedControllers; the returned object stays valid until it is replaced.

#include "platform/gamecontroller/GameController.h"

#include <optional>

namespace GameController
{

class ScriptedController : public Controller
{
public:
    std::optional<ExtendedGamepad> extended;
    std::optional<Gamepad> standard;

    const ExtendedGamepad* GetExtendedGamepad() const override { return extended ? &*extended : nullptr; }
    const Gamepad* GetGamepad() const override
    {
        if (extended)
            return &*extended;
        return standard ? &*standard : nullptr;
    }
    void PressPauseButton() { PressPause(); }
};

class ScriptedControllers : public ControllerFramework
{
public:
    std::vector<std::unique_ptr<ScriptedController>> controllers;
    // Controllers() drops the last controller after this many calls (negative: never),
    // as a controller unplugged while the list is walked.
    int disconnectAfterCalls = -1;

    ScriptedController& Plug();
    std::vector<Controller*> Controllers() override;
};

// Makes LoadControllerFramework hand out one scripted framework and returns it.
ScriptedControllers& InstallScriptedControllers();
// Back to no framework.
void UninstallControllerFramework();

} // namespace GameController
