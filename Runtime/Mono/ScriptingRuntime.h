#pragma once
// Start of the managed runtime from the engine's start-up: every internal call is
// registered first (the bindings, then the optional modules), then the runtime starts
// with the root domain. Main thread, once.

inline constexpr const char* kScriptingRootDomainName = "AOT Root Domain";

// Registration steps that live above this library, filled by their owners before start-up.
struct ScriptingStartupHooks
{
    // Every generated internal-call registrar, area by area.
    void (*registerAllInternalCalls)() = nullptr;
    // The optional engine modules' registrations, in the order the modules registered.
    void (*runModuleInitializers)() = nullptr;
};
ScriptingStartupHooks& GetScriptingStartupHooks();

// Registers every internal call, then runs the modules' initialisers. Once, by the start below.
void InitializeEngineScripting();

// Registers the internal calls, passes the command line, sets the runtime's assembly and
// configuration folders and initialises the root domain; then fills the object model's
// scripting slots and installs the exception logging with managed stack traces. False
// (logged) when the runtime could not start.
bool StartScriptingRuntime(const char* assemblyDirectory, const char* configDirectory, int argc,
                           const char* const* argv, const char* domainName = kScriptingRootDomainName);
