// Writes the seed corpus of the analytics log fuzz target: logs written by the event log's
// own writer, an empty file, zlib framing, a cut-off stream, and what fuzzing found (a cut
// event holding part of a field, which read back differently).
// Usage: make_analytics_log_seeds <output folder>

#include "fuzz/SeedFolder.h"
#include "platform/foundation/Gzip.h"
#include "source/talmor/analytics/EventLogFormat.h"

#include <string>

using SeedFolder::Save;

int main(int argc, char** argv)
{
    const std::string folder = SeedFolder::FromArguments(argc, argv, "make_analytics_log_seeds");
    if (folder.empty())
        return 2;
    bml::analytics::StoredLogs logs;
    for (int l = 0; l < 3; ++l)
    {
        auto* log = logs.add_logs();
        log->set_accesstoken(l == 0 ? "" : "identity-" + std::to_string(l));
        for (int e = 0; e < 4; ++e)
        {
            lang::analytics::Event event;
            event.name = "session_started";
            event.time = 1445000000000 + e;
            event.parameters["session_id"] = std::to_string(e);
            bml::analytics::toEventMessage(event, 0, *log->add_events());
        }
    }
    const std::string stream = bml::analytics::serializeCompressed(logs);
    Save(folder, "logs", stream);
    Save(folder, "empty", "");
    Save(folder, "cut", stream.substr(0, stream.size() / 2));
    Save(folder, "plain", logs.SerializeAsString());
    const std::string event("\x0a\x01n\x12\x01t\x1a\x06\x0a\x01k\x12\x01v", 14);
    Save(folder, "crash-partial-event",
         Foundation::GzipCompress(std::string("\x0a\x25\x0a\x03tok\x12\x0e", 9) + event +
                                      std::string("\x12\x0e\x0a\x01n\x8a\x12\x01t\x1a\x06\x0a\x01k\xd3", 15),
                                  9));
    return 0;
}
