/*
 * Shares one server request among all callers that ask while it runs. Start answers from the last
 * result if it is fresh, and otherwise adds the callback to pending and opens a connection unless
 * one is running. Each way a check can end goes through Finish, which stores the result with its
 * time and then answers everyone waiting.
 */
#include "game/cloud/content/OnlineCheck.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Time.h"
#include "platform/foundation/URLConnection.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <memory>

namespace
{
// The running check: native state only.
class CheckDelegate final : public Foundation::URLConnectionDelegate
{
public:
    void ConnectionDidReceiveResponse(Foundation::URLConnection& connection, const Foundation::URLResponse&) override
    {
        // The first response already proves the server reachable, so the body is not awaited.
        connection.Cancel();
        OnlineCheck::Finish(true);
    }
    void ConnectionDidFail(Foundation::URLConnection&, const std::string&) override { OnlineCheck::Finish(false); }
    void ConnectionDidFinishLoading(Foundation::URLConnection&) override { OnlineCheck::Finish(true); }
};

struct RunningCheck
{
    // Declared before the connection that is given it, so it is destroyed after that connection.
    CheckDelegate delegate;
    std::unique_ptr<Foundation::URLConnection> connection;
    bool running = false;
};

RunningCheck& Running()
{
    static RunningCheck running;
    return running;
}

void Answer(OnlineCheckCallback* callback, bool online)
{
    void* args[] = {&online};
    CloudDelegates::Raise(callback, args);
}
} // namespace

void OnlineCheck::Start(OnlineCheckCallback* callback)
{
    if (callback == nullptr)
        return;
    // A result stored at 100 s still answers at 110 s, but a request at 110.5 s asks the server
    // again.
    if (hasResult && ZozezEngine::Time::get_realtimeSinceStartup() - lastTime <= kCacheSeconds)
    {
        Answer(callback, lastResult);
        return;
    }
    pending = static_cast<OnlineCheckCallback*>(Managed::CombineDelegates(pending, callback));
    RunningCheck& running = Running();
    if (running.running)
        return;
    System::String* address = CloudServices::serverAddress;
    UIKit::Application* app = UIKit::Application::Shared();
    if (address == nullptr || address->Length() == 0 || app == nullptr)
    {
        // With nothing to ask, the callback just added is answered through Finish, so this offline
        // result is also kept for later requests.
        Finish(false);
        return;
    }
    Foundation::URLRequest request;
    request.url = Managed::ToUtf8(address);
    request.timeoutSeconds = kTimeoutSeconds;
    running.running = true;
    running.connection = Foundation::URLConnection::Start(request, running.delegate, app->GetMainRunLoop());
}

void OnlineCheck::RemoveCallback(OnlineCheckCallback* callback)
{
    pending = static_cast<OnlineCheckCallback*>(Managed::RemoveDelegate(pending, callback));
}

void OnlineCheck::Finish(bool online)
{
    RunningCheck& running = Running();
    running.running = false;
    // Released after this call returns: the connection may be the caller.
    if (running.connection != nullptr)
        if (UIKit::Application* app = UIKit::Application::Shared())
            app->GetMainRunLoop().DispatchAsync(
                [held = std::shared_ptr<Foundation::URLConnection>(std::move(running.connection))] {});
    // Still needed when there is no application: the connection was not moved out above.
    running.connection.reset();
    hasResult = true;
    lastResult = online;
    lastTime = ZozezEngine::Time::get_realtimeSinceStartup();
    OnlineCheckCallback* waiting = pending;
    // Cleared before the callbacks run, so one that calls Start again is not lost. It finds the
    // fresh result stored above and is answered at once.
    pending = nullptr;
    if (waiting != nullptr)
        Answer(waiting, online);
}

void OnlineCheck::Reset()
{
    RunningCheck& running = Running();
    if (running.connection != nullptr)
        running.connection->Cancel();
    running.connection.reset();
    running.running = false;
    pending = nullptr;
    hasResult = false;
    lastResult = false;
    lastTime = 0.0F;
}
