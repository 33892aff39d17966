// Script fields written to bytes, read back and remapped through the compiled field commands.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldSerialization.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/CloneObject.h"
#include "Runtime/Serialize/TransferFunctions/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Rect.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/List.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <cstring>
#include <iterator>

// The file round-trip tests' script classes (ScriptFieldFileTests.cpp) and the field
// selection tests' (ScriptFieldSelectionTests.cpp).
void RegisterFieldFileTestClasses(Managed::Image* image);
void RegisterFieldSelectionTestClasses(Managed::Image* image);

namespace FieldTests
{
ZZ_MANAGED_NAMESPACE("FieldTests");
using ShortList = System::Collections::Generic::List<int16_t>;
using IntArray = Managed::Array<int32_t>;

// Declaration order is the stream order, and the tests hard-code positions from it: the m_Shorts
// count at byte 24 when m_Name is empty, and m_Other in the last eight bytes. Moving, adding or
// retyping a serialized field means recomputing those offsets and the expected bytes.
class Layout : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Layout, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(uint8_t, m_Flag);
    // A public int16_t that the field commands leave out of the stream, although a list of int16_t
    // is written. It sits between two written fields so that a stray value would shift everything
    // behind it.
    ZZ_FIELD(int16_t, m_Skipped);
    ZZ_FIELD(int32_t, m_Count);
    ZZ_FIELD(System::String*, m_Name);
    ZZ_FIELD(ZozezEngine::Vector3, m_Position);
    ZZ_FIELD(ShortList*, m_Shorts);
    ZZ_FIELD(IntArray*, m_Ints);
    // Left out of the stream because it is private; the write test sets it to 99 and expects no
    // trace of it.
    ZZ_PRIVATE_FIELD(int32_t, m_Private);
    // Stays the last serialized field, since the wrong-class test patches the reference by
    // counting back from the end of the bytes.
    ZZ_FIELD(ZozezEngine::MonoBehaviour*, m_Other);
};

// A plain serializable object rather than a MonoBehaviour, so a field of this type is stored
// inline, value by value, where a field of a script class is stored as a reference.
class Item : public System::Object
{
    ZZ_CLASS_EX(Item, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(int32_t, m_Value);
    ZZ_FIELD(System::String*, m_Label);
};
using ItemList = System::Collections::Generic::List<Item*>;
using ByteArray = Managed::Array<uint8_t>;
using SByteArray = Managed::Array<int8_t>;

// Holds one field for each kind of type tree node under test. The type tree test compares the full
// list of field names in order, so a new field here must be added to that list as well.
class Described : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Described, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(bool, m_On);
    ZZ_FIELD(uint8_t, m_Byte);
    ZZ_FIELD(ZozezEngine::Rect, m_Area);
    ZZ_FIELD(ZozezEngine::Vector3, m_Position);
    ZZ_FIELD(ByteArray*, m_Bytes);
    ZZ_FIELD(SByteArray*, m_SBytes);
    ZZ_FIELD(IntArray*, m_Ints);
    ZZ_FIELD(Item*, m_Item);
    ZZ_FIELD(ItemList*, m_Items);
    ZZ_FIELD(Layout*, m_Layout);
    ZZ_FIELD(ZozezEngine::LayerMask, m_Layers);
};

using GradientArray = Managed::Array<ZozezEngine::Gradient*>;

// The m_After integer closes the class as a marker: if the curve or a gradient before it consumed
// the wrong number of bytes, its value would come back wrong.
class Valued : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Valued, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::AnimationCurve*, m_Curve);
    ZZ_FIELD(ZozezEngine::Gradient*, m_Gradient);
    ZZ_FIELD(GradientArray*, m_Gradients);
    ZZ_FIELD(int32_t, m_After);
};

using RectOffsetArray = Managed::Array<ZozezEngine::RectOffset*>;
using RectOffsetList = System::Collections::Generic::List<ZozezEngine::RectOffset*>;

// Covers a wrapper type as a single field, in an array and in a list. As in Valued, m_After shows
// whether the variable-length fields before it left the stream at the right place.
class Inset : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Inset, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::RectOffset*, m_Padding);
    ZZ_FIELD(RectOffsetArray*, m_Borders);
    ZZ_FIELD(RectOffsetList*, m_Margins);
    ZZ_FIELD(int32_t, m_After);
};
} // namespace FieldTests

// Also calls the registration functions of the other two test files, so a caller needs just this
// one call to have the classes of the three files in the image.
void RegisterFieldSerializationTestClasses(Managed::Image* image)
{
    Managed::RegisterClass<FieldTests::Layout>(image);
    Managed::RegisterClass<FieldTests::Item>(image);
    Managed::RegisterClass<FieldTests::Described>(image);
    Managed::RegisterClass<FieldTests::Valued>(image);
    Managed::RegisterClass<FieldTests::Inset>(image);
    RegisterFieldFileTestClasses(image);
    RegisterFieldSelectionTestClasses(image);
}

namespace
{
class ScriptFieldSerializationTest : public BridgeTest
{
protected:
    // The tests count on the new object's unset fields being zero or null. The source in the
    // clamped count test, for example, is written without setting a field, and its 40 bytes follow
    // from that.
    static FieldTests::Layout* NewLayout()
    {
        auto* object = static_cast<FieldTests::Layout*>(scripting_object_new(Managed::ClassOf<FieldTests::Layout>()));
        return object;
    }

    // The class whose fields are walked comes from the static type T, not from the object, so pass
    // a pointer of the exact script type. The last argument is null here; the remap test passes
    // the behaviour's script cache instead.
    template <class T> static std::vector<uint8_t> Write(T* layout)
    {
        return WriteTransferBytes([layout](StreamedBinaryWrite& transfer)
                                  { TransferScriptFields(transfer, layout, Managed::ClassOf<T>(), nullptr); });
    }

    // Reads over whatever the object already holds, so arrays and wrappers placed in it beforehand
    // take part in the result. T has to be the type the bytes were written with, because the
    // stream itself carries no field names.
    template <class T> static void Read(T* layout, const std::vector<uint8_t>& bytes)
    {
        ReadTransferBytes(bytes, [layout](StreamedBinaryRead& transfer)
                          { TransferScriptFields(transfer, layout, Managed::ClassOf<T>(), nullptr); });
    }

    // The type tree of the script fields under a "Base" MonoBehaviour root.
    template <class T> static TypeTree FieldTree(T* object)
    {
        TypeTree tree;
        TypeTreeGenerator generator(0, tree, object, 0);
        // The script fields need an open parent node to attach to. Paths given to Node are
        // relative to this root, which is why they start at "m_On" and not at "Base". EndTransfer
        // closes the root before the tree is returned.
        generator.BeginTransfer("Base", "MonoBehaviour", object, 0);
        TransferScriptFields(generator, object, Managed::ClassOf<T>(), nullptr);
        generator.EndTransfer();
        return tree;
    }
};

TEST_F(ScriptFieldSerializationTest, WriteProducesTheFieldLayout)
{
    FieldTests::Layout* layout = NewLayout();
    layout->m_Flag = 2;
    layout->m_Skipped = 7;
    layout->m_Count = 0x01020304;
    layout->m_Name = Managed::NewString("abcde");
    layout->m_Position = ZozezEngine::Vector3{1.0F, 2.0F, 3.0F};
    // The 8 is a capacity. Three elements are added, and 3 is the count expected in the stream.
    layout->m_Shorts = FieldTests::ShortList::New(8);
    for (int16_t v : {10, 11, 12})
        layout->m_Shorts->Add(v);
    layout->m_Ints = nullptr;
    layout->m_Private = 99;
    const std::vector<uint8_t> bytes = Write(layout);

    // The flag takes one byte and three of padding, the integer is little-endian, and the string
    // is a length of 5, five characters without a terminator and three bytes of padding: 4 + 4 +
    // 12 = 20 bytes.
    std::vector<uint8_t> expected = {2, 0, 0, 0, 4, 3, 2, 1, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0};
    auto put = [&](const void* p, size_t n)
    { expected.insert(expected.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
    const float xyz[] = {1.0F, 2.0F, 3.0F};
    put(xyz, sizeof(xyz));
    // A count of 3, then 6 bytes of elements, then 2 bytes of padding that bring the next field
    // back to a four-byte boundary.
    const uint8_t shorts[] = {3, 0, 0, 0, 10, 0, 11, 0, 12, 0, 0, 0};
    put(shorts, sizeof(shorts));
    const uint8_t emptyInts[] = {0, 0, 0, 0};
    put(emptyInts, sizeof(emptyInts));
    // A null reference still takes its full eight bytes, a zero file ID and a zero path ID of four
    // bytes each.
    const uint8_t nullReference[] = {0, 0, 0, 0, 0, 0, 0, 0};
    put(nullReference, sizeof(nullReference));
    EXPECT_EQ(bytes, expected);
    // A null array is written as empty and stays null.
    EXPECT_EQ(layout->m_Ints, nullptr);
}

TEST_F(ScriptFieldSerializationTest, ReadRestoresWrittenValuesAndKeepsBooleanBytes)
{
    FieldTests::Layout* source = NewLayout();
    // A 2 is neither of the usual boolean values, so a transfer that turned the byte into true or
    // false would hand back 1 and fail below.
    source->m_Flag = 2;
    source->m_Count = -5;
    source->m_Name = Managed::NewString("");
    source->m_Position = ZozezEngine::Vector3{4.0F, 5.0F, 6.0F};
    source->m_Ints = FieldTests::IntArray::New(3);
    for (int i = 0; i < 3; ++i)
        source->m_Ints->Data()[i] = i * 10;
    const std::vector<uint8_t> bytes = Write(source);

    FieldTests::Layout* target = NewLayout();
    // The length equals the stored count of 3, which is the condition for keeping the array. The
    // contents start as zeros, so the 20 checked later must have come from the stream.
    target->m_Ints = FieldTests::IntArray::New(3);
    FieldTests::IntArray* kept = target->m_Ints;
    Read(target, bytes);
    EXPECT_EQ(target->m_Flag, 2);
    EXPECT_EQ(target->m_Count, -5);
    ASSERT_NE(target->m_Name, nullptr);
    EXPECT_EQ(Managed::ToUtf8(target->m_Name), "");
    EXPECT_EQ(target->m_Position.z, 6.0F);
    // Same count: the existing array is reused.
    EXPECT_EQ(target->m_Ints, kept);
    EXPECT_EQ(target->m_Ints->Data()[2], 20);
    // A null list gets a new list with the stored (zero) count.
    ASSERT_NE(target->m_Shorts, nullptr);
    EXPECT_EQ(target->m_Shorts->Count(), 0);
    // The source's m_Shorts is null and the target's is now an empty list, but both are written as
    // a zero count, so the bytes still agree.
    EXPECT_EQ(Write(target), bytes);
}

// Short arrays pass through room inside the native array, long ones through the heap.
TEST_F(ScriptFieldSerializationTest, ArraysOfEveryLengthRoundTrip)
{
    // 63, 64 and 65 step across a 64-element boundary, where an off-by-one in choosing the storage
    // would show; 1 and 300 lie well to either side.
    for (int count : {1, 63, 64, 65, 300})
    {
        FieldTests::Layout* source = NewLayout();
        source->m_Ints = FieldTests::IntArray::New(count);
        // Gives -3, 4, 11 and so on. The values differ from one index to the next and begin below
        // zero, so a shifted, repeated or sign-damaged element is noticed.
        for (int i = 0; i < count; ++i)
            source->m_Ints->Data()[i] = i * 7 - 3;
        const std::vector<uint8_t> bytes = Write(source);

        // Here m_Ints starts null, so the read has to create the array with the stored count,
        // unlike the previous test, where an array of the right length was waiting.
        FieldTests::Layout* target = NewLayout();
        Read(target, bytes);
        ASSERT_NE(target->m_Ints, nullptr) << count;
        ASSERT_EQ(target->m_Ints->Length(), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(target->m_Ints->Data()[i], i * 7 - 3) << count << " at " << i;
        EXPECT_EQ(Write(target), bytes) << count;
    }
}

TEST_F(ScriptFieldSerializationTest, CountsBeyondTheDataReadAsEmpty)
{
    FieldTests::Layout* source = NewLayout();
    std::vector<uint8_t> bytes = Write(source);
    // The shorts count sits after flag(4) + int(4) + name(4) + vector(12).
    const int32_t huge = 0x7fffffff;
    // Overwrites a stored zero with 2147483647. At two bytes an element that would be 0xFFFFFFFE
    // bytes, which is -2 as a signed 32-bit number, while the whole buffer is 40 bytes long. The
    // read must reject the count before it allocates.
    std::memcpy(bytes.data() + 24, &huge, sizeof(huge));
    FieldTests::Layout* target = NewLayout();
    Read(target, bytes);
    ASSERT_NE(target->m_Shorts, nullptr);
    EXPECT_EQ(target->m_Shorts->Count(), 0);
}

TEST_F(ScriptFieldSerializationTest, AnArrayOnTheReadersResourceImageIsHandedToItAndReadsEmpty)
{
    FieldTests::Layout* source = NewLayout();
    source->m_Shorts = FieldTests::ShortList::New(4);
    // Exactly two shorts are needed. Their four bytes stand in for the offset that follows the
    // count, and no padding comes after them. 10 and 11 read together as a little-endian integer
    // give the offset 0x000B000A.
    for (int16_t v : {10, 11})
        source->m_Shorts->Add(v);
    source->m_Ints = FieldTests::IntArray::New(2);
    source->m_Ints->Data()[1] = 7;
    const std::vector<uint8_t> bytes = Write(source);

    // The first array read takes the stored count and an offset into the image (here the two
    // shorts), and clears the one-shot flag: the next array reads from the stream again.
    ResourceImage image("streamed.resS", true);
    FieldTests::Layout* target = NewLayout();
    // Opened before the read, because the message counted below is logged while the fields are
    // being transferred.
    LogCapture capture;
    // Calls ReadTransferBytes directly instead of Read, since the image group has to be set on the
    // cached reader before the fields are transferred and the number of consumed bytes is needed
    // afterwards.
    const uint32_t consumed = ReadTransferBytes(bytes,
                                                [&](StreamedBinaryRead& transfer)
                                                {
                                                    ResourceImageGroup group;
                                                    group.images[kResourceImageStreamed] = &image;
                                                    transfer.GetCachedReader().SetResourceImageGroup(group);
                                                    transfer.GetCachedReader().SetActiveResourceImage(
                                                        kResourceImageStreamed);
                                                    TransferScriptFields(transfer, target,
                                                                         Managed::ClassOf<FieldTests::Layout>(), nullptr);
                                                    // Checked inside the callback, where the reader is
                                                    // at hand. A null active image here means that the
                                                    // first array took the flag with it.
                                                    EXPECT_EQ(transfer.GetCachedReader().GetActiveResourceImage(),
                                                              nullptr);
                                                });
    // Count and offset use up the same eight bytes as the count and the two shorts that were
    // written, so the stream ends exactly where an ordinary read would.
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(capture.Count("couldn't be loaded!"), 1) << "the image was asked for the elements";
    ASSERT_NE(target->m_Shorts, nullptr);
    EXPECT_EQ(target->m_Shorts->Count(), 0);
    ASSERT_NE(target->m_Ints, nullptr);
    // The second array comes back intact, which shows that it was read from the stream and that
    // the offset before it was consumed at its full width.
    ASSERT_EQ(target->m_Ints->Length(), 2);
    EXPECT_EQ(target->m_Ints->Data()[1], 7);
}

TEST_F(ScriptFieldSerializationTest, ReferenceToWrongClassReadsAsNull)
{
    NativeObjects objects;
    FakeMaterial* material = objects.Make<FakeMaterial>();
    FieldTests::Layout* source = NewLayout();
    std::vector<uint8_t> bytes = Write(source);
    const int32_t id = material->GetInstanceID();
    // The reference fills the last eight bytes. The id goes into the first four, the file ID, and
    // the path ID stays zero. The id belongs to an existing object, but that object is a material
    // and m_Other takes a MonoBehaviour.
    std::memcpy(bytes.data() + bytes.size() - 8, &id, sizeof(id));
    FieldTests::Layout* target = NewLayout();
    Read(target, bytes);
    EXPECT_EQ(target->m_Other, nullptr);
}

// Swaps one instance ID for another and records what it was asked about. Whether the returned ID
// reaches the field is decided by the transfer's write-back setting, not here.
class MapFunctor : public GenerateIDFunctor
{
public:
    int32_t from = 0;
    int32_t to = 0;
    std::vector<int32_t> seen;
    int32_t VisitReference(int32_t instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        // IDs other than from pass through unchanged, so a reference that is not being remapped
        // keeps its target.
        return instanceID == from ? to : instanceID;
    }
};

TEST_F(ScriptFieldSerializationTest, RemapVisitsReferencesAndWritesBackOnlyWhenAsked)
{
    Zozez::GameObject* first = MakeGameObject("first");
    Zozez::GameObject* second = MakeGameObject("second");
    MonoBehaviour* a = AddScript<FieldTests::Layout>(*first);
    MonoBehaviour* b = AddScript<FieldTests::Layout>(*second);
    auto* layout = static_cast<FieldTests::Layout*>(a->GetInstance());
    // The script refers to itself, which makes the stored ID equal to functor.from and so one that
    // the functor will replace.
    layout->m_Other = static_cast<ZozezEngine::MonoBehaviour*>(a->GetInstance());

    MapFunctor functor;
    functor.from = a->GetInstanceID();
    functor.to = b->GetInstanceID();
    // The pass without write-back must come first. It has to find and leave a's ID in the field;
    // after a pass with write-back the field would hold b's ID, and the functor would no longer
    // match it. Two passes over one reference give the two visits counted below.
    for (bool writeBack : {false, true})
    {
        RemapPPtrTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptFields(transfer, layout, Managed::ClassOf<FieldTests::Layout>(), a->GetScriptCache());
        EXPECT_EQ(GetInstanceIDFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(layout->m_Other)),
                  writeBack ? b->GetInstanceID() : a->GetInstanceID());
    }
    // Only the reference field is visited; the short list and int array have no references.
    EXPECT_EQ(functor.seen.size(), 2U);
    DestroyNow(first);
    DestroyNow(second);
}

TEST_F(ScriptFieldSerializationTest, CloneRemapsReferencesIntoTheCopiedHierarchy)
{
    Zozez::GameObject* root = MakeGameObject("root");
    Zozez::GameObject* child = MakeGameObject("child");
    Zozez::GameObject* outside = MakeGameObject("outside");
    // The parenting has to happen before the clone, because it is what makes the child part of the
    // hierarchy that gets copied.
    child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>(), kDisableTransformNotifications);
    MonoBehaviour* rootScript = AddScript<FieldTests::Layout>(*root);
    MonoBehaviour* childScript = AddScript<FieldTests::Layout>(*child);
    MonoBehaviour* outsideScript = AddScript<FieldTests::Layout>(*outside);
    auto* rootLayout = static_cast<FieldTests::Layout*>(rootScript->GetInstance());
    auto* childLayout = static_cast<FieldTests::Layout*>(childScript->GetInstance());
    // One reference points into the hierarchy and one, set on the child below, points out of it,
    // so a single clone exercises both outcomes of the remapping.
    rootLayout->m_Other = static_cast<ZozezEngine::MonoBehaviour*>(childScript->GetInstance());
    rootLayout->m_Count = 42;
    rootLayout->m_Name = Managed::NewString("kept");
    childLayout->m_Other = static_cast<ZozezEngine::MonoBehaviour*>(outsideScript->GetInstance());

    // Cloning the root copies the child too. References between copied objects are redirected to
    // the copies once both exist, while the plain values travel with the script's fields.
    auto* clone = dynamic_cast<Zozez::GameObject*>(CloneObject(*root));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, root);
    auto* cloneScript = clone->QueryComponent<MonoBehaviour>();
    ASSERT_NE(cloneScript, nullptr);
    auto* cloneLayout = static_cast<FieldTests::Layout*>(cloneScript->GetInstance());
    ASSERT_NE(cloneLayout, nullptr);
    ASSERT_NE(cloneLayout, rootLayout);
    EXPECT_EQ(cloneLayout->m_Count, 42);
    EXPECT_EQ(Managed::ToUtf8(cloneLayout->m_Name), "kept");

    Transform* cloneTransform = clone->QueryComponent<Transform>();
    ASSERT_NE(cloneTransform, nullptr);
    ASSERT_EQ(cloneTransform->GetChildrenCount(), 1);
    Zozez::GameObject* cloneChild = cloneTransform->GetChild(0)->GetGameObjectPtr();
    // If this were still the source's child, the reference check below could pass without any
    // remapping having taken place.
    ASSERT_NE(cloneChild, child);
    MonoBehaviour* cloneChildScript = cloneChild->QueryComponent<MonoBehaviour>();
    ASSERT_NE(cloneChildScript, nullptr);
    // Inside the hierarchy: the copy's child; outside: the same object.
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(cloneLayout->m_Other), cloneChildScript->GetInstance());
    auto* cloneChildLayout = static_cast<FieldTests::Layout*>(cloneChildScript->GetInstance());
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(cloneChildLayout->m_Other), outsideScript->GetInstance());
    // The source keeps its own reference.
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(rootLayout->m_Other), childScript->GetInstance());
    DestroyNow(clone);
    // The child needs no call of its own, as it goes with the root it is parented to; the clone's
    // child goes with the clone in the same way.
    DestroyNow(root);
    DestroyNow(outside);
}

// The bit in m_MetaFlag for a node whose data is followed by padding. The expected flags for
// m_Byte, for instance, come to 0x800 | 0x4000 = 0x4800.
constexpr uint32_t kAlignAfter = 0x4000;

// Looks up a dotted path such as "m_Items.Array.data". The result refers into root, so the tree
// must outlive it.
const TypeTree& Node(const TypeTree& root, const char* path)
{
    const TypeTree* found = FindTypeTreeChild(root, path);
    if (found == nullptr)
    {
        // The fatal ASSERT macros cannot be used in a function that returns a value. This records
        // the failure and hands back an empty static node, so the caller can carry on to its next
        // path without a null check.
        ADD_FAILURE() << "no node " << path;
        static const TypeTree kMissing;
        return kMissing;
    }
    return *found;
}

TEST_F(ScriptFieldSerializationTest, TypeTreeNamesTypesFlagsAndAlignment)
{
    auto* described =
        static_cast<FieldTests::Described*>(scripting_object_new(Managed::ClassOf<FieldTests::Described>()));
    // The object's fields are left null, yet the tree below must describe the inside of m_Item and
    // the elements of m_Items. The structure therefore has to come from the declared types and not
    // from the values present.
    const TypeTree tree = FieldTree(described);

    struct Expected
    {
        const char* path;
        const char* type;
        uint32_t metaFlags; // including the align-after bit
        int version;
    };
    // The rows work as contrasts. m_On and m_Byte are both stored as UInt8 but differ in flags,
    // and m_Item unfolds into its own fields where m_Layout becomes a PPtr of two integers.
    const Expected cases[] = {
        {"m_On", "UInt8", 0x900 | kAlignAfter, 1},
        {"m_Byte", "UInt8", 0x800 | kAlignAfter, 1},
        {"m_Area", "Rectf", 0x800, 2},
        {"m_Area.height", "float", 0x800, 1},
        {"m_Position", "Vector3f", 0x800 | 0x200000, 1},
        // Byte arrays align after the inner array and after the vector; sbyte only after the vector.
        {"m_Bytes", "vector", 0x800 | kAlignAfter, 1},
        {"m_Bytes.Array", "Array", 0x800 | kAlignAfter, 1},
        {"m_Bytes.Array.data", "UInt8", 0x800, 1},
        {"m_SBytes", "vector", 0x800 | kAlignAfter, 1},
        {"m_SBytes.Array", "Array", 0x800, 1},
        {"m_Ints", "vector", 0x800, 1},
        {"m_Ints.Array.size", "int", 0x800, 1},
        {"m_Ints.Array.data", "int", 0x800, 1},
        {"m_Item", "Item", 0x800, 1},
        {"m_Item.m_Value", "int", 0x800, 1},
        {"m_Item.m_Label", "string", 0x800, 1},
        {"m_Item.m_Label.Array", "Array", 0x801 | kAlignAfter, 1},
        // A list of a nested class: the element class as the field's type, no "vector".
        {"m_Items", "Item", 0x800, 1},
        {"m_Items.Array", "Array", 0x800, 1},
        {"m_Items.Array.data", "Generic Mono", 0x800, 1},
        {"m_Items.Array.data.m_Value", "int", 0x800, 1},
        {"m_Layout", "PPtr<$Layout>", 0x800, 1},
        {"m_Layout.m_FileID", "int", 0x801, 1},
        {"m_Layout.m_PathID", "int", 0x801, 1},
        {"m_Layers", "BitField", 0x800, 2},
        {"m_Layers.m_Bits", "unsigned int", 0x400801, 1},
    };
    for (const Expected& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TypeTree& node = Node(tree, c.path);
        EXPECT_EQ(node.m_Type, c.type);
        // The bit a node sets when one of its children aligns is not under test.
        EXPECT_EQ(node.m_MetaFlag & ~0x8000u, c.metaFlags);
        EXPECT_EQ(node.m_Version, c.version);
    }
    // Field order: the class's serialized fields in declaration order.
    std::vector<std::string> names;
    // Comparing the complete list also catches a field that is extra, absent or out of place,
    // which the table above cannot do because it looks up just the paths it names.
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    const std::vector<std::string> expectedNames = {"m_On",   "m_Byte", "m_Area",  "m_Position", "m_Bytes", "m_SBytes",
                                                    "m_Ints", "m_Item", "m_Items", "m_Layout",   "m_Layers"};
    EXPECT_EQ(names, expectedNames);
}

TEST_F(ScriptFieldSerializationTest, NestedClassesAndListsOfThemRoundTrip)
{
    auto* source = static_cast<FieldTests::Described*>(scripting_object_new(Managed::ClassOf<FieldTests::Described>()));
    source->m_On = true;
    // Sets bits 31, 10 and 0. The top bit makes the integer negative, so the mask must survive the
    // trip through an unsigned node without being clamped or losing its sign.
    source->m_Layers.set_value(static_cast<int32_t>(0x80000401));
    source->m_Item = Managed::New<FieldTests::Item>();
    source->m_Item->m_Value = 7;
    source->m_Item->m_Label = Managed::NewString("single");
    source->m_Items = FieldTests::ItemList::New();
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* item = Managed::New<FieldTests::Item>();
        item->m_Value = 100 + i;
        // Labels of one, two and three characters need three, two and one bytes of padding, so a
        // mistake in string alignment would upset the item that follows.
        item->m_Label = Managed::NewString(std::string(static_cast<size_t>(i + 1), 'x').c_str());
        source->m_Items->Add(item);
    }
    // A null element is written as a default-constructed one.
    source->m_Items->Add(nullptr);
    const std::vector<uint8_t> bytes = Write(source);

    auto* target = static_cast<FieldTests::Described*>(scripting_object_new(Managed::ClassOf<FieldTests::Described>()));
    Read(target, bytes);
    EXPECT_EQ(target->m_Layers.get_value(), static_cast<int32_t>(0x80000401));
    ASSERT_NE(target->m_Item, nullptr);
    EXPECT_NE(target->m_Item, source->m_Item);
    EXPECT_EQ(target->m_Item->m_Value, 7);
    EXPECT_EQ(Managed::ToUtf8(target->m_Item->m_Label), "single");
    ASSERT_NE(target->m_Items, nullptr);
    ASSERT_EQ(target->m_Items->Count(), 4);
    for (int32_t i = 0; i < 3; ++i)
    {
        FieldTests::Item* item = target->m_Items->Get(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_Value, 100 + i);
        EXPECT_EQ(Managed::ToUtf8(item->m_Label), std::string(static_cast<size_t>(i + 1), 'x'));
    }
    // The null element has become a real object with a zero value, so null is not preserved across
    // a round trip. Writing the target again still gives the same bytes, since both forms are
    // stored alike.
    ASSERT_NE(target->m_Items->Get(3), nullptr);
    EXPECT_EQ(target->m_Items->Get(3)->m_Value, 0);
    EXPECT_EQ(Write(target), bytes);
}

// scripting_object_new allocates without running a constructor, so Ctor is called by hand. The
// tests dereference GetNative straight away and depend on that.
ZozezEngine::Gradient* NewGradient()
{
    auto* gradient =
        static_cast<ZozezEngine::Gradient*>(scripting_object_new(Managed::ClassOf<ZozezEngine::Gradient>()));
    gradient->Ctor();
    return gradient;
}

TEST_F(ScriptFieldSerializationTest, CurvesAndGradientsTravelAsTheirNativeValues)
{
    auto* source = static_cast<FieldTests::Valued*>(scripting_object_new(Managed::ClassOf<FieldTests::Valued>()));
    source->m_Curve = static_cast<ZozezEngine::AnimationCurve*>(
        scripting_object_new(Managed::ClassOf<ZozezEngine::AnimationCurve>()));
    source->m_Curve->Ctor();
    // Edits the native curve behind the wrapper directly. The reference is valid as long as the
    // wrapper keeps that native object.
    AnimationCurve& curve = *source->m_Curve->GetNative();
    curve.AddKey(Keyframe(0.0F, 1.0F));
    curve.AddKey(Keyframe(2.0F, 5.0F));
    curve.m_PostInfinity = kInternalWrapModeRepeat;
    source->m_Gradient = NewGradient();
    Gradient& gradient = *source->m_Gradient->GetNative();
    gradient.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
    gradient.m_Keys[1] = ColorRGBA32(0, 0, 255, 128);
    // 40000 does not fit a signed 16-bit integer, so a transfer that treated the times as signed
    // would be found out.
    gradient.m_ColorTimes[1] = 40000;
    source->m_Gradients = FieldTests::GradientArray::New(2);
    source->m_Gradients->Data()[0] = NewGradient();
    // Element 0 gets a time unlike the default of 65535, and element 1 stays null, so the two can
    // be told apart after the read.
    source->m_Gradients->Data()[0]->GetNative()->m_AlphaTimes[1] = 123;
    source->m_After = 77;
    const std::vector<uint8_t> bytes = Write(source);

    // curve: count, two keys, modes; gradient: 68 bytes; array: count and two gradients.
    ASSERT_EQ(bytes.size(), 4 + 2 * 16 + 8 + 68 + 4 + 2 * 68 + 4U);
    // The curve takes 4 + 32 + 8 = 44 bytes, so the first gradient begins at byte 44 with key 0,
    // stored as red, green, blue and alpha.
    const uint8_t firstKeyBytes[] = {255, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(bytes.data() + 44, firstKeyBytes, 4));

    auto* target = static_cast<FieldTests::Valued*>(scripting_object_new(Managed::ClassOf<FieldTests::Valued>()));
    // The gradient exists beforehand and the curve does not, so one read covers both filling a
    // wrapper in place and creating one.
    target->m_Gradient = NewGradient();
    ZozezEngine::Gradient* kept = target->m_Gradient;
    Read(target, bytes);
    // Null fields get new wrappers; an existing wrapper is filled in place.
    ASSERT_NE(target->m_Curve, nullptr);
    EXPECT_NE(target->m_Curve, source->m_Curve);
    EXPECT_EQ(target->m_Curve->GetNative()->GetKeyCount(), 2);
    EXPECT_EQ(target->m_Curve->GetNative()->GetKey(1).time, 2.0F);
    EXPECT_EQ(target->m_Curve->Evaluate(1.0F), source->m_Curve->Evaluate(1.0F));
    EXPECT_EQ(target->m_Curve->GetNative()->m_PostInfinity, kInternalWrapModeRepeat);
    EXPECT_EQ(target->m_Gradient, kept);
    EXPECT_EQ(target->m_Gradient->GetNative()->m_Keys[1].a, 128);
    EXPECT_EQ(target->m_Gradient->GetNative()->m_ColorTimes[1], 40000);
    ASSERT_NE(target->m_Gradients, nullptr);
    ASSERT_EQ(target->m_Gradients->Length(), 2);
    EXPECT_EQ(target->m_Gradients->Data()[0]->GetNative()->m_AlphaTimes[1], 123);
    // A null element is written as a default gradient and reads back as one.
    ASSERT_NE(target->m_Gradients->Data()[1], nullptr);
    EXPECT_EQ(target->m_Gradients->Data()[1]->GetNative()->m_AlphaTimes[1], 65535);
    EXPECT_EQ(target->m_After, 77);
    EXPECT_EQ(Write(target), bytes);
}

TEST_F(ScriptFieldSerializationTest, StoredCurvesAndGradientsAreCheckedOnRead)
{
    auto* source = static_cast<FieldTests::Valued*>(scripting_object_new(Managed::ClassOf<FieldTests::Valued>()));
    source->m_After = 5;
    // Null wrappers are written as default values and stay null.
    std::vector<uint8_t> bytes = Write(source);
    EXPECT_EQ(source->m_Curve, nullptr);
    EXPECT_EQ(source->m_Gradient, nullptr);
    // An empty curve is a zero key count and two modes, 12 bytes. With the 68-byte gradient, the
    // array's count and m_After, the total is 88.
    ASSERT_EQ(bytes.size(), 12 + 68 + 4 + 4U);

    // A gradient stored with one colour key reads back with two of key 0's colour.
    std::vector<uint8_t> repairedBytes = bytes;
    // Inside the gradient, eight keys of 4 bytes and sixteen times of 2 bytes come first, 64 bytes
    // in all, and the colour key count is the byte after them. The 12 skips the empty curve.
    repairedBytes[12 + 64] = 1;
    // Key 1 begins four bytes into the gradient. Its red, green and blue become 0x40 and its alpha
    // is left alone, so a colour copied from key 0 can be told from the stored one.
    std::memset(repairedBytes.data() + 12 + 4, 0x40, 3);
    auto* target = static_cast<FieldTests::Valued*>(scripting_object_new(Managed::ClassOf<FieldTests::Valued>()));
    Read(target, repairedBytes);
    ASSERT_NE(target->m_Gradient, nullptr);
    const Gradient& repaired = *target->m_Gradient->GetNative();
    EXPECT_EQ(repaired.m_NumColorKeys, 2);
    EXPECT_EQ(repaired.m_Keys[1].r, repaired.m_Keys[0].r);
    EXPECT_EQ(repaired.m_ColorTimes[1], 65535);
    // The repair changes the values after they are read, not the number of bytes taken, so the
    // marker behind the gradient is still found.
    EXPECT_EQ(target->m_After, 5);

    // A key count beyond the data reads as no keys.
    std::vector<uint8_t> hugeCount = bytes;
    // 0x10000000 keys of 16 bytes make 2 to the power of 32 bytes, which wraps to zero in 32-bit
    // arithmetic. A size check has to hold up against that and not just against large products.
    // The curve's key count is the first thing in the stream.
    const int32_t huge = 0x10000000;
    std::memcpy(hugeCount.data(), &huge, sizeof(huge));
    auto* truncated = static_cast<FieldTests::Valued*>(scripting_object_new(Managed::ClassOf<FieldTests::Valued>()));
    Read(truncated, hugeCount);
    ASSERT_NE(truncated->m_Curve, nullptr);
    EXPECT_EQ(truncated->m_Curve->GetNative()->GetKeyCount(), 0);
}

TEST_F(ScriptFieldSerializationTest, CurveAndGradientTypeTrees)
{
    auto* valued = static_cast<FieldTests::Valued*>(scripting_object_new(Managed::ClassOf<FieldTests::Valued>()));
    // Built from an object with null wrappers and a null array, so the nodes inside them,
    // including the array's element type, must be described without a value to look at.
    const TypeTree tree = FieldTree(valued);
    struct Expected
    {
        const char* path;
        const char* type;
        uint32_t metaFlags;
        int version;
    };
    const Expected cases[] = {
        {"m_Curve", "AnimationCurve", 0x800, 2},
        {"m_Curve.m_Curve", "vector", 0x801, 1},
        {"m_Curve.m_Curve.Array.data", "Keyframe", 0x801, 1},
        {"m_Curve.m_Curve.Array.data.outSlope", "float", 0x801, 1},
        {"m_Curve.m_PostInfinity", "int", 0x801, 1},
        {"m_Gradient", "GradientNEW", 0x800, 1},
        {"m_Gradient.key7", "ColorRGBA", 0x801, 1},
        {"m_Gradient.key7.rgba", "unsigned int", 0x801, 1},
        {"m_Gradient.atime7", "UInt16", 0x801, 1},
        {"m_Gradient.m_NumAlphaKeys", "UInt8", 0x801 | kAlignAfter, 1},
        {"m_Gradients", "vector", 0x800, 1},
        {"m_Gradients.Array.data", "GradientNEW", 0x800, 1},
        {"m_Gradients.Array.data.ctime0", "UInt16", 0x801, 1},
    };
    for (const Expected& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TypeTree& node = Node(tree, c.path);
        EXPECT_EQ(node.m_Type, c.type);
        // The masked bit matters here too, because m_Gradient contains the aligning node
        // m_NumAlphaKeys.
        EXPECT_EQ(node.m_MetaFlag & ~0x8000u, c.metaFlags);
        EXPECT_EQ(node.m_Version, c.version);
    }
    // Leaves only: 8 keys of 4 bytes, 16 times of 2, two counts (the padding is not counted).
    EXPECT_EQ(Node(tree, "m_Gradient").m_ByteSize, 66);
}
ZozezEngine::RectOffset* NewRectOffset(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    return ZozezEngine::RectOffset::New(left, right, top, bottom);
}

::RectOffset NativeSides(ZozezEngine::RectOffset* offset)
{
    // Returns a copy, with four sides of -1 when the wrapper or its native object is null. No
    // expected value in these tests has those sides, so a null shows up as a failed comparison and
    // not as a crash.
    return offset != nullptr && offset->GetNative() != nullptr ? *offset->GetNative() : ::RectOffset{-1, -1, -1, -1};
}

TEST_F(ScriptFieldSerializationTest, RectOffsetsTravelAsFourIntegers)
{
    auto* source = static_cast<FieldTests::Inset*>(scripting_object_new(Managed::ClassOf<FieldTests::Inset>()));
    source->m_After = 9;
    // Null fields and elements are written as zero offsets and stay null.
    source->m_Borders = FieldTests::RectOffsetArray::New(2);
    source->m_Borders->Data()[0] = NewRectOffset(1, -2, 3, 4);
    std::vector<uint8_t> bytes = Write(source);
    EXPECT_EQ(source->m_Padding, nullptr);
    EXPECT_EQ(source->m_Borders->Data()[1], nullptr);
    // Four zeros for the null padding, a border count of 2, the offset 1, -2, 3, 4, four zeros for
    // the null element, a margin count of 0 and then m_After: 15 integers, 60 bytes.
    const int32_t expected[] = {0, 0, 0, 0, 2, 1, -2, 3, 4, 0, 0, 0, 0, 0, 9};
    ASSERT_EQ(bytes.size(), sizeof(expected));
    EXPECT_EQ(0, std::memcmp(bytes.data(), expected, sizeof(expected)));

    source->m_Padding = NewRectOffset(5, 6, 7, 8);
    source->m_Margins = FieldTests::RectOffsetList::New(4);
    // The twelve sides are all different, 0 to 2, 10 to 12, 20 to 22 and 30 to 32, so a swapped
    // side or element cannot go unnoticed.
    for (int32_t i = 0; i < 3; ++i)
        source->m_Margins->Add(NewRectOffset(i, i + 10, i + 20, i + 30));
    bytes = Write(source);

    auto* target = static_cast<FieldTests::Inset*>(scripting_object_new(Managed::ClassOf<FieldTests::Inset>()));
    ZozezEngine::RectOffset* keptPadding = NewRectOffset(0, 0, 0, 0);
    target->m_Padding = keptPadding;
    // Five elements against a stored count of 2, so the array cannot be kept. The old pointer is
    // held to show that a new one took its place.
    target->m_Borders = FieldTests::RectOffsetArray::New(5);
    FieldTests::RectOffsetArray* oldBorders = target->m_Borders;
    Read(target, bytes);
    // An existing wrapper is filled in place; a stored count unlike the field's replaces the array.
    EXPECT_EQ(target->m_Padding, keptPadding);
    EXPECT_EQ(NativeSides(target->m_Padding), (::RectOffset{5, 6, 7, 8}));
    ASSERT_NE(target->m_Borders, nullptr);
    EXPECT_NE(target->m_Borders, oldBorders);
    ASSERT_EQ(target->m_Borders->Length(), 2);
    EXPECT_EQ(NativeSides(target->m_Borders->Data()[0]), (::RectOffset{1, -2, 3, 4}));
    // The null element was written as four zeros and comes back as a live wrapper with zero sides;
    // a null wrapper would have given -1 here.
    EXPECT_EQ(NativeSides(target->m_Borders->Data()[1]), (::RectOffset{}));
    ASSERT_NE(target->m_Margins, nullptr);
    ASSERT_EQ(target->m_Margins->Count(), 3);
    EXPECT_EQ(NativeSides(target->m_Margins->get_Item(2)), (::RectOffset{2, 12, 22, 32}));
    // Read wrappers are live script objects.
    EXPECT_EQ(target->m_Margins->get_Item(1)->get_horizontal(), 1 + 11);
    EXPECT_EQ(target->m_After, 9);
    EXPECT_EQ(Write(target), bytes);

    // A count the data cannot hold reads as an empty array.
    std::vector<uint8_t> corrupt = bytes;
    const int32_t huge = 0x10000000;
    // The padding's four integers fill the first 16 bytes, so the count of m_Borders is at offset
    // 16. As with the curve keys, this count times 16 bytes an element wraps to zero in 32 bits.
    std::memcpy(corrupt.data() + 16, &huge, sizeof(huge));
    auto* damaged = static_cast<FieldTests::Inset*>(scripting_object_new(Managed::ClassOf<FieldTests::Inset>()));
    Read(damaged, corrupt);
    ASSERT_NE(damaged->m_Borders, nullptr);
    EXPECT_EQ(damaged->m_Borders->Length(), 0);
}

TEST_F(ScriptFieldSerializationTest, RectOffsetTypeTree)
{
    auto* inset = static_cast<FieldTests::Inset*>(scripting_object_new(Managed::ClassOf<FieldTests::Inset>()));
    const TypeTree tree = FieldTree(inset);
    const struct
    {
        const char* path;
        const char* type;
    } cases[] = {
        {"m_Padding", "RectOffset"},         {"m_Padding.m_Left", "int"},   {"m_Padding.m_Bottom", "int"},
        {"m_Borders", "vector"},             {"m_Borders.Array.data", "RectOffset"},
        {"m_Margins.Array.data.m_Top", "int"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Node(tree, c.path).m_Type, c.type);
    }
    const TypeTree& padding = Node(tree, "m_Padding");
    // Has to be fatal, because the next line steps to the second child and dereferences it, which
    // an empty list would not allow.
    ASSERT_EQ(padding.m_Children.size(), 4U);
    EXPECT_EQ(std::next(padding.m_Children.begin())->m_Name, "m_Right");
    // Four integers of four bytes each, with no padding to leave out of the sum.
    EXPECT_EQ(Node(tree, "m_Padding").m_ByteSize, 16);
}
} // namespace
