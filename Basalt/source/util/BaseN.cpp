#include "Basalt/source/util/BaseN.h"

#include "Basalt/source/lang/Exception.h"

#include <array>
#include <cstdint>

namespace util
{
namespace
{
struct Alphabet
{
    const char* characters;
    int bitsPerCharacter;
    std::array<int32_t, 256> reverse;
};

Alphabet makeAlphabet(const char* characters, int bits)
{
    Alphabet alphabet{characters, bits, {}};
    alphabet.reverse.fill(-1);
    for (int i = 0; characters[i] != '\0'; ++i)
        alphabet.reverse[static_cast<unsigned char>(characters[i])] = i;
    return alphabet;
}

template <int B, int C> const Alphabet& alphabetOf();
template <> const Alphabet& alphabetOf<1, 2>()
{
    static const Alphabet alphabet = makeAlphabet("0123456789ABCDEF", 4);
    return alphabet;
}
template <> const Alphabet& alphabetOf<3, 4>()
{
    static const Alphabet alphabet =
        makeAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 6);
    return alphabet;
}

struct Unit
{
    int bits = 0;
    uint64_t value = 0;
};

void encodeUnit(const Alphabet& alphabet, int charactersPerGroup, const Unit& unit, std::string& out)
{
    const int w = alphabet.bitsPerCharacter;
    const int count = (unit.bits + w - 1) / w;
    const int shift = (w - unit.bits % w) % w;
    const uint64_t value = unit.value << shift;
    const int total = unit.bits + shift;
    for (int j = 1; j <= count; ++j)
        out += alphabet.characters[(value >> (total - j * w)) & ((1u << w) - 1)];
    for (int j = count; j < charactersPerGroup; ++j)
        out += '=';
}

Unit getEncodedUnit(const Alphabet& alphabet, int charactersPerGroup, const std::string& text, size_t& position)
{
    Unit unit;
    int counted = 0;
    while (counted < charactersPerGroup && position < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[position++]);
        if (c == '\n' || c == '\r' || c == ' ')
            continue;
        if (c == '=')
            break;
        const int32_t index = alphabet.reverse[c];
        if (index < 0)
            throw lang::Exception(lang::Format("BaseN::decode: Bad character in input: {0}", static_cast<double>(c)));
        unit.value = (unit.value << alphabet.bitsPerCharacter) | static_cast<uint64_t>(index);
        unit.bits += alphabet.bitsPerCharacter;
        ++counted;
    }
    return unit;
}
} // namespace

template <int B, int C> std::string BaseN<B, C>::encode(const std::string& bytes)
{
    const Alphabet& alphabet = alphabetOf<B, C>();
    std::string out;
    out.reserve((bytes.size() + B - 1) / B * C);
    for (size_t at = 0; at < bytes.size(); at += B)
    {
        Unit unit;
        for (size_t k = at; k < at + B && k < bytes.size(); ++k)
        {
            unit.value = (unit.value << 8) | static_cast<unsigned char>(bytes[k]);
            unit.bits += 8;
        }
        encodeUnit(alphabet, C, unit, out);
    }
    return out;
}

template <int B, int C> std::string BaseN<B, C>::decode(const std::string& text)
{
    const Alphabet& alphabet = alphabetOf<B, C>();
    std::string out;
    size_t position = 0;
    while (position < text.size())
    {
        const Unit unit = getEncodedUnit(alphabet, C, text, position);
        for (int taken = 8; taken <= unit.bits; taken += 8)
            out += static_cast<char>((unit.value >> (unit.bits - taken)) & 0xFF);
    }
    return out;
}

template class BaseN<1, 2>;
template class BaseN<3, 4>;
} // namespace util
