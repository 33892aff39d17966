/*
 * Supplies the vocabulary that the scanner and its keyword table share. A Token says what was
 * read, and a StartCondition says which rules apply to the text that comes next. KeywordRule pairs
 * the two: it names the token for a word, the modes the word is active in and the mode to enter
 * afterwards. Scanner keeps the current mode and returns a Token from each NextToken call, with
 * any text, number or class value held separately. The numeric codes follow from the order of one
 * macro list.
 */
#pragma once
// Token codes and lexical modes of the ShaderLang scanner. Single characters are their
// own code (the byte as a signed char); 0 ends the input; keywords start at 258.

#include <cstdint>

// Calls X once for each token name, so code that needs the full set can expand the list instead of
// repeating it. Position decides the code: SHADER is 258, PROPERTIES 259 and so on to
// BRACKET_NAME, the 102nd entry, at 359. Inserting or moving an entry renumbers those after it, so
// code holding raw numbers has to be rebuilt with it. Each entry but the last ends in a backslash;
// a new last entry needs one added to the line before it. A macro defined earlier under an entry's
// name would be expanded in its place.
#define ZZ_SHADERLANG_TOKENS(X)                                                                                        \
    X(SHADER)                                                                                                          \
    X(PROPERTIES)                                                                                                      \
    X(RANGE)                                                                                                           \
    X(FLOAT)                                                                                                           \
    X(VECTOR)                                                                                                          \
    X(MATRIX)                                                                                                          \
    X(MATRIXHALF)                                                                                                      \
    X(TEXTURE_DIM)                                                                                                     \
    X(SUBSHADER)                                                                                                       \
    X(CATEGORY)                                                                                                        \
    X(PASS)                                                                                                            \
    X(GRABPASS)                                                                                                        \
    X(USEPASS)                                                                                                         \
    X(FALLBACK)                                                                                                        \
    X(DEPENDENCY)                                                                                                      \
    X(CUSTOMEDITOR)                                                                                                    \
    X(TAGS)                                                                                                            \
    X(NAME)                                                                                                            \
    X(LOD)                                                                                                             \
    X(BIND)                                                                                                            \
    X(BINDCHANNELS)                                                                                                    \
    X(CHANNEL)                                                                                                         \
    X(ON)                                                                                                              \
    X(OFF)                                                                                                             \
    X(SEPARATESPECULAR)                                                                                                \
    X(OFFSET)                                                                                                          \
    X(ZWRITE)                                                                                                          \
    X(ZTEST)                                                                                                           \
    X(ALPHATEST)                                                                                                       \
    X(ALPHATOMASK)                                                                                                     \
    X(COMPARE_FUNC)                                                                                                    \
    X(FOG)                                                                                                             \
    X(FOG_MODE)                                                                                                        \
    X(MODE)                                                                                                            \
    X(DENSITY)                                                                                                         \
    X(STENCIL)                                                                                                         \
    X(REF)                                                                                                             \
    X(READMASK)                                                                                                        \
    X(WRITEMASK)                                                                                                       \
    X(COMP)                                                                                                            \
    X(COMPFRONT)                                                                                                       \
    X(COMPBACK)                                                                                                        \
    X(STENCILPASS)                                                                                                     \
    X(STENCILFAIL)                                                                                                     \
    X(STENCILZFAIL)                                                                                                    \
    X(PASSFRONT)                                                                                                       \
    X(FAILFRONT)                                                                                                       \
    X(ZFAILFRONT)                                                                                                      \
    X(PASSBACK)                                                                                                        \
    X(FAILBACK)                                                                                                        \
    X(ZFAILBACK)                                                                                                       \
    X(STENCIL_OP)                                                                                                      \
    X(COLORMASK)                                                                                                       \
    X(COLOR_MASK)                                                                                                      \
    X(CULL)                                                                                                            \
    X(CULL_FACE)                                                                                                       \
    X(MATERIAL)                                                                                                        \
    X(AMBIENT)                                                                                                         \
    X(DIFFUSE)                                                                                                         \
    X(SPECULAR)                                                                                                        \
    X(EMISSION)                                                                                                        \
    X(SHININESS)                                                                                                       \
    X(BLEND)                                                                                                           \
    X(BLEND_FACTOR)                                                                                                    \
    X(BLENDOP)                                                                                                         \
    X(BLEND_OP)                                                                                                        \
    X(COLORMATERIAL)                                                                                                   \
    X(COLOR_MATERIAL_MODE)                                                                                             \
    X(COLOR)                                                                                                           \
    X(LIGHTING)                                                                                                        \
    X(PROGRAM)                                                                                                         \
    X(SUBPROGRAM)                                                                                                      \
    X(GPUPROGRAMID)                                                                                                    \
    X(SETTEXTURE)                                                                                                      \
    X(KEYWORDS)                                                                                                        \
    X(CONSTBUFFER)                                                                                                     \
    X(BINDCB)                                                                                                          \
    X(SETBUFFER)                                                                                                       \
    X(VECTORINT)                                                                                                       \
    X(SCALARINT)                                                                                                       \
    X(VECTORBOOL)                                                                                                      \
    X(SCALARBOOL)                                                                                                      \
    X(VECTORHALF)                                                                                                      \
    X(SCALARHALF)                                                                                                      \
    X(VECTORSHORT)                                                                                                     \
    X(SCALARSHORT)                                                                                                     \
    X(CONSTANTCOLOR)                                                                                                   \
    X(COMBINE)                                                                                                         \
    X(COMBINER_SOURCE)                                                                                                 \
    X(ONE)                                                                                                             \
    X(QUAD)                                                                                                            \
    X(DOUBLE)                                                                                                          \
    X(LERP)                                                                                                            \
    X(DOT3)                                                                                                            \
    X(DOT3RGBA)                                                                                                        \
    X(LIGHTMAPMODE)                                                                                                    \
    X(TEXGEN)                                                                                                          \
    X(TEXGEN_MODE)                                                                                                     \
    X(NUMBER)                                                                                                          \
    X(IDENT)                                                                                                           \
    X(STRING)                                                                                                          \
    X(BRACKET_NAME)

namespace ShaderLang::detail
{
// Three ranges share this type without overlap: single bytes from -128 to 127, list tokens from
// 258 up, and the directive kinds after them. The signed 32-bit base is what lets bytes above 127
// be held as negative codes. Many values in use, such as the one for '{', have no enumerator, so a
// switch over a Token needs a default case.
enum class Token : int32_t
{
    // NextToken also returns this after a scanner error, so END alone does not show that the text
    // was read completely; the error list tells the two cases apart. It shares its value with the
    // zero byte.
    END = 0,
    // Only an anchor for the numbering: the first list entry takes the next value, 258. Starting
    // above 255 keeps list tokens clear of every byte value.
    kFirstKeyword = 257,
// Turns a list entry into an enumerator, the name followed by a comma. It is needed for the next
// line alone and is undefined straight after, so the short helper does not reach files that
// include this header.
#define ZZ_SHADERLANG_TOKEN_ENUM(name) name,
    // Enumerators carry no explicit values here, so each is one more than the one before. Code
    // elsewhere refers to them by name, as in Token::IDENT, and the scoped enum keeps common words
    // such as ON or FLOAT out of the namespace.
    ZZ_SHADERLANG_TOKENS(ZZ_SHADERLANG_TOKEN_ENUM)
#undef ZZ_SHADERLANG_TOKEN_ENUM
    // Scanner-internal rule kinds; never returned.
    DIRECTIVE_LINE,
    // Handled together with DIRECTIVE_ERROR in NextToken: both collect the rest of the line as a
    // message, and the comparison with this value decides whether it is recorded as a warning or
    // an error.
    DIRECTIVE_WARNING,
    // Standing behind the list, the directive kinds move up on their own when a token is added. A
    // new kind also needs its own case in NextToken, because the default case there would return
    // it to the parser.
    DIRECTIVE_ERROR,
};

// A single-character token.
constexpr Token Ch(char c)
{
    // Going through signed char gives the same code whether plain char is signed on the platform
    // or not: '}' is 125 and byte 0xE9 is -23. NextToken converts unmatched bytes the same way, so
    // its result can be compared directly with Ch of a literal.
    return static_cast<Token>(static_cast<signed char>(c));
}

// Lexical modes. Exclusive ones carry only their own and the common rules
// (ColorMaterialArg not even the common ones); the others add the base keywords.
enum class StartCondition : uint8_t
{
    // The mode BeginScan sets, and the one the scanner falls back to after a closing brace in the
    // three block modes, after a colour mask and after a colour material word.
    Initial = 0,
    // Like the two block modes below, it lasts over many tokens until a '}' or a keyword rule
    // changes it. Blocks nested inside it are not tracked, so the first closing brace already
    // leads back to Initial.
    TextureBlock,
    FogBlock,
    // A new block mode that should end at its brace must also be added to the '}' case in
    // NextToken, which names these three one by one.
    StencilBlock,
    // NextToken hands over to ColorMaterialToken before it looks at any character. The mode ends
    // once one of the two accepted words is found; if neither turns up, the rest of the input is
    // consumed and END is returned.
    ColorMaterialArg,
    // The scanner has no code of its own for this mode or the two after it. They are entered
    // through the next field of a keyword rule, and apart from a new BeginScan only another such
    // rule leaves them; a closing brace does not.
    TexgenArg,
    BindArg,
    CompareArg,
    // Adds the mask rule to the usual matching. A run of mask letters beats an identifier or
    // number of equal length, so "rgba" is a mask and not a name, and "0" is a mask and not a
    // number. Reading a mask returns the mode to Initial; any other token leaves it on unless its
    // keyword rule switches it.
    ColorMaskArg,
    // The number of modes, 9, and not a mode itself. KeywordRule keeps one bit per mode in 16
    // bits, so more than 16 modes would need a wider field there. New modes belong before this
    // entry.
    Count
};

// The token's name for messages and tests ("SHADER", "'{'", "NUMBER").
const char* TokenName(Token token);
} // namespace ShaderLang::detail
