// Messaging records and the reading and writing of the service's JSON: actor ids,
// permission rules, message values, answers read whole or refused with code -2, several
// answers back to back, request bodies, and the mailbox's list losing one message by id.

#include "source/talmor/messaging/Mailbox.h"
#include "source/talmor/messaging/MessagingJsonParser.h"

#include "source/talmor/core/Exception.h"

#include <gtest/gtest.h>

namespace
{

using namespace bml::messaging;
namespace parser = bml::MessagingJsonParser;

// The exception's code and text, or "none".
template <class Call> std::string Failure(Call call)
{
    try
    {
        call();
    }
    catch (const bml::Exception& e)
    {
        return std::to_string(e.getCode()) + " " + e.what();
    }
    return "none";
}

TEST(MessagingRecords, HandlesPermissionsAndMessagesBehaveAsValues)
{
    ActorHandle own("u");
    EXPECT_EQ(own.toActorId(), "u");
    ActorHandle other("u", "42");
    EXPECT_EQ(other.toActorId(), "u-42");
    other.setId("7");
    EXPECT_EQ(other.toActorId(), "u-7");

    ActorPermissions permissions;
    permissions.setPermission("acc", PermissionRead);
    permissions.setPermission("acc", PermissionReadWrite);
    EXPECT_EQ(permissions.getPermissions().at("acc"), PermissionRead);
    permissions.removePermission("acc");
    permissions.removePermission("absent");
    permissions.setPermission("acc", PermissionReadWrite);
    EXPECT_EQ(permissions.getPermissions().at("acc"), PermissionReadWrite);
    EXPECT_EQ(Failure([&] { permissions.setPermission("b", 4); }),
              "-1 ActorPermission::setPermission: Invalid 'permissions' parameter.");
    EXPECT_EQ(Failure([&] { permissions.setPermission("b", -1); }),
              "-1 ActorPermission::setPermission: Invalid 'permissions' parameter.");
    EXPECT_EQ(Failure([&] { permissions.setPermission("", 9); }),
              "-1 ActorPermission::setPermission: Invalid 'accountId' parameter.");
    EXPECT_EQ(Failure([&] { permissions.removePermission(""); }),
              "-1 ActorPermission::removePermission: Invalid 'accountId' parameter.");
    EXPECT_EQ(permissions.getPermissions().size(), 1u);

    EXPECT_EQ(Failure([] { bml::Message(std::string()); }), "-1 Message::Message: Invalid 'content' argument.");
    EXPECT_TRUE(bml::Message().getContent().empty());
    const bml::Message original("c", "id-1", "cur", "", "from", "hello", 5, {{"k", "v"}});
    bml::Message copy = original;
    copy.setId("id-2");
    EXPECT_EQ(original.getId(), "id-1");
    EXPECT_EQ(copy.getMetadata("k"), "v");
    EXPECT_EQ(copy.getMetadata("absent"), "");
    EXPECT_EQ(copy.getMetadata().size(), 1u);

    const MultiJsonBody body("{\"a\":1}{\"b\":2}");
    EXPECT_EQ(body.getContent(), "{\"a\":1}{\"b\":2}");
    EXPECT_EQ(body.getHeaders(), (std::set<std::string>{"Content-type: application/json"}));
}

TEST(MessagingJsonParser, FetchedMessagesAreReadWhole)
{
    const std::string text =
        "{\"messages\":[{\"cursor\":\"c1\",\"message\":{\"class\":\"k\",\"id\":\"m1\",\"from\":\"u-1\","
        "\"sender\":5,\"content\":\"hi\",\"timestamp\":1999,\"level\":3,\"note\":\"x\",\"request\":\"r\"}},"
        "{\"cursor\":\"c2\",\"message\":{\"class\":\"k\",\"id\":\"m2\",\"from\":\"u-2\",\"timestamp\":-1500}}]}";
    const std::vector<bml::Message> messages = parser::parseMessages(text);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].getCursor(), "c1");
    EXPECT_EQ(messages[0].getTimestamp(), 1);
    EXPECT_EQ(messages[0].getSender(), "");
    EXPECT_EQ(messages[0].getMetadata(),
              (std::map<std::string, std::string>{{"level", "3"}, {"note", "x"}, {"request", "r"}}));
    EXPECT_EQ(messages[1].getTimestamp(), -1);
    EXPECT_TRUE(parser::parseMessages("{\"messages\":[]}").empty());
    // A character beyond U+FFFF keeps its four bytes, in a fetch and in a batch.
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string element = "{\"cursor\":\"c\",\"message\":{\"class\":\"k\",\"id\":\"m\",\"from\":\"f\",\"content\":\"" +
                                smile + "\",\"mood\":\"" + smile + "\"}}";
    const bml::Message fetched = parser::parseMessages("{\"messages\":[" + element + "]}").at(0);
    EXPECT_EQ(fetched.getContent(), smile);
    EXPECT_EQ(fetched.getMetadata("mood"), smile);
    EXPECT_EQ(parser::parseFetchMany("{\"batch\":{\"u-1\":{\"messages\":[" + element + "]}}}")
                  .at(0)
                  .getMessages()
                  .at(0)
                  .getContent(),
              smile);

    const bml::Message reply = parser::parseReply(
        "{\"id\":\"ignored\",\"response\":{\"class\":\"k\",\"id\":\"m3\",\"from\":\"u-1\",\"request\":\"r\"}}");
    EXPECT_TRUE(reply.getMetadata().empty());
    EXPECT_EQ(reply.getCursor(), "");
    EXPECT_EQ(reply.getTimestamp(), 0) << "no time stamp";

    struct Case
    {
        std::string text;
        std::string failure;
    };
    const std::vector<Case> refused{
        {"{}", "-2 "},
        {"not json", "-2 "},
        {"{\"messages\":[{\"cursor\":\"c\",\"message\":{\"class\":\"k\",\"id\":\"m\"}}]}",
         "-2 MessagingJsonParser: Malformed JSON response."},
        {"{\"messages\":[{\"cursor\":\"c\",\"message\":{\"class\":1,\"id\":\"m\",\"from\":\"f\"}}]}", "-2 "},
        {"{\"messages\":[{\"message\":{\"class\":\"k\",\"id\":\"m\",\"from\":\"f\"}}]}", "-2 "},
        // A time stamp that is no number is a type error, not a zero.
        {"{\"messages\":[{\"cursor\":\"c\",\"message\":{\"class\":\"k\",\"id\":\"m\",\"from\":\"f\","
         "\"timestamp\":\"1000\"}}]}",
         "-2 "},
    };
    for (const Case& c : refused)
        EXPECT_EQ(Failure([&] { parser::parseMessages(c.text); }).rfind(c.failure, 0), 0u) << c.text;
    EXPECT_EQ(Failure([] { parser::parseReply("{\"response\":{\"class\":\"k\",\"id\":\"m\"}}"); }),
              "-2 MessagingJsonParser: Malformed JSON response.");
}

TEST(MessagingJsonParser, IdsOfSeveralAnswersAreReadPieceByPiece)
{
    EXPECT_EQ(parser::parseMessageIds("{\"id\":\"a\"}\n{\"id\":\"b\"}"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(parser::parseMessageIds("").empty());
    // Text after the last "}" is ignored, also when it holds no object at all.
    EXPECT_TRUE(parser::parseMessageIds("garbage").empty());
    EXPECT_EQ(parser::parseMessageIds("{\"id\":\"a\"}{\"id\":"), (std::vector<std::string>{"a"}));
    // White space around and inside the pieces goes, but not inside string values.
    EXPECT_EQ(parser::parseMessageIds(" \t{ \"id\" : \"a b\" }\r\n { \"id\":\"c\"}"),
              (std::vector<std::string>{"a b", "c"}));
    // A nested object cuts its piece at the inner "}", which then does not parse.
    EXPECT_EQ(Failure([] { parser::parseMessageIds("{\"id\":\"a\",\"x\":{\"y\":1}}"); }).rfind("-2 ", 0), 0u);
    EXPECT_EQ(Failure([] { parser::parseMessageIds("x{\"id\":\"a\"}"); }).rfind("-2 ", 0), 0u);
    EXPECT_EQ(parser::parseActorId("{\"id\":\"u-9\"}"), "u-9");
    EXPECT_EQ(Failure([] { parser::parseMessageId("{\"id\":null}"); }).rfind("-2 ", 0), 0u);
}

TEST(MessagingJsonParser, ActorInformationAndBatchesAreRead)
{
    const ActorInfo info = parser::parseActorInfo(
        "{\"ownerAccountId\":\"o\",\"relations\":[{\"name\":\"n\",\"owner\":\"a\"},{\"name\":\"n\",\"owner\":\"b\"}],"
        "\"properties\":{\"p\":\"v\"},\"permissions\":[{\"accountId\":\"x\",\"attributes\":\"rw\"},"
        "{\"accountId\":\"y\",\"attributes\":\"admin\"}],\"metadata\":null,\"other\":1}");
    EXPECT_EQ(info.getOwnerAccountId(), "o");
    EXPECT_EQ(info.getRelations().at("n"), "a");
    EXPECT_EQ(info.getPermissions().getPermissions().at("x"), PermissionReadWrite);
    EXPECT_EQ(info.getPermissions().getPermissions().at("y"), PermissionNone);
    EXPECT_EQ(info.getEntitySize(), 0);
    EXPECT_EQ(info.getProperties().at("p"), "v");
    const ActorInfo sized = parser::parseActorInfo("{\"ownerAccountId\":\"o\",\"entitySize\":12,\"metadata\":\"md\"}");
    EXPECT_EQ(sized.getEntitySize(), 12);
    EXPECT_EQ(sized.getMetadata(), "md");
    // Members of the wrong shape fail the whole answer.
    for (const char* text : {"{\"ownerAccountId\":\"o\",\"properties\":{\"p\":1}}",
                             "{\"ownerAccountId\":\"o\",\"relations\":[{\"name\":\"n\"}]}",
                             "{\"ownerAccountId\":\"o\",\"permissions\":[{\"accountId\":\"x\"}]}",
                             "{\"ownerAccountId\":\"o\",\"entitySize\":\"3\"}"})
        EXPECT_EQ(Failure([&] { parser::parseActorInfo(text); }).rfind("-2 ", 0), 0u) << text;
    EXPECT_EQ(Failure([] { parser::parseActorInfo("{\"ownerAccountId\":null}"); }),
              "-2 MessagingJsonParser: Malformed JSON response.");
    EXPECT_EQ(Failure([] { parser::parseActorInfo("{\"ownerAccountId\":\"o\",\"entitySize\":-1}"); }),
              "-2 MessagingJsonParser: Malformed JSON response.");
    // A size beyond 32 bits is refused rather than cut to its low bits (5 here).
    EXPECT_EQ(Failure([] { parser::parseActorInfo("{\"ownerAccountId\":\"o\",\"entitySize\":4294967301}"); }),
              "-2 MessagingJsonParser: Malformed JSON response.");
    EXPECT_EQ(Failure([] {
                  parser::parseActorInfo("{\"ownerAccountId\":\"o\",\"permissions\":[{\"accountId\":\"\",\"attributes\":\"r\"}]}");
              }),
              "-1 ActorPermission::setPermission: Invalid 'accountId' parameter.");

    const std::vector<FetchResponse> batch = parser::parseFetchMany(
        "{\"batch\":{\"u-42\":{\"errorCode\":\"gone\",\"messages\":[{}]},\"ux7\":{\"messages\":[{\"cursor\":\"c\","
        "\"message\":{\"class\":\"k\",\"id\":\"m\",\"from\":\"f\"}}]},\"u-8\":5}}");
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0].getActor().getId(), "42");
    EXPECT_EQ(batch[0].getErrorCode(), "gone");
    EXPECT_TRUE(batch[0].getMessages().empty());
    EXPECT_EQ(batch[1].getActor().getId(), "8");
    EXPECT_EQ(batch[2].getActor().getType(), "u");
    EXPECT_EQ(batch[2].getActor().getId(), "7");
    EXPECT_EQ(batch[2].getMessages().size(), 1u);
    // A following fetch continues after the last message read; a failed actor has no cursor.
    EXPECT_EQ(batch[2].getCursor(), "c");
    EXPECT_EQ(batch[0].getCursor(), "");
    EXPECT_EQ(Failure([] { parser::parseFetchMany("{\"batch\":{\"u\":{}}}"); }), "-2 Invalid actor ID");
}

TEST(MessagingJsonParser, RequestBodies)
{
    ActorPermissions permissions;
    EXPECT_EQ(parser::writeCreateActor(permissions, "", 0, 0).toString(), "{\"permissions\":[]}");
    permissions.setPermission("a", PermissionWrite);
    permissions.setPermission("b", PermissionNone);
    EXPECT_EQ(parser::writeCreateActor(permissions, "m", 5, -1).toString(),
              "{\"metadata\":\"m\",\"permissions\":[{\"accountId\":\"a\",\"attributes\":\"w\"}],\"ttl\":5}");
    EXPECT_EQ(parser::writeCreateActor(ActorPermissions(), "", 0, 1).toString(),
              "{\"permissions\":[],\"timeToWrite\":1}");
    EXPECT_EQ(parser::writeModifyPermissions(ActorPermissions(), "").toString(), "{\"cursor\":\"0\",\"permissions\":[]}");
    EXPECT_EQ(parser::writeFetchMany({FetchRequest(ActorHandle("u"), "", FetchForward, 0),
                                      FetchRequest(ActorHandle("u", "3"), "c9", FetchBackward, 10)})
                  .toString(),
              "{\"requests\":[{\"actor\":\"u\",\"backwards\":false},{\"actor\":\"u-3\",\"amount\":10,"
              "\"backwards\":true,\"cursor\":\"c9\"}]}");
}

// The list is searched from its end: of two messages with one id only the later goes, and
// an unknown id changes nothing.
TEST(MailboxStorage, EraseRemovesTheLastMessageWithTheId)
{
    auto make = [](const std::string& id, const std::string& content)
    { return bml::Message("message", id, "", "", "", content, 0, {}); };
    bml::MailboxStorage storage;
    storage.push_back(make("a", "1"));
    storage.push_back(make("b", "2"));
    storage.push_back(make("c", "3"));
    storage.push_back(make("b", "4"));
    auto contents = [&]
    {
        std::string text;
        for (const bml::Message& message : storage)
            text += message.getContent();
        return text;
    };
    storage.erase("b");
    EXPECT_EQ(contents(), "123");
    storage.erase("x");
    EXPECT_EQ(contents(), "123");
    storage.erase("b");
    storage.erase("a");
    EXPECT_EQ(contents(), "3");
}

} // namespace
