#pragma once
// The order of the name tables (resources, asset bundle containers): bytes compared as
// unsigned over the shorter length, then the shorter string first. No case folding.

#include <algorithm>
#include <cstring>
#include <string>

// Negative, zero or positive as a orders before, with or after b.
inline int CompareStrings(const std::string& a, const std::string& b)
{
    const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (order != 0)
        return order;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace serialize_detail
{
struct ByteStringLess
{
    bool operator()(const std::string& a, const std::string& b) const { return CompareStrings(a, b) < 0; }
};
} // namespace serialize_detail
