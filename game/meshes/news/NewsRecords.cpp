/*
 * Reads atlas descriptions and bitmap fonts into glyph records, and builds images and meshes from
 * them. NewsAtlas::Parse takes JSON in one of two formats and files each frame by name;
 * NewsImage::New copies a frame together with its atlas's material. NewsFont::Parse walks a
 * big-endian binary through one shared cursor, readPos, so the order of the reads is the file
 * format. Its glyphs, spacing, ascent and descent are what BuildTextMesh lays text out with. Both
 * parsers return false with an error text for malformed data, but true with nothing loaded for a
 * kind they do not recognise.
 */
#include "game/meshes/news/NewsRecords.h"

#include "game/meshes/news/NewsText.h"

#include "game/meshes/news/NewsNames.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Vector3.h"
#include "platform/jsonkit/JsonReader.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

using NewsText::Str;
using NewsText::Utf8;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;
using ZozezEngine::Vector4;

namespace
{
// The member as a 32-bit integer; false when absent or of another kind.
bool IntMember(const JsonKit::Value& object, const char* key, int32_t& out)
{
    const JsonKit::Value* value = object.Find(key);
    if (value == nullptr || !value->Is(JsonKit::Kind::Int))
        return false;
    out = value->integer;
    return true;
}

// The outputs may be partly written when this fails, so they count only after a true result. It
// always sets error on failure, which NewsAtlas::Parse depends on.
bool ReadRect(const JsonKit::Value& entry, int32_t& x, int32_t& y, int32_t& w, int32_t& h, std::string& error)
{
    const JsonKit::Value* frame = entry.Find(NewsNames::kFrameKey);
    if (frame == nullptr || !frame->Is(JsonKit::Kind::Object) || !IntMember(*frame, NewsNames::kXKey, x) ||
        !IntMember(*frame, NewsNames::kYKey, y) || !IntMember(*frame, NewsNames::kWKey, w) ||
        !IntMember(*frame, NewsNames::kHKey, h))
    {
        error = "a frame needs integers x, y, w and h";
        return false;
    }
    return true;
}

// A pivot member: an integer, or a number rounded to the nearest integer.
bool PivotMember(const JsonKit::Value& pivot, const char* key, int32_t& out)
{
    const JsonKit::Value* value = pivot.Find(key);
    if (value == nullptr)
        return false;
    if (value->Is(JsonKit::Kind::Int))
    {
        out = value->integer;
        return true;
    }
    // The limit of 1e9 keeps the cast to int32_t below in range; NaN and infinity are refused too.
    if (!value->Is(JsonKit::Kind::Double) || !std::isfinite(value->number) || std::fabs(value->number) > 1e9)
        return false;
    // Halves round upward: 2.5 gives 3 and -2.5 gives -2.
    out = static_cast<int32_t>(std::floor(static_cast<float>(value->number) + 0.5F));
    return true;
}

// Turns "ui/news/icon.png" into "icon". The folder is cut first, so a dot in a folder name does no
// harm, and only the last extension goes: "a.b.png" gives "a.b".
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
} // namespace

// uvRect holds the left, top, right and bottom edges as fractions of the texture, while pixelRect
// holds position and size in pixels. In a texture 256 wide, x 64 and w 32 give edges 0.25 and
// 0.375.
NewsGlyph NewsGlyph::Create(int32_t x, int32_t y, int32_t w, int32_t h, int32_t offsetX, int32_t offsetY,
                            int32_t textureWidth, int32_t textureHeight)
{
    const float tw = static_cast<float>(textureWidth);
    const float th = static_cast<float>(textureHeight);
    NewsGlyph glyph{};
    glyph.uvRect = Vector4(static_cast<float>(x) / tw, static_cast<float>(y) / th, static_cast<float>(x + w) / tw,
                           static_cast<float>(y + h) / th);
    glyph.pixelRect =
        Vector4(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    glyph.offset = Vector2(static_cast<float>(offsetX), static_cast<float>(offsetY));
    return glyph;
}

NewsAtlas* NewsAtlas::New()
{
    auto* atlas = Managed::New<NewsAtlas>();
    atlas->frames = FrameMap::New();
    return atlas;
}

// Needs the texture set beforehand, since the fractions are taken from its size; without a live
// texture they are divided by 1 and stay pixel values. A repeated name replaces the earlier frame.
void NewsAtlas::AddFrame(System::String* frameName, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pivotX,
                         int32_t pivotY)
{
    const int32_t width = IsAlive(texture) ? texture->get_width() : 1;
    const int32_t height = IsAlive(texture) ? texture->get_height() : 1;
    frames->set_Item(frameName, NewsGlyph::Create(x, y, w, h, pivotX, pivotY, width, height));
}

bool NewsAtlas::Parse(const std::string& description, ZozezEngine::Texture2D* picture, std::string& error)
{
    // Set before anything can fail: AddFrame needs the texture, and Destroy can then release both
    // even after a failed parse.
    texture = picture;
    material = NewsMeshes::NewSpriteMaterial(picture);
    const JsonKit::ParseResult parsed = JsonKit::Parse(description);
    if (!parsed.ok || !parsed.value.Is(JsonKit::Kind::Object))
    {
        error = parsed.ok ? "the description is not an object" : parsed.error;
        return false;
    }
    const JsonKit::Value& root = parsed.value;
    const JsonKit::Value* meta = root.Find(NewsNames::kMetaKey);
    const JsonKit::Value* tool = meta != nullptr ? meta->Find(NewsNames::kToolKey) : nullptr;
    if (meta == nullptr || !meta->Is(JsonKit::Kind::Object) || tool == nullptr || !tool->Is(JsonKit::Kind::String))
    {
        error = "the description has no tool text";
        return false;
    }
    const JsonKit::Value* list = root.Find(NewsNames::kFramesKey);
    // Format A needs the exact tool text, format B only one of its marks somewhere inside it. If
    // both match, the entries are read as format A.
    const bool formatA = tool->text == NewsNames::kFormatATool;
    bool formatB = false;
    for (const char* mark : NewsNames::kFormatBMarks)
        formatB = formatB || tool->text.find(mark) != std::string::npos;
    // A description from another tool is accepted with no frames.
    if (!formatA && !formatB)
        return true;
    if (list == nullptr)
    {
        // Only format B treats a missing frame list as an error.
        if (formatA)
            return true;
        error = "the description has no frames";
        return false;
    }
    if (!list->Is(JsonKit::Kind::Array))
    {
        error = "the frames are not an array";
        return false;
    }
    for (const JsonKit::Value& entry : list->items)
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        if (!entry.Is(JsonKit::Kind::Object) || !ReadRect(entry, x, y, w, h, error))
        {
            // ReadRect writes its own message, so an empty error means the entry failed the object
            // test. This needs error to be empty when Parse is called.
            if (error.empty())
                error = "a frame entry is not an object";
            return false;
        }
        std::string frameName;
        // The default pivot is the middle in whole pixels, so a width of 33 gives 16. Format A
        // keeps it; format B may override it.
        int32_t pivotX = w / 2;
        int32_t pivotY = h / 2;
        if (formatA)
        {
            const JsonKit::Value* file = entry.Find(NewsNames::kFileNameKey);
            const JsonKit::Value* rotated = entry.Find(NewsNames::kRotatedKey);
            if (file == nullptr || !file->Is(JsonKit::Kind::String) || rotated == nullptr ||
                !rotated->Is(JsonKit::Kind::Bool))
            {
                error = "a frame needs a file name and a rotation flag";
                return false;
            }
            frameName = BaseName(file->text);
        }
        else
        {
            const JsonKit::Value* nameValue = entry.Find(NewsNames::kNameKey);
            if (nameValue == nullptr || !nameValue->Is(JsonKit::Kind::String))
            {
                error = "a frame needs a name";
                return false;
            }
            frameName = nameValue->text;
            // The pivot may be left out, but one that is present must have both members.
            if (const JsonKit::Value* pivot = entry.Find(NewsNames::kPivotKey))
                if (!pivot->Is(JsonKit::Kind::Object) || !PivotMember(*pivot, NewsNames::kXKey, pivotX) ||
                    !PivotMember(*pivot, NewsNames::kYKey, pivotY))
                {
                    error = "a pivot needs numbers x and y";
                    return false;
                }
        }
        // Frames are stored as they are read, so those before a bad entry remain in the map when
        // Parse returns false.
        AddFrame(Str(frameName), x, y, w, h, pivotX, pivotY);
    }
    return true;
}

// Images made from this atlas hold the same material pointer and must not be drawn afterwards.
// Clearing the members makes a second call harmless.
void NewsAtlas::Destroy()
{
    NewsMeshes::DestroyObject(texture);
    NewsMeshes::DestroyObject(material);
    texture = nullptr;
    material = nullptr;
}

NewsFont* NewsFont::New()
{
    auto* font = Managed::New<NewsFont>();
    font->glyphs = GlyphMap::New();
    font->name = Managed::NewString("");
    return font;
}

// Moves the cursor only after the bounds check; running past the end raises the index error that
// Parse turns into a false result. The bytes are widened to unsigned before shifting, so a high
// first byte never shifts into a sign bit.
int32_t NewsFont::ReadBigEndian32()
{
    if (bytes == nullptr || readPos < 0 || readPos + 4 > bytes->Length())
        Managed::RaiseIndexOutOfRange();
    const uint8_t* p = bytes->Data() + readPos;
    readPos += 4;
    return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]));
}

// The result is sign-extended: bytes FF FE give -2. Offsets can therefore be negative, and a count
// with its top bit set makes the glyph loop run zero times.
int32_t NewsFont::ReadBigEndian16()
{
    if (bytes == nullptr || readPos < 0 || readPos + 2 > bytes->Length())
        Managed::RaiseIndexOutOfRange();
    const uint8_t* p = bytes->Data() + readPos;
    readPos += 2;
    return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
}

// Several font chunks add to the same glyph map, and ascent and descent keep the largest values
// seen. The picture is reached later only through the material.
bool NewsFont::Parse(System::ByteArray* description, ZozezEngine::Texture2D* picture, std::string& error)
{
    bytes = description;
    readPos = 0;
    material = NewsMeshes::NewSpriteMaterial(picture);
    const int32_t width = IsAlive(picture) ? picture->get_width() : 1;
    const int32_t height = IsAlive(picture) ? picture->get_height() : 1;
    try
    {
        const int32_t length = bytes != nullptr ? bytes->Length() : 0;
        // The magic is read as a 4-byte value: a shorter description runs past the end.
        const int32_t magic = ReadBigEndian32();
        // Data with another magic counts as success and leaves the font without glyphs.
        if (magic != 0x5146344E) // "QF4N"
            return true;
        // The value is not used, but reading it moves the cursor to the first chunk.
        ReadBigEndian32();
        while (readPos < length)
        {
            const int32_t chunk = ReadBigEndian32();
            const int32_t size = ReadBigEndian32();
            // Other chunks are skipped by size; a font chunk is instead consumed field by field,
            // so each read below must stay in place even where its value is dropped.
            if (chunk != 0x464F4E54) // "FONT"
            {
                // A size that points back would read the same chunks for ever.
                if (size < 0)
                    throw std::out_of_range("a chunk has a negative size");
                // Skipped by its size: one that runs past the end leaves no more chunks.
                readPos += std::min(size, length - readPos);
                continue;
            }
            const int32_t version = ReadBigEndian16();
            if (version != 1 && version != 2)
                continue;
            const int32_t nameLength = ReadBigEndian16();
            // A length of zero or less leaves the name as it was.
            if (nameLength >= 1)
            {
                // Checked by hand because the bytes are copied directly, without the readers'
                // bounds check.
                if (readPos + nameLength > length)
                    throw std::out_of_range("the font name runs past the end of the font data");
                std::string ascii(reinterpret_cast<const char*>(bytes->Data() + readPos), nameLength);
                for (char& c : ascii)
                    if (static_cast<unsigned char>(c) > 0x7F)
                        c = '?';
                name = Str(ascii);
                readPos += nameLength;
            }
            ReadBigEndian16();
            spacing = ReadBigEndian16();
            const int32_t count = ReadBigEndian16();
            for (int32_t i = 0; i < count; ++i)
            {
                // Version 1 stores the character code in two bytes, version 2 in four.
                const int32_t code = version == 1 ? ReadBigEndian16() : ReadBigEndian32();
                const int32_t x = ReadBigEndian16();
                const int32_t y = ReadBigEndian16();
                const int32_t w = ReadBigEndian16();
                const int32_t h = ReadBigEndian16();
                const int32_t b = ReadBigEndian16();
                // b is the glyph's height above the baseline: with h 20 and b 15, ascent becomes
                // at least 15 and descent at least 5.
                ascent = std::max(ascent, b);
                descent = std::max(descent, h - b);
                // The mask undoes the sign extension of two-byte codes, so -32768 is stored as
                // 32768, matching the char16_t values that text is looked up with. b goes in as
                // the vertical offset from glyph top to baseline.
                glyphs->set_Item(static_cast<int32_t>(static_cast<uint32_t>(code) & 0xFFFFu),
                                 NewsGlyph::Create(x, y, w, h, 0, b, width, height));
            }
        }
        return true;
    }
    catch (const std::out_of_range& failure)
    {
        error = failure.what();
        return false;
    }
    catch (const Managed::ManagedException& raised)
    {
        // The readers' index error: the data ended inside a value.
        if (!Managed::IsInstance<System::IndexOutOfRangeException>(raised.Object()))
            throw;
        error = "read past the end of the font data";
        return false;
    }
}

// Spacing falls between characters, not after the last: widths 10, 6 and 10 with spacing 2 give
// 30. Empty text gives minus one spacing. A character without a glyph raises.
int32_t NewsFont::MeasureText(const std::u16string& text)
{
    int32_t width = 0;
    for (char16_t c : text)
        width += static_cast<int32_t>(glyphs->get_Item(static_cast<int32_t>(c)).pixelRect.z);
    return width + (static_cast<int32_t>(text.size()) - 1) * spacing;
}

// Centres the text on cx, cy using the font's overall ascent and descent, so the baseline does not
// depend on which characters appear. With ascent 15, descent 5 and cy 0, the baseline is 5 and a
// glyph of height 20 and offset 15 spans -10 to 10.
ZozezEngine::Mesh* NewsFont::BuildTextMesh(const std::u16string& text, float cx, float cy, float z)
{
    const int32_t width = MeasureText(text);
    float pen = cx - static_cast<float>(width >> 1);
    const float baseline = cy + static_cast<float>(ascent - ((ascent + descent) >> 1));
    // A character without a glyph raises KeyNotFoundException (MeasureText looked each up).
    std::vector<NewsGlyph> shown;
    for (char16_t c : text)
        shown.push_back(glyphs->get_Item(static_cast<int32_t>(c)));
    const int32_t count = static_cast<int32_t>(shown.size());
    // Each character gets its own four vertices and six indices; nothing is shared between
    // neighbours.
    auto* vertices = Managed::Array<Vector3>::New(count * 4);
    auto* uvs = Managed::Array<Vector2>::New(count * 4);
    auto* indices = Managed::Array<int32_t>::New(count * 6);
    for (int32_t i = 0; i < count; ++i)
    {
        const NewsGlyph& g = shown[static_cast<size_t>(i)];
        const float left = pen - g.offset.x;
        const float top = baseline - g.offset.y;
        const float w = g.pixelRect.z;
        const float h = g.pixelRect.w;
        Vector3* v = vertices->Data() + i * 4;
        v[0] = Vector3(left, top, z);
        v[1] = Vector3(left + w, top, z);
        v[2] = Vector3(left + w, top + h, z);
        v[3] = Vector3(left, top + h, z);
        Vector2* uv = uvs->Data() + i * 4;
        // v is flipped in the same way as for image quads.
        uv[0] = Vector2(g.uvRect.x, 1.0F - g.uvRect.y);
        uv[1] = Vector2(g.uvRect.z, 1.0F - g.uvRect.y);
        uv[2] = Vector2(g.uvRect.z, 1.0F - g.uvRect.w);
        uv[3] = Vector2(g.uvRect.x, 1.0F - g.uvRect.w);
        const int32_t triangle[6] = {0, 1, 2, 2, 3, 0};
        // Indices are shifted by four per character, so the second one uses 4, 5, 6, 6, 7, 4.
        for (int32_t k = 0; k < 6; ++k)
            indices->Data()[i * 6 + k] = i * 4 + triangle[k];
        // Must advance exactly as MeasureText counts, or the text drifts off centre.
        pen += w + static_cast<float>(spacing);
    }
    ZozezEngine::Mesh* mesh = ZozezEngine::Mesh::New();
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_triangles(indices);
    mesh->UploadMeshData(true);
    return mesh;
}

// The font keeps no texture pointer of its own, so the texture is fetched from the material while
// that is still alive.
void NewsFont::Destroy()
{
    if (IsAlive(material))
        NewsMeshes::DestroyObject(material->get_mainTexture());
    NewsMeshes::DestroyObject(material);
    material = nullptr;
}

// The atlas must have its material already, as the pointer is copied here. rect starts as the
// frame's atlas pixels; its size stays valid, but its position means nothing on the panel until
// NewsPanel::BuildImageQuad sets it.
NewsImage* NewsImage::New(NewsAtlas* atlas, const NewsGlyph& frame)
{
    auto* image = Managed::New<NewsImage>();
    image->material = atlas->material;
    image->uvRect = frame.uvRect;
    image->rect = ZozezEngine::Rect(frame.pixelRect.x, frame.pixelRect.y, frame.pixelRect.z, frame.pixelRect.w);
    image->pivot = frame.offset;
    return image;
}

// The left and top edges belong to the image, the right and bottom do not, so touching images
// never both claim a point: x 10 with width 20 includes 10 but not 30.
bool NewsImage::Contains(float x, float y) const
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// Creates the data record along with the item, so callers can fill item->data at once.
NewsItem* NewsItem::New()
{
    auto* item = Managed::New<NewsItem>();
    item->data = Managed::New<NewsItemData>();
    return item;
}

namespace NewsMeshes
{
// Corners must go round the quad in order, with uvs matching by index: the two triangles 0, 1, 2
// and 2, 3, 0 share the diagonal between corners 0 and 2.
ZozezEngine::Mesh* BuildQuad(const Vector3 corners[4], const Vector2 uvs[4])
{
    auto* vertices = Managed::Array<Vector3>::New(4);
    auto* uv = Managed::Array<Vector2>::New(4);
    auto* indices = Managed::Array<int32_t>::New(6);
    for (int32_t i = 0; i < 4; ++i)
    {
        vertices->Data()[i] = corners[i];
        uv->Data()[i] = uvs[i];
    }
    const int32_t triangle[6] = {0, 1, 2, 2, 3, 0};
    for (int32_t k = 0; k < 6; ++k)
        indices->Data()[k] = triangle[k];
    ZozezEngine::Mesh* mesh = ZozezEngine::Mesh::New();
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_triangles(indices);
    // Comes after the setters, so that the upload has the full vertex, uv and index data.
    mesh->UploadMeshData(true);
    return mesh;
}

ZozezEngine::Material* NewSpriteMaterial(ZozezEngine::Texture* texture)
{
    ZozezEngine::Shader* shader = ZozezEngine::Shader::Find(Managed::NewString(NewsNames::kSpriteShader));
    // Without the shader nothing of the panel can be drawn; the records still load.
    if (!IsAlive(shader))
        return nullptr;
    ZozezEngine::Material* material = ZozezEngine::Material::New(shader);
    // A missing texture still yields a material, just without a main texture.
    if (IsAlive(texture))
        material->set_mainTexture(texture);
    return material;
}

// Skips what is not alive, so the destroy methods can pass members that are already null. The
// caller's pointer is left unchanged and has to be cleared there.
void DestroyObject(ZozezEngine::Object* object)
{
    if (IsAlive(object))
        ZozezEngine::Object::Destroy(object);
}
} // namespace NewsMeshes
