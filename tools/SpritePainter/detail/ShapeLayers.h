#pragma once
// The layered sprites of the sprite painter: reading a sprite's "layers", resolving the
// layers that name other sprites, and painting the layers with anti-aliased edges.

#include "tools/SpritePainter/SpritePainter.h"

#include <string>
#include <vector>

class JsonValue;

namespace SpritePainter
{
namespace detail
{
// "line L: " of the value; a whole number from low to high; a colour [r, g, b, a] of whole
// numbers 0 to 255.
std::string At(const JsonValue& value);
bool ReadInt(const JsonValue& value, int low, int high, int& out, std::string& error, const char* what);
bool ReadColour(const JsonValue& value, Rgba& out, std::string& error, const char* what);
} // namespace detail

// Reads one layer; false with "line L: what" in error.
bool ReadShapeLayer(const JsonValue& json, ShapeLayer& layer, std::string& error);
// Replaces every sprite's layers by plain shapes: repeats become copies and a layer naming
// another sprite becomes that sprite's shapes under its transform. False for an unknown
// sprite or a sprite that reaches itself.
bool ResolveSpriteLayers(std::vector<SpriteRecipe>& sprites, std::string& error);
// Paints the layers over the picture (width x height, rows bottom first); layers that still
// name a sprite are passed over.
void PaintShapeLayers(const SpriteRecipe& sprite, std::vector<Rgba>& pixels);
} // namespace SpritePainter
