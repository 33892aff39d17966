#pragma once
// JPEG decoding from memory over libjpeg(-turbo). Any thread, one call at a time per target.

#include <cstddef>

class ImageLoadTarget;

// Decodes a baseline or progressive JPEG (grey or colour) into the target as RGB24, first
// file row in the last image row. Data that ends early is finished from what it has (after
// the library's warning an end-of-image marker is supplied). False for data that is not a
// JPEG, for CMYK pictures, for pictures beyond the decode cap and when the target refuses the
// size; the target may then hold a partial picture. Library errors print the library's own
// message.
bool LoadJPEGIntoImage(ImageLoadTarget& target, const void* data, size_t size);
