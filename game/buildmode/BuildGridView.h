#pragma once
// BuildGridView: the build grid as the player sees it. One look per cell a part may be put
// on (the level lets the player build there and the cell is clear of the ground), copied
// from the "GridCell" template child, laid over the building contraption's cells; while a
// part is carried, the cell under it shows the "GridHover" mark when the part may land there
// and the "GridRefuse" mark when it may not; a refused drop leaves the refusal shown for a
// moment. A placed part whose cell lies in the ground (a saved design on a changed level), or
// that fails the contraption's readiness check (an engine or switch no frame holds), keeps a
// refusal mark on its cell until it is moved or mended. Neighbours the run will join show the
// run's joint plate across their seam; the part's marks and plates show only while the
// contraption does. The templates are children of the
// view's object; the cells and marks are children of the view's object too, so they show
// and hide with the build interface. Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector3.h"

class BuildModeUi;
class Contraption;

class BuildGridView : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BuildGridView, ZozezEngine::MonoBehaviour);

public:
    // Seconds a refused drop stays marked.
    static constexpr float kRefusedSeconds = 0.6F;
    // The looks draw over the ground (their shader ignores depth) and sort by distance among
    // the transparent things: the cells lie just behind the contraption's plane, so the parts
    // cover them, and the marks in front of it, so only the carried part covers those.
    static constexpr float kCellLift = -0.02F;
    static constexpr float kMarkLift = 0.06F;

    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, cellTemplate);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, hoverMark);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, refuseMark);
    // The parents of the cells and of the warning marks made by Rebuild.
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, cells);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, warnings);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, joints);
    ZZ_PRIVATE_FIELD(int32_t, cellCount);
    ZZ_PRIVATE_FIELD(int32_t, warningCount);
    ZZ_PRIVATE_FIELD(int32_t, jointCount);
    ZZ_PRIVATE_FIELD(float, refusedUntil);
    // The contraption the warnings and joint plates belong to: they show only while it does
    // (the level hides it for its intro while the interface stays in view).
    ZZ_PRIVATE_FIELD(Contraption*, marked);

    void Awake();
    ZZ_METHOD(Awake);
    void Update();
    ZZ_METHOD(Update);

    // Lays one cell look on every open cell of the interface's grid (none without a level or
    // a contraption) and the warnings; the carried part's marks are hidden.
    void Rebuild(BuildModeUi* ui);
    ZZ_METHOD(Rebuild);
    // A refusal mark on the cell of every placed part that lies in the ground or fails the
    // readiness check, none elsewhere;
    // a joint plate across every seam the run will join.
    void RefreshWarnings(BuildModeUi* ui);
    ZZ_METHOD(RefreshWarnings);
    int32_t get_JointCount() { return jointCount; }
    ZZ_METHOD(get_JointCount);
    // The carried part is over the cell at the world point: marked as a landing place or as
    // refused.
    void ShowDropMark(ZozezEngine::Vector3 cellWorld, bool accepted);
    ZZ_METHOD(ShowDropMark);
    // Nothing carried (or over the interface): no mark, unless a refusal is still shown.
    void HideDropMark();
    ZZ_METHOD(HideDropMark);
    // A drop at the cell was refused: marked red for kRefusedSeconds.
    void ShowRefused(ZozezEngine::Vector3 cellWorld);
    ZZ_METHOD(ShowRefused);
    bool get_HoverShown();
    ZZ_METHOD(get_HoverShown);

private:
    static void Clear(ZozezEngine::GameObject* parent);
    ZozezEngine::GameObject* AddCopy(ZozezEngine::GameObject* source, ZozezEngine::GameObject* parent,
                                     ZozezEngine::Vector3 world, float lift);
    void Place(ZozezEngine::GameObject* mark, ZozezEngine::Vector3 cellWorld, float lift);
};
