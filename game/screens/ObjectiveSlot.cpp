/*
 * Draws one objective: its icons, its time limit and its coin marks, plus a pulse that swaps the
 * slot to its alternate look. Show and ShowCoins work directly on the slot's children, found by
 * name. The pulse is a small state machine kept in growing, pulsing and pulseTimer: StartPulse
 * sets it going, and Update grows the slot, calls ShowAlternate and shrinks it back. Awake has to
 * run before that, because it finds the alternate look the swap needs. KindLook serves the
 * information text as well, choosing the table entry for an objective.
 */
#include "game/screens/ObjectiveSlot.h"

#include "game/screens/LevelObjectives.h"
#include "game/screens/TimeTexts.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Switches only the renderer, so the object stays active and its children and Update carry on
// while its own look is hidden. A missing object or renderer raises a null reference instead of
// being skipped.
void SlotShowRenderer(ZozezEngine::GameObject* object, bool shown)
{
    if (!ZozezEngine::IsAlive(object))
        Managed::RaiseNullReference("ObjectiveSlot: a look is missing");
    auto* renderer = static_cast<ZozezEngine::Renderer*>(object->get_renderer());
    if (!ZozezEngine::IsAlive(renderer))
        Managed::RaiseNullReference("ObjectiveSlot: a look has no renderer");
    renderer->set_enabled(shown);
}
} // namespace

void ObjectiveSlot::Awake()
{
    ZozezEngine::Transform* look = get_transform()->Find(Managed::NewString(kAlternateLookName));
    alternateLook = ZozezEngine::IsAlive(look) ? look->get_gameObject() : nullptr;
    // The alternate look is required: a slot without that child raises here.
    SlotShowRenderer(alternateLook, false);
    pulsing = false;
    growing = false;
}

void ObjectiveSlot::ShowAlternate()
{
    SlotShowRenderer(get_gameObject(), false);
    SlotShowRenderer(alternateLook, true);
}

// Growing is tested before pulsing in Update, so a call during the shrinking phase makes the slot
// grow again from its present size.
void ObjectiveSlot::StartPulse()
{
    growing = true;
    pulseTimer = kPulseSeconds;
}

// Scale changes by the frame's seconds on each axis, so a phase adds or removes about as much
// scale as it lasts in seconds, whatever the frame rate.
void ObjectiveSlot::Update()
{
    const float dt = ZozezEngine::Time::get_deltaTime();
    ZozezEngine::Transform* transform = get_transform();
    const ZozezEngine::Vector3 one(1.0F, 1.0F, 1.0F);
    if (growing)
    {
        if (!(pulseTimer > 0.0F))
        {
            // The frame that ends the growth only switches phase: it returns before the timer is
            // reduced, so shrinking begins with its full time.
            growing = false;
            pulsing = true;
            pulseTimer = kPulseSeconds;
            ShowAlternate();
            return;
        }
        transform->set_localScale(transform->get_localScale() + one * dt);
    }
    else if (pulsing)
    {
        if (!(pulseTimer > 0.0F))
        {
            pulsing = false;
            pulseTimer = 0.0F;
            return;
        }
        const ZozezEngine::Vector3 scale = transform->get_localScale();
        // A step that would take x below 1 is left out. With dt 0.016 a scale of 1.03 goes to
        // 1.014 and then stays, as the next step would give 0.998.
        if (scale.x - dt >= 1.0F)
            transform->set_localScale(scale - one * dt);
    }
    else
    {
        // An idle slot leaves its timer and scale untouched.
        return;
    }
    pulseTimer -= dt;
}

std::string ObjectiveSlot::LimitText(float seconds)
{
    // The limit as a time span: seconds to whole milliseconds, rounded half away from zero,
    // so 74.9996 s is 01:15 and 7.6 s (7.5999999 as a float) 00:07:60. The span's minutes and
    // its seconds to the hundredth (truncated, as the run timer cuts them) go through the
    // two-argument pattern, the seconds' decimal mark written as the timer's separator. An
    // hour or more keeps only its minutes within the hour.
    const double limit = static_cast<double>(seconds) * 1000.0;
    const auto millis = static_cast<int64_t>(limit + (limit >= 0.0 ? 0.5 : -0.5));
    // For 3725 s the 3725000 ms hold 62 minutes, which the remainder turns into 2.
    const auto minutes = static_cast<int32_t>((millis / 60000) % 60);
    // The integer division cuts the thousandths before the pattern can round them: 59999 ms
    // becomes 5999 and then 59.99, not 60.
    const double wholeSeconds = static_cast<double>((millis % 60000) / 10) / 100.0;
    char text[32];
    std::snprintf(text, sizeof text, kTimePattern, minutes, wholeSeconds);
    if (char* mark = std::strpbrk(text, ".,")) // the decimal mark of any locale
        *mark = TimeTexts::kSeparator[0];
    return text;
}

// Needs a non-null objective. Each call adds new icons to the children already under the slot, and
// the time label is written inside the icon loop, so a timed objective without icons leaves it as
// it was.
void ObjectiveSlot::Show(LevelChallenge* objective)
{
    LevelChallenge::IconList* icons = objective->get_Icons();
    auto* timed = Managed::As<TimedChallenge>(objective);
    for (int32_t i = 0; i < icons->get_Count(); ++i)
    {
        ObjectiveIcon* entry = icons->get_Item(i);
        auto* icon = static_cast<ZozezEngine::GameObject*>(ZozezEngine::Object::Instantiate(entry->prefab));
        // Parented before position and scale are set, so both count in the slot's own space.
        icon->get_transform()->set_parent(get_transform());
        icon->get_transform()->set_localPosition(entry->position);
        auto* renderer = static_cast<ZozezEngine::Renderer*>(icon->get_renderer());
        if (ZozezEngine::IsAlive(renderer))
        {
            ZozezEngine::Material* shared = renderer->get_sharedMaterial();
            // True only when the material's name begins with the prefix; an icon with no material
            // gets the ordinary icon material.
            const bool sharedIcon = ZozezEngine::IsAlive(shared) &&
                                    Managed::ToUtf8(shared->get_name()).rfind(kSharedIconPrefix, 0) == 0;
            ZozezEngine::Object* loaded = ZozezEngine::Resources::Load(
                Managed::NewString(sharedIcon ? kSharedIconMaterial : kIconMaterial),
                ZozezEngine::TypeOf<ZozezEngine::Material>());
            renderer->set_sharedMaterial(Managed::As<ZozezEngine::Material>(loaded));
        }
        icon->get_transform()->set_localScale(ZozezEngine::Vector3(entry->scale, entry->scale, 1.0F));
        if (timed == nullptr)
            continue;
        const std::string text = LimitText(timed->get_TimeLimit());
        // Looked up under the slot, not under the icon, so several icons of one objective write
        // the same label.
        ZozezEngine::Transform* time = get_transform()->Find(Managed::NewString(kTimeTextName));
        if (!ZozezEngine::IsAlive(time))
            continue;
        if (auto* label = time->get_gameObject()->GetComponent<ZozezEngine::TextMesh>(); ZozezEngine::IsAlive(label))
            label->set_text(Managed::NewString(text.c_str()));
        // The shadow is a child of the label and repeats its text; a label without one is fine.
        ZozezEngine::Transform* shadow = time->Find(Managed::NewString(kTimeShadowName));
        auto* shadowLabel = ZozezEngine::IsAlive(shadow) ? shadow->get_gameObject()->GetComponent<ZozezEngine::TextMesh>() : nullptr;
        if (ZozezEngine::IsAlive(shadowLabel))
            shadowLabel->set_text(Managed::NewString(text.c_str()));
    }
}

const LevelResultNames::ObjectiveLook* ObjectiveSlot::KindLook(LevelChallenge* objective)
{
    if (!ZozezEngine::IsAlive(objective))
        return nullptr;
    // The type outranks the kind field: a timed challenge gets the timed look whatever its kind
    // says.
    const int kind = Managed::As<TimedChallenge>(objective) != nullptr ? LevelResultNames::kTimedLook : objective->kind;
    for (const LevelResultNames::ObjectiveLook& look : LevelResultNames::kObjectiveLooks)
        if (look.kind == kind)
            return &look;
    // A kind without a table entry gives null, which ObjectiveInformation::TextFor turns into an
    // empty text.
    return nullptr;
}

// Marks are numbered from 1 and lit up to the amount: 2 lights the first two and switches off the
// rest, 0 switches off all, and an amount above kCoinMarks lights all. Hiding the group leaves its
// marks as they were.
void ObjectiveSlot::ShowCoins(bool shown, int32_t amount, bool detach)
{
    ZozezEngine::Transform* group = get_transform()->Find(Managed::NewString(kCoinGroupName));
    if (!ZozezEngine::IsAlive(group))
        return;
    group->get_gameObject()->SetActive(shown);
    if (shown)
    {
        for (int32_t n = 1; n <= kCoinMarks; ++n)
        {
            const std::string name = kCoinMarkPrefix + std::to_string(n);
            ZozezEngine::Transform* mark = group->Find(Managed::NewString(name.c_str()));
            if (ZozezEngine::IsAlive(mark))
                mark->get_gameObject()->SetActive(n <= amount);
        }
    }
    // Moves the group beside the slot, so that it no longer follows the slot's scale or active
    // state. A later call finds no group under the slot and returns early, so the marks must be
    // final by now.
    if (detach)
        group->set_parent(get_transform()->get_parent());
}
