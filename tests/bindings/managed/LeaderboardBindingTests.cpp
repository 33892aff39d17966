// Leaderboard scores through the binding: signed 64-bit ordering by points, equality that
// ignores the account with its null rules, Equals and its hash, properties, results, JSON.

#include "tests/bindings/managed/BindingFixture.h"

#include <cstdint>
#include <functional>
#include <string>

namespace BindingTest
{
namespace
{
using Bml::Leaderboard_Result;
using Bml::Leaderboard_Score;

Leaderboard_Score* Points(int64_t points, const char* account = "a")
{
    Leaderboard_Score* score = Leaderboard_Score::New(S(account), S("7"));
    score->SetPoints(points);
    return score;
}

using LeaderboardScores = BindingFixture;

TEST_F(LeaderboardScores, OrderBySignedSixtyFourBitPoints)
{
    struct Case
    {
        int64_t a, b;
        bool less;
    };
    const Case cases[] = {{5, int64_t{1} << 32, true},
                          {-1, 0, true},
                          {(int64_t{1} << 32) + 5, 5, false},
                          {INT64_MIN, INT64_MAX, true},
                          {7, 7, false}};
    for (const Case& c : cases)
    {
        Leaderboard_Score* a = Points(c.a);
        Leaderboard_Score* b = Points(c.b);
        EXPECT_EQ(Leaderboard_Score::op_LessThan(a, b), c.less) << c.a << " < " << c.b;
        EXPECT_EQ(Leaderboard_Score::op_GreaterThanOrEqual(a, b), !c.less) << c.a << " >= " << c.b;
        EXPECT_EQ(Leaderboard_Score::op_GreaterThan(b, a), c.less) << c.b << " > " << c.a;
        EXPECT_EQ(Leaderboard_Score::op_LessThanOrEqual(b, a), !c.less || c.a == c.b) << c.b << " <= " << c.a;
        a->Dispose();
        b->Dispose();
    }
    EXPECT_EQ(Describe(Raised([] { Leaderboard_Score::op_LessThan(nullptr, Points(1)); })),
              "System.ArgumentNullException: bml::Leaderboard::Score const & type is null");
    EXPECT_EQ(Describe(Raised([] { Leaderboard_Score::op_GreaterThan(Points(1), nullptr); })),
              "System.ArgumentNullException: bml::Leaderboard::Score const & type is null");
}

TEST_F(LeaderboardScores, EqualityIgnoresTheAccountAndAgreesWithTheHash)
{
    Leaderboard_Score* mine = Points(int64_t{1} << 40, "me");
    Leaderboard_Score* theirs = Points(int64_t{1} << 40, "them");
    Leaderboard_Score* lower = Points(3, "me");
    EXPECT_TRUE(Leaderboard_Score::op_Equality(mine, theirs));
    EXPECT_FALSE(Leaderboard_Score::op_Inequality(mine, theirs));
    EXPECT_TRUE(mine->Equals(theirs));
    EXPECT_EQ(mine->GetHashCode(), theirs->GetHashCode());
    EXPECT_FALSE(mine->Equals(lower));
    EXPECT_TRUE(Leaderboard_Score::op_Inequality(mine, lower));
    // Another type, or null, is not equal and raises nothing.
    EXPECT_EQ(Managed::GetClassFullName(Managed::GetObjectClass(Raised([&] { mine->Equals(S("1099511627776")); }))),
              "System.InvalidCastException");
    EXPECT_FALSE(mine->Equals(nullptr));
    // Null operands are equal only to each other, without a native call.
    EXPECT_TRUE(Leaderboard_Score::op_Equality(nullptr, nullptr));
    EXPECT_FALSE(Leaderboard_Score::op_Equality(mine, nullptr));
    EXPECT_TRUE(Leaderboard_Score::op_Inequality(nullptr, mine));
    EXPECT_FALSE(Leaderboard_Score::op_Inequality(nullptr, nullptr));
    mine->Dispose();
    theirs->Dispose();
    lower->Dispose();
}

TEST_F(LeaderboardScores, PropertiesResultsAndJson)
{
    Leaderboard_Score* empty = Leaderboard_Score::New();
    EXPECT_EQ(empty->GetPoints(), -1);
    EXPECT_EQ(Managed::ToUtf8(empty->GetLevel()), "");
    Leaderboard_Score* byAccount = Leaderboard_Score::New(S("acct"));
    EXPECT_EQ(Managed::ToUtf8(byAccount->GetAccountId()), "acct");
    EXPECT_EQ(Managed::ToUtf8(byAccount->GetLevel()), "");

    Leaderboard_Score* score = Points(12);
    EXPECT_FALSE(score->HasProperty(S("car")));
    EXPECT_EQ(Managed::ToUtf8(score->GetProperty(S("car"))), "") << "an absent key reads empty";
    score->SetProperty(S("car"), S("red"));
    score->SetProperty(S("car"), S("blue"));
    EXPECT_EQ(Managed::ToUtf8(score->GetProperty(S("car"))), "blue");
    EXPECT_EQ(Managed::ToUtf8(score->GetProperties()->get_Item(S("car"))), "blue") << "the map is the score's own";
    EXPECT_EQ(Describe(Raised([&] { score->SetProperty(S("car"), nullptr); })),
              "System.ArgumentNullException: null string");

    // A copy is a score of its own, owned by its proxy.
    Leaderboard_Score* twin = Leaderboard_Score::New(score);
    EXPECT_TRUE(twin->swigCMemOwn);
    twin->SetPoints(99);
    twin->SetProperty(S("car"), S("green"));
    EXPECT_EQ(Managed::ToUtf8(twin->GetLevel()) + "/" + Managed::ToUtf8(twin->GetAccountId()), "7/a");
    EXPECT_EQ(score->GetPoints(), 12);
    EXPECT_EQ(Managed::ToUtf8(score->GetProperty(S("car"))), "blue");
    twin->Dispose();

    Leaderboard_Result* result = Leaderboard_Result::New(3, score);
    EXPECT_EQ(result->GetRank(), 3);
    EXPECT_EQ(Leaderboard_Result::New()->GetRank(), -1);
    Leaderboard_Score* inside = result->GetScore();
    EXPECT_EQ(inside->GetPoints(), 12);
    inside->Dispose();
    EXPECT_EQ(result->GetScore()->GetPoints(), 12) << "a borrowed score's Dispose leaves the result";
    Leaderboard_Result* copy = Leaderboard_Result::New(result);
    result->Dispose();
    EXPECT_EQ(Managed::ToUtf8(copy->GetScore()->GetProperty(S("car"))), "blue");
    copy->Dispose();

    Leaderboard_Score* back = Leaderboard_Score::FromJson(score->ToJson());
    EXPECT_EQ(back->GetPoints(), 12);
    EXPECT_EQ(Managed::ToUtf8(back->GetAccountId()), "a");
    EXPECT_EQ(Managed::ToUtf8(back->GetProperty(S("car"))), "blue");
    // A text written elsewhere, under the four keys.
    Leaderboard_Score* parsed = Leaderboard_Score::FromJson(
        S(R"({"accountId":"acct-9","level":"4","points":4294967301,"properties":{"car":"green"}})"));
    EXPECT_EQ(Managed::ToUtf8(parsed->GetAccountId()), "acct-9");
    EXPECT_EQ(Managed::ToUtf8(parsed->GetLevel()), "4");
    EXPECT_EQ(parsed->GetPoints(), 4294967301);
    EXPECT_EQ(Managed::ToUtf8(parsed->GetProperty(S("car"))), "green");
    parsed->Dispose();
    // A malformed text or a key of the wrong type is a managed exception.
    for (const char* json : {"{not json", R"({"points":"many"})"})
    {
        const std::string raised = Describe(Raised([&] { Leaderboard_Score::FromJson(S(json)); }));
        EXPECT_EQ(raised.rfind("System.SystemException: ", 0), 0u) << json << ": " << raised;
    }
    for (Leaderboard_Score* s : {empty, byAccount, score, back})
        s->Dispose();
}

// Every score and result member that takes a text or a record refuses null with its own text,
// thrown by the member itself; the score it was asked about keeps what it had.
TEST_F(LeaderboardScores, NullTextsAndRecordsAreRefusedByTheMemberTakingThem)
{
    Leaderboard_Score* score = Points(12);
    score->SetProperty(S("car"), S("red"));
    const char* const nullText = "System.ArgumentNullException: null string";
    const char* const nullScore = "System.ArgumentNullException: bml::Leaderboard::Score const & type is null";
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* expected;
    };
    const Case cases[] = {
        {"account id", [] { Leaderboard_Score::New(static_cast<System::String*>(nullptr)); }, nullText},
        {"account id beside a level", [] { Leaderboard_Score::New(nullptr, S("7")); }, nullText},
        {"level", [] { Leaderboard_Score::New(S("a"), nullptr); }, nullText},
        {"copied score", [] { Leaderboard_Score::New(static_cast<Leaderboard_Score*>(nullptr)); }, nullScore},
        {"JSON text", [] { Leaderboard_Score::FromJson(nullptr); }, nullText},
        {"property key written", [&] { score->SetProperty(nullptr, S("blue")); }, nullText},
        {"property key asked", [&] { score->HasProperty(nullptr); }, nullText},
        {"property key read", [&] { score->GetProperty(nullptr); }, nullText},
        {"ranked score", [] { Leaderboard_Result::New(1, nullptr); }, nullScore},
        {"copied result", [] { Leaderboard_Result::New(static_cast<Leaderboard_Result*>(nullptr)); },
         "System.ArgumentNullException: bml::Leaderboard::Result const & type is null"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Describe(Raised(c.call)), c.expected) << c.what;
        EXPECT_FALSE(Bml::SWIGPendingException::get_Pending()) << c.what;
    }
    EXPECT_EQ(Managed::ToUtf8(score->GetProperty(S("car"))), "red");
    EXPECT_EQ(score->GetProperties()->get_Count(), 1);
    score->Dispose();
}

} // namespace
} // namespace BindingTest
