// The result screen's texts: the level's name over the panel and each slot's objective text.
#include "game/screens/LevelResultScreen.h"

#include "game/flow/GameProgress.h"
#include "game/savedata/Localization.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/LevelResultNames.h"
#include "game/screens/LevelTimeDisplay.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// The checks below compare an objective's kind with these constants, so a renumbering stops the
// build here instead of giving a slot the wrong text.
static_assert(BuildChallenge::kKindPartCount == 3 && BuildChallenge::kKindPartTypeCount == 5 &&
                  BuildChallenge::kKindAllAttached == 6,
              "the result texts name the build objectives by these kinds");

using ScreenUtil::Translated;
using ScreenUtil::Filled;
using ScreenUtil::Wrapped;

// Does nothing when the child or its TextMesh is missing, so callers can pass labels that a given
// panel lacks.
void SetText(ZozezEngine::GameObject* owner, const char* child, const std::string& text)
{
    if (auto* mesh = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(owner, child))
        mesh->set_text(Managed::NewString(text.c_str()));
}

// The value an objective asks for: a time limit as its slot writes it, a part limit as its
// number.
std::string LimitOf(LevelChallenge* objective)
{
    // An empty result means no limit to show, and DescribeObjective then leaves out the brackets.
    // Any objective that passes neither type test ends there too.
    if (auto* timed = Managed::As<TimedChallenge>(objective))
        return ObjectiveSlot::LimitText(timed->get_TimeLimit());
    // A part limit counts only above zero: a limit of 3 gives "3", a limit of 0 gives nothing. The
    // all-attached kind gives no number even if its limit field is set.
    if (auto* build = Managed::As<BuildChallenge>(objective))
        if (build->kind != BuildChallenge::kKindAllAttached && build->limit > 0)
            return std::to_string(build->limit);
    return std::string();
}
} // namespace

void LevelResultScreen::ShowLevelTitle()
{
    const std::string title = Translated(LevelName());
    // Without a live panel the search starts at the screen's own object.
    ZozezEngine::GameObject* owner = ZozezEngine::IsAlive(panel) ? panel : get_gameObject();
    SetText(owner, LevelResultNames::kLevelTitle, title);
    // The shadow is a second label under the title label, so it has to get the same text or it
    // would keep the previous one.
    if (ZozezEngine::Transform* label = ScreenUtil::Child(owner, LevelResultNames::kLevelTitle))
        SetText(label->get_gameObject(), LevelResultNames::kShadow, title);
}

void LevelResultScreen::DescribeObjective(ObjectiveSlot* slot, LevelChallenge* objective, bool completion)
{
    if (slot == nullptr || !ZozezEngine::IsAlive(objective))
        return;
    ZozezEngine::GameObject* owner = slot->get_gameObject();
    // The completion slot skips the look, as its text does not depend on the objective's kind. A
    // null look on another slot leaves the text empty, and the last line then blanks the label.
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
    // Wrapping comes after the limit is added, so the bracketed part counts towards the line
    // length.
    SetText(owner, LevelResultNames::kObjectiveText, Wrapped(text, LevelResultNames::kObjectiveTextLine));
}

// The empty stars follow the earned flags and the slot marks follow the met flags, so the two can
// differ for one slot. Slot 0 is in use even without objectives; slots 1 and 2 belong to
// objectives 0 and 1. With one objective, slot 2 fails 1 < 1 and both its signs are hidden.
void LevelResultScreen::ShowRunMarks(const bool (&met)[3], const bool (&earned)[3])
{
    ObjectiveSlot* slots[3] = {slot1, slot2, slot3};
    ZozezEngine::GameObject* owner = ZozezEngine::IsAlive(panel) ? panel : get_gameObject();
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i + 1);
        ZozezEngine::Transform* empty = ScreenUtil::Child(owner, (LevelResultNames::kMissedStarPrefix + n).c_str());
        // A slot without an objective has no star to miss.
        const bool used = i == 0 || (objectives != nullptr && i - 1 < objectives->get_Count());
        if (empty != nullptr)
            empty->get_gameObject()->SetActive(used && !earned[i]);
        ZozezEngine::Transform* mark =
            slots[i] != nullptr ? ScreenUtil::Child(slots[i]->get_gameObject(), LevelResultNames::kMissedMark) : nullptr;
        if (mark != nullptr)
            mark->get_gameObject()->SetActive(used && !met[i]);
    }
}

// The time is added only for a timed level that has a stored best time; otherwise the text with
// the star count alone is used.
void LevelResultScreen::ShowBestRecord(bool timed)
{
    ZozezEngine::GameObject* owner = ZozezEngine::IsAlive(panel) ? panel : get_gameObject();
    ZozezEngine::Transform* label = ScreenUtil::Child(owner, LevelResultNames::kBestRecord);
    if (label == nullptr)
        return;
    System::String* name = LevelName();
    const std::string stars = std::to_string(GameProgress::GetNamedCount(name));
    std::string text;
    if (timed && GameProgress::HasBestTime(name))
        text = Filled(Translated(Managed::NewString(LevelResultNames::kBestStarsTimeKey)),
                      {stars, Managed::ToUtf8(LevelTimeDisplay::FormatTime(GameProgress::GetBestTime(name)))});
    else
        text = Filled(Translated(Managed::NewString(LevelResultNames::kBestStarsKey)), {stars});
    label->get_gameObject()->SetActive(true);
    SetText(owner, LevelResultNames::kBestRecord, text);
}
