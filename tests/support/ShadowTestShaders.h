#pragma once
// Shaders of the shadow scenes shared by the shadow tests and benchmarks, written in the
// shader language with GLSL ES 3 and GLSL ES 1.00 programs in every shadow keyword
// combination the forward loop asks for: a wall that receives (base, additive and
// screen-space collector passes, green where lit; light pre-pass base and final passes)
// and a red caster with shadow-caster passes for depth and cube maps.

#include <string>

std::string ShadowWallShaderText();
std::string ShadowCasterShaderText();
