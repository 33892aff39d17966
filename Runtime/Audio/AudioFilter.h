#pragma once
// AudioFilter (class 181) and the built-in filters and reverb zone (classes 164 to 170).
// They keep their stored settings; the mixer passes audio through them unchanged.
// Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

class AudioFilter : public Behaviour
{
    ZZ_OBJECT_CLASS(AudioFilter, Behaviour)
public:
    explicit AudioFilter(MemoryLabel label) : Behaviour(label) {}
    ~AudioFilter() override = default;
    void AddToManager() override {}
    void RemoveFromManager() override {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};

// One pass-through filter class with its float settings, stored in order under their names.
#define ZZ_AUDIO_PASS_THROUGH_CLASS(Name, BaseName, Count)                                                             \
    class Name : public BaseName                                                                                       \
    {                                                                                                                  \
        ZZ_OBJECT_CLASS(Name, BaseName)                                                                                \
    public:                                                                                                            \
        explicit Name(MemoryLabel label);                                                                              \
        ~Name() override = default;                                                                                    \
        void Reset() override;                                                                                         \
        ZZ_DECLARE_OBJECT_SERIALIZE()                                                                                  \
        template <class TransferFunction> void Transfer(TransferFunction& transfer);                                   \
        float GetSetting(int index) const { return m_Settings[index]; }                                                \
        void SetSetting(int index, float value) { m_Settings[index] = value; }                                         \
                                                                                                                       \
    private:                                                                                                           \
        float m_Settings[Count];                                                                                       \
    };

ZZ_AUDIO_PASS_THROUGH_CLASS(AudioReverbFilter, AudioFilter, 2)
ZZ_AUDIO_PASS_THROUGH_CLASS(AudioHighPassFilter, AudioFilter, 2)
ZZ_AUDIO_PASS_THROUGH_CLASS(AudioChorusFilter, AudioFilter, 4)
ZZ_AUDIO_PASS_THROUGH_CLASS(AudioEchoFilter, AudioFilter, 4)
ZZ_AUDIO_PASS_THROUGH_CLASS(AudioLowPassFilter, AudioFilter, 2)
ZZ_AUDIO_PASS_THROUGH_CLASS(AudioDistortionFilter, AudioFilter, 1)

// The reverb zone is a behaviour, not a filter (class 167, base 8).
class AudioReverbZone : public Behaviour
{
    ZZ_OBJECT_CLASS(AudioReverbZone, Behaviour)
public:
    explicit AudioReverbZone(MemoryLabel label);
    ~AudioReverbZone() override = default;
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_MinDistance", "m_MaxDistance", "m_ReverbPreset".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int32_t m_ReverbPreset = 1;
};
