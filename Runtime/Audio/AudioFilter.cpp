#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <iterator>

namespace
{
struct FilterSetting
{
    const char* name;
    float defaultValue;
};

const FilterSetting kReverbFilterSettings[] = {{"m_DryLevel", 0.0f}, {"m_Room", -1000.0f}};
const FilterSetting kHighPassSettings[] = {{"m_CutoffFrequency", 5000.0f}, {"m_HighpassResonanceQ", 1.0f}};
const FilterSetting kChorusSettings[] = {{"m_DryMix", 0.5f}, {"m_WetMix1", 0.5f}, {"m_Delay", 40.0f}, {"m_Rate", 0.8f}};
const FilterSetting kEchoSettings[] = {
    {"m_Delay", 500.0f}, {"m_DecayRatio", 0.5f}, {"m_WetMix", 1.0f}, {"m_DryMix", 1.0f}};
const FilterSetting kLowPassSettings[] = {{"m_CutoffFrequency", 5000.0f}, {"m_LowpassResonanceQ", 1.0f}};
const FilterSetting kDistortionSettings[] = {{"m_DistortionLevel", 0.5f}};
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(AudioFilter, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

#define ZZ_AUDIO_PASS_THROUGH_IMPL(Name, Table)                                                                        \
    ZZ_IMPLEMENT_OBJECT_CLASS(Name, false)                                                                             \
    ZZ_IMPLEMENT_OBJECT_SERIALIZE(Name)                                                                                \
    Name::Name(MemoryLabel label) : Super(label)                                                                       \
    {                                                                                                                  \
        static_assert(std::size(Table) == sizeof(m_Settings) / sizeof(m_Settings[0]));                                 \
        for (size_t i = 0; i < std::size(Table); ++i)                                                                  \
            m_Settings[i] = Table[i].defaultValue;                                                                     \
    }                                                                                                                  \
    void Name::Reset()                                                                                                 \
    {                                                                                                                  \
        Super::Reset();                                                                                                \
        for (size_t i = 0; i < std::size(Table); ++i)                                                                  \
            m_Settings[i] = Table[i].defaultValue;                                                                     \
    }                                                                                                                  \
    template <class TransferFunction> void Name::Transfer(TransferFunction& transfer)                                  \
    {                                                                                                                  \
        Super::Transfer(transfer);                                                                                     \
        for (size_t i = 0; i < std::size(Table); ++i)                                                                  \
            transfer.Transfer(m_Settings[i], Table[i].name);                                                           \
    }                                                                                                                  \
    template void Name::Transfer(StreamedBinaryRead&);                                                                 \
    template void Name::Transfer(StreamedBinaryWrite&);                                                                \
    template void Name::Transfer(RemapPPtrTransfer&);                                                                  \
    template void Name::Transfer(TypeTreeGenerator&);

ZZ_AUDIO_PASS_THROUGH_IMPL(AudioReverbFilter, kReverbFilterSettings)
ZZ_AUDIO_PASS_THROUGH_IMPL(AudioHighPassFilter, kHighPassSettings)
ZZ_AUDIO_PASS_THROUGH_IMPL(AudioChorusFilter, kChorusSettings)
ZZ_AUDIO_PASS_THROUGH_IMPL(AudioEchoFilter, kEchoSettings)
ZZ_AUDIO_PASS_THROUGH_IMPL(AudioLowPassFilter, kLowPassSettings)
ZZ_AUDIO_PASS_THROUGH_IMPL(AudioDistortionFilter, kDistortionSettings)

ZZ_IMPLEMENT_OBJECT_CLASS(AudioReverbZone, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

AudioReverbZone::AudioReverbZone(MemoryLabel label) : Behaviour(label) {}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
}

template <class TransferFunction> void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}

template void AudioReverbZone::Transfer(StreamedBinaryRead&);
template void AudioReverbZone::Transfer(StreamedBinaryWrite&);
template void AudioReverbZone::Transfer(RemapPPtrTransfer&);
template void AudioReverbZone::Transfer(TypeTreeGenerator&);
