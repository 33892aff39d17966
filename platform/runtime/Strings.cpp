/*
 * Creates managed UTF-16 strings and converts them to and from UTF-8. The makers go through
 * AllocateString, which sizes the object and sets its length, and then fill the characters in
 * place. Both directions work by code point: DecodeUtf8 reads one from bytes, AppendUtf8 writes
 * one, and surrogate pairs are split or joined in between. Failure to make a string is reported as
 * null, not raised. LiteralString and EmptyString hand out shared strings that live as long as the
 * process.
 */
#include "platform/runtime/Strings.h"

#include "foundation/Allocator/StaticArena.h"

#include "platform/runtime/GCHandle.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Registration.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory_resource>
#include <mutex>
#include <new>
#include <unordered_map>

namespace Managed
{
namespace
{
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; invalid input gives U+FFFD.
char32_t DecodeUtf8(const unsigned char* text, size_t length, size_t& i)
{
    // The lead byte is consumed before anything is judged, so each call advances by at least one
    // and the callers' loops end. The caller must ensure i < length.
    const unsigned char lead = text[i++];
    if (lead < 0x80)
        return lead;
    // The lead's high bits give the number of bytes to follow, its low bits the top of the value;
    // minimum is the smallest value that needs this many bytes. E2 82 AC starts with 2, becomes
    // 0x82, then 0x20AC.
    int extra;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return kReplacementCharacter;
    }
    for (int k = 0; k < extra; ++k)
    {
        // The offending byte is not consumed, so it is decoded by the next call: E2 41 gives
        // U+FFFD and then "A".
        if (i >= length || (text[i] & 0xC0) != 0x80)
            return kReplacementCharacter;
        cp = (cp << 6) | (text[i++] & 0x3F);
    }
    // Rejects overlong forms (C0 80 gives 0, below 0x80), values past Unicode's range and encoded
    // surrogates. The whole sequence has been consumed by now, so it yields a single U+FFFD.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacementCharacter;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // One to four bytes by the size of the value. 0x20AC takes the third branch: E0 | 2, 80 | 02
    // and 80 | 2C, which is E2 82 AC.
    if (cp < 0x80)
    {
        out += static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

System::String* AllocateString(int32_t length)
{
    if (length < 0)
        return nullptr;
    // One unit more than the length, left zero as a terminator. The sum is done in size_t so that
    // a large length doesn't overflow int32_t.
    const size_t bytes = kStringCharsOffset + (static_cast<size_t>(length) + 1) * sizeof(char16_t);
    auto* string =
        static_cast<System::String*>(AllocateObjectSized(ClassOf<System::String>(), bytes, /*pointerFree*/ true));
    if (string != nullptr)
        string->m_Length = length;
    return string;
}

System::String* NewStringUtf16(const char16_t* chars, int32_t length)
{
    // Null is fine for an empty string; with a length it gives null.
    if (chars == nullptr && length > 0)
        return nullptr;
    System::String* string = AllocateString(length);
    if (string != nullptr && length > 0)
        std::memcpy(string->Chars(), chars, static_cast<size_t>(length) * sizeof(char16_t));
    return string;
}

System::String* NewString(const char* utf8, size_t byteLength)
{
    if (utf8 == nullptr)
        return nullptr;
    // Two passes over the bytes, counting the code units and then writing them into the
    // string itself, so that no buffer is built on the way.
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    // Counts what the second pass will write, so both loops must decode alike, or that pass would
    // run past the string. A code point from 0x10000 up takes two units: U+1F600 leaves 0xF600
    // after the subtraction and becomes D83D DE00.
    size_t units = 0;
    for (size_t i = 0; i < byteLength;)
        units += DecodeUtf8(text, byteLength, i) >= 0x10000 ? 2 : 1;
    if (units > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return nullptr;
    System::String* string = AllocateString(static_cast<int32_t>(units));
    if (string == nullptr)
        return nullptr;
    char16_t* out = string->Chars();
    for (size_t i = 0; i < byteLength;)
    {
        const char32_t cp = DecodeUtf8(text, byteLength, i);
        if (cp >= 0x10000)
        {
            *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        else
        {
            *out++ = static_cast<char16_t>(cp);
        }
    }
    return string;
}

System::String* NewString(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    return NewString(utf8, std::strlen(utf8));
}

System::String* LiteralString(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    // The table's nodes live in storage of their own, so a literal first handed over during
    // a run takes nothing from the heap (the string itself is the collector's).
    struct Literals
    {
        // Held across the lookup and the creation, so two threads asking for the same text get the
        // same string.
        std::mutex lock;
        StaticArena<16 * 1024> arena;
        // The key is the pointer itself: equal texts at two addresses give two strings, and a
        // buffer reused for other text would return the old one.
        std::pmr::unordered_map<const char*, System::String*> made{256, arena.Resource()};
    };
    alignas(Literals) static std::byte storage[sizeof(Literals)];
    // Built in place and never destroyed, so the table stays usable while other static objects are
    // torn down at exit.
    static Literals& literals = *new (storage) Literals();
    std::lock_guard<std::mutex> guard(literals.lock);
    System::String*& string = literals.made[utf8];
    if (string == nullptr)
    {
        string = NewString(utf8);
        // The table's storage is no heap object, so a handle keeps the string alive.
        NewGCHandle(string);
    }
    return string;
}

System::String* EmptyString()
{
    // Static data is scanned by the collector, so the shared string stays alive.
    static System::String* const empty = AllocateString(0);
    return empty;
}

std::string ToUtf8(const System::String* string)
{
    std::string out;
    ToUtf8(string, out);
    return out;
}

void ToUtf8(const System::String* string, std::string& out)
{
    out.clear();
    if (string == nullptr)
        return;
    const char16_t* chars = string->Chars();
    const int32_t length = string->m_Length;
    // A lower bound that spares early growth: each unit gives at least one byte, and a pair gives
    // four.
    out.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t unit = chars[i];
        // A pair counts only when a low surrogate follows at once. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, and the extra step skips the second half. Any other surrogate
        // becomes U+FFFD in the next branch.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF)
        {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (chars[i + 1] - 0xDC00));
            ++i;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            AppendUtf8(out, kReplacementCharacter);
        }
        else
        {
            AppendUtf8(out, unit);
        }
    }
}

int32_t GetStringLength(const System::String* string)
{
    return string != nullptr ? string->m_Length : 0;
}

bool StringEquals(const System::String* a, const System::String* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->m_Length != b->m_Length)
        return false;
    return std::memcmp(a->Chars(), b->Chars(), static_cast<size_t>(a->m_Length) * sizeof(char16_t)) == 0;
}

bool StringEqualsUtf8(const System::String* a, const char* utf8)
{
    if (a == nullptr || utf8 == nullptr)
        return a == nullptr && utf8 == nullptr;
    // Compares after conversion, so an unpaired surrogate in a matches U+FFFD in the text. A
    // string with a zero character inside equals no C string.
    return ToUtf8(a) == utf8;
}

int32_t StringHash(const System::String* string)
{
    if (string == nullptr)
        return 0;
    // Unsigned, so that the multiplication wraps in a defined way. Null and the empty string hash
    // differently: null returns 0 above, empty returns this start value.
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < string->m_Length; ++i)
    {
        hash ^= string->Chars()[i];
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

System::String* ConcatStrings(const System::String* a, const System::String* b)
{
    const int32_t lengthA = GetStringLength(a);
    const int32_t lengthB = GetStringLength(b);
    // Added in 64 bits, as two valid lengths can exceed int32_t together; the result is then null.
    if (static_cast<int64_t>(lengthA) + lengthB > std::numeric_limits<int32_t>::max())
        return nullptr;
    System::String* result = AllocateString(lengthA + lengthB);
    if (result == nullptr)
        return nullptr;
    if (lengthA > 0)
        std::memcpy(result->Chars(), a->Chars(), static_cast<size_t>(lengthA) * sizeof(char16_t));
    if (lengthB > 0)
        std::memcpy(result->Chars() + lengthA, b->Chars(), static_cast<size_t>(lengthB) * sizeof(char16_t));
    return result;
}

} // namespace Managed
