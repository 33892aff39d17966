// The list and map proxies over native containers: index, count and range checks with
// their exception kinds and parameter names, copies made before a container is its own
// source, element proxies that refer into the container, enumeration that notices a
// changed count, and map keys in UTF-8 byte order.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/BmlEntryPoints.h"
#include "bindings/native/BindingRuntime.h"
#include "platform/runtime/Enumerable.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/List.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/User.h"
#include "source/talmor/leaderboard/Leaderboard.h"
#include "source/talmor/payment/Payment.h"
#include "source/talmor/storage/Assets.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Bml;

// The key walks begun over integer maps.
static int s_IntDictWalks = 0;
// The __real_ and __wrap_ names follow the linker's --wrap convention: references to the plain
// symbol in other objects are bound to the __wrap_ function, and the __real_ name reaches the
// original. Each wrapper here forwards its call, so the proxies behave as usual while the test
// watches. The option has to be given for each wrapped symbol, or its __real_ name stays
// unresolved at link time.
extern "C" void* __real_CSharp_IntDict_create_iterator_begin(void* self);
extern "C" void* __wrap_CSharp_IntDict_create_iterator_begin(void* self)
{
    ++s_IntDictWalks;
    return __real_CSharp_IntDict_create_iterator_begin(self);
}

// The text lists the native side makes for GetRange and Repeat, and those it deletes.
static std::vector<void*> s_MadeTextLists;
// Both lists hold bare addresses that are compared and not followed, since the vectors behind them
// may be gone by then. An allocator can hand out a freed address again, so a test clears the lists
// just before the part it measures.
static std::vector<void*> s_DeletedTextLists;
extern "C" void* __real_CSharp_StringList_GetRange(void* self, int32_t index, int32_t count);
extern "C" void* __wrap_CSharp_StringList_GetRange(void* self, int32_t index, int32_t count)
{
    void* made = __real_CSharp_StringList_GetRange(self, index, count);
    // Recorded whatever the result, null included, so a test has to check the entry for null as
    // well as the number of entries.
    s_MadeTextLists.push_back(made);
    return made;
}
extern "C" void* __real_CSharp_StringList_Repeat(const char* value, int32_t count);
extern "C" void* __wrap_CSharp_StringList_Repeat(const char* value, int32_t count)
{
    void* made = __real_CSharp_StringList_Repeat(value, count);
    s_MadeTextLists.push_back(made);
    return made;
}
// The result lists the native side makes empty, and the size each deleted one had then.
static std::vector<void*> s_MadeResultLists;
// Keyed by address, so a second deletion at a reused address replaces the size recorded for the
// first. The test that reads it clears it beforehand.
static std::map<void*, size_t> s_DeletedResultListSizes;
extern "C" void* __real_CSharp_new_LeaderboardResults__SWIG_0();
extern "C" void* __wrap_CSharp_new_LeaderboardResults__SWIG_0()
{
    void* made = __real_CSharp_new_LeaderboardResults__SWIG_0();
    s_MadeResultLists.push_back(made);
    return made;
}
extern "C" void __real_CSharp_delete_LeaderboardResults(void* self);
extern "C" void __wrap_CSharp_delete_LeaderboardResults(void* self)
{
    // The size has to be read before the real deletion, because afterwards there is no vector to
    // ask. A null pointer has no size and is not recorded, but it is still forwarded, so the entry
    // point itself decides what null means. The cast relies on self being the very vector type the
    // result list proxies.
    if (self != nullptr)
        s_DeletedResultListSizes[self] = static_cast<std::vector<bml::Leaderboard::Result>*>(self)->size();
    __real_CSharp_delete_LeaderboardResults(self);
}
extern "C" void __real_CSharp_delete_StringList(void* self);
extern "C" void __wrap_CSharp_delete_StringList(void* self)
{
    // Unlike the result lists, a null pointer is recorded here too, so the number of entries is
    // the number of calls to the delete entry point and not the number of vectors freed.
    s_DeletedTextLists.push_back(self);
    __real_CSharp_delete_StringList(self);
}

namespace BindingTest
{
namespace
{
// Overwrites 16 KB of stack just below the caller's frame, where calls that have returned may have
// left copies of a proxy's address. A collector that looks for references on the stack could take
// such a copy for a live one and keep the proxy. It must not be inlined: the array would then sit
// in the caller's own frame and not over the area the earlier calls used.
__attribute__((noinline)) void ScrubStack()
{
    volatile char scratch[16384];
    for (char& c : const_cast<char(&)[16384]>(scratch))
        c = 0;
}

// A collection known only by its interfaces; its enumerator counts its disposals.
class Walker : public System::Object
{
    ZZ_CLASS(Walker, System::Object);
    ZZ_IMPLEMENTS(System::Collections::IEnumerator);
    ZZ_IMPLEMENTS(System::IDisposable);

public:
    // The same list object the Walkable holds, not a copy, so an item added to the collection
    // during a walk would be seen by that walk.
    ZZ_FIELD(System::Collections::Generic::List<System::Object*>*, m_Items);
    // The position of the current item: -1 before the first MoveNext, and the item count or more
    // once MoveNext has returned false.
    ZZ_FIELD(int32_t, m_Index);
    // One counter for all walkers, because the walker a list constructor creates is not handed
    // back to the test. A test sets it to zero and then reads running totals.
    static inline int s_Disposals = 0;
    // Steps first and compares afterwards. With two items the index goes from -1 to 0 and 1, both
    // true, then to 2, which is false.
    bool MoveNext() { return ++m_Index < m_Items->get_Count(); }
    ZZ_METHOD(MoveNext);
    // Makes no check of its own: before the first MoveNext or after the last one, the index goes
    // to the list as it stands. A caller must have had true from MoveNext.
    System::Object* get_Current() { return m_Items->Get(m_Index); }
    ZZ_METHOD(get_Current);
    void Reset() { m_Index = -1; }
    ZZ_METHOD(Reset);
    void Dispose() { ++s_Disposals; }
    ZZ_METHOD(Dispose);
};

// Implements the untyped IEnumerable and no typed collection interface, so a list constructor
// given one has to go through GetEnumerator, MoveNext and get_Current to reach the items.
class Walkable : public System::Object
{
    ZZ_CLASS(Walkable, System::Object);
    ZZ_IMPLEMENTS(System::Collections::IEnumerable);

public:
    ZZ_FIELD(System::Collections::Generic::List<System::Object*>*, m_Items);
    // Keeps the items in the order given and takes null among them, which lets a test place a null
    // entry at a chosen position of the walk.
    static Walkable* Of(std::initializer_list<System::Object*> items)
    {
        auto* self = Managed::New<Walkable>();
        self->m_Items = System::Collections::Generic::List<System::Object*>::New();
        for (System::Object* item : items)
            self->m_Items->Add(item);
        return self;
    }
    Walker* GetEnumerator()
    {
        auto* walker = Managed::New<Walker>();
        walker->m_Items = m_Items;
        // The walk must start one before the first item. With 0 here, the first MoveNext would
        // step to 1 and the item at 0 would be skipped.
        walker->m_Index = -1;
        return walker;
    }
    ZZ_METHOD(GetEnumerator);
};

class Containers : public BindingFixture
{
protected:
    // A static member hides the one in the base class and does not extend it, so the base set-up
    // runs because it is called here by name. The two test classes are registered once for the
    // suite, before any test makes a Walkable.
    static void SetUpTestSuite()
    {
        BindingFixture::SetUpTestSuite();
        Managed::RegisterClass<Walker>(TestImage());
        Managed::RegisterClass<Walkable>(TestImage());
    }
    static StringList* Texts(std::initializer_list<const char*> values)
    {
        StringList* list = StringList::New();
        for (const char* value : values)
            list->Add(S(value));
        return list;
    }

    // Users come only from the SDK; these are made on the native side of the list.
    static Users* NativeUsers(std::initializer_list<std::pair<const char*, const char*>> users)
    {
        // getCPtr gives the native vector as an untyped pointer, so the cast must name exactly the
        // vector type behind the proxy; the compiler cannot check it. Building the users in place
        // on that vector needs no managed User at all.
        Users* list = Users::New();
        for (const auto& [accountId, nickName] : users)
            static_cast<std::vector<bml::User>*>(Users::getCPtr(list))->emplace_back(accountId, nickName);
        return list;
    }

    // Reads the list through its public count and indexer, so a comparison also exercises those
    // two. Turning the elements into std::string makes the test compare text and not object
    // identity, and a failed expectation prints readable values.
    static std::vector<std::string> Contents(StringList* list)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out.push_back(Managed::ToUtf8(list->get_Item(i)));
        return out;
    }

    // "Kind param" of what fn raised, e.g. "ArgumentOutOfRangeException index".
    static std::string Failure(const std::function<void()>& fn)
    {
        System::Object* raised = Raised(fn);
        if (raised == nullptr)
            return "none";
        return Managed::GetObjectClass(raised)->m_Name + " " + ParamNameOf(raised);
    }
};

// A list made while an earlier failure is still pending: the member throws that failure, and
// the list it made is owned by a proxy all the same, whose finalizer deletes it.
TEST_F(Containers, ANewListMetByAnEarlierFailureIsLeftToItsFinalizer)
{
    StringList* source = Texts({"a", "b"});
    const std::pair<const char*, std::function<void()>> makers[] = {
        {"GetRange", [&] { source->GetRange(0, 1); }},
        {"Repeat", [] { StringList::Repeat(S("r"), 2); }},
    };
    for (const auto& [what, make] : makers)
    {
        s_MadeTextLists.clear();
        s_DeletedTextLists.clear();
        // Plants the failure before the call and leaves it pending. The member still runs its
        // entry point, which makes a list, and finds the failure when it tests afterwards. The
        // exception carries the planted text, so it cannot be mistaken for a failure of GetRange
        // or Repeat.
        Swig::SetPendingException(Swig::ExceptionCode::Application, "left over");
        EXPECT_EQ(Describe(Raised(make)), "System.ApplicationException: left over") << what;
        ASSERT_EQ(s_MadeTextLists.size(), 1u) << what;
        ASSERT_NE(s_MadeTextLists[0], nullptr) << what;
        // Captures nothing because both vectors are statics. It reads the first made list, so it
        // may be called only once the checks above have shown that there is one.
        const auto deleted = [] {
            return std::find(s_DeletedTextLists.begin(), s_DeletedTextLists.end(), s_MadeTextLists[0]) !=
                   s_DeletedTextLists.end();
        };
        // A single pass need not be enough, since a stray copy of the proxy's address can keep it
        // alive through one collection. The loop ends as soon as the deletion is seen and gives up
        // after ten passes, so a list that is never deleted fails the test and does not hang it.
        for (int pass = 0; pass < 10 && !deleted(); ++pass)
        {
            ScrubStack();
            Managed::Collect();
            // Collecting only finds the proxy unreachable; the native delete happens when its
            // finalizer runs. Both calls are therefore needed in each pass, in this order.
            Managed::RunPendingFinalizers();
        }
        EXPECT_TRUE(deleted()) << what;
    }
    source->Dispose();
}

// Pins which check answers first when several could. Each call goes through Failure, which reduces
// the outcome to a kind and a parameter name, and the list must come out of all the refused calls
// unchanged.
TEST_F(Containers, ListChecksIndexesCountsAndRanges)
{
    StringList* list = Texts({"a", "b", "c"});
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* expected;
    };
    // The list holds three texts, so 3 is the first index that cannot be read, yet it is a valid
    // place to insert; 4 is not. Reverse(1, 3) would end at 4 and is an invalid range. SetRange(2,
    // two texts) would also end at 4 but reports the index as out of range. Where an index and a
    // count are both bad the index is reported, and a null argument is reported ahead of a bad
    // index or count.
    const Case cases[] = {
        {"read past the end", [&] { list->get_Item(3); }, "ArgumentOutOfRangeException index"},
        {"negative read", [&] { list->getitemcopy(-1); }, "ArgumentOutOfRangeException index"},
        {"insert past the end", [&] { list->Insert(4, S("x")); }, "ArgumentOutOfRangeException index"},
        {"range index before count", [&] { list->GetRange(-1, -1); }, "ArgumentOutOfRangeException index"},
        {"negative count", [&] { list->RemoveRange(0, -1); }, "ArgumentOutOfRangeException count"},
        {"range past the end", [&] { list->GetRange(4, 0); }, "ArgumentException "},
        {"range too long", [&] { list->Reverse(1, 3); }, "ArgumentException "},
        {"set range one too far", [&] { list->SetRange(2, Texts({"x", "y"})); }, "ArgumentOutOfRangeException index"},
        {"negative repeat", [&] { StringList::Repeat(S("x"), -1); }, "ArgumentOutOfRangeException count"},
        {"negative capacity", [&] { StringList::New(-1); }, "ArgumentOutOfRangeException capacity"},
        {"capacity below count", [&] { list->set_Capacity(2); }, "ArgumentOutOfRangeException capacity"},
        {"null value before a bad index", [&] { list->set_Item(9, nullptr); }, "ArgumentNullException <none>"},
        {"null value before a bad count", [] { LeaderboardResults::Repeat(nullptr, -1); },
         "ArgumentNullException <none>"},
        {"null list before a bad index", [] { LeaderboardResults::New()->InsertRange(-1, nullptr); },
         "ArgumentNullException <none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Failure(c.call), c.expected) << c.what;
    // Has to come before the successful edits below: it shows that none of the refused calls
    // changed the list on its way to raising.
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c"}));
    // Failure leaves the message out, so the text of the invalid range error is checked here by
    // itself.
    EXPECT_EQ(Describe(Raised([&] { list->GetRange(4, 0); })), "System.ArgumentException: invalid range");

    // An index equal to the count is valid with a length of 0, because 3 + 0 does not go past 3.
    // GetRange(4, 0) above is also empty but starts beyond the end, and is refused.
    EXPECT_EQ(list->GetRange(3, 0)->get_Count(), 0);
    // Writes over positions 1 and 2 without changing the count, giving a, x, y. The Insert at 3 is
    // then at the count and acts as an append.
    list->SetRange(1, Texts({"x", "y"}));
    list->Insert(3, S("end"));
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "x", "y", "end"}));
    EXPECT_EQ(StringList::Repeat(S("r"), 0)->get_Count(), 0);
    EXPECT_EQ(Contents(StringList::Repeat(S("r"), 2)), (std::vector<std::string>{"r", "r"}));
}

// The list is handed to itself as the source. Growing a vector can move its elements while they
// are being read, so the source has to be copied before the first change; otherwise the result
// could depend on the spare capacity. The searches and removals that follow work on the list these
// steps leave behind.
TEST_F(Containers, ListTakesItsOwnElementsAsTheyWereWhenTheCallBegan)
{
    StringList* list = Texts({"a", "b", "c"});
    list->AddRange(list);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    StringList* small = Texts({"1", "2", "3"});
    // The three original texts go in at position 1: 1, then 1 2 3, then the remaining 2 3. Reading
    // the source while inserting could pick up texts that were only just put in.
    small->InsertRange(1, small);
    EXPECT_EQ(Contents(small), (std::vector<std::string>{"1", "1", "2", "3", "2", "3"}));
    // Arguments are a start and a length, so positions 1 to 3 are turned round: 1 [1 2 3] 2 3
    // becomes 1 [3 2 1] 2 3. The text 2 then stands at positions 2 and 4, which is what the two
    // searches below find.
    small->Reverse(1, 3);
    EXPECT_EQ(Contents(small), (std::vector<std::string>{"1", "3", "2", "1", "2", "3"}));
    EXPECT_EQ(small->IndexOf(S("2")), 2);
    EXPECT_EQ(small->LastIndexOf(S("2")), 4);
    EXPECT_EQ(small->IndexOf(S("9")), -1);
    // Takes out the first match only. The 3 at position 1 goes and the one at the end stays.
    EXPECT_TRUE(small->Remove(S("3")));
    EXPECT_FALSE(small->Contains(S("9")));
    EXPECT_EQ(Contents(small), (std::vector<std::string>{"1", "2", "1", "2", "3"}));
    // Read before clearing, because the rule is about no change: Clear removes the elements but
    // keeps the storage reserved for them.
    const int32_t capacity = small->get_Capacity();
    small->Clear();
    EXPECT_EQ(small->get_Count(), 0);
    EXPECT_EQ(small->get_Capacity(), capacity);
}

// Covers the order of CopyTo's checks, its range arithmetic near the 32-bit limit, and who owns
// what it copied. The last point is tested by emptying or disposing the source after the copy and
// reading the array afterwards.
TEST_F(Containers, CopyToChecksItsArgumentsAndCopiesOwnedElements)
{
    StringList* list = Texts({"a", "b", "c"});
    auto* array = Managed::Array<System::String*>::New(3);
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* expected;
    };
    // List and array both have three places. Copying all three to array index 1 would need a
    // fourth, and copying two from list index 2 would read a fourth. Starting at 3 on both sides
    // with a count of 0 touches nothing and is allowed. A null array is refused even when the list
    // is empty and there would be nothing to write.
    const Case cases[] = {
        {"no array", [&] { list->CopyTo(nullptr); }, "ArgumentNullException array"},
        {"no array, empty list", [&] { StringList::New()->CopyTo(nullptr); }, "ArgumentNullException array"},
        {"negative index", [&] { list->CopyTo(-1, array, 0, 1); }, "ArgumentOutOfRangeException index"},
        {"negative array index", [&] { list->CopyTo(array, -1); }, "ArgumentOutOfRangeException arrayIndex"},
        {"negative count", [&] { list->CopyTo(0, array, 0, -1); }, "ArgumentOutOfRangeException count"},
        {"array too short", [&] { list->CopyTo(array, 1); }, "ArgumentException <none>"},
        {"past the list", [&] { list->CopyTo(2, array, 0, 2); }, "ArgumentException <none>"},
        {"nothing to copy", [&] { list->CopyTo(3, array, 3, 0); }, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Failure(c.call), c.expected) << c.what;
    // A count whose 32-bit sums would wrap below the sizes is still past both ends: the range
    // check raises and nothing is copied.
    auto* wrapped = Managed::Array<System::String*>::New(3);
    // In 32-bit arithmetic 1 + 2147483647 wraps to -2147483648, which would look smaller than the
    // size 3 and let the copy go ahead. The next call does the same with the large number as the
    // start index.
    EXPECT_EQ(Failure([&] { list->CopyTo(1, wrapped, 1, INT32_MAX); }), "ArgumentException <none>");
    EXPECT_EQ(Failure([&] { list->CopyTo(INT32_MAX, wrapped, 0, 1); }), "ArgumentException <none>");
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*wrapped)[i], nullptr) << i;
    // The list is emptied straight after the copy, so the text read from the array has to stand by
    // itself.
    list->CopyTo(array);
    list->Clear();
    EXPECT_EQ(Managed::ToUtf8((*array)[2]), "c");

    Users* users = NativeUsers({{"id", "name"}});
    auto* records = Managed::Array<User*>::New(1);
    users->CopyTo(records);
    // Frees the native vector together with the user the array element was copied from. From here
    // on, a proxy that merely pointed into the list would refer to freed memory.
    users->Dispose();
    // An assertion and not an expectation: if the proxy did not own its object, the test must stop
    // before the next line reads through it.
    ASSERT_TRUE((*records)[0]->swigCMemOwn);
    EXPECT_EQ(Managed::ToUtf8((*records)[0]->GetName(bml::User::Account)), "name");
}

// Follows the constructors that take a collection through good elements, a null, an element of the
// wrong class and a source that is no collection. What a bad element raises depends on the element
// type: a text list reports a null text, while a list of values fails in the unboxing.
TEST_F(Containers, ListBuiltFromACollectionCastsEachElement)
{
    using Objects = System::Collections::Generic::List<System::Object*>;
    Objects* texts = Objects::New();
    texts->Add(S("a"));
    texts->Add(S("b"));
    EXPECT_EQ(Contents(StringList::New(texts)), (std::vector<std::string>{"a", "b"}));
    texts->Add(nullptr);
    EXPECT_EQ(Describe(Raised([&] { StringList::New(texts); })), "System.ArgumentNullException: null string");
    Objects* mixed = Objects::New();
    int32_t number = 4;
    // The same boxed 4 serves two cases. A text list cannot cast it, but a list of networks
    // unboxes it and gets KakaoTalk.
    mixed->Add(Managed::Box(Managed::ClassOf<int32_t>(), &number));
    EXPECT_EQ(Failure([&] { StringList::New(mixed); }), "InvalidCastException <none>");
    EXPECT_EQ(Failure([&] { StringList::New(static_cast<Objects*>(nullptr)); }), "ArgumentNullException collection");
    EXPECT_EQ(UserSocialNetworks::New(mixed)->get_Item(0), User_SocialNetwork::KakaoTalk) << "a boxed 32-bit value unboxes as the network";
    Objects* users = Objects::New();
    users->Add(NativeUsers({{"id", "name"}})->get_Item(0));
    EXPECT_EQ(Managed::ToUtf8(Users::New(users)->get_Item(0)->GetAccountId()), "id");

    // Any enumerable serves, walked through its enumerator; an object that is none is refused.
    System::Object* enumerable = Texts({"x", "y"});
    // Held as a plain Object, the source cannot match the constructor that takes another
    // StringList, so it is walked as an enumerable. The casts to Object further down serve the
    // same purpose.
    EXPECT_EQ(Contents(StringList::New(enumerable)), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Failure([&] { StringList::New(static_cast<System::Object*>(Version::New())); }), "InvalidCastException <none>");
    // Any enumerable: walked through its interfaces, its enumerator disposed also after a refusal.
    Walker::s_Disposals = 0;
    EXPECT_EQ(Contents(StringList::New(Walkable::Of({S("x"), S("y")}))), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Walker::s_Disposals, 1);
    EXPECT_EQ(Describe(Raised([&] { StringList::New(Walkable::Of({S("x"), nullptr, S("z")})); })),
              "System.ArgumentNullException: null string");
    // The count runs on from the successful walk above: 1 for that one and 1 for the walk the null
    // text cut short. An enumerator left open after the refusal would leave it at 1.
    EXPECT_EQ(Walker::s_Disposals, 2);
    EXPECT_EQ(Failure([&] { UserSocialNetworks::New(Walkable::Of({nullptr})); }), "NullReferenceException <none>")
        << "a value list cannot unbox null";
    // Another list is an enumerable too, told apart from the copy constructor by its type.
    EXPECT_EQ(Contents(StringList::New(static_cast<System::Object*>(Texts({"p", "q"})))), (std::vector<std::string>{"p", "q"}));
    ByteList* bytes = ByteList::New();
    // The 0 that follows this value matters: it must come back as an element of its own and not be
    // taken for a missing one.
    bytes->Add(7);
    bytes->Add(0);
    ByteList* walked = ByteList::New(static_cast<System::Object*>(bytes));
    EXPECT_EQ((std::vector<int>{walked->get_Item(0), walked->get_Item(1)}), (std::vector<int>{7, 0}))
        << "a value list's elements come boxed through the untyped Current";
    EXPECT_EQ(Failure([&] { StringList::New(static_cast<System::Object*>(S("not a collection"))); }),
              "InvalidCastException <none>");
}

// A record list built from a collection appends in order up to a null entry, which the entry
// point refuses with the element's own text; the half-built list is its proxy's, and the
// finalizer deletes it with the entries appended before the refusal.
TEST_F(Containers, ARecordListFromACollectionStopsAtANullEntryAndIsLeftToItsFinalizer)
{
    using Objects = System::Collections::Generic::List<System::Object*>;
    Objects* entries = Objects::New();
    entries->Add(Leaderboard_Result::New());
    entries->Add(Leaderboard_Result::New());
    entries->Add(nullptr);
    entries->Add(Leaderboard_Result::New());
    // Both records are cleared after the entries are built and right before the call, so the
    // single list made by the constructor is the entry at position 0.
    s_MadeResultLists.clear();
    s_DeletedResultListSizes.clear();
    EXPECT_EQ(Describe(Raised([&] { LeaderboardResults::New(static_cast<System::Object*>(entries)); })),
              "System.ArgumentNullException: bml::Leaderboard::Result const & type is null");
    // Throwing must have used the pending error up. One left behind would surface in the next
    // member that tests for it, far from its cause.
    EXPECT_FALSE(SWIGPendingException::get_Pending());
    ASSERT_EQ(s_MadeResultLists.size(), 1u);
    // Holds the address of the native vector and not of the proxy. The constructor raised and
    // returned nothing, so the test has no reference that would keep the half-built proxy from
    // being collected.
    void* const halfBuilt = s_MadeResultLists[0];
    for (int pass = 0; pass < 10 && !s_DeletedResultListSizes.contains(halfBuilt); ++pass)
    {
        ScrubStack();
        Managed::Collect();
        Managed::RunPendingFinalizers();
    }
    // Must stop the test if the address is missing, because the subscript below would then insert
    // it with a size of 0 and report a wrong size in place of a missing deletion.
    ASSERT_TRUE(s_DeletedResultListSizes.contains(halfBuilt));
    // The two records ahead of the null were appended; the null and the record after it were not.
    EXPECT_EQ(s_DeletedResultListSizes[halfBuilt], 2u);

    // Another class among the entries is the runtime's cast failure, not a null report.
    Objects* mixed = Objects::New();
    mixed->Add(Leaderboard_Score::New());
    EXPECT_EQ(Failure([&] { LeaderboardResults::New(static_cast<System::Object*>(mixed)); }),
              "InvalidCastException <none>");
}

// An owning list frees its vector on the first Dispose only, and a later finalizer run frees
// nothing more; a borrowing one never frees the vector it views.
TEST_F(Containers, OwningListsFreeTheirVectorOnceAndBorrowingOnesNever)
{
    s_DeletedTextLists.clear();
    StringList* owned = Texts({"a"});
    // Taken before Dispose, since getCPtr gives null afterwards, as the check below shows.
    void* vector = StringList::getCPtr(owned);
    owned->Dispose();
    owned->Dispose();
    // Calls the finalizer directly, as a collection would later on, without having to make the
    // proxy unreachable. The cleared native pointer is what tells the second Dispose and the
    // finalizer that there is nothing left to free.
    StringList::ZzFinalize(owned);
    EXPECT_EQ(s_DeletedTextLists, std::vector<void*>{vector});
    EXPECT_EQ(StringList::getCPtr(owned), nullptr);

    std::vector<std::string> lent{"kept"};
    // The false says that the proxy does not own the vector. The vector is a local variable of the
    // test, so deleting it would free memory that never came from the heap.
    StringList* borrowed = StringList::Wrap(&lent, false);
    borrowed->Dispose();
    StringList::ZzFinalize(borrowed);
    // Still the one deletion from the owning list above: neither the Dispose nor the finalizer of
    // the borrowing list reached the delete entry point.
    EXPECT_EQ(s_DeletedTextLists.size(), 1u);
    EXPECT_EQ(lent, std::vector<std::string>{"kept"});
}

// The cast in the first Add turns 0x1ff (511) into 0xff, and that has to stay 255 on both sides.
// The raw entry point is read as well because it returns a wider type, where a sign-extended byte
// would show up as -1.
TEST_F(Containers, ByteListKeepsTheLowEightBits)
{
    ByteList* bytes = ByteList::New();
    bytes->Add(static_cast<uint8_t>(0x1ff));
    bytes->Add(0);
    EXPECT_EQ(bytes->get_Item(0), 0xff);
    EXPECT_EQ(bytes->IndexOf(0), 1);
    EXPECT_EQ(BmlPINVOKE::ByteList_getitem(ByteList::getCPtr(bytes), 0), 255);
}

// Compares the two ways of reading a record. get_Item hands out a proxy that points into the
// vector, so writes go through to the element; getitemcopy makes a separate native object that the
// proxy owns. The copy is taken before the write, so it must not show it.
TEST_F(Containers, RecordElementsAreViewsAndCopiesOwnTheirObjects)
{
    Users* users = NativeUsers({{"id-1", "first"}});
    User* view = users->get_Item(0);
    User* copy = users->getitemcopy(0);
    EXPECT_FALSE(view->swigCMemOwn);
    EXPECT_TRUE(copy->swigCMemOwn);
    UserAvatarAssets* assets = UserAvatarAssets::New();
    assets->Add(User_AvatarAsset::New());
    view->SetAvatarAssets(assets);
    // Looks at the native element itself, because a read through the view could agree with the
    // write even if the write had only reached the proxy.
    EXPECT_EQ(static_cast<std::vector<bml::User>*>(Users::getCPtr(users))->at(0).avatarAssets.size(), 1u);
    EXPECT_EQ(copy->GetAvatarAssets()->get_Count(), 0);
    // Disposing a view must leave the element alone, so the list can still hand out a new view of
    // it on the next line.
    view->Dispose();
    EXPECT_EQ(Managed::ToUtf8(users->get_Item(0)->GetAccountId()), "id-1");
    copy->Dispose();
    EXPECT_EQ(Describe(Raised([&] { users->Add(nullptr); })), "System.ArgumentNullException: bml::User const & type is null");

    UserSocialNetworks* networks = UserSocialNetworks::New();
    networks->Add(User_SocialNetwork::Weibo);
    EXPECT_EQ(networks->get_Item(0), User_SocialNetwork::Weibo);
    // The managed and the native enumeration are declared separately. Reading the stored value as
    // the native type shows that both use the same number for this network.
    EXPECT_EQ(static_cast<std::vector<bml::User::SocialNetwork>*>(UserSocialNetworks::getCPtr(networks))->at(0),
              bml::User::Weibo);
}

// The enumerator compares sizes and keeps no version number, so replacing an element goes
// unnoticed while adding or removing one is caught. MoveNext answers a changed size by returning
// false; Reset answers it by throwing.
TEST_F(Containers, EnumerationNoticesAChangedCountOnly)
{
    StringList* list = Texts({"a", "b"});
    StringListEnumerator* walk = list->GetEnumerator();
    EXPECT_EQ(Describe(Raised([&] { walk->get_Current(); })),
              "System.InvalidOperationException: Enumeration has not started. Call MoveNext.");
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(Managed::ToUtf8(walk->get_Current()), "a");
    // Replaces the element the walk has not reached yet. The size stays 2, so the walk goes on,
    // and it reads the new text because elements are fetched when MoveNext gets to them.
    list->set_Item(1, S("B"));
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(Managed::ToUtf8(walk->get_Current()), "B");
    EXPECT_FALSE(walk->MoveNext());
    const std::string modified = std::string("System.InvalidOperationException: ") + Bml::detail::kCollectionModified;
    EXPECT_EQ(Describe(Raised([&] { walk->get_Current(); })), modified) << "past the end: no current element";

    StringListEnumerator* changed = list->GetEnumerator();
    // The enumerator was made at size 2 and the list now has 3. MoveNext returns false here as it
    // would at the end, so its result alone does not tell a change from a finished walk; Reset
    // does.
    list->Add(S("c"));
    EXPECT_FALSE(changed->MoveNext());
    EXPECT_EQ(Describe(Raised([&] { changed->Reset(); })), modified);
    // The size seen at the start is kept: refused while the size differs, usable again once
    // it is back.
    EXPECT_FALSE(changed->MoveNext());
    EXPECT_EQ(Describe(Raised([&] { changed->Reset(); })), modified);
    // Brings the size back to the 2 the enumerator remembers, so the Reset that was refused twice
    // now goes through. The empty description on the next line means nothing was raised.
    list->RemoveAt(2);
    EXPECT_EQ(Describe(Raised([&] { changed->Reset(); })), "");
    ASSERT_TRUE(changed->MoveNext());
    EXPECT_EQ(Managed::ToUtf8(changed->get_Current()), "a");
    // In an empty list the failed MoveNext does not count as having gone past the end: the current
    // element is still reported as not started. A finished walk over a non-empty list gives the
    // other message.
    StringListEnumerator* empty = StringList::New()->GetEnumerator();
    EXPECT_FALSE(empty->MoveNext());
    EXPECT_EQ(Describe(Raised([&] { empty->get_Current(); })),
              "System.InvalidOperationException: Enumeration has not started. Call MoveNext.");
}

// Capacity bounds are tested with "at least", since a vector may reserve more than it is asked
// for. Comparisons for equality use a capacity read from the list itself.
TEST_F(Containers, ListCapacityIsReservedAndNeverShrinks)
{
    LeaderboardResults* results = LeaderboardResults::New(10);
    EXPECT_EQ(results->get_Count(), 0);
    EXPECT_GE(results->get_Capacity(), 10);
    results->Add(Leaderboard_Result::New());
    const int32_t reserved = results->get_Capacity();
    // A value from Count up to the capacity leaves it; a larger one grows it; one below Count
    // (a negative one too) is refused before the native call.
    results->set_Capacity(results->get_Count());
    EXPECT_EQ(results->get_Capacity(), reserved);
    // The count is 1 here, so the loop tries 0, which is too small by one, and -1, which would
    // turn into a huge size if it reached an unsigned native parameter.
    for (int32_t below : {results->get_Count() - 1, -1})
        EXPECT_EQ(Failure([&] { results->set_Capacity(below); }), "ArgumentOutOfRangeException capacity") << below;
    EXPECT_EQ(results->get_Capacity(), reserved);
    results->set_Capacity(reserved + 20);
    EXPECT_GE(results->get_Capacity(), reserved + 20);
    EXPECT_EQ(results->get_Count(), 1);
    results->Dispose();
}

// A list member whose entry point can fail takes an error an earlier call left pending and
// throws it; one that cannot fail leaves it for the next member that tests.
TEST_F(Containers, OnlyListMembersThatCanFailTakeAnErrorLeftPending)
{
    StringList* texts = Texts({"a", "b"});
    ByteList* bytes = ByteList::New();
    bytes->Add(7);
    UserSocialNetworks* networks = UserSocialNetworks::New();
    SocialServices* services = SocialServices::New();
    Users* users = NativeUsers({{"u1", "Ann"}, {"u2", "Bo"}});
    // A list of its own for the clearing row, so that the texts the later rows search for are
    // still there.
    StringList* spare = Texts({"x"});
    // The last value in a row says whether the member throws the planted error (true) or leaves it
    // pending (false). Arguments are valid in every row, so an exception can only be the planted
    // one. The same member can differ by element type: searching bytes leaves the error, searching
    // texts takes it. Reversing the whole list leaves it too, while reversing a part, which has a
    // range to check, takes it.
    ExpectPendingErrorsKeptOrThrown({
        {"empty list made", [] { Users::New()->Dispose(); }, false},
        {"count", [&] { users->get_Count(); }, false},
        {"capacity read", [&] { users->get_Capacity(); }, false},
        {"capacity write", [&] { users->set_Capacity(users->get_Count()); }, false},
        {"whole list reversed", [&] { users->Reverse(); }, false},
        {"cleared", [&] { spare->Clear(); }, false},
        {"enumeration added", [&] { networks->Add(User_SocialNetwork::Facebook); }, false},
        {"service added", [&] { services->Add(Social_Service::Twitter); }, false},
        {"byte added", [&] { bytes->Add(8); }, false},
        {"byte contained", [&] { bytes->Contains(7); }, false},
        {"byte found first", [&] { bytes->IndexOf(7); }, false},
        {"byte found last", [&] { bytes->LastIndexOf(7); }, false},
        {"byte removed", [&] { bytes->Remove(9); }, false},
        {"text added", [&] { texts->Add(S("c")); }, true},
        {"text contained", [&] { texts->Contains(S("a")); }, true},
        {"text found", [&] { texts->IndexOf(S("a")); }, true},
        {"text removed", [&] { texts->Remove(S("zz")); }, true},
        {"record read", [&] { users->get_Item(0); }, true},
        {"record copied", [&] { users->GetRange(0, 1); }, true},
        {"part reversed", [&] { users->Reverse(0, 2); }, true},
        {"list copied", [&] { Users::New(users)->Dispose(); }, true},
        {"list reserved", [] { Users::New(4)->Dispose(); }, true},
        {"range added", [&] { networks->AddRange(UserSocialNetworks::New()); }, true},
    });
    texts->Dispose();
    bytes->Dispose();
    networks->Dispose();
    services->Dispose();
    users->Dispose();
    spare->Dispose();
}

// Bytes 0 and 200 are chosen for the boxing: 0 must not be confused with holding no element, and
// 200 must come back as 200 and not as the negative value a signed byte would give.
TEST_F(Containers, ValueListsHoldTheirCurrentElementBoxed)
{
    ByteList* bytes = ByteList::New();
    EXPECT_FALSE(bytes->get_IsFixedSize() || bytes->get_IsReadOnly() || bytes->get_IsSynchronized());
    bytes->Add(0);
    bytes->Add(200);
    ByteListEnumerator* walk = bytes->GetEnumerator();
    std::vector<int> seen;
    while (walk->MoveNext())
    {
        // The element is held as an object: a byte 0 is still an element, not "none held".
        ASSERT_NE(walk->m_Current, nullptr);
        EXPECT_EQ(Managed::GetObjectClass(walk->m_Current), Managed::ClassOf<uint8_t>());
        seen.push_back(walk->get_Current());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 200}));
    EXPECT_EQ(Describe(Raised([&] { walk->get_Current(); })),
              std::string("System.InvalidOperationException: ") + Bml::detail::kCollectionModified)
        << "after the end no element is held";
    // Allowed after the walk has ended, because the size has not changed since the enumerator was
    // made. The walk starts over from the first byte.
    walk->Reset();
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current(), 0);

    UserSocialNetworks* networks = UserSocialNetworks::New();
    networks->Add(User_SocialNetwork::Weibo);
    UserSocialNetworksEnumerator* networkWalk = networks->GetEnumerator();
    ASSERT_TRUE(networkWalk->MoveNext());
    EXPECT_EQ(networkWalk->get_Current(), User_SocialNetwork::Weibo);
    EXPECT_FALSE(networks->get_IsReadOnly());
    networks->Dispose();
    bytes->Dispose();
}

// Pins the key order to the bytes of the UTF-8 text, not to any language's alphabet, and uses the
// counting wrapper to check when a native key walk is begun at all.
TEST_F(Containers, MapKeysFollowUtf8ByteOrder)
{
    IntDict* map = IntDict::New();
    // Added out of order on purpose. The empty key sorts first, then B (0x42), a (0x61), b (0x62),
    // and last é, whose first UTF-8 byte is 0xC3. An ordering that ignored case or followed a
    // language would put B next to b and é near e.
    for (const char* key : {"b", "a", "B", "é", ""})
        map->Add(S(key), 1);
    auto* keys = map->get_Keys();
    std::vector<std::string> order;
    for (int32_t i = 0; i < keys->get_Count(); ++i)
        order.push_back(Managed::ToUtf8(keys->Get(i)));
    EXPECT_EQ(order, (std::vector<std::string>{"", "B", "a", "b", "é"}));
    // An empty map's keys and values begin no walk over the native map.
    const int walks = s_IntDictWalks;
    IntDict* empty = IntDict::New();
    EXPECT_EQ(empty->get_Keys()->get_Count(), 0);
    EXPECT_EQ(empty->get_Values()->get_Count(), 0);
    // Compared with a value read just before, because the counter is not reset and includes walks
    // begun by other tests.
    EXPECT_EQ(s_IntDictWalks, walks);
    // The counterpart of the check above: a map with entries must raise the counter by exactly
    // one. Without it, a wrapper that was not linked in would count nothing, and the empty-map
    // check would pass all the same.
    map->get_Keys();
    EXPECT_EQ(s_IntDictWalks, walks + 1);
    empty->Dispose();
    map->Dispose();
}

// Separates the members that raise on a missing key from those that return false, and adding from
// writing: Add refuses a key that is there, set_Item overwrites it. In these errors the parameter
// name slot carries a sentence such as "key not found", so that is what Failure shows.
TEST_F(Containers, MapReportsMissingAndDuplicateKeys)
{
    IntDict* map = IntDict::New();
    EXPECT_TRUE(map->empty());
    map->Add(S("zero"), 0);
    map->Add(S("one"), 1);
    EXPECT_EQ(Failure([&] { map->Add(S("one"), 9); }), "ArgumentOutOfRangeException key already exists");
    // The refused Add must not have stored its 9.
    EXPECT_EQ(map->get_Item(S("one")), 1);
    map->set_Item(S("one"), 11);
    EXPECT_EQ(map->get_Item(S("one")), 11);
    EXPECT_EQ(map->get_Item(S("zero")), 0);
    EXPECT_EQ(Failure([&] { map->get_Item(S("two")); }), "ArgumentOutOfRangeException key not found");
    // Starts at 5 so the write can be seen: a miss sets the output to 0 as well as returning
    // false. Since 0 is also a legal stored value, as under "zero", callers have to go by the
    // returned flag.
    int32_t value = 5;
    EXPECT_FALSE(map->TryGetValue(S("two"), value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(map->TryGetValue(S("one"), value));
    EXPECT_EQ(value, 11);
    EXPECT_FALSE(map->Remove(S("two")));
    EXPECT_EQ(Failure([&] { map->ContainsKey(nullptr); }), "ArgumentNullException <none>");
    // A null key is refused by every member that takes one, the pair members and TryGetValue
    // included; the map and the output value stay as they were.
    using Pair = System::Collections::Generic::KeyValuePair<System::String*, int32_t>;
    // Unlike a key that is merely missing, a null key must raise before the output is touched, so
    // this value has to survive the call.
    int32_t untouched = 42;
    // Remove takes either a key or a pair, and the cast in its row picks the key form. A pair with
    // a null key can be made without complaint; the refusal comes from the map member that
    // receives it.
    const std::pair<const char*, std::function<void()>> nullKeys[] = {
        {"read", [&] { map->get_Item(nullptr); }},
        {"write", [&] { map->set_Item(nullptr, 3); }},
        {"add", [&] { map->Add(nullptr, 3); }},
        {"remove", [&] { map->Remove(static_cast<System::String*>(nullptr)); }},
        {"try get", [&] { map->TryGetValue(nullptr, untouched); }},
        {"add pair", [&] { map->Add(Pair::Make(nullptr, 3)); }},
        {"contains pair", [&] { map->Contains(Pair::Make(nullptr, 3)); }},
        {"remove pair", [&] { map->Remove(Pair::Make(nullptr, 3)); }},
    };
    for (const auto& [what, call] : nullKeys)
    {
        EXPECT_EQ(Describe(Raised(call)), "System.ArgumentNullException: null string") << what;
        EXPECT_FALSE(SWIGPendingException::get_Pending()) << what;
    }
    EXPECT_EQ(untouched, 42);
    EXPECT_EQ(map->get_Count(), 2);
    auto* values = map->get_Values();
    EXPECT_EQ(values->get_Count(), 2);
    // Values come in the order of their keys. The key "one" sorts before "zero", so its 11 is
    // first although it was added second.
    EXPECT_EQ(values->Get(0), 11);

    StringDict* texts = StringDict::New();
    texts->set_Item(S("k"), S("v"));
    // The copy has entries of its own, which shows when the original is cleared on the next line.
    StringDict* copy = StringDict::New(texts);
    texts->Clear();
    EXPECT_EQ(Managed::ToUtf8(copy->get_Item(S("k"))), "v");
    EXPECT_EQ(Failure([&] { texts->set_Item(S("k"), nullptr); }), "ArgumentNullException <none>");
    // The map was empty before the refused write and still is: the null text must be caught before
    // a place for the key is created.
    EXPECT_EQ(texts->get_Count(), 0);
}

// Starts with an empty map, whose walk ends at once and still reports that it has not started,
// then checks that a refusal for a null key or value leaves the entries and the output value as
// they were.
TEST_F(Containers, TextMapRefusesANullTextInEveryMemberAndKeepsItsEntries)
{
    StringDict* map = StringDict::New();
    EXPECT_EQ(map->get_Count(), 0);
    EXPECT_TRUE(map->empty());
    EXPECT_FALSE(map->get_IsReadOnly());
    EXPECT_EQ(map->get_Keys()->get_Count(), 0);
    EXPECT_EQ(map->get_Values()->get_Count(), 0);
    StringDictEnumerator* walk = map->GetEnumerator();
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_EQ(Describe(Raised([&] { walk->get_Current(); })),
              "System.InvalidOperationException: Enumeration has not started. Call MoveNext.");

    map->Add(S("k"), S("v"));
    EXPECT_FALSE(map->empty());
    // A marker for the output of TryGetValue: it must still read "left" after the null key was
    // refused.
    System::String* found = S("left");
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"read", [&] { map->get_Item(nullptr); }},
        {"write key", [&] { map->set_Item(nullptr, S("x")); }},
        {"write value", [&] { map->set_Item(S("k"), nullptr); }},
        {"add key", [&] { map->Add(nullptr, S("x")); }},
        {"add value", [&] { map->Add(S("n"), nullptr); }},
        {"contains", [&] { map->ContainsKey(nullptr); }},
        {"remove", [&] { map->Remove(nullptr); }},
        {"try get", [&] { map->TryGetValue(nullptr, found); }},
    };
    for (const auto& [what, call] : refused)
        EXPECT_EQ(Describe(Raised(call)), "System.ArgumentNullException: null string") << what;
    // Still one entry: the refused Add of a null text under "n" created nothing, and the refused
    // write under "k" left the old text in place.
    EXPECT_EQ(map->get_Count(), 1);
    EXPECT_EQ(Managed::ToUtf8(map->get_Item(S("k"))), "v");
    EXPECT_EQ(Managed::ToUtf8(found), "left");
    EXPECT_TRUE(map->Remove(S("k")));
    EXPECT_FALSE(map->Remove(S("k")));
    map->Dispose();
    // The second Dispose has to do nothing. It finds the native pointer already cleared, which the
    // next line confirms.
    map->Dispose();
    EXPECT_EQ(StringDict::getCPtr(map), nullptr);

    // A lent map outlives its wrapper's Dispose.
    std::map<std::string, std::string> lent{{"a", "1"}};
    StringDict* borrowed = StringDict::Wrap(&lent, false);
    borrowed->Dispose();
    EXPECT_EQ(lent.size(), 1u);
}

// The keys are enumeration values and not texts, so there is no null key to refuse. Errors for a
// missing and for a duplicate key are the same as in the text-keyed maps.
TEST_F(Containers, EventKeyedMapOrdersByEventAndNeverFailsOnItsKeys)
{
    AppTrackEventDict* tokens = AppTrackEventDict::New();
    const auto event = [](int32_t value) { return static_cast<AppTrack_Event>(value); };
    // Keys go in as 7, -1, 0, 3 and come out as -1, 0, 3, 7. The negative one tells a signed
    // comparison from an unsigned one, which would put it last. Each text carries its key's
    // number, so a value stored under the wrong key would be noticed.
    for (int32_t value : {7, -1, 0, 3})
        tokens->Add(event(value), S(("t" + std::to_string(value)).c_str()));
    // The keys are the managed events, in the events' numeric order.
    System::Collections::Generic::List<AppTrack_Event>* keys = tokens->get_Keys();
    std::vector<int32_t> order;
    for (int32_t i = 0; i < keys->get_Count(); ++i)
        order.push_back(static_cast<int32_t>(keys->Get(i)));
    EXPECT_EQ(order, (std::vector<int32_t>{-1, 0, 3, 7}));
    AppTrackEventDictEnumerator* walk = tokens->GetEnumerator();
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current().m_Key, event(-1));
    EXPECT_EQ(Failure([&] { tokens->get_Item(event(5)); }), "ArgumentOutOfRangeException key not found");
    EXPECT_EQ(Failure([&] { tokens->Add(event(3), S("again")); }), "ArgumentOutOfRangeException key already exists");
    EXPECT_EQ(Managed::ToUtf8(tokens->get_Item(event(3))), "t3");
    EXPECT_FALSE(tokens->ContainsKey(event(5)));
    EXPECT_FALSE(tokens->Remove(event(5)));
    // Succeeds only if Purchase is one of the four keys added above, and the count then falls from
    // 4 to 3.
    EXPECT_TRUE(tokens->Remove(AppTrack_Event::Purchase));
    EXPECT_EQ(tokens->get_Count(), 3);
    AppTrackEventDict* copy = AppTrackEventDict::New(tokens);
    tokens->Clear();
    EXPECT_EQ(Managed::ToUtf8(copy->get_Item(event(7))), "t7");
}

// Calls the lower-level members directly, mixed with the public ones: a value stored through
// setitem is counted by size, and a value stored through set_Item is read by getitem. Both pairs
// must therefore work on one native map.
TEST_F(Containers, MapInnerMembersAreWhatCountIndexerAndKeysUse)
{
    IntDict* map = IntDict::New();
    map->setitem(S("b"), 2);
    map->set_Item(S("a"), 1);
    EXPECT_EQ(map->size(), 2u);
    EXPECT_EQ(map->getitem(S("a")), 1);
    EXPECT_EQ(Failure([&] { map->getitem(S("zz")); }), "ArgumentOutOfRangeException key not found");
    EXPECT_EQ(Failure([&] { map->setitem(nullptr, 3); }), "ArgumentNullException <none>");
    // The walk is a native iterator passed around as a plain pointer. Each get_next_key returns a
    // key and steps on, so a map of two entries allows two calls. Whoever began the walk must hand
    // it back to destroy_iterator, while the map still exists.
    void* walk = map->create_iterator_begin();
    EXPECT_EQ(Managed::ToUtf8(map->get_next_key(walk)), "a");
    EXPECT_EQ(Managed::ToUtf8(map->get_next_key(walk)), "b");
    map->destroy_iterator(walk);
    map->Dispose();
}

// Uses the raw entry points and not the proxy, so that an error stays pending where the test can
// look at it and is not thrown.
TEST_F(Containers, KeyWalkStopsAtTheEndOfTheMap)
{
    IntDict* map = IntDict::New();
    map->Add(S("only"), 1);
    void* walk = BmlPINVOKE::IntDict_create_iterator_begin(IntDict::getCPtr(map));
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::IntDict_get_next_key(IntDict::getCPtr(map), walk)), "only");
    // One call more than there are keys. The entry point notices the end, returns null and leaves
    // an error that names the iterator, where stepping on would run past the end of the map.
    EXPECT_EQ(BmlPINVOKE::IntDict_get_next_key(IntDict::getCPtr(map), walk), nullptr);
    // Taking the error out also clears it; otherwise it would stay pending and be thrown by a
    // later member that tests.
    EXPECT_EQ(ParamNameOf(SWIGPendingException::Retrieve()), "iterator");
    BmlPINVOKE::IntDict_destroy_iterator(IntDict::getCPtr(map), walk);
    // Null is accepted by both the iterator and the map deletion. There is nothing to compare
    // here: the test passes if the calls return.
    BmlPINVOKE::IntDict_destroy_iterator(IntDict::getCPtr(map), nullptr);
    BmlPINVOKE::delete_IntDict(nullptr);
}

// A pair matches when the key is there and the value is equal. A wrong value gives false, but a
// missing key raises, so Contains and Remove with a pair are not a way to ask whether a key
// exists.
TEST_F(Containers, MapPairsCompareTheirValuesAndCopyInKeyOrder)
{
    using Pair = System::Collections::Generic::KeyValuePair<System::String*, int32_t>;
    IntDict* map = IntDict::New();
    map->Add(Pair::Make(S("b"), 2));
    map->Add(S("a"), 1);
    EXPECT_FALSE(map->get_IsReadOnly());
    EXPECT_TRUE(map->Contains(Pair::Make(S("a"), 1)));
    EXPECT_FALSE(map->Contains(Pair::Make(S("a"), 5)));
    EXPECT_FALSE(map->Remove(Pair::Make(S("a"), 5)));
    EXPECT_EQ(Failure([&] { map->Contains(Pair::Make(S("zz"), 1)); }), "ArgumentOutOfRangeException key not found");
    EXPECT_EQ(Failure([&] { map->Remove(Pair::Make(S("zz"), 1)); }), "ArgumentOutOfRangeException key not found");

    // Three places for a map of two entries: index 1 just fits, since 1 + 2 is 3, and index 2
    // would need a fourth place.
    auto* pairs = Managed::Array<Pair>::New(3);
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* expected;
    };
    const Case cases[] = {
        {"no array", [&] { map->CopyTo(nullptr); }, "ArgumentNullException array"},
        {"negative index", [&] { map->CopyTo(pairs, -1); }, "ArgumentOutOfRangeException arrayIndex"},
        {"too short from the index", [&] { map->CopyTo(pairs, 2); }, "ArgumentException <none>"},
        // The index plus the count is past the largest 32-bit integer: still too short.
        {"an index whose 32-bit sum with the count would wrap", [&] { map->CopyTo(pairs, INT32_MAX); }, "ArgumentException <none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Failure(c.call), c.expected) << c.what;
    // The refused copies must not have written anything before raising, so the first place still
    // has no key. After the copy to index 1 it is still empty, and the entries follow in key
    // order, a before b although b was added first.
    EXPECT_EQ((*pairs)[0].m_Key, nullptr);
    map->CopyTo(pairs, 1);
    EXPECT_EQ((*pairs)[0].m_Key, nullptr);
    EXPECT_EQ(Managed::ToUtf8((*pairs)[1].m_Key), "a");
    EXPECT_EQ((*pairs)[1].m_Value, 1);
    EXPECT_EQ(Managed::ToUtf8((*pairs)[2].m_Key), "b");
    EXPECT_EQ((*pairs)[2].m_Value, 2);
    EXPECT_TRUE(map->Remove(Pair::Make(S("a"), 1)));
    EXPECT_EQ(map->get_Count(), 1);

    // Texts compare by content; record values by proxy, so a fresh view never matches.
    using TextPair = System::Collections::Generic::KeyValuePair<System::String*, System::String*>;
    StringDict* texts = StringDict::New();
    texts->set_Item(S("k"), S("v"));
    EXPECT_TRUE(texts->Contains(TextPair::Make(S("k"), S("v"))));
    EXPECT_TRUE(texts->Remove(TextPair::Make(S("k"), S("v"))));
    using VariantPair = System::Collections::Generic::KeyValuePair<System::String*, Variant*>;
    VariantDict* variants = VariantDict::New();
    variants->Add(S("x"), Variant::New());
    EXPECT_FALSE(variants->Contains(VariantPair::Make(S("x"), variants->get_Item(S("x")))));
    EXPECT_FALSE(variants->Remove(VariantPair::Make(S("x"), variants->get_Item(S("x")))));
    EXPECT_EQ(variants->get_Count(), 1);
}

// Goes through the runtime's method tables the way compiled managed code would and not through the
// C++ members, so it fails if a class is registered without an interface or without a method for
// it.
TEST_F(Containers, ListsAndMapsWalkThroughTheRuntimesCollectionInterfaces)
{
    // As any managed caller enumerates: IEnumerable.GetEnumerator, then IEnumerator.MoveNext and
    // get_Current, each the class's own method for the interface's.
    const auto call = [](System::Object* target, Managed::Class* face, const char* name) {
        // Finds the method on the interface and then asks the object's class which method stands
        // in for it. Getting the interface's own declaration back means that the class has none,
        // which is why the two must differ.
        const Managed::Method* declared = Managed::FindMethod(face, name, 0, 0);
        const Managed::Method* method = Managed::GetVirtualMethod(Managed::GetObjectClass(target), declared);
        EXPECT_NE(method, declared) << name << " has no implementation";
        return Managed::InvokeThrowing(method, target, nullptr);
    };
    const auto walk = [&](System::Object* collection) {
        Managed::Class* klass = Managed::GetObjectClass(collection);
        EXPECT_TRUE(Managed::IsSubclassOf(klass, Managed::ClassOf<System::Collections::IEnumerable>()));
        EXPECT_TRUE(Managed::IsSubclassOf(klass, Managed::ClassOf<System::IDisposable>()));
        System::Object* walker =
            call(collection, Managed::ClassOf<System::Collections::IEnumerable>(), "GetEnumerator");
        EXPECT_TRUE(Managed::IsSubclassOf(Managed::GetObjectClass(walker),
                                          Managed::ClassOf<System::Collections::IEnumerator>()));
        std::vector<System::Object*> items;
        // A value result comes back from the invocation as a boxed object, so the flag has to be
        // unboxed before it can end the loop.
        while (Managed::UnboxValue<bool>(call(walker, Managed::ClassOf<System::Collections::IEnumerator>(), "MoveNext")))
            items.push_back(call(walker, Managed::ClassOf<System::Collections::IEnumerator>(), "get_Current"));
        call(walker, Managed::ClassOf<System::IDisposable>(), "Dispose");
        return items;
    };
    const std::vector<System::Object*> texts = walk(Texts({"a", "b"}));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Managed::ToUtf8(Managed::Cast<System::String>(texts[1])), "b");

    IntDict* map = IntDict::New();
    map->Add(S("k"), 7);
    const std::vector<System::Object*> pairs = walk(map);
    ASSERT_EQ(pairs.size(), 1u);
    // The items of a map are boxed key and value pairs. The type given to the unboxing has to
    // match the map's own key and value types.
    const auto pair = Managed::UnboxValue<System::Collections::Generic::KeyValuePair<System::String*, int32_t>>(pairs[0]);
    EXPECT_EQ(Managed::ToUtf8(pair.m_Key), "k");
    EXPECT_EQ(pair.m_Value, 7);
}

// Checks the typed interfaces in two ways: which ones a class declares, and whether calls through
// them reach working members. The negative checks matter as much as the positive ones, since a
// list must not pass for an enumerable of another element type.
TEST_F(Containers, ListsAndMapsServeTheTypedCollectionInterfaces)
{
    using namespace System::Collections::Generic;
    using Pair = KeyValuePair<System::String*, int32_t>;
    // A call through an interface reaches the class's own member of that name.
    const auto call = [](System::Object* target, Managed::Class* face, const char* name, int count, void** args) {
        const Managed::Method* declared = Managed::FindMethod(face, name, count, 0);
        EXPECT_NE(declared, nullptr) << name;
        const Managed::Method* method = Managed::GetVirtualMethod(Managed::GetObjectClass(target), declared);
        EXPECT_NE(method, declared) << name << " has no implementation";
        return Managed::InvokeThrowing(method, target, args);
    };

    // A list of records is enumerable as its element proxies, and only as those.
    LeaderboardResults* results = LeaderboardResults::New();
    results->Add(Leaderboard_Result::New());
    Managed::Class* records = Managed::ClassOf<IEnumerable<Leaderboard_Result*>>();
    EXPECT_TRUE(records->IsInterface());
    // The number after the backquote is how the runtime writes the count of type parameters into a
    // generic type's name.
    EXPECT_EQ(records->m_Name, "IEnumerable`1");
    ASSERT_EQ(records->m_GenericArguments.size(), 1u);
    EXPECT_EQ(records->m_GenericArguments[0], Managed::ClassOf<Leaderboard_Result>());
    EXPECT_TRUE(Managed::IsSubclassOf(Managed::GetObjectClass(results), records));
    EXPECT_TRUE(Managed::IsSubclassOf(records, Managed::ClassOf<System::Collections::IEnumerable>()));
    EXPECT_FALSE(Managed::IsSubclassOf(Managed::GetObjectClass(Texts({"a"})), records));
    EXPECT_TRUE(Managed::IsSubclassOf(Managed::GetObjectClass(Texts({"a"})), Managed::ClassOf<IEnumerable<System::String*>>()));
    System::Object* walker = call(results, records, "GetEnumerator", 0, nullptr);
    Managed::Class* typedWalker = Managed::ClassOf<IEnumerator<Leaderboard_Result*>>();
    EXPECT_TRUE(Managed::IsSubclassOf(Managed::GetObjectClass(walker), typedWalker));
    EXPECT_TRUE(Managed::IsSubclassOf(typedWalker, Managed::ClassOf<System::IDisposable>()));
    ASSERT_TRUE(Managed::UnboxValue<bool>(call(walker, Managed::ClassOf<System::Collections::IEnumerator>(), "MoveNext", 0, nullptr)));
    auto* first = Managed::Cast<Leaderboard_Result>(call(walker, typedWalker, "get_Current", 0, nullptr));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRank(), -1);

    // The map is a dictionary of its keys and values and a collection of its pairs.
    IntDict* map = IntDict::New();
    map->Add(S("k"), 7);
    Managed::Class* dictionary = Managed::ClassOf<IDictionary<System::String*, int32_t>>();
    Managed::Class* pairs = Managed::ClassOf<ICollection<Pair>>();
    for (Managed::Class* face : {dictionary, pairs, Managed::ClassOf<IEnumerable<Pair>>()})
        EXPECT_TRUE(Managed::IsSubclassOf(Managed::GetObjectClass(map), face)) << face->m_Name;
    System::String* key = S("k");
    // Arguments are passed as an array of pointers. A reference such as a string is passed as the
    // object pointer itself, while a value is passed by the address of a variable that holds it.
    // An output goes in the same way, so TryGetValue writes straight into found.
    void* keyOnly[] = {key};
    EXPECT_EQ(Managed::UnboxValue<int32_t>(call(map, dictionary, "get_Item", 1, keyOnly)), 7);
    int32_t found = 0;
    void* tryGet[] = {key, &found};
    EXPECT_TRUE(Managed::UnboxValue<bool>(call(map, dictionary, "TryGetValue", 2, tryGet)));
    EXPECT_EQ(found, 7);
    int32_t nine = 9;
    void* added[] = {S("m"), &nine};
    call(map, dictionary, "Add", 2, added);
    EXPECT_EQ(map->get_Item(S("m")), 9);
    // Counts the entry under "k" and the one under "m" that was just added through the dictionary
    // interface.
    EXPECT_EQ(Managed::UnboxValue<int32_t>(call(map, pairs, "get_Count", 0, nullptr)), 2);
    Pair seven = Pair::Make(key, 7);
    void* pair[] = {&seven};
    EXPECT_TRUE(Managed::UnboxValue<bool>(call(map, pairs, "Contains", 1, pair)));
    System::Object* pairWalker = call(map, Managed::ClassOf<IEnumerable<Pair>>(), "GetEnumerator", 0, nullptr);
    EXPECT_TRUE(Managed::IsSubclassOf(Managed::GetObjectClass(pairWalker), Managed::ClassOf<IEnumerator<Pair>>()));

    // The text and byte lists are typed lists; the record lists are not.
    StringList* texts = Texts({"a", "c"});
    Managed::Class* textList = Managed::ClassOf<IList<System::String*>>();
    EXPECT_EQ(textList->m_Name, "IList`1");
    EXPECT_TRUE(Managed::IsSubclassOf(textList, Managed::ClassOf<ICollection<System::String*>>()));
    EXPECT_TRUE(Managed::IsSubclassOf(Managed::GetObjectClass(texts), textList));
    EXPECT_FALSE(Managed::IsSubclassOf(Managed::GetObjectClass(results), Managed::ClassOf<IList<Leaderboard_Result*>>()));
    // Serves as the index for three calls. Inserting b at 1 turns a, c into a, b, c; reading index
    // 1 gives b and c is found at 2; removing index 1 leaves two texts.
    int32_t one = 1;
    void* insert[] = {&one, S("b")};
    call(texts, textList, "Insert", 2, insert);
    void* at[] = {&one};
    EXPECT_EQ(Managed::ToUtf8(Managed::Cast<System::String>(call(texts, textList, "get_Item", 1, at))), "b");
    void* sought[] = {S("c")};
    EXPECT_EQ(Managed::UnboxValue<int32_t>(call(texts, textList, "IndexOf", 1, sought)), 2);
    call(texts, textList, "RemoveAt", 1, at);
    EXPECT_EQ(Managed::UnboxValue<int32_t>(call(texts, Managed::ClassOf<ICollection<System::String*>>(), "get_Count", 0, nullptr)), 2);
    ByteList* bytes = ByteList::New();
    bytes->Add(7);
    Managed::Class* byteList = Managed::ClassOf<IList<uint8_t>>();
    EXPECT_TRUE(Managed::IsSubclassOf(Managed::GetObjectClass(bytes), byteList));
    // Must be a one-byte variable, because the callee reads its argument from this address as a
    // byte.
    uint8_t seven8 = 7;
    void* byte[] = {&seven8};
    EXPECT_TRUE(Managed::UnboxValue<bool>(call(bytes, Managed::ClassOf<ICollection<uint8_t>>(), "Contains", 1, byte)));
    EXPECT_EQ(Managed::UnboxValue<int32_t>(call(bytes, byteList, "IndexOf", 1, byte)), 0);
}

// Looks at the methods themselves and not just at their results. Three GetEnumerator members and
// two Current members share their names, so a lookup that mixed them up could still give plausible
// elements; comparing the methods and their return types shows it.
TEST_F(Containers, EachEnumerableFormAndEachCurrentIsItsOwnMember)
{
    using namespace System::Collections::Generic;
    using Pair = KeyValuePair<System::String*, int32_t>;
    // Here the check is made on the class that declares the resolved method: if that is still the
    // interface, nothing implements it.
    const auto resolve = [](System::Object* target, Managed::Class* face, const char* name) {
        const Managed::Method* method =
            Managed::GetVirtualMethod(Managed::GetObjectClass(target), Managed::FindMethod(face, name, 0, 0));
        EXPECT_NE(method->m_Class, face) << name << " has no implementation";
        return method;
    };
    const auto call = [&](System::Object* target, Managed::Class* face, const char* name) {
        return Managed::InvokeThrowing(resolve(target, face, name), target, nullptr);
    };
    Managed::Class* plainWalk = Managed::ClassOf<System::Collections::IEnumerator>();
    // The typed GetEnumerator and the two interface forms are three members, each handing out a
    // new enumerator; the typed and the plain Current of one enumerator give the same element,
    // the plain one as an object (an element of a value list boxed) and under the same checks.
    struct Case
    {
        const char* what;
        System::Object* collection;
        Managed::Class* typedWalkable;
        Managed::Class* typedWalk;
        Managed::Class* element;
        std::function<void(System::Object*)> sameElement;
    };
    // Each collection gets exactly one element, so every walk below can expect one successful
    // MoveNext followed by one that returns false.
    ByteList* bytes = ByteList::New();
    bytes->Add(200);
    LeaderboardResults* results = LeaderboardResults::New();
    results->Add(Leaderboard_Result::New());
    IntDict* map = IntDict::New();
    map->Add(S("k"), 7);
    const Case cases[] = {
        {"byte list", bytes, Managed::ClassOf<IEnumerable<uint8_t>>(), Managed::ClassOf<IEnumerator<uint8_t>>(),
         Managed::ClassOf<uint8_t>(), [](System::Object* item) { EXPECT_EQ(Managed::UnboxValue<uint8_t>(item), 200); }},
        {"record list", results, Managed::ClassOf<IEnumerable<Leaderboard_Result*>>(),
         Managed::ClassOf<IEnumerator<Leaderboard_Result*>>(), Managed::ClassOf<Leaderboard_Result>(),
         [](System::Object* item) { EXPECT_EQ(Managed::Cast<Leaderboard_Result>(item)->GetRank(), -1); }},
        {"map", map, Managed::ClassOf<IEnumerable<Pair>>(), Managed::ClassOf<IEnumerator<Pair>>(), Managed::ClassOf<Pair>(),
         [](System::Object* item) {
             const Pair pair = Managed::UnboxValue<Pair>(item);
             EXPECT_EQ(Managed::ToUtf8(pair.m_Key), "k");
             EXPECT_EQ(pair.m_Value, 7);
         }},
    };
    for (const Case& c : cases)
    {
        Managed::Class* klass = Managed::GetObjectClass(c.collection);
        const Managed::Method* own = Managed::FindMethod(klass, "GetEnumerator", 0, 0);
        const Managed::Method* plain = resolve(c.collection, Managed::ClassOf<System::Collections::IEnumerable>(), "GetEnumerator");
        const Managed::Method* typed = resolve(c.collection, c.typedWalkable, "GetEnumerator");
        ASSERT_NE(own, nullptr) << c.what;
        EXPECT_NE(plain, own) << c.what;
        EXPECT_NE(typed, own) << c.what;
        EXPECT_NE(plain, typed) << c.what;
        EXPECT_EQ(plain->m_ReturnType->m_Class, plainWalk) << c.what;
        EXPECT_EQ(typed->m_ReturnType->m_Class, c.typedWalk) << c.what;
        // All three are created before any of them moves. Each must then report that it has not
        // started, so a position shared between enumerators would be noticed when the second one
        // is examined.
        System::Object* walkers[] = {Managed::InvokeThrowing(own, c.collection, nullptr),
                                     Managed::InvokeThrowing(plain, c.collection, nullptr),
                                     Managed::InvokeThrowing(typed, c.collection, nullptr)};
        EXPECT_NE(walkers[0], walkers[1]) << c.what;
        EXPECT_NE(walkers[1], walkers[2]) << c.what;
        for (System::Object* walker : walkers)
        {
            const Managed::Method* typedCurrent = resolve(walker, c.typedWalk, "get_Current");
            const Managed::Method* plainCurrent = resolve(walker, plainWalk, "get_Current");
            EXPECT_NE(typedCurrent, plainCurrent) << c.what;
            EXPECT_EQ(typedCurrent->m_ReturnType->m_Class, c.element) << c.what;
            EXPECT_EQ(plainCurrent->m_ReturnType->m_Class, Managed::ClassOf<System::Object>()) << c.what;
            EXPECT_EQ(Describe(Raised([&] { Managed::InvokeThrowing(plainCurrent, walker, nullptr); })),
                      "System.InvalidOperationException: Enumeration has not started. Call MoveNext.")
                << c.what;
            ASSERT_TRUE(Managed::UnboxValue<bool>(call(walker, plainWalk, "MoveNext"))) << c.what;
            c.sameElement(Managed::InvokeThrowing(typedCurrent, walker, nullptr));
            System::Object* item = Managed::InvokeThrowing(plainCurrent, walker, nullptr);
            // The plain Current is declared to return an object, but that object has the element's
            // own class: a boxed byte or pair for the value types, the record proxy itself for the
            // record list.
            EXPECT_EQ(Managed::GetObjectClass(item), c.element) << c.what;
            c.sameElement(item);
            EXPECT_FALSE(Managed::UnboxValue<bool>(call(walker, plainWalk, "MoveNext"))) << c.what;
        }
    }
}

// The keys are collected when the enumerator is made and the values are looked up during the walk.
// That explains the three results below: a changed value is seen, a changed count stops the walk,
// and a key exchanged for another makes the lookup fail.
TEST_F(Containers, MapEnumerationReadsValuesLiveAndNoticesACountChange)
{
    IntDict* map = IntDict::New();
    map->Add(S("a"), 1);
    map->Add(S("b"), 2);
    IntDictEnumerator* walk = map->GetEnumerator();
    EXPECT_EQ(Describe(Raised([&] { walk->get_Current(); })),
              "System.InvalidOperationException: Enumeration has not started. Call MoveNext.");
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(Managed::ToUtf8(walk->get_Current().m_Key), "a");
    // Changes the value of a key the walk has not reached yet. The count stays the same, so the
    // walk goes on and picks up 20 in place of 2.
    map->set_Item(S("b"), 20);
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current().m_Value, 20);
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_EQ(Managed::GetObjectClass(Raised([&] { walk->get_Current(); }))->m_Name, "InvalidOperationException");

    IntDictEnumerator* grown = map->GetEnumerator();
    map->Add(S("c"), 3);
    EXPECT_FALSE(grown->MoveNext());
    EXPECT_EQ(Managed::GetObjectClass(Raised([&] { grown->Reset(); }))->m_Name, "InvalidOperationException");
    // Dispose puts the walk back at its start without looking at the count; with the count
    // back where it was, the same walk runs again from the first key.
    EXPECT_EQ(Raised([&] { grown->Dispose(); }), nullptr);
    // Back to the two entries the enumerator saw when it was made, so its MoveNext works again.
    map->Remove(S("c"));
    ASSERT_TRUE(grown->MoveNext());
    ASSERT_TRUE(grown->MoveNext());
    // Called with the walk on its second key: the position goes back to before the first one, and
    // the enumerator remains usable afterwards.
    grown->Dispose();
    EXPECT_EQ(Describe(Raised([&] { grown->get_Current(); })),
              "System.InvalidOperationException: Enumeration has not started. Call MoveNext.");
    ASSERT_TRUE(grown->MoveNext());
    EXPECT_EQ(Managed::ToUtf8(grown->get_Current().m_Key), "a");
    map->Add(S("c"), 3);

    // Same count, other keys: the walk reaches the removed key and fails on it.
    IntDictEnumerator* swapped = map->GetEnumerator();
    // The enumerator holds the keys a, b, c. Taking a away and adding d keeps the count at 3, so
    // the count check passes and the very first step looks up the removed a.
    map->Remove(S("a"));
    map->Add(S("d"), 4);
    EXPECT_EQ(Failure([&] { swapped->MoveNext(); }), "ArgumentOutOfRangeException key not found");
    EXPECT_FALSE(IntDict::New()->GetEnumerator()->MoveNext());

    // Only the count and the size seen at creation bound the walk; the key list is read by index.
    IntDictEnumerator* cut = map->GetEnumerator();
    // Swaps in an empty key list while the map still has the three entries seen at creation. The
    // count check passes, the step reads index 0 of the empty list, and the list's own range error
    // comes through.
    cut->m_Keys = System::Collections::Generic::List<System::String*>::New();
    EXPECT_EQ(Failure([&] { cut->MoveNext(); }), "ArgumentOutOfRangeException <none>");
}

// A null text is the way to see which native type an entry point was written for, so a container
// wired to another one's entry point would give itself away here. The comparison is exact, down to
// the blanks inside the angle brackets.
TEST_F(Containers, EveryContainerNamesItsOwnTypesInNullTexts)
{
    struct Case
    {
        std::function<void()> call;
        const char* expected;
    };
    // Null elements name the element type and null lists the whole vector. In maps a null record
    // names the mapped type, and a null source map names the full map with its ordering. Text
    // values are the exception and report a null string. The casts pick the copy constructor, and
    // the indexes are 0, so that null is the only thing wrong with a call.
    const Case cases[] = {
        {[] { Users::New()->AddRange(nullptr); }, "std::vector< bml::User > const & type is null"},
        {[] { UserSocialNetworks::New()->InsertRange(0, nullptr); },
         "std::vector< bml::User::SocialNetwork > const & type is null"},
        {[] { ByteList::New()->AddRange(nullptr); }, "std::vector< unsigned char > const & type is null"},
        {[] { StringList::New()->SetRange(0, nullptr); }, "std::vector< std::string > const & type is null"},
        {[] { UserSocialNetworkProfiles::New()->Add(nullptr); }, "bml::User::SocialNetworkProfile const & type is null"},
        {[] { UserSocialNetworkProfiles::New()->AddRange(nullptr); },
         "std::vector< bml::User::SocialNetworkProfile > const & type is null"},
        {[] { UserAvatarAssets::New()->Insert(0, nullptr); }, "bml::User::AvatarAsset const & type is null"},
        {[] { UserAvatarAssets::New()->AddRange(nullptr); }, "std::vector< bml::User::AvatarAsset > const & type is null"},
        {[] { SocialUsers::Repeat(nullptr, 1); }, "bml::Social::User const & type is null"},
        {[] { SocialUsers::New()->InsertRange(0, nullptr); }, "std::vector< bml::Social::User > const & type is null"},
        {[] { SocialSharingResponses::New()->Add(nullptr); }, "bml::Social::SharingResponse const & type is null"},
        {[] { SocialServices::New()->SetRange(0, nullptr); }, "std::vector< bml::Social::Service > const & type is null"},
        {[] { PaymentBalances::New()->Add(nullptr); }, "bml::Payment::Balance const & type is null"},
        {[] { PaymentVouchers::New()->AddRange(nullptr); }, "std::vector< bml::Payment::Voucher > const & type is null"},
        {[] { PaymentProducts::New()->Add(nullptr); }, "bml::Payment::Product const & type is null"},
        {[] { VariantDict::New()->Add(S("key"), nullptr); },
         "std::map< std::string,bml::Variant >::mapped_type const & type is null"},
        {[] { VariantDict::New(static_cast<VariantDict*>(nullptr)); },
         "std::map< std::string,bml::Variant,std::less< std::string > > const & type is null"},
        {[] { AssetsInfoDict::New()->set_Item(S("key"), nullptr); },
         "std::map< std::string,bml::Assets::Info >::mapped_type const & type is null"},
        {[] { AssetsInfoDict::New(static_cast<AssetsInfoDict*>(nullptr)); },
         "std::map< std::string,bml::Assets::Info,std::less< std::string > > const & type is null"},
        {[] { AppTrackEventDict::New(static_cast<AppTrackEventDict*>(nullptr)); },
         "std::map< enum bml::AppTrack::Event,std::string,std::less< enum bml::AppTrack::Event > > const & type is "
         "null"},
        {[] { AppTrackEventDict::New()->set_Item(AppTrack_Event::Purchase, nullptr); }, "null string"},
        {[] { IntDict::New(static_cast<IntDict*>(nullptr)); },
         "std::map< std::string,int,std::less< std::string > > const & type is null"},
        {[] { FlowParticipants::New()->Add(nullptr); }, "bml::Flow::Participant const & type is null"},
        {[] { FlowParticipants::New()->AddRange(nullptr); }, "std::vector< bml::Flow::Participant > const & type is null"},
        {[] { LeaderboardScores::New()->Insert(0, nullptr); }, "bml::Leaderboard::Score const & type is null"},
        {[] { LeaderboardScores::New()->AddRange(nullptr); },
         "std::vector< bml::Leaderboard::Score > const & type is null"},
        {[] { LeaderboardResults::New()->Add(nullptr); }, "bml::Leaderboard::Result const & type is null"},
        {[] { LeaderboardResults::New()->SetRange(0, nullptr); },
         "std::vector< bml::Leaderboard::Result > const & type is null"},
        {[] { Messages::Repeat(nullptr, 1); }, "bml::Message const & type is null"},
        {[] { Messages::New()->AddRange(nullptr); }, "std::vector< bml::Message > const & type is null"},
        {[] { MessagingFetchRequests::New()->Add(nullptr); }, "bml::Messaging::FetchRequest const & type is null"},
        {[] { MessagingFetchRequests::New()->InsertRange(0, nullptr); },
         "std::vector< bml::Messaging::FetchRequest > const & type is null"},
        {[] { MessagingFetchResponses::New()->Add(nullptr); }, "bml::Messaging::FetchResponse const & type is null"},
        {[] { MessagingFetchResponses::New()->AddRange(nullptr); },
         "std::vector< bml::Messaging::FetchResponse > const & type is null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(Raised(c.call)), std::string("System.ArgumentNullException: ") + c.expected);
}

// Wraps vectors that the test itself owns, the way records owned elsewhere are shown to managed
// code. The proxies may be disposed or dropped in any order, but the vectors have to outlive every
// view taken from them.
TEST_F(Containers, BorrowedListsViewTheSdksRecords)
{
    std::vector<bml::Payment::Balance> balances{bml::Payment::Balance("EUR", 2.0f), bml::Payment::Balance("GEM", 7.0f)};
    PaymentBalances* view = PaymentBalances::Wrap(&balances, false);
    EXPECT_EQ(Managed::ToUtf8(view->get_Item(1)->GetCurrency()), "GEM");
    // Made while the view is still open and read after it has been disposed, so the copy cannot
    // depend on the list proxy.
    Payment_Balance* copy = view->getitemcopy(0);
    view->Dispose();
    ASSERT_EQ(balances.size(), 2u);
    EXPECT_EQ(copy->GetAmount(), 2);
    copy->Dispose();

    // Elements of a derived record class reach their base part at its own address.
    std::vector<bml::Social::SharingResponse> responses(1);
    responses[0].socialNetworkMessage = "posted";
    responses[0].sharedPostId = "p-9";
    // The list proxy is a temporary that nobody keeps. The element proxy points into the local
    // vector and not into the list proxy, so it remains valid as long as the vector does.
    Social_SharingResponse* response = SocialSharingResponses::Wrap(&responses, false)->get_Item(0);
    EXPECT_EQ(Managed::ToUtf8(response->get_SocialNetworkMessage()), "posted");
    EXPECT_EQ(Managed::ToUtf8(response->get_SharedPostId()), "p-9");

    SocialServices* services = SocialServices::New();
    services->Add(Social_Service::KakaoTalk);
    EXPECT_EQ(services->get_Item(0), Social_Service::KakaoTalk);
    EXPECT_EQ(static_cast<std::vector<bml::Social::Service>*>(SocialServices::getCPtr(services))->at(0),
              bml::Social::KakaoTalk);
}

// Follows one record in both directions: Add copies it in, so later changes to the original are
// not seen, while get_Item hands out a proxy for the stored record itself, so changes made through
// it reach the map.
TEST_F(Containers, RecordMapValuesAreViewsIntoTheMap)
{
    AssetsInfoDict* infos = AssetsInfoDict::New();
    Assets_Info* info = Assets_Info::New();
    info->set_Hash(S("abc"));
    infos->Add(S("level-1"), info);
    info->set_Hash(S("changed after the copy"));
    Assets_Info* stored = infos->get_Item(S("level-1"));
    EXPECT_FALSE(stored->swigCMemOwn);
    EXPECT_EQ(Managed::ToUtf8(stored->get_Hash()), "abc");
    stored->set_Size(42);
    auto& native = *static_cast<std::map<std::string, bml::Assets::Info>*>(AssetsInfoDict::getCPtr(infos));
    // The subscript of a std::map would create a missing entry, but this key was added above, so
    // it only reads here.
    EXPECT_EQ(native["level-1"].size, 42);
    // A later write under the key shows through the view it handed out.
    Assets_Info* replacement = Assets_Info::New();
    replacement->set_Hash(S("replaced"));
    // Assigns over the stored record and does not replace the map entry, so the address held by
    // the earlier view remains good. The whole record is assigned: the size of 42 written through
    // the view is gone and reads 0 again.
    infos->set_Item(S("level-1"), replacement);
    EXPECT_EQ(Managed::ToUtf8(stored->get_Hash()), "replaced");
    EXPECT_EQ(stored->get_Size(), 0);
    // The hash property is the native record's hash, not one of its other texts.
    EXPECT_EQ("replaced", native["level-1"].hash);
    EXPECT_EQ("", native["level-1"].url);
    EXPECT_EQ(Managed::GetObjectClass(Raised([&] { infos->Add(S("level-1"), info); }))->m_Name,
              "ArgumentOutOfRangeException");
}

} // namespace
} // namespace BindingTest
