#include "game/screens/EpisodeSelection.h"

#include "game/core/GameData.h"
#include "game/flow/FlowNames.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/HudDelegates.h"
#include "game/hud/SharedEvents.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/LocalizedText.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <limits>
#include <string>

namespace
{
IntCodeHandler* GroupKeyHandler(EpisodeSelection* screen)
{
    return HudEvents::Make<IntCodeHandler>(screen, "OnKey");
}

ZozezEngine::Transform* ChildNamed(ZozezEngine::Transform* parent, const char* name)
{
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    return ZozezEngine::IsAlive(child) ? child : nullptr;
}

// The lock, or the stars earned against the group's most.
void ShowGroupState(ZozezEngine::Transform* button, LevelSet* group, bool open)
{
    if (ZozezEngine::Transform* lock = ChildNamed(button, EpisodeSelection::kLockChild))
        lock->get_gameObject()->SetActive(!open);
    ZozezEngine::Transform* progress = ChildNamed(button, EpisodeSelection::kProgressChild);
    if (progress == nullptr)
        return;
    progress->get_gameObject()->SetActive(open);
    const int32_t most = group->levels != nullptr ? EpisodeSelection::kStarsPerLevel * group->levels->get_Count() : 0;
    const std::string count =
        std::to_string(EpisodeSelection::GroupStars(group)) + EpisodeSelection::kCountSeparator + std::to_string(most);
    ZozezEngine::Transform* label = ChildNamed(progress, EpisodeSelection::kCountChild);
    // The count and its shadow.
    for (ZozezEngine::Transform* shown :
         {label, label != nullptr ? ChildNamed(label, EpisodeSelection::kShadowChild) : nullptr})
        if (shown != nullptr)
            if (auto* text = shown->get_gameObject()->GetComponent<ZozezEngine::TextMesh>(); ZozezEngine::IsAlive(text))
                text->set_text(Managed::NewString(count.c_str()));
}

GameData::GroupList* GroupsOfGame()
{
    GameFlow* flow = GameFlow::get_Instance();
    if (!ZozezEngine::IsAlive(flow) || flow->get_GameData() == nullptr)
        return nullptr;
    return flow->get_GameData()->groups;
}

// The row's shift along x: none while `count` buttons `spacing` apart fit within `halfView`
// either side of the centre, else the focused button (the first for -1) moved to the middle as
// far as the row's ends stay at the view's edges.
float RowShift(int32_t count, float spacing, int32_t focused, float halfView)
{
    const float half = 0.5F * spacing * static_cast<float>(count - 1);
    // A row that fits the view stays centred; a wider one brings the focused button to the
    // middle, its ends kept at the view's edges (half a spacing in).
    if (count <= 0 || !(spacing * static_cast<float>(count) > 2.0F * halfView))
        return 0.0F;
    const float centred = half - spacing * static_cast<float>(focused >= 0 ? focused : 0);
    const float reach = half - (halfView - 0.5F * spacing);
    return std::clamp(centred, -reach, reach);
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
        LevelSet* group = groups->Get(i);
        if (group == nullptr)
            continue;
        ZozezEngine::GameObject* button = ZozezEngine::Object::Instantiate(buttonPrefab);
        button->set_name(Managed::NewString((std::string(kButtonName) + std::to_string(i)).c_str()));
        ZozezEngine::Transform* transform = button->get_transform();
        transform->SetParent(row, false);
        ZozezEngine::Transform* label = transform->Find(Managed::NewString(kLabelChild));
        if (ZozezEngine::IsAlive(label))
        {
            auto* text = label->get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
            System::String* shown =
                group->title != nullptr && Managed::GetStringLength(group->title) > 0 ? group->title : group->name;
            if (ZozezEngine::IsAlive(text))
            {
                text->set_text(shown);
                if (auto* localized = label->get_gameObject()->GetComponent<LocalizedText>();
                    ZozezEngine::IsAlive(localized))
                    localized->Localize(nullptr);
            }
        }
        const bool open = IsGroupOpen(i, group);
        ShowGroupState(transform, group, open);
        auto* widget = button->GetComponent<WidgetState>();
        if (ZozezEngine::IsAlive(widget) && widget->get_Action() != nullptr)
        {
            if (open)
                widget->get_Action()->Set(this, Managed::NewString(kOpenMethod), group->name);
            else
                widget->get_Action()->Set(this, Managed::NewString(kLockedMethod), group->name);
        }
        button->SetActive(true);
    }
    System::String* key = Managed::NewString(FlowNames::kOpenGroupSelectionKey);
    const bool asked = SettingsStore::GetBool(key, false);
    if (asked)
        SettingsStore::SetBool(key, false);
    Focus(-1);
    if (asked || openRequested)
        Open();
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

void EpisodeSelection::OnLockedGroup(System::String* groupName)
{
    ZozezEngine::Transform* hint = ChildNamed(get_transform(), kLockedHintChild);
    GameData::GroupList* groups = GroupsOfGame();
    if (hint == nullptr || groups == nullptr)
        return;
    int32_t index = -1;
    for (int32_t i = 0; i < groups->get_Count(); ++i)
        if (LevelSet* group = groups->Get(i); group != nullptr && Managed::StringEquals(group->name, groupName))
            index = i;
    if (index <= 0)
        return;
    const auto title = [](LevelSet* group)
    {
        System::String* shown =
            group->title != nullptr && Managed::GetStringLength(group->title) > 0 ? group->title : group->name;
        return ScreenUtil::Translated(shown);
    };
    LevelSet* before = groups->Get(index - 1);
    const std::string text =
        ScreenUtil::Filled(ScreenUtil::Translated(Managed::NewString(kLockedHintKey)),
                           {before != nullptr ? title(before) : std::string(), title(groups->Get(index))});
    if (auto* mesh = hint->get_gameObject()->GetComponent<ZozezEngine::TextMesh>(); ZozezEngine::IsAlive(mesh))
        mesh->set_text(Managed::NewString(text.c_str()));
    hint->get_gameObject()->SetActive(true);
    hintLeft = kLockedHintSeconds;
}

void EpisodeSelection::Update()
{
    if (hintLeft <= 0.0F)
        return;
    hintLeft -= ZozezEngine::Time::get_deltaTime();
    if (hintLeft <= 0.0F)
        if (ZozezEngine::Transform* hint = ChildNamed(get_transform(), kLockedHintChild))
            hint->get_gameObject()->SetActive(false);
}

int32_t EpisodeSelection::GroupStars(LevelSet* group)
{
    int32_t stars = 0;
    if (group != nullptr && group->levels != nullptr)
        for (LevelEntry* entry : *group->levels)
            if (entry != nullptr && entry->name != nullptr)
                stars += FlowProgress::LevelResult(entry->name);
    return stars;
}

bool EpisodeSelection::IsGroupOpen(int32_t index, LevelSet* group)
{
    if (index == 0 || group == nullptr)
        return true;
    return (group->name != nullptr && GameProgress::GetNamedFlag(group->name)) || GroupStars(group) > 0;
}

void EpisodeSelection::OnKey(int32_t code)
{
    // The start scene's managers kept from its first load stay the only ones: their reloaded
    // copies remove themselves (KeptManagerObject).
    if (code == kBackKey)
        GameFlow::LoadSceneOfState1(1);
}

void EpisodeSelection::Focus(int32_t groupIndex)
{
    if (!ZozezEngine::IsAlive(row))
        return;
    const int32_t count = row->get_childCount();
    focusedGroup = groupIndex >= 0 && groupIndex < count ? groupIndex : -1;
    // The buttons centred as a group on the screen's object.
    const float first = -0.5F * spacing * static_cast<float>(count - 1);
    const float height = static_cast<float>(ZozezEngine::Screen::get_height());
    const float halfView = height > 0.0F
                               ? static_cast<float>(ZozezEngine::Screen::get_width()) * kViewHalfHeight / height
                               : std::numeric_limits<float>::infinity();
    row->set_localPosition(ZozezEngine::Vector3(RowShift(count, spacing, focusedGroup, halfView), 0.0F, 0.0F));
    for (int32_t i = 0; i < count; ++i)
    {
        ZozezEngine::Transform* button = row->GetChild(i);
        button->set_localPosition(ZozezEngine::Vector3(first + spacing * static_cast<float>(i), 0.0F, 0.0F));
        const float scale = i == focusedGroup ? kFocusScale : 1.0F;
        const ZozezEngine::Vector3 size(scale, scale, scale);
        button->set_localScale(size);
        // The press feedback eases a widget back to its rest size: the mark is its rest size.
        if (auto* widget = button->get_gameObject()->GetComponent<WidgetState>(); ZozezEngine::IsAlive(widget))
            widget->baseScale = size;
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
    // Only a level group's levels leave a group to come back to: after the trials or the bonus
    // episodes (level kinds 3 and 2) the flow's group index is an earlier visit's.
    GameFlow* flow = GameFlow::get_Instance();
    const bool fromGroup = ZozezEngine::IsAlive(flow) && flow->get_LevelKind() == kGroupLevelKind;
    current->Focus(fromGroup ? flow->get_CurrentGroupIndex() : -1);
}
