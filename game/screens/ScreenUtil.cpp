/*
 * Gathers the lookups, text steps and service calls that screens would otherwise repeat. The
 * object helpers test IsAlive and turn a missing object into null or no action, so callers can
 * chain them; FitOverRow is the exception and needs both of its objects. The text helpers work on
 * UTF-8 std::string, and the logging helpers build a managed parameter map before handing it on.
 */
#include "game/screens/ScreenUtil.h"

#include "game/cloud/DataCatalog.h"

#include "game/levels/LevelAnalytics.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/Localization.h"
#include "game/screens/PersistentScreen.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "managed/engine/Collider.h"
#include "platform/runtime/Class.h"

namespace ScreenUtil
{
std::string Translated(System::String* key)
{
    // A null key gives empty text on this path, so the lookup below sees a real key and an
    // existing table.
    if (!Localization::get_IsInstantiated() || key == nullptr)
        return key != nullptr ? Managed::ToUtf8(key) : std::string();
    LocalizedEntry* entry = Localization::get_Instance()->GetEntry(key, nullptr);
    // A key without an entry, or an entry without text, shows as the key itself.
    return entry != nullptr && entry->text != nullptr ? Managed::ToUtf8(entry->text) : Managed::ToUtf8(key);
}

std::string Wrapped(const std::string& text, size_t width)
{
    std::string out;
    size_t lineLength = 0;
    size_t start = 0;
    // Cuts at single spaces; a run of spaces yields empty words, which are skipped, so it shrinks
    // to one space or one break. With width 10, "one two three" first gives "one two" (7); adding
    // a space and "three" would make 13, so "three" starts a new line.
    while (start < text.size())
    {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!word.empty())
        {
            if (lineLength > 0 && lineLength + 1 + word.size() > width)
            {
                out += '\n';
                lineLength = 0;
            }
            else if (lineLength > 0)
            {
                out += ' ';
                ++lineLength;
            }
            out += word;
            lineLength += word.size();
        }
        // After the last word this lies beyond the text's size, which ends the loop.
        start = end + 1;
    }
    return out;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // The text to find must not be empty: it would match at each position and the loop would never
    // end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string Filled(std::string text, std::initializer_list<std::string> values)
{
    int n = 0;
    // One pass per value, in order: "{0}/{1}" with "3" and "5" becomes "3/5". A value that itself
    // holds "{1}" is filled by the next pass.
    for (const std::string& value : values)
        ReplaceAll(text, "{" + std::to_string(n++) + "}", value);
    return text;
}

int32_t StreamingInt(System::String* key)
{
    return StreamingAssetData::GetInt(key);
}

int32_t StreamingInt(const char* key)
{
    return StreamingInt(Managed::NewString(key));
}

MethodBinding* BindingOf(ZozezEngine::GameObject* button)
{
    if (!ZozezEngine::IsAlive(button))
        return nullptr;
    WidgetState* widget = button->GetComponent<WidgetState>();
    if (!ZozezEngine::IsAlive(widget))
        return nullptr;
    // Made on first request and kept on the widget, so later callers get the same binding.
    if (widget->action == nullptr)
        widget->action = MethodBinding::New();
    return widget->action;
}

ZozezEngine::Transform* Child(ZozezEngine::GameObject* parent, const char* name)
{
    if (!ZozezEngine::IsAlive(parent))
        return nullptr;
    ZozezEngine::Transform* child = parent->get_transform()->Find(Managed::NewString(name));
    return ZozezEngine::IsAlive(child) ? child : nullptr;
}

void SetActive(ZozezEngine::GameObject* object, bool active)
{
    if (ZozezEngine::IsAlive(object))
        object->SetActive(active);
}

void SetChildActive(ZozezEngine::GameObject* parent, const char* name, bool active)
{
    if (ZozezEngine::Transform* child = Child(parent, name))
        child->get_gameObject()->SetActive(active);
}

void FitOverRow(ZozezEngine::GameObject* widget, ZozezEngine::GameObject* firstButton, float cellWidth)
{
    // The parent is set first because the local position and scale below are relative to it. Two
    // cell widths to the right is the middle of five cells.
    ZozezEngine::Transform* transform = widget->get_transform();
    transform->set_parent(firstButton->get_transform());
    transform->set_localPosition(ZozezEngine::Vector3(2.0F * cellWidth, 0.0F, 1.0F));
    // Stays 0 when the button has neither a box nor a sphere collider.
    float colliderWidth = 0.0F;
    ZozezEngine::Component* collider = firstButton->get_collider();
    if (auto* box = Managed::As<ZozezEngine::BoxCollider>(collider); ZozezEngine::IsAlive(box))
        colliderWidth = box->get_size().x;
    else if (auto* disc = Managed::As<ZozezEngine::SphereCollider>(collider); ZozezEngine::IsAlive(disc))
        colliderWidth = 2.0F * disc->get_radius();
    ZozezEngine::Vector3 scale = transform->get_localScale();
    // With a collider 10 wide and cells of 5 this is 30 / 26.67, a factor of about 1.125. It
    // multiplies the present scale, so fitting the same widget again stretches it again.
    scale.x *= (colliderWidth + 4.0F * cellWidth) / (colliderWidth + 16.666666F);
    transform->set_localScale(scale);
}

void ForwardShowPermission(int32_t permission)
{
    PersistentScreen* persistent = PersistentScreen::get_Instance();
    if (ZozezEngine::IsAlive(persistent))
        persistent->ForwardState(permission);
}

void ShowFrontPanel()
{
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->ShowFrontPanel();
}

void LogEvent(const char* name, std::initializer_list<EventParameter> parameters)
{
    GameSettings* settings = GameSettings::get_IsInstantiated() ? GameSettings::get_Instance() : nullptr;
    // Tested before the map is built, so switched-off analytics costs no allocation.
    if (!ZozezEngine::IsAlive(settings) || !settings->get_AnalyticsEnabled() || !AnalyticsLogger::get_IsInstantiated())
        return;
    auto* values = AnalyticsLogger::ParameterMap::New();
    for (const EventParameter& parameter : parameters)
        values->set_Item(Managed::NewString(parameter.key),
                         parameter.value != nullptr ? parameter.value : Managed::EmptyString());
    AnalyticsLogger::get_Instance()->LogEvent(Managed::NewString(name), values);
}

// Unlike LogEvent, this looks at no settings switch or logger; the values go straight to
// LevelAnalytics.
void LogPurchase(std::initializer_list<EventParameter> parameters)
{
    auto* values = LevelAnalytics::Parameters::New();
    for (const EventParameter& parameter : parameters)
        values->set_Item(Managed::NewString(parameter.key),
                         parameter.value != nullptr ? parameter.value : Managed::EmptyString());
    LevelAnalytics::LogPurchase(values);
}
} // namespace ScreenUtil
