#pragma once
// Polygon2D: an ordered list of closed paths of 2D points (the last point of a path
// connects to its first), as polygon colliders and sprite outlines hold them.

#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/Math/Vector2.h"

#include <cstddef>
#include <vector>

class Polygon2D
{
public:
    using Path = std::vector<Vector2f, LabelAllocator<Vector2f, kMemDynamicArray>>;

    // The default shape: one path, the square from (-1, -1) to (1, 1).
    Polygon2D();

    size_t GetPathCount() const { return m_Paths.size(); }
    // Keeps existing paths; new ones are empty.
    void SetPathCount(size_t count) { m_Paths.resize(count); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    // Replaces a path's points. Index 0 of an empty list makes the first path; a negative
    // index or one past the list logs "Failed setting path. Index is out of bounds." and
    // changes nothing.
    void SetPath(int index, const Vector2f* points, size_t count);
    void AppendPoint(size_t index, const Vector2f& point) { m_Paths[index].push_back(point); }
    bool IsEmpty() const { return m_Paths.empty(); }
    void Clear() { m_Paths.clear(); }

    static const char* GetTypeString() { return "Polygon2D"; }
    // "m_Paths": a vector of vectors of "Vector2f".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<Path>& GetPaths() { return m_Paths; }

private:
    std::vector<Path> m_Paths;
};
