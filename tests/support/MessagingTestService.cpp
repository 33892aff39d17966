#include "tests/support/MessagingTestService.h"

#include "Basalt/source/util/JSON.h"
#include "tests/support/FlowTestService.h"

#include <cctype>
#include <cstdlib>

namespace
{

constexpr const char* kMessagingPrefix = "/messaging/1.0/";

void MessagingAnswer(HttpTestResponse& response, int status, const std::string& text)
{
    response.status = status;
    response.reason = status < 300 ? "OK" : "Refused";
    response.SetText(text);
}

std::string QueryValue(const std::string& target, const std::string& name)
{
    const size_t question = target.find('?');
    if (question == std::string::npos)
        return "";
    const std::string query = "&" + target.substr(question + 1);
    const size_t at = query.find("&" + name + "=");
    if (at == std::string::npos)
        return "";
    const size_t begin = at + name.size() + 2;
    return FlowTestService::DecodeSegment(query.substr(begin, query.find('&', begin) - begin));
}

size_t Printing(const std::string& text)
{
    size_t count = 0;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            ++count;
    return count;
}

// Whether the objects split from the body are all of it (white space aside) and each is JSON.
bool OnlyObjects(const std::string& body, const std::vector<std::string>& objects)
{
    if (objects.empty())
        return false;
    size_t inObjects = 0;
    for (const std::string& object : objects)
    {
        try
        {
            util::JSON value;
            value.parse(object);
        }
        catch (const util::JSON::JSONException&)
        {
            return false;
        }
        inObjects += Printing(object);
    }
    return inObjects == Printing(body);
}

} // namespace

MessagingTestService::MessagingTestService(CloudTestService& cloud)
{
    cloud.AddServiceHandler([this](const HttpTestRequest& request, HttpTestResponse& response,
                                   const std::string& accountId) { return Handle(request, response, accountId); });
}

void MessagingTestService::SetShortIdAnswers(bool shortAnswers)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ShortIds = shortAnswers;
}

void MessagingTestService::SetAnswerTail(const std::string& tail)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AnswerTail = tail;
}

void MessagingTestService::SetGoneAnswer(const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_GoneAnswer = body;
}

void MessagingTestService::MoveActor(const std::string& actorKey)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Actors[actorKey].node = "node-" + std::to_string(m_Next++);
}

void MessagingTestService::MoveActor(const std::string& actorKey, const std::string& node)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Actors[actorKey].node = node;
}

std::vector<std::string> MessagingTestService::NodeKeys() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_NodeKeys;
}

std::vector<std::string> MessagingTestService::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

size_t MessagingTestService::Messages(const std::string& actorKey) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Actors.find(actorKey);
    return found == m_Actors.end() ? 0 : found->second.messages.size();
}

bool MessagingTestService::HasActor(const std::string& actorKey) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Actors.count(actorKey) != 0;
}

std::string MessagingTestService::Lifetimes(const std::string& actorKey) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Actors.find(actorKey);
    return found != m_Actors.end() ? found->second.lifetimes : std::string();
}

std::string MessagingTestService::MessagesJson(const std::vector<const StoredMessage*>& messages) const
{
    util::JSON::Array list;
    for (const StoredMessage* message : messages)
    {
        util::JSON body;
        body["class"] = "text";
        body["id"] = message->id;
        body["from"] = message->from;
        body["content"] = message->content;
        body["timestamp"] = message->timestamp;
        util::JSON element;
        element["cursor"] = message->cursor;
        element["message"] = body;
        list.push_back(element);
    }
    util::JSON answer;
    answer["messages"] = list;
    return answer.toString();
}

std::vector<const MessagingTestService::StoredMessage*> MessagingTestService::Select(
    Actor& actor, const std::string& reader, const std::string& cursor, size_t amount, bool backwards)
{
    std::vector<const StoredMessage*> picked;
    const auto& all = actor.messages;
    if (cursor == "unread")
    {
        size_t& read = actor.unread[reader];
        for (size_t i = read; i < all.size() && (amount == 0 || picked.size() < amount); ++i)
            picked.push_back(&all[i]);
        read += picked.size();
        return picked;
    }
    size_t at = backwards ? all.size() : 0;
    for (size_t i = 0; i < all.size() && !cursor.empty(); ++i)
        if (all[i].cursor == cursor)
            at = backwards ? i : i + 1;
    if (backwards)
    {
        const size_t first = amount == 0 || amount >= at ? 0 : at - amount;
        for (size_t i = first; i < at; ++i)
            picked.push_back(&all[i]);
    }
    else
        for (size_t i = at; i < all.size() && (amount == 0 || picked.size() < amount); ++i)
            picked.push_back(&all[i]);
    return picked;
}

bool MessagingTestService::Handle(const HttpTestRequest& request, HttpTestResponse& response,
                                  const std::string& accountId)
{
    const std::string prefix = kMessagingPrefix;
    if (request.path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = request.path.substr(prefix.size());
    const std::string body(request.body.begin(), request.body.end());
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.push_back(request.method + " " + request.target + (request.HasHeader("Node-Key") ? " +key" : ""));
    if (rest == "batch/message" && request.method == "POST")
    {
        util::JSON query;
        query.parse(body);
        util::JSON batch = util::JSON(util::JSON::Members());
        for (const util::JSON& entry : query.getArray("requests"))
        {
            std::string key = entry.getString("actor");
            if (key == "u")
                key = "u-" + accountId;
            auto actor = m_Actors.find(key);
            util::JSON result;
            if (actor == m_Actors.end())
                result["errorCode"] = "ACTOR_NOT_FOUND";
            else
            {
                const size_t amount = entry.hasNumber("amount") ? static_cast<size_t>(entry.getInt64("amount")) : 0;
                const std::string cursor = entry.hasString("cursor") ? entry.getString("cursor") : "";
                util::JSON messages;
                messages.parse(MessagesJson(Select(actor->second, accountId, cursor, amount,
                                                   entry.getBool("backwards"))));
                result = messages;
            }
            batch.getObject()[entry.getString("actor")] = result;
        }
        util::JSON answer;
        answer["batch"] = batch;
        MessagingAnswer(response, 200, answer.toString());
        return true;
    }
    if (rest.rfind("actor/", 0) != 0)
        return false;
    std::vector<std::string> parts;
    size_t start = 6;
    for (;;)
    {
        const size_t slash = rest.find('/', start);
        parts.push_back(FlowTestService::DecodeSegment(rest.substr(start, slash - start)));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string key = parts[0];
    if (request.method == "POST" && parts.size() == 1)
    {
        const std::string id = std::to_string(m_Next++);
        Actor& actor = m_Actors[key + "-" + id];
        actor.owner = accountId;
        actor.node = "node-" + std::to_string(m_Next++);
        util::JSON create;
        create.parse(body.empty() ? "{}" : body);
        actor.metadata = create.hasString("metadata") ? create.getString("metadata") : "";
        actor.permissionsJson = create.get("permissions").toString();
        for (const char* name : {"ttl", "timeToWrite"})
            actor.lifetimes += std::string(actor.lifetimes.empty() ? "" : " ") + name + "=" +
                               (create.hasKey(name) ? create.get(name).toString() : "-");
        MessagingAnswer(response, 201, "{\"id\":\"" + id + "\"}");
        return true;
    }
    if (key == "u")
        key = "u-" + accountId;
    if (key.rfind("u-", 0) == 0 && m_Actors.count(key) == 0)
    {
        // A user's own actor exists from the start, on a node of its own.
        m_Actors[key].owner = key.substr(2);
        m_Actors[key].node = "node-" + std::to_string(m_Next++);
    }
    auto found = m_Actors.find(key);
    const std::string nodeLine = request.Header("Node-Key");
    m_NodeKeys.push_back(nodeLine);
    if (found == m_Actors.end())
    {
        MessagingAnswer(response, 404, "no such actor");
        return true;
    }
    Actor& actor = found->second;
    if (nodeLine != actor.node)
    {
        MessagingAnswer(response, 410, m_GoneAnswer.empty() ? "{\"node\":\"" + actor.node + "\"}" : m_GoneAnswer);
        return true;
    }
    if (parts.size() == 1)
    {
        if (request.method == "DELETE")
        {
            m_Actors.erase(found);
            MessagingAnswer(response, 205, "");
            return true;
        }
        util::JSON info;
        info["ownerAccountId"] = actor.owner;
        util::JSON permissions;
        permissions.parse(actor.permissionsJson);
        info["permissions"] = permissions;
        info["entitySize"] = static_cast<int64_t>(actor.messages.size());
        info["metadata"] = actor.metadata;
        MessagingAnswer(response, 200, info.toString());
        return true;
    }
    if (parts[1] == "modify")
    {
        util::JSON modify;
        modify.parse(body);
        actor.permissionsJson = modify.get("permissions").toString();
        MessagingAnswer(response, 200, "{}");
        return true;
    }
    if (parts[1] != "message")
        return false;
    if (request.method == "DELETE")
    {
        const std::string id = QueryValue(request.target, "id");
        for (auto message = actor.messages.begin(); message != actor.messages.end(); ++message)
            if (message->id == id)
            {
                actor.messages.erase(message);
                MessagingAnswer(response, 200, "{}");
                return true;
            }
        MessagingAnswer(response, 404, "no such message");
        return true;
    }
    if (request.method == "GET")
    {
        const std::string cursor = parts.size() > 2 ? parts[2] : "";
        const size_t amount = static_cast<size_t>(std::strtoul(QueryValue(request.target, "amount").c_str(), nullptr, 10));
        const auto picked = Select(actor, accountId, cursor, amount, QueryValue(request.target, "backwards") == "true");
        if (picked.empty())
        {
            response.status = 204;
            response.reason = "No Content";
            return true;
        }
        MessagingAnswer(response, 200, MessagesJson(picked));
        return true;
    }
    // Stored messages: a plain text is one, a JSON body one per object. A JSON body that is not
    // one or more JSON objects with only white space around them is refused as malformed.
    std::vector<std::string> contents;
    if (request.Header("Content-type").rfind("text/plain", 0) == 0)
        contents.push_back(body);
    else
    {
        contents = FlowTestService::SplitObjects(body);
        if (!OnlyObjects(body, contents))
        {
            MessagingAnswer(response, 400, "{\"error\":\"malformed message body\"}");
            return true;
        }
    }
    const bool wait = QueryValue(request.target, "wait") == "true";
    std::string answer;
    for (size_t i = 0; i < contents.size(); ++i)
    {
        StoredMessage message;
        message.id = "m" + std::to_string(m_Next++);
        message.cursor = "c" + std::to_string(m_Next++);
        message.from = accountId;
        message.content = contents[i];
        message.timestamp = 1700000000000LL + m_Next;
        actor.messages.push_back(message);
        if (m_ShortIds && contents.size() > 1 && i + 1 == contents.size())
            break;
        util::JSON item;
        item["id"] = message.id;
        if (wait)
        {
            util::JSON reply;
            reply["class"] = "reply";
            reply["id"] = "r" + message.id;
            reply["from"] = key;
            reply["content"] = "echo " + message.content;
            item["response"] = reply;
        }
        answer += item.toString() + "\n";
    }
    MessagingAnswer(response, wait ? 200 : 202, answer + m_AnswerTail);
    return true;
}
