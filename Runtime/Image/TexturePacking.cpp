/*
 * Packs a list of textures into one atlas and reports where each landed. PackTextures removes
 * nulls and duplicates, then PackTextureAtlas chooses sizes, lays them out in a TexturePackNode
 * tree, growing the atlas or shrinking the textures until all fit, initialises the atlas and fills
 * it. Filling copies DXT blocks unchanged when every texture allows it, and otherwise blits
 * pixels, scaling where needed. The layout must be final before the atlas is initialised, and the
 * tree must outlive the filling, because the entries point into it.
 */
#include "Runtime/Image/TexturePacking.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Image/TexturePackNode.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
constexpr int kMaxShrinkPasses = 100;

// A texture's planned size in the atlas and the leaf it was given. The leaf is owned by the
// packing tree and is replaced on every layout pass; keptSize records whether FitSide left the
// size alone.
struct PackEntry
{
    int width = 0;
    int height = 0;
    bool keptSize = true;
    TexturePackNode* leaf = nullptr;
};

// Returns 1 for zero, so an atlas side computed from an empty area is still a valid divisor, and
// stops at 1 << 30 so the shift cannot overflow.
int NextPowerOfTwo(int64_t v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// Halves a side beyond the maximum until it fits (small sides stop early).
int FitSide(int side, int maxSize)
{
    if (side <= maxSize || side < 5)
        return side;
    // With a maximum of 256, a side of 1000 goes to 500 and then 250.
    for (;;)
    {
        const int before = side;
        side /= 2;
        if (side <= maxSize || before <= 9)
            return side;
    }
}

// Copies the stored blocks level by level without decoding. It relies on the entry having the
// texture's own size, which holds because block mode is dropped as soon as any texture is resized;
// otherwise the steps through src would be wrong.
void WriteBlocks(TextureAtlasTarget& atlas, int atlasWidth, int atlasHeight, PackableTexture& texture,
                 const PackEntry& entry)
{
    const uint8_t* src = texture.GetRawImageData();
    if (src == nullptr)
    {
        ZZ_LOG_ERROR("Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled in "
                     "the texture importer advanced settings\n",
                     texture.GetName());
        return;
    }
    const int atlasFormat = atlas.GetTextureFormat();
    const int textureFormat = texture.GetTextureFormat();
    const int blockBytes = atlasFormat == DXT1 ? 8 : 16;
    const int levels = std::min(texture.CountDataMipmaps(), atlas.CountDataMipmaps());
    int x = int(entry.leaf->x), y = int(entry.leaf->y);
    int leafWidth = int(entry.leaf->width), leafHeight = int(entry.leaf->height);
    int tw = entry.width, th = entry.height;
    int aw = atlasWidth, ah = atlasHeight;
    uint8_t* dstLevel = atlas.GetWritableImageData();
    for (int level = 0; level < levels; ++level)
    {
        // Turns the pixel position into a block index: in a DXT5 atlas 256 wide, a leaf at (64, 8)
        // starts at block 256 * 2 / 4 + 16 = 144, byte 2304.
        uint8_t* dst = dstLevel + ptrdiff_t((aw * (y / 4)) / 4 + x / 4) * blockBytes;
        if (textureFormat == atlasFormat)
            CopyCompressedImagePadded(textureFormat, src, tw, th, dst, aw, ah, false);
        else if (textureFormat == DXT1 && atlasFormat == DXT5)
            ExpandDXT1ToDXT5Blocks(src, tw, th, dst, aw);
        src += CalculateImageSize(tw, th, textureFormat);
        dstLevel += CalculateImageSize(aw, ah, atlasFormat);
        // Stops when the leaf would no longer start on a block boundary at the next level or would
        // be smaller than a block there. A leaf at x = 8 gets a second level at 4 but no third at
        // 2; the levels left out keep the zeros written earlier.
        if ((x / 2) % 4 != 0 || (y / 2) % 4 != 0 || leafWidth < 8 || leafHeight < 8)
            break;
        x /= 2;
        y /= 2;
        leafWidth /= 2;
        leafHeight /= 2;
        // Sides stop at 4 because even the smallest level occupies one whole block.
        tw = std::max(4, tw / 2);
        th = std::max(4, th / 2);
        aw = std::max(4, aw / 2);
        ah = std::max(4, ah / 2);
    }
}

// Blits each level into the texture's part of the atlas, leaving the padding free. The blit size
// follows the leaf and the planned size, while levelWidth and levelHeight follow the texture's own
// levels, since the two differ for a shrunken texture.
void WritePixels(TextureAtlasTarget& atlas, PackableTexture& texture, const PackEntry& entry, int padding,
                 Image& temporary)
{
    const int levels = std::min(atlas.CountDataMipmaps(), texture.CountDataMipmaps());
    int x = int(entry.leaf->x), y = int(entry.leaf->y);
    int blitWidth = std::min(std::max(1, int(entry.leaf->width) - padding), entry.width);
    int blitHeight = std::min(std::max(1, int(entry.leaf->height) - padding), entry.height);
    int levelWidth = texture.GetDataWidth(), levelHeight = texture.GetDataHeight();
    for (int level = 0; level < levels; ++level)
    {
        ImageReference atlasView;
        if (atlas.GetWriteImageReference(&atlasView, 0, level))
        {
            ImageReference part = atlasView.ClipImage(x, y, blitWidth, blitHeight);
            ImageReference source;
            // A texture that gives no direct view of the level is extracted into the shared RGBA32
            // image, which is reused so that not every texture needs its own.
            if (!texture.GetWriteImageReference(&source, 0, level))
            {
                temporary.SetImageDimensions(levelWidth, levelHeight, RGBA32);
                texture.ExtractImage(&temporary, 0);
                source = temporary;
            }
            // Mode 0 is used only when source and target have equal sizes, mode 2 when the image
            // has to change size.
            const int mode = source.GetWidth() == blitWidth && source.GetHeight() == blitHeight ? 0 : 2;
            part.BlitImage(source, mode);
        }
        blitWidth /= 2;
        blitHeight /= 2;
        x /= 2;
        y /= 2;
        levelWidth = std::max(1, levelWidth / 2);
        levelHeight = std::max(1, levelHeight / 2);
    }
}
} // namespace

// Expects non-null textures and room for count rectangles. Returns false if the layout never fits
// or the atlas cannot be initialised; rects are not written in either case.
bool PackTextureAtlas(TextureAtlasTarget& atlas, int maxSize, int count, PackableTexture* const* textures, Rectf* rects,
                      int padding, int initFlags)
{
    maxSize = std::max(maxSize, 8);
    std::vector<PackEntry> entries(size_t(std::max(count, 0)));
    bool all16Bit = true;
    // 1 means DXT1 only so far, 2 means at least one DXT5 among them, 0 means the pixel path. Zero
    // is final: DXT1, DXT5, DXT1 gives 1, 2, 2, while one resized or non-DXT texture gives 0 for
    // the whole atlas.
    int blockMode = 1;
    bool someMips = false, someWithoutMips = false;
    for (int i = 0; i < count; ++i)
    {
        PackableTexture& t = *textures[i];
        PackEntry& e = entries[size_t(i)];
        e.width = FitSide(t.GetDataWidth(), maxSize);
        e.height = FitSide(t.GetDataHeight(), maxSize);
        e.keptSize = e.width == t.GetDataWidth() && e.height == t.GetDataHeight();
        const int format = t.GetTextureFormat();
        all16Bit = all16Bit && (format == ARGB4444 || format == RGBA4444);
        if (format == DXT1)
            blockMode = e.keptSize ? blockMode : 0;
        else if (format == DXT5)
            blockMode = (blockMode == 1 && e.keptSize) ? 2 : (e.keptSize ? blockMode : 0);
        else
            blockMode = 0;
        (t.HasMipMap() ? someMips : someWithoutMips) = true;
    }
    const bool anyMips = someMips;
    if (someMips && someWithoutMips)
        blockMode = 0;

    std::vector<int> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Larger areas go first, while the free space is still in big pieces. The sort works on
    // indices so that entries stay parallel to textures and rects.
    std::sort(order.begin(), order.end(),
              [&](int a, int b)
              {
                  return int64_t(entries[size_t(a)].width) * entries[size_t(a)].height >
                         int64_t(entries[size_t(b)].width) * entries[size_t(b)].height;
              });

    int64_t area = 0;
    for (const PackEntry& e : entries)
        area += int64_t(e.width) * e.height;
    // Starts from a roughly square guess: four 100x100 textures cover 40000 pixels, whose root 200
    // gives a width of 256, and 40000 / 256 = 156 gives a height of 256.
    int atlasWidth = std::min(maxSize, NextPowerOfTwo(int64_t(std::sqrt(float(area)))));
    int atlasHeight = std::min(maxSize, NextPowerOfTwo(area / atlasWidth));

    TexturePackNode root;
    int shrinkPasses = 0;
    for (;;)
    {
        // Each pass lays out every texture again from an empty tree. Reset keeps the old
        // rectangle, so the new atlas size has to be set after it.
        root.Reset();
        root.SetRect(0.0F, 0.0F, float(atlasWidth), float(atlasHeight));
        bool fits = true;
        for (int index : order)
        {
            PackEntry& e = entries[size_t(index)];
            e.leaf = root.Insert(e.width, e.height, padding, blockMode != 0);
            if (e.leaf == nullptr)
            {
                fits = false;
                break;
            }
        }
        if (fits)
            break;
        if (atlasWidth == maxSize && atlasHeight == maxSize)
        {
            // The atlas cannot grow further, so textures with both sides at least 5 shrink to
            // three quarters, for example 512x100 to 384x75. Resized textures can no longer be
            // copied as blocks, hence the change of mode.
            for (PackEntry& e : entries)
                if (e.width >= 5 && e.height >= 5)
                {
                    e.width = (e.width * 3) / 4;
                    e.height = (e.height * 3) / 4;
                }
            blockMode = 0;
            // Textures that are too small stop shrinking, so without this limit a list that can
            // never fit would loop forever.
            if (++shrinkPasses >= kMaxShrinkPasses)
                return false;
        }
        // Growth stops at the maximum even when it is not a power of two.
        else if (atlasWidth == maxSize)
            atlasHeight = std::min(atlasHeight * 2, maxSize);
        else if (atlasHeight == maxSize)
            atlasWidth = std::min(atlasWidth * 2, maxSize);
        else if (atlasWidth < atlasHeight)
            atlasWidth = std::min(atlasWidth * 2, maxSize);
        else
            atlasHeight = std::min(atlasHeight * 2, maxSize);
    }

    // ARGB32 serves any mixture; a 16-bit atlas is used only if every texture is 16-bit and the
    // atlas supports one of the two layouts.
    int format = ARGB32;
    if (blockMode == 1)
        format = DXT1;
    else if (blockMode == 2)
        format = DXT5;
    else if (all16Bit && atlas.IsTextureFormatSupported(ARGB4444))
        format = ARGB4444;
    else if (all16Bit && atlas.IsTextureFormatSupported(RGBA4444))
        format = RGBA4444;
    if (!atlas.InitTexture(atlasWidth, atlasHeight, format, (anyMips ? 1 : 0) | initFlags, 1))
        return false;

    for (int i = 0; i < count; ++i)
    {
        const PackEntry& e = entries[size_t(i)];
        // Rectangles are fractions of the atlas and use the planned size, not the leaf, so padding
        // is excluded. A leaf at x = 64 with width 32 in a 256 atlas gives x 0.25 and width 0.375
        // - 0.25 = 0.125.
        const float x = e.leaf->x / float(atlasWidth);
        const float y = e.leaf->y / float(atlasHeight);
        rects[i] = Rectf(x, y, (float(e.width) + e.leaf->x) / float(atlasWidth) - x,
                         (float(e.height) + e.leaf->y) / float(atlasHeight) - y);
    }

    // Padding, unused space and skipped mip levels are never written later, so they are zeroed
    // here.
    if (uint8_t* data = atlas.GetWritableImageData())
        std::memset(data, 0, size_t(std::max(atlas.GetCompleteImageSize(), 0)));
    Image temporary;
    for (int index : order)
    {
        if (blockMode != 0)
            WriteBlocks(atlas, atlasWidth, atlasHeight, *textures[index], entries[size_t(index)]);
        else
            WritePixels(atlas, *textures[index], entries[size_t(index)], padding, temporary);
    }
    return true;
}

bool PackTextures(TextureAtlasTarget& atlas, int maxAtlasSize, int count, PackableTexture* const* textures,
                  Rectf* rects, int padding, bool finish, bool makeNoLongerReadable)
{
    // The caller's limit cannot exceed the atlas's own.
    const int maxSize = std::min(maxAtlasSize, atlas.GetMaxTextureSize());
    std::vector<PackableTexture*> distinct;
    std::vector<int> listIndex(size_t(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
        {
            rects[i] = Rectf(0.0F, 0.0F, 0.0F, 0.0F);
            continue;
        }
        // A texture not found yields distinct.size(), exactly the index push_back then gives it.
        // The list A, null, B, A becomes 0, -1, 1, 0, so both copies of A share one place in the
        // atlas.
        auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        listIndex[size_t(i)] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }
    // With no textures at all the atlas is not initialised, but finishing below still runs if
    // requested.
    if (!distinct.empty())
    {
        std::vector<Rectf> packed(distinct.size());
        if (!PackTextureAtlas(atlas, maxSize, int(distinct.size()), distinct.data(), packed.data(), padding,
                              finish ? 0 : kTextureInitKeepExisting))
            return false;
        for (int i = 0; i < count; ++i)
            if (listIndex[size_t(i)] >= 0)
                rects[i] = packed[size_t(listIndex[size_t(i)])];
    }
    // The format is read after packing, because packing is what chooses it.
    if (finish)
        atlas.FinishPackedAtlas(!IsCompressedTextureFormat(atlas.GetTextureFormat()), makeNoLongerReadable);
    return true;
}
