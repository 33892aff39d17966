#pragma once
// A companion file of a serialized file from which large arrays are taken while
// reading ("resG" and "res" are read into memory, "resS" is streamed and keeps only
// its path). Owned by the persistent manager together with its serialized file and
// freed with it. Read-only after construction; any thread.

#include <cstdint>
#include <string>

class ResourceImage
{
public:
    ResourceImage(const std::string& path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    // Null for a streamed image.
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }
    bool IsStreamed() const { return m_Data == nullptr; }

    // Whether [offset, offset + size) lies inside the bytes held in memory.
    bool ContainsRange(uint64_t offset, uint64_t size) const
    {
        return m_Data != nullptr && offset <= m_Size && size <= m_Size - offset;
    }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    std::string m_Path;
};

// The images of one serialized file, by extension.
enum ResourceImageKind : int
{
    kResourceImageGPU = 0,      // "resG"
    kResourceImageDefault = 1,  // "res"
    kResourceImageStreamed = 2, // "resS"
    kResourceImageKindCount = 3,
};

struct ResourceImageGroup
{
    ResourceImage* images[kResourceImageKindCount] = {};
};
