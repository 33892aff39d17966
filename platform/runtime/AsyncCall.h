#pragma once
// Asynchronous delegate calls (BeginInvoke / EndInvoke): the call runs on the runtime's
// worker pool, "Worker Pool" threads attached to the runtime for their whole life, one
// call at a time each. The result object is System.Runtime.Remoting.Messaging.AsyncResult;
// EndInvoke waits for the call and rethrows what it threw. Any attached thread.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ManagedArray.h"
#include "platform/runtime/Registration.h"

namespace System::Runtime::Remoting::Messaging
{
ZZ_MANAGED_NAMESPACE("System.Runtime.Remoting.Messaging");

class AsyncResult : public System::Object
{
    ZZ_CLASS(AsyncResult, System::Object);

public:
    ZZ_FIELD(System::Delegate*, m_AsyncDelegate);
    ZZ_FIELD(System::Object*, m_AsyncState);
    ZZ_FIELD(Managed::Array<System::Object*>*, m_Arguments);
    ZZ_FIELD(System::Delegate*, m_Callback);
    ZZ_FIELD(System::Object*, m_Result);
    ZZ_FIELD(System::Object*, m_Exception);
    ZZ_FIELD(bool, m_IsCompleted);
    ZZ_FIELD(bool, m_EndInvokeCalled);

    bool get_IsCompleted();
    ZZ_METHOD(get_IsCompleted);
    System::Object* get_AsyncState() { return m_AsyncState; }
    ZZ_METHOD(get_AsyncState);
    System::Delegate* get_AsyncDelegate() { return m_AsyncDelegate; }
    ZZ_METHOD(get_AsyncDelegate);
};
} // namespace System::Runtime::Remoting::Messaging

namespace Managed
{
using AsyncResult = System::Runtime::Remoting::Messaging::AsyncResult;

// Runs a delegate from its arguments packed as objects (values boxed); returns the boxed
// result, null for none.
using PackedInvoker = System::Object* (*)(System::Delegate* d, Array<System::Object*>* args);

// Queues invoker(d, args) on the worker pool. When it has run, callback (an AsyncCallback:
// void (IAsyncResult), may be null) is called on the worker with the result object.
// A null delegate raises NullReferenceException.
AsyncResult* BeginInvokeDelegate(System::Delegate* d, Array<System::Object*>* args, PackedInvoker invoker,
                                 System::Delegate* callback, System::Object* state);
// Waits for the call begun on d and returns its boxed result, or raises what it threw.
// A null result raises ArgumentNullException; a result of another delegate, or one already
// ended, InvalidOperationException.
System::Object* EndInvokeDelegate(System::Delegate* d, AsyncResult* result);

} // namespace Managed
