#pragma once
// Internals of the managed-field serialization: the command records, what a command
// receives, the field selection and the per-kind command tables. Included only by the
// field serializer's sources and its tests.

#include "Runtime/Mono/ScriptFieldSerialization.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CommonScriptingClasses;

// The serialized form a field's type maps to; one row of the type table.
enum class ScriptValueKind : uint8_t
{
    None,
    UInt8,
    SInt8,
    UInt16,
    SInt16,
    Int32,
    UInt32,
    SInt64,
    UInt64,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Rect,
    Quaternion,
    Matrix4x4,
    Bounds,
    Color,
    Color32,
    LayerMask,
    ObjectReference,
    // Managed wrappers of native engine values.
    AnimationCurve,
    Gradient,
    RectOffset,
    GUIStyle,
    Count,
};

// Bytes of one value in memory and in the stream for fixed-size kinds; 0 otherwise.
size_t ScriptValueKindSize(ScriptValueKind kind);
// Kinds of 1 or 2 bytes are followed by alignment.
bool ScriptValueKindAligns(ScriptValueKind kind);

struct ScriptFieldCommand;
struct ScriptFieldContext;
using ScriptFieldCommandFunction = void (*)(const ScriptFieldCommand& command, ScriptFieldContext& context);

struct FieldCommandData
{
    ScriptingFieldPtr field = nullptr;
    const char* name = "";
    const char* className = "";
    ScriptingClassPtr klass = nullptr;
    uint8_t typeCode = 0;
    int32_t offset = 0;
    uint32_t metaFlags = 0;
    ScriptingClassPtr transferredClass = nullptr;
    uint8_t transferredTypeCode = 0;
    ScriptValueKind valueKind = ScriptValueKind::None;
    // Nested-class array commands: the element class's name; object references: the
    // "PPtr<$Name>" node type (interned, any length).
    const char* elementClassName = "";
    ScriptFieldCommandFunction elementCommand = nullptr;
    uint32_t subCommandCount = 0;
};

struct ScriptFieldCommand
{
    ScriptFieldCommandFunction function = nullptr;
    FieldCommandData data;
    // Callback commands only.
    ScriptingMethod method;
    uint8_t isBefore = 0;
    uint8_t isAfter = 0;
};

struct ScriptFieldCommandList
{
    std::vector<ScriptFieldCommand> commands;
    bool depthLimitReported = false;
};

struct CommandCursor
{
    const ScriptFieldCommand* begin = nullptr;
    const ScriptFieldCommand* next = nullptr;
    const ScriptFieldCommand* end = nullptr;
    size_t remaining = 0;
};

struct ArraySlot
{
    ScriptingArrayPtr array = nullptr;
    int32_t count = -1;
};

struct ScriptFieldContext
{
    uint8_t isObject = 1;
    // The object, or the raw value data, the command's field lives in; null without instance.
    void* base = nullptr;
    ScriptingClassPtr klass = nullptr;
    CommandCursor* cursor = nullptr;
    void* transfer = nullptr;
    ArraySlot* arraySlot = nullptr;
};

// Target of a nested class field: where its sub-commands run.
struct ScriptFieldTarget
{
    uint8_t isObject = 1;
    void* base = nullptr;
    ScriptingClassPtr klass = nullptr;
};

// The address of the command's field. The runtime's offsets already count the object header
// for reference classes and start at the value for value types, so base + offset serves both.
inline void* ScriptFieldAddress(const FieldCommandData& data, const ScriptFieldContext& context)
{
    return context.base == nullptr ? nullptr : static_cast<char*>(context.base) + data.offset;
}

// The command functions of one transfer kind.
struct ScriptFieldKindTable
{
    // Single field of a value kind; array element command of a value kind.
    ScriptFieldCommandFunction single;
    ScriptFieldCommandFunction element;
    ScriptFieldCommandFunction arrayField;
    ScriptFieldCommandFunction nestedClass;
    ScriptFieldCommandFunction nestedClassArray;
    ScriptFieldCommandFunction callback;
};
const ScriptFieldKindTable& ScriptFieldKindTableFor(ScriptTransferKind kind);
extern const ScriptFieldKindTable kScriptFieldReadTable;
extern const ScriptFieldKindTable kScriptFieldWriteTable;
extern const ScriptFieldKindTable kScriptFieldRemapTable;
extern const ScriptFieldKindTable kScriptFieldTypeTreeTable;

// --- Building ---------------------------------------------------------------------------
struct ScriptFieldBuildContext
{
    ScriptingClassPtr currentClass = nullptr;
    ScriptingClassPtr rootClass = nullptr;
    const CommonScriptingClasses* common = nullptr;
    int depth = 0;
    ScriptTransferKey key;
};

void BuildScriptFieldCommands(const ScriptFieldBuildContext& context, ScriptFieldCommandList& list, bool isNested);
// The command array of the key, built and cached on first use; null only for a null record.
const std::vector<ScriptFieldCommand>* GetScriptFieldCommands(MonoScriptCache* record, ScriptTransferKey key,
                                                              bool& reported);
// The common-class table of the running script manager (an empty one without it).
const CommonScriptingClasses& ScriptFieldCommonClasses();
bool IsArrayOrListClass(ScriptingClassPtr klass);
// "PPtr<$" + class name + ">", interned for the life of the process.
const char* MakePPtrTypeName(ScriptingClassPtr klass);

// --- Running ----------------------------------------------------------------------------
void RunScriptFieldCommands(const ScriptFieldCommand* begin, size_t count, void* transfer,
                            const ScriptFieldTarget& target);
// Takes the nested command's sub-commands off the cursor and runs them on the target.
void RunNestedCommands(const ScriptFieldCommand& command, ScriptFieldContext& context, const ScriptFieldTarget& target);
// Runs the sub-commands that follow the command (already taken off the cursor) on one target.
void RunSubCommands(const ScriptFieldCommand& command, void* transfer, const ScriptFieldTarget& target);
// Skips the command's sub-commands on the cursor; returns them as a range.
const ScriptFieldCommand* TakeSubCommands(const ScriptFieldCommand& command, ScriptFieldContext& context);
ScriptFieldTarget NestedClassTarget(const FieldCommandData& data, const ScriptFieldContext& context);
// Calls visit(target) for each element of a nested-class array: structs in place, null class
// elements created, constructed and stored first.
template <class Visit> void ForEachNestedClassElement(ArraySlot& slot, ScriptingClassPtr elementClass, Visit&& visit);
ScriptFieldTarget NestedClassElementTarget(ArraySlot& slot, ScriptingClassPtr elementClass, int32_t index);

template <class Visit> void ForEachNestedClassElement(ArraySlot& slot, ScriptingClassPtr elementClass, Visit&& visit)
{
    for (int32_t i = 0; i < slot.count; ++i)
        visit(NestedClassElementTarget(slot, elementClass, i));
}

// --- Engine values held by managed wrappers (curves, gradients, rect offsets) --------------
// The wrapper at address (null address or null wrapper: the default value) written as its value.
void WriteWrappedEngineValue(StreamedBinaryWrite& transfer, ScriptValueKind kind, const void* address);
// A value read into the wrapper at address, which is created first when null; null address:
// consumed only.
void ReadWrappedEngineValue(StreamedBinaryRead& transfer, ScriptValueKind kind, ScriptingClassPtr klass, void* address);
void DescribeWrappedEngineValue(TypeTreeGenerator& generator, ScriptValueKind kind, const char* name,
                                uint32_t metaFlags);
// The fewest stored bytes one value of the kind takes.
uint64_t MinStoredWrappedEngineValueBytes(ScriptValueKind kind);
// A style's references at address remapped (a null field gets a new wrapper), then the
// wrapper's after-deserialize method; null address does nothing.
void RemapWrappedStyle(RemapPPtrTransfer& transfer, ScriptingClassPtr klass, void* address);

// The object wrapper of an identifier when it is of the expected class; null otherwise.
ScriptingObjectPtr ScriptFieldReferenceFromID(int32_t instanceID, uint32_t transferFlags,
                                              ScriptingClassPtr expectedClass);
