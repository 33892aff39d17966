// The part-box achievement tracker against the real part boxes, progress store and game
// service: boxes collected in an earlier play count at once, the others on their collected
// notice, the achievement is reported once when all are in; a tracker with nothing to count,
// or whose achievement is complete, or without the data table, goes.

#include "tests/game/core/contraption/AchievementTestSupport.h"
#include "tests/game/FieldOf.h"

#include "Runtime/BaseClasses/Object.h"
#include "game/core/level/CoreLevelNames.h"
#include "game/core/level/PartBoxAchievementTracker.h"
#include "game/flow/ConfigData.h"
#include "game/levels/LevelNames.h"
#include "game/levels/PartBoxes.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"

#include <string>
#include <vector>

namespace PartBoxTrackerTests
{
using ZozezEngine::GameObject;

constexpr const char* kAchievement = "achievement_part_boxes";

class PartBoxTrackerTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        SetUpAchievements("part-box-tracker");
        // The configuration a found box reads its reward from (none: the find is recorded).
        Make("configuration")->AddComponent<ConfigData>();
        m_Container = Make(LevelNames::kPartBoxGroup);
    }
    CollectiblePickup* Box(const char* name)
    {
        GameObject* object = Make(name);
        object->get_transform()->set_parent(m_Container->get_transform());
        return object->AddComponent<CollectiblePickup>();
    }
    // A tracker of the box name (all boxes by default), awake and started.
    PartBoxAchievementTracker* Tracker(const char* boxName = CoreLevelNames::kAllPartBoxes)
    {
        GameObject* object = Make("tracker");
        object->SetActive(false);
        auto* tracker = object->AddComponent<PartBoxAchievementTracker>();
        tracker->boxName = Managed::NewString(boxName);
        tracker->achievementId = Managed::NewString(kAchievement);
        m_TrackerId = object->GetInstanceID();
        object->SetActive(true);
        Frames(1, 0.02);
        return tracker;
    }
    static System::String* Level() { return GameFlow::get_Instance()->get_CurrentLevelName(); }

    GameObject* m_Container = nullptr;
    int32_t m_TrackerId = 0;
};

TEST_F(PartBoxTrackerTest, AllBoxesCountEarlierFindsAndReportOnceWhenTheLastIsCollected)
{
    CollectiblePickup* boxes[] = {Box("TrackedBoxA"), Box("TrackedBoxB"), Box("TrackedBoxC")};
    Frames(1, 0.02);
    GameProgress::MarkCollected(Level(), Managed::NewString("TrackedBoxA"));
    PartBoxAchievementTracker* tracker = Tracker();
    EXPECT_EQ(3, tracker->total);
    EXPECT_EQ(1, tracker->collected) << "the earlier find counts at once";

    boxes[1]->Collect();
    EXPECT_EQ(2, tracker->collected);
    EXPECT_TRUE(Reported().empty());
    boxes[1]->OnCollected();
    EXPECT_EQ(2, tracker->collected) << "the tracker heard the box's notice once";
    tracker->OnBoxCollected(Box("Stranger"));
    EXPECT_EQ(2, tracker->collected) << "a box it does not follow";
    boxes[2]->Collect();
    EXPECT_EQ(3, tracker->collected);
    EXPECT_EQ((std::vector<std::string>{std::string(kAchievement) + " 100"}), Reported());
}

// All-boxes mode names the container's hidden boxes too; a hidden box counts only when the
// store has it collected, since the name search finds active objects alone.
TEST_F(PartBoxTrackerTest, HiddenBoxesAreNamedAndCountWhenCollectedEarlier)
{
    Box("ShownBox");
    CollectiblePickup* hidden = Box("HiddenBox");
    CollectiblePickup* hiddenFound = Box("HiddenFoundBox");
    Frames(1, 0.02);
    hidden->get_gameObject()->SetActive(false);
    hiddenFound->get_gameObject()->SetActive(false);
    GameProgress::MarkCollected(Level(), Managed::NewString("HiddenFoundBox"));
    PartBoxAchievementTracker* tracker = Tracker();
    std::vector<std::string> names;
    for (System::String* name : *tracker->boxNames)
        names.push_back(Managed::ToUtf8(name));
    EXPECT_EQ((std::vector<std::string>{"ShownBox", "HiddenBox", "HiddenFoundBox"}), names);
    EXPECT_EQ(2, tracker->total);
    EXPECT_EQ(1, tracker->collected);
    EXPECT_EQ(1, tracker->pendingBoxes->Count());
}

TEST_F(PartBoxTrackerTest, NamedBoxesFoundEarlierCountWithoutAReport)
{
    Box("NamedBox");
    Frames(1, 0.02);
    GameProgress::MarkCollected(Level(), Managed::NewString("NamedBox"));
    PartBoxAchievementTracker* tracker = Tracker("NamedBox");
    EXPECT_EQ(1, tracker->total);
    EXPECT_EQ(1, tracker->collected);
    EXPECT_EQ(0, tracker->pendingBoxes->Count());
    EXPECT_TRUE(Reported().empty());
}

// A tracker that goes takes its handler off every box it still waits for.
TEST_F(PartBoxTrackerTest, ATrackerThatGoesLeavesTheBoxesItWaitsFor)
{
    CollectiblePickup* box = Box("WaitedBox");
    Frames(1, 0.02);
    PartBoxAchievementTracker* tracker = Tracker("WaitedBox");
    ASSERT_EQ(1, tracker->pendingBoxes->Count());
    ASSERT_NE(nullptr, FieldOf<PartBoxHandler*>(box, "collectedHandlers")) << "subscribed at start";
    ZozezEngine::Object::DestroyImmediate(tracker->get_gameObject());
    EXPECT_EQ(nullptr, FieldOf<PartBoxHandler*>(box, "collectedHandlers"));
    box->Collect();
    EXPECT_TRUE(Reported().empty());
}

TEST_F(PartBoxTrackerTest, ATrackerWithNothingToCountOrACompleteAchievementGoes)
{
    Tracker("NoSuchBox");
    Frames(1, 0.02);
    EXPECT_EQ(nullptr, ::Object::IDToPointer(m_TrackerId)) << "no box counts";
    Make("NotABox")->get_transform()->set_parent(m_Container->get_transform());
    Tracker("NotABox");
    Frames(1, 0.02);
    EXPECT_EQ(nullptr, ::Object::IDToPointer(m_TrackerId)) << "an object without a part box does not count";

    CollectiblePickup* box = Box("CompleteBox");
    DataRecord complete{};
    complete.flag = true;
    m_Table->SetRecord(Managed::NewString(kAchievement), complete);
    Tracker("CompleteBox");
    Frames(1, 0.02);
    EXPECT_EQ(nullptr, ::Object::IDToPointer(m_TrackerId)) << "the achievement is complete";
    box->Collect();
    EXPECT_TRUE(Reported().empty()) << "its handler went with it";

    // Without the data table there is no record to read: the tracker goes too.
    Box("TableBox");
    ZozezEngine::Object::DestroyImmediate(m_Table->get_gameObject());
    Tracker("TableBox");
    Frames(1, 0.02);
    EXPECT_EQ(nullptr, ::Object::IDToPointer(m_TrackerId)) << "no data table";
}
} // namespace PartBoxTrackerTests
