#pragma once
// Our stand-in for the leaderboard service ("leaderboard" "1.0"), through the cloud stand-in
// for signed-in accounts. Submissions ("EM: 1") are base64url text of AES-128-CBC (PKCS#7)
// under the first 16 bytes of the SHA-1 of the caller's token, chained from a zero block;
// the stand-in deciphers them, reads the JSON items back to back and keeps each account's
// best points per level with the submitted properties:
//   POST score                         -> 200, 400 for a body it cannot read
//   GET  level-<L>                     -> {"scores":[own]} or 404
//   POST level-<L>/query {"ids"}       -> the listed accounts' scores
//   GET  level-<L>/query/top?amount=N  -> the best N
//   GET  level-<L>/match?amount=N[&offset=K] -> N scores around the caller's rank
// Answers carry {"accountId","score":{"points","ranking":{"rank"},...}}.

#include "tests/support/CloudTestService.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class LeaderboardTestService
{
public:
    explicit LeaderboardTestService(CloudTestService& cloud);

    struct Entry
    {
        int64_t points = 0;
        std::map<std::string, std::string> properties; // as submitted (JSON texts of values)
    };
    // Submissions received (deciphered items), in order, as "<account> <item JSON>".
    std::vector<std::string> Submissions() const;
    size_t SubmitRequests() const;
    // The deciphered text of every readable submission, whole and in order.
    std::vector<std::string> Plaintexts() const;
    // Answers 200 with this text, as it stands, to requests for a path below the service
    // (e.g. "level-9/query/top"), whatever their parameters.
    void SetAnswer(const std::string& path, const std::string& text);
    void Put(const std::string& level, const std::string& accountId, int64_t points);
    // Query bodies received, in order.
    std::vector<std::string> QueryBodies() const;
    std::vector<std::string> Queries() const; // request targets of the GET queries

    static std::string Decipher(const std::string& body, const std::string& token, bool* ok);

private:
    bool Handle(const HttpTestRequest& request, HttpTestResponse& response, const std::string& accountId);
    std::string ScoresJson(const std::string& level, const std::vector<std::string>& accounts) const;
    std::vector<std::string> Ranked(const std::string& level) const;

    mutable std::mutex m_Mutex;
    std::map<std::string, std::map<std::string, Entry>> m_Levels; // level -> account -> best
    std::vector<std::string> m_Submissions;
    size_t m_SubmitRequests = 0;
    std::vector<std::string> m_Plaintexts;
    std::map<std::string, std::string> m_Answers;
    std::vector<std::string> m_QueryBodies;
    std::vector<std::string> m_Queries;
};
