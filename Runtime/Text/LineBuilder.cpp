#include "Runtime/Text/LineBuilder.h"

#include <cmath>

namespace
{
// The blend is rounded to the nearest byte (the script's colours are stored truncated).
uint8_t MixLineColorChannel(uint8_t start, uint8_t end, float t)
{
    const float value = (1.0F - t) * (static_cast<float>(start) / 255.0F) + t * (static_cast<float>(end) / 255.0F);
    if (value > 1.0F)
        return 255;
    return static_cast<uint8_t>((value > 0.0F ? value : 0.0F) * 255.0F + 0.5F);
}
} // namespace

void BuildLineStrip(LineParameters& parameters, const Vector3f* points, int32_t count)
{
    if (points == nullptr || parameters.vertices == nullptr || count < 2)
        return;
    const Matrix4x4f& view = parameters.worldToCamera;
    Vector3f direction;
    for (int32_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const Vector3f p = view.MultiplyPoint3(points[i]);
        if (i < count - 1)
        {
            const Vector3f next = view.MultiplyPoint3(points[i + 1]);
            direction = Vector3f(next.x - p.x, next.y - p.y, next.z - p.z);
        }
        const float cx = p.y * direction.z - p.z * direction.y;
        const float cy = p.z * direction.x - p.x * direction.z;
        const float length = std::sqrt(cx * cx + cy * cy);
        float ox = 0.0F;
        float oy = 0.0F;
        if (length != 0.0F)
        {
            const float half = ((1.0F - t) * parameters.startWidth + t * parameters.endWidth) * 0.5F;
            ox = cx / length * half;
            oy = cy / length * half;
        }
        const ColorRGBA32& a = parameters.m_StartColor;
        const ColorRGBA32& b = parameters.m_EndColor;
        const ColorRGBA32 color(MixLineColorChannel(a.r, b.r, t), MixLineColorChannel(a.g, b.g, t),
                                MixLineColorChannel(a.b, b.b, t), MixLineColorChannel(a.a, b.a, t));
        LineVertex& first = parameters.vertices[2 * i];
        LineVertex& second = parameters.vertices[2 * i + 1];
        first.position = Vector3f(p.x + ox, p.y + oy, p.z);
        first.color = color;
        first.uv = Vector2f(t, 1.0F);
        second.position = Vector3f(p.x - ox, p.y - oy, p.z);
        second.color = color;
        second.uv = Vector2f(t, 0.0F);

        const float coordinates[3] = {points[i].x, points[i].y, points[i].z};
        for (int axis = 0; axis < 3; ++axis)
        {
            if (coordinates[axis] < parameters.bounds[axis])
                parameters.bounds[axis] = coordinates[axis];
            if (coordinates[axis] > parameters.bounds[axis + 3])
                parameters.bounds[axis + 3] = coordinates[axis];
        }
    }
}
