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
        // Thresholds 1, 3 and 3: the last two tiers are reached by the same break.
        const double thresholds[] = {1.0, 3.0, 3.0};
        for (size_t i = 0; i < 3; ++i)
        {
            DataRecord record{};
            record.value = thresholds[i];
            record.debugValue = thresholds[i];
            m_Table->SetRecord(Str(ContraptionNames::kBrokenPartsAchievements[i]), record);
        }
    }

    static int32_t StoredCount()
    {
        return GameProgress::get_Store()->GetInt(Str(ContraptionNames::kBrokenPartsKey), -1);
    }
};

TEST_F(BrokenPartsTest, EachBreakCountsAndReportsEveryTierItsCountHasReached)
{
    const std::string first = ContraptionNames::kBrokenPartsAchievements[0];
    const std::string second = ContraptionNames::kBrokenPartsAchievements[1];
    const std::string third = ContraptionNames::kBrokenPartsAchievements[2];

    // A real break: the part's break-off effects count it.
    ContraptionPart* part = Part(5);
    part->BreakOffEffects(Vector3(), false);
    EXPECT_EQ(1, StoredCount());
    EXPECT_EQ((std::vector<std::string>{first + " 100"}), Reported()) << "a count equal to the threshold reaches it";

    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(2, StoredCount());
    EXPECT_TRUE(Reported().empty()) << "the first tier again is no rise for the game service";

    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(3, StoredCount());
    EXPECT_EQ((std::vector<std::string>{second + " 100", third + " 100"}), Reported())
        << "a tier reached does not stop the next";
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
