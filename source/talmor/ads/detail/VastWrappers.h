#pragma once
// Resolving a VAST document's wrapper chain for the video view: wrappers are outside
// input, so the chain is followed over https only, at most kMaxWrapperDepth documents
// deep, each fetch with a time-out. Blocking; the view runs it on its worker.

#include <map>
#include <string>

namespace bml::ads::detail
{

inline constexpr int kMaxWrapperDepth = 5;
inline constexpr int kWrapperTimeoutMillis = 10000;

struct VastResult
{
    std::multimap<std::string, std::string> document;
    std::string media;
    std::string clickThrough;
};

// Follows the wrapper chain of a VAST document; throws std::exception on failure.
VastResult resolveVast(const std::string& xml);

} // namespace bml::ads::detail
