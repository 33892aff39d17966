/*
 * Holds the data behind scores and results, turns a score into JSON text and back, and enciphers
 * the text of a scores request. Score and Result each own a heap-allocated Impl that every
 * constructor creates; as copies are declared and moves are not, the pointer is never null. A
 * scores body keeps only references to its text and token, and enciphers them when getContent is
 * called, so both strings must still exist then.
 */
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
    // Static, so that getProperty can return a reference that stays valid when the key is absent.
    static const std::string empty;
    return empty;
}

std::vector<unsigned char> scoresKey(const std::string& accessToken)
{
    // SHA-1 gives 40 hex digits and two digits decode to one byte, so the digest has 20 bytes; the
    // 16 kept make a 128-bit key.
    const std::string digest = util::BaseN<1, 2>::decode(util::sha1Hex(accessToken));
    return std::vector<unsigned char>(digest.begin(), digest.begin() + 16);
}
} // namespace

struct Leaderboard::Score::Impl
{
    std::map<std::string, std::string> properties;
    std::string level;
    std::string accountId;
    // Until points are set they are -1, which compares below a score of 0.
    int64_t points = -1;
};

Leaderboard::Score::Score() : m_Impl(std::make_unique<Impl>()) {}

Leaderboard::Score::Score(const std::string& level) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->level = level;
}

Leaderboard::Score::Score(const std::string& level, const std::string& accountId) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->level = level;
    m_Impl->accountId = accountId;
}

Leaderboard::Score::Score(const Score& other) : m_Impl(std::make_unique<Impl>(*other.m_Impl)) {}

// Copies into the existing Impl instead of replacing it, so references taken from getLevel or
// getAccountId stay bound and show the new values.
Leaderboard::Score& Leaderboard::Score::operator=(const Score& other)
{
    *m_Impl = *other.m_Impl;
    return *this;
}

Leaderboard::Score::~Score() = default;

const std::string& Leaderboard::Score::getLevel() const { return m_Impl->level; }
const std::string& Leaderboard::Score::getAccountId() const { return m_Impl->accountId; }
int64_t Leaderboard::Score::getPoints() const { return m_Impl->points; }
void Leaderboard::Score::setPoints(int64_t points) { m_Impl->points = points; }
const std::map<std::string, std::string>& Leaderboard::Score::getProperties() const { return m_Impl->properties; }
std::map<std::string, std::string>& Leaderboard::Score::getProperties() { return m_Impl->properties; }

const std::string& Leaderboard::Score::getProperty(const std::string& key) const
{
    auto found = m_Impl->properties.find(key);
    return found == m_Impl->properties.end() ? emptyText() : found->second;
}

void Leaderboard::Score::setProperty(const std::string& key, const std::string& value)
{
    m_Impl->properties[key] = value;
}

bool Leaderboard::Score::hasProperty(const std::string& key) const { return m_Impl->properties.count(key) != 0; }

std::string Leaderboard::Score::toJson() const
{
    util::JSON json;
    json["properties"] = util::JSON(m_Impl->properties);
    json["points"] = m_Impl->points;
    json["accountId"] = m_Impl->accountId;
    json["level"] = m_Impl->level;
    return json.toString();
}

// Reads back what toJson writes. An error in any member leaves by exception, so no half-filled
// score is returned.
Leaderboard::Score Leaderboard::Score::fromJson(const std::string& text)
{
    util::JSON json;
    json.parse(text);
    Score score(json.getString("level"), json.getString("accountId"));
    score.m_Impl->points = json.getInt64("points");
    for (const auto& [key, value] : json.getObject("properties"))
        score.m_Impl->properties[key] = value.getString();
    return score;
}

struct Leaderboard::Result::Impl
{
    Score score;
    int32_t rank = -1;
};

Leaderboard::Result::Result() : m_Impl(std::make_unique<Impl>()) {}

// The braces fill Impl in field order, score before rank, the reverse of the parameters.
Leaderboard::Result::Result(int32_t rank, const Score& score) : m_Impl(std::make_unique<Impl>(Impl{score, rank})) {}

Leaderboard::Result::Result(const Result& other) : m_Impl(std::make_unique<Impl>(*other.m_Impl)) {}

Leaderboard::Result& Leaderboard::Result::operator=(const Result& other)
{
    *m_Impl = *other.m_Impl;
    return *this;
}

Leaderboard::Result::~Result() = default;

int32_t Leaderboard::Result::getRank() const { return m_Impl->rank; }
const Leaderboard::Score& Leaderboard::Result::getScore() const { return m_Impl->score; }

std::set<std::string> ScoresBody::getHeaders() const { return {"Content-type: application/json", "EM: 1"}; }

std::string ScoresBody::getContent() const
{
    // PKCS7 always adds padding: 20 bytes of text become 32, and 32 become 48.
    util::AES aes(scoresKey(m_AccessToken), util::AES::KEY_LENGTH_BITS_128, util::AES::PAD_MODE_PKCS7);
    std::vector<unsigned char> cipher;
    aes.encrypt(std::vector<unsigned char>(m_Plaintext.begin(), m_Plaintext.end()), cipher);
    return util::BaseN<3, 4>::encode(std::string(cipher.begin(), cipher.end()));
}

} // namespace bml
