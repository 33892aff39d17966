/*
 * Maps a lower-case word and the current start condition, or mode, to a keyword rule, and maps
 * token codes back to text. One table serves all modes, so a word can appear several times; a rule
 * carries a token, a value, a bit mask of the modes it is active in and the mode to follow. The
 * first lookup builds an index sorted by text, and lookups binary-search it, then walk the rules
 * that share the text until one is active. No mode is stored here: it comes in as an argument, and
 * the returned rule names the next one.
 */
#include "Runtime/Shaders/ShaderLang/detail/ShaderLangKeywords.h"

#include <algorithm>
#include <vector>

namespace ShaderLang::detail
{
namespace
{
// Gives a mode its own bit, so that one rule can be active in several modes and a lookup tests
// them with a single AND. An enumerator of value 3 gives 8. Values must stay below 16, because the
// cast to 16 bits drops any higher bit and the mode would then match no rule.
constexpr uint16_t Bit(StartCondition c)
{
    return static_cast<uint16_t>(1u << static_cast<unsigned>(c));
}

constexpr uint16_t kInit = Bit(StartCondition::Initial);
constexpr uint16_t kTex = Bit(StartCondition::TextureBlock);
// Words change meaning inside the fog block: "off" is FOG_MODE 0 here but OFF under the base
// keywords. No rule active in this mode leads out of it, so the table alone never ends the block.
constexpr uint16_t kFog = Bit(StartCondition::FogBlock);
// Kept out of kBase because the words clash: "pass" is STENCILPASS here and PASS there, and "zero"
// is STENCIL_OP 1 here and BLEND_FACTOR 0 there. As with fog, no rule active here changes the
// mode.
constexpr uint16_t kSten = Bit(StartCondition::StencilBlock);
// Just two rules are active in this mode, "emission" and "ambientanddiffuse"; any other word finds
// nothing. This is what makes "emission" a COLOR_MATERIAL_MODE here and the EMISSION token
// elsewhere.
constexpr uint16_t kColMat = Bit(StartCondition::ColorMaterialArg);
constexpr uint16_t kTexgen = Bit(StartCondition::TexgenArg);
constexpr uint16_t kBindA = Bit(StartCondition::BindArg);
constexpr uint16_t kCmpA = Bit(StartCondition::CompareArg);
constexpr uint16_t kMaskA = Bit(StartCondition::ColorMaskArg);
// The argument modes other than the colour material one keep the base keywords active, so an
// argument may also be an ordinary word, such as "off" after "ztest". Where a base word is also an
// argument word, the argument row has to come earlier in the table: in BindArg "color" must give
// CHANNEL 2, not COLOR.
constexpr uint16_t kBase = kInit | kTexgen | kBindA | kCmpA | kMaskA;
// Leaves out the argument modes as well as the fog and stencil blocks, so "2d" or "float" is no
// keyword while an argument is awaited.
constexpr uint16_t kProgTex = kInit | kTex;
constexpr uint16_t kAllButColMat = kBase | kTex | kFog | kSten;

// Marks a rule that leaves the mode as it is. It shares a column with the converted modes below,
// so its value must differ from all of them.
constexpr int8_t kNone = kConditionUnchanged;
// Ends an argument mode after its word: "ztest" switches to CompareArg, then "lequal" yields
// COMPARE_FUNC 4 and returns to Initial. Base words such as "off" do not switch back by
// themselves, so statement words such as "blend" and "pass" also carry this target and clear an
// argument mode still in force.
constexpr int8_t kToInit = static_cast<int8_t>(StartCondition::Initial);
// Texgen arguments return here rather than to Initial, because "texgen" is a keyword only inside
// the texture block and the block goes on after its argument.
constexpr int8_t kToTex = static_cast<int8_t>(StartCondition::TextureBlock);
constexpr int8_t kToFog = static_cast<int8_t>(StartCondition::FogBlock);
constexpr int8_t kToSten = static_cast<int8_t>(StartCondition::StencilBlock);
constexpr int8_t kToColMat = static_cast<int8_t>(StartCondition::ColorMaterialArg);
constexpr int8_t kToTexgen = static_cast<int8_t>(StartCondition::TexgenArg);
// Used by the base "bind" alone. The texture block has its own "bind" row that keeps the mode, so
// a following "texture" is still read as a combiner source.
constexpr int8_t kToBind = static_cast<int8_t>(StartCondition::BindArg);
constexpr int8_t kToCmp = static_cast<int8_t>(StartCondition::CompareArg);
// No rule belongs to this mode alone. For lookups it differs from Initial only in hiding the
// program and texture keywords.
constexpr int8_t kToMask = static_cast<int8_t>(StartCondition::ColorMaskArg);

// Order matters: for one text, the first entry active in the current mode wins.
const KeywordRule kKeywordRules[] = {
    // Bind argument: shader inputs.
    {"vertex", Token::CHANNEL, 1, kBindA, kToInit},
    {"color", Token::CHANNEL, 2, kBindA, kToInit},
    {"color0", Token::CHANNEL, 2, kBindA, kToInit},
    {"normal", Token::CHANNEL, 3, kBindA, kToInit},
    {"texcoord", Token::CHANNEL, 4, kBindA, kToInit},
    {"texcoord0", Token::CHANNEL, 5, kBindA, kToInit},
    {"texcoord1", Token::CHANNEL, 6, kBindA, kToInit},
    {"texcoord2", Token::CHANNEL, 7, kBindA, kToInit},
    {"texcoord3", Token::CHANNEL, 8, kBindA, kToInit},
    {"texcoord4", Token::CHANNEL, 9, kBindA, kToInit},
    {"texcoord5", Token::CHANNEL, 10, kBindA, kToInit},
    {"texcoord6", Token::CHANNEL, 11, kBindA, kToInit},
    {"texcoord7", Token::CHANNEL, 12, kBindA, kToInit},
    {"attr0", Token::CHANNEL, 13, kBindA, kToInit},
    {"attr1", Token::CHANNEL, 14, kBindA, kToInit},
    {"attr2", Token::CHANNEL, 15, kBindA, kToInit},
    {"attr3", Token::CHANNEL, 16, kBindA, kToInit},
    {"attr4", Token::CHANNEL, 17, kBindA, kToInit},
    {"attr5", Token::CHANNEL, 18, kBindA, kToInit},
    {"attr6", Token::CHANNEL, 19, kBindA, kToInit},
    {"attr7", Token::CHANNEL, 20, kBindA, kToInit},
    {"attr8", Token::CHANNEL, 21, kBindA, kToInit},
    {"attr9", Token::CHANNEL, 22, kBindA, kToInit},
    {"attr10", Token::CHANNEL, 23, kBindA, kToInit},
    {"attr11", Token::CHANNEL, 24, kBindA, kToInit},
    {"attr12", Token::CHANNEL, 25, kBindA, kToInit},
    {"attr13", Token::CHANNEL, 26, kBindA, kToInit},
    {"attr14", Token::CHANNEL, 27, kBindA, kToInit},
    {"attr15", Token::CHANNEL, 28, kBindA, kToInit},

    // Compare argument.
    {"never", Token::COMPARE_FUNC, 1, kCmpA, kToInit},
    {"less", Token::COMPARE_FUNC, 2, kCmpA, kToInit},
    {"equal", Token::COMPARE_FUNC, 3, kCmpA, kToInit},
    {"lequal", Token::COMPARE_FUNC, 4, kCmpA, kToInit},
    {"greater", Token::COMPARE_FUNC, 5, kCmpA, kToInit},
    {"notequal", Token::COMPARE_FUNC, 6, kCmpA, kToInit},
    {"gequal", Token::COMPARE_FUNC, 7, kCmpA, kToInit},
    {"always", Token::COMPARE_FUNC, 8, kCmpA, kToInit},

    // Texgen argument.
    {"spheremap", Token::TEXGEN_MODE, 1, kTexgen, kToTex},
    {"objectlinear", Token::TEXGEN_MODE, 2, kTexgen, kToTex},
    {"eyelinear", Token::TEXGEN_MODE, 3, kTexgen, kToTex},
    {"cubereflect", Token::TEXGEN_MODE, 4, kTexgen, kToTex},
    {"cubenormal", Token::TEXGEN_MODE, 5, kTexgen, kToTex},

    // Colour material argument.
    {"emission", Token::COLOR_MATERIAL_MODE, 1, kColMat, kToInit},
    {"ambientanddiffuse", Token::COLOR_MATERIAL_MODE, 2, kColMat, kToInit},

    // Texture block.
    {"bind", Token::BIND, 0, kTex, kNone},
    {"constantcolor", Token::CONSTANTCOLOR, 0, kTex, kNone},
    {"combine", Token::COMBINE, 0, kTex, kNone},
    {"previous", Token::COMBINER_SOURCE, 0, kTex, kNone},
    {"texture", Token::COMBINER_SOURCE, 1, kTex, kNone},
    {"constant", Token::COMBINER_SOURCE, 2, kTex, kNone},
    {"primary", Token::COMBINER_SOURCE, 3, kTex, kNone},
    {"one", Token::ONE, 0, kTex, kNone},
    {"quad", Token::QUAD, 0, kTex, kNone},
    {"double", Token::DOUBLE, 0, kTex, kNone},
    {"lerp", Token::LERP, 0, kTex, kNone},
    {"dot3", Token::DOT3, 0, kTex, kNone},
    {"dot3rgba", Token::DOT3RGBA, 0, kTex, kNone},
    {"lightmapmode", Token::LIGHTMAPMODE, 0, kTex, kNone},
    {"texgen", Token::TEXGEN, 0, kTex, kToTexgen},

    // Fog block.
    {"color", Token::COLOR, 0, kFog, kNone},
    {"mode", Token::MODE, 0, kFog, kNone},
    {"density", Token::DENSITY, 0, kFog, kNone},
    {"range", Token::RANGE, 0, kFog, kNone},
    {"off", Token::FOG_MODE, 0, kFog, kNone},
    {"linear", Token::FOG_MODE, 1, kFog, kNone},
    {"exp", Token::FOG_MODE, 2, kFog, kNone},
    {"exp2", Token::FOG_MODE, 3, kFog, kNone},
    {"global", Token::FOG_MODE, -1, kFog, kNone},

    // Stencil block.
    {"ref", Token::REF, 0, kSten, kNone},
    {"readmask", Token::READMASK, 0, kSten, kNone},
    {"writemask", Token::WRITEMASK, 0, kSten, kNone},
    {"comp", Token::COMP, 0, kSten, kNone},
    {"compfront", Token::COMPFRONT, 0, kSten, kNone},
    {"compback", Token::COMPBACK, 0, kSten, kNone},
    {"never", Token::COMPARE_FUNC, 1, kSten, kNone},
    {"less", Token::COMPARE_FUNC, 2, kSten, kNone},
    {"equal", Token::COMPARE_FUNC, 3, kSten, kNone},
    {"lequal", Token::COMPARE_FUNC, 4, kSten, kNone},
    {"greater", Token::COMPARE_FUNC, 5, kSten, kNone},
    {"notequal", Token::COMPARE_FUNC, 6, kSten, kNone},
    {"gequal", Token::COMPARE_FUNC, 7, kSten, kNone},
    {"always", Token::COMPARE_FUNC, 8, kSten, kNone},
    {"pass", Token::STENCILPASS, 0, kSten, kNone},
    {"fail", Token::STENCILFAIL, 0, kSten, kNone},
    {"zfail", Token::STENCILZFAIL, 0, kSten, kNone},
    {"passfront", Token::PASSFRONT, 0, kSten, kNone},
    {"failfront", Token::FAILFRONT, 0, kSten, kNone},
    {"zfailfront", Token::ZFAILFRONT, 0, kSten, kNone},
    {"passback", Token::PASSBACK, 0, kSten, kNone},
    {"failback", Token::FAILBACK, 0, kSten, kNone},
    {"zfailback", Token::ZFAILBACK, 0, kSten, kNone},
    {"keep", Token::STENCIL_OP, 0, kSten, kNone},
    {"zero", Token::STENCIL_OP, 1, kSten, kNone},
    {"replace", Token::STENCIL_OP, 2, kSten, kNone},
    {"incrsat", Token::STENCIL_OP, 3, kSten, kNone},
    {"decrsat", Token::STENCIL_OP, 4, kSten, kNone},
    {"invert", Token::STENCIL_OP, 5, kSten, kNone},
    {"incrwrap", Token::STENCIL_OP, 6, kSten, kNone},
    {"decrwrap", Token::STENCIL_OP, 7, kSten, kNone},

    // Base keywords.
    {"properties", Token::PROPERTIES, 0, kBase, kNone},
    {"range", Token::RANGE, 0, kBase, kNone},
    {"bind", Token::BIND, 0, kBase, kToBind},
    {"bindchannels", Token::BINDCHANNELS, 0, kBase, kNone},
    {"tags", Token::TAGS, 0, kBase, kNone},
    {"lod", Token::LOD, 0, kBase, kNone},
    {"shader", Token::SHADER, 0, kBase, kNone},
    {"subshader", Token::SUBSHADER, 0, kBase, kNone},
    {"category", Token::CATEGORY, 0, kBase, kNone},
    {"fallback", Token::FALLBACK, 0, kBase, kNone},
    {"dependency", Token::DEPENDENCY, 0, kBase, kNone},
    {"customeditor", Token::CUSTOMEDITOR, 0, kBase, kNone},
    {"on", Token::ON, 0, kBase, kNone},
    {"true", Token::ON, 0, kBase, kNone},
    {"off", Token::OFF, 0, kBase, kNone},
    {"false", Token::OFF, 0, kBase, kNone},
    {"separatespecular", Token::SEPARATESPECULAR, 0, kBase, kNone},
    {"offset", Token::OFFSET, 0, kBase, kNone},
    {"name", Token::NAME, 0, kBase, kNone},
    {"zwrite", Token::ZWRITE, 0, kBase, kNone},
    {"ztest", Token::ZTEST, 0, kBase, kToCmp},
    {"alphatest", Token::ALPHATEST, 0, kBase, kToCmp},
    {"fog", Token::FOG, 0, kBase, kToFog},
    {"stencil", Token::STENCIL, 0, kBase, kToSten},
    {"colormask", Token::COLORMASK, 0, kBase, kToMask},
    {"alphatomask", Token::ALPHATOMASK, 0, kBase, kNone},
    {"cull", Token::CULL, 0, kBase, kNone},
    {"front", Token::CULL_FACE, 1, kBase, kNone},
    {"back", Token::CULL_FACE, 2, kBase, kNone},
    {"material", Token::MATERIAL, 0, kBase, kNone},
    {"ambient", Token::AMBIENT, 0, kBase, kNone},
    {"diffuse", Token::DIFFUSE, 0, kBase, kNone},
    {"specular", Token::SPECULAR, 0, kBase, kNone},
    {"emission", Token::EMISSION, 0, kBase, kNone},
    {"shininess", Token::SHININESS, 0, kBase, kNone},
    {"blend", Token::BLEND, 0, kBase, kToInit},
    {"zero", Token::BLEND_FACTOR, 0, kBase, kNone},
    {"one", Token::BLEND_FACTOR, 1, kBase, kNone},
    {"dstcolor", Token::BLEND_FACTOR, 2, kBase, kNone},
    {"srccolor", Token::BLEND_FACTOR, 3, kBase, kNone},
    {"oneminusdstcolor", Token::BLEND_FACTOR, 4, kBase, kNone},
    {"srcalpha", Token::BLEND_FACTOR, 5, kBase, kNone},
    {"oneminussrccolor", Token::BLEND_FACTOR, 6, kBase, kNone},
    {"dstalpha", Token::BLEND_FACTOR, 7, kBase, kNone},
    {"oneminusdstalpha", Token::BLEND_FACTOR, 8, kBase, kNone},
    {"srcalphasaturate", Token::BLEND_FACTOR, 9, kBase, kNone},
    {"oneminussrcalpha", Token::BLEND_FACTOR, 10, kBase, kNone},
    {"constantcolor", Token::BLEND_FACTOR, 1, kBase, kNone},
    {"oneminusconstantcolor", Token::BLEND_FACTOR, 0, kBase, kNone},
    {"constantalpha", Token::BLEND_FACTOR, 1, kBase, kNone},
    {"oneminusconstantalpha", Token::BLEND_FACTOR, 0, kBase, kNone},
    {"blendop", Token::BLENDOP, 0, kBase, kToInit},
    {"add", Token::BLEND_OP, 0, kBase, kNone},
    {"sub", Token::BLEND_OP, 1, kBase, kNone},
    {"revsub", Token::BLEND_OP, 2, kBase, kNone},
    {"min", Token::BLEND_OP, 3, kBase, kNone},
    {"max", Token::BLEND_OP, 4, kBase, kNone},
    {"logicalclear", Token::BLEND_OP, 5, kBase, kNone},
    {"logicalset", Token::BLEND_OP, 6, kBase, kNone},
    {"logicalcopy", Token::BLEND_OP, 7, kBase, kNone},
    {"logicalcopyinverted", Token::BLEND_OP, 8, kBase, kNone},
    {"logicalnoop", Token::BLEND_OP, 9, kBase, kNone},
    {"logicalinvert", Token::BLEND_OP, 10, kBase, kNone},
    {"logicaland", Token::BLEND_OP, 11, kBase, kNone},
    {"logicalnand", Token::BLEND_OP, 12, kBase, kNone},
    {"logicalor", Token::BLEND_OP, 13, kBase, kNone},
    {"logicalnor", Token::BLEND_OP, 14, kBase, kNone},
    {"logicalxor", Token::BLEND_OP, 15, kBase, kNone},
    {"logicalequiv", Token::BLEND_OP, 16, kBase, kNone},
    {"logicalandreverse", Token::BLEND_OP, 17, kBase, kNone},
    {"logicalandinverted", Token::BLEND_OP, 18, kBase, kNone},
    {"logicalorreverse", Token::BLEND_OP, 19, kBase, kNone},
    {"logicalorinverted", Token::BLEND_OP, 20, kBase, kNone},
    {"colormaterial", Token::COLORMATERIAL, 0, kBase, kToColMat},
    {"color", Token::COLOR, 0, kBase, kNone},
    {"lighting", Token::LIGHTING, 0, kBase, kNone},
    {"pass", Token::PASS, 0, kBase, kToInit},
    {"grabpass", Token::GRABPASS, 0, kBase, kToInit},
    {"usepass", Token::USEPASS, 0, kBase, kToInit},
    {"program", Token::PROGRAM, 0, kBase, kToInit},
    {"subprogram", Token::SUBPROGRAM, 0, kBase, kToInit},
    {"gpuprogramid", Token::GPUPROGRAMID, 0, kBase, kNone},

    // Program and texture keywords.
    {"settexture", Token::SETTEXTURE, 0, kProgTex, kToTex},
    {"2d", Token::TEXTURE_DIM, 2, kProgTex, kToTex},
    {"3d", Token::TEXTURE_DIM, 3, kProgTex, kToTex},
    {"cube", Token::TEXTURE_DIM, 4, kProgTex, kToTex},
    {"rect", Token::TEXTURE_DIM, 2, kProgTex, kToTex},
    {"any", Token::TEXTURE_DIM, 5, kProgTex, kToTex},
    {"float", Token::FLOAT, 0, kProgTex, kNone},
    {"int", Token::FLOAT, 0, kProgTex, kNone},
    {"vector", Token::VECTOR, 0, kProgTex, kNone},
    {"matrix", Token::MATRIX, 0, kProgTex, kNone},
    {"matrixhalf", Token::MATRIXHALF, 0, kProgTex, kNone},
    {"keywords", Token::KEYWORDS, 0, kProgTex, kNone},
    {"constbuffer", Token::CONSTBUFFER, 0, kProgTex, kNone},
    {"bindcb", Token::BINDCB, 0, kProgTex, kNone},
    {"setbuffer", Token::SETBUFFER, 0, kProgTex, kNone},
    {"vectorint", Token::VECTORINT, 0, kProgTex, kNone},
    {"scalarint", Token::SCALARINT, 0, kProgTex, kNone},
    {"vectorbool", Token::VECTORBOOL, 0, kProgTex, kNone},
    {"scalarbool", Token::SCALARBOOL, 0, kProgTex, kNone},
    {"vectorhalf", Token::VECTORHALF, 0, kProgTex, kNone},
    {"scalarhalf", Token::SCALARHALF, 0, kProgTex, kNone},
    {"vectorshort", Token::VECTORSHORT, 0, kProgTex, kNone},
    {"scalarshort", Token::SCALARSHORT, 0, kProgTex, kNone},

    // Directives: in every mode but the colour material argument.
    {"#line", Token::DIRECTIVE_LINE, 0, kAllButColMat, kNone},
    {"#warning", Token::DIRECTIVE_WARNING, 0, kAllButColMat, kNone},
    {"#error", Token::DIRECTIVE_ERROR, 0, kAllButColMat, kNone},
};

// A sorted permutation of the rule table. Sorting indices instead of rules lets the table stay
// grouped by mode, with its priority order readable in the source.
struct KeywordIndex
{
    std::vector<uint16_t> order; // rule indices sorted by text, table order kept within a text
};

// Returns the one shared index, built on the first call and kept for the life of the program, so
// the reference stays valid.
const KeywordIndex& GetKeywordIndex()
{
    // A function-local static is initialised exactly once, and the lambda lets it be filled and
    // sorted while still being const afterwards.
    static const KeywordIndex index = []
    {
        KeywordIndex built;
        const size_t count = sizeof(kKeywordRules) / sizeof(kKeywordRules[0]);
        for (size_t i = 0; i < count; ++i)
            built.order.push_back(static_cast<uint16_t>(i));
        // The sort must be stable: equal texts have to keep their table order, since the lookup
        // takes the first active one. With a plain sort the base "color" row could land before the
        // BindArg row and "color" would stop being a channel there. The string_view conversion
        // makes the comparison go by characters.
        std::stable_sort(built.order.begin(), built.order.end(),
                         [](uint16_t a, uint16_t b)
                         { return std::string_view(kKeywordRules[a].text) < std::string_view(kKeywordRules[b].text); });
        return built;
    }();
    return index;
}

// Turns each entry of the token list into a string literal with its trailing comma, so the names
// follow the list without being typed twice.
#define ZZ_SHADERLANG_TOKEN_NAME(name) #name,
// The position in this array is the token code minus the first keyword code, so keyword codes must
// run without gaps in the order of the list.
const char* const kKeywordTokenNames[] = {ZZ_SHADERLANG_TOKENS(ZZ_SHADERLANG_TOKEN_NAME)};
#undef ZZ_SHADERLANG_TOKEN_NAME
} // namespace

// The match is exact, so the caller must lower-case the text first. The result points into the
// static table and must not be freed; it is null when the word is unknown or not active in the
// given mode. Empty text also gives null, as no rule has an empty text.
const KeywordRule* FindKeyword(std::string_view lowerText, StartCondition condition)
{
    // Rejects long identifiers before any search. The limit must be at least 21, the length of
    // "oneminusconstantcolor", or the longest keywords would never be found; text of exactly the
    // limit is still looked up.
    if (lowerText.size() > kMaxKeywordLength)
        return nullptr;
    const KeywordIndex& index = GetKeywordIndex();
    // Finds the first rule whose text is not less than the word, which is the start of its run if
    // the word is a keyword. The comparison must order texts just as the sort did, or the binary
    // search could miss entries.
    auto it = std::lower_bound(index.order.begin(), index.order.end(), lowerText,
                               [](uint16_t rule, std::string_view text) { return kKeywordRules[rule].text < text; });
    const uint16_t conditionBit = Bit(condition);
    // Walks the run of equal texts. For "zero" in Initial, the stencil row comes first but lacks
    // the Initial bit, so it is skipped and the base row, BLEND_FACTOR 0, is returned. A word that
    // is no keyword fails the text test at once.
    for (; it != index.order.end() && kKeywordRules[*it].text == lowerText; ++it)
        if ((kKeywordRules[*it].conditions & conditionBit) != 0)
            return &kKeywordRules[*it];
    // Also reached by real keywords in the wrong mode, such as "density" outside the fog block.
    return nullptr;
}

// Sorts a code into three cases: zero is the end of input, the keyword range reads the name array,
// and the rest is taken as a character code and shown in quotes, so 123 gives '{' with its quotes.
// The caller never owns the text, and text for a character lasts only until the next call that
// formats one.
const char* TokenName(Token token)
{
    const int code = static_cast<int>(token);
    // Tested first because a zero character would end the formatted string right after the opening
    // quote.
    if (code == 0)
        return "end of input";
    // kFirstKeyword is a marker just below the keywords, so the code one above it takes index 0.
    const int first = static_cast<int>(Token::kFirstKeyword) + 1;
    const int count = static_cast<int>(sizeof(kKeywordTokenNames) / sizeof(kKeywordTokenNames[0]));
    // The half-open range keeps the index inside the array: first gives 0 and first + count - 1
    // gives the last name.
    if (code >= first && code < first + count)
        return kKeywordTokenNames[code - first];
    // Static so that the returned pointer outlives the call. Four of the eight bytes are used: two
    // quotes, the character and the terminator.
    static char single[8];
    single[0] = '\'';
    single[1] = static_cast<char>(code);
    single[2] = '\'';
    single[3] = 0;
    return single;
}
} // namespace ShaderLang::detail
