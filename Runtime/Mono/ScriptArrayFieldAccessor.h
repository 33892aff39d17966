#pragma once
// Array and list fields of scripts seen alike: the managed array that carries the
// elements, their count and class, and storing a replaced array (and a list's count)
// back. A short-lived value on the stack of one array command.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"

class ScriptArrayFieldAccessor
{
public:
    // Prepares the accessor for an array or list field of the context's instance. An empty
    // list field gets a new list object, stored only by SetArray.
    void Init(const ScriptFieldContext& context, ScriptingFieldPtr field);
    // The array and its count ((null, -1) for no array).
    ArraySlot GetArray() const;
    // Stores the array; for a list also the count and the list object into its field.
    void SetArray(const ArraySlot& slot) const;
    ScriptingClassPtr GetElementClass() const { return m_ElementClass; }
    bool IsPlainArray() const { return m_IsPlainArray; }

private:
    ScriptingFieldPtr m_ArrayField = nullptr;
    ScriptFieldTarget m_Holder;
    ScriptingClassPtr m_ElementClass = nullptr;
    bool m_IsPlainArray = false;
    ScriptingFieldPtr m_ListField = nullptr;
    ScriptingFieldPtr m_ListSizeField = nullptr;
    ScriptFieldTarget m_Owner;
};

// The object held by a class-typed field of the context's instance, created (and its
// default constructor run, an exception logged) when the field is null; written into the
// field when store is true. (1, null, null) without an instance.
ScriptFieldTarget GetOrCreateFieldObject(ScriptingFieldPtr field, const ScriptFieldContext& context, bool store);
