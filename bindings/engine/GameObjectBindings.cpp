// Internal calls of ZozezEngine.GameObject: creation, components, activity, layer and tag,
// search by name and tag, and messages. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentQueries.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Strings.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr const char* kDefaultGameObjectName = "New Game Object";

Zozez::GameObject& GameObjectSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Zozez::GameObject>(self);
}

// A message name's UTF-8 text, in a string kept for the next message sent at the same
// nesting depth: a receiver may send messages of its own while the name is still in use.
class MessageName
{
public:
    explicit MessageName(ScriptingStringPtr name)
    {
        std::vector<std::unique_ptr<std::string>>& kept = Kept();
        if (t_Depth == kept.size())
            kept.push_back(std::make_unique<std::string>());
        m_Text = kept[t_Depth++].get();
        Managed::ToUtf8(name, *m_Text);
    }
    ~MessageName() { --t_Depth; }
    MessageName(const MessageName&) = delete;
    MessageName& operator=(const MessageName&) = delete;

    const char* c_str() const { return m_Text->c_str(); }

private:
    static std::vector<std::unique_ptr<std::string>>& Kept()
    {
        thread_local std::vector<std::unique_ptr<std::string>> kept;
        return kept;
    }
    static inline thread_local size_t t_Depth = 0;
    std::string* m_Text;
};

void LogAddComponentFailure(const std::string& error, Zozez::GameObject& gameObject)
{
    if (!error.empty())
        LogFormatted(kLogLog, __LINE__, gameObject.GetInstanceID(), "%s", error.c_str());
}

// A script class adds a script component of that class; any other class the engine class
// of the same name. An unresolvable type gives null without a message.
Zozez::Component* AddComponentByType(Zozez::GameObject& gameObject, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = scripting_class_from_system_type(type);
    if (klass == nullptr)
        return nullptr;
    std::string error;
    Zozez::Component* component = nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr scriptBase = manager != nullptr ? manager->GetCommonClasses().monoBehaviour : nullptr;
    if (scriptBase != nullptr && scripting_class_is_subclass_of(klass, scriptBase) && klass != scriptBase)
    {
        // The class's script asset entry, made once, so lookups by script name find it.
        if (GetMonoManager().FindScriptForClass(klass) == nullptr)
            CreateMonoScriptForClass(klass);
        component = AddComponent(gameObject, kClassIDMonoBehaviour, klass, &error);
    }
    else
    {
        const int32_t classID = ClassNameToID(scripting_class_get_name(klass));
        if (classID == -1)
            return nullptr;
        component = AddComponent(gameObject, classID, nullptr, &error);
    }
    if (component == nullptr)
        LogAddComponentFailure(error, gameObject);
    return component;
}

template <int32_t ClassID> ScriptingObjectPtr GameObjectQueryDerived(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(GameObjectSelf(self).QueryComponentDerived(ClassID));
}

template <int32_t ClassID> ScriptingObjectPtr GameObjectQueryExact(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(GameObjectSelf(self).QueryComponentExact(ClassID));
}

ScriptingObjectPtr GameObject_Get_Custom_PropRigidbody(ScriptingObjectPtr self)
{
    return GameObjectQueryDerived<kClassIDRigidbody>(self);
}

ScriptingObjectPtr GameObject_Get_Custom_PropCamera(ScriptingObjectPtr self)
{
    return GameObjectQueryExact<kClassIDCamera>(self);
}

ScriptingObjectPtr GameObject_Get_Custom_PropAnimation(ScriptingObjectPtr self)
{
    return GameObjectQueryExact<kClassIDAnimation>(self);
}

ScriptingObjectPtr GameObject_Get_Custom_PropRenderer(ScriptingObjectPtr self)
{
    return GameObjectQueryDerived<kClassIDRenderer>(self);
}

ScriptingObjectPtr GameObject_Get_Custom_PropAudio(ScriptingObjectPtr self)
{
    return GameObjectQueryDerived<kClassIDAudioSource>(self);
}

ScriptingObjectPtr GameObject_Get_Custom_PropCollider(ScriptingObjectPtr self)
{
    return GameObjectQueryDerived<kClassIDCollider>(self);
}

ScriptingObjectPtr GameObject_Get_Custom_PropParticleSystem(ScriptingObjectPtr self)
{
    return GameObjectQueryDerived<kClassIDParticleSystem>(self);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return FindComponentOfType(GameObjectSelf(self), type);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr type)
{
    Zozez::GameObject& gameObject = GameObjectSelf(self);
    // Asked every frame by some scripts: the name's storage is kept per thread.
    thread_local std::string name;
    Managed::ToUtf8(type, name);
    return GetComponentByName(gameObject, name.c_str());
}

ScriptingStringPtr GameObject_Get_Custom_PropTag(ScriptingObjectPtr self)
{
    const std::string name = TagToString(GameObjectSelf(self).GetTag());
    if (name.empty())
        RaiseZozezException("GameObject has undefined tag!");
    return scripting_string_new(name.c_str());
}

// A script's tag name as the tag look-up takes it (its text up to the first NUL), in storage
// kept per thread: some scripts look a tag up every frame.
const std::string& TagName(ScriptingStringPtr tag)
{
    thread_local std::string name;
    Managed::ToUtf8(tag, name);
    name.resize(std::strlen(name.c_str()));
    return name;
}

// The number of a script's tag name. The last name found is kept per thread with its number:
// a script asking for the same tag every frame then converts and searches nothing while the
// tag tables stand still. An unknown name is looked up (and raises) every time.
int32_t TagNumberOf(ScriptingStringPtr tag)
{
    struct Found
    {
        std::u16string name;
        uint64_t version = 0;
        int32_t number = -1;
    };
    thread_local Found last;
    if (tag == nullptr)
        return TagNumberFromNameOrThrow(TagName(tag));
    const std::u16string_view name(tag->Chars(), static_cast<size_t>(tag->Length()));
    const uint64_t version = TagTablesVersion();
    if (last.number != -1 && last.version == version && name == last.name)
        return last.number;
    const int32_t number = TagNumberFromNameOrThrow(TagName(tag));
    if (number != -1)
    {
        last.name.assign(name);
        last.version = version;
        last.number = number;
    }
    return number;
}

void GameObject_Set_Custom_PropTag(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    Zozez::GameObject& gameObject = GameObjectSelf(self);
    const int32_t tag = TagNumberOf(value);
    if (tag != -1)
        gameObject.SetTag(static_cast<uint16_t>(tag));
}

ScriptingObjectPtr GameObject_CUSTOM_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    const int32_t tagNumber = TagNumberOf(tag);
    return ScriptingWrapperFor(FindActiveGameObjectWithTag(static_cast<uint32_t>(tagNumber)));
}

ScriptingArrayPtr GameObject_CUSTOM_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    const int32_t tagNumber = TagNumberOf(tag);
    // One buffer for every search, emptied (its storage kept) at the start of each.
    static std::vector<Zozez::GameObject*> found;
    found.clear();
    FindActiveGameObjectsWithTag(static_cast<uint32_t>(tagNumber), found);
    const MonoManager& manager = GetMonoManager();
    ScriptingClassPtr gameObjectClass =
        manager.FindScriptingClass(kEngineAssemblyFileName, "ZozezEngine", "GameObject");
    ScriptingArrayPtr result = scripting_array_new(gameObjectClass, static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        scripting_array_set_ref(result, static_cast<int32_t>(i), ScriptingWrapperFor(found[i]));
    return result;
}

void GameObject_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                          ScriptingObjectPtr value, int32_t /*options*/)
{
    SendMessageUpwards(GameObjectSelf(self), MessageName(methodName).c_str(), value);
}

void GameObject_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                   int32_t /*options*/)
{
    SendMessageToGameObject(GameObjectSelf(self), MessageName(methodName).c_str(), value);
}

void GameObject_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                        ScriptingObjectPtr value, int32_t /*options*/)
{
    BroadcastMessage(GameObjectSelf(self), MessageName(methodName).c_str(), value);
}

ScriptingObjectPtr GameObject_CUSTOM_AddComponent(ScriptingObjectPtr self, ScriptingStringPtr className)
{
    Zozez::GameObject& gameObject = GameObjectSelf(self);
    std::string error;
    Zozez::Component* component = AddComponentByName(gameObject, MonoStringToCpp(className).c_str(), &error);
    if (component == nullptr)
        LogAddComponentFailure(error, gameObject);
    return ScriptingWrapperFor(component);
}

// The managed object being constructed becomes the wrapper of the new game object.
void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectPtr mono, ScriptingStringPtr name)
{
    const std::string text = name != nullptr ? MonoStringToCpp(name) : std::string(kDefaultGameObjectName);
    Zozez::GameObject* gameObject = CreateGameObjectWithHideFlags(text.c_str(), true, 0, "Transform", nullptr);
    if (gameObject != nullptr)
        BindScriptingWrapper(mono, gameObject);
}

ScriptingObjectPtr GameObject_CUSTOM_Find(ScriptingStringPtr name)
{
    Transform* found = FindTransformByAbsolutePath(MonoStringToCpp(name));
    return found != nullptr ? ScriptingWrapperFor(found->GetGameObjectPtr()) : nullptr;
}
} // namespace

#include "bindings/engine/GameObjectCalls.inc"
