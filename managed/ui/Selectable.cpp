/*
 * Turns pointer, selection and move events into a visible state and a navigation target. Each
 * pointer or selection handler changes one of three flags, then EvaluateAndTransition derives
 * m_SelectionState from them and Reevaluate passes that state, or Disabled, to ApplyStateVisual.
 * Property setters and canvas group changes skip the derivation and show the stored state again.
 * OnEnable and OnDisable maintain the shared list that the direction search walks. Overridable
 * steps are called by name through CallVirtual, so the strings here must match the registered
 * method names.
 */
#include "managed/ui/Selectable.h"

#include "managed/ui/SetIfChanged.h"

#include "managed/ui/EventSystem.h"
#include "managed/ui/Image.h"
#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"

#include <limits>

namespace ZozezEngine::UI
{
namespace
{
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

// The second test makes a null pointer and a destroyed object equal, although their pointers
// differ. A live object never equals a null one.
bool SelectableSameObject(ZozezEngine::Object* a, ZozezEngine::Object* b)
{
    return a == b || (IsNull(a) && IsNull(b));
}

// Horizontal is 1, Vertical is 2 and Automatic is 3, so Automatic passes for both flags. Explicit
// is 4 and fails for both, which is why FindOnSide deals with it first.
bool NavigationModeHas(NavigationMode mode, int32_t flag)
{
    return (int32_t(mode) & flag) != 0;
}
} // namespace

NavigationSettings NavigationSettings::get_defaultNavigation()
{
    NavigationSettings settings{};
    settings.m_Mode = NavigationMode::Automatic;
    return settings;
}

bool NavigationSettings::Equals(const NavigationSettings& other) const
{
    // The targets matter even in modes that do not use them: two Automatic settings with different
    // left targets are unequal.
    return m_Mode == other.m_Mode && SelectableSameObject(m_SelectOnUp, other.m_SelectOnUp) &&
           SelectableSameObject(m_SelectOnDown, other.m_SelectOnDown) && SelectableSameObject(m_SelectOnLeft, other.m_SelectOnLeft) &&
           SelectableSameObject(m_SelectOnRight, other.m_SelectOnRight);
}

bool SpriteState::Equals(const SpriteState& other) const
{
    return SelectableSameObject(m_HighlightedSprite, other.m_HighlightedSprite) &&
           SelectableSameObject(m_PressedSprite, other.m_PressedSprite) && SelectableSameObject(m_DisabledSprite, other.m_DisabledSprite);
}

// m_CanvasGroupsAllow starts true so that a control with no canvas group above it is usable before
// OnCanvasGroupChanged ever runs. The scratch list is made once here and reused by each walk.
void Selectable::Ctor()
{
    m_Navigation = NavigationSettings::get_defaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = ColorBlock::get_defaultColorBlock();
    m_AnimationTriggers = AnimationTriggers::New();
    m_Interactable = true;
    m_CanvasGroupsAllow = true;
    m_CanvasGroupScratch = ComponentList::New();
}

Selectable::SelectableList* Selectable::get_enabledSelectables()
{
    // The list is created on first use and without a lock, which relies on main-thread use.
    if (s_EnabledSelectables == nullptr)
        s_EnabledSelectables = SelectableList::New();
    return s_EnabledSelectables;
}

void Selectable::set_navigation(NavigationSettings value)
{
    // Like the setters below up to set_interactable, this redraws only when the value differs. The
    // redraw shows the stored state and does not look at the pointer flags again.
    if (SetIfChanged(m_Navigation, value))
        OnSetProperty();
}

void Selectable::set_transition(Transition value)
{
    if (SetIfChanged(m_Transition, value))
        OnSetProperty();
}

void Selectable::set_colors(ColorBlock value)
{
    if (SetIfChanged(m_Colors, value))
        OnSetProperty();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (SetIfChanged(m_SpriteState, value))
        OnSetProperty();
}

void Selectable::set_animationTriggers(AnimationTriggers* value)
{
    // ApplyStateVisual reads trigger names through this pointer for each named state, even when
    // the transition is not Animation, so it has to be non-null.
    if (SetIfChanged(m_AnimationTriggers, value))
        OnSetProperty();
}

void Selectable::set_transitionGraphic(Graphic* value)
{
    if (SetIfChanged(m_TransitionGraphic, value))
        OnSetProperty();
}

void Selectable::set_interactable(bool value)
{
    // Turning this off does not overwrite m_SelectionState. A highlighted control shows Disabled,
    // and goes back to Highlighted when the flag is turned on again.
    if (SetIfChanged(m_Interactable, value))
        OnSetProperty();
}

Image* Selectable::get_transitionImage()
{
    return Managed::As<Image>(m_TransitionGraphic);
}

void Selectable::set_transitionImage(Image* value)
{
    // Stores without a redraw, unlike set_transitionGraphic; the new image takes on the state's
    // look at the next evaluation.
    m_TransitionGraphic = value;
}

ZozezEngine::Animator* Selectable::get_animator()
{
    return GetComponent<ZozezEngine::Animator>();
}

void Selectable::Awake()
{
    // A graphic that was already assigned wins. If the object has none either, the field stays
    // null and tinting and sprite swapping do nothing.
    if (IsNull(m_TransitionGraphic))
        m_TransitionGraphic = GetComponent<Graphic>();
}

// Walks from this object up to the root and allows interaction unless a group on the way forbids
// it. For example, if the parent's group is interactable and ignores its parents, a blocking group
// on the grandparent is not reached and the result is true.
void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    for (ZozezEngine::Transform* t = get_transform(); t != nullptr; t = t->get_parent())
    {
        m_CanvasGroupScratch->Clear();
        t->GetComponents(TypeOf<ZozezEngine::CanvasGroup>(), m_CanvasGroupScratch);
        bool stop = false;
        for (int32_t i = 0; i < m_CanvasGroupScratch->Count(); ++i)
        {
            auto* group = static_cast<ZozezEngine::CanvasGroup*>(m_CanvasGroupScratch->get_Item(i));
            if (!group->get_interactable())
            {
                allow = false;
                stop = true;
            }
            // This ends the climb but not the inner loop, so a blocking group on the same object
            // still counts, whichever of the two comes first.
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    if (allow != m_CanvasGroupsAllow)
    {
        m_CanvasGroupsAllow = allow;
        OnSetProperty();
    }
}

void Selectable::OnEnable()
{
    get_enabledSelectables()->Add(this);
    // Only selection carries over into a newly enabled control. Hover and press are left to the
    // next pointer event.
    m_SelectionState = m_Selected ? SelectionState::Highlighted : SelectionState::Normal;
    // Instant, so the control appears in its state without a fade from an earlier tint.
    Reevaluate(true);
}

void Selectable::OnDisable()
{
    // Removed before the reset, so a direction search can no longer offer this control. The reset
    // goes by name to let a derived class run its own.
    get_enabledSelectables()->Remove(this);
    EventSystems::detail::CallVirtual<void>(this, "ResetVisualState");
}

// Clears the flags but not m_SelectionState, which OnEnable sets again.
void Selectable::ResetVisualState()
{
    m_PointerInside = false;
    m_PointerDown = false;
    m_Selected = false;
    switch (m_Transition)
    {
        case Transition::ColorTint:
            // Opaque white is the neutral tint; the colour multiplier is not applied to it.
            StartColorTween(ZozezEngine::Color(1, 1, 1, 1), true);
            break;
        case Transition::SpriteSwap:
            DoSpriteSwap(nullptr);
            break;
        case Transition::Animation:
            TriggerAnimation(m_AnimationTriggers->m_NormalTrigger);
            break;
        default:
            break;
    }
}

// Picks the tint, sprite and trigger for the state first, then uses the one that the transition
// calls for. Normal sets no sprite, so in SpriteSwap mode it passes null as the override.
void Selectable::ApplyStateVisual(SelectionState state, bool instant)
{
    // Any other state: black, no sprite, no trigger.
    ZozezEngine::Color tint(0, 0, 0, 1);
    ZozezEngine::Sprite* sprite = nullptr;
    System::String* trigger = Managed::EmptyString();
    switch (state)
    {
        case SelectionState::Normal:
            tint = m_Colors.m_NormalColor;
            trigger = m_AnimationTriggers->m_NormalTrigger;
            break;
        case SelectionState::Highlighted:
            tint = m_Colors.m_HighlightedColor;
            sprite = m_SpriteState.m_HighlightedSprite;
            trigger = m_AnimationTriggers->m_HighlightedTrigger;
            break;
        case SelectionState::Pressed:
            tint = m_Colors.m_PressedColor;
            sprite = m_SpriteState.m_PressedSprite;
            trigger = m_AnimationTriggers->m_PressedTrigger;
            break;
        case SelectionState::Disabled:
            tint = m_Colors.m_DisabledColor;
            sprite = m_SpriteState.m_DisabledSprite;
            trigger = m_AnimationTriggers->m_DisabledTrigger;
            break;
        default:
            break;
    }
    // Tests the object and not the component: a disabled control on an active object still gets
    // its look.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    const float k = m_Colors.m_ColorMultiplier;
    switch (m_Transition)
    {
        case Transition::ColorTint:
            // Alpha is multiplied too and nothing is clamped here: a tint of (0.5, 0.5, 0.5, 1)
            // with a multiplier of 2 is sent as (1, 1, 1, 2).
            StartColorTween(ZozezEngine::Color(tint.r * k, tint.g * k, tint.b * k, tint.a * k), instant);
            break;
        case Transition::SpriteSwap:
            DoSpriteSwap(sprite);
            break;
        case Transition::Animation:
            TriggerAnimation(trigger);
            break;
        default:
            break;
    }
}

void Selectable::StartColorTween(ZozezEngine::Color targetColor, bool instant)
{
    if (IsNull(m_TransitionGraphic))
        return;
    // An instant change is the same call with a duration of zero.
    m_TransitionGraphic->CrossFadeColor(targetColor, instant ? 0.0F : m_Colors.m_FadeDuration, true, true);
}

void Selectable::DoSpriteSwap(ZozezEngine::Sprite* newSprite)
{
    Image* image = get_transitionImage();
    if (IsNull(image))
        return;
    image->set_overrideSprite(newSprite);
}

void Selectable::TriggerAnimation(System::String* triggerName)
{
    ZozezEngine::Animator* animator = get_animator();
    // The order matters, as each test guards the next: the animator before its members, and the
    // name before its length. An empty name means there is nothing to fire.
    if (IsNull(animator) || !animator->get_enabled() || !animator->get_isActiveAndEnabled() ||
        IsNull(animator->get_runtimeAnimatorController()) || triggerName == nullptr || triggerName->Length() == 0)
        return;
    // All four are reset first, so a trigger left pending by an earlier state does not compete
    // with the new one.
    animator->ResetTrigger(m_AnimationTriggers->m_NormalTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_PressedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_HighlightedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_DisabledTrigger);
    animator->SetTrigger(triggerName);
}

bool Selectable::IsPressed()
{
    // Both flags are needed: holding the button and sliding off the control ends the pressed look,
    // and sliding back restores it.
    return IsActive() && m_PointerInside && m_PointerDown;
}

bool Selectable::IsPressed(EventSystems::BaseEventData*)
{
    return IsPressed();
}

bool Selectable::IsHighlighted(EventSystems::BaseEventData* eventData)
{
    if (!IsActive() || IsPressed())
        return false;
    bool highlighted = m_Selected;
    // With pointer data, hovering counts only if nothing is pressed or the press belongs to this
    // object, so dragging from another control across this one does not light it up. A press that
    // began here keeps the highlight after the pointer slides off. Without pointer data there is
    // no press to compare, and hovering alone is enough.
    if (auto* pointer = Managed::As<EventSystems::PointerEventData>(eventData))
    {
        ZozezEngine::GameObject* press = pointer->get_pointerPress();
        ZozezEngine::GameObject* own = get_gameObject();
        highlighted = highlighted || (m_PointerDown && !m_PointerInside && press == own) ||
                      (!m_PointerDown && m_PointerInside && press == own) ||
                      (!m_PointerDown && m_PointerInside && IsNull(press));
    }
    else
        highlighted = highlighted || m_PointerInside;
    return highlighted;
}

void Selectable::UpdateSelectionState(EventSystems::BaseEventData* eventData)
{
    // Disabled is not stored here; Reevaluate puts it in place of the state when showing it.
    if (IsPressed())
        m_SelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_SelectionState = SelectionState::Highlighted;
    else
        m_SelectionState = SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(EventSystems::BaseEventData* eventData)
{
    // The handlers set their flag before calling, so an inactive control still remembers the
    // change although its state is not derived.
    if (!IsActive())
        return;
    UpdateSelectionState(eventData);
    Reevaluate(false);
}

void Selectable::Reevaluate(bool instant)
{
    SelectionState state = m_SelectionState;
    if (IsActive() && !CanInteractVirtual())
        state = SelectionState::Disabled;
    ApplyStateVisualVirtual(state, instant);
}

void Selectable::Select()
{
    EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
    // A request made while a selection change is under way is dropped, not queued.
    if (IsNull(current) || current->get_alreadySelecting())
        return;
    current->SetSelectedGameObject(get_gameObject());
}

Selectable* Selectable::FindOnSide(int32_t flag, Selectable* explicitTarget, Vector3 axis)
{
    // An explicit target is returned even when it is null; there is no fallback to the geometric
    // search.
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return explicitTarget;
    if (!NavigationModeHas(m_Navigation.m_Mode, flag))
        return nullptr;
    // The axis is local and the rotation takes it to world space: on a control turned 90 degrees
    // about z, right (1, 0, 0) searches along (0, 1, 0).
    return FindNeighbourInDirection(get_transform()->get_rotation() * axis);
}

Selectable* Selectable::FindNeighbourLeft()
{
    // Flag 1 is the Horizontal bit, shared by left and right. Up and down use 2, the Vertical bit.
    return FindOnSide(1, m_Navigation.m_SelectOnLeft, Vector3(-1, 0, 0));
}

Selectable* Selectable::FindNeighbourRight()
{
    return FindOnSide(1, m_Navigation.m_SelectOnRight, Vector3(1, 0, 0));
}

Selectable* Selectable::FindNeighbourUp()
{
    return FindOnSide(2, m_Navigation.m_SelectOnUp, Vector3(0, 1, 0));
}

Selectable* Selectable::FindNeighbourDown()
{
    return FindOnSide(2, m_Navigation.m_SelectOnDown, Vector3(0, -1, 0));
}

Vector3 Selectable::EdgePoint(ZozezEngine::RectTransform* rect, Vector2 dir)
{
    if (IsNull(rect))
        return Vector3(0, 0, 0);
    // Dividing by the longer component puts the direction on the border of a square from -1 to 1.
    // With x -50, y -20, width 100 and height 40, the direction (3, 1.5) becomes (1, 0.5) and
    // gives the point (50, 10) on the right edge. A zero direction skips the division and gives
    // the centre.
    if (dir != Vector2(0, 0))
    {
        const float longer = std::max(std::abs(dir.x), std::abs(dir.y));
        dir = Vector2(dir.x / longer, dir.y / longer);
    }
    const ZozezEngine::Rect r = rect->get_rect();
    return Vector3(r.x + r.width * 0.5F + r.width * dir.x * 0.5F, r.y + r.height * 0.5F + r.height * dir.y * 0.5F,
                   0.0F);
}

Selectable* Selectable::FindNeighbourInDirection(Vector3 dir)
{
    dir = dir.get_normalized();
    ZozezEngine::Transform* own = get_transform();
    // EdgePoint works in the rect's own space, so the world direction is turned back first. The
    // search then starts from this control's edge, not its centre.
    const Vector3 localDir = ZozezEngine::Quaternion::Inverse(own->get_rotation()) * dir;
    const Vector3 origin =
        own->TransformPoint(EdgePoint(Managed::As<ZozezEngine::RectTransform>(own), Vector2(localDir.x, localDir.y)));
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    SelectableList* all = get_enabledSelectables();
    for (int32_t i = 0; i < all->Count(); ++i)
    {
        Selectable* candidate = all->get_Item(i);
        // Mode None also keeps a control from being found by others, not just from navigating
        // itself.
        if (candidate == this || IsNull(candidate) || !candidate->CanInteractVirtual() ||
            candidate->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        ZozezEngine::Transform* t = candidate->get_transform();
        auto* rect = Managed::As<ZozezEngine::RectTransform>(t);
        Vector3 centre(0, 0, 0);
        // Without a RectTransform the candidate's local origin stands for its centre.
        if (rect != nullptr)
        {
            const ZozezEngine::Rect r = rect->get_rect();
            centre = Vector3(r.x + r.width * 0.5F, r.y + r.height * 0.5F, 0.0F);
        }
        const Vector3 world = t->TransformPoint(centre);
        const Vector3 v(world.x - origin.x, world.y - origin.y, world.z - origin.z);
        const float dot = Vector3::Dot(dir, v);
        // Drops candidates behind or exactly beside the start point. It also catches a zero
        // offset, which would make the division below fail.
        if (dot <= 0.0F)
            continue;
        // Favours near and well-aligned candidates: 50 ahead scores 50 / 2500 = 0.02, while 50
        // ahead and 50 aside scores 50 / 5000 = 0.01, the same as 100 straight ahead. On a tie the
        // one enabled earlier is kept.
        const float score = dot / v.get_sqrMagnitude();
        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void Selectable::MoveSelectionTo(EventSystems::AxisEventData* eventData, Selectable* target)
{
    if (IsNull(target) || !target->IsActive())
        return;
    eventData->set_selectedObject(target->get_gameObject());
}

void Selectable::OnMove(EventSystems::AxisEventData* eventData)
{
    const char* find = nullptr;
    switch (eventData->moveDir)
    {
        case EventSystems::MoveDirection::Left:
            find = "FindNeighbourLeft";
            break;
        case EventSystems::MoveDirection::Up:
            find = "FindNeighbourUp";
            break;
        case EventSystems::MoveDirection::Right:
            find = "FindNeighbourRight";
            break;
        case EventSystems::MoveDirection::Down:
            find = "FindNeighbourDown";
            break;
        default:
            return;
    }
    // Goes through the name so that a derived control can choose its own neighbour for each
    // direction.
    MoveSelectionTo(eventData, EventSystems::detail::CallVirtual<Selectable*>(this, find));
}

void Selectable::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerButton::Left)
        return;
    EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
    // Selection comes before the press is recorded, so an OnSelect raised by this call is
    // evaluated without it and the evaluation below then shows the press. A control with mode None
    // is not selected but still shows as pressed.
    if (CanInteractVirtual() && m_Navigation.m_Mode != NavigationMode::None && IsAlive(current))
        current->SetSelectedGameObject(get_gameObject(), eventData);
    m_PointerDown = true;
    EvaluateAndTransition(eventData);
}

void Selectable::OnPointerUp(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerButton::Left)
        return;
    m_PointerDown = false;
    EvaluateAndTransition(eventData);
}

void Selectable::OnPointerEnter(EventSystems::PointerEventData* eventData)
{
    m_PointerInside = true;
    EvaluateAndTransition(eventData);
}

void Selectable::OnPointerExit(EventSystems::PointerEventData* eventData)
{
    m_PointerInside = false;
    EvaluateAndTransition(eventData);
}

void Selectable::OnSelect(EventSystems::BaseEventData* eventData)
{
    m_Selected = true;
    EvaluateAndTransition(eventData);
}

void Selectable::OnDeselect(EventSystems::BaseEventData* eventData)
{
    m_Selected = false;
    EvaluateAndTransition(eventData);
}

bool Selectable::CanInteractVirtual()
{
    // By name, so an override counts both for this control and for the candidates of a search.
    return EventSystems::detail::CallVirtual<bool>(this, "CanInteract");
}

void Selectable::ApplyStateVisualVirtual(SelectionState state, bool instant)
{
    // The array holds addresses of the two parameters, in the order ApplyStateVisual declares
    // them. They are valid only during this call.
    void* args[] = {&state, &instant};
    EventSystems::detail::CallVirtual<void>(this, "ApplyStateVisual", args, 2);
}
} // namespace ZozezEngine::UI
