#pragma once
// Strict UTF-8 <-> UTF-16 conversion: malformed or overlong UTF-8, encoded
// surrogates, code points above U+10FFFF and unpaired UTF-16 surrogates stop
// the conversion, which then reports a count of 0 and false.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// `units` holds at least byteCount units.
bool ConvertUTF8ToUTF16(const char* bytes, size_t byteCount, uint16_t* units, size_t* unitCount);
// `bytes` holds at least 4 * unitCount bytes.
bool ConvertUTF16ToUTF8(const uint16_t* units, size_t unitCount, char* bytes, size_t* byteCount);
// Converts the whole string; the array ends up holding exactly the units produced.
bool ConvertStringToUTF16(const std::string& text, std::vector<uint16_t>& units);

// Letters A-Z become lower case; every other byte stays.
void ToLowerASCII(std::string& text);
inline void ToLowerInPlace(std::string& text) { ToLowerASCII(text); }

// ConvertUTF8ToUTF16 for text that may end inside a sequence: such a cut-off sequence
// ends the conversion there, with success; other malformed input gives 0 units and false.
bool ConvertUTF8toUTF16(const char* bytes, size_t byteCount, uint16_t* units, size_t* unitCount);
