// The SDK's managed calls under the names the game's callers give them: each one is the
// call it forwards to, with that call's checks and its pending-exception test.

#include "bindings/managed/BmlModule.h"

namespace Bml
{
System::String* Cloud::get_ProductionServer()
{
    return GetServerUrl();
}

void Analytics::LogEvent(System::String* name, StringDict* parameters)
{
    Log(name, parameters);
}

void Analytics::LogEvent(System::String* name)
{
    Log(name);
}

// The identity's login screen and nick-name check, and the friends cache's refresh, under
// their entry points' names.
void Identity::ShowLoginUI(int32_t view, System::Delegate* onSuccess, System::Delegate* onError)
{
    LoginWithUI(view, onSuccess, onError);
}

void Identity::ValidateNickName(System::String* nickName, bool checkUnique, System::Delegate* onResult,
                                System::Delegate* onError)
{
    ValidateNickname(nickName, checkUnique, onResult, onError);
}

void FriendsCache::Initialize(System::Delegate* callback)
{
    Refresh(callback);
}

void SetDefaultPaths(System::String* publisherName, System::String* productName)
{
    Cloud::Initialize(publisherName, productName);
}

void InstallConsoleLogger()
{
    Cloud::EnableStdoutLogging();
}

void Suspend()
{
    Cloud::OnPause();
}

void Resume()
{
    Cloud::OnResume();
}

} // namespace Bml
