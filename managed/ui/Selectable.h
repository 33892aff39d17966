/*
 * Declares the control base together with the value types that configure it: navigation settings,
 * transition kind and state sprites. The control holds the two structs by value and its getters
 * return copies, so an edit takes effect only when the copy is passed back to the setter, which
 * compares and redraws. Three private flags record hover, press and selection, and
 * m_SelectionState is derived from them. Overridable operations are ordinary C++ methods
 * registered by name; the two methods ending in Virtual reach the override.
 */
#pragma once
// ZozezEngine.UI.Selectable: the base of every interactive control. It decides whether the
// control can be used (its own flag and the canvas groups above it), keeps the selection state
// from pointer and selection events, shows each state by a colour tint, a sprite swap or an
// animator trigger, and finds the neighbour to navigate to (explicit or by a geometric search
// over every enabled selectable). Main thread.

#include "managed/engine/Attributes.h"
#include "managed/ui/ColorBlock.h"
#include "managed/ui/detail/SerializableStruct.h"
#include "managed/ui/EventDispatch.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/Graphic.h"
#include "managed/ui/Image.h"
#include "managed/ui/UIComponent.h"

#include "managed/engine/Animator.h"
#include "managed/engine/Sprite.h"

namespace ZozezEngine::UI
{
class Selectable;

// The first four values work as bits: Horizontal 1 and Vertical 2 combine to Automatic 3. Explicit
// is tested by equality, so a new value must not reuse those bits by accident.
enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};
ZZ_ENUM(NavigationMode);

// With None the state is still tracked, but ApplyStateVisual changes nothing on screen.
enum class Transition : int32_t
{
    None = 0,
    ColorTint = 1,
    SpriteSwap = 2,
    Animation = 3,
};
ZZ_ENUM(Transition);

// Disabled is a state for display: the event handling stores only the first three and Reevaluate
// substitutes Disabled while the control cannot be used.
enum class SelectionState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};
ZZ_ENUM(SelectionState);

// The four targets are followed only in Explicit mode. In the other modes they are kept but
// ignored.
struct NavigationSettings
{
    ZZ_UI_SERIALIZABLE_STRUCT(NavigationSettings);

public:
    ZZ_FIELD(NavigationMode, m_Mode);
    // Lets data saved under the former name still load into the field above. Removing the line
    // would lose that value from old data.
    ZZ_FORMERLY_SERIALIZED_AS("mode");
    ZZ_FIELD(Selectable*, m_SelectOnUp);
    ZZ_FORMERLY_SERIALIZED_AS("selectOnUp");
    ZZ_FIELD(Selectable*, m_SelectOnDown);
    ZZ_FORMERLY_SERIALIZED_AS("selectOnDown");
    ZZ_FIELD(Selectable*, m_SelectOnLeft);
    ZZ_FORMERLY_SERIALIZED_AS("selectOnLeft");
    ZZ_FIELD(Selectable*, m_SelectOnRight);
    ZZ_FORMERLY_SERIALIZED_AS("selectOnRight");

    NavigationMode get_mode() const { return m_Mode; }
    ZZ_METHOD(get_mode);
    // Changes this copy alone. To alter a control, get its settings, change them and hand them to
    // set_navigation.
    void set_mode(NavigationMode value) { m_Mode = value; }
    ZZ_METHOD(set_mode);
    Selectable* get_selectOnUp() const { return m_SelectOnUp; }
    ZZ_METHOD(get_selectOnUp);
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    ZZ_METHOD(set_selectOnUp);
    Selectable* get_selectOnDown() const { return m_SelectOnDown; }
    ZZ_METHOD(get_selectOnDown);
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    ZZ_METHOD(set_selectOnDown);
    Selectable* get_selectOnLeft() const { return m_SelectOnLeft; }
    ZZ_METHOD(get_selectOnLeft);
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    ZZ_METHOD(set_selectOnLeft);
    Selectable* get_selectOnRight() const { return m_SelectOnRight; }
    ZZ_METHOD(get_selectOnRight);
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }
    ZZ_METHOD(set_selectOnRight);

    // Automatic, no explicit targets.
    static NavigationSettings get_defaultNavigation();
    ZZ_METHOD(get_defaultNavigation);
    // The mode and the four targets (engine equality).
    bool Equals(const NavigationSettings& other) const;
};

// There is no sprite for the Normal state, which clears the override by passing null.
struct SpriteState
{
    ZZ_UI_SERIALIZABLE_STRUCT(SpriteState);

public:
    ZZ_FIELD(ZozezEngine::Sprite*, m_HighlightedSprite);
    // This field has two former names, and both lines are needed to load data saved under either.
    ZZ_FORMERLY_SERIALIZED_AS("m_SelectedSprite");
    ZZ_FORMERLY_SERIALIZED_AS("highlightedSprite");
    ZZ_FIELD(ZozezEngine::Sprite*, m_PressedSprite);
    ZZ_FORMERLY_SERIALIZED_AS("pressedSprite");
    ZZ_FIELD(ZozezEngine::Sprite*, m_DisabledSprite);
    ZZ_FORMERLY_SERIALIZED_AS("disabledSprite");

    ZozezEngine::Sprite* get_highlightedSprite() const { return m_HighlightedSprite; }
    ZZ_METHOD(get_highlightedSprite);
    void set_highlightedSprite(ZozezEngine::Sprite* value) { m_HighlightedSprite = value; }
    ZZ_METHOD(set_highlightedSprite);
    ZozezEngine::Sprite* get_pressedSprite() const { return m_PressedSprite; }
    ZZ_METHOD(get_pressedSprite);
    void set_pressedSprite(ZozezEngine::Sprite* value) { m_PressedSprite = value; }
    ZZ_METHOD(set_pressedSprite);
    ZozezEngine::Sprite* get_disabledSprite() const { return m_DisabledSprite; }
    ZZ_METHOD(get_disabledSprite);
    void set_disabledSprite(ZozezEngine::Sprite* value) { m_DisabledSprite = value; }
    ZZ_METHOD(set_disabledSprite);

    // Compares the three sprites by engine equality, so a destroyed sprite equals an unset one.
    bool Equals(const SpriteState& other) const;
};

class Selectable : public EventSystems::UIComponent
{
    ZZ_CLASS(Selectable, EventSystems::UIComponent);
    ZZ_ADD_COMPONENT_MENU("UI/Selectable", 0);
    ZZ_CLASS_ATTRIBUTE(ZozezEngine::SelectionBaseAttribute);

public:
    ZZ_IMPLEMENTS(EventSystems::IMoveHandler);
    ZZ_IMPLEMENTS(EventSystems::IPointerDownHandler);
    ZZ_IMPLEMENTS(EventSystems::IPointerUpHandler);
    ZZ_IMPLEMENTS(EventSystems::IPointerEnterHandler);
    ZZ_IMPLEMENTS(EventSystems::IPointerExitHandler);
    ZZ_IMPLEMENTS(EventSystems::ISelectHandler);
    ZZ_IMPLEMENTS(EventSystems::IDeselectHandler);

    using SelectableList = System::Collections::Generic::List<Selectable*>;
    using ComponentList = System::Collections::Generic::List<ZozezEngine::Component*>;

    ZZ_FIELD(NavigationSettings, m_Navigation);

    // Belongs to m_Navigation above in spite of the blank line, not to m_Transition below.
    ZZ_FORMERLY_SERIALIZED_AS("navigation");
    ZZ_FIELD(Transition, m_Transition);
    ZZ_FORMERLY_SERIALIZED_AS("transition");
    ZZ_FIELD(ColorBlock, m_Colors);
    ZZ_FORMERLY_SERIALIZED_AS("colors");
    ZZ_FIELD(SpriteState, m_SpriteState);
    ZZ_FORMERLY_SERIALIZED_AS("spriteState");
    // Has to be non-null: state names are read through it whatever the transition is. Ctor creates
    // one.
    ZZ_FIELD(AnimationTriggers*, m_AnimationTriggers);
    ZZ_FORMERLY_SERIALIZED_AS("animationTriggers");
    // The control's own switch, which is only half of the answer; CanInteract joins it with the
    // canvas groups.
    ZZ_FIELD(bool, m_Interactable);
    ZZ_TOOLTIP("Can the Selectable be interacted with?");
    // Any graphic can be tinted, but a sprite swap needs this to be an Image. Awake fills it from
    // the same object when it is unset.
    ZZ_FIELD(Graphic*, m_TransitionGraphic);
    ZZ_FORMERLY_SERIALIZED_AS("highlightGraphic");
    ZZ_FORMERLY_SERIALIZED_AS("m_HighlightGraphic");
    // Keeps the result of the last walk over the parent groups, so CanInteract does not climb the
    // hierarchy on each call.
    ZZ_PRIVATE_FIELD(bool, m_CanvasGroupsAllow);
    ZZ_PRIVATE_FIELD(SelectionState, m_SelectionState);
    // Working space for OnCanvasGroupChanged; its content means nothing between calls.
    ZZ_PRIVATE_FIELD(ComponentList*, m_CanvasGroupScratch);
    ZZ_PRIVATE_FIELD(bool, m_PointerInside);
    // Stays true while the button is held and the pointer has slid off, which is how IsHighlighted
    // recognises a press that began here.
    ZZ_PRIVATE_FIELD(bool, m_PointerDown);
    ZZ_PRIVATE_FIELD(bool, m_Selected);
    // One list for all controls, created by get_enabledSelectables, so read it through that method
    // and not directly.
    ZZ_STATIC_FIELD(SelectableList*, s_EnabledSelectables);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Every enabled selectable, in the order they were enabled.
    static SelectableList* get_enabledSelectables();
    ZZ_METHOD(get_enabledSelectables);

    NavigationSettings get_navigation() const { return m_Navigation; }
    ZZ_METHOD(get_navigation);
    void set_navigation(NavigationSettings value);
    ZZ_METHOD(set_navigation);
    Transition get_transition() const { return m_Transition; }
    ZZ_METHOD(get_transition);
    void set_transition(Transition value);
    ZZ_METHOD(set_transition);
    ColorBlock get_colors() const { return m_Colors; }
    ZZ_METHOD(get_colors);
    void set_colors(ColorBlock value);
    ZZ_METHOD(set_colors);
    SpriteState get_spriteState() const { return m_SpriteState; }
    ZZ_METHOD(get_spriteState);
    void set_spriteState(SpriteState value);
    ZZ_METHOD(set_spriteState);
    AnimationTriggers* get_animationTriggers() const { return m_AnimationTriggers; }
    ZZ_METHOD(get_animationTriggers);
    void set_animationTriggers(AnimationTriggers* value);
    ZZ_METHOD(set_animationTriggers);
    Graphic* get_transitionGraphic() const { return m_TransitionGraphic; }
    ZZ_METHOD(get_transitionGraphic);
    void set_transitionGraphic(Graphic* value);
    ZZ_METHOD(set_transitionGraphic);
    bool get_interactable() const { return m_Interactable; }
    ZZ_METHOD(get_interactable);
    void set_interactable(bool value);
    ZZ_METHOD(set_interactable);
    bool get_pointerInside() const { return m_PointerInside; }
    ZZ_METHOD(get_pointerInside);
    // Stores the flag without evaluating the state, unlike OnPointerEnter; the look follows at the
    // next event. The setters for pointerDown and selected do the same.
    void set_pointerInside(bool value) { m_PointerInside = value; }
    ZZ_METHOD(set_pointerInside);
    bool get_pointerDown() const { return m_PointerDown; }
    ZZ_METHOD(get_pointerDown);
    void set_pointerDown(bool value) { m_PointerDown = value; }
    ZZ_METHOD(set_pointerDown);
    bool get_selected() const { return m_Selected; }
    ZZ_METHOD(get_selected);
    void set_selected(bool value) { m_Selected = value; }
    ZZ_METHOD(set_selected);
    // May differ from what is on screen: a hovered control that is not interactable reports
    // Highlighted while showing Disabled.
    SelectionState get_selectionState() const { return m_SelectionState; }
    ZZ_METHOD(get_selectionState);
    // The target graphic when it is an image.
    Image* get_transitionImage();
    ZZ_METHOD(get_transitionImage);
    void set_transitionImage(Image* value);
    ZZ_METHOD(set_transitionImage);
    ZozezEngine::Animator* get_animator();
    ZZ_METHOD(get_animator);

    // Overridable operations.
    bool CanInteract() { return m_CanvasGroupsAllow && m_Interactable; }
    ZZ_METHOD(CanInteract);
    void ResetVisualState();
    ZZ_METHOD(ResetVisualState);
    void ApplyStateVisual(SelectionState state, bool instant);
    ZZ_METHOD(ApplyStateVisual);
    Selectable* FindNeighbourLeft();
    ZZ_METHOD(FindNeighbourLeft);
    Selectable* FindNeighbourRight();
    ZZ_METHOD(FindNeighbourRight);
    Selectable* FindNeighbourUp();
    ZZ_METHOD(FindNeighbourUp);
    Selectable* FindNeighbourDown();
    ZZ_METHOD(FindNeighbourDown);

    bool IsPressed();
    // The signature is spelled out because two overloads share the name and the name alone would
    // not tell them apart.
    ZZ_METHOD_SIG(IsPressed, bool());
    // The argument is not used.
    bool IsPressed(EventSystems::BaseEventData* eventData);
    ZZ_METHOD_SIG(IsPressed, bool(EventSystems::BaseEventData*));
    ZZ_OBSOLETE("Is Pressed no longer requires eventData");
    // False while the control is pressed, since the pressed state takes precedence. The kind of
    // event matters: pointer data brings in the pressed object, and any other event lets hovering
    // alone decide.
    bool IsHighlighted(EventSystems::BaseEventData* eventData);
    ZZ_METHOD(IsHighlighted);
    // Does nothing when there is no event system or when it is already changing the selection.
    void Select();
    ZZ_METHOD(Select);
    // The best-scoring enabled selectable ahead in the direction (world space), or none.
    Selectable* FindNeighbourInDirection(ZozezEngine::Vector3 dir);
    ZZ_METHOD(FindNeighbourInDirection);
    // The point on the rect's edge in the direction, from the rect's centre.
    static ZozezEngine::Vector3 EdgePoint(ZozezEngine::RectTransform* rect, ZozezEngine::Vector2 dir);

    void OnMove(EventSystems::AxisEventData* eventData);
    ZZ_METHOD(OnMove);
    void OnPointerDown(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerDown);
    void OnPointerUp(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerUp);
    void OnPointerEnter(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerEnter);
    void OnPointerExit(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerExit);
    void OnSelect(EventSystems::BaseEventData* eventData);
    ZZ_METHOD(OnSelect);
    void OnDeselect(EventSystems::BaseEventData* eventData);
    ZZ_METHOD(OnDeselect);

    // A target that exists and is active becomes the event's selected object.
    void MoveSelectionTo(EventSystems::AxisEventData* eventData, Selectable* target);
    ZZ_METHOD(MoveSelectionTo);

    void Awake();
    ZZ_METHOD(Awake);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnCanvasGroupChanged();
    ZZ_METHOD(OnCanvasGroupChanged);
    // Redraws without comparing values, because it is not told which property the animation
    // changed.
    void OnDidApplyAnimationProperties() { OnSetProperty(); }
    ZZ_METHOD(OnDidApplyAnimationProperties);

    // The most derived forms.
    bool CanInteractVirtual();
    // Use this instead of a direct ApplyStateVisual call, which would bypass a derived control's
    // own visuals.
    void ApplyStateVisualVirtual(SelectionState state, bool instant);

protected:
    // Shows the stored state (Disabled while not interactable).
    void Reevaluate(bool instant);
    // Takes the event because the highlight depends on which object the pointer pressed. Does
    // nothing while the control is inactive.
    void EvaluateAndTransition(EventSystems::BaseEventData* eventData);
    // Not instant, so a tint change fades over the duration in m_Colors.
    void OnSetProperty() { Reevaluate(false); }

private:
    void UpdateSelectionState(EventSystems::BaseEventData* eventData);
    void StartColorTween(ZozezEngine::Color targetColor, bool instant);
    void DoSpriteSwap(ZozezEngine::Sprite* newSprite);
    // Silently does nothing without an enabled animator that has a controller.
    void TriggerAnimation(System::String* triggerName);
    // Here flag is 1 for left and right or 2 for up and down, and axis is a unit vector in the
    // control's own space.
    Selectable* FindOnSide(int32_t flag, Selectable* explicitTarget, ZozezEngine::Vector3 axis);
};
} // namespace ZozezEngine::UI
