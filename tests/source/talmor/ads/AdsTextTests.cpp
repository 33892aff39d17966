// The ads module's small readers: whole-number texts, URL queries and texts, MIME types of
// cached files, which ads the renderer and rich-media views take, and the network type from
// routes.

#include "tests/support/ForkedChild.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/AdsUtils.h"
#include "source/talmor/ads/RendererView.h"
#include "source/talmor/ads/RichMediaView.h"

#include "Basalt/source/pf/DeviceInfo.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <optional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The text as a whole must be a number, with leading white space and a sign allowed; otherwise the
// answer is 0. A caller cannot tell "", "1.5" or "12px" from a real "0".
TEST(AdsTextTest, ToIntTakesOnlyWholeNumbers)
{
    // Values beyond int are held at its limits, but the check for trailing characters wins over
    // that: "99999999999" gives INT_MAX while "99999999999x" gives 0.
    const std::pair<const char*, int> cases[] = {
        {"12", 12}, {"12px", 0}, {"", 0},    {" 7", 7},   {"-3", -3},  {"+4", 4},   {"1.5", 0},
        {"2147483647", INT_MAX}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"99999999999x", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(bml::ads::toInt(text), value) << text;
    EXPECT_TRUE(bml::ads::startsWith("talmor://x", "talmor://"));
    EXPECT_FALSE(bml::ads::startsWith("tal", "talmor://"));
}

// The query runs from the '?' to the end of the text and is cut at each '&', then at the '=' of
// each piece.
TEST(AdsTextTest, QueryArgumentsAreSplitButNotDecoded)
{
    using Map = std::map<std::string, std::string>;
    // An '=' with nothing after it keeps the key with an empty value, while a piece without '=' is
    // left out: y stays, z does not.
    EXPECT_EQ(bml::ads::AdsUtils::parseArgsFromURL(std::string("a://b?x=1&y=&z")), Map({{"x", "1"}, {"y", ""}}));
    // Only the first '=' separates key from value, so a value may contain more of them.
    EXPECT_EQ(bml::ads::AdsUtils::parseArgsFromURL(std::string("a://b?b=1=2")), Map({{"b", "1=2"}}));
    // The last of two equal keys wins. The fragment is not cut off, so "#frag" ends up in the
    // value of the final argument.
    EXPECT_EQ(bml::ads::AdsUtils::parseArgsFromURL(std::string("a://b?k=1&k=%20#frag")), Map({{"k", "%20#frag"}}));
    // A '?' with nothing behind it counts as no query at all and gives an empty result, not an
    // empty map.
    EXPECT_FALSE(bml::ads::AdsUtils::parseArgsFromURL(std::string("a://b?")));
    EXPECT_FALSE(bml::ads::AdsUtils::parseArgsFromURL(std::string("a://b")));
    EXPECT_FALSE(bml::ads::AdsUtils::parseArgsFromURL(std::nullopt));
}

// The device is asked once: a tablet stays a tablet for the process.
TEST(AdsTextTest, TheTabletIdiomIsAskedOnceAndKept)
{
    // This is a reference into the shared default presenter, so what the test writes here is what
    // the code under test reads.
    UIKit::DeviceTraits& traits = UIKit::ScreenPresenter::Default().traits;
    const UIKit::DeviceTraits saved = traits;
    // The idiom must already be 1 when this process first asks for it, because the first answer is
    // the one kept.
    traits.idiom = 1;
    EXPECT_TRUE(bml::ads::AdsUtils::interfaceIdiomIsIpad());
    traits.idiom = 0;
    EXPECT_TRUE(bml::ads::AdsUtils::interfaceIdiomIsIpad());
    // Restores the shared traits for later tests; the kept tablet answer is not undone and stays
    // true for the rest of the process.
    traits = saved;
}

// Only the two simulator model names count as a simulator.
TEST(AdsTextTest, OnlyTheSimulatorModelsAreASimulator)
{
    // Static storage lets the captureless lambda read the name, so the source is set once and the
    // loop only changes the text.
    static std::string model;
    pf::setModelSource([] { return model; });
    const std::pair<const char*, bool> cases[] = {
        {"iPhone Simulator", true}, {"iPad Simulator", true}, {"iPhone", false}, {"iPad3,4", false},
        {"iphone simulator", false}, {"x86_64", false}, {"", false}};
    for (const auto& [name, simulator] : cases)
    {
        // The model is read anew at every call, unlike the idiom; a kept answer would make the
        // cases after the second fail.
        model = name;
        EXPECT_EQ(bml::ads::AdsUtils::isSimulator(), simulator) << name;
    }
    // Clears the test's source, which would otherwise go on answering with the last case's empty
    // name.
    pf::setModelSource(nullptr);
}

// A leading slash makes a file URL, a text without a scheme a relative one, and one with a scheme
// an absolute one. Texts that cannot be a URL give an empty result.
TEST(AdsTextTest, TextsBecomeFileAbsoluteOrRelativeUrls)
{
    auto file = bml::ads::AdsUtils::stringToURL(std::string("/data/ad.png"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isFile);
    EXPECT_EQ(file->text, "file:///data/ad.png");
    auto relative = bml::ads::AdsUtils::stringToURL(std::string("ad.png"));
    ASSERT_TRUE(relative);
    EXPECT_TRUE(relative->isRelative);
    auto absolute = bml::ads::AdsUtils::stringToURL(std::string("https://example.com/x?y=1"));
    ASSERT_TRUE(absolute);
    EXPECT_FALSE(absolute->isRelative);
    // A raw space is refused, not escaped on the caller's behalf.
    EXPECT_FALSE(bml::ads::AdsUtils::stringToURL(std::string("has space")));
    // Escapes must be whole: "%" and two hex digits.
    EXPECT_TRUE(bml::ads::AdsUtils::stringToURL(std::string("https://example.com/a%20b%2F")));
    // "%zz" has two characters that are not hex digits; "%4" and "a%" end too early, so the check
    // must also stop at the end of the text.
    for (const char* broken : {"https://example.com/%zz", "https://example.com/%4", "a%"})
        EXPECT_FALSE(bml::ads::AdsUtils::stringToURL(std::string(broken))) << broken;
    EXPECT_FALSE(bml::ads::AdsUtils::stringToURL(std::nullopt));
    // Ads images live in the resources' ads image folder.
    EXPECT_EQ(bml::ads::AdsUtils::pathToImage("ads_skip"), "quillondata/images/ads/ads_skip");
}

// All three keys have to match. An interstitial image is refused here although RichMediaView takes
// it, so the two canShow checks are not interchangeable.
TEST(AdsTextTest, RendererViewTakesOnlyImageAndRichMediaBanners)
{
    using Ad = bml::ads::AdMap;
    EXPECT_TRUE(bml::ads::RendererView::canShow(Ad{{"type", "ad"}, {"adType", "banner"}, {"contentType", "image"}}));
    EXPECT_TRUE(
        bml::ads::RendererView::canShow(Ad{{"type", "ad"}, {"adType", "banner"}, {"contentType", "rich-media"}}));
    EXPECT_FALSE(bml::ads::RendererView::canShow(Ad{{"type", "ad"}, {"adType", "banner"}, {"contentType", "video"}}));
    EXPECT_FALSE(
        bml::ads::RendererView::canShow(Ad{{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "image"}}));
    EXPECT_FALSE(bml::ads::RendererView::canShow(Ad{{"adType", "banner"}, {"contentType", "image"}}));
}

// The rich-media view takes web, markup and image ads of the three placements; any other
// value or a missing key turns the ad away.
TEST(AdsTextTest, RichMediaViewTakesWebMarkupAndImageAdsOfItsPlacements)
{
    using Ad = bml::ads::AdMap;
    // An ad the view accepts. Each refusal below changes or removes just one key of a copy, so a
    // failure points to that key.
    const Ad base{{"type", "ad"}, {"adType", "banner"}, {"contentType", "rich-media"}};
    EXPECT_TRUE(bml::ads::RichMediaView::canShow(base));
    // All nine pairs are accepted: placement and content type are judged independently of each
    // other.
    for (const char* adType : {"banner", "expandable", "interstitial"})
        for (const char* contentType : {"rich-media", "image", "inline-rich-media"})
        {
            Ad ad = base;
            ad["adType"] = adType;
            ad["contentType"] = contentType;
            EXPECT_TRUE(bml::ads::RichMediaView::canShow(ad)) << adType << " " << contentType;
        }
    // "Image" with a capital is refused, so values are compared with regard to case.
    const std::pair<const char*, const char*> refused[] = {
        {"type", "house"}, {"adType", "video"}, {"contentType", "video"}, {"contentType", "Image"}};
    for (const auto& [key, value] : refused)
    {
        Ad ad = base;
        ad[key] = value;
        EXPECT_FALSE(bml::ads::RichMediaView::canShow(ad)) << key << "=" << value;
    }
    for (const char* key : {"type", "adType", "contentType"})
    {
        Ad ad = base;
        ad.erase(key);
        EXPECT_FALSE(bml::ads::RichMediaView::canShow(ad)) << "without " << key;
    }
}

// getNetworkType in a child process whose /proc is a private tmpfs holding the given routing
// table (none: no table at all). Empty when this system refuses a private mount namespace.
std::optional<std::string> networkTypeOver(const std::optional<std::string>& table)
{
    // The work is done in a forked child so that the new namespaces and the covered /proc never
    // touch the test process. The child returns 0 when the type was sent, 3 when private mounts
    // are refused and 4 when the write fell short.
    return RunForkedChild([&](int out) {
        if (unshare(CLONE_NEWNS) != 0)
        {
            // Without the right to, a user namespace of our own grants it.
            const std::string uidMap = "0 " + std::to_string(getuid()) + " 1";
            // Both maps are built before the unshare, since a user namespace without a map reports
            // the overflow id instead of the real one. A map line holds inside id, outside id and
            // count: for group 1000, "0 1000 1" makes it group 0 inside.
            const std::string gidMap = "0 " + std::to_string(getgid()) + " 1";
            // With both flags in one call the kernel creates the user namespace first, so the
            // mount namespace belongs to it and the child may mount there.
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return 3;
            // The kernel refuses an unprivileged write to gid_map until setgroups is denied, so
            // this comes first. Each temporary stream closes at the end of its statement, which
            // keeps the writes in this order.
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << uidMap;
            std::ofstream("/proc/self/gid_map") << gidMap;
        }
        // Making all mounts private first keeps the tmpfs from spreading to the parent namespace
        // where the root is shared. The id maps had to be written earlier, because the tmpfs hides
        // the real /proc/self.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            return 3;
        // An empty text still creates an empty route file; only a missing table leaves out the
        // file and its directory.
        if (table)
        {
            mkdir("/proc/net", 0755);
            // The temporary stream is closed here, so the table is complete before getNetworkType
            // reads it.
            std::ofstream("/proc/net/route") << *table;
        }
        const std::string type = bml::ads::platform::getNetworkType();
        // An empty type writes zero bytes and still counts as sent, which keeps "the function gave
        // nothing" apart from "the child could not set up its mounts".
        const bool sent = write(out, type.data(), type.size()) == static_cast<ssize_t>(type.size());
        return sent ? 0 : 4;
    });
}

TEST(AdsPlatformTest, NetworkTypeComesFromTheDefaultRoute)
{
    // Flags are hexadecimal bits: 0003 is up (1) plus gateway (2), and 0002 is a gateway route
    // that is not up. A default route has the destination 00000000.
    const std::string header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";
    const struct
    {
        // No value means no route file; an empty string means a file without even the header line.
        // Both are expected to give an empty type.
        std::optional<std::string> routes;
        const char* type;
    } cases[] = {
        // No network at all still reads as "wifi"; only a table that cannot be read gives nothing.
        {header, "wifi"},
        {header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", "wifi"},
        {header + "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t0\n", "wifi"},
        {header + "wwan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t0\n", "cellular"},
        {header + "wwan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t0\n", "wifi"}, // a mobile route that is down
        {std::string(), ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases)
    {
        const std::optional<std::string> type = networkTypeOver(c.routes);
        // An empty optional speaks of the test's surroundings, not of the network type, so it
        // skips the test instead of failing it.
        if (!type)
            GTEST_SKIP() << "this system refuses a private mount namespace";
        EXPECT_EQ(*type, c.type) << c.routes.value_or("<no table>");
    }
}

// Pixels are points times scale: 320 by 480 at scale 2 gives 640 by 960, and landscape swaps the
// two.
TEST(AdsScreenTest, PixelsFollowTheInterfaceOrientationOnPortraitBounds)
{
    struct Quiet : UIKit::ApplicationDelegate
    {
    } delegate;
    // Clears any application left by an earlier test in this process, so Create starts from none.
    UIKit::Application::Destroy();
    UIKit::Application* application = UIKit::Application::Create(
        UIKit::HostOptions{.kind = UIKit::HostKind::kHeadless, .screenWidth = 320.0f, .screenHeight = 480.0f,
                           .screenScale = 2.0f},
        &delegate);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(bml::ads::platform::getScreenWidthPixels(), 640);
    EXPECT_EQ(bml::ads::platform::getScreenHeightPixels(), 960);
    // Only the status bar's orientation changes; the host was created with portrait sizes, so the
    // swap has to come from the getters.
    application->SetStatusBarOrientation(UIKit::kOrientationLandscapeRight);
    EXPECT_EQ(bml::ads::platform::getScreenWidthPixels(), 960);
    EXPECT_EQ(bml::ads::platform::getScreenHeightPixels(), 640);
    UIKit::Application::Destroy();
    // Without an application the width is 0, not the last known value.
    EXPECT_EQ(bml::ads::platform::getScreenWidthPixels(), 0);
}

// Ads present over the key window's root controller; a window never made key is passed over.
TEST(AdsScreenTest, AdsPresentOverTheKeyWindowsRootController)
{
    UIKit::Application::Destroy();
    ASSERT_NE(UIKit::Application::Create(UIKit::HostOptions{.kind = UIKit::HostKind::kHeadless}, nullptr), nullptr);
    {
        // The inner scope ends before Destroy, so windows, views and controllers go while the
        // application still exists.
        UIKit::Window hidden;
        UIKit::Window shown;
        UIKit::View hiddenView(hidden.GetBounds());
        UIKit::View shownView(shown.GetBounds());
        UIKit::ViewController hiddenRoot;
        UIKit::ViewController shownRoot;
        hiddenRoot.SetView(&hiddenView);
        shownRoot.SetView(&shownView);
        hidden.SetRootViewController(&hiddenRoot);
        shown.SetRootViewController(&shownRoot);
        // Both windows have a root controller by now, but neither is key, so there is nothing to
        // present over.
        EXPECT_EQ(bml::ads::AdsUtils::getRootViewController(), nullptr);
        shown.MakeKeyAndVisible();
        EXPECT_EQ(bml::ads::AdsUtils::getRootViewController(), &shownRoot);
        EXPECT_EQ(bml::ads::AdsUtils::getCurrentViewController(), &shownRoot);
        // Locals are destroyed in reverse order, controllers before windows. Taking the roots out
        // first keeps a window from pointing at a controller that is gone.
        hidden.SetRootViewController(nullptr);
        shown.SetRootViewController(nullptr);
    }
    UIKit::Application::Destroy();
}

// An alert's window as the key window passes the ads on to the first window; presented
// controllers stack over the root and leave it when dismissed.
TEST(AdsScreenTest, AdsPresentOverWhatTheFirstWindowShowsOnTop)
{
    using bml::ads::AdsUtils;
    UIKit::Application::Destroy();
    ASSERT_NE(UIKit::Application::Create(UIKit::HostOptions{.kind = UIKit::HostKind::kHeadless}, nullptr), nullptr);
    {
        // The order matters: main is created before alert and is therefore the first window, the
        // one the lookup falls back on.
        UIKit::Window main;
        UIKit::Window alert;
        UIKit::View mainView(main.GetBounds());
        UIKit::View alertView(alert.GetBounds());
        // The ad and browser views are given no size here, so the width checked later must come
        // from presenting them.
        UIKit::View adView;
        UIKit::View browserView;
        UIKit::ViewController mainRoot;
        UIKit::ViewController alertRoot;
        UIKit::ViewController ad;
        UIKit::ViewController browser;
        mainRoot.SetView(&mainView);
        alertRoot.SetView(&alertView);
        ad.SetView(&adView);
        browser.SetView(&browserView);
        main.SetRootViewController(&mainRoot);
        alert.SetRootViewController(&alertRoot);
        main.MakeKeyAndVisible();
        alert.MakeKeyAndVisible();
        // At its normal level the window made key last wins, even though it is not the first one.
        EXPECT_EQ(AdsUtils::getRootViewController(), &alertRoot);
        // The level alone changes the answer; alert is still the key window when the lookup turns
        // to main.
        alert.SetWindowLevel(UIKit::kWindowLevelAlert);
        EXPECT_EQ(AdsUtils::getRootViewController(), &mainRoot);

        // No presenter is named: each call presents over the controller on top at that moment, so
        // the ad goes over mainRoot and the browser over the ad.
        AdsUtils::presentViewController(&ad, true);
        AdsUtils::presentViewController(&browser, false);
        // getPresentedViewController goes one step up the stack, while getCurrentViewController
        // follows it to the top.
        EXPECT_EQ(AdsUtils::getPresentedViewController(&mainRoot), &ad);
        EXPECT_EQ(AdsUtils::getCurrentViewController(), &browser);
        EXPECT_EQ(adView.GetSuperview(), &mainView);
        EXPECT_EQ(browserView.GetSuperview(), &adView);
        EXPECT_EQ(browserView.GetFrame().size.width, mainView.GetBounds().size.width);

        // The browser dismisses itself; dismissing the ad's presenter takes the ad away.
        AdsUtils::dismissViewController(&browser, false);
        EXPECT_EQ(AdsUtils::getCurrentViewController(), &ad);
        EXPECT_EQ(browserView.GetSuperview(), nullptr);
        // Puts the browser back, so that the next dismissal has two levels to take down.
        AdsUtils::presentViewController(&browser, false);
        // Dismissing through a presenter removes everything stacked above it, here the ad and the
        // browser, while mainRoot itself stays.
        AdsUtils::dismissViewController(&mainRoot, true);
        EXPECT_EQ(AdsUtils::getCurrentViewController(), &mainRoot);
        EXPECT_EQ(adView.GetSuperview(), nullptr);
        EXPECT_EQ(browserView.GetSuperview(), nullptr);
        // The link from the ad to the browser must be cut too, or the ad would still count the
        // browser as presented over it.
        EXPECT_EQ(AdsUtils::getPresentedViewController(&ad), nullptr);

        main.SetRootViewController(nullptr);
        alert.SetRootViewController(nullptr);
    }
    UIKit::Application::Destroy();
}

} // namespace
