#pragma once
// ClothRenderer (class 161): draws the InteractiveCloth on its game object from a device
// vertex buffer it refills when the cloth has fresh simulation data, the shader asks for a
// channel it did not upload or the device lost the buffer; the bounds follow the drawn
// vertices (already in world space) and, while no camera sees it, it keeps the cloth
// paused. Main thread.

#include "Runtime/Math/AABB.h"
#include "Runtime/Rendering/Renderer.h"

#include <cstdint>
#include <vector>

class VBO;

namespace Zozez
{
class InteractiveCloth;
}

class ClothRenderer : public Renderer
{
    ZZ_OBJECT_CLASS(ClothRenderer, Renderer)
public:
    explicit ClothRenderer(MemoryLabel label);
    // Returns the vertex buffer to the device.
    ~ClothRenderer() override;

    void Reset() override;
    // A fresh dynamic vertex buffer; a previous one is returned first.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool value) { m_PauseWhenNotVisible = value; }
    uint32_t GetUploadedChannels() const { return m_UploadedChannels; }
    uint32_t GetMissingChannels() const { return m_MissingChannels; }
    const AABB& GetClothBounds() const { return m_ClothBounds; }
    VBO* GetVertexBuffer() const { return m_VertexBuffer; }
    // Takes the cloth's new simulation data and recomputes the bounds.
    void UpdateClothData();

private:
    Zozez::InteractiveCloth* GetCloth() const;
    bool Refill(Zozez::InteractiveCloth& cloth, uint32_t requested);
    void ReleaseBuffer();

    VBO* m_VertexBuffer = nullptr;
    uint32_t m_UploadedChannels = 0;
    uint32_t m_MissingChannels = 0;
    uint32_t m_UploadedIndexCount = 0;
    AABB m_ClothBounds = AABB(Vector3f::zero, Vector3f::zero);
    bool m_PauseWhenNotVisible = true;
    bool m_PausedByVisibility = false;
    bool m_BoundsDirty = true;
    std::vector<uint8_t> m_Staging;
};
