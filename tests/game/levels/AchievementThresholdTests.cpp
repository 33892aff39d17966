// The achievement threshold reports, through the achievement manager and a signed-in game
// service, only the first achievement in the table's order whose required count is met; an
// explosive level object offers all three explosion achievements its new total.
#include "game/levels/AchievementThreshold.h"
#include "game/levels/DebugPoints.h"

#include "tests/game/levels/LevelUtilityTestSupport.h"

#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/parts/PartNames.h"
#include "game/flow/GameProgress.h"
#include "game/levels/ExplosionProps.h"
#include "game/levels/LevelNames.h"
#include "game/levels/SecretBoxes.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/savedata/XmlDataStore.h"
#include "managed/engine/ScriptableObject.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "platform/runtime/Strings.h"
#include "tests/game/services/ScriptedGameCenter.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/EngineModes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A threshold that has reached that count.
AchievementThreshold* Reaching(int32_t reached)
{
    auto* threshold = Managed::New<AchievementThreshold>();
    threshold->reachedCount = reached;
    return threshold;
}

// Runs the real path from end to end: a threshold or level object asks the achievement manager,
// the data table holds the required counts, and the scripted service records what would have been
// sent. Tests look at that record through Reported().
class AchievementThresholdTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartLevelUtilityPlayer();
        // The scripted service keeps its state outside the fixture, so it is reset both before a
        // test and in TearDown.
        ScriptedGameCenter::Reset();
        auto* recorder = Make("recorder")->AddComponent<OnlineRecorder>();
        Make("achievements")->AddComponent<AchievementManager>();
        // The table has to exist before the service is installed, as the service is installed for
        // it. Signing in comes last, because it needs the service.
        m_Table = Make("data table")->AddComponent<DataTable>();
        m_Service = ScriptedGameCenter::InstallWithEmptyTable(m_Table);
        ScriptedGameCenter::SignIn(*m_Service, recorder,
                                   Managed::FindMethod(Managed::ClassOf<OnlineRecorder>(), "OnA", 1, 0));
        // Checked here so that a failed sign-in stops the test at once, instead of showing up
        // later as achievements that were never reported.
        ASSERT_EQ(UtilityHeard(), std::vector<std::string>{"A on"}) << "signed in";
    }
    void TearDown() override
    {
        ScriptedGameCenter::Reset();
        GameTest::TearDown();
    }

    // Ids with their required counts, in this order.
    AchievementThreshold::IdTable* Ids(const std::vector<std::pair<const char*, int32_t>>& required)
    {
        // Fills two places with the same counts: the data table that the manager reads and the
        // returned table that a threshold walks through. Tests of the level objects need only the
        // first and ignore the result.
        auto* ids = AchievementThreshold::IdTable::New();
        for (const auto& [id, count] : required)
        {
            DataRecord record{};
            // Both values get the same count, so the outcome doesn't depend on which of them is
            // read.
            record.value = count;
            record.debugValue = count;
            m_Table->SetRecord(Managed::NewString(id), record);
            ids->Add(Managed::NewString(id), count);
        }
        return ids;
    }
    std::vector<std::string> Reported()
    {
        // A report reaches the service only after a frame has run. Taking the reports also empties
        // the record, so each call returns just what is new since the last one.
        RunGameFrame();
        return ScriptedGameCenter::TakeReported(*m_Service);
    }

    DataTable* m_Table = nullptr;
    std::shared_ptr<GameKit::ScriptedGameKit> m_Service;
};

TEST_F(AchievementThresholdTest, OnlyTheFirstMetIdInTableOrderIsReported)
{
    // The order is chosen to tell "first in the table" from "lowest count". With 3 reached, "far"
    // needs 5 and is passed over, "near" needs 2 and is reported, and the search stops there
    // although "nearer" would be met as well.
    AchievementThreshold::IdTable* ids = Ids({{"far", 5}, {"near", 2}, {"nearer", 1}});
    Reaching(3)->ReportFirstReached(ids);
    EXPECT_EQ(Reported(), std::vector<std::string>{"near 100"});
    // With 5 reached all three are met, and "far" wins because it comes first.
    Reaching(5)->ReportFirstReached(ids);
    EXPECT_EQ(Reported(), std::vector<std::string>{"far 100"});
    Reaching(0)->ReportFirstReached(ids);
    EXPECT_TRUE(Reported().empty()) << "none met";
    // A manager the singleton has not stored yet is found and asked.
    AchievementManager::instance = nullptr;
    Reaching(1)->ReportFirstReached(ids);
    EXPECT_EQ(Reported(), std::vector<std::string>{"nearer 100"});
    // Reaching the exact count is enough: 2 against 2 passes, 1 against 2 doesn't.
    EXPECT_TRUE(Reaching(2)->IsReached(2));
    EXPECT_FALSE(Reaching(1)->IsReached(2));
}

// With no achievement manager anywhere, the first id asked raises the null reference; an empty
// table asks nothing.
TEST_F(AchievementThresholdTest, WithoutAManagerTheFirstIdRaisesTheNullReference)
{
    // Clearing the static pointer alone would not do, since a manager still in the scene is found
    // again, as the test above shows. So the object is destroyed and the pointer cleared too.
    ZozezEngine::Object::DestroyImmediate(AchievementManager::get_Instance()->get_gameObject());
    AchievementManager::instance = nullptr;
    // An empty text means that nothing was raised.
    EXPECT_EQ(0U, RaisedBy([] { Reaching(1)->ReportFirstReached(AchievementThreshold::IdTable::New()); }).size());
    AchievementThreshold::IdTable* ids = Ids({{"near", 1}});
    // rfind with position 0 gives 0 only if the text starts with the given name, so whatever
    // message follows doesn't matter.
    EXPECT_EQ(0U, RaisedBy([&] { Reaching(1)->ReportFirstReached(ids); }).rfind("System.NullReferenceException", 0));
    EXPECT_TRUE(Reported().empty());
}

// Unlike a threshold, an exploding object doesn't stop at the first match: it offers its new total
// to all three achievements, and each decides for itself.
TEST_F(AchievementThresholdTest, AnExplodedObjectOrPropRaisesTheTotalAndOffersEveryExplosionAchievementThatItReaches)
{
    // A progress store of its own, never saved.
    GameProgress::store =
        XmlDataStore::New(Managed::NewString((MakeTestTempDir("explosive-object") + "/progress.xml").c_str()), false,
                          Managed::NewString(""));
    auto* data = static_cast<GameData*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<GameData>()));
    GameBehaviour::gameData = data;
    const char* const* ids = PartNames::kExplosionAchievements;
    Ids({{ids[0], 3}, {ids[1], 2}, {ids[2], 1}});
    System::String* key = Managed::NewString(PartNames::kExplosionsKey);
    // Starts at 1, so the first explosion makes the total 2. That misses the 3 of ids[0], just
    // meets the 2 of ids[1] and exceeds the 1 of ids[2].
    GameProgress::SetInt(key, 1, ProgressTarget::Local);

    auto* explosive = Make("explosive object")->AddComponent<ExplosiveObject>();
    explosive->blastRadius = 0.5F;
    explosive->Explode();
    EXPECT_EQ(2, GameProgress::GetInt(key, 0, ProgressTarget::Local, nullptr));
    EXPECT_EQ(Reported(), (std::vector<std::string>{std::string(ids[1]) + " 100", std::string(ids[2]) + " 100"}))
        << "a total equal to the required count reaches it, and the offer goes on past the first report";

    // The explosion prop counts on the same total; what was reported is not reported again.
    auto* prop = Make("explosion prop")->AddComponent<Explosion>();
    prop->explosionRadius = 0.5F;
    // The total goes from 2 to 3, which now meets ids[0]. The other two are met as well but were
    // reported before, so a single new report remains.
    prop->Explode();
    EXPECT_EQ(3, GameProgress::GetInt(key, 0, ProgressTarget::Local, nullptr));
    EXPECT_EQ(Reported(), (std::vector<std::string>{std::string(ids[0]) + " 100"}));
    // Both statics are cleared before the data object is destroyed, so neither points at something
    // that is gone.
    GameProgress::store = nullptr;
    GameBehaviour::gameData = nullptr;
    ZozezEngine::Object::DestroyImmediate(data);
}
// Each bonus box kind reports its find achievement and offers its tally achievements the tally
// after the pickup, each through its own test: the four of the bonus boxes, the one of the
// effect boxes.
TEST_F(AchievementThresholdTest, ABonusBoxOffersItsTallyAchievementsTheTallyAfterThePickup)
{
    GameProgress::store =
        XmlDataStore::New(Managed::NewString((MakeTestTempDir("bonus-boxes") + "/progress.xml").c_str()), false,
                          Managed::NewString(""));
    const char* const* ids = LevelNames::kSecretTallyAchievements;
    // The limits surround the tally of 2 that the test reaches: 1 and 2 are met, 3 is not. The
    // last of the four has a low limit again, which shows that a miss before it doesn't end the
    // round.
    Ids({{ids[0], 1},
         {ids[1], 2},
         {ids[2], 3},
         {ids[3], 1},
         {LevelNames::kEffectTallyAchievement, 1},
         {LevelNames::kSecretBoxAchievement, 1},
         {LevelNames::kEffectBoxAchievement, 1}});
    // Raises the tally to 1 in advance, so the pickup makes it 2. If the box offered the tally
    // from before the pickup, ids[1] would not be reported.
    GameProgress::IncrementBoxTally();
    Make("bonus box")->AddComponent<BonusBox>()->OnCollected();
    EXPECT_EQ(2, GameProgress::GetBoxTally());
    // Taken once and kept, because a second call would find the record already emptied. Counting
    // the entries by id leaves their order open and would also reveal a double report.
    std::vector<std::string> reported = Reported();
    EXPECT_EQ(std::count(reported.begin(), reported.end(), std::string(ids[0]) + " 100"), 1);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), std::string(ids[1]) + " 100"), 1);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), std::string(ids[2]) + " 100"), 0) << "needs 3";
    EXPECT_EQ(std::count(reported.begin(), reported.end(), std::string(ids[3]) + " 100"), 1);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), std::string(LevelNames::kSecretBoxAchievement) + " 100"), 1)
        << "the find itself";

    ZozezEngine::GameObject* effectBox = Make("effect box");
    effectBox->AddComponent<MeshEffect>();
    effectBox->AddComponent<EffectBonusBox>()->OnCollected();
    reported = Reported();
    // The limit is 1 and no effect box was collected before, so a single pickup is enough.
    EXPECT_EQ(std::count(reported.begin(), reported.end(), std::string(LevelNames::kEffectTallyAchievement) + " 100"),
              1);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), std::string(LevelNames::kEffectBoxAchievement) + " 100"), 1)
        << "the find itself";
    GameProgress::store = nullptr;
}

// The debug points draw every small point as a sphere of 0.01 in the colour the gizmos have,
// then every large one as a sphere of 0.1 in red, set before each.
class DebugPointsTest : public GameTest
{
protected:
    void SetUp() override { StartLevelUtilityPlayer(); }
};

TEST_F(DebugPointsTest, SmallPointsDrawInTheCurrentColourAndLargeOnesInRed)
{
    // Static because the two replacement functions below are passed as plain function pointers and
    // so can't capture a local variable. It also keeps its content when the test is run again in
    // one process, hence the clear.
    static std::vector<std::string> drawn;
    drawn.clear();
    using ColorCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Gizmos::INTERNAL_set_color(ZozezEngine.Color&)">;
    using SphereCell = ZozezEngine::detail::InternalCallCell<
        "ZozezEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(ZozezEngine.Vector3&,System.Single)">;
    // The unary plus turns the lambda into an ordinary function pointer, which the cast to void*
    // needs. Both calls are replaced before the first drawing, so nothing goes unrecorded.
    ScopedInternalCall<ColorCell> color(reinterpret_cast<void*>(+[](const ZozezEngine::Color* c)
    {
        std::ostringstream text;
        text << "colour " << c->r << " " << c->g << " " << c->b << " " << c->a;
        drawn.push_back(text.str());
    }));
    ScopedInternalCall<SphereCell> sphere(reinterpret_cast<void*>(+[](const ZozezEngine::Vector3* at, float radius)
    {
        std::ostringstream text;
        text << "sphere " << at->x << " " << at->y << " " << at->z << " r " << radius;
        drawn.push_back(text.str());
    }));
    auto* points = Make("debug points")->AddComponent<DebugPoints>();
    points->OnDrawGizmos();
    EXPECT_TRUE(drawn.empty()) << "both lists start empty";

    points->smallPoints->Add(ZozezEngine::Vector3(1.0F, 2.0F, 0.0F));
    points->smallPoints->Add(ZozezEngine::Vector3(3.0F, 0.0F, 0.0F));
    points->largePoints->Add(ZozezEngine::Vector3(0.0F, 0.0F, 5.0F));
    points->largePoints->Add(ZozezEngine::Vector3(0.0F, 4.0F, 0.0F));
    points->OnDrawGizmos();
    // No colour line stands before the small points, so they keep the current colour. The large
    // ones set theirs each time, even when the colour is already red. The stream prints floats
    // without trailing zeros, so 1.0 appears as "1" and 0.01 as "0.01".
    EXPECT_EQ(drawn, (std::vector<std::string>{"sphere 1 2 0 r 0.01", "sphere 3 0 0 r 0.01", "colour 1 0 0 1",
                                               "sphere 0 0 5 r 0.1", "colour 1 0 0 1", "sphere 0 4 0 r 0.1"}));
}
} // namespace
