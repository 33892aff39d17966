#include "source/talmor/messaging/Mailbox.h"

namespace bml
{

namespace
{
constexpr int kMonitorSeconds = 60;
constexpr const char* kUnread = "unread";
} // namespace

void MailboxStorage::erase(const std::string& messageId)
{
    for (auto message = rbegin(); message != rend(); ++message)
    {
        if (message->getId() == messageId)
        {
            std::vector<Message>::erase(std::next(message).base());
            return;
        }
    }
}

namespace
{
// A messaging error code as the mailbox reports it.
Mailbox::ErrorCode mapError(int messagingError)
{
    static const Mailbox::ErrorCode table[] = {Mailbox::MailboxErrorInvalidRequest, Mailbox::MailboxErrorInvalidRequest,
                                               Mailbox::MailboxErrorForbidden, Mailbox::MailboxErrorFailed,
                                               Mailbox::MailboxErrorFailed};
    const unsigned index = static_cast<unsigned>(messagingError);
    return index < 5 ? table[index] : Mailbox::MailboxErrorOther;
}
} // namespace

class Mailbox::Impl
{
public:
    explicit Impl(Identity* identity) : actor("u"), identity(identity), messaging(new Messaging(identity, "messaging")) {}
    ~Impl()
    {
        // First: results of the service not yet delivered go with it.
        messaging.reset();
    }

    void setState(StateType value)
    {
        if (state == value)
            return;
        state = value;
        if (stateChanged)
            stateChanged(value);
    }
    void send(const std::string& accountId, const std::string& text, const SuccessCallback& onSuccess,
              const ErrorCallback& onError);
    void erase(const std::string& messageId, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void sync();
    void startMonitoring();
    void stopMonitoring();
    void doFullSyncPhase1();
    void doFullSyncPhase2();
    void doUnreadSync();
    void failed() { setState(Unsynced); }

    Messaging::ActorHandle actor;
    Identity* identity;
    StateType state = Unsynced;
    bool monitoring = false;
    int syncMode = 0;
    std::string cursor;
    StateCallback stateChanged;
    NewMessagesCallback newMessages;
    Timer timer;
    MailboxStorage storage;
    std::unique_ptr<Messaging> messaging;
};

void Mailbox::Impl::sync()
{
    if (state == Syncing)
        return;
    setState(Syncing);
    if (syncMode == 0)
        doFullSyncPhase1();
    else if (syncMode == 1)
        doFullSyncPhase2();
    else
        doUnreadSync();
}

void Mailbox::Impl::doFullSyncPhase1()
{
    messaging->fetch(
        actor, kUnread, Messaging::FetchForward, 0,
        [this](const std::vector<Message>& batch) {
            std::string first;
            if (!batch.empty())
            {
                storage.insert(storage.end(), batch.begin(), batch.end());
                if (newMessages)
                    newMessages(batch);
                first = batch.front().getCursor();
            }
            syncMode = 1;
            cursor = first;
            doFullSyncPhase2();
        },
        [this](Messaging::ErrorCode) { failed(); });
}

void Mailbox::Impl::doFullSyncPhase2()
{
    messaging->fetch(
        actor, cursor, Messaging::FetchBackward, 0,
        [this](const std::vector<Message>& batch) {
            syncMode = 2;
            storage.insert(storage.begin(), batch.begin(), batch.end());
            setState(Synced);
        },
        [this](Messaging::ErrorCode) { failed(); });
}

void Mailbox::Impl::doUnreadSync()
{
    messaging->fetch(
        actor, kUnread, Messaging::FetchForward, 0,
        [this](const std::vector<Message>& batch) {
            if (!batch.empty())
            {
                storage.insert(storage.end(), batch.begin(), batch.end());
                if (newMessages)
                    newMessages(batch);
            }
            setState(Synced);
        },
        [this](Messaging::ErrorCode) { failed(); });
}

Mailbox::Mailbox(Identity* identity) : m_Impl(std::make_unique<Impl>(identity)) {}

Mailbox::~Mailbox() = default;

Mailbox::StateType Mailbox::getState() const { return m_Impl->state; }

void Mailbox::setStateChangedCallback(const StateCallback& callback) { m_Impl->stateChanged = callback; }

void Mailbox::setNewMessagesCallback(const NewMessagesCallback& callback) { m_Impl->newMessages = callback; }

void Mailbox::Impl::send(const std::string& accountId, const std::string& text, const SuccessCallback& onSuccess,
                         const ErrorCallback& onError)
{
    // Shared by both callbacks: released with whichever runs, or with the dropped job.
    auto message = std::make_shared<Message>(text);
    messaging->tell(
        Messaging::ActorHandle("u", accountId), message.get(),
        [message, onSuccess](Message&) {
            if (onSuccess)
                onSuccess();
        },
        [message, onError](Messaging::ErrorCode code) {
            if (onError)
                onError(mapError(code));
        });
}

void Mailbox::Impl::erase(const std::string& messageId, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (messageId.empty())
    {
        if (onError)
            onError(MailboxErrorInvalidRequest);
        return;
    }
    messaging->deleteMessage(
        actor, messageId,
        [this, messageId, onSuccess] {
            storage.erase(messageId);
            if (onSuccess)
                onSuccess();
        },
        [onError](Messaging::ErrorCode code) {
            if (onError)
                onError(mapError(code));
        });
}

void Mailbox::Impl::startMonitoring()
{
    if (monitoring)
        return;
    monitoring = true;
    sync();
    timer.setCallback([this] {
        sync();
        timer.start(kMonitorSeconds);
    });
    timer.start(kMonitorSeconds);
}

void Mailbox::Impl::stopMonitoring()
{
    if (!monitoring)
        return;
    monitoring = false;
    timer.stop();
}

void Mailbox::send(const std::string& accountId, const std::string& text, const SuccessCallback& onSuccess,
                   const ErrorCallback& onError)
{
    m_Impl->send(accountId, text, onSuccess, onError);
}

const std::vector<Message>& Mailbox::getMessages() const { return m_Impl->storage; }

void Mailbox::erase(const std::string& messageId, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->erase(messageId, onSuccess, onError);
}

void Mailbox::sync() { m_Impl->sync(); }

void Mailbox::startMonitoring() { m_Impl->startMonitoring(); }

void Mailbox::stopMonitoring() { m_Impl->stopMonitoring(); }

} // namespace bml
