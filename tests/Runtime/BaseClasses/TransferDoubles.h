/*
 * Runs a type's own Transfer function against memory, so that a test can look at the bytes, the
 * field names or the references it visits. The three classes offer the same basic calls and choose
 * at compile time how to treat a value: numbers, strings and containers are handled here, and
 * other types get their own Transfer called with the double, which recurses down to plain values.
 * The writer's bytes can be handed to the reader. They contain no field names, so both sides must
 * visit the same fields in the same order and align at the same points.
 */
#pragma once
// Minimal transfer kinds for testing transfer functions: a little-endian byte
// writer and reader with 4-byte alignment (strings and vectors carry an int32
// count), a field log, and a remapping transfer around a function.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// One entry per Transfer call on the writer. Container elements go through Put and get no entry
// themselves, but fields that an element transfers do.
struct TransferredField
{
    std::string name;
    uint32_t metaFlags;
};

class WriteTransferDouble
{
public:
    // These are compile-time constants, so a transfer function can pick its branch with if
    // constexpr.
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsRemapping = false;

    explicit WriteTransferDouble(uint32_t flags = 0) : m_Flags(flags) {}
    uint32_t GetFlags() const { return m_Flags; }
    void SetVersion(int) {}
    // Pads with zeros up to a multiple of 4, counted from the start of the buffer: 5 bytes become
    // 8, and 8 stay 8.
    void Align()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }

    template <typename T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = 0)
    {
        // Logged before the value is put, so a parent field comes ahead of the fields nested in
        // it.
        fields.push_back({name, metaFlags});
        Put(value);
    }

    std::vector<uint8_t> bytes;
    std::vector<TransferredField> fields;

private:
    template <typename T>
    void Put(T& value)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), p, p + sizeof(T));
        }
        else if constexpr (std::is_same_v<T, std::string>)
        {
            // Strings are caught before the container branch, which they would also match, and are
            // copied as one block. No padding follows: "ab" takes 4 + 2 = 6 bytes until the caller
            // aligns.
            int32_t count = static_cast<int32_t>(value.size());
            Put(count);
            bytes.insert(bytes.end(), value.begin(), value.end());
        }
        else if constexpr (requires { value.size(); value.begin(); })
        {
            int32_t count = static_cast<int32_t>(value.size());
            Put(count);
            for (auto& element : value)
                Put(element);
        }
        else
        {
            value.Transfer(*this);
        }
    }

    uint32_t m_Flags;
};

class ReadTransferDouble
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;

    ReadTransferDouble(std::vector<uint8_t> data, uint32_t flags = 0) : bytes(std::move(data)), m_Flags(flags) {}
    uint32_t GetFlags() const { return m_Flags; }
    void SetVersion(int) {}
    // Skips the padding the writer added, so it has to be called at the same points as the
    // writer's Align.
    void Align()
    {
        while (position % 4)
            ++position;
    }

    // Name and flags are ignored, so the order of the calls alone decides which bytes a field
    // receives.
    template <typename T>
    void Transfer(T& value, const char*, uint32_t = 0)
    {
        Get(value);
    }

    std::vector<uint8_t> bytes;
    size_t position = 0;

private:
    template <typename T>
    void Get(T& value)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            // Copied with memcpy because position need not be aligned for T, for instance straight
            // after a string of odd length.
            std::memcpy(&value, bytes.data() + position, sizeof(T));
            position += sizeof(T);
        }
        else if constexpr (std::is_same_v<T, std::string>)
        {
            int32_t count = 0;
            Get(count);
            value.assign(reinterpret_cast<const char*>(bytes.data() + position), static_cast<size_t>(count));
            position += static_cast<size_t>(count);
        }
        else if constexpr (requires { value.resize(0); value.begin(); })
        {
            int32_t count = 0;
            Get(count);
            // Resizing first gives the container exactly the stored count, so earlier contents are
            // overwritten or dropped: a vector of five that reads a count of 2 ends with two
            // elements.
            value.resize(static_cast<size_t>(count));
            for (auto& element : value)
                Get(element);
        }
        else
        {
            value.Transfer(*this);
        }
    }

    uint32_t m_Flags;
};

class RemapTransferDouble
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = true;

    RemapTransferDouble(std::function<int32_t(int32_t, uint32_t)> functor, bool writesBack, uint32_t flags = 0)
        : m_Functor(std::move(functor)), m_WritesBack(writesBack), m_Flags(flags)
    {
    }
    uint32_t GetFlags() const { return m_Flags; }
    void SetVersion(int) {}
    void Align() {}
    bool WritesBack() const { return m_WritesBack; }
    // Passes the ID on with the flags gathered down to the current field and returns the functor's
    // answer. Nothing is stored here; WritesBack tells the caller whether storing is wanted.
    int32_t VisitReference(int32_t instanceID) { return m_Functor(instanceID, m_MetaFlags.back()); }

    template <typename T>
    void Transfer(T& value, const char*, uint32_t metaFlags = 0)
    {
        // Flags add up on the way down: a field with 0x1 that holds one with 0x800 gives
        // references inside the inner one 0x801. The pop afterwards keeps them from reaching the
        // next sibling.
        m_MetaFlags.push_back(m_MetaFlags.back() | metaFlags);
        Visit(value);
        m_MetaFlags.pop_back();
    }

private:
    template <typename T>
    void Visit(T& value)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>)
            return;
        else if constexpr (requires { value.size(); value.begin(); })
        {
            for (auto& element : value)
                Visit(element);
        }
        else
            value.Transfer(*this);
    }

    std::function<int32_t(int32_t, uint32_t)> m_Functor;
    bool m_WritesBack;
    uint32_t m_Flags;
    // Starts with a single 0 so that back() is valid before the first field has been entered.
    std::vector<uint32_t> m_MetaFlags{0};
};
