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

ScriptingObjectPtr Component_CUSTOM_InternalGetTransform(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(AttachedGameObject(self).GetTransform());
}

ScriptingObjectPtr Component_CUSTOM_InternalGetGameObject(ScriptingObjectPtr self)
{
    Zozez::Component& component = ScriptingObjectToNativeChecked<Zozez::Component>(self);
    return ScriptingWrapperFor(component.GetGameObjectPtr());
}

ScriptingObjectPtr Component_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return FindComponentOfType(AttachedGameObject(self), type);
}

ScriptingArrayPtr Component_CUSTOM_GetComponentsWithCorrectReturnType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return GetComponentsAsArray(AttachedGameObject(self), type, true, true, false, false);
}

void Component_CUSTOM_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr searchType,
                                                   ScriptingObjectPtr /*listElementType*/, int32_t recursive,
                                                   int32_t includeInactive, ScriptingObjectPtr resultList)
{
    GetComponentsIntoList(AttachedGameObject(self), searchType, includeInactive != 0, recursive != 0, false,
                          resultList);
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

// The options are passed through and not used: a message without receiver is not reported.
void Component_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                  int32_t /*options*/)
{
    SendMessageToGameObject(AttachedGameObject(self), MonoStringToCpp(methodName).c_str(), value);
}

void Component_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                         ScriptingObjectPtr value, int32_t /*options*/)
{
    SendMessageUpwards(AttachedGameObject(self), MonoStringToCpp(methodName).c_str(), value);
}
} // namespace

#define ZZ_COMPONENT_INTERNAL_CALLS(X)                                                                                 \
    X("ZozezEngine.Component::InternalGetTransform", Component_CUSTOM_InternalGetTransform)                            \
    X("ZozezEngine.Component::get_rigidbody", Component_Get_Custom_PropRigidbody)                               \
    X("ZozezEngine.Component::get_camera", Component_Get_Custom_PropCamera)                                       \
    X("ZozezEngine.Component::get_animation", Component_Get_Custom_PropAnimation)                                 \
    X("ZozezEngine.Component::get_renderer", Component_Get_Custom_PropRenderer)                                 \
    X("ZozezEngine.Component::get_audio", Component_Get_Custom_PropAudio)                                 \
    X("ZozezEngine.Component::get_guiText", Component_Get_Custom_PropGuiText)                                   \
    X("ZozezEngine.Component::get_guiTexture", Component_Get_Custom_PropGuiTexture)                             \
    X("ZozezEngine.Component::get_collider", Component_Get_Custom_PropCollider)                                 \
    X("ZozezEngine.Component::get_particleSystem", Component_Get_Custom_PropParticleSystem)                     \
    X("ZozezEngine.Component::InternalGetGameObject", Component_CUSTOM_InternalGetGameObject)                          \
    X("ZozezEngine.Component::GetComponent", Component_CUSTOM_GetComponent)                                            \
    X("ZozezEngine.Component::GetComponentsWithCorrectReturnType", Component_CUSTOM_GetComponentsWithCorrectReturnType) \
    X("ZozezEngine.Component::GetComponentsForListInternal", Component_CUSTOM_GetComponentsForListInternal)            \
    X("ZozezEngine.Component::get_tag", Component_Get_Custom_PropTag)                                                  \
    X("ZozezEngine.Component::CompareTag", Component_CUSTOM_CompareTag)                                                \
    X("ZozezEngine.Component::SendMessageUpwards", Component_CUSTOM_SendMessageUpwards)                                \
    X("ZozezEngine.Component::SendMessage", Component_CUSTOM_SendMessage)
ZZ_INTERNAL_CALL_AREA(Component, ZZ_COMPONENT_INTERNAL_CALLS)
