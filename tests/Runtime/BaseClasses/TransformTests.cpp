// The transform hierarchy: re-parenting rules and their messages, sibling order, repairs
// after loading, path lookup, deferred setters, duplicate merging and the transfer.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using Zozez::GameObject;

namespace
{
// Game objects that report every transform message they receive: a recorder for
// "OnTransformChanged" (with its mask) and a script-like listener for the other three.
GameObject* MakeListening(ObjectScope& scope, const char* name, GameObject* parent = nullptr)
{
    // The link to the parent is made before the listeners are attached, so a listening parent may
    // already have heard of this child. Tests therefore clear ReceivedMessages() once their tree
    // stands.
    GameObject* go = parent ? scope.MakeChild(name, parent) : scope.MakeGameObject(name);
    scope.Attach<RecordingComponent>(go);
    scope.Attach<ScriptLikeComponent>(go);
    return go;
}

// Renders the received messages in arrival order as "name:message", with the mask added for
// OnTransformChanged alone, such as "C:OnTransformChanged:0x20". Receivers are looked up by ID
// now, not when the message came, so call it while the ObjectScope still holds them; one that
// cannot be found shows as "?".
std::vector<std::string> TransformMessageLog()
{
    std::vector<std::string> log;
    const MessageRegistry& registry = GetMessageRegistry();
    for (const ReceivedMessage& m : ReceivedMessages())
    {
        Object* receiver = Object::IDToPointer(m.receiverID);
        std::string entry = std::string(receiver ? receiver->GetName() : "?") + ":" + registry.GetMessageName(m.messageID);
        if (m.messageID == kOnTransformChanged.messageID)
        {
            // The longest text is a colon, "0x", eight hex digits and the terminator, 12
            // characters in all.
            char mask[16];
            std::snprintf(mask, sizeof(mask), ":%#x", static_cast<unsigned>(m.data));
            entry += mask;
        }
        log.push_back(entry);
    }
    return log;
}

// Copies the child list in sibling order, so that a test can compare the whole order at once and
// keep the list while the hierarchy changes.
std::vector<Transform*> ChildrenOf(Transform* t)
{
    std::vector<Transform*> result;
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        result.push_back(t->GetChild(i));
    return result;
}

// Collects log entries with the instance ID they name, from construction to the end of the scope.
// The handler is a plain function pointer, so the entries are static: use one collector at a time,
// and create it after the set-up so that the counts cover the tested step alone.
struct LoggedErrors
{
    static inline std::vector<std::pair<std::string, int>> entries;
    static void Handler(const char* entry, int, const char*, int, uint32_t, int instanceID, int)
    {
        entries.emplace_back(entry, instanceID);
    }
    LoggedErrors()
    {
        entries.clear();
        SetLogEntryHandler(&Handler);
    }
    ~LoggedErrors() { SetLogEntryHandler(nullptr); }
};
} // namespace

// The chain is A > B > C. A refused SetParent() must return false before it touches a link, sends
// a message or logs, which the checks at the end establish together.
TEST(TransformHierarchy, ParentCyclesAndDestroyingGameObjectsAreRefusedSilently)
{
    ObjectScope scope;
    GameObject* a = MakeListening(scope, "A");
    GameObject* b = MakeListening(scope, "B", a);
    GameObject* c = MakeListening(scope, "C", b);
    ReceivedMessages().clear();
    LogCapture capture;

    EXPECT_FALSE(TransformOf(a)->SetParent(TransformOf(a)));
    // C is A's grandchild, so this link would close the loop A > B > C > A; comparing with the
    // direct parent would not be enough to notice it.
    EXPECT_FALSE(TransformOf(a)->SetParent(TransformOf(c)));
    GameObject* doomed = scope.MakeGameObject("Doomed");
    doomed->BeginDestruction();
    // An object being destroyed is turned down in both roles, here as the child and on the next
    // line as the new parent.
    EXPECT_FALSE(TransformOf(doomed)->SetParent(TransformOf(a)));
    EXPECT_FALSE(TransformOf(c)->SetParent(TransformOf(doomed)));

    EXPECT_EQ(TransformOf(a)->GetParent(), nullptr);
    EXPECT_EQ(ChildrenOf(TransformOf(b)), std::vector<Transform*>{TransformOf(c)});
    EXPECT_TRUE(ReceivedMessages().empty());
    EXPECT_TRUE(capture.Text().empty());
}

TEST(TransformHierarchy, ActivatingParentsRefuseWithALoggedError)
{
    ObjectScope scope;
    GameObject* parent = scope.MakeGameObject("Parent");
    GameObject* child = scope.MakeChild("Child", parent);
    GameObject* other = scope.MakeGameObject("Other");
    RecordingComponent* recorder = scope.Attach<RecordingComponent>(parent);
    // Statics let the lambda reach the transforms and hand back its result without capturing
    // anything.
    static Transform* s_Child;
    static Transform* s_Other;
    static bool s_Result;
    s_Child = TransformOf(child);
    s_Other = TransformOf(other);
    // Deactivation runs the handler while the parent propagates its change.
    recorder->onDeactivate = [](RecordingComponent&) { s_Result = s_Child->SetParent(s_Other); };
    LoggedErrors errors;
    parent->Deactivate(0);
    // A static bool starts out false, so this check says little alone; the single logged entry
    // below shows that the handler ran and was refused.
    EXPECT_FALSE(s_Result);
    EXPECT_EQ(s_Child->GetParent(), TransformOf(parent));
    ASSERT_EQ(errors.entries.size(), 1u);
    EXPECT_NE(errors.entries[0].first.find(
                  "Cannot change GameObject hierarchy while activating or deactivating the parent."),
              std::string::npos);
    // The entry names the child that was to be moved, not the parent that is busy deactivating.
    EXPECT_EQ(errors.entries[0].second, s_Child->GetInstanceID());
}

TEST(TransformHierarchy, ReparentingSendsItsMessagesInOrderWithTheMasks)
{
    // Both modes send the same messages in the same order and differ in the masks alone. Each pass
    // builds its own scope, so nothing carries over.
    for (int flags : {kWorldPositionStays, kLocalPositionStays})
    {
        ObjectScope scope;
        GameObject* a = MakeListening(scope, "A");
        GameObject* b = MakeListening(scope, "B");
        GameObject* c = MakeListening(scope, "C", a);
        MakeListening(scope, "D", c);
        ReceivedMessages().clear();

        ASSERT_TRUE(TransformOf(c)->SetParent(TransformOf(b), flags));
        const bool keep = flags == kWorldPositionStays;
        // The "before" message goes through the whole moved subtree first. Then each object hears
        // its change and its new parent, C ahead of its child D, and last come the old parent A
        // and the new parent B. D's mask is C's with 0x101 added: 0x20 becomes 0x121, and 0x2b
        // becomes 0x12b.
        const std::vector<std::string> expected = {
            "C:OnBeforeTransformParentChanged", "D:OnBeforeTransformParentChanged",
            keep ? "C:OnTransformChanged:0x20" : "C:OnTransformChanged:0x2b", "C:OnTransformParentChanged",
            keep ? "D:OnTransformChanged:0x121" : "D:OnTransformChanged:0x12b", "D:OnTransformParentChanged",
            "A:OnTransformChildrenChanged", "B:OnTransformChildrenChanged"};
        EXPECT_EQ(TransformMessageLog(), expected) << flags;
        EXPECT_TRUE(ChildrenOf(TransformOf(a)).empty());
        EXPECT_EQ(ChildrenOf(TransformOf(b)), std::vector<Transform*>{TransformOf(c)});
    }
}

// Setting the current parent again is not a no-op: the child is taken out and appended, so [X, Y]
// becomes [Y, X]. Old and new parent are each told of the change, and here both are P, hence the
// count of two.
TEST(TransformHierarchy, SettingTheSameParentMovesToTheEndAndTellsThatParentTwice)
{
    ObjectScope scope;
    GameObject* p = MakeListening(scope, "P");
    GameObject* x = scope.MakeChild("X", p);
    GameObject* y = scope.MakeChild("Y", p);
    ReceivedMessages().clear();
    ASSERT_TRUE(TransformOf(x)->SetParent(TransformOf(p)));
    EXPECT_EQ(ChildrenOf(TransformOf(p)), (std::vector<Transform*>{TransformOf(y), TransformOf(x)}));
    const std::vector<std::string> log = TransformMessageLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "P:OnTransformChildrenChanged"), 2);
}

TEST(TransformHierarchy, NotifyingWithoutListenersOnlyInvalidatesCaches)
{
    ObjectScope scope;
    GameObject* root = scope.MakeGameObject("Root");
    GameObject* child = scope.MakeChild("Child", root);
    // Neither Root nor Child has a handler yet, so there is nobody a change message could reach.
    EXPECT_FALSE(TransformOf(root)->HasChangeMessage());
    // Asking for the matrix fills the child's cache; without this the later check for an invalid
    // cache would prove nothing.
    TransformOf(child)->GetLocalToWorldMatrix();
    ASSERT_TRUE(TransformOf(child)->IsTransformCacheValid());
    ReceivedMessages().clear();
    TransformOf(root)->SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_TRUE(ReceivedMessages().empty());
    // The change still has to reach descendants when nobody listens, or the child would go on
    // returning a matrix built from the root's old position.
    EXPECT_FALSE(TransformOf(child)->IsTransformCacheValid());

    // A handler arriving later turns the flag on through the message mask.
    scope.Attach<RecordingComponent>(child);
    EXPECT_TRUE(TransformOf(child)->HasChangeMessage());
    ReceivedMessages().clear();
    TransformOf(root)->SetLocalPosition(Vector3f(0, 0, 0));
    // Only the child has a recorder, so one entry is expected although the root is what moved. The
    // 0x100 bit shows up in masks that come down from an ancestor; the child's own setters do not
    // produce it.
    EXPECT_EQ(TransformMessageLog(), std::vector<std::string>{"Child:OnTransformChanged:0x101"});
}

TEST(TransformHierarchy, SetAsFirstSiblingMovesOthersAlongAndSkipsTrivialCases)
{
    ObjectScope scope;
    GameObject* p = MakeListening(scope, "P");
    GameObject* only = MakeListening(scope, "Only", p);
    ReceivedMessages().clear();
    // With a single child there is no order to change, so no message may go out.
    TransformOf(only)->SetAsFirstSibling();
    EXPECT_TRUE(ReceivedMessages().empty());

    GameObject* second = MakeListening(scope, "Second", p);
    GameObject* third = MakeListening(scope, "Third", p);
    ReceivedMessages().clear();
    TransformOf(only)->SetAsFirstSibling();
    EXPECT_TRUE(ReceivedMessages().empty()) << "already first";
    // [Only, Second, Third] becomes [Third, Only, Second]: the others move back one place and keep
    // their relative order. This is a shift, not a swap of first and last.
    TransformOf(third)->SetAsFirstSibling();
    EXPECT_EQ(ChildrenOf(TransformOf(p)),
              (std::vector<Transform*>{TransformOf(third), TransformOf(only), TransformOf(second)}));
    // The listener hears the order change as a parent change; the parent hears nothing.
    EXPECT_EQ(TransformMessageLog(),
              (std::vector<std::string>{"Third:OnTransformChanged:0x80", "Third:OnTransformParentChanged"}));
}

// Loads damaged data straight into P's transform, then lets CheckConsistency() repair it. The
// values have to be written in the order Transfer() reads them: owner, four rotation floats, three
// position floats, three scale floats, child count, children, parent. One value out of place would
// shift all that follow.
TEST(TransformHierarchy, ConsistencyCheckRepairsValuesAndTheChildArray)
{
    ObjectScope scope;
    GameObject* p = scope.MakeGameObject("P");
    GameObject* other = scope.MakeGameObject("Other");
    GameObject* a = scope.MakeChild("A", p);
    GameObject* b = scope.MakeChild("B", p);
    GameObject* c = scope.MakeChild("C", other);
    Transform* tp = TransformOf(p);

    // Read crafted data: bad floats, and children [A, lost, B, A, C] where C has another parent.
    // One walk in list order repairs them, so the errors come in that order.
    WriteTransferDouble crafted;
    // The first pointer in the data is the owning game object. It carries P's own ID, so the
    // transform stays attached to P after the read.
    int32_t noOwner = p->GetInstanceID();
    crafted.Transfer(noOwner, "m_FileID");
    int32_t zero = 0;
    crafted.Transfer(zero, "m_PathID");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Rotation is (nan, 0, 0, 0), position (inf, 2, 3) and scale (1, 1, 1). The repair treats them
    // differently: the rotation is replaced whole by the identity, while the position loses just
    // its bad component and becomes (0, 2, 3).
    float values[10] = {nan, 0, 0, 0, inf, 2, 3, 1, 1, 1};
    for (float& v : values)
        crafted.Transfer(v, "f");
    // The ID -999998 stands for a child that cannot be loaded. A appears at index 0 and again at
    // index 3, and C still has Other as its parent.
    const int32_t children[] = {TransformOf(a)->GetInstanceID(), -999998, TransformOf(b)->GetInstanceID(),
                                TransformOf(a)->GetInstanceID(), TransformOf(c)->GetInstanceID()};
    int32_t count = 5;
    crafted.Transfer(count, "size");
    for (int32_t id : children)
    {
        int32_t fileID = id;
        crafted.Transfer(fileID, "m_FileID");
        crafted.Transfer(zero, "m_PathID");
    }
    // A zero ID is a null pointer, which leaves P a root.
    int32_t father = 0;
    crafted.Transfer(father, "m_FileID");
    crafted.Transfer(zero, "m_PathID");
    ReadTransferDouble reader(crafted.bytes);
    tp->Transfer(reader);
    // Reading takes the list as it is, with all five entries; nothing is dropped before
    // CheckConsistency() runs.
    ASSERT_EQ(tp->GetChildrenCount(), 5);

    LoggedErrors errors;
    tp->CheckConsistency();
    EXPECT_EQ(ChildrenOf(tp), (std::vector<Transform*>{TransformOf(a), TransformOf(b)}));
    EXPECT_EQ(tp->GetLocalRotation(), Quaternionf::identity());
    EXPECT_EQ(tp->GetLocalPosition(), Vector3f(0, 2, 3));
    // A's repeat is reported when the walk stands on its first entry at index 0, not on the second
    // at index 3, which puts it ahead of the lost entry at index 1 and of C at index 4. A lost
    // child has no object to name, so that error carries the parent's ID.
    const std::vector<std::pair<std::string, int>> expected = {
        {"CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
         TransformOf(a)->GetInstanceID()},
        {"CheckConsistency: Transform child can't be loaded", tp->GetInstanceID()},
        {"CheckConsistency: Transform child has another parent", TransformOf(c)->GetInstanceID()}};
    // This must be an ASSERT, because the loop below indexes the entries by the expected count.
    ASSERT_EQ(errors.entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NE(errors.entries[i].first.find(expected[i].first), std::string::npos) << i;
        EXPECT_EQ(errors.entries[i].second, expected[i].second) << i;
    }

    // A child whose parent does not list it is appended to the parent, silently.
    tp->RemoveChildEntry(TransformOf(b));
    // RemoveChildEntry() took B out of P's list but left B's own parent link, so the two sides now
    // disagree.
    errors.entries.clear();
    TransformOf(b)->CheckConsistency();
    // The parent link wins: B goes to the end of the list, which happens to be its former place.
    EXPECT_EQ(ChildrenOf(tp), (std::vector<Transform*>{TransformOf(a), TransformOf(b)}));
    EXPECT_TRUE(errors.entries.empty());
}

namespace
{
// Gives a transform the parent and children the data says, as a load would: no checks.
void ReadLinks(Transform* transform, Transform* father, const std::vector<Transform*>& children)
{
    // Builds the byte stream that Transform::Transfer() reads and feeds it back at once. It sets
    // one side of each link, so a consistent tree needs a call for the parent and one for the
    // child, and leaving one out is how the tests make contradictions.
    WriteTransferDouble crafted;
    int32_t owner = transform->GetGameObjectPtr()->GetInstanceID();
    int32_t zero = 0;
    crafted.Transfer(owner, "m_FileID");
    crafted.Transfer(zero, "m_PathID");
    // Identity rotation, position zero and unit scale. The read overwrites the transform's pose
    // too, so transforms linked this way all sit at the origin.
    float values[10] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 1};
    for (float& v : values)
        crafted.Transfer(v, "f");
    int32_t count = static_cast<int32_t>(children.size());
    crafted.Transfer(count, "size");
    for (Transform* child : children)
    {
        int32_t id = child->GetInstanceID();
        crafted.Transfer(id, "m_FileID");
        crafted.Transfer(zero, "m_PathID");
    }
    int32_t fatherID = father != nullptr ? father->GetInstanceID() : 0;
    crafted.Transfer(fatherID, "m_FileID");
    crafted.Transfer(zero, "m_PathID");
    ReadTransferDouble reader(crafted.bytes);
    transform->Transfer(reader);
}
} // namespace

// Many children, every entry already resolved: a repeated entry anywhere in the list is
// still found and dropped, and a child of another parent still leaves the list.
TEST(TransformHierarchy, ConsistencyCheckOfManyResolvedChildrenDropsRepeatsAndStrangers)
{
    struct Case
    {
        const char* what;
        int repeatedFrom; // index repeated at the end, or -1
        bool stranger;    // a child of another parent in the middle
    };
    // Index 38 puts the repeat close to its first entry, with just K39 between them, while index 0
    // puts them as far apart as the list allows.
    const Case cases[] = {{"no repeat", -1, false}, {"first repeated at the end", 0, false},
                          {"last but one repeated", 38, false}, {"stranger, no repeat", -1, true},
                          {"stranger and a repeat", 5, true}};
    for (const Case& c : cases)
    {
        ObjectScope scope;
        GameObject* p = scope.MakeGameObject("P");
        GameObject* other = scope.MakeGameObject("Other");
        std::vector<Transform*> kids;
        for (int i = 0; i < 40; ++i)
            kids.push_back(TransformOf(scope.MakeChild(("K" + std::to_string(i)).c_str(), p)));
        Transform* stranger = TransformOf(scope.MakeChild("S", other));
        std::vector<Transform*> listed = kids;
        // The stranger goes in before the repeat is appended, and repeatedFrom counts in kids, not
        // in listed. In the last case the list has 42 entries: K5 at index 5, S at 20 and K5 again
        // at 41.
        if (c.stranger)
            listed.insert(listed.begin() + 20, stranger);
        if (c.repeatedFrom >= 0)
            listed.push_back(kids[static_cast<size_t>(c.repeatedFrom)]);
        Transform* tp = TransformOf(p);
        ReadLinks(tp, nullptr, listed);
        for (int i = 0; i < tp->GetChildrenCount(); ++i)
            ASSERT_NE(nullptr, tp->GetChild(i)) << c.what; // resolves the entry

        LoggedErrors errors;
        tp->CheckConsistency();
        // The survivors must be the 40 children in their old order, so removing an entry may not
        // reorder the rest.
        EXPECT_EQ(ChildrenOf(tp), kids) << c.what;
        // One error per defect: none for the clean list, two when both a stranger and a repeat are
        // present.
        const size_t expectedErrors = (c.repeatedFrom >= 0 ? 1u : 0u) + (c.stranger ? 1u : 0u);
        EXPECT_EQ(errors.entries.size(), expectedErrors) << c.what;
        for (const auto& [text, id] : errors.entries)
            if (text.find("linked multiple times") != std::string::npos)
                EXPECT_EQ(id, kids[static_cast<size_t>(c.repeatedFrom)]->GetInstanceID()) << c.what;
            else
                EXPECT_NE(text.find("has another parent"), std::string::npos) << c.what;
    }
}

TEST(TransformHierarchy, LoadedCyclesLoseTheClosingLinkWithOneErrorNamingTheObject)
{
    struct Case
    {
        const char* what;
        // Parent (index or -1) and children (indices) of transforms A, B, C.
        int father[3];
        std::vector<int> children[3];
        size_t errorCount;
        const char* error;
        const char* named;
    };
    // The transforms wake in the order A, B, C, so where parent links form a loop, A is the one
    // found to be its own ancestor and the one that loses its parent. With "a cycle of three", A
    // has parent B, B has C and C has A; cutting A's link leaves the chain A > C > B.
    const Case cases[] = {
        {"its own parent", {0, -1, -1}, {{0}, {}, {}}, 1, "is its own ancestor through parent 'A'", "'A'"},
        {"own parent, not listed", {0, -1, -1}, {{}, {}, {}}, 1, "is its own ancestor", "'A'"},
        {"among its own children", {-1, -1, -1}, {{0}, {}, {}}, 1, "lists itself among its children", "'A'"},
        {"two fathering each other", {1, 0, -1}, {{1}, {0}, {}}, 1, "is its own ancestor through parent 'B'", "'A'"},
        {"a cycle of three", {1, 2, 0}, {{2}, {0}, {1}}, 1, "is its own ancestor through parent 'B'", "'A'"},
        // Two false entries, one error each; no parent link was wrong.
        {"children listing each other", {-1, -1, -1}, {{1}, {0}, {}}, 2, "has another parent", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ObjectScope scope;
        Transform* t[3] = {TransformOf(scope.MakeGameObject("A")), TransformOf(scope.MakeGameObject("B")),
                           TransformOf(scope.MakeGameObject("C"))};
        // The links of all three are read before the first one wakes, as a cycle cannot be seen
        // until its last link is in place.
        for (int i = 0; i < 3; ++i)
        {
            std::vector<Transform*> children;
            for (int child : c.children[i])
                children.push_back(t[child]);
            ReadLinks(t[i], c.father[i] >= 0 ? t[c.father[i]] : nullptr, children);
        }

        LoggedErrors errors;
        // The order of waking decides which object the error names. Later transforms must find the
        // loop already cut and add no error for it.
        for (Transform* transform : t)
            transform->AwakeFromLoad(kAwakeLoadedFromDisk);
        ASSERT_EQ(errors.entries.size(), c.errorCount);
        EXPECT_NE(errors.entries[0].first.find(c.error), std::string::npos) << errors.entries[0].first;
        if (c.named != nullptr)
        {
            EXPECT_NE(errors.entries[0].first.find(c.named), std::string::npos) << errors.entries[0].first;
        }

        // What is left is a forest whose child lists match the parents, and walks end.
        for (Transform* transform : t)
        {
            // Three transforms in a plain chain reach depth 2 at most, so 3 or more would mean
            // that the walk up still goes round a loop.
            EXPECT_LT(transform->GetDepth(), 3);
            for (Transform* child : ChildrenOf(transform))
                EXPECT_EQ(child->GetParent(), transform);
            if (Transform* parent = transform->GetParent())
            {
                const std::vector<Transform*> siblings = ChildrenOf(parent);
                // Exactly one entry is wanted: zero would be a parent that does not know its
                // child, and two a repeat that survived the repair.
                EXPECT_EQ(std::count(siblings.begin(), siblings.end(), transform), 1);
            }
            // Sending walks down through the children and GetPosition() walks up through the
            // parents, so both directions are shown to end. ReadLinks() put every pose at the
            // origin, hence the expected zero.
            transform->SendTransformChanged(kTRSChanged);
            EXPECT_EQ(transform->GetPosition(), Vector3f(0, 0, 0));
        }
    }
}

TEST(TransformHierarchy, WalksOverAnUnrepairedCycleStop)
{
    ObjectScope scope;
    Transform* a = TransformOf(scope.MakeGameObject("A"));
    Transform* b = TransformOf(scope.MakeGameObject("B"));
    // Each is the other's parent and lists the other twice, so an unbounded walk down would double
    // its visits at each level, 2, 4, 8 and so on, besides never ending.
    ReadLinks(a, b, {b, b});
    ReadLinks(b, a, {a, a});
    // Each walk returns; a branching cycle would otherwise never end or overflow the stack.
    a->InvalidateTransformCache();
    // The count stops at the limit instead of going round for good, so this depth marks a chain
    // without a root.
    EXPECT_EQ(a->GetDepth(), kMaxTransformDepth);
    EXPECT_FALSE(a->IsChildOf(TransformOf(scope.MakeGameObject("Other"))));
    // Both local poses are the identity, so the product is the identity however many steps the
    // walk takes before it stops. The same holds for the inverse below.
    EXPECT_EQ(a->GetLocalToWorldMatrix().GetPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(a->InverseTransformPoint(Vector3f(1, 2, 3)), Vector3f(1, 2, 3));
    // C is no part of the loop, yet it may not be hung below a parent whose chain of ancestors has
    // no end.
    EXPECT_FALSE(TransformOf(scope.MakeGameObject("C"))->SetParent(a));

    LoggedErrors errors;
    // A is repaired first, so A gives up its parent and B keeps A as its own. B's two entries for
    // A go as well, but without an error of their own.
    a->RepairHierarchyLinks();
    b->RepairHierarchyLinks();
    EXPECT_EQ(errors.entries.size(), 2u) << "A's parent link and A's second entry for B";
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(ChildrenOf(a), std::vector<Transform*>{b});
    EXPECT_TRUE(ChildrenOf(b).empty());
}

TEST(TransformHierarchy, ZeroRotationBecomesTheIdentity)
{
    ObjectScope scope;
    Transform* t = TransformOf(scope.MakeGameObject("T"));
    // A quaternion of length zero cannot be normalised into a rotation, so the consistency check
    // puts the identity in its place.
    t->SetLocalRotationDeferred(Quaternionf(0, 0, 0, 0));
    t->CheckConsistency();
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::identity());
}

TEST(TransformFind, RelativePathsMatchWholeNamesAndBacktrackOverSiblings)
{
    ObjectScope scope;
    GameObject* root = scope.MakeGameObject("Root");
    // The first A has no children and the second holds B. "A" alone gives the first match, but
    // "A/B" has to come back from the first A and try its sibling.
    GameObject* firstA = scope.MakeChild("A", root);
    GameObject* secondA = scope.MakeChild("A", root);
    GameObject* b = scope.MakeChild("B", secondA);
    GameObject* dots = scope.MakeChild("..x", root);
    scope.MakeChild("AB", root);
    Transform* r = TransformOf(root);

    struct Case
    {
        const char* path;
        Transform* expected;
    };
    // An empty path gives the transform itself, and ".." above a root gives null. "A/B/" shows
    // that a trailing slash is ignored, "a" that case counts, and "..x" that a name may begin with
    // two dots without being a step up. "A/../A/B" goes down to the first A, back to Root, and
    // then finds B under the second A.
    const Case cases[] = {
        {"", r},
        {"..", nullptr},
        {"A", TransformOf(firstA)},
        {"A/B", TransformOf(b)},
        {"A/B/", TransformOf(b)},
        {"AB/B", nullptr},
        {"a", nullptr},
        {"..x", TransformOf(dots)},
        {"A/../A/B", TransformOf(b)},
        {"Missing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r->Find(c.path), c.expected) << c.path;
    EXPECT_EQ(TransformOf(b)->Find(".."), TransformOf(secondA));
    // Two steps lead from B over the second A up to Root; the last part is a child's name, not a
    // third step up.
    EXPECT_EQ(TransformOf(b)->Find("../../..x"), TransformOf(dots));
}

TEST(TransformFind, NestingBeyondTwoThousandGivesUp)
{
    ObjectScope scope;
    GameObject* root = scope.MakeGameObject("Root");
    GameObject* a = scope.MakeChild("A", root);
    std::string shallow;
    std::string deep;
    // Each "../A/" is two steps, up to Root and down to A again. The 900 rounds make 1800 steps
    // and stay under the limit of 2000, while the 1100 rounds below make 2200 and exceed it.
    for (int i = 0; i < 900; ++i)
        shallow += "../A/";
    for (int i = 0; i < 1100; ++i)
        deep += "../A/";
    EXPECT_EQ(TransformOf(a)->Find(shallow), TransformOf(a));
    EXPECT_EQ(TransformOf(a)->Find(deep), nullptr);
    // If the abandoned search left its nesting count raised, this path, which worked before, would
    // now fail.
    EXPECT_EQ(TransformOf(a)->Find(shallow), TransformOf(a)) << "the counter unwinds";
}

TEST(TransformFind, AbsolutePathsMatchWholeNamesActiveResultsAndRootsWhenRooted)
{
    ObjectScope scope;
    // A's name is a prefix of AB's, so a comparison that stops at the end of the shorter name
    // would take the wrong root for "AB/child".
    GameObject* prefix = scope.MakeGameObject("A");
    GameObject* named = scope.MakeGameObject("AB");
    GameObject* child = scope.MakeChild("child", named);
    GameObject* firstDup = scope.MakeGameObject("Dup");
    GameObject* hidden = scope.MakeChild("Leaf", firstDup);
    // Makes the Leaf under the first Dup inactive. A path that leads to an inactive object does
    // not end the search, which goes on to the second Dup.
    hidden->Deactivate(0);
    GameObject* secondDup = scope.MakeGameObject("Dup");
    GameObject* leaf = scope.MakeChild("Leaf", secondDup);
    GameObject* nested = scope.MakeChild("Nested", prefix);

    EXPECT_EQ(FindTransformByAbsolutePath("AB/child"), TransformOf(child)) << "A is not a prefix match";
    EXPECT_EQ(FindTransformByAbsolutePath("/AB/child"), TransformOf(child));
    EXPECT_EQ(FindTransformByAbsolutePath("A"), TransformOf(prefix));
    EXPECT_EQ(FindTransformByAbsolutePath("Dup/Leaf"), TransformOf(leaf)) << "an inactive result tries the next";
    // Without a leading slash the first name may match an object at any level; Nested is a child
    // of A.
    EXPECT_EQ(FindTransformByAbsolutePath("Nested"), TransformOf(nested));
    EXPECT_EQ(FindTransformByAbsolutePath("/Nested"), nullptr) << "rooted paths start at roots";
    EXPECT_EQ(FindTransformByAbsolutePath("/"), nullptr);
    // A leading slash makes Find() leave its own transform aside and search from the roots, so
    // Nested reaches AB although AB is not below it.
    EXPECT_EQ(TransformOf(nested)->Find("/AB"), TransformOf(named));

    // The tagged list is searched before the untagged one.
    GameObject* tagged = scope.MakeGameObject("Same");
    GameObject* untagged = scope.MakeGameObject("Same");
    (void)untagged;
    tagged->SetTag(5);
    EXPECT_EQ(FindTransformByAbsolutePath("Same"), TransformOf(tagged));
}

TEST(TransformDeferred, UnchangedValuesLeaveThePendingMaskAndChangesWaitForTheSend)
{
    ObjectScope scope;
    GameObject* root = MakeListening(scope, "Root");
    GameObject* child = MakeListening(scope, "Child", root);
    Transform* t = TransformOf(child);
    // 0.6 and 0.8 give a unit quaternion, since 0.36 + 0.64 = 1, so normalising would not alter
    // it.
    t->SetLocalRotation(Quaternionf(0, 0.6F, 0, 0.8F));
    // Also fills the cache, which the checks on stale values below depend on.
    const Matrix4x4f before = t->GetLocalToWorldMatrix();
    ReceivedMessages().clear();

    t->SetLocalPositionDeferred(t->GetLocalPosition());
    // A quaternion and its negation describe the same rotation, so this is no change. The scale on
    // the next line differs by a millionth, which falls within the comparison's tolerance.
    t->SetLocalRotationDeferred(-t->GetLocalRotation());
    t->SetLocalScaleDeferred(t->GetLocalScale() + Vector3f(0.000001F, 0, 0));
    EXPECT_EQ(t->GetPendingChangeMask(), 0);

    t->SetLocalPositionDeferred(Vector3f(5, 0, 0));
    t->SetLocalScaleDeferred(Vector3f(2, 2, 2));
    EXPECT_EQ(t->GetPendingChangeMask(), kPositionChanged | kScaleChanged);
    EXPECT_TRUE(t->IsTransformCacheValid()) << "stale until the pending changes are sent";
    // Until the pending changes are sent, readers still get the matrix from before the setters.
    // Code that needs the new one must send first.
    EXPECT_TRUE(CompareApproximately(t->GetLocalToWorldMatrix(), before));
    EXPECT_TRUE(ReceivedMessages().empty());

    // Sending from the root finds pending changes further down. The root has none, so the child
    // alone is told, and 0x9 is kPositionChanged | kScaleChanged.
    TransformOf(root)->SendPendingTransformChanges();
    EXPECT_EQ(TransformMessageLog(), std::vector<std::string>{"Child:OnTransformChanged:0x9"});
    EXPECT_EQ(t->GetPendingChangeMask(), 0);
    EXPECT_FALSE(t->IsTransformCacheValid());
}

// A pose set for a listener that would ignore its message: the message is left out only
// where nobody else (another receiver, a child, a pending change) could notice.
TEST(TransformDeferred, PoseHeardOnlyByOneListenerLeavesItsMessageOut)
{
    // Each value but None adds one thing that would notice if the message were left out, and each
    // alone must be enough to refuse the shortcut.
    enum class Extra
    {
        None,
        SecondReceiver,
        Child,
        PendingChange,
        OtherListener
    };
    const struct
    {
        Extra extra;
        bool quiet;
    } cases[] = {{Extra::None, true},
                 {Extra::SecondReceiver, false},
                 {Extra::Child, false},
                 {Extra::PendingChange, false},
                 {Extra::OtherListener, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.extra));
        ObjectScope scope;
        GameObject* parent = scope.MakeGameObject("Parent");
        // Keeps world and local positions apart: world (4, 5, 6) under a parent at (1, 0, 0) must
        // become local (3, 5, 6).
        TransformOf(parent)->SetPosition(Vector3f(1, 0, 0));
        GameObject* go = scope.MakeChild("Go", parent);
        RecordingComponent* listener = scope.Attach<RecordingComponent>(go);
        Transform* t = TransformOf(go);
        if (c.extra == Extra::SecondReceiver)
            scope.Attach<RecordingComponent>(go);
        if (c.extra == Extra::Child)
            scope.MakeChild("Child", go);
        if (c.extra == Extra::PendingChange)
            t->SetLocalScaleDeferred(Vector3f(2, 2, 2));
        // For OtherListener the transform itself is named as the one that would hear the change,
        // while the real receiver is the recorder. The message would then be lost on someone who
        // needs it, so the call must refuse.
        const Zozez::Component& heard = c.extra == Extra::OtherListener ? *static_cast<Zozez::Component*>(t) : *listener;
        t->GetLocalToWorldMatrix();
        const Vector3f before = t->GetPosition();
        ASSERT_TRUE(t->IsTransformCacheValid());
        ReceivedMessages().clear();

        const Quaternionf turn(0, 0.6F, 0, 0.8F);
        // True means that the pose is set and its message dropped. False means that nothing was
        // done, so the pose still has to be set the ordinary way.
        EXPECT_EQ(t->SetPositionAndRotationHeardOnlyBy(Vector3f(4, 5, 6), turn, heard), c.quiet);
        EXPECT_TRUE(ReceivedMessages().empty());
        if (c.quiet)
        {
            // Leaving out the message does not excuse the cache, which must be invalidated or the
            // old world pose would be returned.
            EXPECT_FALSE(t->IsTransformCacheValid());
            EXPECT_TRUE(CompareApproximately(t->GetPosition(), Vector3f(4, 5, 6), 1e-5F));
            EXPECT_TRUE(CompareApproximately(t->GetLocalPosition(), Vector3f(3, 5, 6), 1e-5F));
            EXPECT_NEAR(Dot(t->GetRotation(), turn), 1.0F, 1e-6F);
        }
        else
        {
            EXPECT_EQ(t->GetPosition(), before) << "nothing is set when another could hear it";
        }
    }
}

TEST(TransformLifecycle, ResetNotifiesOnlyWithAGameObject)
{
    ObjectScope scope;
    Transform* loose = scope.Make<Transform>();
    loose->Reset();
    EXPECT_EQ(loose->GetLocalScale(), Vector3f(1, 1, 1));
    EXPECT_EQ(loose->GetLocalRotation(), Quaternionf::identity());
    // The values are reset, but without a game object there is nobody to send to, so the mask
    // stays pending.
    EXPECT_EQ(loose->GetPendingChangeMask(), kTRSChanged) << "nothing was sent";

    GameObject* go = MakeListening(scope, "Go");
    ReceivedMessages().clear();
    TransformOf(go)->Reset();
    // With a game object the same reset sends at once, as a single message that covers all three
    // values.
    EXPECT_EQ(TransformMessageLog(), std::vector<std::string>{"Go:OnTransformChanged:0xb"});
}

TEST(TransformLifecycle, DuplicateMergeHandsPlaceChildrenAndValuesToTheKeptTransform)
{
    ObjectScope scope;
    GameObject* parent = scope.MakeGameObject("Parent");
    // Canvas is put between two siblings so that the kept transform has to take over its exact
    // place; appending it at the end would show.
    GameObject* before = scope.MakeChild("Before", parent);
    GameObject* canvas = scope.MakeChild("Canvas", parent);
    GameObject* after = scope.MakeChild("After", parent);
    GameObject* kid = scope.MakeChild("Kid", canvas);
    Transform* plain = TransformOf(canvas);
    plain->SetLocalPosition(Vector3f(1, 2, 3));
    plain->SetLocalScale(Vector3f(2, 2, 2));
    TestRectTransform* rect = scope.Make<TestRectTransform>();
    rect->Reset();
    // The game object now has two transforms, the plain one and rect, which is the state that
    // EnsureSingleTransform() resolves.
    canvas->AppendComponentEntry(*rect);

    canvas->EnsureSingleTransform(false, false);
    EXPECT_EQ(canvas->GetTransform(), rect);
    EXPECT_EQ(ChildrenOf(TransformOf(parent)),
              (std::vector<Transform*>{TransformOf(before), rect, TransformOf(after)}));
    EXPECT_EQ(rect->GetParent(), TransformOf(parent));
    EXPECT_EQ(ChildrenOf(rect), std::vector<Transform*>{TransformOf(kid)});
    // The kid's parent link must be redirected too; otherwise it would still point at the
    // transform that was replaced.
    EXPECT_EQ(TransformOf(kid)->GetParent(), rect);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(1, 2, 3));
    // The scale (2, 2, 2) came over from the plain transform, and its type has to follow it; rect
    // had just been reset to its defaults.
    EXPECT_EQ(rect->GetLocalScaleType(), kUniformScaleTransform);
}

TEST(TransformTransfer, FieldsFlagsAndCopiesWithoutLinks)
{
    ObjectScope scope;
    GameObject* parent = scope.MakeGameObject("Parent");
    GameObject* child = scope.MakeChild("Child", parent);
    Transform* t = TransformOf(child);
    t->SetLocalScale(Vector3f(-1, 2, 1));

    WriteTransferDouble file;
    t->Transfer(file);
    std::vector<std::string> names;
    // Keeps names that begin with "m_" and drops the two halves of a pointer, so that the list
    // holds the transform's own fields in the order they are written.
    for (const TransferredField& f : file.fields)
        if (f.name.rfind("m_", 0) == 0 && f.name != "m_FileID" && f.name != "m_PathID")
            names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_LocalRotation", "m_LocalPosition", "m_LocalScale",
                                               "m_Children", "m_Father"}));
    for (const TransferredField& f : file.fields)
    {
        if (f.name == "m_LocalRotation" || f.name == "m_LocalScale")
        {
            EXPECT_EQ(f.metaFlags, 0x800u) << f.name;
        }
        else if (f.name == "m_Children")
        {
            // The child list has the parent link's flags plus 0x40.
            EXPECT_EQ(f.metaFlags, 0x10041u);
        }
        else if (f.name == "m_Father")
        {
            EXPECT_EQ(f.metaFlags, 0x10001u);
        }
    }

    WriteTransferDouble copy(kCopyWithinMemory);
    t->Transfer(copy);
    // Four rotation, three position and three scale floats of 4 bytes each. Links are left out so
    // that a copy does not claim the children or parent of its source.
    EXPECT_EQ(copy.bytes.size(), 40u) << "ten floats, no owner, children or parent";

    Transform* target = scope.Make<Transform>();
    ReadTransferDouble reader(copy.bytes, kCopyWithinMemory);
    target->Transfer(reader);
    EXPECT_EQ(target->GetLocalScale(), Vector3f(-1, 2, 1));
    // The scale type is not among the forty bytes; it is worked out from the values on reading,
    // and the one negative axis of (-1, 2, 1) makes it mirrored.
    EXPECT_EQ(target->GetLocalScaleType(), kMirroredTransform) << "reading classifies the scale";
    EXPECT_EQ(target->GetParent(), nullptr);
}
