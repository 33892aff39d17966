#pragma once
// The process-wide state of the scripts' user-authorization requests (camera and
// microphone), and the dialog object that asks the user while a request is open.
//
// Linux has no capture permission system, so both modes start granted, as on a
// system without the permission model; a script's request still runs the dialog.

#include <cstdint>

class AsyncOperation;

enum UserAuthorizationMode : uint32_t
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2,
};

// How the dialog object is made and found without depending on the object model;
// the object model registers these at start-up.
struct UserAuthorizationObjectHooks
{
    // Creates an active game object with the given name and components (null-terminated
    // class names, in order); returns its instance identifier, 0 on failure.
    int (*createGameObject)(const char* name, const char* const* componentClassNames) = nullptr;
    // Destroys a game object with its components; a stale identifier does nothing.
    void (*destroyObject)(int instanceID) = nullptr;
    // The first component of exactly that class, or null.
    void* (*queryComponentExact)(int instanceID, int classID) = nullptr;
};

// The scripting side opens a request by setting the requested modes and the
// operation it waits on (whose reference passes to the manager).
struct UserAuthorizationManager
{
    // While a request is open, the dialog's script behaviour (its game object made on first
    // need); otherwise null, with a dialog that still exists destroyed.
    void* GetDialogBehaviour();

    uint32_t authorizedModes = kUserAuthorizationWebCam | kUserAuthorizationMicrophone;
    // Non-zero while a request waits for the user's answer.
    uint32_t requestedModes = 0;
    AsyncOperation* pendingOperation = nullptr;
    // Instance identifier of the dialog game object; 0 when none.
    int dialogObject = 0;
};

UserAuthorizationManager& GetUserAuthorizationManager();
// The request record under the names the GUI dispatcher uses.
using AuthorizationRequestState = UserAuthorizationManager;
inline AuthorizationRequestState& GetAuthorizationRequestState() { return GetUserAuthorizationManager(); }
void RegisterUserAuthorizationObjectHooks(const UserAuthorizationObjectHooks& hooks);

// The dialog's answer: adds the requested modes when granted, clears the request and
// completes and releases the pending operation. `remember` is not used.
void ReplyToUserAuthorizationRequest(bool granted, bool remember);
uint32_t GetUserAuthorizationRequestMode();

// Called by the immediate-mode GUI once per frame before its events: creates the
// dialog object while a request is open and destroys it afterwards. Returns the
// dialog's script behaviour, or null.
void* UpdateUserAuthorizationDialog();
