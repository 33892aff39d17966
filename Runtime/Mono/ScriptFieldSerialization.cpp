/*
 * Runs the field commands of a script class over one instance, for reading, writing, remapping
 * references or describing the type tree. Each public overload only chooses a transfer key; a
 * shared template then takes the command array cached on the class record, or builds a temporary
 * list when it gets none. The behaviour hooks end in the same overloads, with instance, class and
 * record taken from the behaviour, and they take effect once the install function has filled the
 * hook slots.
 */
#include "Runtime/Mono/ScriptFieldSerialization.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "platform/runtime/Heap.h"

namespace
{
template <class Transfer>
void RunScriptFieldsOfKind(Transfer& transfer, ScriptTransferKey key, ScriptingObjectPtr instance,
                           ScriptingClassPtr klass, MonoScriptCache* record)
{
    // Scene loads read fields on the loading thread: the strings and arrays they make are
    // managed, so the thread is the collector's while it reads (a collection started from an
    // unknown thread aborts the process).
    const Managed::ThreadAttachScope attach;
    bool reported = false;
    // The instance is a single target, hence the count of 1.
    const ScriptFieldTarget target{1, instance, klass};
    if (const ScriptFieldCommandArray* commands = GetScriptFieldCommands(record, key, reported))
    {
        RunScriptFieldCommands(commands->commands, commands->count, &transfer, target);
        return;
    }
    // Without a class record the commands are built for this call only.
    ScriptFieldCommandList list;
    // The list is a local that owns these commands, so it must outlive the run below.
    BuildScriptFieldCommands({klass, klass, &ScriptFieldCommonClasses(), 0, key}, list, false);
    RunScriptFieldCommands(list.commands.Data(), list.commands.Size(), &transfer, target);
}

template <class Transfer> void TransferBehaviourFields(MonoBehaviour& behaviour, Transfer& transfer)
{
    // A behaviour without a managed instance transfers no script fields at all.
    if (ScriptingObjectPtr instance = behaviour.GetInstance())
        TransferScriptFields(transfer, instance, behaviour.GetClass(), behaviour.GetScriptCache());
}
} // namespace

void TransferScriptFields(StreamedBinaryRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* record)
{
    RunScriptFieldsOfKind(transfer, {ScriptTransferKind::Read, 0}, instance, klass, record);
}

void TransferScriptFields(StreamedBinaryWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* record)
{
    RunScriptFieldsOfKind(transfer, {ScriptTransferKind::Write, 0}, instance, klass, record);
}

void TransferScriptFields(RemapPPtrTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* record)
{
    // The 1 sets referencesOnly: a remap has no use for fields that cannot hold references, so no
    // commands are made for them. The other three kinds pass 0 and cover all serialized fields.
    RunScriptFieldsOfKind(transfer, {ScriptTransferKind::Remap, 1}, instance, klass, record);
}

void TransferScriptFields(TypeTreeGenerator& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* record)
{
    RunScriptFieldsOfKind(transfer, {ScriptTransferKind::TypeTree, 0}, instance, klass, record);
}

void InstallScriptFieldSerializationHooks()
{
    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    // The slot's function type picks the instantiation, and its Transfer type in turn picks the
    // TransferScriptFields overload.
    hooks.transferFieldsRead = &TransferBehaviourFields<StreamedBinaryRead>;
    hooks.transferFieldsWrite = &TransferBehaviourFields<StreamedBinaryWrite>;
    hooks.remapFieldPPtrs = &TransferBehaviourFields<RemapPPtrTransfer>;
    hooks.transferFieldsTypeTree = &TransferBehaviourFields<TypeTreeGenerator>;
}
