/*
 * Reads strings and raw byte blocks, and resolves ranges in the active resource image. Each length
 * arrives as a signed 32-bit count that is checked against the remaining bytes before use. A raw
 * block takes two calls in order, since TransferRawBytes relies on the length accepted by
 * TransferRawLength.
 */
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/CacheReaderBase.h"

void StreamedBinaryRead::TransferString(std::string& data)
{
    int32_t count = 0;
    m_Cache.ReadValue(count);
    // With an active image, a 32-bit offset follows the count in place of the characters, and the
    // image is deactivated after this one field.
    if (!TransferFromResourceImage(data, count))
    {
        data.clear();
        if (AcceptCount(count, 1))
        {
            data.resize(static_cast<size_t>(count));
            m_Cache.ReadLarge(data.data(), static_cast<size_t>(count));
        }
    }
    Align();
}

void StreamedBinaryRead::TransferRawLength(uint32_t& byteCount, const char*, uint32_t)
{
    int32_t count = 0;
    m_Cache.ReadValue(count);
    byteCount = AcceptCount(count, 1) ? static_cast<uint32_t>(count) : 0;
}

void StreamedBinaryRead::TransferRawBytes(uint32_t byteCount, void* destination)
{
    if (byteCount == 0)
        return;
    if (destination != nullptr)
        m_Cache.ReadLarge(destination, byteCount);
    else
        m_Cache.Skip(byteCount);
    Align();
}

const uint8_t* StreamedBinaryRead::ReadResourceImageData(uint32_t offset, uint32_t size)
{
    ResourceImage* image = m_Cache.GetActiveResourceImage();
    if (image == nullptr || image->GetData() == nullptr)
    {
        const std::string source = m_Cache.GetSource() ? m_Cache.GetSource()->GetSourceName() : std::string();
        ZZ_LOG_ERROR("%s", ("Resource image for '" + source + "' couldn't be loaded!").c_str());
        return nullptr;
    }
    // Offsets come from the data: a range outside the image is refused, not read.
    if (!image->ContainsRange(offset, size))
    {
        // With an image of 100 bytes, offset 96 and size 8 end here because only 4 bytes remain.
        ZZ_LOG_ERROR("Resource image '%s' is too small for the data asked (offset %u, size %u, image size %u)",
                     image->GetPath().c_str(), offset, size, image->GetSize());
        return nullptr;
    }
    // The pointer aims into the image's own block, so it must not outlive the image.
    return image->GetData() + offset;
}
