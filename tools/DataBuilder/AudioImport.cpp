/*
 * Recognises the format from the first bytes, fills a sound description and creates a sound from
 * it as a trial before the clip is touched. Vorbis bytes go in whole, while a WAVE file is reduced
 * to its samples.
 */
#include "tools/DataBuilder/AudioImport.h"

#include "Runtime/Audio/AudioClip.h"
#include "platform/soundkit/Sound.h"
#include "platform/soundkit/WavFile.h"

#include <cstring>

bool ImportClipAudio(AudioClip& clip, const std::vector<uint8_t>& bytes, std::string& error)
{
    SoundKit::SoundDesc desc;
    std::vector<uint8_t> data;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    {
        desc.format = SoundKit::SoundFormat::kVorbis;
        data = bytes;
    }
    else
    {
        SoundKit::WavData wav;
        if (!SoundKit::ParseWav(bytes.data(), bytes.size(), wav, error))
        {
            // The right side is built before the assignment, so the parser's own message is still
            // there to be quoted.
            error = "not an Ogg Vorbis or 16-bit PCM WAVE file (" + error + ")";
            return false;
        }
        desc.format = SoundKit::SoundFormat::kPcm16;
        desc.frequency = wav.frequency;
        desc.channels = wav.channels;
        data.assign(wav.samples, wav.samples + wav.size);
    }
    // Set only after both branches, since filling the vector gives it new storage and an earlier
    // pointer would not follow.
    desc.data = data.data();
    desc.size = data.size();
    if (!SoundKit::Sound::Create(desc, error))
        return false;
    const bool vorbis = desc.format == SoundKit::SoundFormat::kVorbis;
    clip.SetData(vorbis ? AudioClip::kFormatVorbis : AudioClip::kFormatPcm16, clip.GetLoadType(), std::move(data),
                 vorbis ? 0 : int32_t(desc.frequency), vorbis ? 0 : int32_t(desc.channels));
    return true;
}
