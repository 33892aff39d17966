#pragma once
// The SDK's log output handed to a managed function: every log line of the process, from
// whichever thread logs it. Null silences it.

namespace Swig
{
void SetCloudLogCallback(void (*callback)(const char* line));
} // namespace Swig
