// The contraption's grid while building: cell keys, neighbour queries, holding pairs on placement and removal,
// placement rules, moving, turning and flipping, the readiness check with its cache, the
// fingerprint and bounds; the accessory and the add-on of the central part, and the shipped
// pilot's item that the accessory replaces.

#include "tests/game/core/contraption/ContraptionTestSupport.h"
#include "tests/game/FieldOf.h"

#include "Runtime/Serialize/ResourceManager.h"
#include "game/core/contraption/AccessorySlot.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/managed/engine/RaisedBy.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace ContraptionGridTests
{
using ZozezEngine::Vector3;

class GridTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        m_Contraption = MakeContraption();
    }

    ContraptionPart* PlaceNew(int32_t x, int32_t y, int32_t type)
    {
        ContraptionPart* part = Part(type);
        m_Contraption->PlacePart(x, y, part, false);
        return part;
    }

    Contraption* m_Contraption = nullptr;
};

TEST_F(GridTest, CellsKeepTheirOwnKeysAndFarColumnsAreRefused)
{
    // Keys x + 1000 y: the cell to the left and the one below keep their own.
    ContraptionPart* left = PlaceNew(-1, 0, 5);
    ContraptionPart* below = PlaceNew(0, -1, 5);
    EXPECT_EQ(left, m_Contraption->FindPartAt(-1, 0));
    EXPECT_EQ(below, m_Contraption->FindPartAt(0, -1));
    EXPECT_NEAR(-0.1F - (-1.0F) / 100000.0F, left->get_transform()->get_localPosition().z, 1e-7F);

    // x = 1000 would share the key of (0, 1).
    ContraptionPart* far = Part(5);
    m_Contraption->SetCell(1000, 0, far);
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(0, 1));
    EXPECT_EQ(0, far->gridX) << "a refused cell changes nothing";
    m_Contraption->SetCell(499, 0, far);
    EXPECT_EQ(far, m_Contraption->FindPartAt(499, 0));

    // The lookup goes by key alone: (2003, 0) asks for the key of (3, 2).
    ContraptionPart* keyed = PlaceNew(3, 2, 5);
    EXPECT_EQ(keyed, m_Contraption->FindPartAt(2003, 0));
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(3, 0)) << "an empty cell";
}

TEST_F(GridTest, TypeLookupsAnswerThePartAddedFirst)
{
    ContraptionPart* first = PlaceNew(2, 0, 5);
    PlaceNew(-2, 0, 5);
    EXPECT_EQ(first, m_Contraption->FindPartOfType(5)) << "list order, not grid order";
    EXPECT_EQ(nullptr, m_Contraption->FindPartOfType10()) << "no main part yet";
    ContraptionPart* main = PlaceNew(0, 0, ContraptionPart::kTypeCentral);
    PlaceNew(1, 1, ContraptionPart::kTypeCentral);
    EXPECT_EQ(main, m_Contraption->FindPartOfType10());

    // An empty entry met on the walk is a null reference; one after the answer is never met.
    Contraption::PartList* parts = m_Contraption->get_Parts();
    parts->Insert(1, nullptr);
    EXPECT_EQ(first, m_Contraption->FindPartOfType(5));
    EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->FindPartOfType10(); }).find("System.NullReferenceException"));
    EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->FindPartOfType(7); }).find("System.NullReferenceException"));
    parts->RemoveAt(1);
    EXPECT_EQ(nullptr, m_Contraption->FindPartOfType(7));

    // Without its part list or its cell table every look-up is a null reference, not a crash.
    auto& list = FieldOf<Contraption::PartList*>(m_Contraption, "parts");
    auto& cells = FieldOf<Contraption::CellMap*>(m_Contraption, "cells");
    Contraption::PartList* keptList = list;
    Contraption::CellMap* keptCells = cells;
    list = nullptr;
    cells = nullptr;
    EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->FindPartAt(2, 0); }).find("System.NullReferenceException"));
    EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->FindPartOfType(5); }).find("System.NullReferenceException"));
    EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->FindPartOfType10(); }).find("System.NullReferenceException"));
    list = keptList;
    cells = keptCells;
    EXPECT_EQ(first, m_Contraption->FindPartAt(2, 0));
}

// The neighbour queries: by direction 0 right, 1 up, 2 left, 3 down (none outside 0 to 3), the
// list in the order left, right, below, above, a cell's type and rotation, and the side codes
// of a joinable neighbour (0 any, 1 to 4 one direction, 5 left or right, 6 up or down).
TEST_F(GridTest, NeighbourQueriesFollowTheirDirectionsAndSideCodes)
{
    ContraptionPart* centre = PlaceNew(0, 0, 5);
    ContraptionPart* right = PlaceNew(1, 0, 5);
    ContraptionPart* up = PlaceNew(0, 1, 7);
    ContraptionPart* left = PlaceNew(-1, 0, 5);
    ContraptionPart* down = PlaceNew(0, -1, 5);
    up->rotation = 3;
    const ContraptionPart* byDirection[] = {right, up, left, down};
    for (int32_t d = 0; d < 4; ++d)
        EXPECT_EQ(byDirection[d], m_Contraption->GetNeighbour(centre, d)) << d;
    EXPECT_EQ(nullptr, m_Contraption->GetNeighbour(centre, 4));
    EXPECT_EQ(nullptr, m_Contraption->GetNeighbour(centre, -1));
    Contraption::PartList* around = m_Contraption->GetNeighbourParts(0, 0);
    ASSERT_EQ(4, around->Count());
    EXPECT_EQ(left, around->Get(0));
    EXPECT_EQ(right, around->Get(1));
    EXPECT_EQ(down, around->Get(2));
    EXPECT_EQ(up, around->Get(3));
    EXPECT_EQ(1, m_Contraption->GetNeighbourParts(0, 2)->Count()) << "empty cells are left out";
    EXPECT_TRUE(m_Contraption->IsPartAt(0, 1, 7, 3));
    EXPECT_FALSE(m_Contraption->IsPartAt(0, 1, 7, 0)) << "another rotation";
    EXPECT_FALSE(m_Contraption->IsPartAt(0, 1, 5, 3)) << "another type";

    // A part alone with one neighbour above, then one to its left.
    Contraption* pair = MakeContraption("pair");
    ContraptionPart* lone = Part(5);
    pair->PlacePart(5, 5, lone, false);
    ContraptionPart* other = Part(5);
    pair->PlacePart(5, 6, other, false);
    const bool above[] = {true, false, true, false, false, false, true}; // side codes 0 to 6
    for (int32_t code = 0; code <= 6; ++code)
        EXPECT_EQ(above[code], pair->HasJoinableNeighbour(lone, code)) << "above, code " << code;
    pair->RemovePartAt(5, 6);
    pair->PlacePart(4, 5, other, false);
    const bool toTheLeft[] = {true, false, false, true, false, true, false};
    for (int32_t code = 0; code <= 6; ++code)
        EXPECT_EQ(toTheLeft[code], pair->HasJoinableNeighbour(lone, code)) << "left, code " << code;
}

TEST_F(GridTest, PlacingResolvesHoldingPairs)
{
    // a: a holder on a holdable part holds it.
    ContraptionPart* held = MakePart<HeldPart>(36);
    m_Contraption->PlacePart(0, 0, held, false);
    ContraptionPart* holder = MakePart<HolderPart>(5);
    EXPECT_EQ(nullptr, m_Contraption->PlacePart(0, 0, holder, false));
    EXPECT_EQ(holder, m_Contraption->FindPartAt(0, 0));
    EXPECT_EQ(held, holder->enclosedPart);
    EXPECT_EQ(holder, held->enclosingPart);
    EXPECT_EQ(2, m_Contraption->get_Parts()->Count());

    // b: a holdable part on a holder that holds one returns the old one.
    ContraptionPart* second = MakePart<HeldPart>(42);
    EXPECT_EQ(held, m_Contraption->PlacePart(0, 0, second, false));
    EXPECT_EQ(holder, m_Contraption->FindPartAt(0, 0));
    EXPECT_EQ(second, holder->enclosedPart);
    EXPECT_TRUE(m_Contraption->get_Parts()->Contains(holder));
    EXPECT_TRUE(m_Contraption->get_Parts()->Contains(second));
    EXPECT_FALSE(m_Contraption->get_Parts()->Contains(held));

    // c: a new holder takes over the held part and returns the old holder.
    ContraptionPart* newHolder = MakePart<HolderPart>(18);
    EXPECT_EQ(holder, m_Contraption->PlacePart(0, 0, newHolder, false));
    EXPECT_EQ(second, newHolder->enclosedPart);
    EXPECT_EQ(nullptr, holder->enclosedPart);
    EXPECT_EQ(2, m_Contraption->get_Parts()->Count());

    // Removing at a holding cell removes only the held part.
    EXPECT_EQ(second, m_Contraption->RemovePartAt(0, 0));
    EXPECT_EQ(newHolder, m_Contraption->FindPartAt(0, 0));
    EXPECT_EQ(nullptr, newHolder->enclosedPart);
    EXPECT_EQ(nullptr, second->enclosingPart);
    EXPECT_EQ(newHolder, m_Contraption->RemovePartAt(0, 0));
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(0, 0));
    EXPECT_EQ(nullptr, m_Contraption->RemovePartAt(0, 0));
}

TEST_F(GridTest, PrePlacedPartsAcceptOnlyWhatTheyCanHold)
{
    ContraptionPart* fixed = PlaceNew(0, 0, 5);
    fixed->prePlaced = true;
    EXPECT_FALSE(m_Contraption->CanPlaceAt(0, 0, MakePart<HeldPart>(36)));
    EXPECT_TRUE(m_Contraption->CanPlaceAt(1, 0, Part(5)));
    ContraptionPart* fixedHolder = MakePart<HolderPart>(5);
    fixedHolder->prePlaced = true;
    m_Contraption->PlacePart(2, 0, fixedHolder, false);
    EXPECT_TRUE(m_Contraption->CanPlaceAt(2, 0, MakePart<HeldPart>(36)));
    EXPECT_FALSE(m_Contraption->CanPlaceAt(2, 0, Part(5)));

    ContraptionPart* loose = PlaceNew(3, 0, 7);
    m_Contraption->RemoveUnfixedParts();
    RunGameFrame();
    EXPECT_FALSE(ZozezEngine::IsAlive(loose));
    EXPECT_EQ(2, m_Contraption->get_Parts()->Count());
    EXPECT_EQ(fixed, m_Contraption->FindPartAt(0, 0));

    // In a holding cell the held part decides: a fixed part held by a loose holder takes nothing.
    Contraption* pair = MakeContraption("fixed held part");
    pair->PlacePart(0, 0, MakePart<HolderPart>(5), false);
    ContraptionPart* fixedHeld = MakePart<HeldPart>(36);
    fixedHeld->prePlaced = true;
    pair->PlacePart(0, 0, fixedHeld, false);
    ASSERT_EQ(fixedHeld, pair->FindPartAt(0, 0)->enclosedPart);
    EXPECT_FALSE(pair->CanPlaceAt(0, 0, MakePart<HeldPart>(42)));
}

// Taking a holder out of the part list lets go of its held part both ways; the cells stay.
TEST_F(GridTest, RemovingAHolderFromTheListReleasesItsPartAndLeavesTheCells)
{
    ContraptionPart* holder = MakePart<HolderPart>(5);
    m_Contraption->PlacePart(0, 0, holder, false);
    ContraptionPart* held = MakePart<HeldPart>(36);
    m_Contraption->PlacePart(0, 0, held, false);
    ASSERT_EQ(held, holder->enclosedPart);
    m_Contraption->RemovePart(holder);
    EXPECT_EQ(nullptr, holder->enclosedPart);
    EXPECT_EQ(nullptr, held->enclosingPart);
    EXPECT_FALSE(m_Contraption->get_Parts()->Contains(holder));
    EXPECT_TRUE(m_Contraption->get_Parts()->Contains(held));
    EXPECT_EQ(holder, m_Contraption->FindPartAt(0, 0)) << "the cell map is not touched";
}

TEST_F(GridTest, MovingStaysInsideTheLevelsGrid)
{
    LevelManager* level = MakeLevel(3, 5); // x from -2 to 2, y from 0 to 2
    ASSERT_EQ(-2, level->get_CountB());
    ASSERT_EQ(2, level->get_CountC());
    EXPECT_FALSE(m_Contraption->CanMoveAllParts(0, 0)) << "no parts";
    ContraptionPart* a = PlaceNew(1, 0, 5);
    ContraptionPart* b = PlaceNew(2, 1, 5);
    EXPECT_FALSE(m_Contraption->CanMoveAllParts(1, 0));
    EXPECT_TRUE(m_Contraption->CanMoveAllParts(-3, 1));
    m_Contraption->MoveAllParts(-3, 1);
    EXPECT_EQ(a, m_Contraption->FindPartAt(-2, 1));
    EXPECT_EQ(b, m_Contraption->FindPartAt(-1, 2));
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(1, 0));

    // A shift past the edge without asking first: the part it would take out stays where it
    // was and leaves the cell map; the others move.
    m_Contraption->MoveAllParts(4, 0);
    EXPECT_EQ(a, m_Contraption->FindPartAt(2, 1));
    EXPECT_EQ(-1, b->gridX);
    EXPECT_EQ(2, b->gridY);
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(-1, 2));
    EXPECT_EQ(nullptr, m_Contraption->FindPartAt(3, 2));
}

TEST_F(GridTest, ReadinessNeedsTheCentralPartSupportedPartsAndTheRequiredGoals)
{
    LevelManager* level = MakeLevel(3, 5);
    ContraptionPart* frame = MakePart<HolderPart>(5);
    m_Contraption->PlacePartAndNotify(0, 0, frame);
    EXPECT_FALSE(m_Contraption->IsReadyToRun()) << "no central part";
    m_Contraption->PlacePart(1, 0, Part(10), false);
    EXPECT_FALSE(m_Contraption->IsReadyToRun()) << "cached until a grid change";
    m_Contraption->OnCellChanged(1, 0);
    EXPECT_TRUE(m_Contraption->IsReadyToRun());

    ContraptionPart* unsupported = MakePart<UnsupportedPart>(16);
    m_Contraption->PlacePartAndNotify(-1, 0, unsupported);
    EXPECT_FALSE(m_Contraption->IsReadyToRun());
    EXPECT_FALSE(unsupported->get_PlacementValid());
    EXPECT_TRUE(frame->get_PlacementValid());
    m_Contraption->RemovePartAt(-1, 0);

    level->SetPartAllowance(36, 1);
    m_Contraption->OnCellChanged(0, 0);
    EXPECT_FALSE(m_Contraption->IsReadyToRun()) << "the level offers part 36";
    m_Contraption->PlacePartAndNotify(0, 1, MakePart<HeldPart>(36));
    EXPECT_TRUE(m_Contraption->IsReadyToRun());
    level->SetPartAllowance(42, 1);
    m_Contraption->OnCellChanged(0, 0);
    EXPECT_FALSE(m_Contraption->IsReadyToRun()) << "the level offers part 42 as well";
    m_Contraption->PlacePartAndNotify(1, 1, MakePart<HeldPart>(42));
    EXPECT_TRUE(m_Contraption->IsReadyToRun());
    m_Contraption->RemovePartAt(1, 1);
    level->SetPartAllowance(42, 0);

    // With the support rule, separated supports fail and lose their valid flag.
    level->partRulesEnabled = true;
    ContraptionPart* apart = MakePart<HolderPart>(5);
    m_Contraption->PlacePartAndNotify(2, 2, apart);
    EXPECT_FALSE(m_Contraption->IsReadyToRun());
    EXPECT_FALSE(apart->get_PlacementValid());
    EXPECT_FALSE(frame->get_PlacementValid());
    m_Contraption->RemovePartAt(2, 2);
    EXPECT_TRUE(m_Contraption->IsReadyToRun());
}

// Turning a part tells its neighbours but keeps the readiness cache; a cell change clears it.
TEST_F(GridTest, ATurnKeepsTheCachedReadinessAndACellChangeDoesNot)
{
    MakeLevel(3, 5);
    m_Contraption->PlacePartAndNotify(0, 0, Part(ContraptionPart::kTypeCentral));
    ASSERT_TRUE(m_Contraption->IsReadyToRun());
    m_Contraption->PlacePart(1, 0, MakePart<UnsupportedPart>(16), false);
    m_Contraption->OnPartTurned(1, 0);
    EXPECT_TRUE(m_Contraption->IsReadyToRun()) << "cached through the turn";
    m_Contraption->OnCellChanged(1, 0);
    EXPECT_FALSE(m_Contraption->IsReadyToRun());

    // A removal at an empty cell still counts as a grid change.
    m_Contraption->RemovePartAt(1, 0);
    ASSERT_TRUE(m_Contraption->IsReadyToRun());
    m_Contraption->PlacePart(1, 0, MakePart<UnsupportedPart>(16), false);
    ASSERT_TRUE(m_Contraption->IsReadyToRun()) << "placed without a notice";
    EXPECT_EQ(nullptr, m_Contraption->RemovePartAt(4, 4));
    EXPECT_FALSE(m_Contraption->IsReadyToRun());
}

TEST_F(GridTest, TheFingerprintIgnoresRotationButNotOrder)
{
    auto build = [&](int32_t rotation, bool swapped)
    {
        Contraption* contraption = MakeContraption("fingerprinted");
        ContraptionPart* a = Part(5);
        ContraptionPart* b = Part(10);
        a->rotation = rotation;
        contraption->PlacePart(swapped ? 1 : 0, 0, swapped ? b : a, false);
        contraption->PlacePart(swapped ? 0 : 1, 0, swapped ? a : b, false);
        return Managed::ToUtf8(contraption->ComputeFingerprint());
    };
    const std::string plain = build(0, false);
    EXPECT_EQ(28u, plain.size()) << "Base64 of a 20-byte digest";
    EXPECT_EQ(plain, build(3, false));
    EXPECT_NE(plain, build(0, true));
}

// The reports carry the fingerprint, so its text is fixed: cell, type name and flip of each
// part in list order, hashed as UTF-16 little-endian code units. The expected values are
// SHA-1 digests of those texts worked out apart from the game.
TEST_F(GridTest, TheFingerprintDigestsEachPartsCellTypeNameAndFlipAsUtf16)
{
    struct Case
    {
        int32_t frameX, frameY;
        bool flipped;
        const char* text;
        const char* fingerprint;
    };
    const Case cases[] = {
        {0, 0, false, "0|0|Frame|False1|0|Pilot|False", "1+a6+1dzlhWfGuprf6pSEozxgl0="},
        {0, 0, true, "0|0|Frame|True1|0|Pilot|False", "m+alUMkWfr49X5dMUCiaLngUmsQ="},
        {-1, 2, true, "-1|2|Frame|True1|0|Pilot|False", "EIbnx51/DNbdwjuodlI9fpRqg9U="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Contraption* contraption = MakeContraption("fingerprinted");
        ContraptionPart* frame = Part(5);
        frame->flipped = c.flipped;
        contraption->PlacePart(c.frameX, c.frameY, frame, false);
        contraption->PlacePart(1, 0, Part(10), false);
        EXPECT_EQ(c.fingerprint, Managed::ToUtf8(contraption->ComputeFingerprint()));
        EXPECT_EQ(c.fingerprint, Managed::ToUtf8(FieldOf<System::String*>(contraption, "fingerprint")));
    }
}

TEST_F(GridTest, BoundsFollowTheFocusPart)
{
    EXPECT_EQ(0.0F, m_Contraption->GetBounds().width);
    ContraptionPart* focus = PlaceNew(3, 2, 5);
    m_Contraption->set_FocusPart(focus);
    const ZozezEngine::Rect bounds = m_Contraption->GetBounds();
    EXPECT_FLOAT_EQ(3.0F, bounds.x);
    EXPECT_FLOAT_EQ(2.0F, bounds.y);
    EXPECT_FLOAT_EQ(1.0F, bounds.width);
    EXPECT_FLOAT_EQ(1.0F, bounds.height);

    ZozezEngine::Rect rect(0.0F, 0.0F, 1.0F, 1.0F);
    Contraption::Encapsulate(rect, -2.0F, 0.5F, 3.0F, 4.0F);
    EXPECT_FLOAT_EQ(-2.0F, rect.x);
    EXPECT_FLOAT_EQ(5.0F, rect.width);
    EXPECT_FLOAT_EQ(4.0F, rect.height);
    // Only downwards: the top edge and the width stay.
    ZozezEngine::Rect low(0.0F, 0.0F, 1.0F, 1.0F);
    Contraption::Encapsulate(low, 0.5F, -3.0F, 0.5F, 0.5F);
    EXPECT_FLOAT_EQ(0.0F, low.x);
    EXPECT_FLOAT_EQ(1.0F, low.width);
    EXPECT_FLOAT_EQ(-3.0F, low.y);
    EXPECT_FLOAT_EQ(4.0F, low.height);
}

// With the camera on the central part the bounds grow from it over the parts of the groups
// linked to it, ropes left out; a central part that is gone leaves the focus part's square.
TEST_F(GridTest, BoundsOnTheCentralPartCoverItsLinkedGroupsWithoutRopes)
{
    ContraptionPart* central = PlaceNew(0, 0, ContraptionPart::kTypeCentral);
    struct Placed
    {
        int32_t x, y, type, group;
    };
    const Placed others[] = {
        {3, 1, 5, 0},                            // the central part's group
        {-2, 2, 5, 1},                           // a group linked through a rope
        {5, 6, ContraptionPart::kTypeRope, 0},   // the rope itself
        {8, -3, 5, 2},                           // a group of its own
    };
    for (const Placed& p : others)
        PlaceNew(p.x, p.y, p.type)->set_GroupIndex(p.group);
    FieldOf<Contraption::IntList*>(m_Contraption, "linkedGroups")->Add(0);
    FieldOf<Contraption::IntList*>(m_Contraption, "linkedGroups")->Add(1);
    FieldOf<ContraptionPart*>(m_Contraption, "centralPart") = central;
    m_Contraption->set_FocusPart(central);

    const ZozezEngine::Rect bounds = m_Contraption->GetBounds();
    EXPECT_FLOAT_EQ(-2.0F, bounds.x);
    EXPECT_FLOAT_EQ(0.0F, bounds.y);
    EXPECT_FLOAT_EQ(5.0F, bounds.width);
    EXPECT_FLOAT_EQ(2.0F, bounds.height);

    ContraptionPart* focus = m_Contraption->FindPartAt(3, 1);
    m_Contraption->set_FocusPart(focus);
    EXPECT_FLOAT_EQ(1.0F, m_Contraption->GetBounds().width) << "the focus is not the central part";
    m_Contraption->set_FocusPart(central);
    ZozezEngine::Object::DestroyImmediate(central->get_gameObject());
    EXPECT_FLOAT_EQ(0.0F, m_Contraption->GetBounds().width) << "neither part is alive";
}

TEST_F(GridTest, AutoOrientationTurnsASingleSidedPartToItsNeighbour)
{
    PlaceNew(0, 0, 5); // kind 1, joins on every side
    ContraptionPart* engine = Part(16, 2);
    engine->connectionSides = 1; // right only
    engine->autoOrient = 1;
    m_Contraption->PlacePartAndNotify(0, 1, engine);
    EXPECT_EQ(3, engine->rotation) << "turned so its side faces down";
    EXPECT_TRUE(engine->CanJoinOnSide(3));
    EXPECT_FALSE(m_Contraption->TurnPart(engine)) << "no other neighbour: the fourth step comes back";
    EXPECT_EQ(3, engine->rotation);
}

// A turning part faces the first frame it can join in the order left, right, above, below;
// a neighbour of another connection kind does not count. A flipping part faces a support
// on its right first, else one on its left.
TEST_F(GridTest, AutoOrientationChoosesTheFirstJoinableNeighbourInItsOrder)
{
    enum Around
    {
        kLeft = 1,
        kRight = 2,
        kAbove = 4,
        kBelow = 8,
        kLeftOtherKind = 16,
    };
    struct Case
    {
        const char* what;
        int32_t around;
        int32_t side; // the direction the part joins on afterwards; -1: left as it was
    };
    const Case turning[] = {
        {"left", kLeft, 2},
        {"right", kRight, 0},
        {"above", kAbove, 1},
        {"below", kBelow, 3},
        {"all four: left first", kLeft | kRight | kAbove | kBelow, 2},
        {"right before above and below", kRight | kAbove | kBelow, 0},
        {"above before below", kAbove | kBelow, 1},
        {"another kind on the left is passed over", kLeftOtherKind | kBelow, 3},
        {"nothing to join", kLeftOtherKind, -1},
    };
    const int32_t cells[5][3] = {{kLeft, -1, 0}, {kRight, 1, 0}, {kAbove, 0, 1}, {kBelow, 0, -1}, {kLeftOtherKind, -1, 0}};
    for (const Case& c : turning)
    {
        SCOPED_TRACE(c.what);
        Contraption* contraption = MakeContraption();
        for (const auto& cell : cells)
        {
            if ((c.around & cell[0]) != 0)
                contraption->PlacePart(cell[1], cell[2], Part(5, cell[0] == kLeftOtherKind ? 2 : 1), false);
        }
        ContraptionPart* part = Part(16, 2);
        part->connectionSides = 1; // right only
        part->autoOrient = 1;
        contraption->PlacePart(0, 0, part, false);
        contraption->AutoOrientPart(part);
        if (c.side < 0)
        {
            EXPECT_EQ(0, part->rotation);
        }
        for (int32_t d = 0; d < 4; ++d)
            EXPECT_EQ(d == (c.side < 0 ? 0 : c.side), part->CanJoinOnSide(d)) << "direction " << d;
    }

    struct FlipCase
    {
        const char* what;
        bool supportLeft, supportRight, plainRight;
        bool flippedBefore, flippedAfter;
    };
    const FlipCase flipping[] = {
        {"a support on the right", false, true, false, true, false},
        {"a support on the left", true, false, false, false, true},
        {"both: the right one wins", true, true, false, true, false},
        {"a plain part on the right is no support", true, false, true, false, true},
        {"no support: unchanged", false, false, true, true, true},
    };
    for (const FlipCase& c : flipping)
    {
        SCOPED_TRACE(c.what);
        Contraption* contraption = MakeContraption();
        if (c.supportLeft)
            contraption->PlacePart(-1, 0, MakePart<HolderPart>(5), false);
        if (c.supportRight)
            contraption->PlacePart(1, 0, MakePart<HolderPart>(5), false);
        if (c.plainRight)
            contraption->PlacePart(1, 0, Part(5), false);
        ContraptionPart* part = Part(16, 2);
        part->autoOrient = 2;
        contraption->PlacePart(0, 0, part, false);
        part->SetFlipped(c.flippedBefore);
        contraption->AutoOrientPart(part);
        EXPECT_EQ(c.flippedAfter, part->flipped);
    }
}

// A cell change and a turn reach the four parts beside the cell, not the diagonal ones nor
// the part in the cell.
TEST_F(GridTest, CellChangesAndTurnsTellTheFourNeighboursOnly)
{
    const int32_t beside[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    std::vector<SwitchablePart*> neighbours;
    for (const auto& cell : beside)
    {
        neighbours.push_back(MakePart<SwitchablePart>(5));
        m_Contraption->PlacePart(cell[0], cell[1], neighbours.back(), false);
    }
    auto* diagonal = MakePart<SwitchablePart>(5);
    m_Contraption->PlacePart(1, 1, diagonal, false);
    auto* centre = MakePart<SwitchablePart>(5);
    m_Contraption->PlacePart(0, 0, centre, false);

    m_Contraption->OnCellChanged(0, 0);
    for (SwitchablePart* part : neighbours)
        EXPECT_EQ(1, part->orientationHooks) << part->gridX << ", " << part->gridY;
    m_Contraption->OnPartTurned(0, 0);
    for (SwitchablePart* part : neighbours)
        EXPECT_EQ(2, part->orientationHooks) << part->gridX << ", " << part->gridY;
    EXPECT_EQ(0, diagonal->orientationHooks);
    EXPECT_EQ(0, centre->orientationHooks);

    // The refresh after loading a build reaches every part once.
    m_Contraption->RefreshOrientations();
    for (SwitchablePart* part : neighbours)
        EXPECT_EQ(3, part->orientationHooks) << part->gridX << ", " << part->gridY;
    EXPECT_EQ(1, diagonal->orientationHooks);
    EXPECT_EQ(1, centre->orientationHooks);
}

// A part that joins on every side turns one step and tells itself and its neighbours; an
// automatic turn towards a neighbour tells the neighbours as well.
TEST_F(GridTest, TurnsAndAutomaticTurnsTellTheNeighbours)
{
    auto* turning = MakePart<SwitchablePart>(5);
    turning->autoOrient = 1;
    m_Contraption->PlacePart(0, 0, turning, false);
    auto* beside = MakePart<SwitchablePart>(5);
    m_Contraption->PlacePart(1, 0, beside, false);
    EXPECT_TRUE(m_Contraption->TurnPart(turning));
    EXPECT_EQ(3, turning->rotation) << "one step";
    EXPECT_EQ(1, turning->orientationHooks) << "the turned part";
    EXPECT_EQ(1, beside->orientationHooks) << "its neighbour";

    Contraption* pair = MakeContraption("auto");
    auto* frame = MakePart<SwitchablePart>(5);
    pair->PlacePart(-1, 0, frame, false);
    ContraptionPart* oneSided = Part(16, 2);
    oneSided->connectionSides = 1; // right only
    oneSided->autoOrient = 1;
    pair->PlacePart(0, 0, oneSided, false);
    pair->AutoOrientPart(oneSided);
    ASSERT_TRUE(oneSided->CanJoinOnSide(2)) << "turned towards the frame";
    EXPECT_EQ(1, frame->orientationHooks);
}

// The type counts take held parts in; the hook record answers for the latest value of each
// hook; tearing down destroys every living part, passes over one already gone, and ends the run.
TEST_F(GridTest, CountsTakeHeldPartsTheHookRecordKeepsLatestValuesAndTheTeardownEndsTheRun)
{
    m_Contraption->PlacePart(0, 0, MakePart<HeldPart>(36), false);
    m_Contraption->PlacePart(0, 0, MakePart<HolderPart>(5), false);
    PlaceNew(1, 0, 36);
    EXPECT_EQ(2, m_Contraption->CountPartsOfType(36)) << "the held one too";
    EXPECT_TRUE(m_Contraption->HasPartOfType(36));
    EXPECT_FALSE(m_Contraption->HasPartOfType(42));
    EXPECT_EQ(0, m_Contraption->CountPartsOfType(42));

    EXPECT_FALSE(m_Contraption->AnyHookHolds());
    m_Contraption->SetHookHold(1, true);
    m_Contraption->SetHookHold(2, false);
    EXPECT_TRUE(m_Contraption->AnyHookHolds());
    m_Contraption->SetHookHold(1, false);
    EXPECT_FALSE(m_Contraption->AnyHookHolds()) << "a later value replaces the earlier one";

    std::vector<ZozezEngine::GameObject*> objects;
    for (ContraptionPart* part : *m_Contraption->get_Parts())
        objects.push_back(part->get_gameObject());
    ASSERT_EQ(3u, objects.size());
    ContraptionPart* gone = Part(5);
    m_Contraption->AddPart(gone);
    ZozezEngine::Object::Destroy(gone->get_gameObject());
    RunGameFrame(0.02);
    FieldOf<bool>(m_Contraption, "isRunning") = true;
    m_Contraption->DestroyAllParts();
    EXPECT_FALSE(m_Contraption->get_IsRunning());
    RunGameFrame(0.02);
    for (ZozezEngine::GameObject* object : objects)
        EXPECT_FALSE(ZozezEngine::IsAlive(object));
}

// The rotate or flip button: a turning part steps on to its next joinable side (five steps at
// most; false only when the fourth step brings it back), a flipping part flips to a side
// it can join (false only when the second flip brings it back), any other part stays.
TEST_F(GridTest, TurningStepsToTheNextJoinableSideAndFlippingToAJoinableFlip)
{
    struct Case
    {
        const char* what;
        int32_t autoOrient, sides;
        bool left, right; // frames beside the part
        bool flippedBefore;
        bool result;
        int32_t rotation;
        bool flipped;
    };
    const Case cases[] = {
        {"joins everywhere: one step", 1, 0, false, false, false, true, 3, false},
        {"right side, frame on the left: two steps", 1, 1, true, false, false, true, 2, false},
        {"right side, nothing to join: five steps", 1, 1, false, false, false, true, 3, false},
        {"right side, frame on the right: four steps back to the start", 1, 1, false, true, false, false, 0, false},
        {"flips to the frame on the left", 2, 1, true, false, false, true, 0, true},
        {"the second flip comes back", 2, 1, true, false, true, false, 0, true},
        {"flips once when it joins everywhere", 2, 0, false, false, false, true, 0, true},
        {"nothing to join: three flips", 2, 1, false, false, false, true, 0, true},
        {"no turning mode", 0, 1, true, true, false, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Contraption* contraption = MakeContraption();
        if (c.left)
            contraption->PlacePart(-1, 0, Part(5), false);
        if (c.right)
            contraption->PlacePart(1, 0, Part(5), false);
        ContraptionPart* part = Part(16, 2);
        part->connectionSides = c.sides;
        part->autoOrient = c.autoOrient;
        contraption->PlacePart(0, 0, part, false);
        part->SetFlipped(c.flippedBefore);
        EXPECT_EQ(c.result, contraption->TurnPart(part));
        EXPECT_EQ(c.rotation, part->rotation);
        EXPECT_EQ(c.flipped, part->flipped);
    }
}

TEST_F(GridTest, TheAccessoryTakesTheSlotItemsPlaceOnTheCentralPartUntilItComesOff)
{
    ContraptionPart* central = PlaceNew(0, 0, 10);
    ZozezEngine::GameObject* head = Make(ContraptionNames::kAccessoryAnchor);
    head->get_transform()->set_parent(central->get_transform());
    ZozezEngine::GameObject* item = Make("item");
    item->AddComponent<AccessorySlot>();
    item->get_transform()->set_parent(head->get_transform());
    m_Contraption->accessoryPrefab = Make("accessory");

    m_Contraption->set_AccessoryOn(true);
    ZozezEngine::GameObject* worn = m_Contraption->accessory;
    ASSERT_TRUE(ZozezEngine::IsAlive(worn));
    EXPECT_EQ(head->get_transform(), worn->get_transform()->get_parent());
    EXPECT_FLOAT_EQ(0.02F, worn->get_transform()->get_localPosition().y);
    EXPECT_FLOAT_EQ(1.0F, worn->get_transform()->get_localScale().x);
    Frames(1, 0.02);
    EXPECT_FALSE(ZozezEngine::IsAlive(item)) << "the item the accessory replaces";

    m_Contraption->set_AccessoryOn(false);
    EXPECT_EQ(nullptr, m_Contraption->accessory);
    Frames(1, 0.02);
    EXPECT_FALSE(ZozezEngine::IsAlive(worn));

    // A central part without the anchor child does not take the accessory itself.
    ZozezEngine::Object::DestroyImmediate(head);
    m_Contraption->set_AccessoryOn(true);
    ASSERT_TRUE(ZozezEngine::IsAlive(m_Contraption->accessory));
    EXPECT_EQ(nullptr, m_Contraption->accessory->get_transform()->get_parent());
}

// An accessory prefab that has gone missing is loaded from the resources again when the
// accessory goes on.
TEST_F(GridTest, AMissingAccessoryPrefabIsLoadedAgain)
{
    PlaceNew(0, 0, ContraptionPart::kTypeCentral);
    ZozezEngine::GameObject* prefab = Make("accessory prefab");
    std::string path = ContraptionNames::kAccessoryResource;
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    GetResourceManager()->AddResource(path, prefab->GetInstanceID());
    m_Contraption->accessoryPrefab = nullptr;
    m_Contraption->set_AccessoryOn(true);
    EXPECT_EQ(prefab, m_Contraption->accessoryPrefab);
    ASSERT_TRUE(ZozezEngine::IsAlive(m_Contraption->accessory));
    EXPECT_NE(prefab, m_Contraption->accessory) << "an instance is worn";
    ZozezEngine::Object::DestroyImmediate(m_Contraption->accessory);
}

TEST_F(GridTest, TheAddOnGoesOnEveryCentralPartAndOnOnesPlacedWhileItIsOn)
{
    ContraptionPart* central = PlaceNew(0, 0, 10);
    auto addOnOf = [](ContraptionPart* part)
    { return part->get_gameObject()->GetComponentByName(Managed::NewString("CentralPartAddOn")); };
    m_Contraption->set_AddOnEnabled(true);
    EXPECT_TRUE(ZozezEngine::IsAlive(addOnOf(central)));
    ContraptionPart* later = PlaceNew(2, 0, 10);
    EXPECT_TRUE(ZozezEngine::IsAlive(addOnOf(later))) << "placed while the add-on is on";
    EXPECT_FALSE(ZozezEngine::IsAlive(addOnOf(PlaceNew(4, 0, 5)))) << "only central parts";

    m_Contraption->set_AddOnEnabled(false);
    Frames(1, 0.02);
    EXPECT_FALSE(ZozezEngine::IsAlive(addOnOf(central)));
    EXPECT_FALSE(ZozezEngine::IsAlive(addOnOf(later)));
}

// Switching the add-on or the accessory on plays its own clip once; switching off, or to the
// value it already has, plays nothing. A central part placed while the accessory is on wears it.
TEST_F(GridTest, TheAddOnAndTheAccessoryPlayTheirClipsOnlyWhenTheyComeOn)
{
    Make("sound")->AddComponent<SoundManager>();
    m_Data->addOnClip = MakeSilentClip("add-on clip", 0.5);
    m_Data->accessoryClip = MakeSilentClip("accessory clip", 0.5);
    auto playing = [](ZozezEngine::AudioClip* clip)
    {
        int32_t count = 0;
        Managed::Array<ZozezEngine::Object*>* sources =
            ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
        for (int32_t i = 0; i < sources->Length(); ++i)
            if (static_cast<ZozezEngine::AudioSource*>((*sources)[i])->get_clip() == clip)
                ++count;
        return count;
    };
    m_Contraption->accessoryPrefab = Make("accessory");

    m_Contraption->set_AddOnEnabled(true);
    m_Contraption->set_AddOnEnabled(true);
    m_Contraption->set_AddOnEnabled(false);
    EXPECT_EQ(1, playing(m_Data->addOnClip));
    m_Contraption->set_AccessoryOn(true);
    m_Contraption->set_AccessoryOn(true);
    EXPECT_EQ(1, playing(m_Data->accessoryClip));
    EXPECT_EQ(nullptr, m_Contraption->accessory) << "no central part to wear it yet";

    PlaceNew(0, 0, 10);
    ASSERT_TRUE(ZozezEngine::IsAlive(m_Contraption->accessory)) << "placed while the accessory is on";
    m_Contraption->set_AccessoryOn(false);
    EXPECT_EQ(1, playing(m_Data->accessoryClip));
    EXPECT_EQ(nullptr, m_Contraption->accessory);
}

// The shipped pilot wears an item the accessory takes the place of, beside its anchor child.
TEST(ShippedAccessoryTest, ThePilotCarriesTheItemTheAccessoryReplaces)
{
    using ScreenTests::ReadShippedJson;
    std::string slotScript;
    for (const JsonKit::Value& object : ReadShippedJson("assets/scripts/Parts.json").Find("objects")->items)
        if (object.Find("fields")->Find("m_ClassName")->text == "AccessorySlot")
            slotScript = object.Find("id")->text;
    ASSERT_FALSE(slotScript.empty()) << "the item class has a script entry";
    const JsonKit::Value* pilot = nullptr;
    const JsonKit::Value parts = ReadShippedJson("assets/parts/BasicParts.json");
    for (const JsonKit::Value& object : parts.Find("objects")->items)
        if (object.Find("id")->text == "PilotPrefab")
            pilot = &object;
    ASSERT_NE(nullptr, pilot);
    int32_t items = 0;
    bool anchor = false;
    const std::function<void(const JsonKit::Value&)> walk = [&](const JsonKit::Value& object)
    {
        anchor = anchor || object.Find("fields")->Find("m_Name")->text == ContraptionNames::kAccessoryAnchor;
        for (const JsonKit::Value& component : object.Find("components")->items)
            if (const JsonKit::Value* fields = component.Find("fields"))
                if (const JsonKit::Value* script = fields->Find("m_Script"))
                    items += script->text == slotScript ? 1 : 0;
        if (const JsonKit::Value* children = object.Find("children"))
            for (const JsonKit::Value& child : children->items)
                walk(child);
    };
    walk(*pilot);
    EXPECT_EQ(1, items);
    EXPECT_TRUE(anchor);
}
} // namespace ContraptionGridTests
