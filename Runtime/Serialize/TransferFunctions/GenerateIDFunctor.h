#pragma once
// What the reference-remapping transfer asks about every object reference it visits:
// the identifier the reference should hold from now on (or the same one, when the
// functor only collects).

#include <cstdint>

class GenerateIDFunctor
{
public:
    virtual int32_t VisitReference(int32_t instanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
