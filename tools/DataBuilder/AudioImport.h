#pragma once
// Audio files into clips for the data builder: an Ogg Vorbis file is kept as it is, a
// 16-bit PCM WAVE file becomes PCM16 samples with its rate and channel count. The clip's
// load type stays as the description set it. Tools only, main thread.

#include <cstdint>
#include <string>
#include <vector>

class AudioClip;

// Fills the clip from the file's bytes and proves the result decodes; false with a
// message for anything else, leaving the clip unchanged.
bool ImportClipAudio(AudioClip& clip, const std::vector<uint8_t>& bytes, std::string& error);
