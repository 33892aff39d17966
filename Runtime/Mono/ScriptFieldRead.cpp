// The read kind: script fields restored from the streamed binary reader. Counts from the
// data are checked against the bytes left before anything is allocated for them.
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/Mono/ScriptArrayFieldAccessor.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

#include <cstring>
#include <string>

namespace
{
StreamedBinaryRead& ReaderOf(const ScriptFieldContext& context)
{
    return *static_cast<StreamedBinaryRead*>(context.transfer);
}

void StoreObject(void* address, ScriptingObjectPtr value)
{
    if (address != nullptr)
        std::memcpy(address, &value, sizeof(value));
}

// A stored length or count; false (with the source reported) when it cannot fit the bytes left.
bool ReadCount(CachedReader& reader, uint64_t minBytesPerElement, int32_t& count)
{
    reader.ReadValue(count);
    if (count < 0)
    {
        reader.CanRead(uint64_t(1) << 33);
        count = 0;
        return false;
    }
    if (!reader.CanRead(uint64_t(count) * minBytesPerElement))
    {
        count = 0;
        return false;
    }
    return true;
}

ScriptingStringPtr ReadStringValue(StreamedBinaryRead& transfer)
{
    CachedReader& reader = transfer.GetCachedReader();
    int32_t length = 0;
    std::string text;
    if (ReadCount(reader, 1, length))
    {
        text.resize(static_cast<size_t>(length));
        reader.ReadLarge(text.data(), text.size());
    }
    transfer.Align();
    return scripting_string_new(text.c_str());
}

// One value of the kind into address (null: consumed only).
void ReadOneValue(StreamedBinaryRead& transfer, const FieldCommandData& data, void* address)
{
    CachedReader& reader = transfer.GetCachedReader();
    switch (data.valueKind)
    {
    case ScriptValueKind::String: StoreObject(address, reinterpret_cast<ScriptingObjectPtr>(ReadStringValue(transfer))); return;
    case ScriptValueKind::ObjectReference:
    {
        const int32_t instanceID = TransferObjectReference(transfer, 0);
        StoreObject(address, ScriptFieldReferenceFromID(instanceID, transfer.GetFlags(), data.transferredClass));
        return;
    }
    case ScriptValueKind::Matrix4x4:
    {
        float m[16] = {};
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c)
                reader.ReadValue(m[4 * c + r]);
        }
        if (address != nullptr)
            std::memcpy(address, m, sizeof(m));
        return;
    }
    case ScriptValueKind::AnimationCurve:
    case ScriptValueKind::Gradient:
    case ScriptValueKind::RectOffset:
    case ScriptValueKind::GUIStyle:
        ReadWrappedEngineValue(transfer, data.valueKind, data.transferredClass, address);
        return;
    default:
    {
        uint8_t buffer[64] = {};
        const size_t size = ScriptValueKindSize(data.valueKind);
        reader.Read(buffer, size);
        if (address != nullptr)
            std::memcpy(address, buffer, size);
        return;
    }
    }
}

void ReadSingleFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    StreamedBinaryRead& transfer = ReaderOf(context);
    ReadOneValue(transfer, command.data, ScriptFieldAddress(command.data, context));
    if (ScriptValueKindAligns(command.data.valueKind))
        transfer.Align();
}

// Replaces the slot's array by a new one of the element class when the count differs.
void EnsureManagedArrayLength(ArraySlot& slot, ScriptingClassPtr elementClass, int32_t count)
{
    if (slot.count == count && slot.array != nullptr)
        return;
    slot.array = scripting_array_new(elementClass, count);
    slot.count = slot.array != nullptr ? count : -1;
}

uint64_t MinStoredElementBytes(ScriptValueKind kind)
{
    switch (kind)
    {
    case ScriptValueKind::String: return 4;
    case ScriptValueKind::ObjectReference: return 8;
    case ScriptValueKind::AnimationCurve:
    case ScriptValueKind::Gradient:
    case ScriptValueKind::RectOffset:
    case ScriptValueKind::GUIStyle: return MinStoredWrappedEngineValueBytes(kind);
    default: return ScriptValueKindSize(kind);
    }
}

void ReadArrayElementCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    StreamedBinaryRead& transfer = ReaderOf(context);
    CachedReader& reader = transfer.GetCachedReader();
    const FieldCommandData& data = command.data;
    int32_t count = 0;
    ReadCount(reader, MinStoredElementBytes(data.valueKind), count);
    const size_t elementSize = scripting_class_array_element_size(data.transferredClass);
    const size_t valueSize = ScriptValueKindSize(data.valueKind);
    if (context.base == nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
            ReadOneValue(transfer, data, nullptr);
    }
    else
    {
        ArraySlot& slot = *context.arraySlot;
        EnsureManagedArrayLength(slot, data.transferredClass, count);
        const bool block = valueSize != 0 && valueSize == elementSize && data.valueKind != ScriptValueKind::Matrix4x4;
        if (block && count > 0)
            reader.ReadLarge(scripting_array_element_ptr(slot.array, 0, elementSize), size_t(count) * valueSize);
        else
        {
            for (int32_t i = 0; i < count; ++i)
                ReadOneValue(transfer, data, scripting_array_element_ptr(slot.array, i, elementSize));
        }
    }
    if (ScriptValueKindAligns(data.valueKind))
        transfer.Align();
}

void ReadNestedClassArrayCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    CachedReader& reader = ReaderOf(context).GetCachedReader();
    int32_t count = 0;
    ReadCount(reader, 1, count);
    ArraySlot scratch;
    ArraySlot& slot = context.base != nullptr ? *context.arraySlot : scratch;
    EnsureManagedArrayLength(slot, command.data.transferredClass, count);
    ForEachNestedClassElement(slot, command.data.transferredClass,
                              [&](const ScriptFieldTarget& target) { RunSubCommands(command, context.transfer, target); });
}

void ReadArrayFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    ScriptArrayFieldAccessor accessor;
    accessor.Init(context, command.data.field);
    ArraySlot slot;
    if (context.base != nullptr)
        slot = accessor.GetArray();
    ScriptFieldContext elementContext = context;
    elementContext.arraySlot = &slot;
    if (command.data.subCommandCount != 0)
        TakeSubCommands(command, context);
    command.data.elementCommand(command, elementContext);
    if (slot.count != -1 && context.base != nullptr)
        accessor.SetArray(slot);
}

void ReadNestedClassCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    const ScriptFieldTarget target = NestedClassTarget(command.data, context);
    RunNestedCommands(command, context, target);
}

void ReadCallbackCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    if (command.isAfter == 0 || context.base == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    InvokeScriptingMethod(command.method.monoMethod, static_cast<ScriptingObjectPtr>(context.base), nullptr, 0,
                          &exception, false);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
}
} // namespace

const ScriptFieldKindTable kScriptFieldReadTable = {
    &ReadSingleFieldCommand, &ReadArrayElementCommand, &ReadArrayFieldCommand,
    &ReadNestedClassCommand, &ReadNestedClassArrayCommand, &ReadCallbackCommand,
};
