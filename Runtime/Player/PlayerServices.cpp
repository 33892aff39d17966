/*
 * Keeps the single service table, built empty on first use.
 */
#include "Runtime/Player/PlayerServices.h"

PlayerServices& GetPlayerServices()
{
    static PlayerServices services;
    return services;
}
