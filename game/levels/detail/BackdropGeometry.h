#pragma once
// The backdrop's shapes as flat vertex-coloured triangle lists in the x-y plane: the sky's
// vertical gradient, a range of hills and a bank of clouds; and the level objects' looks,
// made of outlined pieces. Pure functions of their inputs
// (a seed picks the same hills and clouds every run). Any thread.

#include <cstdint>
#include <vector>

namespace BackdropGeometry
{
struct Colour
{
    float r = 1.0F, g = 1.0F, b = 1.0F, a = 1.0F;
};

struct Vertex
{
    float x = 0.0F, y = 0.0F;
    Colour colour;
};

struct Shape
{
    std::vector<Vertex> vertices;
    std::vector<int32_t> triangles; // three vertex indices each, counter-clockwise
};

// One row of a gradient: its height from 0 (bottom) to 1 (top) and its colour.
struct Stop
{
    float at = 0.0F;
    Colour colour;
};

// The unit square from (-0.5, -0.5) to (0.5, 0.5) coloured by the stops, one row of two
// vertices per stop (sorted by height; the square's bottom and top take the nearest stop's
// colour when no stop sits there). No stops: plain white.
Shape Gradient(std::vector<Stop> stops);

// A range of hills `width` wide centred on x = 0 in `segments` columns: the ridge rises and
// falls between 0.25 and 1 times `height` above y = 0 and the shape reaches down to
// y = -depth; the ridge takes `top` and the foot `bottom`, blended by height.
Shape Hills(float width, float height, float depth, int32_t segments, uint32_t seed, Colour top, Colour bottom);

// `count` clouds spread evenly over `width` (centred on x = 0) and up to `height` above
// y = 0, each a cluster of flat ellipses about `size` across, paler at the bottom.
Shape Clouds(float width, float height, float size, int32_t count, uint32_t seed, Colour colour);

// The shape cut into consecutive shapes of at most `maxVertices` vertices each (at least 3),
// every triangle whole in one of them and in its order, vertices a triangle shares with one
// in an earlier part repeated. A shape that fits comes back as it is, as the only part; an
// empty one gives none.
std::vector<Shape> Split(const Shape& shape, size_t maxVertices);

// One piece of a look: its form, centre, size and turn (degrees, counter-clockwise) and colour.
// A pennant points along +x from the middle of its left edge.
enum class Form
{
    Box,
    Ellipse,
    Pennant,
    Diamond,
};

struct Piece
{
    Form form = Form::Box;
    float x = 0.0F, y = 0.0F, width = 1.0F, height = 1.0F, angle = 0.0F;
    Colour colour;
};

// The pieces in order, later ones over earlier ones: each edged `outline` wide in a darker
// shade of its own colour and filled lighter at the top than at the bottom, a box or ellipse
// with a pale highlight along its upper edge.
Shape Pieces(const std::vector<Piece>& pieces, float outline);
// The same written into `shape`, emptied first and its room kept.
void Pieces(const std::vector<Piece>& pieces, float outline, Shape& shape);
} // namespace BackdropGeometry
