// The messaging service against the stand-in: actors created, queried, changed and deleted;
// messages told, asked, fetched (unread, backwards, in batches) and deleted, their argument
// checks, request lines and expected statuses; node keys learnt
// from 410 answers, stored beside what else the store holds, and refused when they could bend a
// header; answers with too few or too many ids end the job unreported;
// the mailbox's syncs, its minute-by-minute monitoring, its erase and its refused sends.

#include "source/talmor/messaging/Messaging.h"
#include "source/talmor/messaging/Mailbox.h"

#include "Basalt/source/lang/Event.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/LocalStorage.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/support/MessagingTestService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace
{

using bml::Messaging;

// Every test starts with Alice logged in and a Messaging built on her identity. Callbacks append
// one line of text to events, so a test queues its calls, pumps until enough lines have come, and
// then compares text and order together. The messages and handles are locals of the tests that
// callbacks write into, so a test waits for its answers before those locals go out of scope.
class MessagingTest : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        messages = std::make_unique<MessagingTestService>(*service);
        ASSERT_NO_FATAL_FAILURE(LogInNewAccount("Alice", aliceId));
        messaging = std::make_unique<Messaging>(identity.get(), "messaging");
    }
    void TearDown() override
    {
        // Messaging was given the bare identity pointer and does not own it here, so it is
        // destroyed before the base class takes down its own set-up.
        messaging.reset();
        IdentityStandInTest::TearDown();
    }
    // The tag is captured by value, since the callback runs long after the caller's string may be
    // gone. The code is written as a number: in these tests 1 follows a refused argument or a 400,
    // 2 a 403, 3 other failures and 4 a missing answer.
    Messaging::ErrorCallback Err(const std::string& tag)
    {
        return [this, tag](Messaging::ErrorCode code) { events.push_back(tag + " error " + std::to_string(code)); };
    }
    Messaging::FetchCallback Fetched(const std::string& tag)
    {
        return [this, tag](const std::vector<bml::Message>& list) {
            std::string text = tag;
            for (const bml::Message& m : list)
                text += " " + m.getContent();
            events.push_back(text);
            // The text in events holds contents alone. The whole list is kept as well, so that a
            // test can take a cursor from it for its next fetch.
            last = list;
        };
    }
    // "sent" and each message's id ("-" for none) as the ask's sent callback sees them.
    std::function<void(std::vector<bml::Message>&)> SentIds()
    {
        return [this](std::vector<bml::Message>& ms) {
            std::string text = "sent";
            for (const bml::Message& m : ms)
                text += m.getId().empty() ? " -" : " " + m.getId();
            events.push_back(text);
        };
    }
    // The count covers what has gathered since the last clear, not what is new. It is a minimum: a
    // test that must rule out surplus callbacks compares the whole vector or pumps a little
    // longer.
    bool Events(size_t count) { return PumpUntil([&] { return events.size() >= count; }); }

    std::unique_ptr<MessagingTestService> messages;
    std::unique_ptr<Messaging> messaging;
    std::string aliceId;
    std::vector<std::string> events;
    std::vector<bml::Message> last;
};

TEST_F(MessagingTest, ActorsAreCreatedQueriedChangedAndDeleted)
{
    Messaging::ActorPermissions permissions;
    permissions.setPermission("bob", bml::messaging::PermissionReadWrite);
    Messaging::ActorHandle created;
    // An actor without a type is refused before any request. The refusal does not wait for the
    // service, which is why it stands ahead of "created" in events.
    messaging->createActor("", permissions, "", {}, Err("empty"));
    messaging->createActor("g", permissions, "meta", [&](const Messaging::ActorHandle& h) {
        created = h;
        events.push_back("created");
    }, Err("create"));
    ASSERT_TRUE(Events(2));
    EXPECT_EQ(events[0], "empty error 1");
    ASSERT_EQ(created.getType(), "g");
    ASSERT_FALSE(created.getId().empty());

    // The handle is captured by reference and read when the query is made, so this works only once
    // the creation has filled it in. The text gives owner, metadata and Bob's permission as a
    // number; at() throws if Bob has no entry.
    auto query = [&](const std::string& tag) {
        messaging->queryActor(created, [this, tag](const Messaging::ActorInfo& info) {
            events.push_back(tag + " " + info.getOwnerAccountId() + " " + info.getMetadata() + " " +
                             std::to_string(info.getPermissions().getPermissions().at("bob")));
        }, Err(tag));
    };
    // The four operations are queued without waiting in between. The test relies on their running
    // in this order: the first query has to see the old permission and the second the new one.
    query("before");
    Messaging::ActorPermissions readOnly;
    readOnly.setPermission("bob", bml::messaging::PermissionRead);
    // The empty metadata does not wipe the stored text: the query afterwards still reads "meta",
    // while Bob's permission falls from 3 to 1.
    messaging->modifyActorPermissions(created, readOnly, "", [this] { events.push_back("modified"); }, Err("modify"));
    query("after");
    messaging->deleteActor(created, [this](const Messaging::ActorHandle& h) { events.push_back("deleted " + h.getType()); },
                           Err("delete"));
    // A type without an id is enough to address one's own messages, but not to delete an actor, so
    // this ends as error 1.
    messaging->deleteActor(Messaging::ActorHandle("u"), {}, Err("noid"));
    ASSERT_TRUE(Events(7));
    // The first two events belong to the creation step and are skipped. "noid" was asked last yet
    // comes first, because its refusal is posted at once while the other four wait for answers.
    EXPECT_EQ(std::vector<std::string>(events.begin() + 2, events.end()),
              (std::vector<std::string>{"noid error 1", "before " + aliceId + " meta 3", "modified",
                                        "after " + aliceId + " meta 1", "deleted g"}));
    EXPECT_FALSE(messages->HasActor("g-" + created.getId()));
    // The node is learnt once (410 on the first contact) and used from then on.
    const auto keys = messages->NodeKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "_index"), 1);
    // Query, modify, query and delete are four requests, and the first query's repeat after its
    // 410 is the fifth. A larger number would mean that the learnt node was not reused.
    EXPECT_EQ(keys.size(), 5u);
}

// A lifetime beyond 32 bits is sent as given, not cut down to its low bits.
TEST_F(MessagingTest, LongLifetimesAreSentWhole)
{
    Messaging::ActorHandle created;
    // Both values lie above 4294967296. Cut to 32 bits, the first would arrive as 705032704 and
    // the second as 7, so either loss shows in the text compared below.
    messaging->createActor("g", Messaging::ActorPermissions(), "", 5000000000L, 4294967296L + 7,
                           [&](const Messaging::ActorHandle& h) {
                               created = h;
                               events.push_back("created");
                           }, Err("create"));
    ASSERT_TRUE(Events(1));
    // A failure would also satisfy the wait above, and the handle would then have no id to look
    // up.
    ASSERT_EQ(events[0], "created");
    EXPECT_EQ(messages->Lifetimes("g-" + created.getId()), "ttl=5000000000 timeToWrite=4294967303");
}

// Each actor operation succeeds on its own status only: any other success status fails, and
// the status it expects brings the result it reads.
TEST_F(MessagingTest, ActorOperationsSucceedOnTheirOwnStatusOnly)
{
    // The handle is made by hand: the answers are forced by path, so no actor g-7 has to exist at
    // the service.
    const Messaging::ActorHandle seven("g", "7");
    const Messaging::ActorPermissions none;
    auto done = [this](const std::string& tag) { return [this, tag] { events.push_back(tag + " done"); }; };
    auto handle = [this](const std::string& tag) {
        return [this, tag](const Messaging::ActorHandle& h) { events.push_back(tag + " " + h.toActorId()); };
    };
    // A row ties a forced status and body to the call that meets them. Creation and deletion
    // appear twice, once with a foreign success status and once with their own: 201 for a
    // creation, 205 for a deletion. The bodies of the two creations are the same, so the status
    // alone decides.
    const struct
    {
        const char* path;
        int status;
        const char* body;
        std::function<void()> call;
        std::string expected;
    } cases[] = {
        {"/messaging/1.0/actor/g", 200, R"({"id":"7"})",
         [&] { messaging->createActor("g", none, "", handle("create"), Err("create")); }, "create error 3"},
        {"/messaging/1.0/actor/g", 201, R"({"id":"7"})",
         [&] { messaging->createActor("g", none, "", handle("create"), Err("create")); }, "create g-7"},
        {"/messaging/1.0/actor/g-7", 200, "",
         [&] { messaging->deleteActor(seven, handle("delete"), Err("delete")); }, "delete error 3"},
        {"/messaging/1.0/actor/g-7", 205, "",
         [&] { messaging->deleteActor(seven, handle("delete"), Err("delete")); }, "delete g-7"},
        {"/messaging/1.0/actor/g-7", 201, "{}",
         [&] {
             messaging->queryActor(seven, [this](const Messaging::ActorInfo&) { events.push_back("query done"); },
                                   Err("query"));
         },
         "query error 3"},
        {"/messaging/1.0/actor/g-7/modify", 205, "",
         [&] { messaging->modifyActorPermissions(seven, none, "", done("modify"), Err("modify")); },
         "modify error 3"},
    };
    for (const auto& c : cases)
    {
        service->SetSwitch(c.path, CloudEndpointSwitch{.status = c.status, .forcedText = c.body});
        events.clear();
        c.call();
        ASSERT_TRUE(Events(1)) << c.expected;
        EXPECT_EQ(events, std::vector<std::string>{c.expected});
        // The default switch lifts the forced answer, so that the path behaves normally again once
        // its row is done.
        service->SetSwitch(c.path, CloudEndpointSwitch());
    }
}

TEST_F(MessagingTest, MessagesAreToldAskedFetchedAndDeleted)
{
    const Messaging::ActorHandle own("u");
    bml::Message one("hello");
    std::vector<bml::Message> two{bml::Message("{\"a\":1}"), bml::Message("{\"b\":2}")};
    bml::Message question("hi");
    // tell takes a pointer because the id from the answer is written into the caller's message.
    // The message therefore has to live until the callback has run.
    messaging->tell(own, &one, [this](bml::Message& m) { events.push_back("told " + m.getId()); }, Err("tell"));
    messaging->tell(own, &two, [this](std::vector<bml::Message>& ms) {
        events.push_back("told2 " + ms[0].getId() + " " + ms[1].getId());
    }, Err("tell2"));
    messaging->ask(own, &question, [this](bml::Message& m) { events.push_back("sent " + m.getId()); },
                   [this](const bml::Message& reply) { events.push_back("reply " + reply.getContent()); }, Err("ask"));
    // The cast picks the overload for one message; a bare nullptr would fit the vector overload
    // just as well and not compile.
    messaging->tell(own, static_cast<bml::Message*>(nullptr), {}, Err("null"));
    // Five events from four calls: told, told2, sent, reply and the refusal of the null message.
    ASSERT_TRUE(Events(5));
    EXPECT_EQ(events[0], "null error 1");
    EXPECT_FALSE(one.getId().empty());
    EXPECT_NE(two[0].getId(), two[1].getId());
    EXPECT_EQ(events.back(), "reply echo hi");

    events.clear();
    // Fetching "unread" also marks what it returns as read, so the same fetch right after it
    // brings nothing and leaves the bare tag "again". The asked message "hi" is stored like the
    // told ones and is listed too.
    messaging->fetch(own, "unread", Messaging::FetchForward, 0, Fetched("unread"), Err("unread"));
    messaging->fetch(own, "unread", Messaging::FetchForward, 0, Fetched("again"), Err("again"));
    ASSERT_TRUE(Events(2));
    EXPECT_EQ(events, (std::vector<std::string>{"unread hello {\"a\":1} {\"b\":2} hi", "again"}));

    events.clear();
    messaging->fetch(own, "", Messaging::FetchForward, 0, Fetched("all"), Err("all"));
    ASSERT_TRUE(Events(1));
    // Index 3 is "hi", the newest of the four messages. at() throws on a shorter list, where an
    // index in brackets would read past its end.
    const std::string fourth = last.at(3).getCursor();
    // Backwards from the fourth message with a limit of two gives the second and third. The
    // message at the cursor is left out, and the result still runs from older to newer.
    messaging->fetch(own, fourth, Messaging::FetchBackward, 2, Fetched("older"), Err("older"));
    messaging->deleteMessage(own, one.getId(), [this] { events.push_back("deleted"); }, Err("delete"));
    messaging->deleteMessage(own, "", {}, Err("noid"));
    // One actor of the batch exists and the other does not. The missing one does not fail the
    // batch: it gets its own response with an error code and no messages. The responses need not
    // follow the order of the requests; here "g" comes back before "u".
    messaging->fetchMany({Messaging::FetchRequest(Messaging::ActorHandle("u", aliceId), "", Messaging::FetchBackward, 1),
                          Messaging::FetchRequest(Messaging::ActorHandle("g", "none"), "", Messaging::FetchForward, 0)},
                         [this](const std::vector<Messaging::FetchResponse>& batch) {
                             std::string text = "batch";
                             for (const auto& r : batch)
                                 text += " " + r.getActor().getType() + ":" + r.getErrorCode() + ":" +
                                         std::to_string(r.getMessages().size());
                             events.push_back(text);
                         }, Err("batch"));
    ASSERT_TRUE(Events(5));
    EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()),
              (std::vector<std::string>{"noid error 1", "older {\"a\":1} {\"b\":2}", "deleted",
                                        "batch g:ACTOR_NOT_FOUND:0 u::1"}));
    // Four messages were stored, and deleting "hello" leaves three. The refused deletion without
    // an id took nothing away.
    EXPECT_EQ(messages->Messages("u-" + aliceId), 3u);
}

TEST_F(MessagingTest, NodeKeysAreLearntKeyedSafelyAndRefusedWhenTheyCouldBendAHeader)
{
    const Messaging::ActorHandle own("u");
    bml::Message first("one");
    messaging->tell(own, &first, [this](bml::Message&) { events.push_back("told"); }, Err("tell"));
    ASSERT_TRUE(Events(1));
    // The actor now lives on another node, so the key learnt by the first tell is out of date. The
    // next tell has to get a 410, take the new node from it and repeat itself without the caller
    // noticing.
    messages->MoveActor("u-" + aliceId);
    bml::Message second("two");
    messaging->tell(own, &second, [this](bml::Message&) { events.push_back("moved"); }, Err("moved"));
    ASSERT_TRUE(Events(2));
    EXPECT_EQ(events[1], "moved");
    {
        bml::LocalStorage storage("quillon_messaging_" + aliceId);
        // The store is named after the account. The own actor has no id, so its entry stands under
        // the bare type "u".
        EXPECT_NE(storage.getContent().find("{\"nodes\":{\"u\":"), std::string::npos) << storage.getContent();
    }
    // An empty node is a node like any other: kept, and the request repeated with it.
    messages->MoveActor("u-" + aliceId, "");
    bml::Message empty("empty");
    messaging->tell(own, &empty, [this](bml::Message&) { events.push_back("empty node"); }, Err("empty node"));
    ASSERT_TRUE(Events(3));
    EXPECT_EQ(events[2], "empty node");
    {
        bml::LocalStorage storage("quillon_messaging_" + aliceId);
        // The entry must be present with an empty string as its value. An empty node taken for "no
        // node" would leave the old entry here and fail the request.
        EXPECT_NE(storage.getContent().find("{\"nodes\":{\"u\":\"\"}"), std::string::npos) << storage.getContent();
    }

    messages->MoveActor("u-" + aliceId);
    // The doubled backslashes leave JSON escapes in the body, and reading the JSON turns them into
    // a real carriage return and line feed. Sent as it is, such a node would end the Node-Key line
    // and start a header of its own.
    messages->SetGoneAnswer("{\"node\":\"n\\r\\nX-Evil: 1\"}");
    bml::Message third("three");
    messaging->tell(own, &third, [this](bml::Message&) { events.push_back("bent"); }, Err("bent"));
    ASSERT_TRUE(Events(4));
    // A node that cannot go into a header counts as a failed request: error 3, with no repeat that
    // carries it.
    EXPECT_EQ(events[3], "bent error 3");
    for (const std::string& key : messages->NodeKeys())
        EXPECT_EQ(key.find("Evil"), std::string::npos);
}

TEST_F(MessagingTest, TheStoredNodeIsFoundByTypeAndIdRunTogetherOrTheIndexIsAsked)
{
    // (u1, 2) is looked up under "u12"; anything unreadable asks the index.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"nodes":{"u12":"n5"},"other":1})", "n5"},
        {R"({"nodes":{"u12":5}})", "_index"},
        {R"({"nodes":{"u1-2":"n5"}})", "_index"},
        {R"({"nodes":[]})", "_index"},
        {"not json", "_index"},
    };
    // The same Messaging object serves all the rows, so the expected keys come out only if the
    // store is read again for a request and not remembered from an earlier one.
    for (const auto& [stored, sent] : cases)
    {
        SCOPED_TRACE(stored);
        {
            bml::LocalStorage storage("quillon_messaging_" + aliceId);
            storage.setContent(stored);
        }
        events.clear();
        messaging->queryActor(Messaging::ActorHandle("u1", "2"), {}, Err("query"));
        ASSERT_TRUE(Events(1));
        // No actor u1-2 exists, so the query fails whatever node it asks. The row is about the key
        // that was sent, not about the answer.
        EXPECT_EQ(events[0], "query error 3");
        // The last key is the one of this row's query. "u12":5 is found but is no string, and
        // "u1-2" is not the name looked up; both end at "_index".
        EXPECT_EQ(messages->NodeKeys().back(), sent);
    }
}

// A node learnt from a 410 is written into the stored document beside everything else it
// holds (a "nodes" member of another kind gives way); a creation asks with the node stored
// under its type alone.
TEST_F(MessagingTest, ALearntNodeKeepsTheRestOfTheStoreAndACreationUsesItsTypesNode)
{
    const std::string storageName = "quillon_messaging_" + aliceId;
    // "@" stands for the node the service names.
    const std::pair<const char*, std::string> cases[] = {
        {R"({"keep":[1],"nodes":{"g":"nG"}})", R"({"keep":[1],"nodes":{"g":"nG","u":"@"}})"},
        {R"({"nodes":[],"x":1})", R"({"nodes":{"u":"@"},"x":1})"},
        {"", R"({"nodes":{"u":"@"}})"},
    };
    // No row has an entry for "u", so each tell starts at "_index", gets a 410, stores the node
    // named there and repeats. In the first row "keep" and the entry for "g" must survive; in the
    // second the array under "nodes" is replaced by an object while "x" stays.
    for (const auto& [stored, expected] : cases)
    {
        SCOPED_TRACE(stored);
        {
            // The inner scope closes this storage object before the tell goes on to use the same
            // store.
            bml::LocalStorage storage(storageName);
            storage.setContent(stored);
        }
        events.clear();
        bml::Message message("m");
        messaging->tell(Messaging::ActorHandle("u"), &message, [this](bml::Message&) { events.push_back("told"); },
                        Err("tell"));
        ASSERT_TRUE(Events(1));
        ASSERT_EQ(events[0], "told");
        const std::vector<std::string> keys = messages->NodeKeys();
        // The size is unsigned, so taking 2 from a shorter list would wrap round to a huge index
        // below.
        ASSERT_GE(keys.size(), 2u);
        EXPECT_EQ(keys[keys.size() - 2], "_index");
        std::string written = expected;
        // The node's name is not known beforehand. The last key sent is the node that was learnt,
        // and it takes the place of "@" to give the exact document expected.
        written.replace(written.find('@'), 1, keys.back());
        bml::LocalStorage storage(storageName);
        EXPECT_EQ(storage.getContent(), written);
    }

    {
        bml::LocalStorage storage(storageName);
        // Both names that a lookup without an id might form are stored. "nG" in the header shows
        // that the bare type is used; "nDash" would show that a dash had been put after it.
        storage.setContent(R"({"nodes":{"g":"nG","g-":"nDash"}})");
    }
    events.clear();
    messaging->createActor("g", Messaging::ActorPermissions(), "",
                           [this](const Messaging::ActorHandle&) { events.push_back("created"); }, Err("create"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(events[0], "created");
    const std::vector<HttpTestRequest> creations = service->RequestsFor("/messaging/1.0/actor/g");
    // One request also means that the stored node was taken at once, without a round through the
    // index.
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_EQ(creations[0].Header("Node-Key"), "nG");
}

// A type or id that holds path characters, or is a dot segment, stays inside its own path
// segment.
TEST_F(MessagingTest, ActorNamesAreEscapedInTheirPath)
{
    // The slashes and the space would break the path if they were sent raw. They become %2F and
    // %20, while the two dots may stay because they are not a segment of their own.
    messaging->queryActor(Messaging::ActorHandle("g", "7/../x y"), {}, Err("query"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(events[0], "query error 3");
    EXPECT_EQ(service->Count("/messaging/1.0/actor/g-7%2F..%2Fx%20y"), 1u);
    // This is where the raw name would have ended up: "/actor/g-7/../x y" with its dot segment
    // resolved loses "g-7" and names another actor.
    EXPECT_EQ(service->Count("/messaging/1.0/actor/x%20y"), 0u);

    // A type of two dots alone would take the "actor" segment with it.
    events.clear();
    // With no id the segment is the type alone, here just "..". No slash is there to escape, so
    // the dots themselves have to be written as %2E.
    messaging->queryActor(Messaging::ActorHandle(".."), {}, Err("query"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(service->Count("/messaging/1.0/actor/%2E%2E"), 1u);
}

TEST_F(MessagingTest, GoneAnswersAreFollowedElevenTimesAtMostAndAnUnreadableOneNotAtAll)
{
    const Messaging::ActorHandle own("u");
    bml::Message first("one");
    messaging->tell(own, &first, [this](bml::Message&) { events.push_back("told"); }, Err("tell"));
    ASSERT_TRUE(Events(1));

    // A 410 that names no node: one request, then the failure.
    messages->MoveActor("u-" + aliceId);
    messages->SetGoneAnswer("{}");
    // NodeKeys keeps growing through the test, so what one tell sent is measured as the difference
    // from the size before it.
    size_t before = messages->NodeKeys().size();
    bml::Message second("two");
    messaging->tell(own, &second, {}, Err("no node"));
    ASSERT_TRUE(Events(2));
    EXPECT_EQ(events[1], "no node error 3");
    EXPECT_EQ(messages->NodeKeys().size() - before, 1u);

    // A node that is never the actor's: eleven requests in all, then the failure.
    messages->SetGoneAnswer(R"({"node":"elsewhere"})");
    before = messages->NodeKeys().size();
    bml::Message third("three");
    const auto started = std::chrono::steady_clock::now();
    // The store still names the actor's earlier node, so the first request goes there, and its 410
    // sends the next ones to "elsewhere", which answers 410 again. The limit keeps such a loop
    // from running for ever.
    messaging->tell(own, &third, {}, Err("elsewhere"));
    ASSERT_TRUE(Events(3));
    // A pause of a second before each run from the third on: nine in all.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(9000));
    EXPECT_EQ(events[2], "elsewhere error 3");
    EXPECT_EQ(messages->NodeKeys().size() - before, 11u);
    EXPECT_EQ(messages->NodeKeys().back(), "elsewhere");

    // A creation answered with another success status than 201 is a failure.
    messages->SetGoneAnswer("");
    // The body is a perfectly readable creation answer; what is wrong is the status that comes
    // with it, 200.
    service->SetAnswer("/messaging/1.0/actor/g", R"({"id":"7"})");
    messaging->createActor("g", Messaging::ActorPermissions(), "", [this](const Messaging::ActorHandle&) {
        events.push_back("created");
    }, Err("create"));
    ASSERT_TRUE(Events(4));
    EXPECT_EQ(events[3], "create error 3");
    EXPECT_EQ(messaging->getServiceName(), "messaging");
}

TEST_F(MessagingTest, ShortAndLongAnswersEndTheJobAndServiceRefusalsAreReported)
{
    const Messaging::ActorHandle own("u");
    messages->SetShortIdAnswers(true);
    // Told, a short answer gives ids to the messages it names; the first one without an id ends
    // the job, which the dispatcher logs, and no callback runs.
    LogRecords log;
    std::vector<bml::Message> three{bml::Message("{\"a\":1}"), bml::Message("{\"b\":2}"), bml::Message("{\"c\":3}")};
    messaging->tell(own, &three, [this](std::vector<bml::Message>&) { events.push_back("told"); }, Err("short"));
    // The text is the one libstdc++ gives the exception from vector::at, so this check is tied to
    // that library. It shows that the missing id is met as an index out of range and caught by the
    // dispatcher.
    ASSERT_TRUE(PumpUntil([&] { return log.contains("Got exception: vector::_M_range_check"); }));
    // The log line may come before a late callback would, so a little more time passes before
    // events is required to be empty.
    PumpFor(100);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(three[0].getId().empty());
    EXPECT_FALSE(three[1].getId().empty());
    EXPECT_TRUE(three[2].getId().empty());
    // Asked, the same short answer gives the first message its id and one reply.
    auto sent = SentIds();
    auto replied = [this](const std::vector<bml::Message>& replies) {
        events.push_back("replies " + std::to_string(replies.size()));
    };
    std::vector<bml::Message> asked{bml::Message("{\"d\":4}"), bml::Message("{\"e\":5}")};
    // Unlike the tell, the ask accepts fewer answers than messages: both callbacks run, the second
    // message shows "-" and the replies number one.
    messaging->ask(own, &asked, sent, replied, Err("asked"));
    ASSERT_TRUE(Events(2));
    EXPECT_EQ(events[0].substr(0, 6), "sent m");
    EXPECT_EQ(events[0].back(), '-');
    EXPECT_EQ(events[1], "replies 1");
    messages->SetShortIdAnswers(false);

    // An unended object after the answers is no answer.
    events.clear();
    // The tail follows the two complete answers. It opens an object and never closes it, so it is
    // neither counted as a third answer nor treated as an error.
    messages->SetAnswerTail("{\"id\":");
    std::vector<bml::Message> two{bml::Message("{\"f\":6}"), bml::Message("{\"g\":7}")};
    messaging->ask(own, &two, sent, replied, Err("tail"));
    ASSERT_TRUE(Events(2));
    EXPECT_EQ(events[1], "replies 2");
    // One answer more than messages sent ends the job with the ids stored so far.
    events.clear();
    // The same text was logged for the short tell above. Without this clear the wait below would
    // be satisfied before the new job had even run.
    log.records.clear();
    messages->SetAnswerTail("{\"id\":\"extra\"}");
    std::vector<bml::Message> one{bml::Message("{\"h\":8}")};
    messaging->ask(own, &one, sent, replied, Err("extra"));
    ASSERT_TRUE(PumpUntil([&] { return log.contains("Got exception: vector::_M_range_check"); }));
    PumpFor(100);
    EXPECT_TRUE(events.empty());
    // The id is written before the surplus answer is reached, so the caller's message is changed
    // although neither callback ran.
    EXPECT_FALSE(one[0].getId().empty());
    messages->SetAnswerTail("");
    events.clear();

    struct Case
    {
        int status;
        std::string expected;
    };
    // A refusal keeps its meaning through its code: 403 gives 2, 400 gives 1, and a 404 falls to
    // the general 3. The odd one is 205, a success status that a fetch does not expect, which is
    // reported as 0.
    for (const Case& c : {Case{403, "error 2"}, Case{400, "error 1"}, Case{404, "error 3"}, Case{205, "error 0"}})
    {
        CloudEndpointSwitch forced;
        forced.status = c.status;
        service->SetSwitch("/messaging/1.0/actor/u/message", forced);
        events.clear();
        messaging->fetch(own, "", Messaging::FetchForward, 0, Fetched("fetch"), Err("fetch"));
        ASSERT_TRUE(Events(1));
        EXPECT_EQ(events[0], "fetch " + c.expected) << c.status;
    }
    // No answer in time: the transport's failure is "not connected".
    const int savedTimeout = bml::Cloud::getDefaultTimeout();
    // The default timeout is shared by the whole process. With 300 milliseconds against an answer
    // held back for 1500, the request gives up first; the old value has to be put back for the
    // tests that follow.
    bml::Cloud::setDefaultTimeout(300);
    service->SetSwitch("/messaging/1.0/actor/u/message", CloudEndpointSwitch{.delayMilliseconds = 1500});
    events.clear();
    messaging->fetch(own, "", Messaging::FetchForward, 0, Fetched("fetch"), Err("fetch"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(events[0], "fetch error 4");
    // A saved value of zero or less is not handed back as it is; 60000 milliseconds are set
    // instead.
    bml::Cloud::setDefaultTimeout(savedTimeout > 0 ? savedTimeout : 60000);
    service->SetSwitch("/messaging/1.0/actor/u/message", CloudEndpointSwitch());

    // Results not yet delivered are dropped with the service.
    events.clear();
    messaging->fetch(own, "", Messaging::FetchForward, 0, Fetched("late"), Err("late"));
    // This fetch is allowed to finish and its events are thrown away, so that nothing of the
    // earlier steps can arrive during the check for dropped results.
    PumpFor(300);
    events.clear();
    messaging->fetch(own, "", Messaging::FetchForward, 0, Fetched("dropped"), Err("dropped"));
    // The fetch has just been queued and its result is not delivered yet. Destroying the service
    // here must keep both callbacks from running. TearDown resets the pointer again, which does
    // nothing when it is already empty.
    messaging.reset();
    PumpFor(200);
    EXPECT_TRUE(events.empty());
}

TEST_F(MessagingTest, UnexpectedSuccessesAndUnreadableRepliesFailAndABatchIsSentOnce)
{
    const Messaging::ActorHandle own("u");
    const std::string path = "/messaging/1.0/actor/u/message";
    auto sent = SentIds();
    auto replied = [this](const std::vector<bml::Message>& replies) {
        std::string text = "replies";
        for (const bml::Message& m : replies)
            text += " " + m.getContent();
        events.push_back(text);
    };

    // A tell answered 200 instead of 202 fails and the message keeps no id; an ask whose answer
    // has an id but no readable reply reports the sent message, then the failure.
    service->SetAnswer(path, R"({"id":"m-200"})");
    // Both calls meet the same 200 with an id and no reply. That is the wrong status for a tell,
    // so its id is not read; it is the right one for an ask, which stores the id, reports the
    // message as sent and then fails for want of a reply.
    bml::Message told("t");
    messaging->tell(own, &told, [this](bml::Message&) { events.push_back("told"); }, Err("tell"));
    bml::Message asked("a");
    messaging->ask(own, &asked, [this](bml::Message& m) { events.push_back("sent " + m.getId()); },
                   [this](const bml::Message&) { events.push_back("reply"); }, Err("ask"));
    ASSERT_TRUE(Events(3));
    EXPECT_EQ(events, (std::vector<std::string>{"tell error 3", "sent m-200", "ask error 3"}));
    EXPECT_TRUE(told.getId().empty());

    // Braces inside string values do not cut an answer object short; a line break between two
    // objects is read with the second.
    events.clear();
    // The contents hold one closing and one opening brace. Counting braces without regard to
    // strings would end the first object at "x}" and run past the end of the second.
    service->SetAnswer(path, "{\"id\":\"a1\",\"response\":{\"class\":\"c\",\"id\":\"r1\",\"from\":\"f\",\"content\":\"x}y\"}}\n"
                             "{\"id\":\"a2\",\"response\":{\"class\":\"c\",\"id\":\"r2\",\"from\":\"f\",\"content\":\"{z\"}}");
    std::vector<bml::Message> pair{bml::Message("1"), bml::Message("2")};
    messaging->ask(own, &pair, sent, replied, Err("pair"));
    ASSERT_TRUE(Events(2));
    EXPECT_EQ(events, (std::vector<std::string>{"sent a1 a2", "replies x}y {z"}));
    // Waiting for the replies alone, the messages still take their ids.
    events.clear();
    std::vector<bml::Message> unseen{bml::Message("1"), bml::Message("2")};
    // The ask for a single message behaves differently here: without a sent callback it leaves the
    // message's id as it was.
    messaging->ask(own, &unseen, {}, replied, Err("unseen"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(events, (std::vector<std::string>{"replies x}y {z"}));
    EXPECT_EQ(unseen[0].getId(), "a1");
    EXPECT_EQ(unseen[1].getId(), "a2");

    // An empty answer leaves the messages as they were and brings no replies.
    events.clear();
    service->SetAnswer(path, "");
    service->SetSwitch(path, CloudEndpointSwitch{.empty200 = true});
    std::vector<bml::Message> quiet{bml::Message("3")};
    // For a vector, an empty 200 is still a success. Both callbacks run: the message shows "-" for
    // its missing id, and the list of replies is empty.
    messaging->ask(own, &quiet, sent, replied, Err("quiet"));
    ASSERT_TRUE(Events(2));
    EXPECT_EQ(events, (std::vector<std::string>{"sent -", "replies"}));
    service->SetSwitch(path, CloudEndpointSwitch());

    // A batch answered 410 is not followed, though the answer names a node: one request, then
    // the failure.
    events.clear();
    const std::string batch = "/messaging/1.0/batch/message";
    service->SetSwitch(batch, CloudEndpointSwitch{.status = 410, .forcedText = R"({"node":"elsewhere"})"});
    // The actor requests follow a 410 to the node it names. A batch may cover several actors on
    // different nodes, so one node could not stand for it, and the request count below must stay
    // at one.
    messaging->fetchMany({Messaging::FetchRequest(own, "", Messaging::FetchForward, 0)},
                         [this](const std::vector<Messaging::FetchResponse>&) { events.push_back("batch"); },
                         Err("batch"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(events, (std::vector<std::string>{"batch error 3"}));
    EXPECT_EQ(service->Count(batch), 1u);
    service->SetSwitch(batch, CloudEndpointSwitch());
}

// Every message operation checks its arguments before anything is queued: the refusal is
// posted, so it arrives after the call has returned, and nothing reaches the service.
TEST_F(MessagingTest, RefusedMessageArgumentsArePostedAndSendNothing)
{
    const Messaging::ActorHandle own("u");
    // An empty type with an id beside it: the id does not make up for the missing type.
    const Messaging::ActorHandle typeless("", "7");
    bml::Message message("m");
    std::vector<bml::Message> none;
    std::vector<bml::Message> some{bml::Message("{\"a\":1}")};
    // The null pointers are given a type so that each picks its overload, the one for a message or
    // the one for a vector.
    bml::Message* const noMessage = nullptr;
    std::vector<bml::Message>* const noMessages = nullptr;
    // The calls are stored and run one at a time in the loop. They refer to the locals above,
    // which outlive them.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"tell without a type", [&] { messaging->tell(typeless, &message, {}, Err("e")); }},
        {"tell of no message", [&] { messaging->tell(own, noMessage, {}, Err("e")); }},
        {"tell of several without a type", [&] { messaging->tell(typeless, &some, {}, Err("e")); }},
        {"tell of no vector", [&] { messaging->tell(own, noMessages, {}, Err("e")); }},
        {"tell of an empty vector", [&] { messaging->tell(own, &none, {}, Err("e")); }},
        {"ask without a type", [&] { messaging->ask(typeless, &message, {}, {}, Err("e")); }},
        {"ask of no message", [&] { messaging->ask(own, noMessage, {}, {}, Err("e")); }},
        {"ask of no vector", [&] { messaging->ask(own, noMessages, {}, {}, Err("e")); }},
        {"ask of an empty vector", [&] { messaging->ask(own, &none, {}, {}, Err("e")); }},
        {"fetch without a type", [&] { messaging->fetch(typeless, "unread", Messaging::FetchForward, 0, {}, Err("e")); }},
        {"fetchMany of nothing", [&] { messaging->fetchMany({}, {}, Err("e")); }},
        {"delete without an id", [&] { messaging->deleteMessage(own, "", {}, Err("e")); }},
        {"delete without a type", [&] { messaging->deleteMessage(typeless, "m1", {}, Err("e")); }},
    };
    for (const auto& [name, call] : cases)
    {
        SCOPED_TRACE(name);
        events.clear();
        call();
        // Checked before any pumping: a callback run inside the call could reach a caller that is
        // still in the middle of its own work.
        EXPECT_TRUE(events.empty()) << "reported inside the call";
        ASSERT_TRUE(Events(1));
        EXPECT_EQ(events, std::vector<std::string>{"e error 1"});
    }
    PumpFor(100);
    // The pause before this gives a request sent by mistake the time to arrive. One check after
    // the loop covers all the rows, since the list is not cleared in between.
    EXPECT_EQ(messages->Requests(), std::vector<std::string>{});
    EXPECT_TRUE(message.getId().empty());
}

// What each message operation sends: its method, path and parameters in order, and the
// "Node-Key" line on every request about one actor but the batch.
TEST_F(MessagingTest, MessageRequestsCarryTheirPathParametersAndNodeKey)
{
    const Messaging::ActorHandle own("u");
    bml::Message question("q");
    messaging->fetch(own, "", Messaging::FetchForward, 0, Fetched("all"), Err("all"));
    // An amount of 0 and the forward direction leave their parameters out, as the first fetch
    // shows. Here both are given and appear as amount=20 and backwards=true.
    messaging->fetch(own, "unread", Messaging::FetchBackward, 20, Fetched("unread"), Err("unread"));
    messaging->deleteMessage(own, "m9", [this] { events.push_back("deleted"); }, Err("delete"));
    messaging->fetchMany({Messaging::FetchRequest(Messaging::ActorHandle("u", aliceId), "", Messaging::FetchForward, 0)},
                         [this](const std::vector<Messaging::FetchResponse>&) { events.push_back("batch"); },
                         Err("batch"));
    messaging->ask(own, &question, {}, [this](const bml::Message& reply) { events.push_back(reply.getContent()); },
                   Err("ask"));
    // A cursor stays inside its own path segment.
    messaging->fetch(own, "c/../x", Messaging::FetchForward, 0, Fetched("odd"), Err("odd"));
    ASSERT_TRUE(Events(6));
    // Nothing waits between the calls, yet the results come in the order in which they were made.
    // No message m9 exists, hence the error, and "odd q" lists the question that the ask before it
    // had stored.
    EXPECT_EQ(events, (std::vector<std::string>{"all", "unread", "delete error 3", "batch", "echo q", "odd q"}));
    // The first request learns the actor's node (410) and is sent again with it.
    EXPECT_EQ(messages->Requests(), (std::vector<std::string>{
                                        "GET /messaging/1.0/actor/u/message +key",
                                        "GET /messaging/1.0/actor/u/message +key",
                                        "GET /messaging/1.0/actor/u/message/unread?amount=20&backwards=true +key",
                                        "DELETE /messaging/1.0/actor/u/message?id=m9 +key",
                                        "POST /messaging/1.0/batch/message",
                                        "POST /messaging/1.0/actor/u/message?wait=true +key",
                                        "GET /messaging/1.0/actor/u/message/c%2F..%2Fx +key",
                                    }));
    // Without a sent callback the ask reads only the reply: the message keeps its id.
    EXPECT_TRUE(question.getId().empty());
}

// Each message operation succeeds on its own status only; without a success callback a tell's
// answer is not read, so the message keeps the id it had.
TEST_F(MessagingTest, MessageOperationsSucceedOnTheirOwnStatusOnly)
{
    const Messaging::ActorHandle own("u");
    const std::string path = "/messaging/1.0/actor/u/message";
    bml::Message one("one");
    std::vector<bml::Message> two{bml::Message("{\"a\":1}"), bml::Message("{\"b\":2}")};
    auto sent = [this](bml::Message&) { events.push_back("sent"); };
    auto sentMany = [this](std::vector<bml::Message>&) { events.push_back("sent"); };
    // Each row forces a success status that belongs to another operation: 202 is what a tell
    // expects, for instance, and an ask must not accept it. The member path hides the string of
    // the same name, whose characters the rows point to.
    const struct
    {
        const char* path;
        int status;
        std::function<void()> call;
    } cases[] = {
        {path.c_str(), 202, [&] { messaging->ask(own, &one, sent, {}, Err("op")); }},
        {path.c_str(), 202, [&] { messaging->ask(own, &two, sentMany, {}, Err("op")); }},
        {path.c_str(), 201, [&] { messaging->fetch(own, "", Messaging::FetchForward, 0, Fetched("fetched"), Err("op")); }},
        {path.c_str(), 202, [&] { messaging->deleteMessage(own, "m1", [this] { events.push_back("deleted"); }, Err("op")); }},
        {"/messaging/1.0/batch/message", 201,
         [&] {
             messaging->fetchMany({Messaging::FetchRequest(own, "", Messaging::FetchForward, 0)},
                                  [this](const std::vector<Messaging::FetchResponse>&) { events.push_back("batch"); },
                                  Err("op"));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.status));
        // One body serves all the rows. It holds an id and a list of messages, so a refusal comes
        // from the status and not from an answer that could not be read.
        service->SetSwitch(c.path, CloudEndpointSwitch{.status = c.status, .forcedText = R"({"id":"x","messages":[]})"});
        events.clear();
        c.call();
        ASSERT_TRUE(Events(1));
        // The pause would let a success callback that follows the error show up. For the asks it
        // also shows that "sent" is not reported on a wrong status.
        PumpFor(50);
        EXPECT_EQ(events, std::vector<std::string>{"op error 3"});
        service->SetSwitch(c.path, CloudEndpointSwitch());
    }
    EXPECT_TRUE(one.getId().empty());

    one.setId("old");
    // With no success callback there is no event to wait for. The fetch queued behind this tell
    // runs after it, so its answer shows both that the tell is done and that the message was
    // stored.
    messaging->tell(own, &one, {}, Err("tell"));
    events.clear();
    messaging->fetch(own, "", Messaging::FetchForward, 0, Fetched("stored"), Err("stored"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(events, std::vector<std::string>{"stored one"});
    EXPECT_EQ(one.getId(), "old");
}

TEST_F(MessagingTest, ConstructionRefusesAMissingIdentityFirstThenAnEmptyName)
{
    struct Case
    {
        bml::Identity* identity;
        const char* name;
        const char* message;
    };
    // The first row has both arguments wrong and expects the complaint about the identity, which
    // fixes the order of the two checks.
    const Case cases[] = {
        {nullptr, "", "Messaging::Messaging: Invalid 'identity' argument."},
        {nullptr, "messaging", "Messaging::Messaging: Invalid 'identity' argument."},
        {identity.get(), "", "Messaging::Messaging: Invalid 'serviceName' argument."},
    };
    for (const Case& c : cases)
    {
        try
        {
            // The constructor has to throw, so the line after this one is reached only when a
            // wrong argument was accepted.
            Messaging refused(c.identity, c.name);
            ADD_FAILURE() << c.message;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.getCode(), -1);
        }
    }
    // The mailbox's own service refuses the missing identity the same way.
    try
    {
        bml::Mailbox refused(nullptr);
        ADD_FAILURE() << "a mailbox without an identity was made";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Messaging::Messaging: Invalid 'identity' argument.");
    }
}

TEST_F(MessagingTest, TheMailboxSyncsFullyOnceThenReadsWhatIsNew)
{
    const Messaging::ActorHandle own("u");
    std::vector<bml::Message> old{bml::Message("{\"n\":\"old1\"}"), bml::Message("{\"n\":\"old2\"}")};
    messaging->tell(own, &old, [this](std::vector<bml::Message>&) { events.push_back("told"); }, Err("tell"));
    // Reading the first two messages now marks them as read. Only the message told after this is
    // unread when the mailbox starts, so old and new can be told apart.
    messaging->fetch(own, "unread", Messaging::FetchForward, 0, Fetched("read"), Err("read"));
    bml::Message fresh("{\"n\":\"new1\"}");
    messaging->tell(own, &fresh, [this](bml::Message&) { events.push_back("told"); }, Err("tell"));
    ASSERT_TRUE(Events(3));
    events.clear();

    bml::Mailbox mailbox(identity.get());
    EXPECT_EQ(mailbox.getState(), bml::Mailbox::Unsynced);
    // The states appear as numbers: 0 is Unsynced, 1 is Syncing and 2 is Synced.
    mailbox.setStateChangedCallback([this](bml::Mailbox::StateType s) { events.push_back("state " + std::to_string(s)); });
    mailbox.setNewMessagesCallback([this](const std::vector<bml::Message>& batch) {
        std::string text = "new";
        for (const bml::Message& m : batch)
            text += " " + m.getContent();
        events.push_back(text);
    });
    auto contents = [&] {
        std::string text;
        for (const bml::Message& m : mailbox.getMessages())
            text += m.getContent() + ";";
        return text;
    };
    // Monitoring starts with a sync of its own. The second start and the explicit sync find it
    // running and add nothing, so a single pair of state changes is expected.
    mailbox.startMonitoring();
    mailbox.startMonitoring();
    mailbox.sync();
    ASSERT_TRUE(PumpUntil([&] { return mailbox.getState() == bml::Mailbox::Synced; }));
    // Only the unread message is announced as new. The two older ones enter the list silently, and
    // they come before it although they are read from the server after it.
    EXPECT_EQ(events, (std::vector<std::string>{"state 1", "new {\"n\":\"new1\"}", "state 2"}));
    EXPECT_EQ(contents(), "{\"n\":\"old1\"};{\"n\":\"old2\"};{\"n\":\"new1\"};");
    mailbox.stopMonitoring();

    events.clear();
    bool sent = false;
    // An empty addressee sends to the account's own box. The list does not change on sending; the
    // message comes in with the next sync, like one from anybody else.
    mailbox.send("", "{\"n\":\"new2\"}", [&] { sent = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return sent; }));
    mailbox.sync();
    // Three events make a whole sync: Syncing, the batch of new messages, Synced.
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events[1], "new {\"n\":\"new2\"}");
    // The empty addressee was accepted above, so it is the empty content that is refused here, and
    // by an exception instead of the error callback.
    EXPECT_THROW(mailbox.send("", "", {}, {}), bml::Exception);

    // Erasing: an empty id is refused inside the call; a known one leaves list and server.
    std::vector<std::string> erased;
    mailbox.erase("", {}, [&](bml::Mailbox::ErrorCode code) { erased.push_back("error " + std::to_string(code)); });
    EXPECT_EQ(erased, (std::vector<std::string>{"error 1"}));
    // The id is copied, since the message it belongs to is about to leave the list.
    const std::string first = mailbox.getMessages().front().getId();
    mailbox.erase(first, [&] { erased.push_back("ok"); }, {});
    ASSERT_TRUE(PumpUntil([&] { return erased.size() == 2; }));
    EXPECT_EQ(contents(), "{\"n\":\"old2\"};{\"n\":\"new1\"};{\"n\":\"new2\"};");
    EXPECT_EQ(messages->Messages("u-" + aliceId), 3u);
}

TEST_F(MessagingTest, AFailedMailboxStepIsRepeatedAlone)
{
    bml::Mailbox mailbox(identity.get());
    std::vector<int> states;
    mailbox.setStateChangedCallback([&](bml::Mailbox::StateType s) { states.push_back(s); });
    // The box is empty: no step has anything new to report.
    size_t batches = 0;
    mailbox.setNewMessagesCallback([&](const std::vector<bml::Message>&) { ++batches; });
    CloudEndpointSwitch failing;
    failing.status = 500;
    // The switch covers the path that reads older messages and leaves ".../unread" alone. The
    // first step of the sync therefore succeeds and the second fails, which takes the state from 1
    // back to 0.
    service->SetSwitch("/messaging/1.0/actor/u/message", failing);
    mailbox.sync();
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(states, (std::vector<int>{1, 0}));
    const size_t unreadReads = service->Count("/messaging/1.0/actor/u/message/unread");
    service->SetSwitch("/messaging/1.0/actor/u/message", CloudEndpointSwitch());
    mailbox.sync();
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 4; }));
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1, 2}));
    // Phase 2 again, from the same (empty) cursor; phase 1 is not repeated.
    EXPECT_EQ(service->Count("/messaging/1.0/actor/u/message/unread"), unreadReads);
    // Then an unread sync: nothing new, and still synced.
    mailbox.sync();
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 6; }));
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1, 2, 1, 2}));
    EXPECT_EQ(service->Count("/messaging/1.0/actor/u/message/unread"), unreadReads + 1);
    // Three syncs ran and none found a message. The callback is not run with an empty batch, so a
    // listener need not check for one.
    EXPECT_EQ(batches, 0u);
    EXPECT_TRUE(mailbox.getMessages().empty());

    // The messaging service's failure reaches the mailbox's callback in the mailbox's terms.
    const std::vector<std::pair<int, bml::Mailbox::ErrorCode>> answers{
        {403, bml::Mailbox::MailboxErrorForbidden},
        {400, bml::Mailbox::MailboxErrorInvalidRequest},
        {500, bml::Mailbox::MailboxErrorFailed},
    };
    for (const auto& [status, expected] : answers)
    {
        SCOPED_TRACE(status);
        CloudEndpointSwitch refusing;
        refusing.status = status;
        service->SetSwitch("/messaging/1.0/actor/u/message", refusing);
        std::vector<int> codes;
        // No message m1 exists, but the forced status answers before that could matter, so the
        // three rows differ in their status alone.
        mailbox.erase("m1", {}, [&](bml::Mailbox::ErrorCode code) { codes.push_back(code); });
        ASSERT_TRUE(PumpUntil([&] { return codes.size() == 1; }));
        EXPECT_EQ(codes[0], expected);
    }
}

// A sync started from the state callback as the full sync reports Synced is the first unread
// sync, not a second read of the older messages.
TEST_F(MessagingTest, ASyncStartedFromTheSyncedReportReadsWhatIsUnread)
{
    // The own actor's node is learnt first, so that each step below is one request.
    messaging->fetch(Messaging::ActorHandle("u"), "unread", Messaging::FetchForward, 0, Fetched("read"), Err("read"));
    ASSERT_TRUE(Events(1));
    bml::Mailbox mailbox(identity.get());
    const std::string unread = "/messaging/1.0/actor/u/message/unread";
    const std::string older = "/messaging/1.0/actor/u/message";
    const size_t unreadBefore = service->Count(unread);
    const size_t olderBefore = service->Count(older);
    std::vector<int> states;
    // The size check lets the first Synced report alone start another sync. Without it every
    // finished sync would start the next, and the states would never settle at four.
    mailbox.setStateChangedCallback([&](bml::Mailbox::StateType s) {
        states.push_back(s);
        if (s == bml::Mailbox::Synced && states.size() == 2)
            mailbox.sync();
    });
    mailbox.sync();
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 4; }));
    EXPECT_EQ(states, (std::vector<int>{1, 2, 1, 2}));
    // The full sync reads the unread messages once and the sync from the callback reads them once
    // more. The older messages are read a single time, by the full sync.
    EXPECT_EQ(service->Count(unread), unreadBefore + 2);
    EXPECT_EQ(service->Count(older), olderBefore + 1);
}

// A send or an erase the service refuses reaches its error callback in the mailbox's terms,
// and a refused erase leaves the list as it was.
TEST_F(MessagingTest, RefusedSendsAndErasesReportTheMailboxCodes)
{
    bml::Mailbox mailbox(identity.get());
    bool sent = false;
    mailbox.send("", "{\"n\":\"kept\"}", [&] { sent = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return sent; }));
    // The sent message has to be in the local list first, so that the refused erases below have
    // something they could wrongly remove.
    mailbox.sync();
    ASSERT_TRUE(PumpUntil([&] { return mailbox.getState() == bml::Mailbox::Synced; }));
    ASSERT_EQ(mailbox.getMessages().size(), 1u);
    const std::string kept = mailbox.getMessages()[0].getId();

    // Erases go to the own actor, sends to the addressee's.
    const std::string own = "/messaging/1.0/actor/u/message";
    const std::string someone = "/messaging/1.0/actor/u-someone/message";
    const int savedTimeout = bml::Cloud::getDefaultTimeout();
    struct Case
    {
        const char* what;
        CloudEndpointSwitch answer;
        bool erase;
        std::string expected;
    };
    // The last row ends without an answer. Messaging has its own code for that, 4, but the mailbox
    // reports it as its general failure, 3.
    const Case cases[] = {
        {"erase refused", CloudEndpointSwitch{.status = 403}, true, "error 2"},
        {"send refused", CloudEndpointSwitch{.status = 400}, false, "error 1"},
        {"send forbidden", CloudEndpointSwitch{.status = 403}, false, "error 2"},
        {"send failed", CloudEndpointSwitch{.status = 500}, false, "error 3"},
        {"send without an answer", CloudEndpointSwitch{.delayMilliseconds = 1500}, false, "error 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string& path = c.erase ? own : someone;
        service->SetSwitch(path, c.answer);
        // Only the row with a delay gets the short timeout. The others are given the normal one
        // back, so that a slow machine does not turn a refusal into a timeout.
        bml::Cloud::setDefaultTimeout(c.answer.delayMilliseconds > 0 ? 300 : (savedTimeout > 0 ? savedTimeout : 60000));
        std::vector<std::string> heard;
        auto ok = [&] { heard.push_back("ok"); };
        auto failed = [&](bml::Mailbox::ErrorCode code) { heard.push_back("error " + std::to_string(code)); };
        if (c.erase)
            mailbox.erase(kept, ok, failed);
        else
            mailbox.send("someone", "hello", ok, failed);
        ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
        EXPECT_EQ(heard, std::vector<std::string>{c.expected});
        // Checked after every row, sends included: neither a refused erase nor a failed send may
        // touch the list.
        ASSERT_EQ(mailbox.getMessages().size(), 1u);
        EXPECT_EQ(mailbox.getMessages()[0].getId(), kept);
        service->SetSwitch(path, CloudEndpointSwitch());
    }
    bml::Cloud::setDefaultTimeout(savedTimeout > 0 ? savedTimeout : 60000);
    // Failed sends and erases are reported to their own callbacks and do not put the mailbox back
    // to Unsynced.
    EXPECT_EQ(mailbox.getState(), bml::Mailbox::Synced);
}

TEST_F(MessagingTest, MonitoringSyncsEveryMinuteUntilStopped)
{
    bml::Mailbox mailbox(identity.get());
    const std::string unread = "/messaging/1.0/actor/u/message/unread";
    auto synced = [&] { return mailbox.getState() == bml::Mailbox::Synced; };
    mailbox.startMonitoring();
    ASSERT_TRUE(PumpUntil(synced));
    // The full sync has read the unread messages already, so the later counts are measured from
    // here.
    const size_t first = service->Count(unread);

    // Each minute brings one unread sync; a tick that finds a sync running only waits for
    // the next minute.
    service->SetSwitch(unread, CloudEndpointSwitch{.delayMilliseconds = 500});
    // The event clock is moved forward by a minute in one call; the test does not wait that long.
    // The delayed answer keeps the sync open, so that the next tick finds it running.
    lang::event::process(60.0F);
    EXPECT_EQ(mailbox.getState(), bml::Mailbox::Syncing);
    lang::event::process(60.0F);
    ASSERT_TRUE(PumpUntil(synced));
    // Two minutes have passed but only one request was made. The second tick neither started a
    // sync beside the running one nor saved one up for later.
    EXPECT_EQ(service->Count(unread), first + 1);
    service->SetSwitch(unread, CloudEndpointSwitch{});
    lang::event::process(60.0F);
    // Both conditions are needed: the count alone may rise while the answer is still on its way.
    ASSERT_TRUE(PumpUntil([&] { return synced() && service->Count(unread) == first + 2; }));

    mailbox.stopMonitoring();
    lang::event::process(60.0F);
    // The time is there for a request that a tick after the stop might still send. The count must
    // stay at two above the first sync.
    PumpFor(200);
    EXPECT_EQ(service->Count(unread), first + 2);
    EXPECT_EQ(mailbox.getState(), bml::Mailbox::Synced);
}

// The list is tested by itself, with no account or service. Two messages share the id "a"; erasing
// it takes the one added last and keeps "first a" and "b" in their order. An id that is not in the
// list changes nothing.
TEST(MailboxStorage, EraseRemovesOnlyTheLastMessageWithTheId)
{
    auto make = [](const std::string& id, const std::string& content) {
        bml::Message message(content);
        message.setId(id);
        return message;
    };
    bml::MailboxStorage storage;
    storage.push_back(make("a", "first a"));
    storage.push_back(make("b", "b"));
    storage.push_back(make("a", "second a"));
    storage.erase("a");
    ASSERT_EQ(storage.size(), 2u);
    EXPECT_EQ(storage[0].getContent(), "first a");
    EXPECT_EQ(storage[1].getContent(), "b");
    storage.erase("missing");
    EXPECT_EQ(storage.size(), 2u);
}

} // namespace
