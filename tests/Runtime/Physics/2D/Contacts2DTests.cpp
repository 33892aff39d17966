// 2D contacts: enter, stay and exit derived from Box2D's callbacks and delivered after the
// step to bodies and colliders, the contact filter, the collision value each side sees,
// and the pair table behind the records.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Physics/2D/BoxCollider2D.h"
#include "Runtime/Physics/2D/CircleCollider2D.h"
#include "Runtime/Physics/2D/CollisionListener2D.h"
#include "Runtime/Physics/2D/ContactFilter2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/detail/ColliderPairTable.h"
#include "platform/box2d/Body.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Names = std::vector<std::string>;

// Handles into one scene built by MakeDrop. There is a body pointer for the box alone, because the
// ground is built without a Rigidbody2D; tests depend on that when they expect a null rigidbody
// from the box's point of view.
struct Drop
{
    Zozez::GameObject* ground;
    Zozez::GameObject* box;
    BoxCollider2D* groundCollider;
    BoxCollider2D* boxCollider;
    Rigidbody2D* boxBody;
};

// A box resting 0.5 above a static ground, both recording.
Drop MakeDrop(Scene2D& scene, float height = 0.5F)
{
    // The ground is 2 high and centred at y = -1, which puts its top face at y = 0. The box is one
    // unit high, so its centre goes half a unit above the wanted gap: height 0.5 gives centre 1.0
    // and bottom face 0.5, and height 0 starts the box right on the ground.
    Drop d;
    d.ground = scene.Make("ground", Vector3f(0.0F, -1.0F, 0.0F));
    d.groundCollider = scene.Add<BoxCollider2D>(d.ground, [](BoxCollider2D& b) { b.SetSize(Vector2f(20.0F, 2.0F)); });
    scene.Add<ContactRecorder2D>(d.ground);
    d.box = scene.Make("box", Vector3f(0.0F, height + 0.5F, 0.0F));
    d.boxBody = scene.Add<Rigidbody2D>(d.box);
    d.boxCollider = scene.Add<BoxCollider2D>(d.box);
    scene.Add<ContactRecorder2D>(d.box);
    return d;
}

int Count(const Names& names, const std::string& name)
{
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Looks at the log before each step, so the world is left at the very step that produced the enter
// and the next step can give the first stay. It gives up without failing after maxSteps, so the
// caller has to assert that the contact came. An enter still in the log from earlier makes it
// return without stepping.
void StepUntilTouching(const std::string& receiver, int maxSteps = 100)
{
    for (int i = 0; i < maxSteps && Count(MessagesOf(receiver), "OnCollisionEnter2D") == 0; ++i)
        Scene2D::Step();
}
} // namespace

TEST(Contacts2D, TouchingGivesEnterThenStaysThenExit)
{
    Scene2D scene;
    Drop d = MakeDrop(scene);
    StepUntilTouching("box");
    // The whole list is compared, not just its last entry: the step that delivers the enter must
    // not deliver a stay as well.
    ASSERT_EQ(MessagesOf("box"), Names{"OnCollisionEnter2D"});
    EXPECT_EQ(MessagesOf("ground"), Names{"OnCollisionEnter2D"});

    // Which side is told first is left open. With one message per receiver the log has two
    // entries, so the box's is either the first or the second. The references point into the log
    // and are used before the next step adds to it.
    const Received2D& enter = ContactRecorder2D::Log().front();
    const bool boxFirst = enter.receiver == "box";
    const Collision2D& seenByBox = boxFirst ? enter.collision : ContactRecorder2D::Log()[1].collision;
    // The box sees the ground: no rigid body, the ground's collider, a normal pushing it up.
    EXPECT_EQ(seenByBox.rigidbody, nullptr);
    EXPECT_EQ(seenByBox.collider, d.groundCollider);
    // The flat bottom of the box lies along the ground's top face, which gives a manifold of two
    // points rather than one.
    ASSERT_EQ(seenByBox.contacts.size(), 2u);
    EXPECT_NEAR(seenByBox.contacts[0].normal.y, 1.0F, 1e-4F);
    EXPECT_EQ(seenByBox.contacts[0].collider, d.groundCollider);
    // In a contact, collider is the other object's and otherCollider is the receiver's own, so
    // these two would swap in the value the ground receives.
    EXPECT_EQ(seenByBox.contacts[0].otherCollider, d.boxCollider);
    EXPECT_LT(seenByBox.relativeVelocity.y, 0.0F);   // the box came down onto the ground

    // One stay per step: the enter step adds none, so three further steps give exactly three.
    Scene2D::Step(3);
    EXPECT_EQ(Count(MessagesOf("box"), "OnCollisionStay2D"), 3);

    // At y = 5 the box is well clear of the ground, so the next step finds the pair apart and
    // reports the exit to both sides.
    TransformOf(d.box)->SetPosition(Vector3f(0.0F, 5.0F, 0.0F));
    Scene2D::Step();
    EXPECT_EQ(MessagesOf("box").back(), "OnCollisionExit2D");
    EXPECT_EQ(MessagesOf("ground").back(), "OnCollisionExit2D");
    // A further step must put no stay or enter after the exit, and the record has to be gone by
    // then. A record left behind would make a later touch look like an old contact.
    Scene2D::Step();
    EXPECT_EQ(MessagesOf("box").back(), "OnCollisionExit2D");
    EXPECT_EQ(GetPhysics2DWorldRecord().listener->GetRecordCount(), 0u);
}

TEST(Contacts2D, AReceiverAddedToAQuietContactGetsItsCurrentPoints)
{
    // Objects without receivers skip the contact details; the step after a receiver comes it sees them.
    Scene2D scene;
    // The same geometry as MakeDrop but without recorders, with the box starting 0.1 above the
    // ground. Thirty steps are enough for it to land.
    auto* ground = scene.Make("ground", Vector3f(0.0F, -1.0F, 0.0F));
    scene.Add<BoxCollider2D>(ground, [](BoxCollider2D& b) { b.SetSize(Vector2f(20.0F, 2.0F)); });
    auto* box = scene.Make("box", Vector3f(0.0F, 0.6F, 0.0F));
    scene.Add<Rigidbody2D>(box);
    scene.Add<BoxCollider2D>(box);
    Scene2D::Step(30);
    // The pair is recorded although nobody listens. That record is what lets the listener know,
    // once a receiver appears, that the contact is an old one.
    ASSERT_EQ(GetPhysics2DWorldRecord().listener->GetRecordCount(), 1u);
    EXPECT_TRUE(ContactRecorder2D::Log().empty());

    scene.Add<ContactRecorder2D>(box);
    Scene2D::Step();
    // The enter happened before the recorder existed and is not replayed, so the first message is
    // a stay.
    ASSERT_EQ(MessagesOf("box"), Names{"OnCollisionStay2D"});
    const Collision2D& seen = ContactRecorder2D::Log().back().collision;
    // Two points and an upward normal after a single step show that the details skipped so far
    // were read from the live contact, not left empty.
    ASSERT_EQ(seen.contacts.size(), 2u);
    EXPECT_NEAR(seen.contacts[0].normal.y, 1.0F, 1e-4F);
    EXPECT_NEAR(seen.contacts[0].point.y, 0.0F, 0.05F); // on the ground's top face
}

TEST(Contacts2D, MovingATouchingColliderKeepsTheContactStaying)
{
    Scene2D scene;
    Drop d = MakeDrop(scene);
    StepUntilTouching("box");
    Scene2D::Step(2);
    // Drops the enter and the earlier stays, so the list compared below holds just what follows
    // the move.
    ContactRecorder2D::Log().clear();
    // A shift of 0.2 keeps the box on the 20 wide ground. Writing the transform of a touching body
    // must not end the contact and begin a new one, which would show here as an exit and an enter
    // in place of the two stays.
    TransformOf(d.box)->SetPosition(TransformOf(d.box)->GetPosition() + Vector3f(0.2F, 0.0F, 0.0F));
    Scene2D::Step(2);
    EXPECT_EQ(MessagesOf("box"), (Names{"OnCollisionStay2D", "OnCollisionStay2D"}));
}

TEST(Contacts2D, DisablingATouchingColliderSendsNoExit)
{
    Scene2D scene;
    Drop d = MakeDrop(scene);
    StepUntilTouching("box");
    ContactRecorder2D::Log().clear();
    // Ending a contact by disabling its collider is silent on both sides, unlike ending it by
    // moving apart. A receiver that pairs enters with exits has to allow for this.
    d.boxCollider->SetEnabled(false);
    Scene2D::Step(2);
    EXPECT_TRUE(MessagesOf("box").empty());
    EXPECT_TRUE(MessagesOf("ground").empty());
}

TEST(Contacts2D, SleepingPairsGetNoStayUntilOneWakes)
{
    Scene2D scene;
    // With height 0 the box's centre is at 0.5 and the upper box sits at 1.5, so the stack starts
    // in contact and needs little settling before both bodies sleep.
    Drop d = MakeDrop(scene, 0.0F);
    auto* top = scene.Make("top", Vector3f(0.0F, 1.5F, 0.0F));
    auto* topBody = scene.Add<Rigidbody2D>(top);
    scene.Add<BoxCollider2D>(top);
    scene.Add<ContactRecorder2D>(top);
    for (int i = 0; i < 300 && !(topBody->IsSleeping() && d.boxBody->IsSleeping()); ++i)
        Scene2D::Step();
    ASSERT_TRUE(topBody->IsSleeping());
    ContactRecorder2D::Log().clear();
    Scene2D::Step(2);
    // The upper box touches just the lower one and both bodies are asleep, so that pair stays
    // quiet.
    EXPECT_TRUE(MessagesOf("top").empty());
    // The box still reports its stay with the ground, which has no rigid body.
    EXPECT_EQ(Count(MessagesOf("ground"), "OnCollisionStay2D"), 2);
    // Waking one body of the pair is enough to bring the stay back. The upper box has logged
    // nothing since the clear, so the list can be compared exactly.
    Box2D::BodySetAwake(topBody->GetBody(), true);
    Scene2D::Step();
    EXPECT_EQ(MessagesOf("top"), Names{"OnCollisionStay2D"});
}

TEST(Contacts2D, BodyAndColliderOnDifferentObjectsBothReceiveOnSameObjectOnce)
{
    Scene2D scene;
    auto* ground = scene.Make("ground", Vector3f(0.0F, -1.0F, 0.0F));
    scene.Add<BoxCollider2D>(ground, [](BoxCollider2D& b) { b.SetSize(Vector2f(20.0F, 2.0F)); });
    // Here the body and the collider are on two objects, and both must be told of the one contact.
    // The object made below at x = 3 carries both itself, so the body's object and the collider's
    // object coincide and it must be told once, not twice.
    auto* parent = scene.Make("parent", Vector3f(-3.0F, 0.6F, 0.0F));
    scene.Add<Rigidbody2D>(parent);
    scene.Add<ContactRecorder2D>(parent);
    auto* child = scene.Make("child", Vector3f(0.0F, 0.0F, 0.0F), parent);
    scene.Add<BoxCollider2D>(child);
    scene.Add<ContactRecorder2D>(child);
    auto* single = scene.Make("single", Vector3f(3.0F, 0.6F, 0.0F));
    scene.Add<Rigidbody2D>(single);
    scene.Add<BoxCollider2D>(single);
    scene.Add<ContactRecorder2D>(single);
    StepUntilTouching("single");
    // Both bodies fall from the same height, so this call steps further only if the parent has not
    // been told yet.
    StepUntilTouching("parent");
    EXPECT_EQ(Count(MessagesOf("parent"), "OnCollisionEnter2D"), 1);
    EXPECT_EQ(Count(MessagesOf("child"), "OnCollisionEnter2D"), 1);
    EXPECT_EQ(Count(MessagesOf("single"), "OnCollisionEnter2D"), 1);
}

TEST(Contacts2D, StaticAndKinematicNeverMeetTriggersReportOverlaps)
{
    Scene2D scene;
    auto* wall = scene.Make("wall");
    scene.Add<BoxCollider2D>(wall);
    scene.Add<ContactRecorder2D>(wall);
    // Unit boxes whose centres are 0.5 apart overlap from the start, so the silence after two
    // steps comes from the static and kinematic pairing and not from distance.
    auto* mover = scene.Make("mover", Vector3f(0.5F, 0.0F, 0.0F));
    auto* moverBody = scene.Add<Rigidbody2D>(mover, [](Rigidbody2D& b) {
        b.SetIsKinematic(true);
        // Without gravity the mover keeps its place when it is made dynamic further down, so the
        // overlap lasts until the test moves it.
        b.SetGravityScale(0.0F);
    });
    auto* moverCollider = scene.Add<BoxCollider2D>(mover);
    scene.Add<ContactRecorder2D>(mover);
    Scene2D::Step(2);
    EXPECT_TRUE(ContactRecorder2D::Log().empty());

    // Both changes matter: a dynamic body may pair with the static wall, and a trigger reports the
    // overlap instead of pushing the boxes apart. One trigger in the pair is enough for both sides
    // to get trigger messages.
    moverBody->SetIsKinematic(false);
    moverCollider->SetIsTrigger(true);
    Scene2D::Step(2);
    EXPECT_EQ(MessagesOf("mover"), (Names{"OnTriggerEnter2D", "OnTriggerStay2D"}));
    EXPECT_EQ(MessagesOf("wall"), (Names{"OnTriggerEnter2D", "OnTriggerStay2D"}));
    // Either side may be logged first, so the expected partner is worked out from whoever the
    // first receiver was.
    EXPECT_EQ(ContactRecorder2D::Log().front().other,
              ContactRecorder2D::Log().front().receiver == "wall" ? "mover" : "wall");

    TransformOf(mover)->SetPosition(Vector3f(5.0F, 0.0F, 0.0F));
    Scene2D::Step();
    EXPECT_EQ(MessagesOf("mover").back(), "OnTriggerExit2D");
}

TEST(Contacts2D, ChangeStopsCallbacksEndsTheDeliveryOfAChangedContact)
{
    for (const bool stops : {false, true})
    {
        Scene2D scene;
        // Off, the delivery goes on to the second side although its contact has changed, giving
        // two enters. On, it ends after the first side, giving one.
        Settings2D().SetChangeStopsCallbacks(stops);
        Drop d = MakeDrop(scene);
        // The first receiver disables the other side's collider from its callback.
        ContactRecorder2D::onMessage = [&d](ContactRecorder2D& recorder, const std::string&) {
            BoxCollider2D* other = recorder.GetGameObjectPtr() == d.box ? d.groundCollider : d.boxCollider;
            other->SetEnabled(false);
        };
        // With the switch on and the ground served first, the box gets no enter at all, so this
        // wait may run to its limit of 60. The second call then adds one step at most.
        StepUntilTouching("box", 60);
        StepUntilTouching("ground", 1);
        const int enters = Count(MessagesOf("box"), "OnCollisionEnter2D") + Count(MessagesOf("ground"), "OnCollisionEnter2D");
        EXPECT_EQ(enters, stops ? 1 : 2) << stops;
    }
}

TEST(Contacts2D, IgnoredPairsPassThroughAndLeaveWithTheirCollider)
{
    Scene2D scene;
    Drop d = MakeDrop(scene);
    Physics2DManager& manager = *GetPhysics2DManager();
    // The pair is stored as (box, ground) and asked for as (ground, box), so order must not
    // matter. A collider paired with itself or with null is simply not ignored.
    manager.IgnorePair(*d.boxCollider, *d.groundCollider);
    EXPECT_TRUE(manager.IsIgnored(d.groundCollider, d.boxCollider));
    EXPECT_FALSE(manager.IsIgnored(d.boxCollider, d.boxCollider));
    EXPECT_FALSE(manager.IsIgnored(d.boxCollider, nullptr));
    // The fall starts at centre 1.0, and ending below -1.0, the height of the ground's centre,
    // proves that the box passed through the top face instead of resting at 0.5.
    Scene2D::Step(60);
    EXPECT_TRUE(ContactRecorder2D::Log().empty());
    EXPECT_LT(TransformOf(d.box)->GetPosition().y, -1.0F);
    // Destroying one of the two objects must take the entry with it; otherwise the set would keep
    // a pair that names a destroyed collider.
    scene.Destroy(d.box);
    EXPECT_EQ(manager.GetIgnoredPairCount(), 0u);
}

TEST(Contacts2D, LayerMatrixEntryIsReadForTheFirstFixturesLayer)
{
    Scene2D scene;
    Drop d = MakeDrop(scene);
    d.ground->SetLayer(5);
    d.box->SetLayer(3);
    // Clears entry (5, 3) and leaves (3, 5) set. With the ground on layer 5 and the box on layer
    // 3, the filter says no when the ground's fixture comes first and yes when the box's does, so
    // the answer follows the argument order.
    Settings2D().SetLayerCollisionBit(5, 3, false);
    ContactFilter2D filter;
    Box2D::Fixture* groundFixture = d.groundCollider->GetFixtures()[0];
    Box2D::Fixture* boxFixture = d.boxCollider->GetFixtures()[0];
    EXPECT_FALSE(filter.ShouldCollide(groundFixture, boxFixture));
    EXPECT_TRUE(filter.ShouldCollide(boxFixture, groundFixture));
}

TEST(Contacts2D, SideAReceiverSeesTheOtherObjectWithNegatedVectors)
{
    Scene2D scene;
    Drop d = MakeDrop(scene);
    // Filled by hand with the box as A and the ground as B, so the results depend on
    // CreateCollision2D alone and not on the order in which Box2D would pair the fixtures.
    ContactRecord2D record;
    record.rigidbodyA = d.boxBody;
    record.rigidbodyB = nullptr;
    record.colliderA = d.boxCollider;
    record.colliderB = d.groundCollider;
    record.pointCount = 1;
    record.manifold.normal = Vector2f(0.0F, -1.0F);
    record.manifold.points[0] = Vector2f(1.0F, 2.0F);
    record.relativeVelocity = Vector2f(0.5F, 3.0F);

    // Side 1 means A receives. It is shown B's body and collider, and the stored normal (0, -1)
    // and velocity (0.5, 3) are turned round to (0, 1) and (-0.5, -3). The point is a position, so
    // it stays as it is.
    record.side = 1;
    const Collision2D seenByA = CreateCollision2D(record);
    EXPECT_EQ(seenByA.rigidbody, nullptr);
    EXPECT_EQ(seenByA.collider, d.groundCollider);
    EXPECT_EQ(seenByA.relativeVelocity, Vector2f(-0.5F, -3.0F));
    ASSERT_EQ(seenByA.contacts.size(), 1u);
    EXPECT_EQ(seenByA.contacts[0].normal, Vector2f(0.0F, 1.0F));
    EXPECT_EQ(seenByA.contacts[0].point, Vector2f(1.0F, 2.0F));
    EXPECT_EQ(seenByA.contacts[0].otherCollider, d.boxCollider);

    // Side 0 means B receives: it is shown A's body and collider, with the vectors exactly as
    // stored.
    record.side = 0;
    const Collision2D seenByB = CreateCollision2D(record);
    EXPECT_EQ(seenByB.rigidbody, d.boxBody);
    EXPECT_EQ(seenByB.collider, d.boxCollider);
    EXPECT_EQ(seenByB.contacts[0].normal, Vector2f(0.0F, -1.0F));
    EXPECT_EQ(seenByB.relativeVelocity, Vector2f(0.5F, 3.0F));
}

TEST(Contacts2D, ReceiversChangedMidRunStartAndStopTheContactDetailsAndMessages)
{
    // Which objects take collision messages is cached per collider and per record; every way
    // of changing it must reach the next step. The body sits on "parent", its collider on "child".
    enum class Switch
    {
        kRecorder,   // a receiving component added, later destroyed
        kMask,       // the collision bit of the message mask set, later cleared
    };
    struct Case
    {
        const char* target;
        Switch how;
    };
    // Three places where a receiver can sit, the collider's object, the body's object and the far
    // side of the contact, each with both ways of switching it.
    const Case cases[] = {{"child", Switch::kRecorder}, {"parent", Switch::kRecorder}, {"ground", Switch::kRecorder},
                          {"child", Switch::kMask},     {"parent", Switch::kMask},     {"ground", Switch::kMask}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.target) + (c.how == Switch::kMask ? " mask" : " recorder"));
        Scene2D scene;
        auto* ground = scene.Make("ground", Vector3f(0.0F, -1.0F, 0.0F));
        auto* groundCollider =
            scene.Add<BoxCollider2D>(ground, [](BoxCollider2D& b) { b.SetSize(Vector2f(20.0F, 2.0F)); });
        auto* parent = scene.Make("parent", Vector3f(0.0F, 0.6F, 0.0F));
        // A sleeping body would get no stays, and the test could not tell that from a stale cache.
        scene.Add<Rigidbody2D>(parent, [](Rigidbody2D& b) { b.SetSleepingMode(Rigidbody2D::kNeverSleep); });
        auto* child = scene.Make("child", Vector3f(), parent);
        auto* childCollider = scene.Add<BoxCollider2D>(child);
        const std::string targetName = c.target;
        Zozez::GameObject* target = targetName == "ground" ? ground : targetName == "child" ? child : parent;
        auto* maskSwitch = c.how == Switch::kMask ? scene.Add<CollisionMaskSwitch2D>(target) : nullptr;
        ContactRecorder2D* recorder = nullptr;
        // In the recorder cases the pointer set by switching on is the one destroyed by switching
        // off, so calls have to alternate, starting with on. In the mask cases the flag change is
        // followed by a refresh of the object's message mask.
        auto turn = [&](bool on) {
            if (maskSwitch != nullptr)
            {
                maskSwitch->receives = on;
                target->RefreshMessageMask();
            }
            else if (on)
                recorder = scene.Add<ContactRecorder2D>(target);
            else
                DestroyObjectHighLevel(recorder);
        };
        // Looks the record up again on each call, so no pointer to it is kept across a step.
        auto record = [&] { return GetPhysics2DWorldRecord().listener->FindRecord(*groundCollider, *childCollider); };

        Scene2D::Step(30);
        ASSERT_NE(record(), nullptr);
        EXPECT_EQ(record()->pointCount, 0);   // nobody receives: no details

        turn(true);
        Scene2D::Step();
        ASSERT_NE(record(), nullptr);
        EXPECT_EQ(record()->pointCount, 2);
        // The box is 1 wide and centred at x = 0, so its points lie near -0.5 and 0.5. A tolerance
        // of 0.6 accepts either one coming first.
        EXPECT_NEAR(record()->manifold.points[0].x, 0.0F, 0.6F);
        // In the mask cases the target carries no recorder, so the log stays empty and the point
        // count alone shows that the details were read.
        EXPECT_EQ(MessagesOf(c.target), c.how == Switch::kMask ? Names{} : Names{"OnCollisionStay2D"});

        turn(false);
        // Moving by 4 keeps the box on the ground, which reaches from -10 to 10, so the record
        // survives. Its points still being near 0 afterwards shows that the details were left
        // unread while nobody received.
        TransformOf(parent)->SetPosition(TransformOf(parent)->GetPosition() + Vector3f(4.0F, 0.0F, 0.0F));
        Scene2D::Step(2);
        ASSERT_NE(record(), nullptr);
        EXPECT_NEAR(record()->manifold.points[0].x, 0.0F, 0.6F);   // not read at the new place
        EXPECT_EQ(ContactRecorder2D::Log().size(), c.how == Switch::kMask ? 0u : 1u);

        turn(true);
        Scene2D::Step();
        ASSERT_NE(record(), nullptr);
        EXPECT_NEAR(record()->manifold.points[0].x, 4.0F, 0.6F);
        // One stay from the first time the receiver was on and one from this step; the steps in
        // between added none.
        EXPECT_EQ(Count(MessagesOf(c.target), "OnCollisionStay2D"), c.how == Switch::kMask ? 0 : 2);
    }
}

TEST(Contacts2D, AReceiverAddedFromACallbackGetsTheContactsDeliveredAfterIt)
{
    // Quiet contacts ahead of the first delivered one are not queued; those after it are, since a
    // callback may give them a receiver before their turn. Delivery follows the records' order.
    Scene2D scene;
    auto* ground = scene.Make("ground", Vector3f(0.0F, -1.0F, 0.0F));
    // The ground reaches from -20 to 20 and the boxes stand 4 apart from -14 to 14, so there are
    // eight separate contacts, one record for each.
    auto* groundCollider = scene.Add<BoxCollider2D>(ground, [](BoxCollider2D& b) { b.SetSize(Vector2f(40.0F, 2.0F)); });
    std::vector<Zozez::GameObject*> boxes;
    std::vector<BoxCollider2D*> colliders;
    const char* names[] = {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"};
    for (int i = 0; i < 8; ++i)
    {
        boxes.push_back(scene.Make(names[i], Vector3f(-14.0F + 4.0F * static_cast<float>(i), 0.6F, 0.0F)));
        scene.Add<Rigidbody2D>(boxes.back(), [](Rigidbody2D& b) { b.SetSleepingMode(Rigidbody2D::kNeverSleep); });
        colliders.push_back(scene.Add<BoxCollider2D>(boxes.back()));
    }
    Scene2D::Step(30);
    CollisionListener2D& listener = *GetPhysics2DWorldRecord().listener;
    ASSERT_EQ(listener.GetRecordCount(), 8u);

    // The report walks the records in address order; the box whose record sits in the middle
    // of the walk gets the first receiver.
    std::vector<std::pair<const ContactRecord2D*, int>> order;
    for (int i = 0; i < 8; ++i)
        order.emplace_back(listener.FindRecord(*groundCollider, *colliders[i]), i);
    std::sort(order.begin(), order.end());
    // Rank 3 leaves three records ahead of the first receiver and four behind it, so both sides of
    // the rule are covered. No record is added or removed after this point, so the ranks hold for
    // the steps below.
    const int first = order[3].second;
    scene.Add<ContactRecorder2D>(boxes[first]);
    bool added = false;
    ContactRecorder2D::onMessage = [&](ContactRecorder2D&, const std::string&) {
        // The callback is shared by all recorders, so it runs again for the ones it has just
        // added. Without this guard each later message would add another set.
        if (added)
            return;
        added = true;
        for (int i = 0; i < 8; ++i)
            if (i != first)
                scene.Add<ContactRecorder2D>(boxes[i]);
    };
    Scene2D::Step();
    // Ranks 0 to 2 had been passed over before the callback ran and get nothing in this step. Rank
    // 3 set it off, and ranks 4 to 7 got their recorders before their turn.
    for (int rank = 0; rank < 8; ++rank)
    {
        const int i = order[rank].second;
        EXPECT_EQ(MessagesOf(names[i]).size(), rank >= 3 ? 1u : 0u) << names[i] << " at " << rank;
    }
    Scene2D::Step();
    // Now all eight have a receiver from the start of the step, so the first three get their first
    // message and the rest their second.
    for (int rank = 0; rank < 8; ++rank)
    {
        const int i = order[rank].second;
        EXPECT_EQ(MessagesOf(names[i]).size(), rank >= 3 ? 2u : 1u) << names[i] << " at " << rank;
    }
}

TEST(ColliderPairTable, KeysIgnoreOrderAndTheTableGrowsAndShrinksByItsRules)
{
    // Swapping the two ids must give the same hash, or a pair stored one way round could not be
    // found the other way.
    EXPECT_EQ(HashColliderPair(ColliderPairKey::Make(-8, 40)), HashColliderPair(ColliderPairKey::Make(40, -8)));
    EXPECT_NE(HashColliderPair(ColliderPairKey::Make(-8, 40)), HashColliderPair(ColliderPairKey::Make(-8, 42)));

    ColliderPairTable<int> table;
    for (int i = 1; i <= 16; ++i)
        table.Insert(ColliderPairKey::Make(-2 * i, 2 * i)) = i;
    EXPECT_EQ(table.BucketCount(), 32u);   // 16 of 32: not more than half
    table.Insert(ColliderPairKey::Make(-34, 34)) = 17;
    EXPECT_EQ(table.BucketCount(), 64u);   // smallest power of two above 2 * 17
    // Finds the entries with the ids swapped, and after the rebuild, so both the unordered key and
    // the move into the larger table are checked. Entry i has ids 2i and -2i, which is why id 16
    // below holds the value 8.
    for (int i = 1; i <= 17; ++i)
        ASSERT_NE(table.Find(ColliderPairKey::Make(2 * i, -2 * i)), nullptr) << i;
    EXPECT_EQ(*table.Find(ColliderPairKey::Make(-16, 16)), 8);

    for (int i = 1; i <= 12; ++i)
        table.Erase(ColliderPairKey::Make(-2 * i, 2 * i));
    EXPECT_EQ(table.BucketCount(), 64u);   // erasing never rebuilds
    EXPECT_EQ(table.Find(ColliderPairKey::Make(-2, 2)), nullptr);
    // Shrinking is left to the insert: of the 17 entries, 12 are erased and 5 remain, and with the
    // new one the size is 6. The survivors, 13 to 17, must come through the rebuild.
    table.Insert(ColliderPairKey::Make(-100, 100));
    EXPECT_EQ(table.BucketCount(), 32u);   // 5 of 64 live: halved before inserting
    EXPECT_EQ(table.Size(), 6u);
    for (int i = 13; i <= 17; ++i)
        EXPECT_NE(table.Find(ColliderPairKey::Make(-2 * i, 2 * i)), nullptr) << i;
}
