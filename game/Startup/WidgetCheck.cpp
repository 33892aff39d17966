/*
 * Connects itself to a panel and a tray, then turns each call it receives into a log line through
 * CheckLine. Start does all the wiring: panel events go through delegates made by method name,
 * while the tray calls this object directly as its listener.
 */
#include "game/Startup/WidgetCheck.h"

#include "game/Startup/GameLog.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"

#include <cstdio>

namespace
{
void CheckLine(const std::string& text)
{
    GameLog("WidgetCheck: " + text);
}

// The method is looked up by its name at run time, so renaming a handler also means changing the
// string passed in Start.
template <class D> D* CheckHandler(WidgetCheck* target, const char* method)
{
    const Managed::Method* found = Managed::FindMethod(Managed::ClassOf<WidgetCheck>(), method, 0, 0);
    return static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target, found));
}
} // namespace

void WidgetCheck::Start()
{
    // The panel and the tray are wired independently, so a missing panel does not keep the tray
    // from being set up.
    if (ZozezEngine::IsAlive(panel))
    {
        panel->add_Shown(CheckHandler<ModalPanel::ShownHandler>(this, "OnPanelShown"));
        panel->add_Hidden(CheckHandler<ModalPanel::HiddenHandler>(this, "OnPanelHidden"));
    }
    if (!ZozezEngine::IsAlive(tray))
        return;
    // The listener is in place before buttons are added, and stays set even if the tray has no
    // content.
    tray->set_Listener(this);
    if (!ZozezEngine::IsAlive(tray->content))
        return;
    ZozezEngine::Transform* content = tray->content->get_transform();
    for (int32_t i = 0; i < content->get_childCount(); ++i)
    {
        DragButton* button = content->GetChild(i)->get_gameObject()->GetComponent<DragButton>();
        // Children without a live DragButton are passed over.
        if (ZozezEngine::IsAlive(button))
            tray->AddButton(button);
    }
}

void WidgetCheck::Play()
{
    CheckLine("play");
}

void WidgetCheck::Confirm()
{
    CheckLine("confirm");
}

void WidgetCheck::OnPanelShown()
{
    CheckLine("panel shown");
}

void WidgetCheck::OnPanelHidden()
{
    CheckLine("panel hidden");
}

void WidgetCheck::OnButtonPressed(InputReceiver*, int32_t tag)
{
    CheckLine("pressed " + std::to_string(tag));
}

void WidgetCheck::OnDragStarted(InputReceiver*, int32_t tag)
{
    CheckLine("drag started " + std::to_string(tag));
}

void WidgetCheck::OnDragCancelled(InputReceiver*, int32_t tag)
{
    CheckLine("drag cancelled " + std::to_string(tag));
}

void WidgetCheck::OnDropped(InputReceiver*, ZozezEngine::Vector3 position, int32_t tag)
{
    char where[64];
    // Only x and y are printed, to one decimal: tag 3 dropped at x 1.5, y -2 logs "dropped 3 at
    // 1.5, -2.0".
    std::snprintf(where, sizeof(where), " at %.1f, %.1f", double(position.x), double(position.y));
    CheckLine("dropped " + std::to_string(tag) + where);
}
