#include "tests/support/LeaderboardTestService.h"

#include "Basalt/source/util/JSON.h"
#include "tests/support/FlowTestService.h"
#include "source/talmor/leaderboard/LeaderboardRecords.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr const char* kScorePrefix = "/leaderboard/1.0/";

// Gathers six bits per character and emits a byte whenever eight are waiting: "TWE" gives 19, 22
// and 4, thus the bytes 77 and 97 ("Ma"), and the two bits left over are dropped. Old bits may run
// off the top of the buffer, as fewer than eight are still unread between characters. Stops at the
// first '='. ok is written only on failure, so the caller sets it to true beforehand.
std::string Base64UrlDecode(const std::string& text, bool* ok)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text)
    {
        if (c == '=')
            break;
        const size_t value = alphabet.find(c);
        if (value == std::string::npos)
        {
            *ok = false;
            return "";
        }
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

void ScoreAnswer(HttpTestResponse& response, int status, const std::string& text)
{
    response.status = status;
    response.reason = status == 200 ? "OK" : "Refused";
    response.SetText(text);
}

std::string Parameter(const std::string& target, const std::string& name)
{
    const size_t question = target.find('?');
    if (question == std::string::npos)
        return "";
    // The added '&' lets the first parameter match like the later ones and keeps a name from
    // matching the tail of a longer one. For "?amount=3&offset=-1" the value of amount begins at 8
    // and ends before the '&' at 9. With no further '&' the length is huge and substr stops at the
    // end of the text.
    const std::string query = "&" + target.substr(question + 1);
    const size_t at = query.find("&" + name + "=");
    if (at == std::string::npos)
        return "";
    const size_t begin = at + name.size() + 2;
    return query.substr(begin, query.find('&', begin) - begin);
}

} // namespace

LeaderboardTestService::LeaderboardTestService(CloudTestService& cloud)
{
    // The handler keeps a pointer to this object, which therefore has to outlive the last request
    // the cloud passes on.
    cloud.AddServiceHandler([this](const HttpTestRequest& request, HttpTestResponse& response,
                                   const std::string& accountId) { return Handle(request, response, accountId); });
}

std::string LeaderboardTestService::Decipher(const std::string& body, const std::string& token, bool* ok)
{
    *ok = true;
    const std::string cipher = Base64UrlDecode(body, ok);
    if (!*ok)
        return "";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const unsigned char zeroIv[16] = {};
    EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, digest, zeroIv);
    // Decryption may write up to a block more than it was given, hence 16 spare bytes. The final
    // step appends after the first length bytes and fails on bad padding or a text that is not
    // whole blocks; the result is then empty.
    std::string plain(cipher.size() + 16, '\0');
    int length = 0;
    int last = 0;
    *ok = EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &length,
                            reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size())) ==
              1 &&
          EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + length, &last) == 1;
    EVP_CIPHER_CTX_free(context);
    plain.resize(*ok ? static_cast<size_t>(length + last) : 0);
    return plain;
}

std::vector<std::string> LeaderboardTestService::Submissions() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Submissions;
}

size_t LeaderboardTestService::SubmitRequests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_SubmitRequests;
}

std::vector<std::string> LeaderboardTestService::Plaintexts() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Plaintexts;
}

void LeaderboardTestService::SetAnswer(const std::string& path, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Answers[path] = text;
}

// Overwrites the points even with lower ones, unlike a submission, and leaves the entry's
// properties alone.
void LeaderboardTestService::Put(const std::string& level, const std::string& accountId, int64_t points)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Levels[level][accountId].points = points;
}

std::vector<std::string> LeaderboardTestService::QueryBodies() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_QueryBodies;
}

std::vector<std::string> LeaderboardTestService::Queries() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Queries;
}

// Call with m_Mutex held. Ids leave the map in ascending order and the sort is stable, so ties
// stay in id order: a with 10, b and c with 30 give b, c, a. An unknown level gives an empty list.
std::vector<std::string> LeaderboardTestService::Ranked(const std::string& level) const
{
    std::vector<std::string> ids;
    auto found = m_Levels.find(level);
    if (found == m_Levels.end())
        return ids;
    for (const auto& [id, entry] : found->second)
        ids.push_back(id);
    const auto& entries = found->second;
    std::stable_sort(ids.begin(), ids.end(),
                     [&](const std::string& a, const std::string& b) { return entries.at(a).points > entries.at(b).points; });
    return ids;
}

// Keeps the order of accounts but takes each rank from the whole level, so asking for the third
// best alone still reports rank 3. Accounts without a score are left out, which also keeps at()
// from throwing for an unknown level.
std::string LeaderboardTestService::ScoresJson(const std::string& level, const std::vector<std::string>& accounts) const
{
    const std::vector<std::string> ranked = Ranked(level);
    util::JSON::Array scores;
    for (const std::string& id : accounts)
    {
        auto rank = std::find(ranked.begin(), ranked.end(), id);
        if (rank == ranked.end())
            continue;
        const Entry& entry = m_Levels.at(level).at(id);
        util::JSON score;
        for (const auto& [key, text] : entry.properties)
        {
            // The reader takes arrays and objects only: the value goes in and out of a list.
            util::JSON list;
            list.parse("[" + text + "]");
            score[key] = list.getArray().front();
        }
        score["points"] = entry.points;
        score["ranking"]["rank"] = static_cast<int64_t>(rank - ranked.begin() + 1);
        util::JSON element;
        element["accountId"] = id;
        element["score"] = score;
        scores.push_back(element);
    }
    util::JSON answer;
    answer["scores"] = scores;
    return answer.toString();
}

bool LeaderboardTestService::Handle(const HttpTestRequest& request, HttpTestResponse& response,
                                    const std::string& accountId)
{
    const std::string prefix = kScorePrefix;
    if (request.path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = request.path.substr(prefix.size());
    const std::string body(request.body.begin(), request.body.end());
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Preset answers come first, so the requests they serve appear in none of the logs and change
    // no score.
    auto answer = m_Answers.find(rest);
    if (answer != m_Answers.end())
    {
        ScoreAnswer(response, 200, answer->second);
        return true;
    }
    if (rest == "score" && request.method == "POST")
    {
        ++m_SubmitRequests;
        bool ok = false;
        const std::string plain = Decipher(body, request.Header("X-Access-Token"), &ok);
        if (ok)
            m_Plaintexts.push_back(plain);
        const std::vector<std::string> items = ok ? FlowTestService::SplitObjects(plain) : std::vector<std::string>();
        if (!ok || items.empty() || request.Header("EM") != "1")
        {
            ScoreAnswer(response, 400, "unreadable submission");
            return true;
        }
        // Items are logged and stored one at a time: if a later one is refused with 400, the
        // earlier ones stay in effect.
        for (const std::string& text : items)
        {
            m_Submissions.push_back(accountId + " " + text);
            util::JSON item;
            item.parse(text);
            const util::JSON& score = item.get("score");
            if (!score.hasNumber("points"))
            {
                ScoreAnswer(response, 400, "points are not a number");
                return true;
            }
            Entry entry;
            entry.points = score.getInt64("points");
            for (const auto& [key, value] : score.getObject())
                if (key != "points")
                    entry.properties[key] = value.toString();
            auto& best = m_Levels[item.getString("level")];
            auto old = best.find(accountId);
            // Equal points keep the older entry, and a better score replaces it whole, so the
            // properties of the two never mix.
            if (old == best.end() || old->second.points < entry.points)
                best[accountId] = entry;
        }
        ScoreAnswer(response, 200, "{}");
        return true;
    }
    if (rest.rfind("level-", 0) != 0)
        return false;
    // "level-9/query/top" has its slash at 7, giving level "9" (one character from 6) and verb
    // "query/top".
    const size_t slash = rest.find('/');
    const std::string level =
        FlowTestService::DecodeSegment(rest.substr(6, slash == std::string::npos ? std::string::npos : slash - 6));
    const std::string verb = slash == std::string::npos ? "" : rest.substr(slash + 1);
    if (request.method == "GET")
        m_Queries.push_back(request.target);
    if (verb.empty())
    {
        auto found = m_Levels.find(level);
        if (found == m_Levels.end() || found->second.count(accountId) == 0)
        {
            ScoreAnswer(response, 404, "no score");
            return true;
        }
        ScoreAnswer(response, 200, ScoresJson(level, {accountId}));
        return true;
    }
    if (verb == "query")
    {
        m_QueryBodies.push_back(body);
        util::JSON query;
        std::vector<std::string> ids;
        try
        {
            query.parse(body);
            for (const util::JSON& id : query.get("query").getArray("ids"))
                ids.push_back(id.getString());
        }
        catch (const std::exception& e)
        {
            ScoreAnswer(response, 400, e.what());
            return true;
        }
        ScoreAnswer(response, 200, ScoresJson(level, ids));
        return true;
    }
    // A missing amount reads as 0 and yields an empty list of scores.
    const size_t amount = static_cast<size_t>(std::strtoul(Parameter(request.target, "amount").c_str(), nullptr, 10));
    std::vector<std::string> ranked = Ranked(level);
    if (verb == "query/top")
    {
        ranked.resize(std::min(amount, ranked.size()));
        ScoreAnswer(response, 200, ScoresJson(level, ranked));
        return true;
    }
    if (verb == "match")
    {
        const long offset = std::strtol(Parameter(request.target, "offset").c_str(), nullptr, 10);
        // A caller without a score lands one past the last rank. With five ranked, the caller at
        // index 3, amount 3 and offset -1, indices 2 to 4 are picked; a start before the best is
        // moved up to 0.
        const long own = static_cast<long>(std::find(ranked.begin(), ranked.end(), accountId) - ranked.begin());
        const long first = std::max(0L, own + offset);
        std::vector<std::string> picked;
        for (long i = first; i < static_cast<long>(ranked.size()) && picked.size() < amount; ++i)
            picked.push_back(ranked[static_cast<size_t>(i)]);
        ScoreAnswer(response, 200, ScoresJson(level, picked));
        return true;
    }
    return false;
}
