// Compiling a script class's serialized fields into command arrays, caching them on the
// class record, and running them.
#include "Runtime/Mono/ScriptFieldSerialization.h"

#include "Runtime/BaseClasses/KeptWork.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptArrayFieldAccessor.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Threads/Thread.h"
#include "platform/runtime/ObjectLayout.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
constexpr uint32_t kScriptFieldMetaFlags = 0x800;
constexpr uint32_t kBooleanMetaFlag = 0x100;
// Fields of the root class are at depth 0 and each nested class or array element adds one. From
// depth 8 on, class fields, arrays and lists are refused while plain values and structs still
// pass.
constexpr int kSerializationDepthLimit = 8;
constexpr size_t kCommandCacheSlots = 7;
// Element-type codes kept out as plain fields and arrays: char, int16, uint16, uint32, int64, uint64.
constexpr uint32_t kRejectedTypeCodeMask = 0xec8;
// The cache blocks and their command arrays.
constexpr MemoryLabel kCommandCacheLabel = kMemMono;

constexpr uint8_t Code(Managed::ElementType type)
{
    return static_cast<uint8_t>(type);
}

struct CommandCacheSlot
{
    ScriptTransferKey key;
    // Points into the block that holds the cache, so it must never be freed by itself.
    ScriptFieldCommandArray commands;
};

// One per script class, allocated as one 16-byte aligned block that holds the slots'
// command arrays behind it.
struct ScriptFieldCommandCache
{
    // The number of filled slots; the ones behind it stay zero.
    uint32_t count;
    bool logged; // the build reported the depth limit
    CommandCacheSlot slots[kCommandCacheSlots];
};

// A null class gives 0, which is neither in the rejected mask nor a nested type's code, so later
// tests need no null case.
uint8_t ClassTypeCode(ScriptingClassPtr klass)
{
    return klass == nullptr ? 0 : scripting_type_get_type(scripting_class_get_type(klass));
}

// A null base means the common class table lacks that class; the answer is then false, and rules
// about it do not apply.
bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && scripting_class_is_subclass_of(klass, base);
}

// Joins the names with "::", so class Player in namespace Game becomes "Game::Player", and without
// a namespace just "Player".
std::string QualifiedClassName(ScriptingClassPtr klass)
{
    const char* nameSpace = scripting_class_get_namespace(klass);
    if (nameSpace == nullptr || *nameSpace == '\0')
        return scripting_class_get_name(klass);
    return std::string(nameSpace) + "::" + scripting_class_get_name(klass);
}

// The instance identifier of the script asset of a class, for messages; 0 off the main thread.
int32_t ScriptIDForClass(ScriptingClassPtr klass)
{
    if (!Thread::CurrentThreadIsMainThread())
        return 0;
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindScriptForClass(klass) : nullptr;
    return script != nullptr ? script->GetInstanceID() : 0;
}

// Fields of a type the table names but nothing can store here (GUIStyle without the GUI
// layer's transfer) are left out; each class holding one is reported once for the life of the process.
void ReportUnsupportedFieldType(ScriptingClassPtr fieldClass, const char* fieldName, ScriptingClassPtr declaringClass)
{
    static std::mutex mutex;
    static std::unordered_set<ScriptingClassPtr> reported;
    {
        // The lock covers the set alone. The message is put together and logged after its release,
        // so other threads do not wait for that.
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert(declaringClass).second)
            return;
    }
    ZZ_LOG_WARNING_OBJECT(ScriptIDForClass(declaringClass),
                          "Field '%s' of type '%s' in class '%s' is not serialized: fields of this type cannot be "
                          "stored yet.",
                          fieldName, scripting_class_get_name(fieldClass), QualifiedClassName(declaringClass).c_str());
}

// Decides whether a field gets a command. Refusals by attribute, type, self-nesting, depth and
// name come first, so neither public access nor a serialization attribute can bring such a field
// back. It also sets the meta flags in info, which FieldPayload later copies into the command.
bool ShouldSerializeField(ScriptFieldCommandList& list, ScriptingClassPtr declaringClass, ScriptingClassPtr rootClass,
                          ScriptFieldInfo& info)
{
    info.metaFlags = kScriptFieldMetaFlags;
    if ((info.attributeFlags & (Managed::kFieldAttrStatic | Managed::kFieldAttrInitOnly |
                                Managed::kFieldAttrNotSerialized)) != 0)
        return false;
    // The bound keeps the shift below 32, since the code for a one-dimensional array is 29. For
    // uint16, code 7, 0xec8 >> 7 is 29, whose lowest bit is set, so the field is refused. For
    // int32, code 8, the shift gives 14, and the field passes.
    if (info.typeCode <= Code(Managed::ElementType::SzArray))
    {
        if ((kRejectedTypeCodeMask >> info.typeCode) & 1u)
            return false;
        if (info.typeCode == Code(Managed::ElementType::SzArray))
        {
            // An array is judged by its element type as well, so uint16[] is refused like a plain
            // uint16.
            const uint8_t elementCode = ClassTypeCode(scripting_type_get_class_or_element_class(info.type));
            if (elementCode <= Code(Managed::ElementType::U8) && ((kRejectedTypeCodeMask >> elementCode) & 1u))
                return false;
        }
    }
    const CommonScriptingClasses& common = *info.common;
    if (info.typeCode == Code(Managed::ElementType::Class))
    {
        if (DerivesFrom(info.klass, common.multicastDelegate))
            return false;
        // A class with a field of its own type, such as a Node with a next Node, would nest
        // without end. Engine objects are exempt because they are stored as references. Longer
        // cycles, A holding B holding A, are caught by the depth limit below.
        if (info.klass == declaringClass && !DerivesFrom(info.klass, common.engineObject))
            return false;
    }
    // Structs need no stop of their own: they cannot contain themselves except through a class, an
    // array or a list, and those are stopped here.
    if (info.depth >= kSerializationDepthLimit &&
        (info.typeCode == Code(Managed::ElementType::Class) || IsArrayOrListClass(info.klass)))
    {
        // The flag is handed down into nested builds, so a list that starts with it set drops the
        // field without a message.
        if (!list.depthLimitReported)
        {
            ZZ_LOG_ERROR_OBJECT(ScriptIDForClass(rootClass),
                                "Serialization depth limit exceeded at '%s'. There may be an object composition "
                                "cycle in one or more of your serialized classes.",
                                QualifiedClassName(rootClass).c_str());
            list.depthLimitReported = true;
        }
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    if (IsPublicField(info.attributeFlags))
        return true;
    // Fields that are not public need one of two attributes: this one on the class that declares
    // the field, not on the root class, or the one below on the field itself. An attribute class
    // the table does not hold counts as absent.
    if (common.serializePrivateVariables != nullptr &&
        scripting_class_has_attribute(declaringClass, common.serializePrivateVariables))
        return true;
    return common.serializeField != nullptr && scripting_field_has_attribute(info.field, common.serializeField);
}

// The row of the type table, shared by every kind; has-references only for object
// references and styles. Booleans add their meta flag to the payload.
ScriptValueKind SelectValueKind(const ScriptFieldInfo& info, FieldCommandData& payload, bool& hasReferences)
{
    // Cleared first so that each early return reports no references without saying so.
    hasReferences = false;
    using E = Managed::ElementType;
    switch (static_cast<E>(info.typeCode))
    {
    // A boolean is stored as a byte, and the meta flag is what tells it from a real byte field.
    case E::Boolean: payload.metaFlags |= kBooleanMetaFlag; return ScriptValueKind::UInt8;
    case E::U1: return ScriptValueKind::UInt8;
    case E::Char:
    case E::U2: return ScriptValueKind::UInt16;
    case E::I1: return ScriptValueKind::SInt8;
    case E::I2: return ScriptValueKind::SInt16;
    case E::I4: return ScriptValueKind::Int32;
    case E::U4: return ScriptValueKind::UInt32;
    case E::I8: return ScriptValueKind::SInt64;
    case E::U8: return ScriptValueKind::UInt64;
    case E::R4: return ScriptValueKind::Float;
    case E::R8: return ScriptValueKind::Double;
    case E::String: return ScriptValueKind::String;
    default: break;
    }
    const CommonScriptingClasses& c = *info.common;
    ScriptingClassPtr k = info.klass;
    if (k == nullptr)
        return ScriptValueKind::None;
    // These are matched by identity, not by derivation, and decide the kind before the enum and
    // object tests run.
    const std::pair<ScriptingClassPtr, ScriptValueKind> fixed[] = {
        {c.vector3, ScriptValueKind::Vector3},       {c.vector2, ScriptValueKind::Vector2},
        {c.vector4, ScriptValueKind::Vector4},       {c.rect, ScriptValueKind::Rect},
        {c.quaternion, ScriptValueKind::Quaternion}, {c.matrix4x4, ScriptValueKind::Matrix4x4},
        {c.bounds, ScriptValueKind::Bounds},         {c.color, ScriptValueKind::Color},
        {c.color32, ScriptValueKind::Color32},       {c.layerMask, ScriptValueKind::LayerMask},
    };
    for (const auto& [klass, kind] : fixed)
    {
        if (klass != nullptr && klass == k)
            return kind;
    }
    // An enum takes the kind of its underlying type, and just int32 and byte are accepted. An enum
    // based on long logs an error and gives None.
    if (scripting_class_is_enum(k))
    {
        const uint8_t underlying = scripting_type_get_type(scripting_class_enum_basetype(k));
        if (underlying == Code(E::I4))
            return ScriptValueKind::Int32;
        if (underlying == Code(E::U1))
            return ScriptValueKind::UInt8;
        ZZ_LOG_ERROR("%s", FormatUnsupportedEnumFieldMessage(info.field).c_str());
        return ScriptValueKind::None;
    }
    const std::pair<ScriptingClassPtr, ScriptValueKind> wrapped[] = {
        {c.animationCurve, ScriptValueKind::AnimationCurve},
        {c.gradient, ScriptValueKind::Gradient},
        {c.rectOffset, ScriptValueKind::RectOffset},
    };
    for (const auto& [klass, kind] : wrapped)
    {
        if (klass != nullptr && klass == k)
            return kind;
    }
    if (c.guiStyle != nullptr && k == c.guiStyle)
    {
        // The choice ends up in the cached commands, so the style transfer has to be registered
        // before the first build of a class that holds a style.
        if (GetScriptFieldStyleTransfer() != nullptr)
        {
            hasReferences = true;
            return ScriptValueKind::GUIStyle;
        }
        ReportUnsupportedFieldType(k, info.name, scripting_field_get_parent(info.field));
        return ScriptValueKind::None;
    }
    // Objects of engine classes are stored as references rather than by content, which is why a
    // build for references alone keeps them.
    if (info.typeCode == Code(E::Class) && DerivesFrom(k, c.engineObject))
    {
        hasReferences = true;
        return ScriptValueKind::ObjectReference;
    }
    // None is not yet a refusal: the callers go on to try the type as a nested serializable class.
    return ScriptValueKind::None;
}

FieldCommandData InitFieldCommandData(ScriptingFieldPtr field, const char* name, const char* className,
                                      ScriptingClassPtr klass, uint8_t typeCode, int32_t offset)
{
    FieldCommandData data;
    data.field = field;
    data.name = name;
    data.className = className;
    data.klass = klass;
    data.typeCode = typeCode;
    data.offset = offset;
    return data;
}

// The field's payload: its data, meta flags, class and type code.
FieldCommandData FieldPayload(const ScriptFieldInfo& info)
{
    FieldCommandData data =
        InitFieldCommandData(info.field, info.name, info.klass != nullptr ? scripting_class_get_name(info.klass) : "",
                             info.klass, info.typeCode, scripting_field_get_offset(info.field));
    data.metaFlags = info.metaFlags;
    // The transferred class and code start as the field's own; EmitArrayFieldCommand replaces them
    // with those of the element.
    data.transferredClass = info.klass;
    data.transferredTypeCode = info.typeCode;
    return data;
}

void AppendCommand(ScriptFieldCommandList& list, const ScriptFieldCommand& command)
{
    if (ScriptFieldCommand* slot = AppendScriptFieldCommand(list))
        *slot = command;
}

// The head command, its sub-command count, then copies of the sub-commands.
void AppendWithSubCommands(ScriptFieldCommandList& list, ScriptFieldCommand head, const ScriptFieldCommandList& sub)
{
    // The count covers the whole flattened subtree, not just direct fields. If the nested type has
    // x, y and a struct z with two fields, the sub-list holds x, y, z, z.a and z.b, so the count
    // is 5 and the runner can step over everything at once.
    head.data.subCommandCount = static_cast<uint32_t>(sub.commands.Size());
    AppendCommand(list, head);
    for (const ScriptFieldCommand& command : sub.commands)
        AppendCommand(list, command);
}

bool IsNestedTypeCode(uint8_t typeCode)
{
    return typeCode == Code(Managed::ElementType::ValueType) || typeCode == Code(Managed::ElementType::Class);
}

void EmitNestedClassCommand(const ScriptFieldInfo& info, ScriptingClassPtr rootClass, ScriptFieldCommandList& list)
{
    if (!IsSerializableNestedClass(info))
        return;
    KeptWork<ScriptFieldCommandList> kept;
    ScriptFieldCommandList& sub = *kept;
    // The flag goes in here and comes back at the end, so that one depth message serves the fields
    // before, inside and after the nested type.
    sub.depthLimitReported = list.depthLimitReported;
    // The last argument is false although the type is nested: true marks the pass over a base
    // class, and a nested type needs its own serialization callbacks.
    BuildScriptFieldCommands({info.klass, rootClass, info.common, info.depth + 1, info.key}, sub, false);
    // In a build for references alone, a nested type that produced no commands has nothing to
    // visit and gets no head either.
    if (info.key.referencesOnly && sub.commands.Empty())
        return;
    ScriptFieldCommand command;
    command.function = ScriptFieldKindTableFor(info.key.kind).nestedClass;
    command.data = FieldPayload(info);
    AppendWithSubCommands(list, command, sub);
    list.depthLimitReported = list.depthLimitReported || sub.depthLimitReported;
}

void EmitNestedClassArrayCommand(const ScriptFieldInfo& info, const ScriptFieldInfo& element,
                                 const FieldCommandData& payload, ScriptingClassPtr rootClass,
                                 ScriptFieldCommandList& list)
{
    if (!IsSerializableNestedClass(element))
        return;
    // This list starts unreported and its flag is not carried back.
    KeptWork<ScriptFieldCommandList> kept;
    ScriptFieldCommandList& sub = *kept;
    // The element's depth is already one more than the field's, so an array of a class counts as
    // deep as a single field of that class.
    BuildScriptFieldCommands({element.klass, rootClass, info.common, element.depth, info.key}, sub, false);
    if (info.key.referencesOnly && sub.commands.Empty())
        return;
    ScriptFieldCommand command;
    command.function = ScriptFieldKindTableFor(info.key.kind).arrayField;
    // The head keeps the array field's own data and offset; the element's name and command are
    // added, and the sub-commands describe one element, whatever the array's length.
    command.data = payload;
    command.data.elementClassName = scripting_class_get_name(element.klass);
    command.data.elementCommand = ScriptFieldKindTableFor(info.key.kind).nestedClassArray;
    AppendWithSubCommands(list, command, sub);
}

void EmitArrayFieldCommand(const ScriptFieldInfo& info, ScriptingClassPtr rootClass, ScriptFieldCommandList& list)
{
    ScriptArrayFieldAccessor accessor;
    // No object exists while commands are built, so the accessor gets an empty context and serves
    // just to find the element type.
    accessor.Init(ScriptFieldContext{}, info.field);
    ScriptingClassPtr elementClass = accessor.GetElementClass();
    if (elementClass == nullptr)
        return;
    // The element starts as a copy of the field's description. Class, type, code and depth are
    // replaced, while field, name, flags and key remain those of the array.
    ScriptFieldInfo element = info;
    element.depth = info.depth + 1;
    element.klass = elementClass;
    element.type = scripting_class_get_type(elementClass);
    element.typeCode = ClassTypeCode(elementClass);

    FieldCommandData payload = FieldPayload(info);
    payload.transferredClass = elementClass;
    payload.transferredTypeCode = element.typeCode;
    bool hasReferences = false;
    // Elements with a value kind of their own need a single command. Others are tried as a nested
    // class, whose fields follow as sub-commands.
    if (ScriptFieldCommandFunction elementCommand = SelectArrayElementCommand(element, payload, hasReferences))
    {
        if (info.key.referencesOnly && !hasReferences)
            return;
        ScriptFieldCommand command;
        command.function = ScriptFieldKindTableFor(info.key.kind).arrayField;
        command.data = payload;
        command.data.elementCommand = elementCommand;
        AppendCommand(list, command);
        return;
    }
    if (IsNestedTypeCode(element.typeCode))
        EmitNestedClassArrayCommand(info, element, payload, rootClass, list);
}

void EmitFieldCommand(const ScriptFieldInfo& info, ScriptingClassPtr rootClass, ScriptFieldCommandList& list)
{
    // Arrays and lists must be sorted out first, because their commands are chosen by element type
    // and not by the class of the container.
    if (IsArrayOrListClass(info.klass))
    {
        EmitArrayFieldCommand(info, rootClass, list);
        return;
    }
    ScriptFieldCommand command;
    command.data = FieldPayload(info);
    bool hasReferences = false;
    if (ScriptFieldCommandFunction function = SelectFieldCommand(info, command.data, hasReferences))
    {
        // A build for references alone drops plain values: an int field gets no command, a field
        // holding an engine object does.
        if (info.key.referencesOnly && !hasReferences)
            return;
        command.function = function;
        AppendCommand(list, command);
        return;
    }
    if (IsNestedTypeCode(info.typeCode))
        EmitNestedClassCommand(info, rootClass, list);
}

void AddSerializationCallbackCommand(ScriptingMethod interfaceMethod, ScriptingClassPtr interfaceClass,
                                     ScriptingClassPtr klass, ScriptTransferKind kind, ScriptFieldCommandList& list,
                                     bool isAfter, bool isBefore)
{
    // A class that does not implement the callback interface gets no command, and neither does any
    // class if the interface or its method is unknown.
    if (interfaceMethod.IsNull() || interfaceClass == nullptr || !scripting_class_is_subclass_of(klass, interfaceClass))
        return;
    // Resolved on an instance made for the purpose; no constructor runs.
    ScriptingObjectPtr probe = scripting_object_new(klass);
    if (probe == nullptr)
        return;
    // Looking the method up on an object finds the implementation this class really uses. It is
    // stored in the command, so running the commands needs no lookup.
    ScriptingMethod method = scripting_object_get_virtual_method(probe, interfaceMethod.monoMethod);
    if (method.IsNull())
        return;
    ScriptFieldCommand command;
    command.function = ScriptFieldKindTableFor(kind).callback;
    command.method = method;
    command.isBefore = isBefore ? 1 : 0;
    command.isAfter = isAfter ? 1 : 0;
    AppendCommand(list, command);
}

// The slots and their commands lie in one block and go together. No destructors run, so neither
// may own anything that needs releasing.
void FreeCommandCache(ScriptFieldCommandCache* cache)
{
    if (cache != nullptr)
        ZZ_FREE(kCommandCacheLabel, cache);
}

// Builds the commands for all four keys at once, whichever was asked for, so later requests for
// another kind find them ready. The reported flag goes in and out: once set, the remaining lists
// stay silent.
ScriptFieldCommandCache* BuildCommandCache(ScriptingClassPtr klass, bool& reported)
{
    // These are the pairs a lookup can find. Remap is the one built for references alone, and
    // asking for it without that flag finds nothing.
    const ScriptTransferKey keys[] = {{ScriptTransferKind::Read, 0},
                                      {ScriptTransferKind::Write, 0},
                                      {ScriptTransferKind::TypeTree, 0},
                                      {ScriptTransferKind::Remap, 1}};
    constexpr size_t kKeyCount = sizeof(keys) / sizeof(keys[0]);
    static_assert(kKeyCount <= kCommandCacheSlots);
    // Built in lists kept per thread, then copied out behind the slots at their sizes.
    KeptWork<ScriptFieldCommandList> lists[kKeyCount];
    size_t total = 0;
    bool logged = false;
    for (size_t i = 0; i < kKeyCount; ++i)
    {
        ScriptFieldCommandList& list = *lists[i];
        list.depthLimitReported = reported;
        BuildScriptFieldCommands({klass, klass, &ScriptFieldCommonClasses(), 0, keys[i]}, list, false);
        // This must come before the next line, because it compares with the old value. If the Read
        // list hits the limit first, logged and reported both become true; the Write list then
        // starts with its flag set and adds no second message.
        logged = logged || (list.depthLimitReported && !reported);
        reported = reported || list.depthLimitReported;
        total += list.commands.Size();
    }
    // Rounds the header up to a multiple of 16 so that the commands behind it start aligned. A
    // size of 200 would give 215 & ~15 = 208.
    constexpr size_t kHeader = (sizeof(ScriptFieldCommandCache) + 15) & ~size_t(15);
    static_assert(alignof(ScriptFieldCommand) <= 16);
    auto* block = static_cast<uint8_t*>(
        ZZ_MALLOC_ALIGNED(kCommandCacheLabel, kHeader + total * sizeof(ScriptFieldCommand), 16));
    auto* cache = reinterpret_cast<ScriptFieldCommandCache*>(block);
    // The block is raw memory and no constructor runs, so zeroing is what makes the count 0 and
    // the slots empty.
    std::memset(static_cast<void*>(cache), 0, sizeof(ScriptFieldCommandCache));
    cache->logged = logged;
    auto* next = reinterpret_cast<ScriptFieldCommand*>(block + kHeader);
    for (size_t i = 0; i < kKeyCount; ++i)
    {
        const ScriptFieldCommandList& list = *lists[i];
        CommandCacheSlot& slot = cache->slots[cache->count++];
        slot.key = keys[i];
        const size_t count = list.commands.Size();
        // The slot has already been counted, so a class without fields is found later as an empty
        // array and not as a missing one.
        if (count == 0)
            continue;
        // A bytewise copy requires commands that can be copied as plain memory. The per-thread
        // lists keep their own storage, and the cache does not refer to it.
        std::memcpy(static_cast<void*>(next), list.commands.Data(), count * sizeof(ScriptFieldCommand));
        slot.commands = {next, static_cast<uint32_t>(count)};
        next += count;
    }
    return cache;
}

// Both parts of the key must agree. Null means that no such key was built, while a class with
// nothing to transfer gives an array of length 0.
const ScriptFieldCommandArray* FindScriptFieldCommands(const ScriptFieldCommandCache& cache, ScriptTransferKey key)
{
    for (uint32_t i = 0; i < cache.count; ++i)
    {
        if (cache.slots[i].key.kind == key.kind && cache.slots[i].key.referencesOnly == key.referencesOnly)
            return &cache.slots[i].commands;
    }
    return nullptr;
}
} // namespace

// Returns null when the list cannot grow. The pointer is for immediate use, since the next append
// may move the storage.
ScriptFieldCommand* AppendScriptFieldCommand(ScriptFieldCommandList& list)
{
    if (!list.commands.PushBack(ScriptFieldCommand()))
        return nullptr;
    return &list.commands.Back();
}

const CommonScriptingClasses& ScriptFieldCommonClasses()
{
    // Without a manager the shared empty table is returned, so callers always have a table to read
    // and each class in it is null.
    static const CommonScriptingClasses kEmpty{};
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses() : kEmpty;
}

bool IsArrayOrListClass(ScriptingClassPtr klass)
{
    return klass != nullptr && (ClassTypeCode(klass) == Code(Managed::ElementType::SzArray) || IsGenericListClass(klass));
}

bool IsSerializableNestedClass(const ScriptFieldInfo& info)
{
    ScriptingClassPtr klass = info.klass;
    if (klass == nullptr || (scripting_class_get_flags(klass) & Managed::kTypeAttrSerializable) == 0)
        return false;
    // Filling a null field or array element creates an object of this class, which cannot be done
    // for an abstract class or an interface.
    if (scripting_class_is_abstract(klass) || scripting_class_is_interface(klass))
        return false;
    ScriptingImagePtr image = scripting_class_get_image(klass);
    // Core library types are refused even when marked serializable, so a field of such a type is
    // not taken apart into its private fields.
    if (image == nullptr || image == scripting_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return false;
    // The type must come from one of the manager's script images. Classes of other assemblies are
    // not nested, and without a manager none are.
    for (int i = 0; i < manager->GetScriptImageCount(); ++i)
    {
        if (manager->GetScriptImage(i) == image)
            return true;
    }
    return false;
}

ScriptFieldCommandFunction SelectFieldCommand(const ScriptFieldInfo& info, FieldCommandData& payload,
                                              bool& hasReferences)
{
    payload.valueKind = SelectValueKind(info, payload, hasReferences);
    // Callers read a null function as "not a single value" and go on to the nested class path, so
    // the table needs an entry for every kind, None included.
    return ScriptFieldKindTableFor(info.key.kind).field[static_cast<size_t>(payload.valueKind)];
}

ScriptFieldCommandFunction SelectArrayElementCommand(const ScriptFieldInfo& element, FieldCommandData& payload,
                                                     bool& hasReferences)
{
    payload.valueKind = SelectValueKind(element, payload, hasReferences);
    return ScriptFieldKindTableFor(element.key.kind).element[static_cast<size_t>(payload.valueKind)];
}

// Writes the name into the caller's buffer when it fits, and otherwise returns a shared copy that
// stays for the life of the process. The caller must use the returned pointer, because in the
// second case the buffer is untouched.
const char* MakePPtrTypeName(char (&buffer)[kPPtrTypeNameBufferSize], ScriptingClassPtr klass)
{
    constexpr char kPrefix[] = "PPtr<$";
    constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
    const char* name = klass != nullptr ? scripting_class_get_name(klass) : "";
    const size_t length = std::strlen(name);
    // The 2 stands for the closing bracket and the terminating zero. "Transform" needs 6 + 9 + 2 =
    // 17 bytes.
    if (kPrefixLength + length + 2 <= kPPtrTypeNameBufferSize)
    {
        std::memcpy(buffer, kPrefix, kPrefixLength);
        std::memcpy(buffer + kPrefixLength, name, length);
        buffer[kPrefixLength + length] = '>';
        buffer[kPrefixLength + length + 1] = '\0';
        return buffer;
    }
    static std::mutex mutex;
    static std::unordered_set<std::string> names;
    std::string text = std::string(kPrefix) + name + ">";
    std::lock_guard<std::mutex> lock(mutex);
    // Elements of an unordered_set keep their address when it grows, so the text stays valid after
    // the lock is released. A repeated name gives the pointer of the first copy.
    return names.insert(std::move(text)).first->c_str();
}

// Emits the before callback, the fields of base classes from the outermost down, the class's own
// fields and then the after callback. For C : B : MonoBehaviour that is callback, fields of B,
// fields of C, callback. A true isNested marks the pass over a base class, which leaves the
// callbacks out so that they appear once.
void BuildScriptFieldCommands(const ScriptFieldBuildContext& context, ScriptFieldCommandList& list, bool isNested)
{
    const CommonScriptingClasses& common = *context.common;
    ScriptingClassPtr klass = context.currentClass;
    if (!isNested)
        AddSerializationCallbackCommand(common.onBeforeSerialize, common.iSerializationCallbackReceiver, klass,
                                        context.key.kind, list, false, true);
    ScriptingClassPtr parent = scripting_class_get_parent(klass);
    // The climb stops below the engine's script bases and the system roots, whose own fields are
    // not serialized. The lookups by name still recognize the roots when the common class table
    // holds no system object class.
    if (parent != nullptr && parent != common.monoBehaviour && parent != common.scriptableObject &&
        parent != common.systemObject && parent != scripting_class_from_name(scripting_get_corlib(), "System", "Object") &&
        parent != scripting_class_from_name(scripting_get_corlib(), "System", "ValueType"))
    {
        ScriptFieldBuildContext parentContext = context;
        // Only the current class changes. Inherited fields keep the same depth and root, as they
        // belong to the same object.
        parentContext.currentClass = parent;
        BuildScriptFieldCommands(parentContext, list, true);
    }
    // Kept per thread and nesting depth: a field of a nested type builds its own list.
    KeptWork<std::vector<ScriptingFieldPtr>> fields;
    scripting_class_get_fields(klass, *fields);
    for (ScriptingFieldPtr field : *fields)
    {
        ScriptFieldInfo info;
        info.field = field;
        info.type = scripting_field_get_type(field);
        info.klass = scripting_class_from_type(info.type);
        info.typeCode = scripting_type_get_type(info.type);
        info.attributeFlags = scripting_field_get_flags(field);
        info.name = scripting_field_get_name(field);
        info.key = context.key;
        info.depth = context.depth;
        info.common = context.common;
        // The class being visited counts as the declaring one, while the root class is passed
        // along for the depth message.
        if (ShouldSerializeField(list, klass, context.rootClass, info))
            EmitFieldCommand(info, context.rootClass, list);
    }
    if (!isNested)
        AddSerializationCallbackCommand(common.onAfterDeserialize, common.iSerializationCallbackReceiver, klass,
                                        context.key.kind, list, true, false);
}

// Returns the commands for a key and builds the record's cache on first use, without a lock. The
// array belongs to the cache on the record and is valid until that cache is freed; a null record
// or an unknown key gives null.
const ScriptFieldCommandArray* GetScriptFieldCommands(MonoScriptCache* record, ScriptTransferKey key, bool& reported)
{
    if (record == nullptr)
        return nullptr;
    // The record holds a plain pointer that several threads may reach at once, so while it is
    // shared every access has to be atomic.
    std::atomic_ref<void*> slot(record->fieldCommandCache);
    for (;;)
    {
        // The acquire pairs with the release of the exchange below, so a thread that sees the
        // pointer also sees the finished contents.
        if (void* installed = slot.load(std::memory_order_acquire))
            return FindScriptFieldCommands(*static_cast<ScriptFieldCommandCache*>(installed), key);
        ScriptFieldCommandCache* built = BuildCommandCache(record->klass, reported);
        void* expected = nullptr;
        // Several threads may build at the same time, but the exchange succeeds just for the one
        // that still finds null. From then on the record owns the block and it is not freed here.
        if (slot.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
            return FindScriptFieldCommands(*built, key);
        // Another thread was faster. This copy was never visible to others, so it can go, and the
        // next round picks up the installed one.
        FreeCommandCache(built);
    }
}

// Takes the untyped pointer kept in the record. No thread may still be running commands from this
// cache, as they are freed with it.
void FreeScriptFieldCommandCache(void* cache)
{
    FreeCommandCache(static_cast<ScriptFieldCommandCache*>(cache));
}

// Tells whether this very build logged the depth limit. It stays false if the caller's flag was
// already set when the build began.
bool ScriptFieldCommandCacheLogged(const void* cache)
{
    return cache != nullptr && static_cast<const ScriptFieldCommandCache*>(cache)->logged;
}

// --- Running ---------------------------------------------------------------------------

void RunScriptFieldCommands(const ScriptFieldCommand* begin, size_t count, void* transfer,
                            const ScriptFieldTarget& target)
{
    CommandCursor cursor{begin, begin, begin + count, count};
    ScriptFieldContext context{target.isObject, target.base, target.klass, &cursor, transfer, nullptr};
    while (cursor.next != cursor.end)
    {
        // The cursor moves on before the call, so a function with sub-commands finds it at the
        // first of them. It has to step over them itself, or this loop would run them against the
        // outer object.
        const ScriptFieldCommand& command = *cursor.next++;
        cursor.remaining = static_cast<size_t>(cursor.end - cursor.next);
        command.function(command, context);
    }
}

// Moves the outer cursor past the sub-commands and returns the first. With next at index 3 and a
// count of 5, it returns command 3 and leaves next at 8. Calling it twice for one command would
// skip commands that belong to the parent.
const ScriptFieldCommand* TakeSubCommands(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    const ScriptFieldCommand* first = context.cursor->next;
    context.cursor->next += command.data.subCommandCount;
    context.cursor->remaining = static_cast<size_t>(context.cursor->end - context.cursor->next);
    return first;
}

void RunSubCommands(const ScriptFieldCommand& command, void* transfer, const ScriptFieldTarget& target)
{
    // Relies on the sub-commands lying directly behind their head, so the command must be the one
    // in the array and not a copy. The outer cursor does not move, which allows running them
    // repeatedly; stepping over them remains a separate task.
    RunScriptFieldCommands(&command + 1, command.data.subCommandCount, transfer, target);
}

void RunNestedCommands(const ScriptFieldCommand& command, ScriptFieldContext& context, const ScriptFieldTarget& target)
{
    const ScriptFieldCommand* first = TakeSubCommands(command, context);
    RunScriptFieldCommands(first, command.data.subCommandCount, context.transfer, target);
}

// Finds what a nested type's sub-commands work on. A target flagged 1 is a managed object, and one
// flagged 0 is bare struct data inside its owner.
ScriptFieldTarget NestedClassTarget(const FieldCommandData& data, const ScriptFieldContext& context)
{
    const bool isStruct = data.typeCode == Code(Managed::ElementType::ValueType);
    // With no object to work on, a struct is described with a null base, while a class gets a new
    // object on which no constructor is called here.
    if (context.base == nullptr)
    {
        if (isStruct)
            return {1, nullptr, data.klass};
        ScriptingObjectPtr object = scripting_object_new(data.klass);
        return {1, object, data.klass};
    }
    // A struct lies inside its owner, so the sub-commands work on it in place and nothing has to
    // be copied back.
    if (isStruct)
        return {0, ScriptFieldAddress(data, context), data.klass};
    return GetOrCreateFieldObject(data.field, context, true);
}

void InvokeSerializationCallback(const ScriptFieldCommand& command, const ScriptFieldContext& context)
{
    // A target without data has no object on which the callback could run.
    if (context.base == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(command.method);
    // Raw value data is the value of a boxed object whose header would lie just before it.
    invocation.object = context.isObject != 0
                            ? static_cast<ScriptingObjectPtr>(context.base)
                            : reinterpret_cast<ScriptingObjectPtr>(static_cast<char*>(context.base) -
                                                                   Managed::kBoxedValueOffset);
    invocation.Invoke();
}

NestedClassArrayIterator::NestedClassArrayIterator(ArraySlot& slot, ScriptingClassPtr elementClass)
    : m_Slot(slot), m_ElementClass(elementClass), m_ElementSize(scripting_class_array_element_size(elementClass)),
      m_IsStruct(scripting_class_is_valuetype(elementClass))
{
}

bool NestedClassArrayIterator::Next(ScriptFieldTarget& target)
{
    // A null array or a count of -1, as left by a failed allocation, ends the iteration at once.
    if (m_Slot.array == nullptr || m_Index >= m_Slot.count)
        return false;
    const int32_t index = m_Index++;
    // Struct elements are handed out by address, so changes go straight into the array.
    if (m_IsStruct)
    {
        target = {0, scripting_array_element_ptr(m_Slot.array, index, m_ElementSize), m_ElementClass};
        return true;
    }
    ScriptingObjectPtr element = scripting_array_get_ref(m_Slot.array, index);
    // A null element of a class array is replaced by a new object, which is constructed and stored
    // before it is handed out. Elements already there are kept and reused.
    if (element == nullptr)
    {
        element = scripting_object_new(m_ElementClass);
        InvokeDefaultConstructorLogged(element);
        scripting_array_set_ref(m_Slot.array, index, element);
    }
    target = {1, element, m_ElementClass};
    return true;
}

void EnsureManagedArrayLength(ArraySlot& slot, ScriptingClassPtr elementClass, int32_t count)
{
    // An array of the right length stays, and with it its elements, which can then be filled
    // again. Another length gives a fresh array, and the old elements are not carried over. A null
    // array is replaced even for length 0.
    if (slot.count == count && slot.array != nullptr)
        return;
    slot.array = scripting_array_new(elementClass, count);
    // The -1 marks a failed allocation; readers of the slot treat a negative count as no elements.
    slot.count = slot.array != nullptr ? count : -1;
}

ScriptingObjectPtr ScriptFieldReferenceFromID(int32_t instanceID, uint32_t transferFlags,
                                              ScriptingClassPtr expectedClass)
{
    if (instanceID == 0)
        return nullptr;
    ScriptingObjectPtr wrapper = InstanceIDToScriptingObject(instanceID, transferFlags);
    // Without an expected class the wrapper is returned unchecked.
    if (wrapper == nullptr || expectedClass == nullptr)
        return wrapper;
    // A reference to an object of another class than the field declares is stored as null.
    return scripting_class_is_subclass_of(scripting_object_get_class(wrapper), expectedClass) ? wrapper : nullptr;
}

const ScriptFieldKindTable& ScriptFieldKindTableFor(ScriptTransferKind kind)
{
    switch (kind)
    {
    case ScriptTransferKind::Read: return kScriptFieldReadTable;
    case ScriptTransferKind::Write: return kScriptFieldWriteTable;
    case ScriptTransferKind::Remap: return kScriptFieldRemapTable;
    // The type tree kind leaves the switch for the return below, which also gives the function a
    // result on every path. A new kind without a case of its own would get the type tree table
    // too.
    case ScriptTransferKind::TypeTree: break;
    }
    return kScriptFieldTypeTreeTable;
}
