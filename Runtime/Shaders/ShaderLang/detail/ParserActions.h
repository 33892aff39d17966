#pragma once
// Helpers of the parser's actions: the state-stack record, transient values passed
// between grammar constructs, the sub-program platform filter and value conversions.

#include "Runtime/Shaders/ShaderLang/ParserPass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ShaderLang::detail
{
// A record of the state stack: what a Category, SubShader or Pass scope has set so far.
struct ParserState
{
    std::string name; // upper-cased
    ParsedRenderState render;
    ParserTagMap tags;
    int32_t lod = 0;
};

// The defaults of a scope without commands; fog refers to the built-in fog properties.
void SetDefaultParserState(ParserState& state);

// A colour value: a property name (vector property) or four components.
struct ParsedColor
{
    std::string propertyName;
    StateVector vector;
};

// A texture property's default and options block.
struct TextureDefault
{
    std::string matrixName;
    std::string defaultTextureName;
    int32_t dimension = 5;
    int32_t texGenMode = 0;
};

// True when the API has a platform name and the sub-program's platform text does not
// contain it (byte-exact); false without a text and for APIs without a name.
bool SubProgramPlatformMismatch(int graphicsApi, const std::string_view* platformText);

// The text a sub-program that entered the parse keeps. OpenGL ES 3 contexts compile GLSL ES
// 1.00 unchanged, so on that API a program written once under the OpenGL ES 2 header and
// filed for gles3 (or for every platform) takes the OpenGL ES 3 header; other texts and
// other APIs keep the text as written.
std::string SubProgramTextForApi(int graphicsApi, std::string_view text);

// ASCII a-z raised; other bytes unchanged.
std::string UpperCaseAscii(std::string_view text);

// Truncation toward zero, saturated to the int range (numbers can be arbitrarily long).
int32_t TruncateToInt(float value);

// Program slot of a Program block's type text ("vp" 1 ... "dp" 5), 0 for any other text.
int ProgramSlotFromType(std::string_view type);

// Combiner word from its parts.
constexpr uint32_t PackCombiner(uint32_t scale, uint32_t first, uint32_t operation, uint32_t second)
{
    return (scale << 24) | ((first & 0xFFu) << 16) | ((operation & 0xFFu) << 8) | (second & 0xFFu);
}
} // namespace ShaderLang::detail
