#pragma once
// FieldOf: a component's field read by its registered name, the way the scripting bridge
// and the scene serializer see it, so tests look at a script's state without the script
// growing accessors of its own. A missing field or one of another type raises.

#include "platform/runtime/Class.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Registration.h"

#include <cstdint>
#include <stdexcept>
#include <string>

template <class T>
T& FieldOf(System::Object* object, const char* name)
{
    Managed::Field* field = object == nullptr ? nullptr : Managed::FindField(Managed::GetObjectClass(object), name);
    if (field == nullptr || field->IsStatic())
        throw std::logic_error(std::string("no instance field ") + name);
    if (field->m_Type == nullptr || field->m_Type->m_Class != Managed::ClassOfType<T>())
        throw std::logic_error(std::string("field ") + name + " has another type");
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + field->m_Offset);
}
