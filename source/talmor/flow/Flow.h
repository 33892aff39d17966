#pragma once
// bml::Flow: a real-time session of a few accounts relayed by a flow router. create or join
// looks the flow up over HTTPS, connects to its router, shakes hands with the session id and
// then exchanges application bytes, with keep-alive pings and server-driven moves to
// another router. One instance serves one connection. Every operation returns at once;
// every callback runs on the thread that pumps the SDK (bml::Cloud::update). Main thread
// only; the identity must outlive the object.

#include <functional>
#include <string>
#include <vector>

namespace bml
{

class Identity;

class Flow
{
public:
    struct Response
    {
        std::string message;
        int status = 0;
    };

    enum Status : int
    {
        Success = 0,
        NotFound = 1,
        AlreadyConnected = 2,
        InstanceUsed = 3,
        Forbidden = 4,
        HandshakeRefused = 5,
        NetworkError = 6,
        Error = 7,
    };

    struct Participant
    {
        std::string accountId;
        int state = 0; // 0 listed, 2 joined, 3 left
    };

    enum ConnectionStateType : int
    {
        NotConnected = 0,
        Connecting = 1,
        Connected = 2,
        Disconnected = 3,
    };

    using ResponseCallback = std::function<void(const Response&)>;
    using CreateCallback = std::function<void(const Response&, const std::string& flowId)>;
    using StateCallback = std::function<void(ConnectionStateType)>;
    using DataCallback = std::function<void(const std::vector<unsigned char>&)>;
    using ParticipantCallback = std::function<void(const Participant&)>;
    using BoolCallback = std::function<void(bool)>;

    // Throws bml::Exception "Flow: Identity is null." for a null identity.
    explicit Flow(Identity* identity);
    // No callback arrives afterwards; work still running ends on its own.
    virtual ~Flow();
    Flow(const Flow&) = delete;
    Flow& operator=(const Flow&) = delete;

    // Hooks for a language binding, which builds its callbacks from them: each takes the
    // binding's handle for the callback (never dereferenced) and the callback's values. They
    // do nothing here; nothing calls dispatchFlag.
    virtual void dispatchResponse(ResponseCallback* /*handler*/, const Response& /*response*/) {}
    virtual void dispatchConnectionState(StateCallback* /*handler*/, ConnectionStateType /*state*/) {}
    virtual void dispatchCreateResponse(CreateCallback* /*handler*/, const Response& /*response*/,
                                        const std::string& /*flowId*/) {}
    virtual void dispatchData(DataCallback* /*handler*/, const std::vector<unsigned char>& /*data*/) {}
    virtual void dispatchParticipant(ParticipantCallback* /*handler*/, const Participant& /*participant*/) {}
    virtual void dispatchFlag(BoolCallback* /*handler*/, bool /*flag*/) {}

    // The same six hooks under the binding's names.
    void callResponseCallback(ResponseCallback* handler, const Response& response) { dispatchResponse(handler, response); }
    void callConnectionStateCallback(StateCallback* handler, ConnectionStateType state)
    {
        dispatchConnectionState(handler, state);
    }
    void callCreateResponseCallback(CreateCallback* handler, const Response& response, const std::string& flowId)
    {
        dispatchCreateResponse(handler, response, flowId);
    }
    void callDataCallback(DataCallback* handler, const std::vector<unsigned char>& data) { dispatchData(handler, data); }
    void callParticipantCallback(ParticipantCallback* handler, const Participant& participant)
    {
        dispatchParticipant(handler, participant);
    }
    void callBoolCallback(BoolCallback* handler, bool flag) { dispatchFlag(handler, flag); }
    void invokeResponse(ResponseCallback* handler, const Response& response) { dispatchResponse(handler, response); }
    void invokeConnectionState(StateCallback* handler, ConnectionStateType state)
    {
        dispatchConnectionState(handler, state);
    }
    void invokeResponseString(CreateCallback* handler, const Response& response, const std::string& flowId)
    {
        dispatchCreateResponse(handler, response, flowId);
    }
    void invokeBytes(DataCallback* handler, const std::vector<unsigned char>& data) { dispatchData(handler, data); }
    void invokeParticipant(ParticipantCallback* handler, const Participant& participant)
    {
        dispatchParticipant(handler, participant);
    }
    void invokeBool(void* handler, bool flag) { dispatchFlag(static_cast<BoolCallback*>(handler), flag); }
    // The same six hooks under the managed API's names.
    void joined(ResponseCallback* handler, const Response& response) { dispatchResponse(handler, response); }
    void connectionStateChanged(StateCallback* handler, ConnectionStateType state)
    {
        dispatchConnectionState(handler, state);
    }
    void created(CreateCallback* handler, const Response& response, const std::string& flowId)
    {
        dispatchCreateResponse(handler, response, flowId);
    }
    void dataReceived(DataCallback* handler, const std::vector<unsigned char>& data) { dispatchData(handler, data); }
    void participantChanged(ParticipantCallback* handler, const Participant& participant)
    {
        dispatchParticipant(handler, participant);
    }
    void flagReported(BoolCallback* handler, bool flag) { dispatchFlag(handler, flag); }

    void setConnectionStateCallback(const StateCallback& callback);
    void setDataCallback(const DataCallback& callback);
    void setParticipantCallback(const ParticipantCallback& callback);
    void setConnectionStateChangedCallback(const StateCallback& callback) { setConnectionStateCallback(callback); }
    void setDataReceivedCallback(const DataCallback& callback) { setDataCallback(callback); }
    void setParticipantStateChangedCallback(const ParticipantCallback& callback) { setParticipantCallback(callback); }

    // ttl in seconds.
    void create(const std::vector<std::string>& participants, long ttl, const CreateCallback& callback);
    void join(const std::string& flowId, const ResponseCallback& callback);
    // Later data goes to these accounts only (unknown ones are skipped).
    void setRecipients(const std::vector<std::string>& accountIds);
    // Later data goes to every participant.
    void resetRecipients();
    void clearRecipients() { resetRecipients(); }
    void send(const std::vector<unsigned char>& data);

    std::string getFlowId() const;
    // Without the local account.
    std::vector<Participant> getParticipants() const;
    ConnectionStateType getConnectionState() const;

    class Impl;

private:
    Impl* m_Impl;
};

} // namespace bml
