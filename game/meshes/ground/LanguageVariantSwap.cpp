/*
 * Reacts to language changes by replacing a scene object found by name. OnEnable and the
 * localisation event both lead to OnLanguageChanged, which picks the prefab and leaves the
 * exchange to Swap. variantActive records which form was last put in place, and changes only after
 * a successful swap.
 */
#include "game/meshes/ground/LanguageVariantSwap.h"

#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Object;
using ZozezEngine::Transform;

namespace
{

void Diagnose(const char* what, System::String* code)
{
    const std::string text = std::string(LanguageVariantSwap::kDiagnosticPrefix) + what + " " + Managed::ToUtf8(code);
    ZozezEngine::Debug::Log(Managed::NewString(text.c_str()));
}
} // namespace

void LanguageVariantSwap::OnEnable()
{
    Localization::add_LanguageChanged(Localization::MakeLanguageHandler(this, "OnLanguageChanged"));
    Localization* localization = Localization::get_Instance();
    if (ZozezEngine::IsNull(localization))
        Managed::RaiseNullReference("LanguageVariantSwap: no localisation is loaded");
    // The event reports only later changes, so the language already in force is applied by hand.
    OnLanguageChanged(localization->get_LanguageCode());
}

void LanguageVariantSwap::OnDisable()
{
    Localization::remove_LanguageChanged(Localization::MakeLanguageHandler(this, "OnLanguageChanged"));
}

void LanguageVariantSwap::OnDestroy()
{
    Localization::remove_LanguageChanged(Localization::MakeLanguageHandler(this, "OnLanguageChanged"));
}

void LanguageVariantSwap::OnLanguageChanged(System::String* code)
{
    Diagnose("language changed to", code);
    Diagnose((std::string("variant for ") + kVariantLanguage + ", checking").c_str(), code);
    System::String* name = Managed::NewString(kObjectName);
    if (code != nullptr && Managed::StringEqualsUtf8(code, kVariantLanguage))
    {
        // A swap that found nothing to replace leaves the state as it was.
        if (Swap(name, variantPrefab))
            variantActive = true;
    }
    else if (variantActive)
    {
        if (Swap(name, defaultPrefab))
            variantActive = false;
    }
}

bool LanguageVariantSwap::Swap(System::String* name, Object* prefab)
{
    GameObject* target = GameObject::Find(name);
    // Both are checked before anything is created, so a failed swap leaves the scene untouched.
    if (!IsAlive(target) || !IsAlive(prefab))
        return false;
    Transform* place = target->get_transform();
    Object* clone = Object::Instantiate(prefab, place->get_position(), place->get_rotation());
    GameObject* instance = Managed::As<GameObject>(clone);
    // A prefab reference may be a component instead of a game object; its clone is then reached
    // through the component's owner.
    if (instance == nullptr)
        if (auto* component = Managed::As<ZozezEngine::Component>(clone))
            instance = component->get_gameObject();
    if (instance != nullptr)
    {
        instance->get_transform()->set_parent(place->get_parent());
        // Instantiate gives the clone a name of its own; the next swap can find it only under the
        // original name.
        instance->set_name(name);
    }
    // The old object must not answer the name any more before its destruction.
    target->set_name(Managed::NewString(""));
    Object::Destroy(target);
    return true;
}
