#pragma once
// Fixture for the analytics tests against the cloud stand-in: the device's clocks scripted
// by the test (pf::setClockSources while a test runs), the collector, and readers of
// "bml_analog.pb".

#include "Basalt/source/lang/Signal.h"
#include "source/talmor/analytics/EventDispatcher.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/support/CollectorTestService.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Monotonic time stands still until Advance; waits end at their scripted deadline or when
// the signal is set. The wall clock is the real one until SetWallSeconds pins it.
class ScriptedClock : public std::enable_shared_from_this<ScriptedClock>
{
public:
    // Makes this the device's clock until Uninstall.
    void Install();
    static void Uninstall();

    int64_t MonotonicMillis();
    int64_t WallSeconds();
    bool Wait(lang::Signal& wakeUp, int32_t milliseconds);

    void SetWallSeconds(int64_t seconds);
    void Advance(int64_t milliseconds);
    // While held, waits end only at their deadline: wake-ups (queued events, stop) are not
    // heard, so each Advance past a deadline gives exactly one pass.
    void HoldWakeUps(bool held);
    // Until the worker has begun its count-th wait (so every pass before it is done).
    bool WaitForWaits(size_t count, int timeoutMs = 15000);
    std::vector<int32_t> Waits();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int64_t m_Now = 1000000;
    int64_t m_Wall = 0;
    bool m_Held = false;
    std::vector<int32_t> m_Waits;
};

class AnalyticsStandInTest : public CloudStandInTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The stored file's bytes ("" when absent) and its logs.
    std::string FileBytes() const;
    bml::analytics::StoredLogs StoredFile() const;
    void WriteFile(const bml::analytics::StoredLogs& logs) const;
    static bml::analytics::StoredLogs DecodeUpload(const std::string& body);
    static std::vector<std::string> EventNames(const bml::analytics::StoredLogs& logs);
    // The bytes as "gunzip -c" inflates them.
    static std::string Inflated(const std::string& bytes);
    // A text field of number 1 as it stands on the wire: its tag, its length and the text
    // (texts shorter than 128 bytes).
    static std::string FieldOne(const std::string& text);

    lang::Ptr<bml::TalmorDeviceIdentity> device;
    std::unique_ptr<CollectorTestService> collector;
    std::shared_ptr<ScriptedClock> clock;
};
