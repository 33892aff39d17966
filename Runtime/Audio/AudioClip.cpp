#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/PathNameUtility.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/soundkit/PendingSound.h"
#include "platform/soundkit/Sound.h"

ZZ_IMPLEMENT_OBJECT_CLASS(AudioClip, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

AudioClip::AudioClip(MemoryLabel label) : NamedObject(label) {}

AudioClip::~AudioClip()
{
    if (m_Sound)
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->StopSound(m_Sound.get());
}

template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();
    transfer.Transfer(m_StreamSource, "m_StreamSource");
    transfer.Align();
    transfer.Transfer(m_StreamOffset, "m_StreamOffset");
    transfer.Transfer(m_StreamSize, "m_StreamSize");
}

template void AudioClip::Transfer(StreamedBinaryRead&);
template void AudioClip::Transfer(StreamedBinaryWrite&);
template void AudioClip::Transfer(RemapPPtrTransfer&);
template void AudioClip::Transfer(TypeTreeGenerator&);

void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    CreateSound();
}

void AudioClip::ThreadAwake()
{
    Super::ThreadAwake();
    // Streams only probe their file, on the main thread as before.
    if (m_LoadType != kDecompressOnLoad && m_LoadType != kCompressedInMemory)
        return;
    SoundKit::SoundDesc desc;
    std::string error;
    if (FillSoundDesc(desc, error))
        m_PendingSound = SoundKit::CreateSoundLater(desc);
}

void AudioClip::SetData(Format format, LoadType loadType, std::vector<uint8_t> bytes, int32_t frequency,
                        int32_t channels)
{
    m_Format = format;
    m_LoadType = loadType;
    m_AudioData = std::move(bytes);
    m_Frequency = frequency;
    m_Channels = channels;
}

void AudioClip::SetStreamSource(const std::string& source, uint64_t offset, uint64_t size)
{
    m_LoadType = kStreamFromDisk;
    m_StreamSource = source;
    m_StreamOffset = offset;
    m_StreamSize = size;
}

bool AudioClip::FillSoundDesc(SoundKit::SoundDesc& desc, std::string& error) const
{
    desc.format = static_cast<SoundKit::SoundFormat>(m_Format);
    desc.mode = static_cast<SoundKit::LoadMode>(m_LoadType);
    desc.frequency = m_Frequency > 0 ? uint32_t(m_Frequency) : 0;
    desc.channels = m_Channels > 0 ? uint32_t(m_Channels) : 0;
    if (m_LoadType < kDecompressOnLoad || m_LoadType > kStreamFromDisk)
    {
        error = "unknown load type";
    }
    else if (m_LoadType == kStreamFromDisk)
    {
        // The source comes from data: only files inside the data folder.
        if (m_StreamSource.empty() || !IsAllowedExternalPath(m_StreamSource))
            error = "the stream source is not a file of the data folder";
        desc.path = AppendPathName(GetDataFolder(), m_StreamSource);
        desc.offset = m_StreamOffset;
        desc.regionSize = m_StreamSize;
    }
    else
    {
        desc.data = m_AudioData.data();
        desc.size = m_AudioData.size();
    }
    return error.empty();
}

void AudioClip::CreateSound()
{
    if (m_Sound)
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->StopSound(m_Sound.get());
    m_Sound.reset();
    std::string error;
    if (m_PendingSound)
    {
        // Made from the bytes as they were read; nothing changes them before this wake.
        m_Sound = m_PendingSound->Take(error);
        m_PendingSound.reset();
    }
    else
    {
        SoundKit::SoundDesc desc;
        if (FillSoundDesc(desc, error))
            m_Sound = SoundKit::Sound::Create(desc, error);
    }
    if (!m_Sound)
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Could not load audio clip '%s': %s", GetName(), error.c_str());
}

float AudioClip::GetLength() const
{
    return m_Sound ? float(m_Sound->GetLengthMs()) / 1000.0f : 0.0f;
}

uint32_t AudioClip::GetFrequency() const
{
    return m_Sound ? m_Sound->GetFrequency() : 0;
}
