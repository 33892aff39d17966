/*
 * Keeps one process-wide FreeType library on the engine's allocator and turns character codes into
 * 8-bit coverage bitmaps. Each set-up takes a new generation number, and a Font remembers the
 * generation of its open faces, so it can drop faces that died with an earlier library.
 * SetupDynamicFont opens faces from the font's bytes into its cache; GetCharacterBitmap then picks
 * a face, renders the glyph and, if needed, converts it to 256 grays. Without InitializeFreeType
 * neither yields anything.
 */
#include "Runtime/Text/DynamicFontEngine.h"

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/SystemFonts.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Text/TextNames.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <cmath>
#include <cstring>

namespace
{
FT_Library s_FreeTypeLibrary = nullptr;
bool s_FreeTypeSetUp = false;
FT_Memory s_FreeTypeMemoryBlock = nullptr;
uint32_t s_FreeTypeGeneration = 0;
// Not reset at clean-up, unlike the current generation: a second set-up gets 2, so faces stamped 1
// still count as stale.
uint32_t s_FreeTypeGenerationCounter = 0;
FT_Bitmap s_ConversionBitmap;
bool s_ConversionBitmapSetUp = false;

void* FreeTypeAlloc(FT_Memory, long size)
{
    return MallocWithLabel(size_t(size), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void FreeTypeFree(FT_Memory, void* block)
{
    FreeWithLabel(block, kMemFont);
}

void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
{
    return ReallocWithLabel(block, size_t(newSize), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                            __LINE__);
}

FT_Error InitFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& record)
{
    void* block = MallocWithLabel(sizeof(FT_MemoryRec_), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__);
    if (block == nullptr)
    {
        ZZ_LOG_ERROR("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Unimplemented_Feature;
    }
    // FreeType keeps this pointer for the library's life, and the caller's record is on the stack,
    // hence the heap copy.
    std::memcpy(block, &record, sizeof(FT_MemoryRec_));
    FT_Memory memory = static_cast<FT_Memory>(block);
    const FT_Error error = FT_New_Library(memory, &library);
    if (error != 0)
    {
        FreeWithLabel(block, kMemFont);
        return error;
    }
    s_FreeTypeMemoryBlock = memory;
    // Until the modules are added the library has no font drivers or renderers.
    FT_Add_Default_Modules(library);
    return 0;
}

void DoneFreeTypeLibrary()
{
    if (s_FreeTypeLibrary != nullptr)
    {
        // The library frees its memory through the record in the block, so the block must go last.
        FT_Done_Library(s_FreeTypeLibrary);
        FreeWithLabel(s_FreeTypeMemoryBlock, kMemFont);
    }
    s_FreeTypeLibrary = nullptr;
    s_FreeTypeMemoryBlock = nullptr;
}
} // namespace

void InitializeFreeType()
{
    CreateSystemFontGlobals();
    FT_MemoryRec_ record;
    record.user = nullptr;
    record.alloc = &FreeTypeAlloc;
    record.free = &FreeTypeFree;
    record.realloc = &FreeTypeRealloc;
    FT_Library library = nullptr;
    if (InitFreeTypeLibrary(library, record) != 0)
    {
        ZZ_LOG_ERROR("Could not initialize FreeType");
        library = nullptr;
    }
    s_FreeTypeLibrary = library;
    s_FreeTypeSetUp = true;
    s_FreeTypeGeneration = ++s_FreeTypeGenerationCounter;
}

void CleanupFreeType()
{
    // The bitmap's buffer belongs to the library's allocator, so it is released before the
    // library.
    if (s_ConversionBitmapSetUp && s_FreeTypeLibrary != nullptr)
        FT_Bitmap_Done(s_FreeTypeLibrary, &s_ConversionBitmap);
    s_ConversionBitmapSetUp = false;
    if (s_FreeTypeSetUp)
        DoneFreeTypeLibrary();
    s_FreeTypeSetUp = false;
    s_FreeTypeGeneration = 0;
    DestroySystemFontIndex();
    DestroySystemFontGlobals();
}

FT_LibraryRec_* GetFreeTypeLibrary()
{
    return s_FreeTypeLibrary;
}

uint32_t GetFreeTypeGeneration()
{
    return s_FreeTypeGeneration;
}

int32_t GetFreeTypeLoadFlags(int32_t mode)
{
    switch (mode)
    {
        case 0:
        case 3:
            return FT_LOAD_NO_HINTING;
        case 1:
            return FT_LOAD_DEFAULT;
        // GetCharacterBitmap reads the render mode from bits 16 to 19: 0x20000 gives 2,
        // FT_RENDER_MODE_MONO; the other flags here give 0, normal grays.
        case 2:
            return FT_LOAD_TARGET_MONO;
        default:
            ZZ_LOG_ERROR("Unknown font rendering mode.");
            return FT_LOAD_NO_HINTING;
    }
}

void Font::CloseFaces()
{
    // Shutting a library down frees its faces too, so calling FT_Done_Face on one from an earlier
    // generation would free it twice; those pointers are just forgotten.
    const bool libraryAlive = s_FreeTypeLibrary != nullptr && m_FaceLibraryGeneration == s_FreeTypeGeneration;
    if (libraryAlive)
    {
        for (auto& entry : m_FaceCache)
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
    }
    m_FaceCache.clear();
    m_FaceLibraryGeneration = s_FreeTypeGeneration;
}

void Font::SetFontData(std::vector<char> data)
{
    // Open faces read m_FontData in place, so they must close before the bytes change.
    CloseFaces();
    m_FontData = std::move(data);
}

void Font::SetupDynamicFont()
{
    if (m_FontData.empty())
        return;
    // The store step below closes a face it replaces, which is valid only for faces of the current
    // library.
    if (m_FaceLibraryGeneration != s_FreeTypeGeneration)
        CloseFaces();
    FT_Face face = nullptr;
    if (s_FreeTypeLibrary == nullptr ||
        FT_New_Memory_Face(s_FreeTypeLibrary, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                           FT_Long(m_FontData.size()), 0, &face) != 0)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Failed to load font from memory");
        return;
    }
    const std::string familyName = face->family_name != nullptr ? face->family_name : kUnreadableFontName;
    if (m_FontNames.empty() || m_FontNames.front() != familyName)
        m_FontNames.insert(m_FontNames.begin(), familyName);
    const int32_t style = ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? 2 : 0) +
                          ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0);
    auto store = [this](const FaceKey& key, FT_Face opened) {
        FontFace& slot = m_FaceCache[key];
        if (slot != nullptr && slot != opened)
            FT_Done_Face(slot);
        slot = opened;
    };
    store(FaceKey{familyName, style}, face);
    if (style != 0)
    {
        // A bold or italic file is also entered under style 0. That needs a second handle, since
        // CloseFaces closes each entry and a shared one would be closed twice.
        FT_Face regular = nullptr;
        if (FT_New_Memory_Face(s_FreeTypeLibrary, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                               FT_Long(m_FontData.size()), 0, &regular) == 0)
            store(FaceKey{familyName, 0}, regular);
    }
}

const uint8_t* Font::GetCharacterBitmap(int32_t& width, int32_t& height, int32_t& pitch, Rectf& vert, float& advance,
                                        uint16_t code, int32_t size, uint32_t style)
{
    width = 0;
    height = 0;
    pitch = 0;
    vert = Rectf();
    advance = 0.0F;
    if (size == 0)
        size = m_FontSize;
    if (size <= 0 || size > kMaxGlyphPixelSize || s_FreeTypeLibrary == nullptr)
        return nullptr;
    const int32_t requestedStyle = static_cast<int32_t>(style & 3u);
    FT_Face face = FindFaceForCharacter(m_FaceCache, m_FontNames, m_FallbackFonts, requestedStyle, code);
    if (face == nullptr)
    {
        const TextHooks& hooks = GetTextHooks();
        Font* builtin = hooks.getBuiltinFont != nullptr ? hooks.getBuiltinFont(kBuiltinFontResourceName) : nullptr;
        if (builtin != nullptr)
            face = FindFaceForCharacter(builtin->m_FaceCache, m_FontNames, builtin->m_FallbackFonts, requestedStyle,
                                        code);
    }
    if (face == nullptr)
        return nullptr;

    // Synthetic bold stretches by a quarter, synthetic italic shears by a quarter.
    FT_Matrix matrix;
    // In 16.16 fixed point 0x14000 is 1.25 and 0x4000 is 0.25. A face that already has the style
    // is left alone.
    matrix.xx = ((requestedStyle & 1) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) ? 0x14000 : 0x10000;
    matrix.xy = ((requestedStyle & 2) && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // The transform stays on the face, which other requests may share, so even the identity has to
    // be set.
    FT_Set_Transform(face, &matrix, nullptr);
    // In 26.6 fixed point at 72 dpi, size 16 is passed as 1024 and gives 16 pixels per em.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(static_cast<float>(size) * 64.0F), 72, 72) != 0)
        return nullptr;
    const FT_UInt glyph = FT_Get_Char_Index(face, code);
    if (glyph == 0)
        return nullptr;
    const int32_t loadFlags = GetFreeTypeLoadFlags(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, loadFlags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, static_cast<FT_Render_Mode>((loadFlags >> 16) & 15)) != 0)
        return nullptr;

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!s_ConversionBitmapSetUp)
        {
            FT_Bitmap_New(&s_ConversionBitmap);
            s_ConversionBitmapSetUp = true;
        }
        // Rows are padded to 4 bytes: a glyph 5 pixels wide gets a pitch of 8. The bitmap is
        // shared by all fonts, so the next conversion overwrites it.
        if (FT_Bitmap_Convert(s_FreeTypeLibrary, bitmap, &s_ConversionBitmap, 4) != 0)
            return nullptr;
        const int grays = s_ConversionBitmap.num_grays;
        // Converted pixels run from 0 to grays - 1. A mono glyph has 2 grays, so scale is 255 and
        // 1 becomes 255; requiring more than 1 avoids dividing by zero.
        if (grays != 256 && grays > 1 && s_ConversionBitmap.pitch > 0)
        {
            const float scale = 1.0F / static_cast<float>(grays - 1) * 255.0F;
            const size_t bytes = size_t(s_ConversionBitmap.rows) * size_t(s_ConversionBitmap.pitch);
            for (size_t i = 0; i < bytes; ++i)
                s_ConversionBitmap.buffer[i] = static_cast<uint8_t>(scale * static_cast<float>(s_ConversionBitmap.buffer[i]));
        }
        bitmap = &s_ConversionBitmap;
    }
    // Rows run top to bottom, pitch bytes apart; a bottom-up or short pitch is not
    // what the packer copies from.
    if (bitmap->pitch < 0 || static_cast<unsigned>(bitmap->pitch) < bitmap->width)
        return nullptr;
    width = static_cast<int32_t>(bitmap->width);
    height = static_cast<int32_t>(bitmap->rows);
    pitch = bitmap->pitch;
    // bitmap_top counts up from the baseline, and subtracting the ascent moves zero up to that
    // height. With top 12, ascent 14 and 10 rows the quad runs from -2 down to -12.
    vert = Rectf(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top) - m_Ascent,
                 static_cast<float>(width), -static_cast<float>(height));
    // Rounds 26.6 to whole pixels: 608 is 9.5 and gives 10, 600 is 9.375 and gives 9.
    advance = std::floor(static_cast<float>(slot->metrics.horiAdvance) / 64.0F + 0.5F);
    // A space has no pixels yet keeps its advance, so null does not always mean a missing glyph.
    if (width * height == 0)
        return nullptr;
    return bitmap->buffer;
}
