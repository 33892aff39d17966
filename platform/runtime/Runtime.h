#pragma once
// Start-up of the managed runtime, the root domain and its unhandled-exception event.
// Start-up runs on the main thread: SetCommandLine, SetDirectories, then Initialize.

#include "platform/runtime/ManagedTypes.h"

#include <string>
#include <vector>

namespace Managed
{
constexpr const char* kRuntimeVersion = "v2.0.50727";

struct Domain
{
    std::string m_Name;
    // The managed AppDomain object and the subscribers of its unhandled-exception event;
    // both live in scanned memory (the domain is a collector root).
    System::Object* m_DomainObject = nullptr;
    System::Delegate* m_UnhandledException = nullptr;
};

void SetCommandLine(int argc, const char* const* argv);
const std::vector<std::string>& GetCommandLine();
void SetDirectories(const char* assemblyDirectory, const char* configDirectory);
const std::string& GetAssemblyDirectory();
const std::string& GetConfigDirectory();

// Starts the heap, registers the core library and creates the root domain. Returns null
// (and logs why) when the domain name is empty or the heap cannot start; a second call
// returns the existing domain.
Domain* Initialize(const char* domainName);
bool IsInitialized();
// The root domain; null before Initialize.
Domain* GetRootDomain();

// Subscribes or unsubscribes a System.UnhandledExceptionEventHandler delegate.
void AddUnhandledExceptionHandler(System::Delegate* handler);
void RemoveUnhandledExceptionHandler(System::Delegate* handler);
// Hands an exception to the root domain's unhandled-exception event: every subscriber is
// called with the domain object and the event arguments (terminating). Exceptions thrown
// by subscribers are logged and dropped. Returns the number of subscribers called.
int RaiseUnhandledExceptionEvent(System::Object* exception);

} // namespace Managed
