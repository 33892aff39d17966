#pragma once
// Application icons painted from the game's own art: a recipe file {"art": "<atlas recipe>",
// "size": [w, h], "layers": [...]} whose layers (tools/README.md) may name the sprites of the
// atlas recipe, which is found relative to the recipe's folder. An icon is painted at any
// size, its layers scaled about its centre. Tools only, one thread.

#include "tools/SpritePainter/SpritePainter.h"

#include <string>
#include <vector>

namespace SpritePainter
{
// The icon as one sprite of plain layers; false with "<file>: line L: what" in error.
bool LoadIconRecipe(const std::string& path, SpriteRecipe& icon, std::string& error);
// The icon painted size pixels along its longer side (rows bottom first); the picture's
// sides are the recipe's scaled, rounded to whole pixels.
std::vector<Rgba> PaintIcon(const SpriteRecipe& icon, int size, int& width, int& height);
} // namespace SpritePainter
