#pragma once
// SurfaceBounds: the boundary operations of a ground surface (fitting, clamping, corners,
// projecting curve ends onto a side). Reads and writes the surface's boundary. Main thread.

#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"

#include "platform/runtime/List.h"

class GroundSurface;

class SurfaceBounds : public System::Object
{
    ZZ_CLASS(SurfaceBounds, System::Object);

public:
    ZZ_PRIVATE_FIELD(GroundSurface*, surface);

    static SurfaceBounds* New(GroundSurface* owner);

    void FitToNodes();
    ZZ_METHOD(FitToNodes);
    void Clamp(ZozezEngine::Vector2& point);
    ZZ_METHOD(Clamp);
    // Five corners: (xMax, yMin), (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin).
    Managed::Array<ZozezEngine::Vector2>* GetCorners();
    ZZ_METHOD(GetCorners);
    // The point moved onto side 0 bottom, 1 left, 2 top or 3 right; another side is logged
    // and gives (0, 0).
    ZozezEngine::Vector2 PointOnSide(ZozezEngine::Vector2 point, int32_t side);
    ZZ_METHOD(PointOnSide);
    bool CrossesCurve(int32_t first, int32_t last, ZozezEngine::Vector2 a, ZozezEngine::Vector2 b);
    ZZ_METHOD(CrossesCurve);
    int32_t ProjectToBoundary(ZozezEngine::Vector2& point, int32_t first, int32_t last);
    ZZ_METHOD(ProjectToBoundary);
    int32_t ProjectStart(ZozezEngine::Vector2& point);
    ZZ_METHOD(ProjectStart);
    int32_t ProjectEnd(ZozezEngine::Vector2& point);
    ZZ_METHOD(ProjectEnd);
};
