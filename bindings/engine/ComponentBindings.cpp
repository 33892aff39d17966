// Internal calls of ZozezEngine.Component: the component's game object, its transform,
// component lookups on the same game object, tags and messages. Every call except
// InternalGetGameObject raises ZozezException for a component without a game object.
// Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptComponentQueries.h"

namespace
{
Zozez::GameObject& AttachedGameObject(ScriptingObjectPtr self)
{
    Zozez::Component& component = ScriptingObjectToNativeChecked<Zozez::Component>(self);
    Zozez::GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseZozezException("The component is not attached to any game object!");
    return *gameObject;
}

template <int32_t ClassID> ScriptingObjectPtr Component_QueryDerived(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(AttachedGameObject(self).QueryComponentDerived(ClassID));
}

template <int32_t ClassID> ScriptingObjectPtr Component_QueryExact(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(AttachedGameObject(self).QueryComponentExact(ClassID));
}

ScriptingObjectPtr Component_Get_Custom_PropRigidbody(ScriptingObjectPtr self)
{
    return Component_QueryDerived<kClassIDRigidbody>(self);
}

ScriptingObjectPtr Component_Get_Custom_PropCamera(ScriptingObjectPtr self)
{
    return Component_QueryExact<kClassIDCamera>(self);
}

ScriptingObjectPtr Component_Get_Custom_PropAnimation(ScriptingObjectPtr self)
{
    return Component_QueryExact<kClassIDAnimation>(self);
}

ScriptingObjectPtr Component_Get_Custom_PropRenderer(ScriptingObjectPtr self)
{
    return Component_QueryDerived<kClassIDRenderer>(self);
}

ScriptingObjectPtr Component_Get_Custom_PropAudio(ScriptingObjectPtr self)
{
    return Component_QueryDerived<kClassIDAudioSource>(self);
}

ScriptingObjectPtr Component_Get_Custom_PropGuiText(ScriptingObjectPtr self)
{
    return Component_QueryDerived<kClassIDGUIText>(self);
}

ScriptingObjectPtr Component_Get_Custom_PropGuiTexture(ScriptingObjectPtr self)
{
    return Component_QueryDerived<kClassIDGUITexture>(self);
}

ScriptingObjectPtr Component_Get_Custom_PropCollider(ScriptingObjectPtr self)
{
    return Component_QueryDerived<kClassIDCollider>(self);
}

ScriptingObjectPtr Component_Get_Custom_PropParticleSystem(ScriptingObjectPtr self)
{
    return Component_QueryDerived<kClassIDParticleSystem>(self);
}

ScriptingObjectPtr Component_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return FindComponentOfType(AttachedGameObject(self), type);
}

ScriptingStringPtr Component_Get_Custom_PropTag(ScriptingObjectPtr self)
{
    const std::string name = TagToString(AttachedGameObject(self).GetTag());
    if (name.empty())
        RaiseZozezException("GameObject has undefined tag!");
    return scripting_string_new(name.c_str());
}

bool Component_CUSTOM_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    Zozez::GameObject& gameObject = AttachedGameObject(self);
    const int32_t tagNumber = TagNumberFromNameOrThrow(MonoStringToCpp(tag).c_str());
    return tagNumber == static_cast<int32_t>(gameObject.GetTag());
}
} // namespace

#include "bindings/engine/ComponentCalls.inc"
