// The parse entry on damaged and hostile input: byte-order marks, truncation, random
// mutation, encodings, deep nesting, allocation failure, the main-thread rule and logging.
#include "Runtime/Shaders/ShaderLang/ParserProgram.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangNameRegistries.h"
#include "tests/Runtime/Shaders/ShaderLang/ShaderTextFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <new>
#include <random>
#include <string>
#include <thread>

namespace
{
using namespace ShaderLang;
using ShaderLangTest::DescribeErrors;
using ShaderLangTest::Parse;
using ShaderLangTest::ParseOutcome;

// The tests below cut, mutate and prefix this text, so it has to parse without errors as it
// stands. It touches properties, tags, blend and stencil state, a sub-program for the tested API,
// a texture stage and a fallback, which gives random edits many grammar rules to hit.
const char* const kValidShader = R"(Shader "Robust/Valid" {
Properties {
  _Color ("Color", Color) = (1, 1, 1, 1)
  _MainTex ("Base", 2D) = "white" { }
}
SubShader {
  Tags { "Queue" = "Transparent" }
  Pass {
    Name "Main"
    Blend SrcAlpha OneMinusSrcAlpha
    Stencil { Ref 1 Comp Always Pass Replace }
    Program "vp" { SubProgram "gles " { Keywords { "A" } Bind "vertex" Vertex Vector 0 [_Color] "!!GLES void main() {}" } }
    SetTexture [_MainTex] { Combine Texture * Primary }
  }
}
Fallback Off
})";

class ShaderLangRobustnessTest : public ::testing::Test
{
protected:
    // Fills the registry slot before each test body and clears it afterwards. The maps behind it
    // are static, so tag ids handed out in one test persist into the next.
    ShaderLangTest::ScopedNameRegistries m_Registries;
};

TEST_F(ShaderLangRobustnessTest, ByteOrderMarkIsSkipped)
{
    const ParseOutcome plain = Parse(kValidShader);
    ASSERT_NE(nullptr, plain.shader) << DescribeErrors(plain.errors);
    const ParseOutcome marked = Parse(std::string("\xEF\xBB\xBF") + kValidShader);
    ASSERT_NE(nullptr, marked.shader) << DescribeErrors(marked.errors);
    EXPECT_EQ(plain.shader->name, marked.shader->name);
    EXPECT_TRUE(marked.errors.Empty());

    const ParseOutcome onlyMark = Parse("\xEF\xBB\xBF");
    EXPECT_EQ(nullptr, onlyMark.shader);
    EXPECT_EQ("E:Parse error: syntax error@1", DescribeErrors(onlyMark.errors));
    // Two bytes of a mark are not a mark, and not UTF-8 either.
    const ParseOutcome partial = Parse("\xEF\xBB");
    EXPECT_EQ(nullptr, partial.shader);
    EXPECT_EQ("E:Parse error: shader text is not valid UTF-8@1", DescribeErrors(partial.errors));
}

TEST_F(ShaderLangRobustnessTest, EveryTruncationFailsWithAnError)
{
    const std::string text = kValidShader;
    // Length up to and including the brace that closes the shader. The loop stops one short of it,
    // so each prefix, from the empty one on, lacks at least that brace and must be refused.
    const size_t complete = text.rfind('}') + 1;
    LogCapture quiet;
    for (size_t length = 0; length < complete; ++length)
    {
        ShaderErrors errors;
        // The byte at text[length] is the rest of the shader, not a terminator, so the parser has
        // to stop by the length it is given.
        auto shader = ParseShaderText(text.data(), length, ShaderLangTest::kApiGLES, errors);
        EXPECT_EQ(nullptr, shader) << "length " << length;
        EXPECT_TRUE(errors.HasErrors()) << "length " << length;
    }
}

TEST_F(ShaderLangRobustnessTest, RandomMutationsNeverCrashAndFailuresAreReported)
{
    const std::string original = kValidShader;
    // The fixed seed gives the same number sequence on each run, so a failing round can be
    // replayed with the same build.
    std::mt19937 random(20240611u);
    // Quotes, brackets, comment and directive starts, line ends, a zero byte and two bytes that
    // break UTF-8. The array has no terminator, so sizeof is exactly its 18 entries and the zero
    // byte is drawn on purpose.
    const char interesting[] = {'{',  '}', '"', '[', ']', '/', '*', '#',    '\n',
                                '\r', '-', '.', ',', '(', ')', 0,   '\x80', '\xFF'};
    LogCapture quiet; // thousands of parse errors are logged
    int failures = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::string text = original;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            // The remainder needs a non-empty text; the refill at the end of the loop body keeps
            // that true for the next edit.
            const size_t at = random() % text.size();
            switch (random() % 4)
            {
            case 0:
                text[at] = interesting[random() % sizeof(interesting)];
                break;
            case 1:
                // Removes 1 to 8 bytes; erase cuts the count at the end of the text, so a position
                // near the end needs no check.
                text.erase(at, 1 + random() % 8);
                break;
            case 2:
                text.insert(at, 1, interesting[random() % sizeof(interesting)]);
                break;
            default:
                // Repeats a piece of 0 to 39 bytes from elsewhere in the text, which yields
                // doubled keywords and unbalanced braces. substr makes its own copy before the
                // text is changed.
                text.insert(at, text.substr(random() % text.size(), random() % 40));
                break;
            }
            if (text.empty())
                text = "}";
        }
        ShaderErrors errors;
        auto shader = ParseShaderText(text.data(), text.size(), ShaderLangTest::kApiGLES, errors);
        if (shader == nullptr)
        {
            ++failures;
            // A mutated text may still be valid, for instance when only a name changed, so success
            // is accepted; a null shader without an error is not.
            ASSERT_TRUE(errors.HasErrors()) << "a refused text must say why: " << text;
        }
    }
    // Without this the loop would also pass if the parser accepted all the mutated texts.
    EXPECT_GT(failures, 0);
}

TEST_F(ShaderLangRobustnessTest, EncodingProblemsAreParseErrors)
{
    struct Case
    {
        std::string text;
        const char* errors;
    };
    const std::string valid = "Shader \"S\" { }";
    const Case cases[] = {
        {valid + "\xFF", "E:Parse error: shader text is not valid UTF-8@1"},
        {"Shader \"S\xC3\x28\" { }", "E:Parse error: shader text is not valid UTF-8@1"},
        {"Shader \"S\" {\n\xED\xA0\x80 }", "E:Parse error: shader text is not valid UTF-8@2"},
        {"Shader \"S\" {\n\xC0\xAF }", "E:Parse error: shader text is not valid UTF-8@2"},
        {"Shader \"S\" {\r\n" + std::string(100, ' ') + "\r\r\xF4\x90\x80\x80 }",
         "E:Parse error: shader text is not valid UTF-8@4"},
        {valid + std::string("\0junk", 5), "E:Parse error: zero byte inside the shader text@1"},
        // Well-formed UTF-8 outside a string is no token of the language.
        {valid + "\xC3\xA9", "E:Parse error: syntax error@1"},
    };
    for (const Case& c : cases)
    {
        const ParseOutcome outcome = Parse(c.text);
        EXPECT_EQ(nullptr, outcome.shader) << c.errors;
        EXPECT_EQ(c.errors, DescribeErrors(outcome.errors));
    }
    // UTF-8 inside strings and comments is fine, and zero bytes that only pad the end are cut.
    const ParseOutcome accented = Parse("Shader \"Caf\xC3\xA9\" { /* \xE2\x82\xAC */ }" + std::string("\0\0", 2));
    ASSERT_NE(nullptr, accented.shader) << DescribeErrors(accented.errors);
    EXPECT_EQ("Caf\xC3\xA9", accented.shader->name);
}

TEST_F(ShaderLangRobustnessTest, DeepNestingIsRefusedWithMemoryExhausted)
{
    // All the Category blocks share the second line, so a failure at whatever depth is reported
    // there.
    auto nested = [](int depth)
    {
        std::string text = "Shader \"Deep\" {\n";
        for (int i = 0; i < depth; ++i)
            text += "Category { ";
        text += "SubShader { Pass { } }";
        for (int i = 0; i < depth; ++i)
            text += " }";
        return text + "\n}";
    };
    // 200 levels must still parse, and 5000 must not, so the limit may move between these two. The
    // single SubShader shows that categories add no entries of their own.
    const ParseOutcome shallow = Parse(nested(200));
    ASSERT_NE(nullptr, shallow.shader) << DescribeErrors(shallow.errors);
    EXPECT_EQ(1u, shallow.shader->subShaders.size());

    LogCapture quiet;
    const ParseOutcome deep = Parse(nested(5000));
    EXPECT_EQ(nullptr, deep.shader);
    EXPECT_EQ("E:Parse error: memory exhausted@2", DescribeErrors(deep.errors));

    // The failed parse left no scope behind: the next one starts from the defaults.
    const ParseOutcome after = Parse("Shader \"After\" { SubShader { Pass { } } }");
    ASSERT_NE(nullptr, after.shader);
    // The cast relies on the text holding a plain Pass; UsePass entries are kept in the same list.
    const auto& pass = static_cast<const ParserPass&>(*after.shader->subShaders[0]->passes[0]);
    EXPECT_EQ(1.0f, pass.zWrite.value);
    EXPECT_TRUE(pass.name.empty());
}

TEST_F(ShaderLangRobustnessTest, StateOfAFailedParseDoesNotLeakIntoTheNext)
{
    LogCapture quiet;
    // The text ends inside Program, Pass, SubShader and Category, after ZWrite Off and a name were
    // set, so several scopes are open when the parse fails.
    const ParseOutcome failed =
        Parse("Shader \"F\" { Category { ZWrite Off Name \"x\" SubShader { Pass { Program \"vp\" { } ");
    EXPECT_EQ(nullptr, failed.shader);
    const ParseOutcome next = Parse("Shader \"N\" { SubShader { Pass { } } }");
    ASSERT_NE(nullptr, next.shader);
    const auto& pass = static_cast<const ParserPass&>(*next.shader->subShaders[0]->passes[0]);
    EXPECT_EQ(1.0f, pass.zWrite.value);
    EXPECT_TRUE(pass.name.empty());
    // Index 1 is the slot that a "vp" program fills, so the program opened by the failed parse
    // would show up here.
    EXPECT_EQ(nullptr, pass.programs[1]);
}

TEST_F(ShaderLangRobustnessTest, NamesOfAnyLength)
{
    const std::string longName(300000, 'N');
    const std::string longText(200000, 'p');
    const ParseOutcome outcome = Parse("Shader \"" + longName + "\" { SubShader { Pass { Name \"" + longName +
                                       "\" Program \"vp\" { SubProgram { \"" + longText + "\" } } } UsePass \"" +
                                       longName + "/" + longName + "\" } Fallback \"" + longName + "\" }");
    ASSERT_NE(nullptr, outcome.shader) << DescribeErrors(outcome.errors);
    EXPECT_EQ(longName, outcome.shader->name);
    EXPECT_EQ(longName, outcome.shader->fallback);
    const auto& pass = static_cast<const ParserPass&>(*outcome.shader->subShaders[0]->passes[0]);
    EXPECT_EQ(longName, pass.name);
    EXPECT_EQ(longText, pass.programs[1]->subPrograms[0]->text);
    // The UsePass entry follows the Pass in source order and keeps the whole reference, slash
    // included.
    EXPECT_EQ(longName + "/" + longName, outcome.shader->subShaders[0]->passes[1]->name);
}

// The list keeps the problems with their lines; the player prints none of them.
TEST_F(ShaderLangRobustnessTest, ErrorsStayInTheListUnprinted)
{
    LogCapture capture;
    const ParseOutcome outcome = Parse("Shader \"Quiet\" {\nSubShader {\n}\n}");
    EXPECT_EQ(nullptr, outcome.shader);
    EXPECT_EQ("E:Parse error: syntax error@3", DescribeErrors(outcome.errors));
    EXPECT_FALSE(capture.Contains("syntax error"));
    EXPECT_FALSE(capture.Contains("Quiet"));
}

TEST_F(ShaderLangRobustnessTest, OutOfMemoryDuringTheParseIsAnError)
{
    static const ShaderLangNameRegistries throwing = {
        [](const char*) -> int { throw std::bad_alloc(); },
        [](const char*) -> int { return 0; },
    };
    SetShaderLangNameRegistries(&throwing);
    LogCapture quiet;
    const ParseOutcome outcome = Parse("Shader \"OOM\" {\nSubShader { Tags { \"A\" = \"B\" } Pass { } } }");
    // Puts the working registries back before the checks. Its destructor then clears the slot, so
    // the throwing table is not left installed for later tests.
    ShaderLangTest::ScopedNameRegistries restore;
    EXPECT_EQ(nullptr, outcome.shader);
    EXPECT_EQ("E:Parse error: memory exhausted@2", DescribeErrors(outcome.errors));
}

TEST_F(ShaderLangRobustnessTest, ParsingOffTheMainThreadIsRefused)
{
    LogCapture capture;
    ParseOutcome outcome;
    // The worker writes outcome and the test reads it only after join, which orders the two
    // accesses without a lock.
    std::thread worker([&] { outcome = Parse(kValidShader); });
    worker.join();
    EXPECT_EQ(nullptr, outcome.shader);
    // The refusal belongs to no place in the text, so its line is -1.
    EXPECT_EQ("E:Parse error: shaders are parsed on the main thread only@-1", DescribeErrors(outcome.errors));
    // The failed thread check itself is logged, while the message in the error list is not.
    EXPECT_TRUE(capture.Contains("CurrentThreadIsMainThread"));
    EXPECT_FALSE(capture.Contains("Parse error: shaders are parsed on the main thread only"));
}
} // namespace
