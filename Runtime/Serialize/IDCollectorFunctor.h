#pragma once
// Collects every object reachable through strong references (meta flag 0x40),
// following each one once, so cycles end. Main thread (resolving may load objects).

#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"

#include <set>

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>& instanceIDs) : m_InstanceIDs(&instanceIDs) {}
    int32_t VisitReference(int32_t instanceID, uint32_t metaFlags) override;

private:
    std::set<int32_t>* m_InstanceIDs;
};
