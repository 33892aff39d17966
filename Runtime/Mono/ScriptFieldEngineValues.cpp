// Script fields whose managed type wraps a native engine value (curves, gradients, rect
// offsets, GUI styles): each transfer goes through a temporary native value copied from or
// into the wrapper's native object, the first field after the object header. The stored forms
// are the values' own transfer functions (the GUI layer's for styles).
#include "Runtime/Math/AnimationCurveTransfer.h"
#include "Runtime/Math/GradientTransfer.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"
#include "platform/runtime/ObjectLayout.h"

#include <cstring>

namespace
{
// Gradient: 8 packed keys, 8 + 8 key times, two counts, padding.
constexpr uint64_t kStoredGradientBytes = 68;
// Curve: key count, pre- and post-infinity.
constexpr uint64_t kStoredCurveBytes = 12;
constexpr uint64_t kStoredRectOffsetBytes = 16;

ScriptingObjectPtr LoadWrapper(const void* address)
{
    ScriptingObjectPtr wrapper = nullptr;
    if (address != nullptr)
        std::memcpy(&wrapper, address, sizeof(wrapper));
    return wrapper;
}

const ScriptFieldStyleTransfer* g_StyleTransfer = nullptr;

template <class Native> Native* NativeOfWrapper(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    void* native = nullptr;
    std::memcpy(&native, reinterpret_cast<const char*>(wrapper) + Managed::kNativeHandleOffset, sizeof(native));
    return static_cast<Native*>(native);
}

// The field's wrapper, or a new constructed one of the class stored into the field when the
// field is null.
ScriptingObjectPtr WrapperForRead(void* address, ScriptingClassPtr klass)
{
    ScriptingObjectPtr wrapper = LoadWrapper(address);
    if (wrapper != nullptr || klass == nullptr)
        return wrapper;
    wrapper = scripting_object_new(klass);
    InvokeDefaultConstructorLogged(wrapper);
    std::memcpy(address, &wrapper, sizeof(wrapper));
    return wrapper;
}

// Copies what the value needs into the wrapper's native object (a curve keeps its own
// evaluation caches and resets them).
void AssignWrappedNative(AnimationCurve& native, const AnimationCurve& value)
{
    native.m_Curve = value.m_Curve;
    native.m_PreInfinity = value.m_PreInfinity;
    native.m_PostInfinity = value.m_PostInfinity;
    native.Init();
}
void AssignWrappedNative(Gradient& native, const Gradient& value)
{
    native = value;
}
void AssignWrappedNative(RectOffset& native, const RectOffset& value)
{
    native = value;
}

template <class Native> void WriteWrappedValue(StreamedBinaryWrite& transfer, const void* address)
{
    const Native* native = NativeOfWrapper<Native>(LoadWrapper(address));
    // A null field (or an empty wrapper) is written as a new default value.
    Native value = native != nullptr ? *native : Native();
    value.Transfer(transfer);
}

template <class Native> void ReadWrappedValue(StreamedBinaryRead& transfer, ScriptingClassPtr klass, void* address)
{
    Native value;
    value.Transfer(transfer);
    if (address == nullptr)
        return;
    if (Native* native = NativeOfWrapper<Native>(WrapperForRead(address, klass)))
        AssignWrappedNative(*native, value);
}

void WriteStyle(StreamedBinaryWrite& transfer, const void* address)
{
    if (g_StyleTransfer != nullptr)
        g_StyleTransfer->write(transfer, NativeOfWrapper<void>(LoadWrapper(address)));
}

void ReadStyle(StreamedBinaryRead& transfer, ScriptingClassPtr klass, void* address)
{
    if (g_StyleTransfer == nullptr)
        return;
    ScriptingObjectPtr wrapper = address != nullptr ? WrapperForRead(address, klass) : nullptr;
    g_StyleTransfer->read(transfer, NativeOfWrapper<void>(wrapper));
    CallInternalOnAfterDeserialize(wrapper);
}

// The wrapper of a native value for a managed array element: reused, or created (constructed)
// and stored into the array when the element is null.
template <class Native> Native* ElementNative(ArraySlot& slot, int32_t index, ScriptingClassPtr elementClass)
{
    ScriptingObjectPtr wrapper = scripting_array_get_ref(slot.array, index);
    if (wrapper == nullptr)
    {
        wrapper = scripting_object_new(elementClass);
        InvokeDefaultConstructorLogged(wrapper);
        scripting_array_set_ref(slot.array, index, wrapper);
    }
    return NativeOfWrapper<Native>(wrapper);
}

template <class Native> bool WrappedArrayToVector(TempNativeArray<Native>& vector, const ArraySlot& slot)
{
    if (!vector.Resize(static_cast<size_t>(slot.count < 0 ? 0 : slot.count)))
        return false;
    // A null element keeps the default value.
    for (size_t i = 0; i < vector.Size(); ++i)
    {
        if (const Native* native = NativeOfWrapper<Native>(scripting_array_get_ref(slot.array, int32_t(i))))
            vector[i] = *native;
    }
    return true;
}

template <class Native>
void WrappedVectorToArray(const TempNativeArray<Native>& vector, ArraySlot& slot, ScriptingClassPtr elementClass)
{
    EnsureManagedArrayLength(slot, elementClass, static_cast<int32_t>(vector.Size()));
    if (slot.array == nullptr)
        return;
    for (size_t i = 0; i < vector.Size(); ++i)
    {
        if (Native* native = ElementNative<Native>(slot, int32_t(i), elementClass))
            AssignWrappedNative(*native, vector[i]);
    }
}

template <class Native> void DescribeWrappedValue(TypeTreeGenerator& generator, const char* name, uint32_t metaFlags)
{
    Native value;
    generator.Transfer(value, name, metaFlags);
}
} // namespace

void WriteWrappedEngineValue(StreamedBinaryWrite& transfer, ScriptValueKind kind, const void* address)
{
    switch (kind)
    {
    case ScriptValueKind::AnimationCurve:
        WriteWrappedValue<AnimationCurve>(transfer, address);
        return;
    case ScriptValueKind::Gradient:
        WriteWrappedValue<Gradient>(transfer, address);
        return;
    case ScriptValueKind::RectOffset:
        WriteWrappedValue<RectOffset>(transfer, address);
        return;
    case ScriptValueKind::GUIStyle:
        WriteStyle(transfer, address);
        return;
    default:
        return;
    }
}

void ReadWrappedEngineValue(StreamedBinaryRead& transfer, ScriptValueKind kind, ScriptingClassPtr klass, void* address)
{
    switch (kind)
    {
    case ScriptValueKind::AnimationCurve:
        ReadWrappedValue<AnimationCurve>(transfer, klass, address);
        return;
    case ScriptValueKind::Gradient:
        ReadWrappedValue<Gradient>(transfer, klass, address);
        return;
    case ScriptValueKind::RectOffset:
        ReadWrappedValue<RectOffset>(transfer, klass, address);
        return;
    case ScriptValueKind::GUIStyle:
        ReadStyle(transfer, klass, address);
        return;
    default:
        return;
    }
}

void DescribeWrappedEngineValue(TypeTreeGenerator& generator, ScriptValueKind kind, const char* name,
                                uint32_t metaFlags)
{
    switch (kind)
    {
    case ScriptValueKind::AnimationCurve:
        DescribeWrappedValue<AnimationCurve>(generator, name, metaFlags);
        return;
    case ScriptValueKind::Gradient:
        DescribeWrappedValue<Gradient>(generator, name, metaFlags);
        return;
    case ScriptValueKind::RectOffset:
        DescribeWrappedValue<RectOffset>(generator, name, metaFlags);
        return;
    case ScriptValueKind::GUIStyle:
        if (g_StyleTransfer != nullptr)
            g_StyleTransfer->describe(generator, name, metaFlags);
        return;
    default:
        return;
    }
}

uint64_t MinStoredWrappedEngineValueBytes(ScriptValueKind kind)
{
    switch (kind)
    {
    case ScriptValueKind::AnimationCurve:
        return kStoredCurveBytes;
    case ScriptValueKind::Gradient:
        return kStoredGradientBytes;
    case ScriptValueKind::RectOffset:
        return kStoredRectOffsetBytes;
    case ScriptValueKind::GUIStyle:
        return g_StyleTransfer != nullptr ? g_StyleTransfer->minStoredBytes : 0;
    default:
        return 0;
    }
}

void RemapWrappedStyle(RemapPPtrTransfer& transfer, ScriptingClassPtr klass, void* address)
{
    if (address == nullptr || g_StyleTransfer == nullptr)
        return;
    ScriptingObjectPtr wrapper = WrapperForRead(address, klass);
    if (void* style = NativeOfWrapper<void>(wrapper))
        g_StyleTransfer->remap(transfer, style);
    CallInternalOnAfterDeserialize(wrapper);
}

void SetScriptFieldStyleTransfer(const ScriptFieldStyleTransfer* transfer)
{
    g_StyleTransfer = transfer;
}

const ScriptFieldStyleTransfer* GetScriptFieldStyleTransfer()
{
    return g_StyleTransfer;
}

void CallInternalOnAfterDeserialize(ScriptingObjectPtr object)
{
    ScriptingClassPtr klass = ScriptFieldCommonClasses().guiStyle;
    if (object == nullptr || klass == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(klass, "InternalOnAfterDeserialize");
    if (invocation.method.monoMethod == nullptr)
        return;
    invocation.object = object;
    invocation.Invoke();
}

void ReadEngineValue(StreamedBinaryRead& transfer, AnimationCurve& value)
{
    value.Transfer(transfer);
}

void ReadEngineValue(StreamedBinaryRead& transfer, Gradient& value)
{
    value.Transfer(transfer);
}

void ReadEngineValue(StreamedBinaryRead& transfer, RectOffset& value)
{
    value.Transfer(transfer);
}

void WriteEngineValue(StreamedBinaryWrite& transfer, const AnimationCurve& value)
{
    // Writing only reads the value.
    const_cast<AnimationCurve&>(value).Transfer(transfer);
}

void WriteEngineValue(StreamedBinaryWrite& transfer, const Gradient& value)
{
    // Writing only reads the value.
    const_cast<Gradient&>(value).Transfer(transfer);
}

void WriteEngineValue(StreamedBinaryWrite& transfer, const RectOffset& value)
{
    // Writing only reads the value.
    const_cast<RectOffset&>(value).Transfer(transfer);
}

bool ArrayToVector(TempNativeArray<AnimationCurve>& vector, const ArraySlot& slot)
{
    return WrappedArrayToVector(vector, slot);
}

void VectorToArray(const TempNativeArray<AnimationCurve>& vector, ArraySlot& slot, ScriptingClassPtr elementClass)
{
    WrappedVectorToArray(vector, slot, elementClass);
}

bool ArrayToVector(TempNativeArray<Gradient>& vector, const ArraySlot& slot)
{
    return WrappedArrayToVector(vector, slot);
}

void VectorToArray(const TempNativeArray<Gradient>& vector, ArraySlot& slot, ScriptingClassPtr elementClass)
{
    WrappedVectorToArray(vector, slot, elementClass);
}

bool ArrayToVector(TempNativeArray<RectOffset>& vector, const ArraySlot& slot)
{
    return WrappedArrayToVector(vector, slot);
}

void VectorToArray(const TempNativeArray<RectOffset>& vector, ArraySlot& slot, ScriptingClassPtr elementClass)
{
    WrappedVectorToArray(vector, slot, elementClass);
}
