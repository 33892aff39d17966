/*
 * Keeps a fixed table of callback pairs and runs them in order at start-up and in reverse at
 * shutdown. The free functions forward to the one process-wide table.
 */
#include "Runtime/Utilities/RuntimeInitialize.h"

#include "foundation/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// Constant-initialised, so no constructor runs at start-up that could wipe entries added earlier.
constinit RuntimeInitializeTable gRuntimeInitializeTable;
} // namespace

bool RuntimeInitializeTable::Register(RuntimeInitializeCallback initialize, RuntimeInitializeCallback cleanup,
                                      int order)
{
    ZZ_FAIL_COND_V(m_Count >= kCapacity, false, "RegisterRuntimeInitializeAndCleanup: table is full (%d entries)",
                   static_cast<int>(kCapacity));
    m_Entries[m_Count++] = RuntimeInitializeEntry{order, initialize, cleanup};
    return true;
}

void RuntimeInitializeTable::ExecuteInitializations()
{
    // Stable, so equal orders keep their registration order. A (order 5), B (0) and C (0) run as
    // B, C, A; the sorted table then makes clean-up run A, C, B.
    std::stable_sort(m_Entries, m_Entries + m_Count,
                     [](const RuntimeInitializeEntry& a, const RuntimeInitializeEntry& b) { return a.order < b.order; });
    for (size_t i = 0; i < m_Count; ++i)
        if (m_Entries[i].initialize != nullptr)
            m_Entries[i].initialize();
}

void RuntimeInitializeTable::ExecuteCleanup()
{
    // Tests before decrementing, so the unsigned index ends correctly at zero and an empty table
    // runs nothing.
    for (size_t i = m_Count; i-- > 0;)
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup();
}

RuntimeInitializeTable& GetRuntimeInitializeTable() { return gRuntimeInitializeTable; }

void* RegisterRuntimeInitializeAndCleanup(void* owner, RuntimeInitializeCallback initialize,
                                          RuntimeInitializeCallback cleanup, int order)
{
    gRuntimeInitializeTable.Register(initialize, cleanup, order);
    return owner;
}

void ExecuteInitializations() { gRuntimeInitializeTable.ExecuteInitializations(); }
void ExecuteCleanup() { gRuntimeInitializeTable.ExecuteCleanup(); }
