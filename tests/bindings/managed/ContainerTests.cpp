// The list and map proxies over native containers: index, count and range checks with
// their exception kinds and parameter names, copies made before a container is its own
// source, element proxies that refer into the container, enumeration that notices a
// changed count, and map keys in UTF-8 byte order.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/BmlEntryPoints.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/User.h"
#include "source/talmor/payment/Payment.h"
#include "source/talmor/storage/Assets.h"

#include <functional>
#include <string>
#include <vector>

using namespace Bml;

namespace BindingTest
{
namespace
{
class Containers : public BindingFixture
{
protected:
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
        Users* list = Users::New();
        for (const auto& [accountId, nickName] : users)
            static_cast<std::vector<bml::User>*>(Users::getCPtr(list))->emplace_back(accountId, nickName);
        return list;
    }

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

TEST_F(Containers, ListChecksIndexesCountsAndRanges)
{
    StringList* list = Texts({"a", "b", "c"});
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* expected;
    };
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(Failure(c.call), c.expected) << c.what;
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Describe(Raised([&] { list->GetRange(4, 0); })), "System.ArgumentException: invalid range");

    EXPECT_EQ(list->GetRange(3, 0)->get_Count(), 0);
    list->SetRange(1, Texts({"x", "y"}));
    list->Insert(3, S("end"));
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "x", "y", "end"}));
    EXPECT_EQ(StringList::Repeat(S("r"), 0)->get_Count(), 0);
    EXPECT_EQ(Contents(StringList::Repeat(S("r"), 2)), (std::vector<std::string>{"r", "r"}));
}

TEST_F(Containers, ListTakesItsOwnElementsAsTheyWereWhenTheCallBegan)
{
    StringList* list = Texts({"a", "b", "c"});
    list->AddRange(list);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    StringList* small = Texts({"1", "2", "3"});
    small->InsertRange(1, small);
    EXPECT_EQ(Contents(small), (std::vector<std::string>{"1", "1", "2", "3", "2", "3"}));
    small->Reverse(1, 3);
    EXPECT_EQ(Contents(small), (std::vector<std::string>{"1", "3", "2", "1", "2", "3"}));
    EXPECT_EQ(small->IndexOf(S("2")), 2);
    EXPECT_EQ(small->LastIndexOf(S("2")), 4);
    EXPECT_EQ(small->IndexOf(S("9")), -1);
    EXPECT_TRUE(small->Remove(S("3")));
    EXPECT_FALSE(small->Contains(S("9")));
    EXPECT_EQ(Contents(small), (std::vector<std::string>{"1", "2", "1", "2", "3"}));
    const int32_t capacity = small->get_Capacity();
    small->Clear();
    EXPECT_EQ(small->get_Count(), 0);
    EXPECT_EQ(small->get_Capacity(), capacity);
}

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
    list->CopyTo(array);
    list->Clear();
    EXPECT_EQ(Managed::ToUtf8((*array)[2]), "c");

    Users* users = NativeUsers({{"id", "name"}});
    auto* records = Managed::Array<User*>::New(1);
    users->CopyTo(records);
    users->Dispose();
    ASSERT_TRUE((*records)[0]->swigCMemOwn);
    EXPECT_EQ(Managed::ToUtf8((*records)[0]->GetName(bml::User::Account)), "name");
}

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
    mixed->Add(Managed::Box(Managed::ClassOf<int32_t>(), &number));
    EXPECT_EQ(Failure([&] { StringList::New(mixed); }), "InvalidCastException <none>");
    EXPECT_EQ(Failure([&] { StringList::New(static_cast<Objects*>(nullptr)); }), "ArgumentNullException collection");
    EXPECT_EQ(UserSocialNetworks::New(mixed)->get_Item(0), 4);
    Objects* users = Objects::New();
    users->Add(NativeUsers({{"id", "name"}})->get_Item(0));
    EXPECT_EQ(Managed::ToUtf8(Users::New(users)->get_Item(0)->GetAccountId()), "id");
}

TEST_F(Containers, ByteListKeepsTheLowEightBits)
{
    ByteList* bytes = ByteList::New();
    bytes->Add(static_cast<uint8_t>(0x1ff));
    bytes->Add(0);
    EXPECT_EQ(bytes->get_Item(0), 0xff);
    EXPECT_EQ(bytes->IndexOf(0), 1);
    EXPECT_EQ(BmlPINVOKE::ByteList_getitem(ByteList::getCPtr(bytes), 0), 255);
}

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
    EXPECT_EQ(static_cast<std::vector<bml::User>*>(Users::getCPtr(users))->at(0).avatarAssets.size(), 1u);
    EXPECT_EQ(copy->GetAvatarAssets()->get_Count(), 0);
    view->Dispose();
    EXPECT_EQ(Managed::ToUtf8(users->get_Item(0)->GetAccountId()), "id-1");
    copy->Dispose();
    EXPECT_EQ(Describe(Raised([&] { users->Add(nullptr); })), "System.ArgumentNullException: bml::User const & type is null");

    UserSocialNetworks* networks = UserSocialNetworks::New();
    networks->Add(bml::User::Weibo);
    EXPECT_EQ(networks->get_Item(0), bml::User::Weibo);
}

TEST_F(Containers, EnumerationNoticesAChangedCountOnly)
{
    StringList* list = Texts({"a", "b"});
    StringListEnumerator* walk = list->GetEnumerator();
    EXPECT_EQ(Describe(Raised([&] { walk->get_Current(); })),
              "System.InvalidOperationException: Enumeration has not started. Call MoveNext.");
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(Managed::ToUtf8(walk->get_Current()), "a");
    list->set_Item(1, S("B"));
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(Managed::ToUtf8(walk->get_Current()), "B");
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_NE(Raised([&] { walk->get_Current(); }), nullptr);

    StringListEnumerator* changed = list->GetEnumerator();
    list->Add(S("c"));
    EXPECT_FALSE(changed->MoveNext());
    EXPECT_EQ(Managed::GetObjectClass(Raised([&] { changed->Reset(); }))->m_Name, "InvalidOperationException");
    EXPECT_FALSE(StringList::New()->GetEnumerator()->MoveNext());
}

TEST_F(Containers, MapKeysFollowUtf8ByteOrder)
{
    IntDict* map = IntDict::New();
    for (const char* key : {"b", "a", "B", "é", ""})
        map->Add(S(key), 1);
    auto* keys = map->get_Keys();
    std::vector<std::string> order;
    for (int32_t i = 0; i < keys->get_Count(); ++i)
        order.push_back(Managed::ToUtf8(keys->Get(i)));
    EXPECT_EQ(order, (std::vector<std::string>{"", "B", "a", "b", "é"}));
    EXPECT_EQ(IntDict::New()->get_Keys()->get_Count(), 0);
}

TEST_F(Containers, MapReportsMissingAndDuplicateKeys)
{
    IntDict* map = IntDict::New();
    EXPECT_TRUE(map->empty());
    map->Add(S("zero"), 0);
    map->Add(S("one"), 1);
    EXPECT_EQ(Failure([&] { map->Add(S("one"), 9); }), "ArgumentOutOfRangeException key already exists");
    EXPECT_EQ(map->get_Item(S("one")), 1);
    map->set_Item(S("one"), 11);
    EXPECT_EQ(map->get_Item(S("one")), 11);
    EXPECT_EQ(map->get_Item(S("zero")), 0);
    EXPECT_EQ(Failure([&] { map->get_Item(S("two")); }), "ArgumentOutOfRangeException key not found");
    int32_t value = 5;
    EXPECT_FALSE(map->TryGetValue(S("two"), value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(map->TryGetValue(S("one"), value));
    EXPECT_EQ(value, 11);
    EXPECT_FALSE(map->Remove(S("two")));
    EXPECT_EQ(Failure([&] { map->ContainsKey(nullptr); }), "ArgumentNullException <none>");
    EXPECT_EQ(map->get_Count(), 2);
    auto* values = map->get_Values();
    EXPECT_EQ(values->get_Count(), 2);
    EXPECT_EQ(values->Get(0), 11);

    StringDict* texts = StringDict::New();
    texts->set_Item(S("k"), S("v"));
    StringDict* copy = StringDict::New(texts);
    texts->Clear();
    EXPECT_EQ(Managed::ToUtf8(copy->get_Item(S("k"))), "v");
    EXPECT_EQ(Failure([&] { texts->set_Item(S("k"), nullptr); }), "ArgumentNullException <none>");
    EXPECT_EQ(texts->get_Count(), 0);
}

TEST_F(Containers, EventKeyedMapOrdersByEventAndNeverFailsOnItsKeys)
{
    AppTrackEventDict* tokens = AppTrackEventDict::New();
    for (int32_t event : {7, -1, 0, 3})
        tokens->Add(event, S(("t" + std::to_string(event)).c_str()));
    auto* keys = tokens->get_Keys();
    std::vector<int32_t> order;
    for (int32_t i = 0; i < keys->get_Count(); ++i)
        order.push_back(keys->Get(i));
    EXPECT_EQ(order, (std::vector<int32_t>{-1, 0, 3, 7}));
    EXPECT_EQ(Failure([&] { tokens->get_Item(5); }), "ArgumentOutOfRangeException key not found");
    EXPECT_EQ(Failure([&] { tokens->Add(3, S("again")); }), "ArgumentOutOfRangeException key already exists");
    EXPECT_EQ(Managed::ToUtf8(tokens->get_Item(3)), "t3");
    EXPECT_FALSE(tokens->ContainsKey(5));
    EXPECT_FALSE(tokens->Remove(5));
    EXPECT_TRUE(tokens->Remove(0));
    EXPECT_EQ(tokens->get_Count(), 3);
    AppTrackEventDict* copy = AppTrackEventDict::New(tokens);
    tokens->Clear();
    EXPECT_EQ(Managed::ToUtf8(copy->get_Item(7)), "t7");
}

TEST_F(Containers, KeyWalkStopsAtTheEndOfTheMap)
{
    IntDict* map = IntDict::New();
    map->Add(S("only"), 1);
    void* walk = BmlPINVOKE::IntDict_create_iterator_begin(IntDict::getCPtr(map));
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::IntDict_get_next_key(IntDict::getCPtr(map), walk)), "only");
    EXPECT_EQ(BmlPINVOKE::IntDict_get_next_key(IntDict::getCPtr(map), walk), nullptr);
    EXPECT_EQ(ParamNameOf(SWIGPendingException::Retrieve()), "iterator");
    BmlPINVOKE::IntDict_destroy_iterator(IntDict::getCPtr(map), walk);
    BmlPINVOKE::IntDict_destroy_iterator(IntDict::getCPtr(map), nullptr);
    BmlPINVOKE::delete_IntDict(nullptr);
}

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
    };
    for (const Case& c : cases)
        EXPECT_EQ(Failure(c.call), c.expected) << c.what;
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

TEST_F(Containers, ListsAndMapsWalkThroughTheRuntimesCollectionInterfaces)
{
    // As any managed caller enumerates: IEnumerable.GetEnumerator, then IEnumerator.MoveNext and
    // get_Current, each the class's own method for the interface's.
    const auto call = [](System::Object* target, Managed::Class* face, const char* name) {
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
    const auto pair = Managed::UnboxValue<System::Collections::Generic::KeyValuePair<System::String*, int32_t>>(pairs[0]);
    EXPECT_EQ(Managed::ToUtf8(pair.m_Key), "k");
    EXPECT_EQ(pair.m_Value, 7);
}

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
    map->set_Item(S("b"), 20);
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current().m_Value, 20);
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_EQ(Managed::GetObjectClass(Raised([&] { walk->get_Current(); }))->m_Name, "InvalidOperationException");

    IntDictEnumerator* grown = map->GetEnumerator();
    map->Add(S("c"), 3);
    EXPECT_FALSE(grown->MoveNext());
    EXPECT_EQ(Managed::GetObjectClass(Raised([&] { grown->Reset(); }))->m_Name, "InvalidOperationException");

    // Same count, other keys: the walk reaches the removed key and fails on it.
    IntDictEnumerator* swapped = map->GetEnumerator();
    map->Remove(S("a"));
    map->Add(S("d"), 4);
    EXPECT_EQ(Failure([&] { swapped->MoveNext(); }), "ArgumentOutOfRangeException key not found");
    EXPECT_FALSE(IntDict::New()->GetEnumerator()->MoveNext());
}

TEST_F(Containers, EveryContainerNamesItsOwnTypesInNullTexts)
{
    struct Case
    {
        std::function<void()> call;
        const char* expected;
    };
    const Case cases[] = {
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
        {[] { AppTrackEventDict::New()->set_Item(0, nullptr); }, "null string"},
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

TEST_F(Containers, BorrowedListsViewTheSdksRecords)
{
    std::vector<bml::Payment::Balance> balances{bml::Payment::Balance("EUR", 2.0f), bml::Payment::Balance("GEM", 7.0f)};
    PaymentBalances* view = PaymentBalances::Wrap(&balances, false);
    EXPECT_EQ(Managed::ToUtf8(view->get_Item(1)->GetCurrency()), "GEM");
    Payment_Balance* copy = view->getitemcopy(0);
    view->Dispose();
    ASSERT_EQ(balances.size(), 2u);
    EXPECT_EQ(copy->GetAmount(), 2);
    copy->Dispose();

    // Elements of a derived record class reach their base part at its own address.
    std::vector<bml::Social::SharingResponse> responses(1);
    responses[0].socialNetworkMessage = "posted";
    responses[0].sharedPostId = "p-9";
    Social_SharingResponse* response = SocialSharingResponses::Wrap(&responses, false)->get_Item(0);
    EXPECT_EQ(Managed::ToUtf8(response->get_SocialNetworkMessage()), "posted");
    EXPECT_EQ(Managed::ToUtf8(response->get_SharedPostId()), "p-9");

    SocialServices* services = SocialServices::New();
    services->Add(bml::Social::KakaoTalk);
    EXPECT_EQ(services->get_Item(0), bml::Social::KakaoTalk);
}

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
    EXPECT_EQ(native["level-1"].size, 42);
    EXPECT_EQ(Managed::GetObjectClass(Raised([&] { infos->Add(S("level-1"), info); }))->m_Name,
              "ArgumentOutOfRangeException");
}

} // namespace
} // namespace BindingTest
