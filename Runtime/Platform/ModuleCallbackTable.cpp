/*
 * Owns the one process-wide slot table and pins its size at compile time.
 */
#include "Runtime/Platform/ModuleCallbackTable.h"

static_assert(sizeof(ModuleCallbackTable::slots) / sizeof(ModuleCallback) == 21,
              "the player loop calls 21 module slots");

ModuleCallbackTable& GetModuleCallbackTable()
{
    static ModuleCallbackTable table;
    return table;
}
