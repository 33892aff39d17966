#pragma once
// bml::IntTextRecord: four integers and a text, a record of the binding's own surface that
// scripts may make and fill; nothing else in the program reads it.

#include <cstdint>
#include <string>

namespace bml
{
struct IntTextRecord
{
    int32_t value0 = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    std::string text;

    const std::string& getText() const { return text; }
};

} // namespace bml
