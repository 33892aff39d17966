// Connected groups: the search's budget per step, group order and holding pairs, the group
// summaries and queries, and the power factor.

#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include "managed/engine/Mathf.h"

#include <cmath>

namespace ContraptionGroupTests
{
// Drives the search that sorts a contraption's parts into connected groups, then reads the group
// indices, counts and summaries it leaves. The search is run one SearchStep at a time, straight
// through by RunSearchToEnd, or within a limit by UpdateConnectedGroups. Parts are placed and
// joints recorded by hand with a null joint, so connectivity comes from the records and holding
// pairs alone. Placing a part does not give it a group: a search has to finish first, so each test
// builds its layout, searches and only then queries.
class GroupTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        m_Contraption = MakeContraption();
    }

    // A line of parts along x from x0, each welded to the one before it.
    void Line(int32_t x0, int32_t count, ContraptionPart** first = nullptr)
    {
        // Null marks the first round: that part gets no record and is handed out through first
        // instead. A count of 3 therefore makes two records, and a count of 0 leaves *first
        // unwritten.
        ContraptionPart* previous = nullptr;
        for (int32_t i = 0; i < count; ++i)
        {
            ContraptionPart* part = Part(5);
            m_Contraption->PlacePart(x0 + i, 0, part, false);
            if (previous != nullptr)
                m_Contraption->RecordJoint(previous, part, nullptr);
            else if (first != nullptr)
                *first = part;
            previous = part;
        }
    }

    Contraption* m_Contraption = nullptr;
};

TEST_F(GroupTest, TenJoinedPartsTakeThreeStepsOfAtMostSixParts)
{
    Line(0, 10);
    m_Contraption->ResetSearch();
    // The pointer is kept because done and stepCount are read from the search object after its
    // last step; RunSearchToEnd leaves the contraption's own pointer null.
    PartSearch* search = m_Contraption->search;
    // A mark below zero means the search has not reached the part, so this counts progress while
    // the group indices are still the old ones.
    auto marked = [&]
    {
        int count = 0;
        for (ContraptionPart* part : *m_Contraption->get_Parts())
            count += part->get_SearchMark() >= 0 ? 1 : 0;
        return count;
    };
    // Ten parts against a budget of six: the first step marks 6, the second the other 4, and a
    // third call is still needed before done is set.
    m_Contraption->SearchStep(search);
    EXPECT_EQ(6, marked());
    EXPECT_FALSE(search->done);
    m_Contraption->SearchStep(search);
    EXPECT_EQ(10, marked());
    EXPECT_FALSE(search->done) << "the unvisited parts are still queued";
    EXPECT_EQ(-1, m_Contraption->get_Parts()->Get(0)->get_GroupIndex()) << "indices change only at the end";
    m_Contraption->SearchStep(search);
    EXPECT_TRUE(search->done);
    EXPECT_EQ(3, search->stepCount);
    ASSERT_EQ(1, m_Contraption->get_Groups()->Count());
    EXPECT_EQ(10, m_Contraption->GetGroupPartCount(0));
    EXPECT_EQ(0, m_Contraption->get_Parts()->Get(9)->get_GroupIndex());
}

// Parts queued twice are passed over without spending the step's budget of six: a hub joined
// to seven parts that are also joined in a chain queues each of them again, and the second
// step assigns the last two and completes the group by passing over the repeats.
TEST_F(GroupTest, RepeatsInTheFrontierArePassedOverWithoutSpendingTheBudget)
{
    ContraptionPart* hub = Part(5);
    m_Contraption->PlacePart(0, 0, hub, false);
    ContraptionPart* previous = nullptr;
    for (int32_t i = 1; i <= 7; ++i)
    {
        ContraptionPart* spoke = Part(5);
        m_Contraption->PlacePart(i, 1, spoke, false);
        m_Contraption->RecordJoint(hub, spoke, nullptr);
        // The chain adds six records to the hub's seven, 13 for eight parts. EnqueueJoinedParts
        // leaves out parts already marked, so a repeat is a spoke queued again before its mark was
        // set.
        if (previous != nullptr)
            m_Contraption->RecordJoint(previous, spoke, nullptr);
        previous = spoke;
    }
    m_Contraption->ResetSearch();
    PartSearch* search = m_Contraption->search;
    m_Contraption->SearchStep(search);
    // Six of the eight parts are assigned by now, so the group is still open and not yet listed.
    EXPECT_EQ(0, search->groups->Count());
    m_Contraption->SearchStep(search);
    EXPECT_EQ(1, search->groups->Count()) << "completed in the second step";
    // Completing the last group does not end the search; one more step sets done and makes the
    // counts available.
    m_Contraption->SearchStep(search);
    EXPECT_TRUE(search->done);
    EXPECT_EQ(8, m_Contraption->GetGroupPartCount(0));
}

TEST_F(GroupTest, PiecesAreNumberedInPartOrderAndHoldersKeepTheirHeldParts)
{
    // Placed first but furthest to the right: its index 0 shows that numbering follows the part
    // list and not the cells.
    ContraptionPart* loose = Part(5);
    m_Contraption->PlacePart(9, 0, loose, false);
    ContraptionPart* first = nullptr;
    Line(0, 3, &first);
    ContraptionPart* holder = MakePart<HolderPart>(5);
    m_Contraption->PlacePart(5, 0, holder, false);
    ContraptionPart* held = MakePart<HeldPart>(36);
    // The same cell as the holder and no joint record, so the holding link alone has to bring the
    // two into one group.
    m_Contraption->PlacePart(5, 0, held, false);
    m_Contraption->RunSearchToEnd();
    EXPECT_EQ(nullptr, m_Contraption->search);
    EXPECT_EQ(0, loose->get_GroupIndex()) << "the earliest part in the list";
    EXPECT_EQ(1, first->get_GroupIndex());
    EXPECT_EQ(2, holder->get_GroupIndex());
    EXPECT_EQ(2, held->get_GroupIndex()) << "held without a joint";
    EXPECT_EQ(3, m_Contraption->get_Groups()->Count());
    // The valid indices here are 0 to 2. An index past the end or below zero answers 0 or false
    // and does not raise.
    EXPECT_EQ(0, m_Contraption->GetGroupPartCount(7));
    EXPECT_FALSE(m_Contraption->GroupHasPower(-1));
}

TEST_F(GroupTest, SummariesAddWeightPowerAndGroundContact)
{
    ContraptionPart* central = Part(10);
    central->weight = 1.0F;
    central->power = 4.0F; // the central part's power counts, but does not mark the group
    m_Contraption->PlacePart(0, 0, central, false);
    m_Contraption->RunSearchToEnd();
    // A copy of the summary, so it has to be fetched again after the next search to see new
    // values.
    GroupInfo group = m_Contraption->get_Groups()->Get(0);
    EXPECT_FALSE(group.hasPower);
    EXPECT_FLOAT_EQ(4.0F, group.power);
    EXPECT_FLOAT_EQ(0.0F, m_Contraption->GetGroupTime(0));

    ContraptionPart* engine = Part(16);
    engine->power = 2.0F;
    engine->weight = 3.0F;
    m_Contraption->PlacePart(1, 0, engine, false);
    m_Contraption->RecordJoint(central, engine, nullptr);
    // The boost multiplies power by 3 and leaves weight alone: (4 + 2) * 3 = 18 for the power, but
    // 1 + 3 = 4 for the weight.
    m_Contraption->ApplyBoost();
    m_Contraption->RunSearchToEnd();
    group = m_Contraption->get_Groups()->Get(0);
    EXPECT_TRUE(group.hasPower);
    EXPECT_FLOAT_EQ((4.0F + 2.0F) * 3.0F, group.power) << "times the boost";
    EXPECT_FLOAT_EQ(4.0F, group.weight);
    // Contact is recorded for one part and read back through its group. The time was 0 before any
    // contact, so a value above 0 is all that has to be shown.
    m_Contraption->RecordGroundContact(engine);
    EXPECT_GT(m_Contraption->GetGroupTime(0), 0.0F);
}

TEST_F(GroupTest, AGroupRunsWhileAPartOfItIsOnAndPoweredAndQueriesOutOfRangeAnswerNothing)
{
    Line(0, 2);
    auto* device = MakePart<SwitchablePart>(17);
    device->powered = true;
    m_Contraption->PlacePart(2, 0, device, false);
    // Joins the device to the second part of the line, which makes group 0 three parts long; the
    // single part at x 5 becomes group 1.
    m_Contraption->RecordJoint(m_Contraption->FindPartAt(1, 0), device, nullptr);
    Line(5, 1);
    m_Contraption->RunSearchToEnd();
    ASSERT_EQ(2, m_Contraption->get_Groups()->Count());
    EXPECT_EQ(3, m_Contraption->GetGroupPartCount(0));
    EXPECT_FALSE(m_Contraption->IsGroupRunning(0));
    // Switched after the search and seen without a new one: the running state is read from the
    // parts at the time of the query, not from the stored summary.
    device->on = true;
    EXPECT_TRUE(m_Contraption->IsGroupRunning(0));
    EXPECT_FALSE(m_Contraption->IsGroupRunning(1));
    device->powered = false;
    EXPECT_FALSE(m_Contraption->IsGroupRunning(0)) << "on but not powered";

    // A part placed after the search has no group: on and powered, it runs none.
    auto* late = MakePart<SwitchablePart>(17);
    late->powered = true;
    late->on = true;
    m_Contraption->PlacePart(7, 0, late, false);
    // The part's own index equals the -1 asked for next, so a query that merely compared indices
    // would wrongly find a running part.
    ASSERT_EQ(-1, late->get_GroupIndex());
    EXPECT_FALSE(m_Contraption->IsGroupRunning(-1));
    EXPECT_FALSE(m_Contraption->IsGroupRunning(2));

    // Never placed, so it belongs to no group and the switch queries have nothing to look in.
    ContraptionPart* loose = Part(5);
    EXPECT_EQ(0, m_Contraption->GetGroupPartCount(2));
    EXPECT_EQ(0.0F, m_Contraption->GetGroupTime(-1));
    EXPECT_FALSE(m_Contraption->GroupHasPower(2));
    EXPECT_FALSE(m_Contraption->GroupHasSwitch(loose));
    EXPECT_EQ(nullptr, m_Contraption->GetGroupSwitch(loose));
}

TEST_F(GroupTest, ThePowerFactorCapsTheRatioAndBendsIt)
{
    struct Case
    {
        float power, weight, factor;
    };
    // Traced by row: 3 / 2 = 1.5 is bent by 0.585; 30 / 2 = 15 is cut to 10 first; 1 / 4 = 0.25
    // lies below one and takes the exponent 0.75. A weight of 1 or less gives a flat 1 even for 5
    // / 0.5, yet no power still gives 0.
    const Case cases[] = {
        {3.0F, 2.0F, std::pow(1.5F, 0.585F)}, {30.0F, 2.0F, std::pow(10.0F, 0.585F)},
        {1.0F, 4.0F, std::pow(0.25F, 0.75F)}, {5.0F, 1.0F, 1.0F},
        {5.0F, 0.5F, 1.0F},                   {0.0F, 1.0F, 0.0F},
    };
    for (const Case& c : cases)
    {
        // A contraption of its own for each case keeps the one part the whole group, so its power
        // and weight are the group's sums.
        Contraption* contraption = MakeContraption("powered");
        ContraptionPart* part = Part(16);
        part->power = c.power;
        part->weight = c.weight;
        contraption->PlacePart(0, 0, part, false);
        contraption->RunSearchToEnd();
        EXPECT_NEAR(c.factor, contraption->GetPowerFactor(part), 1e-5F) << c.power << " over " << c.weight;
    }
    EXPECT_EQ(0.0F, m_Contraption->GetPowerFactor(Part(16))) << "no group";
}

// Finishing a search at once also recounts the controls and walks the rope links again from
// the central part; without a central part nothing stays linked.
TEST_F(GroupTest, FinishingASearchAtOnceRecountsTheControlsAndRelinksTheGroups)
{
    ContraptionPart* central = Part(ContraptionPart::kTypeCentral);
    m_Contraption->PlacePart(0, 0, central, false);
    auto* device = MakePart<SwitchablePart>(17);
    device->powered = true;
    device->facing = 1;
    m_Contraption->PlacePart(1, 0, device, false);
    m_Contraption->RecordJoint(central, device, nullptr);
    m_Contraption->centralPart = central;
    // With one group in the contraption, 5 names nothing. It must be gone afterwards, which shows
    // that the list is rebuilt and not added to.
    m_Contraption->linkedGroups->Add(5); // left from an earlier search

    m_Contraption->ResetSearch();
    // The powered device is not counted until the search finishes; type 17 and facing 1 are the
    // pair looked up.
    ASSERT_FALSE(m_Contraption->HasPoweredCount(17, 1));
    m_Contraption->UpdateConnectedGroups();
    EXPECT_TRUE(m_Contraption->HasPoweredCount(17, 1));
    ASSERT_EQ(1, m_Contraption->linkedGroups->Count());
    EXPECT_EQ(central->get_GroupIndex(), m_Contraption->linkedGroups->Get(0));

    // No search is pending here: the walk is called directly and has to empty the list when it has
    // no part to start from.
    m_Contraption->centralPart = nullptr;
    m_Contraption->UpdateLinkedGroups();
    EXPECT_EQ(0, m_Contraption->linkedGroups->Count());
}

// Loose parts take a step each: 101 of them finish within one call's 101 steps, 102 do not,
// and that search is dropped, the parts keeping the groups they had; the parts hear that the
// groups are ready either way.
TEST_F(GroupTest, ASearchThatOneCallCannotFinishIsDroppedAndTheOldGroupsStay)
{
    for (int32_t count : {101, 102})
    {
        SCOPED_TRACE(count);
        Contraption* contraption = MakeContraption("loose parts");
        auto* listener = MakePart<SwitchablePart>(17);
        contraption->PlacePart(0, 0, listener, false);
        // Starts at 1 because the listener is already the first part, so the total is exactly
        // count.
        for (int32_t i = 1; i < count; ++i)
            contraption->PlacePart(2 * i, 0, Part(5), false);
        contraption->RunSearchToEnd();
        ASSERT_EQ(count, contraption->get_Groups()->Count());
        EXPECT_EQ(0, listener->groupsReady) << "the search to the end tells no part";
        // Kept to compare list objects, not contents: a finished search installs a new list, a
        // dropped one leaves this one in place.
        Contraption::GroupList* before = contraption->get_Groups();
        ContraptionPart* last = contraption->get_Parts()->Get(count - 1);
        // Spoils the last index on purpose. Only a finished search writes it again, as 100 for the
        // 101st part, so a -1 left behind proves that nothing was applied.
        last->set_GroupIndex(-1);

        contraption->ResetSearch();
        contraption->UpdateConnectedGroups();
        EXPECT_EQ(nullptr, contraption->search);
        EXPECT_EQ(1, listener->groupsReady);
        // The first call used up the pending search whether it finished or not, so a second call
        // must not tell the parts again.
        contraption->UpdateConnectedGroups();
        EXPECT_EQ(1, listener->groupsReady) << "nothing pending";
        if (count == 101)
        {
            EXPECT_NE(before, contraption->get_Groups()) << "the new groups";
            EXPECT_EQ(100, last->get_GroupIndex());
        }
        else
        {
            EXPECT_EQ(before, contraption->get_Groups()) << "the groups as they were";
            EXPECT_EQ(-1, last->get_GroupIndex());
        }
    }
}
} // namespace ContraptionGroupTests
