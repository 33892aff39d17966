// Messaging, the mailbox and push registration from the manager against the stand-ins:
// messages told (the script's own message takes the server's id, and may be deleted while its
// request runs), asked and fetched, the mailbox updated, written to and cleaned, and the device
// registered and unregistered.

#include "tests/bindings/managed/ServiceCloudFixture.h"

#include "source/talmor/core/Variant.h"
#include "source/talmor/notifications/Notifications.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessagingTestService.h"
#include "tests/support/PushTestService.h"
#include "tests/support/ServiceFields.h"
#include "tests/support/ServiceManagerFields.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace BindingTest
{
namespace
{
std::string Contents(Bml::Messages* messages)
{
    std::string text;
    for (int32_t i = 0; i < messages->get_Count(); ++i)
        text += (i > 0 ? " " : "") + Managed::ToUtf8(messages->get_Item(i)->GetContent());
    return text;
}

class Mail : public System::Object
{
    ZZ_CLASS(Mail, System::Object);

public:
    static inline std::string s_LastId;
    static inline void* s_LastSent = nullptr;
    static inline bool s_LastSentOwned = true;
    static void OnSent(Bml::Message* message)
    {
        s_LastId = Managed::ToUtf8(message->GetId());
        s_LastSent = Bml::Message::getCPtr(message);
        s_LastSentOwned = message->swigCMemOwn;
        HeardLines().push_back(std::string("told ") + (s_LastId.empty() ? "without id" : "with id"));
    }
    ZZ_METHOD(OnSent);
    static void OnListSent(Bml::Messages* messages)
    {
        HeardLines().push_back("told " + std::to_string(messages->get_Count()));
    }
    ZZ_METHOD(OnListSent);
    static void OnReply(Bml::Message* reply)
    {
        HeardLines().push_back("reply " + Managed::ToUtf8(reply->GetContent()));
    }
    ZZ_METHOD(OnReply);
    static void OnFetched(Bml::Messages* messages) { HeardLines().push_back("fetched " + Contents(messages)); }
    ZZ_METHOD(OnFetched);
    static void OnReplies(Bml::Messages* replies) { HeardLines().push_back("replies " + Contents(replies)); }
    ZZ_METHOD(OnReplies);
    static void OnFetchedMany(Bml::MessagingFetchResponses* responses)
    {
        std::string line = "batch";
        for (int32_t i = 0; i < responses->get_Count(); ++i)
        {
            Bml::Messaging_FetchResponse* response = responses->get_Item(i);
            line += " " + Managed::ToUtf8(response->GetActor()->GetActorType()) + ":" + Contents(response->GetMessages());
        }
        HeardLines().push_back(line);
    }
    ZZ_METHOD(OnFetchedMany);
    static void OnError(int32_t code) { HeardLines().push_back("error " + std::to_string(code)); }
    ZZ_METHOD(OnError);
    static void OnDeleted() { HeardLines().push_back("deleted"); }
    ZZ_METHOD(OnDeleted);
    static void OnState(int32_t state) { HeardLines().push_back("state " + std::to_string(state)); }
    ZZ_METHOD(OnState);
    static void OnReplacedState(int32_t) { HeardLines().push_back("replaced state callback"); }
    ZZ_METHOD(OnReplacedState);
    static inline bool s_ReceivedOwned = true;
    // The list is the SDK's for the call only: disposing it here must delete nothing.
    static void OnReceived(Bml::Messages* messages)
    {
        HeardLines().push_back("received " + Contents(messages));
        s_ReceivedOwned = messages->swigCMemOwn;
        messages->Dispose();
    }
    ZZ_METHOD(OnReceived);
    static void OnDone() { HeardLines().push_back("done"); }
    ZZ_METHOD(OnDone);
    static inline Bml::Messaging_ActorHandle* s_Created = nullptr;
    static void OnActorCreated(Bml::Messaging_ActorHandle* actor)
    {
        // The handle is the SDK's for the call only: keep a copy.
        s_Created = Bml::Messaging_ActorHandle::New(actor);
        HeardLines().push_back("created " + Managed::ToUtf8(actor->GetActorType()));
    }
    ZZ_METHOD(OnActorCreated);
    static void OnActorInfo(Bml::Messaging_ActorInfo* info)
    {
        HeardLines().push_back("info " + Managed::ToUtf8(info->GetMetadata()) + " " +
                               std::to_string(static_cast<int32_t>(info->GetPermissions()->GetPermissions()->get_Item(S("bob")))));
    }
    ZZ_METHOD(OnActorInfo);
    static void OnActorDeleted(Bml::Messaging_ActorHandle* actor)
    {
        HeardLines().push_back("deleted " + Managed::ToUtf8(actor->GetActorType()));
    }
    ZZ_METHOD(OnActorDeleted);
    static void OnPushError(int32_t code, System::String* message)
    {
        HeardLines().push_back("push error " + std::to_string(code) + " " + Managed::ToUtf8(message));
    }
    ZZ_METHOD(OnPushError);
};

class MessagingStandIn : public ServiceCloudFixture
{
protected:
    static void SetUpTestSuite()
    {
        ServiceCloudFixture::SetUpTestSuite();
        Managed::RegisterClass<Mail>(TestImage());
    }
    void SetUp() override
    {
        ServiceCloudFixture::SetUp();
        stand = std::make_unique<MessagingTestService>(*service);
        push = std::make_unique<PushTestService>(*service);
    }
    template <class D> static D* On(const char* method, int arguments) { return Bind<Mail, D>(method, arguments); }
    std::vector<std::string> Since(size_t first) const
    {
        return std::vector<std::string>(Lines().begin() + static_cast<std::ptrdiff_t>(first), Lines().end());
    }

    std::unique_ptr<MessagingTestService> stand;
    std::unique_ptr<PushTestService> push;
};

TEST_F(MessagingStandIn, MessagesAreToldAskedAndFetched)
{
    const std::string me = LogIn();
    Bml::ServiceMessaging* messaging = manager->GetMessaging();
    EXPECT_EQ(Managed::ToUtf8(messaging->GetServiceName()), "messaging");
    Bml::Messaging_ActorHandle* own = Bml::Messaging_ActorHandle::New(S("u"));
    auto* onError = On<Bml::ServiceMessaging_ErrorCallback>("OnError", 1);

    // The SDK writes the server's id into the script's own message, which the sent callback hears.
    Bml::Message* note = Bml::Message::New(S("hello"));
    messaging->Tell(own, note, On<Bml::ServiceMessaging_MessageSentCallback>("OnSent", 1), onError);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Lines()[0], "told with id");
    EXPECT_EQ(Managed::ToUtf8(note->GetId()), Mail::s_LastId);
    // The callback's message is a borrowing view of the script's own native message.
    EXPECT_EQ(Mail::s_LastSent, Bml::Message::getCPtr(note));
    EXPECT_FALSE(Mail::s_LastSentOwned);
    note->Dispose();

    Bml::Messages* two = Bml::Messages::New();
    two->Add(Bml::Message::New(S("{\"a\":1}")));
    two->Add(Bml::Message::New(S("{\"b\":2}")));
    messaging->Tell(own, two, On<Bml::ServiceMessaging_MessagesSentCallback>("OnListSent", 1), onError);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Lines()[1], "told 2");
    EXPECT_NE(Managed::ToUtf8(two->get_Item(0)->GetId()), "") << "the script's list takes the server's ids";
    EXPECT_NE(Managed::ToUtf8(two->get_Item(1)->GetId()), Managed::ToUtf8(two->get_Item(0)->GetId()));
    two->Dispose();

    // A message the script deletes while its request runs is deleted once the request lets go.
    Bml::Message* question = Bml::Message::New(S("hi"));
    messaging->Ask(own, question, On<Bml::ServiceMessaging_MessageSentCallback>("OnSent", 1),
                   On<Bml::ServiceMessaging_ReplyCallback>("OnReply", 1), onError);
    question->Dispose();
    ASSERT_TRUE(Hear(4));
    EXPECT_EQ(Since(2), (std::vector<std::string>{"told with id", "reply echo hi"}));

    // A null message is the SDK's invalid argument: only the error callback hears of it, and
    // without one nobody does.
    messaging->Tell(own, static_cast<Bml::Message*>(nullptr), On<Bml::ServiceMessaging_MessageSentCallback>("OnSent", 1),
                    onError);
    ASSERT_TRUE(Hear(5));
    EXPECT_EQ(Lines()[4], "error 1");
    messaging->Tell(own, static_cast<Bml::Message*>(nullptr));
    PumpFor(100);
    Bml::Cloud::Update();
    EXPECT_EQ(Lines().size(), 5u);

    messaging->Fetch(own, S(""), Bml::Messaging_FetchDirection::FetchForward, 0,
                     On<Bml::ServiceMessaging_FetchCallback>("OnFetched", 1), onError);
    ASSERT_TRUE(Hear(6));
    EXPECT_EQ(Lines()[5], "fetched hello {\"a\":1} {\"b\":2} hi");
    messaging->DeleteMessage(own, S(Mail::s_LastId.c_str()),
                             On<Bml::ServiceMessaging_MessageDeletedCallback>("OnDeleted", 0), onError);
    ASSERT_TRUE(Hear(7));
    EXPECT_EQ(Lines()[6], "deleted");
    EXPECT_EQ(stand->Messages("u-" + me), 3u);

    // An ask without callbacks still goes out; its sent message and reply reach no one.
    Bml::Message* quiet = Bml::Message::New(S("quiet"));
    messaging->Ask(own, quiet);
    quiet->Dispose();
    ASSERT_TRUE(UpdateUntil([&] { return stand->Messages("u-" + me) == 4u; }));
    PumpFor(100);
    Bml::Cloud::Update();
    EXPECT_EQ(Lines().size(), 7u);

    // An ask with its sent callback alone: the sent message is heard, and its reply reaches no
    // hook (a reply bound to a missing handle would be refused and logged where it arrives).
    {
        LogCapture log;
        Bml::Message* sentOnly = Bml::Message::New(S("sent only"));
        messaging->Ask(own, sentOnly, On<Bml::ServiceMessaging_MessageSentCallback>("OnSent", 1));
        ASSERT_TRUE(Hear(8));
        EXPECT_EQ(Lines()[7], "told with id");
        ASSERT_TRUE(UpdateUntil([&] { return stand->Messages("u-" + me) == 5u; }));
        PumpFor(100);
        Bml::Cloud::Update();
        EXPECT_EQ(Lines().size(), 8u);
        EXPECT_FALSE(log.Contains("callback handle")) << log.Text();
        sentOnly->Dispose();
    }

    // An ask that fails with no failure callback: neither its sent nor its reply callback runs.
    {
        const std::string posts = "/messaging/1.0/actor/u/message";
        const size_t before = service->Count(posts);
        service->SetSwitch(posts, {.status = 500});
        Bml::Message* refused = Bml::Message::New(S("refused"));
        messaging->Ask(own, refused, On<Bml::ServiceMessaging_MessageSentCallback>("OnSent", 1),
                       On<Bml::ServiceMessaging_ReplyCallback>("OnReply", 1));
        ASSERT_TRUE(UpdateUntil([&] { return service->Count(posts) > before; }));
        PumpFor(100);
        Bml::Cloud::Update();
        EXPECT_EQ(Lines().size(), 8u) << Lines().back();
        service->SetSwitch(posts, {});
        refused->Dispose();
    }

    // Told without callbacks, the script's message or list takes no id: the callbacks left out
    // reach the SDK empty, and it writes ids only for a sent callback.
    Bml::Message* silent = Bml::Message::New(S("silent"));
    Bml::Messages* pair = Bml::Messages::New();
    pair->Add(Bml::Message::New(S("{\"c\":3}")));
    messaging->Tell(own, silent);
    messaging->Tell(own, pair);
    ASSERT_TRUE(UpdateUntil([&] { return stand->Messages("u-" + me) == 7u; }));
    PumpFor(100);
    Bml::Cloud::Update();
    EXPECT_EQ(Lines().size(), 8u);
    EXPECT_EQ(Managed::ToUtf8(silent->GetId()), "");
    EXPECT_EQ(Managed::ToUtf8(pair->get_Item(0)->GetId()), "");
    silent->Dispose();
    pair->Dispose();

    EXPECT_EQ(Describe(Raised([&] { messaging->Tell(nullptr, static_cast<Bml::Message*>(nullptr)); })),
              "System.ArgumentNullException: bml::Messaging::ActorHandle const & type is null");
    EXPECT_EQ(Describe(Raised([&] { messaging->Fetch(own, nullptr, Bml::Messaging_FetchDirection::FetchForward, 0); })),
              "System.ArgumentNullException: null string");
    own->Dispose();
}

// A list asked at once reports through the list slots (sent list, replies), a backward fetch
// reaches the SDK as backward, and a fetch of several actors reports each actor's messages.
TEST_F(MessagingStandIn, ListsAreAskedAndSeveralActorsFetchedThroughTheirOwnSlots)
{
    const std::string me = LogIn();
    Bml::ServiceMessaging* messaging = manager->GetMessaging();
    Bml::Messaging_ActorHandle* own = Bml::Messaging_ActorHandle::New(S("u"));
    auto* onError = On<Bml::ServiceMessaging_ErrorCallback>("OnError", 1);

    Bml::Messages* two = Bml::Messages::New();
    two->Add(Bml::Message::New(S("{\"n\":1}")));
    two->Add(Bml::Message::New(S("{\"n\":2}")));
    messaging->Ask(own, two, On<Bml::ServiceMessaging_MessagesSentCallback>("OnListSent", 1),
                   On<Bml::ServiceMessaging_RepliesCallback>("OnReplies", 1), onError);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"told 2", "replies echo {\"n\":1} echo {\"n\":2}"}));
    two->Dispose();
    Bml::Message* third = Bml::Message::New(S("three"));
    messaging->Tell(own, third, On<Bml::ServiceMessaging_MessageSentCallback>("OnSent", 1), onError);
    ASSERT_TRUE(Hear(3));
    third->Dispose();

    messaging->Fetch(own, S(""), Bml::Messaging_FetchDirection::FetchBackward, 2,
                     On<Bml::ServiceMessaging_FetchCallback>("OnFetched", 1), onError);
    ASSERT_TRUE(Hear(4));
    EXPECT_EQ(Lines()[3], "fetched {\"n\":2} three");

    Bml::MessagingFetchRequests* requests = Bml::MessagingFetchRequests::New();
    Bml::Messaging_ActorHandle* mine = Bml::Messaging_ActorHandle::New(S("u"), S(me.c_str()));
    Bml::Messaging_ActorHandle* nobody = Bml::Messaging_ActorHandle::New(S("g"), S("none"));
    for (Bml::Messaging_FetchRequest* request :
         {Bml::Messaging_FetchRequest::New(mine, S(""), Bml::Messaging_FetchDirection::FetchForward, 1),
          Bml::Messaging_FetchRequest::New(nobody, S(""), Bml::Messaging_FetchDirection::FetchForward, 0)})
    {
        requests->Add(request);
        request->Dispose();
    }
    messaging->FetchMany(requests, On<Bml::ServiceMessaging_FetchManyCallback>("OnFetchedMany", 1), onError);
    ASSERT_TRUE(Hear(5));
    EXPECT_EQ(Lines()[4], "batch g: u:{\"n\":1}");
    EXPECT_EQ(Describe(Raised([&] { messaging->FetchMany(nullptr); })),
              "System.ArgumentNullException: std::vector< bml::Messaging::FetchRequest > const & type is null");
    requests->Dispose();
    mine->Dispose();
    nobody->Dispose();
    own->Dispose();
}

// A list goes out as its contents back to back as JSON: contents that do not make JSON objects
// are refused by the server as malformed, which the error callback hears as 1; nothing is
// stored, no id is written and no sent or reply callback runs.
TEST_F(MessagingStandIn, AListWhoseContentsAreNotJsonIsRefusedAsMalformed)
{
    const std::string me = LogIn();
    Bml::ServiceMessaging* messaging = manager->GetMessaging();
    Bml::Messaging_ActorHandle* own = Bml::Messaging_ActorHandle::New(S("u"));
    auto* onError = On<Bml::ServiceMessaging_ErrorCallback>("OnError", 1);
    const std::vector<std::vector<const char*>> lists = {{"plain", "text"}, {"{\"a\":1}", "tail"}, {"{\"a\":1"}};
    size_t heard = 0;
    for (const auto& contents : lists)
        for (const bool asking : {false, true})
        {
            Bml::Messages* list = Bml::Messages::New();
            for (const char* content : contents)
                list->Add(Bml::Message::New(S(content)));
            if (asking)
                messaging->Ask(own, list, On<Bml::ServiceMessaging_MessagesSentCallback>("OnListSent", 1),
                               On<Bml::ServiceMessaging_RepliesCallback>("OnReplies", 1), onError);
            else
                messaging->Tell(own, list, On<Bml::ServiceMessaging_MessagesSentCallback>("OnListSent", 1), onError);
            ASSERT_TRUE(Hear(++heard)) << contents[0];
            PumpFor(100);
            Bml::Cloud::Update();
            EXPECT_EQ(Since(heard - 1), std::vector<std::string>{"error 1"}) << contents[0] << (asking ? " asked" : " told");
            EXPECT_EQ(Managed::ToUtf8(list->get_Item(0)->GetId()), "");
            list->Dispose();
        }
    EXPECT_EQ(stand->Messages("u-" + me), 0u);

    // Objects with white space between them are a good list.
    Bml::Messages* good = Bml::Messages::New();
    good->Add(Bml::Message::New(S(" {\"a\":1}\n")));
    good->Add(Bml::Message::New(S("{\"b\":[2]}")));
    messaging->Tell(own, good, On<Bml::ServiceMessaging_MessagesSentCallback>("OnListSent", 1), onError);
    ASSERT_TRUE(Hear(++heard));
    EXPECT_EQ(Lines().back(), "told 2");
    EXPECT_EQ(stand->Messages("u-" + me), 2u);
    good->Dispose();
    own->Dispose();
}

TEST_F(MessagingStandIn, ActorsAreCreatedQueriedChangedAndDeleted)
{
    LogIn();
    Bml::ServiceMessaging* messaging = manager->GetMessaging();
    auto* onError = On<Bml::ServiceMessaging_ErrorCallback>("OnError", 1);
    Bml::Messaging_ActorPermissions* permissions = Bml::Messaging_ActorPermissions::New();
    permissions->SetPermission(S("bob"), 3);
    // A null type is refused at the call, and neither of its callbacks ever runs.
    EXPECT_EQ(Describe(Raised([&] {
                  messaging->CreateActor(nullptr, permissions, S("meta"),
                                         On<Bml::ServiceMessaging_ActorCreatedCallback>("OnActorCreated", 1), onError);
              })),
              "System.ArgumentNullException: null string");
    // An empty type is the SDK's invalid argument.
    messaging->CreateActor(S(""), permissions, S(""), nullptr, onError);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Lines()[0], "error 1");
    Mail::s_Created = nullptr;
    messaging->CreateActor(S("g"), permissions, S("meta"), (int64_t{1} << 32) + 600, -1,
                           On<Bml::ServiceMessaging_ActorCreatedCallback>("OnActorCreated", 1), onError);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Lines()[1], "created g");
    ASSERT_NE(Mail::s_Created, nullptr);
    Bml::Messaging_ActorHandle* created = Mail::s_Created;
    EXPECT_TRUE(stand->HasActor("g-" + Managed::ToUtf8(created->GetId())));
    // The managed 64-bit times reach the SDK's 32-bit ones as their low half, each in its
    // place; a time below 1 is left out of the request.
    EXPECT_EQ(stand->Lifetimes("g-" + Managed::ToUtf8(created->GetId())), "ttl=600 timeToWrite=-");

    messaging->QueryActor(created, On<Bml::ServiceMessaging_ActorInfoCallback>("OnActorInfo", 1), onError);
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Lines()[2], "info meta 3");
    Bml::Messaging_ActorPermissions* readOnly = Bml::Messaging_ActorPermissions::New();
    readOnly->SetPermission(S("bob"), 1);
    messaging->ModifyActorPermissions(created, readOnly, S(""),
                                      On<Bml::ServiceMessaging_PermissionsModifiedCallback>("OnDone", 0), onError);
    ASSERT_TRUE(Hear(4));
    messaging->QueryActor(created, On<Bml::ServiceMessaging_ActorInfoCallback>("OnActorInfo", 1), onError);
    ASSERT_TRUE(Hear(5));
    EXPECT_EQ(Since(3), (std::vector<std::string>{"done", "info meta 1"}));
    messaging->DeleteActor(created, On<Bml::ServiceMessaging_ActorDeletedCallback>("OnActorDeleted", 1), onError);
    ASSERT_TRUE(Hear(6));
    EXPECT_EQ(Lines()[5], "deleted g");
    EXPECT_FALSE(stand->HasActor("g-" + Managed::ToUtf8(created->GetId())));
    EXPECT_EQ(Describe(Raised([&] { messaging->ModifyActorPermissions(nullptr, nullptr, nullptr); })),
              "System.ArgumentNullException: bml::Messaging::ActorHandle const & type is null");
    created->Dispose();
    permissions->Dispose();
    readOnly->Dispose();
}

// A messaging proxy from the manager borrows its service: disposing it, twice, leaves the
// manager's service as it was, and the proxy made next stands over the same one.
TEST_F(MessagingStandIn, AMessagingProxyBorrowsTheServiceOfItsName)
{
    Bml::ServiceMessaging* chat = manager->GetMessaging(S("chat"));
    EXPECT_EQ(Managed::ToUtf8(chat->GetServiceName()), "chat");
    EXPECT_EQ(Managed::ToUtf8(manager->GetMessaging()->GetServiceName()), "messaging");
    auto* native = static_cast<bml::ServiceMessaging*>(Bml::ServiceMessaging::getCPtr(chat));
    const bml::Service* servicePart = native;
    EXPECT_EQ(ServiceFields::UseCount(servicePart), 1);
    chat->Dispose();
    chat->Dispose();
    EXPECT_EQ(ServiceFields::UseCount(servicePart), 1) << "neither released nor deleted";
    const auto listed = ServiceManagerFields::Services(
        static_cast<const bml::ServiceManager*>(Bml::ServiceManager::getCPtr(manager)));
    EXPECT_NE(std::find(listed.begin(), listed.end(), servicePart), listed.end());
    Bml::ServiceMessaging* again = manager->GetMessaging(S("chat"));
    EXPECT_EQ(Bml::ServiceMessaging::getCPtr(again), native);
    EXPECT_EQ(ServiceFields::UseCount(servicePart), 2);
    EXPECT_EQ(Managed::ToUtf8(again->GetServiceName()), "chat");
    again->Dispose();
}

TEST_F(MessagingStandIn, TheMailboxIsUpdatedWrittenToAndCleaned)
{
    LogIn();
    Bml::ServiceMailbox* mailbox = manager->GetMailbox();
    EXPECT_EQ(mailbox->GetState(), Bml::Mailbox_StateType::Unsynced);
    // A second state callback replaces the first: only it hears the changes below.
    mailbox->SetStateChangedCallback(On<Bml::ServiceMailbox_StateChangedCallback>("OnReplacedState", 1));
    mailbox->SetStateChangedCallback(On<Bml::ServiceMailbox_StateChangedCallback>("OnState", 1));
    mailbox->SetMessagesChangedCallback(On<Bml::ServiceMailbox_MessagesChangedCallback>("OnReceived", 1));
    mailbox->Send(S(""), S("{\"n\":\"first\"}"), On<Bml::ServiceMailbox_SendSuccessCallback>("OnDone", 0),
                  On<Bml::ServiceMailbox_SendErrorCallback>("OnError", 1));
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Lines()[0], "done");

    mailbox->StartMonitoring();
    mailbox->Update();
    ASSERT_TRUE(UpdateUntil([mailbox] { return mailbox->GetState() == Bml::Mailbox_StateType::Synced; }));
    EXPECT_EQ(Since(1), (std::vector<std::string>{"state 1", "received {\"n\":\"first\"}", "state 2"}));
    EXPECT_FALSE(Mail::s_ReceivedOwned) << "the listener's list is borrowed";
    mailbox->StopMonitoring();
    // A refresh asked for while one runs is not started again: the state goes to 1 once.
    const size_t refreshed = Lines().size();
    mailbox->Update();
    mailbox->Update();
    ASSERT_TRUE(UpdateUntil([mailbox] { return mailbox->GetState() == Bml::Mailbox_StateType::Synced; }));
    EXPECT_EQ(Since(refreshed), (std::vector<std::string>{"state 1", "state 2"}));
    mailbox->StopPolling();
    EXPECT_EQ(Bml::Messages::getCPtr(mailbox->GetMessages()), Bml::Messages::getCPtr(mailbox->GetMessages()))
        << "the mailbox's own list each time";
    Bml::Messages* list = mailbox->GetMessages();
    ASSERT_EQ(list->get_Count(), 1);
    const std::string id = Managed::ToUtf8(list->get_Item(0)->GetId());
    list->Dispose();
    EXPECT_EQ(mailbox->GetMessages()->get_Count(), 1) << "a borrowed list's Dispose leaves the mailbox's";

    // An empty id is refused inside the call; a known one leaves the list.
    const size_t before = Lines().size();
    mailbox->Erase(S(""), On<Bml::ServiceMailbox_EraseSuccessCallback>("OnDeleted", 0),
                   On<Bml::ServiceMailbox_EraseErrorCallback>("OnError", 1));
    EXPECT_EQ(Since(before), std::vector<std::string>{"error 1"});
    mailbox->Erase(S(id.c_str()), On<Bml::ServiceMailbox_EraseSuccessCallback>("OnDeleted", 0),
                   On<Bml::ServiceMailbox_EraseErrorCallback>("OnError", 1));
    ASSERT_TRUE(Hear(before + 2));
    EXPECT_EQ(Lines().back(), "deleted");
    EXPECT_EQ(mailbox->GetMessages()->get_Count(), 0);
    // A null text of any of the three is refused.
    EXPECT_EQ(Describe(Raised([&] { mailbox->Send(nullptr, S("x"), nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([&] { mailbox->Send(S("x"), nullptr, nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([&] { mailbox->Erase(nullptr, nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(
        Describe(Raised([&] { mailbox->Send(S(""), S(""), nullptr, nullptr); })).rfind("System.SystemException: ", 0),
        0u)
        << "the SDK's refusal of an empty text is a managed exception";

    // The same calls under their entry points' names.
    EXPECT_EQ(Describe(Raised([&] { mailbox->SendMessage(nullptr, S("x"), nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    const size_t again = Lines().size();
    mailbox->DeleteMessage(S(""), On<Bml::ServiceMailbox_EraseSuccessCallback>("OnDeleted", 0),
                           On<Bml::ServiceMailbox_EraseErrorCallback>("OnError", 1));
    EXPECT_EQ(Since(again), std::vector<std::string>{"error 1"});

    // A refused send reaches neither the service nor its delegates: a refresh finds the
    // mailbox as empty as before (an empty account id would have sent it to our own).
    const size_t refused = Lines().size();
    EXPECT_EQ(Describe(Raised(
                  [&]
                  {
                      mailbox->SendMessage(nullptr, S("{\"n\":\"lost\"}"),
                                           On<Bml::ServiceMailbox_SendSuccessCallback>("OnDone", 0),
                                           On<Bml::ServiceMailbox_SendErrorCallback>("OnError", 1));
                  })),
              "System.ArgumentNullException: null string");
    mailbox->Update();
    ASSERT_TRUE(UpdateUntil([&] { return Lines().size() >= refused + 2; }));
    EXPECT_EQ(Since(refused), (std::vector<std::string>{"state 1", "state 2"}));
    EXPECT_EQ(mailbox->GetMessages()->get_Count(), 0);
}

TEST_F(MessagingStandIn, TheDeviceRegistersForPushMessages)
{
    const std::string me = LogIn();
    Bml::ServiceNotifications* notifications = manager->GetNotifications(S("tok/en+1"));
    EXPECT_EQ(Managed::ToUtf8(notifications->GetMessageToken()), "tok/en+1");
    auto* onSuccess = On<Bml::ServiceNotifications_SuccessCallback>("OnDone", 0);
    auto* onError = On<Bml::ServiceNotifications_ErrorCallback>("OnPushError", 2);
    notifications->RegisterDevice(onSuccess, onError);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Lines()[0], "done");
    EXPECT_EQ(push->Registration(me),
              "messageToken=tok%2Fen%2B1&utcOffset=" + bml::currentUtcOffset() + "&serviceIds=channel");
    notifications->UnregisterDevice(onSuccess, onError);
    ASSERT_TRUE(Hear(2));
    EXPECT_TRUE(push->Registration(me).empty());

    service->SetSwitch("/push/1.0/register", {.status = 500});
    notifications->RegisterDevice(onSuccess, onError);
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Lines()[2], "push error 500 forced");
}

} // namespace
} // namespace BindingTest
