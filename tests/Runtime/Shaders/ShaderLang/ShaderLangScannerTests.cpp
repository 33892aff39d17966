// The ShaderLang scanner: longest match with keyword priority, lexical modes, values,
// line counting, comments and directives.
#include "foundation/Allocator/StackAllocator.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/detail/ShaderLangScanner.h"
#include "tests/Runtime/Shaders/ShaderLang/ShaderTextFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using ShaderLang::detail::Scanner;
using ShaderLang::detail::Token;
using ShaderLang::detail::TokenName;

// Tokens whose integer value tells which word was matched; Describe appends it as "=n". A class
// left out of this list would print its bare name, and a wrong value would go unnoticed.
constexpr bool IsValueClass(Token token)
{
    switch (token)
    {
    case Token::TEXTURE_DIM:
    case Token::COMPARE_FUNC:
    case Token::STENCIL_OP:
    case Token::BLEND_FACTOR:
    case Token::BLEND_OP:
    case Token::CULL_FACE:
    case Token::FOG_MODE:
    case Token::TEXGEN_MODE:
    case Token::COMBINER_SOURCE:
    case Token::CHANNEL:
    case Token::COLOR_MASK:
    case Token::COLOR_MATERIAL_MODE:
        return true;
    default:
        return false;
    }
}

std::string Describe(Token token, const ShaderLang::detail::TokenValue& value)
{
    // A byte that belongs to no token comes back as its signed char value: 0xC3 is 195 - 256 =
    // -61, printed as "CHAR:-61".
    const int code = static_cast<int>(token);
    if (code < 0)
        return "CHAR:" + std::to_string(code);
    std::string out = TokenName(token);
    if (token == Token::NUMBER)
    {
        char number[32];
        // %g drops trailing zeros, so "3." and "3" both print as "NUMBER:3".
        std::snprintf(number, sizeof(number), ":%g", static_cast<double>(value.number));
        out += number;
    }
    else if (token == Token::IDENT || token == Token::STRING || token == Token::BRACKET_NAME)
        out += ":" + std::string(value.text);
    else if (IsValueClass(token))
        out += "=" + std::to_string(value.integer);
    return out;
}

// Every token of the text, space separated.
std::string Tokens(const std::string& text, ShaderErrors* errors = nullptr, int* finalLine = nullptr)
{
    Scanner scanner(errors);
    EXPECT_TRUE(scanner.BeginScan(text.data(), text.size()));
    std::string out;
    // END stands both for the end of the text and for a scanner error, so a caller who needs to
    // tell them apart has to look at the error list.
    for (Token token; (token = scanner.NextToken()) != Token::END;)
    {
        if (!out.empty())
            out += ' ';
        out += Describe(token, scanner.Value());
    }
    // Read after END, so line ends behind the last token are counted too.
    if (finalLine != nullptr)
        *finalLine = scanner.GetLine();
    return out;
}

// The same word gives different tokens by mode: Zero is STENCIL_OP=1 inside a Stencil block and
// BLEND_FACTOR=0 after its closing brace. A mode can also close on its first value, as in "ZTest
// LEqual less", where less is already a plain name, while "ZTest Off Less" keeps it open past Off.
TEST(ShaderLangScanner, TokenTable)
{
    struct Case
    {
        const char* text;
        // Expected output in the form Describe gives: ":" before a number or text, "=" before a
        // class value, and a quoted character for punctuation.
        const char* tokens;
    };
    // Longest match decides many rows. "colormask 0" is a mask, but in "01" the number is longer
    // and wins. "1e5" splits into 1 and e5, since numbers have no exponent; a minus directly
    // before digits joins the number, a plus does not. "previous alpha" is one source with a
    // single space, and two tokens with two. RGBX is longer than RGB and becomes a name, whereas
    // "2dx" and "Emissionx" split after the known word.
    const Case cases[] = {
        {"subshader SubShader SUBSHADER SubShaders", "SUBSHADER SUBSHADER SUBSHADER IDENT:SubShaders"},
        {"-0.5 .5 -.5 3. 1e5 +1 - x",
         "NUMBER:-0.5 NUMBER:0.5 NUMBER:-0.5 NUMBER:3 NUMBER:1 IDENT:e5 '+' NUMBER:1 '-' IDENT:x"},
        {"[_MainTex] [Some name(1,2).x] [1] [#a]",
         "BRACKET_NAME:_MainTex BRACKET_NAME:Some name(1,2).x '[' NUMBER:1 ']' BRACKET_NAME:#a"},
        {"[_open", "'[' IDENT:_open"},
        {"\"a b\" \"unterminated", "STRING:a b '\"' IDENT:unterminated"},
        {"true false On OFF", "ON OFF ON OFF"},
        {"_x #pragma #line2 a_b9", "IDENT:_x IDENT:#pragma IDENT:#line2 IDENT:a_b9"},
        {"/* a /* nested */ still comment */ pass // to the end\nPass", "PASS PASS"},
        {"ZTest LEqual less", "ZTEST COMPARE_FUNC=4 IDENT:less"},
        {"ZTest Off Less", "ZTEST OFF COMPARE_FUNC=2"},
        {"ColorMask RGB", "COLORMASK COLOR_MASK=14"},
        {"colormask A", "COLORMASK COLOR_MASK=1"},
        {"colormask 0", "COLORMASK COLOR_MASK=0"},
        {"colormask 01", "COLORMASK NUMBER:1"},
        {"colormask RGBX", "COLORMASK IDENT:RGBX"},
        {"ColorMask [_M] 0", "COLORMASK BRACKET_NAME:_M COLOR_MASK=0"},
        {"BindChannels { Bind \"color\", color } color", "BINDCHANNELS '{' BIND STRING:color ',' CHANNEL=2 '}' COLOR"},
        {"Bind \"a\", attr15 Bind \"b\", texcoord7", "BIND STRING:a ',' CHANNEL=28 BIND STRING:b ',' CHANNEL=12"},
        {"Stencil { Pass Zero Comp Equal } Pass Zero",
         "STENCIL '{' STENCILPASS STENCIL_OP=1 COMP COMPARE_FUNC=3 '}' PASS BLEND_FACTOR=0"},
        {"Fog { Mode Global Color Range 1, 2 } range",
         "FOG '{' MODE FOG_MODE=-1 COLOR RANGE NUMBER:1 ',' NUMBER:2 '}' RANGE"},
        {"Fog { Mode Exp2 } Off", "FOG '{' MODE FOG_MODE=3 '}' OFF"},
        {"SetTexture [_T] { combine previous alpha, previous  alpha + One - texture Alpha }",
         "SETTEXTURE BRACKET_NAME:_T '{' COMBINE COMBINER_SOURCE=4 ',' COMBINER_SOURCE=0 IDENT:alpha '+' ONE '-' "
         "COMBINER_SOURCE=5 '}'"},
        {"SetTexture [_T] { TexGen CubeNormal matrix [_M] }",
         "SETTEXTURE BRACKET_NAME:_T '{' TEXGEN TEXGEN_MODE=5 MATRIX BRACKET_NAME:_M '}'"},
        {"2D 3d CUBE rect any 2dx",
         "TEXTURE_DIM=2 TEXTURE_DIM=3 TEXTURE_DIM=4 TEXTURE_DIM=2 TEXTURE_DIM=5 TEXTURE_DIM=2 IDENT:x"},
        {"previous constantcolor one Blend", "IDENT:previous BLEND_FACTOR=1 BLEND_FACTOR=1 BLEND"},
        {"Blend OneMinusConstantAlpha logicalOrInverted", "BLEND BLEND_FACTOR=0 BLEND_OP=20"},
        // A texture default without a block leaves the texture mode open until a brace.
        {"_T (\"t\", 2D) = \"white\" _C (\"c\", Color) Vector } color",
         "IDENT:_T '(' STRING:t ',' TEXTURE_DIM=2 ')' '=' STRING:white IDENT:_C '(' STRING:c ',' IDENT:Color ')' "
         "VECTOR '}' COLOR"},
        // After SetTexture in a sub-program, Bind does not open the channel argument.
        {"SetTexture 0 [_T] 2D Bind \"vertex\" vertex",
         "SETTEXTURE NUMBER:0 BRACKET_NAME:_T TEXTURE_DIM=2 BIND STRING:vertex IDENT:vertex"},
        {"ColorMaterial x\n AmbientAndDiffuse Lighting", "COLORMATERIAL COLOR_MATERIAL_MODE=2 LIGHTING"},
        {"ColorMaterial Emissionx", "COLORMATERIAL COLOR_MATERIAL_MODE=1 IDENT:x"},
        {"\xC3\xA9", "CHAR:-61 CHAR:-87"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tokens, Tokens(c.text)) << c.text;
}

TEST(ShaderLangScanner, CountsLineEndsStringsAndComments)
{
    struct Case
    {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"a\r\nb\n\rc\rd\ne", 5}, {"\n\n", 3},         {"\"one\ntwo\nthree\"", 3}, {"/* a\n b\r\n c */", 3},
        {"// comment\r\n", 2},    {"#line 10\nx", 10}, {"#line\t1 2\tx", 12},      {"ColorMaterial \n\n Emission", 1},
    };
    for (const Case& c : cases)
    {
        int line = 0;
        // The tokens are dropped here; only the line after the full scan matters.
        Tokens(c.text, nullptr, &line);
        EXPECT_EQ(c.line, line) << c.text;
    }
}

TEST(ShaderLangScanner, DirectivesReportIntoTheErrorList)
{
    ShaderErrors errors;
    EXPECT_EQ("PASS IDENT:next", Tokens("pass\n#warning  check this\n#error broken thing\nnext", &errors));
    // The line end that closes a directive is consumed uncounted.
    EXPECT_EQ("E:broken thing@2 | W:check this@2", ShaderLangTest::DescribeErrors(errors));
}

TEST(ShaderLangScanner, ScannerErrorsEndTheTokenStream)
{
    struct Case
    {
        const char* text;
        const char* tokens;
        const char* errors;
    };
    // Comments nest, so in the second row the one close ends only the inner comment. An open
    // comment is reported on the line where the text ends, hence 2 in the first row. In the #error
    // row the word on the next line is not returned, because the error has already ended the
    // stream.
    const Case cases[] = {
        {"pass /* open\n", "PASS", "E:Parse error: Block comment not closed (EOF in comment)@2"},
        {"pass /* a /* b */ ", "PASS", "E:Parse error: Block comment not closed (EOF in comment)@1"},
        {"pass #line", "PASS", "E:Parse error: EOF in #LINE directive@1"},
        {"pass #line 12", "PASS", "E:Parse error: EOF in #LINE directive@1"},
        {"pass #error\npass", "PASS", "E:Parse error: #error not terminated@1"},
        {"pass #warning at the end", "PASS", "E:Parse error: #warning not terminated@1"},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(c.tokens, Tokens(c.text, &errors)) << c.text;
        EXPECT_EQ(c.errors, ShaderLangTest::DescribeErrors(errors)) << c.text;
    }
}

TEST(ShaderLangScanner, BufferAllocationFailureIsAnErrorNotAnExit)
{
    ShaderErrors errors;
    // The scanner takes its buffer memory from this pair, so a null return plays an exhausted heap
    // without using one up.
    Scanner scanner(
        &errors, [](size_t) -> void* { return nullptr; }, [](void*) {});
    EXPECT_FALSE(scanner.BeginScan("Shader", 6));
    // A caller that ignores the false from BeginScan still gets an empty stream.
    EXPECT_EQ(Token::END, scanner.NextToken());
    EXPECT_EQ("E:Parse error: out of dynamic memory in yy_scan_bytes()@1", ShaderLangTest::DescribeErrors(errors));
}

TEST(ShaderLangScanner, LongNamesAndTextsAreKeptWhole)
{
    // The whole strings are compared, so a name cut at some limit or split into two tokens would
    // fail.
    const std::string longName(100000, 'n');
    const std::string longText(70000, 't');
    EXPECT_EQ("IDENT:" + longName + " BRACKET_NAME:_" + longName + " STRING:" + longText,
              Tokens(longName + " [_" + longName + "] \"" + longText + "\""));
}

// Token texts are NUL-terminated copies in the temporary string allocator, not views of
// the scanned text; given back, they leave it empty. Texts too long for its block are
// copies as well, and those a parse never gave back are returned when the scan ends.
TEST(ShaderLangScanner, TextsAreCopiesInTheTemporaryStringAllocator)
{
    // The three short texts fit into the 4096-byte block; the 10000-byte one cannot and goes to
    // the overflow path checked at the end.
    StackAllocator strings(4096, "ALLOC_TEMP_STRINGS");
    const std::string longText(10000, 't');
    const std::string text = "myName \"quoted\" [_Bracket] \"" + longText + "\"";
    Scanner scanner(nullptr);
    // Set before the scan begins, so that the first token text is already placed there.
    scanner.SetTempStrings(&strings);
    ASSERT_TRUE(scanner.BeginScan(text.data(), text.size()));
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::vector<std::string_view> handed;
    for (const char* expected : {"myName", "quoted", "_Bracket"})
    {
        scanner.NextToken();
        const std::string_view value = scanner.Value().text;
        EXPECT_EQ(expected, value);
        // This reads one character past the view, which is valid only because the copy carries a
        // terminator.
        EXPECT_EQ('\0', value.data()[value.size()]) << expected;
        EXPECT_FALSE(value.data() >= begin && value.data() < end) << expected << " is a view of the text";
        EXPECT_TRUE(strings.Contains(value.data())) << expected;
        // Keeps the exact views, since ReleaseText takes back the pointer that was handed out.
        handed.push_back(value);
    }
    // Texts come back in the order 1, 2, 0, not the reverse of their creation. The allocator may
    // report empty only once the oldest one is returned as well.
    scanner.ReleaseText(handed[1]);
    EXPECT_FALSE(strings.IsEmpty()) << "older texts are still held";
    scanner.ReleaseText(handed[2]);
    scanner.ReleaseText(handed[0]);
    EXPECT_TRUE(strings.IsEmpty());

    scanner.NextToken();
    EXPECT_EQ(longText, scanner.Value().text);
    EXPECT_GT(strings.GetOverflowBytesInUse(), 0u);
    // The long text was never released by hand; ending the scan has to return it.
    scanner.EndScan();
    EXPECT_EQ(0u, strings.GetOverflowBytesInUse());
}
} // namespace
