// The write kind: every serialized script field into the streamed binary writer.
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/Mono/ScriptArrayFieldAccessor.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <cstring>
#include <string>

namespace
{
StreamedBinaryWrite& WriterOf(const ScriptFieldContext& context)
{
    return *static_cast<StreamedBinaryWrite*>(context.transfer);
}

void WriteStringValue(CachedWriter& writer, const std::string& text)
{
    // Cut at the first zero character, as the reader's managed strings are.
    const size_t length = std::strlen(text.c_str());
    writer.WriteValue(static_cast<int32_t>(length));
    writer.Write(text.data(), length);
}

// One value of the kind at address (null writes the kind's default).
void WriteOneValue(StreamedBinaryWrite& transfer, const FieldCommandData& data, const void* address)
{
    CachedWriter& writer = transfer.GetCachedWriter();
    switch (data.valueKind)
    {
    case ScriptValueKind::String:
    {
        ScriptingStringPtr text = nullptr;
        if (address != nullptr)
            std::memcpy(&text, address, sizeof(text));
        WriteStringValue(writer, MonoStringToCpp(text));
        transfer.Align();
        return;
    }
    case ScriptValueKind::ObjectReference:
    {
        ScriptingObjectPtr object = nullptr;
        if (address != nullptr)
            std::memcpy(&object, address, sizeof(object));
        TransferObjectReference(transfer, GetInstanceIDFromScriptingWrapper(object));
        return;
    }
    case ScriptValueKind::Matrix4x4:
    {
        float m[16] = {};
        if (address != nullptr)
            std::memcpy(m, address, sizeof(m));
        // Stored row by row; element (r, c) lives at 4c + r.
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c)
                writer.WriteValue(m[4 * c + r]);
        }
        return;
    }
    case ScriptValueKind::AnimationCurve:
    case ScriptValueKind::Gradient:
    case ScriptValueKind::RectOffset:
    case ScriptValueKind::GUIStyle: WriteWrappedEngineValue(transfer, data.valueKind, address); return;
    default:
    {
        const size_t size = ScriptValueKindSize(data.valueKind);
        uint8_t zero[64] = {};
        writer.Write(address != nullptr ? address : zero, size);
        return;
    }
    }
}

void WriteSingleFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    StreamedBinaryWrite& transfer = WriterOf(context);
    WriteOneValue(transfer, command.data, ScriptFieldAddress(command.data, context));
    if (ScriptValueKindAligns(command.data.valueKind))
        transfer.Align();
}

void WriteArrayElementCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    StreamedBinaryWrite& transfer = WriterOf(context);
    const ArraySlot& slot = *context.arraySlot;
    const FieldCommandData& data = command.data;
    const int32_t count = slot.count < 0 ? 0 : slot.count;
    transfer.GetCachedWriter().WriteValue(count);
    const size_t elementSize = scripting_class_array_element_size(data.transferredClass);
    for (int32_t i = 0; i < count; ++i)
        WriteOneValue(transfer, data, scripting_array_element_ptr(slot.array, i, elementSize));
    if (ScriptValueKindAligns(data.valueKind))
        transfer.Align();
}

void WriteNestedClassArrayCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    ArraySlot& slot = *context.arraySlot;
    const int32_t count = slot.count < 0 ? 0 : slot.count;
    WriterOf(context).GetCachedWriter().WriteValue(count);
    ForEachNestedClassElement(slot, command.data.transferredClass,
                              [&](const ScriptFieldTarget& target) { RunSubCommands(command, context.transfer, target); });
}

void WriteArrayFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    ScriptArrayFieldAccessor accessor;
    accessor.Init(context, command.data.field);
    ArraySlot slot;
    if (context.base != nullptr)
        slot = accessor.GetArray();
    if (slot.count == -1)
        slot = {nullptr, 0};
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
    if (command.isBefore == 0 || context.base == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    InvokeScriptingMethod(command.method.monoMethod, static_cast<ScriptingObjectPtr>(context.base), nullptr, 0,
                          &exception, false);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
}
} // namespace

const ScriptFieldKindTable kScriptFieldWriteTable = {
    &WriteSingleFieldCommand, &WriteArrayElementCommand, &WriteArrayFieldCommand,
    &WriteNestedClassCommand, &WriteNestedClassArrayCommand, &WriteCallbackCommand,
};
