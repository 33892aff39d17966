// The write kind: every serialized script field into the streamed binary writer. Array
// fields are converted into a temporary native array that is then written.
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/Mono/ScriptArrayFieldAccessor.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "platform/runtime/Strings.h"

#include <cstring>
#include <string>

namespace
{
using Kind = ScriptValueKind;

StreamedBinaryWrite& WriterOf(const ScriptFieldContext& context)
{
    return *static_cast<StreamedBinaryWrite*>(context.transfer);
}

// The byte length, then the bytes; the caller aligns.
void WriteStringValue(CachedWriter& writer, const std::string& text)
{
    writer.WriteValue(static_cast<int32_t>(text.size()));
    writer.Write(text.data(), text.size());
}

void WriteMatrix(CachedWriter& writer, const void* source)
{
    float m[16];
    std::memcpy(m, source, sizeof(m));
    // Stored row by row; element (r, c) lives at 4c + r.
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            writer.WriteValue(m[4 * c + r]);
    }
}

// --- Single fields: one command per row ------------------------------------------------------

template <Kind K> void WriteFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    StreamedBinaryWrite& transfer = WriterOf(context);
    CachedWriter& writer = transfer.GetCachedWriter();
    const void* address = ScriptFieldAddress(command.data, context);
    if constexpr (K == Kind::String)
    {
        // The managed string's UTF-8 text cut at its first zero character (null: empty); it
        // only passes through on its way to the stream: one buffer a thread.
        thread_local std::string text;
        ScriptingStringPtr value = nullptr;
        if (address != nullptr)
            std::memcpy(&value, address, sizeof(value));
        Managed::ToUtf8(value, text);
        text.resize(std::strlen(text.c_str()));
        WriteStringValue(writer, text);
        if (text.capacity() > 64 * 1024)
            std::string().swap(text);
        transfer.Align();
    }
    else if constexpr (K == Kind::ObjectReference)
    {
        ScriptingObjectPtr object = nullptr;
        if (address != nullptr)
            std::memcpy(&object, address, sizeof(object));
        TransferObjectReference(transfer, GetInstanceIDFromScriptingWrapper(object));
    }
    else if constexpr (K == Kind::AnimationCurve || K == Kind::Gradient || K == Kind::RectOffset ||
                       K == Kind::GUIStyle)
    {
        WriteWrappedEngineValue(transfer, K, address);
    }
    else
    {
        // A field without an instance is written as zeros.
        uint8_t value[ScriptValueKindSize(K)] = {};
        if (address != nullptr)
            std::memcpy(value, address, sizeof(value));
        if constexpr (K == Kind::Matrix4x4)
            WriteMatrix(writer, value);
        else
            writer.Write(value, sizeof(value));
        if constexpr (ScriptValueKindAligns(K))
            transfer.Align();
    }
}

// --- Native array writers: the count, then the elements in order ---------------------------

template <Kind K> void WriteNativeArray(StreamedBinaryWrite& transfer, const RawNativeArray<K>& vector)
{
    CachedWriter& writer = transfer.GetCachedWriter();
    writer.WriteValue(static_cast<int32_t>(vector.Size()));
    if constexpr (K == Kind::Matrix4x4)
    {
        for (size_t i = 0; i < vector.Size(); ++i)
            WriteMatrix(writer, vector[i].bytes);
    }
    else if (vector.Size() > 0)
    {
        // The elements lie back to back as the stream holds them.
        writer.Write(vector.Data(), vector.Size() * ScriptValueKindSize(K));
    }
}

void WriteNativeArray(StreamedBinaryWrite& transfer, const TempNativeArray<std::string>& vector)
{
    CachedWriter& writer = transfer.GetCachedWriter();
    writer.WriteValue(static_cast<int32_t>(vector.Size()));
    for (size_t i = 0; i < vector.Size(); ++i)
    {
        WriteStringValue(writer, vector[i]);
        transfer.Align();
    }
}

void WriteNativeArray(StreamedBinaryWrite& transfer, const TempNativeArray<NativeReferenceEntry>& vector)
{
    transfer.GetCachedWriter().WriteValue(static_cast<int32_t>(vector.Size()));
    for (size_t i = 0; i < vector.Size(); ++i)
        TransferObjectReference(transfer, vector[i].instanceID);
}

template <class Value> void WriteNativeArray(StreamedBinaryWrite& transfer, const TempNativeArray<Value>& vector)
{
    transfer.GetCachedWriter().WriteValue(static_cast<int32_t>(vector.Size()));
    for (size_t i = 0; i < vector.Size(); ++i)
        WriteEngineValue(transfer, vector[i]);
}

// Styles are the GUI layer's records: each element is written from its wrapper (a null one
// as a default style).
void WriteStyleArray(StreamedBinaryWrite& transfer, const FieldCommandData& data, const ArraySlot& slot)
{
    const int32_t count = slot.count < 0 ? 0 : slot.count;
    transfer.GetCachedWriter().WriteValue(count);
    const size_t elementSize = scripting_class_array_element_size(data.transferredClass);
    for (int32_t i = 0; i < count; ++i)
        WriteWrappedEngineValue(transfer, Kind::GUIStyle, scripting_array_element_ptr(slot.array, i, elementSize));
}

// --- Array elements: one command per row ---------------------------------------------------

template <Kind K> void WriteElementCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    StreamedBinaryWrite& transfer = WriterOf(context);
    const ArraySlot& slot = *context.arraySlot;
    if constexpr (K == Kind::GUIStyle)
    {
        WriteStyleArray(transfer, command.data, slot);
    }
    else
    {
        typename NativeArrayOf<K>::Type vector;
        ArrayToVector(vector, slot);
        if constexpr (ScriptValueKindIsRaw(K))
            WriteNativeArray<K>(transfer, vector);
        else
            WriteNativeArray(transfer, vector);
        if constexpr (ScriptValueKindAligns(K))
            transfer.Align();
    }
}

template <Kind K> struct WriteRow
{
    static constexpr ScriptFieldCommandFunction Field = &WriteFieldCommand<K>;
    static constexpr ScriptFieldCommandFunction Element = &WriteElementCommand<K>;
};
template <> struct WriteRow<Kind::None>
{
    static constexpr ScriptFieldCommandFunction Field = nullptr;
    static constexpr ScriptFieldCommandFunction Element = nullptr;
};

// --- Arrays, nested classes, callbacks -------------------------------------------------------

// The nested-class array of the write kind: the count, then each element's fields (null
// class elements created, constructed and stored first).
void WriteNestedClassArray(StreamedBinaryWrite& transfer, ArraySlot& slot, ScriptingClassPtr elementClass,
                           const ScriptFieldCommand& command)
{
    transfer.GetCachedWriter().WriteValue(slot.count < 0 ? 0 : slot.count);
    NestedClassArrayIterator elements(slot, elementClass);
    ScriptFieldTarget target;
    while (elements.Next(target))
        RunSubCommands(command, &transfer, target);
}

void WriteNestedClassArrayCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    WriteNestedClassArray(WriterOf(context), *context.arraySlot, command.data.transferredClass, command);
}

void WriteArrayFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    ScriptArrayFieldAccessor accessor;
    accessor.Init(context, command.data.field);
    ArraySlot slot;
    if (context.base != nullptr)
        slot = accessor.GetArray();
    // A null field is written as an empty array; the field stays null.
    if (slot.count == -1)
        slot = {scripting_array_new(command.data.transferredClass, 0), 0};
    ScriptFieldContext elementContext = context;
    elementContext.arraySlot = &slot;
    if (command.data.subCommandCount != 0)
        TakeSubCommands(command, context);
    command.data.elementCommand(command, elementContext);
}

void WriteNestedClassCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    const ScriptFieldTarget target = NestedClassTarget(command.data, context);
    RunNestedCommands(command, context, target);
}

void WriteCallbackCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    if (command.isBefore != 0)
        InvokeSerializationCallback(command, context);
}
} // namespace

const ScriptFieldKindTable kScriptFieldWriteTable = MakeScriptFieldKindTable<WriteRow>(
    std::make_index_sequence<kScriptValueKindCount>(), &WriteArrayFieldCommand, &WriteNestedClassCommand,
    &WriteNestedClassArrayCommand, &WriteCallbackCommand);
