/*
 * Flattens a map of named byte strings into one buffer, reads it back, and moves buffers to and
 * from files. Integers and nested archives are reduced to bytes before they are stored, so the
 * data carries no type marks and the reader has to choose the decoder that matches. EncodedData
 * writes the entries in the map's key order, which makes equal contents give equal bytes. Open
 * walks the same layout and gives up at the first length that does not fit.
 */
#include "platform/foundation/KeyedArchive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Foundation
{
namespace
{
constexpr char kMagic[4] = {'Z', 'K', 'A', '1'};

// Low byte first: 300 is 0x012C and is written as 2C 01 00 00.
void PutLength(std::vector<uint8_t>& out, size_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xff));
}

// The offset must not lie beyond the end, or the subtraction would wrap around. It moves on by 4
// only on success.
bool GetLength(const std::vector<uint8_t>& data, size_t& offset, size_t& value)
{
    if (data.size() - offset < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<size_t>(data[offset + static_cast<size_t>(i)]) << (8 * i);
    offset += 4;
    return true;
}
} // namespace

// A key used again replaces its earlier value, whichever encoder stored it.
void KeyedArchiver::EncodeBytes(const std::string& key, const std::vector<uint8_t>& value)
{
    m_Entries[key] = value;
}

void KeyedArchiver::EncodeString(const std::string& key, const std::string& value)
{
    m_Entries[key] = std::vector<uint8_t>(value.begin(), value.end());
}

// Kept as decimal text, so -42 takes three bytes and DecodeString can read it too.
void KeyedArchiver::EncodeInt64(const std::string& key, int64_t value)
{
    EncodeString(key, std::to_string(value));
}

// The nested archive is encoded at once, so entries added to it later do not appear here.
void KeyedArchiver::EncodeArchive(const std::string& key, const KeyedArchiver& value)
{
    m_Entries[key] = value.EncodedData();
}

// An empty archiver gives 8 bytes, the shortest data Open accepts. One entry "a" with a two-byte
// value gives 8 + 4 + 1 + 4 + 2 = 19.
std::vector<uint8_t> KeyedArchiver::EncodedData() const
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutLength(out, m_Entries.size());
    for (const auto& [key, value] : m_Entries)
    {
        PutLength(out, key.size());
        out.insert(out.end(), key.begin(), key.end());
        PutLength(out, value.size());
        out.insert(out.end(), value.begin(), value.end());
    }
    return out;
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::Open(const std::vector<uint8_t>& data)
{
    if (data.size() < 8 || std::memcmp(data.data(), kMagic, 4) != 0)
        return std::nullopt;
    size_t offset = 4;
    size_t count = 0;
    if (!GetLength(data, offset, count))
        return std::nullopt;
    KeyedUnarchiver archive;
    // Nothing is reserved from the count, so an absurdly large one merely fails at the first
    // missing length.
    for (size_t i = 0; i < count; ++i)
    {
        size_t keyLength = 0;
        // The length is compared with the bytes left; adding it to the offset first could
        // overflow.
        if (!GetLength(data, offset, keyLength) || data.size() - offset < keyLength)
            return std::nullopt;
        std::string key(data.begin() + static_cast<long>(offset), data.begin() + static_cast<long>(offset + keyLength));
        offset += keyLength;
        size_t valueLength = 0;
        if (!GetLength(data, offset, valueLength) || data.size() - offset < valueLength)
            return std::nullopt;
        archive.m_Entries[key] = std::vector<uint8_t>(data.begin() + static_cast<long>(offset),
                                                      data.begin() + static_cast<long>(offset + valueLength));
        offset += valueLength;
    }
    // Bytes left over after the last entry make the whole archive invalid.
    if (offset != data.size())
        return std::nullopt;
    return archive;
}

// A missing key gives null, while a key stored with no bytes gives an empty vector.
std::optional<std::vector<uint8_t>> KeyedUnarchiver::DecodeBytes(const std::string& key) const
{
    const auto found = m_Entries.find(key);
    if (found == m_Entries.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> KeyedUnarchiver::DecodeString(const std::string& key) const
{
    const auto found = m_Entries.find(key);
    if (found == m_Entries.end())
        return std::nullopt;
    return std::string(found->second.begin(), found->second.end());
}

std::optional<int64_t> KeyedUnarchiver::DecodeInt64(const std::string& key) const
{
    const std::optional<std::string> text = DecodeString(key);
    // Without this check empty text would parse as 0.
    if (!text || text->empty())
        return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    // The number has to fill the text: "12x" stops at the x and gives null.
    if (end == nullptr || *end != '\0')
        return std::nullopt;
    return static_cast<int64_t>(value);
}

// Nested data is checked only here, so an outer archive can open although an inner one is damaged.
std::optional<KeyedUnarchiver> KeyedUnarchiver::DecodeArchive(const std::string& key) const
{
    const auto found = m_Entries.find(key);
    if (found == m_Entries.end())
        return std::nullopt;
    return Open(found->second);
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data)
{
    // Lying beside the target keeps the rename within one directory, and the old file stays whole
    // until then. The name depends on the path alone, so two writers of one path must not overlap.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < data.size())
    {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n <= 0)
        {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that the final name does not point at contents
    // still unwritten. The descriptor is closed even when the flush failed.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart. An empty file
    // gives an empty vector.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return data;
}

} // namespace Foundation
