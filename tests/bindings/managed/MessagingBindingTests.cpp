// The messaging values through the binding: messages and their time stamps narrowed to the
// SDK's 32 bits, metadata lent from the message, actor handles, permissions, fetch requests
// and responses, and the SDK's refusals as managed exceptions.

#include "tests/bindings/managed/BindingFixture.h"

#include "source/talmor/messaging/Messaging.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Counts the deletions of notification service records.
static std::atomic<int> s_ServiceInfoDeletes{0};
// The __wrap_ and __real_ prefixes are those of the linker's --wrap option: calls to the plain
// symbol from other objects land in the __wrap_ function, and __real_ names the original
// definition. Both declarations need C linkage and the original's signature, and the link needs
// the option for this symbol, or the __real_ reference stays unresolved.
extern "C" void __real_CSharp_delete_Notifications_ServiceInfo(void* self);
extern "C" void __wrap_CSharp_delete_Notifications_ServiceInfo(void* self)
{
    // Nothing resets this count between tests, so a test reads it first and compares the
    // difference. It counts calls to the deleter, whatever pointer they carry.
    s_ServiceInfoDeletes += 1;
    __real_CSharp_delete_Notifications_ServiceInfo(self);
}

// Counts the deletions of messages.
static std::atomic<int> s_MessageDeletes{0};
// Wrapped in the same way as the service record's deleter above, so this symbol needs its own
// --wrap entry at link time.
extern "C" void __real_CSharp_delete_Message(void* self);
extern "C" void __wrap_CSharp_delete_Message(void* self)
{
    s_MessageDeletes += 1;
    // The call must be forwarded, or each message a test disposes would leak.
    __real_CSharp_delete_Message(self);
}

namespace BindingTest
{
namespace
{
using Bml::Message;

using MessagingValues = BindingFixture;

// The parts of this test build on one another: the copy is made from plain before plain gets its
// id, and the deletion checks at the end follow those same two objects.
TEST_F(MessagingValues, MessagesKeepTheirTextsAndNarrowTheirTimeStamps)
{
    Bml::StringDict* metadata = Bml::StringDict::New();
    metadata->Add(S("kind"), S("gift"));
    // Narrowing keeps the low 32 bits and does not clamp: 2^32 + 5 is 4294967301, whose low half
    // is 5. Small negative values survive because their low half is the same number in 32-bit
    // two's complement, so -7 stays -7.
    const std::pair<int64_t, int64_t> stamps[] = {{(int64_t{1} << 32) + 5, 5}, {-1, -1}, {-7, -7}};
    for (const auto& [given, kept] : stamps)
    {
        // The texts go in as class, id, cursor, sender, from and content. All six differ, so two
        // swapped arguments would fail the reads below.
        Message* message =
            Message::New(S("note"), S("m1"), S("c9"), S("sender"), S("u-a"), S("hello"), given, metadata);
        EXPECT_EQ(message->GetTimestamp(), kept) << given;
        EXPECT_EQ(Managed::ToUtf8(message->GetClass()), "note");
        EXPECT_EQ(Managed::ToUtf8(message->GetCursor()), "c9");
        EXPECT_EQ(Managed::ToUtf8(message->GetFrom()), "u-a");
        EXPECT_EQ(Managed::ToUtf8(message->GetId()), "m1");
        EXPECT_EQ(Managed::ToUtf8(message->GetSender()), "sender");
        EXPECT_EQ(Managed::ToUtf8(message->GetContent()), "hello");
        EXPECT_EQ(Managed::ToUtf8(message->GetMetadataValue(S("kind"))), "gift");
        EXPECT_EQ(Managed::ToUtf8(message->GetMetadataValue(S("absent"))), "") << "an absent key reads empty";
        message->Dispose();
    }
    // One dictionary served all three messages. The second and third still read "gift" after an
    // earlier message was disposed, so a message's Dispose leaves the caller's dictionary alone.
    metadata->Dispose();

    // A message made empty holds empty texts, time 0 and no metadata.
    Message* blank = Message::New();
    // Six empty texts joined by five bars: a text that is not empty shows up between its own bars,
    // which tells which member held it.
    EXPECT_EQ(Managed::ToUtf8(blank->GetClass()) + "|" + Managed::ToUtf8(blank->GetId()) + "|" +
                  Managed::ToUtf8(blank->GetCursor()) + "|" + Managed::ToUtf8(blank->GetSender()) + "|" +
                  Managed::ToUtf8(blank->GetFrom()) + "|" + Managed::ToUtf8(blank->GetContent()),
              "|||||");
    EXPECT_EQ(blank->GetTimestamp(), 0);
    EXPECT_EQ(blank->GetMetadata()->get_Count(), 0);
    blank->Dispose();

    // The metadata map is the message's own: a value added through one view shows in the others.
    Message* plain = Message::New(S("hi"));
    Bml::StringDict* first = plain->GetMetadata();
    Bml::StringDict* second = plain->GetMetadata();
    EXPECT_NE(first, second) << "each read is a view of its own";
    first->Add(S("seen"), S("yes"));
    EXPECT_EQ(Managed::ToUtf8(second->get_Item(S("seen"))), "yes");
    first->Dispose();
    EXPECT_EQ(Managed::ToUtf8(plain->GetMetadataValue(S("seen"))), "yes") << "a borrowed view's Dispose keeps the map";
    EXPECT_EQ(Managed::ToUtf8(second->get_Item(S("seen"))), "yes") << "the other view outlives the first's Dispose";
    Message* copy = Message::New(plain);
    plain->SetId(S("m7"));
    EXPECT_EQ(Managed::ToUtf8(copy->GetId()), "") << "copies are deep";
    EXPECT_EQ(Managed::ToUtf8(copy->GetContent()), "hi");
    // Taken here because the messages disposed above have already raised the count. From this
    // base, plain adds one, the borrowed proxy none and copy one more.
    const int deletes = s_MessageDeletes;
    plain->Dispose();
    plain->Dispose();
    EXPECT_EQ(s_MessageDeletes - deletes, 1) << "the second Dispose deletes nothing";
    // A proxy of a message owned elsewhere deletes nothing; the owner deletes it once.
    Message* borrowed = Message::Wrap(Message::getCPtr(copy), false);
    borrowed->Dispose();
    EXPECT_EQ(s_MessageDeletes - deletes, 1);
    copy->Dispose();
    EXPECT_EQ(s_MessageDeletes - deletes, 2);

    // The cast picks the overload: a bare nullptr would fit both the text and the copying form and
    // be ambiguous.
    EXPECT_EQ(Describe(Raised([] { Message::New(static_cast<System::String*>(nullptr)); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([] { Message::New(static_cast<Message*>(nullptr)); })),
              "System.ArgumentNullException: bml::Message const & type is null");
    // An empty text is not null, so it passes the binding's check and is refused by the SDK
    // itself, which arrives as SystemException and not as ArgumentNullException.
    EXPECT_EQ(Describe(Raised([] { Message::New(S("")); })),
              "System.SystemException: Message::Message: Invalid 'content' argument.");
    EXPECT_EQ(Describe(Raised([] { Message::New(S("c"), S("i"), S("c"), nullptr, S("f"), S("x"), 0, nullptr); })),
              "System.ArgumentNullException: null string")
        << "the fourth text is refused before the map is looked at";
    // With all the texts given, the null map is the first thing left to refuse.
    EXPECT_EQ(Describe(Raised([] { Message::New(S("c"), S("i"), S("c"), S("s"), S("f"), S("x"), 0, nullptr); })),
              "System.ArgumentNullException: std::map< std::string,std::string,std::less< std::string > > const & "
              "type is null");

    // The members of a message that take a text refuse null themselves; the message keeps its id.
    Message* kept = Message::New(S("kept"));
    // Gives the message an id that is not empty, so that the read after the refusals can tell a
    // kept id from a cleared one.
    kept->SetId(S("m1"));
    // The calls capture kept by reference and must run before it is disposed.
    const std::pair<const char*, std::function<void()>> nullTexts[] = {
        {"metadata key", [&] { kept->GetMetadataValue(nullptr); }},
        {"id", [&] { kept->SetId(nullptr); }},
    };
    for (const auto& [what, call] : nullTexts)
    {
        EXPECT_EQ(Describe(Raised(call)), "System.ArgumentNullException: null string") << what;
        // A refusal must leave nothing pending once it is thrown, or a later call that did nothing
        // wrong would raise it.
        EXPECT_FALSE(Bml::SWIGPendingException::get_Pending()) << what;
    }
    EXPECT_EQ(Managed::ToUtf8(kept->GetId()), "m1");
    kept->Dispose();
}

// The objects here are shared by later steps, so order matters: user's id goes from empty to
// "acct" to "other", and permissions ends its own checks holding "a" as 2, which the description
// and the copies then read.
TEST_F(MessagingValues, HandlesPermissionsAndFetchRecords)
{
    Bml::Messaging_ActorHandle* user = Bml::Messaging_ActorHandle::New(S("u"));
    EXPECT_EQ(Managed::ToUtf8(user->GetActorType()), "u");
    EXPECT_EQ(Managed::ToUtf8(user->GetId()), "");
    Bml::Messaging_FetchRequest* request = Bml::Messaging_FetchRequest::New(user, S("c1"), static_cast<Bml::Messaging_FetchDirection>(2), 10);
    // The id is set after the request was built, so the empty id read next can only come from a
    // copy taken at construction.
    user->SetId(S("acct"));
    EXPECT_EQ(Managed::ToUtf8(request->GetActor()->GetId()), "") << "the request keeps its own handle";
    EXPECT_EQ(static_cast<int32_t>(request->GetDirection()), 2) << "kept as given";
    EXPECT_EQ(request->GetAmount(), 10u);
    EXPECT_EQ(Managed::ToUtf8(request->GetCursor()), "c1");
    // Handle and cursor are both null, and the handle is the one reported: it is checked first.
    EXPECT_EQ(Describe(Raised([] { Bml::Messaging_FetchRequest::New(nullptr, nullptr, Bml::Messaging_FetchDirection::FetchForward, 0); })),
              "System.ArgumentNullException: bml::Messaging::ActorHandle const & type is null");

    Bml::Messaging_ActorPermissions* permissions = Bml::Messaging_ActorPermissions::New();
    // The map is the object's own, seen as an integer dictionary: a view taken first shows
    // every later change.
    Bml::IntDict* view = permissions->GetPermissions();
    permissions->SetPermission(S("a"), 1);
    // Setting a permission for an account already listed changes nothing and raises nothing. To
    // change one, remove it first, as the next steps do: 1 is kept over 3, then removed, then 2 is
    // accepted.
    permissions->SetPermission(S("a"), 3);
    EXPECT_EQ(view->get_Item(S("a")), 1) << "the first permission stays";
    permissions->RemovePermission(S("a"));
    // Removing an account that is not listed is no error, unlike the empty account id refused
    // further down.
    permissions->RemovePermission(S("nobody"));
    EXPECT_EQ(view->get_Count(), 0);
    permissions->SetPermission(S("a"), 2);
    EXPECT_EQ(view->get_Item(S("a")), 2);
    EXPECT_EQ(Bml::IntDict::getCPtr(permissions->GetPermissions()), Bml::IntDict::getCPtr(view));
    // The view's values are read from and written into the record's map.
    const auto& native = static_cast<const bml::Messaging::ActorPermissions*>(
                             Bml::Messaging_ActorPermissions::getCPtr(permissions))->getPermissions();
    // native is a reference to the map itself, so it sees this entry without being fetched again.
    // The plain 3 is read there as PermissionReadWrite.
    view->Add(S("b"), 3);
    EXPECT_EQ(native.at("b"), bml::Messaging::PermissionType::PermissionReadWrite);
    System::Collections::Generic::List<int32_t>* values = view->get_Values();
    // An assertion that stops the test, because the two reads by index need both entries. They
    // come back in key order, "a" then "b".
    ASSERT_EQ(values->get_Count(), 2);
    EXPECT_EQ(values->Get(0), 2);
    EXPECT_EQ(values->Get(1), 3);
    // The dictionary refuses a key it already has, where SetPermission quietly keeps the old
    // value.
    EXPECT_EQ(Describe(Raised([&] { view->Add(S("b"), 0); })),
              "System.ArgumentOutOfRangeException: Argument is out of range.");
    EXPECT_EQ(Describe(Raised([&] { view->get_Item(S("nobody")); })),
              "System.ArgumentOutOfRangeException: Argument is out of range.");
    EXPECT_TRUE(view->Remove(S("b")));
    view->Dispose();
    EXPECT_EQ(permissions->GetPermissions()->get_Item(S("a")), 2) << "the view owned nothing";
    // The SDK's refusals arrive as managed exceptions.
    EXPECT_EQ(Describe(Raised([&] { permissions->SetPermission(S("b"), -1); })),
              "System.SystemException: ActorPermission::setPermission: Invalid 'permissions' parameter.");
    // The empty account id is refused by the SDK and not by the binding's null check, hence
    // SystemException.
    EXPECT_EQ(Describe(Raised([&] { permissions->SetPermission(S(""), 1); })),
              "System.SystemException: ActorPermission::setPermission: Invalid 'accountId' parameter.");
    EXPECT_EQ(Describe(Raised([&] { permissions->RemovePermission(S("")); })),
              "System.SystemException: ActorPermission::removePermission: Invalid 'accountId' parameter.");

    Bml::StringDict* relations = Bml::StringDict::New();
    // The two maps differ in both key and value, so reading one in place of the other would fail.
    relations->Add(S("team"), S("owner-1"));
    Bml::StringDict* properties = Bml::StringDict::New();
    properties->Add(S("colour"), S("red"));
    // The arguments are owner, relations, properties, permissions, metadata and entity size.
    Bml::Messaging_ActorInfo* info =
        Bml::Messaging_ActorInfo::New(S("owner-1"), relations, properties, permissions, S("meta"), 12);
    EXPECT_EQ(info->GetPermissions()->GetPermissions()->get_Item(S("a")), 2);
    EXPECT_EQ(Managed::ToUtf8(info->GetOwnerAccountId()), "owner-1");
    EXPECT_EQ(Managed::ToUtf8(info->GetMetadata()), "meta");
    EXPECT_EQ(info->GetEntitySize(), 12);
    // Relations and properties are two maps, each read through its own member.
    ASSERT_EQ(info->GetRelations()->get_Count(), 1);
    ASSERT_EQ(info->GetProperties()->get_Count(), 1);
    EXPECT_EQ(Managed::ToUtf8(info->GetRelations()->get_Item(S("team"))), "owner-1");
    EXPECT_EQ(Managed::ToUtf8(info->GetProperties()->get_Item(S("colour"))), "red");
    // Disposed before the description is copied and read again, so "red" must come from the
    // description's own map.
    properties->Dispose();
    // Copies of a description and of permissions are deep; a new description is empty.
    Bml::Messaging_ActorInfo* infoCopy = Bml::Messaging_ActorInfo::New(info);
    Bml::Messaging_ActorPermissions* permissionsCopy = Bml::Messaging_ActorPermissions::New(permissions);
    // Changes the source after the copy was made, so a shared map would show "late" in the copy.
    permissions->SetPermission(S("late"), 1);
    EXPECT_FALSE(permissionsCopy->GetPermissions()->ContainsKey(S("late")));
    EXPECT_EQ(permissionsCopy->GetPermissions()->get_Item(S("a")), 2);
    EXPECT_EQ(Managed::ToUtf8(infoCopy->GetOwnerAccountId()), "owner-1");
    EXPECT_EQ(Managed::ToUtf8(infoCopy->GetProperties()->get_Item(S("colour"))), "red");
    EXPECT_EQ(infoCopy->GetEntitySize(), 12);
    EXPECT_NE(Bml::Messaging_ActorInfo::getCPtr(infoCopy), Bml::Messaging_ActorInfo::getCPtr(info));
    infoCopy->Dispose();
    permissionsCopy->Dispose();
    EXPECT_EQ(Managed::ToUtf8(info->GetMetadata()), "meta") << "the copy's Dispose leaves the source";
    Bml::Messaging_ActorInfo* blank = Bml::Messaging_ActorInfo::New();
    EXPECT_EQ(Managed::ToUtf8(blank->GetOwnerAccountId()) + Managed::ToUtf8(blank->GetMetadata()), "");
    // Counts cannot be negative, so a sum of 0 means all three maps are empty.
    EXPECT_EQ(blank->GetRelations()->get_Count() + blank->GetProperties()->get_Count() +
                  blank->GetPermissions()->GetPermissions()->get_Count(),
              0);
    EXPECT_EQ(blank->GetEntitySize(), 0);
    blank->Dispose();
    EXPECT_EQ(Describe(Raised([] { Bml::Messaging_ActorInfo::New(static_cast<Bml::Messaging_ActorInfo*>(nullptr)); })),
              "System.ArgumentNullException: bml::Messaging::ActorInfo const & type is null");
    // The permissions are the description's own: disposing their proxy leaves them.
    info->GetPermissions()->Dispose();
    EXPECT_EQ(info->GetPermissions()->GetPermissions()->get_Item(S("a")), 2);

    Bml::Messages* none = Bml::Messages::New();
    // Made after user got its id, so its handle reads "acct" and not the empty id that the request
    // holds.
    Bml::Messaging_FetchResponse* response = Bml::Messaging_FetchResponse::New(user, none, S("c7"));
    EXPECT_EQ(response->GetMessages()->get_Count(), 0);
    // Each read is a new proxy over the response's one list.
    Bml::Messages* firstRead = response->GetMessages();
    Bml::Messages* secondRead = response->GetMessages();
    EXPECT_NE(firstRead, secondRead);
    EXPECT_EQ(Bml::Messages::getCPtr(firstRead), Bml::Messages::getCPtr(secondRead));
    firstRead->Dispose();
    EXPECT_EQ(secondRead->get_Count(), 0) << "a borrowed list's Dispose leaves the response's";
    EXPECT_EQ(Managed::ToUtf8(response->GetCursor()), "c7");
    EXPECT_EQ(Managed::ToUtf8(response->GetActor()->GetId()), "acct");
    // A copied handle and one made from both texts are handles of their own.
    Bml::Messaging_ActorHandle* copied = Bml::Messaging_ActorHandle::New(user);
    Bml::Messaging_ActorHandle* named = Bml::Messaging_ActorHandle::New(S("g"), S("lobby"));
    // Changed after the copy was made: copied must still read "u-acct".
    user->SetId(S("other"));
    EXPECT_EQ(Managed::ToUtf8(copied->GetActorType()) + "-" + Managed::ToUtf8(copied->GetId()), "u-acct");
    EXPECT_EQ(Managed::ToUtf8(named->GetActorType()) + "-" + Managed::ToUtf8(named->GetId()), "g-lobby");
    copied->Dispose();
    named->Dispose();
    // The request may outlive user, as it holds a handle of its own.
    user->Dispose();
    request->Dispose();
    permissions->Dispose();
    relations->Dispose();
    info->Dispose();
    none->Dispose();
    response->Dispose();
}

TEST_F(MessagingValues, ServiceInfoOfARemoteNotification)
{
    Bml::Notifications_ServiceInfo* info =
        Bml::Notifications::ServiceInfoFromRemoteNotification(S(R"({"service":{"id":"channel","content":"x"}})"));
    EXPECT_EQ(Managed::ToUtf8(info->get_Id()), "channel");
    EXPECT_EQ(Managed::ToUtf8(info->get_Content()), "x");
    // Sets one text only; the content read afterwards shows that the other is untouched.
    info->set_Id(S("other"));
    EXPECT_EQ(Managed::ToUtf8(info->get_Id()), "other");
    EXPECT_EQ(Managed::ToUtf8(info->get_Content()), "x");
    // The record is the caller's: its proxy deletes it once, a second Dispose does nothing.
    const int deletes = s_ServiceInfoDeletes.load();
    info->Dispose();
    EXPECT_EQ(s_ServiceInfoDeletes.load(), deletes + 1);
    info->Dispose();
    EXPECT_EQ(s_ServiceInfoDeletes.load(), deletes + 1);
    // Input that cannot be parsed raises nothing: it gives a record with two empty texts, which
    // still has to be disposed.
    Bml::Notifications_ServiceInfo* empty = Bml::Notifications::ServiceInfoFromRemoteNotification(S("not json"));
    EXPECT_EQ(Managed::ToUtf8(empty->get_Id()), "");
    EXPECT_EQ(Managed::ToUtf8(empty->get_Content()), "");
    empty->Dispose();
    EXPECT_EQ(Managed::ToUtf8(Bml::Notifications::ServiceIdFromRemoteNotification(S(R"({"service":{"id":"c"}})"))),
              "c");
    // A payload without content is accepted, and the missing text reads as empty.
    Bml::Notifications_ServiceInfo* idOnly =
        Bml::Notifications::ServiceInfoFromRemoteNotification(S(R"({"service":{"id":"c"}})"));
    EXPECT_EQ(Managed::ToUtf8(idOnly->get_Id()), "c");
    EXPECT_EQ(Managed::ToUtf8(idOnly->get_Content()), "");
    idOnly->Dispose();
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have two
    // different types, and the loop over a braced list needs one type for both.
    for (auto read : {+[] { Bml::Notifications::ServiceIdFromRemoteNotification(nullptr); },
                      +[] { Bml::Notifications::ServiceInfoFromRemoteNotification(nullptr); }})
        EXPECT_EQ(Describe(Raised(read)), "System.ArgumentNullException: null string");

    // A record made by a script starts with two empty texts and belongs to its proxy; a null
    // text is refused and leaves the member as it was.
    Bml::Notifications_ServiceInfo* made = Bml::Notifications_ServiceInfo::New();
    // This flag says whether the proxy owns its native record, and so whether Dispose deletes it.
    EXPECT_TRUE(made->swigCMemOwn);
    EXPECT_EQ(Managed::ToUtf8(made->get_Id()) + "|" + Managed::ToUtf8(made->get_Content()), "|");
    made->set_Content(S("body"));
    EXPECT_EQ(Describe(Raised([&] { made->set_Content(nullptr); })), "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([&] { made->set_Id(nullptr); })), "System.ArgumentNullException: null string");
    // The id was never set and stays empty, and the content keeps "body": neither refused null
    // wrote anything.
    EXPECT_EQ(Managed::ToUtf8(made->get_Id()) + "|" + Managed::ToUtf8(made->get_Content()), "|body");
    // Read afresh, as other records have been disposed since the first reading.
    const int beforeMade = s_ServiceInfoDeletes.load();
    made->Dispose();
    EXPECT_EQ(s_ServiceInfoDeletes.load(), beforeMade + 1);
}

TEST_F(MessagingValues, AnIntegerAndTextRecordKeepsARefusedTextUnchanged)
{
    Bml::IntTextRecord* record = Bml::IntTextRecord::New();
    // Comparing the four numbers as one list prints them all when any of them is not 0.
    EXPECT_EQ(
        (std::vector<int32_t>{record->get_Value0(), record->get_Value1(), record->get_Value2(), record->get_Value3()}),
        (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Managed::ToUtf8(record->get_Text()), "");
    EXPECT_EQ(Managed::ToUtf8(record->get_TextValue()), "");
    // Only the third number is set, so the read of the second below shows that a neighbour was not
    // overwritten.
    record->set_Value2(-9);
    record->set_Text(S("kept"));
    EXPECT_EQ(record->get_Value2(), -9);
    EXPECT_EQ(record->get_Value1(), 0);
    EXPECT_EQ(Describe(Raised([&] { record->set_Text(nullptr); })), "System.ArgumentNullException: null string");
    // Written through set_Text and read through get_TextValue: both reach the same text, which the
    // refused null left in place.
    EXPECT_EQ(Managed::ToUtf8(record->get_TextValue()), "kept");
    record->Dispose();
}

} // namespace
} // namespace BindingTest
