/*
 * OnEnable and OnDisable pair the key subscription, so keys arrive only while the component is
 * enabled; the back key ends in GoBack, which loads the scene BackState picks from the flow's
 * previous state.
 */
#include "game/screens/PlaceholderScreen.h"

#include "game/flow/GameFlow.h"
#include "game/hud/HudDelegates.h"
#include "game/hud/SharedEvents.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace
{
IntCodeHandler* PlaceholderKeyHandler(PlaceholderScreen* screen)
{
    return HudEvents::Make<IntCodeHandler>(screen, "OnKey");
}
} // namespace

void PlaceholderScreen::Start()
{
    ZozezEngine::Transform* label = get_transform()->Find(Managed::NewString(kLabelChild));
    if (!ZozezEngine::IsAlive(label))
        return;
    auto* text = label->get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
    if (ZozezEngine::IsAlive(text))
        text->set_text(ZozezEngine::Application::get_loadedLevelName());
}

void PlaceholderScreen::OnEnable()
{
    SharedEvents::add_First(PlaceholderKeyHandler(this));
}

void PlaceholderScreen::OnDisable()
{
    SharedEvents::remove_First(PlaceholderKeyHandler(this));
}

// Previous state 3 with a group name gives 3; 3 with an empty name falls to 2, since GoBack would
// have no scene name to load; 2 gives 2, and 6 or a missing flow gives 1.
int32_t PlaceholderScreen::BackState()
{
    GameFlow* flow = GameFlow::get_Instance();
    if (!ZozezEngine::IsAlive(flow))
        return 1;
    const int32_t previous = flow->get_PreviousState();
    if (previous == 3 && Managed::GetStringLength(flow->get_CurrentGroupName()) > 0)
        return 3;
    return previous == 2 || previous == 3 ? 2 : 1;
}

void PlaceholderScreen::GoBack()
{
    switch (BackState())
    {
    case 3:
        // Needs no null check: BackState returns 3 only after finding the flow alive with a
        // nonempty group name.
        GameFlow::LoadNamedScene(GameFlow::get_Instance()->get_CurrentGroupName(), 1);
        break;
    case 2:
        GameFlow::LoadSceneOfState2(1);
        break;
    default:
        GameFlow::LoadSceneOfState1(1);
        break;
    }
}

void PlaceholderScreen::OnKey(int32_t code)
{
    if (code == kBackKey)
        GoBack();
}
