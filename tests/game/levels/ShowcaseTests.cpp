// The showcase in the headless player with Bullet: contraptions from the datasets folder
// enter off the left edge, the camera zooms in and follows and glides back out between runs,
// a run that stands still ends, the contraption is taken apart one part every 0.05 s, each
// part with an explosion where it stood, and the next one enters; every dataset is shown once
// before any is shown again.

#include "tests/game/levels/LevelTestFixture.h"
#include "tests/game/FieldOf.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "game/core/EffectPool.h"
#include "game/levels/Showcase.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/ParticleSystem.h"
#include "tests/support/EngineModes.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <map>

namespace LevelManagerTests
{
namespace
{
// Gives each test a camera and the means to register datasets and start a director. The director's
// and the runner's state is then read by field name, so renaming one of those fields breaks these
// tests at FieldOf.
class ShowcaseTest : public LevelManagerTest
{
protected:
    void SetUp() override
    {
        LevelManagerTest::SetUp();
        ZozezEngine::GameObject* view = Make(LevelNames::kShowcaseCamera);
        view->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
        m_Camera = view->AddComponent<ZozezEngine::Camera>();
        m_Camera->set_orthographic(true);
        // This is the fully zoomed-out size. The entry point, 15 times the aspect ratio plus 5 to
        // the left, follows from it.
        m_Camera->set_orthographicSize(15.0F);
    }

    // Exports a design to text and registers it as a resource in the datasets folder. The tests
    // here call it before MakeDirector, so that the assets are there when the director fills its
    // list. The asset keeps its name as given, and the log message about 'Headless' shows it that
    // way.
    void AddDataset(const std::string& name, ContraptionDataset* design)
    {
        const std::string text = ExportedDocument(design);
        auto* native = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        native->Reset();
        native->SetScriptText(text);
        native->SetName(name.c_str());
        m_Made.push_back(native->GetInstanceID());
        std::string path = std::string(LevelNames::kShowcaseDatasets) + "/" + name;
        // The parameter is unsigned char because tolower is undefined for negative values other
        // than EOF. Only the resource path is lowered.
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        GetResourceManager()->AddResource(path, native->GetInstanceID());
    }

    // Makes the runner prefab first and then the director that points to it. The prefab is an
    // ordinary live object parked at y = -900, out of the view, so a search for
    // ShowcaseContraption objects finds it as well.
    ShowcaseDirector* MakeDirector()
    {
        ZozezEngine::GameObject* runner = Make("runner");
        runner->get_transform()->set_position(Vector3(0.0F, -900.0F, 0.0F));
        runner->AddComponent<ShowcaseContraption>()->gameData = m_Data;
        ZozezEngine::GameObject* holder = Make("showcase");
        holder->get_transform()->set_position(Vector3(0.0F, 2.0F, 0.0F));
        // The object is inactive while the director is added, which holds back the script's
        // start-up until SetActive(true). By then runnerPrefab is set.
        holder->SetActive(false);
        auto* director = holder->AddComponent<ShowcaseDirector>();
        director->runnerPrefab = runner;
        holder->SetActive(true);
        return director;
    }

    // The scripts' fields, read by name.
    static ShowcaseDirector::DatasetList* Datasets(ShowcaseDirector* d)
    {
        return FieldOf<ShowcaseDirector::DatasetList*>(d, "datasets");
    }
    static ShowcaseContraption* Runner(ShowcaseDirector* d) { return FieldOf<ShowcaseContraption*>(d, "runner"); }
    // As the tests see the modes: 0 is a director with nothing to show, 1 is the first mode of a
    // show, 2 follows the main part, 3 comes when a run has ended and 4 when the view is zoomed
    // out again, after which 2 returns.
    static int32_t Mode(ShowcaseDirector* d) { return FieldOf<int32_t>(d, "mode"); }
    static ZozezEngine::GameObject* Target(ShowcaseDirector* d)
    {
        return FieldOf<ZozezEngine::GameObject*>(d, "target");
    }
    static Contraption* Built(ShowcaseContraption* r) { return FieldOf<Contraption*>(r, "contraption"); }

    ZozezEngine::Camera* m_Camera = nullptr;
};

// Steps the game by hundredths of a second and samples the director before each step. The loop
// stops when the fourth run appears, by which time the first three must have been three different
// datasets, and the first runner must have been taken apart.
TEST_F(ShowcaseTest, ContraptionsEnterAreFollowedTakenApartPartByPartAndEachIsShownOnceBeforeAnyAgain)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(400.0F, 1.0F, 4.0F), 0.0F);
    // The datasets differ in their part counts: 2, 3 and 4.
    AddDataset("Pair", Design({{0, 0, 10}, {1, 0, 5}}));
    // Each triple is a cell's x and y and a part type. Type 10 is the main part, which a dataset
    // needs to be shown at all.
    AddDataset("Trio", Design({{0, 0, 5}, {1, 0, 5}, {0, 1, 10}}));
    AddDataset("Square", Design({{0, 0, 5}, {1, 0, 5}, {0, 1, 10}, {1, 1, 5}}));
    ShowcaseDirector* director = MakeDirector();
    RunGameFrame();
    ASSERT_EQ(3, Datasets(director)->get_Count());

    const float aspect = float(ZozezEngine::Screen::get_width()) / float(ZozezEngine::Screen::get_height());
    const float home = 0.0F;
    std::vector<int32_t> shown;
    std::vector<float> entries;
    ShowcaseContraption* runner = nullptr;
    // The first runner is destroyed during the test. Its instance ID can still be looked up after
    // that, and the pointer in first is used only while the lookup succeeds.
    int32_t firstRunnerId = 0;
    ShowcaseContraption* first = nullptr;
    bool followed = false;
    bool zoomedIn = false;
    std::vector<double> takenAt;
    std::map<ContraptionPart*, bool> moved;
    size_t dismantleParts = 0;
    double dismantleStart = -1.0;
    double now = 0.0;
    constexpr double kStep = 0.01;
    while (now < 60.0 && shown.size() < 4)
    {
        // A new pointer that is alive marks a new run. The part count and the entry position are
        // taken once, on the first sample that sees the runner.
        if (Runner(director) != runner && ZozezEngine::IsAlive(Runner(director)))
        {
            runner = Runner(director);
            if (firstRunnerId == 0)
            {
                first = runner;
                firstRunnerId = runner->get_gameObject()->GetInstanceID();
            }
            Contraption* contraption = Built(runner);
            ASSERT_NE(nullptr, contraption);
            shown.push_back(contraption->get_Parts()->get_Count());
            entries.push_back(runner->get_transform()->get_position().x);
        }
        if (Mode(director) == 2 && ZozezEngine::IsAlive(Target(director)))
        {
            // Both flags latch, because the camera is still gliding during part of mode 2 and it
            // is enough that it arrives once. The size is compared exactly: the zoom has to end on
            // 8, not just come near it.
            zoomedIn = zoomedIn || m_Camera->get_orthographicSize() == 8.0F;
            const float targetX = Target(director)->get_transform()->get_position().x;
            followed = followed || std::fabs(m_Camera->get_transform()->get_position().x -
                                             (targetX * 0.666F + home * 0.334F)) < 1e-3F;
        }
        if (::Object::IDToPointer(firstRunnerId) != nullptr && FieldOf<bool>(first, "dismantling"))
        {
            if (dismantleStart < 0.0)
            {
                dismantleStart = now;
                // The queue is counted on the first sample that finds the runner dismantling,
                // since it shrinks as parts leave.
                dismantleParts = size_t(FieldOf<ShowcaseContraption::PartQueue*>(first, "removalQueue")->get_Count());
            }
            // A removed part is recognised by its place: it is sent 1000 units along x, and no run
            // comes near x = 500. The map makes each part count once, as operator[] gives false
            // for a part not seen before.
            for (ContraptionPart* part : *Built(first)->get_Parts())
                if (ZozezEngine::IsAlive(part) && !moved[part] && part->get_transform()->get_position().x > 500.0F)
                {
                    moved[part] = true;
                    takenAt.push_back(now);
                }
        }
        RunGameFrame(kStep);
        now += kStep;
    }
    ASSERT_EQ(4u, shown.size()) << "four runs within a minute";
    // Only the first three runs are compared, and sorted, because the order in which the datasets
    // are shown is left open.
    std::vector<int32_t> firstRound(shown.begin(), shown.begin() + 3);
    std::sort(firstRound.begin(), firstRound.end());
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4}), firstRound) << "no dataset shown twice before all were";
    // With a 4:3 screen the entry point is -15 * 1.333 - 5 = -25.
    for (float x : entries)
        EXPECT_NEAR(-15.0F * aspect - 5.0F, x, 1e-3F) << "built five units beyond the left edge";
    EXPECT_TRUE(zoomedIn);
    EXPECT_TRUE(followed) << "the camera stands two thirds of the way to the main part";

    // The start value of -1 remains if no dismantling was ever seen.
    ASSERT_GT(dismantleStart, 0.0);
    EXPECT_EQ(size_t(shown[0]), dismantleParts) << "every part is queued";
    ASSERT_EQ(size_t(shown[0]), takenAt.size());
    // Removals are noticed only at whole frames of 0.01 s, so a gap of 0.05 s may be measured as
    // 0.04 or 0.06. The tolerance is one frame and a little more.
    for (size_t i = 1; i < takenAt.size(); ++i)
        EXPECT_NEAR(0.05, takenAt[i] - takenAt[i - 1], 0.011) << "one part every 0.05 s";
    EXPECT_EQ(nullptr, ::Object::IDToPointer(firstRunnerId)) << "a dismantled runner is gone";
}

TEST_F(ShowcaseTest, TheCameraGlidesThroughEveryModeAndZoomsFullyOutBetweenRuns)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(400.0F, 1.0F, 4.0F), 0.0F);
    // With a single dataset the same contraption has to be shown again, which takes the director
    // through its modes a second time.
    AddDataset("Pair", Design({{0, 0, 10}, {1, 0, 5}}));
    ShowcaseDirector* director = MakeDirector();
    RunGameFrame(0.01);
    // From frame to frame the view moves and zooms by small steps only, through every change
    // of mode; between runs it is back at the full size of 15.
    std::vector<int32_t> modes{Mode(director)};
    float mostMove = 0.0F;
    float mostZoom = 0.0F;
    float sizeAtEntry = 0.0F;
    Vector3 last = m_Camera->get_transform()->get_position();
    float lastSize = m_Camera->get_orthographicSize();
    // At most 25 s of play, cut short once seven modes have been noted.
    for (int i = 0; i < 2500 && modes.size() < 7; ++i)
    {
        RunGameFrame(0.01);
        const Vector3 at = m_Camera->get_transform()->get_position();
        const float size = m_Camera->get_orthographicSize();
        // The largest step of the whole run is kept, so a single jump at a change of mode is
        // enough to fail the limits below.
        mostMove = std::max(mostMove, (at - last).get_magnitude());
        mostZoom = std::max(mostZoom, std::fabs(size - lastSize));
        if (Mode(director) != modes.back())
        {
            modes.push_back(Mode(director));
            // Each entry into mode 4 overwrites the size, so the value checked is that of the
            // second entry, where the loop ends.
            if (modes.back() == 4)
                sizeAtEntry = size;
        }
        last = at;
        lastSize = size;
    }
    // Mode 1 occurs only at the start; later rounds go from 4 straight to 2.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 2, 3, 4}), modes);
    EXPECT_LT(mostMove, 0.3F);
    EXPECT_LT(mostZoom, 0.1F);
    EXPECT_NEAR(15.0F, sizeAtEntry, 0.01F) << "zoomed out before the next one enters";
}

TEST_F(ShowcaseTest, TetheredAndSpringKindsAreLetGoAndEachPartLeavesWithAnExplosionWhereItStood)
{
    // Released are the parts whose base type is 1 or 9, their variants included.
    const struct
    {
        // Type 10 lies between the released types 9 and 11 but is not released itself, so a plain
        // range check over the numbers would fail here.
        int32_t type;
        bool released;
    } kinds[] = {{1, true},  {2, true},  {3, true}, {9, true},  {11, true},
                 {12, true}, {4, false}, {5, false}, {10, false}, {13, false}};
    auto* probe = Make("probe part")->AddComponent<ContraptionPart>();
    for (const auto& kind : kinds)
    {
        probe->partType = kind.type;
        EXPECT_EQ(kind.released, ShowcaseContraption::IsReleasedPart(probe)) << kind.type;
    }

    ZozezEngine::GameObject* effect = Make("part explosion");
    effect->get_transform()->set_position(Vector3(0.0F, -900.0F, 0.0F));
    m_Data->partExplosionEffect = effect;
    // The particle system is the key under which the pool groups its effects, and it is looked up
    // by that key below.
    effect->AddComponent<ZozezEngine::ParticleSystem>();
    auto* pool = Make("pool")->AddComponent<EffectPool>();
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(400.0F, 1.0F, 4.0F), 0.0F);
    ZozezEngine::GameObject* holder = Make("runner");
    auto* runner = holder->AddComponent<ShowcaseContraption>();
    runner->gameData = m_Data;
    auto* native = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    native->Reset();
    native->SetScriptText(ExportedDocument(Design({{0, 0, 10}, {1, 0, 5}, {0, 1, 5}})));
    m_Made.push_back(native->GetInstanceID());
    // Build and StartRemoval are called directly, without a director, so the timing depends on the
    // delay given here alone. The game data has to be set before Build.
    Contraption* contraption =
        runner->Build(static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(native)));
    ASSERT_NE(nullptr, contraption);
    // The contraption destroys itself after its last part, so the loop watches this ID and does
    // not rely on the pointer.
    const int32_t contraptionId = contraption->get_gameObject()->GetInstanceID();
    runner->StartRemoval(0.5F);

    // Where each part stood as it went, in the order it went, and when.
    std::vector<Vector3> stood;
    std::vector<double> wentAt;
    std::map<ContraptionPart*, bool> gone;
    double now = 0.0;
    // Two seconds are ample: the delay of 0.5 s and three intervals of 0.05 s make 0.65 s.
    for (int i = 0; i < 200 && ::Object::IDToPointer(contraptionId) != nullptr; ++i)
    {
        RunGameFrame(0.01);
        now += 0.01;
        // The frame just run may have destroyed the contraption, so the ID is looked up again
        // before the parts are read.
        if (::Object::IDToPointer(contraptionId) == nullptr)
            break;
        for (ContraptionPart* part : *contraption->get_Parts())
            if (ZozezEngine::IsAlive(part) && !gone[part] && part->get_transform()->get_position().x > 500.0F)
            {
                gone[part] = true;
                // Taking the 1000 units off again gives the place where the part stood before it
                // was sent away.
                stood.push_back(part->get_transform()->get_position() - Vector3(1000.0F, 0.0F, 0.0F));
                wentAt.push_back(now);
            }
    }
    EXPECT_EQ(nullptr, ::Object::IDToPointer(contraptionId)) << "the contraption goes once its parts have";
    ASSERT_EQ(3u, stood.size());
    // The small allowance covers the rounding that builds up when 0.01 is added many times.
    EXPECT_GT(wentAt[0], 0.5 + 0.05 - 1e-6) << "after the delay and one part interval";
    EffectGroup* group = nullptr;
    ASSERT_TRUE(pool->groups != nullptr &&
                pool->groups->TryGetValue(effect->GetComponent<ZozezEngine::ParticleSystem>(), group));
    ASSERT_EQ(3, group->active->get_Count()) << "one explosion per part";
    for (int32_t i = 0; i < 3; ++i)
    {
        // Frames are shorter than the interval between parts, so parts are noted one at a time in
        // the order they leave, and entry i of the active effects belongs to entry i of the noted
        // places.
        const Vector3 at = group->active->get_Item(i)->get_transform()->get_position();
        EXPECT_NEAR(stood[i].x, at.x, 1e-3F) << i;
        EXPECT_NEAR(stood[i].y, at.y, 1e-3F) << i;
        EXPECT_NEAR(stood[i].z, at.z, 1e-3F) << i;
    }
    m_Data->partExplosionEffect = nullptr;
}

// Each unit's part is built at its cell: a flipped unit is mirrored and keeps the prefab's
// rotation whatever its own; any other unit takes its rotation.
TEST_F(ShowcaseTest, AFlippedUnitIsMirroredAndOnlyAnUnflippedOneTakesItsRotation)
{
    ContraptionDataset* design = ContraptionDataset::New();
    design->AddUnit(0, 0, 10, 0, false);
    design->AddUnit(1, 0, 5, 2, false);
    // The arguments are the cell, the part type, the rotation and the flip. This unit asks for
    // rotation 3 but is flipped, so its part is expected with rotation 0, whereas the unit at (1,
    // 0) keeps its 2.
    design->AddUnit(0, 1, 5, 3, true);
    auto* native = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    native->Reset();
    native->SetScriptText(ExportedDocument(design));
    m_Made.push_back(native->GetInstanceID());
    auto* runner = Make("runner")->AddComponent<ShowcaseContraption>();
    runner->gameData = m_Data;
    Contraption* contraption = runner->Build(static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(native)));
    ASSERT_NE(nullptr, contraption);
    const struct
    {
        int32_t x, y;
        bool flipped;
        int32_t rotation;
    } expected[] = {{0, 0, false, 0}, {1, 0, false, 2}, {0, 1, true, 0}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(testing::Message() << "cell " << e.x << "," << e.y);
        ContraptionPart* part = contraption->FindPartAt(e.x, e.y);
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(e.flipped, part->get_Flipped());
        EXPECT_EQ(e.rotation, part->rotation);
    }
}

// One second of frames must leave the camera where it was, the mode at 0 and no runner made.
TEST_F(ShowcaseTest, WithAnEmptyDatasetsFolderTheDirectorDoesNothing)
{
    ShowcaseDirector* director = MakeDirector();
    const Vector3 before = m_Camera->get_transform()->get_position();
    for (int i = 0; i < 50; ++i)
        RunGameFrame(0.02);
    EXPECT_EQ(0, Datasets(director)->get_Count());
    EXPECT_EQ(nullptr, Runner(director));
    EXPECT_EQ(0, Mode(director));
    EXPECT_EQ(before, m_Camera->get_transform()->get_position());
    EXPECT_FLOAT_EQ(15.0F, m_Camera->get_orthographicSize());
}
TEST_F(ShowcaseTest, ADatasetWithoutAMainPartLeavesTheShowAndTheOthersGoOn)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(400.0F, 1.0F, 4.0F), 0.0F);
    // Neither part is of type 10, so this design has no main part.
    AddDataset("Headless", Design({{0, 0, 5}, {1, 0, 5}}));
    AddDataset("Pair", Design({{0, 0, 10}, {1, 0, 5}}));
    LogCapture log;
    ShowcaseDirector* director = MakeDirector();
    RunGameFrame(0.01);
    size_t mostRunners = 0;
    // The dataset may be picked first or only after the other's run, so up to 15 s are given for
    // the list to shrink to one.
    for (int i = 0; i < 1500 && Datasets(director)->get_Count() > 1; ++i)
    {
        RunGameFrame(0.01);
        mostRunners = std::max(mostRunners, size_t(ZozezEngine::Object::FindObjectsOfType(
                                                       ZozezEngine::TypeOf<ShowcaseContraption>())
                                                       ->Length()));
    }
    EXPECT_TRUE(log.Contains("ShowcaseDirector: 'Headless' has no main part; it is not shown")) << log.Text();
    ASSERT_EQ(1, Datasets(director)->get_Count());
    EXPECT_LE(mostRunners, 3u) << "the prefab, the runner shown and one being taken apart";
    // The list may shrink at a moment when no runner is shown, so the next one gets up to 12 s to
    // appear.
    for (int i = 0; i < 1200 && !ZozezEngine::IsAlive(Runner(director)); ++i)
        RunGameFrame(0.01);
    ASSERT_TRUE(ZozezEngine::IsAlive(Runner(director)));
    EXPECT_EQ(2, Built(Runner(director))->get_Parts()->get_Count()) << "the other goes on";
}

// A followed run ends when its main part nears the view's right edge, falls ten units behind
// the entry point, rises above the view's top less five, drops below -15, after 30 s, or once
// the contraption has stood still for more than half a second.
TEST_F(ShowcaseTest, AFollowedRunEndsAtTheEdgesOfItsCourseOrAfterThirtySeconds)
{
    RunGameFrame(0.01); // a frame time of 0.01
    ZozezEngine::GameObject* holder = Make("showcase");
    // The object stays inactive for the whole test: frames don't drive the director, its fields
    // are filled in by hand, and Update is called directly.
    holder->SetActive(false);
    auto* director = holder->AddComponent<ShowcaseDirector>();
    // With an empty list the director does nothing, so one entry is needed, even a null one.
    Datasets(director)->Add(nullptr);
    FieldOf<ZozezEngine::Camera*>(director, "camera") = m_Camera;
    FieldOf<Vector3>(director, "homePosition") = m_Camera->get_transform()->get_position();
    ZozezEngine::GameObject* main = Make("main part");
    FieldOf<ZozezEngine::GameObject*>(director, "target") = main;

    // The view stands two thirds of the way to the part, so the right edge less 5 lies at
    // x = (8 w/h - 5) / 0.334; the entry point is -15 w/h - 5.
    const float aspect = float(ZozezEngine::Screen::get_width()) / float(ZozezEngine::Screen::get_height());
    // The camera is at 0.666 x and the view reaches 8 w/h further, so x > 0.666 x + 8 w/h - 5 ends
    // the run. At 4:3 the limit is 5.667 / 0.334, about 17, and the limit behind is -35. The cases
    // lie half a unit to either side.
    const float right = (8.0F * aspect - 5.0F) / 0.334F;
    const float behind = -15.0F * aspect - 5.0F - 10.0F;
    const struct
    {
        const char* what;
        Vector3 at;
        // The mode timer before the update. Update adds a frame time of 0.01, which leaves 29.5
        // under the limit of 30.
        float seconds;
        bool over;
    } cases[] = {
        {"in view", Vector3(0.0F, 0.0F, 0.0F), 0.0F, false},
        {"short of the right edge", Vector3(right - 0.5F, 0.0F, 0.0F), 0.0F, false},
        {"at the right edge", Vector3(right + 0.5F, 0.0F, 0.0F), 0.0F, true},
        {"less than ten behind", Vector3(behind + 0.5F, 0.0F, 0.0F), 0.0F, false},
        {"ten behind", Vector3(behind - 0.5F, 0.0F, 0.0F), 0.0F, true},
        {"below the top less 5", Vector3(0.0F, 8.5F, 0.0F), 0.0F, false},  // 8.5 < 0.666 x 8.5 + 3
        {"above the top less 5", Vector3(0.0F, 9.5F, 0.0F), 0.0F, true},   // 9.5 > 0.666 x 9.5 + 3
        {"above -15", Vector3(0.0F, -14.5F, 0.0F), 0.0F, false},
        {"below -15", Vector3(0.0F, -15.5F, 0.0F), 0.0F, true},
        {"within 30 s", Vector3(0.0F, 0.0F, 0.0F), 29.5F, false},
        {"past 30 s", Vector3(0.0F, 0.0F, 0.0F), 30.1F, true},
    };
    for (const auto& c : cases)
    {
        // An ended run leaves the mode at 3, so mode and timer are set anew for each case.
        FieldOf<int32_t>(director, "mode") = 2;
        FieldOf<float>(director, "modeTimer") = c.seconds;
        main->get_transform()->set_position(c.at);
        director->Update();
        EXPECT_EQ(c.over ? 3 : 2, Mode(director)) << c.what;
    }

    // A contraption that has stood still for more than half a second ends its run too.
    auto* shown = Make("shown")->AddComponent<Contraption>();
    // The cases above run without a contraption, which keeps the standstill rule out of them. Only
    // the director's Update runs here, so the stillTime written below is the value it reads.
    FieldOf<Contraption*>(director, "contraption") = shown;
    main->get_transform()->set_position(Vector3(0.0F, 0.0F, 0.0F));
    for (const float still : {0.4F, 0.6F})
    {
        FieldOf<int32_t>(director, "mode") = 2;
        FieldOf<float>(director, "modeTimer") = 0.0F;
        FieldOf<float>(shown, "stillTime") = still;
        director->Update();
        EXPECT_EQ(still > 0.5F ? 3 : 2, Mode(director)) << "still for " << still << " s";
    }
}

// The assets nothing uses any more are unloaded once more than 600 s of showing have passed,
// and again 600 s later.
TEST_F(ShowcaseTest, UnusedAssetsAreUnloadedEveryTenMinutesOfShowing)
{
    // A lambda that is turned into a plain function pointer can't capture, so the counter is
    // static. It is set to 0 here because a static keeps its value when the test is repeated in
    // one process.
    static int unloads;
    unloads = 0;
    using UnloadCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Resources::UnloadUnusedAssets()">;
    ScopedInternalCall<UnloadCell> unload(reinterpret_cast<void*>(+[]() -> void*
    {
        ++unloads;
        return nullptr;
    }));
    // 0.25 is exact in binary, so 2,400 updates add up to exactly 600 with no rounding, and the
    // boundary can be tested to the single frame.
    RunGameFrame(0.25); // a frame time of 0.25
    ZozezEngine::GameObject* holder = Make("showcase");
    holder->SetActive(false);
    auto* director = holder->AddComponent<ShowcaseDirector>();
    Datasets(director)->Add(nullptr);
    FieldOf<ZozezEngine::Camera*>(director, "camera") = m_Camera;
    FieldOf<ZozezEngine::GameObject*>(director, "target") = Make("main part");
    const auto show = [director](int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Followed in view all along.
            FieldOf<int32_t>(director, "mode") = 2;
            // Without this reset the 30 s limit would end the run after about 120 updates.
            FieldOf<float>(director, "modeTimer") = 0.0F;
            director->Update();
        }
    };
    show(2400);
    EXPECT_EQ(0, unloads) << "600 s are not more than 600";
    show(1);
    EXPECT_EQ(1, unloads);
    // The count starts again from zero after an unload. If the 0.25 s beyond 600 were carried
    // over, these 2,400 updates would reach 600.25 and unload too early.
    show(2400);
    EXPECT_EQ(1, unloads);
    show(1);
    EXPECT_EQ(2, unloads);
}
} // namespace
} // namespace LevelManagerTests
