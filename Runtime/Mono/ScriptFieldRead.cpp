// The read kind: script fields restored from the streamed binary reader. Array fields are
// read into a temporary native array and converted into the managed one. Counts from the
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
using Kind = ScriptValueKind;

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

// The reader's one-shot resource-image branch of an array: the count and the offset of the
// elements in the image are consumed and handed to the image lookup; the array stays empty.
bool ConsumeResourceImageArray(StreamedBinaryRead& transfer, size_t elementSize)
{
    CachedReader& reader = transfer.GetCachedReader();
    if (reader.GetActiveResourceImage() == nullptr)
        return false;
    int32_t count = 0;
    uint32_t offset = 0;
    reader.ReadValue(count);
    reader.ReadValue(offset);
    const uint64_t bytes = count < 0 ? 0 : uint64_t(count) * elementSize;
    if (bytes <= UINT32_MAX)
        transfer.ReadResourceImageData(offset, static_cast<uint32_t>(bytes));
    reader.ClearActiveResourceImage();
    return true;
}

constexpr size_t kMostKeptTextBytes = 64 * 1024;

// The stored text into text (emptied first).
void ReadStringText(StreamedBinaryRead& transfer, std::string& text)
{
    CachedReader& reader = transfer.GetCachedReader();
    int32_t length = 0;
    text.clear();
    if (ReadCount(reader, 1, length))
    {
        text.resize(static_cast<size_t>(length));
        reader.ReadLarge(text.data(), text.size());
    }
    transfer.Align();
}

void ReadMatrix(CachedReader& reader, void* destination)
{
    // Stored row by row; element (r, c) lives at 4c + r.
    float m[16] = {};
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            reader.ReadValue(m[4 * c + r]);
    }
    std::memcpy(destination, m, sizeof(m));
}

// --- Single fields: one command per row ------------------------------------------------------

template <Kind K> void ReadFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    StreamedBinaryRead& transfer = ReaderOf(context);
    CachedReader& reader = transfer.GetCachedReader();
    const FieldCommandData& data = command.data;
    void* address = ScriptFieldAddress(data, context);
    if constexpr (K == Kind::String)
    {
        // The text only passes through on its way to the managed string: one buffer a thread.
        thread_local std::string text;
        ReadStringText(transfer, text);
        StoreObject(address, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(text.c_str())));
        if (text.capacity() > kMostKeptTextBytes)
            std::string().swap(text);
    }
    else if constexpr (K == Kind::ObjectReference)
    {
        const int32_t instanceID = TransferObjectReference(transfer, 0);
        StoreObject(address, ScriptFieldReferenceFromID(instanceID, transfer.GetFlags(), data.transferredClass));
    }
    else if constexpr (K == Kind::Matrix4x4)
    {
        uint8_t value[64];
        ReadMatrix(reader, value);
        if (address != nullptr)
            std::memcpy(address, value, sizeof(value));
    }
    else if constexpr (K == Kind::AnimationCurve || K == Kind::Gradient || K == Kind::RectOffset ||
                       K == Kind::GUIStyle)
    {
        ReadWrappedEngineValue(transfer, K, data.transferredClass, address);
    }
    else
    {
        uint8_t value[ScriptValueKindSize(K)] = {};
        reader.Read(value, sizeof(value));
        if (address != nullptr)
            std::memcpy(address, value, sizeof(value));
        if constexpr (ScriptValueKindAligns(K))
            transfer.Align();
    }
}

// --- Native array readers -------------------------------------------------------------------

// Fixed-size rows: one block after the count, except matrices (element by element).
template <Kind K> void ReadNativeArray(StreamedBinaryRead& transfer, RawNativeArray<K>& vector)
{
    constexpr size_t kSize = ScriptValueKindSize(K);
    if (ConsumeResourceImageArray(transfer, kSize))
        return;
    CachedReader& reader = transfer.GetCachedReader();
    int32_t count = 0;
    if (!ReadCount(reader, kSize, count) || !vector.Resize(static_cast<size_t>(count)) || count == 0)
        return;
    if constexpr (K == Kind::Matrix4x4)
    {
        for (int32_t i = 0; i < count; ++i)
            ReadMatrix(reader, vector[static_cast<size_t>(i)].bytes);
    }
    else
    {
        transfer.ReadDirect(vector.Data(), size_t(count) * kSize);
    }
}

void ReadNativeArray(StreamedBinaryRead& transfer, TempNativeArray<std::string>& vector)
{
    if (ConsumeResourceImageArray(transfer, sizeof(std::string)))
        return;
    int32_t count = 0;
    if (!ReadCount(transfer.GetCachedReader(), 4, count) || !vector.Resize(static_cast<size_t>(count)))
        return;
    for (size_t i = 0; i < vector.Size(); ++i)
        ReadStringText(transfer, vector[i]);
}

void ReadNativeArray(StreamedBinaryRead& transfer, TempNativeArray<NativeReferenceEntry>& vector)
{
    if (ConsumeResourceImageArray(transfer, sizeof(NativeReferenceEntry)))
        return;
    int32_t count = 0;
    if (!ReadCount(transfer.GetCachedReader(), 8, count) || !vector.Resize(static_cast<size_t>(count)))
        return;
    for (size_t i = 0; i < vector.Size(); ++i)
        vector[i].instanceID = TransferObjectReference(transfer, 0);
}

template <class Value, Kind K> void ReadNativeValueArray(StreamedBinaryRead& transfer, TempNativeArray<Value>& vector)
{
    if (ConsumeResourceImageArray(transfer, sizeof(Value)))
        return;
    int32_t count = 0;
    if (!ReadCount(transfer.GetCachedReader(), MinStoredWrappedEngineValueBytes(K), count) ||
        !vector.Resize(static_cast<size_t>(count)))
        return;
    for (size_t i = 0; i < vector.Size(); ++i)
        ReadEngineValue(transfer, vector[i]);
}

void ReadNativeArray(StreamedBinaryRead& transfer, TempNativeArray<AnimationCurve>& vector)
{
    ReadNativeValueArray<AnimationCurve, Kind::AnimationCurve>(transfer, vector);
}

void ReadNativeArray(StreamedBinaryRead& transfer, TempNativeArray<Gradient>& vector)
{
    ReadNativeValueArray<Gradient, Kind::Gradient>(transfer, vector);
}

void ReadNativeArray(StreamedBinaryRead& transfer, TempNativeArray<RectOffset>& vector)
{
    ReadNativeValueArray<RectOffset, Kind::RectOffset>(transfer, vector);
}

// Styles are the GUI layer's records: each element is read straight into its wrapper
// (created when null), which then gets its after-deserialize call.
void ReadStyleArray(StreamedBinaryRead& transfer, const FieldCommandData& data, ScriptFieldContext& context)
{
    if (ConsumeResourceImageArray(transfer, sizeof(void*)))
        return;
    int32_t count = 0;
    ReadCount(transfer.GetCachedReader(), MinStoredWrappedEngineValueBytes(Kind::GUIStyle), count);
    if (context.base == nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
            ReadWrappedEngineValue(transfer, Kind::GUIStyle, data.transferredClass, nullptr);
        return;
    }
    ArraySlot& slot = *context.arraySlot;
    EnsureManagedArrayLength(slot, data.transferredClass, count);
    const size_t elementSize = scripting_class_array_element_size(data.transferredClass);
    for (int32_t i = 0; i < slot.count; ++i)
        ReadWrappedEngineValue(transfer, Kind::GUIStyle, data.transferredClass,
                               scripting_array_element_ptr(slot.array, i, elementSize));
}

// --- Array elements: one command per row ---------------------------------------------------

template <Kind K> void ReadElementCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    StreamedBinaryRead& transfer = ReaderOf(context);
    const FieldCommandData& data = command.data;
    if constexpr (K == Kind::GUIStyle)
    {
        ReadStyleArray(transfer, data, context);
    }
    else
    {
        typename NativeArrayOf<K>::Type vector;
        if constexpr (ScriptValueKindIsRaw(K))
            ReadNativeArray<K>(transfer, vector);
        else
            ReadNativeArray(transfer, vector);
        if constexpr (ScriptValueKindAligns(K))
            transfer.Align();
        // Without an instance the elements only keep the stream in step.
        if (context.base == nullptr)
            return;
        if constexpr (K == Kind::ObjectReference)
            VectorToArray(vector, *context.arraySlot, data.transferredClass, transfer.GetFlags());
        else
            VectorToArray(vector, *context.arraySlot, data.transferredClass);
    }
}

template <Kind K> struct ReadRow
{
    static constexpr ScriptFieldCommandFunction Field = &ReadFieldCommand<K>;
    static constexpr ScriptFieldCommandFunction Element = &ReadElementCommand<K>;
};
template <> struct ReadRow<Kind::None>
{
    static constexpr ScriptFieldCommandFunction Field = nullptr;
    static constexpr ScriptFieldCommandFunction Element = nullptr;
};

// --- Arrays, nested classes, callbacks -------------------------------------------------------

// The nested-class array of the read kind: the count, the managed array made that long, then
// each element's fields in place (null class elements created first).
void ReadNestedClassArray(StreamedBinaryRead& transfer, ArraySlot& slot, ScriptingClassPtr elementClass,
                          const ScriptFieldCommand& command)
{
    if (ConsumeResourceImageArray(transfer, scripting_class_array_element_size(elementClass)))
        return;
    int32_t count = 0;
    ReadCount(transfer.GetCachedReader(), 1, count);
    EnsureManagedArrayLength(slot, elementClass, count);
    NestedClassArrayIterator elements(slot, elementClass);
    ScriptFieldTarget target;
    while (elements.Next(target))
        RunSubCommands(command, &transfer, target);
}

void ReadNestedClassArrayCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    // Without an instance the elements are still made, so their fields keep the stream in step.
    ArraySlot scratch;
    ArraySlot& slot = context.base != nullptr ? *context.arraySlot : scratch;
    ReadNestedClassArray(ReaderOf(context), slot, command.data.transferredClass, command);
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
    if (command.isAfter != 0)
        InvokeSerializationCallback(command, context);
}
} // namespace

const ScriptFieldKindTable kScriptFieldReadTable = MakeScriptFieldKindTable<ReadRow>(
    std::make_index_sequence<kScriptValueKindCount>(), &ReadArrayFieldCommand, &ReadNestedClassCommand,
    &ReadNestedClassArrayCommand, &ReadCallbackCommand);
