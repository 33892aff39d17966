/*
 * Builds the runtime image of the managed interface library and hands the same image to each
 * caller. The first call creates the image, then passes the library's C++ types one by one to the
 * runtime's class registration: shared bases and collections first, then events and input, then
 * tweens, graphics, layout, masking, effects and controls. The finished pointer is stored last and
 * returned by later calls without registering again. Registration is by template argument, so a
 * new class needs both its header among the includes and a line of its own in the list.
 */
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/ui/BaseRaycaster.h"
#include "managed/ui/Button.h"
#include "managed/ui/CanvasScaler.h"
#include "managed/ui/CanvasUpdateRegistry.h"
#include "managed/ui/ColorBlock.h"
#include "managed/ui/ColorTween.h"
#include "managed/ui/EventDispatch.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/EventTrigger.h"
#include "managed/ui/FontData.h"
#include "managed/ui/Graphic.h"
#include "managed/ui/GraphicRaycaster.h"
#include "managed/ui/Image.h"
#include "managed/ui/IndexedElementSet.h"
#include "managed/ui/InputField.h"
#include "managed/ui/InputModules.h"
#include "managed/ui/LayoutElement.h"
#include "managed/ui/LayoutGroup.h"
#include "managed/ui/LayoutInterfaces.h"
#include "managed/ui/LayoutRebuild.h"
#include "managed/ui/Mask.h"
#include "managed/ui/MaskableGraphic.h"
#include "managed/ui/RawImage.h"
#include "managed/ui/RecyclePool.h"
#include "managed/ui/ScrollRect.h"
#include "managed/ui/Selectable.h"
#include "managed/ui/Slider.h"
#include "managed/ui/Text.h"
#include "managed/ui/Toggle.h"
#include "managed/ui/UIComponent.h"
#include "managed/ui/VertexEffects.h"

#include <mutex>

// The result comes from a static pointer that the one-time block fills. Repeated calls cost a
// check of the flag and create no second image. The block must not call this function itself: a
// nested std::call_once on the same flag would wait for the outer run, which could not finish.
Managed::Image* RegisterZozezEngineUIAssembly()
{
    // Null until the whole list has been registered. A null result would therefore mean that
    // registration had not been completed, not that the image was empty.
    static Managed::Image* s_Image = nullptr;
    static std::once_flag once;
    // std::call_once lets one caller run the block while others on the same flag wait for it, and
    // they then see the pointer it stored. If an exception leaves the block, the flag stays unset
    // and the next call starts from the top, creating an image again.
    std::call_once(once,
                   []()
                   {
                       // Each registration below receives this one pointer, so the types land in a
                       // single assembly although they come from several C++ namespaces.
                       Managed::Image* image = Managed::CreateImage("ZozezEngine.UI.dll");
                       // First in the list because later entries build on it: VertexEffectBase,
                       // for one, names UIComponent as its parent. Keep a new base class ahead of
                       // the classes that derive from it, as the list does for the vertex effects.
                       Managed::RegisterClass<ZozezEngine::EventSystems::UIComponent>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Collections::IndexedElementSet>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Collections::RecyclePool>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Collections::ComponentListRecycler>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Collections::CanvasListRecycler>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ICanvasElement>(image);
                       Managed::RegisterClass<ZozezEngine::UI::CanvasUpdateRegistry>(image);
                       using namespace ZozezEngine::EventSystems;
                       // The using directive just above lets this block name the EventSystems
                       // types without a prefix. It holds to the end of the lambda but covers that
                       // namespace only, so the types of ZozezEngine::UI further down still need
                       // their full names.
                       Managed::RegisterClass<RaycastResult>(image);
                       Managed::RegisterClass<AbstractEventData>(image);
                       Managed::RegisterClass<BaseEventData>(image);
                       Managed::RegisterClass<AxisEventData>(image);
                       Managed::RegisterClass<PointerEventData>(image);
                       // The handler interfaces are registered one at a time, from this one to
                       // ICancelHandler. Registering one does not bring in the others, so a new
                       // handler interface needs its own line.
                       Managed::RegisterClass<IEventSystemHandler>(image);
                       Managed::RegisterClass<IPointerEnterHandler>(image);
                       Managed::RegisterClass<IPointerExitHandler>(image);
                       Managed::RegisterClass<IPointerDownHandler>(image);
                       Managed::RegisterClass<IPointerUpHandler>(image);
                       Managed::RegisterClass<IPointerClickHandler>(image);
                       Managed::RegisterClass<IDragCandidateHandler>(image);
                       Managed::RegisterClass<IBeginDragHandler>(image);
                       Managed::RegisterClass<IDragHandler>(image);
                       Managed::RegisterClass<IEndDragHandler>(image);
                       Managed::RegisterClass<IDropHandler>(image);
                       Managed::RegisterClass<IScrollHandler>(image);
                       Managed::RegisterClass<IUpdateSelectedHandler>(image);
                       Managed::RegisterClass<ISelectHandler>(image);
                       Managed::RegisterClass<IDeselectHandler>(image);
                       Managed::RegisterClass<IMoveHandler>(image);
                       Managed::RegisterClass<ISubmitHandler>(image);
                       Managed::RegisterClass<ICancelHandler>(image);
                       Managed::RegisterClass<EventDispatch>(image);
                       Managed::RegisterClass<EventSystem>(image);
                       // Raycasters and input modules have operations that CallVirtual looks up by
                       // name and parameter count in the object's runtime class. Script classes
                       // can override them that way, and a lookup that finds no method raises a
                       // missing-method exception.
                       Managed::RegisterClass<BaseRaycaster>(image);
                       Managed::RegisterClass<RaycasterRegistry>(image);
                       Managed::RegisterClass<PhysicsRaycaster>(image);
                       Managed::RegisterClass<Physics2DRaycaster>(image);
                       Managed::RegisterClass<BaseInputModule>(image);
                       Managed::RegisterClass<MouseButtonEventData>(image);
                       Managed::RegisterClass<MouseButtonState>(image);
                       Managed::RegisterClass<MouseState>(image);
                       Managed::RegisterClass<PointerInputModule>(image);
                       Managed::RegisterClass<StandaloneInputModule>(image);
                       Managed::RegisterClass<TouchInputModule>(image);
                       Managed::RegisterClass<EventTriggerCallback>(image);
                       Managed::RegisterClass<EventTriggerEntry>(image);
                       Managed::RegisterClass<EventTrigger>(image);
                       // Full names start again here, since the tween types live in a nested
                       // namespace that the using directive does not open.
                       Managed::RegisterClass<ZozezEngine::UI::CoroutineTween::ITweenValue>(image);
                       Managed::RegisterClass<ZozezEngine::UI::CoroutineTween::ColorTweenCallback>(image);
                       Managed::RegisterClass<ZozezEngine::UI::CoroutineTween::ColorTween>(image);
                       Managed::RegisterClass<ZozezEngine::UI::CoroutineTween::TweenRunner>(image);
                       Managed::RegisterClass<ZozezEngine::UI::IRenderMaterialModifier>(image);
                       // The interface that VertexEffectBase declares through ZZ_IMPLEMENTS,
                       // registered ahead of the effects that carry it.
                       Managed::RegisterClass<ZozezEngine::UI::IVertexListModifier>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ISiblingGraphicListener>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Graphic>(image);
                       Managed::RegisterClass<ZozezEngine::UI::GraphicRegistry>(image);
                       Managed::RegisterClass<ZozezEngine::UI::GraphicRaycaster>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ILayoutSizeProvider>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ILayoutDriver>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ILayoutChildDriver>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ILayoutSelfDriver>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ILayoutExclusion>(image);
                       Managed::RegisterClass<ZozezEngine::UI::LayoutSizeQuery>(image);
                       Managed::RegisterClass<ZozezEngine::UI::LayoutRebuildEntry>(image);
                       Managed::RegisterClass<ZozezEngine::UI::LayoutGroupBase>(image);
                       Managed::RegisterClass<ZozezEngine::UI::LinearLayoutGroup>(image);
                       Managed::RegisterClass<ZozezEngine::UI::HorizontalLayoutGroup>(image);
                       Managed::RegisterClass<ZozezEngine::UI::VerticalLayoutGroup>(image);
                       Managed::RegisterClass<ZozezEngine::UI::GridLayoutGroup>(image);
                       Managed::RegisterClass<ZozezEngine::UI::LayoutElement>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ContentSizeFitter>(image);
                       Managed::RegisterClass<ZozezEngine::UI::AspectRatioFitter>(image);
                       Managed::RegisterClass<ZozezEngine::UI::CanvasScaler>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Mask>(image);
                       // Registered although it is abstract, because Shadow and PositionAsUV1 both
                       // name it as their parent. It also carries the m_Graphic field and the
                       // enable and disable methods that they inherit.
                       Managed::RegisterClass<ZozezEngine::UI::VertexEffectBase>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Shadow>(image);
                       // Outline has Shadow, not VertexEffectBase, as its parent, so it takes its
                       // colour, distance and alpha settings from the class registered just before
                       // it. The chain is UIComponent, VertexEffectBase, Shadow, Outline.
                       Managed::RegisterClass<ZozezEngine::UI::Outline>(image);
                       // Derives straight from VertexEffectBase and so has none of Shadow's
                       // settings.
                       Managed::RegisterClass<ZozezEngine::UI::PositionAsUV1>(image);
                       Managed::RegisterClass<ZozezEngine::UI::IStencilMask>(image);
                       Managed::RegisterClass<ZozezEngine::UI::IMaskStateListener>(image);
                       Managed::RegisterClass<ZozezEngine::UI::StencilMaterialEntry>(image);
                       Managed::RegisterClass<ZozezEngine::UI::StencilMaterialCache>(image);
                       Managed::RegisterClass<ZozezEngine::UI::MaskableGraphic>(image);
                       Managed::RegisterClass<ZozezEngine::UI::FontData>(image);
                       Managed::RegisterClass<ZozezEngine::UI::FontUpdateTracker>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Text>(image);
                       // This is the interface component, a different type from Managed::Image,
                       // which is the type of the variable passed in. The full name keeps the two
                       // apart.
                       Managed::RegisterClass<ZozezEngine::UI::Image>(image);
                       Managed::RegisterClass<ZozezEngine::UI::RawImage>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ColorBlock>(image);
                       Managed::RegisterClass<ZozezEngine::UI::AnimationTriggers>(image);
                       Managed::RegisterClass<ZozezEngine::UI::NavigationSettings>(image);
                       Managed::RegisterClass<ZozezEngine::UI::SpriteState>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Selectable>(image);
                       // The event classes are registered as types of their own, each ahead of its
                       // control in the list, in the same way as the toggle, slider, scrollbar,
                       // scroll view and input field events below. The serializer can then make an
                       // event by its own class when it reads a control.
                       Managed::RegisterClass<ZozezEngine::UI::ButtonClickedEvent>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Button>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ToggleValueEvent>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Toggle>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ToggleGroup>(image);
                       Managed::RegisterClass<ZozezEngine::UI::SliderValueEvent>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ScrollbarValueEvent>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Slider>(image);
                       Managed::RegisterClass<ZozezEngine::UI::Scrollbar>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ScrollViewPositionEvent>(image);
                       Managed::RegisterClass<ZozezEngine::UI::ScrollRect>(image);
                       Managed::RegisterClass<ZozezEngine::UI::InputEndEditEvent>(image);
                       Managed::RegisterClass<ZozezEngine::UI::InputTextChangedEvent>(image);
                       Managed::RegisterClass<ZozezEngine::UI::InputValidator>(image);
                       Managed::RegisterClass<ZozezEngine::UI::InputField>(image);
                       // Stored only after the last registration, so an exception part of the way
                       // through leaves the pointer null instead of publishing a partly filled
                       // image.
                       s_Image = image;
                   });
    // Read after std::call_once has returned, which orders this read after the store above even
    // when another thread ran the block.
    return s_Image;
}
