// The player with one more managed assembly, "LevelVisualsTests.dll", whose driver moves the
// level camera (which carries the parallax scroller) right by 10 units at frame 10 and gives
// the look-at prop a look offset to the right at the same frame; it sets the glow overlay up
// at frame 2 (without a level manager) and toggles it on at frame 10, when it logs
// "glow toggled at frame N"; the glow's on look carries ShapeLookProbe, so each copy the
// game's overlay shape generates of it logs "glow shape rebuilt at frame N". SnapshotDriver starts the snapshot of its camera at frame 4
// and logs "snapshot listener called at frame N" when the snapshot tells it it ended.
// CreatureLevelProbe, beside the level check of the start scene, logs under "LevelProbe: "
// what the compiled creature level built: its creature, band, sight blocker and target, cargo
// zone, secret boxes, sprite quad, look-at face, impact bumper, blinking sign, hanging sign,
// glow overlay and parallax groups, and the level camera's scroller and snapshot, on the
// first frame of building, and the cargo zone and the scrolled groups again a few frames
// into the run; with takeSnapshot set it then sends the snapshot's game event and logs the
// state the level enters and its return to the run.
// OfferDialogDriver, in the start scene, has the event hub show an item's offer at its frame
// and logs the dialog's labels one frame later and the answer.
// SceneryDriver, on the camera, prints the device's draw count after the camera drew and adds
// a scenery combiner at its combine frame.
// "--build-data SOURCE OUTPUT" builds a Data folder as zozez-data does, with this program's
// scripts known.

#include "tests/game/FieldOf.h"
#include "tests/integration/TestPlayerMain.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "game/core/EventDispatcher.h"
#include "game/hud/GameTime.h"
#include "game/levels/CameraBoundComponents.h"
#include "game/levels/FrameAnimator.h"
#include "game/levels/GlowOverlayController.h"
#include "game/levels/ImpactEffects.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/ParallaxScroller.h"
#include "game/levels/ProceduralMeshProp.h"
#include "game/levels/SceneryMeshCombiner.h"
#include "game/levels/SecretBoxes.h"
#include "game/levels/SlingshotCreature.h"
#include "game/levels/SnapshotEffect.h"
#include "game/core/parts/TouchTiltProp.h"
#include "game/levels/TriggerZone.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/services/Services.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
void LogAtFrame(const char* what)
{
    const std::string line = std::string(what) + " at frame " + std::to_string(ZozezEngine::Time::get_frameCount());
    ZozezEngine::Debug::Log(Managed::NewString(line.c_str()));
}
} // namespace

// On the glow's on look: each copy the overlay shape generates logs when it wakes.
class ShapeLookProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShapeLookProbe, ZozezEngine::MonoBehaviour);

public:
    void Awake() { LogAtFrame("glow shape rebuilt"); }
    ZZ_METHOD(Awake);
};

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
        {
            glow->Setup(nullptr);
            // The on look stays inactive: only the shape's copies of it wake.
            ZozezEngine::GameObject* look = ZozezEngine::GameObject::New("glow on look");
            look->SetActive(false);
            look->AddComponent<ShapeLookProbe>();
            glow->shapeDataOn = look;
        }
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
        auto* listener =
            static_cast<PanelCallback*>(Managed::CreateDelegate(Managed::ClassOf<PanelCallback>(), this, method));
        if (!snapshot->StartSnapshot(listener))
            LogAtFrame("snapshot refused");
    }
    ZZ_METHOD(Update);
    void Finished() { LogAtFrame("snapshot listener called"); }
    ZZ_METHOD(Finished);
};

// In the start scene: at frame showFrame the event hub shows the offer of code 44 (its item
// name, the code's offer text, no note, acceptable); one frame later it logs the dialog's
// labels as drawn, "offer labels <title> | <text> | note <shown>"; three frames after that it
// presses the dialog's accept button and logs "offer closed" or "offer still shown"; every
// answer is logged as "offer answered <True|False>".
class OfferDialogDriver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(OfferDialogDriver, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, showFrame);

    void Update()
    {
        const int32_t frame = ZozezEngine::Time::get_frameCount();
        if (frame == showFrame && EventManager::get_IsInstantiated())
        {
            const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<OfferDialogDriver>(), "Answered", 1, 0);
            auto* answered =
                static_cast<BoolHandler*>(Managed::CreateDelegate(Managed::ClassOf<BoolHandler>(), this, method));
            EventManager::get_Instance()->ShowOfferDialog(Managed::NewString("ItemC"), EventManager::GetOfferText(44),
                                                          Managed::NewString(""), true, answered);
            LogAtFrame("offer shown");
        }
        if (frame == showFrame + 4)
        {
            // The accept button of the dialog made from the template answers for that dialog.
            ZozezEngine::GameObject* shown =
                ZozezEngine::GameObject::Find(Managed::NewString(EventManager::kOfferDialogName));
            ZozezEngine::Transform* accept =
                ZozezEngine::IsAlive(shown)
                    ? shown->get_transform()->Find(Managed::NewString(EventManager::kOfferAcceptButton))
                    : nullptr;
            auto* widget = ZozezEngine::IsAlive(accept) ? accept->get_gameObject()->GetComponent<WidgetState>() : nullptr;
            if (ZozezEngine::IsAlive(widget))
                widget->Activate();
            ZozezEngine::Debug::Log(Managed::NewString(
                ZozezEngine::IsAlive(shown) && shown->get_activeSelf() ? "offer still shown" : "offer closed"));
        }
        if (frame != showFrame + 1)
            return;
        ZozezEngine::GameObject* dialog =
            ZozezEngine::GameObject::Find(Managed::NewString(EventManager::kOfferDialogName));
        auto label = [&](const char* name) -> std::string
        {
            ZozezEngine::Transform* child =
                ZozezEngine::IsAlive(dialog) ? dialog->get_transform()->Find(Managed::NewString(name)) : nullptr;
            auto* text = ZozezEngine::IsAlive(child) ? child->get_gameObject()->GetComponent<ZozezEngine::TextMesh>() : nullptr;
            return ZozezEngine::IsAlive(text) ? Managed::ToUtf8(text->get_text()) : "missing";
        };
        ZozezEngine::Transform* note =
            ZozezEngine::IsAlive(dialog) ? dialog->get_transform()->Find(Managed::NewString(EventManager::kOfferNoteLabel))
                                         : nullptr;
        const std::string line = "offer labels " + label(EventManager::kOfferTitleLabel) + " | " +
                                 label(EventManager::kOfferTextLabel) + " | note " +
                                 (ZozezEngine::IsAlive(note) && note->get_gameObject()->get_activeSelf() ? "True" : "False");
        ZozezEngine::Debug::Log(Managed::NewString(line.c_str()));
    }
    ZZ_METHOD(Update);
    void Answered(bool accepted)
    {
        ZozezEngine::Debug::Log(Managed::NewString(accepted ? "offer answered True" : "offer answered False"));
    }
    ZZ_METHOD(Answered);
};

class CreatureLevelProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CreatureLevelProbe, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, runFrames);
    ZZ_FIELD(int32_t, reported);
    // Set by the scene: a few frames into the run, the snapshot's game event; then the state
    // the level enters and, once it is back in the run, whether game time runs again.
    ZZ_FIELD(bool, takeSnapshot);
    ZZ_FIELD(int32_t, snapshotStep);

    void Start() { DontDestroyOnLoad(get_gameObject()); }
    ZZ_METHOD(Start);
    // The level while building (state 1), then the cargo zone during the run (state 6).
    void Update()
    {
        if ((reported == 2 && (!takeSnapshot || snapshotStep == 2)) ||
            !Managed::StringEqualsUtf8(ZozezEngine::Application::get_loadedLevelName(), "LevelScene"))
            return;
        auto* level =
            Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
        if (!ZozezEngine::IsAlive(level) || !level->get_IsInitialized() || LevelDataBuilder::get_IsBuilding())
            return;
        // Building lasts only a frame or two here: the level check starts its run at once.
        if (reported == 0 && level->get_GameState() == 1)
        {
            reported = 1;
            Report();
        }
        if (reported == 1 && level->get_GameState() == 6 && ++runFrames == 5)
        {
            reported = 2;
            ReportCargo("run ");
            ReportParallaxRun();
            if (takeSnapshot)
            {
                EventDispatcher<GameEvent>::Send(GameEvent(kSnapshotEvent));
                Line("snapshot state " + std::to_string(level->get_GameState()) + " paused " +
                     Truth(GameTime::get_IsPaused()));
                snapshotStep = 1;
            }
            return;
        }
        if (snapshotStep == 1 && level->get_GameState() == 6)
        {
            snapshotStep = 2;
            Line("snapshot over state 6 paused " + Truth(GameTime::get_IsPaused()) + " at frame " +
                 std::to_string(ZozezEngine::Time::get_frameCount()));
        }
    }
    ZZ_METHOD(Update);

private:
    // The level's game event that takes a photo.
    static constexpr int32_t kSnapshotEvent = 28;

    static void Line(const std::string& text)
    {
        ZozezEngine::Debug::Log(Managed::NewString(("LevelProbe: " + text).c_str()));
    }
    static std::string Truth(bool value) { return value ? "True" : "False"; }
    static std::string Text(System::String* text) { return text != nullptr ? Managed::ToUtf8(text) : "(none)"; }
    static ZozezEngine::GameObject* Node(const char* group, const char* name)
    {
        ZozezEngine::GameObject* parent = ZozezEngine::GameObject::Find(Managed::NewString(group));
        ZozezEngine::Transform* child =
            ZozezEngine::IsAlive(parent) ? parent->get_transform()->Find(Managed::NewString(name)) : nullptr;
        return ZozezEngine::IsAlive(child) ? child->get_gameObject() : nullptr;
    }
    template <class T> static T* Script(ZozezEngine::GameObject* object)
    {
        return ZozezEngine::IsAlive(object) ? object->GetComponent<T>() : nullptr;
    }
    static int Tagged(const char* tag)
    {
        Managed::Array<ZozezEngine::GameObject*>* found =
            ZozezEngine::GameObject::FindGameObjectsWithTag(Managed::NewString(tag));
        return found != nullptr ? found->Length() : -1;
    }

    // The level scene's camera: its scroller's groups in field order (0.7, 0.6, 0.4, 0.8, 1.0,
    // ground) and the snapshot the level finds by the camera's name, awake and idle.
    static void ReportLevelCamera()
    {
        ZozezEngine::GameObject* camera = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kLevelCamera));
        if (auto* scroller = Script<ParallaxScroller>(camera))
        {
            std::string counts;
            for (ParallaxScroller::ObjectArray* group : {scroller->layerGroup07, scroller->layerGroup06,
                                                         scroller->layerGroup04, scroller->layerGroup08,
                                                         scroller->layerGroup10, scroller->groundGroup})
                counts += " " + std::to_string(group != nullptr ? group->Length() : -1);
            // Then the objects handed over at run time, with their factors.
            for (int32_t i = 0; scroller->extraObjects != nullptr && i < scroller->extraObjects->Count(); ++i)
            {
                ParallaxEntry* entry = scroller->extraObjects->Get(i);
                char factor[16];
                std::snprintf(factor, sizeof factor, "%.2f", entry->factor);
                counts += " extra " + (ZozezEngine::IsAlive(entry->target) ? Managed::ToUtf8(entry->target->get_name())
                                                                           : std::string("none")) +
                          " " + factor;
            }
            Line("camera scroller" + counts);
        }
        else
            Line("camera scroller missing");
        ZozezEngine::GameObject* found =
            ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kSnapshotCameraObject));
        auto* effect = Script<SnapshotEffect>(found);
        Line("camera snapshot " + Truth(ZozezEngine::IsAlive(Script<SnapshotCamera>(found))) + " flash " +
             Truth(ZozezEngine::IsAlive(effect) && ZozezEngine::IsAlive(FieldOf<ZozezEngine::Material*>(effect, "flashMaterial"))) + " idle " +
             Truth(ZozezEngine::IsAlive(effect) && !effect->get_enabled()));
    }

    // During the run every scrolled object, the handed-over ones too, sits at its base x plus
    // its factor of the camera's movement so far.
    static void ReportParallaxRun()
    {
        auto* scroller = Script<ParallaxScroller>(
            ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kLevelCamera)));
        if (!ZozezEngine::IsAlive(scroller))
            return;
        bool placed = true;
        const std::pair<ParallaxScroller::ObjectArray*, float> groups[2] = {{scroller->layerGroup10, 1.0F},
                                                                            {scroller->groundGroup, -0.4F}};
        for (const auto& [group, factor] : groups)
            for (int32_t i = 0; group != nullptr && i < group->Length(); ++i)
            {
                ZozezEngine::GameObject* object = (*group)[i];
                auto* anchor = Script<ParallaxAnchor>(object);
                placed = placed && ZozezEngine::IsAlive(anchor) &&
                         std::fabs(object->get_transform()->get_position().x -
                                   (anchor->baseX + factor * scroller->scrollX)) < 1e-3F;
            }
        for (int32_t i = 0; scroller->extraObjects != nullptr && i < scroller->extraObjects->Count(); ++i)
        {
            ParallaxEntry* entry = scroller->extraObjects->Get(i);
            auto* anchor = Script<ParallaxAnchor>(entry->target);
            placed = placed && ZozezEngine::IsAlive(anchor) &&
                     std::fabs(entry->target->get_transform()->get_position().x -
                               (anchor->baseX + entry->factor * scroller->scrollX)) < 1e-3F;
        }
        Line(std::string("run parallax placed ") + Truth(placed));
    }

    void ReportCargo(const char* when)
    {
        if (auto* zone = Script<TriggerZone>(Node("Props", "Cargo Zone")))
            Line(std::string(when) + "cargo " + Truth(ZozezEngine::IsAlive(FieldOf<ZozezEngine::GameObject*>(zone, "cargo"))) + " released " +
                 Truth(FieldOf<bool>(zone, "released")) + " eyes " + Truth(ZozezEngine::IsAlive(FieldOf<ZozezEngine::GameObject*>(zone, "eyes"))));
    }

    void Report()
    {
        auto* creature = Script<SlingshotCreature>(Node("Slingshot", "Creature"));
        if (ZozezEngine::IsAlive(creature))
        {
            auto* visuals = creature->GetComponent<EffectStateSwitcher>();
            auto* eye = creature->GetComponentInChildren<TouchTiltProp>();
            auto* animation = Managed::As<ZozezEngine::Animation>(creature->get_animation());
            Line("creature state " + std::to_string(creature->get_State()) + " band " +
                 Truth(ZozezEngine::IsAlive(FieldOf<RopeRenderer*>(creature, "band"))) + " eye " + Truth(ZozezEngine::IsAlive(eye)) +
                 " states " +
                 std::to_string(ZozezEngine::IsAlive(visuals) && visuals->states != nullptr ? visuals->states->Length()
                                                                                            : -1) +
                 " pull clip " +
                 Truth(ZozezEngine::IsAlive(animation) &&
                       animation->GetClip(Managed::NewString(LevelNames::kCreaturePullClip)) != nullptr));
        }
        else
            Line("creature missing");
        if (ZozezEngine::GameObject* band = Node("Slingshot", "Band"))
            Line("band tag " + Text(band->get_tag()) + " pouch " +
                 Truth(ZozezEngine::IsAlive(Script<RopeRenderer>(band)) &&
                       ZozezEngine::IsAlive(FieldOf<ZozezEngine::GameObject*>(Script<RopeRenderer>(band), "pouch"))));
        if (ZozezEngine::GameObject* wall = Node("Slingshot", "Wall"))
            Line("wall layer " + Text(ZozezEngine::LayerMask::LayerToName(wall->get_layer())));
        if (ZozezEngine::GameObject* target = Node("Slingshot", "Target"))
            Line("target tag " + Text(target->get_tag()));
        ReportCargo("");
        // A box's look is what its pop shows; the reward display is what a find shows.
        const auto reward = [](ZozezEngine::Component* display)
        { return ZozezEngine::IsAlive(display) ? Text(display->get_gameObject()->get_name()) : std::string("(none)"); };
        if (auto* box = Script<BonusBox>(Node("Props", "Bonus Box")))
        {
            auto* filter = box->GetComponent<ZozezEngine::MeshFilter>();
            auto* renderer = box->GetComponent<ZozezEngine::Renderer>();
            Line("bonus box hidden " + Truth(box->hidden) + " tracked " + Truth(box->tracksProgress) + " look " +
                 (ZozezEngine::IsAlive(filter) && ZozezEngine::IsAlive(filter->get_sharedMesh()) &&
                          ZozezEngine::IsAlive(renderer) && renderer->get_enabled()
                      ? Text(filter->get_sharedMesh()->get_name())
                      : std::string("(none)")) +
                 " reward " + reward(box->rewardDisplay));
        }
        if (auto* box = Script<EffectBonusBox>(Node("Props", "Effect Bonus Box")))
            Line("effect box hidden " + Truth(box->hidden) + " tracked " + Truth(box->tracksProgress) + " reward " +
                 reward(box->rewardDisplay));
        if (auto* bumper = Script<ImpactEffects>(Node("Props", "Bumper")))
            Line("bumper kinds " +
                 std::to_string(bumper->effectKinds != nullptr ? bumper->effectKinds->get_Count() : -1) + " effect " +
                 Truth(ZozezEngine::IsAlive(bumper->effectObject)) + " layers " +
                 std::to_string(ZozezEngine::LayerMask::op_Implicit(bumper->hitLayers)));
        if (auto* quad = Script<ProceduralMeshProp>(Node("Visuals", "Quad")))
            Line("quad mesh " +
                 (ZozezEngine::IsAlive(quad->get_Mesh()) ? Text(quad->get_Mesh()->get_name()) : "(none)"));
        if (auto* face = Script<TouchTiltProp>(Node("Visuals", "Face")))
        {
            std::string layers;
            for (LookLayer* layer : *face->layers)
                layers += " " + (ZozezEngine::IsAlive(layer->target) ? Text(layer->target->get_name()) : "(none)") +
                          " rest " + std::to_string(layer->restPosition.y).substr(0, 4);
            Line("face follows " + Truth(face->followsTouch) + layers);
        }
        if (ZozezEngine::GameObject* sign = Node("Visuals", "Sign"))
            Line("sign billboard " + Truth(ZozezEngine::IsAlive(Script<CameraBillboard>(sign))) + " frames " +
                 std::to_string(ZozezEngine::IsAlive(Script<FrameAnimator>(sign)) &&
                                        Script<FrameAnimator>(sign)->frames != nullptr
                                    ? Script<FrameAnimator>(sign)->frames->get_Count()
                                    : -1));
        if (ZozezEngine::GameObject* hanging = Node("Visuals", "Hanging Sign"))
        {
            ZozezEngine::Transform* board = hanging->get_transform()->Find(Managed::NewString("Board"));
            const float turn = ZozezEngine::Quaternion::Angle(hanging->get_transform()->get_rotation(),
                                                              ZozezEngine::Quaternion::get_identity());
            const float boardTurn =
                ZozezEngine::IsAlive(board)
                    ? ZozezEngine::Quaternion::Angle(board->get_rotation(), ZozezEngine::Quaternion::get_identity())
                    : -1.0F;
            Line("hanging sign turned " + std::to_string(int(std::lround(turn))) + " board " +
                 std::to_string(int(std::lround(boardTurn))));
        }
        auto* level =
            Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
        if (auto* glow = Managed::As<GlowOverlayController>(level->powerUpBController); ZozezEngine::IsAlive(glow))
        {
            auto* companion = FieldOf<ZozezEngine::GameObject*>(glow, "companion");
            Line("glow set up " + Truth(FieldOf<bool>(glow, "setupDone")) + " overlay " +
                 Truth(ZozezEngine::IsAlive(FieldOf<ZozezEngine::GameObject*>(glow, "overlay"))) +
                 " companion shown " + Truth(ZozezEngine::IsAlive(companion) && companion->get_activeSelf()) +
                 " shape " + Truth(ZozezEngine::IsAlive(FieldOf<ZozezEngine::MonoBehaviour*>(glow, "overlayShape"))) +
                 " grid glow " + Truth(ZozezEngine::IsAlive(FieldOf<MeshEffect*>(glow, "gridGlow"))));
        }
        else
            Line("glow missing");
        std::string groups = "parallax";
        for (const char* tag : LevelNames::kParallaxTags)
            groups += std::string(" ") + tag + " " + std::to_string(Tagged(tag));
        Line(groups);
        ReportLevelCamera();
    }
};

namespace
{
void RegisterLevelVisualsTestAssembly()
{
    Managed::Image* image = Managed::CreateImage("LevelVisualsTests.dll");
    Managed::RegisterClass<LevelVisualsDriver>(image);
    Managed::RegisterClass<ShapeLookProbe>(image);
    Managed::RegisterClass<SnapshotDriver>(image);
    Managed::RegisterClass<CreatureLevelProbe>(image);
    Managed::RegisterClass<OfferDialogDriver>(image);
    Managed::RegisterClass<SceneryDriver>(image);
}
} // namespace

int main(int argc, char** argv)
{
    return RunTestPlayer(argc, argv, &RegisterLevelVisualsTestAssembly);
}
