#pragma once
// A bare libexpat parse that only counts elements and attributes: the baseline the XML
// reader's benchmark measures the class library's tree reader against. Any thread.

#include <cstddef>
#include <cstdint>

namespace Managed::detail
{
struct BareXmlCounts
{
    size_t elements = 0;
    size_t attributes = 0;
    bool wellFormed = false;
};

BareXmlCounts ParseXmlBare(const uint8_t* bytes, size_t count);
} // namespace Managed::detail
