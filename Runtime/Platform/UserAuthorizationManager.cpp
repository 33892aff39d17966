#include "Runtime/Platform/UserAuthorizationManager.h"

#include "Runtime/Platform/AsyncOperationHooks.h"
#include "Runtime/Platform/PlatformNames.h"

namespace
{
UserAuthorizationObjectHooks gObjectHooks;
} // namespace

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}

void RegisterUserAuthorizationObjectHooks(const UserAuthorizationObjectHooks& hooks)
{
    gObjectHooks = hooks;
}

void ReplyToUserAuthorizationRequest(bool granted, bool /*remember*/)
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    if (granted)
        manager.authorizedModes |= manager.requestedModes;
    manager.requestedModes = 0;
    AsyncOperation* operation = manager.pendingOperation;
    manager.pendingOperation = nullptr;
    CompleteAndReleaseAsyncOperation(operation);
}

uint32_t GetUserAuthorizationRequestMode()
{
    return GetUserAuthorizationManager().requestedModes;
}

void* UpdateUserAuthorizationDialog()
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    if (manager.requestedModes == 0)
    {
        if (manager.dialogObject != 0)
        {
            if (gObjectHooks.destroyObject != nullptr)
                gObjectHooks.destroyObject(manager.dialogObject);
            manager.dialogObject = 0;
        }
        return nullptr;
    }
    if (manager.dialogObject == 0)
    {
        if (gObjectHooks.createGameObject == nullptr)
            return nullptr;
        manager.dialogObject =
            gObjectHooks.createGameObject("", PlatformNames::kUserAuthorizationDialogComponents);
        if (manager.dialogObject == 0)
            return nullptr;
    }
    if (gObjectHooks.queryComponentExact == nullptr)
        return nullptr;
    return gObjectHooks.queryComponentExact(manager.dialogObject, PlatformNames::kMonoBehaviourClassID);
}

void* UserAuthorizationManager::GetDialogBehaviour()
{
    return UpdateUserAuthorizationDialog();
}
