#pragma once
// Small helpers the screens share: a button's method binding, children by fixed name, and
// a widget fitted over a row of level buttons. Main thread only.

#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <cstddef>
#include <initializer_list>
#include <string>

class MethodBinding;

namespace ScreenUtil
{
// The remote configuration's section of prices (ConfigData).
inline constexpr const char* kPriceSection = "Prices";

// The remote data's integer under the key (StreamingAssetData.GetInt, the data catalog's
// entry value): -1 without the entry, before the data arrived, or without a catalog.
int32_t StreamingInt(const char* key);
int32_t StreamingInt(System::String* key);

// The key's text in the current language; the key itself without a text table.
std::string Translated(System::String* key);
// Every occurrence of what in the text replaced by with (a with holding what is not searched again).
void ReplaceAll(std::string& text, const std::string& what, const std::string& with);
// The text with each "{n}" replaced by the nth value.
std::string Filled(std::string text, std::initializer_list<std::string> values);
// Words on lines of at most width characters (a longer word stands on a line of its own).
std::string Wrapped(const std::string& text, size_t width);
// The action binding of the object's widget, or null.
MethodBinding* BindingOf(ZozezEngine::GameObject* button);
// The direct child of that name, or null.
ZozezEngine::Transform* Child(ZozezEngine::GameObject* parent, const char* name);
// Activates or deactivates the object; nothing when it is missing.
void SetActive(ZozezEngine::GameObject* object, bool active);
void SetChildActive(ZozezEngine::GameObject* parent, const char* name, bool active);
// The component of the named child, or null.
template <class T> T* ChildComponent(ZozezEngine::GameObject* parent, const char* name)
{
    ZozezEngine::Transform* child = Child(parent, name);
    if (child == nullptr)
        return nullptr;
    T* component = child->get_gameObject()->GetComponent<T>();
    return ZozezEngine::IsAlive(component) ? component : nullptr;
}
// The given component when alive, else the scene's first live one of the class, or null.
template <class T> T* FindInScene(T* given = nullptr)
{
    if (ZozezEngine::IsAlive(given))
        return given;
    return Managed::As<T>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<T>()));
}
// Puts the widget under the row's first button, centred over its five cells and stretched
// along x to span them.
void FitOverRow(ZozezEngine::GameObject* widget, ZozezEngine::GameObject* firstButton, float cellWidth);
// Tells the scene-persistent screen whether the bare screen shows (1) or a layer covers it
// (0), so its news panel shows only over the bare screen; nothing without one.
void ForwardShowPermission(int32_t permission);
// The event hub's front panel; nothing without a hub.
void ShowFrontPanel();
// An analytics event with text parameters (a null value is sent empty); nothing while the
// settings' analytics switch is off or without a logger.
struct EventParameter
{
    const char* key;
    System::String* value;
};
void LogEvent(const char* name, std::initializer_list<EventParameter> parameters);
// The screens' purchases for currency, sent as the level analytics' purchase event with text
// parameters (a null value is sent empty), and the event's keys.
void LogPurchase(std::initializer_list<EventParameter> parameters);
inline constexpr const char* kPurchaseItemKey = "item";
inline constexpr const char* kPurchasePriceKey = "price";
inline constexpr const char* kPurchaseSourceKey = "source";
inline constexpr const char* kPurchasePlacementKey = "placement";
inline constexpr const char* kPurchaseSceneKey = "scene";
inline constexpr const char* kPurchaseAmountKey = "amount";
inline constexpr const char* kPurchaseBlockKey = "block";
inline constexpr const char* kPurchaseGroupKey = "group";
// A delegate of class D on the target's method of that name and argument count; null when
// the target has no such method.
template <class D> D* MethodDelegate(System::Object* target, const char* method, int arguments)
{
    const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(target), method, arguments, 0);
    return found != nullptr ? static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target, found)) : nullptr;
}
} // namespace ScreenUtil
