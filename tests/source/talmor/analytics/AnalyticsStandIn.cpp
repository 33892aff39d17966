#include "tests/source/talmor/analytics/AnalyticsStandIn.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Thread.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

int64_t FakeDispatcherClock::monotonicMillis()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Now;
}

int64_t FakeDispatcherClock::wallSeconds()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Wall != 0 ? m_Wall : bml::analytics::DispatcherClock::wallSeconds();
}

void FakeDispatcherClock::SetWallSeconds(int64_t seconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Wall = seconds;
}

void FakeDispatcherClock::wait(lang::Signal& wakeUp, int32_t milliseconds)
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
            if (m_Now >= deadline)
                break;
            held = m_Held;
        }
        if (held)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        else if (wakeUp.wait(2))
            break;
    }
}

void FakeDispatcherClock::HoldWakeUps(bool held)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Held = held;
}

void FakeDispatcherClock::Advance(int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Now += milliseconds;
}

bool FakeDispatcherClock::WaitForWaits(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_Waits.size() >= count; });
}

std::vector<int32_t> FakeDispatcherClock::Waits()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Waits;
}

void AnalyticsStandInTest::SetUp()
{
    CloudStandInTest::SetUp();
    device = MakeDevice();
    collector = std::make_unique<CollectorTestService>(*service);
    clock = std::make_shared<FakeDispatcherClock>();
    bml::analytics::setDefaultClock(clock);
}

void AnalyticsStandInTest::TearDown()
{
    device = nullptr;
    collector.reset();
    bml::analytics::setDefaultClock(nullptr);
    CloudStandInTest::TearDown();
}

std::string AnalyticsStandInTest::FileBytes() const
{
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
    std::ofstream(io::getAppDataPath() + "/" + bml::analytics::logfile::kFileName, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bml::analytics::StoredLogs AnalyticsStandInTest::DecodeUpload(const std::string& body)
{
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

std::string AnalyticsStandInTest::DecodeRaw(const std::string& bytes)
{
    const std::string path = MakeTestTempDir("analytics-raw") + "/input.gz";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FILE* process = popen(("( gunzip -c | " ZZ_PROTOC_PATH " --decode_raw ) < '" + path + "'").c_str(), "r");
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
