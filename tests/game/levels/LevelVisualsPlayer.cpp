// The player with one more managed assembly, "LevelVisualsTests.dll", whose driver moves the
// level camera (which carries the parallax scroller) right by 10 units at frame 10 and gives
// the look-at prop a look offset to the right at the same frame; it sets the glow overlay up
// at frame 2 (without a level manager) and toggles it on at frame 10. "--build-data SOURCE OUTPUT"
// builds a Data folder as zozez-data does, with this program's scripts known. The scenery
// driver, on the camera, prints the device's draw count after the camera drew and adds a scenery combiner at its
// combine frame.

#include "tests/integration/TestPlayerMain.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "game/levels/GlowOverlayController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SceneryMeshCombiner.h"
#include "game/levels/TouchTiltProp.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"

#include <cstdio>

class LevelVisualsDriver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelVisualsDriver, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, movingCamera);
    ZZ_FIELD(TouchTiltProp*, face);
    ZZ_FIELD(GlowOverlayController*, glow);
    ZZ_FIELD(int32_t, frame);

    void Update()
    {
        ++frame;
        if (frame == 2)
            glow->Setup(nullptr);
        if (frame != 10)
            return;
        glow->Toggle();
        ZozezEngine::Transform* camera = movingCamera->get_transform();
        camera->set_position(camera->get_position() + ZozezEngine::Vector3(10.0F, 0.0F, 0.0F));
        face->SetLookOffset(ZozezEngine::Vector3(1.0F, 0.0F, 0.0F));
    }
    ZZ_METHOD(Update);
};

class SceneryDriver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SceneryDriver, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, combineAt);
    ZZ_FIELD(int32_t, frame);

    void Update()
    {
        ++frame;
        if (frame == combineAt)
            get_gameObject()->AddComponent<SceneryMeshCombiner>();
    }
    ZZ_METHOD(Update);
    // On the camera: the frame's draws so far, once the camera has drawn.
    void OnPostRender()
    {
        GetGfxDevice().SynchronizeStats();
        std::printf("scenery frame %d draws %d\n", frame, GetGfxDevice().GetFrameStats().draw.calls);
        std::fflush(stdout);
    }
    ZZ_METHOD(OnPostRender);
};

namespace
{
void RegisterLevelVisualsTestAssembly()
{
    Managed::Image* image = Managed::CreateImage("LevelVisualsTests.dll");
    Managed::RegisterClass<LevelVisualsDriver>(image);
    Managed::RegisterClass<SceneryDriver>(image);
}
} // namespace

int main(int argc, char** argv)
{
    return RunTestPlayer(argc, argv, &RegisterLevelVisualsTestAssembly);
}
