#pragma once
// PNG decoding from memory and encoding to memory or a file, over libpng. Any thread,
// one call at a time per target.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ImageLoadTarget;
class ImageReference;

// Decodes a PNG (any colour type and bit depth, interlaced or not, gamma-corrected for a
// screen gamma of 2.0 when the file has gAMA) into the target as ARGB32, first file row in
// the last image row. False for data that is not a whole, valid PNG (a short read is an
// error), for pictures beyond the decode cap and when the target refuses the size; the
// target may then hold a partial picture.
bool LoadPNGIntoImage(ImageLoadTarget& target, const void* data, size_t size);
// Encodes the view as an 8-bit RGB (formats without alpha) or RGBA PNG, last image row first,
// replacing the buffer's contents. True when the buffer holds the file.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& buffer);
// Encodes and writes the file atomically.
bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path);
