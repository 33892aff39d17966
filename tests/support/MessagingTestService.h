#pragma once
// Our stand-in for the messaging service ("messaging" "1.0"), through the cloud stand-in for
// signed-in accounts. Actors live on nodes: a request whose "Node-Key" is not the actor's
// node is answered 410 {"node"}. "actor/u" without an id is the caller's own actor.
//   POST   actor/<type>                 -> 201 {"id"}
//   GET    actor/<a>, POST actor/<a>/modify, DELETE actor/<a> (205)
//   POST   actor/<a>/message[?wait=true] -> 202 {"id"}... (text/plain: one message; JSON: the
//          objects back to back, one message each), or with wait 200 {"id","response"}...
//          where the response echoes the content; a JSON body that is not only JSON objects
//          (white space aside) -> 400, nothing stored
//   GET    actor/<a>/message[/<cursor>][?amount=N][&backwards=true] -> {"messages"}, 204 none;
//          the cursor "unread" gives what earlier "unread" reads of the caller did not
//   DELETE actor/<a>/message?id=<id>     -> 200, 404 when absent
//   POST   batch/message {"requests"}    -> {"batch":{actor id: {"messages"}|{"errorCode"}}}
// Path segments are percent-decoded.

#include "tests/support/CloudTestService.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class MessagingTestService
{
public:
    explicit MessagingTestService(CloudTestService& cloud);

    // Answers a several-message tell with one id too few.
    void SetShortIdAnswers(bool shortAnswers);
    // Text put after the answer to every message post ("" for none).
    void SetAnswerTail(const std::string& tail);
    // The body of every 410 instead of the actor's node.
    void SetGoneAnswer(const std::string& body);
    // Moves an actor ("u-<account>" or "<type>-<id>") to a new node, or to the node given.
    void MoveActor(const std::string& actorKey);
    void MoveActor(const std::string& actorKey, const std::string& node);
    // The "Node-Key" lines of the requests received, in order.
    std::vector<std::string> NodeKeys() const;
    // Every request received, in order, as "METHOD target" with " +key" when it carried a
    // "Node-Key" header.
    std::vector<std::string> Requests() const;
    size_t Messages(const std::string& actorKey) const;
    bool HasActor(const std::string& actorKey) const;
    // The "ttl" and "timeToWrite" an actor was created with, "-" for one the request left out:
    // "ttl=600 timeToWrite=-".
    std::string Lifetimes(const std::string& actorKey) const;

private:
    bool Handle(const HttpTestRequest& request, HttpTestResponse& response, const std::string& accountId);

    struct StoredMessage
    {
        std::string id;
        std::string cursor;
        std::string from;
        std::string content;
        int64_t timestamp = 0;
    };
    struct Actor
    {
        std::string owner;
        std::string node;
        std::string metadata;
        std::string permissionsJson = "[]";
        std::string lifetimes;
        std::vector<StoredMessage> messages;
        std::map<std::string, size_t> unread; // reader -> messages already returned
    };

    std::string MessagesJson(const std::vector<const StoredMessage*>& messages) const;
    std::vector<const StoredMessage*> Select(Actor& actor, const std::string& reader, const std::string& cursor,
                                             size_t amount, bool backwards);

    mutable std::mutex m_Mutex;
    std::map<std::string, Actor> m_Actors;
    std::vector<std::string> m_NodeKeys;
    std::vector<std::string> m_Requests;
    bool m_ShortIds = false;
    std::string m_AnswerTail;
    std::string m_GoneAnswer;
    int m_Next = 1;
};
