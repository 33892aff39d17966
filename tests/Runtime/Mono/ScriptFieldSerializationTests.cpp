// Script fields written to bytes, read back and remapped through the compiled field commands.
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldSerialization.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/List.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"

#include <cstring>

namespace FieldTests
{
ZZ_MANAGED_NAMESPACE("FieldTests");
using ShortList = System::Collections::Generic::List<int16_t>;
using IntArray = Managed::Array<int32_t>;

class Layout : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Layout, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(uint8_t, m_Flag);
    ZZ_FIELD(int16_t, m_Skipped);
    ZZ_FIELD(int32_t, m_Count);
    ZZ_FIELD(System::String*, m_Name);
    ZZ_FIELD(ZozezEngine::Vector3, m_Position);
    ZZ_FIELD(ShortList*, m_Shorts);
    ZZ_FIELD(IntArray*, m_Ints);
    ZZ_PRIVATE_FIELD(int32_t, m_Private);
    ZZ_FIELD(ZozezEngine::MonoBehaviour*, m_Other);
};
} // namespace FieldTests

void RegisterFieldSerializationTestClasses(Managed::Image* image)
{
    Managed::RegisterClass<FieldTests::Layout>(image);
}

namespace
{
class ScriptFieldSerializationTest : public BridgeTest
{
protected:
    static FieldTests::Layout* NewLayout()
    {
        auto* object = static_cast<FieldTests::Layout*>(scripting_object_new(Managed::ClassOf<FieldTests::Layout>()));
        return object;
    }

    static std::vector<uint8_t> Write(FieldTests::Layout* layout)
    {
        std::vector<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWrite transfer;
        transfer.Init(sink);
        TransferScriptFields(transfer, layout, Managed::ClassOf<FieldTests::Layout>(), nullptr);
        transfer.GetCachedWriter().Finish();
        return bytes;
    }

    static void Read(FieldTests::Layout* layout, const std::vector<uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead transfer;
        transfer.GetCachedReader().InitRead(source, 0, static_cast<uint32_t>(bytes.size()));
        TransferScriptFields(transfer, layout, Managed::ClassOf<FieldTests::Layout>(), nullptr);
        transfer.GetCachedReader().EndRead();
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
    layout->m_Shorts = FieldTests::ShortList::New(8);
    for (int16_t v : {10, 11, 12})
        layout->m_Shorts->Add(v);
    layout->m_Ints = nullptr;
    layout->m_Private = 99;
    const std::vector<uint8_t> bytes = Write(layout);

    std::vector<uint8_t> expected = {2, 0, 0, 0, 4, 3, 2, 1, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0};
    auto put = [&](const void* p, size_t n) {
        expected.insert(expected.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    const float xyz[] = {1.0F, 2.0F, 3.0F};
    put(xyz, sizeof(xyz));
    const uint8_t shorts[] = {3, 0, 0, 0, 10, 0, 11, 0, 12, 0, 0, 0};
    put(shorts, sizeof(shorts));
    const uint8_t emptyInts[] = {0, 0, 0, 0};
    put(emptyInts, sizeof(emptyInts));
    const uint8_t nullReference[] = {0, 0, 0, 0, 0, 0, 0, 0};
    put(nullReference, sizeof(nullReference));
    EXPECT_EQ(bytes, expected);
    // A null array is written as empty and stays null.
    EXPECT_EQ(layout->m_Ints, nullptr);
}

TEST_F(ScriptFieldSerializationTest, ReadRestoresWrittenValuesAndKeepsBooleanBytes)
{
    FieldTests::Layout* source = NewLayout();
    source->m_Flag = 2;
    source->m_Count = -5;
    source->m_Name = Managed::NewString("");
    source->m_Position = ZozezEngine::Vector3{4.0F, 5.0F, 6.0F};
    source->m_Ints = FieldTests::IntArray::New(3);
    for (int i = 0; i < 3; ++i)
        source->m_Ints->Data()[i] = i * 10;
    const std::vector<uint8_t> bytes = Write(source);

    FieldTests::Layout* target = NewLayout();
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
    EXPECT_EQ(Write(target), bytes);
}

TEST_F(ScriptFieldSerializationTest, CountsBeyondTheDataReadAsEmpty)
{
    FieldTests::Layout* source = NewLayout();
    std::vector<uint8_t> bytes = Write(source);
    // The shorts count sits after flag(4) + int(4) + name(4) + vector(12).
    const int32_t huge = 0x7fffffff;
    std::memcpy(bytes.data() + 24, &huge, sizeof(huge));
    FieldTests::Layout* target = NewLayout();
    Read(target, bytes);
    ASSERT_NE(target->m_Shorts, nullptr);
    EXPECT_EQ(target->m_Shorts->Count(), 0);
}

TEST_F(ScriptFieldSerializationTest, ReferenceToWrongClassReadsAsNull)
{
    NativeObjects objects;
    FakeMaterial* material = objects.Make<FakeMaterial>();
    FieldTests::Layout* source = NewLayout();
    std::vector<uint8_t> bytes = Write(source);
    const int32_t id = material->GetInstanceID();
    std::memcpy(bytes.data() + bytes.size() - 8, &id, sizeof(id));
    FieldTests::Layout* target = NewLayout();
    Read(target, bytes);
    EXPECT_EQ(target->m_Other, nullptr);
}

class MapFunctor : public GenerateIDFunctor
{
public:
    int32_t from = 0;
    int32_t to = 0;
    std::vector<int32_t> seen;
    int32_t VisitReference(int32_t instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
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
    layout->m_Other = static_cast<ZozezEngine::MonoBehaviour*>(a->GetInstance());

    MapFunctor functor;
    functor.from = a->GetInstanceID();
    functor.to = b->GetInstanceID();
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
} // namespace
