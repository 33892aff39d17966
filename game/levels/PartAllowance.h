#pragma once
// PartAllowance: a part type with a count (the parts a level allows, the parts it gives).
// Main thread.

#include "managed/engine/ManagedBase.h"

class PartAllowance : public System::Object
{
    ZZ_CLASS_EX(PartAllowance, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(int32_t, partType);
    ZZ_FIELD(int32_t, count);

    static PartAllowance* New(int32_t partType, int32_t count);
};
