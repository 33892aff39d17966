// Command-line options, start-up flags, preferences and the copy buffer.
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Prefs.h"
#include "Runtime/Utilities/SystemCopyBuffer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Strings = std::vector<std::string>;

class ArgvTest : public testing::Test
{
protected:
    // The command line is process-wide state; an empty one keeps these options from reaching later
    // tests.
    void TearDown() override { SetupArgv(0, nullptr); }
    void Setup(std::vector<const char*> args)
    {
        // Held in a member so that the pointer array outlives this call and stays valid for the
        // whole test.
        m_Args = std::move(args);
        SetupArgv(static_cast<int>(m_Args.size()), m_Args.data());
    }
    std::vector<const char*> m_Args;
};

TEST_F(ArgvTest, OptionsNobodyAskedAboutAreListedOnceInOrder)
{
    Setup({"-zozez", "-Spin", "30", "--spin", "-5", "-batchmode", "-typo", "-typo", "value"});
    // Whatever starts with a dash counts as an option, so "-5" is listed while "30" and "value"
    // are not. Repeats stay separate entries.
    EXPECT_EQ(GetUnqueriedOptions(), (Strings{"-Spin", "--spin", "-5", "-typo", "-typo"}))
        << "argument 0 is the program; the start-up flags are asked about";
    EXPECT_TRUE(HasArg("Typo"));
    GetFirstValueForArg("spin");
    // One question settles both "-typo" entries, whatever the case of the letters. "--spin"
    // remains, since its name after the first dash is "-spin", not "spin".
    EXPECT_EQ(GetUnqueriedOptions(), (Strings{"--spin", "-5"}));
    // Start-up stores the command line more than once: what was asked is kept.
    Setup({"/bin/zozez", "-typo", "-other"});
    EXPECT_EQ(GetUnqueriedOptions(), Strings{"-other"});
}

TEST_F(ArgvTest, FlagsMatchWholeArgumentIgnoringCase)
{
    struct Case { std::vector<const char*> args; bool batch; bool automated; };
    // The match covers the dash and the whole text, so "-batchmode=1" and a bare "batchmode" leave
    // the flag off.
    const Case cases[] = {
        {{"/bin/zozez", "-BatchMode"}, true, false},
        {{"/bin/zozez", "-batchmode=1"}, false, false},
        {{"/bin/zozez", "batchmode"}, false, false},
        {{"/bin/zozez", "-AUTOMATED"}, false, true},
        {{"-batchmode"}, true, false}, // argument 0 is looked at too
        {{"/bin/zozez", "-automated", "-batchmode"}, true, true},
        {{"/bin/zozez"}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.back());
        Setup(c.args);
        EXPECT_EQ(IsBatchmode(), c.batch);
        EXPECT_EQ(IsAutomated(), c.automated);
        EXPECT_EQ(IsHumanControllingUs(), !c.batch && !c.automated);
    }
}

TEST_F(ArgvTest, ValuesRunToTheNextDashArgument)
{
    Setup({"/bin/zozez", "-fmoddebuglevel", "3", "4", "-x", "5", "-FmodDebugLevel", "9"});
    // The list stops at "-x" and comes from the first occurrence alone; the 9 after the later,
    // differently spelled option is not added.
    EXPECT_EQ(GetValuesForArg(kArgFmodDebugLevel), (Strings{"3", "4"}));
    EXPECT_EQ(GetFirstValueForArg(kArgFmodDebugLevel), "3");
    EXPECT_EQ(GetValuesForArg("x"), (Strings{"5"}));
    EXPECT_TRUE(HasArg("X"));
    EXPECT_FALSE(HasArg("fmodprofiler"));
    EXPECT_TRUE(GetValuesForArg("fmodprofiler").empty());

    Setup({"/bin/zozez", "-fmoddebuglevel", "-x"});
    EXPECT_TRUE(GetValuesForArg(kArgFmodDebugLevel).empty());
    EXPECT_EQ(GetFirstValueForArg(kArgFmodDebugLevel), "");

    Setup({"/bin/zozez", "-offset", "-3", "2"}); // a negative number ends the list
    EXPECT_TRUE(GetValuesForArg("offset").empty());

    // A repeated option: the value after each place, so a bad later one can be seen.
    Setup({"/bin/zozez", "-frames", "10", "-x", "-Frames", "many", "more", "-frames"});
    // Each occurrence gives exactly one entry: "more" is dropped as a second value, and the last
    // "-frames", with nothing after it, gives an empty string that keeps the positions aligned.
    EXPECT_EQ(GetValueOfEachOccurrence("frames"), (Strings{"10", "many", ""}));
    EXPECT_TRUE(GetValueOfEachOccurrence("absent").empty());
}

TEST_F(ArgvTest, MalformedCommandLinesAnswerNothing)
{
    SetupArgv(0, nullptr);
    EXPECT_FALSE(HasArg("batchmode"));
    EXPECT_TRUE(IsHumanControllingUs());

    const char* args[] = {"-batchmode"};
    // A negative count, or a count without an array, is treated as an empty command line.
    SetupArgv(-3, args);
    EXPECT_FALSE(HasArg("batchmode"));
    SetupArgv(5, nullptr);
    EXPECT_FALSE(HasArg("batchmode"));
    EXPECT_TRUE(GetValuesForArg("batchmode").empty());

    Setup({nullptr, "-level", nullptr, "2", "-batchmode", nullptr});
    EXPECT_TRUE(IsBatchmode());
    // Null entries are passed over and do not end a list, so the 2 is still found behind one.
    EXPECT_EQ(GetValuesForArg("level"), (Strings{"2"}));
    EXPECT_TRUE(GetValuesForArg("batchmode").empty()); // option as the last argument
    EXPECT_FALSE(HasArg(nullptr));
    EXPECT_TRUE(GetValuesForArg(nullptr).empty());
    // No lone dash is present here, so the empty name finds nothing, unlike in the last case
    // below.
    EXPECT_EQ(GetFirstValueForArg(""), "");

    Setup({"/bin/zozez", "-", "v"}); // the empty option name
    EXPECT_TRUE(HasArg(""));
    EXPECT_EQ(GetValuesForArg(""), (Strings{"v"}));
}

class PrefsTest : public testing::Test
{
protected:
    void SetUp() override { ClearInProcessPrefs(); }
    void TearDown() override
    {
        // The store functions are process-wide as well; leaving them installed would send the next
        // test's preferences into this map.
        SetPrefsStoreStringFunctions(nullptr, nullptr);
        ClearInProcessPrefs();
        Store().clear();
    }
    static std::map<std::string, std::string>& Store()
    {
        // Lives in a function-local static because the installed functions are plain static ones
        // with no fixture object to reach.
        static std::map<std::string, std::string> store;
        return store;
    }
    static std::string StoreGet(const char* key, const char* defaultValue)
    {
        // The prefix marks what passed through these functions, so a value found under
        // "store:StatsDone" cannot have come from the in-process table.
        auto it = Store().find(std::string("store:") + key);
        return it != Store().end() ? it->second : defaultValue;
    }
    static bool StoreSet(const char* key, const char* value)
    {
        Store()[std::string("store:") + key] = value;
        return true;
    }
};

TEST_F(PrefsTest, BoolPrefsAreExactlyYesAndNo)
{
    EXPECT_TRUE(GetBoolPref("StatsDone", true)); // missing key gives the default
    EXPECT_FALSE(GetBoolPref("StatsDone", false));

    SetBoolPref("StatsDone", true);
    EXPECT_EQ(GetStringPref("StatsDone"), "yes");
    EXPECT_TRUE(GetBoolPref("StatsDone", false));
    SetBoolPref("StatsDone", false);
    EXPECT_EQ(GetStringPref("StatsDone"), "no");
    EXPECT_FALSE(GetBoolPref("StatsDone", true));

    // Near misses count as no answer, so the caller's default comes back. Both defaults are tried,
    // because a single one could agree with a wrongly parsed value.
    for (const char* other : {"Yes", "NO", "1", "", "yes "})
    {
        SCOPED_TRACE(other);
        SetStringPref("flag", other);
        EXPECT_TRUE(GetBoolPref("flag", true));
        EXPECT_FALSE(GetBoolPref("flag", false));
    }
}

TEST_F(PrefsTest, InstalledStoreReplacesTheInProcessTable)
{
    SetStringPref("quality", "local");
    SetPrefsStoreStringFunctions(StoreGet, StoreSet);
    // The installed store hides the in-process value; nothing is copied across.
    EXPECT_EQ(GetStringPref("quality"), "");
    SetBoolPref("StatsDone", true);
    EXPECT_EQ(Store()["store:StatsDone"], "yes");
    EXPECT_TRUE(GetBoolPref("StatsDone", false));

    SetPrefsStoreStringFunctions(nullptr, StoreSet); // an incomplete store falls back
    // The in-process table kept its value all along and is used again unless both functions are
    // given.
    EXPECT_EQ(GetStringPref("quality"), "local");
}

TEST_F(PrefsTest, NullKeysAndValuesDoNotCrash)
{
    LogCapture capture;
    EXPECT_EQ(GetStringPref(nullptr), "");
    SetStringPref(nullptr, "x");
    EXPECT_TRUE(GetBoolPref(nullptr, true));
    SetStringPref("k", nullptr);
    // A null value reads back as an empty string, while the null key above stores nothing and is
    // logged.
    EXPECT_EQ(GetStringPref("k"), "");
    EXPECT_TRUE(capture.Contains("key is null"));
}

TEST(SystemCopyBuffer, StartsEmptyAndKeepsACopy)
{
    EXPECT_EQ(GetSystemCopyBuffer(), "");
    std::string text = "copied";
    SetSystemCopyBuffer(text.c_str());
    // Changing the source afterwards shows that the buffer holds its own copy; a kept pointer
    // would read "Xopied".
    text[0] = 'X';
    EXPECT_EQ(GetSystemCopyBuffer(), "copied");
    // Null empties the buffer, which also restores the state the first check expects if the test
    // is repeated.
    SetSystemCopyBuffer(nullptr);
    EXPECT_EQ(GetSystemCopyBuffer(), "");
}
} // namespace
