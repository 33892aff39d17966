#pragma once
// The pictures far trees are drawn with: every tree prototype of a terrain rendered into
// one horizontal strip of a render texture by a hidden orthographic camera, as seen from
// the current camera's pitch and yaw. It renders again only when the view turns by 0.1
// degree or more; after 16 still updates it renders once into a mipmapped copy. Without
// render textures it stays empty and billboards are not drawn. Owned by a tree renderer;
// main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <vector>

class Camera;
class RenderTexture;
class TreeStore;
struct TreePrototypeData;

class TreeImposter
{
public:
    static constexpr int kHeight = 256;
    static constexpr int kMaxWidth = 2048;
    static constexpr int kStillUpdates = 16;

    explicit TreeImposter(const TreeStore& store);
    ~TreeImposter();
    TreeImposter(const TreeImposter&) = delete;
    TreeImposter& operator=(const TreeImposter&) = delete;

    // Renders the prototypes for the camera's view when it turned; true when the texture
    // holding the pictures changed (bind GetTexture again).
    bool UpdateForCamera(Camera& camera);
    // The texture holding the current pictures (null when not available).
    RenderTexture* GetTexture() const;
    // f1 = 1 - cos(pitch); f2 = the billboards' tilt towards a camera looking down (0.1..1).
    void GetBillboardFactors(float& f1, float& f2) const;
    static void BillboardFactorsForPitch(float pitchRadians, float& f1, float& f2);
    // Strip width and each prototype's rectangle for the prototypes' billboard aspects.
    static int LayOutStrip(const std::vector<float>& aspects, std::vector<Rectf>& rects);

    bool IsAvailable() const { return m_Available; }
    const std::vector<Rectf>& GetRects() const { return m_Rects; }
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }
    bool UsesStillTexture() const { return m_UseStillTexture; }

private:
    void RenderPrototypes();
    // One prototype into its rectangle of the strip; nothing without billboard materials or mesh.
    void RenderPrototype(const Rectf& rect, const TreePrototypeData& prototype);

    const TreeStore* m_TreeStore;
    std::vector<Rectf> m_Rects;
    int32_t m_CameraObject = 0; // the hidden camera's game object
    int32_t m_Camera = 0;
    int32_t m_MovingTexture = 0;
    int32_t m_StillTexture = 0;
    bool m_Available = false;
    float m_LastPitch;
    float m_LastYaw;
    bool m_UseStillTexture = true;
    int32_t m_StillFrames = 0;
    int32_t m_Height = kHeight;
    int32_t m_MaxWidth = kMaxWidth;
    Matrix4x4f m_CameraToWorld;
};
