#pragma once
// Our stand-in for the microblogging network's REST service: HTTPS on 127.0.0.1 with the
// test authority's certificate. Every request must carry a valid OAuth 1.0 HMAC-SHA1
// Authorization header for the consumer and (except the request-token step) a known
// account token; a bad one answers 401. Routes:
//   POST /oauth/request_token  (x_auth_mode=reverse_auth, no token) -> reverse-auth parameters
//   POST /oauth/access_token   (x_reverse_auth_target, x_reverse_auth_parameters)
//        -> "oauth_token=...&oauth_token_secret=...&user_id=...&screen_name=..."
//   POST /1.1/statuses/update.json (status) -> {"id": <64-bit>, "id_str": "..."};
//        a repeated status -> 403 {"errors":[{"code":187,...}]}
//   GET  /1.1/friends/ids.json (cursor) -> {"ids":[...],"next_cursor":...}, pages of
//        the account's friend list
// A path can be made silent (no answer until the request times out) or forced to a status
// and body.

#include "tests/support/HttpTestServer.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class MicroblogTestService
{
public:
    struct Account
    {
        std::string token;
        std::string tokenSecret;
        std::string userId;
        std::string screenName;
        std::vector<std::string> friendIds;
        // The access token the reverse authentication hands the application.
        std::string appToken;
    };

    MicroblogTestService(std::string consumerKey, std::string consumerSecret);
    // The server goes first: a late request must not reach members already destroyed.
    ~MicroblogTestService() { m_Server.Stop(); }

    std::string BaseAddress() const { return m_Server.Url(""); }
    void AddAccount(const Account& account);
    // Ids per friends page (5000 by default).
    void SetPageSize(size_t size) { m_PageSize = size; }
    // Answers every request of the path with the status and body.
    void SetStatus(const std::string& path, int status,
                   const std::string& body = "{\"errors\":[{\"code\":88,\"message\":\"forced\"}]}");
    void SetSilent(const std::string& path, int milliseconds);

    std::vector<std::string> Statuses() const;
    // The cursor of each friends request, in order.
    std::vector<std::string> Cursors() const;
    size_t Count(const std::string& path) const;
    size_t RejectedSignatures() const;
    HttpTestServer& Server() { return m_Server; }

private:
    void Handle(const HttpTestRequest& request, HttpTestResponse& response);
    // The account whose token signed the request (null for none or a bad signature).
    const Account* Verify(const HttpTestRequest& request, bool tokenRequired, bool& valid);

    HttpTestServer m_Server;
    std::string m_ConsumerKey;
    std::string m_ConsumerSecret;
    mutable std::mutex m_Mutex;
    std::vector<Account> m_Accounts;
    std::map<std::string, std::pair<int, std::string>> m_Forced;
    std::map<std::string, int> m_Silent;
    std::map<std::string, size_t> m_Counts;
    std::vector<std::string> m_Statuses;
    std::set<std::string> m_Posted;
    std::vector<std::string> m_Cursors;
    size_t m_Rejected = 0;
    size_t m_PageSize = 5000;
    uint64_t m_NextPostId = 1234567890123456789ULL;
};
