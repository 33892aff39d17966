#pragma once
// Set-up and clean-up callbacks of engine modules that must not run during static
// initialisation. Start-up runs every set-up once, sorted by order; shutdown runs every
// clean-up in the opposite order.
//
// Modules do NOT register from static initialisers: inside a static library the linker
// drops object files nothing references, and such a registration silently vanishes.
// Each module exposes a Register...() function (for example RegisterPoolAllocatorRegistry)
// that the start-up list calls, in order, before ExecuteInitializations.

#include <cstddef>

using RuntimeInitializeCallback = void (*)();

struct RuntimeInitializeEntry
{
    int order;
    RuntimeInitializeCallback initialize; // may be null
    RuntimeInitializeCallback cleanup;    // may be null
};

// A fixed, statically allocatable table of entries with a count.
class RuntimeInitializeTable
{
public:
    static constexpr size_t kCapacity = 128;

    constexpr RuntimeInitializeTable() = default;

    // Appends an entry; false (and an error) when the table is full.
    bool Register(RuntimeInitializeCallback initialize, RuntimeInitializeCallback cleanup, int order);
    // Sorts by order (ascending) in place, then calls each non-null set-up in table order.
    void ExecuteInitializations();
    // Calls each non-null clean-up from the last entry to the first.
    void ExecuteCleanup();

    size_t GetCount() const { return m_Count; }

private:
    RuntimeInitializeEntry m_Entries[kCapacity] = {};
    size_t m_Count = 0;
};

// The process-wide table.
RuntimeInitializeTable& GetRuntimeInitializeTable();

// Appends to the process-wide table and returns owner unchanged (owner is any static
// object of the registering module and is not stored). All registrations use order 0.
void* RegisterRuntimeInitializeAndCleanup(void* owner, RuntimeInitializeCallback initialize,
                                          RuntimeInitializeCallback cleanup, int order = 0);
void ExecuteInitializations();
void ExecuteCleanup();
