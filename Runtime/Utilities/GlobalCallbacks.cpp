/*
 * Holds the process-wide callback lists and the module table, both created on first use so that
 * they exist whenever a caller first asks. Callback lists are plain slots scanned from the front,
 * while modules are appended to a vector and initialised by index. Nothing here takes a lock.
 */
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <vector>

// Duplicates are not checked: a function registered twice takes two slots and runs twice. A slot
// freed by Unregister is filled first, so call order can differ from registration order.
void CallbackArray::Register(Function function)
{
    for (Function& slot : m_Slots)
        if (slot == nullptr)
        {
            slot = function;
            return;
        }
}

void CallbackArray::Unregister(Function function)
{
    for (Function& slot : m_Slots)
        if (slot == function)
            slot = nullptr;
}

void CallbackArray::Invoke() const
{
    for (Function slot : m_Slots)
        if (slot != nullptr)
            slot();
}

GlobalCallbacks& GetGlobalCallbacks()
{
    static GlobalCallbacks callbacks;
    return callbacks;
}

namespace
{
std::vector<ModuleCallbacks>& ModuleTable()
{
    static std::vector<ModuleCallbacks> table;
    return table;
}

// The built-in modules register their classes from the generated class list, so their
// module entries carry nothing to do.
void EmptyModuleStep() {}
void RegisterNavigationModule() { RegisterModuleCallbacks({&EmptyModuleStep, &EmptyModuleStep}); }
void RegisterLegacyAnimationModule() { RegisterModuleCallbacks({&EmptyModuleStep, &EmptyModuleStep}); }
void RegisterPhysicsModule() { RegisterModuleCallbacks({&EmptyModuleStep, &EmptyModuleStep}); }
void RegisterTerrainModule() { RegisterModuleCallbacks({&EmptyModuleStep, &EmptyModuleStep}); }
void RegisterPhysics2DModule() { RegisterModuleCallbacks({&EmptyModuleStep, &EmptyModuleStep}); }
void RegisterAudioModule() { RegisterModuleCallbacks({&EmptyModuleStep, &EmptyModuleStep}); }
void RegisterUIModule() { RegisterModuleCallbacks({&EmptyModuleStep, &EmptyModuleStep}); }
} // namespace

int RegisterModuleCallbacks(const ModuleCallbacks& callbacks)
{
    ModuleTable().push_back(callbacks);
    return static_cast<int>(ModuleTable().size());
}

int GetRegisteredModuleCount()
{
    return static_cast<int>(ModuleTable().size());
}

// The index must lie in 0..count-1. The reference may dangle after a later registration, since the
// vector can reallocate.
const ModuleCallbacks& GetRegisteredModule(int index)
{
    return ModuleTable()[static_cast<size_t>(index)];
}

void InitializeModules()
{
    // A single module registered beforehand is enough to keep the built-in ones out.
    if (ModuleTable().empty())
    {
        RegisterNavigationModule();
        RegisterLegacyAnimationModule();
        RegisterPhysicsModule();
        RegisterTerrainModule();
        RegisterPhysics2DModule();
        RegisterAudioModule();
        RegisterUIModule();
    }
    for (size_t i = 0; i < ModuleTable().size(); ++i)
    {
        // The pointer is copied out before the call because an initialiser may register another
        // module and move the table's storage; the index loop then reaches the new entry too.
        void (*initialize)() = ModuleTable()[i].initialize;
        if (initialize != nullptr)
            initialize();
    }
}

void ClearModuleCallbacks()
{
    ModuleTable().clear();
}
