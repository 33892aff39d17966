#pragma once
// Finding a synthesised clip of the data in a player's audio mix: the clip is rendered from
// its recipe in data/ as the data build renders it, and both are turned into the loudness of
// a bank of semitones over short frames; where the clip's pattern lines up with the mix's
// (cosine of the two above a threshold), the clip sounds. Tolerates other sounds under it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The mono samples and rate of the clip with that id in the JSON sources under data/
// (empty when no object of that id carries a synthesis recipe).
std::vector<int16_t> RenderDataClip(const std::string& clipId, uint32_t& rate);

// The start times (seconds) where the clip sounds in an interleaved stereo mix whose rate is
// the clip's or twice it, a clip's length apart at least.
std::vector<double> FindClip(const int16_t* stereo, size_t frames, uint32_t mixRate, const std::vector<int16_t>& clip,
                             uint32_t clipRate, double threshold = 0.85);
