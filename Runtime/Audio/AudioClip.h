#pragma once
// AudioClip (class 83): one sound asset. Its stored form is the clip's format (PCM16 or
// Ogg Vorbis), rate and channel count for PCM, how it loads (decoded on load, decoded
// while playing, or streamed from a file region of the data folder) and the bytes; the
// kit's sound is made when the clip is loaded (a memory clip read on the loading thread is
// decoded by the kit's workers from then until it is woken). Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SoundKit
{
class PendingSound;
class Sound;
struct SoundDesc;
}

class AudioClip : public NamedObject
{
    ZZ_OBJECT_CLASS(AudioClip, NamedObject)
public:
    enum Format : int32_t
    {
        kFormatPcm16 = 0,
        kFormatVorbis = 1,
    };
    enum LoadType : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromDisk = 2,
    };

    explicit AudioClip(MemoryLabel label);
    // Stops the channels still playing the sound.
    ~AudioClip() override;

    // Makes the kit's sound from the stored bytes; a clip that cannot be made logs an
    // error naming the clip and stays silent (length 0).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Loading thread: starts making the sound of a memory clip, which AwakeFromLoad takes.
    void ThreadAwake() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Format", "m_Frequency", "m_Channels", "m_LoadType", "m_AudioData",
    // "m_StreamSource", "m_StreamOffset", "m_StreamSize".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Seconds (the sound's length in milliseconds / 1000); 0 without a sound.
    float GetLength() const;
    // The sound's own rate; 0 without a sound.
    uint32_t GetFrequency() const;
    const std::shared_ptr<const SoundKit::Sound>& GetSound() const { return m_Sound; }

    // Sets the stored form (tools and tests), then call AwakeFromLoad.
    void SetData(Format format, LoadType loadType, std::vector<uint8_t> bytes, int32_t frequency = 0,
                 int32_t channels = 0);
    void SetStreamSource(const std::string& source, uint64_t offset, uint64_t size);
    Format GetFormat() const { return static_cast<Format>(m_Format); }
    LoadType GetLoadType() const { return static_cast<LoadType>(m_LoadType); }
    const std::vector<uint8_t>& GetAudioData() const { return m_AudioData; }

private:
    void CreateSound();
    bool FillSoundDesc(SoundKit::SoundDesc& desc, std::string& error) const;

    int32_t m_Format = kFormatPcm16;
    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_LoadType = kDecompressOnLoad;
    std::vector<uint8_t> m_AudioData;
    // Stream clips: a file relative to the data folder, and the region in it.
    std::string m_StreamSource;
    uint64_t m_StreamOffset = 0;
    uint64_t m_StreamSize = 0;
    std::shared_ptr<const SoundKit::Sound> m_Sound;
    std::unique_ptr<SoundKit::PendingSound> m_PendingSound;
};
