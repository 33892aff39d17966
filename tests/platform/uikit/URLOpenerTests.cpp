// The desktop opener hands only web and mail addresses to the desktop; the URL recorder:
// addresses go to its file one a line and are never reported opened.

#include "platform/uikit/URLOpener.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Checks what two openers accept and what the recorder leaves behind. The recorder test calls
// OpenURL and reads the file back as raw text, so separators and encoding are compared exactly.
// The desktop test asks only CanOpenURL, with the display state given in the options, so it needs
// no desktop.
TEST(URLFileRecorderTest, AppendsEachAddressOnItsOwnLineWithControlCharactersEncodedAndOpensNothing)
{
    const std::string file = MakeTestTempDir("url-recorder") + "/opened.txt";
    std::filesystem::remove(file);
    UIKit::URLFileRecorder recorder(file);
    EXPECT_FALSE(recorder.CanOpenURL("https://127.0.0.1/a"));
    EXPECT_FALSE(recorder.OpenURL("https://127.0.0.1/a"));
    EXPECT_FALSE(recorder.OpenURL("https://127.0.0.1/b\nhttps://127.0.0.1/c\x7f"));
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second address holds a line feed and a 0x7f, stored as %0A and %7F, so two OpenURL calls
    // give two lines; the CanOpenURL call adds none.
    EXPECT_EQ(text, "https://127.0.0.1/a\nhttps://127.0.0.1/b%0Ahttps://127.0.0.1/c%7F\n");
}

TEST(XdgURLOpenerTest, HandsOnlyWebAndMailAddressesToTheDesktop)
{
    using Options = UIKit::XdgURLOpener::Options;
    const UIKit::XdgURLOpener opener(Options{"xdg-open", Options::Display::kPresent});
    const struct
    {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1/a", true},
        {"HTTPS://127.0.0.1/b", true},
        {"mailto:a@127.0.0.1", true},
        {"file:///etc/passwd", false},
        {"tel:123", false},
        {"myapp://buy", false},
        {"javascript:alert(1)", false},
        {"https://127.0.0.1/\n", false},
        {"/usr/bin/xterm", false},
    };
    // The upper-case HTTPS row needs a scheme match that ignores case; the row ending in a line
    // feed fails despite its allowed scheme.
    for (const auto& c : cases)
        EXPECT_EQ(opener.CanOpenURL(c.url), c.opens) << c.url;
    const UIKit::XdgURLOpener headless(Options{"xdg-open", Options::Display::kAbsent});
    EXPECT_FALSE(headless.CanOpenURL("https://127.0.0.1/a"));
}
