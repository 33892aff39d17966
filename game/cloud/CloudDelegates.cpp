#include "game/cloud/CloudDelegates.h"

#include "managed/engine/Debug.h"

namespace CloudDelegates
{
System::Object* Raise(System::Delegate* event, void** args)
{
    if (event == nullptr)
        return nullptr;
    try
    {
        return Managed::InvokeDelegate(event, args);
    }
    catch (const Managed::ManagedException& error)
    {
        ZozezEngine::Debug::LogException(static_cast<System::Exception*>(error.Object()));
        return nullptr;
    }
}
} // namespace CloudDelegates
