/*
 * Emulates the fixed-function pipeline by writing GLSL from a compact state key, compiling it and
 * keeping the results. MakeFixedFunctionState packs the device state into a key;
 * GetFixedFunctionProgramGLES looks it up and, on a miss, generates the shaders it lacks and links
 * them; ApplyFixedFunctionProgram binds the program and sends its uniforms. The two generators
 * meet only in the names and types of the varyings they print, so both must branch alike on the
 * key. Whatever a generator reads from the key must also count in its cache's ordering, or states
 * needing different text would share a shader.
 */
#include "Runtime/GfxDevice/opengles/FixedFunctionShaderGLES.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace
{
template <typename T>
int CompareField(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Takes the stage count from a alone, so callers must already have found both counts equal.
// Entries past the count are ignored and cannot split one state into two cache entries.
int CompareStages(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b)
{
    for (int i = 0; i < a.stageCount && i < kMaxSupportedTextureUnitsGLES; ++i)
    {
        if (int c = CompareField(a.texGenModes[i], b.texGenModes[i]))
            return c;
        if (int c = CompareField(a.colorCombiners[i], b.colorCombiners[i]))
            return c;
        if (int c = CompareField(a.alphaCombiners[i], b.alphaCombiners[i]))
            return c;
    }
    return 0;
}

// These adapters give each map its own idea of equal keys. The vertex map ignores the alpha test,
// and the fragment map ignores lights, flags and texture coordinate flags, so programs that differ
// only there share a shader.
struct ProgramLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
    {
        return FixedFunctionProgramLess(a, b);
    }
};
struct VertexLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
    {
        return FixedFunctionVertexLess(a, b);
    }
};
struct FragmentLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
    {
        return FixedFunctionFragmentLess(a, b);
    }
};

// The shader maps hold bare GL names that erasing an entry does not free;
// ClearGeneratedShaderCaches deletes them explicitly. Programs sit behind pointers, so an address
// handed out stays valid as the map grows.
struct GeneratedCaches
{
    std::map<FixedFunctionStateGLES, std::unique_ptr<FixedFunctionProgramGLES>, ProgramLess> programs;
    std::map<FixedFunctionStateGLES, GLuint, VertexLess> vertexShaders;
    std::map<FixedFunctionStateGLES, GLuint, FragmentLess> fragmentShaders;
};

GeneratedCaches& Caches()
{
    static GeneratedCaches caches;
    return caches;
}

// Each of the four name tables has one entry per emulated light and is indexed by light number, so
// raising kMaxEmulatedVertexLights means extending all of them and the declaration loop in the
// vertex generator.
const char* const kLightDiffuseNames[4] = {"glstate_light0_diffuse", "glstate_light1_diffuse",
                                           "glstate_light2_diffuse", "glstate_light3_diffuse"};
const char* const kLightPositionNames[4] = {"glstate_light0_position", "glstate_light1_position",
                                            "glstate_light2_position", "glstate_light3_position"};
const char* const kLightSpotNames[4] = {"glstate_light0_spotDirection", "glstate_light1_spotDirection",
                                        "glstate_light2_spotDirection", "glstate_light3_spotDirection"};
const char* const kLightAttenNames[4] = {"glstate_light0_attenuation", "glstate_light1_attenuation",
                                         "glstate_light2_attenuation", "glstate_light3_attenuation"};

// Which part of the colour a combiner statement writes. It decides the suffix on the left, the
// swizzle of the arguments and the type of constants, which must agree in width for the GLSL to
// compile.
enum CombinerLine
{
    kLineWhole,
    kLineRGB,
    kLineAlpha,
};

std::string Num(int value)
{
    return std::to_string(value);
}

// Returns names that the fragment generator declares: prev and texture are locals of the stage's
// block, the environment colour is a uniform per stage. An unknown source becomes white, so the
// text still compiles.
std::string CombinerSource(int source, int stage)
{
    switch (source)
    {
    case 0: return "prev";
    case 1: return "texture";
    case 2: return "_glesTextureEnvColor" + Num(stage);
    case 3: return "v_color";
    default:
        ConsolePrintf("Error: Unsupported combiner source %d\n", source);
        return "vec4(1.0)";
    }
}

// Modifiers 1 and 3 read alpha, 0 and 2 read colour. An alpha statement uses the alpha channel
// whatever the modifier, since its result is a single float.
std::string Swizzle(int modifier, CombinerLine line)
{
    const bool alpha = modifier == 1 || modifier == 3;
    switch (line)
    {
    case kLineWhole: return alpha ? ".aaaa" : ".rgba";
    case kLineRGB: return alpha ? ".aaa" : ".rgb";
    default: return ".a";
    }
}

// Modifiers 2 and 3 invert the source before the swizzle is applied. Source 1 with modifier 3 on
// an RGB line gives "(vec4(1.0) - texture).aaa".
std::string AddCombinerArgument(int source, int modifier, int stage, CombinerLine line)
{
    std::string text = "(";
    if (modifier == 2 || modifier == 3)
        text += "vec4(1.0) - ";
    text += CombinerSource(source, stage) + ")" + Swizzle(modifier, line);
    return text;
}

// Unpacks a combiner word and appends one assignment to color. From the low bits up it holds
// source 1 (2 bits), modifier 1 (6), operation (8), source 0 (2), modifier 0 (6) and scale (8).
// For example 0x01000103 has operation 1, source 0 prev and source 1 v_color, which on a whole
// line prints "color = (prev).rgba * (v_color).rgba;".
void AddCombinerLine(std::string& out, uint32_t combiner, int stage, CombinerLine line)
{
    const char* lineSuffix = line == kLineWhole ? "" : (line == kLineRGB ? ".rgb" : ".a");
    const char* type = line == kLineWhole ? "vec4" : (line == kLineRGB ? "vec3" : "float");
    const int source1 = int(combiner & 3u);
    const int modifier1 = int((combiner >> 2) & 63u);
    const int source0 = int((combiner >> 16) & 3u);
    const int modifier0 = int((combiner >> 18) & 63u);
    const int scale = int((combiner >> 24) & 255u);
    int operation = int((combiner >> 8) & 255u);
    int source2 = 0;
    int modifier2 = 1;
    // Bit 15 marks a three-argument combiner, whose operation byte is laid out differently: bits
    // 8-9 are the third source, bit 10 inverts it and bits 13-14 choose the form. The modifier
    // comes out as 1 or 3, so the third argument is read from alpha.
    if (combiner & 0x8000u)
    {
        source2 = int((combiner >> 8) & 3u);
        modifier2 = int(((combiner >> 10) & 1u) << 1) | 1;
        const int form = int((combiner >> 13) & 3u);
        // The forms are mapped to operation numbers 8, 9 and 5, so the switch below serves both
        // layouts.
        if (form == 1)
            operation = 8;
        else if (form == 3)
            operation = 9;
        else
        {
            if (form == 2)
                ConsolePrintf("Combiner function not supported by OpenGLES, defaulting to LERP!");
            operation = 5;
        }
    }
    const std::string a0 = AddCombinerArgument(source0, modifier0, stage, line);
    const std::string a1 = AddCombinerArgument(source1, modifier1, stage, line);
    const std::string a2alpha =
        AddCombinerArgument(source2, modifier2 == 0 || modifier2 == 2 ? modifier2 + 1 : modifier2, stage, line);
    std::string expression;
    // Sums and differences are wrapped in parentheses so that the scale appended after the switch
    // multiplies the entire expression and not just its last term.
    switch (operation)
    {
    case 0: expression = a0; break;
    case 1: expression = a0 + " * " + a1; break;
    case 2: expression = "(" + a0 + " + " + a1 + ")"; break;
    case 3: expression = "(" + a0 + " + " + a1 + " - " + type + "(0.5)" + ")"; break;
    case 4: expression = "(" + a0 + " - " + a1 + ")"; break;
    // mix(x, y, a) returns y when a is 1, so argument 0 is passed second: a third argument of 1
    // selects argument 0 and a value of 0 selects argument 1.
    case 5: expression = "mix(" + a1 + ", " + a0 + ", " + a2alpha + ")"; break;
    case 6:
        // A dot product yields a full vec4, so the suffix is dropped and the statement assigns all
        // of color. Both arguments are rebuilt as RGB whatever line was asked for; here alpha
        // comes from argument 0, while operation 7 puts the dot product in alpha too.
        lineSuffix = "";
        expression = "vec4(vec3(4.0 * dot(" + AddCombinerArgument(source0, modifier0, stage, kLineRGB) +
                     " - vec3(0.5), " + AddCombinerArgument(source1, modifier1, stage, kLineRGB) + " - vec3(0.5))), " +
                     AddCombinerArgument(source0, modifier0, stage, kLineAlpha) + ")";
        break;
    case 7:
        lineSuffix = "";
        expression = "vec4(4.0 * dot(" + AddCombinerArgument(source0, modifier0, stage, kLineRGB) + " - vec3(0.5), " +
                     AddCombinerArgument(source1, modifier1, stage, kLineRGB) + " - vec3(0.5)))";
        break;
    case 8: expression = "(" + a0 + " * " + a2alpha.substr(0) + " + " + a1 + ")"; break;
    case 9: expression = "(" + a0 + " * " + a2alpha.substr(0) + " - " + a1 + ")"; break;
    default:
        ConsolePrintf("Error: Unsupported combiner operation %d\n", operation);
        expression = std::string(type) + "(1.0)";
        break;
    }
    // Scales 0 and 1 both mean no scaling; a scale of 2 appends " * float(2.0)".
    if (scale != 1 && scale != 0)
        expression += " * float(" + Num(scale) + ".0)";
    out += "        color" + std::string(lineSuffix) + " = " + expression + ";\n";
}

// Tells the fragment generator that one statement covers RGB and alpha. Three-argument words are
// ruled out first, because their bits 8-15 hold the third source and form and could look like
// operation 6 or 7 by chance.
bool IsDotCombiner(uint32_t combiner)
{
    if (combiner & 0x8000u)
        return false;
    const uint32_t operation = (combiner >> 8) & 255u;
    return operation == 6 || operation == 7;
}

// The caller owns the returned shader name, and the cache keeps it until it is cleared. The name
// is returned without a look at the compile status, so broken text surfaces when a program is
// linked with it.
GLuint CompileGenerated(bool vertex, const std::string& text)
{
    const GLuint shader = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    CompileShader(shader, vertex, text);
    return shader;
}

// Parallel to kFixedFunctionAttributeLocations: entry i here is bound to location i there, so both
// tables must change together. The placeholder at index 3 has location -1 and is skipped, which
// puts the first texture coordinate at location 3.
const char* const kFixedFunctionAttributes[] = {
    "_glesVertex", "_glesColor", "_glesNormal", "_gles_unused__",
    "_glesMultiTexCoord0", "_glesMultiTexCoord1", "_glesMultiTexCoord2", "_glesMultiTexCoord3",
    "_glesMultiTexCoord4", "_glesMultiTexCoord5", "_glesMultiTexCoord6", "_glesMultiTexCoord7",
};
const int kFixedFunctionAttributeLocations[] = {0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10};
} // namespace

// --- Orderings ---------------------------------------------------------------------------

bool FixedFunctionProgramLess(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b)
{
    // The first field that differs decides. The stages come last because CompareStages needs equal
    // stage counts, a condition the earlier comparison has established by then.
    if (int c = CompareField(a.lightTypes, b.lightTypes)) return c < 0;
    if (int c = CompareField(a.texCoordFlags, b.texCoordFlags)) return c < 0;
    if (int c = CompareField(a.cubeBits, b.cubeBits)) return c < 0;
    if (int c = CompareField(a.stageCount, b.stageCount)) return c < 0;
    if (int c = CompareField(a.lightCount, b.lightCount)) return c < 0;
    if (int c = CompareField(a.fogMode, b.fogMode)) return c < 0;
    if (int c = CompareField(a.alphaTestFunc, b.alphaTestFunc)) return c < 0;
    if (int c = CompareField(a.flags, b.flags)) return c < 0;
    return CompareStages(a, b) < 0;
}

// Leaves out alphaTestFunc, which the vertex text does not depend on. A field newly read by the
// vertex generator has to be added here and in FixedFunctionProgramLess.
bool FixedFunctionVertexLess(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b)
{
    if (int c = CompareField(a.lightTypes, b.lightTypes)) return c < 0;
    if (int c = CompareField(a.texCoordFlags, b.texCoordFlags)) return c < 0;
    if (int c = CompareField(a.cubeBits, b.cubeBits)) return c < 0;
    if (int c = CompareField(a.stageCount, b.stageCount)) return c < 0;
    if (int c = CompareField(a.lightCount, b.lightCount)) return c < 0;
    if (int c = CompareField(a.fogMode, b.fogMode)) return c < 0;
    if (int c = CompareField(a.flags, b.flags)) return c < 0;
    return CompareStages(a, b) < 0;
}

// Compares just what the fragment text depends on. Lighting reaches the fragment shader as the
// finished v_color, so light counts, light types and flags play no part.
bool FixedFunctionFragmentLess(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b)
{
    if (int c = CompareField(a.cubeBits, b.cubeBits)) return c < 0;
    if (int c = CompareField(a.stageCount, b.stageCount)) return c < 0;
    if (int c = CompareField(a.fogMode, b.fogMode)) return c < 0;
    if (int c = CompareField(a.alphaTestFunc, b.alphaTestFunc)) return c < 0;
    return CompareStages(a, b) < 0;
}

// --- Key ---------------------------------------------------------------------------------

FixedFunctionStateGLES MakeFixedFunctionState(const FixedFunctionInputsGLES& state, int fogMode)
{
    FixedFunctionStateGLES key;
    // Filling with 0xFF gives fields that are not set below a fixed value, so equal states produce
    // equal keys. Light slots past the count keep 15: two lights of types 1 and 2 give lightTypes
    // 0xFFFFFF21.
    std::memset(&key, 0xFF, sizeof(key));
    std::memset(key.texGenModes, 0, sizeof(key.texGenModes));
    key.cubeBits = 0;
    key.texCoordFlags = 0;

    if (state.lighting)
    {
        key.flags = FixedFunctionStateGLES::kLighting;
        key.lightCount = uint8_t(state.lightCount);
        // Stays true when there are no lights, so the flag is also set for a count of 0; the
        // vertex generator therefore tests lightCount along with it.
        bool allDirectional = true;
        for (int i = 0; i < state.lightCount && i < 8; ++i)
        {
            key.lightTypes &= ~(15u << (i * 4));
            key.lightTypes |= uint32_t(state.lightTypes[i] & 15) << (i * 4);
            allDirectional = allDirectional && state.lightTypes[i] == kLightDirectional;
        }
        if (allDirectional)
            key.flags |= FixedFunctionStateGLES::kAllLightsDirectional;
        if (state.separateSpecular)
            key.flags |= FixedFunctionStateGLES::kSpecular;
        if (state.colorMaterial == 1)
            key.flags |= FixedFunctionStateGLES::kColorMaterialEmission;
        else if (state.colorMaterial == 2)
            key.flags |= FixedFunctionStateGLES::kColorMaterialAmbientDiffuse;
        else if (state.colorMaterial != 0)
            ZZ_LOG_ERROR("Unsupported color material mode");
    }
    else
    {
        key.lightCount = 0;
        key.flags = 0;
    }
    // The remaining flags are added after the lighting branches, because both of those assign
    // flags outright and would wipe out bits set earlier.
    if (!state.hasVertexColor)
        key.flags |= FixedFunctionStateGLES::kConstantColor;

    key.stageCount = uint8_t(std::min(state.textureCount, kMaxSupportedTextureUnitsGLES));
    for (int i = 0; i < key.stageCount; ++i)
    {
        const TextureUnitStateGLES& unit = state.units[i];
        key.colorCombiners[i] = unit.colorCombiner;
        key.alphaCombiners[i] = unit.alphaCombiner;
        key.texGenModes[i] = uint32_t(unit.texGen);
        if (unit.dimension == kTexDimCUBE)
            key.cubeBits |= uint8_t(1u << i);
        // Each stage has two bits, the even one for a matrix and the odd one for a projective
        // divide. Stage 2 with both sets bits 4 and 5, or 0x30. Any texgen mode above 0 counts as
        // needing the matrix, even when the unit's own matrix is the identity.
        if (!unit.identityMatrix || unit.texGen > 0)
            key.texCoordFlags |= 1u << (i * 2);
        if (unit.projective)
            key.texCoordFlags |= 1u << (i * 2 + 1);
    }
    key.fogMode = uint8_t(fogMode < 0 ? 0 : fogMode);
    int alpha = state.alphaFunc;
    // Zero means no test in the shader. Unknown, disabled and always-pass functions collapse to it
    // and share one shader, as does every function when the QCOM alpha test extension is available
    // to do the work outside the shader.
    if (GetGraphicsCaps().gles.hasAlphaTestQCOM || alpha < 0 || alpha == kFuncDisabled || alpha == kFuncAlways)
        alpha = 0;
    key.alphaTestFunc = uint8_t(alpha);
    if (state.primitiveType == kPrimitivePoints)
        key.flags |= FixedFunctionStateGLES::kPointSize;
    return key;
}

// --- Text --------------------------------------------------------------------------------

std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateGLES& key, int version)
{
    // From version 300 the text uses in and out, below that attribute and varying. Pieces are
    // appended in the order GLSL needs them: declarations, then lighting helpers, then main.
    const bool modern = version >= 300;
    const std::string U = "uniform ";
    const std::string OUT = modern ? "out " : "varying ";
    const std::string IN = modern ? "in " : "attribute ";
    const bool lighting = (key.flags & FixedFunctionStateGLES::kLighting) != 0;
    // Lights beyond the fourth are left out of the generated sum, as there are uniforms for four.
    const int lightCount = lighting ? std::min<int>(key.lightCount, kMaxEmulatedVertexLights) : 0;
    bool sphereMap = false;
    bool cubeReflect = false;
    bool anyMatrix = false;
    for (int i = 0; i < key.stageCount; ++i)
    {
        sphereMap = sphereMap || key.texGenModes[i] == kTexGenSphereMap;
        cubeReflect = cubeReflect || key.texGenModes[i] == kTexGenCubeReflect;
        anyMatrix = anyMatrix || key.UsesTextureMatrix(i);
    }
    // The eye-space position costs a matrix multiply per vertex, so it is printed only when a
    // point or spot light, a sphere map or a cube reflection reads it. The uniform declaration and
    // the computation in main both hang on this flag.
    const bool eyePosition = (lighting && key.lightCount > 0 &&
                              (key.flags & FixedFunctionStateGLES::kAllLightsDirectional) == 0) ||
                             sphereMap || cubeReflect;
    const bool constantColor = (key.flags & FixedFunctionStateGLES::kConstantColor) != 0;

    std::string s;
    // GLSL ES requires the version directive to come before everything but comments and white
    // space, so no other text may be added ahead of it.
    if (modern)
        s += "#version " + Num(version) + " es\n";
    s += "    " + U + "highp mat4 glstate_matrix_mvp;\n";
    if (eyePosition)
        s += "    " + U + "highp mat4 glstate_matrix_modelview0;\n";
    if (sphereMap)
        s += "    " + U + "highp mat4 glstate_matrix_invtrans_modelview0;\n";
    s += IN + "highp vec4 _glesVertex;\n";
    s += IN + "mediump vec3 _glesNormal;\n";
    // Without a colour array the colour comes from a uniform, and main copies either one into
    // vertexColor so that the later code need not care which.
    if (constantColor)
        s += "uniform lowp vec4 _glesFFColor;\n";
    else
        s += IN + "lowp vec4 _glesColor;\n";
    s += OUT + "lowp vec4 v_color;\n";
    if (key.fogMode > 0)
    {
        s += "uniform highp vec4 _glesFogParams;\n";
        s += "uniform lowp vec4 _glesFogColor;\n";
        s += OUT + "lowp vec4 _glesFogColorPreMul;\n";
        s += OUT + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < key.stageCount; ++i)
    {
        s += IN + (key.UsesTextureMatrix(i) ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" + Num(i) + ";\n";
        // The varying's type follows the kind of stage: three components for a cube map, four for
        // object texgen, whose divide is left to the fragment shader, and two otherwise. The
        // fragment generator repeats this choice and must match it for the program to link.
        if (key.IsCube(i))
            s += OUT + "highp vec3 v_texCoord" + Num(i) + ";\n";
        else if (key.texGenModes[i] == kTexGenObject)
            s += OUT + "highp vec4 v_texGenObjCoord" + Num(i) + ";\n";
        else
            s += OUT + "mediump vec2 v_texCoord" + Num(i) + ";\n";
    }
    if (anyMatrix)
        for (int i = 0; i < key.stageCount; ++i)
            if (key.UsesTextureMatrix(i))
                s += "    " + U + "highp mat4 glstate_matrix_texture" + Num(i) + ";\n";

    const bool specular = (key.flags & FixedFunctionStateGLES::kSpecular) != 0;
    const bool cmAmbientDiffuse = (key.flags & FixedFunctionStateGLES::kColorMaterialAmbientDiffuse) != 0;
    const bool cmEmission = (key.flags & FixedFunctionStateGLES::kColorMaterialEmission) != 0;
    const std::string diffuse = cmAmbientDiffuse ? "vertexColor" : "_glesFrontMaterial.diffuse";
    if (lighting)
    {
        s += "struct LightModelParameters {\n    vec4 ambient;\n};\n";
        s += "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n"
             "    vec4 specular;\n    float shininess;\n};\n";
        s += "uniform LightModelParameters _glesLightModel;\n";
        s += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (key.lightCount > 0)
        {
            s += "struct LightSourceParameters {\n    vec4 diffuse;\n    vec4 position;\n    vec3 spotDirection;\n"
                 "    vec4 atten;\n};\n";
            s += "uniform vec4 glstate_lightmodel_ambient;\n";
            // All four lights are declared whatever the count; main copies just the active ones
            // into LightSourceParameters structs.
            for (int i = 0; i < 4; ++i)
            {
                s += std::string("uniform vec4 ") + kLightDiffuseNames[i] + ";\n";
                s += std::string("uniform vec4 ") + kLightPositionNames[i] + ";\n";
                s += std::string("uniform vec4 ") + kLightSpotNames[i] + ";\n";
                s += std::string("uniform vec4 ") + kLightAttenNames[i] + ";\n";
            }
            s += "uniform mat3 _glesNormalMatrix;\n";
            // Homogeneous difference: with both w equal to 1 it is plain subtraction, and with the
            // light's w at 0 it yields the light's direction unaffected by the vertex position.
            s += "\nvec3 direction(vec4 from, vec4 to)\n{\n    return (to.xyz * from.w - from.xyz * to.w);\n}\n";
            s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 "
                 "vertexColor)\n{\n";
            s += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
            s += "    vec3 color = NdotL * " + diffuse + ".rgb * light.diffuse.rgb;\n";
            // The half vector uses the fixed view direction (0, 0, 1), treating the viewer as
            // infinitely far away. The NdotL test keeps highlights off surfaces that face away
            // from the light.
            if (specular)
            {
                s += "    if (NdotL > 0.0)\n    {\n";
                s += "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
                s += "        float HdotN = max(dot(eyeNormal, h), 0.0);\n";
                s += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
                     "light.diffuse.rgb;\n";
                s += "    }\n";
            }
            s += "    return color;\n}\n";
            s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            // The position is used directly as the direction and is not normalised here, so its
            // xyz must be supplied as a unit vector.
            s += "    vec3 dirToLight = light.position.xyz;\n";
            s += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
            s += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
                 "vertexColor)\n{\n";
            s += "    vec3 dirToLight = direction(eyePosition, light.position);\n";
            s += "    float distSqr = dot(dirToLight, dirToLight);\n";
            // Attenuation uses just the quadratic term: atten.z of 0.25 at distance 2 gives 1 / (1
            // + 0.25 * 4) = 0.5. The squared distance is taken before dirToLight is normalised on
            // the next line, since afterwards it would be 1.
            s += "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
            s += "    dirToLight *= inversesqrt(distSqr);\n";
            s += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
            s += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
                 "vertexColor)\n{\n";
            s += "    vec3 dirToLight = direction(eyePosition, light.position);\n";
            s += "    float distSqr = dot(dirToLight, dirToLight);\n";
            s += "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
            s += "    dirToLight *= inversesqrt(distSqr);\n";
            // The spot direction is compared with the vector towards the light, so it must point
            // back along the beam. atten.x is the cosine where the cone reaches zero and atten.y
            // the slope: with 0.5 and 4, a cosine of 0.625 gives 0.5, and 0.75 or more gives full
            // strength.
            s += "    float spotAtt = (max(dot(dirToLight, light.spotDirection), 0.0) - light.atten.x) * "
                 "light.atten.y;\n";
            s += "    att *= clamp(spotAtt, 0.0, 1.0);\n";
            s += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
        }
    }

    s += "\nvoid main()\n{\n";
    s += "    gl_Position = glstate_matrix_mvp * _glesVertex;\n";
    if (key.flags & FixedFunctionStateGLES::kPointSize)
        s += "    gl_PointSize = 1.0;\n";
    s += constantColor ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (eyePosition)
        s += "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n";

    for (int i = 0; i < key.stageCount; ++i)
    {
        const std::string n = Num(i);
        const std::string M = "glstate_matrix_texture" + n;
        if (key.IsCube(i))
        {
            s += "    v_texCoord" + n + " = vec3(" + M + " * _glesMultiTexCoord" + n + ");\n";
            if (key.texGenModes[i] == kTexGenCubeReflect)
            {
                // For cube reflection the coordinate so far is the normal turned into eye space by
                // the rotation-only texture matrix from ComputeBuiltinInstanceMatrix; it is
                // overwritten with the reflected view vector. The braces confine n to this stage,
                // so several stages can declare it.
                s += "{\n    vec3 n = v_texCoord" + n + ".xyz;\n";
                s += "    v_texCoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n";
            }
        }
        else if (key.texGenModes[i] == kTexGenSphereMap)
        {
            // Classic sphere mapping, with the normal arriving in the texture coordinate. A normal
            // facing the viewer reflects (0, 0, -1) into (0, 0, 1); adding (0, 0, 1) gives length
            // 2, m = 0.25 and the map's centre (0.5, 0.5).
            s += "{\n    vec3 n = vec3(glstate_matrix_invtrans_modelview0 * _glesMultiTexCoord" + n + ");\n";
            s += "    vec3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + vec3(0,0,1);\n";
            s += "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n";
            s += "    vec2 texCoord = refl.xy * m + vec2(0.5, 0.5);\n";
            s += "    v_texCoord" + n + " = vec2(" + M + " * vec4(texCoord, 0,0));\n}\n";
        }
        else if (key.texGenModes[i] == kTexGenObject)
        {
            // All four components are passed on undivided, because dividing by w per vertex and
            // interpolating the result would be wrong across a triangle in perspective.
            s += "    v_texGenObjCoord" + n + " = (" + M + " * _glesMultiTexCoord" + n + ").xyzw;\n";
        }
        else if (key.UsesTextureMatrix(i))
        {
            s += "    vec4 tmpTexCoord" + n + " = (" + M + " * _glesMultiTexCoord" + n + ").xyzw;\n";
            if (key.IsProjective(i))
                s += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy / tmpTexCoord" + n + ".w;\n";
            else
                s += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy;\n";
        }
        else
        {
            s += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xy;\n";
        }
    }

    // Alpha is forced to 1 after each fog calculation, so the multiply in the fragment shader
    // leaves the fragment's alpha unchanged.
    const char* exp2Line = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    if (key.fogMode == kFogExp2)
    {
        // The x parameter already holds the density times the square root of 1/ln 2, so squaring
        // the product gives the right exponent for exp2. The plain exponential mode uses y and is
        // not squared.
        s += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        s += "    _patchFog = _patchFog * _patchFog;\n";
        s += exp2Line;
    }
    else if (key.fogMode == kFogExp)
    {
        s += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
        s += exp2Line;
    }
    else if (key.fogMode == kFogLinear)
    {
        // When ComputeFogParamsGLES finds a nearly empty range it sends zeros for z and w; the
        // factor is then 0 everywhere and the fog colour replaces the surface colour.
        s += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
             "_glesFogVar.a = 1.0;\n";
    }
    // The fog share is multiplied out per vertex, leaving the fragment shader one multiply and one
    // add. Its alpha is the fog colour's times 1 - 1, hence 0.
    if (key.fogMode > 0)
        s += "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";

    if (lighting)
    {
        // The sum starts with emission plus material ambient times the global ambient, which is
        // the whole result when no light is on. Colour material swaps in the vertex colour for
        // emission, or for ambient and diffuse.
        s += std::string("    vec3 color        = ") + (cmEmission ? "vertexColor" : "_glesFrontMaterial.emission") +
             ".rgb + " + (cmAmbientDiffuse ? "vertexColor" : "_glesFrontMaterial.ambient") +
             ".rgb * _glesLightModel.ambient.rgb;\n";
        if (key.lightCount > 0)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            for (int i = 0; i < lightCount; ++i)
            {
                const std::string light = "light" + Num(i);
                s += "    LightSourceParameters " + light + ";\n";
                s += "    " + light + ".diffuse = " + kLightDiffuseNames[i] + ";\n";
                s += "    " + light + ".position = " + kLightPositionNames[i] + ";\n";
                s += "    " + light + ".atten = " + kLightAttenNames[i] + ";\n";
                s += "    " + light + ".spotDirection = " + kLightSpotNames[i] + ".xyz;\n";
                // Any type other than spot or directional is treated as a point light.
                const int type = key.GetLightType(i);
                if (type == kLightSpot)
                    s += "    color += computeSpotLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
                else if (type == kLightDirectional)
                    s += "    color += computeDirLight(" + light + ", eyeNormal, vertexColor);\n";
                else
                    s += "    color += computePointLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Lights add to RGB alone; opacity is that of the diffuse source, the vertex colour or the
        // material.
        s += "    float alpha = " + diffuse + ".a;\n";
        s += "    v_color = vec4(color, alpha);\n";
    }
    else
    {
        s += "    v_color = vertexColor;\n";
    }
    s += "}\n";
    return s;
}

// Prints one block per texture stage, each reading the result of the one before, then fog and the
// alpha test. With no stages the output is the interpolated vertex colour.
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateGLES& key, int version)
{
    const bool modern = version >= 300;
    const std::string IN = modern ? "in " : "varying ";
    const std::string O = modern ? "_glesFragColor" : "gl_FragColor";
    std::string s;
    if (modern)
        s += "#version " + Num(version) + " es\n";
    s += IN + "lowp vec4 v_color;\n";
    // The reference value is a uniform and not part of the key, so changing it does not generate
    // another shader.
    if (key.alphaTestFunc != 0)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
    {
        s += IN + "lowp vec4 _glesFogColorPreMul;\n";
        s += IN + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < key.stageCount; ++i)
    {
        const std::string n = Num(i);
        if (key.IsCube(i))
        {
            s += IN + "highp vec3 v_texCoord" + n + ";\n";
            s += "uniform samplerCube u_sampler" + n + ";\n";
        }
        else
        {
            s += IN + (key.texGenModes[i] == kTexGenObject ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") +
                 n + ";\n";
            s += "uniform sampler2D u_sampler" + n + ";\n";
        }
        s += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    if (modern)
        s += "out lowp vec4 _glesFragColor;\n";
    s += "\nvoid main()\n{\n";
    s += "    lowp vec4 color = v_color;\n";
    // The local takes the name that other stages use for their varying, so the sampling line below
    // needs no special case for object texgen.
    for (int i = 0; i < key.stageCount; ++i)
        if (!key.IsCube(i) && key.texGenModes[i] == kTexGenObject)
            s += "\thighp vec2 v_texCoord" + Num(i) + " = v_texGenObjCoord" + Num(i) + ".xy / v_texGenObjCoord" + Num(i) +
                 ".w;\n";
    for (int i = 0; i < key.stageCount; ++i)
    {
        const std::string n = Num(i);
        const char* sample = modern ? "texture" : (key.IsCube(i) ? "textureCube" : "texture2D");
        s += "    {\n        /* Combiner " + n + " */\n";
        s += std::string("        lowp vec4 texture = ") + sample + "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // prev is a copy taken before the stage writes color. When RGB and alpha are written by
        // separate statements, the second therefore still sees the previous stage's value.
        s += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        const uint32_t rgb = key.colorCombiners[i];
        const uint32_t alpha = key.alphaCombiners[i];
        // Identical words need one vec4 statement. A dot combiner in the colour word also takes
        // this path and fills alpha itself, so the stage's alpha word is not used.
        if (rgb == alpha || IsDotCombiner(rgb))
        {
            AddCombinerLine(s, rgb, i, kLineWhole);
        }
        else
        {
            AddCombinerLine(s, rgb, i, kLineRGB);
            AddCombinerLine(s, alpha, i, kLineAlpha);
        }
        s += "    }\n";
    }
    if (key.fogMode > 0)
        s += "    " + O + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        s += "    " + O + " = color;\n";
    // Indexed by the compare function's value, so its order is tied to that enumeration. The
    // entries are the negated comparisons because the shader discards what fails: a less-than test
    // prints "color.a >= _glesAlphaTestReference". The first two slots are not reached by the
    // lookup.
    static const char* const kOpposite[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
    if (key.alphaTestFunc == kFuncNever)
        s += "        discard;\n";
    else if (key.alphaTestFunc >= kFuncLess && key.alphaTestFunc <= kFuncGEqual)
        s += std::string("    if (color.a ") + kOpposite[key.alphaTestFunc] + "_glesAlphaTestReference)\n        discard;\n";
    s += "}\n";
    return s;
}

// --- Programmes ------------------------------------------------------------------------------

FixedFunctionProgramGLES::FixedFunctionProgramGLES(uint32_t vertexShader, uint32_t fragmentShader)
    : m_VertexShader(vertexShader), m_FragmentShader(fragmentShader)
{
}

// Frees the program but not its two shaders, which belong to the shader caches and may be attached
// to other programs.
FixedFunctionProgramGLES::~FixedFunctionProgramGLES()
{
    if (m_Program != 0)
    {
        // GL may give a deleted name to the next program. Forgetting the tracked name prevents
        // that new program from being taken for the one already in use.
        if (GetCurrentProgramGLES() == m_Program)
            InvalidateCurrentProgramGLES();
        glDeleteProgram(m_Program);
    }
    m_UniformCache.Destroy();
}

// Links the two shaders and prepares the uniform data. On failure m_Program is 0 and the
// half-built GL program is deleted, so nothing leaks.
bool FixedFunctionProgramGLES::LinkFixedFunctionProgram()
{
    const int limit = GetGraphicsCaps().gles.maxVertexAttribs;
    const GLuint program = glCreateProgram();
    // Locations must be bound before glLinkProgram, since GL applies them only at link time. Those
    // at or past the device's limit are skipped: with a limit of 8, texture coordinates 0 to 4 get
    // fixed locations.
    for (size_t i = 0; i < sizeof(kFixedFunctionAttributes) / sizeof(kFixedFunctionAttributes[0]); ++i)
        if (kFixedFunctionAttributeLocations[i] >= 0 && kFixedFunctionAttributeLocations[i] < limit)
            glBindAttribLocation(program, GLuint(kFixedFunctionAttributeLocations[i]), kFixedFunctionAttributes[i]);
    glAttachShader(program, m_VertexShader);
    glAttachShader(program, m_FragmentShader);
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 0)
    {
        LogShaderInfo(program, true, false, nullptr);
        glDeleteProgram(program);
        m_Program = 0;
        return false;
    }
    m_Program = program;
    // glUniform1i writes to the program in use, so this one must be made current before the
    // samplers are set. Sampler i reads texture unit i for the program's whole life, so draws need
    // not set it again.
    UseProgramGLES(program);
    EnumerateUniforms(program, m_Params, false);
    for (int i = 0; i < kMaxSupportedTextureUnitsGLES; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "u_sampler%d", i);
        const GLint location = glGetUniformLocation(program, name);
        if (location >= 0)
            glUniform1i(location, i);
    }
    m_Params.MakeReady();
    // The cache is sized from the parameter list, so this has to follow both the enumeration and
    // MakeReady.
    m_UniformCache.Create(GetUniformCacheSize(m_Params, -1, -1));
    return true;
}

// A program that failed to link selects program 0 and returns before any uniform is sent.
void FixedFunctionProgramGLES::ApplyFixedFunctionProgram(const BuiltinShaderValues& builtins)
{
    UseProgramGLES(m_Program);
    if (m_Program == 0)
        return;
    const uint8_t* stream = nullptr;
    SetProgramParameters(m_UniformCache, m_Params, builtins, stream);
}

// Returns the program for a key, building it on first use. The cache keeps ownership, and the
// pointer holds until ClearGeneratedShaderCaches runs.
FixedFunctionProgramGLES* GetFixedFunctionProgramGLES(const FixedFunctionStateGLES& key)
{
    GeneratedCaches& caches = Caches();
    auto found = caches.programs.find(key);
    if (found != caches.programs.end())
        return found->second.get();
    // The full key is used for the lookup, but the map's own ordering decides what matches, so a
    // new program often finds one or both shaders already compiled.
    auto vs = caches.vertexShaders.find(key);
    if (vs == caches.vertexShaders.end())
        vs = caches.vertexShaders.emplace(key, CompileGenerated(true, GenerateFixedFunctionVertexShader(key, 200))).first;
    auto fs = caches.fragmentShaders.find(key);
    if (fs == caches.fragmentShaders.end())
        fs = caches.fragmentShaders
                 .emplace(key, CompileGenerated(false, GenerateFixedFunctionFragmentShader(key, 200)))
                 .first;
    std::unique_ptr<FixedFunctionProgramGLES> program(new FixedFunctionProgramGLES(vs->second, fs->second));
    // The result is not tested: a program that fails to link is cached as well, so the same state
    // does not compile and link again on each draw.
    program->LinkFixedFunctionProgram();
    FixedFunctionProgramGLES* result = program.get();
    caches.programs.emplace(key, std::move(program));
    return result;
}

// Needs the GL context that created the objects to be current. Program pointers obtained earlier
// are dangling afterwards.
void ClearGeneratedShaderCaches()
{
    GeneratedCaches& caches = Caches();
    // Programs go first: GL keeps a deleted shader alive while it is attached to a program, so
    // this order frees the shaders at once.
    caches.programs.clear();
    for (auto& entry : caches.vertexShaders)
        glDeleteShader(entry.second);
    for (auto& entry : caches.fragmentShaders)
        glDeleteShader(entry.second);
    caches.vertexShaders.clear();
    caches.fragmentShaders.clear();
}

// Counts distinct full keys seen since the last clear, including programs that did not link;
// shaders are not counted.
int GetGeneratedProgramCount()
{
    return int(Caches().programs.size());
}
