#pragma once
// ControlPanel: the controls of a run. It shows one button per (control category, facing)
// the running contraption has a control for, in category then facing order: an engine
// control (category 16, which switches every powered device together) while any powered
// device is counted, and a control of each other category and facing whose attach or
// unpowered counter is set. The row is rebuilt whenever that list changes (parts that are
// spent take their control with them). ControlButton relays a press through the level
// manager to the contraption. Main thread.

#include "game/core/GameBehaviour.h"
#include "game/hud/InputReceiver.h"
#include "platform/runtime/List.h"

class Contraption;

class ControlButton : public InputReceiver
{
    ZZ_CLASS(ControlButton, InputReceiver);

public:
    ZZ_FIELD(int32_t, category);
    ZZ_FIELD(int32_t, facing);

    void OnInputEvent(int32_t kind, ZozezEngine::Vector3 position);
    ZZ_METHOD(OnInputEvent);
    // Activates the control's parts through the level manager.
    void Activate();
    ZZ_METHOD(Activate);
};

class ControlPanel : public GameBehaviour
{
    ZZ_CLASS(ControlPanel, GameBehaviour);

public:
    using IntList = System::Collections::Generic::List<int32_t>;
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;

    static constexpr int32_t kEngineCategory = 16;
    static constexpr int32_t kFacings = 8;

    // The button made per control; its ControlButton is added when the prefab has none.
    ZZ_FIELD(ZozezEngine::GameObject*, buttonPrefab);
    // The row runs leftwards from the panel's origin, one spacing per button.
    ZZ_FIELD(float, spacing);
    // Scale of the part's icon on its button.
    ZZ_FIELD(float, iconScale);
    // The shown controls as category * kFacings + facing, in order.
    ZZ_PRIVATE_FIELD(IntList*, shown);
    ZZ_PRIVATE_FIELD(ObjectList*, buttons);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Update();
    ZZ_METHOD(Update);

    void Show();
    ZZ_METHOD(Show);
    void Hide();
    ZZ_METHOD(Hide);
    // Rebuilds the row when the running contraption's controls differ from the shown ones.
    void Refresh();
    ZZ_METHOD(Refresh);

    // The controls of the contraption (category * kFacings + facing, ascending); none for a
    // missing contraption.
    static IntList* CollectControls(Contraption* contraption);
    IntList* get_Shown() { return shown; }
    ObjectList* get_Buttons() { return buttons; }

private:
    static ZozezEngine::GameObject* IconPart(GameData* data, int32_t category);
    void Rebuild(IntList* controls);
    void ClearButtons();
};
