#pragma once
// The thin layer between Object and most engine classes; it adds nothing.

#include "Runtime/BaseClasses/Object.h"

class EditorExtension : public Object
{
    ZZ_OBJECT_CLASS(EditorExtension, Object)
public:
    explicit EditorExtension(MemoryLabel label) : Object(label) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
