/*
 * Converts, copies and frees UTF-16 text. UTF-8 goes through one helper into a vector; from there
 * CopyFrom takes an owned block of exactly the resulting length, or Borrow merely points at the
 * vector. Copying a non-empty text allocates even when the source was borrowed, except into an
 * owned block of equal length, while moving hands over pointer and ownership as they stand.
 * CopyFrom overwrites the fields without freeing, so an owner must call Release first.
 */
#include "Runtime/Text/UTF16String.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Platform/TextConversion.h"

#include <cstring>
#include <vector>

namespace
{
// Converts into buffer; the number of code units, 0 for an empty or illegal text.
size_t ConvertInto(const char* utf8, std::vector<uint16_t>& buffer)
{
    if (utf8 == nullptr || utf8[0] == 0)
        return 0;
    const size_t bytes = std::strlen(utf8);
    // A sequence cut off by the end of the text ends the conversion before it.
    size_t usable = bytes;
    // Steps back over at most three continuation bytes to the last lead byte. For the bytes 61 E2
    // 82, lastLead goes from 2 to 1; E2 needs 3 bytes and only 2 are there, so usable becomes 1
    // and just the 61 is converted.
    size_t lastLead = bytes - 1;
    while (lastLead > 0 && bytes - lastLead < 4 && (static_cast<unsigned char>(utf8[lastLead]) & 0xC0) == 0x80)
        --lastLead;
    const unsigned char lead = static_cast<unsigned char>(utf8[lastLead]);
    const size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (bytes - lastLead < needed)
        usable = lastLead;
    // UTF-16 never needs more units than UTF-8 has bytes. The vector only grows, so old units may
    // follow the result and the count has to be returned separately.
    if (buffer.size() < usable + 1)
        buffer.resize(usable + 1);
    size_t count = 0;
    if (usable == 0 || !ConvertUTF8ToUTF16(utf8, usable, buffer.data(), &count))
        return 0;
    return count;
}
} // namespace

UTF16String::UTF16String(const char* utf8)
{
    std::vector<uint16_t> units;
    const size_t count = ConvertInto(utf8, units);
    CopyFrom(units.data(), static_cast<int32_t>(count));
}

UTF16String UTF16String::BorrowConverted(const char* utf8, std::vector<uint16_t>& buffer)
{
    // The result points into buffer, so it is good only until buffer is refilled, resized or
    // destroyed.
    const size_t count = ConvertInto(utf8, buffer);
    return Borrow(buffer.data(), static_cast<int32_t>(count));
}

UTF16String::UTF16String(const uint16_t* units, int32_t count)
{
    CopyFrom(units, count);
}

UTF16String::UTF16String(const UTF16String& other)
{
    CopyFrom(other.text, other.length);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this == &other)
        return *this;
    // Keeps the block, so pointers to it stay valid; memmove also copes with other being a
    // borrowed view of this same block.
    if (owns && length == other.length && other.text != nullptr)
    {
        std::memmove(const_cast<uint16_t*>(text), other.text, size_t(length) * sizeof(uint16_t));
        return *this;
    }
    Release();
    CopyFrom(other.text, other.length);
    return *this;
}

UTF16String::UTF16String(UTF16String&& other) noexcept : text(other.text), length(other.length), owns(other.owns)
{
    // Otherwise both destructors would free the same block.
    other.text = nullptr;
    other.length = 0;
    other.owns = false;
}

UTF16String& UTF16String::operator=(UTF16String&& other) noexcept
{
    if (this != &other)
    {
        Release();
        text = other.text;
        length = other.length;
        owns = other.owns;
        other.text = nullptr;
        other.length = 0;
        other.owns = false;
    }
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

UTF16String UTF16String::Borrow(const uint16_t* units, int32_t count)
{
    UTF16String result;
    if (units != nullptr && count > 0)
    {
        result.text = units;
        result.length = count;
    }
    return result;
}

void UTF16String::CopyFrom(const uint16_t* units, int32_t count)
{
    if (units == nullptr || count <= 0)
        return;
    auto* buffer = static_cast<uint16_t*>(ZZ_MALLOC(kMemUTF16String, size_t(count) * sizeof(uint16_t)));
    std::memcpy(buffer, units, size_t(count) * sizeof(uint16_t));
    text = buffer;
    length = count;
    owns = true;
}

void UTF16String::Release()
{
    // Borrowed units are only forgotten; freeing them is their owner's business.
    if (owns)
        ZZ_FREE(kMemUTF16String, const_cast<uint16_t*>(text));
    text = nullptr;
    length = 0;
    owns = false;
}
