/*
 * Adds fog to a vertex and fragment GLSL pair by inserting text. PatchShaderFogGLES puts uniform
 * and varying declarations after the leading preprocessor lines, a fog factor statement after the
 * vertex shader's first gl_Position statement, and a blend at the end of the fragment body, whose
 * output is first redirected to a local variable. The factor runs from 0, all fog, to 1, no fog.
 * The patcher does not check the room for varyings itself; CanPatchFogVaryings answers that for
 * the caller. The only shared state is the atomic slot holding the limit query.
 */
#include "Runtime/GfxDevice/opengles/ShaderFogPatchGLES.h"

#include "foundation/Logging/LogAssert.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
// The declarations both programs gain, by [in/out style][premultiplied].
struct FogDeclarationTexts
{
    const char* vertex;
    const char* fragment;
};

// The two halves of an entry must declare the same varyings with the same types, because the
// linker matches them by name. The premultiplied form moves the fog colour uniform to the vertex
// program and makes both varyings vec4.
const FogDeclarationTexts kFogDeclarations[2][2] = {
    {
        // "varying" style (GLSL below 150 or no version line), per fragment.
        {"uniform highp vec4 _zozez_FogParams;\nvarying lowp float _zozez_FogVar;\n",
         "uniform lowp vec4 _zozez_FogColor;\nvarying lowp float _zozez_FogVar;\n"},
        // "varying" style, premultiplied.
        {"uniform highp vec4 _zozez_FogParams;\nuniform lowp vec4 _zozez_FogColor;\nvarying lowp vec4 "
         "_zozez_FogColorPreMul;\nvarying lowp vec4 _zozez_FogVar;\n",
         "varying lowp vec4 _zozez_FogColorPreMul;\nvarying lowp vec4 _zozez_FogVar;\n"},
    },
    {
        // "in"/"out" style (GLSL 150 and above), per fragment.
        {"uniform highp vec4 _zozez_FogParams;\nout lowp float _zozez_FogVar;\n",
         "uniform lowp vec4 _zozez_FogColor;\nin lowp float _zozez_FogVar;\n"},
        // "in"/"out" style, premultiplied.
        {"uniform highp vec4 _zozez_FogParams;\nuniform lowp vec4 _zozez_FogColor;\nout lowp vec4 "
         "_zozez_FogColorPreMul;\nout lowp vec4 _zozez_FogVar;\n",
         "in lowp vec4 _zozez_FogColorPreMul;\nin lowp vec4 _zozez_FogVar;\n"},
    },
};

// Vertex statements by [fog mode - 1][premultiplied].
const char* const kFogVertexStatements[3][2] = {
    {"  _zozez_FogVar = clamp (_zozez_FogParams.z * gl_Position.z + _zozez_FogParams.w, 0.0, 1.0);\n",
     "  _zozez_FogVar = vec4(clamp (_zozez_FogParams.z * gl_Position.z + _zozez_FogParams.w, 0.0, 1.0)); "
     "_zozez_FogVar.a = 1.0;\n  _zozez_FogColorPreMul = _zozez_FogColor * (vec4(1.0)-_zozez_FogVar);\n"},
    {"  float _patchFog = _zozez_FogParams.y * gl_Position.z;\n  _zozez_FogVar = clamp (exp2(-_patchFog), 0.0, "
     "1.0);\n",
     "  float _patchFog = _zozez_FogParams.y * gl_Position.z;\n  _zozez_FogVar = vec4(clamp (exp2(-_patchFog), "
     "0.0, 1.0)); _zozez_FogVar.a = 1.0;\n  _zozez_FogColorPreMul = _zozez_FogColor * "
     "(vec4(1.0)-_zozez_FogVar);\n"},
    {"  float _patchFog = _zozez_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  "
     "_zozez_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
     "  float _patchFog = _zozez_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  "
     "_zozez_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _zozez_FogVar.a = 1.0;\n  _zozez_FogColorPreMul "
     "= _zozez_FogColor * (vec4(1.0)-_zozez_FogVar);\n"},
};

// Fragment outputs, searched in this order.
const char* const kFogFragmentOutputNames[] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]",
                                               "_glesFragColor"};

// The declaration below and the blend text in PatchShaderFogGLES spell this name out, so all of
// them must change together.
constexpr const char* kFogPatchedColorName = "_patchFragColor";
constexpr const char* kFogPatchedColorDeclaration = "\nlowp vec4 _patchFragColor;\n";
// A "#version 300 es" source gives 300 and takes the in/out texts; 100, or 0 for no version line,
// takes the varying texts.
constexpr int kFogFirstInOutVersion = 150;

// Atomic because the slot is set on one thread while patching may read it on another.
std::atomic<MaxVaryingVectorsQuery> gMaxVaryingVectorsQuery{nullptr};

// A fixed character list, so the result does not depend on the C locale as isspace would.
bool IsGLSLSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

size_t SkipGLSLSpace(const std::string& source, size_t pos)
{
    while (pos < source.size() && IsGLSLSpace(source[pos]))
        ++pos;
    return pos;
}

// The search resumes behind the inserted text, so a replacement containing the searched name is
// not replaced again. The searched text must not be empty, or the loop would not end.
void ReplaceAllFrom(std::string& text, size_t from, const std::string& what, const std::string& with)
{
    size_t pos = text.find(what, from);
    while (pos != std::string::npos)
    {
        text.replace(pos, what.size(), with);
        pos = text.find(what, pos + with.size());
    }
}
} // namespace

// Gives the place for new declarations, which cannot go in front of "#version". With a line
// "#version 100" followed by "void main", the result is the position of "void".
size_t SkipGLSLPreprocessorLines(const std::string& source, size_t start)
{
    size_t pos = SkipGLSLSpace(source, start);
    while (pos < source.size() && source[pos] == '#')
    {
        const size_t lineEnd = source.find('\n', pos);
        if (lineEnd == std::string::npos)
            return source.size();
        pos = SkipGLSLSpace(source, lineEnd);
    }
    return pos;
}

// Blanks may stand on either side of the "#", and strtol stops at the first non-digit, so "#
// version 300 es" gives 300. Only the first directive is looked at: a version line behind another
// directive gives 0.
int GetGLSLVersion(const std::string& source, size_t start)
{
    size_t pos = SkipGLSLSpace(source, start);
    if (pos >= source.size() || source[pos] != '#')
        return 0;
    pos = SkipGLSLSpace(source, pos + 1);
    if (source.compare(pos, 7, "version") != 0)
        return 0;
    pos = SkipGLSLSpace(source, pos + 7);
    // The std::string keeps a terminator, so strtol stops at the end of the text.
    return static_cast<int>(std::strtol(source.c_str() + pos, nullptr, 10));
}

bool IsArrayUniformName(const char* name, size_t nameLength, int arraySize, bool* outEndsWithZero)
{
    // The length test comes first, so memcmp never starts before the name. "a[0]" passes, the bare
    // "[0]" does not.
    const bool endsWithZero = name != nullptr && nameLength >= 4 && std::memcmp(name + nameLength - 3, "[0]", 3) == 0;
    if (outEndsWithZero)
        *outEndsWithZero = endsWithZero;
    return arraySize > 1 || endsWithZero;
}

bool CanPatchFogVaryings(const std::string& vertexSource, int maxVaryingVectors)
{
    // This counts text, not declarations, so a match inside a comment counts as well. With a limit
    // of 8, six matches pass (6 + 2) and seven do not.
    int count = 0;
    for (size_t pos = vertexSource.find("varying "); pos != std::string::npos;
         pos = vertexSource.find("varying ", pos + 1))
        ++count;
    return count + 2 <= maxVaryingVectors;
}

void SetMaxVaryingVectorsQuery(MaxVaryingVectorsQuery query)
{
    gMaxVaryingVectorsQuery.store(query);
}

bool CanPatchFogVaryings(const std::string& vertexSource)
{
    // Loaded once into a local, so that another thread clearing the slot between the test and the
    // call cannot cause a call through null.
    const MaxVaryingVectorsQuery query = gMaxVaryingVectorsQuery.load();
    if (query == nullptr)
    {
        ZZ_LOG_ERROR_ONCE("Fog patching asked before the GLES device reported its varying limit; not patching.");
        return false;
    }
    return CanPatchFogVaryings(vertexSource, query());
}

bool PatchShaderFogGLES(std::string& vertexSource, std::string& fragmentSource, int fogMode, bool premultiplied)
{
    const size_t vertexDeclPos = SkipGLSLPreprocessorLines(vertexSource, 0);
    const size_t fragmentDeclPos = SkipGLSLPreprocessorLines(fragmentSource, 0);

    // One program's version picks the style for both, so the two sources must lie on the same side
    // of version 150.
    const int version = GetGLSLVersion(premultiplied ? vertexSource : fragmentSource, 0);
    const FogDeclarationTexts& decl = kFogDeclarations[version >= kFogFirstInOutVersion ? 1 : 0][premultiplied ? 1 : 0];
    vertexSource.insert(vertexDeclPos, decl.vertex);
    fragmentSource.insert(fragmentDeclPos, decl.fragment);

    // The fog statement goes after the statement that writes gl_Position.
    const size_t positionPos = vertexSource.find("gl_Position");
    // The declarations are in place by now, so this and the later false returns leave both texts
    // changed.
    if (positionPos == std::string::npos)
        return false;
    size_t statementEnd = vertexSource.find(';', positionPos);
    if (statementEnd == std::string::npos)
        return false;
    // Line breaks behind the semicolon are skipped so that the fog statement starts on a line of
    // its own. Some text must remain, since main's closing brace has to follow.
    ++statementEnd;
    while (statementEnd < vertexSource.size() && (vertexSource[statementEnd] == '\n' || vertexSource[statementEnd] == '\r'))
        ++statementEnd;
    if (statementEnd >= vertexSource.size())
        return false;
    // Mode 1 reads row 0, the linear formula; mode 3 reads row 2, which squares the distance term
    // before exp2.
    if (fogMode >= kFogModeLinearGLES && fogMode <= kFogModeExp2GLES)
        vertexSource.insert(statementEnd, kFogVertexStatements[fogMode - 1][premultiplied ? 1 : 0]);

    // Only the first name found is redirected; a second output name in the same source stays as it
    // is.
    const char* outputName = nullptr;
    for (const char* candidate : kFogFragmentOutputNames)
    {
        if (fragmentSource.find(candidate) != std::string::npos)
        {
            outputName = candidate;
            break;
        }
    }
    if (outputName == nullptr)
        return false;

    const size_t mainPos = fragmentSource.find("main");
    if (mainPos == std::string::npos)
        return false;
    const size_t bodyOpen = fragmentSource.find('{', mainPos);
    if (bodyOpen == std::string::npos)
        return false;
    // The replacement starts inside main's body, so a declaration of the output above main keeps
    // its name while the writes within main go to the local variable.
    fragmentSource.insert(bodyOpen + 1, kFogPatchedColorDeclaration);
    ReplaceAllFrom(fragmentSource, bodyOpen + 1, outputName, kFogPatchedColorName);

    // The blend goes one character before the last "}", which must close main's body.
    const size_t bodyClose = fragmentSource.rfind('}');
    if (bodyClose == std::string::npos || bodyClose <= bodyOpen + 1)
        return false;
    std::string blend;
    if (premultiplied)
    {
        // The vertex statement sets the factor's alpha to 1, which makes the premultiplied
        // colour's alpha 0. The output alpha is therefore alpha * 1 + 0 and stays unchanged.
        blend = "\n  ";
        blend += outputName;
        blend += " = _patchFragColor * _zozez_FogVar + _zozez_FogColorPreMul;\n";
    }
    else
    {
        // mix gives fog * (1 - factor) + own colour * factor, so a factor of 0.25 yields three
        // quarters fog. Only rgb is blended; alpha passes through.
        blend = "\n  _patchFragColor.rgb = mix (_zozez_FogColor.rgb, _patchFragColor.rgb, _zozez_FogVar); ";
        blend += outputName;
        blend += " = _patchFragColor;\n";
    }
    fragmentSource.insert(bodyClose - 1, blend);
    return true;
}
