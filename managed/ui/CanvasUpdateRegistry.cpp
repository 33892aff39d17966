/*
 * Elements wait in two queues until the canvases are about to render; PerformUpdate then drops
 * dead elements, runs the layout queue and then the graphic queue, and empties each. Element
 * methods are found by name on the runtime class, so an exception they throw is returned to the
 * caller here and not passed up through the loop. Two flags mark which queue is running, and
 * registration and removal check them so that a queue is not changed in ways its loop cannot
 * handle.
 */
#include "managed/ui/CanvasUpdateRegistry.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Object.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Invoke.h"

#include <cstdio>
#include <string>

namespace ZozezEngine::UI
{
namespace
{
constexpr const char* kGraphicRebuildRefusedFormat =
    "Trying to add %s for graphic rebuild while we are already inside a graphic rebuild loop. This is not supported.";
constexpr const char* kUnregisterRefusedFormat =
    "Trying to remove %s from rebuild list while we are already inside a rebuild loop. This is not supported.";

// Searches the element's runtime class by name and argument count, so script classes work without
// a C++ type.
const Managed::Method* ElementMethod(System::Object* element, const char* name, int arguments)
{
    return Managed::FindMethod(Managed::GetObjectClass(element), name, arguments, 0);
}

// Calls a method of the element; a thrown exception comes back in *exception.
System::Object* CallElement(System::Object* element, const char* name, void** args, int count,
                            System::Object** exception)
{
    // A missing method returns null and leaves *exception untouched, so callers must set it to
    // null beforehand.
    const Managed::Method* method = ElementMethod(element, name, count);
    if (method == nullptr)
        return nullptr;
    return Managed::Invoke(method, element, args, exception);
}

// A failed call counts as having no transform; LayoutOrder then treats the element as a root with
// 0 parents.
Transform* ElementTransform(System::Object* element)
{
    System::Object* exception = nullptr;
    System::Object* result = CallElement(element, "get_transform", nullptr, 0, &exception);
    return exception == nullptr ? static_cast<Transform*>(result) : nullptr;
}

bool IsEngineObject(System::Object* element)
{
    return Managed::IsInstanceOf(element, Managed::ClassOf<ZozezEngine::Object>());
}

// Dropped at the start of an update: an empty reference, or an element that says it is destroyed.
bool ElementIsInvalid(System::Object* element)
{
    if (element == nullptr)
        return true;
    System::Object* exception = nullptr;
    System::Object* result = CallElement(element, "IsDestroyed", nullptr, 0, &exception);
    // A missing or throwing IsDestroyed keeps the element in the queue. The null test has to
    // precede the unboxing.
    return exception == nullptr && result != nullptr && Managed::UnboxValue<bool>(result);
}

// Skipped during an update: empty, or an engine object that is destroyed meanwhile.
bool ElementIsValidForUpdate(System::Object* element)
{
    if (element == nullptr)
        return false;
    // Only engine objects can be passed to IsAlive; other managed elements count as valid whenever
    // they are not null.
    return !IsEngineObject(element) || IsAlive(static_cast<ZozezEngine::Object*>(element));
}

// A root gives 0 and its grandchild gives 2.
int ParentCount(Transform* transform)
{
    if (transform == nullptr)
        return 0;
    int count = 0;
    for (Transform* parent = transform->get_parent(); parent != nullptr; parent = parent->get_parent())
        ++count;
    return count;
}

// Negative when a is shallower, which puts parents before their children. Each comparison calls
// get_transform on both elements and walks both parent chains.
int LayoutOrder(System::Object* a, System::Object* b)
{
    return ParentCount(ElementTransform(a)) - ParentCount(ElementTransform(b));
}

void LogElementError(const char* format, System::Object* element)
{
    const std::string text =
        element != nullptr ? Managed::GetClassFullName(Managed::GetObjectClass(element)) : std::string("null");
    char message[512];
    // Longer messages are cut to 511 characters plus the terminator.
    std::snprintf(message, sizeof(message), format, text.c_str());
    Debug::LogError(reinterpret_cast<System::Object*>(Managed::NewString(message)));
}
} // namespace

CanvasUpdateRegistry* CanvasUpdateRegistry::get_instance()
{
    if (s_Instance != nullptr)
        return s_Instance;
    CanvasUpdateRegistry* registry = Managed::New<CanvasUpdateRegistry>();
    registry->m_LayoutRebuildQueue = Collections::IndexedElementSet::New();
    registry->m_GraphicRebuildQueue = Collections::IndexedElementSet::New();
    // Stored before subscribing, because PerformUpdate itself calls get_instance and must find
    // this registry instead of making another.
    s_Instance = registry;
    const Managed::Method* perform =
        Managed::FindMethod(Managed::ClassOf<CanvasUpdateRegistry>(), "PerformUpdate", 0, 0);
    // PerformUpdate is static, so the delegate has no target object.
    auto* handler = Managed::Cast<WillRenderCanvases>(
        Managed::CreateDelegate(Managed::ClassOf<WillRenderCanvases>(), nullptr, perform));
    Canvas::add_willRenderCanvases(handler);
    return registry;
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(System::Object* element)
{
    // Accepted even during the layout stages. An element added then joins the stage in progress
    // and the later ones but misses those already finished, and the queue is cleared afterwards.
    get_instance()->m_LayoutRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(System::Object* element)
{
    CanvasUpdateRegistry* registry = get_instance();
    if (registry->m_PerformingGraphicUpdate)
    {
        LogElementError(kGraphicRebuildRefusedFormat, element);
        return;
    }
    registry->m_GraphicRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(System::Object* element)
{
    CanvasUpdateRegistry* registry = get_instance();
    // The queues are checked separately: during the layout stages an element is still removed from
    // the graphic queue, while its layout entry stays and an error is logged.
    if (registry->m_PerformingLayoutUpdate)
        LogElementError(kUnregisterRefusedFormat, element);
    else
        registry->m_LayoutRebuildQueue->Remove(element);
    if (registry->m_PerformingGraphicUpdate)
        LogElementError(kUnregisterRefusedFormat, element);
    else
        registry->m_GraphicRebuildQueue->Remove(element);
}

bool CanvasUpdateRegistry::IsRebuildingLayout()
{
    return get_instance()->m_PerformingLayoutUpdate;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics()
{
    return get_instance()->m_PerformingGraphicUpdate;
}

void CanvasUpdateRegistry::RunStages(Collections::IndexedElementSet* queue, CanvasUpdate first, CanvasUpdate last)
{
    // The whole queue finishes one stage before the next starts, so every Prelayout call comes
    // before the first Layout call.
    for (int32_t stage = int32_t(first); stage <= int32_t(last); ++stage)
    {
        // The count is read at every step: elements queued during a stage are reached.
        for (int32_t j = 0; j < queue->Count(); ++j)
        {
            System::Object* element = queue->Get(j);
            if (!ElementIsValidForUpdate(element))
                continue;
            System::Object* exception = nullptr;
            CanvasUpdate value = CanvasUpdate(stage);
            // The argument is passed by address, so value has to live until the call returns.
            void* args[] = {&value};
            CallElement(element, "Rebuild", args, 1, &exception);
            // One failing element does not stop the others. It is called again in the next stage
            // but is not kept for the next update.
            if (exception != nullptr)
                Debug::LogException(reinterpret_cast<System::Exception*>(exception), ElementTransform(element));
        }
    }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    CanvasUpdateRegistry* registry = get_instance();
    // Done before the sort and the stages, which call into the elements. Those destroyed later in
    // this update are skipped by RunStages.
    registry->m_LayoutRebuildQueue->RemoveAll(&ElementIsInvalid);
    registry->m_GraphicRebuildQueue->RemoveAll(&ElementIsInvalid);

    // Set before the sort because get_transform runs element code, and an unregister from there
    // would change the queue being sorted.
    registry->m_PerformingLayoutUpdate = true;
    registry->m_LayoutRebuildQueue->Sort(&LayoutOrder);
    registry->RunStages(registry->m_LayoutRebuildQueue, CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
    registry->m_LayoutRebuildQueue->Clear();
    registry->m_PerformingLayoutUpdate = false;

    // Set only now, so layout rebuilds can still queue graphic rebuilds for this same update.
    registry->m_PerformingGraphicUpdate = true;
    // This queue is not sorted; elements run in the order the set holds them.
    registry->RunStages(registry->m_GraphicRebuildQueue, CanvasUpdate::PreRender, CanvasUpdate::LatePreRender);
    registry->m_GraphicRebuildQueue->Clear();
    registry->m_PerformingGraphicUpdate = false;
}
} // namespace ZozezEngine::UI
