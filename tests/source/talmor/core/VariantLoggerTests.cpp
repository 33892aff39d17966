// Variants, version texts, value conversions, and the log lines handed to the callback.

#include "source/talmor/core/BasaltLogger.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/Variant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{

TEST(Variant, HoldsOneTypeAndRefusesTheOthers)
{
    const bml::Variant none;
    EXPECT_EQ(none.getType(), bml::Variant::Invalid);
    EXPECT_THROW(none.getString(), bml::Exception);

    const bml::Variant minusOne(int32_t(-1));
    EXPECT_EQ(minusOne.getType(), bml::Variant::Integer);
    EXPECT_EQ(minusOne.getInt64(), -1);
    const bml::Variant wide(-(1LL << 40));
    EXPECT_EQ(wide.getType(), bml::Variant::TypeInt64);
    EXPECT_EQ(wide.getInt64(), -(int64_t(1) << 40));
    EXPECT_EQ(bml::Variant(0.5).getDouble(), 0.5);
    EXPECT_EQ(bml::Variant("text").getString(), "text");
    EXPECT_TRUE(bml::Variant(true).getBool());
    for (const int32_t value : {0, 1})
    {
        try
        {
            bml::Variant(value).getBool();
            ADD_FAILURE() << value;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(e.what(), "Invalid type for Variant");
            EXPECT_EQ(e.getCode(), -1);
        }
    }
    // Every getter refuses the other types, and the refused variant keeps its value.
    const bml::Variant text("1");
    EXPECT_THROW(text.getBool(), bml::Exception);
    EXPECT_THROW(text.getInt64(), bml::Exception);
    EXPECT_THROW(text.getDouble(), bml::Exception);
    EXPECT_THROW(bml::Variant(true).getString(), bml::Exception);
    EXPECT_THROW(bml::Variant(1.0).getInt64(), bml::Exception);
    EXPECT_THROW(minusOne.getDouble(), bml::Exception);
    EXPECT_EQ(text.getString(), "1");
    EXPECT_EQ(minusOne.getInt64(), -1);
}

TEST(ValueConversions, VersionsIntegersBoolsAndTheStandardUtcOffset)
{
    EXPECT_EQ(bml::basaltVersion.getText(), "1.4.38.0");
    EXPECT_EQ(bml::sdkVersion.getText(), "2.4.1.0");
    EXPECT_EQ(bml::toString(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(bml::toString(true), "true");
    EXPECT_EQ(bml::toString(false), "false");

    const char* saved = std::getenv("TZ");
    const std::string previous = saved != nullptr ? saved : "";
    // One northern and one southern zone with daylight saving: whatever the date, at least
    // one of them is in its summer time, so the hour taken out is always checked.
    const std::pair<const char*, const char*> zones[] = {{"UTC", "0"},
                                                         {"EST5EDT,M3.2.0,M11.1.0", "-18000"},
                                                         {"CET-1CEST,M3.5.0,M10.5.0/3", "3600"},
                                                         {"AEST-10AEDT,M10.1.0,M4.1.0/3", "36000"}};
    for (const auto& [zone, offset] : zones)
    {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(bml::getUtcOffset(), offset) << zone;
    }
    if (saved != nullptr)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

std::vector<std::string>& loggedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

const char*& lastBuffer()
{
    static const char* buffer = nullptr;
    return buffer;
}

void keepLine(const char* line)
{
    loggedLines().push_back(line);
    lastBuffer() = line;
}

TEST(BasaltLogger, FormatsEachRecordAsOneLineAndGrowsOnlyWhenNeeded)
{
    bml::BasaltLogger logger;
    lang::log::removeListener(&logger); // fed by hand below
    bml::Cloud::setLogCallback(keepLine);
    loggedLines().clear();
    lang::log::Record record;
    record.file = "f.cpp";
    record.level = 2;
    record.tag = "T";
    record.message = "M";
    logger.onLog(record);
    record.tag = "";
    logger.onLog(record);
    record.file = nullptr;
    logger.onLog(record);
    record.file = "f.cpp";
    record.level = 9;
    logger.onLog(record);
    const std::vector<std::string> expected{"[WARNING] (T): M\n", "[WARNING]: M\n", "M\n", "[UNKNOWN]: M\n"};
    std::vector<std::string> got(loggedLines().end() - 4, loggedLines().end());
    EXPECT_EQ(got, expected);

    record.file = nullptr;
    record.message = std::string(1000, 'x');
    logger.onLog(record);
    EXPECT_EQ(loggedLines().back(), std::string(1000, 'x') + "\n"); // the buffer grew to the whole line
    const char* grown = lastBuffer();
    record.message = "short";
    logger.onLog(record);
    EXPECT_EQ(loggedLines().back(), "short\n");
    EXPECT_EQ(lastBuffer(), grown) << "a shorter line reuses the larger buffer";

    bml::Cloud::setLogCallback(nullptr);
    const size_t before = loggedLines().size();
    logger.onLog(record);
    EXPECT_EQ(loggedLines().size(), before);

    // The process's own listener: silent while the callback is null, heard again once one is set.
    lang::log::log("T", __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING, "unheard");
    EXPECT_EQ(loggedLines().size(), before);
    bml::Cloud::setLogCallback(keepLine);
    lang::log::log("T", __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING, "heard");
    bml::Cloud::setLogCallback(nullptr);
    ASSERT_EQ(loggedLines().size(), before + 1);
    EXPECT_EQ(loggedLines().back(), "[WARNING] (T): heard\n");
}

// Records logged from several threads at once: each line arrives whole, and the callback is
// never entered by two of them at the same time.
std::atomic<int> s_Inside{0};
std::atomic<bool> s_Overlapped{false};
std::atomic<bool> s_Torn{false};
std::atomic<int> s_Heard{0};

void slowLine(const char* line)
{
    if (s_Inside.fetch_add(1) != 0)
        s_Overlapped = true;
    const std::string text = line;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    // Lines of other records (none are expected) are not counted; a torn one of ours lowers
    // the count as well.
    if (text != line)
        s_Torn = true;
    else if (text.rfind("[INFO] (T): line ", 0) == 0 && text.back() == '\n')
        ++s_Heard;
    s_Inside.fetch_sub(1);
}

TEST(BasaltLogger, LinesFromSeveralThreadsArriveWholeAndOneAtATime)
{
    s_Overlapped = false;
    s_Torn = false;
    s_Heard = 0;
    bml::Cloud::setLogCallback(slowLine);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
            {
                // Lengths differ from record to record, so the shared buffer is grown meanwhile.
                const std::string filler(static_cast<size_t>((t * 100 + i) % 700), static_cast<char>('a' + t));
                lang::log::log("T", __FILE__, __func__, __LINE__, lang::log::LEVEL_INFO, "line %d %s", i,
                               filler.c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    bml::Cloud::setLogCallback(nullptr);
    EXPECT_FALSE(s_Overlapped);
    EXPECT_FALSE(s_Torn);
    EXPECT_EQ(s_Heard, 400);
}

} // namespace
