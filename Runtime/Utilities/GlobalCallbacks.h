#pragma once
// Engine-wide hooks that let subsystems meet without depending on each other: eight
// fixed callback lists of six slots each, and the table of optional engine modules that
// register at start-up. Changed at start-up and shut-down only; main thread.

#include <cstddef>

class CallbackArray
{
public:
    static constexpr int kSlotCount = 6;
    using Function = void (*)();

    // The first empty slot takes the function; a full list ignores it.
    void Register(Function function);
    // Clears every slot holding the function.
    void Unregister(Function function);
    // Calls the slots in order.
    void Invoke() const;
    Function GetSlot(int index) const { return m_Slots[index]; }

private:
    Function m_Slots[kSlotCount] = {};
};

// Indices of the lists that engine steps invoke.
enum GlobalCallbackList : int
{
    kGlobalCallbackDidChangeLevel = 0,
    kGlobalCallbackLegacyAnimation = 1,
    kGlobalCallbackDidUnloadScene = 2,
    kGlobalCallbackGraphicsInitialized = 5,
    kGlobalCallbackListCount = 8,
};

struct GlobalCallbacks
{
    CallbackArray lists[kGlobalCallbackListCount];
    CallbackArray& operator[](int index) { return lists[index]; }
};

GlobalCallbacks& GetGlobalCallbacks();

// One optional engine module: its class registration and its initialisation.
struct ModuleCallbacks
{
    void (*registerClasses)() = nullptr;
    void (*initialize)() = nullptr;
};

// Appends the pair; returns the new count.
int RegisterModuleCallbacks(const ModuleCallbacks& callbacks);
int GetRegisteredModuleCount();
const ModuleCallbacks& GetRegisteredModule(int index);
// With an empty table, registers the built-in modules first; then runs every module's
// initialisation in table order (re-reading the count after each call).
void InitializeModules();
// Empties the module table (tests and shut-down).
void ClearModuleCallbacks();
