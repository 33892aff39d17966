/*
 * Stores values in a flat byte buffer and reads them back, so that tests can check and patch
 * single bytes of the serialized form. Both classes choose at compile time how to treat a value
 * from its type or shape, and hand other types to their own Transfer function, which calls back
 * into the same object. Field names are recorded on writing but ignored on reading, so fields must
 * be read in the order they were written.
 */
#pragma once
// Byte-level write and read transfers for the font's transfer function: little-endian
// values, int32 counts before strings, vectors and maps, 4-byte alignment, and the
// type names each field was given.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class FontWriteDouble
{
public:
    // Being constexpr, the flags let a Transfer template pick its reading or writing branch at
    // compile time.
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsRemapping = false;
    uint32_t GetFlags() const { return 0; }
    void SetVersion(int) {}
    // Pads with zeros to a multiple of 4 from the buffer's start: a count and the single letter
    // "F" take 5 bytes and become 8.
    void Align()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    template <class T>
    void Transfer(T& value, const char* name, uint32_t = 0)
    {
        names.emplace_back(name);
        Put(value);
    }

    std::vector<uint8_t> bytes;
    std::vector<std::string> names;

private:
    // The string case comes before the container case, which a string would also satisfy, because
    // only strings are padded afterwards.
    template <class T>
    void Put(T& value)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            const auto* p = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), p, p + sizeof(T));
        }
        else if constexpr (std::is_same_v<T, std::string>)
        {
            int32_t count = int32_t(value.size());
            Put(count);
            bytes.insert(bytes.end(), value.begin(), value.end());
            Align();
        }
        else if constexpr (requires { value.first; value.second; })
        {
            // The key of a map entry is const, and the copy drops that so it can bind to Put's
            // plain reference.
            auto first = value.first;
            auto second = value.second;
            Put(first);
            Put(second);
        }
        else if constexpr (requires { value.size(); value.begin(); })
        {
            int32_t count = int32_t(value.size());
            Put(count);
            for (auto& element : value)
            {
                auto copy = element;
                Put(copy);
            }
        }
        else
            value.Transfer(*this);
    }
};

class FontReadDouble
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    // The reader owns its copy, so a test can go on patching its own bytes for the next reader.
    explicit FontReadDouble(std::vector<uint8_t> data) : bytes(std::move(data)) {}
    uint32_t GetFlags() const { return 0; }
    void SetVersion(int) {}
    void Align()
    {
        while (position % 4)
            ++position;
    }
    template <class T>
    void Transfer(T& value, const char*, uint32_t = 0)
    {
        Get(value);
    }

    std::vector<uint8_t> bytes;
    size_t position = 0;

private:
    template <class T>
    void Get(T& value)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            std::memcpy(&value, bytes.data() + position, sizeof(T));
            position += sizeof(T);
        }
        else if constexpr (std::is_same_v<T, std::string>)
        {
            int32_t count = 0;
            Get(count);
            value.assign(reinterpret_cast<const char*>(bytes.data() + position), size_t(count));
            position += size_t(count);
            Align();
        }
        else if constexpr (requires { value.first; value.second; })
        {
            Get(value.first);
            Get(value.second);
        }
        else if constexpr (requires { typename T::key_type; typename T::mapped_type; })
        {
            int32_t count = 0;
            Get(count);
            value.clear();
            for (int32_t i = 0; i < count; ++i)
            {
                // A map's own entry type has a const key that could not be read into, so a plain
                // pair is filled first.
                std::pair<typename T::key_type, typename T::mapped_type> element;
                Get(element);
                // In a std::map the end position is just a hint; the key decides the place, so
                // entries stored out of order still end up sorted.
                value.insert(value.end(), element);
            }
        }
        else if constexpr (requires { value.resize(0); value.begin(); })
        {
            int32_t count = 0;
            Get(count);
            // Every element is overwritten below, so values the container held before do not
            // survive.
            value.resize(size_t(count));
            for (auto& element : value)
                Get(element);
        }
        else
            value.Transfer(*this);
    }
};
