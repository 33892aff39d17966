#pragma once
// An offer dialog prefab for the event hub: a confirm panel with its "Title", "Text" and
// "Note" labels and its accept button, switched off. make creates a named game object the
// test owns.

#include "game/hud/ConfirmPanel.h"
#include "game/services/Services.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"

#include <functional>

inline ZozezEngine::GameObject* MakeOfferDialogPrefab(const std::function<ZozezEngine::GameObject*(const char*)>& make)
{
    ZozezEngine::GameObject* prefab = make("offer prefab");
    for (const char* label : {EventManager::kOfferTitleLabel, EventManager::kOfferTextLabel, EventManager::kOfferNoteLabel})
    {
        ZozezEngine::GameObject* child = make(label);
        child->AddComponent<ZozezEngine::TextMesh>();
        child->get_transform()->SetParent(prefab->get_transform(), false);
    }
    make(EventManager::kOfferAcceptButton)->get_transform()->SetParent(prefab->get_transform(), false);
    prefab->AddComponent<ConfirmPanel>();
    prefab->SetActive(false);
    return prefab;
}
