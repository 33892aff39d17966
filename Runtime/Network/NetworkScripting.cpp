/*
 * Carries values between script code and network streams in both directions. WriteRPCParameters
 * packs a call's arguments for sending, and InvokeRPC unpacks them on arrival and calls the
 * method. The stream holds no type information: the reader goes by the method's declared parameter
 * types, so both functions must handle the same types with the same encoding.
 * InstallNetworkScriptHooks puts three local functions into the table through which network code
 * reaches scripts, for state serialization, instantiation callbacks and calls to a view; the
 * latter two end in InvokeRPC.
 */
#include "Runtime/Network/NetworkScripting.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "platform/raknet/BitStream.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/raknet/StringCompressor.h"

#include <cstring>
#include <memory>
#include <vector>

using Managed::ElementType;
using RakNet::BitStream;

namespace
{
constexpr size_t kMaxRPCString = 4096;

// The call's argument storage: 16-byte aligned blocks of at least 1024 bytes.
class RPCArena
{
public:
    // Returns zeroed memory that stays valid until the arena is destroyed. A full block is not
    // grown; a new one is added, so pointers handed out earlier stay where they are.
    void* Take(size_t size)
    {
        // Rounds up to a multiple of 16 to keep the next piece aligned: 1 becomes 16, 16 stays 16
        // and 17 becomes 32.
        size = (size + 15) & ~size_t(15);
        // m_Size and m_Used describe the last block only. With 1008 of 1024 bytes used, a piece of
        // 16 still fits, while a piece of 32 starts a new block and leaves the rest of the old one
        // unused.
        if (m_Blocks.empty() || m_Used + size > m_Size)
        {
            m_Size = std::max<size_t>(1024, size);
            m_Blocks.emplace_back(static_cast<uint8_t*>(ZZ_MALLOC_ALIGNED(kMemNetwork, m_Size, 16)));
            m_Used = 0;
        }
        void* p = m_Blocks.back().get() + m_Used;
        std::memset(p, 0, size);
        m_Used += size;
        return p;
    }

private:
    struct Free
    {
        void operator()(uint8_t* p) const { ZZ_FREE(kMemNetwork, p); }
    };
    std::vector<std::unique_ptr<uint8_t, Free>> m_Blocks;
    size_t m_Size = 0;
    size_t m_Used = 0;
};

// The managed message information: timestamp, sender, view ID.
struct ManagedMessageInfo
{
    // Scripts get this struct by address as a value-type argument, so the field order and sizes
    // must match the managed type. InvokeRPC fills timestamp in seconds.
    double timestamp;
    int32_t sender;
    NetworkViewID viewID;
};

// Bytes per element of the arrays a call may carry; 0 for other element classes.
size_t ArrayElementSize(ScriptingClassPtr element, const CommonScriptingClasses& common)
{
    // Both ends use this size: WriteRPCParameters copies the element bytes in bulk and InvokeRPC
    // reads them back the same way. A wrong size would shift what is read after the array. With 0,
    // both refuse the array.
    if (element == nullptr)
        return 0;
    switch (ElementType(scripting_type_get_type(scripting_class_get_type(element))))
    {
    case ElementType::Boolean:
    case ElementType::U1:
        return 1;
    case ElementType::I4:
    case ElementType::R4:
        return 4;
    default:
        break;
    }
    if (element == common.networkPlayer)
        return 4;
    if (element == common.networkViewID || element == common.vector3)
        return 12;
    if (element == common.quaternion)
        return 16;
    return 0;
}

void* NativeHandleOf(ScriptingObjectPtr object)
{
    return reinterpret_cast<uint8_t*>(object) + Managed::kNativeHandleOffset;
}

bool SerializeScript(Zozez::Component& component, StatePacker& packer, const NetworkMessageInfo& info)
{
    // The cast relies on the caller passing only MonoBehaviour components. False means that the
    // script was not called; an exception inside the script is logged and still gives true.
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingMethod method = behaviour.GetMethod(kScriptMessageOnSerializeNetworkView);
    if (instance == nullptr || method.IsNull() || behaviour.GetGameObjectPtr() == nullptr ||
        !behaviour.GetGameObject().IsActive())
        return false;
    MonoManager* mono = GetMonoManagerPtr();
    ScriptingClassPtr bitStreamClass = mono != nullptr ? mono->GetCommonClasses().bitStream : nullptr;
    if (bitStreamClass == nullptr)
        return false;
    // The managed stream object only borrows packer: its native handle is set for the call and
    // cleared right after, so a script that keeps the object holds no pointer to a packer that may
    // be gone.
    ScriptingObjectPtr stream = scripting_object_new(bitStreamClass);
    if (stream == nullptr)
        return false;
    *static_cast<void**>(NativeHandleOf(stream)) = &packer;
    ManagedMessageInfo managedInfo{info.timestamp, info.sender, info.viewID};
    void* args[2] = {stream, &managedInfo};
    ScriptingExceptionPtr exception = nullptr;
    // The argument count comes from the method itself, so one that declares only the stream
    // ignores the second entry of args.
    InvokeScriptingMethod(method.monoMethod, instance, args, scripting_method_get_argument_count(method.monoMethod),
                          &exception, false);
    *static_cast<void**>(NativeHandleOf(stream)) = nullptr;
    if (exception != nullptr)
        LogScriptingException(exception, behaviour.GetInstanceID(), nullptr);
    return true;
}

void NetworkInstantiateScript(Zozez::Component& component, RakNet::RakNetTime timestamp,
                              const RakNet::SystemAddress& sender)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    // A component without a script instance is reported and skipped; the walk that calls this hook
    // goes on with the remaining components.
    if (behaviour.GetInstance() == nullptr)
    {
        Zozez::GameObject* go = behaviour.GetGameObjectPtr();
        NetworkErrorObject(go != nullptr ? go->GetInstanceID() : 0,
                           "Network instantiated object, %s, has a missing script component attached",
                           go != nullptr ? go->GetName() : "");
        return;
    }
    ScriptingMethod method = behaviour.GetMethod(kScriptMessageOnNetworkInstantiate);
    if (method.IsNull())
        return;
    // No arguments travel with this callback. The method can still declare a message information
    // parameter, which InvokeRPC fills without reading the stream.
    BitStream empty;
    InvokeRPC(behaviour, method.monoMethod, empty, sender, kUnassignedViewID, timestamp);
}

bool InvokeViewRPC(NetworkView& view, const char* name, BitStream& parameters, const RakNet::SystemAddress& sender,
                   RakNet::RakNetTime timestamp)
{
    Zozez::GameObject* go = view.GetGameObjectPtr();
    if (go == nullptr)
        return false;
    // The first script of the view's game object that declares the method.
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Object* c = go->GetComponentAt(i);
        if (c == nullptr || !c->IsDerivedFromClass(kClassIDMonoBehaviour))
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(c);
        ScriptingClassPtr klass = behaviour.GetClass();
        if (klass == nullptr || behaviour.GetInstance() == nullptr)
            continue;
        // The lookup goes by name; whether the parameters fit is found out in InvokeRPC. The first
        // script found decides the result, so a failed call is not tried again on another script.
        ScriptingMethod method = scripting_class_get_method_from_name(klass, name, -1, kScriptingMethodFilterNoStatic);
        if (method.IsNull())
            continue;
        parameters.ResetReadPointer();
        return InvokeRPC(behaviour, method.monoMethod, parameters, sender, view.GetViewID(), timestamp);
    }
    NetworkError("RPC call failed because the function '%s' does not exist in any script attached to '%s'", name,
                 go->GetName());
    return false;
}
} // namespace

// Reads one argument per declared parameter and calls the method only after the whole list has
// been read without a mismatch. Returns false on a mismatch, on a script exception or when there
// is no instance to call.
bool InvokeRPC(MonoBehaviour& behaviour, ScriptingMethodPtr method, BitStream& parameters,
               const RakNet::SystemAddress& sender, const NetworkViewID& viewID, RakNet::RakNetTime timestamp)
{
    MonoManager* mono = GetMonoManagerPtr();
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (mono == nullptr || instance == nullptr || method == nullptr)
        return false;
    const CommonScriptingClasses& common = mono->GetCommonClasses();
    const int count = scripting_method_get_argument_count(method);
    // An entry holds the address of a value in the arena for value types, and the object itself
    // for strings and arrays.
    std::vector<void*> args(size_t(count), nullptr);
    // Has to live until the method has returned, because args points into it.
    RPCArena arena;
    StatePacker packer(parameters, true);
    bool match = true;
    for (int i = 0; i < count; ++i)
    {
        ScriptingTypePtr type = scripting_method_get_nth_argumenttype(method, i);
        ScriptingClassPtr klass = type != nullptr ? scripting_class_from_type(type) : nullptr;
        switch (type != nullptr ? ElementType(scripting_type_get_type(type)) : ElementType::End)
        {
        case ElementType::Boolean:
        {
            // The packer works on a bool while the managed parameter is one byte, so the value is
            // converted into a separate slot.
            bool value = false;
            packer.Serialize(value);
            auto* slot = static_cast<uint8_t*>(arena.Take(1));
            *slot = value ? 1 : 0;
            args[size_t(i)] = slot;
            break;
        }
        case ElementType::I4:
        {
            auto* slot = static_cast<int32_t*>(arena.Take(4));
            packer.Serialize(*slot);
            args[size_t(i)] = slot;
            break;
        }
        case ElementType::R4:
        {
            auto* slot = static_cast<float*>(arena.Take(4));
            packer.Serialize(*slot, 0.0f);
            args[size_t(i)] = slot;
            break;
        }
        case ElementType::String:
        {
            std::string text;
            // A string that does not decode is passed as null and still matches.
            if (RakNet::StringCompressor::Instance()->DecodeString(text, kMaxRPCString, &parameters))
                args[size_t(i)] = scripting_string_new(text.c_str());
            break;
        }
        case ElementType::ValueType:
            if (klass != nullptr && klass == common.networkPlayer)
            {
                auto* slot = static_cast<int32_t*>(arena.Take(4));
                packer.Serialize(*slot);
                args[size_t(i)] = slot;
            }
            else if (klass != nullptr && klass == common.networkViewID)
            {
                auto* slot = static_cast<NetworkViewID*>(arena.Take(sizeof(NetworkViewID)));
                packer.Serialize(*slot);
                args[size_t(i)] = slot;
            }
            else if (klass != nullptr && klass == common.vector3)
            {
                auto* slot = static_cast<Vector3f*>(arena.Take(sizeof(Vector3f)));
                packer.Serialize(*slot, 0.0f);
                args[size_t(i)] = slot;
            }
            else if (klass != nullptr && klass == common.quaternion)
            {
                auto* slot = static_cast<Quaternionf*>(arena.Take(sizeof(Quaternionf)));
                packer.Serialize(*slot, 0.0f);
                args[size_t(i)] = slot;
            }
            else if (klass != nullptr && klass == common.networkMessageInfo)
            {
                // This parameter takes nothing from the stream and the sender does not pass it: a
                // method declared with an int and the message information is sent with the int
                // alone.
                auto* slot = static_cast<ManagedMessageInfo*>(arena.Take(sizeof(ManagedMessageInfo)));
                // Milliseconds become seconds: 2500 gives 2.5.
                slot->timestamp = double(timestamp) / 1000.0;
                NetworkManager* manager = GetNetworkManagerPtr();
                slot->sender = manager != nullptr ? manager->GetPlayerIDForAddress(sender) : -1;
                slot->viewID = viewID;
                args[size_t(i)] = slot;
            }
            else
                match = false;
            break;
        case ElementType::SzArray:
        {
            ScriptingClassPtr element = scripting_type_get_class_or_element_class(type);
            size_t size = ArrayElementSize(element, common);
            int32_t n = 0;
            // Ten Vector3 elements need 10 * 12 * 8 = 960 unread bits. The product is computed in
            // 64 bits, because with a large count it could wrap around in 32 bits and pass the
            // test; negative counts are caught before the cast.
            packer.Serialize(n);
            // The count must fit the bytes that are left.
            if (size == 0 || n < 0 || uint64_t(n) * size * 8 > parameters.GetNumberOfUnreadBits())
            {
                match = false;
                break;
            }
            ScriptingArrayPtr array = scripting_array_new(element, n);
            if (array == nullptr)
            {
                match = false;
                break;
            }
            // A count of 0 gives the method an array of length 0, not null; only the copying is
            // skipped, as there is no first element to point at.
            if (n > 0)
                parameters.Read(static_cast<char*>(scripting_array_element_ptr(array, 0, size)), size_t(n) * size);
            args[size_t(i)] = array;
            break;
        }
        default:
            match = false;
            break;
        }
    }
    // A mismatch inside the switch does not end the loop. It is judged here, after the last
    // parameter and before the method runs.
    if (!match || !packer.IsOk())
    {
        NetworkError("Failed to invoke arriving RPC method because the parameters didn't match the function "
                     "declaration. '%s' of '%s'.",
                     scripting_method_get_name(method), scripting_class_get_name(scripting_method_get_class(method)));
        return false;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeScriptingMethod(method, instance, args.data(), count, &exception, false);
    if (exception != nullptr)
    {
        LogScriptingException(exception, behaviour.GetInstanceID(), nullptr);
        return false;
    }
    // Calling an iterator method only creates its enumerator, so the result has to be started as a
    // coroutine for the body to run. The test uses the declared return type, not the class of the
    // returned object.
    if (result != nullptr && common.iEnumerator != nullptr &&
        scripting_class_from_type(scripting_method_get_return_type(method)) == common.iEnumerator)
        StartCoroutineManaged(behaviour, result);
    return true;
}

// Picks the encoding from the runtime class of each argument, in call order. On false, error holds
// the reason and parameters may already contain the earlier arguments, so the stream must not be
// sent. A null array counts as a call without arguments.
bool WriteRPCParameters(ScriptingArrayPtr arguments, BitStream& parameters, std::string& error)
{
    MonoManager* mono = GetMonoManagerPtr();
    if (mono == nullptr)
    {
        error = "scripts are not loaded";
        return false;
    }
    const CommonScriptingClasses& common = mono->GetCommonClasses();
    StatePacker packer(parameters, false);
    const int32_t count = arguments != nullptr ? scripting_array_length(arguments) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr argument = scripting_array_get_ref(arguments, i);
        ScriptingClassPtr klass = argument != nullptr ? scripting_object_get_class(argument) : nullptr;
        // The type is taken from the object itself, so a null argument, even one meant as a
        // string, gives nothing to go by and is refused.
        if (klass == nullptr)
        {
            error = "argument " + std::to_string(i) + " is null";
            return false;
        }
        // Used only for boxed values; the string and array branches below work on argument itself.
        void* value = Managed::UnboxUnchecked(static_cast<System::Object*>(argument));
        const ElementType code = ElementType(scripting_type_get_type(scripting_class_get_type(klass)));
        if (code == ElementType::Boolean)
        {
            bool flag = *static_cast<uint8_t*>(value) != 0;
            packer.Serialize(flag);
        }
        else if (code == ElementType::I4)
            packer.Serialize(*static_cast<int32_t*>(value));
        else if (code == ElementType::R4)
            packer.Serialize(*static_cast<float*>(value), 0.0f);
        else if (code == ElementType::String)
            RakNet::StringCompressor::Instance()->EncodeString(MonoStringToCpp(static_cast<ScriptingStringPtr>(argument)),
                                                               kMaxRPCString, &parameters);
        else if (klass == common.networkPlayer)
            packer.Serialize(*static_cast<int32_t*>(value));
        else if (klass == common.networkViewID)
            packer.Serialize(*static_cast<NetworkViewID*>(value));
        else if (klass == common.vector3)
            packer.Serialize(*static_cast<Vector3f*>(value), 0.0f);
        else if (klass == common.quaternion)
            packer.Serialize(*static_cast<Quaternionf*>(value), 0.0f);
        else if (code == ElementType::SzArray)
        {
            ScriptingClassPtr element = scripting_type_get_class_or_element_class(scripting_class_get_type(klass));
            const size_t size = ArrayElementSize(element, common);
            if (size == 0)
            {
                error = "argument " + std::to_string(i) + " is an array of " + scripting_class_get_name(element) +
                        ", which a call cannot carry";
                return false;
            }
            ScriptingArrayPtr array = static_cast<ScriptingArrayPtr>(argument);
            int32_t n = scripting_array_length(array);
            // An array travels as its count followed by the raw element bytes, which is how
            // InvokeRPC reads it: three ints are sent as the count 3 and then 12 bytes.
            packer.Serialize(n);
            if (n > 0)
                parameters.Write(static_cast<const char*>(scripting_array_element_ptr(array, 0, size)), size_t(n) * size);
        }
        else
        {
            error = "argument " + std::to_string(i) + " is of the type " + scripting_class_get_name(klass) +
                    ", which a call cannot carry";
            return false;
        }
    }
    return true;
}

void InstallNetworkScriptHooks()
{
    // The table is shared, and the network manager tests its entries for null before use. Until
    // this has run, instantiation callbacks and arriving script calls are passed over without an
    // error.
    NetworkScriptHooks& hooks = GetNetworkScriptHooks();
    hooks.serializeScript = &SerializeScript;
    hooks.networkInstantiate = &NetworkInstantiateScript;
    hooks.invokeRPC = &InvokeViewRPC;
}
