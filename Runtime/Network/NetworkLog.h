#pragma once
// The networking layer's log lines: four functions gated on the network manager's debug
// level (errors at 0 and above, informational above 0, detailed above 1) and the
// always-written lines. All go to the engine's log entry with the empty file name.
// Main thread.

#include "foundation/Logging/LogAssert.h"

// The level the gated functions compare against (the manager's "m_DebugLevel").
int GetNetworkDebugLevel();
void SetNetworkDebugLevel(int level);

void NetworkInfo(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
void NetworkLog(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
void NetworkError(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
// An error naming the object with that instance identifier.
void NetworkErrorObject(int instanceID, const char* format, ...) ZZ_PRINTF_FORMAT(2, 3);
// Lines that ignore the debug level.
void NetworkAlwaysLog(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
void NetworkAlwaysError(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
// Informational with an object, ignoring nothing else.
void NetworkInfoObject(int instanceID, const char* format, ...) ZZ_PRINTF_FORMAT(2, 3);
