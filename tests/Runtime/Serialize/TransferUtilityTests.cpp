// Object-level transfer operations: bytes out and back in, copying state, type trees of
// objects and collecting strong references.

#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

// Exercises the object-level transfer functions on live objects: state goes to bytes and comes
// back, moves between two objects, is described as a type tree, and is walked for references. Each
// test builds its objects, calls one of those operations and compares the bytes, fields or log
// text it leaves. Objects entered in m_Made are destroyed in TearDown, so a test that creates one
// by another route has to enter it there or dispose of it itself. The awake log is shared state
// outside the fixture and is emptied before each test.
class TransferUtilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
    // The copy test expects an empty log and later exactly one entry, so entries left by earlier
    // tests must be gone.
    void SetUp() override { AwakeLog().clear(); }
    void TearDown() override { DestroyTestObjects(m_Made); }
    template <class T>
    T* Make()
    {
        T* object = MakeTestObject<T>();
        m_Made.push_back(object);
        return object;
    }
    std::vector<Object*> m_Made;
};

namespace
{
// The path may be dotted to reach a nested node, as in "m_GameObject.m_PathID".
const TypeTree& Child(const TypeTree& node, const char* path)
{
    const TypeTree* found = FindTypeTreeChild(node, path);
    EXPECT_NE(nullptr, found) << path;
    return *found;
}
} // namespace

TEST_F(TransferUtilityTest, BehaviourBytesWithAndWithoutItsOwner)
{
    TestBehaviour* behaviour = Make<TestBehaviour>();
    behaviour->m_Enabled = 1;
    std::vector<uint8_t> bytes;
    // With kCopyWithinMemory the owner reference is left out: one byte for m_Enabled, then three
    // zero bytes up to the 4-byte boundary.
    SerializeObjectToBytes(*behaviour, bytes, kCopyWithinMemory);
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0}), bytes);

    // In memory a reference travels as (instance identifier, 0), both ways.
    Object* owner = Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault);
    // Produce does not enter the object in m_Made as Make does, so it is added by hand for
    // TearDown to destroy.
    m_Made.insert(m_Made.begin(), owner);
    // Twelve bytes: the owner's identifier at 0 to 3, a zero at 4 to 7, m_Enabled at 8 and three
    // bytes of padding.
    std::vector<uint8_t> withOwner(12, 0);
    const int32_t ownerID = owner->GetInstanceID();
    std::memcpy(withOwner.data(), &ownerID, 4);
    withOwner[8] = 1;
    DeserializeObjectFromBytes(*behaviour, withOwner, kNoTransferFlags);
    EXPECT_EQ(ownerID, behaviour->GetGameObjectInstanceID());
    SerializeObjectToBytes(*behaviour, bytes, kNoTransferFlags);
    EXPECT_EQ(withOwner, bytes);
    // A file write has no file for an object made at run time: (0, 0).
    SerializeObjectToBytes(*behaviour, bytes, kSerializedFileMode);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}), bytes);
    std::vector<uint8_t> noOwner(12, 0);
    // Reading a zero reference replaces the owner set earlier, so the identifier falls back from
    // ownerID to 0.
    DeserializeObjectFromBytes(*behaviour, noOwner, kNoTransferFlags);
    EXPECT_EQ(0, behaviour->GetGameObjectInstanceID());
}

TEST_F(TransferUtilityTest, RoundTripEndsAtTheArrayEnd)
{
    std::vector<Object*> objects = MakeMixedObjects(6, 3);
    for (Object* object : objects)
    {
        std::vector<uint8_t> bytes;
        SerializeObjectToBytes(*object, bytes, kNoTransferFlags);
        Object* copy = Produce(object->GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
        // The capture covers just the read. A read past the end would be logged, as the
        // short-array test shows, so empty text means the reader stayed within the bytes the
        // writer produced.
        LogCapture log;
        DeserializeObjectFromBytes(*copy, bytes, kNoTransferFlags);
        EXPECT_EQ("", log.Text()) << object->GetClassName();
        std::vector<uint8_t> again;
        SerializeObjectToBytes(*copy, again, kNoTransferFlags);
        // Writing the copy again and comparing bytes checks every transferred field without
        // knowing the object's class.
        EXPECT_EQ(bytes, again) << object->GetClassName();
        // The copy is in neither m_Made nor objects, so it has to be unregistered here.
        Object::UnregisterObject(copy);
    }
    DestroyTestObjects(objects);
}

TEST_F(TransferUtilityTest, ShortArrayIsReportedAfterTheRead)
{
    TestBehaviour* behaviour = Make<TestBehaviour>();
    behaviour->m_Enabled = 9;
    LogCapture log;
    // One byte for a layout of four: m_Enabled takes it and goes from 9 to 0, then the alignment
    // moves the position to 4, past the size of 1. That gives the "4 > 1" in the message.
    DeserializeObjectFromBytes(*behaviour, std::vector<uint8_t>{0}, kCopyWithinMemory);
    EXPECT_EQ(0, behaviour->m_Enabled);
    const std::string text = log.Text();
    const size_t bounds = text.find("The file 'MemoryStream' is corrupted! Remove it and launch zozez again!\n[Position out of bounds! 4 > 1]");
    const size_t error = text.find("Error while reading serialized data.");
    ASSERT_NE(std::string::npos, bounds) << text;
    ASSERT_NE(std::string::npos, error) << text;
    // The position message has to come before the general read error, so the log names the cause
    // first.
    EXPECT_LT(bounds, error);
}

TEST_F(TransferUtilityTest, CopyObjectStateNeedsTheSameClassAndLayout)
{
    TestBehaviour* behaviour = Make<TestBehaviour>();
    TestNode* node = Make<TestNode>();
    node->m_Value = 4;
    {
        LogCapture log;
        // The classes differ, so the copy is refused and the node keeps its value of 4.
        CopyObjectState(*behaviour, *node);
        EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
        EXPECT_EQ(4, node->m_Value);
    }
    TestDynamicLayout* source = Make<TestDynamicLayout>();
    TestDynamicLayout* destination = Make<TestDynamicLayout>();
    // The class is the same here, but m_FieldCount changes what is transferred, so the two layouts
    // differ until the counts agree.
    source->m_FieldCount = 3;
    source->m_Values = {1, 2, 3, 4};
    {
        LogCapture log;
        CopyObjectState(*source, *destination);
        EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
        EXPECT_EQ(0.0f, destination->m_Values[0]);
        // A refused copy must not awake the destination either.
        EXPECT_TRUE(AwakeLog().empty());
    }
    destination->m_FieldCount = 3;
    CopyObjectState(*source, *destination);
    // With a count of 3 on both sides three values travel; the source's fourth value, 4, stays
    // behind and the destination keeps its 0.
    EXPECT_EQ((std::vector<float>{1, 2, 3, 0}), destination->m_Values);
    ASSERT_EQ(1u, AwakeLog().size());
    EXPECT_EQ(kAwakeAfterCopy, AwakeLog()[0].mode);
}

TEST_F(TransferUtilityTest, TypeTreeOfABehaviour)
{
    TestBehaviour* behaviour = Make<TestBehaviour>();
    TypeTree tree;
    BuildTypeTree(*behaviour, tree, 0);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("TestBehaviour", tree.m_Type);
    // Eight bytes for the owner reference plus one for m_Enabled; the padding seen in the written
    // bytes is not counted.
    EXPECT_EQ(9, tree.m_ByteSize);
    EXPECT_EQ(0x8000u, tree.m_MetaFlag);
    const TypeTree& owner = Child(tree, "m_GameObject");
    EXPECT_EQ("PPtr<GameObject>", owner.m_Type);
    EXPECT_EQ(65601u, owner.m_MetaFlag);
    EXPECT_EQ("int", Child(tree, "m_GameObject.m_PathID").m_Type);
    const TypeTree& enabled = Child(tree, "m_Enabled");
    EXPECT_EQ("UInt8", enabled.m_Type);
    EXPECT_EQ(257u | 0x4000u, enabled.m_MetaFlag);
    // Offsets count from the Object base, so the pointer is cast to Object before it is turned
    // into bytes.
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uint8_t*>(&behaviour->m_Enabled) - reinterpret_cast<uint8_t*>(static_cast<Object*>(behaviour))),
              enabled.m_ByteOffset);

    // The same tree is reused: the build must replace the earlier nodes, leaving m_Enabled as the
    // single child.
    BuildTypeTree(*behaviour, tree, kCopyWithinMemory);
    EXPECT_EQ(nullptr, FindTypeTreeChild(tree, "m_GameObject"));
    EXPECT_EQ(1u, tree.m_Children.size());
}

TEST_F(TransferUtilityTest, StrongReferencesAreCollectedOnceEachAndWeakOnesIgnored)
{
    TestNode* root = Make<TestNode>();
    TestNode* a = Make<TestNode>();
    TestNode* b = Make<TestNode>();
    TestNode* c = Make<TestNode>();
    TestNode* weakOnly = Make<TestNode>();
    root->m_Children = {a, b, a};
    a->m_Owner = root; // a cycle
    b->m_Children = {c};
    c->m_Sibling = weakOnly;
    std::set<int32_t> collected;
    // Starting at a, m_Owner leads to root, root's children to a and b, and b to c. The walk must
    // end despite the cycle and the doubled a. It includes its starting object, and weakOnly stays
    // out because just m_Sibling points to it.
    CollectStrongReferences(*a, collected);
    EXPECT_EQ((std::set<int32_t>{root->GetInstanceID(), a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}),
              collected);
}
