/*
 * Gives the analytics tests a clock that moves only on demand, plus helpers that read and write
 * the stored log file and decode uploads. Once installed, the scripted clock answers the time and
 * wait calls made through pf, and it records each wait's length. A test waits until the worker has
 * begun a wait, then advances the time past its deadline to let one pass run. A mutex guards the
 * clock's state, which the test and worker threads share.
 */
#include "tests/source/talmor/analytics/AnalyticsStandIn.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/pf/Clock.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

void ScriptedClock::Install()
{
    // The sources hold the clock, so a worker still reading it outlives the fixture's pointer.
    auto self = shared_from_this();
    pf::setClockSources({[self] { return self->MonotonicMillis(); }, [self] { return self->WallSeconds(); },
                         [self](lang::Signal& signal, int32_t milliseconds)
                         { return self->Wait(signal, milliseconds); }});
}

void ScriptedClock::Uninstall()
{
    pf::setClockSources({});
}

int64_t ScriptedClock::MonotonicMillis()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Now;
}

int64_t ScriptedClock::WallSeconds()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Zero means not pinned, so pinning the wall clock to 0 gives the real time.
    return m_Wall != 0 ? m_Wall : static_cast<int64_t>(std::time(nullptr));
}

void ScriptedClock::SetWallSeconds(int64_t seconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Wall = seconds;
}

// Returns false at the deadline and true on a wake-up. The deadline is fixed on entry: a 10000 ms
// wait begun at 1000000 survives Advance(9999) and ends after one more millisecond.
bool ScriptedClock::Wait(lang::Signal& wakeUp, int32_t milliseconds)
{
    int64_t deadline = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Waits.push_back(milliseconds);
        deadline = m_Now + milliseconds;
    }
    m_Changed.notify_all();
    for (;;)
    {
        bool held = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // The deadline is tested before the signal, so a wait of zero or less returns false at
            // once.
            if (m_Now >= deadline)
                return false;
            held = m_Held;
        }
        // Both branches last about 2 ms of real time, because Advance notifies nobody and the new
        // time is only found by polling.
        if (held)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        else if (wakeUp.wait(2))
            return true;
    }
}

void ScriptedClock::HoldWakeUps(bool held)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Held = held;
}

void ScriptedClock::Advance(int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Now += milliseconds;
}

bool ScriptedClock::WaitForWaits(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The count covers every wait since the clock was made, not since the last call; the timeout
    // runs in real time.
    return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_Waits.size() >= count; });
}

std::vector<int32_t> ScriptedClock::Waits()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Waits;
}

void AnalyticsStandInTest::SetUp()
{
    CloudStandInTest::SetUp();
    device = MakeDevice();
    // The collector is built on the service, so the base SetUp must come first and the base
    // TearDown last.
    collector = std::make_unique<CollectorTestService>(*service);
    clock = std::make_shared<ScriptedClock>();
    clock->Install();
}

void AnalyticsStandInTest::TearDown()
{
    device = nullptr;
    collector.reset();
    ScriptedClock::Uninstall();
    CloudStandInTest::TearDown();
}

std::string AnalyticsStandInTest::FileBytes() const
{
    // A missing file leaves the stream failed, which reads as an empty string.
    std::ifstream in(io::getAppDataPath() + "/" + bml::analytics::logfile::kFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bml::analytics::StoredLogs AnalyticsStandInTest::StoredFile() const
{
    bml::analytics::StoredLogs logs;
    EXPECT_TRUE(bml::analytics::parseCompressed(FileBytes(), logs));
    return logs;
}

void AnalyticsStandInTest::WriteFile(const bml::analytics::StoredLogs& logs) const
{
    const std::string bytes = bml::analytics::serializeCompressed(logs);
    // The temporary stream truncates the old file and closes at the end of the statement, so a
    // following read sees all the bytes.
    std::ofstream(io::getAppDataPath() + "/" + bml::analytics::logfile::kFileName, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bml::analytics::StoredLogs AnalyticsStandInTest::DecodeUpload(const std::string& body)
{
    // An upload holds a single log; wrapping it lets EventNames read uploads and stored files
    // alike.
    bml::analytics::EventLog log;
    EXPECT_TRUE(bml::analytics::parseCompressed(body, log));
    bml::analytics::StoredLogs logs;
    *logs.add_logs() = log;
    return logs;
}

std::vector<std::string> AnalyticsStandInTest::EventNames(const bml::analytics::StoredLogs& logs)
{
    std::vector<std::string> names;
    for (const auto& log : logs.logs())
        for (const auto& event : log.events())
            names.push_back(event.name());
    return names;
}

std::string AnalyticsStandInTest::Inflated(const std::string& bytes)
{
    const std::string path = MakeTestTempDir("analytics-raw") + "/input.gz";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FILE* process = popen(("gunzip -c < '" + path + "'").c_str(), "r");
    if (process == nullptr)
        return "popen failed";
    std::string out;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, process)) > 0)
        out.append(buffer, count);
    pclose(process);
    return out;
}

std::string AnalyticsStandInTest::FieldOne(const std::string& text)
{
    EXPECT_LT(text.size(), 128u);
    // 0x0a is field 1 with wire type 2 (1 << 3 | 2). Below 128 the length fits one byte, so
    // "event1" becomes 0x0a, 0x06 and its six letters.
    return std::string(1, '\x0a') + std::string(1, static_cast<char>(text.size())) + text;
}
