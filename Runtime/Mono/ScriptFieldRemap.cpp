// The remap kind: object references held in script fields visited, and replaced when the
// remapper writes its answers back.
#include "Runtime/Mono/ScriptArrayFieldAccessor.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include <cstring>
#include <vector>

namespace
{
RemapPPtrTransfer& RemapperOf(const ScriptFieldContext& context)
{
    return *static_cast<RemapPPtrTransfer*>(context.transfer);
}

// Pushes the field's meta flags for its lifetime when they are non-zero.
class ScopedRemapMetaFlags
{
public:
    ScopedRemapMetaFlags(RemapPPtrTransfer& transfer, uint32_t flags) : m_Transfer(transfer), m_Pushed(flags != 0)
    {
        if (m_Pushed)
            m_Transfer.PushMetaFlag(flags);
    }
    ~ScopedRemapMetaFlags()
    {
        if (m_Pushed)
            m_Transfer.PopMetaFlag();
    }
    ScopedRemapMetaFlags(const ScopedRemapMetaFlags&) = delete;
    ScopedRemapMetaFlags& operator=(const ScopedRemapMetaFlags&) = delete;

private:
    RemapPPtrTransfer& m_Transfer;
    bool m_Pushed;
};

int32_t RemapOne(RemapPPtrTransfer& transfer, int32_t instanceID)
{
    const int32_t answer = transfer.VisitReference(instanceID);
    return transfer.WritesBack() ? answer : instanceID;
}

void RemapSingleFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    void* address = ScriptFieldAddress(command.data, context);
    if (address == nullptr)
        return;
    RemapPPtrTransfer& transfer = RemapperOf(context);
    if (command.data.valueKind == ScriptValueKind::GUIStyle)
    {
        ScopedRemapMetaFlags flags(transfer, command.data.metaFlags);
        RemapWrappedStyle(transfer, command.data.transferredClass, address);
        return;
    }
    if (command.data.valueKind != ScriptValueKind::ObjectReference)
        return;
    ScriptingObjectPtr object = nullptr;
    std::memcpy(&object, address, sizeof(object));
    int32_t instanceID = GetInstanceIDFromScriptingWrapper(object);
    {
        ScopedRemapMetaFlags flags(transfer, command.data.metaFlags);
        instanceID = RemapOne(transfer, instanceID);
    }
    object = ScriptFieldReferenceFromID(instanceID, transfer.GetFlags(), command.data.transferredClass);
    std::memcpy(address, &object, sizeof(object));
}

void RemapArrayElementCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    RemapPPtrTransfer& transfer = RemapperOf(context);
    ArraySlot& slot = *context.arraySlot;
    if (command.data.valueKind == ScriptValueKind::GUIStyle)
    {
        // Null elements get wrappers, so the array is stored back only when answers are kept.
        ScopedRemapMetaFlags flags(transfer, command.data.metaFlags);
        const size_t elementSize = scripting_class_array_element_size(command.data.transferredClass);
        for (int32_t i = 0; i < slot.count; ++i)
            RemapWrappedStyle(transfer, command.data.transferredClass,
                              scripting_array_element_ptr(slot.array, i, elementSize));
        return;
    }
    if (command.data.valueKind != ScriptValueKind::ObjectReference)
        return;
    std::vector<int32_t> identifiers(static_cast<size_t>(slot.count < 0 ? 0 : slot.count));
    for (size_t i = 0; i < identifiers.size(); ++i)
        identifiers[i] =
            GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(slot.array, static_cast<int32_t>(i)));
    {
        ScopedRemapMetaFlags flags(transfer, command.data.metaFlags);
        for (int32_t& instanceID : identifiers)
            instanceID = RemapOne(transfer, instanceID);
    }
    const auto count = static_cast<int32_t>(identifiers.size());
    if (slot.count != count || slot.array == nullptr)
    {
        slot.array = scripting_array_new(command.data.transferredClass, count);
        slot.count = count;
    }
    for (int32_t i = 0; i < count; ++i)
        scripting_array_set_ref(slot.array, i,
                                ScriptFieldReferenceFromID(identifiers[static_cast<size_t>(i)], transfer.GetFlags(),
                                                           command.data.transferredClass));
}

void RemapNestedClassArrayCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    ScopedRemapMetaFlags flags(RemapperOf(context), command.data.metaFlags);
    ForEachNestedClassElement(*context.arraySlot, command.data.transferredClass,
                              [&](const ScriptFieldTarget& target)
                              { RunSubCommands(command, context.transfer, target); });
}

void RemapArrayFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    ScriptArrayFieldAccessor accessor;
    accessor.Init(context, command.data.field);
    ArraySlot slot;
    if (context.base != nullptr)
        slot = accessor.GetArray();
    if (slot.count == -1)
        slot = {scripting_array_new(command.data.transferredClass, 0), 0};
    ScriptFieldContext elementContext = context;
    elementContext.arraySlot = &slot;
    if (command.data.subCommandCount != 0)
        TakeSubCommands(command, context);
    command.data.elementCommand(command, elementContext);
    if (RemapperOf(context).WritesBack() && slot.count != -1 && context.base != nullptr)
        accessor.SetArray(slot);
}

void RemapNestedClassCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    const ScriptFieldTarget target = NestedClassTarget(command.data, context);
    ScopedRemapMetaFlags flags(RemapperOf(context), command.data.metaFlags);
    RunNestedCommands(command, context, target);
}

void RemapCallbackCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    if (context.base == nullptr)
        return;
    if (command.isBefore == 0 && !(command.isAfter != 0 && RemapperOf(context).WritesBack()))
        return;
    ScriptingExceptionPtr exception = nullptr;
    InvokeScriptingMethod(command.method.monoMethod, static_cast<ScriptingObjectPtr>(context.base), nullptr, 0,
                          &exception, false);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
}
} // namespace

const ScriptFieldKindTable kScriptFieldRemapTable = {
    &RemapSingleFieldCommand, &RemapArrayElementCommand,     &RemapArrayFieldCommand,
    &RemapNestedClassCommand, &RemapNestedClassArrayCommand, &RemapCallbackCommand,
};
