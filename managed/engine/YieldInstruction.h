#pragma once
// The values a coroutine yields to say when its next step runs. The engine's coroutine
// scheduler recognises them by class name and reads WaitForSeconds' seconds from its first
// field; the engine creates Coroutine objects itself.

#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
class YieldInstruction : public System::Object
{
    ZZ_CLASS(YieldInstruction, System::Object);

public:
    void Ctor() {}
    ZZ_CONSTRUCTOR(Ctor);
};

// Resumes the coroutine after the seconds of game (scaled) time.
class WaitForSeconds : public YieldInstruction
{
    ZZ_CLASS(WaitForSeconds, YieldInstruction);

public:
    ZZ_PRIVATE_FIELD(float, m_Seconds);
    void CtorSeconds(float seconds) { m_Seconds = seconds; }
    ZZ_METHOD_NAMED(".ctor", CtorSeconds);

    static WaitForSeconds* New(float seconds)
    {
        WaitForSeconds* wait = Managed::New<WaitForSeconds>();
        wait->CtorSeconds(seconds);
        return wait;
    }
};

// Resumes the coroutine in the next fixed step.
class WaitForFixedUpdate : public YieldInstruction
{
    ZZ_CLASS(WaitForFixedUpdate, YieldInstruction);

public:
    static WaitForFixedUpdate* New() { return Managed::New<WaitForFixedUpdate>(); }
};

// Resumes the coroutine at the end of the current frame.
class WaitForEndOfFrame : public YieldInstruction
{
    ZZ_CLASS(WaitForEndOfFrame, YieldInstruction);

public:
    static WaitForEndOfFrame* New() { return Managed::New<WaitForEndOfFrame>(); }
};

// A running coroutine as scripts hold it; yielding it waits until it has finished. Its
// first field is the engine's native coroutine record, released by the finaliser.
class Coroutine : public YieldInstruction
{
    ZZ_CLASS_EX(Coroutine, YieldInstruction, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    void ReleaseCoroutine();
    ZZ_METHOD(ReleaseCoroutine);
    // Calls "ZozezEngine.Coroutine::ReleaseCoroutine" when the object is unreachable
    // (finalisers run from the main loop).
    static void ZzFinalize(System::Object* object);
};

// A running engine operation (level or asset loading); yielding it waits until it is
// done. Its first field is the engine's operation, released by the finaliser; the engine
// creates these objects.
class AsyncOperation : public YieldInstruction
{
    ZZ_CLASS(AsyncOperation, YieldInstruction);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    void InternalDestroy();
    ZZ_METHOD(InternalDestroy);
    // Calls "ZozezEngine.AsyncOperation::InternalDestroy" when the object is unreachable.
    static void ZzFinalize(System::Object* object);
};

} // namespace ZozezEngine
