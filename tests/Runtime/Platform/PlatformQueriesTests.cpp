// Clock, language, reachability, backup mark, versions, switches and hooks.
#include "Runtime/Platform/AsyncOperationHooks.h"
#include "Runtime/Platform/NetworkReachability.h"
#include "Runtime/Platform/PlatformClock.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/SystemLanguage.h"
#include "Runtime/Files/FileUtilities.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Checks small platform queries against fixed tables or, where the answer depends on the machine,
// against what the operating system reports. The first clock reading and the system language need
// a process that has not asked yet, so they are asked in a freshly started child that passes its
// answer out as an exit code. The hook tests register functions that write to vectors at file
// level, and end by registering null or empty hooks, so later tests have no listener.
TEST(PlatformClock, StartsNearZeroAndGrowsMonotonically)
{
    // A freshly started process, so this is the first call: it reads no more than the
    // monotonic clock moved across the call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call is framed by two readings of the steady clock. If the first call sets the zero
    // point, its result lies between 0 and the time that passed between those readings.
    const auto firstCall = [] {
        const auto before = std::chrono::steady_clock::now();
        const double first = GetTimeSinceStartup();
        const double across = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        return first >= 0.0 && first <= across;
    };
    // The threadsafe style starts the test program again for the child, so no earlier call has
    // started the clock there. Exit code 0 means the check held.
    EXPECT_EXIT(_exit(firstCall() ? 0 : 1), ::testing::ExitedWithCode(0), "");

    // Later calls advance with the monotonic clock.
    const auto before = std::chrono::steady_clock::now();
    const double first = GetTimeSinceStartup();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double second = GetTimeSinceStartup();
    const double across = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    // The sleep lasts at least 20 ms; the limit of 0.019 leaves 1 ms of slack.
    EXPECT_GE(second - first, 0.019);
    // Both readings were taken within the span measured by across, so their difference cannot be
    // larger.
    EXPECT_LE(second - first, across);
    double last = second;
    for (int i = 0; i < 1000; ++i)
    {
        const double now = GetTimeSinceStartup();
        // Equal values are allowed, as two calls can fall within one step of the clock.
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(SystemLanguage, LocaleNamesMapThroughTheLanguageTable)
{
    // What follows the language code is ignored, whether it starts with "-", "_" or ".". Old and
    // new codes share a number (iw and he give 17, in and id give 20), and so do hr and sr with
    // 31. Case counts: "EN" gives 40, the answer for unknown names, as do "C", "POSIX" and the
    // empty text.
    const std::pair<const char*, int> cases[] = {
        {"pt-BR", 28}, {"zh-Hans", 6}, {"zh_CN.UTF-8", 6}, {"iw", 17}, {"he", 17}, {"hr", 31}, {"sr", 31},
        {"in", 20},    {"id", 20},     {"nb", 26},          {"no", 26}, {"en_GB", 10}, {"ga", 40}, {"", 40},
        {"C", 40},     {"C.UTF-8", 40}, {"POSIX", 40},      {"e", 40},  {"EN", 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromLocaleName(c.first), c.second) << c.first;
    EXPECT_EQ(LanguageFromLocaleName(nullptr), 40);
}

TEST(SystemLanguage, TheFirstSetVariableDecides)
{
    // In the three variable fields null means unset, while "" means set but empty.
    struct Case
    {
        const char* language;
        const char* all;
        const char* lang;
        int expected;
    };
    // "de:fr" is a list, and its first entry decides: 15. An empty LANGUAGE is passed over, so
    // LC_ALL decides with 21. With only LANG set the answer is 22, and with nothing set it is 40.
    const Case cases[] = {
        {"de:fr", "it_IT.UTF-8", "en_US.UTF-8", 15},
        {"", "it_IT.UTF-8", "en_US.UTF-8", 21},
        {nullptr, nullptr, "ja_JP.UTF-8", 22},
        {nullptr, nullptr, nullptr, 40},
    };
    for (const Case& c : cases)
    {
        // The answer is cached per process: ask in a freshly started one.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // LC_MESSAGES is removed too, since a value from the test machine could otherwise decide
        // the answer. An exit status carries 8 bits, enough for the language numbers expected
        // here.
        EXPECT_EXIT(
            {
                c.language ? setenv("LANGUAGE", c.language, 1) : unsetenv("LANGUAGE");
                c.all ? setenv("LC_ALL", c.all, 1) : unsetenv("LC_ALL");
                unsetenv("LC_MESSAGES");
                c.lang ? setenv("LANG", c.lang, 1) : unsetenv("LANG");
                _exit(GetSystemLanguage());
            },
            ::testing::ExitedWithCode(c.expected), "");
    }
}

// The column titles of the kernel's IPv4 route table. Alone they have to count as an empty table.
const char kRouteHeader[] = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// The mask column is zero in each line made here, so the destination is what tells the default
// route from the subnet route.
std::string Ipv4Route(const char* iface, const char* destination, const char* flags)
{
    return std::string(iface) + "\t" + destination + "\t0101A8C0\t" + flags + "\t0\t0\t100\t00000000\t0\t0\t0\n";
}

// The IPv6 table is separated by spaces and names the interface last, where the IPv4 table has it
// first. The prefix is a length in hexadecimal.
std::string Ipv6Route(const char* destination, const char* prefix, const char* flags, const char* iface)
{
    return std::string(destination) + " " + prefix + " 00000000000000000000000000000000 00 " +
           "fe800000000000000000000000000001 00000064 00000001 00000000 " + flags + " " + iface + "\n";
}

TEST(NetworkReachability, DefaultRoutesDecideTheAnswer)
{
    const std::string zero6(32, '0');
    // Flags are hexadecimal bits: 1 means the route is up and 2 that it uses a gateway. 0003 is
    // therefore a working default route, while 0002 in downDefault lacks the first bit and does
    // not count.
    const std::string lanDefault = Ipv4Route("eth0", "00000000", "0003");
    const std::string lanSubnet = Ipv4Route("eth0", "0001A8C0", "0001");
    const std::string carrierDefault = Ipv4Route("wwan0", "00000000", "0003");
    const std::string downDefault = Ipv4Route("eth0", "00000000", "0002");
    struct Case
    {
        std::string ipv4;
        std::string ipv6;
        int expected;
    };
    // With both kinds of default route the local network wins, even when the carrier line comes
    // first. A ppp interface counts as carrier. The IPv6 route with prefix 40 has a zero
    // destination but is no default route, as that needs prefix 00. Lines that cannot be parsed
    // are passed over.
    const Case cases[] = {
        {kRouteHeader, "", kNotReachable},
        {"", "", kNotReachable},
        {kRouteHeader + lanSubnet, "", kNotReachable},
        {kRouteHeader + downDefault, "", kNotReachable},
        {kRouteHeader + lanDefault, "", kReachableViaLocalAreaNetwork},
        {kRouteHeader + carrierDefault, "", kReachableViaCarrierDataNetwork},
        {kRouteHeader + carrierDefault + lanDefault, "", kReachableViaLocalAreaNetwork},
        {kRouteHeader + Ipv4Route("ppp0", "00000000", "0001"), "", kReachableViaCarrierDataNetwork},
        // The kernel's unreachable IPv6 default on "lo" is no route.
        {kRouteHeader, Ipv6Route(zero6.c_str(), "00", "00200200", "lo"), kNotReachable},
        {kRouteHeader, Ipv6Route(zero6.c_str(), "00", "00450003", "wlan0"), kReachableViaLocalAreaNetwork},
        {kRouteHeader, Ipv6Route(zero6.c_str(), "40", "00000001", "wlan0"), kNotReachable},
        {"garbage\nmore garbage\n", "short line\n", kNotReachable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReachabilityFromRouteTables(c.ipv4, c.ipv6), c.expected) << c.ipv4 << c.ipv6;
    // The real answer depends on the machine, so only its range is checked. It is kept to show at
    // the end that removing the override brings it back.
    const int live = GetInternetReachability();
    EXPECT_TRUE(live == 0 || live == 1 || live == 2);

    // Tables read from other files, until the override is removed.
    const std::string dir = MakeTestTempDir("routes");
    const std::string carrier = dir + "/route";
    const std::string empty = dir + "/ipv6_route";
    ASSERT_TRUE(WriteBytesToFile((kRouteHeader + carrierDefault).data(), (kRouteHeader + carrierDefault).size(), carrier));
    ASSERT_TRUE(WriteBytesToFile("", 0, empty));
    // The IPv4 table comes first. The empty file stands for a machine without IPv6 routes.
    SetRouteTablesOverride(carrier, empty);
    EXPECT_EQ(kReachableViaCarrierDataNetwork, GetInternetReachability());
    SetRouteTablesOverride(empty, empty);
    EXPECT_EQ(kNotReachable, GetInternetReachability());
    // Empty paths remove the override, unlike paths to empty files, which give a table without
    // routes.
    SetRouteTablesOverride("", "");
    EXPECT_EQ(live, GetInternetReachability());
}

TEST(PlatformQueries, DoNotBackUpMarksExistingFilesOnly)
{
    const std::string dir = MakeTestTempDir("backup");
    const std::string path = dir + "/cached";
    ASSERT_TRUE(WriteBytesToFile("x", 1, path));
    // A missing file gives -1, as does a null path.
    EXPECT_EQ(SetDoNotBackUp((dir + "/missing").c_str()), -1);
    EXPECT_EQ(SetDoNotBackUp(nullptr), -1);
    ASSERT_EQ(SetDoNotBackUp(path.c_str()), 0);

    unsigned char value = 0;
    const ssize_t size = getxattr(path.c_str(), "user.com.apple.MobileBackup", &value, 1);
    // The marking call returned 0 above, so a file system without user attributes is not reported
    // to the caller as a failure. There is then nothing to read back, and the test is skipped.
    if (size < 0 && errno == ENOTSUP)
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
    ASSERT_EQ(size, 1);
    EXPECT_EQ(value, 1);
}

TEST(PlatformQueries, VersionsCompareDigitRunsAsNumbers)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // 7.10 is above 7.9 because 10 is above 9, and 7.01 equals 7.1 because leading zeros do not
    // count. When one version continues where the other ends, the longer is higher. A letter ranks
    // above a digit, and a run of twenty digits still compares correctly, although it does not fit
    // a 64-bit integer.
    const Case cases[] = {
        {"7.1.2", "7.0", 1},  {"7.1.2", "8.0", -1}, {"8.0", "8.0", 0},    {"10.0", "9.0", 1},
        {"7.10", "7.9", 1},   {"7.01", "7.1", 0},   {"7.0", "7.0.1", -1}, {"6.1.0-18-amd64", "6.1", 1},
        {"", "1", -1},        {"a", "1", 1},        {"99999999999999999999", "2", 1},
    };
    for (const Case& c : cases)
    {
        const int result = CompareVersionNumeric(c.a, c.b);
        // Only the sign counts, so the result is reduced to -1, 0 or 1 and the function is free to
        // return other sizes.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(IsVersionInRange("7.1.2", "7.0", "8.0"));
    // The upper bound is not part of the range.
    EXPECT_FALSE(IsVersionInRange("8.0", "7.0", "8.0"));
    EXPECT_FALSE(IsVersionInRange("6.9", "7.0", "8.0"));
    EXPECT_TRUE(IsSystemVersionInRange("0", "999999"));
}

TEST(PlatformQueries, ProcessorCountMatchesTheUsableProcessors)
{
    const int count = GetProcessorCount();
    EXPECT_GE(count, 1);
    // The usable processors can be fewer than the configured ones, for example when the process is
    // limited to some of them, so this is an upper bound and not an equality.
    EXPECT_LE(count, sysconf(_SC_NPROCESSORS_CONF));
}

std::vector<bool> gScreenSleepCalls;

TEST(PlatformQueries, ScreenSleepSwitchReachesTheWindowLayer)
{
    // Expects the state at program start, so a test that changes the switch has to set it back, as
    // this one does at its end.
    EXPECT_TRUE(IsScreenSleepEnabled());
    SetScreenSleepEnabled(false);
    EXPECT_FALSE(IsScreenSleepEnabled());
    // A layer registered later is told the current state at once.
    RegisterScreenSleepHook([](bool enabled) { gScreenSleepCalls.push_back(enabled); });
    SetScreenSleepEnabled(true);
    RegisterScreenSleepHook(nullptr);
    // The false came from registering, when the switch was already off, and the true from the
    // change. Registering null added no third entry.
    EXPECT_EQ(gScreenSleepCalls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(IsScreenSleepEnabled());
}

TEST(PlatformQueries, FontListsForwardTheRegisteredLists)
{
    // With nothing registered the getters return a list that holds only its null end mark, not a
    // null pointer, so a caller can start reading at once.
    EXPECT_EQ(GetPlatformFontFolders()[0], nullptr);
    EXPECT_EQ(GetPlatformFallbackFontNames()[0], nullptr);
    RegisterPlatformFontLists(
        [] {
            // The list is static because the function returns a pointer to it, which has to stay
            // valid after the return.
            static const char* const folders[] = {"/usr/share/fonts", nullptr};
            return static_cast<const char* const*>(folders);
        },
        [] {
            static const char* const names[] = {"DejaVu Sans", "Noto Sans", nullptr};
            return static_cast<const char* const*>(names);
        });
    EXPECT_STREQ(GetPlatformFontFolders()[0], "/usr/share/fonts");
    EXPECT_EQ(GetPlatformFontFolders()[1], nullptr);
    EXPECT_STREQ(GetPlatformFallbackFontNames()[1], "Noto Sans");
    RegisterPlatformFontLists(nullptr, nullptr);
    EXPECT_EQ(GetPlatformFontFolders()[0], nullptr);
}

std::vector<std::string> gOpenedURLs;

TEST(PlatformQueries, URLsGoToTheRegisteredOpenerOnly)
{
    OpenURLInSystem("https://example.invalid/before"); // nobody to open it yet
    RegisterURLOpenerHook([](const char* url) { gOpenedURLs.emplace_back(url); });
    OpenURLInSystem("https://example.invalid/page");
    // Null is stopped before the opener; the hook above would otherwise build a string from a null
    // pointer.
    OpenURLInSystem(nullptr);
    RegisterURLOpenerHook(nullptr);
    OpenURLInSystem("https://example.invalid/after");
    // An address opened while no hook is registered is dropped and not kept for a later one.
    EXPECT_EQ(std::vector<std::string>{"https://example.invalid/page"}, gOpenedURLs);
}

std::vector<std::string> gOperationEvents;

TEST(PlatformQueries, MemoryWarningCompletesTheOutstandingOperationOnce)
{
    AsyncOperationHooks hooks;
    hooks.invokeCompletion = [](AsyncOperation* op) {
        gOperationEvents.push_back("complete " + std::to_string(reinterpret_cast<uintptr_t>(op)));
    };
    hooks.release = [](AsyncOperation* op) {
        gOperationEvents.push_back("release " + std::to_string(reinterpret_cast<uintptr_t>(op)));
    };
    RegisterAsyncOperationHooks(hooks);
    // Starts with the flag down, so that the check below sees the warning raised here.
    ClearMemoryWarning();

    // The numbers 1 and 2 stand in for operations. The hooks only print the pointer value, so no
    // object is needed behind it.
    SetMemoryWarningOperation(reinterpret_cast<AsyncOperation*>(1));
    // Setting a second operation releases the first without completing it, which gives "release
    // 1".
    SetMemoryWarningOperation(reinterpret_cast<AsyncOperation*>(2));
    HandleMemoryWarning();
    // The first warning completed and released operation 2 and let go of it, so this one adds no
    // event, while the flag stays raised.
    HandleMemoryWarning();
    EXPECT_TRUE(IsMemoryWarningRaised());
    EXPECT_EQ(gOperationEvents, (std::vector<std::string>{"release 1", "complete 2", "release 2"}));
    ClearMemoryWarning();
    EXPECT_FALSE(IsMemoryWarningRaised());
    // Empty hooks replace those of this test.
    RegisterAsyncOperationHooks(AsyncOperationHooks());
}

} // namespace
