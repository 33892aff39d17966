/*
 * Turns the token stream of one shader text into the parsed shader held by the parse context, by
 * recursive descent with one token of look-ahead. Control runs from the shader header through
 * Category and SubShader blocks down to passes, state commands, texture stages and sub-programs.
 * Render state gathers on the context's state stack: a scope pushes a record, commands change the
 * top one, and a pass copies it out before popping. Program blocks wait in the context's pending
 * slots until the pass around them takes them. Errors are reported, then thrown to the entry
 * point, which returns a code.
 */
#include "Runtime/Shaders/ShaderLang/detail/ShaderLangGrammar.h"

#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangNameRegistries.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderLang/detail/ShaderLangScanner.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "Runtime/Utilities/Word.h"

#include <new>
#include <string>
#include <string_view>

namespace ShaderLang::detail
{
namespace
{
// Unwinds the descent after the error was reported; code 1 syntax error, 2 exhausted.
struct GrammarAbort
{
    int code;
};

// Symbols a shift-reduce parser holds at the body of the outermost shader, and per open
// Category (keyword, brace, mid-rule action, state commands, body).
constexpr int kShaderBodyDepth = 8;
constexpr int kCategoryDepth = 5;
// Room the deepest construct inside a body needs on top.
constexpr int kInnerConstructDepth = 16;

// A token text in the parse's temporary string allocator, given back when the action
// that took it is done with it.
class TempText
{
public:
    TempText(Scanner& scanner, std::string_view text) : m_Scanner(&scanner), m_Text(text) {}
    // Clearing the source's scanner makes its destructor skip the release, so a text handed from
    // one TempText to another is given back exactly once. Copying is deleted for the same reason.
    TempText(TempText&& other) noexcept : m_Scanner(other.m_Scanner), m_Text(other.m_Text) { other.m_Scanner = nullptr; }
    TempText(const TempText&) = delete;
    TempText& operator=(const TempText&) = delete;
    TempText& operator=(TempText&&) = delete;
    ~TempText()
    {
        if (m_Scanner != nullptr)
            m_Scanner->ReleaseText(m_Text);
    }
    // The view is good only while this object lives. Calls such as std::string(ExpectText(...))
    // work because the copy is made before the temporary is destroyed at the end of the full
    // expression; keeping a view of such a temporary would leave it dangling.
    operator std::string_view() const { return m_Text; }
    std::string_view View() const { return m_Text; }
    // The copies the scanner makes for the parse are NUL-terminated.
    const char* CStr() const { return m_Text.data(); }

private:
    Scanner* m_Scanner;
    std::string_view m_Text;
};

int PropertyID(const TempText& name)
{
    return PropertyNameToID(name.CStr());
}

// Runs one parse over a context. List-like methods stop at the first token they do not know and
// leave it as look-ahead, so it is the caller's Expect, usually for a closing brace, that turns an
// unknown word into a syntax error. Methods that begin with Advance rely on the caller having
// already peeked their keyword.
class GrammarParser
{
public:
    explicit GrammarParser(ParseContext& context) : m_Context(context), m_Scanner(*context.scanner) {}

    // Returns 0 on success, 1 for a syntax error and 2 for exhaustion. Parts stored in the
    // context's shader before a failure are not rolled back here, so the code must be checked
    // before the result is used.
    int Run()
    {
        try
        {
            ParseShaderFile();
            return 0;
        }
        catch (const GrammarAbort& abort)
        {
            return abort.code;
        }
        catch (const std::bad_alloc&)
        {
            // A failed allocation anywhere in the descent ends with the same message and code as
            // Category blocks nested too deeply.
            m_Scanner.ReportParseError("memory exhausted");
            return 2;
        }
    }

private:
    // ---- tokens ----
    Token Peek()
    {
        // The scanner is asked only when a token is really needed. Context changes made after an
        // Advance therefore take effect before the next token is scanned, and repeated calls
        // return the same token without consuming it.
        if (!m_HasLook)
        {
            m_Look = m_Scanner.NextToken();
            // The value is fetched together with its token, because the next NextToken call moves
            // the scanner on.
            m_LookValue = m_Scanner.Value();
            m_HasLook = true;
        }
        return m_Look;
    }
    // Only clears the flag; the value stays in m_LookValue until the next Peek. ExpectNumber,
    // ExpectValue and TakeText depend on this, since they read the value after advancing.
    void Advance() { m_HasLook = false; }
    bool Accept(Token token)
    {
        if (Peek() != token)
            return false;
        Advance();
        return true;
    }

    // Being noreturn, this can end a path in a function that must return a value, as the default
    // case of ParsePass does.
    [[noreturn]] void SyntaxError()
    {
        m_Scanner.ReportParseError("syntax error");
        throw GrammarAbort{1};
    }

    void Expect(Token token)
    {
        // A negative code (a byte of 128 or more) or any other token is rejected here.
        if (Peek() != token)
            SyntaxError();
        Advance();
    }
    TempText ExpectText(Token token)
    {
        if (Peek() != token)
            SyntaxError();
        return TakeText();
    }
    // Consumes the look-ahead text token.
    TempText TakeText()
    {
        // Ownership of the text passes to the returned object here. A text token dropped with a
        // bare Advance would not be given back by this class, so string and name tokens are taken
        // through this method.
        Advance();
        return TempText(m_Scanner, m_LookValue.text);
    }
    float ExpectNumber()
    {
        if (Peek() != Token::NUMBER)
            SyntaxError();
        Advance();
        return m_LookValue.number;
    }
    int32_t ExpectValue(Token token)
    {
        if (Peek() != token)
            SyntaxError();
        Advance();
        return m_LookValue.integer;
    }

    // The top record of the state stack. It changes with each PushState and PopState, so a
    // reference obtained before one of those calls no longer names the current scope afterwards.
    ParserState& Current() { return m_Context.CurrentState(); }

    // ---- shader ----
    void ParseShaderFile()
    {
        Expect(Token::SHADER);
        const TempText name = ExpectText(Token::STRING);
        m_Context.shader->name = std::string(name.View());
        // Set before the opening brace is read, so anything that asks for the current shader name
        // during the rest of the parse gets this one.
        SetCurrentShaderName(m_Context.shader->name);
        Expect(Ch('{'));
        if (Accept(Token::PROPERTIES))
        {
            Expect(Ch('{'));
            std::vector<ParserProperty> properties;
            ParsePropertyList(properties);
            Expect(Ch('}'));
            // Handed over only once the closing brace has been accepted; a syntax error inside the
            // block leaves the shader's property list as it was.
            m_Context.shader->properties = std::move(properties);
        }
        // Category nesting is counted from this base, and ParseCategory adds to it and takes away
        // again.
        m_Depth = kShaderBodyDepth;
        ParseShaderBody();
        Expect(Ch('}'));
        // Nothing may follow the outermost closing brace; a second shader in the same text is a
        // syntax error.
        if (Peek() != Token::END)
            SyntaxError();
    }

    // Serves both the outermost shader and the inside of a Category, and calls itself through
    // ParseCategory. Both callers expect a closing brace next, so returning on an unknown token is
    // enough to have it rejected. An empty body is accepted.
    void ParseShaderBody()
    {
        for (;;)
        {
            switch (Peek())
            {
            case Token::CATEGORY:
                ParseCategory();
                break;
            case Token::SUBSHADER:
                m_Context.shader->subShaders.push_back(ParseSubShader());
                break;
            case Token::FALLBACK:
                Advance();
                if (Accept(Token::OFF))
                {
                    m_Context.shader->fallbackOff = true;
                    break;
                }
                {
                    const TempText fallback = ExpectText(Token::STRING);
                    // An optional number after the fallback name is checked for syntax and then
                    // dropped. When several Fallback names are given, the last one stays.
                    if (Accept(Ch(',')))
                        ExpectNumber();
                    m_Context.shader->fallback = std::string(fallback.View());
                }
                break;
            case Token::DEPENDENCY:
            {
                Advance();
                const TempText dependency = ExpectText(Token::STRING);
                Expect(Ch('='));
                const TempText shaderName = ExpectText(Token::STRING);
                m_Context.shader->dependencies.emplace_back(std::string(dependency.View()), std::string(shaderName.View()));
                break;
            }
            case Token::CUSTOMEDITOR:
                Advance();
                m_Context.shader->customEditor = std::string(ExpectText(Token::STRING));
                break;
            default:
                return;
            }
        }
    }

    // Pushes a record for the commands at the top of the block, which the SubShaders and nested
    // Categories inside then start from. State commands are accepted only before the first body
    // item, since ParseShaderBody does not read them.
    void ParseCategory()
    {
        Advance();
        Expect(Ch('{'));
        // Keeps the recursion bounded. The first Category tests 8 + 5 + 16 = 29 against the limit,
        // one nested in it 34, the next 39. The test comes before the push, so a refused Category
        // adds no state record.
        if (m_Depth + kCategoryDepth + kInnerConstructDepth > kParserStackLimit)
        {
            m_Scanner.ReportParseError("memory exhausted");
            throw GrammarAbort{2};
        }
        m_Depth += kCategoryDepth;
        m_Context.PushState();
        ParseStateCommands();
        ParseShaderBody();
        Expect(Ch('}'));
        m_Context.PopState();
        m_Depth -= kCategoryDepth;
    }

    // State commands and passes share one record for the whole block, so a command written between
    // two passes affects the later pass but not the earlier one, which has already copied its
    // state.
    std::unique_ptr<ParserSubShader> ParseSubShader()
    {
        Advance();
        Expect(Ch('{'));
        m_Context.PushState();
        std::vector<std::unique_ptr<ParserBasePass>> passes;
        // At least one pass is required. State commands after the last pass are a syntax error
        // too, because ParsePass then meets the closing brace.
        do
        {
            ParseStateCommands();
            passes.push_back(ParsePass());
        } while (Peek() != Ch('}'));
        Advance();
        auto subShader = std::make_unique<ParserSubShader>();
        // Read after the last pass, so Tags and LOD written between passes count for the SubShader
        // as well. This has to happen before PopState removes the record.
        subShader->tags = Current().tags;
        subShader->lod = Current().lod;
        subShader->passes = std::move(passes);
        m_Context.PopState();
        return subShader;
    }

    std::unique_ptr<ParserBasePass> ParsePass()
    {
        switch (Peek())
        {
        case Token::PASS:
        {
            Advance();
            Expect(Ch('{'));
            m_Context.PushState();
            // Program is a state command and may also have been read in an enclosing scope or
            // between passes. Emptying the slots makes sure that this pass takes only the programs
            // written inside its own braces.
            for (std::unique_ptr<ParserProgram>& slot : m_Context.pendingPrograms)
                slot.reset();
            ParseStateCommands();
            std::vector<TextureStage> stages;
            // Texture stages come last: once the first SetTexture is read, a further state command
            // in the same pass is a syntax error at the closing brace.
            ParseTextureStages(stages);
            Expect(Ch('}'));
            auto pass = std::make_unique<ParserPass>();
            const ParserState& state = Current();
            pass->name = state.name;
            // The cast assigns only the render state part of the pass; name, tags, LOD, programs
            // and stages are filled separately around it.
            static_cast<ParsedRenderState&>(*pass) = state.render;
            pass->tags = state.tags;
            pass->lod = state.lod;
            // Moving empties the pending slots again and gives the pass ownership. ParseProgram
            // fills slots 1 to 5, so slot 0 stays null.
            for (int slot = 0; slot < kParserProgramSlotCount; ++slot)
                pass->programs[slot] = std::move(m_Context.pendingPrograms[slot]);
            pass->textureStages = std::move(stages);
            m_Context.PopState();
            return pass;
        }
        case Token::GRABPASS:
        {
            Advance();
            Expect(Ch('{'));
            auto grab = std::make_unique<ParserGrabPass>();
            // Tags, Name and a bare texture name may come in any order and be repeated. A later
            // Name or texture name replaces the earlier one, while for tags the first value of a
            // key stays. No state record is pushed, as render state commands are not accepted
            // here.
            for (bool more = true; more;)
            {
                switch (Peek())
                {
                case Token::TAGS:
                {
                    Advance();
                    Expect(Ch('{'));
                    ParserTagMap tags;
                    ParseTagList(tags);
                    Expect(Ch('}'));
                    grab->tags.insert(tags.begin(), tags.end()); // existing keys keep their value
                    break;
                }
                case Token::NAME:
                    Advance();
                    grab->name = UpperCaseAscii(ExpectText(Token::STRING));
                    break;
                case Token::STRING:
                    grab->textureName = std::string(TakeText().View());
                    break;
                default:
                    more = false;
                    break;
                }
            }
            Expect(Ch('}'));
            return grab;
        }
        case Token::USEPASS:
            Advance();
            // Only the text is stored; nothing is split or looked up while parsing.
            return std::make_unique<ParserUsePass>(std::string(ExpectText(Token::STRING)));
        default:
            SyntaxError();
        }
    }

    // ---- properties ----
    void ParsePropertyList(std::vector<ParserProperty>& properties)
    {
        while (Peek() == Token::BRACKET_NAME || Peek() == Token::IDENT)
        {
            std::vector<std::string> attributes;
            // Attributes belong to the property name that follows them. Brackets at the end of the
            // list with no property after them fail at the next ExpectText.
            while (Peek() == Token::BRACKET_NAME)
                attributes.emplace_back(TakeText().View());
            const std::string name(ExpectText(Token::IDENT));
            Expect(Ch('('));
            const std::string description(ExpectText(Token::STRING));
            Expect(Ch(','));
            switch (Peek())
            {
            case Token::COLOR:
            case Token::VECTOR:
            {
                // Peek does not consume, so the keyword can still be told apart here; after the
                // Advance below that choice would be lost.
                const ParserPropertyType type =
                    Peek() == Token::COLOR ? ParserPropertyType::Color : ParserPropertyType::Vector;
                Advance();
                Expect(Ch(')'));
                Expect(Ch('='));
                float value[4];
                ParseVectorLiteral(value);
                AddProperty(properties, name, description, type, attributes, value);
                break;
            }
            case Token::FLOAT:
            {
                Advance();
                Expect(Ch(')'));
                Expect(Ch('='));
                float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                if (Peek() == Ch('('))
                {
                    // A Float or Int property given three or four numbers is a vector property.
                    ParseVectorLiteral(value);
                    AddProperty(properties, name, description, ParserPropertyType::Vector, attributes, value);
                }
                else
                {
                    value[0] = ExpectNumber();
                    AddProperty(properties, name, description, ParserPropertyType::Float, attributes, value);
                }
                break;
            }
            case Token::RANGE:
            {
                Advance();
                Expect(Ch('('));
                const float minimum = ExpectNumber();
                Expect(Ch(','));
                const float maximum = ExpectNumber();
                Expect(Ch(')'));
                Expect(Ch(')'));
                Expect(Ch('='));
                // Default value first, then the limits: Range(0, 10) = 5 is stored as 5, 0, 10, 0.
                // The default is not checked against the limits here.
                const float value[4] = {ExpectNumber(), minimum, maximum, 0.0f};
                AddProperty(properties, name, description, ParserPropertyType::Range, attributes, value);
                break;
            }
            case Token::TEXTURE_DIM:
            {
                const int32_t dimension = ExpectValue(Token::TEXTURE_DIM);
                Expect(Ch(')'));
                Expect(Ch('='));
                const TempText textureName = ExpectText(Token::STRING);
                TextureDefault textureDefault;
                // The options block may be left out, in which case the matrix name stays empty and
                // the other options keep the defaults of TextureDefault.
                if (Accept(Ch('{')))
                {
                    ParseTextureOptions(textureDefault);
                    Expect(Ch('}'));
                }
                // The declaration's dimension wins over one written in the options block.
                textureDefault.defaultTextureName = std::string(textureName.View());
                textureDefault.dimension = dimension;
                ParserProperty property(name, description, ParserPropertyType::Texture, attributes);
                property.matrixName = textureDefault.matrixName;
                property.defaultTextureName = textureDefault.defaultTextureName;
                property.dimension = textureDefault.dimension;
                property.texGenMode = textureDefault.texGenMode;
                properties.push_back(std::move(property));
                break;
            }
            default:
                SyntaxError();
            }
        }
    }

    static void AddProperty(std::vector<ParserProperty>& properties, const std::string& name,
                            const std::string& description, ParserPropertyType type,
                            const std::vector<std::string>& attributes, const float (&value)[4])
    {
        ParserProperty property(name, description, type, attributes);
        for (int i = 0; i < 4; ++i)
            property.defaultValue[i] = value[i];
        properties.push_back(std::move(property));
    }

    // Reads options in any order until an unknown token; a repeated option replaces the earlier
    // one. The LightmapMode word is accepted but stores nothing.
    void ParseTextureOptions(TextureDefault& textureDefault)
    {
        for (;;)
        {
            switch (Peek())
            {
            case Token::TEXTURE_DIM:
                textureDefault.dimension = ExpectValue(Token::TEXTURE_DIM);
                break;
            case Token::TEXGEN:
                Advance();
                textureDefault.texGenMode = ExpectValue(Token::TEXGEN_MODE);
                break;
            case Token::MATRIX:
                Advance();
                textureDefault.matrixName = std::string(ExpectText(Token::BRACKET_NAME));
                break;
            case Token::LIGHTMAPMODE:
                Advance();
                break;
            default:
                return;
            }
        }
    }

    void ParseVectorLiteral(float (&value)[4])
    {
        Expect(Ch('('));
        value[0] = ExpectNumber();
        Expect(Ch(','));
        value[1] = ExpectNumber();
        Expect(Ch(','));
        value[2] = ExpectNumber();
        // The fourth component may be left out and is then 1, so (2, 3, 4) reads as 2, 3, 4, 1.
        // Fewer than three numbers are a syntax error.
        value[3] = 1.0f;
        if (Accept(Ch(',')))
            value[3] = ExpectNumber();
        Expect(Ch(')'));
    }

    // ---- tags ----
    void ParseTagList(ParserTagMap& tags)
    {
        for (;;)
        {
            // Key and value must be of the same kind: both plain identifiers or both quoted
            // strings. Remembering the key's kind is what lets ExpectText enforce this for the
            // value.
            const Token kind = Peek();
            if (kind != Token::IDENT && kind != Token::STRING)
                return;
            const TempText key = TakeText();
            Expect(Ch('='));
            const TempText value = ExpectText(kind);
            const int keyId = GetShaderTagIDForParse(key.CStr());
            const int valueId = GetShaderTagIDForParse(value.CStr());
            // A pair for which either id is -1 is skipped without an error, and the parse goes on
            // with the next pair.
            if (keyId != -1 && valueId != -1)
                tags[keyId] = valueId; // within one block the later value wins
        }
    }

    // ---- values ----
    StateValue ParseFloatValue()
    {
        // A StateValue is either a literal, with property id -1, or a reference to a property,
        // with 0 as its literal part. The other value readers build the same two forms.
        if (Peek() == Token::NUMBER)
            return StateValue{ExpectNumber(), -1};
        return StateValue{0.0f, PropertyID(ExpectText(Token::BRACKET_NAME))};
    }

    // BRACKET_NAME or the keyword class token.
    StateValue ParseKeywordValue(Token keyword)
    {
        if (Peek() == Token::BRACKET_NAME)
            return StateValue{0.0f, PropertyID(ExpectText(Token::BRACKET_NAME))};
        // The scanner has already turned the keyword into an integer. It is kept as a float so
        // that keywords, numbers and property references all fit one type.
        return StateValue{static_cast<float>(ExpectValue(keyword)), -1};
    }

    // On and Off become the literals 1 and 0. Unlike ParseBoolValue, this also takes a property in
    // brackets, so it suits states held as a StateValue rather than a plain byte.
    StateValue ParseSwitchValue()
    {
        if (Accept(Token::ON))
            return StateValue{1.0f, -1};
        if (Accept(Token::OFF))
            return StateValue{0.0f, -1};
        return StateValue{0.0f, PropertyID(ExpectText(Token::BRACKET_NAME))};
    }

    uint8_t ParseBoolValue()
    {
        if (Accept(Token::ON))
            return 1;
        Expect(Token::OFF);
        return 0;
    }

    ParsedColor ParseColorValue()
    {
        ParsedColor color;
        // One bracketed name stands for the whole colour. In the other form each component may be
        // a number or a property of its own, so a mix such as (1, [A], 0) is valid and gets alpha
        // 1.
        if (Peek() == Token::BRACKET_NAME)
        {
            color.propertyName = std::string(TakeText().View());
            color.vector.vectorPropertyId = PropertyNameToID(color.propertyName.c_str());
            return color;
        }
        Expect(Ch('('));
        color.vector.x = ParseFloatValue();
        Expect(Ch(','));
        color.vector.y = ParseFloatValue();
        Expect(Ch(','));
        color.vector.z = ParseFloatValue();
        color.vector.w = StateValue{1.0f, -1};
        if (Accept(Ch(',')))
            color.vector.w = ParseFloatValue();
        Expect(Ch(')'));
        return color;
    }

    // ---- state commands ----
    static bool IsStateCommand(Token token)
    {
        // Must agree with the cases of ParseStateCommand. A token missing here ends the command
        // list early and is then rejected by the caller; one listed here without a case there ends
        // in that switch's default, a syntax error.
        switch (token)
        {
        case Token::LOD:
        case Token::NAME:
        case Token::TAGS:
        case Token::BINDCHANNELS:
        case Token::MATERIAL:
        case Token::FOG:
        case Token::COLOR:
        case Token::LIGHTING:
        case Token::ALPHATOMASK:
        case Token::ZTEST:
        case Token::ZWRITE:
        case Token::COLORMATERIAL:
        case Token::COLORMASK:
        case Token::ALPHATEST:
        case Token::CULL:
        case Token::BLEND:
        case Token::BLENDOP:
        case Token::STENCIL:
        case Token::SEPARATESPECULAR:
        case Token::OFFSET:
        case Token::GPUPROGRAMID:
        case Token::PROGRAM:
            return true;
        default:
            return false;
        }
    }

    void ParseStateCommands()
    {
        // Zero commands are fine: the scope then keeps the values its record started with.
        while (IsStateCommand(Peek()))
            ParseStateCommand();
    }

    void ParseStateCommand()
    {
        // The keyword is consumed once here for all commands, so the cases below, and the block
        // parsers they call, begin at what follows it.
        const Token command = Peek();
        Advance();
        switch (command)
        {
        case Token::LOD:
            Current().lod = TruncateToInt(ExpectNumber());
            break;
        case Token::NAME:
            Current().name = UpperCaseAscii(ExpectText(Token::STRING));
            break;
        case Token::TAGS:
        {
            Expect(Ch('{'));
            ParserTagMap tags;
            ParseTagList(tags);
            Expect(Ch('}'));
            Current().tags.insert(tags.begin(), tags.end()); // tags of outer scopes keep their value
            break;
        }
        case Token::BINDCHANNELS:
        {
            Expect(Ch('{'));
            // Collected in a local set and merged into the scope once the block is complete. At
            // least one Bind is required.
            ChannelBindings bindings;
            do
            {
                Expect(Token::BIND);
                const TempText source = ExpectText(Token::STRING);
                Expect(Ch(','));
                const int input = ExpectValue(Token::CHANNEL);
                bindings.Add(ShaderChannelFromName(source.CStr()), input, true, m_Context.errors);
            } while (Peek() == Token::BIND);
            Expect(Ch('}'));
            Current().render.channels.Merge(bindings);
            break;
        }
        case Token::MATERIAL:
            ParseMaterialBlock();
            break;
        case Token::FOG:
            ParseFogBlock();
            break;
        case Token::STENCIL:
            ParseStencilBlock();
            break;
        case Token::COLOR:
            Current().render.color = ParseColorValue().vector;
            break;
        case Token::LIGHTING:
            Current().render.lighting = ParseBoolValue();
            break;
        case Token::SEPARATESPECULAR:
            Current().render.separateSpecular = ParseBoolValue();
            break;
        case Token::ALPHATOMASK:
            Current().render.alphaToMask = ParseSwitchValue();
            break;
        case Token::ZWRITE:
            Current().render.zWrite = ParseSwitchValue();
            break;
        case Token::ZTEST:
            // On and Off are short forms stored as the literals 4 and 0. Other input must be a
            // compare keyword or a bracketed property.
            if (Accept(Token::ON))
                Current().render.zTest = StateValue{4.0f, -1};
            else if (Accept(Token::OFF))
                Current().render.zTest = StateValue{0.0f, -1};
            else
                Current().render.zTest = ParseKeywordValue(Token::COMPARE_FUNC);
            break;
        case Token::COLORMATERIAL:
            Current().render.colorMaterial = ExpectValue(Token::COLOR_MATERIAL_MODE);
            break;
        case Token::COLORMASK:
            if (Accept(Token::OFF))
                Current().render.colorMask = StateValue{0.0f, -1};
            else
                Current().render.colorMask = ParseKeywordValue(Token::COLOR_MASK);
            break;
        case Token::ALPHATEST:
            if (Accept(Token::OFF))
            {
                // Off changes the function only; the reference value of the scope stays as it was.
                Current().render.alphaTestFunc = StateValue{0.0f, -1};
            }
            else
            {
                // Except after Off, a reference value is mandatory, even after On. The function
                // has to be read first because that is its place in the text.
                const StateValue function =
                    Accept(Token::ON) ? StateValue{4.0f, -1} : ParseKeywordValue(Token::COMPARE_FUNC);
                const StateValue reference = ParseFloatValue();
                Current().render.alphaTestFunc = function;
                Current().render.alphaTestRef = reference;
            }
            break;
        case Token::CULL:
            if (Accept(Token::OFF))
                Current().render.cull = StateValue{0.0f, -1};
            else
                Current().render.cull = ParseKeywordValue(Token::CULL_FACE);
            break;
        case Token::BLEND:
        {
            ParsedRenderState& render = Current().render;
            if (Accept(Token::OFF))
            {
                // Off is written as source 1 and destination 0 for colour and alpha alike. All
                // four fields are set, so no factor of an outer scope survives.
                render.srcBlend = render.srcBlendAlpha = StateValue{1.0f, -1};
                render.dstBlend = render.dstBlendAlpha = StateValue{0.0f, -1};
                break;
            }
            const StateValue source = ParseKeywordValue(Token::BLEND_FACTOR);
            const StateValue destination = ParseKeywordValue(Token::BLEND_FACTOR);
            // Without a comma the alpha factors repeat the colour factors. With one, a complete
            // second pair must follow, since the two cannot be given singly.
            StateValue sourceAlpha = source;
            StateValue destinationAlpha = destination;
            if (Accept(Ch(',')))
            {
                sourceAlpha = ParseKeywordValue(Token::BLEND_FACTOR);
                destinationAlpha = ParseKeywordValue(Token::BLEND_FACTOR);
            }
            render.srcBlend = source;
            render.dstBlend = destination;
            render.srcBlendAlpha = sourceAlpha;
            render.dstBlendAlpha = destinationAlpha;
            break;
        }
        case Token::BLENDOP:
        {
            const StateValue operation = ParseKeywordValue(Token::BLEND_OP);
            // A single operation applies to both colour and alpha; a second one after a comma
            // replaces it for alpha only.
            StateValue alphaOperation = operation;
            if (Accept(Ch(',')))
                alphaOperation = ParseKeywordValue(Token::BLEND_OP);
            Current().render.blendOp = operation;
            Current().render.blendOpAlpha = alphaOperation;
            break;
        }
        case Token::OFFSET:
        {
            const StateValue factor = ParseFloatValue();
            Expect(Ch(','));
            const StateValue units = ParseFloatValue();
            Current().render.offsetFactor = factor;
            Current().render.offsetUnits = units;
            break;
        }
        case Token::GPUPROGRAMID:
            Current().render.programId = TruncateToInt(ExpectNumber());
            break;
        case Token::PROGRAM:
            ParseProgram();
            break;
        default:
            SyntaxError();
        }
    }

    // Material, Fog and Stencil work on a pushed copy; their group is copied back at the end.
    void ParseMaterialBlock()
    {
        Expect(Ch('{'));
        // Options may come in any order and be repeated, with the last value winning. One that is
        // not written keeps the value the pushed copy began with, so copying the whole group back
        // leaves it unchanged in the outer scope.
        m_Context.PushState();
        for (bool more = true; more;)
        {
            ParsedRenderState& render = Current().render;
            switch (Peek())
            {
            case Token::AMBIENT:
                Advance();
                render.ambient = ParseColorValue().vector;
                break;
            case Token::DIFFUSE:
                Advance();
                render.diffuse = ParseColorValue().vector;
                break;
            case Token::SPECULAR:
                Advance();
                render.specular = ParseColorValue().vector;
                break;
            case Token::EMISSION:
                Advance();
                render.emission = ParseColorValue().vector;
                break;
            case Token::SHININESS:
                Advance();
                render.shininess = ParseFloatValue();
                break;
            default:
                more = false;
                break;
            }
        }
        Expect(Ch('}'));
        const ParsedRenderState& block = Current().render;
        // The top record is this block's copy and the one below it belongs to the enclosing scope.
        // That one exists because state commands are read only after a Category, SubShader or Pass
        // has pushed its own.
        ParsedRenderState& outer = m_Context.stateStack[m_Context.stateStack.size() - 2]->render;
        outer.ambient = block.ambient;
        outer.diffuse = block.diffuse;
        outer.specular = block.specular;
        outer.emission = block.emission;
        outer.shininess = block.shininess;
        // Must come after the copying, as block refers to the record that is removed here.
        m_Context.PopState();
    }

    void ParseFogBlock()
    {
        Expect(Ch('{'));
        m_Context.PushState();
        for (bool more = true; more;)
        {
            ParsedRenderState& render = Current().render;
            switch (Peek())
            {
            case Token::COLOR:
                Advance();
                // Inside Fog the Color keyword sets the fog colour; the scope's own colour is a
                // separate field and is not among those copied back.
                render.fogColor = ParseColorValue().vector;
                break;
            case Token::MODE:
                Advance();
                render.fogMode = ExpectValue(Token::FOG_MODE);
                break;
            case Token::DENSITY:
                Advance();
                render.fogDensity = ParseFloatValue();
                break;
            case Token::RANGE:
            {
                Advance();
                const StateValue start = ParseFloatValue();
                Expect(Ch(','));
                const StateValue end = ParseFloatValue();
                // Both ends are assigned together, each either a number or a property. Their order
                // is not checked, so a start beyond the end is stored as written.
                render.fogStart = start;
                render.fogEnd = end;
                break;
            }
            default:
                more = false;
                break;
            }
        }
        Expect(Ch('}'));
        const ParsedRenderState& block = Current().render;
        ParsedRenderState& outer = m_Context.stateStack[m_Context.stateStack.size() - 2]->render;
        outer.fogColor = block.fogColor;
        outer.fogMode = block.fogMode;
        outer.fogDensity = block.fogDensity;
        outer.fogStart = block.fogStart;
        outer.fogEnd = block.fogEnd;
        m_Context.PopState();
    }

    void ParseStencilBlock()
    {
        Expect(Ch('{'));
        m_Context.PushState();
        for (bool more = true; more;)
        {
            ParsedRenderState& render = Current().render;
            const Token command = Peek();
            switch (command)
            {
            case Token::REF:
                Advance();
                render.stencilRef = ParseFloatValue();
                break;
            case Token::READMASK:
                Advance();
                render.stencilReadMask = ParseFloatValue();
                break;
            case Token::WRITEMASK:
                Advance();
                render.stencilWriteMask = ParseFloatValue();
                break;
            case Token::COMP:
                Advance();
                // The commands without a side, and those for front and back, fill three separate
                // sets. Setting the general one does not touch the other two, and no precedence
                // between them is decided here.
                render.stencilOps.comp = ParseKeywordValue(Token::COMPARE_FUNC);
                break;
            case Token::COMPFRONT:
                Advance();
                render.stencilOpsFront.comp = ParseKeywordValue(Token::COMPARE_FUNC);
                break;
            case Token::COMPBACK:
                Advance();
                render.stencilOpsBack.comp = ParseKeywordValue(Token::COMPARE_FUNC);
                break;
            case Token::STENCILPASS:
                Advance();
                render.stencilOps.pass = ParseKeywordValue(Token::STENCIL_OP);
                break;
            case Token::STENCILFAIL:
                Advance();
                render.stencilOps.fail = ParseKeywordValue(Token::STENCIL_OP);
                break;
            case Token::STENCILZFAIL:
                Advance();
                render.stencilOps.zFail = ParseKeywordValue(Token::STENCIL_OP);
                break;
            case Token::PASSFRONT:
                Advance();
                render.stencilOpsFront.pass = ParseKeywordValue(Token::STENCIL_OP);
                break;
            case Token::FAILFRONT:
                Advance();
                render.stencilOpsFront.fail = ParseKeywordValue(Token::STENCIL_OP);
                break;
            case Token::ZFAILFRONT:
                Advance();
                render.stencilOpsFront.zFail = ParseKeywordValue(Token::STENCIL_OP);
                break;
            case Token::PASSBACK:
                Advance();
                render.stencilOpsBack.pass = ParseKeywordValue(Token::STENCIL_OP);
                break;
            case Token::FAILBACK:
                Advance();
                render.stencilOpsBack.fail = ParseKeywordValue(Token::STENCIL_OP);
                break;
            case Token::ZFAILBACK:
                Advance();
                render.stencilOpsBack.zFail = ParseKeywordValue(Token::STENCIL_OP);
                break;
            default:
                more = false;
                break;
            }
        }
        Expect(Ch('}'));
        const ParsedRenderState& block = Current().render;
        ParsedRenderState& outer = m_Context.stateStack[m_Context.stateStack.size() - 2]->render;
        // The whole stencil group goes back, including all three sets of operations. A stencil
        // field added to the render state needs a line here too, or its value is lost with the
        // popped record.
        outer.stencilRef = block.stencilRef;
        outer.stencilReadMask = block.stencilReadMask;
        outer.stencilWriteMask = block.stencilWriteMask;
        outer.stencilOps = block.stencilOps;
        outer.stencilOpsFront = block.stencilOpsFront;
        outer.stencilOpsBack = block.stencilOpsBack;
        m_Context.PopState();
    }

    // ---- texture stages ----
    void ParseTextureStages(std::vector<TextureStage>& stages)
    {
        // Stages are kept in the order written. The braces are optional, and a stage without them
        // keeps the default combiners of TextureStage.
        while (Accept(Token::SETTEXTURE))
        {
            const TempText textureName = ExpectText(Token::BRACKET_NAME);
            TextureStage stage;
            if (Accept(Ch('{')))
            {
                ParseTextureStageCommands(stage);
                Expect(Ch('}'));
            }
            stage.textureId = PropertyID(textureName);
            stages.push_back(stage);
        }
    }

    void ParseTextureStageCommands(TextureStage& stage)
    {
        for (;;)
        {
            switch (Peek())
            {
            case Token::CONSTANTCOLOR:
                Advance();
                stage.constantColor = ParseColorValue().vector;
                // Records that a colour was written, so that it can be told apart from a default
                // one.
                stage.hasConstantColor = 1;
                break;
            case Token::COMBINE:
            {
                Advance();
                // The first combiner has to be read before it is known whether a comma follows,
                // and so whether it serves colour alone or both colour and alpha.
                const uint32_t colorWord = ParseCombiner();
                if (Accept(Ch(',')))
                {
                    const uint32_t alphaWord = ParseCombiner();
                    stage.colorCombine = colorWord;
                    // Sets bit 4 in the bytes of the first and second source. For example
                    // 0x01010102, source 1 times source 2, becomes 0x01050106. The operation byte
                    // is left alone, so a multiplier or blend source held there is not marked. A
                    // combiner shared by colour and alpha is stored without these bits.
                    stage.alphaCombine = alphaWord | 0x00040004u; // both operands use their alpha
                }
                else
                {
                    stage.colorCombine = colorWord;
                    stage.alphaCombine = colorWord;
                }
                break;
            }
            case Token::MATRIX:
                Advance();
                stage.matrixId = PropertyID(ExpectText(Token::BRACKET_NAME));
                break;
            default:
                return;
            }
        }
    }

    uint32_t ParseSource()
    {
        if (Accept(Token::ONE))
        {
            Expect(Ch('-'));
            // "one - source" is encoded by adding 8 to the source's number, so source 2 becomes
            // 10.
            return static_cast<uint32_t>(ExpectValue(Token::COMBINER_SOURCE)) + 8u;
        }
        return static_cast<uint32_t>(ExpectValue(Token::COMBINER_SOURCE));
    }

    // Reads one combiner and packs it as scale, first source, operation and second source, one
    // byte each. A lone source leaves operation and second at 0. Forms with three sources keep the
    // middle one in the low bits of the operation byte, above a base that tells the forms apart.
    uint32_t ParseCombiner()
    {
        const uint32_t first = ParseSource();
        uint32_t operation = 0;
        uint32_t second = 0;
        const Token next = Peek();
        if (next == Ch('*'))
        {
            Advance();
            const uint32_t multiplier = ParseSource();
            if (Accept(Ch('+')))
            {
                // With sources 1, 2 and 3, "1 * 2 + 3" gives operation 0xA0 + 2 = 0xA2 and second
                // source 3, packed as 0x0101A203 at scale 1. A minus right after the plus selects
                // the base 0xC0 instead.
                operation = (Accept(Ch('-')) ? 0xC0u : 0xA0u) + multiplier;
                second = ParseSource();
            }
            else if (Accept(Ch('-')))
            {
                operation = 0xE0u + multiplier;
                second = ParseSource();
            }
            else
            {
                // Only now is it clear that no third source follows, so what was read as the
                // multiplier is really the second source of a plain product.
                operation = 1;
                second = multiplier;
            }
        }
        else if (next == Ch('+'))
        {
            Advance();
            operation = Accept(Ch('-')) ? 3u : 2u;
            second = ParseSource();
        }
        else if (next == Ch('-'))
        {
            Advance();
            operation = 4;
            second = ParseSource();
        }
        else if (next == Token::DOT3 || next == Token::DOT3RGBA)
        {
            Advance();
            operation = next == Token::DOT3 ? 6u : 7u;
            second = ParseSource();
        }
        else if (next == Token::LERP)
        {
            Advance();
            Expect(Ch('('));
            // The source in parentheses goes into the operation byte. It is read directly rather
            // than through ParseSource, so the "one -" form is not accepted there.
            operation = 0x80u + static_cast<uint32_t>(ExpectValue(Token::COMBINER_SOURCE));
            Expect(Ch(')'));
            second = ParseSource();
        }
        // The scale word comes last and applies to the whole combiner. With Quad, 0x0101A203
        // becomes 0x0401A203.
        uint32_t scale = 1;
        if (Accept(Token::DOUBLE))
            scale = 2;
        else if (Accept(Token::QUAD))
            scale = 4;
        return PackCombiner(scale, first, operation, second);
    }

    // ---- programs ----
    void ParseProgram()
    {
        // Copied, because the type is needed for the slot and the messages after the whole block
        // has been read.
        const std::string type(ExpectText(Token::STRING));
        Expect(Ch('{'));
        auto program = std::make_unique<ParserProgram>();
        while (Accept(Token::SUBPROGRAM))
        {
            if (Peek() == Token::STRING)
            {
                const TempText text = TakeText();
                const std::string_view platform = text.View();
                // Decided before the opening brace is scanned. A sub-program without a platform
                // text is never skipped, as the flag is then still false from the previous round
                // or the start of the parse.
                m_Context.skipSubProgram = SubProgramPlatformMismatch(m_Context.graphicsApi, &platform);
            }
            Expect(Ch('{'));
            std::unique_ptr<ParserSubProgram> subProgram;
            if (!m_Context.skipSubProgram)
                subProgram = std::make_unique<ParserSubProgram>();
            // A skipped body is still parsed in full to find its closing brace, so a syntax error
            // in a sub-program for another platform fails the shader as well.
            ParseSubProgramBody(subProgram.get());
            Expect(Ch('}'));
            if (subProgram)
                program->subPrograms.push_back(std::move(subProgram));
            // Reset for each sub-program, or one without a platform text would inherit the
            // decision made for its predecessor.
            m_Context.skipSubProgram = false;
        }
        Expect(Ch('}'));

        // Taken before another token is read, so messages give the line the scanner had reached at
        // the closing brace of the block.
        const int line = m_Scanner.GetLine();
        const int slot = ProgramSlotFromType(type);
        if (slot == 0)
        {
            // An unknown type is recorded as an error and the block is dropped, but the parse
            // continues, unlike after a syntax error.
            m_Context.errors->AddShaderError("Shader program had errors", line, false);
            return;
        }
        if (m_Context.pendingPrograms[slot])
            m_Context.errors->AddShaderError(FormatString("Shader program of type '%s' already exists", type.c_str()),
                                             line, false);
        // After the message about a duplicate, the later program still replaces the earlier one,
        // which is destroyed by the assignment.
        m_Context.pendingPrograms[slot] = std::move(program);
    }

    // Statements of a skipped sub-program (subProgram null) are read and dropped.
    void ParseSubProgramBody(ParserSubProgram* subProgram)
    {
        // Statements may come in any order. Each case reads its operands completely before testing
        // subProgram, so skipped and kept sub-programs consume the same tokens; new statements
        // must keep to this. A repeated program text replaces the earlier one.
        for (;;)
        {
            const Token statement = Peek();
            switch (statement)
            {
            case Token::STRING:
            {
                const TempText text = TakeText();
                if (subProgram)
                    subProgram->text = SubProgramTextForApi(m_Context.graphicsApi, text.View());
                break;
            }
            case Token::BIND:
            {
                Advance();
                const TempText source = ExpectText(Token::STRING);
                const int input = ExpectValue(Token::CHANNEL);
                if (subProgram)
                    subProgram->channels.Add(ShaderChannelFromName(source.CStr()), input, false, m_Context.errors);
                break;
            }
            case Token::FLOAT:
            case Token::VECTOR:
            case Token::SCALARINT:
            case Token::VECTORINT:
            case Token::SCALARBOOL:
            case Token::VECTORBOOL:
            case Token::SCALARHALF:
            case Token::VECTORHALF:
            case Token::SCALARSHORT:
            case Token::VECTORSHORT:
                ParseVectorParam(subProgram, statement);
                break;
            case Token::MATRIX:
            case Token::MATRIXHALF:
            {
                Advance();
                const int index = TruncateToInt(ExpectNumber());
                const TempText name = ExpectText(Token::BRACKET_NAME);
                // The row count is optional and defaults to 4. The matrix type numbers 0 and 3 are
                // the same ones ParseVectorParam uses for its float and half parameters.
                int rows = 4;
                if (Peek() == Token::NUMBER)
                    rows = TruncateToInt(ExpectNumber());
                if (subProgram)
                    subProgram->AddMatrixParam(statement == Token::MATRIX ? 0 : 3, index, std::string(name.View()), rows);
                break;
            }
            case Token::SETTEXTURE:
            {
                Advance();
                // Two forms share the keyword, told apart by a leading number. The numbered form
                // gives the index and may add a sampler, which otherwise equals the index:
                // "SetTexture 2 [A] 2D" uses 2 for both.
                if (Peek() == Token::NUMBER)
                {
                    const int index = TruncateToInt(ExpectNumber());
                    const TempText name = ExpectText(Token::BRACKET_NAME);
                    const int dimension = ExpectValue(Token::TEXTURE_DIM);
                    int sampler = index;
                    if (Peek() == Token::NUMBER)
                        sampler = TruncateToInt(ExpectNumber());
                    if (subProgram)
                        subProgram->AddTextureParam(index, std::string(name.View()), dimension, sampler);
                }
                else
                {
                    const TempText name = ExpectText(Token::BRACKET_NAME);
                    const int dimension = ExpectValue(Token::TEXTURE_DIM);
                    if (subProgram)
                    {
                        // Without a number, the count of texture parameters so far serves as index
                        // and sampler; with two already present, this one gets 2 and 2.
                        const int count = static_cast<int>(subProgram->textureParams.size());
                        subProgram->AddTextureParam(count, std::string(name.View()), dimension, count);
                    }
                }
                break;
            }
            case Token::KEYWORDS:
            {
                Advance();
                Expect(Ch('{'));
                // Each Keywords block starts the mask from zero, so a second block does not build
                // on the mask of the first. An empty block is valid and leaves the mask at 0.
                if (subProgram)
                    subProgram->keywordMask = 0;
                while (Peek() == Token::STRING)
                {
                    const TempText keyword = TakeText();
                    if (subProgram)
                        subProgram->AddKeyword(keyword.CStr());
                }
                Expect(Ch('}'));
                break;
            }
            case Token::CONSTBUFFER:
            case Token::BINDCB:
            {
                Advance();
                const std::string name(ExpectText(Token::STRING));
                const int number = TruncateToInt(ExpectNumber());
                if (subProgram)
                {
                    // Both statements have the same operands, a quoted name and a number, and
                    // differ only in the list they go to.
                    if (statement == Token::CONSTBUFFER)
                        subProgram->AddConstantBuffer(name, number);
                    else
                        subProgram->AddConstantBufferBinding(name, number);
                }
                break;
            }
            case Token::SETBUFFER:
            {
                Advance();
                const int index = TruncateToInt(ExpectNumber());
                const TempText name = ExpectText(Token::BRACKET_NAME);
                if (subProgram)
                    subProgram->AddBufferParam(index, std::string(name.View()));
                break;
            }
            default:
                return;
            }
        }
    }

    // Maps the statement to a base type (0 float, 1 int, 2 bool, 3 half, 4 short) and a shape,
    // then reads index, name and, for vectors, the dimension. The statement is passed in because
    // the keyword is consumed at once.
    void ParseVectorParam(ParserSubProgram* subProgram, Token statement)
    {
        Advance();
        int baseType = 0;
        bool scalar = false;
        bool dimensionOptional = false;
        switch (statement)
        {
        case Token::FLOAT:
            scalar = true;
            break;
        case Token::VECTOR:
            dimensionOptional = true;
            break;
        case Token::SCALARINT:
            baseType = 1;
            scalar = true;
            break;
        case Token::VECTORINT:
            baseType = 1;
            break;
        case Token::SCALARBOOL:
            baseType = 2;
            scalar = true;
            break;
        case Token::VECTORBOOL:
            baseType = 2;
            break;
        case Token::SCALARHALF:
            baseType = 3;
            scalar = true;
            break;
        case Token::VECTORHALF:
            baseType = 3;
            break;
        case Token::SCALARSHORT:
            baseType = 4;
            scalar = true;
            break;
        default:
            baseType = 4;
            break; // VECTORSHORT
        }
        const int index = TruncateToInt(ExpectNumber());
        const TempText name = ExpectText(Token::BRACKET_NAME);
        int dimension = scalar ? 1 : 4;
        // Scalars have dimension 1 and take no number. Only the float Vector may omit it and is
        // then 4; for the other vector kinds a missing number is a syntax error.
        if (!scalar && (!dimensionOptional || Peek() == Token::NUMBER))
            dimension = TruncateToInt(ExpectNumber());
        if (subProgram)
            subProgram->AddVectorParam(baseType, index, dimension, std::string(name.View()));
    }

    // Context and scanner are borrowed and must outlive the parser.
    ParseContext& m_Context;
    Scanner& m_Scanner;
    Token m_Look = Token::END;
    // Belongs to m_Look and stays readable after Advance, until the next Peek overwrites it.
    TokenValue m_LookValue;
    bool m_HasLook = false;
    // Estimated stack use of the open Category blocks; it only guards the recursion and does not
    // affect what is parsed.
    int m_Depth = 0;
};
} // namespace

int ShaderLangParser(ParseContext& context)
{
    // A fresh parser for each call, so no look-ahead or nesting depth carries over from one shader
    // to the next, nor into a parse started from within another.
    GrammarParser parser(context);
    return parser.Run();
}
} // namespace ShaderLang::detail
