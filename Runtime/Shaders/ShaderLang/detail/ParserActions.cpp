/*
 * Stateless helpers that the grammar calls while it builds a shader: they reset a state record,
 * pick and adapt sub-program texts for the current graphics API, and convert token values. Input
 * without a match gets a neutral answer (no mismatch, unchanged text, slot 0), so the caller
 * decides what counts as an error.
 */
#include "Runtime/Shaders/ShaderLang/detail/ParserActions.h"

#include "Runtime/Utilities/PropertyNames.h"

#include <climits>
#include <cmath>

namespace ShaderLang::detail
{
namespace
{
struct PlatformName
{
    int api;
    const char* name;
};

constexpr int kApiOpenGLES30 = 11;

// Renderer numbers of the graphics layer and the platform names their sub-programs carry.
// "gles " keeps its blank so that it matches neither "gles3" nor "glesdesktop".
const PlatformName kPlatformNames[] = {
    {0, "opengl"}, {1, "d3d9"},          {2, "d3d11"},
    {3, "ps3"},    {6, "xbox360"},       {8, "gles "},
    {9, "flash"},  {10, "glesdesktop "}, {kApiOpenGLES30, "gles3"},
    {12, "psp2"},  {13, "ps4"},          {14, "xboxone"},
};

// Program headers of the two GLSL ES families, as the graphics layer tells them apart.
constexpr std::string_view kGLES2Header = "!!GLES";
constexpr std::string_view kGLES3Header = "!!GLES3";
} // namespace

void SetDefaultParserState(ParserState& state)
{
    state.name.clear();
    state.render = ParsedRenderState();
    state.render.fogStart = StateValue{0.0f, PropertyNameToID("zozez_FogStart")};
    state.render.fogEnd = StateValue{0.0f, PropertyNameToID("zozez_FogEnd")};
    state.render.fogDensity = StateValue{0.0f, PropertyNameToID("zozez_FogDensity")};
    state.render.fogColor = StateVector{};
    state.render.fogColor.vectorPropertyId = PropertyNameToID("zozez_FogColor");
    // The literal 0 values above pair with property ids; -1 marks that no Mode command has set the
    // fog mode.
    state.render.fogMode = -1;
    state.tags.clear();
    state.lod = 0;
}

bool SubProgramPlatformMismatch(int graphicsApi, const std::string_view* platformText)
{
    if (platformText == nullptr)
        return false;
    for (const PlatformName& entry : kPlatformNames)
        if (entry.api == graphicsApi)
            return platformText->find(entry.name) == std::string_view::npos;
    return false;
}

std::string SubProgramTextForApi(int graphicsApi, std::string_view text)
{
    // The longer header also begins with the shorter one, so without the second test "!!GLES3"
    // would become "!!GLES33". A text "!!GLES" plus body becomes "!!GLES3" plus the same body.
    if (graphicsApi != kApiOpenGLES30 || text.substr(0, kGLES2Header.size()) != kGLES2Header ||
        text.substr(0, kGLES3Header.size()) == kGLES3Header)
        return std::string(text);
    std::string result(kGLES3Header);
    result.append(text.substr(kGLES2Header.size()));
    return result;
}

std::string UpperCaseAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return result;
}

int32_t TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this constant rounds to 2147483648, the first value an int cannot hold, so
    // anything that passes both range tests can be cast with a defined result.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int32_t>(value);
}

int ProgramSlotFromType(std::string_view type)
{
    static const char* const kTypes[] = {"vp", "fp", "gp", "hp", "dp"};
    for (int i = 0; i < 5; ++i)
        if (type == kTypes[i])
            return i + 1;
    return 0;
}
} // namespace ShaderLang::detail
