#pragma once
// PanelWidget: the base of panels. At start it applies its texts (each key through the
// localisation when there is one); Show and Hide switch its panel object and raise the shown
// and closed notifications. Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"

class PanelWidget : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PanelWidget, ZozezEngine::MonoBehaviour);

public:
    // The object shown and hidden (none: this component's own object).
    ZZ_FIELD(ZozezEngine::GameObject*, panelObject);
    // Text meshes and the keys they show, pairwise.
    ZZ_FIELD(Managed::Array<ZozezEngine::TextMesh*>*, texts);
    ZZ_FIELD(Managed::Array<System::String*>*, textKeys);
    ZZ_FIELD_FLAGS(PanelCallback*, shown, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(PanelCallback*, closed, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void add_Shown(PanelCallback* handler) { HudEvents::Add(shown, handler); }
    ZZ_METHOD(add_Shown);
    void remove_Shown(PanelCallback* handler) { HudEvents::Remove(shown, handler); }
    ZZ_METHOD(remove_Shown);
    void add_Closed(PanelCallback* handler) { HudEvents::Add(closed, handler); }
    ZZ_METHOD(add_Closed);
    void remove_Closed(PanelCallback* handler) { HudEvents::Remove(closed, handler); }
    ZZ_METHOD(remove_Closed);

    void ApplyTexts();
    ZZ_METHOD(ApplyTexts);
    void Show();
    ZZ_METHOD(Show);
    void Hide();
    ZZ_METHOD(Hide);
};
