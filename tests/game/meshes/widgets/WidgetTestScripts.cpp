/*
 * Builds the player, camera and colliders that the touch tests run on, and turns what the scripts
 * do into lines of text. The script methods append to one shared log in call order, each line
 * showing state as it was at that moment. A test drains that log between steps, so every check
 * sees just the lines added since the last one. Wire boxes from editor previews go to a second
 * shared list, which is emptied whenever a capture begins or ends.
 */
#include "tests/game/meshes/widgets/WidgetTestScripts.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "game/core/GameTags.h"
#include "game/hud/InputLock.h"
#include "game/savedata/TypeBinding.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

namespace WidgetTests
{
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> TakeLog()
{
    std::vector<std::string> taken;
    // Swapping with an empty vector hands over the lines and clears the shared log in one step, so
    // no line is reported twice.
    taken.swap(Log());
    return taken;
}

void StartWidgetPlayer()
{
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<BoundTarget>(image);
            Managed::RegisterClass<PanelWatcher>(image);
            Managed::RegisterClass<LoggedWidget>(image);
            Managed::RegisterClass<HookedWidget>(image);
            Managed::RegisterClass<InputListener>(image);
            Managed::RegisterClass<DragLog>(image);
            Managed::RegisterClass<TypedCallTarget>(image);
            Managed::RegisterClass<TypedCallRunner>(image);
            // Makes Run the factory for TypedCallTarget. A type binding whose type has no factory
            // raises InvalidOperationException when invoked. The lookup asks for one parameter, so
            // it has to follow any change to Run's signature.
            TypeBindingFactories::Register(Managed::ClassOf<TypedCallTarget>(),
                                           Managed::FindMethod(Managed::ClassOf<TypedCallRunner>(), "Run", 1, 0));
        });
    // Cameras map the whole 1024 x 768 screen.
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 1024.0F, 768.0F));
}

ZozezEngine::Camera* MakeInterfaceCamera(GameTest&, ZozezEngine::GameObject* object)
{
    auto* camera = object->AddComponent<ZozezEngine::Camera>();
    camera->set_orthographic(true);
    // The orthographic size is half the visible height, so 10 shows 20 world units over 768
    // pixels, or 38.4 pixels per unit.
    camera->set_orthographicSize(10.0F);
    object->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
    object->get_transform()->set_position(ZozezEngine::Vector3(0.0F, 0.0F, -10.0F));
    return camera;
}

ZozezEngine::Vector3 WorldUnder(ZozezEngine::Camera* camera, float viewX, float viewY)
{
    // Screen y grows upwards while view y grows downwards, hence the flip: view y 192 becomes
    // screen y 576, which is world y 5 for a camera at height 0.
    const ZozezEngine::Ray ray = camera->ScreenPointToRay(ZozezEngine::Vector3(viewX, 768.0F - viewY, 0.0F));
    // Rays of an orthographic camera are parallel, and an unrotated one looks along z, so the
    // origin's x and y hold at any depth. A perspective or turned camera would need a real
    // intersection with the plane.
    return ZozezEngine::Vector3(ray.origin.x, ray.origin.y, 0.0F);
}

void MakeTouchable(ZozezEngine::GameObject* object)
{
    object->AddComponent<ZozezEngine::BoxCollider>();
    object->set_layer(NameToLayer(GameTags::kInterfaceLayer));
}

std::vector<WireBox>& WireBoxCapture::Boxes()
{
    static std::vector<WireBox> boxes;
    return boxes;
}

// The replacement is a plain function pointer and can't carry an object, which is why the list is
// static. It copies both vectors, as the pointers belong to the caller.
WireBoxCapture::WireBoxCapture()
    : ScopedInternalCall(reinterpret_cast<void*>(+[](const ZozezEngine::Vector3* centre, const ZozezEngine::Vector3* size)
                                                 { Boxes().push_back({*centre, *size}); }))
{
    Boxes().clear();
}

WireBoxCapture::~WireBoxCapture()
{
    // The boxes go with the capture, so a test has to read them while it is still alive.
    Boxes().clear();
}
} // namespace WidgetTests

namespace
{
std::string NameOf(ZozezEngine::Component* component)
{
    return Managed::ToUtf8(component->get_gameObject()->get_name());
}
} // namespace

void PanelWatcher::Seen()
{
    // The panel must be assigned first. Its own active flag is logged, whatever its parents'
    // state.
    WidgetTests::Log().push_back(Managed::ToUtf8(panel->get_name()) + " active " +
                                 std::to_string(panel->get_activeSelf() ? 1 : 0) + " holds " +
                                 std::to_string(InputLock::holdCount));
}

void BoundTarget::Hit()
{
    WidgetTests::Log().push_back(NameOf(this) + " hit");
}

void BoundTarget::HitWith(System::String* text)
{
    WidgetTests::Log().push_back(NameOf(this) + " hit " + Managed::ToUtf8(text));
}

void BoundTarget::HitTimes(int32_t times)
{
    WidgetTests::Log().push_back(NameOf(this) + " hit " + std::to_string(times) + " times");
}

void LoggedWidget::OnReleased()
{
    WidgetTests::Log().push_back(NameOf(this) + " released");
}

void HookedWidget::OnAwake()
{
    WidgetTests::Log().push_back(NameOf(this) + " awake release " + (activateOnRelease ? "1" : "0"));
    activateOnPress = true;
}

void HookedWidget::OnFrame()
{
    // The comparison is strict, so a scale of exactly 1 logs 0.
    WidgetTests::Log().push_back(NameOf(this) + " frame grown " +
                                 (get_transform()->get_localScale().x > 1.0F ? "1" : "0"));
}

void InputListener::OnInput(int32_t kind, ZozezEngine::Vector3 position)
{
    // The cast drops the fraction, so x 511.9 logs as 511. Without a widget the held flag logs as
    // 0.
    WidgetTests::Log().push_back(NameOf(this) + " heard " + std::to_string(kind) + " at " +
                                 std::to_string(static_cast<int>(position.x)) + " held " +
                                 std::to_string(widget != nullptr && widget->held ? 1 : 0));
}

InputEventHandler* InputListener::Handler()
{
    // The method is found by name and parameter count, so both must match OnInput.
    return static_cast<InputEventHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<InputEventHandler>(), this,
                                Managed::FindMethod(Managed::ClassOf<InputListener>(), "OnInput", 2, 0)));
}

void DragLog::OnButtonPressed(InputReceiver*, int32_t tag)
{
    WidgetTests::Log().push_back("pressed " + std::to_string(tag));
}

void DragLog::OnDragStarted(InputReceiver*, int32_t tag)
{
    WidgetTests::Log().push_back("started " + std::to_string(tag));
}

void DragLog::OnDragCancelled(InputReceiver*, int32_t tag)
{
    WidgetTests::Log().push_back("cancelled " + std::to_string(tag));
}

void DragLog::OnDropped(InputReceiver*, ZozezEngine::Vector3 position, int32_t tag)
{
    lastDrop = position;
    WidgetTests::Log().push_back("dropped " + std::to_string(tag));
}

void TypedCallTarget::Ctor()
{
    // The counter is shared by all objects and raised before it is stored, so each new object gets
    // a higher serial and a reused one would show up as a repeated number.
    serial = ++made;
}

void TypedCallRunner::Run(TypedCallTarget* target)
{
    WidgetTests::Log().push_back("typed " + std::to_string(target->serial));
}
