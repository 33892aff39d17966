// The remap kind: object references held in script fields visited, and replaced when the
// remapper writes its answers back.
#include "Runtime/Mono/ScriptArrayFieldAccessor.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include <cstring>

namespace
{
// The context carries the transfer untyped and the cast is unchecked, so it holds only for
// commands reached through the remap table at the end of the file, run with a RemapPPtrTransfer.
RemapPPtrTransfer& RemapperOf(const ScriptFieldContext& context)
{
    return *static_cast<RemapPPtrTransfer*>(context.transfer);
}

// Pushes the field's meta flags for its lifetime when they are non-zero.
class ScopedRemapMetaFlags
{
public:
    // Whether a push happened is remembered, so the destructor pops exactly when the constructor
    // pushed and the remapper's flag stack stays balanced on early returns too.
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
    // A copy would pop the same flags a second time.
    ScopedRemapMetaFlags(const ScopedRemapMetaFlags&) = delete;
    ScopedRemapMetaFlags& operator=(const ScopedRemapMetaFlags&) = delete;

private:
    RemapPPtrTransfer& m_Transfer;
    bool m_Pushed;
};

// The reference is visited in both modes, since a remapper may only be collecting ids. Its answer
// counts only when it writes back: for id 12 answered with 40, the result is 40 when writing back
// and 12 otherwise.
int32_t RemapOne(RemapPPtrTransfer& transfer, int32_t instanceID)
{
    const int32_t answer = transfer.VisitReference(instanceID);
    return transfer.WritesBack() ? answer : instanceID;
}

using Kind = ScriptValueKind;

// --- Single fields: one command per row (only references and styles have anything to visit) --

template <Kind K> void RemapFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    // For the other kinds the body compiles to nothing, which still gives the table a callable
    // entry for them.
    if constexpr (K == Kind::ObjectReference || K == Kind::GUIStyle)
    {
        void* address = ScriptFieldAddress(command.data, context);
        if (address == nullptr)
            return;
        RemapPPtrTransfer& transfer = RemapperOf(context);
        if constexpr (K == Kind::GUIStyle)
        {
            ScopedRemapMetaFlags flags(transfer, command.data.metaFlags);
            RemapWrappedStyle(transfer, command.data.transferredClass, address);
        }
        else
        {
            // The field is reached as raw bytes, so the object pointer is copied out and later
            // back in with memcpy rather than through a cast pointer.
            ScriptingObjectPtr object = nullptr;
            std::memcpy(&object, address, sizeof(object));
            int32_t instanceID = GetInstanceIDFromScriptingWrapper(object);
            {
                // The inner scope pops the meta flags as soon as the visit is done, before the id
                // is turned back into an object.
                ScopedRemapMetaFlags flags(transfer, command.data.metaFlags);
                instanceID = RemapOne(transfer, instanceID);
            }
            // Stored even when the answers are not written back.
            object = ScriptFieldReferenceFromID(instanceID, transfer.GetFlags(), command.data.transferredClass);
            std::memcpy(address, &object, sizeof(object));
        }
    }
}

// --- Array elements -------------------------------------------------------------------------

template <Kind K> void RemapElementCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    RemapPPtrTransfer& transfer = RemapperOf(context);
    ArraySlot& slot = *context.arraySlot;
    if constexpr (K == Kind::GUIStyle)
    {
        // Styles are the GUI layer's records: each element's wrapper (created for a null one) is
        // remapped in place and gets its after-deserialize call.
        ScopedRemapMetaFlags flags(transfer, command.data.metaFlags);
        const size_t elementSize = scripting_class_array_element_size(command.data.transferredClass);
        for (int32_t i = 0; i < slot.count; ++i)
            RemapWrappedStyle(transfer, command.data.transferredClass,
                              scripting_array_element_ptr(slot.array, i, elementSize));
    }
    else if constexpr (K == Kind::ObjectReference)
    {
        // The references are taken out as instance ids, remapped one by one under a single push of
        // the flags, then converted back into the slot. The conversion also runs when nothing is
        // written back, with the ids unchanged.
        TempNativeArray<NativeReferenceEntry> entries;
        ArrayToVector(entries, slot);
        {
            ScopedRemapMetaFlags flags(transfer, command.data.metaFlags);
            for (size_t i = 0; i < entries.Size(); ++i)
                entries[i].instanceID = RemapOne(transfer, entries[i].instanceID);
        }
        VectorToArray(entries, slot, command.data.transferredClass, transfer.GetFlags());
    }
}

template <Kind K> struct RemapRow
{
    static constexpr ScriptFieldCommandFunction Field = &RemapFieldCommand<K>;
    static constexpr ScriptFieldCommandFunction Element = &RemapElementCommand<K>;
};
// Kind None stands for no value, so it gets null entries instead of instantiated commands.
template <> struct RemapRow<Kind::None>
{
    static constexpr ScriptFieldCommandFunction Field = nullptr;
    static constexpr ScriptFieldCommandFunction Element = nullptr;
};

void RemapNestedClassArrayCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    // Pushed once around the whole loop, so these flags stay in force while the fields of each
    // element push and pop their own.
    ScopedRemapMetaFlags flags(RemapperOf(context), command.data.metaFlags);
    NestedClassArrayIterator elements(*context.arraySlot, command.data.transferredClass);
    ScriptFieldTarget target;
    while (elements.Next(target))
        RunSubCommands(command, context.transfer, target);
}

void RemapArrayFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    ScriptArrayFieldAccessor accessor;
    accessor.Init(context, command.data.field);
    ArraySlot slot;
    if (context.base != nullptr)
        slot = accessor.GetArray();
    // A count of -1 marks a slot without an array. An empty array takes its place, so the element
    // command works on a real array of length 0.
    if (slot.count == -1)
        slot = {scripting_array_new(command.data.transferredClass, 0), 0};
    ScriptFieldContext elementContext = context;
    elementContext.arraySlot = &slot;
    // This comes before the element command, because the nested-class one runs the sub-commands.
    // It gets the caller's context, not the element copy made above.
    if (command.data.subCommandCount != 0)
        TakeSubCommands(command, context);
    command.data.elementCommand(command, elementContext);
    // The field is assigned only when answers are written back and there is an instance to hold
    // the array. A visit-only pass therefore leaves a null array field null, even though an empty
    // array was made for the visit.
    if (RemapperOf(context).WritesBack() && slot.count != -1 && context.base != nullptr)
        accessor.SetArray(slot);
}

void RemapNestedClassCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    const ScriptFieldTarget target = NestedClassTarget(command.data, context);
    // These flags outlive the nested commands, so references deeper in the class are visited with
    // them still pushed.
    ScopedRemapMetaFlags flags(RemapperOf(context), command.data.metaFlags);
    RunNestedCommands(command, context, target);
}

void RemapCallbackCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    // Before always; after only when the remapper writes its answers back.
    if (command.isBefore != 0 || (command.isAfter != 0 && RemapperOf(context).WritesBack()))
        InvokeSerializationCallback(command, context);
}
} // namespace

const ScriptFieldKindTable kScriptFieldRemapTable = MakeScriptFieldKindTable<RemapRow>(
    std::make_index_sequence<kScriptValueKindCount>(), &RemapArrayFieldCommand, &RemapNestedClassCommand,
    &RemapNestedClassArrayCommand, &RemapCallbackCommand);
