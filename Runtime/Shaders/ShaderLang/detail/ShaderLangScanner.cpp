/*
 * Turns shader text into tokens on demand. BeginScan copies the text into an owned buffer, and
 * NextToken then skips blanks and comments, lets several rules propose a match at the current
 * position and returns the winner, with its value left in m_Value. The current mode decides which
 * keywords count, and a matched keyword can switch it for the token after. Directives are carried
 * out inside the loop and yield no token. A failed start, an open block comment or a bad directive
 * sets m_Failed, after which NextToken returns END until the next BeginScan.
 */
#include "Runtime/Shaders/ShaderLang/detail/ShaderLangScanner.h"

#include "foundation/Allocator/StackAllocator.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/detail/ShaderLangKeywords.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace ShaderLang::detail
{
namespace
{
inline bool IsLetter(unsigned char c)
{
    // Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 0x61. The neighbours stay
    // outside the range, as '@' becomes 0x60 and '[' becomes 0x7B, and bytes from 0x80 up keep
    // their top bit and fail the test.
    const unsigned char lower = c | 0x20u;
    return lower >= 'a' && lower <= 'z';
}
inline bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
inline bool IsNameStart(unsigned char c)
{
    // '#' counts as a name start so that a directive such as "#line" is read as one word and found
    // through the keyword table.
    return IsLetter(c) || c == '_' || c == '#';
}
inline bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || IsDigit(c);
}
inline bool IsBracketChar(unsigned char c)
{
    // Neither ']' nor a line end nor zero is accepted, so a bracketed name stays on one line and
    // the loop in NextToken stops inside the buffer.
    return IsNameChar(c) || c == ' ' || c == '(' || c == ')' || c == ',' || c == '.';
}
inline char LowerAscii(unsigned char c)
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

// Colour-mask letters R 8, G 4, B 2, A 1 and the digit 0; -1 for other bytes.
inline int ColorMaskBits(unsigned char c)
{
    switch (LowerAscii(c))
    {
    case 'r':
        return 8;
    case 'g':
        return 4;
    case 'b':
        return 2;
    case 'a':
        return 1;
    case '0':
        return 0;
    default:
        return -1;
    }
}

// Optional "-", digits, optional "." and digits; or optional "-", ".", digits.
size_t MatchNumber(const char* p)
{
    // Returns the length matched, or 0 for no number: "-.5" gives 3, "1." gives 2 and a lone "-"
    // gives 0. There is no exponent or plus sign, so "1e5" matches only its "1".
    const char* q = p;
    if (*q == '-')
        ++q;
    if (IsDigit(static_cast<unsigned char>(*q)))
    {
        while (IsDigit(static_cast<unsigned char>(*q)))
            ++q;
        if (*q == '.')
        {
            ++q;
            while (IsDigit(static_cast<unsigned char>(*q)))
                ++q;
        }
        return static_cast<size_t>(q - p);
    }
    if (*q == '.' && IsDigit(static_cast<unsigned char>(q[1])))
    {
        ++q;
        while (IsDigit(static_cast<unsigned char>(*q)))
            ++q;
        return static_cast<size_t>(q - p);
    }
    return 0;
}

bool MatchesIgnoringCase(const char* text, const char* lowerWord)
{
    // Tests a prefix only; what follows the word in the text is not looked at. The terminating
    // zero of the text differs from any remaining letter, so the comparison never runs past it.
    for (; *lowerWord != 0; ++text, ++lowerWord)
        if (LowerAscii(static_cast<unsigned char>(*text)) != *lowerWord)
            return false;
    return true;
}

void* DefaultScanAllocate(size_t size)
{
    // The option makes exhaustion come back as null, which BeginScan turns into a parse error.
    return MallocWithLabel(size, 16, kMemShader, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void DefaultScanFree(void* ptr)
{
    FreeWithLabel(ptr, kMemShader);
}

// Rule priorities for equally long matches (lower wins): keywords and directives, the
// colour mask, bracketed names, numbers, identifiers.
enum MatchPriority : int
{
    kPriorityKeyword = 0,
    kPriorityColorMask = 1,
    kPriorityBracket = 2,
    kPriorityNumber = 3,
    kPriorityIdentifier = 4,
};

// The best candidate so far at one position. For "2d" the number rule offers length 1 and the
// keyword rule length 2, so the keyword wins whatever the order of the offers.
struct ScanMatch
{
    size_t length = 0;
    int priority = INT_MAX;
    Token token = Token::END;
    int32_t value = 0;
    const KeywordRule* rule = nullptr;

    void Offer(size_t candidateLength, int candidatePriority, Token candidateToken, int32_t candidateValue,
               const KeywordRule* candidateRule)
    {
        // Length 0 means no match, so callers can offer a result without testing it first.
        if (candidateLength == 0)
            return;
        // Priority matters only between equal lengths. An identifier offered first is replaced by
        // a keyword of the same length, since 0 is below 4; on a full tie the earlier offer stays.
        if (candidateLength > length || (candidateLength == length && candidatePriority < priority))
        {
            length = candidateLength;
            priority = candidatePriority;
            token = candidateToken;
            value = candidateValue;
            rule = candidateRule;
        }
    }
};
} // namespace

Scanner::Scanner(ShaderErrors* errors, AllocateFn allocate, FreeFn release)
    : m_Errors(errors), m_Allocate(allocate ? allocate : DefaultScanAllocate),
      m_Free(release ? release : DefaultScanFree)
{
}

Scanner::~Scanner()
{
    // May still hand overflow copies back to the temporary string allocator, so that allocator
    // must be alive while such copies remain.
    EndScan();
}

bool Scanner::BeginScan(const char* text, size_t length)
{
    // Ends a scan still in progress first, so one Scanner can serve several texts in turn. Texts
    // handed out as views of the old buffer become invalid here.
    EndScan();
    m_Line = 1;
    m_Condition = StartCondition::Initial;
    m_Failed = false;
    m_Value = TokenValue{};
    // Two bytes are added to the length below, and the limit keeps that sum from wrapping to a
    // tiny allocation. A null text is accepted only with length 0.
    if (length > SIZE_MAX - 2 || (text == nullptr && length != 0))
    {
        m_Failed = true;
        ReportParseError("bad buffer in yy_scan_bytes()");
        return false;
    }
    m_Buffer = static_cast<char*>(m_Allocate(length + 2));
    if (m_Buffer == nullptr)
    {
        m_Failed = true;
        ReportParseError("out of dynamic memory in yy_scan_bytes()");
        return false;
    }
    if (length != 0)
        std::memcpy(m_Buffer, text, length);
    // The zeros let the rules look one byte ahead, as in m_Pos[1], without comparing against m_End
    // each time. Zero belongs to no character class, so the matching loops stop there.
    m_Buffer[length] = 0;
    m_Buffer[length + 1] = 0;
    m_Pos = m_Buffer;
    m_End = m_Buffer + length;
    return true;
}

void Scanner::EndScan()
{
    // Overflow copies go back first. Clearing the pointers afterwards makes a second call
    // harmless, which BeginScan and the destructor rely on.
    ReleaseOverflowTexts();
    if (m_Buffer != nullptr)
        m_Free(m_Buffer);
    m_Buffer = nullptr;
    m_Pos = nullptr;
    m_End = nullptr;
}

std::string_view Scanner::CopyText(const char* text, size_t length)
{
    // A view into the scan buffer has no terminator of its own; the byte after it is simply the
    // next one of the source.
    if (m_TempStrings == nullptr)
        return std::string_view(text, length);
    void* copy = m_TempStrings->AllocateInBlock(length + 1);
    if (copy == nullptr)
    {
        // What the block cannot hold at this alignment goes to the overflow allocator.
        copy = m_TempStrings->Allocate(length + 1, 16);
        if (copy == nullptr)
            throw std::bad_alloc();
        m_OverflowTexts.push_back(copy);
    }
    char* out = static_cast<char*>(copy);
    std::memcpy(out, text, length);
    out[length] = 0;
    return std::string_view(out, length);
}

void Scanner::ReleaseText(std::string_view text)
{
    // The cheap case is a text that was the allocator's latest one: TryPopLast takes it back and
    // nothing else is needed.
    void* copy = const_cast<char*>(text.data());
    if (m_TempStrings == nullptr || copy == nullptr || m_TempStrings->TryPopLast(copy))
        return;
    // The copy must leave the list before it is deallocated, or ReleaseOverflowTexts would give it
    // back a second time.
    if (!m_OverflowTexts.empty())
    {
        auto it = std::find(m_OverflowTexts.begin(), m_OverflowTexts.end(), copy);
        if (it != m_OverflowTexts.end())
            m_OverflowTexts.erase(it);
    }
    m_TempStrings->Deallocate(copy);
}

void Scanner::ReleaseOverflowTexts()
{
    if (m_TempStrings != nullptr)
        for (void* copy : m_OverflowTexts)
            m_TempStrings->Deallocate(copy);
    m_OverflowTexts.clear();
}

int Scanner::ReadChar()
{
    // The null test covers a scanner with no text, before BeginScan or after EndScan.
    if (m_Pos == nullptr || m_Pos >= m_End)
        return -1;
    // The unsigned cast keeps byte 0xFF at 255, distinct from the -1 that marks the end.
    return static_cast<unsigned char>(*m_Pos++);
}

int Scanner::ReportParseError(const char* message)
{
    if (m_Errors != nullptr)
        m_Errors->AddShaderError(FormatString("Parse error: %s", message), m_Line, false);
    return 0;
}

void Scanner::NewLine()
{
    // Stops at INT_MAX, since a huge "#line" value can put the counter there and one more step
    // would overflow.
    if (m_Line < INT_MAX)
        ++m_Line;
}

bool Scanner::SkipBlockComment()
{
    // Comments nest. A line end right after a run of stars, a slash or a carriage return is
    // consumed uncounted, as the reader only tests those characters for the end of input.
    int depth = 1;
    for (;;)
    {
        int c = ReadChar();
        // A zero byte ends the comment just like the real end of input; both lead to the error
        // below.
        if (c <= 0)
            break;
        if (c == '\n')
        {
            NewLine();
            continue;
        }
        if (c == '\r')
        {
            // "\r\n" counts as one line and "\r\r" as two.
            NewLine();
            c = ReadChar();
            if (c == '\r')
                NewLine();
            continue;
        }
        if (c == '*')
        {
            do
                c = ReadChar();
            while (c == '*');
            if (c <= 0)
                break;
            if (c == '/')
            {
                if (--depth == 0)
                    return true;
                c = ReadChar();
                if (c <= 0)
                    break;
                if (c == '*')
                    ++depth;
            }
            continue;
        }
        if (c == '/')
        {
            c = ReadChar();
            if (c <= 0)
                break;
            if (c == '*')
                ++depth;
        }
    }
    ReportParseError("Block comment not closed (EOF in comment)");
    return false;
}

bool Scanner::LineDirective()
{
    int digits = 0;
    long long value = 0;
    for (;;)
    {
        const int c = ReadChar();
        if (c <= 0)
        {
            ReportParseError("EOF in #LINE directive");
            return false;
        }
        if (c == ' ' || c == '\t')
            continue;
        if (!IsDigit(static_cast<unsigned char>(c)) || digits == 255)
            break; // the ending character is consumed
        ++digits;
        // The test precedes the multiplication, so the value peaks at 2147483646 * 10 + 9, which
        // fits a long long. Further digits are read but no longer added, and the result is clamped
        // to INT_MAX below.
        if (value < INT_MAX)
            value = value * 10 + (c - '0');
    }
    m_Line = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    return true;
}

bool Scanner::MessageDirective(bool isWarning)
{
    const char* const notTerminated = isWarning ? "#warning not terminated" : "#error not terminated";
    int c;
    do
        c = ReadChar();
    while (c == ' ' || c == '\t');
    if (c <= 0 || c == '\n' || c == '\r')
    {
        ReportParseError(notTerminated);
        return false;
    }
    // ReadChar has already stepped past the first message character, hence the step back by one.
    const char* start = m_Pos - 1;
    for (;;)
    {
        c = ReadChar();
        if (c <= 0)
        {
            ReportParseError(notTerminated);
            return false;
        }
        if (c == '\n' || c == '\r')
            break; // consumed, not counted
    }
    // m_Pos stands just after the line end, so subtracting one more leaves that character out of
    // the message.
    if (m_Errors != nullptr)
        m_Errors->AddShaderError(std::string(start, static_cast<size_t>(m_Pos - 1 - start)), m_Line, isWarning);
    return true;
}

Token Scanner::ColorMaterialToken()
{
    // Only the two modes are words here; every other byte is skipped, line ends uncounted.
    while (m_Pos < m_End)
    {
        // Both words are found anywhere, even inside a longer word. The position moves by the
        // word's length, 17 here and 8 below, and the mode returns to Initial so that normal rules
        // resume.
        if (MatchesIgnoringCase(m_Pos, "ambientanddiffuse"))
        {
            m_Pos += 17;
            m_Value.integer = 2;
            m_Condition = StartCondition::Initial;
            return Token::COLOR_MATERIAL_MODE;
        }
        if (MatchesIgnoringCase(m_Pos, "emission"))
        {
            m_Pos += 8;
            m_Value.integer = 1;
            m_Condition = StartCondition::Initial;
            return Token::COLOR_MATERIAL_MODE;
        }
        ++m_Pos;
    }
    return Token::END;
}

Token Scanner::NextToken()
{
    // Cleared on entry, so a caller must take what it needs from Value() before asking for the
    // next token.
    m_Value = TokenValue{};
    if (m_Failed || m_Buffer == nullptr)
        return Token::END;
    for (;;)
    {
        if (m_Pos >= m_End)
            return Token::END;
        // Tested before the switch, because in this mode blanks, quotes and comment marks get no
        // special treatment.
        if (m_Condition == StartCondition::ColorMaterialArg)
            return ColorMaterialToken();

        const unsigned char c = static_cast<unsigned char>(*m_Pos);
        switch (c)
        {
        case ' ':
        case '\t':
            ++m_Pos;
            continue;
        case '\n':
            // A two-character line end in either order counts as one line.
            m_Pos += m_Pos[1] == '\r' ? 2 : 1;
            NewLine();
            continue;
        case '\r':
            m_Pos += m_Pos[1] == '\n' ? 2 : 1;
            NewLine();
            continue;
        case '/':
            if (m_Pos[1] == '/')
            {
                m_Pos += 2;
                // Stops in front of the line end, which the main loop then counts.
                while (m_Pos < m_End && *m_Pos != '\n' && *m_Pos != '\r')
                    ++m_Pos;
                continue;
            }
            if (m_Pos[1] == '*')
            {
                m_Pos += 2;
                if (!SkipBlockComment())
                {
                    m_Failed = true;
                    return Token::END;
                }
                continue;
            }
            break;
        case '"':
        {
            const char* open = m_Pos + 1;
            const void* close = std::memchr(open, '"', static_cast<size_t>(m_End - open));
            // The string runs to the next quote, with no escape sequences, and may span lines.
            if (close == nullptr)
                break; // a lone quote is a single-character token
            const char* closing = static_cast<const char*>(close);
            // Line feeds inside the string are counted before returning, so GetLine() then gives
            // the line of the closing quote.
            for (const char* p = open;
                 (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(closing - p)))) != nullptr; ++p)
                NewLine();
            m_Value.text = CopyText(open, static_cast<size_t>(closing - open));
            m_Pos = closing + 1;
            return Token::STRING;
        }
        case '}':
            ++m_Pos;
            // Braces are not counted: the first '}' met in one of these modes ends it.
            if (m_Condition == StartCondition::TextureBlock || m_Condition == StartCondition::FogBlock ||
                m_Condition == StartCondition::StencilBlock)
                m_Condition = StartCondition::Initial;
            return Ch('}');
        default:
            break;
        }

        ScanMatch match;
        const char* start = m_Pos;

        size_t wordLength = 0;
        while (IsNameChar(static_cast<unsigned char>(start[wordLength])))
            ++wordLength;
        if (wordLength != 0)
        {
            char lower[kMaxKeywordLength + 1];
            // Only as many characters as the longest keyword are folded, which bounds the local
            // buffer. A longer word starting with a letter skips the lookup altogether.
            const size_t lowerLength = wordLength < kMaxKeywordLength ? wordLength : kMaxKeywordLength;
            for (size_t i = 0; i < lowerLength; ++i)
                lower[i] = LowerAscii(static_cast<unsigned char>(start[i]));
            if (IsNameStart(c))
            {
                match.Offer(wordLength, kPriorityIdentifier, Token::IDENT, 0, nullptr);
                if (wordLength <= kMaxKeywordLength)
                {
                    if (const KeywordRule* rule = FindKeyword(std::string_view(lower, wordLength), m_Condition))
                    {
                        match.Offer(wordLength, kPriorityKeyword, rule->token, rule->value, rule);
                        // "previous alpha" and the other alpha sources: exactly one blank between the words.
                        if (rule->token == Token::COMBINER_SOURCE && start[wordLength] == ' ' &&
                            MatchesIgnoringCase(start + wordLength + 1, "alpha"))
                            match.Offer(wordLength + 6, kPriorityKeyword, rule->token, rule->value + 4, rule);
                    }
                }
            }
            else
            {
                // A word starting with a digit: the longest keyword prefix ("2d", "3d") competes with a number.
                for (size_t length = lowerLength; length > 0; --length)
                    if (const KeywordRule* rule = FindKeyword(std::string_view(lower, length), m_Condition))
                    {
                        // Lengths are tried downwards, so the first hit is the longest and the
                        // search can stop.
                        match.Offer(length, kPriorityKeyword, rule->token, rule->value, rule);
                        break;
                    }
            }
        }
        if (m_Condition == StartCondition::ColorMaskArg)
        {
            size_t length = 0;
            int bits = 0;
            // Gathers the run of mask letters: "RGB" gives 8 | 4 | 2 = 14 and "0" gives 0. With
            // "rgx" the run is 2 long and loses to the identifier of length 3.
            for (int b; (b = ColorMaskBits(static_cast<unsigned char>(start[length]))) >= 0; ++length)
                bits |= b;
            match.Offer(length, kPriorityColorMask, Token::COLOR_MASK, bits, nullptr);
        }
        if (c == '[' && IsNameStart(static_cast<unsigned char>(start[1])))
        {
            // Starts at 2 because '[' and the first name character are already checked. Without a
            // closing ']' nothing is offered and '[' becomes a token of its own.
            size_t length = 2;
            while (IsBracketChar(static_cast<unsigned char>(start[length])))
                ++length;
            if (start[length] == ']')
                match.Offer(length + 1, kPriorityBracket, Token::BRACKET_NAME, 0, nullptr);
        }
        if (c == '-' || c == '.' || IsDigit(c))
            match.Offer(MatchNumber(start), kPriorityNumber, Token::NUMBER, 0, nullptr);

        if (match.length == 0)
        {
            // No rule matched, so the byte is its own token, with the same signed conversion as Ch
            // so that the two compare equal.
            ++m_Pos;
            return static_cast<Token>(static_cast<signed char>(c));
        }

        // Must come before the switch, as the directive methods read on from m_Pos, right after
        // the directive word.
        m_Pos = start + match.length;
        switch (match.token)
        {
        case Token::DIRECTIVE_LINE:
            if (!LineDirective())
            {
                m_Failed = true;
                return Token::END;
            }
            continue;
        case Token::DIRECTIVE_WARNING:
        case Token::DIRECTIVE_ERROR:
            if (!MessageDirective(match.token == Token::DIRECTIVE_WARNING))
            {
                m_Failed = true;
                return Token::END;
            }
            continue;
        case Token::IDENT:
            m_Value.text = CopyText(start, match.length);
            return Token::IDENT;
        case Token::BRACKET_NAME:
            // Drops both brackets: "[Foo]" matches 5 characters and yields the 3 of "Foo".
            m_Value.text = CopyText(start + 1, match.length - 2);
            return Token::BRACKET_NAME;
        case Token::NUMBER:
            m_Value.number = SimpleStringToFloat(start);
            return Token::NUMBER;
        case Token::COLOR_MASK:
            m_Value.integer = match.value;
            m_Condition = StartCondition::Initial;
            return Token::COLOR_MASK;
        default:
            m_Value.integer = match.value;
            // The switch takes effect from the next token on; this one was matched in the old
            // mode.
            if (match.rule != nullptr && match.rule->next != kConditionUnchanged)
                m_Condition = static_cast<StartCondition>(match.rule->next);
            return match.token;
        }
    }
}
} // namespace ShaderLang::detail
