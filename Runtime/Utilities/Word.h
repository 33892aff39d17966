#pragma once
// Byte-string helpers: ASCII-only case folding, number conversion, printf-style
// formatting, hexadecimal texts and packed engine version numbers.

#include "foundation/Logging/LogAssert.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Compare byte by byte (folding only A-Z for StrICmp); the result is the difference of
// the first differing bytes taken as signed chars, 0 when both end together.
int StrICmp(const char* a, const char* b);
int StrCmp(const char* a, const char* b);
bool BeginsWith(const char* text, const char* prefix);
// The first length bytes compared with A-Z folded; 0 when equal.
int StrNICmp(const char* a, const char* b, size_t length);
// A copy with only A-Z folded to lower case, as path lookups compare names.
std::string ToLower(const std::string& text);
// The pieces between separators; empty pieces are skipped.
std::vector<std::string> SplitString(const char* text, size_t length, char separator);
inline std::vector<std::string> SplitString(const std::string& text, char separator)
{
    return SplitString(text.data(), text.size(), separator);
}

// Decimal conversion like atoi (leading space and sign, stops at the first other
// character, 0 without digits); values beyond the int range are clamped.
int StringToInt(const char* text);
std::string IntToString(int value);

// Optional sign, digits, optional "." and digits; no exponent, no white space.
// When outConsumed is given it receives the number of characters read.
float SimpleStringToFloat(const char* text, int* outConsumed = nullptr);
inline float ParseDecimalFloat(const char* text, int* outLength = nullptr) { return SimpleStringToFloat(text, outLength); }
// The characters [begin, end) as a string.
inline std::string CStringRangeToString(const char* begin, const char* end) { return std::string(begin, end); }

// printf-style formatting through a 10240-byte buffer; longer results are cut to 10239
// characters. Pass outside text as an argument ("%s"), never as the format.
constexpr size_t kFormatBufferSize = 10240;
std::string FormatString(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
std::string VFormat(const char* format, va_list args) ZZ_PRINTF_FORMAT(1, 0);

// Null texts count as empty.
std::string JoinStrings(const char* a, const char* b);
inline std::string ConcatString(const char* a, const char* b) { return JoinStrings(a, b); }
std::string AppendCString(const std::string& text, const char* tail);

// Decodes 2 * count characters into count bytes (first character of a pair is the high
// nibble). Digits are not checked: any character decodes by the same arithmetic as 0-9, A-F
// and a-f. A text that ends early leaves the remaining bytes 0 rather than reading past its end.
void HexStringToBytes(const char* text, size_t count, void* out);
// Writes exactly 2 * count lowercase characters, high nibble first, and no terminator.
void BytesToHexString(const void* bytes, size_t count, char* out);
std::string BytesToHexString(const void* bytes, size_t count);

// Packs a version text such as "4.6.9f1" into a number that compares in release order:
// major (two decimal digits), minor, fix, release type, three revision digits.
uint32_t VersionStringToNumber(const char* text);
