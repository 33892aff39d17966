#pragma once
// Checking a PEM file of certificate authorities before it is trusted: a regular file of at
// most kMaxAuthorityFileBytes holding at least one X.509 certificate that OpenSSL reads.
// Any thread.

#include <cstdint>
#include <string>

namespace Foundation
{
inline constexpr int64_t kMaxAuthorityFileBytes = 4 << 20;

// The number of certificates the file holds; 0 with the reason in error when it holds none
// or cannot be read.
int CountAuthorityCertificates(const std::string& pemFile, std::string& error);
} // namespace Foundation
