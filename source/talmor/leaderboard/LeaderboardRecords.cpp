#include "source/talmor/leaderboard/LeaderboardRecords.h"

#include "Basalt/source/util/AES.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/SHA1.h"
#include "source/talmor/core/Exception.h"

namespace bml
{

namespace
{
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}
} // namespace

const std::string& Leaderboard::Score::getProperty(const std::string& key) const
{
    auto found = m_Properties.find(key);
    return found == m_Properties.end() ? emptyText() : found->second;
}

std::string Leaderboard::Score::toJson() const
{
    util::JSON json;
    json["properties"] = util::JSON(m_Properties);
    json["points"] = m_Points;
    json["accountId"] = m_AccountId;
    json["level"] = m_Level;
    return json.toString();
}

Leaderboard::Score Leaderboard::Score::fromJson(const std::string& text)
{
    util::JSON json;
    json.parse(text);
    Score score(json.getString("level"), json.getString("accountId"));
    score.m_Points = json.getInt64("points");
    for (const auto& [key, value] : json.getObject("properties"))
        score.m_Properties[key] = value.getString();
    return score;
}

std::set<std::string> ScoresBody::getHeaders() const { return {"Content-type: application/json", "EM: 1"}; }

std::string ScoresBody::getContent() const
{
    util::AES aes(leaderboard::scoresKey(m_AccessToken), util::AES::KEY_LENGTH_BITS_128, util::AES::PAD_MODE_PKCS7,
                  Leaderboard::getScoresInitVector());
    std::vector<unsigned char> cipher;
    aes.encrypt(std::vector<unsigned char>(m_Plaintext.begin(), m_Plaintext.end()), cipher);
    return util::BaseN<3, 4>::encode(std::string(cipher.begin(), cipher.end()));
}

namespace leaderboard
{

std::vector<unsigned char> scoresKey(const std::string& accessToken)
{
    const std::string digest = util::BaseN<1, 2>::decode(util::sha1Hex(accessToken));
    return std::vector<unsigned char>(digest.begin(), digest.begin() + 16);
}

util::JSON scoreToSubmitJson(const Leaderboard::Score& score)
{
    // The points first: a property of that name takes their place.
    util::JSON inner;
    inner["points"] = score.getPoints();
    for (const auto& [key, value] : score.getProperties())
        inner[key] = value;
    util::JSON item;
    item["level"] = score.getLevel();
    item["score"] = inner;
    return item;
}

std::string submissionPlaintext(const Queue& queue)
{
    std::string text;
    for (const ScoreToSend& entry : queue)
        text += scoreToSubmitJson(entry.score).toString();
    return text;
}

Leaderboard::Result resultFromJson(const util::JSON& element, const std::string& level)
{
    Leaderboard::Score score(level, element.getString("accountId"));
    int32_t rank = -1;
    for (const auto& [key, value] : element.getObject())
    {
        if (key != "score")
            continue;
        for (const auto& [name, member] : value.getObject())
        {
            if (name == "points")
                score.setPoints(member.getInt64());
            else if (name == "ranking")
                rank = member.getInt("rank");
            else if (member.isNumber())
                score.setProperty(name, member.toString());
        }
    }
    return Leaderboard::Result(rank, score);
}

std::vector<Leaderboard::Result> parseResults(const std::string& text, const std::string& level)
{
    try
    {
        util::JSON json;
        json.parse(text);
        std::vector<Leaderboard::Result> results;
        for (const util::JSON& element : json.getArray("scores"))
            results.push_back(resultFromJson(element, level));
        return results;
    }
    catch (const util::JSON::JSONException& e)
    {
        throw Exception(e.what(), -2);
    }
}

Leaderboard::Result parseResult(const std::string& text, const std::string& level, bool* found)
{
    try
    {
        util::JSON json;
        json.parse(text);
        const util::JSON::Array& scores = json.getArray("scores");
        *found = !scores.empty();
        return scores.empty() ? Leaderboard::Result() : resultFromJson(scores.front(), level);
    }
    catch (const util::JSON::JSONException& e)
    {
        throw Exception(e.what(), -2);
    }
}

util::JSON stateToJson(const Queue& queue, const Cache& cache)
{
    util::JSON::Array toSend;
    for (const ScoreToSend& entry : queue)
    {
        util::JSON item;
        item["score"] = entry.score.toJson();
        toSend.push_back(item);
    }
    util::JSON::Array cached;
    for (const auto& [key, result] : cache)
    {
        util::JSON item;
        item["rank"] = result.getRank();
        item["score"] = result.getScore().toJson();
        cached.push_back(item);
    }
    util::JSON state;
    state["scoresToSend"] = toSend;
    state["cachedScores"] = cached;
    return state;
}

void stateFromJson(const util::JSON& state, Queue& queue, Cache& cache)
{
    for (const util::JSON& item : state.getArray("scoresToSend"))
        queue.push_back({Leaderboard::Score::fromJson(item.getString("score")), {}, {}});
    for (const util::JSON& item : state.getArray("cachedScores"))
    {
        const Leaderboard::Score score = Leaderboard::Score::fromJson(item.getString("score"));
        cache.emplace("level-" + score.getLevel(), Leaderboard::Result(item.getInt("rank"), score));
    }
}

} // namespace leaderboard
} // namespace bml
