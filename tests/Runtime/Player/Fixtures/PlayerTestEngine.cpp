#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"

#include "tools/DataBuilder/DefaultDataFolder.h"

#include <gtest/gtest.h>

namespace
{
// Engine graphics start-up creates the job scheduler; its workers must be gone before
// the test process shuts the memory manager down.
class PlayerTestEngineEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { StopDataBuilderEngine(); }
};
} // namespace

void StartPlayerTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ::testing::AddGlobalTestEnvironment(new PlayerTestEngineEnvironment);
    StartDataBuilderEngine();
}

bool WritePlayerDataFolder(const std::string& folder, const std::vector<std::string>& levels,
                           const std::vector<std::string>& levelFiles)
{
    return WriteDefaultDataFolder(folder, levels, levelFiles);
}
