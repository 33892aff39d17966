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
#include <memory>
#include <string>
#include <vector>

namespace bml
{

class Identity;

class Leaderboard
{
public:
    // A value with a private implementation: copies are deep, assignment replaces all four fields.
    class Score
    {
    public:
        Score();
        explicit Score(const std::string& level);
        Score(const std::string& level, const std::string& accountId);
        Score(const Score& other);
        Score& operator=(const Score& other);
        ~Score();

        const std::string& getLevel() const;
        const std::string& getAccountId() const;
        int64_t getPoints() const;
        void setPoints(int64_t points);
        const std::map<std::string, std::string>& getProperties() const;
        std::map<std::string, std::string>& getProperties();
        // An empty text for an absent key.
        const std::string& getProperty(const std::string& key) const;
        void setProperty(const std::string& key, const std::string& value);
        bool hasProperty(const std::string& key) const;

        // Scores compare by their points alone.
        bool operator==(const Score& other) const { return getPoints() == other.getPoints(); }
        bool operator!=(const Score& other) const { return getPoints() != other.getPoints(); }
        bool operator<(const Score& other) const { return getPoints() < other.getPoints(); }
        bool operator<=(const Score& other) const { return getPoints() <= other.getPoints(); }
        bool operator>(const Score& other) const { return getPoints() > other.getPoints(); }
        bool operator>=(const Score& other) const { return getPoints() >= other.getPoints(); }

        std::string toJson() const;
        // util::JSON errors for a text without all four members.
        static Score fromJson(const std::string& text);

        struct Impl;

    private:
        std::unique_ptr<Impl> m_Impl;
    };

    // A value with a private implementation: a score and its rank (-1: none).
    class Result
    {
    public:
        Result();
        Result(int32_t rank, const Score& score);
        Result(const Result& other);
        Result& operator=(const Result& other);
        ~Result();
        int32_t getRank() const;
        const Score& getScore() const;

        struct Impl;

    private:
        std::unique_ptr<Impl> m_Impl;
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
