#include "Runtime/Physics/2D/Polygon2D.h"

#include "foundation/Logging/LogAssert.h"

Polygon2D::Polygon2D()
{
    const Vector2f square[4] = {Vector2f(-1.0F, -1.0F), Vector2f(-1.0F, 1.0F), Vector2f(1.0F, 1.0F),
                                Vector2f(1.0F, -1.0F)};
    m_Paths.resize(1);
    m_Paths[0].assign(square, square + 4);
}

void Polygon2D::SetPath(int index, const Vector2f* points, size_t count)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.resize(1);
    if (index < 0 || size_t(index) >= m_Paths.size())
    {
        ZZ_LOG_ERROR("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[size_t(index)].assign(points, points + count);
}
