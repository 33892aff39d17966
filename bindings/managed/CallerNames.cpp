// The SDK's managed calls under the names the game's callers give them: each one is the
// call it forwards to, with that call's checks and its pending-exception test.

#include "bindings/managed/BmlModule.h"

namespace
{
// A callback handed on to a member that takes its own callback type: a delegate of another
// type raises InvalidCastException there, as the managed cast does; null stays null.
struct Typed
{
    System::Delegate* callback;
    template <class T> operator T*() const
    {
        return callback == nullptr
                   ? nullptr
                   : static_cast<T*>(Managed::CastClass(callback, Managed::ClassOf<T>()));
    }
};
} // namespace

namespace Bml
{
System::String* Cloud::get_ProductionServer()
{
    return GetServerUrl();
}

void Analytics::LogEvent(System::String* name, StringDict* parameters)
{
    Log(name, parameters);
}

void Analytics::LogEvent(System::String* name)
{
    Log(name);
}

// The identity's login screen and nick-name check, and the friends cache's refresh, under
// their entry points' names.
void Identity::ShowLoginUI(int32_t view, System::Delegate* onSuccess, System::Delegate* onError)
{
    LoginWithUI(view, Typed(onSuccess), Typed(onError));
}

void Identity::ValidateNickName(System::String* nickName, bool checkUnique, System::Delegate* onResult,
                                System::Delegate* onError)
{
    ValidateNickname(nickName, checkUnique, Typed(onResult), Typed(onError));
}

void FriendsCache::Initialize(System::Delegate* callback)
{
    Refresh(Typed(callback));
}

// The mailbox's, the payment's and the flow's members under their entry points' names.
void Mailbox::SetMessagesReceivedCallback(System::Delegate* callback)
{
    SetMessagesChangedCallback(Typed(callback));
}

void Mailbox::SendMessage(System::String* accountId, System::String* content, System::Delegate* onSuccess,
                          System::Delegate* onError)
{
    Send(accountId, content, Typed(onSuccess), Typed(onError));
}

void Mailbox::DeleteMessage(System::String* messageId, System::Delegate* onSuccess, System::Delegate* onError)
{
    Erase(messageId, Typed(onSuccess), Typed(onError));
}

void Mailbox::StartPolling()
{
    StartMonitoring();
}

void Mailbox::StopPolling()
{
    StopMonitoring();
}

int32_t Payment::Consume(Payment_Voucher* voucher, System::Delegate* onSuccess, System::Delegate* onError)
{
    return ConsumeVoucher(voucher, Typed(onSuccess), Typed(onError));
}

int32_t Payment::Consume(Payment_Voucher* voucher, System::Delegate* onSuccess)
{
    return ConsumeVoucher(voucher, Typed(onSuccess));
}

int32_t Payment::Consume(Payment_Voucher* voucher)
{
    return ConsumeVoucher(voucher);
}

int32_t Payment::Move(Identity* identity, System::Delegate* onSuccess, System::Delegate* onError)
{
    return MoveWallet(identity, Typed(onSuccess), Typed(onError));
}

int32_t Payment::Move(Identity* identity, System::Delegate* onSuccess)
{
    return MoveWallet(identity, Typed(onSuccess));
}

int32_t Payment::Move(Identity* identity)
{
    return MoveWallet(identity);
}

System::String* Flow::GetFlowId()
{
    return GetSessionId();
}

void Flow::SetConnectionStateChangedCallback(System::Delegate* callback)
{
    SetConnectionStateCallback(Typed(callback));
}

void Flow::SetDataReceivedCallback(System::Delegate* callback)
{
    SetDataCallback(Typed(callback));
}

void Flow::SetParticipantStateChangedCallback(System::Delegate* callback)
{
    SetParticipantCallback(Typed(callback));
}

// The flow's six dispatchers under the names of the hooks they serve.
void Flow::SwigDirectorCallResponseCallback(int64_t handle, int64_t response)
{
    SwigDirectorJoined(handle, response);
}

void Flow::SwigDirectorCallConnectionStateCallback(int64_t handle, int32_t state)
{
    SwigDirectorConnectionStateChanged(handle, state);
}

void Flow::SwigDirectorCallCreateResponseCallback(int64_t handle, int64_t response, System::String* flowId)
{
    SwigDirectorCreated(handle, response, flowId);
}

void Flow::SwigDirectorCallDataCallback(int64_t handle, int64_t data)
{
    SwigDirectorDataReceived(handle, data);
}

void Flow::SwigDirectorCallParticipantCallback(int64_t handle, int64_t participant)
{
    SwigDirectorParticipantChanged(handle, participant);
}

void Flow::SwigDirectorCallBoolCallback(int64_t handle, uint32_t value)
{
    SwigDirectorFlagReported(handle, value);
}

void SetDefaultPaths(System::String* publisherName, System::String* productName)
{
    Cloud::Initialize(publisherName, productName);
}

void InstallConsoleLogger()
{
    Cloud::EnableStdoutLogging();
}

void Suspend()
{
    Cloud::OnPause();
}

void Resume()
{
    Cloud::OnResume();
}

} // namespace Bml
