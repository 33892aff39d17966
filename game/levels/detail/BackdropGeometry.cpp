#include "game/levels/detail/BackdropGeometry.h"

#include <algorithm>
#include <cmath>

namespace BackdropGeometry
{
namespace
{
constexpr float kTwoPi = 6.28318530718F;

// A fixed sequence in [0, 1) per seed, the same on every platform.
class Sequence
{
public:
    explicit Sequence(uint32_t seed) : m_State(seed * 2654435761U + 1U) {}
    float Next()
    {
        m_State = m_State * 1664525U + 1013904223U;
        return static_cast<float>(m_State >> 8) / static_cast<float>(1U << 24);
    }

private:
    uint32_t m_State;
};

Colour Blend(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void AddQuad(Shape& shape, int32_t a, int32_t b, int32_t c, int32_t d)
{
    // a b along the bottom, d c along the top.
    shape.triangles.insert(shape.triangles.end(), {a, b, c, c, d, a});
}

// A flat ellipse as a fan around its centre.
void AddEllipse(Shape& shape, float cx, float cy, float rx, float ry, const Colour& centre, const Colour& rim)
{
    constexpr int32_t kSides = 20;
    const auto first = static_cast<int32_t>(shape.vertices.size());
    shape.vertices.push_back({cx, cy, centre});
    for (int32_t i = 0; i < kSides; ++i)
    {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(kSides);
        const float dy = std::sin(angle);
        // Paler underneath: the rim's colour weighs more towards the bottom.
        shape.vertices.push_back({cx + rx * std::cos(angle), cy + ry * dy, Blend(rim, centre, 0.5F + 0.5F * dy)});
    }
    for (int32_t i = 0; i < kSides; ++i)
        shape.triangles.insert(shape.triangles.end(), {first, first + 1 + i, first + 1 + (i + 1) % kSides});
}
} // namespace

Shape Gradient(std::vector<Stop> stops)
{
    Shape shape;
    if (stops.empty())
        stops.push_back({0.0F, Colour{}});
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.at < b.at; });
    if (stops.front().at > 0.0F)
        stops.insert(stops.begin(), {0.0F, stops.front().colour});
    if (stops.back().at < 1.0F)
        stops.push_back({1.0F, stops.back().colour});
    for (const Stop& stop : stops)
    {
        const float y = std::clamp(stop.at, 0.0F, 1.0F) - 0.5F;
        shape.vertices.push_back({-0.5F, y, stop.colour});
        shape.vertices.push_back({0.5F, y, stop.colour});
    }
    for (int32_t row = 0; row + 1 < static_cast<int32_t>(stops.size()); ++row)
        AddQuad(shape, 2 * row, 2 * row + 1, 2 * row + 3, 2 * row + 2);
    return shape;
}

Shape Hills(float width, float height, float depth, int32_t segments, uint32_t seed, Colour top, Colour bottom)
{
    Shape shape;
    segments = std::max(segments, 1);
    Sequence random(seed);
    // Three waves over the width: a broad swell, rolling hills and small bumps.
    struct Wave
    {
        float cycles, phase, weight;
    } waves[3] = {{1.5F + random.Next(), random.Next() * kTwoPi, 0.5F},
                  {5.0F + 3.0F * random.Next(), random.Next() * kTwoPi, 0.35F},
                  {14.0F + 6.0F * random.Next(), random.Next() * kTwoPi, 0.15F}};
    for (int32_t i = 0; i <= segments; ++i)
    {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        float wave = 0.0F;
        for (const Wave& w : waves)
            wave += w.weight * std::sin(kTwoPi * w.cycles * u + w.phase);
        // wave lies in [-1, 1]: the ridge between a quarter and all of the height.
        const float ridge = height * (0.625F + 0.375F * wave);
        const float x = width * (u - 0.5F);
        const float blend = height > 0.0F ? ridge / height : 1.0F;
        shape.vertices.push_back({x, -depth, bottom});
        shape.vertices.push_back({x, ridge, Blend(bottom, top, blend)});
    }
    for (int32_t i = 0; i < segments; ++i)
        AddQuad(shape, 2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1);
    return shape;
}

Shape Clouds(float width, float height, float size, int32_t count, uint32_t seed, Colour colour)
{
    Shape shape;
    Sequence random(seed);
    const Colour under{colour.r * 0.9F, colour.g * 0.93F, colour.b, colour.a * 0.85F};
    for (int32_t i = 0; i < count; ++i)
    {
        const float cx = width * ((static_cast<float>(i) + 0.2F + 0.6F * random.Next()) / static_cast<float>(count) - 0.5F);
        const float cy = height * random.Next();
        const float scale = size * (0.7F + 0.6F * random.Next());
        const int32_t puffs = 3 + static_cast<int32_t>(random.Next() * 3.0F);
        for (int32_t p = 0; p < puffs; ++p)
        {
            // Puffs side by side, the middle ones higher and larger.
            const float offset = (static_cast<float>(p) + 0.5F) / static_cast<float>(puffs) - 0.5F;
            const float lift = 1.0F - 2.0F * std::fabs(offset);
            const float r = scale * (0.28F + 0.18F * lift + 0.06F * random.Next());
            AddEllipse(shape, cx + offset * scale, cy + scale * 0.12F * lift, r, r * 0.72F, colour, under);
        }
    }
    return shape;
}
} // namespace BackdropGeometry
