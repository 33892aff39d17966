/*
 * Draws textured quads and nine-slice grids through the device's dynamic vertex buffer. Both
 * texture-drawing overloads share one path: the screen rectangle is rounded to whole pixels, the
 * texture and its scale are set on the given or shared material, and positions with texture
 * coordinates go to a quad or a grid. Each of these passes a fill callback to one template that
 * runs the material's passes. The shared material is created on first need and pointed at the
 * current texture before each draw. A scope object saves the device matrices, switches to pixel
 * units and restores them on destruction.
 */
#include "Runtime/GUIElements/DrawGUITexture.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Rendering/DeviceMatrices.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* kGUITextureShaderName = "Internal-GUITexture.shader";
constexpr int kGUITextureMaterialHideFlags = 13;
// Must describe the same data as the fields of GUIVertex, because the chunk requested with this
// mask is written as an array of that struct.
constexpr uint32_t kGUIVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// Three floats, a 4-byte color and two floats give 12 + 4 + 8 = 24. Padding or a new field would
// break the match with the requested channels.
static_assert(sizeof(GUIVertex) == 24, "a GUI vertex is 24 bytes");

Material* s_GUITextureMaterial = nullptr;

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. Two rectangles that share an
// edge therefore round it to the same pixel, without a gap or overlap.
float RoundPixel(float value)
{
    return std::floor(value + 0.5F);
}

// The name is looked up on the first call and the id kept for later ones.
int MainTexID()
{
    static const int s_ID = PropertyNameToID("_MainTex");
    return s_ID;
}

// A power of two has a single bit set, so 64 & 63 is 0 while 96 & 95 is 64. Zero would pass the
// bit test and is excluded by the first condition.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Draws vertexCount GUI vertices and indexCount indices, written by fill, once per pass of the
// material that can be set; a refused chunk ends the drawing.
template <class Fill>
void DrawGUIGeometry(Material& material, const ShaderLang::PropertySheet* sheet, int vertexCount, int indexCount,
                     const Fill& fill)
{
    for (int pass = 0; pass < material.GetPassCount(); ++pass)
    {
        // SetPass comes before the chunk is requested, and its channels are needed by DrawChunk
        // below. A null result skips just this pass.
        const ChannelAssigns* channels = material.SetPass(pass, 0, sheet);
        if (channels == nullptr)
            continue;
        DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
        void* vertexData = nullptr;
        uint16_t* indices = nullptr;
        if (!vbo.GetChunk(kGUIVertexChannels, vertexCount, indexCount, kDrawTriangles, &vertexData, &indices) ||
            vertexData == nullptr || indices == nullptr)
        {
            // A refused request can still leave the chunk marked as in use, so it is given back
            // with zero vertices and indices before leaving.
            if (vbo.IsChunkInUse())
                vbo.ReleaseChunk(0, 0);
            return;
        }
        // The geometry is written again for each pass, since each pass requests its own chunk. The
        // callback must fill exactly the counts requested, and the chunk has to be released before
        // it is drawn.
        fill(static_cast<GUIVertex*>(vertexData), indices);
        vbo.ReleaseChunk(vertexCount, indexCount);
        vbo.DrawChunk(*channels);
    }
}

// One quad: vertex 0 at the top-left (source start), 1 top-right, 2 bottom-left, 3 bottom-right.
void DrawTextureQuad(float left, float right, float top, float bottom, const Rectf& source, ColorRGBA32 color,
                     Material& material)
{
    DrawGUIGeometry(material, nullptr, 4, 6,
                    [&](GUIVertex* vertices, uint16_t* indices)
                    {
                        vertices[0] = {left, top, 0.0F, color, source.x, source.y};
                        vertices[1] = {right, top, 0.0F, color, source.x + source.width, source.y};
                        vertices[2] = {left, bottom, 0.0F, color, source.x, source.y + source.height};
                        vertices[3] = {right, bottom, 0.0F, color, source.x + source.width,
                                       source.y + source.height};
                        // The two triangles share the diagonal from bottom-left (2) to top-right
                        // (1) and have the same winding.
                        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
                        std::memcpy(indices, quad, sizeof(quad));
                    });
}
} // namespace

void DrawNineSliceGrid(const float (&xs)[4], const float (&ys)[4], const float (&us)[4], const float (&vs)[4],
                       ColorRGBA32 color, Material& material, const ShaderLang::PropertySheet* sheet)
{
    // A 4 x 4 grid of vertices encloses 3 x 3 cells, and 9 cells of 6 indices make 54.
    DrawGUIGeometry(material, sheet, 16, 54,
                    [&](GUIVertex* vertices, uint16_t* indices)
                    {
                        for (int row = 0; row < 4; ++row)
                            for (int column = 0; column < 4; ++column)
                                vertices[row * 4 + column] = {xs[column], ys[row], 0.0F, color, us[column], vs[row]};
                        uint16_t* out = indices;
                        for (int row = 0; row < 3; ++row)
                            for (int column = 0; column < 3; ++column)
                            {
                                // k is the cell's first corner, k + 1 its neighbour in the row and
                                // k + 4 the vertex one row on. Row 1, column 2 gives k = 6 and the
                                // triangles 6, 10, 7 and 7, 10, 11.
                                const uint16_t k = uint16_t(row * 4 + column);
                                const uint16_t cell[6] = {k, uint16_t(k + 4), uint16_t(k + 1), uint16_t(k + 1),
                                                          uint16_t(k + 4), uint16_t(k + 5)};
                                std::memcpy(out, cell, sizeof(cell));
                                out += 6;
                            }
                    });
}

Material* GetGUITextureMaterial()
{
    if (s_GUITextureMaterial != nullptr)
        return s_GUITextureMaterial;
    // Only a created material is remembered, so a missing shader is looked up again on the next
    // call.
    Object* shader = GetBuiltinResourceRegistry().GetResource(kClassIDShader, kGUITextureShaderName);
    if (shader == nullptr)
        return nullptr;
    s_GUITextureMaterial = Material::CreateMaterial(static_cast<Shader*>(shader), kGUITextureMaterialHideFlags);
    return s_GUITextureMaterial;
}

bool GetNPOTTextureFractions(const Texture& texture, int width, int height, int mipShift, Vector2f& fractions)
{
    if (texture.GetDimension() != kTexDim2D || (IsPowerOfTwo(width) && IsPowerOfTwo(height)) ||
        texture.CanKeepNPOTSize() || texture.GetLightmapFormat() == 6)
        return false;
    // Shifting a 32-bit int by 32 or more, or by a negative count, is undefined in C++, hence the
    // clamp.
    const int shift = std::clamp(mipShift, 0, 31);
    const int deviceWidth = texture.GetGLWidth() >> shift;
    const int deviceHeight = texture.GetGLHeight() >> shift;
    // Both sizes are shifted before dividing, so the share is that of the sampled mip level. Data
    // 100 wide on a device texture 128 wide gives 50 / 64 = 0.78125 at shift 1. A device size
    // shifted down to 0 yields 1 instead of a division by zero.
    fractions.x = deviceWidth < 1 ? 1.0F : float(width >> shift) / float(deviceWidth);
    fractions.y = deviceHeight < 1 ? 1.0F : float(height >> shift) / float(deviceHeight);
    return true;
}

int GetGUITextureMipShift(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

Vector2f GetGUITextureScale(Texture& texture)
{
    // Starts from the texture's own UV scale and shrinks it only when fractions apply. With a UV
    // scale of 1, data of 100 x 64 stored at 128 x 64 ends as (0.78125, 1).
    Vector2f scale(texture.GetUVScaleX(), texture.GetUVScaleY());
    Vector2f fractions;
    if (GetNPOTTextureFractions(texture, texture.GetDataWidth(), texture.GetDataHeight(),
                                GetGUITextureMipShift(texture), fractions))
    {
        scale.x *= fractions.x;
        scale.y *= fractions.y;
    }
    return scale;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect,
                    const GUITextureBorders& borders, ColorRGBA32 color, Material* material)
{
    if (texture == nullptr)
    {
        ZZ_LOG_ERROR("DrawGUITexture: texture is null");
        return;
    }
    const int textureWidth = texture->GetDataWidth();
    const int textureHeight = texture->GetDataHeight();
    if (textureWidth <= 0 || textureHeight <= 0 || !IsGfxDevice())
        return;
    // The edges are rounded, not the size, so the drawn width can differ from the requested one: x
    // = 10.4 and width = 5.2 give edges 10 and 16. Top is the larger y value here.
    const float left = RoundPixel(screenRect.x);
    const float right = RoundPixel(screenRect.x + screenRect.width);
    const float bottom = RoundPixel(screenRect.y);
    const float top = RoundPixel(screenRect.y + screenRect.height);
    if (material == nullptr)
        material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    // This changes the material itself, including one passed in by the caller: its main texture,
    // scale and offset stay as set here after the draw.
    material->SetTexture(MainTexID(), texture);
    material->SetTextureScale(MainTexID(), GetGUITextureScale(*texture));
    material->SetTextureOffset(MainTexID(), Vector2f(0.0F, 0.0F));

    if (borders.left == 0 && borders.right == 0 && borders.top == 0 && borders.bottom == 0)
    {
        DrawTextureQuad(left, right, top, bottom, sourceRect, color, *material);
        return;
    }
    const float tw = float(textureWidth);
    const float th = float(textureHeight);
    // GUI rectangles run downwards: the row at y + height takes the source rectangle's v start.
    const float xs[4] = {left, left + float(borders.left), right - float(borders.right), right};
    // A border of n pixels on screen spans n texels of the source, which keeps corners
    // unstretched; only the middle column and row absorb the remaining size.
    const float us[4] = {sourceRect.x, sourceRect.x + float(borders.left) / tw,
                         sourceRect.x + sourceRect.width - float(borders.right) / tw, sourceRect.x + sourceRect.width};
    // The bottom border sits next to the larger y. With top = 100, bottom = 0, borders.bottom =
    // 10, borders.top = 20, th = 50 and a full source, ys is 100, 90, 20, 0 and vs is 0, 0.2, 0.6,
    // 1.
    const float ys[4] = {top, top - float(borders.bottom), bottom + float(borders.top), bottom};
    const float vs[4] = {sourceRect.y, sourceRect.y + float(borders.bottom) / th,
                         sourceRect.y + sourceRect.height - float(borders.top) / th, sourceRect.y + sourceRect.height};
    DrawNineSliceGrid(xs, ys, us, vs, color, *material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const GUITextureBorders& borders, ColorRGBA32 color,
                    Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0F, 0.0F, 1.0F, 1.0F), borders, color, material);
}

ScopedPixelProjection::ScopedPixelProjection(float width, float height)
{
    GfxDevice& device = GetGfxDevice();
    // The getters return pointers, so the values are copied out before the calls below replace the
    // device's matrices.
    std::memcpy(m_World, device.GetWorldMatrix(), sizeof(m_World));
    std::memcpy(m_View, device.GetViewMatrix(), sizeof(m_View));
    std::memcpy(m_Projection, device.GetProjectionMatrix(), sizeof(m_Projection));
    LoadPixelMatrix(Rectf(0.0F, 0.0F, width, height), true, 0);
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
}

ScopedPixelProjection::~ScopedPixelProjection()
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(m_Projection);
    device.SetViewMatrix(m_View);
    device.SetWorldMatrix(m_World);
}
