#pragma once
// bml::Message: one message of the messaging service: class, id, cursor, sender, from,
// content, timestamp (seconds) and further metadata. A value; copies share nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace bml
{

class Message
{
public:
    Message();
    // A message to send; throws bml::Exception "Message::Message: Invalid 'content' argument."
    // for an empty content.
    explicit Message(const std::string& content);
    Message(const std::string& messageClass, const std::string& id, const std::string& cursor,
            const std::string& sender, const std::string& from, const std::string& content, int32_t timestamp,
            const std::map<std::string, std::string>& metadata);
    Message(const Message& other);
    Message& operator=(const Message& other);
    ~Message();

    const std::string& getClass() const;
    const std::string& getId() const;
    const std::string& getCursor() const;
    const std::string& getSender() const;
    const std::string& getFrom() const;
    const std::string& getContent() const;
    int32_t getTimestamp() const;
    // "" for an absent key; the map is not changed.
    std::string getMetadata(const std::string& key) const;
    std::string getMetadataValue(const std::string& key) const { return getMetadata(key); }
    const std::map<std::string, std::string>& getMetadata() const;
    void setId(const std::string& id);

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml
