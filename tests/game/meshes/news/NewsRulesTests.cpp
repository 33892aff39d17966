// What the news panel accepts of a document without running it: addresses, app links, the
// JSON kit's number kinds, colours and cache names.

#include "game/meshes/news/NewsCache.h"
#include "game/meshes/news/NewsPanel.h"
#include "game/meshes/news/NewsRules.h"
#include "platform/jsonkit/JsonReader.h"
#include "platform/runtime/Strings.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/game/meshes/news/NewsFixtures.h"
#include "tests/managed/engine/RaisedBy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Address and JSON checks call plain functions with no player running, while the colour, cache
// name and app link checks use managed strings and so sit in a fixture that starts one first. Most
// rules answer by value: a refusal text that is empty on acceptance, an address that is empty on
// refusal, or white for a colour of the wrong shape. The link settings are shared by all callers
// and outlive a test, so the test that changes them resets them before and after.
TEST(NewsRules, AddressesMustBeHttpsOrTheCloudBaseOrigin)
{
    const std::string base = "http://127.0.0.1:4100/cloud";
    struct Case
    {
        const char* address;
        bool accepted;
    } cases[] = {
        {"https://127.0.0.1:4443/a.png", true},
        {"HTTPS://127.0.0.1/a.png", true},
        {"http://127.0.0.1:4100/media/a.png", true},
        {"http://127.0.0.1:4101/media/a.png", false},
        {"http://10.0.0.1:4100/a.png", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/a.png", false},
        {"https://user@127.0.0.1/a.png", false},
        {"https://127.0.0.1/a b.png", false},
        {"/relative/a.png", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewsRules::CheckAddress(c.address, base).empty(), c.accepted) << c.address;
    // Without a cloud base only https remains.
    EXPECT_FALSE(NewsRules::CheckAddress("http://127.0.0.1:4100/a.png", "").empty());
    // A file base address never lets local files in.
    EXPECT_FALSE(NewsRules::CheckAddress("file:///tmp/x", "file:///tmp").empty());
}

TEST(JsonKit, IntegralNumbersAreInt32AndOthersDoubles)
{
    // The text opens with a UTF-8 byte order mark, which the parser must skip. The numbers sit on
    // the edges of the rule: 2147483648 is one past the int32 range, and 3.0 and 1e2 are whole but
    // written with a fraction or exponent, so all three become doubles.
    const JsonKit::ParseResult parsed =
        JsonKit::Parse("\xEF\xBB\xBF{\"a\": 3, \"b\": 3.0, \"c\": -2147483648, \"d\": 2147483648, \"e\": 1e2, "
                       "\"f\": \"\\u00e9\\ud83d\\ude00\", \"g\": [true, null]}");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.value.Find("a")->Is(JsonKit::Kind::Int));
    EXPECT_TRUE(parsed.value.Find("b")->Is(JsonKit::Kind::Double));
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    EXPECT_EQ(parsed.value.Find("c")->integer, -2147483647 - 1);
    EXPECT_TRUE(parsed.value.Find("d")->Is(JsonKit::Kind::Double));
    EXPECT_TRUE(parsed.value.Find("e")->Is(JsonKit::Kind::Double));
    // The escape 00e9 becomes two UTF-8 bytes; the surrogates d83d and de00 must be joined into
    // the one code point U+1F600, which takes four.
    EXPECT_EQ(parsed.value.Find("f")->text, "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(parsed.value.Find("g")->items.size(), 2u);
    for (const char* bad : {"{", "{\"a\" 1}", "[1,]", "01x", "\"\x01\"", "{} {}"})
        EXPECT_FALSE(JsonKit::Parse(bad).ok) << bad;
    // The brackets balance, so only a limit on nesting depth can refuse this text.
    EXPECT_FALSE(JsonKit::Parse(std::string(100, '[') + std::string(100, ']')).ok);
}

class NewsValues : public GameTest
{
protected:
    void SetUp() override
    {
        StartGameTestPlayer(&NewsFixtures::RegisterNewsTestScripts);
    }
};

TEST_F(NewsValues, ColoursReadDecimalPairsAndFallBackToWhite)
{
    // The pairs are read as decimal although they look like hex: 99 gives 99/255, about 0.388,
    // where hex would give 153/255, or 0.6.
    const ZozezEngine::Color c = NewsPanel::ParseColor(Managed::NewString("#99000099"));
    EXPECT_NEAR(c.r, 99.0F / 255.0F, 1e-6);
    EXPECT_EQ(c.g, 0.0F);
    EXPECT_EQ(c.b, 0.0F);
    EXPECT_NEAR(c.a, 0.388F, 1e-3);
    for (const char* white : {"99000099", "#990000", "", "#9900009900"})
    {
        const ZozezEngine::Color w = NewsPanel::ParseColor(Managed::NewString(white));
        EXPECT_EQ(w.r + w.g + w.b + w.a, 4.0F) << white;
    }
    // The length and the leading # are right here, so the digits are parsed, and a bad one raises
    // instead of falling back to white.
    EXPECT_NE(RaisedBy([] { NewsPanel::ParseColor(Managed::NewString("#9900a099")); }).find("FormatException"),
              std::string::npos);
    // Nine characters, counted as text and not as bytes: a non-ASCII digit is not a decimal one.
    EXPECT_NE(RaisedBy([] { NewsPanel::ParseColor(Managed::NewString("#990000\u00b99")); }).find("FormatException"),
              std::string::npos);
    // Seven ASCII characters and one that takes two bytes in UTF-8: a byte count would give nine
    // and raise instead of returning white.
    const ZozezEngine::Color e = NewsPanel::ParseColor(Managed::NewString("#990000\u00b9"));
    EXPECT_EQ(e.r + e.g + e.b + e.a, 4.0F) << "eight characters";
}

TEST_F(NewsValues, CacheNamesAreSingleUrlSafeFileNamesThatMapBack)
{
    for (const char* address : {"https://127.0.0.1/a?b=c&d=~~~", "https://127.0.0.1/\xC3\xA9/>>>???", "x"})
    {
        System::String* name = NewsCache::FileNameForUrl(Managed::NewString(address));
        const std::string text = Managed::ToUtf8(name);
        EXPECT_EQ(text.find('/'), std::string::npos) << text;
        EXPECT_EQ(text.find('+'), std::string::npos) << text;
        // The address must be recoverable from the name alone, non-ASCII bytes included, so a
        // one-way hash could not serve as the name.
        EXPECT_EQ(Managed::ToUtf8(NewsCache::UrlForFileName(name)), address);
    }
}
TEST_F(NewsValues, AppLinksTakeSchemeCharactersDigitIdsAndTheAllowList)
{
    NewsRules::ResetSettings();
    struct Case
    {
        const char* scheme;
        const char* variant;
        const char* address;
    } apps[] = {
        {"zozez", "", "zozez://open"},
        {"zozez", "v2", "zozez-v2://open"},
        {"zozez", "v2;rm", ""},
        {"zozez://evil", "", ""},
        {"2zozez", "", ""},
        {"unlisted", "", ""},
        {"", "", ""},
    };
    // A variant is joined to the scheme with a hyphen, as in zozez-v2. An empty address means the
    // link was refused, be it for a character outside the scheme set, a leading digit or a scheme
    // that is not listed.
    for (const Case& c : apps)
        EXPECT_EQ(NewsRules::AppAddress(c.scheme, c.variant), c.address) << c.scheme << " " << c.variant;
    EXPECT_EQ(NewsRules::StorePageAddress("100000001"), "https://apps.apple.com/app/id100000001");
    // The system's version picks the store page's form; refusals stay refusals.
    for (const auto& [system, address] : std::vector<std::pair<int, std::string>>{
             {6, "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewSoftware?id=100000001"},
             {7, "https://apps.apple.com/app/id100000001"}})
    {
        NewsRules::GetSettings().systemMajor = system;
        EXPECT_EQ(NewsRules::StorePageAddress("100000001"), address) << system;
        EXPECT_EQ(NewsRules::StorePageAddress("100000009"), "") << system;
    }
    // Drops the system version set in the loop, so the refusals below run on default settings.
    NewsRules::ResetSettings();
    // This id is all digits, so it is the allow list that refuses it.
    EXPECT_EQ(NewsRules::StorePageAddress("100000009"), "");
    EXPECT_EQ(NewsRules::StorePageAddress("1000 0001"), "");
    EXPECT_EQ(NewsRules::StorePageAddress("-1"), "");
}

} // namespace
