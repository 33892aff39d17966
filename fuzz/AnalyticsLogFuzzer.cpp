// Fuzz target: arbitrary bytes as the stored analytics event log. What reads must serialize,
// compress and read back to the same messages; damage only shortens what is read.

#include "source/talmor/analytics/EventLogFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bml::analytics::StoredLogs logs;
    bml::analytics::parseCompressed(bytes, logs);
    const std::string again = bml::analytics::serializeCompressed(logs);
    bml::analytics::StoredLogs back;
    bml::analytics::parseCompressed(again, back);
    if (back.SerializePartialAsString() != logs.SerializePartialAsString())
        std::abort();
    return 0;
}
