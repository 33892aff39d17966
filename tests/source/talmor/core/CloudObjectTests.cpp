// The cloud object's start-up folders, URL hand-off, application events and console logger.

#include "Basalt/source/io/File.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/PlatformPaths.h"
#include "source/talmor/core/Social.h"
#include "tests/Basalt/source/LogRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Reads the three paths when it is made and puts them back when it goes out of scope, so a test
// that an ASSERT ends early restores them too. It has to be declared before the first path is
// changed.
struct SavedRoots
{
    std::string data = io::getAppDataPath();
    std::string cache = io::getCachePath();
    std::string resource = io::getResourcePath();
    ~SavedRoots()
    {
        io::setAppDataPath(data);
        io::setCachePath(cache);
        io::setResourcePath(resource);
        SetDocumentsPathOverride("");
        SetCachesPathOverride("");
        SetBundlePath("");
    }
};

// The roots are set once per process, so this test relies on no earlier initialize. The Caches
// path gains a trailing slash, while the Documents and bundle paths are taken unchanged. The
// second and third calls log their arguments but leave the roots alone, although the overrides
// have changed by then.
TEST(CloudObject, FirstInitializeSetsTheRootsAndEveryCallLogs)
{
    SavedRoots saved;
    LogRecords records;
    lang::log::addListener(&records);
    SetDocumentsPathOverride("/srv/docs");
    SetCachesPathOverride("/srv/caches");
    SetBundlePath("/srv/bundle");
    bml::Cloud::initialize("Maker", "Game");
    EXPECT_EQ(io::getAppDataPath(), "/srv/docs");
    EXPECT_EQ(io::getCachePath(), "/srv/caches/");
    EXPECT_EQ(io::getResourcePath(), "/srv/bundle");

    SetDocumentsPathOverride("/other/docs");
    SetCachesPathOverride("/other/caches/");
    bml::Cloud::initialize("/abs/path");
    bml::Cloud::initialize();
    EXPECT_EQ(io::getAppDataPath(), "/srv/docs");
    EXPECT_EQ(io::getCachePath(), "/srv/caches/");
    lang::log::removeListener(&records);

    std::vector<std::string> lines;
    // Other code may log during the calls too, so records are picked by function name. The null
    // check comes first because a std::string can't be built from a null pointer.
    for (const auto& record : records.records)
        if (record.function != nullptr && std::string(record.function) == "initDefaultPaths")
        {
            lines.push_back(record.message);
            EXPECT_EQ(record.tag, "");
            EXPECT_EQ(record.level, lang::log::LEVEL_INFO);
        }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "initDefaultPaths - publisherName :Maker, productName :Game, absolutePath :");
    EXPECT_EQ(lines[1], "initDefaultPaths - publisherName :, productName :, absolutePath :/abs/path");
    EXPECT_EQ(lines[2], "initDefaultPaths - publisherName :, productName :, absolutePath :");
    EXPECT_EQ(bml::getDefaultDistributionChannel(), "Apple");
}

// A fresh process, so this first call is the one that sets the roots: a Caches folder that
// ends in "/" gets no second one, and the Documents folder is taken as it stands.
TEST(CloudObjectDeathTest, RootsEndingInASlashAreTakenAsTheyStand)
{
    // In this style the test program is started again for the child process, so state kept for the
    // whole process begins afresh there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against what the child writes to stderr, which is why the paths are
    // printed there. The word "end" fixes the tail of the second path: a doubled slash would no
    // longer match.
    EXPECT_EXIT(
        {
            SetDocumentsPathOverride("/srv/docs/");
            SetCachesPathOverride("/srv/caches/");
            bml::Cloud::initialize(std::string());
            std::fprintf(stderr, "roots %s %s end\n", io::getAppDataPath().c_str(), io::getCachePath().c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "roots /srv/docs/ /srv/caches/ end");
}

// Packs each call into one string. A null data pointer is written as -1, so the 0 that the test
// expects also shows that a data object was passed.
struct RecordingSocial : bml::Social
{
    bool onOpenUrl(const std::string& url, AppLinkData* data, const std::string& source) override
    {
        seen.push_back(url + "|" + source + "|" + std::to_string(data != nullptr ? data->sharingType : -1));
        return true;
    }
    std::vector<std::string> seen;
};

TEST(CloudObject, OpenedUrlReachesTheSocialManagerThenTheEvent)
{
    RecordingSocial social;
    bml::setSocialInstance(&social);
    // Each event entry notes how many calls the social manager had seen by then. "after 1"
    // therefore proves the order, which two separate lists could not.
    std::vector<std::string> order;
    auto link =
        lang::event::listen(bml::Cloud::urlOpenedEvent, [&](const std::string& url)
                            { order.push_back("event " + url + " after " + std::to_string(social.seen.size())); });
    bml::Cloud::onOpenUrl("game://open", "com.example");
    // The registered pointer refers to a local object, so it has to be cleared before the test
    // returns.
    bml::setSocialInstance(nullptr);
    EXPECT_EQ(social.seen, std::vector<std::string>{"game://open|com.example|0"});
    EXPECT_EQ(order, std::vector<std::string>{"event game://open after 1"});
    // Nothing is checked afterwards; the call just has to return.
    bml::Cloud::notifyData("a", "b", {{"k", "v"}});
}

TEST(CloudObject, ApplicationReportsCallTheirOwnEventAtOnce)
{
    // Delivers whatever earlier tests left in the queue, so that it can't be heard below.
    lang::event::process(0.0f);
    std::vector<std::string> heard;
    // The name is captured by value, since the parameter is gone once hear returns. The list is
    // captured by reference and is declared before the links, so it outlives them.
    const auto hear = [&](const char* name) { return [&heard, name] { heard.push_back(name); }; };
    std::vector<lang::Ptr<lang::event::Link>> links = {
        lang::event::listen(bml::Cloud::foregroundEvent, hear("foreground")),
        lang::event::listen(bml::Cloud::backgroundEvent, hear("background")),
        lang::event::listen(bml::Cloud::reservedEvent, hear("third")),
        lang::event::listen(bml::Cloud::textEvent, [&](const std::string& text) { heard.push_back("text " + text); }),
    };
    // The table holds plain function pointers. A lambda without captures converts to one, which
    // lets the call that takes a text stand beside those that take nothing.
    const std::pair<void (*)(), const char*> cases[] = {
        {&bml::Cloud::onForeground, "foreground"},
        {&bml::Cloud::onBackground, "background"},
        {&bml::Cloud::onApplicationEvent, "third"},
        {[] { bml::Cloud::fireTextEvent("hello"); }, "text hello"},
    };
    for (const auto& [report, expected] : cases)
    {
        heard.clear();
        report();
        EXPECT_EQ(heard, std::vector<std::string>{expected}) << "inside the call";
        // Running the queue after the report shows that the event was not queued as well: a second
        // delivery would make the list two entries long.
        lang::event::process(0.0f);
        EXPECT_EQ(heard, std::vector<std::string>{expected}) << "and only then";
    }
}

// Seven services with three callbacks each make 21 answers. An expected answer adds 1 and an
// unexpected one 100, so a single wrong answer pushes the sum past 21 and can't be made up for by
// missing ones. The sum is read right after the loop, so the callbacks must have run by then.
TEST(CloudObject, BuiltInSocialManagerIsLoggedOutOfEveryService)
{
    bml::Social* social = bml::swigSocialInstance();
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social, bml::swigSocialInstance());
    int answers = 0;
    for (int service = 0; service <= 6; ++service)
    {
        const auto s = static_cast<bml::Social::Service>(service);
        EXPECT_FALSE(social->isLoggedIn(s));
        social->login(s, [&](bool ok, const std::string&) { answers += ok ? 100 : 1; });
        social->getUserProfile(s, [&](const bml::Social::GetUserProfileResponse& r)
                               { answers += r.result == 1 ? 100 : 1; });
        social->getFriends({}, s,
                           [&](const bml::Social::GetFriendsResponse& r)
                           { answers += r.result == 2 && r.service == s ? 1 : 100; });
    }
    EXPECT_EQ(answers, 21);
    EXPECT_EQ(bml::Social::serviceToString(5), "Platform");
    // One past the highest service in the loop: an unknown number gives an empty string.
    EXPECT_EQ(bml::Social::serviceToString(7), "");
}

TEST(CloudObject, ConsoleLoggerIsMadeOnceAndRemovedOnce)
{
    bml::Cloud::disableConsoleLog(); // none to remove: nothing happens
    testing::internal::CaptureStdout();
    bml::Cloud::enableConsoleLog();
    bml::Cloud::enableConsoleLog();
    lang::log::log("Tag", __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING, "printed %d", 1);
    // One call undoes both enable calls, as the line logged next must not be printed.
    bml::Cloud::disableConsoleLog();
    lang::log::log("Tag", __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING, "silent");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("(Tag): printed 1\n"), std::string::npos) << out;
    // Looks for a second copy, starting one character after the first. If there is no first copy,
    // npos + 1 wraps to 0 and the search finds nothing again, so only the check above fails.
    EXPECT_EQ(out.find("printed 1", out.find("printed 1") + 1), std::string::npos) << "printed twice: " << out;
    EXPECT_EQ(out.find("silent"), std::string::npos);
}

// The callback is a plain function and the exit handler takes no arguments, so the count is kept
// at file level where both reach it.
int s_LinesDelivered = 0;
void countLine(const char*) { ++s_LinesDelivered; }

// Registered before the log listener exists, so it runs after the listener was destroyed.
void logAtExit()
{
    const int before = s_LinesDelivered;
    lang::log::log("", __FILE__, __func__, __LINE__, lang::log::LEVEL_INFO, "at exit");
    std::fprintf(stderr, "delivered %d before exit, %d at exit\n", before, s_LinesDelivered - before);
}

TEST(CloudObjectDeathTest, TheLogListenerIsDestroyedAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit handlers and the destructors of static objects run in reverse order of registration.
    // The line "running" brings the count to 1 and creates the listener; at exit the listener goes
    // first, then logAtExit logs a line that reaches nobody, so the difference is 0.
    EXPECT_EXIT(
        {
            std::atexit(logAtExit);
            bml::Cloud::setLogCallback(countLine);
            lang::log::log("", __FILE__, __func__, __LINE__, lang::log::LEVEL_INFO, "running");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "delivered 1 before exit, 0 at exit");
}

} // namespace
