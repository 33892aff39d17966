#pragma once
// The managed exception a call raised, as "<class full name>: <message>"; "" when the call
// returned.

#include "platform/runtime/Class.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <string>

template <class F> std::string RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const Managed::ManagedException& exception)
    {
        return Managed::GetClassFullName(Managed::GetObjectClass(exception.Object())) + ": " +
               Managed::ToUtf8(Managed::GetExceptionMessage(exception.Object()));
    }
    return std::string();
}
