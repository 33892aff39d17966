#include "tests/tools/DataBuilder/DataBuilderTestEngine.h"

#include "tools/DataBuilder/DefaultDataFolder.h"

#include <gtest/gtest.h>

namespace
{
// The engine's job-scheduler workers must be gone before the memory manager shuts down.
class DataBuilderEngineEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { StopDataBuilderEngine(); }
};
} // namespace

void StartDataBuilderTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ::testing::AddGlobalTestEnvironment(new DataBuilderEngineEnvironment);
    StartDataBuilderEngineWithScripting();
}
