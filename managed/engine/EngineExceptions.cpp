/*
 * Fills in the two engine exception classes by writing the fields inherited from System::Exception
 * directly. The default and inner-exception constructors go through CtorMessage, which keeps
 * message and result code set in one place per class.
 */
#include "managed/engine/EngineExceptions.h"

namespace ZozezEngine
{
void ZozezException::Ctor()
{
    CtorMessage(Managed::NewString(kEngineExceptionDefaultMessage));
}

void ZozezException::CtorMessage(System::String* message)
{
    m_Message = message;
    // As a signed 32-bit value, 0x80004003 is -2147467261.
    m_HResult = kEngineExceptionResult;
}

void ZozezException::CtorInner(System::String* message, System::Exception* innerException)
{
    // CtorMessage leaves the inner exception alone, so it is stored separately; null simply means
    // no cause.
    CtorMessage(message);
    m_InnerException = innerException;
}

void ZozezException::CtorSerialization(System::Runtime::Serialization::SerializationInfo* info,
                                       System::Runtime::Serialization::StreamingContext context)
{
    System::Runtime::Serialization::ConstructExceptionFrom(this, info, context);
}

void MissingObjectException::Ctor()
{
    CtorMessage(Managed::NewString(kEngineExceptionDefaultMessage));
}

// This class derives from System::Exception, not ZozezException, so it repeats the assignments,
// and a handler for ZozezException does not catch it.
void MissingObjectException::CtorMessage(System::String* message)
{
    m_Message = message;
    m_HResult = kEngineExceptionResult;
}
void MissingObjectException::CtorSerialization(System::Runtime::Serialization::SerializationInfo* info,
                                               System::Runtime::Serialization::StreamingContext context)
{
    System::Runtime::Serialization::ConstructExceptionFrom(this, info, context);
}
} // namespace ZozezEngine
