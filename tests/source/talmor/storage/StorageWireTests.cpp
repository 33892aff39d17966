// The storage service's keys, its hash cache files and wire readers: escaping per byte, the
// cache's rules for members it does not own and texts that are no JSON, and the answers the
// parser refuses (always code -2).

#include "source/talmor/storage/Storage.h"
#include "source/talmor/storage/StorageJsonParser.h"
#include "source/talmor/storage/detail/StorageImpl.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/LocalStorage.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Each Impl here is built with a null first argument, and only the scope given second differs, so
// the expected texts depend on scope and key alone.
TEST(StorageKeys, EscapesEveryByteButLettersAndDigitsAndPrefixesPerScope)
{
    // Hexadecimal without leading zeros, the byte widened as a signed number.
    const std::pair<std::string, std::string> cases[] = {
        {"lvl-1", "lvl_2D1"}, {"a_b", "a_5Fb"}, {"a/b c", "a_2Fb_20c"}, {"\n", "_A"},
        {"\x02" "D", "_2D"},  {"-", "_2D"},    {"\xC3", "_FFFFFFC3"},  {"Zz09", "Zz09"},
    };
    // Scope 3 adds no prefix but still escapes, so the table checks the escaping by itself. "_" is
    // the escape sign and is escaped too: "a_b" becomes "a_5Fb". A newline is byte 0x0A and loses
    // its zero, giving "_A".
    const bml::Storage::Impl unprefixed(nullptr, 3);
    for (const auto& [key, escaped] : cases)
        EXPECT_EQ(unprefixed.storageKey(key), escaped) << key;
    // Raw hands the key back as it came, slash and space included.
    EXPECT_EQ(bml::Storage::Impl(nullptr, bml::Storage::Raw).storageKey("a/b c"), "a/b c");
    // The brackets and slashes of the prefix stay as they are; only the caller's part of the key
    // is escaped.
    EXPECT_EQ(bml::Storage::Impl(nullptr, bml::Storage::Client).storageKey("lvl-1"), "[my]/[client]/lvl_2D1");
    EXPECT_EQ(bml::Storage::Impl(nullptr, bml::Storage::DistributionChannel).storageKey("k"),
              "[my]/[client]/[distChannel]/k");
}

// encodeValue and decodeValue must be given the same encoding name, because the encoded text is
// checked here to hold no mark of its own outside the allowed letters.
TEST(StorageValues, EncodesCompressedUnlessPlainAndRefusesWhatDoesNotDecode)
{
    const std::string value = "{\"level\":12,\"stars\":[3,3,2]}";
    // "SDKv1" is the plain encoding: the value passes through unchanged.
    EXPECT_EQ(bml::Storage::Impl::encodeValue(value, "SDKv1"), value);
    // An empty or unknown name is treated like "SDKv2", not refused and not taken as plain.
    for (const char* name : {"SDKv2", "", "other"})
    {
        const std::string encoded = bml::Storage::Impl::encodeValue(value, name);
        // These are the letters of URL-safe base64, with "-" and "_" in place of "+" and "/", and
        // "=" as padding.
        EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_="),
                  std::string::npos);
        EXPECT_EQ(bml::Storage::Impl::decodeValue(encoded, name), value);
    }
    // "!!!" lies outside the alphabet. "AAAA" is valid base64 for three zero bytes, so its refusal
    // has to come from the step after base64.
    for (const char* bad : {"!!!", "AAAA", ""})
    {
        try
        {
            bml::Storage::Impl::decodeValue(bad, "SDKv2");
            // Empty text may either return or throw -2; both pass. For the other two texts,
            // getting here is a failure.
            if (std::string(bad).empty())
                continue;
            ADD_FAILURE() << bad;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_EQ(e.getCode(), -2);
        }
    }
}

TEST(StorageJsonParser, RefusesMalformedAnswersWithCodeMinusTwo)
{
    // The answer must be an array of exactly one element: none and two are refused alike, and a
    // bare object fails on its type before any member is read.
    const std::pair<std::string, std::string> refused[] = {
        {"[]", "StorageJsonParser: Invalid JSON response."},
        {R"([{"hash":"a"},{"hash":"b"}])", "StorageJsonParser: Invalid JSON response."},
        {R"({"hash":"a"})", "Expected type: Array, got: Object"},
        {R"([{"value":"v"}])", "Key \"hash\" not found"},
    };
    // The write's and the read's readers share these refusals.
    const std::pair<const char*, std::function<void(const std::string&)>> readers[] = {
        {"toHash", [](const std::string& text) { bml::StorageJsonParser::toHash(text); }},
        {"toEncoding", [](const std::string& text) { bml::StorageJsonParser::toEncoding(text); }},
        {"toHashAndValue", [](const std::string& text) { bml::StorageJsonParser::toHashAndValue(text); }},
    };
    // Three readers by four texts make twelve pairs; the skip below leaves eleven.
    for (const auto& [name, read] : readers)
        for (const auto& [text, message] : refused)
        {
            if (std::string(name) == "toEncoding" && message.rfind("Key", 0) == 0)
                continue; // a read's encoding is optional
            try
            {
                read(text);
                ADD_FAILURE() << name << " " << text;
            }
            catch (const bml::Exception& e)
            {
                EXPECT_EQ(e.getCode(), -2) << name;
                // The message is looked for inside what(), so text around it does not matter.
                EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << name << " " << e.what();
            }
        }
    EXPECT_THROW(bml::StorageJsonParser::toHashAndValue(R"([{"hash":"h"}])"), bml::Exception) << "a value is required";
    // A missing encoding reads as empty, and so does one that is a number, as the check with 2
    // shows.
    EXPECT_EQ(bml::StorageJsonParser::toEncoding(R"([{"hash":"h","value":"v"}])"), "");
    EXPECT_EQ(bml::StorageJsonParser::toEncoding(R"([{"hash":"h","value":"v","encoding":"SDKv2"}])"), "SDKv2");
    EXPECT_EQ(bml::StorageJsonParser::toEncoding(R"([{"hash":"h","value":"v","encoding":2}])"), "");
    EXPECT_EQ(bml::StorageJsonParser::toHashAndValue(R"([{"hash":"h","value":"v"}])"), std::make_pair(std::string("h"), std::string("v")));
    // Account "a" comes twice with one state each: the first entry wins, so its value is "1" and
    // not "2", and the map holds two accounts.
    const auto values = bml::StorageJsonParser::toAccountValues(
        R"({"result":[{"accountId":"a","states":[{"value":"1","encoding":"SDKv1"}]},{"accountId":"a","states":[{"value":"2"}]},
                      {"accountId":"b","states":[{"value":"3"}]}]})");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at("a").encodedValue, "1");
    EXPECT_EQ(values.at("b").encodingName, "");
    EXPECT_TRUE(bml::StorageJsonParser::toAccountValues(R"({"result":[]})").empty());
    // One account with no state or with two refuses the whole answer, also after a good one.
    for (const char* states : {"[]", R"([{"value":"1"},{"value":"2"}])"})
    {
        // The good account "b" is put first, so the refusal has to come after a value was already
        // read; the caller gets no partial map.
        const std::string text = std::string(R"({"result":[{"accountId":"b","states":[{"value":"3"}]},)") +
                                 R"({"accountId":"a","states":)" + states + "}]}";
        try
        {
            bml::StorageJsonParser::toAccountValues(text);
            ADD_FAILURE() << text;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_EQ(e.getCode(), -2);
            EXPECT_STREQ(e.what(), "StorageJsonParser: Invalid JSON response.") << text;
        }
    }
}

// Only "hashes" belongs to the cache: other members stay, a "hashes" of another type is
// replaced, an entry that is no text reads empty, and a file that is no JSON is left alone.
TEST(StorageHashCache, ChangesOnlyItsOwnMembers)
{
    using Impl = bml::Storage::Impl;
    // The data path is global to the process, so it is kept here and put back at the end for the
    // tests that follow.
    const std::string saved = io::getAppDataPath();
    io::setAppDataPath(MakeTestTempDir("storage-hashes"));
    // Both helpers open a new LocalStorage by name, so the text compared is what was saved and not
    // what an earlier object still holds.
    const auto content = [](const std::string& name) { return bml::LocalStorage(name).getContent(); };
    const auto store = [](const std::string& name, const std::string& text) {
        bml::LocalStorage file(name);
        file.setContent(text);
        file.save();
    };
    const std::string name = "quillon_storage_hashes_acct";

    EXPECT_EQ("", Impl::readCachedHash(name, "k")) << "no file yet";
    // The first write creates both the file and its "hashes" object.
    Impl::writeCachedHash(name, "k", "h1");
    EXPECT_EQ(R"({"hashes":{"k":"h1"}})", content(name));

    store(name, R"({"other":{"x":1},"hashes":{"j":"h0"}})");
    // Adding "k" must keep "j", and writing "j" must replace "h0" without touching "k". After "k"
    // is removed, "j" with "h3" is left.
    Impl::writeCachedHash(name, "k", "h2");
    Impl::writeCachedHash(name, "j", "h3");
    EXPECT_EQ("h2", Impl::readCachedHash(name, "k"));
    Impl::removeCachedHash(name, "k");
    EXPECT_EQ("", Impl::readCachedHash(name, "k"));
    // Members are written in name order: "hashes" now comes before "other", though the stored text
    // had them the other way round.
    EXPECT_EQ(R"({"hashes":{"j":"h3"},"other":{"x":1}})", content(name));

    store(name, R"({"hashes":"old","keep":true})");
    Impl::removeCachedHash(name, "k");
    EXPECT_EQ(R"({"hashes":"old","keep":true})", content(name)) << "nothing to remove";
    // Unlike the removal above, a write needs an object to put "k" in, so the text "old" gives way
    // to it while "keep" stays.
    Impl::writeCachedHash(name, "k", "h4");
    EXPECT_EQ(R"({"hashes":{"k":"h4"},"keep":true})", content(name));

    store(name, R"({"hashes":{"k":5}})");
    EXPECT_EQ("", Impl::readCachedHash(name, "k"));

    store(name, "not json");
    // Neither call throws on the unreadable file. The write is dropped, so the read below finds no
    // "h5".
    Impl::writeCachedHash(name, "k", "h5");
    Impl::removeCachedHash(name, "k");
    EXPECT_EQ("not json", content(name));
    EXPECT_EQ("", Impl::readCachedHash(name, "k"));
    // A failed EXPECT carries on with the test, so this line is still reached after one.
    io::setAppDataPath(saved);
}

} // namespace
