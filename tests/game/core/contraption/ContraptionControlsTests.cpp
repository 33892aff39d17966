// Switchable-part controls: counters, presses of a control, switching all powered devices,
// the farthest part, group power without re-entry, clusters and the boost.

#include "tests/game/core/contraption/AchievementTestSupport.h"

#include "game/core/contraption/ContraptionNames.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"
#include "tests/managed/engine/RaisedBy.h"

namespace ContraptionControlsTests
{
using ZozezEngine::Vector3;

// Each test gets a fresh, empty contraption and fills it with switchable parts whose counters
// (activations, switches) tell how often they were pressed or switched.
class ControlsTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        m_Contraption = MakeContraption();
    }

    // Places a part in row 0 at column x. Its fields are set before PlacePart, so that placing
    // already sees the final values; fields that a test sets on the returned part come after
    // placing. By default a device has an on/off state and no power.
    SwitchablePart* Device(int32_t x, int32_t type, int32_t facing, bool on, bool onOff = true, bool powered = false)
    {
        auto* part = MakePart<SwitchablePart>(type);
        part->facing = facing;
        part->on = on;
        part->onOff = onOff;
        part->powered = powered;
        m_Contraption->PlacePart(x, 0, part, false);
        return part;
    }

    Contraption* m_Contraption = nullptr;
};

TEST_F(ControlsTest, CountersAppearOnTheFirstPositiveAmountAndStay)
{
    // Taking away from a type that has no counters yet makes no entry, so the map stays empty.
    m_Contraption->AddAttachCount(5, 2, -1);
    EXPECT_EQ(0, m_Contraption->get_AttachCounters()->Count());
    m_Contraption->AddAttachCount(5, 2, 1);
    Managed::Array<int32_t>* counters = m_Contraption->get_AttachCounters()->get_Item(5);
    // One type has eight counters, for indices 0 to 7. That is why index 8 at the end of the test
    // raises the out-of-range exception.
    ASSERT_EQ(8, counters->Length());
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(i == 2 ? 1 : 0, (*counters)[i]);
    EXPECT_TRUE(m_Contraption->HasAttachCount(5, 2));
    EXPECT_TRUE(m_Contraption->HasControl(5, 2));
    m_Contraption->AddAttachCount(5, 2, -1);
    // The count went from 1 back to 0, yet the entry for type 5 remains. Whether a control exists
    // must be asked of the counter's value and not of the entry's presence.
    EXPECT_EQ(1, m_Contraption->get_AttachCounters()->Count());
    EXPECT_FALSE(m_Contraption->HasAttachCount(5, 2));
    EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->AddAttachCount(5, 8, 1); }).find("System.IndexOutOfRangeException"));
}

TEST_F(ControlsTest, TheRecountCountsSwitchablePartsWithoutPower)
{
    // Two powered devices with the same type and facing make one control, which is why the
    // expected number below is 1 and not 2.
    Device(0, 17, 1, false, true, true);
    Device(1, 17, 1, false, true, true);
    Device(2, 6, 0, false, true, true);   // type 6 has no powered control
    Device(3, 17, 5, false, true, true);  // facings 4 to 7 neither
    Device(4, 21, 2, false, true, false); // unpowered
    SwitchablePart* engine = Device(5, 16, 0, false, true, true);
    // The power is set after placing, so the counters have to be built again before they are read;
    // the recount does that.
    engine->power = 1.0F; // power sources are driven by their group, never counted
    m_Contraption->RecountSwitchCounters();
    EXPECT_EQ(1, m_Contraption->CountPoweredControls()) << "17/1 and nothing else";
    EXPECT_TRUE(m_Contraption->HasPoweredCount(17, 1));
    EXPECT_TRUE(m_Contraption->HasUnpoweredCount(21, 2));
    EXPECT_FALSE(m_Contraption->HasPoweredCount(16, 0));

    // Parts that left: the arrays stay, with zeros.
    m_Contraption->get_Parts()->Clear();
    m_Contraption->RecountSwitchCounters();
    EXPECT_FALSE(m_Contraption->HasPoweredCount(17, 1));
    EXPECT_EQ(0, m_Contraption->CountPoweredControls());
}

TEST_F(ControlsTest, APressReachesTheDevicesThatAreOffUntilAllAreOn)
{
    SwitchablePart* a = Device(0, 17, 1, true);
    SwitchablePart* b = Device(1, 17, 1, false);
    SwitchablePart* c = Device(2, 17, 1, true);
    SwitchablePart* other = Device(3, 17, 2, false);
    SwitchablePart* stateless = Device(4, 17, 1, false, false);
    // Of the three devices with an on/off state b is off, so this press goes to b and passes over
    // a and c.
    m_Contraption->ActivateParts(17, 1);
    EXPECT_EQ(0, a->activations);
    EXPECT_EQ(1, b->activations);
    EXPECT_EQ(0, c->activations);
    EXPECT_EQ(0, other->activations) << "another facing";
    EXPECT_EQ(1, stateless->activations) << "no on/off state: every press";
    // The stateless device still has its on flag at false, yet the control counts as enabled:
    // devices without an on/off state are left out of the question.
    EXPECT_TRUE(m_Contraption->IsControlEnabled(17, 1));
    EXPECT_FALSE(m_Contraption->IsControlEnabled(17, 2));
    // Now a, b and c are all on, so the press reaches each of them and turns them off. That makes
    // 1, 2 and 1 activations.
    m_Contraption->ActivateParts(17, 1);
    EXPECT_EQ(1, a->activations);
    EXPECT_EQ(2, b->activations);
    EXPECT_EQ(1, c->activations);
    EXPECT_EQ(2, stateless->activations);
    EXPECT_FALSE(m_Contraption->IsControlEnabled(17, 1)) << "all on: the press reached them all";
}

// A press works on a copy of the part list: devices that leave the list when activated are
// all reached, and the ones after them too.
TEST_F(ControlsTest, APressReachesEveryDeviceEvenWhenActivatedDevicesLeaveThePartList)
{
    std::vector<SwitchablePart*> devices;
    for (int32_t x = 0; x < 4; ++x)
    {
        devices.push_back(Device(x, 17, 1, false, false));
        // The first three devices leave the list during the press and the last one stays. A loop
        // over the live list would skip: after device 0 leaves, index 1 holds device 2, and
        // devices 1 and 3 would not be reached.
        devices.back()->leavesWhenActivated = x < 3;
    }
    m_Contraption->ActivateParts(17, 1);
    for (SwitchablePart* device : devices)
        EXPECT_EQ(1, device->activations);
    EXPECT_EQ(1, m_Contraption->get_Parts()->Count()) << "the three that left";
}

// A device that cannot be enabled counts for no control and is never switched, yet a press of
// its control reaches it while another device of that control is off.
TEST_F(ControlsTest, ADeviceThatCannotBeEnabledIsLeftOutOfCountsAndSwitchingButNotOutOfPresses)
{
    SwitchablePart* plain = Device(0, 17, 1, true);
    SwitchablePart* locked = Device(1, 17, 1, false, true, true);
    // Locked is set after placing, so the counters are rebuilt further down before they are
    // checked.
    locked->locked = true;
    locked->weight = 1.0F;
    // The locked part has weight and is off, yet it does not make the answer false. A contraption
    // in which no part has weight answers false instead, so the two cases must be kept apart.
    EXPECT_TRUE(m_Contraption->AllWeightedPartsEnabled()) << "its only weighted part cannot be enabled";
    m_Contraption->RecountSwitchCounters();
    EXPECT_FALSE(m_Contraption->HasPoweredCount(17, 1));
    EXPECT_TRUE(m_Contraption->HasUnpoweredCount(17, 1)) << "the plain device";
    // The locked device is the only powered one here, so the toggle finds nothing that it may
    // switch.
    m_Contraption->ToggleAllPowered(0);
    EXPECT_EQ(0, locked->switches);

    // The locked device does not count as off, so plain alone decides: all are on, and the press
    // turns plain off without touching the locked one. At the second press plain is off, so the
    // press goes to the devices that are off, and the locked one is among them.
    m_Contraption->ActivateParts(17, 1); // every device that can be enabled is on
    EXPECT_EQ(1, plain->activations);
    EXPECT_EQ(0, locked->activations);
    m_Contraption->ActivateParts(17, 1); // the plain device is off now
    EXPECT_EQ(2, plain->activations);
    EXPECT_EQ(1, locked->activations) << "the press does not ask whether it can be enabled";
}

TEST_F(ControlsTest, ToggleAllPoweredSwitchesOnTheOffOnesThenAllOff)
{
    SwitchablePart* a = Device(0, 17, 0, false, true, true);
    SwitchablePart* b = Device(1, 13, 1, true, true, true);
    SwitchablePart* c = Device(2, 21, 3, true, true, true);
    SwitchablePart* unpowered = Device(3, 21, 3, false, true, false);
    // A press of type 16 acts on powered devices of every type, and no device of type 16 needs to
    // exist. Since a is off, this press switches on a alone and leaves b and c untouched.
    m_Contraption->ActivateParts(16, 0); // the engine control
    EXPECT_TRUE(a->on);
    EXPECT_EQ(0, b->switches);
    EXPECT_EQ(0, c->switches);
    // All three powered devices are on now, so the same rule turns them all off. The unpowered one
    // is passed over both times.
    m_Contraption->ToggleAllPowered(0);
    EXPECT_FALSE(a->on);
    EXPECT_FALSE(b->on);
    EXPECT_FALSE(c->on);
    EXPECT_EQ(0, unpowered->switches);
}

TEST_F(ControlsTest, TurnOffAllStopsPoweredAndPowerGivingDevicesAndTheWeightedQueriesFollow)
{
    SwitchablePart* powered = Device(0, 17, 0, true, true, true);
    SwitchablePart* engine = Device(1, 16, 0, true, true, false);
    // The engine is not powered itself but gives power, which is the second reason for TurnOffAll
    // to stop a device.
    engine->power = 2.0F;
    SwitchablePart* plain = Device(2, 21, 0, true, true, false);
    EXPECT_FALSE(m_Contraption->AnyWeightedPartEnabled()) << "no part has weight";
    EXPECT_FALSE(m_Contraption->AllWeightedPartsEnabled());
    // Weight decides which parts the two queries look at. With plain as the only weighted part,
    // and on, both answers become true.
    plain->weight = 1.0F;
    EXPECT_TRUE(m_Contraption->AnyWeightedPartEnabled());
    EXPECT_TRUE(m_Contraption->AllWeightedPartsEnabled());

    m_Contraption->TurnOffAll();
    EXPECT_FALSE(powered->on);
    EXPECT_FALSE(engine->on);
    EXPECT_TRUE(plain->on) << "neither powered nor giving power";
    // The powered device is off since TurnOffAll. Giving it weight leaves the first query true
    // through plain and makes the second one false.
    powered->weight = 1.0F;
    EXPECT_TRUE(m_Contraption->AnyWeightedPartEnabled());
    EXPECT_FALSE(m_Contraption->AllWeightedPartsEnabled()) << "a weighted part that can be enabled is off";
}

TEST_F(ControlsTest, TheFarthestPartFromTheCentralGroupWinsAndTiesGoToTheEarlier)
{
    ContraptionPart* central = Part(10);
    m_Contraption->PlacePart(0, 0, central, false);
    // The distances from the central part are 2, 3 and 3. The part at -3 was placed before the one
    // at 3, so it wins the tie.
    SwitchablePart* near = Device(2, 1, 0, false, false);
    SwitchablePart* first = Device(-3, 1, 0, false, false);
    SwitchablePart* second = Device(3, 1, 0, false, false);
    // The central part is not known until the data set has been created, and the farthest-part
    // search measures from its group.
    m_Contraption->CreateDataset();
    ASSERT_EQ(central, m_Contraption->get_CentralPart());
    // Only the central part is in its group: the centre is its position.
    m_Contraption->ActivateParts(1, 0);
    EXPECT_EQ(0, near->activations);
    EXPECT_EQ(1, first->activations);
    EXPECT_EQ(0, second->activations);

    // A part exactly at the centre is never chosen.
    for (SwitchablePart* device : {near, first, second})
        device->get_transform()->set_position(central->get_transform()->get_position());
    m_Contraption->ActivateParts(1, 0);
    EXPECT_EQ(0, near->activations + second->activations);
    EXPECT_EQ(1, first->activations);
}

TEST_F(ControlsTest, TheFarthestPartWithoutACentralPartRaisesOnceAnAlivePartIsMet)
{
    // An empty text from RaisedBy means that nothing was raised: without a part the missing centre
    // is not touched.
    EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->ActivateFarthest(1); }).size()) << "no part: nothing to meet";
    SwitchablePart* device = Device(3, 1, 0, false, false);
    ASSERT_EQ(nullptr, m_Contraption->get_CentralPart());
    // With one part present its distance has to be measured, and the missing central part raises
    // before the device is activated.
    EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->ActivateParts(1, 0); }).find("System.NullReferenceException"));
    EXPECT_EQ(0, device->activations);
}

TEST_F(ControlsTest, GroupPowerIsNotReenteredAndLeavesOtherGroupsAlone)
{
    // A driven part with power of its own: switching it updates its group, whose engines
    // include itself.
    SwitchablePart* driver = Device(0, 27, 0, false, true, true);
    // The driver plays two roles: switching it updates the group's power, and having power of its
    // own makes it one of the engines which that update switches.
    driver->power = 2.0F;
    driver->drivesGroup = true;
    SwitchablePart* engine = Device(1, 16, 0, false, true, false);
    engine->power = 3.0F;
    SwitchablePart* elsewhere = Device(5, 16, 0, true, true, true);
    elsewhere->power = 3.0F;
    m_Contraption->RecordJoint(driver, engine, nullptr);
    // Group indices come from the search over the recorded joints, so it has to finish before
    // groups are compared. The driver and the engine are joined; the part at column 5 has no joint
    // and forms its own group.
    m_Contraption->RunSearchToEnd();
    ASSERT_NE(driver->get_GroupIndex(), elsewhere->get_GroupIndex());

    driver->SetEnabled(true);
    EXPECT_TRUE(driver->on);
    EXPECT_TRUE(engine->on);
    // The first switch is the call above and the second comes from the group update. If that
    // second switch started another group update, the two would go on calling each other.
    EXPECT_EQ(2, driver->switches) << "its own call, then once from the group";
    driver->SetEnabled(false);
    EXPECT_FALSE(engine->on) << "the group's last powered device went off";
    EXPECT_TRUE(elsewhere->on) << "another group";
    // The separate group has one powered device, which is on, so the toggle turns it off and
    // answers 1.
    EXPECT_EQ(1, m_Contraption->ToggleGroupPowered(elsewhere->get_GroupIndex()));
    EXPECT_FALSE(elsewhere->on);
}

TEST_F(ControlsTest, ClustersGroupByCategoryAndFacingCategoryOneFirstThenByX)
{
    // The two devices of type 17 at 4 and 6 form one cluster at their mean, x = 5. Types 2 and 1,
    // at 1 and -5, share category 1 with the mean (1 - 5) / 2 = -2.
    Device(4, 17, 0, false);
    Device(6, 17, 0, false);
    Device(-2, 25, 1, false); // an engine type: category 16
    Device(1, 2, 0, false);   // counted as 1
    Device(-5, 1, 0, false);
    m_Contraption->RebuildClusters();
    Contraption::ClusterList* clusters = m_Contraption->get_Clusters();
    ASSERT_EQ(3, clusters->Count());
    // The clusters of categories 1 and 16 both lie at x = -2, so the position alone does not put
    // category 1 first.
    EXPECT_EQ(1, clusters->Get(0)->category);
    EXPECT_EQ(2, clusters->Get(0)->count);
    EXPECT_FLOAT_EQ(-2.0F, clusters->Get(0)->position.x);
    EXPECT_EQ(16, clusters->Get(1)->category);
    EXPECT_EQ(17, clusters->Get(2)->category);
    EXPECT_FLOAT_EQ(5.0F, clusters->Get(2)->position.x);
}

// The comparer answers 0 whenever either side is of category 1, else orders by x alone; a
// cluster made through its four-value constructor holds the four values.
TEST_F(ControlsTest, TheClusterComparerOrdersByXExceptForCategoryOne)
{
    // The constructor is looked up by name and parameter count and invoked through the runtime,
    // which covers the path that managed callers take.
    const Managed::Method* ctor = Managed::FindMethod(Managed::ClassOf<PartCluster>(), ".ctor", 4, 0);
    ASSERT_NE(nullptr, ctor);
    const auto cluster = [ctor](int32_t category, float x)
    {
        auto* made = Managed::New<PartCluster>();
        int32_t facing = 2;
        Vector3 position(x, 1.0F, 0.0F);
        int32_t count = 3;
        // The runtime takes a pointer to each value, in the order of the constructor's parameters.
        // They point at locals, which stay alive until the call has returned.
        void* args[] = {&category, &facing, &position, &count};
        Managed::InvokeThrowing(ctor, made, args);
        return made;
    };
    PartCluster* made = cluster(17, 4.0F);
    EXPECT_EQ(17, made->category);
    EXPECT_EQ(2, made->facing);
    EXPECT_EQ(Vector3(4.0F, 1.0F, 0.0F), made->position);
    EXPECT_EQ(3, made->count);

    struct Case
    {
        int32_t categoryA;
        float xA;
        int32_t categoryB;
        float xB;
        int32_t expected;
    };
    // The first three cases compare x: smaller, larger and equal. In the last two the positions
    // alone would give -1 and 1, but category 1 on either side makes the answer 0.
    const Case cases[] = {
        {17, -1.0F, 16, 2.0F, -1}, {17, 3.0F, 16, 2.0F, 1}, {17, 2.0F, 16, 2.0F, 0},
        {1, -1.0F, 16, 2.0F, 0},   {16, 5.0F, 1, 2.0F, 0},
    };
    PartClusterOrder* order = PartClusterOrder::New();
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, order->Compare(cluster(c.categoryA, c.xA), cluster(c.categoryB, c.xB)))
            << c.categoryA << " at " << c.xA << " against " << c.categoryB << " at " << c.xB;
}

TEST_F(ControlsTest, TheBoostReportsOnceAndGivesEachPoweredPartOneEffect)
{
    ContraptionPart* engine = Part(16);
    engine->power = 1.0F;
    ContraptionPart* unpowered = Part(5);
    m_Contraption->PlacePart(0, 0, engine, false);
    m_Contraption->PlacePart(0, 1, unpowered, false);
    m_Data->tuningValue = 2.5F; // the game data's boost multiplier
    // Boosting twice must not add up: the multiplier stays at 2.5 instead of 2.5 * 2.5 = 6.25, and
    // the engine keeps a single effect.
    m_Contraption->ApplyBoost();
    m_Contraption->ApplyBoost();
    EXPECT_TRUE(m_Contraption->IsBoosted());
    EXPECT_FLOAT_EQ(2.5F, m_Contraption->powerMultiplier);
    EXPECT_EQ(1, engine->get_transform()->get_childCount());
    EXPECT_EQ(0, unpowered->get_transform()->get_childCount()) << "a part without power gets no effect";
    ContraptionPart* later = Part(16);
    // The power is set before placing, because placing on a boosted contraption gives the effect
    // to parts with power.
    later->power = 1.0F;
    m_Contraption->PlacePart(1, 0, later, false);
    EXPECT_EQ(1, later->get_transform()->get_childCount()) << "placed while boosted";
    m_Contraption->RemoveBoost();
    // The children are counted after a frame, which leaves time for a destruction that takes
    // effect at the end of the frame.
    RunGameFrame();
    EXPECT_FLOAT_EQ(1.0F, m_Contraption->powerMultiplier);
    EXPECT_EQ(0, engine->get_transform()->get_childCount());
}
// The boost effect is an instance of the game data's effect prefab, named like it, at the
// object's world position without rotation, under its transform; without the prefab adding
// one raises the null reference.
TEST_F(ControlsTest, TheBoostEffectIsANamedChildAtTheObjectAndNeedsTheEffectPrefab)
{
    ZozezEngine::GameObject* holder = Make("holder");
    holder->get_transform()->set_position(Vector3(3.0F, -2.0F, 1.0F));
    // The holder is turned by 40 degrees so that the check of the effect's world rotation means
    // something: an effect that took over its parent's turn would read 40 instead of 0.
    holder->get_transform()->set_rotation(ZozezEngine::Quaternion::Euler(0.0F, 0.0F, 40.0F));
    m_Contraption->AddBoostEffect(holder);
    // The second call finds the effect already there and adds none, so the count below is 1.
    m_Contraption->AddBoostEffect(holder);
    ASSERT_EQ(1, holder->get_transform()->get_childCount());
    ZozezEngine::Transform* effect = holder->get_transform()->GetChild(0);
    // The names must match exactly, so a suffix that copying puts on an instance's name would fail
    // here.
    EXPECT_EQ(Managed::ToUtf8(m_Data->effectPrefab->get_name()), Managed::ToUtf8(effect->get_gameObject()->get_name()));
    EXPECT_EQ(Vector3(3.0F, -2.0F, 1.0F), effect->get_position());
    EXPECT_NEAR(0.0F, ZozezEngine::Quaternion::Angle(effect->get_rotation(), ZozezEngine::Quaternion::get_identity()),
                1e-3F);

    m_Data->effectPrefab = nullptr;
    // A new object is used because the holder already carries an effect, and adding to it would
    // not show the need for the prefab.
    EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->AddBoostEffect(Make("other")); }).find("System.NullReferenceException"));
}

// The boost with the real achievement manager and sound manager: the first boost reports its
// achievement and plays the game data's clip; a second one, already at the multiplier, plays
// nothing (the game service would not hear a second complete report anyway).
class BoostTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        // This step works on the base fixture's m_Flow, so the base set-up has to come first.
        SetUpAchievements("boost");
        Make("sound")->AddComponent<SoundManager>();
        // The test owns this clip and later recognises it by its pointer, so sounds of other clips
        // do not disturb the count.
        m_Data->boostClip = MakeSilentClip("boost clip", 0.5);
    }

    // The sources playing the boost clip.
    int32_t BoostSounds()
    {
        int32_t count = 0;
        Managed::Array<ZozezEngine::Object*>* sources =
            ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
        for (int32_t i = 0; i < sources->Length(); ++i)
            if (static_cast<ZozezEngine::AudioSource*>((*sources)[i])->get_clip() == m_Data->boostClip)
                ++count;
        return count;
    }
};

TEST_F(BoostTest, OnlyTheFirstBoostReportsItsAchievementAndPlaysItsClip)
{
    Contraption* contraption = MakeContraption();
    ContraptionPart* engine = Part(16);
    engine->power = 1.0F;
    contraption->PlacePart(0, 0, engine, false);
    contraption->ApplyBoost();
    // Reading the reports also runs a frame and empties the service's list, so the sound is
    // counted one frame after the boost.
    EXPECT_EQ((std::vector<std::string>{std::string(ContraptionNames::kBoostAchievement) + " 100"}), Reported());
    EXPECT_EQ(1, BoostSounds());
    // The contraption is already at the boost multiplier, so this call ends without a new sound
    // and the count of sources stays at 1.
    contraption->ApplyBoost();
    EXPECT_EQ(1, BoostSounds()) << "already boosted";
    EXPECT_TRUE(contraption->IsBoosted());
}
} // namespace ContraptionControlsTests
