#pragma once
// SHA-1 digests as 40 upper-case hexadecimal digits. Any thread.

#include <string>
#include <vector>

namespace util
{
std::string sha1Hex(const void* data, int count);
std::string sha1Hex(const std::string& bytes);
std::string sha1Hex(const std::vector<unsigned char>& bytes);
} // namespace util
