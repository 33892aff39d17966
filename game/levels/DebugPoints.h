#pragma once
// DebugPoints: two lists of points drawn as wire spheres in the scene view (small ones in the
// current gizmo colour, large ones in red). A development aid; gizmos draw nothing in the
// player. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/List.h"

class DebugPoints : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DebugPoints, ZozezEngine::MonoBehaviour);

public:
    using PointList = System::Collections::Generic::List<ZozezEngine::Vector3>;
    static constexpr float kSmallRadius = 0.01F;
    static constexpr float kLargeRadius = 0.1F;

    ZZ_FIELD(PointList*, smallPoints);
    ZZ_FIELD(PointList*, largePoints);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);
};
