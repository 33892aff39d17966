#pragma once
// HaloManager (class 127): the level's list of light halos, soft glowing discs around
// lights that draw one. Lights add, update and remove theirs by handle; the manager draws
// them all in one batch from the render queue callback at 3000 (transparent stage) of
// every camera. Level manager in context slot 19. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/RenderManager.h"

#include <cstdint>
#include <vector>

struct Halo
{
    Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
    // Premultiplied colour, RGBA bytes.
    uint8_t color[4] = {0, 0, 0, 255};
    float size = 1.0F;
    int32_t handle = 0;
    int32_t layerMask = 1;
};

class HaloManager : public LevelGameManager, public Renderable
{
    ZZ_OBJECT_CLASS(HaloManager, LevelGameManager)
public:
    static constexpr int kRenderQueue = 3000;
    static constexpr int kMaxHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;

    explicit HaloManager(MemoryLabel label) : LevelGameManager(label) {}
    ~HaloManager() override;

    // Registers the manager's drawing at queue 3000.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // A new halo (initial values) whose handle is one past the last halo's, 1 when empty.
    int32_t AddHalo();
    // Unknown handles are ignored.
    void DeleteHalo(int32_t handle);
    void UpdateHalo(int32_t handle, const Vector3f& position, const uint8_t color[4], float size, int32_t layerMask);
    const std::vector<Halo>& GetHalos() const { return m_Halos; }

    void RenderRenderable(const CullResults& results) override;
    bool KeepsRenderTarget() const override { return true; }

private:
    Halo* Find(int32_t handle);

    std::vector<Halo> m_Halos;
    bool m_Registered = false;
};

// The level's halo manager, or null.
HaloManager* GetHaloManagerPtr();
HaloManager& GetHaloManager();
// Writes one halo's 21 strip vertices (position, colour, uv) around its camera-space
// centre; false when it lies too near the camera or on a layer the mask excludes.
bool WriteHaloVertices(const Halo& halo, const Vector3f& cameraSpacePosition, uint32_t cullingMask, uint8_t* out);
