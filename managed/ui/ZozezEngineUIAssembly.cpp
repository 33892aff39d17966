#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/ui/CanvasUpdateRegistry.h"
#include "managed/ui/IndexedElementSet.h"
#include "managed/ui/RecyclePool.h"
#include "managed/ui/UIComponent.h"

#include <mutex>

Managed::Image* RegisterZozezEngineUIAssembly()
{
    static Managed::Image* s_Image = nullptr;
    static std::once_flag once;
    std::call_once(once,
                   []()
                   {
                       Managed::Image* image = Managed::CreateImage("ZozezEngine.UI.dll");
                       Managed::RegisterClass<ZozezEngine::EventSystems::UIComponent>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Collections::IndexedElementSet>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Collections::RecyclePool>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Collections::ComponentListRecycler>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Collections::CanvasListRecycler>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ICanvasElement>(image);
                       Managed::RegisterClass<ZozezEngine::UI::CanvasUpdateRegistry>(image);
                       s_Image = image;
                   });
    return s_Image;
}
