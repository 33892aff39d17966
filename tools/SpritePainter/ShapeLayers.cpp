/*
 * Reads shape layers from JSON, flattens sprites that paint other sprites into plain shapes, and
 * paints those with anti-aliased edges. ReadShapeLayer checks and fills one layer,
 * ResolveSpriteLayers replaces sprite layers with the transformed layers of the sprites they name,
 * and PaintShapeLayers draws the outcome. Resolving must come before painting, which skips sprite
 * layers. Positions are measured from the sprite's centre with y upwards, and transforms lead from
 * a shape's units to pixels. Later layers are blended over earlier ones, so list order matters
 * throughout.
 */
#include "tools/SpritePainter/detail/ShapeLayers.h"

#include "tools/DataBuilder/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace SpritePainter
{
namespace
{
using detail::At;
using detail::ReadColour;

using Shape = ShapeLayer::Shape;

constexpr double kPi = 3.14159265358979323846;
// Coordinates, sizes and radii stay inside this many pixels of the sprite's centre.
constexpr double kMaxCoordinate = 4096;
// The limit holds for one layer; repeats multiply through nesting, so a sprite painted 256 times
// whose layer repeats 256 times yields 65536 shapes.
constexpr int kMaxRepeat = 256;
// How deep sprites may name sprites.
constexpr int kMaxNesting = 8;
// Outlines without a colour of their own: the fill's hue at this brightness; highlights
// without one: the fill this far towards white.
constexpr double kOutlineShade = 0.55;
// A red value of 100 is lifted to 100 + 155 * 0.45 = 169.75.
constexpr double kHighlightLift = 0.45;

struct ShapeName
{
    const char* name;
    Shape shape;
};

// A new shape needs an entry here, its name in the error text of ReadShapeLayer, its keys in
// kGeometryKeys and a case in both ShapeDistance and ShapeBox.
constexpr ShapeName kShapeNames[] = {
    {"polygon", Shape::Polygon}, {"circle", Shape::Circle}, {"ellipse", Shape::Ellipse}, {"ring", Shape::Ring},
    {"rect", Shape::Rect},       {"round", Shape::Round},   {"line", Shape::Line},       {"arc", Shape::Arc},
    {"pie", Shape::Pie},         {"sprite", Shape::Sprite},
};

// The geometry keys and the shapes they belong to.
struct GeometryKey
{
    const char* key;
    std::initializer_list<Shape> shapes;
};

// ReadShapeLayer refuses a geometry key on a shape that is not listed for it. That lets
// ReadGeometry read most keys without asking for the shape.
const GeometryKey kGeometryKeys[] = {
    {"centre", {Shape::Circle, Shape::Ellipse, Shape::Ring, Shape::Rect, Shape::Round, Shape::Arc, Shape::Pie}},
    {"radius", {Shape::Circle, Shape::Ring, Shape::Arc, Shape::Pie}},
    {"radii", {Shape::Ellipse}},
    {"inner", {Shape::Ring}},
    {"size", {Shape::Rect, Shape::Round}},
    {"corner", {Shape::Round}},
    {"points", {Shape::Polygon, Shape::Line}},
    {"closed", {Shape::Line}},
    {"width", {Shape::Line, Shape::Arc}},
    {"from", {Shape::Arc, Shape::Pie}},
    {"to", {Shape::Arc, Shape::Pie}},
    {"sprite", {Shape::Sprite}},
};

bool ReadNumber(const JsonValue& value, double low, double high, double& out, std::string& error, const char* what)
{
    // Written as a negated "inside the range" so that NaN, which fails every comparison, is
    // refused too. On failure out keeps its value, which is how defaults survive.
    if (!value.IsNumber() || !(value.GetDouble() >= low && value.GetDouble() <= high))
    {
        char range[96];
        std::snprintf(range, sizeof(range), " must be a number from %g to %g", low, high);
        error = At(value) + "\"" + what + "\"" + range;
        return false;
    }
    out = value.GetDouble();
    return true;
}

// The same limits, both inclusive, hold for x and y. When only y is bad, x has already been
// stored.
bool ReadPoint(const JsonValue& value, double low, double high, Point& out, std::string& error, const char* what)
{
    if (!value.IsArray() || value.GetElements().size() != 2)
    {
        error = At(value) + "\"" + what + "\" must be [x, y]";
        return false;
    }
    return ReadNumber(value.GetElements()[0], low, high, out.x, error, what) &&
           ReadNumber(value.GetElements()[1], low, high, out.y, error, what);
}

// The product applies n first and m second. Multiply(Move({5, 0}), Turn(90)) takes (1, 0) to (0,
// 1) and then to (5, 1).
Affine Multiply(const Affine& m, const Affine& n)
{
    return Affine{m.a * n.a + m.b * n.c,         m.a * n.b + m.b * n.d,         m.c * n.a + m.d * n.c,
                  m.c * n.b + m.d * n.d,         m.a * n.tx + m.b * n.ty + m.tx, m.c * n.tx + m.d * n.ty + m.ty};
}

// Positive angles turn counter-clockwise, as y points up.
Affine Turn(double degrees)
{
    const double r = degrees * kPi / 180.0;
    return Affine{std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0};
}

Affine Move(Point by)
{
    return Affine{1, 0, 0, 1, by.x, by.y};
}

Point Apply(const Affine& m, Point p)
{
    return Point{m.a * p.x + m.b * p.y + m.tx, m.c * p.x + m.d * p.y + m.ty};
}

// The determinant must not be 0; ReadLayerTransform sees to that by refusing tiny scales. The
// translation is the old one taken through the inverted matrix and negated: for scale 2 and a move
// by 10, x becomes x / 2 - 5, which takes 10 back to 0.
Affine Inverse(const Affine& m)
{
    const double det = m.a * m.d - m.b * m.c;
    const Affine i{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    const Point t = Apply(i, Point{m.tx, m.ty});
    return Affine{i.a, i.b, i.c, i.d, -t.x, -t.y};
}

bool ReadLayerTransform(const JsonValue& json, ShapeLayer& layer, std::string& error)
{
    Point offset;
    double rotate = 0;
    Point scale{1, 1};
    if (const JsonValue* value = json.Find("offset"); value && !ReadPoint(*value, -kMaxCoordinate, kMaxCoordinate, offset, error, "offset"))
        return false;
    if (const JsonValue* value = json.Find("rotate"); value && !ReadNumber(*value, -3600, 3600, rotate, error, "rotate"))
        return false;
    if (const JsonValue* value = json.Find("scale"))
    {
        // A single number scales both axes. Negative values are allowed and mirror the shape.
        if (value->IsNumber())
        {
            if (!ReadNumber(*value, -64, 64, scale.x, error, "scale"))
                return false;
            scale.y = scale.x;
        }
        else if (!ReadPoint(*value, -64, 64, scale, error, "scale"))
            return false;
        // Painting inverts the transform, which divides by the product of the two scales, so
        // values within 0.001 of 0 are refused on either axis.
        if (std::fabs(scale.x) < 1e-3 || std::fabs(scale.y) < 1e-3)
        {
            error = At(*value) + "\"scale\" may not be 0";
            return false;
        }
    }
    // Scale acts first, then the turn, then the move. With scale 2, rotate 90 and offset [10, 0],
    // the point (1, 0) goes to (2, 0), (0, 2) and finally (10, 2).
    layer.transform = Multiply(Move(offset), Multiply(Turn(rotate), Affine{scale.x, 0, 0, scale.y, 0, 0}));
    return true;
}

bool ReadPoints(const JsonValue& value, size_t least, std::vector<Point>& points, std::string& error)
{
    if (!value.IsArray() || value.GetElements().size() < least)
    {
        error = At(value) + "\"points\" must be a list of at least " + std::to_string(least) + " [x, y]";
        return false;
    }
    for (const JsonValue& element : value.GetElements())
    {
        Point p;
        if (!ReadPoint(element, -kMaxCoordinate, kMaxCoordinate, p, error, "points"))
            return false;
        points.push_back(p);
    }
    return true;
}

// Keys that are absent leave the layer's defaults in place. The layer's shape must be set before
// the call, since the checks between keys depend on it.
bool ReadGeometry(const JsonValue& json, ShapeLayer& layer, std::string& error)
{
    const JsonValue* value = nullptr;
    if ((value = json.Find("centre")) && !ReadPoint(*value, -kMaxCoordinate, kMaxCoordinate, layer.centre, error, "centre"))
        return false;
    if ((value = json.Find("radius")) && !ReadNumber(*value, 0.01, kMaxCoordinate, layer.radius, error, "radius"))
        return false;
    if ((value = json.Find("radii")) && !ReadPoint(*value, 0.01, kMaxCoordinate, layer.radii, error, "radii"))
        return false;
    // The radius is the upper limit here, so it has to be read before this line.
    if ((value = json.Find("inner")) && !ReadNumber(*value, 0, layer.radius, layer.inner, error, "inner"))
        return false;
    // The range above still admits an inner radius equal to the radius, which would be a ring
    // without thickness. This also catches a small "radius" given without an "inner" that fits it.
    if (layer.shape == Shape::Ring && layer.inner >= layer.radius)
    {
        error = At(json) + "a ring's \"inner\" radius must be below its \"radius\"";
        return false;
    }
    if ((value = json.Find("size")) && !ReadPoint(*value, 0.01, 2 * kMaxCoordinate, layer.size, error, "size"))
        return false;
    if ((value = json.Find("corner")) && !ReadNumber(*value, 0, kMaxCoordinate, layer.corner, error, "corner"))
        return false;
    if ((value = json.Find("width")) && !ReadNumber(*value, 0.01, kMaxCoordinate, layer.width, error, "width"))
        return false;
    if ((value = json.Find("from")) && !ReadNumber(*value, -3600, 3600, layer.from, error, "from"))
        return false;
    if ((value = json.Find("to")) && !ReadNumber(*value, -3600, 3600, layer.to, error, "to"))
        return false;
    // A span across 0 degrees is written with "to" beyond 360: 350 to 370 is accepted, 350 to 10
    // is not. A full turn of exactly 360 is allowed.
    if ((layer.shape == Shape::Arc || layer.shape == Shape::Pie) && !(layer.to > layer.from && layer.to - layer.from <= 360))
    {
        error = At(json) + "\"to\" must lie above \"from\" by at most 360 degrees";
        return false;
    }
    if ((value = json.Find("closed")))
    {
        if (!value->IsBool())
        {
            error = At(*value) + "\"closed\" must be true or false";
            return false;
        }
        layer.closed = value->GetBool();
    }
    if (layer.shape == Shape::Polygon || layer.shape == Shape::Line)
    {
        value = json.Find("points");
        if (value == nullptr)
        {
            error = At(json) + "a " + (layer.shape == Shape::Line ? "line" : "polygon") + " needs \"points\"";
            return false;
        }
        if (!ReadPoints(*value, layer.shape == Shape::Line ? 2 : 3, layer.points, error))
            return false;
    }
    if (layer.shape == Shape::Sprite)
    {
        value = json.Find("sprite");
        if (value == nullptr || !value->IsString() || value->GetText().empty())
        {
            // A missing key has no position of its own, so the error then points at the layer.
            error = At(value ? *value : json) + "a sprite layer needs the \"sprite\" it paints";
            return false;
        }
        layer.sprite = value->GetText();
    }
    return true;
}

// ---- Painting ----

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double Length(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

double SegmentDistance(Point p, Point a, Point b)
{
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double len2 = ex * ex + ey * ey;
    // The point's projection on the segment, held between its ends, so points beyond an end
    // measure to that end. Two equal points have no direction, and t = 0 then measures to a.
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / len2, 0.0, 1.0) : 0.0;
    return Length(p.x - a.x - ex * t, p.y - a.y - ey * t);
}

// The angle of the point from the centre lies on the span from "from" to "to".
bool WithinAngles(const ShapeLayer& s, double x, double y)
{
    double angle = std::atan2(y, x) * 180.0 / kPi - s.from;
    // The double fmod brings negative angles into 0 to 360. For a span from 350 to 370 and a point
    // at 5 degrees, 5 - 350 = -345 becomes 15, which is within the span of 20.
    angle = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
    return angle <= s.to - s.from;
}

Point AnglePoint(double degrees, double radius)
{
    const double r = degrees * kPi / 180.0;
    return Point{std::cos(r) * radius, std::sin(r) * radius};
}

// Signed distance from the point to the shape's edge in the shape's own units: negative
// inside.
double ShapeDistance(const ShapeLayer& s, Point p)
{
    const double x = p.x - s.centre.x;
    const double y = p.y - s.centre.y;
    switch (s.shape)
    {
    case Shape::Circle: return Length(x, y) - s.radius;
    case Shape::Ellipse:
    {
        // Exact on the edge and close near it, which is where anti-aliasing and outlines look.
        const double k0 = Length(x / s.radii.x, y / s.radii.y);
        const double k1 = Length(x / (s.radii.x * s.radii.x), y / (s.radii.y * s.radii.y));
        // For radii 10 and 5 the point (12, 0) gives k0 = 1.2 and k1 = 0.12, so 1.2 * 0.2 / 0.12 =
        // 2. At the centre k1 is 0 and the division impossible; the nearest edge is the smaller
        // radius away.
        return k1 > 0 ? k0 * (k0 - 1.0) / k1 : -std::min(s.radii.x, s.radii.y);
    }
    // Distance from the circle midway through the band, less half its thickness. With radius 10
    // and inner 6, a point 9 from the centre gives |9 - 8| - 2 = -1, inside.
    case Shape::Ring: return std::fabs(Length(x, y) - (s.radius + s.inner) * 0.5) - (s.radius - s.inner) * 0.5;
    case Shape::Rect:
    case Shape::Round:
    {
        // The corner is capped at half the shorter side, beyond which the inner box would turn
        // inside out. The box is shrunk by r here and the distance reduced by r at the end, which
        // rounds the corners.
        const double r = s.shape == Shape::Round ? std::min(s.corner, std::min(s.size.x, s.size.y) * 0.5) : 0.0;
        const double qx = std::fabs(x) - (s.size.x * 0.5 - r);
        const double qy = std::fabs(y) - (s.size.y * 0.5 - r);
        // The first term counts outside the box, the second inside. A 10 by 6 rect gives 3 at (8,
        // 0) and -3 at its centre.
        return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
    }
    case Shape::Polygon:
    {
        double best = 1e30;
        bool inside = false;
        const size_t n = s.points.size();
        // j trails i by one and starts at the last point, so the closing edge is included.
        for (size_t i = 0, j = n - 1; i < n; j = i++)
        {
            const Point& a = s.points[i];
            const Point& b = s.points[j];
            best = std::min(best, SegmentDistance(p, a, b));
            // Counts edges crossed by a ray to the right, so areas the outline winds around twice
            // become holes. The uneven comparison counts a shared corner once and skips level
            // edges, which also keeps the division from meeting 0.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -best : best;
    }
    case Shape::Line:
    {
        double best = 1e30;
        const size_t n = s.points.size();
        for (size_t i = 0; i + 1 < n; ++i)
            best = std::min(best, SegmentDistance(p, s.points[i], s.points[i + 1]));
        if (s.closed)
            best = std::min(best, SegmentDistance(p, s.points[n - 1], s.points[0]));
        // Measuring to the segments and taking off half the width gives round ends and joints.
        return best - s.width * 0.5;
    }
    case Shape::Arc:
    {
        if (WithinAngles(s, x, y))
            return std::fabs(Length(x, y) - s.radius) - s.width * 0.5;
        // Outside the span the nearer end point counts, which rounds off both ends.
        const Point a = AnglePoint(s.from, s.radius);
        const Point b = AnglePoint(s.to, s.radius);
        return std::min(Length(x - a.x, y - a.y), Length(x - b.x, y - b.y)) - s.width * 0.5;
    }
    case Shape::Pie:
    {
        const double round = Length(x, y) - s.radius;
        // A full circle has no wedge edges; going on would cut a seam along the angle where "from"
        // and "to" meet.
        if (s.to - s.from >= 360)
            return round;
        // Distance to the two edges of the wedge, as rays from the centre.
        double wedge = 1e30;
        for (double angle : {s.from, s.to})
        {
            const Point d = AnglePoint(angle, 1.0);
            // Points behind the centre measure to the centre itself, because a ray does not extend
            // backwards.
            const double t = std::max(0.0, x * d.x + y * d.y);
            wedge = std::min(wedge, Length(x - d.x * t, y - d.y * t));
        }
        // The pie is where circle and wedge overlap, so the larger of the two distances decides.
        return std::max(round, WithinAngles(s, x, y) ? -wedge : wedge);
    }
    case Shape::Sprite: break;
    }
    // So far away that nothing is covered.
    return 1e30;
}

// The shape's box in its own units: lowest and highest x and y.
void ShapeBox(const ShapeLayer& s, Point& low, Point& high)
{
    Point half{0, 0};
    switch (s.shape)
    {
    case Shape::Circle:
    case Shape::Ring:
    // The whole circle is taken even for a narrow wedge. As PaintLayer spans gradients over this
    // box, a pie's gradient runs over the full circle.
    case Shape::Pie: half = Point{s.radius, s.radius}; break;
    case Shape::Arc: half = Point{s.radius + s.width * 0.5, s.radius + s.width * 0.5}; break;
    case Shape::Ellipse: half = s.radii; break;
    case Shape::Rect:
    case Shape::Round: half = Point{s.size.x * 0.5, s.size.y * 0.5}; break;
    case Shape::Polygon:
    case Shape::Line:
    {
        const double grow = s.shape == Shape::Line ? s.width * 0.5 : 0.0;
        // The reversed extremes are replaced by the first point. The list must not be empty, which
        // ReadPoints ensures.
        low = Point{1e30, 1e30};
        high = Point{-1e30, -1e30};
        for (const Point& q : s.points)
        {
            low = Point{std::min(low.x, q.x - grow), std::min(low.y, q.y - grow)};
            high = Point{std::max(high.x, q.x + grow), std::max(high.y, q.y + grow)};
        }
        return;
    }
    case Shape::Sprite: break;
    }
    low = Point{s.centre.x - half.x, s.centre.y - half.y};
    high = Point{s.centre.x + half.x, s.centre.y + half.y};
}

// Colour channels run from 0 to 255 and are not multiplied by alpha, which runs from 0 to 1.
struct Colour
{
    double r = 0, g = 0, b = 0, a = 0;
};

Colour ToColour(Rgba c)
{
    return Colour{double(c.r), double(c.g), double(c.b), double(c.a) / 255.0};
}

Colour MixColour(Colour a, Colour b, double t)
{
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

uint8_t Channel(double v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Walks the pixels the shape may touch, takes each back into the shape's units, and blends fill,
// highlight and outline onto the canvas by its distance from the edge.
void PaintLayer(const ShapeLayer& s, int width, int height, std::vector<Colour>& canvas)
{
    const Affine toShape = Inverse(s.transform);
    // Shape units to pixels (the mean scale of the transform).
    const double scale = std::sqrt(std::fabs(s.transform.a * s.transform.d - s.transform.b * s.transform.c));
    // A scale of 2 by 8 has the determinant 16 and so the mean scale 4, making an outline of 1.5
    // units 6 pixels wide all round. Turns and mirrors do not change it.
    const double outline = s.outlineWidth * scale;
    const double highlight = s.highlight * scale;
    Point low;
    Point high;
    ShapeBox(s, low, high);
    // The pixels the shape may touch: its box's corners in the sprite, one pixel wider.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    // All four corners are needed, since after a turn any of them can be the outermost.
    for (const Point& corner : {low, high, Point{low.x, high.y}, Point{high.x, low.y}})
    {
        const Point q = Apply(s.transform, corner);
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
        maxX = std::max(maxX, q.x);
        maxY = std::max(maxY, q.y);
    }
    // Half the width shifts centre-based positions to pixel columns. The limits clip to the
    // canvas, and a shape wholly outside gives an empty range.
    const int x0 = std::max(0, int(std::floor(minX + width * 0.5)) - 1);
    const int x1 = std::min(width - 1, int(std::ceil(maxX + width * 0.5)) + 1);
    const int y0 = std::max(0, int(std::floor(minY + height * 0.5)) - 1);
    const int y1 = std::min(height - 1, int(std::ceil(maxY + height * 0.5)) + 1);

    const Colour top = ToColour(s.fill);
    const Colour bottom = s.hasGradient ? ToColour(s.gradient) : top;
    Colour edge;
    if (s.hasOutline)
        edge = ToColour(s.outline);
    else
    {
        const Colour mid = MixColour(top, bottom, 0.5);
        edge = Colour{mid.r * kOutlineShade, mid.g * kOutlineShade, mid.b * kOutlineShade, mid.a};
    }
    // The highlight's colour, and its strength from its alpha.
    const Colour shine = s.hasHighlightColour ? ToColour(s.highlightColour)
                                              : MixColour(top, Colour{255, 255, 255, 1}, kHighlightLift);
    const double shineStrength = s.hasHighlightColour ? shine.a : 1.0;
    const double span = high.y - low.y;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            // Sampled at the pixel's centre: in a sprite 64 wide, column 0 lies at -31.5 and
            // column 63 at 31.5.
            const Point at{x + 0.5 - width * 0.5, y + 0.5 - height * 0.5};
            const Point q = Apply(toShape, at);
            const double d = ShapeDistance(s, q) * scale;
            // A ramp one pixel wide across the edge: half a pixel inside is full cover, the edge
            // itself 0.5, half a pixel outside none.
            const double cover = Clamp01(0.5 - d);
            if (cover <= 0)
                continue;
            // The gradient follows the shape's own height, so it turns with the layer. A box
            // without height keeps the fill.
            Colour c = MixColour(top, bottom, span > 0 ? Clamp01((high.y - q.y) / span) : 0.0);
            if (highlight > 0)
            {
                // Lit where a step up by the outline and the band's width leaves the shape.
                const Point above = Apply(toShape, Point{at.x, at.y + outline + highlight});
                const double lit = Clamp01(0.5 + ShapeDistance(s, above) * scale) * shineStrength;
                // The layer's alpha is kept, so a highlight changes colour but not opacity.
                c = MixColour(c, Colour{shine.r, shine.g, shine.b, c.a}, lit);
            }
            if (outline > 0)
                c = MixColour(edge, c, Clamp01(-d - outline + 0.5));
            const double alpha = c.a * cover;
            Colour& under = canvas[size_t(y) * size_t(width) + size_t(x)];
            // Alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. The colours are weighted by alpha
            // and divided by this sum below, so a result of 0 has to be skipped.
            const double out = alpha + under.a * (1 - alpha);
            if (out <= 0)
                continue;
            under = Colour{(c.r * alpha + under.r * under.a * (1 - alpha)) / out,
                           (c.g * alpha + under.g * under.a * (1 - alpha)) / out,
                           (c.b * alpha + under.b * under.a * (1 - alpha)) / out, out};
        }
}

// The copies of a layer a repeat makes, each with its whole transform.
void AppendCopies(const ShapeLayer& layer, const Affine& outer, std::vector<ShapeLayer>& out)
{
    for (int i = 0; i < layer.repeat; ++i)
    {
        ShapeLayer copy = layer;
        // Cleared so that a copy passed through here again, as PaintShapeLayers does with resolved
        // layers, yields just itself.
        copy.repeat = 1;
        copy.repeatRotate = 0;
        copy.repeatOffset = Point{};
        // Copy i is turned i times about the centre of the sprite, then moved i offsets, and copy
        // 0 stays in place. With repeat 6 and repeatRotate 60, a shape away from the centre forms
        // a ring at 0, 60, up to 300 degrees.
        const Affine step = Multiply(Move(Point{layer.repeatOffset.x * i, layer.repeatOffset.y * i}),
                                     Turn(layer.repeatRotate * i));
        copy.transform = Multiply(outer, Multiply(step, layer.transform));
        out.push_back(copy);
    }
}

// Appends the sprite's layers to out as plain shapes, depth first, so a named sprite's layers take
// the place of the layer that names it in the painting order. On failure out may hold some of
// them.
bool Flatten(const std::vector<SpriteRecipe>& sprites, const SpriteRecipe& sprite, const Affine& outer, int depth,
             std::vector<ShapeLayer>& out, std::string& error)
{
    for (const ShapeLayer& layer : sprite.layers)
    {
        if (layer.shape != Shape::Sprite)
        {
            AppendCopies(layer, outer, out);
            continue;
        }
        const auto found = std::find_if(sprites.begin(), sprites.end(),
                                        [&](const SpriteRecipe& other) { return other.id == layer.sprite; });
        if (found == sprites.end())
        {
            error = "the sprite \"" + sprite.id + "\" paints the unknown sprite \"" + layer.sprite + "\"";
            return false;
        }
        // A sprite naming itself is caught at once; longer loops, such as a to b to a, end at the
        // depth limit. Starting from depth 0, eight levels of naming are allowed, and a deeper
        // chain gets the same error even without a loop.
        if (depth >= kMaxNesting || found->id == sprite.id)
        {
            error = "the sprite \"" + sprite.id + "\" reaches itself through \"" + layer.sprite + "\"";
            return false;
        }
        std::vector<ShapeLayer> frames;
        // Only the transforms of these copies are used, so a sprite layer's fill, outline and
        // highlight have no effect on what it paints.
        AppendCopies(layer, outer, frames);
        for (const ShapeLayer& frame : frames)
            if (!Flatten(sprites, *found, frame.transform, depth + 1, out, error))
                return false;
    }
    return true;
}
} // namespace

// The shape is read first because it decides which keys are allowed, and all keys are checked
// before any other value is read. On failure the layer may be partly filled.
bool ReadShapeLayer(const JsonValue& json, ShapeLayer& layer, std::string& error)
{
    if (!json.IsObject())
    {
        error = At(json) + "a layer is an object";
        return false;
    }
    const JsonValue* shape = json.Find("shape");
    const auto named = std::find_if(std::begin(kShapeNames), std::end(kShapeNames),
                                    [&](const ShapeName& n) { return shape && shape->IsString() && shape->GetText() == n.name; });
    if (named == std::end(kShapeNames))
    {
        error = At(shape ? *shape : json) +
                "a layer's \"shape\" must be \"polygon\", \"circle\", \"ellipse\", \"ring\", \"rect\", \"round\", "
                "\"line\", \"arc\", \"pie\" or \"sprite\"";
        return false;
    }
    layer.shape = named->shape;
    // These keys suit every shape. A new key must be listed here or in kGeometryKeys, or layers
    // using it are refused; that is also how misspelt keys are found.
    static const std::set<std::string> kStyleKeys = {"shape",    "fill",      "gradient",        "outline",
                                                     "outlineWidth", "highlight", "highlightColour", "offset",
                                                     "rotate",   "scale",     "repeat",          "repeatRotate",
                                                     "repeatOffset"};
    for (const auto& [key, value] : json.GetMembers())
    {
        if (kStyleKeys.count(key) != 0)
            continue;
        const auto geometry = std::find_if(std::begin(kGeometryKeys), std::end(kGeometryKeys),
                                           [&](const GeometryKey& g) { return key == g.key; });
        if (geometry == std::end(kGeometryKeys))
        {
            error = At(value) + "unknown key \"" + key + "\" in a layer";
            return false;
        }
        if (std::find(geometry->shapes.begin(), geometry->shapes.end(), layer.shape) == geometry->shapes.end())
        {
            error = At(value) + "\"" + key + "\" does not belong to a layer of the shape \"" + named->name + "\"";
            return false;
        }
    }
    if (!ReadGeometry(json, layer, error) || !ReadLayerTransform(json, layer, error))
        return false;
    const JsonValue* value = nullptr;
    if ((value = json.Find("fill")) && !ReadColour(*value, layer.fill, error, "\"fill\""))
        return false;
    // The flag is set from the read's success and tells PaintLayer whether to use this colour;
    // without the key it keeps its default. The outline and highlight colours work the same way.
    if ((value = json.Find("gradient")) && !(layer.hasGradient = ReadColour(*value, layer.gradient, error, "\"gradient\"")))
        return false;
    if ((value = json.Find("outline")) && !(layer.hasOutline = ReadColour(*value, layer.outline, error, "\"outline\"")))
        return false;
    if ((value = json.Find("highlightColour")) &&
        !(layer.hasHighlightColour = ReadColour(*value, layer.highlightColour, error, "\"highlightColour\"")))
        return false;
    // Given in the layer's own units, so its scale widens outline and highlight along with the
    // shape.
    if ((value = json.Find("outlineWidth")) && !ReadNumber(*value, 0, 64, layer.outlineWidth, error, "outlineWidth"))
        return false;
    if ((value = json.Find("highlight")) && !ReadNumber(*value, 0, 64, layer.highlight, error, "highlight"))
        return false;
    if ((value = json.Find("repeat")) && !detail::ReadInt(*value, 1, kMaxRepeat, layer.repeat, error, "\"repeat\""))
        return false;
    if ((value = json.Find("repeatRotate")) && !ReadNumber(*value, -3600, 3600, layer.repeatRotate, error, "repeatRotate"))
        return false;
    if ((value = json.Find("repeatOffset")) &&
        !ReadPoint(*value, -kMaxCoordinate, kMaxCoordinate, layer.repeatOffset, error, "repeatOffset"))
        return false;
    return true;
}

bool ResolveSpriteLayers(std::vector<SpriteRecipe>& sprites, std::string& error)
{
    // Results are gathered apart, so each sprite is flattened from the layers as they were read,
    // and a failure leaves sprites unchanged.
    std::vector<std::vector<ShapeLayer>> resolved(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i)
        if (!Flatten(sprites, sprites[i], Affine{}, 0, resolved[i], error))
            return false;
    for (size_t i = 0; i < sprites.size(); ++i)
        sprites[i].layers = std::move(resolved[i]);
    return true;
}

// The pixels must already number width * height; every one of them is overwritten.
void PaintShapeLayers(const SpriteRecipe& sprite, std::vector<Rgba>& pixels)
{
    // Starts fully clear. Blending stays in doubles until the end, so rounding does not build up
    // over many layers.
    std::vector<Colour> canvas(size_t(sprite.width) * size_t(sprite.height));
    for (const ShapeLayer& layer : sprite.layers)
    {
        if (layer.shape == Shape::Sprite)
            continue;
        std::vector<ShapeLayer> copies;
        AppendCopies(layer, Affine{}, copies);
        for (const ShapeLayer& copy : copies)
            PaintLayer(copy, sprite.width, sprite.height, canvas);
    }
    for (size_t i = 0; i < canvas.size(); ++i)
    {
        const Colour& c = canvas[i];
        const uint8_t alpha = Channel(c.a * 255.0);
        // Pixels whose alpha rounds to 0 get the default value, so no leftover colour remains in
        // them.
        pixels[i] = alpha == 0 ? Rgba{} : Rgba{Channel(c.r), Channel(c.g), Channel(c.b), alpha};
    }
}
} // namespace SpritePainter
