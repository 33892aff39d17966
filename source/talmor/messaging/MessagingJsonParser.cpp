#include "source/talmor/messaging/MessagingJsonParser.h"

#include "source/talmor/core/Exception.h"

#include <cctype>

namespace bml::MessagingJsonParser
{

namespace
{

constexpr const char* kMalformed = "MessagingJsonParser: Malformed JSON response.";

util::JSON parseText(const std::string& text)
{
    util::JSON json;
    json.parse(text);
    return json;
}

// Runs a reader, turning the JSON layer's errors into code -2.
template <class Read> auto guarded(Read read) -> decltype(read())
{
    try
    {
        return read();
    }
    catch (const util::JSON::JSONException& e)
    {
        throw Exception(e.what(), -2);
    }
}

Message readMessageObject(const util::JSON& object, const std::string& cursor, bool skipRequest)
{
    std::string messageClass;
    std::string id;
    std::string sender;
    std::string from;
    std::string content;
    int32_t timestamp = 0;
    std::map<std::string, std::string> metadata;
    for (const auto& [key, value] : object.getObject())
    {
        if (key == "class")
            messageClass = value.getString();
        else if (key == "id")
            id = value.getString();
        else if (key == "from")
            from = value.getString();
        else if (key == "sender")
        {
            if (value.isString())
                sender = value.getString();
        }
        else if (key == "content")
        {
            if (value.isString())
                content = value.getString();
        }
        else if (key == "timestamp")
        {
            value.checkType(util::JSON::TYPE_NUMBER);
            timestamp = static_cast<int32_t>(value.getInt64() / 1000);
        }
        else if (key == "request" && skipRequest)
            continue;
        else
            metadata[key] = value.isString() ? value.getString() : value.toString();
    }
    if (messageClass.empty() || id.empty() || from.empty())
        throw Exception(kMalformed, -2);
    return Message(messageClass, id, cursor, sender, from, content, timestamp, metadata);
}

// Reads a fetched element as it stands: written out and parsed again, a character beyond
// U+FFFF would come back as two three-byte halves.
Message readFetchedElement(const util::JSON& element)
{
    const std::string cursor = element.getString("cursor");
    return readMessageObject(element.get("message"), cursor, false);
}

const char* attributesOf(messaging::PermissionType permission)
{
    switch (permission)
    {
    case messaging::PermissionRead:
        return "r";
    case messaging::PermissionWrite:
        return "w";
    case messaging::PermissionReadWrite:
        return "rw";
    default:
        return nullptr;
    }
}

} // namespace

std::vector<Message> parseMessages(const std::string& text)
{
    return guarded([&] {
        const util::JSON json = parseText(text);
        const util::JSON::Array& elements = json.getArray("messages");
        std::vector<Message> messages;
        messages.reserve(elements.size());
        for (const util::JSON& element : elements)
            messages.push_back(readFetchedElement(element));
        return messages;
    });
}

Message parseMessage(const std::string& text)
{
    return guarded([&] { return readFetchedElement(parseText(text)); });
}

Message parseReply(const std::string& text)
{
    return guarded([&] { return readMessageObject(parseText(text).get("response"), "", true); });
}

std::string parseMessageId(const std::string& text)
{
    return guarded([&] { return parseText(text).getString("id"); });
}

std::string parseActorId(const std::string& text) { return parseMessageId(text); }

std::vector<std::string> parseMessageIds(const std::string& text)
{
    return guarded([&] {
        // Each piece runs up to the next "}"; text after the last one is ignored. White space
        // outside string values is dropped.
        std::vector<std::string> ids;
        size_t position = 0;
        for (size_t close = text.find('}'); close != std::string::npos; close = text.find('}', position))
        {
            std::string piece;
            bool inString = false;
            for (size_t i = position; i <= close; ++i)
            {
                const char c = text[i];
                if (inString)
                {
                    piece += c;
                    if (c == '\\' && i + 1 <= close)
                        piece += text[++i];
                    else if (c == '"')
                        inString = false;
                    continue;
                }
                if (c == '"')
                    inString = true;
                if (!std::isspace(static_cast<unsigned char>(c)))
                    piece += c;
            }
            position = close + 1;
            ids.push_back(parseText(piece).getString("id"));
        }
        return ids;
    });
}

messaging::ActorInfo parseActorInfo(const std::string& text)
{
    return guarded([&] {
        const util::JSON json = parseText(text);
        std::string owner;
        std::map<std::string, std::string> relations;
        std::map<std::string, std::string> properties;
        messaging::ActorPermissions permissions;
        std::string metadata;
        int64_t entitySize = 0;
        for (const auto& [key, value] : json.getObject())
        {
            if (key == "ownerAccountId")
            {
                if (!value.isNull())
                    owner = value.getString();
            }
            else if (key == "relations")
            {
                for (const util::JSON& relation : value.getArray())
                    relations.emplace(relation.getString("name"), relation.getString("owner"));
            }
            else if (key == "properties")
            {
                for (const auto& [name, property] : value.getObject())
                    properties[name] = property.getString();
            }
            else if (key == "permissions")
            {
                for (const util::JSON& entry : value.getArray())
                {
                    const std::string& attributes = entry.getString("attributes");
                    messaging::PermissionType permission = messaging::PermissionNone;
                    if (attributes == "r")
                        permission = messaging::PermissionRead;
                    else if (attributes == "w")
                        permission = messaging::PermissionWrite;
                    else if (attributes == "rw")
                        permission = messaging::PermissionReadWrite;
                    permissions.setPermission(entry.getString("accountId"), permission);
                }
            }
            else if (key == "entitySize")
            {
                value.checkType(util::JSON::TYPE_NUMBER);
                entitySize = value.getInt64();
            }
            else if (key == "metadata")
            {
                if (!value.isNull())
                    metadata = value.getString();
            }
        }
        if (owner.empty() || entitySize < 0 || entitySize > INT32_MAX)
            throw Exception(kMalformed, -2);
        return messaging::ActorInfo(owner, relations, properties, permissions, metadata,
                                    static_cast<int32_t>(entitySize));
    });
}

std::vector<messaging::FetchResponse> parseFetchMany(const std::string& text)
{
    return guarded([&] {
        const util::JSON json = parseText(text);
        std::vector<messaging::FetchResponse> responses;
        for (const auto& [key, entry] : json.getObject("batch"))
        {
            if (key.size() < 3)
                throw Exception("Invalid actor ID", -2);
            std::string errorCode;
            std::vector<Message> messages;
            if (entry.hasKey("errorCode"))
                errorCode = entry.getString("errorCode");
            else if (entry.hasKey("messages"))
                for (const util::JSON& element : entry.getArray("messages"))
                    messages.push_back(readFetchedElement(element));
            // A following fetch continues after the last message read.
            const std::string cursor = messages.empty() ? std::string() : messages.back().getCursor();
            responses.emplace_back(messaging::ActorHandle(key.substr(0, 1), key.substr(2)), messages, errorCode,
                                   cursor);
        }
        return responses;
    });
}

std::vector<util::JSON> writePermissions(const messaging::ActorPermissions& permissions)
{
    std::vector<util::JSON> entries;
    entries.reserve(permissions.getPermissions().size());
    for (const auto& [accountId, permission] : permissions.getPermissions())
    {
        const char* attributes = attributesOf(static_cast<messaging::PermissionType>(permission));
        if (attributes == nullptr)
            continue;
        util::JSON entry;
        entry["accountId"] = accountId;
        entry["attributes"] = attributes;
        entries.push_back(entry);
    }
    return entries;
}

util::JSON writeCreateActor(const messaging::ActorPermissions& permissions, const std::string& metadata, int64_t ttl,
                            int64_t timeToWrite)
{
    util::JSON json;
    if (!metadata.empty())
        json["metadata"] = metadata;
    if (ttl >= 1)
        json["ttl"] = ttl;
    if (timeToWrite >= 1)
        json["timeToWrite"] = timeToWrite;
    json["permissions"] = writePermissions(permissions);
    return json;
}

util::JSON writeModifyPermissions(const messaging::ActorPermissions& permissions, const std::string& cursor)
{
    util::JSON json;
    json["cursor"] = cursor.empty() ? std::string("0") : cursor;
    json["permissions"] = writePermissions(permissions);
    return json;
}

util::JSON writeFetchMany(const std::vector<messaging::FetchRequest>& requests)
{
    util::JSON::Array entries;
    for (const messaging::FetchRequest& request : requests)
    {
        util::JSON entry;
        entry["actor"] = request.actor.toActorId();
        if (!request.cursor.empty())
            entry["cursor"] = request.cursor;
        entry["backwards"] = request.direction == messaging::FetchBackward;
        if (request.amount != 0)
            entry["amount"] = static_cast<int64_t>(request.amount);
        entries.push_back(entry);
    }
    util::JSON json;
    json["requests"] = entries;
    return json;
}

} // namespace bml::MessagingJsonParser
