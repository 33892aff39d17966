// Writes the seed corpus of the analytics log fuzz target: logs written by the event log's
// own writer, an empty file, zlib framing and a cut-off stream.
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
    return 0;
}
