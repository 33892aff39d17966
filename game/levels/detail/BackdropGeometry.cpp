#include "game/levels/detail/BackdropGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

constexpr int32_t kCloudPuffSides = 20;
// 3 + 3 * a number below 1 (6 should the number reach 1): room for the most.
constexpr int32_t kMostPuffsInACloud = 6;

// A flat ellipse as a fan around its centre, each corner coloured by `colourAt` its height.
template <typename ColourAt>
void AddEllipse(Shape& shape, float cx, float cy, float rx, float ry, const ColourAt& colourAt)
{
    const int32_t kSides = kCloudPuffSides;
    const auto first = static_cast<int32_t>(shape.vertices.size());
    shape.vertices.push_back({cx, cy, colourAt(cy)});
    for (int32_t i = 0; i < kSides; ++i)
    {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(kSides);
        const float y = cy + ry * std::sin(angle);
        shape.vertices.push_back({cx + rx * std::cos(angle), y, colourAt(y)});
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
    shape.vertices.reserve(2 * (static_cast<size_t>(segments) + 1));
    shape.triangles.reserve(6 * static_cast<size_t>(segments));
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
    // One alpha over the whole cloud, and one shade per height across all of its puffs (paler
    // underneath): a puff's own shading showed its edge as a lens where it overlapped the next.
    const Colour under{colour.r * 0.9F, colour.g * 0.93F, colour.b, colour.a};
    struct Puff
    {
        float x, y, r;
    };
    std::vector<Puff> puffs;
    puffs.reserve(kMostPuffsInACloud);
    // Room for the most puffs the clouds can have.
    const size_t mostPuffs = static_cast<size_t>(std::max(count, 0)) * kMostPuffsInACloud;
    shape.vertices.reserve(mostPuffs * (kCloudPuffSides + 1));
    shape.triangles.reserve(mostPuffs * 3 * kCloudPuffSides);
    for (int32_t i = 0; i < count; ++i)
    {
        const float cx = width * ((static_cast<float>(i) + 0.2F + 0.6F * random.Next()) / static_cast<float>(count) - 0.5F);
        const float cy = height * random.Next();
        const float scale = size * (0.7F + 0.6F * random.Next());
        const int32_t puffCount = 3 + static_cast<int32_t>(random.Next() * 3.0F);
        puffs.clear();
        float bottom = cy;
        float top = cy;
        for (int32_t p = 0; p < puffCount; ++p)
        {
            // Puffs side by side, the middle ones higher and larger.
            const float offset = (static_cast<float>(p) + 0.5F) / static_cast<float>(puffCount) - 0.5F;
            const float lift = 1.0F - 2.0F * std::fabs(offset);
            const float r = scale * (0.28F + 0.18F * lift + 0.06F * random.Next());
            puffs.push_back({cx + offset * scale, cy + scale * 0.12F * lift, r});
            bottom = std::min(bottom, puffs.back().y - r * 0.72F);
            top = std::max(top, puffs.back().y + r * 0.72F);
        }
        const float span = std::max(top - bottom, 1e-6F);
        const auto colourAt = [&](float y) { return Blend(under, colour, (y - bottom) / span); };
        for (const Puff& puff : puffs)
            AddEllipse(shape, puff.x, puff.y, puff.r, puff.r * 0.72F, colourAt);
    }
    return shape;
}

std::vector<Shape> Split(const Shape& shape, size_t maxVertices)
{
    if (shape.vertices.empty() || shape.triangles.empty())
        return {};
    if (shape.vertices.size() <= maxVertices)
        return {shape};
    maxVertices = std::max<size_t>(maxVertices, 3);
    std::vector<Shape> parts(1);
    // Where each vertex of the shape sits in the current part (-1: not there yet).
    std::vector<int32_t> placed(shape.vertices.size(), -1);
    std::vector<int32_t> touched;
    for (size_t t = 0; t + 2 < shape.triangles.size(); t += 3)
    {
        const int32_t* corner = &shape.triangles[t];
        size_t missing = 0;
        for (int k = 0; k < 3; ++k)
            missing += placed[static_cast<size_t>(corner[k])] < 0 ? 1 : 0;
        if (parts.back().vertices.size() + missing > maxVertices)
        {
            for (int32_t v : touched)
                placed[static_cast<size_t>(v)] = -1;
            touched.clear();
            parts.emplace_back();
        }
        Shape& part = parts.back();
        for (int k = 0; k < 3; ++k)
        {
            int32_t& at = placed[static_cast<size_t>(corner[k])];
            if (at < 0)
            {
                at = static_cast<int32_t>(part.vertices.size());
                part.vertices.push_back(shape.vertices[static_cast<size_t>(corner[k])]);
                touched.push_back(corner[k]);
            }
            part.triangles.push_back(at);
        }
    }
    return parts;
}

namespace
{
Colour Shade(const Colour& c, float factor)
{
    return {std::min(1.0F, c.r * factor), std::min(1.0F, c.g * factor), std::min(1.0F, c.b * factor), c.a};
}

constexpr int32_t kEllipseSides = 24;

// The number of points an outline of that form has.
size_t OutlinePointCount(Form form)
{
    switch (form)
    {
    case Form::Box:
    case Form::Diamond: return 4;
    case Form::Pennant: return 3;
    case Form::Ellipse: break;
    }
    return kEllipseSides;
}

// The piece's outline as points around its centre (counter-clockwise, unturned), grown by
// `grow` on every side, into points (emptied first).
void Outline(const Piece& piece, float grow, std::vector<std::pair<float, float>>& points)
{
    const float hw = 0.5F * piece.width + grow;
    const float hh = 0.5F * piece.height + grow;
    points.clear();
    switch (piece.form)
    {
    case Form::Box: points.assign({{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}); return;
    case Form::Pennant: points.assign({{-hw, -hh}, {hw + grow, 0.0F}, {-hw, hh}}); return;
    case Form::Diamond: points.assign({{0.0F, -hh}, {hw, 0.0F}, {0.0F, hh}, {-hw, 0.0F}}); return;
    case Form::Ellipse: break;
    }
    for (int32_t i = 0; i < kEllipseSides; ++i)
    {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(kEllipseSides);
        points.emplace_back(hw * std::cos(angle), hh * std::sin(angle));
    }
}

// A fan over the points, moved by (offsetX, offsetY) in the piece's own frame, turned and
// moved to the piece's place, shaded from `top` at its highest point to `bottom` at its lowest.
void AddFan(Shape& shape, const Piece& piece, const std::vector<std::pair<float, float>>& points, float offsetX,
            float offsetY, const Colour& top, const Colour& bottom)
{
    const float turn = piece.angle * kTwoPi / 360.0F;
    const float c = std::cos(turn), s = std::sin(turn);
    const auto first = static_cast<int32_t>(shape.vertices.size());
    const auto place = [&](float x, float y)
    {
        x += offsetX;
        y += offsetY;
        shape.vertices.push_back({piece.x + x * c - y * s, piece.y + x * s + y * c, top});
    };
    place(0.0F, 0.0F);
    for (const auto& p : points)
        place(p.first, p.second);
    float low = shape.vertices.back().y, high = low;
    for (size_t i = static_cast<size_t>(first); i < shape.vertices.size(); ++i)
    {
        low = std::min(low, shape.vertices[i].y);
        high = std::max(high, shape.vertices[i].y);
    }
    for (size_t i = static_cast<size_t>(first); i < shape.vertices.size(); ++i)
        shape.vertices[i].colour = Blend(bottom, top, high > low ? (shape.vertices[i].y - low) / (high - low) : 0.5F);
    const auto n = static_cast<int32_t>(points.size());
    for (int32_t i = 0; i < n; ++i)
        shape.triangles.insert(shape.triangles.end(), {first, first + 1 + i, first + 1 + (i + 1) % n});
}
} // namespace

Shape Pieces(const std::vector<Piece>& pieces, float outline)
{
    Shape shape;
    Pieces(pieces, outline, shape);
    return shape;
}

void Pieces(const std::vector<Piece>& pieces, float outline, Shape& shape)
{
    shape.vertices.clear();
    shape.triangles.clear();
    outline = std::max(outline, 0.0F);
    // Room for every fan at once: the edge's, the body's and the highlight's.
    size_t vertexCount = 0;
    size_t triangleCount = 0;
    for (const Piece& piece : pieces)
    {
        const size_t points = OutlinePointCount(piece.form);
        const size_t fans = (outline > 0.0F ? 2 : 1) + (piece.form == Form::Box || piece.form == Form::Ellipse ? 1 : 0);
        vertexCount += fans * (points + 1);
        triangleCount += 3 * fans * points;
    }
    shape.vertices.reserve(vertexCount);
    shape.triangles.reserve(triangleCount);
    // Filled and read within one piece: one list a thread serves.
    thread_local std::vector<std::pair<float, float>> points;
    points.reserve(kEllipseSides);
    for (const Piece& piece : pieces)
    {
        const Colour edge = Shade(piece.colour, 0.6F);
        if (outline > 0.0F)
        {
            Outline(piece, outline, points);
            AddFan(shape, piece, points, 0.0F, 0.0F, edge, edge);
        }
        Outline(piece, 0.0F, points);
        AddFan(shape, piece, points, 0.0F, 0.0F, Shade(piece.colour, 1.12F), Shade(piece.colour, 0.9F));
        if (piece.form != Form::Box && piece.form != Form::Ellipse)
            continue;
        // The highlight: a flat band a sixth of the piece deep just inside the edge that is
        // highest once the piece is turned.
        const float turn = piece.angle * kTwoPi / 360.0F;
        const float up = std::cos(turn), side = std::sin(turn); // world heights of its own +y and +x
        const bool alongX = std::fabs(up) >= std::fabs(side);
        const float sign = (alongX ? up : side) >= 0.0F ? 1.0F : -1.0F;
        const float spread = piece.form == Form::Box ? 0.8F : 0.5F;
        Piece band = piece;
        band.width = alongX ? piece.width * spread : piece.width * 0.16F;
        band.height = alongX ? piece.height * 0.16F : piece.height * spread;
        Colour light = Blend(piece.colour, Colour{1.0F, 1.0F, 1.0F, piece.colour.a}, 0.55F);
        light.a *= 0.8F;
        const float inset = 0.36F * sign;
        Outline(band, 0.0F, points);
        AddFan(shape, band, points, alongX ? 0.0F : inset * piece.width, alongX ? inset * piece.height : 0.0F, light,
               light);
    }
}
} // namespace BackdropGeometry
