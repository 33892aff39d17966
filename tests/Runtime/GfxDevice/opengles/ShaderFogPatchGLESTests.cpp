// Text rewriting of GLSL pairs for fog: declarations, vertex statements, the fragment
// blend, failure paths and the small GLSL text helpers.
#include "Runtime/GfxDevice/opengles/ShaderFogPatchGLES.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

// The gl_PointSize statement gives the tests something after gl_Position, so they can check that
// the fog code lands between the two.
const char* const kVertexBody = "attribute vec4 pos;\nvoid main() {\n  gl_Position = pos;\n  gl_PointSize = 1.0;\n}\n";
const char* const kFragmentBody = "precision mediump float;\nvoid main() {\n  gl_FragColor = vec4(1.0);\n}\n";

TEST(ShaderFogPatchGLES, PerFragmentPatchOfVersionlessPairIsExact)
{
    std::string vs = kVertexBody;
    std::string fs = kFragmentBody;
    ASSERT_TRUE(PatchShaderFogGLES(vs, fs, kFogModeLinearGLES, false));
    // With no preprocessor lines the declarations go to the very start. The fog statement follows
    // the line feed after the gl_Position statement, because it reads the finished gl_Position.z.
    EXPECT_EQ(vs, "uniform highp vec4 _zozez_FogParams;\nvarying lowp float _zozez_FogVar;\n"
                  "attribute vec4 pos;\nvoid main() {\n  gl_Position = pos;\n"
                  "  _zozez_FogVar = clamp (_zozez_FogParams.z * gl_Position.z + _zozez_FogParams.w, 0.0, 1.0);\n"
                  "  gl_PointSize = 1.0;\n}\n");
    // The blend lands one character before the last "}": between the final ";" and its line feed.
    EXPECT_EQ(fs, "uniform lowp vec4 _zozez_FogColor;\nvarying lowp float _zozez_FogVar;\n"
                  "precision mediump float;\nvoid main() {\nlowp vec4 _patchFragColor;\n\n"
                  "  _patchFragColor = vec4(1.0);"
                  "\n  _patchFragColor.rgb = mix (_zozez_FogColor.rgb, _patchFragColor.rgb, _zozez_FogVar); "
                  "gl_FragColor = _patchFragColor;\n\n}\n");
}

// Here the fog colour is a vertex uniform. The vertex programme passes on the factor and the
// colour already multiplied by one minus that factor, so the fragment programme is left with one
// multiply and one add.
TEST(ShaderFogPatchGLES, PremultipliedPatchOfVersion300PairIsExact)
{
    std::string vs = "#version 300 es\nin vec4 pos;\nvoid main() { gl_Position = pos; }\n";
    std::string fs = "#version 300 es\nprecision mediump float;\nout vec4 _glesFragColor;\n"
                     "void main() { _glesFragColor = vec4(1.0); }\n";
    ASSERT_TRUE(PatchShaderFogGLES(vs, fs, kFogModeExpGLES, true));
    // No line feed follows gl_Position = pos; here, so the code goes directly after the semicolon
    // and before the space. Setting _zozez_FogVar.a to 1.0 makes the premultiplied alpha c.a * (1
    // - 1) = 0, so fog leaves the output's alpha unchanged.
    EXPECT_EQ(vs, "#version 300 es\nuniform highp vec4 _zozez_FogParams;\nuniform lowp vec4 _zozez_FogColor;\n"
                  "out lowp vec4 _zozez_FogColorPreMul;\nout lowp vec4 _zozez_FogVar;\n"
                  "in vec4 pos;\nvoid main() { gl_Position = pos;"
                  "  float _patchFog = _zozez_FogParams.y * gl_Position.z;\n"
                  "  _zozez_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _zozez_FogVar.a = 1.0;\n"
                  "  _zozez_FogColorPreMul = _zozez_FogColor * (vec4(1.0)-_zozez_FogVar);\n }\n");
    // The output declaration before main keeps its name; uses inside main are renamed.
    EXPECT_EQ(fs, "#version 300 es\nin lowp vec4 _zozez_FogColorPreMul;\nin lowp vec4 _zozez_FogVar;\n"
                  "precision mediump float;\nout vec4 _glesFragColor;\n"
                  "void main() {\nlowp vec4 _patchFragColor;\n _patchFragColor = vec4(1.0);"
                  "\n  _glesFragColor = _patchFragColor * _zozez_FogVar + _zozez_FogColorPreMul;\n }\n");
}

// One version line put before both bodies, and a declaration to look for in each patched
// programme.
struct DeclarationCase
{
    const char* versionLine;
    bool premultiplied;
    const char* vertexDeclaration;
    const char* fragmentDeclaration;
};

TEST(ShaderFogPatchGLES, DeclarationStyleFollowsTheVersionOfTheDecidingProgram)
{
    // No version line and version 100 give varying in both programmes; 150 and 300 give out in the
    // vertex programme and in in the fragment programme. The last row shows that spaces around #
    // and version do not hide the number.
    const DeclarationCase cases[] = {
        {"", false, "varying lowp float _zozez_FogVar;", "varying lowp float _zozez_FogVar;"},
        {"#version 100\n", false, "varying lowp float _zozez_FogVar;", "varying lowp float _zozez_FogVar;"},
        {"#version 100\n", true, "varying lowp vec4 _zozez_FogColorPreMul;", "varying lowp vec4 _zozez_FogVar;"},
        {"#version 150\n", false, "out lowp float _zozez_FogVar;", "in lowp float _zozez_FogVar;"},
        {"#version 300 es\n", true, "out lowp vec4 _zozez_FogColorPreMul;", "in lowp vec4 _zozez_FogColorPreMul;"},
        {"  #  version   300 es\n", false, "out lowp float _zozez_FogVar;", "in lowp float _zozez_FogVar;"},
    };
    for (const DeclarationCase& c : cases)
    {
        SCOPED_TRACE(std::string("version line '") + c.versionLine + "' premultiplied " +
                     (c.premultiplied ? "yes" : "no"));
        // The bodies keep their attribute and gl_FragColor under any version line, which is fine
        // because this text is only rewritten and not compiled.
        std::string vs = std::string(c.versionLine) + kVertexBody;
        std::string fs = std::string(c.versionLine) + kFragmentBody;
        ASSERT_TRUE(PatchShaderFogGLES(vs, fs, kFogModeNoneGLES, c.premultiplied));
        EXPECT_NE(vs.find(c.vertexDeclaration), std::string::npos) << vs;
        EXPECT_NE(fs.find(c.fragmentDeclaration), std::string::npos) << fs;
        // Declarations go after the preprocessor lines, never before the version line.
        EXPECT_EQ(vs.compare(0, std::strlen(c.versionLine), c.versionLine), 0);
        EXPECT_EQ(fs.compare(0, std::strlen(c.versionLine), c.versionLine), 0);
    }
}

// One programme's version decides the style of both, so that the two declarations of a varying
// match. In each half the deciding programme has no version line and the other says 300 es, and
// the 300 es one still gets varying.
TEST(ShaderFogPatchGLES, VersionIsTakenFromVertexWhenPremultipliedAndFragmentOtherwise)
{
    std::string vs = std::string("#version 300 es\n") + kVertexBody;
    std::string fs = kFragmentBody;
    ASSERT_TRUE(PatchShaderFogGLES(vs, fs, kFogModeNoneGLES, false));
    EXPECT_NE(vs.find("varying lowp float _zozez_FogVar;"), std::string::npos);

    vs = kVertexBody;
    fs = std::string("#version 300 es\n") + kFragmentBody;
    ASSERT_TRUE(PatchShaderFogGLES(vs, fs, kFogModeNoneGLES, true));
    EXPECT_NE(fs.find("varying lowp vec4 _zozez_FogVar;"), std::string::npos);
}

TEST(ShaderFogPatchGLES, VertexStatementPerFogMode)
{
    struct ModeCase
    {
        int mode;
        const char* perFragmentMarker;
        const char* premultipliedMarker;
    };
    // Each mode reads its own part of _zozez_FogParams: z and w for linear, y for exp, x for exp2,
    // which also squares the product.
    const ModeCase cases[] = {
        {kFogModeLinearGLES, "_zozez_FogVar = clamp (_zozez_FogParams.z * gl_Position.z + _zozez_FogParams.w",
         "_zozez_FogVar = vec4(clamp (_zozez_FogParams.z * gl_Position.z"},
        {kFogModeExpGLES, "float _patchFog = _zozez_FogParams.y * gl_Position.z;",
         "float _patchFog = _zozez_FogParams.y * gl_Position.z;"},
        {kFogModeExp2GLES, "float _patchFog = _zozez_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;",
         "_patchFog = _patchFog * _patchFog;\n  _zozez_FogVar = vec4("},
    };
    for (const ModeCase& c : cases)
    {
        for (bool premultiplied : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " premultiplied " << premultiplied);
            std::string vs = kVertexBody;
            std::string fs = kFragmentBody;
            ASSERT_TRUE(PatchShaderFogGLES(vs, fs, c.mode, premultiplied));
            // The position is checked as well as the text: fog computed before gl_Position is
            // written would read an undefined depth.
            const size_t statement = vs.find(premultiplied ? c.premultipliedMarker : c.perFragmentMarker);
            ASSERT_NE(statement, std::string::npos) << vs;
            // Right after the gl_Position statement and before the next one.
            EXPECT_GT(statement, vs.find("gl_Position = pos;\n"));
            EXPECT_LT(statement, vs.find("gl_PointSize"));
            // Only the premultiplied form multiplies the fog colour in the vertex programme; the
            // other form leaves that to the fragment blend.
            EXPECT_EQ(CountOf(vs, "_zozez_FogColorPreMul = _zozez_FogColor"), premultiplied ? 1 : 0);
        }
    }
}

TEST(ShaderFogPatchGLES, ModesWithoutFogStillRenameAndBlendTheOutput)
{
    // 4 and -1 are not fog modes and behave like none. The patch still succeeds and the fragment
    // programme is still rewritten, but the vertex programme never assigns _zozez_FogVar.
    for (int mode : {static_cast<int>(kFogModeNoneGLES), 4, -1})
    {
        SCOPED_TRACE(mode);
        std::string vs = kVertexBody;
        std::string fs = kFragmentBody;
        ASSERT_TRUE(PatchShaderFogGLES(vs, fs, mode, false));
        EXPECT_EQ(CountOf(vs, "_zozez_FogVar ="), 0);
        EXPECT_EQ(CountOf(fs, "_patchFragColor = vec4(1.0);"), 1);
        EXPECT_EQ(CountOf(fs, "gl_FragColor = _patchFragColor;"), 1);
    }
}

TEST(ShaderFogPatchGLES, EveryOutputWriteIsRenamedAndOneFinalAssignmentAdded)
{
    std::string vs = kVertexBody;
    std::string fs = "precision mediump float;\nuniform bool flag;\nvoid main() {\n"
                     "  gl_FragColor = vec4(0.0);\n  if (flag) { gl_FragColor = vec4(1.0); }\n}\n";
    ASSERT_TRUE(PatchShaderFogGLES(vs, fs, kFogModeExp2GLES, false));
    EXPECT_EQ(CountOf(fs, "_patchFragColor = vec4(0.0);"), 1);
    EXPECT_EQ(CountOf(fs, "_patchFragColor = vec4(1.0);"), 1);
    // Both original writes now go to _patchFragColor, so the one gl_FragColor left is the added
    // final assignment. A write missed inside the if would bypass the fog.
    EXPECT_EQ(CountOf(fs, "gl_FragColor"), 1);
    const size_t finalWrite = fs.find("gl_FragColor = _patchFragColor;");
    ASSERT_NE(finalWrite, std::string::npos);
    // The final assignment must come after the last conditional write and still inside main, that
    // is, before the last closing brace.
    EXPECT_GT(finalWrite, fs.find("if (flag)"));
    EXPECT_LT(finalWrite, fs.rfind('}'));
}

TEST(ShaderFogPatchGLES, OutputNamesAreTriedInFixedOrder)
{
    struct OutputCase
    {
        const char* body;
        const char* chosen;
    };
    // The choice does not follow the order in the text: in the first three rows the name that
    // loses is written first. Those rows compare neighbouring names, which together gives
    // gl_FragData[0], gl_FragColor, _glesFragData[0], then _glesFragColor.
    const OutputCase cases[] = {
        {"void main() { gl_FragColor = c; gl_FragData[0] = c; }", "gl_FragData[0]"},
        {"void main() { _glesFragData[0] = c; gl_FragColor = c; }", "gl_FragColor"},
        {"void main() { _glesFragColor = c; _glesFragData[0] = c; }", "_glesFragData[0]"},
        {"void main() { _glesFragColor = c; }", "_glesFragColor"},
    };
    for (const OutputCase& c : cases)
    {
        SCOPED_TRACE(c.body);
        std::string vs = kVertexBody;
        std::string fs = c.body;
        ASSERT_TRUE(PatchShaderFogGLES(vs, fs, kFogModeNoneGLES, false));
        EXPECT_NE(fs.find(std::string(c.chosen) + " = _patchFragColor;"), std::string::npos) << fs;
    }
}

TEST(ShaderFogPatchGLES, IncompleteProgramsFailAfterPartialEdits)
{
    struct FailureCase
    {
        const char* name;
        const char* vertex;
        const char* fragment;
        // Whether the fog parameters were already declared in the vertex text when the patch gave
        // up, which is so in every row.
        bool vertexDeclared;
    };
    // The second row has no semicolon after gl_Position, and the third has only line breaks after
    // it. In the last row the only closing brace stands before main, so it cannot end the body.
    const FailureCase cases[] = {
        {"no gl_Position", "void main() { }\n", kFragmentBody, true},
        {"no statement end after gl_Position", "void main() { gl_Position = p }\n", kFragmentBody, true},
        {"nothing after the gl_Position statement", "void main() { gl_Position = p;\n\r\n", kFragmentBody, true},
        {"no fragment output", kVertexBody, "void main() { discard; }\n", true},
        {"no main in the fragment program", kVertexBody, "gl_FragColor;\n", true},
        {"no body after main", kVertexBody, "void main() gl_FragColor;\n", true},
        {"body never closed", kVertexBody, "}\nvoid main() { gl_FragColor = c;\n", true},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string vs = c.vertex;
        std::string fs = c.fragment;
        // A failed patch does not undo its edits: the vertex text keeps the new declaration. A
        // caller that wants the unpatched text after a failure has to keep its own copy.
        EXPECT_FALSE(PatchShaderFogGLES(vs, fs, kFogModeLinearGLES, false));
        EXPECT_EQ(vs.find("uniform highp vec4 _zozez_FogParams;") != std::string::npos, c.vertexDeclared);
    }
}

TEST(ShaderFogPatchGLES, GLSLVersionOfLeadingVersionLine)
{
    struct VersionCase
    {
        const char* source;
        size_t start;
        int version;
    };
    // White space, line breaks included, may stand before #, before version and before the number,
    // and reading stops at the first character that is not a digit. Only the first directive
    // counts, so a #define ahead of the version line gives 0, as does a start past the end of the
    // text.
    const VersionCase cases[] = {
        {"#version 300 es\nvoid main(){}", 0, 300},
        {"\t\r\n #\tversion\n100\n", 0, 100},
        {"#version", 0, 0},
        {"#versio 100", 0, 0},
        {"#define X 1\n#version 300 es\n", 0, 0},
        {"void main() {}", 0, 0},
        {"", 0, 0},
        {"xx#version 310 es", 2, 310},
        {"#version 300 es", 40, 0},
        {"#version es", 0, 0},
    };
    for (const VersionCase& c : cases)
    {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(GetGLSLVersion(c.source, c.start), c.version);
    }
}

TEST(ShaderFogPatchGLES, SkippingPreprocessorLines)
{
    struct SkipCase
    {
        const char* source;
        size_t start;
        size_t expected;
    };
    // The result is the index of the first character that is neither white space nor part of a #
    // line. In the first row the two directives take 13 + 12 characters and the indent 2, giving
    // 27. When nothing else follows, the result is the length of the text.
    const SkipCase cases[] = {
        {"#version 100\n#define A 1\n  uniform x;", 0, 27},
        {"uniform x;", 0, 0},
        {"\n\n  #extension GL_OES_x : enable\nvoid", 0, 33},
        {"#version 100", 0, 12},
        {"   \n\t", 0, 5},
        {"ab#x\nc", 2, 5},
    };
    for (const SkipCase& c : cases)
    {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(SkipGLSLPreprocessorLines(c.source, c.start), c.expected);
    }
}

TEST(ShaderFogPatchGLES, ArrayUniformNames)
{
    struct ArrayCase
    {
        const char* name;
        int arraySize;
        bool isArray;
        bool endsWithZero;
    };
    // A name counts as an array if its size is above 1 or if it ends in [0] with at least one
    // character before it. So [0] alone and x[1] are not arrays at size 1, while x[0] is one even
    // at size 0.
    const ArrayCase cases[] = {
        {"lights[0]", 1, true, true}, {"lights", 4, true, false}, {"lights", 1, false, false},
        {"a[0]", 1, true, true},      {"[0]", 1, false, false},   {"x[1]", 1, false, false},
        {"x[0]", 0, true, true},
    };
    for (const ArrayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected value, so a call that leaves the output unwritten
        // fails the check.
        bool endsWithZero = !c.endsWithZero;
        EXPECT_EQ(IsArrayUniformName(c.name, std::strlen(c.name), c.arraySize, &endsWithZero), c.isArray);
        EXPECT_EQ(endsWithZero, c.endsWithZero);
    }
    // The output pointer is optional.
    EXPECT_TRUE(IsArrayUniformName("v[0]", 4, 1, nullptr));
}

// Stands in for the device's limit query, which is installed as a plain function pointer.
int EightVaryings()
{
    return 8;
}

TEST(ShaderFogPatchGLES, VaryingRoomForFog)
{
    // Fog needs room for two varyings, as many as the premultiplied form declares. Six plus two
    // just fit a limit of 8, and a seventh makes 9. A text without varyings fits a limit of 2 but
    // not 1.
    const std::string six = "varying a; varying b; varying c; varying d; varying e; varying f;";
    EXPECT_TRUE(CanPatchFogVaryings(six, 8));
    EXPECT_FALSE(CanPatchFogVaryings(six + " varying g;", 8));
    EXPECT_TRUE(CanPatchFogVaryings("", 2));
    EXPECT_FALSE(CanPatchFogVaryings("", 1));
    // Only "varying " with its space counts.
    EXPECT_TRUE(CanPatchFogVaryings("varyings; varying\n", 2));

    {
        LogCapture log;
        // Without a query the limit is unknown, so the answer is no, with a log message, even for
        // a text that would fit a limit of 8.
        SetMaxVaryingVectorsQuery(nullptr);
        EXPECT_FALSE(CanPatchFogVaryings(six));
        EXPECT_TRUE(log.Contains("Fog patching asked before the GLES device reported its varying limit"));
    }
    SetMaxVaryingVectorsQuery(&EightVaryings);
    EXPECT_TRUE(CanPatchFogVaryings(six));
    EXPECT_FALSE(CanPatchFogVaryings(six + " varying g;"));
    // The query is shared by the whole process, so it is cleared again to keep the limit of 8 out
    // of later tests.
    SetMaxVaryingVectorsQuery(nullptr);
}

} // namespace
