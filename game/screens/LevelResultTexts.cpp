// The result screen's texts: the level's name over the panel and each slot's objective text.
#include "game/screens/LevelResultScreen.h"

#include "game/savedata/Localization.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/LevelResultNames.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
static_assert(BuildChallenge::kKindPartCount == 3 && BuildChallenge::kKindPartTypeCount == 5 &&
                  BuildChallenge::kKindAllAttached == 6,
              "the result texts name the build objectives by these kinds");

// The key's text in the current language; the key itself without a table.
std::string Translated(System::String* key)
{
    if (!Localization::get_IsInstantiated() || key == nullptr)
        return key != nullptr ? Managed::ToUtf8(key) : std::string();
    LocalizedEntry* entry = Localization::get_Instance()->GetEntry(key, nullptr);
    return entry != nullptr && entry->text != nullptr ? Managed::ToUtf8(entry->text) : Managed::ToUtf8(key);
}

// Words on lines of at most width characters (a longer word stands on a line of its own).
std::string Wrapped(const std::string& text, size_t width)
{
    std::string out;
    size_t lineLength = 0;
    size_t start = 0;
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
        start = end + 1;
    }
    return out;
}

void SetText(ZozezEngine::GameObject* owner, const char* child, const std::string& text)
{
    if (auto* mesh = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(owner, child))
        mesh->set_text(Managed::NewString(text.c_str()));
}

// The value an objective asks for: a time limit as m:ss, a part limit as its number.
std::string LimitOf(LevelChallenge* objective)
{
    if (auto* timed = Managed::As<TimedChallenge>(objective))
    {
        const int seconds = int(timed->get_TimeLimit());
        const std::string s = std::to_string(seconds % 60);
        return std::to_string(seconds / 60) + ":" + (s.size() < 2 ? "0" + s : s);
    }
    if (auto* build = Managed::As<BuildChallenge>(objective))
        if (build->kind != BuildChallenge::kKindAllAttached && build->limit > 0)
            return std::to_string(build->limit);
    return std::string();
}
} // namespace

void LevelResultScreen::ShowLevelTitle()
{
    const std::string title = Translated(LevelName());
    ZozezEngine::GameObject* owner = ZozezEngine::IsAlive(panel) ? panel : get_gameObject();
    SetText(owner, LevelResultNames::kLevelTitle, title);
    if (ZozezEngine::Transform* label = ScreenUtil::Child(owner, LevelResultNames::kLevelTitle))
        SetText(label->get_gameObject(), LevelResultNames::kShadow, title);
}

void LevelResultScreen::DescribeObjective(ObjectiveSlot* slot, LevelChallenge* objective, bool completion)
{
    if (slot == nullptr || !ZozezEngine::IsAlive(objective))
        return;
    ZozezEngine::GameObject* owner = slot->get_gameObject();
    const LevelResultNames::ObjectiveLook* look = completion ? nullptr : ObjectiveSlot::KindLook(objective);
    std::string text;
    if (completion)
        text = Translated(Managed::NewString(LevelResultNames::kCompletionTextKey));
    else if (look != nullptr)
    {
        text = Translated(Managed::NewString(look->textKey));
        const std::string limit = LimitOf(objective);
        if (!limit.empty())
            text += " (" + limit + ")";
    }
    SetText(owner, LevelResultNames::kObjectiveText, Wrapped(text, LevelResultNames::kObjectiveTextLine));
    // An objective with icons of its own shows those; the others the icon of their kind.
    slot->ShowKindIcon(completion ? nullptr : objective);
}
