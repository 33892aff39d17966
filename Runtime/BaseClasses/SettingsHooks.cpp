/*
 * Returns one shared table, built empty on the first call.
 */
#include "Runtime/BaseClasses/SettingsHooks.h"

SettingsHooks& GetSettingsHooks()
{
    static SettingsHooks hooks;
    return hooks;
}
