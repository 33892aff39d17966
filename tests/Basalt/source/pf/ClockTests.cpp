// The device's clocks: the system's answers, and sources that replace some of them while
// the others keep answering from the system.

#include "Basalt/source/lang/Signal.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/pf/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{

class ClockTest : public testing::Test
{
protected:
    void TearDown() override { pf::setClockSources({}); }
};

TEST_F(ClockTest, TheSystemAnswersWithoutSources)
{
    // Read after the system's own clocks, each answers at least what they answered.
    const int64_t before = static_cast<int64_t>(lang::monotonicTimeMillis());
    EXPECT_GE(pf::monotonicMillis(), before);
    const int64_t wallBefore = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(pf::wallClockSeconds(), wallBefore);

    lang::Signal signal;
    EXPECT_FALSE(pf::waitForSignal(signal, 1));
    EXPECT_FALSE(pf::waitForSignal(signal, -5)); // a negative wait returns at once
    signal.set();
    EXPECT_TRUE(pf::waitForSignal(signal, 60000));
}

TEST_F(ClockTest, SourcesReplaceTheirClockAndAnEmptySetRestoresTheSystem)
{
    int32_t asked = 0;
    pf::ClockSources sources;
    sources.monotonicMillis = [] { return int64_t{42}; };
    sources.waitForSignal = [&asked](lang::Signal&, int32_t milliseconds)
    {
        asked = milliseconds;
        return true;
    };
    pf::setClockSources(sources);
    EXPECT_EQ(pf::monotonicMillis(), 42);
    lang::Signal signal;
    EXPECT_TRUE(pf::waitForSignal(signal, 10000)); // never set: the source answered
    EXPECT_EQ(asked, 10000);
    // No wall-clock source: the system's.
    const int64_t wallBefore = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(pf::wallClockSeconds(), wallBefore);

    sources = {};
    sources.wallClockSeconds = [] { return int64_t{1700000000}; };
    pf::setClockSources(sources);
    EXPECT_EQ(pf::wallClockSeconds(), 1700000000);
    EXPECT_NE(pf::monotonicMillis(), 42);

    pf::setClockSources({});
    EXPECT_NE(pf::wallClockSeconds(), 1700000000);
    EXPECT_FALSE(pf::waitForSignal(signal, 1));
}

} // namespace
