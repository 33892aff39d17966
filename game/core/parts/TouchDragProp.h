#pragma once
// TouchDragProp: moves its elements (child transforms) from their rest positions by a
// target offset, each within its own reach; the character's eyes use it with the pupil as
// an element. With a drag radius, a touch that goes down within it (in x and y) holds the
// component: while held the target follows the touch and given targets are ignored; when
// the touch ends the elements go back to rest. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/List.h"

class DragElement : public System::Object
{
    ZZ_CLASS_EX(DragElement, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Transform*, target);
    // The farthest the element moves from its rest position.
    ZZ_FIELD(float, reach);
    ZZ_FIELD(ZozezEngine::Vector3, rest);

    static DragElement* New(ZozezEngine::Transform* target, float reach);
};

class TouchDragProp : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TouchDragProp, ZozezEngine::MonoBehaviour);

public:
    using ElementList = System::Collections::Generic::List<DragElement*>;

    ZZ_FIELD(bool, held);
    ZZ_FIELD(bool, hasTarget);
    ZZ_FIELD(ZozezEngine::Vector3, targetOffset);
    ZZ_FIELD(ElementList*, elements);
    // Distance from the object within which a touch grabs it; 0: not draggable.
    ZZ_FIELD(float, dragRadius);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Unless held: stores the offset and marks the target as set.
    void SetTarget(ZozezEngine::Vector3 offset);
    ZZ_METHOD(SetTarget);
    // Multiplies every element's reach by the factor.
    void ScaleElements(float factor);
    ZZ_METHOD(ScaleElements);
    // Follows a drag, then places the elements for the current target.
    void Update();
    ZZ_METHOD(Update);
    // Places the elements for the current target.
    void PlaceElements();
    ZZ_METHOD(PlaceElements);
    // A drag at the world point: pressed this frame, held, or released.
    void Drag(ZozezEngine::Vector3 worldPoint, bool down, bool held);
    ZZ_METHOD(Drag);
};
