#include "Basalt/source/util/BaseN.h"

#include "Basalt/source/lang/Exception.h"

namespace util
{
namespace
{
std::array<int32_t, 256> makeReverseTable(std::string_view alphabet)
{
    std::array<int32_t, 256> reverse;
    reverse.fill(-1);
    for (size_t i = 0; i < alphabet.size(); ++i)
        reverse[static_cast<unsigned char>(alphabet[i])] = static_cast<int32_t>(i);
    return reverse;
}
} // namespace

template <> const int32_t BaseN<1, 2>::sm_encodedBlockSize = 4;
template <> const int32_t BaseN<3, 4>::sm_encodedBlockSize = 6;

// Alphabet before reverse table: explicit specialisations are initialised in this order.
template <> const std::string_view BaseN<1, 2>::sm_alphabet = "0123456789ABCDEF";
template <> const std::array<int32_t, 256> BaseN<1, 2>::sm_reverseTable = makeReverseTable(sm_alphabet);
template <>
const std::string_view BaseN<3, 4>::sm_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
template <> const std::array<int32_t, 256> BaseN<3, 4>::sm_reverseTable = makeReverseTable(sm_alphabet);

template <int B, int C> void BaseN<B, C>::encodeUnit(const Unit& unit, std::string& out)
{
    const std::string_view alphabet = sm_alphabet;
    const int w = sm_encodedBlockSize;
    const int count = (unit.bits + w - 1) / w;
    const int shift = (w - unit.bits % w) % w;
    const uint64_t value = unit.value << shift;
    const int total = unit.bits + shift;
    for (int j = 1; j <= count; ++j)
        out += alphabet[(value >> (total - j * w)) & ((1u << w) - 1)];
    for (int j = count; j < C; ++j)
        out += '=';
}

template <int B, int C>
typename BaseN<B, C>::Unit BaseN<B, C>::getEncodedUnit(const std::string& text, size_t& position)
{
    const std::array<int32_t, 256>& reverse = sm_reverseTable;
    Unit unit;
    int counted = 0;
    while (counted < C && position < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[position++]);
        if (c == '\n' || c == '\r' || c == ' ')
            continue;
        if (c == '=')
            break;
        const int32_t index = reverse[c];
        if (index < 0)
            throw lang::Exception(lang::Format("BaseN::decode: Bad character in input: {0}", static_cast<double>(c)));
        unit.value = (unit.value << sm_encodedBlockSize) | static_cast<uint64_t>(index);
        unit.bits += sm_encodedBlockSize;
        ++counted;
    }
    return unit;
}

template <int B, int C> std::string BaseN<B, C>::encode(const std::string& bytes)
{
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
        encodeUnit(unit, out);
    }
    return out;
}

template <int B, int C> std::string BaseN<B, C>::decode(const std::string& text)
{
    std::string out;
    size_t position = 0;
    while (position < text.size())
    {
        const Unit unit = getEncodedUnit(text, position);
        for (int taken = 8; taken <= unit.bits; taken += 8)
            out += static_cast<char>((unit.value >> (unit.bits - taken)) & 0xFF);
    }
    return out;
}

template class BaseN<1, 2>;
template class BaseN<3, 4>;
} // namespace util
