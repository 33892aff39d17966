/*
 * Reads a texture's top level into memory that the procedural kit can use directly. Each fill
 * looks the texture up again, reuses the record's two pixel blocks while the size stays the same,
 * extracts into the image, copies that into the buffer and rewrites the description to point at
 * it. FreeSubstanceInputImage undoes all of it.
 */
#include "Runtime/Substance/SubstanceInputImage.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Allocator/MemoryManager.h"
#include "platform/substance/Substance.h"

#include <cstring>

namespace
{
// The largest side the kit takes.
constexpr int kMaxSide = 8192;

void FreePixels(SubstanceInputImage& record)
{
    // The pixel block is reached through the image, so it is freed before the ImageReference is
    // deleted. The buffer is tested on its own because it can exist without an image when an
    // allocation has failed.
    if (record.image != nullptr)
    {
        if (record.image->GetImageData() != nullptr)
            FreeWithLabel(record.image->GetImageData(), kMemSubstance);
        ZZ_DELETE(record.image, kMemSubstance);
        record.image = nullptr;
    }
    if (record.buffer != nullptr)
        FreeWithLabel(record.buffer, kMemSubstance);
    record.buffer = nullptr;
}
} // namespace

bool FillSubstanceInputImage(SubstanceInputImage& record, int32_t textureInstanceID)
{
    Object* object = textureInstanceID != 0 ? Object::IDToPointerLocked(textureInstanceID) : nullptr;
    record.texture = object != nullptr && object->IsDerivedFromClass(Texture2D::kClassID)
                         ? static_cast<Texture2D*>(object)
                         : nullptr;
    // A texture without a CPU copy has nothing to read (and would log at every generation).
    if (record.texture == nullptr || record.texture->GetRawImageData() == nullptr)
        return false;
    const int width = record.texture->GetDataWidth();
    const int height = record.texture->GetDataHeight();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // The side limit keeps this arithmetic in range: 8192 by 8192 gives 32768 bytes a row and
    // 268435456 in all. It also lets both sides fit the uint16_t fields of the description.
    const int rowBytes = width * 4;
    const size_t size = size_t(rowBytes) * size_t(height);
    if (record.image == nullptr || record.image->GetWidth() != width || record.image->GetHeight() != height)
    {
        FreePixels(record);
        void* pixels =
            MallocWithLabel(size, 16, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        record.buffer = static_cast<uint8_t*>(
            MallocWithLabel(size, 16, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        // Until the image exists the record does not know about the first block, so that one is
        // freed by hand and FreePixels takes care of the buffer. The image stays null, which makes
        // the next call allocate again.
        if (pixels == nullptr || record.buffer == nullptr)
        {
            if (pixels != nullptr)
                FreeWithLabel(pixels, kMemSubstance);
            FreePixels(record);
            return false;
        }
        record.image = ZZ_NEW(ImageReference, kMemSubstance)(width, height, rowBytes, RGBA32, pixels);
    }
    if (!record.texture->ExtractImage(record.image, 0))
        return false;
    // Results come back in the row order they were drawn in and are uploaded as they are,
    // so the kit takes the texture's rows in its own order.
    std::memcpy(record.buffer, record.image->GetImageData(), size);
    // The description is allocated once and overwritten at each fill, so its address stays the
    // same even when the buffer has moved after a size change.
    if (record.description == nullptr)
        record.description = ZZ_NEW(substance::InputImage, kMemSubstance)();
    *record.description = {.pixels = record.buffer,
                           .width = static_cast<uint16_t>(width),
                           .height = static_cast<uint16_t>(height),
                           .format = substance::kFormatRaw8,
                           .rowBytes = static_cast<uint32_t>(rowBytes)};
    return true;
}

void FreeSubstanceInputImage(SubstanceInputImage& record)
{
    FreePixels(record);
    if (record.description != nullptr)
        ZZ_DELETE(record.description, kMemSubstance);
    record = SubstanceInputImage{};
}
