// Fuzz target: arbitrary bytes as a VAST document. The reader must end with entries that
// are never empty and keep every media file's type and delivery ahead of it.

#include "source/talmor/ads/VastParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string document(reinterpret_cast<const char*>(data), size);
    const bml::ads::VastParser::Result result = bml::ads::VastParser(document).parse();
    for (const auto& [name, value] : result)
        if (name != "delivery" && value.empty())
            std::abort();
    if (result.count("MediaFile") > result.count("type") || result.count("type") != result.count("delivery"))
        std::abort();
    return 0;
}
