#pragma once
// The leaderboard's records: the request, the enciphered scores body (under the first 16
// bytes of the SHA-1 of the access token; the service derives the same) and the queue and
// cache entries. The readers and writers of the service's texts belong to Leaderboard::Impl.

#include "source/talmor/core/Request.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/leaderboard/Leaderboard.h"

#include <map>
#include <string>
#include <vector>

namespace bml
{

class LeaderboardRequest : public ServiceRequest
{
public:
    explicit LeaderboardRequest(const std::string& path) : ServiceRequest("leaderboard", "1.0", path) {}
};

class ScoresBody : public Body
{
public:
    ScoresBody(const std::string& plaintext, const std::string& accessToken)
        : m_Plaintext(plaintext), m_AccessToken(accessToken)
    {
    }
    std::set<std::string> getHeaders() const override;
    std::string getContent() const override;

private:
    const std::string& m_Plaintext;
    const std::string& m_AccessToken;
};

namespace leaderboard
{

struct ScoreToSend
{
    Leaderboard::Score score;
    Leaderboard::SuccessCallback onSuccess;
    Leaderboard::ErrorCallback onError;
};
using Queue = std::vector<ScoreToSend>;
using Cache = std::map<std::string, Leaderboard::Result>;

} // namespace leaderboard
} // namespace bml
