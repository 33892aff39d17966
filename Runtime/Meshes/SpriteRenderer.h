#pragma once
// SpriteRenderer (class 212): draws one Sprite tinted by a colour. Every draw writes the
// sprite's vertices, with the tint in each vertex, into the device's dynamic vertex
// buffer; runs of sprite renderers are written, transformed to world space, into one
// chunk of at most 2048 indices. The sprite's texture reaches the shader through the
// renderer's property block as "_MainTex" and "_MainTex_TexelSize". Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstddef>
#include <cstdint>

class Sprite;

// Indices one sprite batch holds at most.
constexpr uint32_t kSpriteBatchMaxIndices = 2048;

class SpriteRenderer : public Renderer
{
    ZZ_OBJECT_CLASS(SpriteRenderer, Renderer)
public:
    explicit SpriteRenderer(MemoryLabel label);
    ~SpriteRenderer() override = default;

    // Property names, the default-material loader, the animation binding, the batch routine.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    // Nothing happens for the sprite already set; else bounds and texture properties follow.
    void SetSprite(PPtr<Sprite> sprite);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    // The sprite's texture into the property block; nothing without a sprite.
    void UpdateSpriteProperties();
    // Index and vertex counts of the sprite (0, 0 without one).
    void GetGeometryCounts(uint32_t& indexCount, uint32_t& vertexCount) const;
    // The tint as written into the vertices (converted to linear in linear colour space).
    ColorRGBA32 GetVertexColor() const;

    static void RenderBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels);

    // "Sprites-Default.mat", looked up when engine initialisation has finished; null when missing.
    static Material* GetDefaultMaterial();
    static void LoadDefaultMaterial();

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
};
