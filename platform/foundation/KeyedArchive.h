#pragma once
// Keyed archives: a record written as named entries, each a byte string or a nested
// archive, and read back by name. The file form is "ZKA1", a 32-bit little-endian entry
// count, then per entry the key length, the key, the value length and the value (lengths
// 32-bit little-endian). Readers check every length against the bytes present; an archive
// that does not check out reads as no archive. Any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Foundation
{

class KeyedArchiver
{
public:
    void EncodeBytes(const std::string& key, const std::vector<uint8_t>& value);
    void EncodeString(const std::string& key, const std::string& value);
    void EncodeInt64(const std::string& key, int64_t value);
    void EncodeArchive(const std::string& key, const KeyedArchiver& value);
    std::vector<uint8_t> EncodedData() const;

private:
    std::map<std::string, std::vector<uint8_t>> m_Entries;
};

class KeyedUnarchiver
{
public:
    // Null when the data is no keyed archive.
    static std::optional<KeyedUnarchiver> Open(const std::vector<uint8_t>& data);

    bool ContainsKey(const std::string& key) const { return m_Entries.count(key) != 0; }
    std::optional<std::vector<uint8_t>> DecodeBytes(const std::string& key) const;
    std::optional<std::string> DecodeString(const std::string& key) const;
    std::optional<int64_t> DecodeInt64(const std::string& key) const;
    std::optional<KeyedUnarchiver> DecodeArchive(const std::string& key) const;

private:
    std::map<std::string, std::vector<uint8_t>> m_Entries;
};

// Writes the data to the file through a temporary file renamed over it; false on failure.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data);
// The file's bytes, or null when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);

} // namespace Foundation
