#pragma once
// PolygonTriangulator: triangles of a simple polygon as indices into its own points, by ear
// clipping. Main thread for the script class; TriangulatePolygon runs on any thread.

#include "managed/engine/Vector2.h"

#include "platform/runtime/List.h"

#include <cstdint>
#include <vector>

// Three indices per triangle, counter-clockwise, for fewer than three points none. An
// outline that cannot be clipped to the end (it crosses itself, or only collinear points
// remain) gives the triangles found until two rounds found no ear.
std::vector<int32_t> TriangulatePolygon(const ZozezEngine::Vector2* points, int32_t count);

class PolygonTriangulator : public System::Object
{
    ZZ_CLASS(PolygonTriangulator, System::Object);

public:
    using PointList = System::Collections::Generic::List<ZozezEngine::Vector2>;
    using IndexList = System::Collections::Generic::List<int32_t>;

    ZZ_PRIVATE_FIELD(PointList*, points);

    // Keeps a copy of the points.
    static PolygonTriangulator* New(const ZozezEngine::Vector2* points, int32_t count);
    // A null array raises NullReferenceException.
    void Ctor(Managed::Array<ZozezEngine::Vector2>* source);
    ZZ_METHOD_NAMED(".ctor", Ctor);

    IndexList* Triangulate();
    ZZ_METHOD(Triangulate);
};
