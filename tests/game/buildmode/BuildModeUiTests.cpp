// The build-mode interface with the real player: the inventory and its count notices,
// placing prefabs, grid and world points, the shift arrows, the play and clear buttons, touch
// building (tray drops, moving, removing and turning placed parts), and the cells the level's
// ground closes.

#include "tests/game/core/contraption/ContraptionTestSupport.h"
#include "tests/game/FieldOf.h"

#include "Runtime/Rendering/RenderManager.h"
#include "game/buildmode/BuildModeNames.h"
#include "game/buildmode/BuildModeUi.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTags.h"
#include "game/levels/GeneratedMeshCollider.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <utility>
#include <vector>

// Remembers whether its contraption was set when OnPlaced ran.
class PlacedProbePart : public ContraptionPart
{
    ZZ_CLASS(PlacedProbePart, ContraptionPart);

public:
    ZZ_FIELD(int32_t, placedCalls);
    ZZ_FIELD(bool, ownedWhenPlaced);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    void OnPlaced()
    {
        ++placedCalls;
        ownedWhenPlaced = get_Contraption() != nullptr;
    }
    ZZ_METHOD(OnPlaced);
};

// Runs only held inside a holder, as an engine does.
class MustBeHeldPart : public ContraptionPart
{
    ZZ_CLASS(MustBeHeldPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    bool CanBeHeld() { return true; }
    ZZ_METHOD(CanBeHeld);
    bool HasSupport() { return enclosingPart != nullptr; }
    ZZ_METHOD(HasSupport);
};

// Hears the count notices and the game events.
class BuildModeRecorder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BuildModeRecorder, ZozezEngine::MonoBehaviour);

public:
    void OnCount(PartCountChanged e) { counts.emplace_back(e.partType, e.count); }
    ZZ_METHOD(OnCount);
    void OnGame(GameEvent e) { events.push_back(e.code); }
    ZZ_METHOD(OnGame);
    void OnArea(BuildAreaEvent e) { areas.push_back(e); }
    ZZ_METHOD(OnArea);
    std::vector<std::pair<int32_t, int32_t>> counts;
    std::vector<int32_t> events;
    std::vector<BuildAreaEvent> areas;
};

namespace BuildModeUiTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

constexpr int kBegan = 0;
constexpr int kMoved = 1;
constexpr int kEnded = 3;

class BuildModeUiTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        StartGameTestPlayer(
            [](Managed::Image* image)
            {
                Managed::RegisterClass<PlacedProbePart>(image);
                Managed::RegisterClass<BuildModeRecorder>(image);
                Managed::RegisterClass<HolderPart>(image);
                Managed::RegisterClass<HeldPart>(image);
                Managed::RegisterClass<MustBeHeldPart>(image);
            });
        ContraptionTest::SetUp();
        // A grid of 3 rows, columns -2 to 2.
        m_Level = MakeLevel(3, 5);
        m_Level->SetPartAllowance(5, 2);
        m_Level->SetPartAllowance(10, 1);
        m_Frame = Prefab<PlacedProbePart>(5);
        Prefab<ContraptionPart>(7); // offered by no allowance
        m_Main = Prefab<ContraptionPart>(10);
        m_Contraption = MakeContraption();
        m_Recorder = Make("recorder")->AddComponent<BuildModeRecorder>();
        EventDispatcher<PartCountChanged>::Subscribe(
            EventDispatcher<PartCountChanged>::MakeHandler(m_Recorder, "OnCount"));
        EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(m_Recorder, "OnGame"));
        EventDispatcher<BuildAreaEvent>::Subscribe(EventDispatcher<BuildAreaEvent>::MakeHandler(m_Recorder, "OnArea"));
    }

    void TearDown() override
    {
        EventDispatcher<PartCountChanged>::Unsubscribe(
            EventDispatcher<PartCountChanged>::MakeHandler(m_Recorder, "OnCount"));
        EventDispatcher<GameEvent>::Unsubscribe(EventDispatcher<GameEvent>::MakeHandler(m_Recorder, "OnGame"));
        EventDispatcher<BuildAreaEvent>::Unsubscribe(
            EventDispatcher<BuildAreaEvent>::MakeHandler(m_Recorder, "OnArea"));
        ContraptionTest::TearDown();
    }

    // A part prefab of the game data, far below the grid.
    template <class T> T* Prefab(int32_t type)
    {
        T* part = MakePart<T>(type);
        part->get_transform()->set_position(Vector3(0.0F, -500.0F, 0.0F));
        m_Data->partPrefabs->Add(part->get_gameObject());
        return part;
    }

    // A hill of the level's ground: the hollow band round its outline that terrain pieces
    // collide with.
    void MakeHill(const std::vector<Vector2>& outline)
    {
        auto* points = GeneratedMeshCollider::PointList::New();
        for (Vector2 p : outline)
            points->Add(p);
        GameObject* hill = Make("hill");
        GameObject* band = Make(SurfaceDefaults::colliderChildName);
        band->AddComponent<ZozezEngine::MeshCollider>();
        band->get_transform()->set_parent(hill->get_transform());
        GeneratedMeshCollider::BuildCollider(hill, points);
        RunGameFrame();
    }

    // The interface's grid view child with its three templates.
    void AddGridView(GameObject* root)
    {
        GameObject* grid = Make(BuildModeNames::kGridView);
        grid->get_transform()->set_parent(root->get_transform());
        for (const char* name : {BuildModeNames::kGridCell, BuildModeNames::kGridHover, BuildModeNames::kGridRefuse})
            Make(name)->get_transform()->set_parent(grid->get_transform());
        grid->AddComponent<BuildGridView>();
    }

    // The interface with its arrow and button children, bound to the contraption.
    BuildModeUi* MakeUi(bool withGrid = false)
    {
        GameObject* root = Make("build interface");
        root->SetActive(false);
        for (const char* name : {BuildModeNames::kShiftLeft, BuildModeNames::kShiftRight, BuildModeNames::kShiftUp,
                                 BuildModeNames::kShiftDown, BuildModeNames::kPlayButton, BuildModeNames::kClearButton})
        {
            GameObject* child = Make(name);
            child->AddComponent<ZozezEngine::BoxCollider>();
            child->get_transform()->set_parent(root->get_transform());
            child->get_transform()->set_localPosition(Vector3(0.0F, 20.0F, 0.0F));
        }
        if (withGrid)
            AddGridView(root);
        auto* ui = root->AddComponent<BuildModeUi>();
        root->SetActive(true);
        ui->BindContraption(m_Contraption);
        return ui;
    }

    static bool Touchable(BuildModeUi* ui, const char* child)
    {
        ZozezEngine::Transform* found = ui->get_transform()->Find(Managed::NewString(child));
        auto* collider = static_cast<ZozezEngine::Collider*>(found->get_gameObject()->get_collider());
        return collider->get_enabled();
    }

    // A world camera looking at the grid: 76.8 pixels per unit, the origin mid-screen.
    void MakeCamera()
    {
        GameObject* object = Make("world camera");
        m_Camera = object->AddComponent<ZozezEngine::Camera>();
        m_Camera->set_orthographic(true);
        m_Camera->set_orthographicSize(5.0F);
        object->set_tag(Managed::NewString(GameTags::kWorldCamera));
        object->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
        // Cameras map the whole 1024 x 768 screen.
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 1024.0F, 768.0F));
    }

    // A touch at the world point (view points are top-left based).
    void Touch(int phase, Vector3 world)
    {
        const Vector3 screen = m_Camera->WorldToScreenPoint(world);
        InjectGameTouch(phase, 1, screen.x, 768.0F - screen.y);
        RunGameFrame();
    }
    void Drag(Vector3 from, Vector3 to)
    {
        Touch(kBegan, from);
        Touch(kMoved, (from + to) * 0.5F);
        Touch(kMoved, to);
        Touch(kEnded, to);
    }
    // The tray hands over its entry while the finger is down on it; the finger then moves
    // over the grid and lets go.
    void DropFromTray(BuildModeUi* ui, int32_t type, Vector3 to)
    {
        Touch(kBegan, Vector3(-6.0F, -4.0F, 0.0F));
        ui->OnTrayPartDragStarted(ui->FindEntry(type));
        Touch(kMoved, to);
        Touch(kEnded, to);
    }

    LevelManager* m_Level = nullptr;
    PlacedProbePart* m_Frame = nullptr;
    ContraptionPart* m_Main = nullptr;
    Contraption* m_Contraption = nullptr;
    BuildModeRecorder* m_Recorder = nullptr;
    ZozezEngine::Camera* m_Camera = nullptr;
};

using Counts = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(BuildModeUiTest, TheInventoryHoldsTheAllowedPartsAndEveryCountChangeIsAnnounced)
{
    BuildModeUi* ui = MakeUi();
    ASSERT_EQ(2, ui->get_Entries()->Count()) << "part 7 has no allowance";
    PartEntry* frame = ui->get_Entries()->Get(0);
    EXPECT_EQ(5, frame->get_PartType());
    EXPECT_EQ(2, frame->available);
    EXPECT_EQ(10, ui->get_Entries()->Get(1)->get_PartType());
    EXPECT_EQ(nullptr, ui->FindEntry(7));
    EXPECT_EQ(0, ui->GetPartCount(7));

    m_Recorder->counts.clear();
    ui->AddUsed(frame, 2);
    ui->AddUsed(frame, -5);
    ui->AddUsed(frame, -1);
    EXPECT_EQ(0, frame->used) << "never below 0";
    ui->AddItems(7, 3);
    ui->AddItems(99, 1); // no prefab of that type
    ui->AddItems(5, 1);
    EXPECT_EQ((Counts{{5, 0}, {5, 2}, {7, 3}, {5, 3}}), m_Recorder->counts)
        << "a change that changes nothing is silent";
    ASSERT_NE(nullptr, ui->FindEntry(7));
    EXPECT_EQ(3, ui->GetPartCount(7));
    EXPECT_EQ(nullptr, ui->FindEntry(99));
}

TEST_F(BuildModeUiTest, APlacedPrefabHearsOnPlacedBeforeTheContraptionTakesIt)
{
    BuildModeUi* ui = MakeUi();
    ContraptionPart* placed = ui->PlacePrefabAt(m_Frame->get_gameObject(), 1, 2);
    ASSERT_NE(nullptr, placed);
    auto* probe = Managed::Cast<PlacedProbePart>(placed);
    EXPECT_EQ(1, probe->placedCalls);
    EXPECT_FALSE(probe->ownedWhenPlaced);
    EXPECT_EQ(placed, m_Contraption->FindPartAt(1, 2));
    EXPECT_EQ(Vector3(1.0F, 2.0F, 0.0F), ui->GridCellToWorld(1, 2));
    EXPECT_EQ(0, m_Frame->placedCalls) << "the prefab itself is untouched";

    // A second part in the same cell pushes the first out, which gives its count back.
    ui->AddUsed(ui->FindEntry(5), 2);
    ContraptionPart* second = ui->PlacePrefabAt(m_Frame->get_gameObject(), 1, 2);
    RunGameFrame();
    EXPECT_FALSE(IsAlive(placed));
    EXPECT_EQ(second, m_Contraption->FindPartAt(1, 2));
    EXPECT_EQ(1, ui->FindEntry(5)->used);

    ui->BindContraption(nullptr);
    EXPECT_EQ(nullptr, ui->PlacePrefabAt(m_Frame->get_gameObject(), 0, 0)) << "nothing to place on";
}

TEST_F(BuildModeUiTest, GridCellsMapToWorldPointsAndBackToTheNearestCell)
{
    BuildModeUi* ui = MakeUi();
    m_Contraption->get_transform()->set_position(Vector3(3.0F, 4.0F, 0.0F));
    EXPECT_EQ(Vector3(5.0F, 5.0F, 0.0F), ui->GridCellToWorld(2, 1));
    Vector3 first;
    Vector3 second;
    ui->GetFirstGridPoints(first, second);
    EXPECT_EQ(Vector3(3.0F, 4.0F, 0.0F), first);
    EXPECT_EQ(Vector3(1.0F, 1.0F, 0.0F), second - first) << "one cell";

    struct Row
    {
        Vector3 world;
        Vector2 cell;
    };
    const Row rows[] = {
        {{5.4F, 4.6F, 0.0F}, {2.0F, 1.0F}},   {{4.6F, 5.4F, 0.0F}, {2.0F, 1.0F}},  {{2.4F, 3.6F, 0.0F}, {-1.0F, 0.0F}},
        {{1.6F, 2.4F, 0.0F}, {-1.0F, -2.0F}}, {{3.0F, 4.0F, -3.0F}, {0.0F, 0.0F}},
    };
    for (const Row& row : rows)
    {
        const Vector2 cell = ui->WorldToGridCell(row.world);
        EXPECT_EQ(row.cell.x, cell.x) << row.world.x << ", " << row.world.y;
        EXPECT_EQ(row.cell.y, cell.y) << row.world.x << ", " << row.world.y;
    }
}

TEST_F(BuildModeUiTest, ShiftArrowsAreOnExactlyWhenEveryPartCanMoveThatWay)
{
    BuildModeUi* ui = MakeUi();
    for (int32_t d = 0; d < BuildModeUi::kDirections; ++d)
        EXPECT_FALSE(ui->IsShiftEnabled(d)) << "an empty contraption does not move";
    ContraptionPart* part = ui->PlacePrefabAt(m_Frame->get_gameObject(), 2, 0);
    EXPECT_TRUE(ui->IsShiftEnabled(0));
    EXPECT_FALSE(ui->IsShiftEnabled(1)) << "already in the last column";
    EXPECT_TRUE(ui->IsShiftEnabled(2));
    EXPECT_FALSE(ui->IsShiftEnabled(3)) << "already in the bottom row";
    EXPECT_TRUE(Touchable(ui, BuildModeNames::kShiftLeft));
    EXPECT_FALSE(Touchable(ui, BuildModeNames::kShiftRight));

    ui->ShiftRight();
    EXPECT_EQ(part, m_Contraption->FindPartAt(2, 0)) << "an arrow that is off moves nothing";
    ui->ShiftLeft();
    ui->ShiftUp();
    EXPECT_EQ(part, m_Contraption->FindPartAt(1, 1));
    for (int32_t d = 0; d < BuildModeUi::kDirections; ++d)
        EXPECT_TRUE(ui->IsShiftEnabled(d)) << d;
    EXPECT_TRUE(Touchable(ui, BuildModeNames::kShiftRight));

    ui->SetInteractiveVisible(false, true);
    ui->ShiftDown();
    EXPECT_EQ(part, m_Contraption->FindPartAt(1, 1)) << "no shifting while not interactive";
    EXPECT_FALSE(Touchable(ui, BuildModeNames::kShiftDown));
}

TEST_F(BuildModeUiTest, PlayWaitsForAReadyContraptionAndIsOffWhileAPartIsHeld)
{
    // The play button's own press (game event 2) goes through its collider: off means no press.
    BuildModeUi* ui = MakeUi();
    m_Level->buildUi = ui;
    ui->PlacePrefabAt(m_Frame->get_gameObject(), 0, 0);
    EXPECT_FALSE(ui->get_PlayEnabled()) << "no main part yet";
    EXPECT_FALSE(Touchable(ui, BuildModeNames::kPlayButton));
    ui->PlacePrefabAt(m_Main->get_gameObject(), 0, 1);
    EXPECT_TRUE(ui->get_PlayEnabled());
    EXPECT_TRUE(Touchable(ui, BuildModeNames::kPlayButton));

    ui->OnTrayPartDragStarted(ui->FindEntry(5));
    ASSERT_TRUE(ui->IsHoldingPart());
    EXPECT_EQ(0, ui->get_HeldIndex());
    EXPECT_FALSE(ui->get_PlayEnabled());
    EXPECT_FALSE(Touchable(ui, BuildModeNames::kPlayButton)) << "held";
    EXPECT_FALSE(Touchable(ui, BuildModeNames::kClearButton)) << "held";
    ui->OnClearPressed();
    ui->OnTrayPartDragCancelled(ui->FindEntry(5));
    EXPECT_FALSE(ui->IsHoldingPart());
    EXPECT_TRUE(ui->get_PlayEnabled());
    EXPECT_TRUE(Touchable(ui, BuildModeNames::kPlayButton));
    ui->OnClearPressed();
    ui->SetInteractiveVisible(false, true);
    EXPECT_FALSE(ui->get_PlayEnabled());
    EXPECT_FALSE(Touchable(ui, BuildModeNames::kPlayButton)) << "not interactive";
    ui->OnClearPressed();
    EXPECT_EQ((std::vector<int32_t>{7}), m_Recorder->events) << "only the clear while nothing is held";
}

TEST_F(BuildModeUiTest, ClearingRemovesThePlayersPartsAndGivesTheirCountsBack)
{
    BuildModeUi* ui = MakeUi();
    ContraptionPart* preset = ui->PlacePrefabAt(m_Main->get_gameObject(), 0, 1);
    preset->prePlaced = true;
    ui->PlacePrefabAt(m_Frame->get_gameObject(), 0, 0);
    ui->PlacePrefabAt(m_Frame->get_gameObject(), 1, 0);
    ui->AddUsed(ui->FindEntry(5), 2);
    m_Recorder->counts.clear();
    ui->ClearContraption();
    RunGameFrame();
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(0, 0));
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(1, 0));
    EXPECT_EQ(preset, m_Contraption->FindPartAt(0, 1)) << "the level's own part stays";
    EXPECT_EQ((Counts{{5, 2}}), m_Recorder->counts);
}

TEST_F(BuildModeUiTest, TouchesDropTrayPartsOnFreeCellsOnly)
{
    MakeCamera();
    BuildModeUi* ui = MakeUi();
    m_Recorder->counts.clear();
    DropFromTray(ui, 5, Vector3(1.2F, 0.9F, 0.0F));
    ContraptionPart* first = m_Contraption->FindPartAt(1, 1);
    ASSERT_NE(nullptr, first) << "the nearest cell";
    EXPECT_EQ(5, first->partType);
    EXPECT_FALSE(ui->IsHoldingPart());
    EXPECT_EQ((Counts{{5, 1}}), m_Recorder->counts);

    // Refused drops put nothing down and leave the counts.
    DropFromTray(ui, 5, Vector3(1.0F, 1.0F, 0.0F));  // occupied
    DropFromTray(ui, 5, Vector3(4.0F, 1.0F, 0.0F));  // off the grid
    DropFromTray(ui, 5, Vector3(0.0F, -1.0F, 0.0F)); // below the grid
    EXPECT_EQ(1, m_Contraption->get_Parts()->Count());
    EXPECT_EQ((Counts{{5, 1}}), m_Recorder->counts);

    DropFromTray(ui, 5, Vector3(-2.0F, 2.0F, 0.0F));
    EXPECT_EQ(0, ui->GetPartCount(5));
    DropFromTray(ui, 5, Vector3(-1.0F, 2.0F, 0.0F)); // none left
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(-1, 2));
    EXPECT_EQ((Counts{{5, 1}, {5, 0}}), m_Recorder->counts);
    EXPECT_FALSE(ui->IsHoldingPart());
}

TEST_F(BuildModeUiTest, TouchesMovePlacedPartsTurnThemAndDragThemBackToTheTray)
{
    MakeCamera();
    m_Frame->autoOrient = 1;
    BuildModeUi* ui = MakeUi();
    DropFromTray(ui, 5, Vector3(0.0F, 0.0F, 0.0F));
    ContraptionPart* part = m_Contraption->FindPartAt(0, 0);
    ASSERT_NE(nullptr, part);
    ContraptionPart* preset = ui->PlacePrefabAt(m_Main->get_gameObject(), -2, 0);
    preset->prePlaced = true;
    m_Recorder->counts.clear();

    Drag(Vector3(0.0F, 0.0F, 0.0F), Vector3(1.1F, 2.0F, 0.0F));
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(0, 0));
    EXPECT_EQ(part, m_Contraption->FindPartAt(1, 2)) << "moved to a free cell";
    Drag(Vector3(1.0F, 2.0F, 0.0F), Vector3(-2.0F, 0.0F, 0.0F));
    EXPECT_EQ(part, m_Contraption->FindPartAt(1, 2)) << "an occupied cell sends it back";
    EXPECT_EQ(1.0F, part->get_transform()->get_localPosition().x);
    EXPECT_EQ(2.0F, part->get_transform()->get_localPosition().y);
    Drag(Vector3(-2.0F, 0.0F, 0.0F), Vector3(0.0F, 0.0F, 0.0F));
    EXPECT_EQ(preset, m_Contraption->FindPartAt(-2, 0)) << "the level's parts stay put";
    EXPECT_TRUE(m_Recorder->counts.empty());

    const int32_t before = part->rotation;
    Touch(kBegan, Vector3(1.0F, 2.0F, 0.0F));
    Touch(kEnded, Vector3(1.0F, 2.0F, 0.0F));
    EXPECT_NE(before, part->rotation) << "a tap turns it";
    EXPECT_EQ(part, m_Contraption->FindPartAt(1, 2));

    Drag(Vector3(1.0F, 2.0F, 0.0F), Vector3(4.0F, 2.0F, 0.0F));
    RunGameFrame();
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(1, 2));
    EXPECT_FALSE(IsAlive(part)) << "off the grid it goes";
    EXPECT_EQ((Counts{{5, 2}}), m_Recorder->counts) << "and its count comes back";
    EXPECT_EQ(1, m_Contraption->get_Parts()->Count());
}

// A held part moving over the build area tells the characters where it is, with its type,
// whether it comes from the tray or is a placed part being moved; a tap sends nothing.
TEST_F(BuildModeUiTest, AHeldPartOverTheBuildAreaAnnouncesWhereItIs)
{
    MakeCamera();
    BuildModeUi* ui = MakeUi();
    DropFromTray(ui, 5, Vector3(1.0F, 1.0F, 0.0F));
    ASSERT_EQ(1u, m_Recorder->areas.size()) << "one move of the finger over the grid";
    EXPECT_EQ(5, m_Recorder->areas[0].partType);
    EXPECT_NEAR(1.0F, m_Recorder->areas[0].position.x, 0.02F);
    EXPECT_NEAR(1.0F, m_Recorder->areas[0].position.y, 0.02F);

    m_Recorder->areas.clear();
    Touch(kBegan, Vector3(1.0F, 1.0F, 0.0F));
    Touch(kEnded, Vector3(1.0F, 1.0F, 0.0F));
    EXPECT_TRUE(m_Recorder->areas.empty()) << "a tap turns the part and holds nothing";

    ui->PlacePrefabAt(m_Main->get_gameObject(), -2, 0);
    Drag(Vector3(-2.0F, 0.0F, 0.0F), Vector3(0.0F, 2.0F, 0.0F));
    ASSERT_FALSE(m_Recorder->areas.empty());
    EXPECT_EQ(10, m_Recorder->areas.back().partType) << "the moved part's own type";
    EXPECT_NEAR(0.0F, m_Recorder->areas.back().position.x, 0.02F);
    EXPECT_NEAR(2.0F, m_Recorder->areas.back().position.y, 0.02F);
}

// A hill under the left of the grid (columns -2 and -1, its top at y 1): the cells it holds,
// deep inside (row 0) or at its top (row 1), take no part from the tray or from the grid, the
// contraption never shifts into them and the grid draws no cell there; a part a saved design
// put there is marked and the run rises clear of the hill.
TEST_F(BuildModeUiTest, TheGroundClosesTheCellsItReachesIntoAndTheRunRisesClearOfIt)
{
    MakeHill({{-2.6F, -5.0F}, {-2.6F, 1.0F}, {-0.6F, 1.0F}, {-0.6F, -5.0F}});
    MakeCamera();
    BuildModeUi* ui = MakeUi(true);
    struct CellCase
    {
        int32_t x, y;
        bool open;
    };
    const CellCase cells[] = {{-2, 0, false}, {-1, 0, false}, {-2, 1, false}, {-1, 1, false},
                              {0, 0, true},   {-1, 2, true},  {2, 1, true}};
    for (const CellCase& c : cells)
    {
        EXPECT_EQ(c.open, ui->IsCellOpen(c.x, c.y)) << c.x << ", " << c.y;
        EXPECT_TRUE(ui->IsCellBuildable(c.x, c.y)) << "the level's grid still has it";
    }
    ASSERT_TRUE(IsAlive(FieldOf<BuildGridView*>(ui, "gridView")));
    EXPECT_EQ(15 - 4, FieldOf<int32_t>(FieldOf<BuildGridView*>(ui, "gridView"), "cellCount")) << "no cell look where the hill stands";

    DropFromTray(ui, 5, Vector3(-1.0F, 0.0F, 0.0F));
    EXPECT_EQ(0, m_Contraption->get_Parts()->Count()) << "the hill's cell refuses the part";
    GameObject* refuse = FieldOf<GameObject*>(FieldOf<BuildGridView*>(ui, "gridView"), "refuseMark");
    ASSERT_TRUE(IsAlive(refuse));
    EXPECT_TRUE(refuse->get_activeSelf()) << "the refuse mark is shown";
    DropFromTray(ui, 5, Vector3(0.0F, 0.0F, 0.0F));
    ContraptionPart* part = m_Contraption->FindPartAt(0, 0);
    ASSERT_NE(nullptr, part);
    ui->UpdateShiftArrows();
    EXPECT_FALSE(ui->IsShiftEnabled(0)) << "left would put it into the hill";
    EXPECT_TRUE(ui->IsShiftEnabled(2));
    Drag(Vector3(0.0F, 0.0F, 0.0F), Vector3(-1.0F, 1.0F, 0.0F));
    EXPECT_EQ(part, m_Contraption->FindPartAt(0, 0)) << "dragged onto the hill it comes back";
    EXPECT_EQ(0, ui->LiftClearOfGround(6));
    EXPECT_EQ(0, FieldOf<int32_t>(FieldOf<BuildGridView*>(ui, "gridView"), "warningCount"));

    // A saved design's part in the hill: marked, and the run starts two cells up.
    ui->PlacePrefabAt(m_Frame->get_gameObject(), -1, 0);
    EXPECT_EQ(1, FieldOf<int32_t>(FieldOf<BuildGridView*>(ui, "gridView"), "warningCount"));
    EXPECT_EQ(2, ui->LiftClearOfGround(6));
    EXPECT_EQ(1, ui->LiftClearOfGround(1)) << "no further than asked";
}

// A part that runs only held keeps play off and its cell marked while it stands on its own: a
// holder dropped on it takes it in; dragged out onto a cell of its own it is refused again,
// dragged back onto the holder it is held, and dragged off the grid only it goes back to the
// tray, the holder staying.
TEST_F(BuildModeUiTest, APartThatMustBeHeldKeepsPlayOffAndItsCellMarkedUntilAHolderTakesItIn)
{
    MakeCamera();
    m_Level->SetPartAllowance(18, 1);
    m_Level->SetPartAllowance(16, 1);
    Prefab<HolderPart>(18);
    Prefab<MustBeHeldPart>(16);
    BuildModeUi* ui = MakeUi(true);
    m_Level->buildUi = ui;
    auto* view = FieldOf<BuildGridView*>(ui, "gridView");
    ASSERT_TRUE(IsAlive(view));
    ui->PlacePrefabAt(m_Main->get_gameObject(), 0, 1);
    ASSERT_TRUE(ui->get_PlayEnabled());
    const auto expectState = [&](bool ready, const char* when) {
        RunGameFrame();
        EXPECT_EQ(ready, ui->get_PlayEnabled()) << when;
        EXPECT_EQ(ready, Touchable(ui, BuildModeNames::kPlayButton)) << when;
        EXPECT_EQ(ready ? 0 : 1, FieldOf<int32_t>(view, "warningCount")) << when;
    };

    DropFromTray(ui, 16, Vector3(1.0F, 1.0F, 0.0F));
    ContraptionPart* engine = m_Contraption->FindPartAt(1, 1);
    ASSERT_NE(nullptr, engine);
    expectState(false, "standing on its own");

    DropFromTray(ui, 18, Vector3(1.0F, 1.0F, 0.0F));
    ContraptionPart* holder = m_Contraption->FindPartAt(1, 1);
    ASSERT_NE(nullptr, holder);
    EXPECT_NE(engine, holder);
    EXPECT_EQ(engine, holder->get_EnclosedPart()) << "the holder dropped on it took it in";
    EXPECT_EQ(3, m_Contraption->get_Parts()->Count());
    expectState(true, "held");

    Drag(Vector3(1.0F, 1.0F, 0.0F), Vector3(2.0F, 1.0F, 0.0F));
    EXPECT_EQ(engine, m_Contraption->FindPartAt(2, 1)) << "the held part is the one that moves";
    EXPECT_EQ(nullptr, holder->get_EnclosedPart());
    EXPECT_EQ(holder, m_Contraption->FindPartAt(1, 1));
    expectState(false, "dragged out");

    Drag(Vector3(2.0F, 1.0F, 0.0F), Vector3(1.0F, 1.0F, 0.0F));
    EXPECT_EQ(engine, holder->get_EnclosedPart()) << "dragged back in";
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(2, 1));
    expectState(true, "held again");

    Drag(Vector3(1.0F, 1.0F, 0.0F), Vector3(4.0F, 1.0F, 0.0F));
    EXPECT_EQ(1, ui->GetPartCount(16)) << "the held part went back to the tray";
    EXPECT_EQ(0, ui->GetPartCount(18));
    EXPECT_EQ(holder, m_Contraption->FindPartAt(1, 1));
    EXPECT_EQ(2, m_Contraption->get_Parts()->Count());
    expectState(true, "nothing left that must be held");
}

// A placed part carried by the finger shows the mark of the cell below; wherever it is let go
// (a free cell, its own cell, off the grid) the mark goes with the finger, and only a cell
// that refused it stays marked, for a moment.
TEST_F(BuildModeUiTest, APlacedPartLetGoLeavesNoMarkButARefusal)
{
    MakeCamera();
    BuildModeUi* ui = MakeUi(true);
    auto* view = FieldOf<BuildGridView*>(ui, "gridView");
    ASSERT_TRUE(IsAlive(view));
    GameObject* hover = FieldOf<GameObject*>(view, "hoverMark");
    GameObject* refuse = FieldOf<GameObject*>(view, "refuseMark");
    ASSERT_TRUE(IsAlive(hover) && IsAlive(refuse));
    DropFromTray(ui, 5, Vector3(0.0F, 0.0F, 0.0F));
    ui->PlacePrefabAt(m_Main->get_gameObject(), 2, 0);
    ASSERT_NE(nullptr, m_Contraption->FindPartAt(0, 0));

    struct LetGo
    {
        const char* where;
        Vector3 from, via, to;
        bool refused;
    };
    const LetGo cases[] = {
        {"on a free cell", {0.0F, 0.0F, 0.0F}, {0.0F, 1.0F, 0.0F}, {1.0F, 2.0F, 0.0F}, false},
        {"back on its own cell", {1.0F, 2.0F, 0.0F}, {0.0F, 2.0F, 0.0F}, {1.0F, 2.0F, 0.0F}, false},
        {"on an occupied cell", {1.0F, 2.0F, 0.0F}, {1.0F, 1.0F, 0.0F}, {2.0F, 0.0F, 0.0F}, true},
        {"off the grid", {1.0F, 2.0F, 0.0F}, {2.0F, 2.0F, 0.0F}, {4.0F, 2.0F, 0.0F}, false},
    };
    for (const LetGo& c : cases)
    {
        Touch(kBegan, c.from);
        Touch(kMoved, c.via);
        Touch(kMoved, c.to);
        EXPECT_TRUE(hover->get_activeSelf() || refuse->get_activeSelf()) << c.where << ": carried, a cell is marked";
        Touch(kEnded, c.to);
        EXPECT_FALSE(hover->get_activeSelf()) << c.where;
        EXPECT_EQ(c.refused, refuse->get_activeSelf()) << c.where;
        for (int frame = 0; frame < 8; ++frame) // 0.8 s
            RunGameFrame();
        EXPECT_FALSE(refuse->get_activeSelf()) << c.where << ": a refusal shows only for a moment";
    }
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(1, 2)) << "the part went back to the tray";
}

// The marks of placed parts (here a saved design's part standing in a hill) belong to the
// contraption: while the level hides it (its intro, the interface still in view) they go too,
// and they come back with it.
TEST_F(BuildModeUiTest, ThePlacedPartsMarksShowOnlyWhileTheContraptionDoes)
{
    MakeHill({{-2.6F, -5.0F}, {-2.6F, 1.0F}, {-0.6F, 1.0F}, {-0.6F, -5.0F}});
    MakeCamera();
    BuildModeUi* ui = MakeUi(true);
    ui->PlacePrefabAt(m_Frame->get_gameObject(), -1, 0);
    auto* view = FieldOf<BuildGridView*>(ui, "gridView");
    ASSERT_TRUE(IsAlive(view));
    ASSERT_EQ(1, FieldOf<int32_t>(view, "warningCount"));
    GameObject* marks = FieldOf<GameObject*>(view, "warnings");
    ASSERT_TRUE(IsAlive(marks));
    RunGameFrame();
    EXPECT_TRUE(marks->get_activeSelf());
    m_Contraption->SetHierarchyActive(false);
    RunGameFrame();
    EXPECT_FALSE(marks->get_activeSelf()) << "hidden with the contraption";
    m_Contraption->SetHierarchyActive(true);
    RunGameFrame();
    EXPECT_TRUE(marks->get_activeSelf()) << "back with it";
}

TEST_F(BuildModeUiTest, SuspendedOrHiddenTheInterfaceIgnoresTouches)
{
    MakeCamera();
    BuildModeUi* ui = MakeUi();
    ui->set_InputSuspended(true);
    DropFromTray(ui, 5, Vector3(0.0F, 0.0F, 0.0F));
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(0, 0));
    ui->set_InputSuspended(false);
    ui->SetInteractiveVisible(false, true);
    DropFromTray(ui, 5, Vector3(0.0F, 0.0F, 0.0F));
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(0, 0));
    ui->SetInteractiveVisible(true, true);
    DropFromTray(ui, 5, Vector3(0.0F, 0.0F, 0.0F));
    EXPECT_NE(nullptr, m_Contraption->FindPartAt(0, 0));

    EXPECT_TRUE(BuildModeUi::get_ApplicationServicesReady()) << "no cloud services in this scene";
}
} // namespace BuildModeUiTests
