/*
 * Loads a whole companion file into one heap block at construction and frees it at destruction. A
 * streamed image, or a file whose length does not fit in 32 bits, keeps only its path, with null
 * data and size 0.
 */
#include "Runtime/Serialize/TransferFunctions/ResourceImage.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "foundation/Logging/LogAssert.h"

#include <cstring>
#include <limits>

ResourceImage::ResourceImage(const std::string& path, bool streamed) : m_Path(path)
{
    if (streamed)
        return;
    const uint64_t length = GetFileLength(path);
    // Offsets into an image are 32-bit; a larger file cannot be addressed.
    if (length > std::numeric_limits<uint32_t>::max())
    {
        ZZ_LOG_ERROR("Resource image couldn't be loaded completely");
        return;
    }
    m_Size = static_cast<uint32_t>(length);
    // An empty file still takes one byte, which keeps its data pointer distinct from the null that
    // marks a streamed image.
    m_Data = static_cast<uint8_t*>(MallocWithLabel(m_Size == 0 ? 1 : m_Size, 16, kMemResource, 0, __FILE__, __LINE__));
    if (m_Size != 0 && !ReadFileToBuffer(path, m_Data, m_Size))
        ZZ_LOG_ERROR("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    FreeWithLabel(m_Data, kMemResource);
}
