#pragma once
// The list of assets a shared-assets file asks to have loaded before its level
// (class 150, "m_Assets").

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <vector>

class PreloadData : public NamedObject
{
    ZZ_OBJECT_CLASS(PreloadData, NamedObject)
public:
    explicit PreloadData(MemoryLabel label) : NamedObject(label) {}
    ~PreloadData() override = default;
    bool SkipsReferenceTracking() const override { return true; }
    ZZ_DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<PPtr<Object>> m_Assets;
};
