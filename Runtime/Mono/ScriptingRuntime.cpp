#include "Runtime/Mono/ScriptingRuntime.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptFieldSerialization.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingCallStack.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Runtime.h"

ScriptingStartupHooks& GetScriptingStartupHooks()
{
    static ScriptingStartupHooks hooks;
    return hooks;
}

void InitializeEngineScripting()
{
    const ScriptingStartupHooks& hooks = GetScriptingStartupHooks();
    if (hooks.registerAllInternalCalls != nullptr)
        hooks.registerAllInternalCalls();
    if (hooks.runModuleInitializers != nullptr)
        hooks.runModuleInitializers();
}

bool StartScriptingRuntime(const char* assemblyDirectory, const char* configDirectory, int argc,
                           const char* const* argv, const char* domainName)
{
    InitializeEngineScripting();
    // The runtime's own stack-trace service: the managed stack trace reads the script frames.
    scripting_add_internal_call(kScriptingCallFrameInternalCall, &ScriptingCallFrameInternal);

    Managed::SetCommandLine(argc, argv);
    Managed::SetDirectories(assemblyDirectory, configDirectory);
    Managed::Domain* domain = Managed::Initialize(domainName);
    if (domain == nullptr || Managed::GetCoreLibrary() == nullptr)
    {
        ZZ_LOG_ERROR("The managed runtime could not be started (domain \"%s\")",
                     domainName != nullptr ? domainName : "");
        return false;
    }
    InstallScriptingHooks();
    InstallScriptComponentHooks();
    InstallScriptFieldSerializationHooks();
    InstallScriptingExceptionLogging();
    return true;
}
