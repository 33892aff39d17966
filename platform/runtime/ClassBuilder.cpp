/*
 * Appends separately allocated field and method records to one class and remembers the latest, so
 * that attributes can follow the member they mark. Adding a member points m_LastAttributes at its
 * list; AddMethod also sets m_LastMethod, which both field functions clear. Calls must therefore
 * run in declaration order: a member, then its attributes.
 */
#include "platform/runtime/ClassBuilder.h"

#include "foundation/Logging/LogAssert.h"

#include <utility>

namespace Managed
{
Field* ClassBuilder::AddField(const char* name, const Type* type, size_t offset, uint32_t flags)
{
    ZZ_FAIL_COND_V(name == nullptr || type == nullptr, nullptr, "Fields need a name and a type");
    Field* field = new Field();
    field->m_Name = name;
    field->m_Type = type;
    field->m_Parent = m_Class;
    field->m_Offset = static_cast<int32_t>(offset);
    // The static bit is dropped even if the caller passed it, so the flags agree with the instance
    // offset stored above.
    field->m_Flags = flags & ~kFieldAttrStatic;
    m_Class->m_Fields.push_back(field);
    // This pointer survives growth of m_Fields, because the vector holds Field pointers and the
    // Field itself does not move.
    m_LastAttributes = &field->m_Attributes;
    m_LastMethod = nullptr;
    return field;
}

Field* ClassBuilder::AddStaticField(const char* name, const Type* type, void* address, uint32_t flags)
{
    ZZ_FAIL_COND_V(name == nullptr || type == nullptr, nullptr, "Fields need a name and a type");
    Field* field = new Field();
    field->m_Name = name;
    field->m_Type = type;
    field->m_Parent = m_Class;
    // A static field has no place inside an instance, so the offset is -1 and m_StaticAddress
    // locates the value.
    field->m_Offset = -1;
    field->m_StaticAddress = address;
    field->m_Flags = flags | kFieldAttrStatic;
    m_Class->m_Fields.push_back(field);
    BumpClassMembersVersion();
    m_LastAttributes = &field->m_Attributes;
    m_LastMethod = nullptr;
    return field;
}

Method* ClassBuilder::AddMethod(const char* name, const Type* returnType, std::vector<const Type*> parameters,
                                uint32_t flags, Invoker invoker, bool genericDefinition)
{
    ZZ_FAIL_COND_V(name == nullptr || returnType == nullptr, nullptr, "Methods need a name and a result type");
    Method* method = new Method();
    method->m_Name = name;
    method->m_Class = m_Class;
    method->m_ReturnType = returnType;
    method->m_Parameters = std::move(parameters);
    method->m_Flags = flags;
    method->m_Invoker = invoker;
    method->m_IsGenericDefinition = genericDefinition;
    // One empty list per parameter lets AddParameterAttribute index by position. The size comes
    // from the method's own vector, since the argument has been moved from.
    method->m_ParameterAttributes.resize(method->m_Parameters.size());
    m_Class->m_Methods.push_back(method);
    m_LastAttributes = &method->m_Attributes;
    m_LastMethod = method;
    return method;
}

void ClassBuilder::AddInterface(Class* interfaceClass)
{
    ZZ_FAIL_COND(interfaceClass == nullptr || !interfaceClass->IsInterface(), "Only interfaces can be implemented");
    m_Class->m_Interfaces.push_back(interfaceClass);
}

void ClassBuilder::AddAttribute(Class* attributeClass, AttributeInit init)
{
    ZZ_FAIL_COND(attributeClass == nullptr, "Attributes need a class");
    // Before the first member the target is the class. After AddField it is that field, and
    // AddInterface or AddClassFlags in between does not change it.
    std::vector<CustomAttribute>& target = m_LastAttributes != nullptr ? *m_LastAttributes : m_Class->m_Attributes;
    target.push_back(CustomAttribute{attributeClass, init});
}

void ClassBuilder::AddClassAttribute(Class* attributeClass, AttributeInit init)
{
    ZZ_FAIL_COND(attributeClass == nullptr, "Attributes need a class");
    m_Class->m_Attributes.push_back(CustomAttribute{attributeClass, init});
}

void ClassBuilder::AddParameterAttribute(int position, Class* attributeClass, AttributeInit init)
{
    ZZ_FAIL_COND(attributeClass == nullptr, "Attributes need a class");
    ZZ_FAIL_COND(m_LastMethod == nullptr, "Parameter attributes follow the method they mark");
    // For a method with two parameters, positions 0 and 1 pass and 2 is refused, which keeps the
    // index below in range.
    ZZ_FAIL_COND(position < 0 || position >= m_LastMethod->ParameterCount(), "The method has no such parameter");
    m_LastMethod->m_ParameterAttributes[static_cast<size_t>(position)].push_back(CustomAttribute{attributeClass, init});
}

void ClassBuilder::AddClassFlags(uint32_t flags)
{
    m_Class->m_Flags |= flags;
}

} // namespace Managed
