#pragma once
// The order of the name tables (resources, asset bundle containers): bytes compared as
// unsigned over the shorter length, then the shorter string first. No case folding.

#include <algorithm>
#include <cstring>
#include <string>

namespace serialize_detail
{
struct ByteStringLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};
} // namespace serialize_detail
