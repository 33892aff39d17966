#pragma once
// Gzip texts over zlib: whole-buffer compression with gzip framing, and decompression
// that takes gzip or zlib framing. Plain functions, any thread.

#include <string>

namespace Foundation
{

// Gzip framing, deflate at the level (0 to 9). Never fails for valid levels.
std::string GzipCompress(const std::string& bytes, int level = 9);

// The inflated bytes of a gzip or zlib stream, as far as they could be read. complete is
// false when the input ended early or was damaged; what was read before stays in the
// result. Empty input gives empty output and counts as complete. maxOutput caps the result
// (the rest counts as incomplete), so a small damaged file cannot inflate without bound.
std::string GzipDecompress(const std::string& bytes, bool* complete = nullptr, size_t maxOutput = 256u << 20);

} // namespace Foundation
