// Adding the joint lock while building: the first addition plays the lock's clip and reports
// its achievement complete to the signed-in game service; adding it again neither plays nor
// reports, but the lock decorates the contraption every time.

#include "tests/game/core/contraption/AchievementTestSupport.h"

#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/JointLock.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioSource.h"

#include <string>
#include <vector>

namespace JointLockAchievementTests
{
class JointLockTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        SetUpAchievements("joint-lock");
        Make("sound")->AddComponent<SoundManager>();
        m_Data->jointLockClip = MakeSilentClip("lock", 5.0);
    }

    int Playing() const
    {
        int count = 0;
        Managed::Array<ZozezEngine::Object*>* sources =
            ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
        for (int32_t i = 0; sources != nullptr && i < sources->Length(); ++i)
            if (static_cast<ZozezEngine::AudioSource*>((*sources)[i])->get_clip() == m_Data->jointLockClip)
                ++count;
        return count;
    }
};

TEST_F(JointLockTest, TheFirstLockPlaysAndReportsOnceAndEveryAdditionDecorates)
{
    Contraption* built = MakeContraption("locked");
    ContraptionPart* frame = Part(5);
    built->PlacePart(0, 0, frame, false);
    built->PlacePart(1, 0, Part(18), false);

    built->AddJointLock();
    EXPECT_EQ(1, Playing());
    EXPECT_EQ((std::vector<std::string>{std::string(ContraptionNames::kJointLockAchievement) + " 100"}), Reported());
    auto* decoration = frame->get_gameObject()->GetComponent<JointLockDecoration>();
    ASSERT_NE(nullptr, decoration);
    EXPECT_EQ(JointLockDecoration::kRight, decoration->sides);

    // A part placed without notice is decorated only by the next addition.
    built->PlacePart(0, 1, Part(5), false);
    built->AddJointLock();
    EXPECT_EQ(1, Playing()) << "no second clip";
    EXPECT_TRUE(Reported().empty()) << "no second report";
    EXPECT_EQ(1, built->get_gameObject()->GetComponents(ZozezEngine::TypeOf<JointLock>())->Length());
    EXPECT_EQ(JointLockDecoration::kRight | JointLockDecoration::kUp, decoration->sides);
}
} // namespace JointLockAchievementTests
