/*
 * Fills a panel's text meshes from their keys and switches the panel's object on or off, raising
 * the matching notification after each switch.
 */
#include "game/screens/PanelWidget.h"

#include "game/savedata/Localization.h"

using ZozezEngine::IsAlive;

void PanelWidget::ApplyTexts()
{
    if (texts == nullptr || textKeys == nullptr)
        return;
    Localization* localization = Localization::get_Instance();
    // Unpaired extras are ignored: with 3 meshes and 2 keys, the third mesh keeps its text.
    const int32_t count = std::min(texts->Length(), textKeys->Length());
    for (int32_t i = 0; i < count; ++i)
    {
        ZozezEngine::TextMesh* text = texts->Data()[i];
        System::String* key = textKeys->Data()[i];
        if (!IsAlive(text) || key == nullptr)
            continue;
        LocalizedEntry* entry = IsAlive(localization) ? localization->GetEntry(key, nullptr) : nullptr;
        // A key without an entry is shown as it is.
        text->set_text(entry != nullptr && entry->text != nullptr ? entry->text : key);
    }
}

void PanelWidget::Show()
{
    ZozezEngine::GameObject* target = IsAlive(panelObject) ? panelObject : get_gameObject();
    target->SetActive(true);
    HudEvents::RaisePlain(shown);
}

void PanelWidget::Hide()
{
    ZozezEngine::GameObject* target = IsAlive(panelObject) ? panelObject : get_gameObject();
    target->SetActive(false);
    HudEvents::RaisePlain(closed);
}
