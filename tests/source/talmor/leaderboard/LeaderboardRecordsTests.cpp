// The leaderboard's records: scores and their text, and the enciphered body (read back with
// OpenSSL by the stand-in's reader).

#include "source/talmor/leaderboard/LeaderboardRecords.h"

#include "tests/support/LeaderboardTestService.h"

#include <gtest/gtest.h>

namespace
{

using bml::Leaderboard;

// The account id is derived from the level, so MakeScore("1", 5) belongs to "acc-1". Scores of two
// levels therefore differ in account as well.
Leaderboard::Score MakeScore(const std::string& level, int64_t points)
{
    Leaderboard::Score score(level, "acc-" + level);
    score.setPoints(points);
    return score;
}

TEST(LeaderboardRecords, ScoresCompareByPointsAndSurviveTheirText)
{
    const Leaderboard::Score fresh;
    EXPECT_EQ(fresh.getPoints(), -1);
    EXPECT_EQ(Leaderboard::Result().getRank(), -1);
    EXPECT_TRUE(fresh.getProperty("x").empty());
    EXPECT_FALSE(fresh.hasProperty("x"));

    Leaderboard::Score a = MakeScore("1", 5);
    a.setProperty("car", "red");
    // Level, account and properties all differ between the two, so this equality can rest on
    // nothing but the points.
    EXPECT_TRUE(a == MakeScore("2", 5));
    // 5 against 10 also tells numeric order from text order, in which "10" would come before "5".
    EXPECT_TRUE(a < MakeScore("1", 10));
    EXPECT_TRUE(a > MakeScore("1", -1));

    // Values with a private implementation of their own: one pointer each, copies deep.
    EXPECT_EQ(sizeof(Leaderboard::Score), sizeof(void*));
    EXPECT_EQ(sizeof(Leaderboard::Result), sizeof(void*));
    Leaderboard::Score copy = a;
    copy.setProperty("car", "blue");
    copy.setPoints(9);
    EXPECT_EQ(a.getProperty("car"), "red");
    EXPECT_EQ(a.getPoints(), 5);
    // By now the copy holds blue and 9 points. The red read back below has passed through two more
    // copies, into ranked and by assignment into assigned.
    const Leaderboard::Result ranked(3, a);
    Leaderboard::Result assigned;
    assigned = ranked;
    EXPECT_EQ(assigned.getRank(), 3);
    EXPECT_EQ(assigned.getScore().getProperty("car"), "red");

    // The stored text: four members in key order, the properties as texts.
    EXPECT_EQ(a.toJson(), "{\"accountId\":\"acc-1\",\"level\":\"1\",\"points\":5,\"properties\":{\"car\":\"red\"}}");
    const Leaderboard::Score back = Leaderboard::Score::fromJson(a.toJson());
    EXPECT_EQ(back.getLevel(), "1");
    EXPECT_EQ(back.getAccountId(), "acc-1");
    EXPECT_EQ(back.getPoints(), 5);
    EXPECT_EQ(back.getProperties(), a.getProperties());
    // Reading is strict: a missing "properties" member is not taken as an empty set, points
    // written as the text "1" are not converted, and a text cut short fails in the parser.
    EXPECT_THROW(Leaderboard::Score::fromJson("{\"level\":\"1\",\"accountId\":\"a\",\"points\":1}"),
                 util::JSON::KeyNotFound);
    EXPECT_THROW(Leaderboard::Score::fromJson(
                     "{\"level\":\"1\",\"accountId\":\"a\",\"points\":\"1\",\"properties\":{}}"),
                 util::JSON::BadType);
    EXPECT_THROW(Leaderboard::Score::fromJson("{\"level\":"), util::JSON::ParseError);
}

TEST(LeaderboardRecords, TheScoresBodyDeciphersForTheServiceUnderItsToken)
{
    // Two objects stand back to back with no separator, so the text as a whole is not one JSON
    // value; it must come back byte for byte.
    const std::string plain = "{\"level\":\"1\",\"score\":{\"points\":1}}{\"level\":\"2\",\"score\":{\"points\":2}}";
    const std::string token = "token-for-the-key";
    const std::string body = bml::ScoresBody(plain, token).getContent();
    // A length divisible by four without + or / fits padded Base64 in its URL-safe alphabet.
    EXPECT_EQ(body.size() % 4, 0u);
    EXPECT_EQ(body.find_first_of("+/"), std::string::npos);
    bool ok = false;
    EXPECT_EQ(LeaderboardTestService::Decipher(body, token, &ok), plain);
    EXPECT_TRUE(ok);
    // ok is still true from the first reading, so the false expected below must be written by this
    // call.
    LeaderboardTestService::Decipher(body, "another token", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(bml::ScoresBody(plain, token).getHeaders(),
              (std::set<std::string>{"Content-type: application/json", "EM: 1"}));
}

} // namespace
