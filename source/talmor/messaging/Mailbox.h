#pragma once
// bml::Mailbox: the signed-in user's message box: a local list of the messages of the user's
// own actor, brought up to date by a full synchronisation (unread messages, then the older
// ones) and then by "unread" synchronisations, optionally every 60 seconds; sends texts to
// other users and deletes messages. Kept in memory only. Main thread only (the thread that
// pumps the SDK, where every callback runs). The identity must outlive the mailbox.

#include "source/talmor/core/Timer.h"
#include "source/talmor/messaging/Messaging.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

class MailboxStorage : public std::vector<Message>
{
public:
    // Removes the last message with that id, if any.
    void erase(const std::string& messageId);
    using std::vector<Message>::erase;
};

class Mailbox
{
public:
    enum StateType : int
    {
        Unsynced = 0,
        Syncing = 1,
        Synced = 2,
    };

    enum ErrorCode : int
    {
        MailboxErrorOther = 0,
        MailboxErrorInvalidRequest = 1,
        MailboxErrorForbidden = 2,
        MailboxErrorFailed = 3,
    };

    using StateCallback = std::function<void(StateType)>;
    using NewMessagesCallback = std::function<void(const std::vector<Message>&)>;
    using SuccessCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorCode)>;

    // Throws the messaging service's bml::Exception for a null identity.
    explicit Mailbox(Identity* identity);
    ~Mailbox();
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    StateType getState() const;
    void setStateChangedCallback(const StateCallback& callback);
    void setNewMessagesCallback(const NewMessagesCallback& callback);
    // Throws bml::Exception "Message::Message: Invalid 'content' argument." for an empty text.
    void send(const std::string& accountId, const std::string& text, const SuccessCallback& onSuccess,
              const ErrorCallback& onError);
    const std::vector<Message>& getMessages() const;
    // An empty id is refused at once, inside the call.
    void erase(const std::string& messageId, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void sync();
    void startMonitoring();
    void stopMonitoring();

    // The same operations under the names the binding layer's callers use.
    void setMessagesReceivedCallback(const NewMessagesCallback& callback) { setNewMessagesCallback(callback); }
    void sendMessage(const std::string& accountId, const std::string& content, const SuccessCallback& onSuccess,
                     const ErrorCallback& onError)
    {
        send(accountId, content, onSuccess, onError);
    }
    void deleteMessage(const std::string& messageId, const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        erase(messageId, onSuccess, onError);
    }
    void update() { sync(); }
    void startPolling() { startMonitoring(); }
    void stopPolling() { stopMonitoring(); }

    class Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml
