/*
 * Gives each objective an information object of its own and fills it when it is first shown. Bind
 * swaps the shared object for an inactive copy and stores the objective in it; the copy's Start
 * then builds the text with TextFor and has the objective slot create the icons. Start does
 * nothing without an objective, so the binding must come before the copy is activated.
 */
#include "game/screens/ObjectiveInformation.h"

#include "game/core/contraption/ContraptionPart.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/LevelResultNames.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <cstdio>

using ZozezEngine::IsAlive;

namespace
{
// A figure as players read it: whole numbers without a fraction.
std::string Figure(float value)
{
    // The tolerance matches the two decimals below: 12.996 is within 0.005 of 13 and gives "13"
    // where the pattern would give "13.00", while 12.5 gives "12.50".
    const float whole = std::round(value);
    if (std::fabs(value - whole) < 0.005F)
        return std::to_string(static_cast<long long>(whole));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}
} // namespace

void ObjectiveInformation::Bind(LevelChallenge* objective)
{
    if (!IsAlive(objective) || !IsAlive(objective->information))
        return;
    ObjectiveInformation* shared = objective->information->GetComponent<ObjectiveInformation>();
    // An objective set up again keeps the copy it already has.
    if (!IsAlive(shared) || shared->objective == objective)
        return;
    auto* copy = Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(objective->information));
    if (!IsAlive(copy))
        return;
    // Switched off at once, so that Start waits until the copy is shown, when its objective is
    // already set.
    copy->SetActive(false);
    copy->get_transform()->set_parent(objective->get_transform());
    copy->GetComponent<ObjectiveInformation>()->objective = objective;
    // From here on the objective points at its copy, which is how a second Bind recognises it; the
    // shared object stays unbound for the other objectives.
    objective->information = copy;
}

std::string ObjectiveInformation::TextFor(LevelChallenge* objective)
{
    const LevelResultNames::ObjectiveLook* look = ObjectiveSlot::KindLook(objective);
    if (look == nullptr)
        return std::string();
    const std::string text = ScreenUtil::Translated(Managed::NewString(look->informationKey));
    // The number of figures follows the type: a timed objective fills one place, a build objective
    // two (its limit, then the part's translated name), and other kinds return the text unfilled.
    if (auto* timed = Managed::As<TimedChallenge>(objective))
        return ScreenUtil::Filled(text, {Figure(timed->get_TimeLimit())});
    if (auto* build = Managed::As<BuildChallenge>(objective))
    {
        const std::string part = LevelResultNames::kPartNamePrefix +
                                 Managed::ToUtf8(ContraptionPart::PartTypeName(build->partType));
        return ScreenUtil::Filled(
            text, {std::to_string(build->limit), ScreenUtil::Translated(Managed::NewString(part.c_str()))});
    }
    return text;
}

void ObjectiveInformation::Start()
{
    if (!IsAlive(objective))
        return;
    // Without an assigned label the text goes to a TextMesh on this same object.
    ZozezEngine::TextMesh* label = IsAlive(text) ? text : GetComponent<ZozezEngine::TextMesh>();
    if (IsAlive(label))
        label->set_text(Managed::NewString(ScreenUtil::Wrapped(TextFor(objective), kLineWidth).c_str()));
    if (!IsAlive(iconSlot))
        return;
    iconSlot->Show(objective);
    if (!IsAlive(iconMaterial))
        return;
    ZozezEngine::Transform* icons = iconSlot->get_transform();
    // Must follow Show, which creates the icons as children of the slot and gives them materials
    // of its own. The loop covers each child, also those that were there before; a child without a
    // renderer or material is left alone.
    for (int32_t i = 0; i < icons->get_childCount(); ++i)
    {
        auto* renderer = static_cast<ZozezEngine::Renderer*>(icons->GetChild(i)->get_gameObject()->get_renderer());
        if (IsAlive(renderer) && IsAlive(renderer->get_sharedMaterial()))
            renderer->set_sharedMaterial(iconMaterial);
    }
}

