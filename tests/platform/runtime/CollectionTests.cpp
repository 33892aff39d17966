// Generic collections on the managed heap and coroutine enumerators: element semantics,
// the managed exceptions of misuse, and frames that keep their references across
// collections.

#include "tests/platform/runtime/RuntimeTestClasses.h"

#include <string>

using namespace Managed;
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

namespace RuntimeTest
{
namespace
{
class CollectionTest : public RuntimeFixture
{
};

std::string Joined(NameList* list)
{
    std::string text;
    for (System::String* item : *list)
        text += (text.empty() ? "" : ",") + ToUtf8(item);
    return text;
}

TEST_F(CollectionTest, ListKeepsOrderThroughInsertAndRemove)
{
    NameList* list = NameList::New();
    for (const char* name : {"a", "b", "c", "d", "e"})
        list->Add(NewString(name));
    // Inserting at 0 gives z,a,b,c,d,e. Index 6 equals the count and therefore appends y, and
    // index 3 then holds c, which RemoveAt takes out.
    list->Insert(0, NewString("z"));
    list->Insert(6, NewString("y"));
    list->RemoveAt(3);
    EXPECT_EQ(Joined(list), "z,a,b,d,e,y");
    EXPECT_EQ(list->Count(), 6);
    // Strings compare by content, so a fresh copy is found.
    EXPECT_EQ(list->IndexOf(NewString("d")), 3);
    EXPECT_TRUE(list->Remove(NewString("z")));
    EXPECT_FALSE(list->Remove(NewString("missing")));
    EXPECT_EQ(Joined(list), "a,b,d,e,y");
    // The array is a copy of its own: its last element is still y after the list has been cleared.
    Array<System::String*>* array = list->ToArray();
    EXPECT_EQ(array->Length(), 5);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(ToUtf8((*array)[4]), "y");
}

TEST_F(CollectionTest, ListIndexOutsideTheCountRaisesArgumentOutOfRange)
{
    auto* list = List<int32_t>::New(2);
    list->Add(1);
    EXPECT_EQ(list->get_Capacity(), 2);
    const std::string expected = "System.ArgumentOutOfRangeException: Index was out of range. Must be non-negative "
                                 "and less than the size of the collection.";
    // The list holds one element but has room for two, so index 1 lies within the capacity and
    // must still be refused: the count is the limit.
    EXPECT_EQ(DescribeException(CatchManaged([&]() { list->get_Item(1); })), expected);
    EXPECT_EQ(DescribeException(CatchManaged([&]() { list->RemoveAt(-1); })), expected);
    // Insert accepts an index equal to the count, so 3 is used here to lie beyond it.
    EXPECT_EQ(DescribeException(CatchManaged([&]() { list->Insert(3, 0); })), expected);
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(CollectionTest, ListMethodsAreCallableThroughMetadata)
{
    auto* list = List<int32_t>::New();
    Class* klass = list->m_Class;
    System::Object* exception = nullptr;
    for (int32_t value : {5, 6, 7})
    {
        // Arguments are passed as an array of pointers, and for a value type the pointer leads to
        // the value itself.
        void* args[] = {&value};
        Invoke(FindMethod(klass, "Add", 1, 0), list, args, &exception);
    }
    int32_t index = 1;
    void* args[] = {&index};
    EXPECT_EQ(UnboxValue<int32_t>(Invoke(FindMethod(klass, "get_Item", 1, 0), list, args, &exception)), 6);
    EXPECT_EQ(UnboxValue<int32_t>(Invoke(FindMethod(klass, "get_Count", 0, 0), list, nullptr, &exception)), 3);
    // args still points at index, so the new value reaches the next call without rebuilding the
    // array.
    index = 9;
    Invoke(FindMethod(klass, "get_Item", 1, 0), list, args, &exception);
    // Invoke does not throw; it stores the managed exception in the out parameter.
    EXPECT_EQ(exception->m_Class, ClassOf<System::ArgumentOutOfRangeException>());
}

TEST_F(CollectionTest, ListEnumeratorWalksThroughTheInterfacesAndStopsWhenTheListChanges)
{
    auto* list = List<int32_t>::New();
    for (int32_t value : {5, 6, 7})
        list->Add(value);
    System::Object* exception = nullptr;
    // FindMethod gives the method the interface declares, and GetVirtualMethod turns it into the
    // one the object's class implements. Both steps are needed to call through an interface.
    Class* plain = ClassOf<System::Collections::IEnumerable>();
    EXPECT_TRUE(IsInstanceOf(list, ClassOf<System::Collections::Generic::IEnumerable<int32_t>>()));
    System::Object* walker =
        Invoke(GetVirtualMethod(list->m_Class, FindMethod(plain, "GetEnumerator", 0, 0)), list, nullptr, &exception);
    ASSERT_NE(walker, nullptr);
    ASSERT_TRUE(IsInstanceOf(walker, ClassOf<System::Collections::Generic::IEnumerator<int32_t>>()));
    Class* face = ClassOf<System::Collections::IEnumerator>();
    const Method* moveNext = GetVirtualMethod(walker->m_Class, FindMethod(face, "MoveNext", 0, 0));
    const Method* current = GetVirtualMethod(walker->m_Class, FindMethod(face, "get_Current", 0, 0));
    Invoke(current, walker, nullptr, &exception);
    ASSERT_NE(exception, nullptr) << "Current before the first element";
    EXPECT_EQ(exception->m_Class, ClassOf<System::InvalidOperationException>());
    // Cleared so that the check after the loop speaks for the loop alone.
    exception = nullptr;
    std::vector<int32_t> seen;
    while (UnboxValue<bool>(Invoke(moveNext, walker, nullptr, &exception)))
        seen.push_back(UnboxValue<int32_t>(Invoke(current, walker, nullptr, &exception)));
    EXPECT_EQ(seen, (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(exception, nullptr);

    auto* typed = list->GetEnumerator();
    ASSERT_TRUE(typed->MoveNext());
    EXPECT_EQ(typed->get_Current(), 5);
    // Replacing an element leaves the count at 3 but still counts as a change, so the running
    // enumerator must fail at its next step.
    list->set_Item(2, 9);
    EXPECT_EQ(DescribeException(CatchManaged([&]() { typed->MoveNext(); })),
              "System.InvalidOperationException: Collection was modified; enumeration operation may not execute.");
    // An enumerator made after the change works normally and sees the 9.
    auto* fresh = list->GetEnumerator();
    while (fresh->MoveNext())
        seen.push_back(fresh->get_Current());
    EXPECT_EQ(seen, (std::vector<int32_t>{5, 6, 7, 5, 6, 9}));
}

TEST_F(CollectionTest, DictionaryFindsStringKeysByContentAndReusesRemovedEntries)
{
    auto* map = Dictionary<System::String*, int32_t>::New();
    for (int i = 0; i < 1000; ++i)
        map->Add(NewString(("k" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(map->Count(), 1000);
    // Every lookup uses a newly made string, so a key is found by its characters and not by its
    // address.
    for (int i = 0; i < 1000; i += 2)
        EXPECT_TRUE(map->Remove(NewString(("k" + std::to_string(i)).c_str())));
    EXPECT_FALSE(map->Remove(NewString("k0")));
    // 500 entries are free at this point and 500 new keys follow. If they fill the freed places,
    // the key array keeps its length.
    const int32_t slotsBefore = map->m_Keys->Length();
    for (int i = 0; i < 1000; i += 2)
        map->set_Item(NewString(("n" + std::to_string(i)).c_str()), -i);
    EXPECT_EQ(map->m_Keys->Length(), slotsBefore);
    EXPECT_EQ(map->Count(), 1000);
    int32_t value = 0;
    EXPECT_TRUE(map->TryGetValue(NewString("k999"), value));
    EXPECT_EQ(value, 999);
    EXPECT_EQ(map->get_Item(NewString("n998")), -998);
    EXPECT_FALSE(map->ContainsKey(NewString("k998")));
    // set_Item overwrites the value of an existing key, where Add would raise an exception.
    map->set_Item(NewString("k999"), 1);
    EXPECT_EQ(map->get_Item(NewString("k999")), 1);
    int visited = 0;
    map->ForEach([&](System::String*, int32_t) { ++visited; });
    // 500 odd k keys and 500 n keys remain; freed entries must not be visited twice or skipped.
    EXPECT_EQ(visited, 1000);
}

TEST_F(CollectionTest, DictionaryMisuseRaisesTheManagedExceptions)
{
    auto* map = Dictionary<System::String*, Mover*>::New();
    map->Add(NewString("one"), New<Mover>());
    EXPECT_EQ(DescribeException(CatchManaged([&]() { map->Add(NewString("one"), nullptr); })),
              "System.ArgumentException: An element with the same key already exists in the dictionary.");
    EXPECT_EQ(DescribeException(CatchManaged([&]() { map->get_Item(NewString("two")); })),
              "System.Collections.Generic.KeyNotFoundException: The given key was not present in the dictionary.");
    EXPECT_EQ(DescribeException(CatchManaged([&]() { map->ContainsKey(nullptr); })),
              "System.ArgumentNullException: Key cannot be null.");
    map->Clear();
    EXPECT_EQ(map->Count(), 0);
    EXPECT_FALSE(map->ContainsKey(NewString("one")));
}

// Keeps a list only in the coroutine frame across suspensions.
Enumerator YieldNamesAfterCollecting(int32_t count)
{
    NameList* names = NameList::New();
    for (int32_t i = 0; i < count; ++i)
        names->Add(NewString(("name" + std::to_string(i)).c_str()));
    // The coroutine stops with the list filled but not yet read. The caller collects garbage at
    // this point, when nothing but the frame refers to the list.
    co_yield nullptr;
    for (System::String* name : *names)
        co_yield name;
}

Enumerator FailAfterOneStep()
{
    co_yield BoxValue<int32_t>(1);
    // Reached on the second MoveNext, after the first one has delivered the boxed 1.
    RaiseStandard(StandardException::InvalidOperation, "coroutine failed");
}

int s_FrameGuardsDestroyed = 0;
struct FrameGuard
{
    ~FrameGuard() { ++s_FrameGuardsDestroyed; }
};

Enumerator HoldGuardForever()
{
    // The loop never ends, so the guard's destructor runs when the suspended frame is destroyed
    // and not by normal completion.
    FrameGuard guard;
    for (;;)
        co_yield nullptr;
}

TEST_F(CollectionTest, CoroutineEnumeratorStepsThroughMetadataLikeAnyEnumerator)
{
    Mover* mover = New<Mover>();
    mover->m_Speed = 2.0f;
    System::Object* exception = nullptr;
    void* args[] = {nullptr};
    int32_t limit = 3;
    args[0] = &limit;
    System::Object* enumerator = Invoke(FindMethod(ClassOf<Mover>(), "Count", 1, 0), mover, args, &exception);
    ASSERT_NE(enumerator, nullptr);
    EXPECT_TRUE(IsInstanceOf(enumerator, ClassOf<System::Collections::IEnumerator>()));
    Class* iface = ClassOf<System::Collections::IEnumerator>();
    const Method* moveNext = GetVirtualMethod(enumerator->m_Class, FindMethod(iface, "MoveNext", 0, 0));
    const Method* current = GetVirtualMethod(enumerator->m_Class, FindMethod(iface, "get_Current", 0, 0));
    std::vector<int32_t> seen;
    while (UnboxValue<bool>(Invoke(moveNext, enumerator, nullptr, &exception)))
        seen.push_back(UnboxValue<int32_t>(Invoke(current, enumerator, nullptr, &exception)));
    // With a speed of 2 and a limit of 3 the steps are 0, 2 and 4.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 2, 4}));
    // A finished enumerator keeps answering false and raises nothing.
    EXPECT_FALSE(UnboxValue<bool>(Invoke(moveNext, enumerator, nullptr, &exception)));
    EXPECT_EQ(exception, nullptr);
}

TEST_F(CollectionTest, CoroutineFrameKeepsItsReferencesAcrossCollections)
{
    CoroutineEnumerator* enumerator = YieldNamesAfterCollecting(200).Get();
    // The first step runs the body up to its null yield, so the names exist before the collections
    // start.
    ASSERT_TRUE(enumerator->MoveNext());
    for (int i = 0; i < 3; ++i)
    {
        // The new strings make it likely that memory freed by mistake is used again, which would
        // show up as wrong names below.
        for (int j = 0; j < 5000; ++j)
            NewString("garbage");
        Collect();
    }
    int index = 0;
    while (enumerator->MoveNext())
    {
        EXPECT_EQ(ToUtf8(static_cast<System::String*>(enumerator->get_Current())), "name" + std::to_string(index));
        ++index;
    }
    EXPECT_EQ(index, 200);
}

TEST_F(CollectionTest, CoroutineExceptionComesOutOfMoveNextAndDisposeDestroysTheFrame)
{
    CoroutineEnumerator* failing = FailAfterOneStep().Get();
    EXPECT_TRUE(failing->MoveNext());
    EXPECT_EQ(DescribeException(CatchManaged([&]() { failing->MoveNext(); })),
              "System.InvalidOperationException: coroutine failed");
    // The exception ends the coroutine, so a further step reports the end instead of raising it
    // again.
    EXPECT_FALSE(failing->MoveNext());
    EXPECT_EQ(DescribeException(CatchManaged([&]() { failing->Reset(); })),
              "System.NotSupportedException: Operation is not supported.");

    s_FrameGuardsDestroyed = 0;
    CoroutineEnumerator* endless = HoldGuardForever().Get();
    EXPECT_TRUE(endless->MoveNext());
    EXPECT_TRUE(endless->MoveNext());
    // Dispose destroys the frame while it is suspended, which runs the guard's destructor.
    // Afterwards MoveNext returns false, and a second Dispose must not destroy the frame again, so
    // the counter stays at 1.
    endless->Dispose();
    EXPECT_EQ(s_FrameGuardsDestroyed, 1);
    EXPECT_FALSE(endless->MoveNext());
    endless->Dispose();
    EXPECT_EQ(s_FrameGuardsDestroyed, 1);
}
} // namespace
} // namespace RuntimeTest
