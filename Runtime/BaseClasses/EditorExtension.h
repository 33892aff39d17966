#pragma once
// The thin layer between Object and most engine classes; it adds nothing.

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

class EditorExtension : public Object
{
    ZZ_OBJECT_CLASS(EditorExtension, Object)
public:
    explicit EditorExtension(MemoryLabel label) : Object(label) {}

    // Transfers only Object's part (nothing).
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
