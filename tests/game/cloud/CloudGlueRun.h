#pragma once
// What the in-process runs against the cloud stand-in share: frames until a condition holds
// and the player's command line kept alive for the run.

#include "tests/game/GameTestPlayer.h"
#include "Runtime/Utilities/Argv.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace CloudGlueRun
{
// Frames of 0.02 s until done() holds; false after 20 s of real time.
inline bool RunUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        RunGameFrame(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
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
