// Fuzz target: arbitrary bytes as JSON text read by util::JSON::parse; a value that reads
// is written back, and the writer's text must read again. Refusals of the input arrive as
// util::JSON exceptions and are expected; anything else is a finding.

#include "Basalt/source/util/JSON.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    util::JSON value;
    try
    {
        value.parse(text);
    }
    catch (const util::JSON::JSONException&)
    {
        return 0;
    }
    std::string written;
    try
    {
        written = value.toString();
    }
    catch (const util::JSON::JSONException&)
    {
        return 0; // numbers JSON cannot hold, such as 1e999
    }
    if (value.isNull())
        return 0;
    try
    {
        util::JSON again;
        again.parse(written);
    }
    catch (const util::JSON::JSONException&)
    {
        std::abort();
    }
    return 0;
}
