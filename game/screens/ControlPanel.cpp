/*
 * Keeps a row of buttons in step with the running contraption. Each Update collects the
 * contraption's controls as sorted integer codes and compares them with the shown list, and the
 * buttons are remade only when the two differ. The codes tie the steps together: CollectControls
 * packs category and facing into one number, Rebuild unpacks it into a ControlButton, and a
 * released press hands the pair to the level manager.
 */
#include "game/screens/ControlPanel.h"

#include "game/buildmode/BuildModeUi.h"
#include "game/core/GameData.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/core/parts/LinkParts.h"
#include "game/levels/LevelManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;

void ControlButton::OnInputEvent(int32_t kind, ZozezEngine::Vector3)
{
    // Other input kinds are ignored, so holding a button down does not activate the control
    // repeatedly.
    if (kind == InputEventKind::kReleased)
        Activate();
}

void ControlButton::Activate()
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (IsAlive(level))
        level->ActivateControl(category, facing);
}

void ControlPanel::Ctor()
{
    spacing = 2.5F;
    iconScale = 1.0F;
    shown = IntList::New();
    buttons = ObjectList::New();
    GameBehaviour::Ctor();
}

void ControlPanel::OnEnable()
{
    Show();
}

void ControlPanel::OnDisable()
{
    ClearButtons();
    // The shown list must be emptied together with the buttons: if it stayed filled, the next
    // Refresh would find the same controls and leave the row empty.
    shown->Clear();
}

void ControlPanel::Update()
{
    Refresh();
}

void ControlPanel::Show()
{
    if (!get_gameObject()->get_activeSelf())
        get_gameObject()->SetActive(true);
    // OnEnable comes through here too; when the controls are unchanged, a repeated call costs only
    // the collecting and comparing.
    Refresh();
}

void ControlPanel::Hide()
{
    if (get_gameObject()->get_activeSelf())
        get_gameObject()->SetActive(false);
}

ControlPanel::IntList* ControlPanel::CollectControls(Contraption* contraption)
{
    IntList* controls = IntList::New();
    if (!IsAlive(contraption) || contraption->get_Parts() == nullptr)
        return controls;
    auto add = [controls](int32_t control)
    {
        // Several parts of one category and facing share a single control, so a repeated code is
        // dropped.
        if (!controls->Contains(control))
            controls->Add(control);
    };
    // The engine control has the one code 16 * 8 + 0 = 128, whatever way the powered devices face.
    if (contraption->CountPoweredControls() > 0)
        add(kEngineCategory * kFacings);
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        if (!IsAlive(part))
            continue;
        const int32_t category = PartControls::PartControlCategory(part->partType);
        // A switch counts as powered, but the engine control's power toggle never flips it:
        // it keeps a control of its own.
        const bool flipped = Managed::As<SwitchPart>(part) != nullptr;
        // Counters are kept under the part's own type or under its counter type.
        for (int32_t type : {part->partType, ContraptionPart::CounterType(part->partType)})
            for (int32_t facing = 0; facing < kFacings; ++facing)
                if (contraption->HasAttachCount(type, facing) || contraption->HasUnpoweredCount(type, facing) ||
                    (flipped && contraption->HasPoweredCount(type, facing)))
                    add(category * kFacings + facing);
    }
    // Refresh compares index by index, so without the sort a mere change in part order would
    // remake the row.
    std::sort(controls->begin(), controls->end());
    return controls;
}

void ControlPanel::Refresh()
{
    LevelManager* level = get_LevelManager();
    // Without a live level the list is empty, which clears the row.
    IntList* controls = CollectControls(IsAlive(level) ? level->get_ContraptionRunning() : nullptr);
    // Comparing the counts first also keeps Get(i) on the shown list within its range.
    bool same = controls->Count() == shown->Count();
    for (int32_t i = 0; same && i < controls->Count(); ++i)
        same = controls->Get(i) == shown->Get(i);
    if (!same)
        Rebuild(controls);
}

void ControlPanel::ClearButtons()
{
    for (GameObject* button : *buttons)
        if (IsAlive(button))
            ZozezEngine::Object::Destroy(button);
    buttons->Clear();
}

// The prefab a control's icon shows: the part of the category's own type, else one of a type
// counted under it (a spring link is placed as type 11 and runs as type 9).
GameObject* ControlPanel::IconPart(GameData* data, int32_t category)
{
    if (GameObject* own = data->GetPart(category); IsAlive(own))
        return own;
    // Types are tried in ascending order, so the lowest one with a live prefab supplies the icon.
    for (int32_t type = 0; type < ContraptionPart::kTypeCount; ++type)
        if (type != category && ContraptionPart::CounterType(type) == category)
            if (GameObject* counted = data->GetPart(type); IsAlive(counted))
                return counted;
    return nullptr;
}

void ControlPanel::Rebuild(IntList* controls)
{
    ClearButtons();
    // The list is kept, not copied; CollectControls makes a new one per call, so a later Refresh
    // does not alter it.
    shown = controls;
    GameData* data = get_GameData();
    const int32_t count = controls->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        // Undoes the packing: code 75 is category 9 (75 / 8) and facing 3 (75 % 8).
        const int32_t category = controls->Get(i) / kFacings;
        const int32_t facing = controls->Get(i) % kFacings;
        GameObject* button = IsAlive(buttonPrefab) ? Managed::As<GameObject>(ZozezEngine::Object::Instantiate(buttonPrefab))
                                                   : GameObject::New(nullptr);
        button->set_name(Managed::NewString(("Control " + std::to_string(category) + "/" + std::to_string(facing)).c_str()));
        ZozezEngine::Transform* placed = button->get_transform();
        // Read before parenting and written back afterwards, so the button keeps its own local
        // scale whatever the change of parent does to it.
        const ZozezEngine::Vector3 scale = placed->get_localScale();
        placed->set_parent(get_transform());
        // With a spacing of 2.5 the third button (i = 2) sits at x = -5.
        placed->set_localPosition(ZozezEngine::Vector3(-spacing * static_cast<float>(i), 0.0F, 0.0F));
        placed->set_localScale(scale);
        button->SetActive(true);
        auto* control = button->GetComponent<ControlButton>();
        if (!IsAlive(control))
            control = button->AddComponent<ControlButton>();
        control->category = category;
        control->facing = facing;
        GameObject* prefab = IsAlive(data) ? IconPart(data, category) : nullptr;
        if (IsAlive(prefab))
        {
            GameObject* icon = BuildModeUi::MakePartIcon(prefab);
            {
                ZozezEngine::Transform* iconTransform = icon->get_transform();
                iconTransform->set_parent(placed);
                // The small depth offset keeps the icon out of the button's own plane.
                iconTransform->set_localPosition(ZozezEngine::Vector3(0.0F, 0.0F, -0.1F));
                iconTransform->set_localScale(ZozezEngine::Vector3(iconScale, iconScale, iconScale));
                icon->set_layer(button->get_layer());
            }
        }
        buttons->Add(button);
    }
}
