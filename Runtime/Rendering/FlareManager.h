#pragma once
// Lens flares: the process-wide registry of the flares lights carry and of the cameras
// that draw them (those with an enabled FlareLayer). Each camera keeps a brightness per
// flare that fades towards 1 while the light is on screen and not occluded, and towards
// 0 otherwise. Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Flare;

struct FlareEntry
{
    ColorRGBAf color;
    Vector3f position;
    PPtr<Flare> flare;
    int32_t layerMask = 0;
    int32_t ignoreLayers = 0;
    float brightness = 0.0F;
    float fadeSpeed = 3.0F;
    bool directional = false;
    bool used = false;
};

class FlareManager
{
public:
    // The first free slot (brightness 0 for every camera) or a new one.
    int AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, int32_t layerMask, int32_t ignoreLayers);
    void DeleteFlare(int handle);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    // Fades the current camera's brightnesses and draws its visible flares.
    void RenderFlares();
    // Moves the camera's brightnesses one frame towards what the camera sees now.
    void UpdateVisibility(Camera& camera);
    // The camera's brightness of a flare, 0 when either is unknown.
    float GetBrightness(const Camera& camera, int handle) const;
    const std::vector<FlareEntry>& GetFlares() const { return m_Flares; }

private:
    std::vector<FlareEntry> m_Flares;
    std::map<int32_t, std::vector<float>> m_CameraBrightness;
};

FlareManager& GetFlareManager();

// FlareLayer (class 124): while enabled, its camera draws lens flares.
class FlareLayer : public Behaviour
{
    ZZ_OBJECT_CLASS(FlareLayer, Behaviour)
public:
    explicit FlareLayer(MemoryLabel label) : Behaviour(label) {}
    void AddToManager() override;
    void RemoveFromManager() override;
};
