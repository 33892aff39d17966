#include "Runtime/BaseClasses/PersistenceHooks.h"

PersistenceHooks& GetPersistenceHooks()
{
    static PersistenceHooks hooks;
    return hooks;
}
