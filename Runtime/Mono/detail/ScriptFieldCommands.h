#pragma once
// Internals of the managed-field serialization: the command records, what a command
// receives, the field selection and the per-kind command tables, the command cache, and the
// temporary native arrays that array fields are read into and written from. Included only by
// the field serializer's sources and its tests.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Mono/ScriptFieldSerialization.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "foundation/Allocator/DynamicArray.h"
#include "foundation/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>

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
constexpr size_t kScriptValueKindCount = static_cast<size_t>(ScriptValueKind::Count);

// Bytes of one value in memory and in the stream for fixed-size kinds; 0 otherwise.
constexpr size_t ScriptValueKindSize(ScriptValueKind kind)
{
    constexpr size_t kSizes[] = {0, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 0, 8, 12, 16, 16, 16, 64, 24, 16, 4, 4, 0, 0, 0, 0, 0};
    static_assert(sizeof(kSizes) / sizeof(kSizes[0]) == kScriptValueKindCount, "one size per value kind");
    return kSizes[static_cast<size_t>(kind)];
}
// Kinds of 1 or 2 bytes are followed by alignment.
constexpr bool ScriptValueKindAligns(ScriptValueKind kind)
{
    return kind == ScriptValueKind::UInt8 || kind == ScriptValueKind::SInt8 || kind == ScriptValueKind::UInt16 ||
           kind == ScriptValueKind::SInt16;
}
// Fixed-size kinds copied as they are between the stream, native arrays and managed arrays.
constexpr bool ScriptValueKindIsRaw(ScriptValueKind kind)
{
    return ScriptValueKindSize(kind) != 0;
}

struct ScriptFieldCommand;
struct ScriptFieldContext;
using ScriptFieldCommandFunction = void (*)(const ScriptFieldCommand& command, ScriptFieldContext& context);

// The payload of a field command.
struct FieldCommandData
{
    ScriptingFieldPtr field = nullptr;
    // The node name in type trees.
    const char* name = "";
    // The node type of a nested class.
    const char* className = "";
    ScriptingClassPtr klass = nullptr;
    uint8_t typeCode = 0;
    // The runtime's offset: it counts the object header for reference classes and starts at
    // the value for value types, so base + offset addresses the field in either.
    int32_t offset = 0;
    uint32_t metaFlags = 0;
    // The field's class and type code, or for array commands the element's.
    ScriptingClassPtr transferredClass = nullptr;
    uint8_t transferredTypeCode = 0;
    // The row of the type table that the command (or an array's element command) serves.
    ScriptValueKind valueKind = ScriptValueKind::None;
    // Nested-class array commands: the element class's name.
    const char* elementClassName = "";
    // Array commands: the element command.
    ScriptFieldCommandFunction elementCommand = nullptr;
    // Nested-class and nested-class array commands: how many commands follow that are theirs.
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

// The commands of one class and kind while they are built.
struct ScriptFieldCommandList
{
    DynamicArray<ScriptFieldCommand> commands{kMemDynamicArray};
    bool depthLimitReported = false;

    // Empty and unreported, its room kept (a list kept for the next build).
    void clear()
    {
        commands.ResizeUninitialized(0);
        depthLimitReported = false;
    }
};

// One more command slot at the end of the list, for the caller to fill; null when no memory
// is left.
ScriptFieldCommand* AppendScriptFieldCommand(ScriptFieldCommandList& list);

// A built command array as the cache holds it.
struct ScriptFieldCommandArray
{
    const ScriptFieldCommand* commands = nullptr;
    uint32_t count = 0;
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

inline void* ScriptFieldAddress(const FieldCommandData& data, const ScriptFieldContext& context)
{
    return context.base == nullptr ? nullptr : static_cast<char*>(context.base) + data.offset;
}

// The command functions of one transfer kind: one per row of the type table for single
// fields and for array elements (null for rows the kind has no command for).
struct ScriptFieldKindTable
{
    ScriptFieldCommandFunction field[kScriptValueKindCount];
    ScriptFieldCommandFunction element[kScriptValueKindCount];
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

// The field and element commands of every row from Row<kind>::Field and Row<kind>::Element.
template <template <ScriptValueKind> class Row, size_t... Kinds>
constexpr ScriptFieldKindTable MakeScriptFieldKindTable(std::index_sequence<Kinds...>,
                                                        ScriptFieldCommandFunction arrayField,
                                                        ScriptFieldCommandFunction nestedClass,
                                                        ScriptFieldCommandFunction nestedClassArray,
                                                        ScriptFieldCommandFunction callback)
{
    return {{Row<static_cast<ScriptValueKind>(Kinds)>::Field...},
            {Row<static_cast<ScriptValueKind>(Kinds)>::Element...},
            arrayField,
            nestedClass,
            nestedClassArray,
            callback};
}

// --- Building ---------------------------------------------------------------------------
struct ScriptFieldBuildContext
{
    ScriptingClassPtr currentClass = nullptr;
    ScriptingClassPtr rootClass = nullptr;
    const CommonScriptingClasses* common = nullptr;
    int depth = 0;
    ScriptTransferKey key;
};

// A candidate field while commands are built.
struct ScriptFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr klass = nullptr;
    ScriptingTypePtr type = nullptr;
    uint8_t typeCode = 0;
    uint32_t attributeFlags = 0;
    const char* name = "";
    ScriptTransferKey key;
    uint32_t metaFlags = 0;
    int depth = 0;
    const CommonScriptingClasses* common = nullptr;
};

void BuildScriptFieldCommands(const ScriptFieldBuildContext& context, ScriptFieldCommandList& list, bool isNested);
// The command array of the key, built and cached on first use; null only for a null record.
const ScriptFieldCommandArray* GetScriptFieldCommands(MonoScriptCache* record, ScriptTransferKey key, bool& reported);
// The common-class table of the running script manager (an empty one without it).
const CommonScriptingClasses& ScriptFieldCommonClasses();
bool IsArrayOrListClass(ScriptingClassPtr klass);
// The class is serializable, neither abstract nor an interface, and from a loaded script assembly.
bool IsSerializableNestedClass(const ScriptFieldInfo& info);
// The command function of the field's row in its kind (and the payload's row and flags), or
// null; hasReferences tells whether the row holds object references.
ScriptFieldCommandFunction SelectFieldCommand(const ScriptFieldInfo& info, FieldCommandData& payload,
                                              bool& hasReferences);
// The same over an array or list's element: the kind's element command of its row.
ScriptFieldCommandFunction SelectArrayElementCommand(const ScriptFieldInfo& element, FieldCommandData& payload,
                                                     bool& hasReferences);
// Capacity of the buffer MakePPtrTypeName writes: "PPtr<$", 121 characters of name, ">", 0.
constexpr size_t kPPtrTypeNameBufferSize = 128;
// "PPtr<$" + class name + ">" in the buffer; a longer name is kept whole in storage of its
// own for the life of the process, which is returned instead.
const char* MakePPtrTypeName(char (&buffer)[kPPtrTypeNameBufferSize], ScriptingClassPtr klass);

// --- Running ----------------------------------------------------------------------------
void RunScriptFieldCommands(const ScriptFieldCommand* begin, size_t count, void* transfer,
                            const ScriptFieldTarget& target);
// Takes the nested command's sub-commands off the cursor and runs them on the target.
void RunNestedCommands(const ScriptFieldCommand& command, ScriptFieldContext& context, const ScriptFieldTarget& target);
// Runs the sub-commands that follow the command (already taken off the cursor) on one target.
void RunSubCommands(const ScriptFieldCommand& command, void* transfer, const ScriptFieldTarget& target);
// Skips the command's sub-commands on the cursor; returns the first of them.
const ScriptFieldCommand* TakeSubCommands(const ScriptFieldCommand& command, ScriptFieldContext& context);
ScriptFieldTarget NestedClassTarget(const FieldCommandData& data, const ScriptFieldContext& context);
// Runs a serialization callback on the context's base (a struct is passed as its boxed form).
void InvokeSerializationCallback(const ScriptFieldCommand& command, const ScriptFieldContext& context);

// The elements of a nested-class array in order: structs in place, class elements through
// their instance, a null class element replaced by a new constructed one stored into the array.
class NestedClassArrayIterator
{
public:
    NestedClassArrayIterator(ArraySlot& slot, ScriptingClassPtr elementClass);
    // The next element's target; false after the last.
    bool Next(ScriptFieldTarget& target);

private:
    ArraySlot& m_Slot;
    ScriptingClassPtr m_ElementClass;
    size_t m_ElementSize;
    bool m_IsStruct;
    int32_t m_Index = 0;
};

// The slot holds a new managed array of the element class when its count is not count.
void EnsureManagedArrayLength(ArraySlot& slot, ScriptingClassPtr elementClass, int32_t count);

// --- Temporary native arrays ---------------------------------------------------------------
// A native array that lives for one command: exactly count elements under the per-thread
// temporary label, 16-byte aligned, freed (its elements destroyed) when it goes out of scope.
template <class T> class TempNativeArray
{
public:
    TempNativeArray() = default;
    TempNativeArray(const TempNativeArray&) = delete;
    TempNativeArray& operator=(const TempNativeArray&) = delete;
    ~TempNativeArray() { Release(); }

    // Exactly count default elements (none for 0); false when no memory is left. Short
    // arrays live in the object itself.
    bool Resize(size_t count)
    {
        Release();
        if (count == 0)
            return true;
        void* memory = m_Inline;
        if (count > kInlineBytes / sizeof(T))
            memory = MallocWithLabel(count * sizeof(T), 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
        if (memory == nullptr)
            return false;
        m_Data = static_cast<T*>(memory);
        for (; m_Count < count; ++m_Count)
            new (m_Data + m_Count) T();
        return true;
    }
    size_t Size() const { return m_Count; }
    T* Data() { return m_Data; }
    const T* Data() const { return m_Data; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }

private:
    void Release()
    {
        for (size_t i = m_Count; i > 0; --i)
            m_Data[i - 1].~T();
        if (m_Data != nullptr && static_cast<void*>(m_Data) != static_cast<void*>(m_Inline))
            FreeWithLabel(m_Data, kMemTempAlloc);
        m_Data = nullptr;
        m_Count = 0;
    }

    static constexpr size_t kInlineBytes = 256;
    alignas(16) unsigned char m_Inline[kInlineBytes];
    T* m_Data = nullptr;
    size_t m_Count = 0;
};

// The native form of the fixed-size rows: count elements of the row's size, kept as bytes.
template <size_t Size> struct RawNativeElement
{
    uint8_t bytes[Size];
};
static_assert(sizeof(RawNativeElement<2>) == 2, "native elements lie back to back, as in the stream");
template <ScriptValueKind Kind> using RawNativeArray = TempNativeArray<RawNativeElement<ScriptValueKindSize(Kind)>>;
// An object reference as native arrays hold it: the instance identifier.
struct NativeReferenceEntry
{
    int32_t instanceID = 0;
};

// The native array an array field of that kind goes through.
template <ScriptValueKind K> struct NativeArrayOf
{
    using Type = RawNativeArray<K>;
};
template <> struct NativeArrayOf<ScriptValueKind::String>
{
    using Type = TempNativeArray<std::string>;
};
template <> struct NativeArrayOf<ScriptValueKind::ObjectReference>
{
    using Type = TempNativeArray<NativeReferenceEntry>;
};
template <> struct NativeArrayOf<ScriptValueKind::AnimationCurve>
{
    using Type = TempNativeArray<AnimationCurve>;
};
template <> struct NativeArrayOf<ScriptValueKind::Gradient>
{
    using Type = TempNativeArray<Gradient>;
};
template <> struct NativeArrayOf<ScriptValueKind::RectOffset>
{
    using Type = TempNativeArray<RectOffset>;
};

// Managed array <-> native array, one pair per element form. ArrayToVector makes the vector
// as long as the slot's count and fills it; VectorToArray makes the slot's array hold the
// vector's elements (a new array when the counts differ, else overwritten in place).
template <size_t Size> bool ArrayToVector(TempNativeArray<RawNativeElement<Size>>& vector, const ArraySlot& slot);
template <size_t Size>
void VectorToArray(const TempNativeArray<RawNativeElement<Size>>& vector, ArraySlot& slot,
                   ScriptingClassPtr elementClass);
bool ArrayToVector(TempNativeArray<std::string>& vector, const ArraySlot& slot);
void VectorToArray(const TempNativeArray<std::string>& vector, ArraySlot& slot, ScriptingClassPtr elementClass);
bool ArrayToVector(TempNativeArray<NativeReferenceEntry>& vector, const ArraySlot& slot);
void VectorToArray(const TempNativeArray<NativeReferenceEntry>& vector, ArraySlot& slot, ScriptingClassPtr elementClass,
                   uint32_t transferFlags);
bool ArrayToVector(TempNativeArray<AnimationCurve>& vector, const ArraySlot& slot);
void VectorToArray(const TempNativeArray<AnimationCurve>& vector, ArraySlot& slot, ScriptingClassPtr elementClass);
bool ArrayToVector(TempNativeArray<Gradient>& vector, const ArraySlot& slot);
void VectorToArray(const TempNativeArray<Gradient>& vector, ArraySlot& slot, ScriptingClassPtr elementClass);
bool ArrayToVector(TempNativeArray<RectOffset>& vector, const ArraySlot& slot);
void VectorToArray(const TempNativeArray<RectOffset>& vector, ArraySlot& slot, ScriptingClassPtr elementClass);

template <size_t Size> bool ArrayToVector(TempNativeArray<RawNativeElement<Size>>& vector, const ArraySlot& slot)
{
    const int32_t count = slot.count < 0 ? 0 : slot.count;
    if (!vector.Resize(static_cast<size_t>(count)))
        return false;
    if (count > 0)
        std::memcpy(vector.Data(), scripting_array_element_ptr(slot.array, 0, Size), size_t(count) * Size);
    return true;
}

template <size_t Size>
void VectorToArray(const TempNativeArray<RawNativeElement<Size>>& vector, ArraySlot& slot,
                   ScriptingClassPtr elementClass)
{
    const auto count = static_cast<int32_t>(vector.Size());
    EnsureManagedArrayLength(slot, elementClass, count);
    if (count > 0 && slot.array != nullptr)
        std::memcpy(scripting_array_element_ptr(slot.array, 0, Size), vector.Data(), size_t(count) * Size);
}

// --- Engine values held by managed wrappers (curves, gradients, rect offsets, styles) -------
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
// "InternalOnAfterDeserialize" of the managed GUIStyle class on the object, when the class has it.
void CallInternalOnAfterDeserialize(ScriptingObjectPtr object);
// The stored forms of the wrapped values.
void ReadEngineValue(StreamedBinaryRead& transfer, AnimationCurve& value);
void ReadEngineValue(StreamedBinaryRead& transfer, Gradient& value);
void ReadEngineValue(StreamedBinaryRead& transfer, RectOffset& value);
void WriteEngineValue(StreamedBinaryWrite& transfer, const AnimationCurve& value);
void WriteEngineValue(StreamedBinaryWrite& transfer, const Gradient& value);
void WriteEngineValue(StreamedBinaryWrite& transfer, const RectOffset& value);

// The object wrapper of an identifier when it is of the expected class; null otherwise.
ScriptingObjectPtr ScriptFieldReferenceFromID(int32_t instanceID, uint32_t transferFlags,
                                              ScriptingClassPtr expectedClass);
