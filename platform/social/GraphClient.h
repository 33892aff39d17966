#pragma once
// The social network's client as this platform offers it: the active session (login
// state, permissions, access token, opened URLs), graph requests to the network's graph
// endpoint, and the modal dialogs, all over HTTPS. The login dialog is answered by the
// network's service (the platform shows no web page of its own). The graph base URL and
// the application id are settings; tokens are never logged. Answers run on a thread of
// their own.

#include "platform/social/OAuth1.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace SocialKit
{

struct GraphSettings
{
    // "https://host[:port]"; empty: no network configured, the session never opens.
    std::string graphBase;
    // The application's id at the network ("FacebookAppID"); its URL scheme is "fb" + id.
    std::string appId;
    // The client's version text (compatibility checks read it).
    std::string version = "3.14.0/linux";
    long timeoutMilliseconds = 20000;
};
GraphSettings& Graph();

struct GraphResponse
{
    int status = 0;
    std::string body;
    // Empty unless the request failed, or the network answered outside 200 to 299.
    std::string error;
};

// Session states the handler hears: open, and the failed login.
constexpr int kSessionStateOpen = 0x200;
constexpr int kSessionStateClosedLoginFailed = 257;
constexpr int kSessionStateClosed = 258;

class GraphSession
{
public:
    using StateHandler = std::function<void(int state, const std::string& error)>;

    static GraphSession& Active();

    bool IsOpen() const;
    std::string AccessToken() const;
    std::vector<std::string> Permissions() const;
    // Opens with the read permissions: with the token a closed session kept, at once and
    // without the dialog; else through the login dialog when allowed to show it. The
    // handler hears each state.
    void Open(const std::vector<std::string>& permissions, bool allowLoginUI, StateHandler handler);
    void RequestNewPublishPermissions(const std::vector<std::string>& permissions, int audience,
                                      std::function<void(const std::string& error)> handler);
    // Closes; the token and permissions stay for a later open.
    void Close();
    void CloseAndClearTokenInformation();
    // True for "fb<appId>://authorize#access_token=...": the dialog's answer by URL.
    bool HandleOpenURL(const std::string& url);
    void HandleDidBecomeActive() {}

private:
    mutable std::mutex m_Mutex;
    bool m_Open = false;
    std::string m_Token;
    std::vector<std::string> m_Permissions;
};

// A graph request with the session's token; the handler runs on a thread of its own.
void StartGraphRequest(const std::string& method, const std::string& path, const OAuthParameters& parameters,
                       std::function<void(const GraphResponse& response)> handler);
// A modal dialog ("apprequests"): the network's answer is the dialog's result URL, or
// completed false when the user dismissed it.
void PresentDialog(const std::string& dialog, const OAuthParameters& parameters,
                   std::function<void(bool completed, const std::string& resultUrl, const std::string& error)> handler);

} // namespace SocialKit
