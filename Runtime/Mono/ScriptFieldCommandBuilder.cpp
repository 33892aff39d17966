// Compiling a script class's serialized fields into command arrays, caching them on the
// class record, and running them.
#include "Runtime/Mono/ScriptFieldSerialization.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptArrayFieldAccessor.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace
{
constexpr uint32_t kScriptFieldMetaFlags = 0x800;
constexpr uint32_t kBooleanMetaFlag = 0x100;
constexpr int kSerializationDepthLimit = 8;
constexpr size_t kCommandCacheSlots = 7;
// Element-type codes kept out as plain fields and arrays: char, int16, uint16, uint32, int64, uint64.
constexpr uint32_t kRejectedTypeCodeMask = 0xec8;

constexpr uint8_t Code(Managed::ElementType type)
{
    return static_cast<uint8_t>(type);
}

struct CommandCacheSlot
{
    ScriptTransferKey key;
    std::vector<ScriptFieldCommand> commands;
};

struct ScriptFieldCommandCache
{
    uint32_t count = 0;
    CommandCacheSlot slots[kCommandCacheSlots];
};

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

uint8_t ClassTypeCode(ScriptingClassPtr klass)
{
    return klass == nullptr ? 0 : scripting_type_get_type(scripting_class_get_type(klass));
}

bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && scripting_class_is_subclass_of(klass, base);
}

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
void ReportUnsupportedFieldType(ScriptingClassPtr fieldClass, const char* fieldName, ScriptingClassPtr declaringClass,
                                ScriptingClassPtr rootClass)
{
    static std::mutex mutex;
    static std::unordered_set<ScriptingClassPtr> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert(declaringClass).second)
            return;
    }
    ZZ_LOG_WARNING_OBJECT(ScriptIDForClass(rootClass),
                          "Field '%s' of type '%s' in class '%s' is not serialized: fields of this type cannot be "
                          "stored yet.",
                          fieldName, scripting_class_get_name(fieldClass), QualifiedClassName(declaringClass).c_str());
}

bool IsSerializableNestedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (scripting_class_get_flags(klass) & Managed::kTypeAttrSerializable) == 0)
        return false;
    if (scripting_class_is_abstract(klass) || scripting_class_is_interface(klass))
        return false;
    ScriptingImagePtr image = scripting_class_get_image(klass);
    if (image == nullptr || image == scripting_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return false;
    for (int i = 0; i < manager->GetScriptImageCount(); ++i)
    {
        if (manager->GetScriptImage(i) == image)
            return true;
    }
    return false;
}

bool ShouldSerializeField(ScriptFieldCommandList& list, ScriptingClassPtr declaringClass, ScriptingClassPtr rootClass,
                          ScriptFieldInfo& info)
{
    info.metaFlags = kScriptFieldMetaFlags;
    if ((info.attributeFlags & (Managed::kFieldAttrStatic | Managed::kFieldAttrInitOnly |
                                Managed::kFieldAttrNotSerialized)) != 0)
        return false;
    if (info.typeCode <= Code(Managed::ElementType::SzArray))
    {
        if ((kRejectedTypeCodeMask >> info.typeCode) & 1u)
            return false;
        if (info.typeCode == Code(Managed::ElementType::SzArray))
        {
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
        if (info.klass == declaringClass && !DerivesFrom(info.klass, common.engineObject))
            return false;
    }
    if (info.depth >= kSerializationDepthLimit &&
        (info.typeCode == Code(Managed::ElementType::Class) || IsArrayOrListClass(info.klass)))
    {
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
    if (common.serializePrivateVariables != nullptr &&
        scripting_class_has_attribute(declaringClass, common.serializePrivateVariables))
        return true;
    return common.serializeField != nullptr && scripting_field_has_attribute(info.field, common.serializeField);
}

// The type table, shared by every kind; has-references only for object references.
ScriptValueKind SelectValueKind(const ScriptFieldInfo& info, ScriptingClassPtr declaringClass,
                                ScriptingClassPtr rootClass, uint32_t& metaFlags, bool& hasReferences)
{
    hasReferences = false;
    using E = Managed::ElementType;
    switch (static_cast<E>(info.typeCode))
    {
    case E::Boolean: metaFlags |= kBooleanMetaFlag; return ScriptValueKind::UInt8;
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
    const std::pair<ScriptingClassPtr, ScriptValueKind> fixed[] = {
        {c.vector3, ScriptValueKind::Vector3},       {c.vector2, ScriptValueKind::Vector2},
        {c.vector4, ScriptValueKind::Vector4},       {c.rect, ScriptValueKind::Rect},
        {c.quaternion, ScriptValueKind::Quaternion}, {c.matrix4x4, ScriptValueKind::Matrix4x4},
        {c.bounds, ScriptValueKind::Bounds},         {c.color, ScriptValueKind::Color},
        {c.color32, ScriptValueKind::Color32},       {c.layerMask, ScriptValueKind::LayerMask},
        {c.animationCurve, ScriptValueKind::AnimationCurve}, {c.gradient, ScriptValueKind::Gradient},
        {c.rectOffset, ScriptValueKind::RectOffset},
    };
    for (const auto& [klass, kind] : fixed)
    {
        if (klass != nullptr && klass == k)
            return kind;
    }
    if (scripting_class_is_enum(k))
    {
        const uint8_t underlying = scripting_type_get_type(scripting_class_enum_basetype(k));
        if (underlying == Code(E::I4))
            return ScriptValueKind::Int32;
        if (underlying == Code(E::U1))
            return ScriptValueKind::UInt8;
        ZZ_LOG_ERROR("Unsupported enum type '%s' used for field '%s' in class '%s'",
                     scripting_type_get_name(scripting_class_get_type(k)).c_str(), info.name,
                     scripting_class_get_name(declaringClass));
        return ScriptValueKind::None;
    }
    if (c.guiStyle != nullptr && k == c.guiStyle)
    {
        if (GetScriptFieldStyleTransfer() != nullptr)
        {
            hasReferences = true;
            return ScriptValueKind::GUIStyle;
        }
        ReportUnsupportedFieldType(k, info.name, declaringClass, rootClass);
        return ScriptValueKind::None;
    }
    if (info.typeCode == Code(E::Class) && DerivesFrom(k, c.engineObject))
    {
        hasReferences = true;
        return ScriptValueKind::ObjectReference;
    }
    return ScriptValueKind::None;
}

FieldCommandData InitFieldCommandData(const ScriptFieldInfo& info)
{
    FieldCommandData data;
    data.field = info.field;
    data.name = info.name;
    data.className = info.klass != nullptr ? scripting_class_get_name(info.klass) : "";
    data.klass = info.klass;
    data.typeCode = info.typeCode;
    data.offset = scripting_field_get_offset(info.field);
    data.metaFlags = info.metaFlags;
    data.transferredClass = info.klass;
    data.transferredTypeCode = info.typeCode;
    return data;
}

void AppendSubCommands(ScriptFieldCommandList& list, ScriptFieldCommand head, const ScriptFieldCommandList& sub)
{
    head.data.subCommandCount = static_cast<uint32_t>(sub.commands.size());
    list.commands.push_back(head);
    list.commands.insert(list.commands.end(), sub.commands.begin(), sub.commands.end());
}

void EmitArrayFieldCommand(ScriptFieldInfo& info, ScriptingClassPtr declaringClass, ScriptingClassPtr rootClass,
                           ScriptFieldCommandList& list)
{
    const ScriptFieldKindTable& table = ScriptFieldKindTableFor(info.key.kind);
    ScriptArrayFieldAccessor accessor;
    accessor.Init(ScriptFieldContext{}, info.field);
    ScriptingClassPtr elementClass = accessor.GetElementClass();
    if (elementClass == nullptr)
        return;
    ScriptFieldInfo element = info;
    element.depth = info.depth + 1;
    element.klass = elementClass;
    element.type = scripting_class_get_type(elementClass);
    element.typeCode = ClassTypeCode(elementClass);

    ScriptFieldCommand command;
    command.function = table.arrayField;
    command.data = InitFieldCommandData(info);
    command.data.transferredClass = elementClass;
    command.data.transferredTypeCode = element.typeCode;
    bool hasReferences = false;
    command.data.valueKind = SelectValueKind(element, declaringClass, rootClass, command.data.metaFlags, hasReferences);
    if (command.data.valueKind != ScriptValueKind::None)
    {
        if (info.key.referencesOnly && !hasReferences)
            return;
        if (command.data.valueKind == ScriptValueKind::ObjectReference)
            command.data.elementClassName = MakePPtrTypeName(elementClass);
        command.data.elementCommand = table.element;
        list.commands.push_back(command);
        return;
    }
    if ((element.typeCode != Code(Managed::ElementType::ValueType) &&
         element.typeCode != Code(Managed::ElementType::Class)) ||
        !IsSerializableNestedClass(elementClass))
        return;
    ScriptFieldCommandList sub;
    ScriptFieldBuildContext build{elementClass, rootClass, info.common, element.depth, info.key};
    BuildScriptFieldCommands(build, sub, false);
    if (info.key.referencesOnly && sub.commands.empty())
        return;
    command.data.elementClassName = scripting_class_get_name(elementClass);
    command.data.elementCommand = table.nestedClassArray;
    AppendSubCommands(list, command, sub);
}

void EmitFieldCommand(ScriptFieldInfo& info, ScriptingClassPtr declaringClass, ScriptingClassPtr rootClass,
                      ScriptFieldCommandList& list)
{
    if (IsArrayOrListClass(info.klass))
    {
        EmitArrayFieldCommand(info, declaringClass, rootClass, list);
        return;
    }
    const ScriptFieldKindTable& table = ScriptFieldKindTableFor(info.key.kind);
    ScriptFieldCommand command;
    command.data = InitFieldCommandData(info);
    bool hasReferences = false;
    command.data.valueKind = SelectValueKind(info, declaringClass, rootClass, command.data.metaFlags, hasReferences);
    if (command.data.valueKind != ScriptValueKind::None)
    {
        if (info.key.referencesOnly && !hasReferences)
            return;
        if (command.data.valueKind == ScriptValueKind::ObjectReference)
            command.data.elementClassName = MakePPtrTypeName(info.klass);
        command.function = table.single;
        list.commands.push_back(command);
        return;
    }
    if (info.typeCode != Code(Managed::ElementType::ValueType) && info.typeCode != Code(Managed::ElementType::Class))
        return;
    if (!IsSerializableNestedClass(info.klass))
        return;
    ScriptFieldCommandList sub;
    sub.depthLimitReported = list.depthLimitReported;
    ScriptFieldBuildContext build{info.klass, rootClass, info.common, info.depth + 1, info.key};
    BuildScriptFieldCommands(build, sub, false);
    if (info.key.referencesOnly && sub.commands.empty())
        return;
    command.function = table.nestedClass;
    AppendSubCommands(list, command, sub);
    list.depthLimitReported = list.depthLimitReported || sub.depthLimitReported;
}

void AddSerializationCallbackCommand(ScriptingMethod interfaceMethod, ScriptingClassPtr interfaceClass,
                                     ScriptingClassPtr klass, ScriptTransferKind kind, ScriptFieldCommandList& list,
                                     bool isAfter, bool isBefore)
{
    if (interfaceMethod.IsNull() || interfaceClass == nullptr || !scripting_class_is_subclass_of(klass, interfaceClass))
        return;
    // Resolved on an instance made for the purpose; no constructor runs.
    ScriptingObjectPtr probe = scripting_object_new(klass);
    if (probe == nullptr)
        return;
    ScriptingMethod method = scripting_object_get_virtual_method(probe, interfaceMethod.monoMethod);
    if (method.IsNull())
        return;
    ScriptFieldCommand command;
    command.function = ScriptFieldKindTableFor(kind).callback;
    command.method = method;
    command.isBefore = isBefore ? 1 : 0;
    command.isAfter = isAfter ? 1 : 0;
    list.commands.push_back(command);
}

ScriptFieldCommandCache* BuildCommandCache(ScriptingClassPtr klass, bool& reported)
{
    auto* cache = new ScriptFieldCommandCache;
    const ScriptTransferKey keys[] = {{ScriptTransferKind::Read, 0},
                                      {ScriptTransferKind::Write, 0},
                                      {ScriptTransferKind::TypeTree, 0},
                                      {ScriptTransferKind::Remap, 1}};
    for (const ScriptTransferKey& key : keys)
    {
        ScriptFieldCommandList list;
        list.depthLimitReported = reported;
        BuildScriptFieldCommands({klass, klass, &ScriptFieldCommonClasses(), 0, key}, list, false);
        reported = reported || list.depthLimitReported;
        CommandCacheSlot& slot = cache->slots[cache->count++];
        slot.key = key;
        slot.commands = std::move(list.commands);
    }
    return cache;
}

const std::vector<ScriptFieldCommand>* FindScriptFieldCommands(const ScriptFieldCommandCache& cache,
                                                               ScriptTransferKey key)
{
    for (uint32_t i = 0; i < cache.count; ++i)
    {
        if (cache.slots[i].key.kind == key.kind && cache.slots[i].key.referencesOnly == key.referencesOnly)
            return &cache.slots[i].commands;
    }
    return nullptr;
}
} // namespace

const CommonScriptingClasses& ScriptFieldCommonClasses()
{
    static const CommonScriptingClasses kEmpty{};
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses() : kEmpty;
}

bool IsArrayOrListClass(ScriptingClassPtr klass)
{
    return klass != nullptr && (ClassTypeCode(klass) == Code(Managed::ElementType::SzArray) || IsGenericListClass(klass));
}

const char* MakePPtrTypeName(ScriptingClassPtr klass)
{
    static std::mutex mutex;
    static std::unordered_set<std::string> names;
    std::string text = std::string("PPtr<$") + (klass != nullptr ? scripting_class_get_name(klass) : "") + ">";
    std::lock_guard<std::mutex> lock(mutex);
    return names.insert(std::move(text)).first->c_str();
}

void BuildScriptFieldCommands(const ScriptFieldBuildContext& context, ScriptFieldCommandList& list, bool isNested)
{
    const CommonScriptingClasses& common = *context.common;
    ScriptingClassPtr klass = context.currentClass;
    if (!isNested)
        AddSerializationCallbackCommand(common.onBeforeSerialize, common.iSerializationCallbackReceiver, klass,
                                        context.key.kind, list, false, true);
    ScriptingClassPtr parent = scripting_class_get_parent(klass);
    if (parent != nullptr && parent != common.monoBehaviour && parent != common.scriptableObject &&
        parent != common.systemObject && parent != scripting_class_from_name(scripting_get_corlib(), "System", "Object") &&
        parent != scripting_class_from_name(scripting_get_corlib(), "System", "ValueType"))
    {
        ScriptFieldBuildContext parentContext = context;
        parentContext.currentClass = parent;
        BuildScriptFieldCommands(parentContext, list, true);
    }
    std::vector<ScriptingFieldPtr> fields;
    scripting_class_get_fields(klass, fields);
    for (ScriptingFieldPtr field : fields)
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
        if (ShouldSerializeField(list, klass, context.rootClass, info))
            EmitFieldCommand(info, klass, context.rootClass, list);
    }
    if (!isNested)
        AddSerializationCallbackCommand(common.onAfterDeserialize, common.iSerializationCallbackReceiver, klass,
                                        context.key.kind, list, true, false);
}

const std::vector<ScriptFieldCommand>* GetScriptFieldCommands(MonoScriptCache* record, ScriptTransferKey key,
                                                              bool& reported)
{
    if (record == nullptr)
        return nullptr;
    std::atomic_ref<void*> slot(record->fieldCommandCache);
    for (;;)
    {
        if (void* installed = slot.load(std::memory_order_acquire))
            return FindScriptFieldCommands(*static_cast<ScriptFieldCommandCache*>(installed), key);
        ScriptFieldCommandCache* built = BuildCommandCache(record->klass, reported);
        void* expected = nullptr;
        if (slot.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
            return FindScriptFieldCommands(*built, key);
        delete built;
    }
}

void FreeScriptFieldCommandCache(void* cache)
{
    delete static_cast<ScriptFieldCommandCache*>(cache);
}

// --- Running ---------------------------------------------------------------------------

void RunScriptFieldCommands(const ScriptFieldCommand* begin, size_t count, void* transfer,
                            const ScriptFieldTarget& target)
{
    CommandCursor cursor{begin, begin, begin + count, count};
    ScriptFieldContext context{target.isObject, target.base, target.klass, &cursor, transfer, nullptr};
    while (cursor.next != cursor.end)
    {
        const ScriptFieldCommand& command = *cursor.next++;
        cursor.remaining = static_cast<size_t>(cursor.end - cursor.next);
        command.function(command, context);
    }
}

const ScriptFieldCommand* TakeSubCommands(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    const ScriptFieldCommand* first = context.cursor->next;
    context.cursor->next += command.data.subCommandCount;
    context.cursor->remaining = static_cast<size_t>(context.cursor->end - context.cursor->next);
    return first;
}

void RunSubCommands(const ScriptFieldCommand& command, void* transfer, const ScriptFieldTarget& target)
{
    RunScriptFieldCommands(&command + 1, command.data.subCommandCount, transfer, target);
}

void RunNestedCommands(const ScriptFieldCommand& command, ScriptFieldContext& context, const ScriptFieldTarget& target)
{
    const ScriptFieldCommand* first = TakeSubCommands(command, context);
    RunScriptFieldCommands(first, command.data.subCommandCount, context.transfer, target);
}

ScriptFieldTarget NestedClassTarget(const FieldCommandData& data, const ScriptFieldContext& context)
{
    const bool isStruct = data.typeCode == Code(Managed::ElementType::ValueType);
    if (context.base == nullptr)
    {
        if (isStruct)
            return {1, nullptr, data.klass};
        ScriptingObjectPtr object = scripting_object_new(data.klass);
        return {1, object, data.klass};
    }
    if (isStruct)
        return {0, ScriptFieldAddress(data, context), data.klass};
    return GetOrCreateFieldObject(data.field, context, true);
}

ScriptFieldTarget NestedClassElementTarget(ArraySlot& slot, ScriptingClassPtr elementClass, int32_t index)
{
    if (scripting_class_is_valuetype(elementClass))
    {
        const size_t size = scripting_class_array_element_size(elementClass);
        return {0, scripting_array_element_ptr(slot.array, index, size), elementClass};
    }
    ScriptingObjectPtr element = scripting_array_get_ref(slot.array, index);
    if (element == nullptr)
    {
        element = scripting_object_new(elementClass);
        InvokeDefaultConstructorLogged(element);
        scripting_array_set_ref(slot.array, index, element);
    }
    return {1, element, elementClass};
}

ScriptingObjectPtr ScriptFieldReferenceFromID(int32_t instanceID, uint32_t transferFlags,
                                              ScriptingClassPtr expectedClass)
{
    if (instanceID == 0)
        return nullptr;
    ScriptingObjectPtr wrapper = InstanceIDToScriptingObject(instanceID, transferFlags);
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
    case ScriptTransferKind::TypeTree: break;
    }
    return kScriptFieldTypeTreeTable;
}

size_t ScriptValueKindSize(ScriptValueKind kind)
{
    static constexpr size_t kSizes[] = {0, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 0, 8, 12, 16, 16, 16, 64, 24, 16, 4, 4, 0, 0, 0, 0, 0};
    static_assert(sizeof(kSizes) / sizeof(kSizes[0]) == static_cast<size_t>(ScriptValueKind::Count),
                  "one size per value kind");
    return kSizes[static_cast<size_t>(kind)];
}

bool ScriptValueKindAligns(ScriptValueKind kind)
{
    return kind == ScriptValueKind::UInt8 || kind == ScriptValueKind::SInt8 || kind == ScriptValueKind::UInt16 ||
           kind == ScriptValueKind::SInt16;
}
