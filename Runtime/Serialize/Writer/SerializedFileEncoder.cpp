#include "Runtime/Serialize/Writer/SerializedFileEncoder.h"

#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
class MetadataWriter
{
public:
    explicit MetadataWriter(bool bigEndian) : m_BigEndian(bigEndian) {}

    template <class T>
    void Write(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (m_BigEndian)
            std::reverse(bytes, bytes + sizeof(T));
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }
    void WriteText(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    bool m_BigEndian;
    std::vector<uint8_t> m_Bytes;
};

void PutBigEndianWord(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

bool EncodeSerializedFile(const SerializedFileContents& contents, const SerializedFileWriteOptions& options,
                          std::vector<uint8_t>& file)
{
    using namespace SerializedFileFormat;
    const uint32_t version = options.formatVersion;
    ZZ_FAIL_COND_V(version < 2 || version > kCurrentFormatVersion, false,
                   "EncodeSerializedFile: format version %u cannot be written; use 2 to 9", version);
    ZZ_FAIL_COND_V(options.objectAlignment < 4 || options.objectAlignment % 4 != 0, false,
                   "EncodeSerializedFile: object alignment must be a multiple of 4");

    // Object data offsets, relative to where the data region starts.
    std::vector<uint32_t> offsets;
    uint64_t dataSize = 0;
    for (const SerializedFileObjectData& object : contents.objects)
    {
        dataSize = AlignUp(dataSize, options.objectAlignment);
        offsets.push_back(static_cast<uint32_t>(dataSize));
        dataSize += object.data.size();
    }

    MetadataWriter metadata(options.bigEndian);
    if (version >= kFirstVersionWithEngineVersion)
        metadata.WriteText(options.engineVersion);
    if (version >= kFirstVersionWithTargetPlatform)
        metadata.Write<int32_t>(options.targetPlatform);
    metadata.Write<int32_t>(options.typeTreeCount);
    if (version >= kFirstVersionWithEngineVersion)
        metadata.Write<int32_t>(options.wideLocalIdentifiers ? 1 : 0);
    metadata.Write<int32_t>(static_cast<int32_t>(contents.objects.size()));
    // Versions before 9 keep the header inside the data region: objects start after it.
    const uint32_t dataBase = version >= kCurrentFormatVersion ? 0 : static_cast<uint32_t>(AlignUp(kHeaderSize, 16));
    for (size_t i = 0; i < contents.objects.size(); ++i)
    {
        const SerializedFileObjectData& object = contents.objects[i];
        if (options.wideLocalIdentifiers && version >= kFirstVersionWithEngineVersion)
            metadata.Write<int64_t>(object.localIdentifier);
        else
            metadata.Write<int32_t>(object.localIdentifier);
        metadata.Write<uint32_t>(dataBase + offsets[i]);
        metadata.Write<uint32_t>(static_cast<uint32_t>(object.data.size()));
        metadata.Write<int32_t>(object.typeID);
        metadata.Write<int16_t>(static_cast<int16_t>(object.classID));
        metadata.Write<int16_t>(object.destroyed ? 1 : 0);
    }
    metadata.Write<int32_t>(static_cast<int32_t>(contents.externals.size()));
    for (const ExternalFileRecord& external : contents.externals)
    {
        if (version >= kFirstVersionWithExternalGUID)
        {
            if (version >= kFirstVersionWithExternalText)
                metadata.WriteText(std::string());
            for (uint32_t word : external.guid)
                metadata.Write<uint32_t>(word);
            metadata.Write<int32_t>(external.type);
        }
        metadata.WriteText(external.path);
    }
    if (version >= kFirstVersionWithExternalGUID)
        metadata.WriteText(std::string());

    const std::vector<uint8_t>& meta = metadata.Bytes();
    uint8_t header[kHeaderSize] = {};
    file.clear();
    if (version >= kCurrentFormatVersion)
    {
        const uint64_t dataOffset = AlignUp(kHeaderSize + meta.size(), 16);
        const uint64_t fileSize = dataOffset + AlignUp(dataSize, 4);
        ZZ_FAIL_COND_V(fileSize > 0xFFFFFFF0u, false, "EncodeSerializedFile: the file would exceed 4 GiB");
        PutBigEndianWord(header, static_cast<uint32_t>(meta.size()));
        PutBigEndianWord(header + 4, static_cast<uint32_t>(fileSize));
        PutBigEndianWord(header + 8, version);
        PutBigEndianWord(header + 12, static_cast<uint32_t>(dataOffset));
        header[16] = options.bigEndian ? kBigEndian : kLittleEndian;
        file.resize(fileSize, 0);
        std::memcpy(file.data(), header, kHeaderSize);
        std::memcpy(file.data() + kHeaderSize, meta.data(), meta.size());
        for (size_t i = 0; i < contents.objects.size(); ++i)
            if (!contents.objects[i].data.empty())
                std::memcpy(file.data() + dataOffset + offsets[i], contents.objects[i].data.data(),
                            contents.objects[i].data.size());
    }
    else
    {
        const uint64_t dataEnd = AlignUp(dataBase + dataSize, 4);
        const uint64_t metadataSize = 1 + meta.size();
        const uint64_t fileSize = dataEnd + metadataSize;
        ZZ_FAIL_COND_V(fileSize > 0xFFFFFFF0u, false, "EncodeSerializedFile: the file would exceed 4 GiB");
        PutBigEndianWord(header, static_cast<uint32_t>(metadataSize));
        PutBigEndianWord(header + 4, static_cast<uint32_t>(fileSize));
        PutBigEndianWord(header + 8, version);
        file.resize(fileSize, 0);
        std::memcpy(file.data(), header, kHeaderSize);
        for (size_t i = 0; i < contents.objects.size(); ++i)
            if (!contents.objects[i].data.empty())
                std::memcpy(file.data() + dataBase + offsets[i], contents.objects[i].data.data(),
                            contents.objects[i].data.size());
        file[dataEnd] = options.bigEndian ? kBigEndian : kLittleEndian;
        std::memcpy(file.data() + dataEnd + 1, meta.data(), meta.size());
    }
    return true;
}
