/*
 * Writes progress figures into text meshes. The first two labels share Compose, which goes through
 * the managed formatter; FormattedLocalizedLabel also keeps its format, key and values, so that
 * Refresh can build the text again later. RisingCountBadge reads its tally once in Start and hands
 * over to the Animate coroutine, which moves and fades it frame by frame and finally switches its
 * object off.
 */
#include "game/screens/ProgressLabels.h"

#include "game/flow/GameProgress.h"
#include "game/levels/SecretBoxes.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/savedata/Localization.h"
#include "game/savedata/LocalizedText.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/Color.h"
#include "managed/engine/Time.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::Vector3;

void TotalResultLabel::Start()
{
    if (!ZozezEngine::IsAlive(label))
        label = get_gameObject()->GetComponentInChildren<ZozezEngine::TextMesh>();
    if (!ZozezEngine::IsAlive(label))
        return;
    // Shows 0 when the progress is not ready. The sum is taken once, in Start, and does not follow
    // later changes.
    const int32_t total = GameProgress::get_IsReady() ? GameProgress::SumLevelValues() : 0;
    label->set_text(Managed::NewString(FormattedLocalizedLabel::Compose(kFormat, std::to_string(total), "").c_str()));
}

void FormattedLocalizedLabel::Ctor()
{
    // The values array gets no default here; while it is null, Refresh returns without touching
    // the label.
    ZozezEngine::MonoBehaviour::Ctor();
    textKey = Managed::EmptyString();
    format = Managed::EmptyString();
}

void FormattedLocalizedLabel::Awake()
{
    label = get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
}

std::string FormattedLocalizedLabel::Compose(const std::string& pattern, const std::string& value, const std::string& text)
{
    // Both arguments are passed whether or not the pattern uses them. Pattern "{1}: {0}" with
    // value "12" and text "Stars" gives "Stars: 12"; "{0}" alone ignores the text.
    System::ObjectArray* args = System::ObjectArray::New(2);
    (*args)[0] = Managed::NewString(value.c_str());
    (*args)[1] = Managed::NewString(text.c_str());
    return Managed::ToUtf8(Managed::FormatString(Managed::NewString(pattern.c_str()), args));
}

void FormattedLocalizedLabel::SetText(System::String* newFormat, System::String* newKey,
                                      Managed::Array<System::String*>* newValues)
{
    // Without a live label nothing is stored either, so a call made too early is lost rather than
    // applied by a later Refresh.
    if (!ZozezEngine::IsAlive(label))
        return;
    format = newFormat;
    textKey = newKey;
    values = newValues;
    Refresh();
}

void FormattedLocalizedLabel::Refresh()
{
    if (!ZozezEngine::IsAlive(label) || values == nullptr || values->m_Length == 0)
        return;
    localizer = get_gameObject()->GetComponent<LocalizedText>();
    if (!ZozezEngine::IsAlive(localizer))
        localizer = get_gameObject()->GetComponentInChildren<LocalizedText>();
    if (ZozezEngine::IsAlive(localizer))
        localizer->set_enabled(false);
    // The entry comes from the localisation singleton; without one the refresh raises.
    Localization* localization = Localization::get_Instance();
    if (!ZozezEngine::IsAlive(localization))
        Managed::RaiseNullReference("FormattedLocalizedLabel: no Localization");
    LocalizedEntry* entry = localization->GetEntry(textKey, nullptr);
    // A missing entry or entry text leaves {1} empty instead of raising.
    const std::string text = entry != nullptr && entry->text != nullptr ? Managed::ToUtf8(entry->text) : std::string();
    // Only the first value is shown; further ones are ignored, and a null one counts as empty.
    const std::string value = (*values)[0] != nullptr ? Managed::ToUtf8((*values)[0]) : std::string();
    const std::string pattern = format != nullptr ? Managed::ToUtf8(format) : std::string();
    label->set_text(Managed::NewString(Compose(pattern, value, text).c_str()));
}

void RisingCountBadge::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    total = 45;
}

std::string RisingCountBadge::CountText(int32_t n, int32_t all)
{
    // Only the found count is padded: 3 of 8 gives "03/8", 12 of 45 gives "12/45".
    return (n < 10 ? "0" : "") + std::to_string(n) + "/" + std::to_string(all);
}

void RisingCountBadge::SetAlpha(float alpha)
{
    if (ZozezEngine::IsAlive(panelMaterial))
        panelMaterial->SetColor(Managed::NewString(kColorProperty), ZozezEngine::Color(1.0F, 1.0F, 1.0F, alpha));
}

void RisingCountBadge::Start()
{
    panel = ScreenUtil::Child(get_gameObject(), kPanelChild);
    // Starts 17 units below the object's origin; this also sets the panel's local x and z to 0.
    if (panel != nullptr)
        panel->set_localPosition(-Vector3::get_up() * kStart);
    if (auto* look = ScreenUtil::ChildComponent<ZozezEngine::Renderer>(get_gameObject(), kLookChild))
        panelMaterial = look->get_material();
    // The secret boxes' tallies: kind 0 the bonus boxes, kind 1 the effect boxes.
    const int32_t found = kind == 0 ? SpecialBoxA::GetStoredCount() : kind == 1 ? SpecialBoxB::GetStoredCount() : 0;
    if (auto* label = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(get_gameObject(), kLabelChild))
        label->set_text(Managed::NewString(CountText(found, total).c_str()));
    // Comes last because the coroutine runs up to its first yield at once and already uses the
    // panel and the material.
    StartCoroutine(Animate());
}

Managed::Enumerator RisingCountBadge::Animate()
{
    float alpha = 0.0F;
    // Fades in over about a quarter of a second. Nothing clamps alpha: at 0.02 s a frame it grows
    // by 0.08 and ends at 1.04 after 13 frames.
    while (alpha < 1.0F)
    {
        alpha += 4.0F * ZozezEngine::Time::get_deltaTime();
        SetAlpha(alpha);
        co_yield ZozezEngine::WaitForEndOfFrame::New();
    }
    // Without a panel the animation ends here, with no fade-out, and the object stays active.
    if (panel == nullptr || !ZozezEngine::IsAlive(panel))
        co_return;
    // Each frame takes off a share of the remaining distance, so the panel slows down as it nears
    // 0: at 0.02 s a frame, -17 goes to -15.64. It would only creep towards 0, hence the stop at
    // -0.01. A frame longer than 0.25 s carries it past 0, which also ends the loop.
    while (panel->get_localPosition().y < -0.01F)
    {
        const float y = panel->get_localPosition().y;
        panel->set_localPosition(panel->get_localPosition() - Vector3::get_up() * (y * 4.0F * ZozezEngine::Time::get_deltaTime()));
        co_yield ZozezEngine::WaitForEndOfFrame::New();
    }
    // The rise below grows in proportion to y, so it needs a start above 0; from exactly 0 it
    // would never move and the loop would not end. From 0.05 it speeds up to 17 in about half a
    // second.
    panel->set_localPosition(Vector3::get_up() * 0.05F);
    while (panel->get_localPosition().y < kStart)
    {
        const float y = panel->get_localPosition().y;
        panel->set_localPosition(panel->get_localPosition() + Vector3::get_up() * (y * 12.0F * ZozezEngine::Time::get_deltaTime()));
        co_yield ZozezEngine::WaitForEndOfFrame::New();
    }
    while (alpha > 0.0F)
    {
        alpha -= 4.0F * ZozezEngine::Time::get_deltaTime();
        SetAlpha(alpha);
        co_yield ZozezEngine::WaitForEndOfFrame::New();
    }
    // Deactivating the object also stops its coroutines, so this has to be the last step.
    get_gameObject()->SetActive(false);
}
