#include "game/screens/VariantLift.h"

#include "game/flow/GameFlow.h"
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

void IntroButtonGroup::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    childNames = NameList::New();
    restTransforms = RestTable::New();
}

void IntroButtonGroup::PrepareIntro()
{
    for (int32_t i = 0; i < childNames->get_Count(); ++i)
    {
        System::String* name = childNames->get_Item(i);
        Transform* child = TransformUtil::FindDescendant(get_transform(), name);
        if (child == nullptr || !ZozezEngine::IsAlive(child))
            continue;
        ZozezEngine::Collider* collider = child->get_gameObject()->GetComponent<ZozezEngine::Collider>();
        if (ZozezEngine::IsAlive(collider) && !collider->get_enabled())
            continue;
        RestTransform* rest = nullptr;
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
        const float sign = ZozezEngine::Mathf::Sign(child->get_position().x);
        child->set_localRotation(child->get_localRotation() *
                                 ZozezEngine::Quaternion::AngleAxis(sign * -180.0F, Vector3::get_back()));
        child->set_localScale(Vector3::get_one() * kEntranceScale);
    }
}

void VariantLift::Ctor()
{
    IntroButtonGroup::Ctor();
    liftedObjects = ObjectList::New();
    homePositions = PositionList::New();
    raisedPositions = PositionList::New();
    variantObjects = RendererList::New();
    variantCount = 3;
}

System::String* VariantLift::GetVariantKey()
{
    GameFlow* flow = GameFlow::get_Instance();
    System::String* level = ZozezEngine::IsAlive(flow) ? flow->get_CurrentLevelName() : nullptr;
    std::string key = kVariantKeyPattern;
    key.replace(key.find("{0}"), 3, level != nullptr ? Managed::ToUtf8(level) : std::string());
    return Managed::NewString(key.c_str());
}

void VariantLift::Start()
{
    PrepareIntro();
    homePositions->Clear();
    raisedPositions->Clear();
    for (int32_t i = 0; i < liftedObjects->get_Count(); ++i)
    {
        GameObject* lifted = liftedObjects->get_Item(i);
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
        Transform* look = TransformUtil::FindDescendant(variant, Managed::NewString(kVariantLook));
        if (look == nullptr || !ZozezEngine::IsAlive(look))
            continue;
        ZozezEngine::Renderer* renderer = look->get_gameObject()->GetComponent<ZozezEngine::Renderer>();
        if (!ZozezEngine::IsAlive(renderer))
            continue;
        variantObjects->Add(renderer);
        renderer->set_enabled(false);
    }
    System::String* key = GetVariantKey();
    if (!GameProgress::HasKey(key, ProgressTarget::Local, nullptr))
        GameProgress::SetInt(key, 0, ProgressTarget::Local);
}

void VariantLift::Prepare()
{
    if (ZozezEngine::IsAlive(partnerObject))
        if (Transform* hinge = TransformUtil::FindDescendant(partnerObject->get_transform(), Managed::NewString(kPartnerChild)))
            hinge->set_localRotation(ZozezEngine::Quaternion::get_identity());
    isOpen = false;
    wasPlaying = false;
    isMoving = false;
    SetVisible(get_gameObject(), false);
    for (int32_t i = 0; i < liftedObjects->get_Count() && i < homePositions->get_Count(); ++i)
    {
        GameObject* lifted = liftedObjects->get_Item(i);
        if (!ZozezEngine::IsAlive(lifted))
            continue;
        lifted->SetActive(true);
        lifted->get_transform()->set_position(homePositions->get_Item(i));
    }
    CodeEvent::add_Raised(HudEvents::Make<IntCodeHandler>(this, "OnVariantCode"));
}

void VariantLift::Dismantle()
{
    Transform* own = get_transform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        Transform* child = own->GetChild(i);
        child->set_localPosition(Vector3(0.0F, 0.0F, child->get_localPosition().z));
        child->set_localRotation(ZozezEngine::Quaternion::get_identity());
        child->set_localScale(Vector3::get_one() * 0.2F);
    }
    CodeEvent::remove_Raised(HudEvents::Make<IntCodeHandler>(this, "OnVariantCode"));
}

void VariantLift::ShowVariant(int32_t variant)
{
    for (int32_t i = 0; i < variantObjects->get_Count(); ++i)
    {
        ZozezEngine::Renderer* renderer = variantObjects->get_Item(i);
        if (ZozezEngine::IsAlive(renderer))
            renderer->set_enabled(i == variant);
    }
}

void VariantLift::OnVariantCode(int32_t code)
{
    if (code < kFirstCode || code > kFirstCode + 2)
        return;
    const int32_t variant = code - kFirstCode;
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
    if (OwnAnimationPlaying() || isMoving)
        return;
    SetVisible(get_gameObject(), true);
    ShowVariant(GameProgress::GetInt(GetVariantKey(), 0, ProgressTarget::Local, nullptr));
    auto play = [this](GameObject* object, const char* stateName)
    {
        if (!ZozezEngine::IsAlive(object))
            return;
        ZozezEngine::Animation* animation = object->GetComponent<ZozezEngine::Animation>();
        if (!ZozezEngine::IsAlive(animation))
            return;
        System::String* name = Managed::NewString(stateName);
        if (ZozezEngine::AnimationState* state = animation->get_Item(name); state != nullptr)
        {
            state->set_speed(isOpen ? -1.0F : 1.0F);
            state->set_time(isOpen ? state->get_length() : 0.0F);
        }
        animation->Play(name);
    };
    play(get_gameObject(), kOwnState);
    play(partnerObject, kPartnerState);
    const bool wasOpen = isOpen;
    isOpen = !isOpen;
    for (int32_t i = 0; i < liftedObjects->get_Count() && i < homePositions->get_Count(); ++i)
    {
        GameObject* lifted = liftedObjects->get_Item(i);
        if (!ZozezEngine::IsAlive(lifted))
            continue;
        StartCoroutine(MoveTo(lifted->get_transform(), wasOpen ? homePositions->get_Item(i) : raisedPositions->get_Item(i)));
    }
}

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
        toggleRequested = false;
    }
    wasPlaying = playing;
}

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
