#pragma once
// Our stand-in for the social network's graph service: HTTPS on 127.0.0.1 with the test
// authority's certificate. It answers the client's login dialog for one user (a bearer
// token), the permission dialog, "me", the feed and score posts, friend pages with an
// "after" cursor, and the requests dialog. Graph calls need the token it handed out.
//   POST /dialog/oauth (client_id, scope)      -> access_token=...&granted_scopes=...
//   POST /dialog/permissions (scope)           -> granted_scopes=...
//   GET  /me                                   -> {"id","name","username"}
//   POST /me/feed                              -> {"id": "<user>_<n>"}
//   POST /me/scores                            -> {"success": true} (no post id)
//   GET  /me/friends (limit, after)            -> {"data":[...],"paging":{"cursors":{"after"},"next"}}
//   POST /dialog/apprequests                   -> completed=true&result_url=...

#include "tests/support/HttpTestServer.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class GraphTestService
{
public:
    GraphTestService(std::string appId, std::string userId, std::string token);
    // The server goes first: a late request must not reach members already destroyed.
    ~GraphTestService()
    {
        ReleaseAnswers();
        m_Server.Stop();
    }

    std::string BaseAddress() const { return m_Server.Url(""); }
    void SetFriends(size_t count) { m_FriendCount = count; }
    // A friends page holds at most this many entries, whatever limit was asked (0: no cap).
    void SetFriendsPageCap(size_t cap) { m_FriendsPageCap = cap; }
    void RefuseLogin(bool refuse) { m_RefuseLogin = refuse; }
    void RefusePublishing(bool refuse) { m_RefusePublish = refuse; }
    // The requests dialog: dismissed, or completed with this result URL.
    void SetDialogResult(bool completed, const std::string& resultUrl);

    // While held, each request waits unanswered until the release.
    void HoldAnswers();
    void ReleaseAnswers();
    // Waits (up to a generous limit) until this many requests are held; false if they are not.
    bool WaitUntilHeld(size_t count);

    // Form fields (or query fields for GET) received per path, in order.
    std::vector<std::map<std::string, std::string>> Fields(const std::string& path) const;
    // The field names of each request per path as they came, a repeated name each time.
    std::vector<std::vector<std::string>> FieldNames(const std::string& path) const;
    size_t Unauthorised() const;

private:
    void Handle(const HttpTestRequest& request, HttpTestResponse& response);

    HttpTestServer m_Server;
    std::string m_AppId;
    std::string m_UserId;
    std::string m_Token;
    mutable std::mutex m_Mutex;
    std::map<std::string, std::vector<std::map<std::string, std::string>>> m_Fields;
    std::map<std::string, std::vector<std::vector<std::string>>> m_FieldNames;
    size_t m_FriendCount = 3;
    size_t m_FriendsPageCap = 0;
    size_t m_Unauthorised = 0;
    size_t m_Posts = 0;
    std::mutex m_HoldMutex;
    std::condition_variable m_HoldChanged;
    bool m_Holding = false;
    size_t m_Held = 0;
    bool m_RefuseLogin = false;
    bool m_RefusePublish = false;
    bool m_DialogCompleted = true;
    std::string m_DialogResult = "fbconnect://success?request=1234";
};
