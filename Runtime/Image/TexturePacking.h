#pragma once
// Packing several textures into one atlas texture. The texture classes take part through
// the two interfaces below (the 2D texture implements both). Main thread, like the
// textures themselves.

#include <cstdint>

class ImageReference;
struct Rectf;

// What packing reads of an input texture.
class PackableTexture
{
public:
    virtual ~PackableTexture() = default;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetTextureFormat() const = 0;
    virtual bool HasMipMap() const = 0;
    // Stored levels: the chain length with mip maps, else 1.
    virtual int CountDataMipmaps() const = 0;
    // Image 0 with its stored levels, or null without a CPU copy.
    virtual const uint8_t* GetRawImageData() const = 0;
    // The view of level mipLevel of an image; false without an uncompressed CPU copy.
    virtual bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel) = 0;
    // Fills the view (RGBA32) with the image's picture at the view's size, decompressing as needed.
    virtual bool ExtractImage(ImageReference* image, int imageIndex) = 0;
    virtual const char* GetName() const = 0;
};

// What packing does to the atlas.
class TextureAtlasTarget : public PackableTexture
{
public:
    // Re-initialises storage: flags bit 0 mip chain, bit 2 keep the existing CPU copy and device textures.
    virtual bool InitTexture(int width, int height, int format, int flags, int imageCount) = 0;
    virtual uint8_t* GetWritableImageData() = 0;
    // Bytes of one image with all its stored levels.
    virtual int GetCompleteImageSize() const = 0;
    // Graphics-device answers.
    virtual int GetMaxTextureSize() const = 0;
    virtual bool IsTextureFormatSupported(int format) const = 0;
    // The last step of a finished pack: rebuild the mip chain (when asked), make the texture no
    // longer readable (when asked) and upload it.
    virtual void FinishPackedAtlas(bool rebuildMipMaps, bool makeNoLongerReadable) = 0;
};

// The InitTexture flag that keeps the existing CPU copy and device textures.
constexpr int kTextureInitKeepExisting = 4;

// Packs textures (entries may be null; a texture given twice gets the same rect) into atlas and
// writes one rect per input in atlas units (null inputs get an empty rect). False when they
// cannot fit even after shrinking; the atlas is then unchanged.
bool PackTextures(TextureAtlasTarget& atlas, int maxAtlasSize, int count, PackableTexture* const* textures,
                  Rectf* rects, int padding, bool finish, bool makeNoLongerReadable);
// Packs distinct, non-null textures; initFlags are ORed into the atlas's InitTexture flags.
bool PackTextureAtlas(TextureAtlasTarget& atlas, int maxSize, int count, PackableTexture* const* textures, Rectf* rects,
                      int padding, int initFlags);
