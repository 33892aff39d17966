// The player with one more managed assembly, "LevelVisualsTests.dll", whose driver moves the
// level camera (which carries the parallax scroller) right by 10 units at frame 10 and gives
// the look-at prop a look offset to the right at the same frame; it sets the glow overlay up
// at frame 2 (without a level manager) and toggles it on at frame 10, when it logs
// "glow toggled at frame N". OverlayShape stands in for the overlay's generated shape and logs
// "glow shape rebuilt at frame N". SnapshotDriver starts the snapshot of its camera at frame 4
// and logs "snapshot listener called at frame N" when the snapshot tells it it ended.
// "--build-data SOURCE OUTPUT" builds a Data folder as zozez-data does, with this program's
// scripts known.

#include "tests/integration/TestPlayerMain.h"

#include "game/levels/GlowOverlayController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SnapshotEffect.h"
#include "game/levels/TouchTiltProp.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
void LogAtFrame(const char* what)
{
    const std::string line = std::string(what) + " at frame " + std::to_string(ZozezEngine::Time::get_frameCount());
    ZozezEngine::Debug::Log(Managed::NewString(line.c_str()));
}
} // namespace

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
        LogAtFrame("glow toggled");
        ZozezEngine::Transform* camera = movingCamera->get_transform();
        camera->set_position(camera->get_position() + ZozezEngine::Vector3(10.0F, 0.0F, 0.0F));
        face->SetLookOffset(ZozezEngine::Vector3(1.0F, 0.0F, 0.0F));
    }
    ZZ_METHOD(Update);
};

class OverlayShape : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(OverlayShape, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Object*, data);
    void Rebuild() { LogAtFrame("glow shape rebuilt"); }
    ZZ_METHOD(Rebuild);
};

class SnapshotDriver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SnapshotDriver, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(SnapshotCamera*, snapshot);
    ZZ_FIELD(int32_t, frame);

    void Update()
    {
        if (++frame != 4)
            return;
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<SnapshotDriver>(), "Finished", 0, 0);
        auto* listener = static_cast<PanelCallback*>(Managed::CreateDelegate(Managed::ClassOf<PanelCallback>(), this, method));
        if (!snapshot->StartSnapshot(listener))
            LogAtFrame("snapshot refused");
    }
    ZZ_METHOD(Update);
    void Finished() { LogAtFrame("snapshot listener called"); }
    ZZ_METHOD(Finished);
};

namespace
{
void RegisterLevelVisualsTestAssembly()
{
    Managed::Image* image = Managed::CreateImage("LevelVisualsTests.dll");
    Managed::RegisterClass<LevelVisualsDriver>(image);
    Managed::RegisterClass<OverlayShape>(image);
    Managed::RegisterClass<SnapshotDriver>(image);
}
} // namespace

int main(int argc, char** argv)
{
    return RunTestPlayer(argc, argv, &RegisterLevelVisualsTestAssembly);
}
