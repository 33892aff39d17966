#pragma once
// What the in-process runs against the cloud stand-in share: frames until a condition holds,
// the player's command line kept alive for the run, the services' client settings, and a
// program end that leaves the SDK's workers the process-wide objects they use.

#include "tests/game/GameTestPlayer.h"
#include "Runtime/Utilities/Argv.h"
#include "game/cloud/CloudServices.h"
#include "platform/runtime/Strings.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Present in sanitizer builds only: the leak check that the skipped exit would run.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace CloudGlueRun
{
// Frames of 0.02 s until done() holds; false after the seconds of real time.
inline bool RunUntil(const std::function<bool()>& done, int seconds = 20)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        RunGameFrame(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The SDK's service workers live to the end of the process, and the jobs the tests left
// them (an ad request, a failed login's follow-ups, a save) may still run when the program
// ends; the process-wide objects they read must not be destroyed under them. Once every
// result is written the program ends the way the platform ends an application: without
// running the destructors of static objects. Installed once per test program.
class EndWithoutStaticTeardown : public ::testing::EmptyTestEventListener
{
public:
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override
    {
        RunTestEnvironmentTearDown();
        if (__lsan_do_leak_check != nullptr)
            __lsan_do_leak_check();
        std::fflush(nullptr);
        std::_Exit(unit.Passed() ? 0 : 1);
    }
};

inline bool InstallProgramEnd()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndWithoutStaticTeardown);
    return true;
}

// Settings with the same client id and secret in all six rows (the row's selection is
// tested on its own).
inline CloudServicesSettings* SameClients(const char* id, const char* secret)
{
    auto* settings = Managed::New<CloudServicesSettings>();
    settings->clientIds = Managed::Array<System::String*>::New(6);
    settings->clientSecrets = Managed::Array<System::String*>::New(6);
    for (int i = 0; i < 6; ++i)
    {
        settings->clientIds->Data()[i] = Managed::NewString(id);
        settings->clientSecrets->Data()[i] = Managed::NewString(secret);
    }
    return settings;
}

// The options after the program name, set as the process's command line.
class CommandLine
{
public:
    void Set(std::vector<std::string> options)
    {
        m_Args = std::move(options);
        m_Args.insert(m_Args.begin(), "zozez");
        m_Argv.clear();
        for (const std::string& arg : m_Args)
            m_Argv.push_back(arg.c_str());
        SetupArgv(static_cast<int>(m_Argv.size()), m_Argv.data());
    }

private:
    std::vector<std::string> m_Args;
    std::vector<const char*> m_Argv;
};
} // namespace CloudGlueRun
