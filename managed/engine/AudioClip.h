#pragma once
// ZozezEngine.AudioClip: a sound asset. Its length comes from the engine; the two
// callback delegates are kept for the engine's audio side, which invokes them through
// the clip's callback members (nothing when a delegate is not set). Main thread.

#include "managed/engine/Object.h"

namespace ZozezEngine
{
// void (float[] data): fills the samples the engine asks for.
class PCMReaderCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PCMReaderCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (int position): the sample position the engine moves to.
class PCMSetPositionCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PCMSetPositionCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class AudioClip : public Object
{
    ZZ_CLASS_EX(AudioClip, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(PCMReaderCallback*, m_PCMReaderCallback);
    ZZ_PRIVATE_FIELD(PCMSetPositionCallback*, m_PCMSetPositionCallback);

    // Seconds; a null or destroyed clip raises NullReferenceException.
    float get_length();
    ZZ_METHOD(get_length);
    // Invoke the delegates, earlier members of a combined delegate first.
    void InvokePCMReaderCallback_Internal(Managed::Array<float>* data);
    ZZ_METHOD(InvokePCMReaderCallback_Internal);
    void InvokePCMSetPositionCallback_Internal(int32_t position);
    ZZ_METHOD(InvokePCMSetPositionCallback_Internal);
};
} // namespace ZozezEngine
