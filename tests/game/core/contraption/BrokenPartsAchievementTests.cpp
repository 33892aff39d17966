// The broken-parts count against the real progress store and achievement manager: each
// break adds one to the stored count in a level, every tier whose threshold the count has
// reached (at least) is reported to the signed-in game service, and nothing is counted
// without the achievement manager or outside a level.

#include "tests/game/core/contraption/AchievementTestSupport.h"

#include "game/core/contraption/ContraptionNames.h"

#include <string>
#include <vector>

namespace BrokenPartsAchievementTests
{
using ZozezEngine::Vector3;

System::String* Str(const char* text)
{
    return Managed::NewString(text);
}

class BrokenPartsTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        SetUpAchievements("broken-parts");
        // The tiers' thresholds 1, 3 and 4 (the list holds the highest tier first).
        const char* tiers[] = {"achievement_broken_parts_1", "achievement_broken_parts_2", "achievement_broken_parts_3"};
        const double thresholds[] = {1.0, 3.0, 4.0};
        for (size_t i = 0; i < 3; ++i)
        {
            DataRecord record{};
            record.value = thresholds[i];
            record.debugValue = thresholds[i];
            m_Table->SetRecord(Str(tiers[i]), record);
        }
    }

    static int32_t StoredCount()
    {
        return GameProgress::get_Store()->GetInt(Str(ContraptionNames::kBrokenPartsKey), -1);
    }
};

TEST_F(BrokenPartsTest, EachBreakCountsAndReportsTheHighestTierItsCountHasReached)
{
    // A real break: the part's break-off effects count it.
    ContraptionPart* part = Part(5);
    part->BreakOffEffects(Vector3(), false);
    EXPECT_EQ(1, StoredCount());
    EXPECT_EQ((std::vector<std::string>{"achievement_broken_parts_1 100"}), Reported())
        << "a count equal to the threshold reaches it";

    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(2, StoredCount());
    EXPECT_TRUE(Reported().empty()) << "the first tier again is no rise for the game service";

    ContraptionPart::CountBrokenPart();
    EXPECT_EQ((std::vector<std::string>{"achievement_broken_parts_2 100"}), Reported());
    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(4, StoredCount());
    EXPECT_EQ((std::vector<std::string>{"achievement_broken_parts_3 100"}), Reported())
        << "the highest tier reached, and the offer stops there";
}

TEST_F(BrokenPartsTest, NothingIsCountedWithoutTheAchievementManagerOrOutsideALevel)
{
    m_Flow->state = GameFlow::kStateLevel - 1;
    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(-1, StoredCount());

    m_Flow->state = GameFlow::kStateLevel;
    ZozezEngine::Object::DestroyImmediate(m_Manager->get_gameObject());
    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(-1, StoredCount());
    EXPECT_TRUE(Reported().empty());
}
} // namespace BrokenPartsAchievementTests
