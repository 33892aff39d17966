#pragma once
// bml::Leaderboard: one leaderboard per game level. Submits the player's scores (queued, kept
// across restarts per account and sent again before every later operation until the service
// takes them), fetches the player's own result (cached per level for when the service cannot
// be reached), the results of given accounts or friends, the top results and a matchmaking
// list. Every operation returns at once; callbacks arrive on the thread that pumps the SDK.
// The identity must outlive the object.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bml
{

class Identity;

class Leaderboard
{
public:
    class Score
    {
    public:
        Score() = default;
        explicit Score(const std::string& level) : m_Level(level) {}
        Score(const std::string& level, const std::string& accountId) : m_Level(level), m_AccountId(accountId) {}

        const std::string& getLevel() const { return m_Level; }
        const std::string& getAccountId() const { return m_AccountId; }
        int64_t getPoints() const { return m_Points; }
        void setPoints(int64_t points) { m_Points = points; }
        const std::map<std::string, std::string>& getProperties() const { return m_Properties; }
        std::map<std::string, std::string>& getProperties() { return m_Properties; }
        // An empty text for an absent key.
        const std::string& getProperty(const std::string& key) const;
        void setProperty(const std::string& key, const std::string& value) { m_Properties[key] = value; }
        bool hasProperty(const std::string& key) const { return m_Properties.count(key) != 0; }

        // Scores compare by their points alone.
        bool operator==(const Score& other) const { return m_Points == other.m_Points; }
        bool operator!=(const Score& other) const { return m_Points != other.m_Points; }
        bool operator<(const Score& other) const { return m_Points < other.m_Points; }
        bool operator<=(const Score& other) const { return m_Points <= other.m_Points; }
        bool operator>(const Score& other) const { return m_Points > other.m_Points; }
        bool operator>=(const Score& other) const { return m_Points >= other.m_Points; }

        std::string toJson() const;
        // util::JSON errors for a text without all four members.
        static Score fromJson(const std::string& text);

    private:
        std::map<std::string, std::string> m_Properties;
        std::string m_Level;
        std::string m_AccountId;
        int64_t m_Points = -1;
    };

    class Result
    {
    public:
        Result() = default;
        Result(int32_t rank, const Score& score) : m_Score(score), m_Rank(rank) {}
        int32_t getRank() const { return m_Rank; }
        const Score& getScore() const { return m_Score; }

    private:
        Score m_Score;
        int32_t m_Rank = -1;
    };

    enum ErrorCode : int32_t
    {
        NotFound = 0,
        InvalidRequest = 1,
        NetworkError = 2,
        OtherError = 3,
    };

    using SuccessCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorCode)>;
    using ResultCallback = std::function<void(const Result&)>;
    using ResultsCallback = std::function<void(const std::vector<Result>&)>;

    // Throws bml::Exception "Leaderboard::Leaderboard: Invalid 'identity' argument." for null.
    explicit Leaderboard(Identity* identity);
    // Waits for a running job, then saves the queue and cache.
    ~Leaderboard();
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;

    void submitScore(const Score& score, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void submitScores(const std::vector<Score>& scores, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void fetchScore(const std::string& level, const ResultCallback& onSuccess, const ErrorCallback& onError);
    void fetchScores(const std::vector<std::string>& accountIds, const std::string& level,
                     const ResultsCallback& onSuccess, const ErrorCallback& onError);
    void matchmake(const std::string& level, int32_t offset, uint32_t amount, const ResultsCallback& onSuccess,
                   const ErrorCallback& onError);
    void fetchTopScores(const std::string& level, uint32_t amount, const ResultsCallback& onSuccess,
                        const ErrorCallback& onError);

    class Impl;

private:
    Impl* m_Impl;
};

} // namespace bml
