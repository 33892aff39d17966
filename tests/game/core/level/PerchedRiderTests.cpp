// Perched riders on a moving object: they wait for the run to be under way, keep their
// seat below 1 unit per second and leave above it (every frame, or at the next of the timed
// rider's looks every 0.1 s; a move within no time is too fast), letting go of the parent
// and vanishing 1.2 s later; outside their group of levels the per-frame rider goes at once.
// The shipped pole carries a timed rider that can leave.

#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include "Runtime/BaseClasses/Object.h"
#include "game/core/GameData.h"
#include "game/core/level/CoreLevelNames.h"
#include "game/core/level/PerchedRider.h"
#include "game/flow/GameFlow.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/game/screens/TestAnimationClip.h"
#include "tests/managed/engine/RaisedBy.h"
#include "managed/engine/Animation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace PerchedRiderTests
{
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

class PerchedRiderTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        m_Level = MakeLevel(2, 2);
        m_Level->gameState = 6;
        m_Level->runTime = 0.5F;
    }
    // The current level's group carries the label.
    void InGroup(const char* label)
    {
        auto* group = Managed::New<LevelSet>();
        group->name = Managed::NewString((std::string(label) + " group").c_str());
        group->title = Managed::NewString(label);
        group->levels = LevelSet::LevelList::New();
        m_Data->groups->Add(group);
        m_Flow->levelKind = 1;
        m_Flow->groupName = group->name;
    }
    // carrier/perch/rider/RiderBody, the rider behaviour of class T on the perch.
    template <class T> T* Perch()
    {
        m_Carrier = Make("carrier");
        m_Perch = Make("perch");
        m_Perch->get_transform()->set_parent(m_Carrier->get_transform());
        GameObject* rider = Make("rider");
        rider->get_transform()->set_parent(m_Perch->get_transform());
        m_Body = Make(CoreLevelNames::kRiderBody);
        m_Body->get_transform()->set_parent(rider->get_transform());
        m_Carrier->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(30.0F, Vector3::get_forward()));
        return m_Perch->AddComponent<T>();
    }
    // Moves the carrier along x at the speed for that many frames of 0.02 s, or until the
    // rider has left.
    void Carry(float speed, int frames)
    {
        for (int i = 0; i < frames && Seated(); ++i)
        {
            Frames(1, 0.02);
            m_Carrier->get_transform()->set_position(m_Carrier->get_transform()->get_position() +
                                                     Vector3(speed * 0.02F, 0.0F, 0.0F));
        }
    }
    bool Seated() { return m_Perch->get_transform()->get_parent() == m_Carrier->get_transform(); }

    LevelManager* m_Level = nullptr;
    GameObject* m_Carrier = nullptr;
    GameObject* m_Perch = nullptr;
    GameObject* m_Body = nullptr;
};

struct SpeedCase
{
    bool timed;
    float speed;
    bool leaves;
};

class RiderSpeedTest : public PerchedRiderTest, public testing::WithParamInterface<SpeedCase>
{
};

TEST_P(RiderSpeedTest, TheRiderLeavesAboveOneUnitPerSecondAndVanishesLater)
{
    const SpeedCase& c = GetParam();
    InGroup(c.timed ? CoreLevelNames::kTimedRiderGroupLabel : CoreLevelNames::kRiderGroupLabel);
    PerchedRider* untimed = nullptr;
    if (c.timed)
        Perch<PerchedRiderTimed>();
    else
        untimed = Perch<PerchedRider>();
    const int32_t id = m_Perch->GetInstanceID();
    Carry(c.speed, 20);
    EXPECT_EQ(!c.leaves, Seated()) << c.speed;
    if (untimed != nullptr)
    {
        EXPECT_EQ(!c.leaves, untimed->riderState.get_HasValue()) << "a rider that left has no state";
    }
    if (!c.leaves)
        return;
    EXPECT_NEAR(0.0F, std::remainder(m_Perch->get_transform()->get_eulerAngles().z, 360.0F), 1e-3F) << "upright";
    EXPECT_NEAR(30.0F, std::remainder(m_Body->get_transform()->get_eulerAngles().z, 360.0F), 1e-3F) << "the body keeps its rotation";
    Frames(55, 0.02);
    EXPECT_NE(nullptr, ::Object::IDToPointer(id)) << "still there 1.1 s later";
    Frames(10, 0.02);
    EXPECT_EQ(nullptr, ::Object::IDToPointer(id)) << "gone 1.2 s after leaving";
}

INSTANTIATE_TEST_SUITE_P(Speeds, RiderSpeedTest,
                         testing::Values(SpeedCase{false, 0.9F, false}, SpeedCase{false, 1.1F, true},
                                         SpeedCase{true, 0.9F, false}, SpeedCase{true, 1.1F, true}));

TEST_F(PerchedRiderTest, TheRiderWaitsForTheRunToBeUnderWay)
{
    InGroup(CoreLevelNames::kRiderGroupLabel);
    PerchedRider* rider = Perch<PerchedRider>();
    m_Level->runTime = 0.0F;
    Carry(5.0F, 10);
    EXPECT_TRUE(Seated());
    EXPECT_EQ(PerchedRider::kWaiting, rider->riderState.get_Value());
    m_Level->gameState = 5;
    m_Level->runTime = 1.0F;
    Carry(5.0F, 10);
    EXPECT_EQ(PerchedRider::kWaiting, rider->riderState.get_Value()) << "not running";
    m_Level->gameState = 6;
    Carry(5.0F, 3);
    EXPECT_FALSE(Seated());
}

// The timed rider keeps a hand-placed rider in any group of levels. It watches only when the
// level runs as it starts, and then looks only once the run timer is above 0.
TEST_F(PerchedRiderTest, TheTimedRiderWatchesARunningLevelOnceItsTimerRuns)
{
    m_Level->runTime = 0.0F;
    Perch<PerchedRiderTimed>();
    Carry(5.0F, 20);
    EXPECT_TRUE(Seated()) << "the timer has not started";
    EXPECT_TRUE(ZozezEngine::IsAlive(m_Perch)) << "outside its group it stays";
    m_Level->runTime = 1.0F;
    Carry(5.0F, 20);
    EXPECT_FALSE(Seated());

    m_Level->gameState = 5;
    Perch<PerchedRiderTimed>();
    Frames(1, 0.02);
    m_Level->gameState = 6;
    Carry(5.0F, 20);
    EXPECT_TRUE(Seated()) << "the level did not run when the rider started";
}

// The speed is the distance over the time since the last look, also when no time passed: a
// move within no time is too fast to keep the seat, standing still keeps it.
TEST_F(PerchedRiderTest, AMoveWithinNoTimeIsTooFastAndStandingStillIsNot)
{
    InGroup(CoreLevelNames::kRiderGroupLabel);
    PerchedRider* rider = Perch<PerchedRider>();
    Carry(0.0F, 3);
    ASSERT_EQ(PerchedRider::kWatching, rider->riderState.get_Value());
    const Vector3 at = m_Perch->get_transform()->get_position();

    rider->lastPosition = at;
    rider->lastTime = ZozezEngine::Time::get_time();
    rider->Update();
    EXPECT_EQ(PerchedRider::kWatching, rider->riderState.get_Value()) << "no move, no time";

    rider->lastPosition = at - Vector3(0.01F, 0.0F, 0.0F);
    rider->lastTime = ZozezEngine::Time::get_time();
    rider->Update();
    EXPECT_EQ(PerchedRider::kLeaving, rider->riderState.get_Value()) << "a move within no time";
}

// The watch is a coroutine a script can start by its name; leaving plays the rider's default
// animation, and a rider without its body child cannot leave.
TEST_F(PerchedRiderTest, TheWatchStartsByNameAndLeavingPlaysTheRidersAnimation)
{
    m_Level->gameState = 5;
    PerchedRiderTimed* perched = Perch<PerchedRiderTimed>();
    GameObject* rider = m_Perch->get_transform()->GetChild(0)->get_gameObject();
    ZozezEngine::AnimationClip* clip = ScreenTests::MakeMoveClip("hop", m_Made);
    auto* animation = rider->AddComponent<ZozezEngine::Animation>();
    animation->AddClip(clip, clip->get_name());
    animation->set_clip(clip);
    animation->set_playAutomatically(false);
    Frames(1, 0.02);
    m_Level->gameState = 6;
    Carry(5.0F, 10);
    ASSERT_TRUE(Seated()) << "not watching: the level did not run as it started";
    ASSERT_FALSE(animation->get_isPlaying());

    perched->StartCoroutine(Managed::NewString("WatchAndLeave"));
    Carry(5.0F, 20);
    EXPECT_FALSE(Seated());
    EXPECT_TRUE(animation->get_isPlaying()) << "the rider's default animation";

    GameObject* bare = Make("bare rider");
    EXPECT_EQ(0u, RaisedBy([&] { PerchedRider::Leave(perched, bare); }).find("System.NullReferenceException"));
}

TEST_F(PerchedRiderTest, OutsideItsGroupTheRiderGoesAtStartAndInItARiderIsChosen)
{
    Perch<PerchedRider>();
    const int32_t id = m_Perch->GetInstanceID();
    Frames(2, 0.02);
    EXPECT_EQ(nullptr, ::Object::IDToPointer(id)) << "another group of levels";

    InGroup(CoreLevelNames::kRiderGroupLabel);
    GameObject* prefab = Make("rider prefab");
    prefab->get_transform()->set_position(Vector3(0.0F, 0.25F, 0.0F));
    // Only while a level is played does the group choose a rider.
    m_Flow->state = GameFlow::kStateLevel + 1;
    auto* idle = Make("idle perch")->AddComponent<PerchedRider>();
    idle->riderPrefabs = PerchedRider::PrefabArray::New(1);
    (*idle->riderPrefabs)[0] = prefab;
    Frames(1, 0.02);
    EXPECT_EQ(nullptr, idle->rider) << "no level played";
    EXPECT_EQ(0, idle->get_transform()->get_childCount());
    m_Flow->state = GameFlow::kStateLevel;
    GameObject* empty = Make("empty perch");
    empty->get_transform()->set_position(Vector3(3.0F, 1.0F, 0.0F));
    auto* rider = empty->AddComponent<PerchedRider>();
    rider->riderPrefabs = PerchedRider::PrefabArray::New(1);
    (*rider->riderPrefabs)[0] = prefab;
    Frames(1, 0.02);
    ASSERT_TRUE(ZozezEngine::IsAlive(rider->rider));
    EXPECT_EQ(empty->get_transform(), rider->rider->get_transform()->get_parent());
    EXPECT_NEAR(0.25F, rider->rider->get_transform()->get_localPosition().y, 1e-5F) << "at the prefab's own place";

    // In the timed rider's group the chosen rider stays where it was made: at its perch.
    InGroup(CoreLevelNames::kTimedRiderGroupLabel);
    GameObject* timedPerch = Make("empty timed perch");
    timedPerch->get_transform()->set_position(Vector3(-3.0F, 1.0F, 0.0F));
    auto* timed = timedPerch->AddComponent<PerchedRiderTimed>();
    timed->riderPrefabs = PerchedRider::PrefabArray::New(1);
    (*timed->riderPrefabs)[0] = prefab;
    Frames(1, 0.02);
    ASSERT_TRUE(ZozezEngine::IsAlive(timed->rider));
    EXPECT_EQ(timedPerch->get_transform(), timed->rider->get_transform()->get_parent());
    EXPECT_NEAR(0.0F, timed->rider->get_transform()->get_localPosition().y, 1e-5F) << "at the perch";
}
// The pole's rider: a seat with the timed rider (the one that keeps a rider placed by hand in
// every group of levels), its first child the rider with a default animation of the part
// looks and the body child that leaving looks up. Nothing in it collides: a rider never
// touches the run.
TEST(ShippedRiderTest, ThePoleCarriesATimedRiderThatCanLeave)
{
    const JsonKit::Value families = ScreenTests::ReadShippedJson("assets/parts/FamilyParts.json");
    const JsonKit::Value animations = ScreenTests::ReadShippedJson("assets/parts/PartAnimations.json");
    const JsonKit::Value* pole = nullptr;
    for (const JsonKit::Value& object : families.Find("objects")->items)
        if (object.Find("id")->text == "PolePrefab")
            pole = &object;
    std::vector<std::string> clips;
    for (const JsonKit::Value& object : animations.Find("objects")->items)
        if (object.Find("class")->text == "AnimationClip")
            clips.push_back(object.Find("id")->text);
    ASSERT_NE(nullptr, pole);
    const auto component = [](const JsonKit::Value& object, const char* type) -> const JsonKit::Value*
    {
        for (const JsonKit::Value& c : object.Find("components")->items)
            if (c.Find("class")->text == type)
                return &c;
        return nullptr;
    };
    const auto name = [](const JsonKit::Value& object) { return object.Find("fields")->Find("m_Name")->text; };
    const JsonKit::Value* seat = nullptr;
    for (const JsonKit::Value& child : pole->Find("children")->items)
        if (const JsonKit::Value* script = component(child, "MonoBehaviour");
            script != nullptr && script->Find("fields")->Find("m_Script")->text == "PerchedRiderTimedScript")
            seat = &child;
    ASSERT_NE(nullptr, seat);
    EXPECT_NE(&pole->Find("children")->items[0], seat) << "the part's look stays its first child";
    ASSERT_NE(nullptr, seat->Find("children"));
    const JsonKit::Value& rider = seat->Find("children")->items[0];
    const JsonKit::Value* animation = component(rider, "Animation");
    ASSERT_NE(nullptr, animation);
    const std::string clip = animation->Find("fields")->Find("m_Animation")->text;
    EXPECT_NE(clips.end(), std::find(clips.begin(), clips.end(), clip)) << clip;
    bool hasBody = false;
    for (const JsonKit::Value& child : rider.Find("children")->items)
        hasBody = hasBody || name(child) == CoreLevelNames::kRiderBody;
    EXPECT_TRUE(hasBody);

    std::function<void(const JsonKit::Value&)> noColliders = [&](const JsonKit::Value& object)
    {
        for (const JsonKit::Value& c : object.Find("components")->items)
        {
            const std::string type = c.Find("class")->text;
            EXPECT_TRUE(type.find("Collider") == std::string::npos && type != "Rigidbody") << name(object) << ": " << type;
        }
        if (const JsonKit::Value* children = object.Find("children"))
            for (const JsonKit::Value& child : children->items)
                noColliders(child);
    };
    noColliders(*seat);
}
} // namespace PerchedRiderTests
