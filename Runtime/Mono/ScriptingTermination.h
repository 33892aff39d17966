#pragma once
// What happens to the process after a script exception. The process-wide setting
// ForwardScriptExceptions (on from start-up) hands every exception the engine catches from
// a script to the runtime's unhandled-exception event; the catcher subscribed there reports
// it and calls the native unhandled-exception handler, which ends the process when it runs
// on the main thread. Before the process ends, the application's flush slot writes out the
// persistent stores (preferences, saves). Main thread unless stated.

// The setting; tests and tools that must survive script errors turn it off.
void SetForwardScriptExceptions(bool forward);
bool GetForwardScriptExceptions();

// Writes out the persistent stores before the process ends; filled by the application
// layer at start-up, empty means nothing to flush. Must not run script code.
using PersistentStoreFlush = void (*)();
void SetPersistentStoreFlush(PersistentStoreFlush flush);

// Flushes the persistent stores (once per process, whatever thread asks first) and ends
// the process abnormally. Never returns.
[[noreturn]] void TerminateAfterUnhandledScriptException();

// The native end of the managed unhandled-exception catcher
// ("ZozezEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler"): ends the
// process on the main thread, returns on any other thread. Any thread.
void NativeUnhandledExceptionHandler();
