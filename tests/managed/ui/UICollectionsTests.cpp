// The interface's collections: pool reuse and double releases, the list recyclers, and the
// indexed set's swap-with-last removal, predicate removal, sort and refusals; and the
// property store's change test.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/IndexedElementSet.h"
#include "managed/ui/RecyclePool.h"
#include "managed/ui/SetIfChanged.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "tests/support/LogCapture.h"

#include <limits>
#include <vector>

namespace UICollectionsTests
{
using namespace ZozezEngine::UI::Collections;

namespace
{
// A plain function, so its address can serve as the create callback of RecyclePool::New; the set
// tests call it directly for objects with distinct identities.
System::Object* NewObject()
{
    return Managed::New<System::Object>();
}

// Copies the set through Count and Get, so a comparison with a vector checks order as well as
// membership. An index loop is used because the set's GetEnumerator raises.
std::vector<System::Object*> Items(IndexedElementSet* set)
{
    std::vector<System::Object*> items;
    for (int32_t i = 0; i < set->Count(); ++i)
        items.push_back(set->Get(i));
    return items;
}

// The predicate passed to RemoveAll captures nothing and reads the objects to remove from these
// two variables, so both must be set before that call.
System::Object* s_A = nullptr;
System::Object* s_C = nullptr;
} // namespace

class UICollectionsTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
    }
};

TEST_F(UICollectionsTest, PoolHandsOutTheLastReleasedAndRefusesDoubleReleases)
{
    RecyclePool* pool = RecyclePool::New(&NewObject, nullptr, nullptr);
    System::Object* first = pool->Get();
    System::Object* second = pool->Get();
    EXPECT_NE(first, second);
    // The pool works as a stack: first goes in below second, so the next Get returns second and
    // leaves first idle.
    pool->Release(first);
    pool->Release(second);
    EXPECT_EQ(pool->Get(), second);
    // The counts must add up: 2 created in all, 1 handed out and 1 idle.
    EXPECT_EQ(pool->get_countAll(), 2);
    EXPECT_EQ(pool->get_countActive(), 1);
    EXPECT_EQ(pool->get_countInactive(), 1);

    // first is idle below the top: releasing it again is logged and changes nothing.
    pool->Release(second);
    // Capturing starts after the valid release of second, so the count of 2 covers just the two
    // refused calls. One refused object lies below the top and the other is the top, so a check of
    // the top entry alone would miss first.
    LogCapture log;
    pool->Release(first);
    pool->Release(second);
    EXPECT_EQ(2, log.Count("already released to pool"));
    EXPECT_EQ(pool->get_countInactive(), 2);
    // Had a double release been stored, these two calls could hand the same object to two owners.
    System::Object* a = pool->Get();
    System::Object* b = pool->Get();
    EXPECT_NE(a, b);
}

TEST_F(UICollectionsTest, RecycledListsComeBackEmpty)
{
    ComponentListRecycler::ComponentList* list = ComponentListRecycler::Get();
    // A null entry still counts as an element, so the list is not empty when it is released.
    list->Add(nullptr);
    ComponentListRecycler::Release(list);
    ComponentListRecycler::ComponentList* again = ComponentListRecycler::Get();
    // The same pointer shows that the list was reused, so the zero count comes from emptying it
    // and not from a fresh list.
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->Count(), 0);
    ComponentListRecycler::Release(again);
}

TEST_F(UICollectionsTest, IndexedSetRemovesBySwappingWithTheLast)
{
    IndexedElementSet* set = IndexedElementSet::New();
    System::Object* a = NewObject();
    System::Object* b = NewObject();
    System::Object* c = NewObject();
    // The second a is ignored as a duplicate, which leaves three entries from four Adds.
    for (System::Object* o : {a, b, c, a})
        set->Add(o);
    EXPECT_EQ(Items(set), (std::vector<System::Object*>{a, b, c}));

    // c, the last entry, moves into the freed slot 0 while b stays at 1, so {a, b, c} becomes {c,
    // b}. Callers cannot rely on order after a removal.
    set->RemoveAt(0);
    EXPECT_EQ(Items(set), (std::vector<System::Object*>{c, b}));
    EXPECT_EQ(set->IndexOf(c), 0);
    EXPECT_EQ(set->IndexOf(b), 1);
    EXPECT_EQ(set->IndexOf(a), -1);
    EXPECT_FALSE(set->Remove(a));

    // c and b are still in the set here. Clear has to forget them, or the Adds below would be
    // ignored as duplicates.
    set->Clear();
    for (System::Object* o : {a, b, c})
        set->Add(o);
    s_A = a;
    s_C = c;
    set->RemoveAll([](System::Object* o) { return o == s_A || o == s_C; });
    EXPECT_EQ(Items(set), std::vector<System::Object*>{b});
    EXPECT_EQ(set->IndexOf(b), 0);

    // Only the leading type name is compared, 28 characters here and 30 in the next check, so the
    // message text after it may change freely.
    EXPECT_EQ("System.NotSupportedException", RaisedBy([&] { set->Insert(0, a); }).substr(0, 28));
    EXPECT_EQ("System.NotImplementedException", RaisedBy([&] { set->GetEnumerator(); }).substr(0, 30));
    EXPECT_FALSE(RaisedBy([&] { set->Get(5); }).empty());
}

TEST_F(UICollectionsTest, IndexedSetSortRenewsPositions)
{
    IndexedElementSet* set = IndexedElementSet::New();
    std::vector<System::Object*> objects;
    for (int i = 0; i < 5; ++i)
    {
        objects.push_back(NewObject());
        set->Add(objects.back());
    }
    // Reverse order by address rank.
    static std::vector<System::Object*>* s_Objects = nullptr;
    // The comparer captures nothing, so it reaches the vector through a static pointer, which must
    // be set before Sort runs.
    s_Objects = &objects;
    set->Sort(
        [](System::Object* x, System::Object* y)
        {
            auto rank = [](System::Object* o)
            { return int(std::find(s_Objects->begin(), s_Objects->end(), o) - s_Objects->begin()); };
            // Rank is the index in objects, that is, creation order. For x = object 0 and y =
            // object 4 the result is 4 - 0 = 4, which is positive, so object 0 sorts after object
            // 4.
            return rank(y) - rank(x);
        });
    for (int i = 0; i < 5; ++i)
    {
        // Object 4 lands in slot 0 and object 0 in slot 4. Checking IndexOf as well proves that
        // the lookup was renewed along with the order.
        EXPECT_EQ(set->Get(i), objects[size_t(4 - i)]);
        EXPECT_EQ(set->IndexOf(objects[size_t(i)]), 4 - i);
    }
}

TEST_F(UICollectionsTest, PropertyStoreReportsOnlyRealChanges)
{
    using ZozezEngine::UI::SetIfChanged;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float value = nan;
    // NaN never equals itself under ==, so a plain comparison would report a change on every
    // store.
    EXPECT_FALSE(SetIfChanged(value, nan)) << "NaN stored over NaN is no change";
    EXPECT_TRUE(SetIfChanged(value, 1.0F));
    EXPECT_FALSE(SetIfChanged(value, 1.0F));
    EXPECT_TRUE(SetIfChanged(value, nan));

    // Records compare field by field, each with the same NaN rule.
    ZozezEngine::Vector2 point(nan, 2.0F);
    EXPECT_FALSE(SetIfChanged(point, ZozezEngine::Vector2(nan, 2.0F)));
    EXPECT_TRUE(SetIfChanged(point, ZozezEngine::Vector2(nan, 3.0F)));

    // Strings by their text; two nones are no change.
    System::String* text = Managed::NewString("a");
    EXPECT_FALSE(SetIfChanged(text, Managed::NewString("a")));
    EXPECT_TRUE(SetIfChanged(text, Managed::NewString("b")));
    System::String* none = nullptr;
    EXPECT_FALSE(SetIfChanged(none, static_cast<System::String*>(nullptr)));
    EXPECT_TRUE(SetIfChanged(none, text));
    EXPECT_EQ(none, text);
}
} // namespace UICollectionsTests
