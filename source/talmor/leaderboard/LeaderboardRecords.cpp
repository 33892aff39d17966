#include "source/talmor/leaderboard/LeaderboardRecords.h"

#include "Basalt/source/util/AES.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/SHA1.h"

namespace bml
{

namespace
{
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

std::vector<unsigned char> scoresKey(const std::string& accessToken)
{
    const std::string digest = util::BaseN<1, 2>::decode(util::sha1Hex(accessToken));
    return std::vector<unsigned char>(digest.begin(), digest.begin() + 16);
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
    util::AES aes(scoresKey(m_AccessToken), util::AES::KEY_LENGTH_BITS_128, util::AES::PAD_MODE_PKCS7);
    std::vector<unsigned char> cipher;
    aes.encrypt(std::vector<unsigned char>(m_Plaintext.begin(), m_Plaintext.end()), cipher);
    return util::BaseN<3, 4>::encode(std::string(cipher.begin(), cipher.end()));
}

} // namespace bml
