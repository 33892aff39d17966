#pragma once
// A body's compound shape kept in step with its shapes one change at a time, so that
// adding, moving or removing one shape costs no rebuild of the whole compound. At every
// moment it holds what a compound made anew from the body's shapes would hold: the same
// children in the same order, the same bounds; the child tree of a compound of more than
// eight children is made once, before the next step, from the children as the last
// rebuild left them, with the in-place moves since then replayed on it. Kit-internal.

#include <cstdint>

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit::detail
{

// btCompoundShape with its children and bounds written directly: no tree while children
// come and go, the tree made from the children at once when it is needed. The children live
// in a block of its own that the child list views from an offset, so the first child leaves
// without the others moving; the block is taken and grown as the list itself would grow it.
class KitCompound final : public btCompoundShape
{
public:
    KitCompound() : btCompoundShape(false, 0) {}
    ~KitCompound() override;
    KitCompound(const KitCompound&) = delete;
    KitCompound& operator=(const KitCompound&) = delete;

    bool HasTree() const { return m_dynamicAabbTree != nullptr; }
    void DropTree();
    // Keeps the first count children.
    void Truncate(int count);
    // The children after this one move one place down, as they stand.
    void Erase(int index);
    void Append(const btTransform& transform, btCollisionShape* shape);
    // The child's shape was replaced or resized.
    void Reshape(int index, btCollisionShape* shape);
    void Move(int index, const btTransform& transform) { m_children[index].m_transform = transform; }
    void SetBounds(const btVector3& lo, const btVector3& hi)
    {
        m_localAabbMin = lo;
        m_localAabbMax = hi;
    }
    void Touch() { ++m_updateRevision; }
    const btVector3& BoundsLo() const { return m_localAabbMin; }
    const btVector3& BoundsHi() const { return m_localAabbMax; }

private:
    void View(int front, int count);

    btCompoundShapeChild* m_Block = nullptr;
    int m_BlockCapacity = 0; // the capacity the list would have had
    int m_Front = 0;         // children of the block before the first one
};

// One shape's share of its body's volume, centre and inertia at unit density, and the
// running sums over the shapes up to it, added in shape order.
struct MassShare
{
    bool counts = false;
    float volume = 0.0f;
    btVector3 weighted{0, 0, 0};
    btMatrix3x3 inertia{0, 0, 0, 0, 0, 0, 0, 0, 0};
    float sumVolume = 0.0f;
    btVector3 sumWeighted{0, 0, 0};
    btMatrix3x3 sumInertia{0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct ChildMove
{
    int index;
    btTransform transform;
};

// A body's shape bookkeeping; its arrays take their memory where Bullet takes its own.
struct BodyCompound
{
    BT_DECLARE_ALIGNED_ALLOCATOR();

    KitCompound compound;
    bool inUse = false;                      // the body's collision shape
    btTransform toBody;                      // the children's frame: the inverse of the mass frame
    uint32_t currentSlots = 0;               // shapes before this slot have their children written
    btAlignedObjectArray<uint32_t> reshaped; // slots before currentSlots whose geometry changed
    // Each child's bounds in the body frame and the folds of them, from boundsFront on, so
    // the first child leaves without the others moving. The children before suffixEnd fold
    // from each one to suffixEnd (made when the first child leaves), those after it from
    // suffixEnd up to each one; the bounds of all are the two folds folded in turn, which is
    // the fold in child order (a bound replaces a fold only when strictly beyond it, so the
    // first of equal ones stays whichever way the children are grouped).
    btAlignedObjectArray<btVector3> lo;
    btAlignedObjectArray<btVector3> hi;
    btAlignedObjectArray<btVector3> foldLo;
    btAlignedObjectArray<btVector3> foldHi;
    int boundsFront = 0;
    int suffixEnd = 0;
    int folded = 0; // children whose folds are current

    btVector3& Lo(int index) { return lo[boundsFront + index]; }
    btVector3& Hi(int index) { return hi[boundsFront + index]; }
    btVector3& FoldLo(int index) { return foldLo[boundsFront + index]; }
    btVector3& FoldHi(int index) { return foldHi[boundsFront + index]; }
    int BoundsCount() const { return lo.size() - boundsFront; }
    bool treePending = false;
    // Children moved in place since the children were written: their transforms then and
    // the moves in order, replayed on the tree when it is made.
    btAlignedObjectArray<ChildMove> written;
    btAlignedObjectArray<ChildMove> moves;
    int childFront = 0; // the shapes' child marks less this are their child indices
    // Per shape slot, from shareFront on: the first slot's share leaves without the others
    // moving.
    btAlignedObjectArray<MassShare> shares;
    int shareFront = 0;
    uint32_t sharesSummed = 0; // slots whose running sums are current

    int ShareCount() const { return shares.size() - shareFront; }
    MassShare& Share(uint32_t slot) { return shares[shareFront + static_cast<int>(slot)]; }
    void AddShare();
    void ClearShares();

    // Bounds of all children, folded in child order as btCompoundShape folds them; the
    // folds are kept, so that only those after a changed child are folded again.
    void FoldBounds();
    void ChildBounds(int index);
    // The children's bounds and folds for count children; added ones are left unwritten.
    void Resize(int count);
    // The child leaves; those after it keep their transforms and bounds one place down.
    void EraseChild(int index);
    // The shape of this slot left the body: the slots after it are one lower, their
    // children and recorded geometry changes kept.
    void SlotErased(uint32_t slot);
    void BuildTree();
    void EraseShare(uint32_t slot);
};

bool SameTransform(const btTransform& a, const btTransform& b);
// Bit for bit the same share (the running sums aside).
bool SameShare(const MassShare& a, const MassShare& b);

} // namespace PhysicsKit::detail
