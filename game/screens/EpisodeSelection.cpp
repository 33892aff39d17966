#include "game/screens/EpisodeSelection.h"

#include "game/core/GameData.h"
#include "game/flow/FlowNames.h"
#include "game/flow/GameFlow.h"
#include "game/hud/HudDelegates.h"
#include "game/hud/SharedEvents.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/SettingsStore.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
IntCodeHandler* GroupKeyHandler(EpisodeSelection* screen)
{
    return HudEvents::Make<IntCodeHandler>(screen, "OnKey");
}

GameData::GroupList* GroupsOfGame()
{
    GameFlow* flow = GameFlow::get_Instance();
    if (!ZozezEngine::IsAlive(flow) || flow->get_GameData() == nullptr)
        return nullptr;
    return flow->get_GameData()->groups;
}
} // namespace

void EpisodeSelection::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    spacing = 4.0F;
    focusedGroup = -1;
}

void EpisodeSelection::Awake()
{
    current = this;
}

void EpisodeSelection::Start()
{
    ZozezEngine::GameObject* rowObject = ZozezEngine::GameObject::New("Groups");
    row = rowObject->get_transform();
    row->SetParent(get_transform(), false);
    GameData::GroupList* groups = GroupsOfGame();
    for (int32_t i = 0; groups != nullptr && ZozezEngine::IsAlive(buttonPrefab) && i < groups->get_Count(); ++i)
    {
        LevelGroup* group = groups->Get(i);
        if (group == nullptr)
            continue;
        ZozezEngine::GameObject* button = ZozezEngine::Object::Instantiate(buttonPrefab);
        button->set_name(Managed::NewString((std::string(kButtonName) + std::to_string(i)).c_str()));
        ZozezEngine::Transform* transform = button->get_transform();
        transform->SetParent(row, false);
        transform->set_localPosition(ZozezEngine::Vector3(spacing * static_cast<float>(i), 0.0F, 0.0F));
        ZozezEngine::Transform* label = transform->Find(Managed::NewString(kLabelChild));
        if (ZozezEngine::IsAlive(label))
        {
            auto* text = label->get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
            System::String* shown = group->title != nullptr && Managed::GetStringLength(group->title) > 0 ? group->title
                                                                                                       : group->name;
            if (ZozezEngine::IsAlive(text))
                text->set_text(shown);
        }
        auto* widget = button->GetComponent<WidgetState>();
        if (ZozezEngine::IsAlive(widget) && widget->get_Action() != nullptr)
            widget->get_Action()->Set(this, Managed::NewString(kOpenMethod), group->name);
        button->SetActive(true);
    }
    System::String* key = Managed::NewString(FlowNames::kOpenGroupSelectionKey);
    const bool asked = SettingsStore::GetBool(key, false);
    if (asked)
        SettingsStore::SetBool(key, false);
    if (asked || openRequested)
        Open();
    else
        Focus(-1);
}

void EpisodeSelection::OnEnable()
{
    SharedEvents::add_First(GroupKeyHandler(this));
}

void EpisodeSelection::OnDisable()
{
    SharedEvents::remove_First(GroupKeyHandler(this));
    if (current == this)
        current = nullptr;
}

void EpisodeSelection::OpenGroup(System::String* groupName)
{
    if (groupName == nullptr || Managed::GetStringLength(groupName) == 0)
        return;
    GameFlow::LoadNamedScene(groupName, 1);
}

void EpisodeSelection::OnKey(int32_t code)
{
    if (code == kBackKey)
        GameFlow::LoadSceneOfState1(1);
}

int32_t EpisodeSelection::get_ButtonCount()
{
    return ZozezEngine::IsAlive(row) ? row->get_childCount() : 0;
}

void EpisodeSelection::Focus(int32_t groupIndex)
{
    if (!ZozezEngine::IsAlive(row))
        return;
    const int32_t count = row->get_childCount();
    focusedGroup = groupIndex >= 0 && groupIndex < count ? groupIndex : -1;
    const int32_t centred = focusedGroup >= 0 ? focusedGroup : 0;
    row->set_localPosition(ZozezEngine::Vector3(-spacing * static_cast<float>(centred), 0.0F, 0.0F));
    for (int32_t i = 0; i < count; ++i)
    {
        const float scale = i == focusedGroup ? kFocusScale : 1.0F;
        row->GetChild(i)->set_localScale(ZozezEngine::Vector3(scale, scale, scale));
    }
}

void EpisodeSelection::Open()
{
    if (!ZozezEngine::IsAlive(current))
        return;
    if (!ZozezEngine::IsAlive(current->row))
    {
        // The flow may ask before the screen has started: it opens so at its start.
        current->openRequested = true;
        return;
    }
    GameFlow* flow = GameFlow::get_Instance();
    current->Focus(ZozezEngine::IsAlive(flow) ? flow->get_CurrentGroupIndex() : -1);
}
