#include "platform/gamecontroller/GameController.h"

namespace GameController
{
namespace
{
ControllerFrameworkFactory s_Factory = nullptr;
} // namespace

void SetControllerFrameworkFactory(ControllerFrameworkFactory factory)
{
    s_Factory = factory;
}

std::unique_ptr<ControllerFramework> LoadControllerFramework()
{
    return s_Factory != nullptr ? s_Factory() : nullptr;
}

} // namespace GameController
