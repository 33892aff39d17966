#pragma once
// Buffers the scene's ray queries keep between calls, so a steady stream of rays builds
// nothing on the heap. A query holds a buffer for its duration; one that finds it held (a
// query made from inside another, or from a second thread) uses a buffer of its own.
// Kit-internal.

#include <atomic>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <LinearMath/btAlignedObjectArray.h>

class btCollisionObject;

namespace PhysicsKit
{
class Shape;
}

namespace PhysicsKit::detail
{

template <typename T> struct HeldScratch
{
    T value;
    std::atomic<bool> held{false};
};

template <typename T> class ScratchLease
{
public:
    explicit ScratchLease(HeldScratch<T>& scratch)
        : m_Scratch(scratch.held.exchange(true, std::memory_order_acquire) ? nullptr : &scratch)
    {
    }
    ~ScratchLease()
    {
        if (m_Scratch != nullptr)
            m_Scratch->held.store(false, std::memory_order_release);
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    T& Get() { return m_Scratch != nullptr ? m_Scratch->value : m_Own; }

private:
    HeldScratch<T>* m_Scratch;
    T m_Own;
};

struct RayTraversal
{
    std::vector<const btCollisionObject*> objects;
    btAlignedObjectArray<const btDbvtNode*> stack;
};

struct BoxTraversal
{
    std::vector<const btCollisionObject*> objects;
    std::vector<Shape*> shapes;
};

struct QueryScratch
{
    HeldScratch<RayTraversal> traversal;        // the broadphase walk of one ray
    HeldScratch<BoxTraversal> box;              // a box's broadphase objects and their shapes
    HeldScratch<std::vector<Shape*>> boxCandidates; // an overlap's or sweep's candidate shapes
    HeldScratch<std::vector<Shape*>> rayShapes; // a ray's candidate shapes while its hits are visited
    HeldScratch<std::vector<RaycastHit>> rayHits; // a reported ray's hits before they are sorted
    HeldScratch<std::vector<Shape*>> reportedShapes; // a reported overlap's shapes
};

} // namespace PhysicsKit::detail
