#include "platform/gamecontroller/ScriptedControllers.h"

namespace GameController
{
namespace
{
ScriptedControllers* s_Installed = nullptr;

// Hands out the installed framework without giving up its ownership.
class ScriptedFrameworkView final : public ControllerFramework
{
public:
    std::vector<Controller*> Controllers() override
    {
        return s_Installed != nullptr ? s_Installed->Controllers() : std::vector<Controller*>{};
    }
};
} // namespace

ScriptedController& ScriptedControllers::Plug()
{
    controllers.push_back(std::make_unique<ScriptedController>());
    return *controllers.back();
}

std::vector<Controller*> ScriptedControllers::Controllers()
{
    if (disconnectAfterCalls == 0 && !controllers.empty())
        controllers.pop_back();
    if (disconnectAfterCalls >= 0)
        --disconnectAfterCalls;
    std::vector<Controller*> list;
    for (const auto& controller : controllers)
        list.push_back(controller.get());
    return list;
}

ScriptedControllers& InstallScriptedControllers()
{
    static ScriptedControllers* current = nullptr;
    delete current;
    current = new ScriptedControllers();
    s_Installed = current;
    SetControllerFrameworkFactory([]() -> std::unique_ptr<ControllerFramework> {
        return std::make_unique<ScriptedFrameworkView>();
    });
    return *current;
}

void UninstallControllerFramework()
{
    s_Installed = nullptr;
    SetControllerFrameworkFactory(nullptr);
}

} // namespace GameController
