#include "platform/physicskit/detail/BodyCompound.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

namespace PhysicsKit::detail
{

void KitCompound::DropTree()
{
    if (!m_dynamicAabbTree)
        return;
    m_dynamicAabbTree->~btDbvt();
    btAlignedFree(m_dynamicAabbTree);
    m_dynamicAabbTree = nullptr;
    for (int i = 0; i < m_children.size(); ++i)
        m_children[i].m_node = nullptr;
}

KitCompound::~KitCompound()
{
    m_children.initializeFromBuffer(nullptr, 0, 0);
    if (m_Block)
        btAlignedFree(m_Block);
}

void KitCompound::View(int front, int count)
{
    m_Front = front;
    m_children.initializeFromBuffer(m_Block + front, count, m_BlockCapacity - front);
}

void KitCompound::Truncate(int count)
{
    if (count < m_children.size())
        m_children.resize(count);
}

void KitCompound::Erase(int index)
{
    const int count = m_children.size();
    if (index == 0)
    {
        View(m_Front + 1, count - 1);
        return;
    }
    for (int i = index + 1; i < count; ++i)
        m_children[i - 1] = m_children[i];
    m_children.pop_back();
}

void KitCompound::Append(const btTransform& transform, btCollisionShape* shape)
{
    const int count = m_children.size();
    if (m_Front + count == m_BlockCapacity)
    {
        if (count == m_BlockCapacity)
        {
            // Full as the list itself would be: a block twice the size, as it would take.
            const int capacity = count > 0 ? count * 2 : 1;
            auto* block = static_cast<btCompoundShapeChild*>(btAlignedAlloc(sizeof(btCompoundShapeChild) * capacity, 16));
            for (int i = 0; i < count; ++i)
                block[i] = m_children[i];
            m_children.initializeFromBuffer(nullptr, 0, 0);
            if (m_Block)
                btAlignedFree(m_Block);
            m_Block = block;
            m_BlockCapacity = capacity;
        }
        else
        {
            for (int i = 0; i < count; ++i)
                m_Block[i] = m_Block[m_Front + i];
        }
        View(0, count);
    }
    btCompoundShapeChild child;
    child.m_node = nullptr;
    child.m_transform = transform;
    child.m_childShape = shape;
    child.m_childShapeType = shape->getShapeType();
    child.m_childMargin = shape->getMargin();
    m_children.push_back(child);
}

void KitCompound::Reshape(int index, btCollisionShape* shape)
{
    btCompoundShapeChild& child = m_children[index];
    child.m_childShape = shape;
    child.m_childShapeType = shape->getShapeType();
    child.m_childMargin = shape->getMargin();
}

void BodyCompound::ChildBounds(int index)
{
    btCompoundShapeChild& child = compound.getChildList()[index];
    btVector3 childLo;
    btVector3 childHi;
    child.m_childShape->getAabb(child.m_transform, childLo, childHi);
    // The folds follow from the bounds alone: bounds the same bit for bit leave them current
    // (a child moved in place to the pose it had).
    if (index < folded && std::memcmp(childLo.m_floats, Lo(index).m_floats, 3 * sizeof(btScalar)) == 0 &&
        std::memcmp(childHi.m_floats, Hi(index).m_floats, 3 * sizeof(btScalar)) == 0)
        return;
    Lo(index) = childLo;
    Hi(index) = childHi;
    folded = std::min(folded, index);
}

void BodyCompound::Resize(int count)
{
    // Added entries are written before they are read: the bounds by ChildBounds, the folds
    // by FoldBounds. The entries move to the front where the arrays would otherwise grow:
    // they grow only when the children fill them, as they did without the front.
    const int kept = std::min(BoundsCount(), count);
    if (boundsFront > 0 && boundsFront + count > lo.capacity())
    {
        for (int i = 0; i < kept; ++i)
        {
            lo[i] = lo[boundsFront + i];
            hi[i] = hi[boundsFront + i];
            foldLo[i] = foldLo[boundsFront + i];
            foldHi[i] = foldHi[boundsFront + i];
        }
        boundsFront = 0;
    }
    lo.resizeNoInitialize(boundsFront + count);
    hi.resizeNoInitialize(boundsFront + count);
    foldLo.resizeNoInitialize(boundsFront + count);
    foldHi.resizeNoInitialize(boundsFront + count);
    if (count < suffixEnd)
    {
        suffixEnd = 0;
        folded = 0;
    }
    folded = std::min(folded, count);
}

void BodyCompound::EraseChild(int index)
{
    compound.Erase(index);
    const int count = BoundsCount() - 1;
    if (index == 0 && count > 0)
    {
        ++boundsFront;
        folded = std::max(folded - 1, 0);
        if (suffixEnd > 1)
        {
            --suffixEnd;
            return;
        }
        // The folds from each child to the last, made once for the children that are to
        // leave from the front one by one.
        suffixEnd = count;
        btVector3 min(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
        btVector3 max(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
        for (int j = count; j-- > 0;)
        {
            btVector3 childMin = min;
            btVector3 childMax = max;
            for (int i = 0; i < 3; ++i)
            {
                // The child's own fold, then the fold after it where strictly beyond that.
                const btScalar l = Lo(j)[i] < btScalar(BT_LARGE_FLOAT) ? Lo(j)[i] : btScalar(BT_LARGE_FLOAT);
                const btScalar h = Hi(j)[i] > btScalar(-BT_LARGE_FLOAT) ? Hi(j)[i] : btScalar(-BT_LARGE_FLOAT);
                childMin[i] = min[i] < l ? min[i] : l;
                childMax[i] = max[i] > h ? max[i] : h;
            }
            FoldLo(j) = childMin;
            FoldHi(j) = childMax;
            min = childMin;
            max = childMax;
        }
        folded = count;
        return;
    }
    for (int i = index; i < count; ++i)
    {
        Lo(i) = Lo(i + 1);
        Hi(i) = Hi(i + 1);
    }
    // The folds from the erased child on are folded again.
    Resize(count);
    folded = std::min(folded, index);
}

void BodyCompound::SlotErased(uint32_t slot)
{
    if (slot >= currentSlots)
        return;
    --currentSlots;
    int kept = 0;
    for (int i = 0; i < reshaped.size(); ++i)
    {
        if (reshaped[i] == slot)
            continue;
        reshaped[kept++] = reshaped[i] > slot ? reshaped[i] - 1 : reshaped[i];
    }
    reshaped.resize(kept);
}

void BodyCompound::EraseShare(uint32_t slot)
{
    sharesSummed = std::min(sharesSummed, slot);
    if (slot == 0)
    {
        if (++shareFront == shares.size())
        {
            shares.resize(0);
            shareFront = 0;
        }
        return;
    }
    for (int i = shareFront + static_cast<int>(slot) + 1; i < shares.size(); ++i)
        shares[i - 1] = shares[i];
    shares.pop_back();
}

void BodyCompound::AddShare()
{
    // The shares move to the front where the array would otherwise grow: it grows only
    // when the shares fill it, as it did without the front.
    if (shareFront > 0 && shares.size() == shares.capacity())
    {
        const int count = ShareCount();
        for (int i = 0; i < count; ++i)
            shares[i] = shares[shareFront + i];
        shares.resize(count);
        shareFront = 0;
    }
    shares.push_back(MassShare());
}

void BodyCompound::ClearShares()
{
    shares.clear();
    shareFront = 0;
    sharesSummed = 0;
}

void BodyCompound::FoldBounds()
{
    // A child changed among those folded towards suffixEnd: all fold up to each one again.
    if (folded < suffixEnd)
    {
        suffixEnd = 0;
        folded = 0;
    }
    btVector3 min(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
    btVector3 max(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
    if (folded > suffixEnd)
    {
        min = FoldLo(folded - 1);
        max = FoldHi(folded - 1);
    }
    const int count = BoundsCount();
#if defined(__SSE__)
    // minps(a, b) is a < b ? a : b lane by lane, so minps(child, fold) keeps the fold unless
    // the child is below it, as the comparison below does (equal zeros and NaNs keep the
    // fold); maxps likewise. The fourth lane is held at the fold's by an infinity.
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 lowW = _mm_set_ps(BT_INFINITY, 0.0f, 0.0f, 0.0f);
    const __m128 highW = _mm_set_ps(-BT_INFINITY, 0.0f, 0.0f, 0.0f);
    __m128 foldMin = _mm_loadu_ps(min.m_floats);
    __m128 foldMax = _mm_loadu_ps(max.m_floats);
    for (int j = std::max(folded, suffixEnd); j < count; ++j)
    {
        const __m128 childLo = _mm_or_ps(_mm_and_ps(_mm_loadu_ps(Lo(j).m_floats), xyz), lowW);
        const __m128 childHi = _mm_or_ps(_mm_and_ps(_mm_loadu_ps(Hi(j).m_floats), xyz), highW);
        foldMin = _mm_min_ps(childLo, foldMin);
        foldMax = _mm_max_ps(childHi, foldMax);
        _mm_storeu_ps(FoldLo(j).m_floats, foldMin);
        _mm_storeu_ps(FoldHi(j).m_floats, foldMax);
    }
#else
    for (int j = std::max(folded, suffixEnd); j < count; ++j)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (min[i] > Lo(j)[i])
                min[i] = Lo(j)[i];
            if (max[i] < Hi(j)[i])
                max[i] = Hi(j)[i];
        }
        FoldLo(j) = min;
        FoldHi(j) = max;
    }
#endif
    folded = count;
    if (count > suffixEnd)
    {
        min = FoldLo(count - 1);
        max = FoldHi(count - 1);
    }
    if (suffixEnd > 0)
    {
        // The children after suffixEnd folded onto those before it.
        const btVector3 after = min;
        const btVector3 afterMax = max;
        min = FoldLo(0);
        max = FoldHi(0);
        if (count > suffixEnd)
            for (int i = 0; i < 3; ++i)
            {
                if (min[i] > after[i])
                    min[i] = after[i];
                if (max[i] < afterMax[i])
                    max[i] = afterMax[i];
            }
    }
    compound.SetBounds(min, max);
}

void BodyCompound::BuildTree()
{
    if (!treePending)
        return;
    treePending = false;
    for (int i = 0; i < written.size(); ++i)
        compound.Move(written[i].index, written[i].transform);
    compound.createAabbTreeFromChildren();
    for (int i = 0; i < moves.size(); ++i)
        compound.updateChildTransform(moves[i].index, moves[i].transform, false);
    written.clear();
    moves.clear();
}

namespace
{
bool SameBits(const btVector3& x, const btVector3& y)
{
    return std::memcmp(&x.x(), &y.x(), sizeof(btScalar)) == 0 && std::memcmp(&x.y(), &y.y(), sizeof(btScalar)) == 0 &&
           std::memcmp(&x.z(), &y.z(), sizeof(btScalar)) == 0;
}

bool SameBits(const btMatrix3x3& x, const btMatrix3x3& y)
{
    return SameBits(x[0], y[0]) && SameBits(x[1], y[1]) && SameBits(x[2], y[2]);
}
} // namespace

bool SameTransform(const btTransform& a, const btTransform& b)
{
    return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis(), b.getBasis());
}

bool SameShare(const MassShare& a, const MassShare& b)
{
    if (a.counts != b.counts)
        return false;
    return !a.counts || (std::memcmp(&a.volume, &b.volume, sizeof(float)) == 0 && SameBits(a.weighted, b.weighted) &&
                         SameBits(a.inertia, b.inertia));
}

} // namespace PhysicsKit::detail
