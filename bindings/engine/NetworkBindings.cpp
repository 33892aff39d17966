// Internal calls of ZozezEngine.BitStream (the state packer of the running
// "OnSerializeNetworkView"), ZozezEngine.NetworkView (script calls, observed component,
// synchronisation, view ID, group) and ZozezEngine.Network (server start, connect,
// disconnect, debug level, groups, instantiation and destruction) over the network manager,
// and ZozezEngine.Ping over the manager's ping worker. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkScripting.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Network/StatePacker.h"
#include "platform/raknet/BitStream.h"
#include "platform/runtime/ObjectLayout.h"

namespace
{
// The native object a managed BitStream or Ping holds in its first field.
template <class T> T*& NativeHandle(ScriptingObjectPtr object)
{
    ScriptingNullCheck(object);
    // A reference to the slot itself is returned, not a copy of the pointer, so assigning through
    // it changes what the managed object holds; the Ping calls rely on this. The cast is
    // unchecked, so T must be the type that the managed class really stores there.
    return *reinterpret_cast<T**>(reinterpret_cast<uint8_t*>(object) + Managed::kNativeHandleOffset);
}

// The packer behind a script's BitStream; a stream used outside its call raises.
StatePacker& PackerOf(ScriptingObjectPtr stream)
{
    // A null stream raises inside NativeHandle; a live stream whose slot is empty gets past that
    // and is caught by the test below.
    StatePacker* packer = NativeHandle<StatePacker>(stream);
    if (packer == nullptr)
        RaiseNullReferenceException("The BitStream may only be used inside OnSerializeNetworkView.");
    return *packer;
}

// For calls that cannot do without the manager: they raise when it is missing, whereas
// NetworkView_Get_Custom_PropIsMine reads the pointer itself and answers 0.
NetworkManager& Manager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        RaiseNullReferenceException("The network manager is not loaded.");
    return *manager;
}

void BitStream_CUSTOM_Serializeb(ScriptingObjectPtr self, int32_t* value)
{
    // The script's variable is a 32-bit word, so the packer works on a local bool and the result
    // is stored back as exactly 0 or 1. A 5 goes in as true, and if the packer leaves the flag
    // alone the script reads 1 afterwards.
    bool flag = *ScriptingNullCheck(value) != 0;
    PackerOf(self).Serialize(flag);
    *value = flag ? 1 : 0;
}

void BitStream_CUSTOM_Serializei(ScriptingObjectPtr self, int32_t* value)
{
    // The script's own variable is handed to the packer, with no local copy and no store
    // afterwards, unlike the bool call.
    PackerOf(self).Serialize(*ScriptingNullCheck(value));
}

void BitStream_CUSTOM_Serializef(ScriptingObjectPtr self, float* value, float maxDelta)
{
    // maxDelta goes to the packer as the script gave it, with no range check here; the vector and
    // quaternion calls do the same.
    PackerOf(self).Serialize(*ScriptingNullCheck(value), maxDelta);
}

void BitStream_CUSTOM_Serializev(ScriptingObjectPtr self, Vector3f* value, float maxDelta)
{
    PackerOf(self).Serialize(*ScriptingNullCheck(value), maxDelta);
}

void BitStream_CUSTOM_Serializeq(ScriptingObjectPtr self, Quaternionf* value, float maxDelta)
{
    PackerOf(self).Serialize(*ScriptingNullCheck(value), maxDelta);
}

int32_t Network_CUSTOM_Connect(ScriptingStringPtr host, int32_t port, ScriptingStringPtr password)
{
    // The host must not be null. The password has no such check here, and a null one is left to
    // the conversion.
    std::string hostText = MonoStringToCpp(ScriptingNullCheck(host));
    std::string passwordText = MonoStringToCpp(password);
    // Both texts are local copies, so the pointers passed are good only until Connect returns. Its
    // result reaches the script unchanged.
    return Manager().Connect(hostText.c_str(), port, passwordText.c_str());
}
NetworkView& ViewSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<NetworkView>(self);
}

void NetworkView_CUSTOM_RPC(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode, ScriptingArrayPtr args)
{
    // The view is converted first, so a bad view raises before the name or the arguments are
    // looked at.
    NetworkView& view = ViewSelf(self);
    const std::string method = MonoStringToCpp(ScriptingNullCheck(name));
    RakNet::BitStream parameters;
    std::string error;
    // All arguments are packed before anything is sent, so one that cannot be written raises with
    // its reason and no partial call leaves this function.
    if (!WriteRPCParameters(args, parameters, error))
        RaiseArgumentException("The call '%s' cannot be sent: %s.", method.c_str(), error.c_str());
    view.SendRPC(method.c_str(), parameters, mode);
}

void NetworkView_CUSTOM_INTERNAL_get_viewID(ScriptingObjectPtr self, NetworkViewID* value)
{
    *ScriptingNullCheck(value) = ViewSelf(self).GetViewID();
}

void NetworkView_CUSTOM_INTERNAL_set_viewID(ScriptingObjectPtr self, NetworkViewID* value)
{
    ViewSelf(self).SetViewID(*ScriptingNullCheck(value));
}

int32_t NetworkView_Get_Custom_PropIsMine(ScriptingObjectPtr self)
{
    // Without a manager the && stops early: the result is 0 and the view is not even converted, so
    // a null view does not raise in that case.
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsViewIDMine(ViewSelf(self).GetViewID()) ? 1 : 0;
}

ScriptingObjectPtr Network_CUSTOM_INTERNAL_CALL_Instantiate(ScriptingObjectPtr prefab, const Vector3f* position,
                                                            const Quaternionf* rotation, int32_t group)
{
    // The prefab is converted before the manager is fetched, so a bad prefab is the error reported
    // when both are missing.
    Object& source = ScriptingObjectToObjectChecked(prefab);
    return ScriptingWrapperFor(
        Manager().Instantiate(source, *ScriptingNullCheck(position), *ScriptingNullCheck(rotation), group));
}

void Network_CUSTOM_INTERNAL_CALL_Destroy(const NetworkViewID* viewID)
{
    NetworkManager& manager = Manager();
    // A client destroys only what it owns; the server may destroy any view.
    if (!manager.IsServer() && !manager.IsViewIDMine(*ScriptingNullCheck(viewID)))
    {
        // A refusal is logged instead of raised, so the calling script carries on and the object
        // stays.
        NetworkError("Couldn't destroy the object of view ID %s: it is not owned here.", viewID->ToString().c_str());
        return;
    }
    manager.DestroyViewObject(*viewID);
}

void Network_CUSTOM_INTERNAL_CALL_AllocateViewID(NetworkViewID* value)
{
    *ScriptingNullCheck(value) = Manager().AllocateViewID();
}
::Ping*& PingOf(ScriptingObjectPtr self)
{
    return NativeHandle<::Ping>(self);
}

void Ping_CUSTOM_Ping(ScriptingObjectPtr self, ScriptingStringPtr address)
{
    ::Ping*& slot = PingOf(self);
    // The manager and the address are checked before the old ping is touched, so a call that
    // raises here leaves the slot with the ping it already had.
    NetworkManager& manager = Manager();
    const std::string text = MonoStringToCpp(ScriptingNullCheck(address));
    if (slot != nullptr)
        slot->Destroy();
    // Calling this again on the same object replaces its ping: the earlier one has been given up
    // through Destroy() just above, and the slot is then overwritten with the new one.
    slot = new ::Ping(text);
    // The slot and the manager's queue now hold the same pointer, which is why this file lets go
    // of a ping through Destroy() and not with delete.
    manager.QueuePing(slot);
}

void Ping_CUSTOM_DestroyPing(ScriptingObjectPtr self)
{
    ::Ping*& slot = PingOf(self);
    if (slot == nullptr)
        return;
    // The slot is cleared right after, so a second call returns at the null test and the
    // properties below see no ping instead of a stale pointer.
    slot->Destroy();
    slot = nullptr;
}

bool Ping_Get_Custom_PropIsDone(ScriptingObjectPtr self)
{
    ::Ping* ping = PingOf(self);
    // After DestroyPing this is false, so a script that loops until the ping is done must not
    // destroy it first.
    return ping != nullptr && ping->IsDone();
}

int32_t Ping_Get_Custom_PropTime(ScriptingObjectPtr self)
{
    ::Ping* ping = PingOf(self);
    // -1 stands for no ping in the slot; otherwise the value is whatever the ping reports,
    // finished or not.
    return ping != nullptr ? ping->GetTime() : -1;
}
} // namespace

#include "bindings/engine/NetworkCalls.inc"
