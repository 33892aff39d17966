#include "Runtime/Mono/ScriptArrayFieldAccessor.h"

#include "Runtime/Mono/ScriptingAPI.h"

#include <cstring>

namespace
{
void* AccessorFieldAddress(const ScriptFieldTarget& holder, ScriptingFieldPtr field)
{
    return static_cast<char*>(holder.base) + scripting_field_get_offset(field);
}

ScriptingObjectPtr LoadReference(const void* address)
{
    ScriptingObjectPtr value = nullptr;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

void StoreReference(void* address, ScriptingObjectPtr value)
{
    std::memcpy(address, &value, sizeof(value));
}
} // namespace

ScriptFieldTarget GetOrCreateFieldObject(ScriptingFieldPtr field, const ScriptFieldContext& context, bool store)
{
    if (context.base == nullptr)
        return {1, nullptr, nullptr};
    void* address = static_cast<char*>(context.base) + scripting_field_get_offset(field);
    ScriptingObjectPtr object = LoadReference(address);
    ScriptingClassPtr klass = scripting_class_from_type(scripting_field_get_type(field));
    if (object == nullptr)
    {
        object = scripting_object_new(klass);
        InvokeDefaultConstructorLogged(object);
        if (store)
            StoreReference(address, object);
    }
    return {1, object, klass};
}

void ScriptArrayFieldAccessor::Init(const ScriptFieldContext& context, ScriptingFieldPtr field)
{
    ScriptingTypePtr type = scripting_field_get_type(field);
    m_IsPlainArray = scripting_type_get_type(type) == static_cast<uint8_t>(Managed::ElementType::SzArray);
    if (m_IsPlainArray)
    {
        m_ArrayField = field;
        m_Holder = {context.isObject, context.base, context.klass};
        m_ElementClass = scripting_type_get_class_or_element_class(type);
        return;
    }
    ScriptingClassPtr listClass = scripting_class_from_type(type);
    m_ArrayField = GetListItemsField(listClass);
    m_ListSizeField = scripting_class_get_field_from_name(listClass, "m_Size");
    m_Holder = GetOrCreateFieldObject(field, context, false);
    m_ListField = field;
    m_Owner = {context.isObject, context.base, context.klass};
    m_ElementClass =
        m_ArrayField != nullptr ? scripting_type_get_class_or_element_class(scripting_field_get_type(m_ArrayField)) : nullptr;
}

ArraySlot ScriptArrayFieldAccessor::GetArray() const
{
    if (m_Holder.base == nullptr || m_ArrayField == nullptr)
        return {};
    auto* array = reinterpret_cast<ScriptingArrayPtr>(LoadReference(AccessorFieldAddress(m_Holder, m_ArrayField)));
    if (array == nullptr)
        return {};
    if (m_IsPlainArray)
        return {array, scripting_array_length(array)};
    int32_t count = 0;
    if (m_ListSizeField != nullptr)
        std::memcpy(&count, AccessorFieldAddress(m_Holder, m_ListSizeField), sizeof(count));
    // A list never reports more elements than its items array holds.
    if (count < 0 || count > scripting_array_length(array))
        count = scripting_array_length(array);
    return {array, count};
}

void ScriptArrayFieldAccessor::SetArray(const ArraySlot& slot) const
{
    if (m_Holder.base == nullptr || m_ArrayField == nullptr)
        return;
    StoreReference(AccessorFieldAddress(m_Holder, m_ArrayField), reinterpret_cast<ScriptingObjectPtr>(slot.array));
    if (m_IsPlainArray)
        return;
    if (m_ListSizeField != nullptr)
        std::memcpy(AccessorFieldAddress(m_Holder, m_ListSizeField), &slot.count, sizeof(slot.count));
    if (m_Owner.base != nullptr)
        StoreReference(AccessorFieldAddress(m_Owner, m_ListField), static_cast<ScriptingObjectPtr>(m_Holder.base));
}
