#pragma once
// The engine's exception classes. ZozezException is what the engine raises by name for
// calls that cannot proceed; scripts raise MissingObjectException when an engine object
// they look up is missing. Every constructor but the serialization one sets the result code
// 0x80004003; that one takes what the stored exception holds.

#include "managed/engine/ManagedBase.h"

#include "platform/runtime/Serialization.h"

namespace ZozezEngine
{
inline constexpr int32_t kEngineExceptionResult = static_cast<int32_t>(0x80004003u);
inline constexpr const char* kEngineExceptionDefaultMessage = "An error occurred in the engine.";

class ZozezException : public System::Exception
{
    ZZ_CLASS(ZozezException, System::Exception);

public:
    void Ctor();
    ZZ_METHOD_NAMED(".ctor", Ctor);
    void CtorMessage(System::String* message);
    ZZ_METHOD_NAMED(".ctor", CtorMessage);
    void CtorInner(System::String* message, System::Exception* innerException);
    ZZ_METHOD_NAMED(".ctor", CtorInner);
    void CtorSerialization(System::Runtime::Serialization::SerializationInfo* info,
                           System::Runtime::Serialization::StreamingContext context);
    ZZ_METHOD_NAMED(".ctor", CtorSerialization);
};

class MissingObjectException : public System::Exception
{
    ZZ_CLASS(MissingObjectException, System::Exception);

public:
    void Ctor();
    ZZ_METHOD_NAMED(".ctor", Ctor);
    void CtorMessage(System::String* message);
    ZZ_METHOD_NAMED(".ctor", CtorMessage);
    void CtorSerialization(System::Runtime::Serialization::SerializationInfo* info,
                           System::Runtime::Serialization::StreamingContext context);
    ZZ_METHOD_NAMED(".ctor", CtorSerialization);
};
} // namespace ZozezEngine
