#pragma once
// Registers the members of one class, in declaration order. Used by the ZZ_ macros of
// Registration.h and directly by hand-written classes; main thread, at start-up.

#include "platform/runtime/Class.h"

#include <vector>

namespace Managed
{
class ClassBuilder
{
public:
    explicit ClassBuilder(Class* klass) : m_Class(klass) {}

    Class* GetClass() const { return m_Class; }
    Field* AddField(const char* name, const Type* type, size_t offset, uint32_t flags);
    Field* AddStaticField(const char* name, const Type* type, void* address, uint32_t flags);
    // A method with its invoker; a null invoker marks a method without compiled code.
    Method* AddMethod(const char* name, const Type* returnType, std::vector<const Type*> parameters, uint32_t flags,
                      Invoker invoker, bool genericDefinition = false);
    void AddInterface(Class* interfaceClass);
    // An attribute on the member registered last, or on the class before any member.
    void AddAttribute(Class* attributeClass, AttributeInit init = nullptr);
    void AddClassAttribute(Class* attributeClass, AttributeInit init = nullptr);
    // An attribute on a parameter (by position) of the method registered last.
    void AddParameterAttribute(int position, Class* attributeClass, AttributeInit init = nullptr);
    void AddClassFlags(uint32_t flags);

    // Defined in Registration.h: members from C++ member pointers.
    template <auto Fn> Method* AddMethodFrom(const char* name, uint32_t flags = kMethodAttrPublic);
    template <class Sig>
    Method* AddAbstractMethod(const char* name,
                              uint32_t flags = kMethodAttrPublic | kMethodAttrVirtual | kMethodAttrAbstract);

private:
    Class* m_Class;
    std::vector<CustomAttribute>* m_LastAttributes = nullptr;
    Method* m_LastMethod = nullptr;
};
} // namespace Managed
