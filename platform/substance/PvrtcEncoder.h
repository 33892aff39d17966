#pragma once
// The kit's encoder of 8-bit RGBA pixels into first-generation PVRTC at 4 bits per pixel:
// 4 x 4 pixel blocks of 64 bits (32 bits of 2-bit modulation values, row by row, then
// the two block colours and the mode bit), stored in twiddled block order (block y in the
// even bits, block x in the odd ones, the longer side's extra bits on top). The colours of
// each block are the darker and the brighter of the two pixels farthest apart within half a
// block around it (the pixels its colours reach, wrapping); each pixel takes the
// modulation value (0, 3/8, 5/8, 1) nearest to it between the colours as the decoder
// blends them over the neighbouring blocks. Sides must be powers of two; images smaller
// than 8 x 8 are encoded as 8 x 8 with their pixels repeated. Any thread.

#include <cstddef>
#include <cstdint>

namespace substance
{
// Bytes of a PVRTC 4 bits-per-pixel image of the size (at least 8 x 8 pixels).
size_t PvrtcByteCount(int width, int height);
// Encodes width x height pixels (rows top first) into PvrtcByteCount bytes; false for
// sides that are not positive powers of two.
bool EncodePvrtc4(const uint8_t* rgba, int width, int height, uint8_t* out);
} // namespace substance
