// The leaderboard's texts: score records, submission items and the enciphered body (read
// back with OpenSSL by the stand-in's reader), answers and the stored state.

#include "source/talmor/leaderboard/LeaderboardRecords.h"

#include "source/talmor/core/Exception.h"
#include "tests/support/LeaderboardTestService.h"

#include <gtest/gtest.h>

namespace
{

using bml::Leaderboard;
namespace lb = bml::leaderboard;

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
    EXPECT_TRUE(a == MakeScore("2", 5));
    EXPECT_TRUE(a < MakeScore("1", 10));
    EXPECT_TRUE(a > MakeScore("1", -1));

    const Leaderboard::Score back = Leaderboard::Score::fromJson(a.toJson());
    EXPECT_EQ(back.getLevel(), "1");
    EXPECT_EQ(back.getAccountId(), "acc-1");
    EXPECT_EQ(back.getPoints(), 5);
    EXPECT_EQ(back.getProperties(), a.getProperties());
    EXPECT_THROW(Leaderboard::Score::fromJson("{\"level\":\"1\",\"accountId\":\"a\",\"points\":1}"),
                 util::JSON::KeyNotFound);
}

TEST(LeaderboardRecords, SubmissionsCarryThePointsAndDecipherForTheService)
{
    Leaderboard::Score timed = MakeScore("3", 40);
    timed.setProperty("time", "12");
    EXPECT_EQ(lb::scoreToSubmitJson(timed).toString(), "{\"level\":\"3\",\"score\":{\"points\":40,\"time\":\"12\"}}");
    // A property named "points" is sent in place of the number.
    timed.setProperty("points", "999999");
    EXPECT_EQ(lb::scoreToSubmitJson(timed).toString(),
              "{\"level\":\"3\",\"score\":{\"points\":\"999999\",\"time\":\"12\"}}");

    const lb::Queue queue{{MakeScore("1", 1), {}, {}}, {MakeScore("2", 2), {}, {}}};
    const std::string plain = lb::submissionPlaintext(queue);
    EXPECT_EQ(plain, lb::scoreToSubmitJson(queue[0].score).toString() + lb::scoreToSubmitJson(queue[1].score).toString());

    const std::string token = "token-for-the-key";
    const std::string body = bml::ScoresBody(plain, token).getContent();
    EXPECT_EQ(body.size() % 4, 0u);
    EXPECT_EQ(body.find_first_of("+/"), std::string::npos);
    bool ok = false;
    EXPECT_EQ(LeaderboardTestService::Decipher(body, token, &ok), plain);
    EXPECT_TRUE(ok);
    LeaderboardTestService::Decipher(body, "another token", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(bml::ScoresBody(plain, token).getHeaders(),
              (std::set<std::string>{"Content-type: application/json", "EM: 1"}));
}

TEST(LeaderboardRecords, AnswersAreReadForTheRequestedLevel)
{
    const std::string text = "{\"scores\":[{\"accountId\":\"a\",\"level\":\"ignored\",\"score\":{\"points\":1500,"
                             "\"ranking\":{\"rank\":7},\"laps\":93,\"car\":\"red\"}},{\"accountId\":\"b\",\"score\":{}}]}";
    const std::vector<Leaderboard::Result> results = lb::parseResults(text, "9");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].getRank(), 7);
    EXPECT_EQ(results[0].getScore().getPoints(), 1500);
    EXPECT_EQ(results[0].getScore().getLevel(), "9");
    EXPECT_EQ(results[0].getScore().getProperties(), (std::map<std::string, std::string>{{"laps", "93"}}));
    EXPECT_EQ(results[1].getRank(), -1);
    EXPECT_EQ(results[1].getScore().getPoints(), -1);

    for (const std::string bad : {"{\"scores\":[{\"score\":{}}]}", "not json", "{\"scores\":[{\"accountId\":\"a\","
                                                                                "\"score\":{\"ranking\":{}}}]}"})
    {
        try
        {
            lb::parseResults(bad, "9");
            ADD_FAILURE() << bad;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_EQ(e.getCode(), -2) << bad;
        }
    }
    bool found = true;
    lb::parseResult("{\"scores\":[]}", "9", &found);
    EXPECT_FALSE(found);
}

TEST(LeaderboardRecords, StoredStateRoundTripsAndKeepsTheFirstOfALevel)
{
    lb::Queue queue{{MakeScore("1", 10), {}, {}}};
    lb::Cache cache{{"level-1", Leaderboard::Result(3, MakeScore("1", 10))}};
    lb::Queue queueBack;
    lb::Cache cacheBack;
    lb::stateFromJson(lb::stateToJson(queue, cache), queueBack, cacheBack);
    ASSERT_EQ(queueBack.size(), 1u);
    EXPECT_EQ(queueBack[0].score.getPoints(), 10);
    EXPECT_EQ(cacheBack.at("level-1").getRank(), 3);

    util::JSON twice;
    twice.parse("{\"scoresToSend\":[],\"cachedScores\":[{\"rank\":1,\"score\":" + util::JSON(MakeScore("4", 1).toJson()).toString() +
                "},{\"rank\":2,\"score\":" + util::JSON(MakeScore("4", 2).toJson()).toString() + "}]}");
    lb::Cache kept;
    lb::stateFromJson(twice, queueBack, kept);
    EXPECT_EQ(kept.at("level-4").getRank(), 1);
}

} // namespace
