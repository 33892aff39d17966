#pragma once
// WidgetCheck: a script for the touch widgets' integration scene. At start it adopts the
// drag buttons under the tray's content into the tray, listens to the tray and to the
// modal panel, and logs "WidgetCheck: <what>" for every call it gets: the bound Play and
// Confirm, the tray's four notifications and the panel's shown and hidden. Main thread.

#include "game/meshes/widgets/DragButton.h"
#include "game/meshes/widgets/ModalPanel.h"
#include "game/meshes/widgets/ScrollingButtonTray.h"

class WidgetCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(WidgetCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ScrollingButtonTray*, tray);
    ZZ_FIELD(ModalPanel*, panel);

    void Start();
    ZZ_METHOD(Start);
    void Play();
    ZZ_METHOD(Play);
    void Confirm();
    ZZ_METHOD(Confirm);
    void OnPanelShown();
    ZZ_METHOD(OnPanelShown);
    void OnPanelHidden();
    ZZ_METHOD(OnPanelHidden);

    void OnButtonPressed(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnButtonPressed);
    void OnDragStarted(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnDragStarted);
    void OnDragCancelled(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnDragCancelled);
    void OnDropped(InputReceiver* button, ZozezEngine::Vector3 position, int32_t tag);
    ZZ_METHOD(OnDropped);
    ZZ_IMPLEMENTS(IDragButtonListener);
};
