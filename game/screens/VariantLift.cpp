/*
 * Runs groups of scene objects that take an entrance pose or open and close by animation.
 * PrepareIntro records the resting pose of named children and derives the entrance pose from it;
 * the link row, the folding panel and the lift share that base class. Panel and lift follow one
 * scheme: Toggle flips isOpen and starts the animations, and Update compares the playing state
 * with wasPlaying to catch the frame in which closing has ended. The input buttons never move the
 * lift themselves: they set toggleRequested or raise a code, and the chosen variant passes through
 * the stored progress, where Toggle reads it back.
 */
#include "game/screens/VariantLift.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "game/core/LevelCodes.h"
#include "game/flow/GameFlow.h"
#include "game/levels/LevelManager.h"
#include "game/savedata/Localization.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/ContraptionSlotChoice.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/MainMenu.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Resources.h"
#include "game/flow/GameProgress.h"
#include "game/hud/SharedEvents.h"
#include "game/services/TransformUtil.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::Transform;
using ZozezEngine::Vector3;

namespace
{
// The named state of the object's animation runs backwards from its end when backwards, else
// forwards from its start; with play the animation then plays it.
void SetPlayDirection(GameObject* object, const char* stateName, bool backwards, bool play)
{
    if (!ZozezEngine::IsAlive(object))
        return;
    ZozezEngine::Animation* animation = object->GetComponent<ZozezEngine::Animation>();
    if (!ZozezEngine::IsAlive(animation))
        return;
    System::String* name = Managed::NewString(stateName);
    if (ZozezEngine::AnimationState* state = animation->get_Item(name); state != nullptr)
    {
        state->set_speed(backwards ? -1.0F : 1.0F);
        // Speed and time belong together: a state running backwards from time 0 would have nothing
        // left to play, so it starts at its full length.
        state->set_time(backwards ? state->get_length() : 0.0F);
    }
    if (play)
        animation->Play(name);
}

// Every direct child back to (0, 0, its z), unrotated, at a fifth of its size.
void CollapseChildren(Transform* own)
{
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        Transform* child = own->GetChild(i);
        child->set_localPosition(Vector3(0.0F, 0.0F, child->get_localPosition().z));
        child->set_localRotation(ZozezEngine::Quaternion::get_identity());
        child->set_localScale(Vector3::get_one() * 0.2F);
    }
}
} // namespace

void IntroButtonGroup::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    childNames = NameList::New();
    restTransforms = RestTable::New();
}

// Can be run repeatedly. The first run for a name records the resting pose, later runs put the
// child back to it before posing, so the half turn and the scale never build up on an earlier
// entrance pose.
void IntroButtonGroup::PrepareIntro()
{
    for (int32_t i = 0; i < childNames->get_Count(); ++i)
    {
        System::String* name = childNames->get_Item(i);
        Transform* child = TransformUtil::FindDescendant(get_transform(), name);
        if (child == nullptr || !ZozezEngine::IsAlive(child))
            continue;
        ZozezEngine::Collider* collider = child->get_gameObject()->GetComponent<ZozezEngine::Collider>();
        // A child with a disabled collider is neither recorded nor posed; a child without a
        // collider is handled like the others.
        if (ZozezEngine::IsAlive(collider) && !collider->get_enabled())
            continue;
        RestTransform* rest = nullptr;
        // The table goes by name, not by object, so a button rebuilt under the same name takes
        // over the pose recorded from its predecessor.
        if (!restTransforms->TryGetValue(name, rest))
        {
            rest = Managed::New<RestTransform>();
            rest->localPosition = child->get_localPosition();
            rest->localRotation = child->get_localRotation();
            rest->localScale = child->get_localScale();
            restTransforms->set_Item(name, rest);
        }
        else
        {
            child->set_localPosition(rest->localPosition);
            child->set_localRotation(rest->localRotation);
            child->set_localScale(rest->localScale);
        }
        // The side is read from the world position, after the resting position is back. A child at
        // x = 4 is turned by -180 degrees and one at x = -4 by +180: the same orientation, reached
        // with opposite signs.
        const float sign = ZozezEngine::Mathf::Sign(child->get_position().x);
        child->set_localRotation(child->get_localRotation() *
                                 ZozezEngine::Quaternion::AngleAxis(sign * -180.0F, Vector3::get_back()));
        child->set_localScale(Vector3::get_one() * kEntranceScale);
    }
}

std::vector<std::pair<const char*, const char*>> LinkButtonGroup::ButtonsOf(bool regionalSet)
{
    // The menu's link handlers: OpenLink0 and OpenLink5 the two social pages, OpenLink3 the
    // news, OpenLink4 the regional news; the regional set has the second social page and the
    // regional news, so its news button calls a handler of its own.
    if (regionalSet)
        return {{"LinkR1", "OpenLink5"}, {"LinkS", "OpenLink4"}};
    return {{"LinkP", "OpenLink0"}, {"LinkQ", "OpenLink5"}, {"LinkS", "OpenLink3"}};
}

GameObject* LinkButtonGroup::AddButton(const char* name, const char* method)
{
    // A button the resources lack fails the instantiation, as a title without its menu
    // object fails the binding.
    auto* prefab = ZozezEngine::Resources::Load<GameObject>((std::string(kResourceFolder) + name).c_str());
    GameObject* copy = ZozezEngine::Object::Instantiate(prefab);
    copy->get_transform()->set_parent(get_transform());
    // The name has to be set on the copy: OnLanguageChanged recognises the buttons to remove by
    // its prefix, and PrepareIntro looks children up by name.
    copy->set_name(Managed::NewString(name));
    // Set after the parent, so that the position counts from this group.
    copy->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, 3.0F));
    GameObject* menuObject = GameObject::Find(Managed::NewString(kMenuObject));
    if (menuObject == nullptr)
        Managed::RaiseNullReference("LinkButtonGroup: no menu object to bind the button to");
    MainMenu* menu = menuObject->GetComponent<MainMenu>();
    if (MethodBinding* binding = ScreenUtil::BindingOf(copy); binding != nullptr)
        binding->Set(menu, Managed::NewString(method));
    return copy;
}

void LinkButtonGroup::AddSet(bool regionalSet)
{
    for (const auto& [name, method] : ButtonsOf(regionalSet))
        AddButton(name, method);
    // Remembers which set now stands; OnLanguageChanged compares the new language against it.
    regional = regionalSet;
}

namespace
{
// The whole code has to match, unlike the prefix test in TextLayout: a longer code that merely
// starts with "zh" is not regional here.
bool IsRegionalCode(System::String* code)
{
    return code != nullptr && Managed::StringEqualsUtf8(code, LinkButtonGroup::kRegionalLanguage);
}

System::String* LanguageCode()
{
    Localization* localization = Localization::get_Instance();
    return ZozezEngine::IsAlive(localization) ? localization->get_LanguageCode() : nullptr;
}
} // namespace

void LinkButtonGroup::Start()
{
    GameSettings* settings = GameSettings::get_Instance();
    // A hidden row ends here, with no buttons made and no language handler added.
    if (ZozezEngine::IsAlive(settings) && (settings->get_FlagI() || settings->IsTextOptionC()))
    {
        get_gameObject()->SetActive(false);
        return;
    }
    AddSet(IsRegionalCode(LanguageCode()) || (ZozezEngine::IsAlive(settings) && settings->get_FlagE()));
    Localization::add_LanguageChanged(Localization::MakeLanguageHandler(this, "OnLanguageChanged"));
}

void LinkButtonGroup::OnDestroy()
{
    // The event is static and outlives this object, so the handler has to come off here. Target
    // and method name must stay the same as in Start.
    Localization::remove_LanguageChanged(Localization::MakeLanguageHandler(this, "OnLanguageChanged"));
}

void LinkButtonGroup::OnLanguageChanged(System::String* code)
{
    const bool regionalCode = IsRegionalCode(code);
    if (regional == regionalCode)
        return;
    Transform* own = get_transform();
    // Counts down because DestroyImmediate takes the child out of the parent at once: going up,
    // the next child would slide into the freed index and be skipped. Children without the prefix
    // stay.
    for (int32_t i = own->get_childCount() - 1; i >= 0; --i)
    {
        GameObject* child = own->GetChild(i)->get_gameObject();
        if (Managed::ToUtf8(child->get_name()).rfind(kButtonPrefix, 0) == 0)
            ZozezEngine::Object::DestroyImmediate(child, false);
    }
    GameSettings* settings = GameSettings::get_Instance();
    AddSet(regionalCode || (ZozezEngine::IsAlive(settings) && settings->get_FlagE()));
    // The new buttons come in at full size, so the entrance pose is applied to them before the
    // menu resets its drawer.
    PrepareIntro();
    GameObject* menuObject = GameObject::Find(Managed::NewString(kMenuObject));
    if (MainMenu* menu = ZozezEngine::IsAlive(menuObject) ? menuObject->GetComponent<MainMenu>() : nullptr;
        ZozezEngine::IsAlive(menu))
        menu->ResetDrawer();
}

void FoldingPanel::Ctor()
{
    IntroButtonGroup::Ctor();
    closedOnlyObjects = ObjectList::New();
}

// The argument is the state the panel is in now, not the one wanted: an open panel gets its
// animations set to run backwards, ready to fold. Nothing is played yet.
void FoldingPanel::SetDirection(bool open)
{
    SetPlayDirection(get_gameObject(), kOwnState, open, false);
    SetPlayDirection(partner, kPartnerState, open, false);
}

bool FoldingPanel::Playing()
{
    ZozezEngine::Animation* animation = get_gameObject()->GetComponent<ZozezEngine::Animation>();
    return ZozezEngine::IsAlive(animation) && animation->get_isPlaying();
}

void FoldingPanel::Start()
{
    SetDirection(isOpen);
    if (ZozezEngine::IsAlive(partner))
        if (Transform* hinge = partner->get_transform()->Find(Managed::NewString(kPartnerChild)); ZozezEngine::IsAlive(hinge))
            hinge->set_localRotation(ZozezEngine::Quaternion::get_identity());
    VariantLift::SetVisible(get_gameObject(), isOpen);
    for (int32_t i = 0; i < closedOnlyObjects->get_Count(); ++i)
        ScreenUtil::SetActive(closedOnlyObjects->get_Item(i), !isOpen);
    // Read once here, so a change to the stored value during the level has no effect on this
    // panel.
    skipFirstOpenEvent = GameProgress::GetBool(Managed::NewString(kSkipKey), false, ProgressTarget::Local, nullptr);
}

void FoldingPanel::Toggle()
{
    // A request during a running animation is dropped, not queued.
    if (Playing())
        return;
    // Start switched the renderers and colliders of a folded panel off, so they have to come on
    // before the opening can be seen.
    VariantLift::SetVisible(get_gameObject(), true);
    // Uses isOpen before the flip below: false plays forwards and opens, true plays backwards and
    // folds.
    SetPlayDirection(get_gameObject(), kOwnState, isOpen, true);
    SetPlayDirection(partner, kPartnerState, isOpen, true);
    isOpen = !isOpen;
    // Opening hides these objects at once; after folding they return only when Update sees the
    // animation ended.
    if (isOpen)
        for (int32_t i = 0; i < closedOnlyObjects->get_Count(); ++i)
            ScreenUtil::SetActive(closedOnlyObjects->get_Item(i), false);
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (!skipFirstOpenEvent && ZozezEngine::IsAlive(level) && !level->foldEventSent)
    {
        // Marked before the send, so code that runs inside the event already finds it set. The
        // flag sits on the level manager and is thus shared by all panels of the level.
        level->foldEventSent = true;
        EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::HintOffer));
        refoldPending = true;
    }
}

void FoldingPanel::Update()
{
    const bool playing = Playing();
    // True for the single frame after the folding animation stops: wasPlaying still holds last
    // frame's value, and isOpen has been false since Toggle.
    if (!playing && wasPlaying && !isOpen)
        ShowClosedOnlyObjects();
    if (refoldPending)
    {
        CollapseChildren(get_transform());
        Toggle();
        refoldPending = false;
    }
    wasPlaying = playing;
}

void FoldingPanel::LateUpdate()
{
    Transform* parent = get_transform()->get_parent();
    if (!ZozezEngine::IsAlive(parent) || !ZozezEngine::IsAlive(anchorObject) || !ZozezEngine::IsAlive(partner))
        return;
    Transform* partnerParent = partner->get_transform()->get_parent();
    const Vector3 own = parent->get_position();
    const float anchorY = anchorObject->get_transform()->get_position().y;
    // With this panel's parent at y = 2 and the anchor at y = 3, the partner's parent goes to y =
    // 3 and takes x and z from this panel's parent. At y = 3 or above nothing is moved.
    if (ZozezEngine::IsAlive(partnerParent) && own.y < anchorY)
        partnerParent->set_position(Vector3(own.x, anchorY, own.z));
}

void FoldingPanel::ShowClosedOnlyObjects()
{
    for (int32_t i = 0; i < closedOnlyObjects->get_Count(); ++i)
        ScreenUtil::SetActive(closedOnlyObjects->get_Item(i), true);
}

void VariantLift::Ctor()
{
    IntroButtonGroup::Ctor();
    liftedObjects = ObjectList::New();
    homePositions = PositionList::New();
    raisedPositions = PositionList::New();
    variantObjects = RendererList::New();
    // Three variants to match the three codes OnVariantCode accepts.
    variantCount = 3;
}

System::String* VariantLift::GetVariantKey()
{
    // The level manager reads the slot it starts with under this key.
    GameFlow* flow = GameFlow::get_Instance();
    System::String* level = ZozezEngine::IsAlive(flow) ? flow->get_CurrentLevelName() : nullptr;
    return ContraptionSlotChoice::SlotSelectionKey(level);
}

bool VariantLift::VariantSwitchedOff()
{
    if (!ZozezEngine::IsAlive(levelManager))
        levelManager = static_cast<LevelManager*>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    // Without a level manager the answer is false, so the lift still works; a level manager
    // without an objective set counts as switched off.
    if (!ZozezEngine::IsAlive(levelManager))
        return false;
    LevelObjectiveSet* set = LevelObjectiveSet::Of(levelManager);
    return set == nullptr || !set->variantSwitch;
}

void VariantLift::Start()
{
    PrepareIntro();
    // Leaves homePositions empty, so the loops in Prepare and Toggle, which are bounded by it,
    // move nothing.
    if (VariantSwitchedOff())
        return;
    homePositions->Clear();
    raisedPositions->Clear();
    for (int32_t i = 0; i < liftedObjects->get_Count(); ++i)
    {
        GameObject* lifted = liftedObjects->get_Item(i);
        // A dead entry still gets a placeholder position, because all three lists are read with
        // the same index.
        const Vector3 home = ZozezEngine::IsAlive(lifted) ? lifted->get_transform()->get_position() : Vector3();
        homePositions->Add(home);
        raisedPositions->Add(home + Vector3(0.0F, kLift, 0.0F));
    }
    for (int32_t i = 1; i <= variantCount; ++i)
    {
        const std::string name = kVariantChildPrefix + std::to_string(i);
        Transform* variant = TransformUtil::FindDescendant(get_transform(), Managed::NewString(name.c_str()));
        if (variant == nullptr || !ZozezEngine::IsAlive(variant))
            continue;
        // The variant's own child: a look further down belongs to something else.
        Transform* look = variant->Find(Managed::NewString(kVariantLook));
        if (look == nullptr || !ZozezEngine::IsAlive(look))
            continue;
        ZozezEngine::Renderer* renderer = look->get_gameObject()->GetComponent<ZozezEngine::Renderer>();
        if (!ZozezEngine::IsAlive(renderer))
            continue;
        // ShowVariant goes by the index in this list: with all three present, Variant1 is index 0
        // (code 40) and Variant3 is index 2 (code 42).
        variantObjects->Add(renderer);
        renderer->set_enabled(false);
    }
    System::String* key = GetVariantKey();
    // Only a missing key is set to 0, so a variant chosen earlier is kept.
    if (!GameProgress::HasKey(key, ProgressTarget::Local, nullptr))
        GameProgress::SetInt(key, 0, ProgressTarget::Local);
}

void VariantLift::Prepare()
{
    if (ZozezEngine::IsAlive(partnerObject))
        if (Transform* hinge = partnerObject->get_transform()->Find(Managed::NewString(kPartnerChild)); ZozezEngine::IsAlive(hinge))
            hinge->set_localRotation(ZozezEngine::Quaternion::get_identity());
    isOpen = false;
    wasPlaying = false;
    // A move cut short would leave this set, and Toggle would then refuse every request.
    isMoving = false;
    SetVisible(get_gameObject(), false);
    // The second bound matters when this runs before Start has recorded the home positions:
    // nothing is moved then.
    for (int32_t i = 0; i < liftedObjects->get_Count() && i < homePositions->get_Count(); ++i)
    {
        GameObject* lifted = liftedObjects->get_Item(i);
        if (!ZozezEngine::IsAlive(lifted))
            continue;
        lifted->SetActive(true);
        lifted->get_transform()->set_position(homePositions->get_Item(i));
    }
    // Added here and removed in Dismantle, so the enable and disable messages have to stay paired
    // to keep exactly one handler.
    CodeEvent::add_Raised(HudEvents::Make<IntCodeHandler>(this, "OnVariantCode"));
}

void VariantLift::Dismantle()
{
    CollapseChildren(get_transform());
    CodeEvent::remove_Raised(HudEvents::Make<IntCodeHandler>(this, "OnVariantCode"));
}

void VariantLift::ShowVariant(int32_t variant)
{
    for (int32_t i = 0; i < variantObjects->get_Count(); ++i)
    {
        ZozezEngine::Renderer* renderer = variantObjects->get_Item(i);
        // A number that matches no index switches all the variants off.
        if (ZozezEngine::IsAlive(renderer))
            renderer->set_enabled(i == variant);
    }
}

void VariantLift::OnVariantCode(int32_t code)
{
    if (VariantSwitchedOff())
        return;
    // Other codes travel on the same event and are ignored. Code 41, for example, gives variant 1.
    if (code < kFirstCode || code > kFirstCode + 2)
        return;
    const int32_t variant = code - kFirstCode;
    // Stored as well as shown, because Toggle takes the variant from the stored progress each
    // time.
    GameProgress::SetInt(GetVariantKey(), variant, ProgressTarget::Local);
    ShowVariant(variant);
}

bool VariantLift::OwnAnimationPlaying()
{
    ZozezEngine::Animation* animation = get_gameObject()->GetComponent<ZozezEngine::Animation>();
    return ZozezEngine::IsAlive(animation) && animation->get_isPlaying();
}

void VariantLift::Toggle()
{
    // The animation and the lifting can last differently long, so both must be over before the
    // lift turns round.
    if (OwnAnimationPlaying() || isMoving)
        return;
    SetVisible(get_gameObject(), true);
    // Must follow SetVisible, which enables every renderer below the lift, those of all variants
    // included; this leaves only the stored one on.
    ShowVariant(GameProgress::GetInt(GetVariantKey(), 0, ProgressTarget::Local, nullptr));
    SetPlayDirection(get_gameObject(), kOwnState, isOpen, true);
    SetPlayDirection(partnerObject, kPartnerState, isOpen, true);
    const bool wasOpen = isOpen;
    isOpen = !isOpen;
    for (int32_t i = 0; i < liftedObjects->get_Count() && i < homePositions->get_Count(); ++i)
    {
        GameObject* lifted = liftedObjects->get_Item(i);
        if (!ZozezEngine::IsAlive(lifted))
            continue;
        // Closing brings the objects home, opening raises them. An object at y = 1.5 goes to 6.5
        // and back.
        StartCoroutine(MoveTo(lifted->get_transform(), wasOpen ? homePositions->get_Item(i) : raisedPositions->get_Item(i)));
    }
}

// Glides the object in a straight line over 1 / moveSpeed seconds of frame time. With moveSpeed 2
// and frames of 0.125 s, t grows by 0.25, so the passes place it at 0, 0.25 and 0.5 and 0.75 of
// the way, and the fourth then sets the target.
Managed::Enumerator VariantLift::MoveTo(Transform* moved, Vector3 target)
{
    isMoving = true;
    const Vector3 start = moved->get_position();
    float t = 0.0F;
    while (true)
    {
        if (!ZozezEngine::IsAlive(moved))
            co_return;
        moved->set_position(Vector3::Lerp(start, target, t));
        t += ZozezEngine::Time::get_deltaTime() * moveSpeed;
        if (t >= 1.0F)
        {
            // The last interpolated position falls short of the target, so the exact one is set;
            // otherwise small errors would add up over many toggles.
            moved->set_position(target);
            isMoving = false;
            co_return;
        }
        co_yield nullptr;
    }
}

void VariantLift::ShowLifted()
{
    for (int32_t i = 0; i < liftedObjects->get_Count(); ++i)
        if (GameObject* lifted = liftedObjects->get_Item(i); ZozezEngine::IsAlive(lifted))
            lifted->SetActive(true);
}

void VariantLift::Update()
{
    const bool playing = OwnAnimationPlaying();
    if (!playing && wasPlaying && !isOpen)
        ShowLifted();
    if (toggleRequested)
    {
        Toggle();
        // Cleared even when Toggle refused, so a press during a movement is lost instead of acting
        // later.
        toggleRequested = false;
    }
    wasPlaying = playing;
}

// Works down the whole tree through renderers and colliders and leaves the objects active, so
// animations and Update go on while hidden. Showing enables every part, even one that was off
// before.
void VariantLift::SetVisible(GameObject* object, bool visible)
{
    if (!ZozezEngine::IsAlive(object))
        return;
    if (ZozezEngine::Renderer* renderer = object->GetComponent<ZozezEngine::Renderer>(); ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(visible);
    if (ZozezEngine::Collider* collider = object->GetComponent<ZozezEngine::Collider>(); ZozezEngine::IsAlive(collider))
        collider->set_enabled(visible);
    Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetVisible(transform->GetChild(i)->get_gameObject(), visible);
}

void FoldingPanel::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::Animation>(attribute);
}

void VariantLift::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::Animation>(attribute);
}

void LiftToggleButton::Start()
{
    LevelObjectiveSet* set = LevelObjectiveSet::Of(GameBehaviour::get_LevelManager());
    // Also hides in a level without an objective set.
    if (!ZozezEngine::IsAlive(lift) || set == nullptr || !set->variantSwitch)
        get_gameObject()->SetActive(false);
}

void LiftToggleButton::OnInputEvent(int32_t kind, Vector3)
{
    // Sets only the request; the toggle itself happens in the lift's Update.
    if (kind == InputEventKind::kReleased && ZozezEngine::IsAlive(lift))
        lift->toggleRequested = true;
}

// The code is not checked here: the lift ignores values outside 40 to 42, while the game event
// goes out with whatever the field holds.
void SlotCodeButton::OnInputEvent(int32_t kind, Vector3)
{
    if (kind != InputEventKind::kReleased)
        return;
    // The lift first, so the slot is stored before the level manager switches to it.
    CodeEvent::Raise(code);
    EventDispatcher<GameEvent>::Send(GameEvent(code));
}
