#pragma once
// BuildModeUi: the level's build-mode interface. It keeps the inventory (one PartEntry per
// part type the level allows, with its placed and allowed counts), places parts on the
// building contraption's grid, maps grid cells to world points and back, and turns touches
// into building: a part dragged from the tray follows the finger as a ghost and lands on
// release at the nearest cell; a placed part can be dragged to another cell or off the grid
// (which gives its count back), and a tap turns it. It also drives the four shift arrows,
// the play button (its own or the level interface's, on only while the contraption is ready
// to run and no part is held: off, it takes no touch and shows its "Disabled" look) and
// the clear button. Counts change only through the inventory, and every change raises
// PartCountChanged with the pieces left. Main thread.

#include "game/buildmode/BuildGridView.h"
#include "game/core/GameBehaviour.h"
#include "game/core/contraption/Contraption.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/List.h"

// One part type of the inventory.
class PartEntry : public System::Object
{
    ZZ_CLASS(PartEntry, System::Object);

public:
    // The part prefab's part component; its part type is the entry's key.
    ZZ_FIELD(ContraptionPart*, part);
    ZZ_FIELD(int32_t, used);
    ZZ_FIELD(int32_t, available);
    // Position in the tray's order file.
    ZZ_FIELD(int32_t, order);

    static PartEntry* New(ContraptionPart* part, int32_t used, int32_t available);
    int32_t get_PartType() const;
    ZozezEngine::GameObject* get_Prefab() const;
    int32_t get_CountLeft() const { return available - used; }
};

// The class-wide notification of the pieces left of a part type.
struct PartCountChanged
{
    ZZ_STRUCT(PartCountChanged);

public:
    ZZ_FIELD(int32_t, partType);
    ZZ_FIELD(int32_t, count);
    PartCountChanged() = default;
    PartCountChanged(int32_t inPartType, int32_t inCount) : partType(inPartType), count(inCount) {}
};

class BuildModeUi : public GameBehaviour
{
    ZZ_CLASS(BuildModeUi, GameBehaviour);

public:
    using EntryList = System::Collections::Generic::List<PartEntry*>;
    using PrefabList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using CellList = System::Collections::Generic::List<bool>;

    // Directions of the shift arrows: left, right, up, down.
    static constexpr int32_t kDirections = 4;
    // A held part's ghost floats this far in front of the contraption.
    static constexpr float kGhostLift = 1.0F;
    // The tray's icons are 4/3 of a cell (their looks are made at 48 pixels to a unit, the
    // parts' at 64); the ghost is drawn a little larger than a cell, on the parts' layer of
    // the world, so that the finger does not hide it.
    static constexpr float kGhostScale = 0.75F * 1.15F;
    // A cell is in the ground when the level's ground reaches this close to its centre: a
    // part put there (a wheel's radius is 0.5, a frame's half side too) would start with more
    // than a fifth of itself inside the ground, and the run would push it through.
    static constexpr float kGroundClearance = 0.3F;
    // The inside test's ray: its reach (past any level's bounds), the step past each wall it
    // crosses, and the most walls it counts.
    static constexpr float kGroundRayLength = 1000.0F;
    static constexpr float kGroundRayStep = 0.01F;
    static constexpr int32_t kMaxGroundCrossings = 16;

    // While false a level waits for the cloud services before it starts.
    ZZ_STATIC_FIELD(bool, applicationServicesReady);

    // The tray (a PartTray of the screens); found among the children when not set.
    ZZ_FIELD(ZozezEngine::MonoBehaviour*, partTray);
    ZZ_PRIVATE_FIELD(Contraption*, contraption);
    ZZ_PRIVATE_FIELD(EntryList*, entries);
    // Custom-mode rewards: part prefabs the level hands out at its start.
    ZZ_PRIVATE_FIELD(PrefabList*, newItems);
    ZZ_PRIVATE_FIELD(int32_t, heldIndex);
    ZZ_PRIVATE_FIELD(int32_t, currentChoice);
    ZZ_PRIVATE_FIELD(bool, interactive);
    ZZ_PRIVATE_FIELD(bool, visible);
    ZZ_PRIVATE_FIELD(bool, inputSuspended);
    ZZ_PRIVATE_FIELD(bool, inventoryBuilt);
    // The held part comes from the tray (true) or is a placed part being dragged (false).
    ZZ_PRIVATE_FIELD(bool, holdingFromTray);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, ghost);
    // The drawn grid and its marks (a child of the interface; may be absent).
    ZZ_PRIVATE_FIELD(BuildGridView*, gridView);
    // A touch on a placed part: its cell, the part that moves and whether it left the cell.
    ZZ_PRIVATE_FIELD(bool, pressActive);
    ZZ_PRIVATE_FIELD(int32_t, pressX);
    ZZ_PRIVATE_FIELD(int32_t, pressY);
    ZZ_PRIVATE_FIELD(ContraptionPart*, pressedPart);
    ZZ_PRIVATE_FIELD(bool, pressMoved);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, shiftLeft);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, shiftRight);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, shiftUp);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, shiftDown);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, playButton);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, clearButton);
    ZZ_PRIVATE_FIELD(bool, playEnabled);
    ZZ_PRIVATE_FIELD(int32_t, shiftMask);
    // The grid's cells that touch the ground, row by row from the bottom, measured when the
    // grid is laid (physics queries during building would reorder the broadphase the run
    // starts from, so they are made once).
    ZZ_PRIVATE_FIELD(CellList*, groundCells);
    ZZ_PRIVATE_FIELD(int32_t, groundMinX);
    ZZ_PRIVATE_FIELD(int32_t, groundWidth);
    ZZ_PRIVATE_FIELD(int32_t, groundRows);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Finds the children and builds the inventory.
    void Awake();
    ZZ_METHOD(Awake);
    // Hands the inventory to the tray.
    void Start();
    ZZ_METHOD(Start);
    // Touch building, then the play button's state.
    void Update();
    ZZ_METHOD(Update);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // A plain copy of the part prefab's look (mesh and materials, no scripts or colliders):
    // the tray icon and the held part's ghost.
    static ZozezEngine::GameObject* MakePartIcon(ZozezEngine::GameObject* prefab);
    // True while no cloud services exist, or once the flag was set.
    static bool get_ApplicationServicesReady();
    ZZ_METHOD(get_ApplicationServicesReady);
    static void set_ApplicationServicesReady(bool value) { applicationServicesReady = value; }
    ZZ_METHOD(set_ApplicationServicesReady);

    // ---- Inventory ----
    // One entry per part prefab of the game data whose level allowance is above 0, in the
    // game data's order, nothing placed.
    void BuildInventory();
    ZZ_METHOD(BuildInventory);
    EntryList* get_Entries();
    ZZ_METHOD(get_Entries);
    PrefabList* get_NewItems() { return newItems; }
    ZZ_METHOD(get_NewItems);
    PartEntry* FindEntry(int32_t partType);
    ZZ_METHOD(FindEntry);
    // Pieces left of the part type; 0 without an entry.
    int32_t GetPartCount(int32_t partType);
    ZZ_METHOD(GetPartCount);
    // Changes the placed count (never below 0) and raises PartCountChanged.
    void AddUsed(PartEntry* entry, int32_t delta);
    ZZ_METHOD(AddUsed);
    // Raises the allowance of the part type, adding an entry for a prefab of the game data
    // when there is none; raises PartCountChanged.
    void AddItems(int32_t partType, int32_t count);
    ZZ_METHOD(AddItems);
    // PartCountChanged for every entry.
    void RaiseAllCounts();
    ZZ_METHOD(RaiseAllCounts);
    // The tray button of the part type, or null.
    ZozezEngine::GameObject* GetSlotObject(int32_t partType);
    ZZ_METHOD(GetSlotObject);

    // ---- The building contraption ----
    void BindContraption(Contraption* value);
    ZZ_METHOD(BindContraption);
    Contraption* get_Contraption() { return contraption; }
    ZZ_METHOD(get_Contraption);
    // Puts an instance of the prefab at the cell: the part's OnPlaced first, then the
    // contraption's PlacePart. A part that it pushes out is destroyed and its count given
    // back. Counts of the placed part are the caller's. Null without a contraption or a part.
    ContraptionPart* PlacePrefabAt(ZozezEngine::GameObject* prefab, int32_t x, int32_t y);
    ZZ_METHOD(PlacePrefabAt);
    // Removes every part the player placed (preset parts stay); their counts come back.
    void ClearContraption();
    ZZ_METHOD(ClearContraption);
    // The items the level applies to the bound contraption: B its accessory, C the joint
    // lock, D its add-on, E the boost. Nothing without a contraption.
    void ApplyItemB();
    ZZ_METHOD(ApplyItemB);
    void ApplyItemC();
    ZZ_METHOD(ApplyItemC);
    void ApplyItemD();
    ZZ_METHOD(ApplyItemD);
    void ApplyItemE();
    ZZ_METHOD(ApplyItemE);

    // ---- Grid and world ----
    ZozezEngine::Vector3 GridCellToWorld(int32_t x, int32_t y);
    ZZ_METHOD(GridCellToWorld);
    // The nearest cell of the world point (the contraption's plane).
    ZozezEngine::Vector2 WorldToGridCell(ZozezEngine::Vector3 world);
    ZZ_METHOD(WorldToGridCell);
    // The world points of cells (0, 0) and (1, 1): their difference is the cell size.
    void GetFirstGridPoints(ZozezEngine::Vector3& first, ZozezEngine::Vector3& second);
    // The level's grid allows the cell (false without a level manager).
    bool IsCellBuildable(int32_t x, int32_t y);
    ZZ_METHOD(IsCellBuildable);
    // The level's ground reaches into the cell (kGroundClearance from its centre).
    bool IsCellInGround(int32_t x, int32_t y);
    ZZ_METHOD(IsCellInGround);
    // A part may stand in the cell: buildable and clear of the ground.
    bool IsCellOpen(int32_t x, int32_t y) { return IsCellBuildable(x, y) && !IsCellInGround(x, y); }
    ZZ_METHOD(IsCellOpen);
    // How many whole cells the contraption must rise for every part to stand clear of the
    // ground (0 when it already does; at most maxLift, which is returned when that is not
    // enough either).
    int32_t LiftClearOfGround(int32_t maxLift);
    ZZ_METHOD(LiftClearOfGround);
    // Where a part of the entry may land: an open cell, a piece left, an empty cell (or a
    // holder that can take it, or for a holder a loose part it can take in) and the
    // contraption's consent.
    bool CanDropAt(PartEntry* entry, int32_t x, int32_t y);
    ZZ_METHOD(CanDropAt);
    // Where a placed part being dragged may land: its own cell, or an open cell that is
    // empty (or a holder that can take it, or a loose part it can take in) with the
    // contraption's consent.
    bool CanMovePartTo(ContraptionPart* part, int32_t fromX, int32_t fromY, int32_t x, int32_t y);
    ZZ_METHOD(CanMovePartTo);
    // Measures the ground in the grid's cells and lays the cells again (after the
    // contraption, the build area or the level's grid changed).
    void RefreshGrid();
    ZZ_METHOD(RefreshGrid);

    // ---- Shift arrows ----
    // Each arrow is on exactly when the contraption can move one cell that way with every
    // part landing on an open cell.
    void UpdateShiftArrows();
    ZZ_METHOD(UpdateShiftArrows);
    bool IsShiftEnabled(int32_t direction) { return (shiftMask & (1 << direction)) != 0; }
    ZZ_METHOD(IsShiftEnabled);
    // Moves every part one cell when the arrow is on.
    void Shift(int32_t direction);
    ZZ_METHOD(Shift);
    void ShiftLeft() { Shift(0); }
    ZZ_METHOD(ShiftLeft);
    void ShiftRight() { Shift(1); }
    ZZ_METHOD(ShiftRight);
    void ShiftUp() { Shift(2); }
    ZZ_METHOD(ShiftUp);
    void ShiftDown() { Shift(3); }
    ZZ_METHOD(ShiftDown);

    // ---- Held item and choice ----
    int32_t get_HeldIndex() { return heldIndex; }
    ZZ_METHOD(get_HeldIndex);
    bool IsHoldingPart() { return heldIndex != -1; }
    ZZ_METHOD(IsHoldingPart);
    // Drops whatever is held without placing it (a dragged placed part goes back).
    void CancelHold();
    ZZ_METHOD(CancelHold);
    // Busy while a part is held or a touch on a placed part is going on.
    bool IsBusy() { return heldIndex != -1 || pressActive; }
    ZZ_METHOD(IsBusy);

    // ---- Modes ----
    void SetInteractiveVisible(bool isInteractive, bool isVisible);
    ZZ_METHOD(SetInteractiveVisible);
    // Suspending also drops what is held.
    void set_InputSuspended(bool value);
    ZZ_METHOD(set_InputSuspended);
    // After returning to building (game event 1): nothing held, counts and arrows again.
    void OnReturnToBuilding();
    ZZ_METHOD(OnReturnToBuilding);

    // ---- Buttons ----
    bool get_PlayEnabled() { return playEnabled; }
    ZZ_METHOD(get_PlayEnabled);
    // Sends game event 7 unless a part is held or the interface is not interactive.
    void OnClearPressed();
    ZZ_METHOD(OnClearPressed);
    // The play button's state from the contraption's readiness and the hold.
    void RefreshPlayButton();
    ZZ_METHOD(RefreshPlayButton);
    // The start control the level's interface shows in place of one of the prefab's own:
    // taken only when the prefab has no play button, then kept in step like it.
    void BindPlayButton(ZozezEngine::GameObject* button);
    ZZ_METHOD(BindPlayButton);
    ZozezEngine::GameObject* get_PlayButton() { return playButton; }
    ZZ_METHOD(get_PlayButton);

    // ---- The tray's handlers ----
    void OnTrayPartPressed(PartEntry* entry);
    ZZ_METHOD(OnTrayPartPressed);
    void OnTrayPartDragStarted(PartEntry* entry);
    ZZ_METHOD(OnTrayPartDragStarted);
    void OnTrayPartDragCancelled(PartEntry* entry);
    ZZ_METHOD(OnTrayPartDragCancelled);

    // ---- Touch building, one step per frame (Update) ----
    // The screen point (pixels) of the pointer: its cell through the world camera.
    ZozezEngine::Vector2 ScreenToGridCell(ZozezEngine::Vector3 screenPoint);
    void HandleInput();

private:
    // The part may join the occupied cell: one of the two holds the other.
    static bool CanJoinCell(ContraptionPart* occupant, ContraptionPart* part);
    bool CanShift(int32_t direction);
    ZZ_METHOD(CanShift);
    void FindChildren();
    void MeasureGround();
    // A physics query: the level's ground within kGroundClearance of the cell's centre.
    bool TouchesGround(int32_t x, int32_t y);
    void MakeGhost(ZozezEngine::GameObject* prefab);
    void DestroyGhost();
    void MoveHeld(ZozezEngine::Vector3 screenPoint, bool overWidget);
    // The grid's mark for the carried part over the screen point.
    void MarkDropCell(ZozezEngine::Vector3 screenPoint, bool overWidget);
    void DropFromTray(ZozezEngine::Vector3 screenPoint, bool overWidget);
    void DropPressed(ZozezEngine::Vector3 screenPoint, bool overWidget);
    void ReturnPressedPart();
    void AfterGridChange();
    // Calls the tray's method of that name with the argument (none when argumentCount is 0).
    void SendTray(const char* method, System::Object* argument, int argumentCount = 1);
    // The button takes touches while shown and on; its "Disabled" look shows while it is
    // shown, off and offShown.
    static void SetButtonShown(ZozezEngine::GameObject* button, bool shown, bool on, bool offShown = true);
};
