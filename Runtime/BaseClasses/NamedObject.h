#pragma once
// The base of assets: an object with a name that scripts and resource lookups use.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/InternedString.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <string>

class NamedObject : public EditorExtension
{
    ZZ_OBJECT_CLASS(NamedObject, EditorExtension)
public:
    explicit NamedObject(MemoryLabel label) : EditorExtension(label) {}
    ~NamedObject() override = default;

    const char* GetName() const override { return m_Name.c_str(); }
    // Same text: nothing; otherwise the name is assigned under the object's memory label.
    void SetName(const char* name) override;
    const InternedString& GetInternedName() const { return m_Name; }
    // Shares the other name's text (a clone takes its source's name before its state is read).
    void ShareName(const InternedString& name) { m_Name.Copy(name); }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Name" (string, meta flags 1), then alignment.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    InternedString m_Name;
};
