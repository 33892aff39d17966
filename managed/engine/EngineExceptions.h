#pragma once
// The engine's exception classes. ZozezException is what the engine raises by name for
// calls that cannot proceed; scripts raise MissingObjectException when an engine object
// they look up is missing. Every constructor sets the result code 0x80004003.

#include "managed/engine/ManagedBase.h"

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
};

class MissingObjectException : public System::Exception
{
    ZZ_CLASS(MissingObjectException, System::Exception);

public:
    void Ctor();
    ZZ_METHOD_NAMED(".ctor", Ctor);
    void CtorMessage(System::String* message);
    ZZ_METHOD_NAMED(".ctor", CtorMessage);
};
} // namespace ZozezEngine
