#pragma once
// Metal shading-language text for drawing without GPU programmes: the fixed-function
// state key becomes a vertex function "ffpMtlVProgMain" and a fragment function
// "ffpMtlFShaderMain", with uniform layouts filled from the built-in shader values.
// Pure text work (the layouts use the property-name table: main or device thread).

#include "Runtime/GfxDevice/opengles/FixedFunctionShaderGLES.h"

#include <string>

class GpuProgramParameters;

// The key shares its record layout with the OpenGL ES back end; 0x100 in flags marks a
// vertex input fed from the normal channel.
using FixedFunctionStateMetal = FixedFunctionStateGLES;
constexpr uint16_t kFFMetalNormalInput = 0x100;

std::string GenerateFixedFunctionSource(const FixedFunctionStateMetal& key);
std::string GenerateFixedFunctionVertexSource(const FixedFunctionStateMetal& key);
std::string GenerateFixedFunctionFragmentSource(const FixedFunctionStateMetal& key);

// The vertex ("ffpMtlVProgUniform", 1424 bytes) and fragment ("ffpMtlFShaderUniform")
// uniform layouts.
void BuildFixedFunctionUniformLayouts(GpuProgramParameters& vertex, GpuProgramParameters& fragment);
constexpr int kFFMetalVertexUniformSize = 1424;
// Eight texture-environment colours and the alpha-test reference.
constexpr int kFFMetalFragmentUniformSize = 144;

// Whether a stage's combiners read its texture.
bool FixedFunctionStageUsesTexture(const FixedFunctionStateMetal& key, int stage);

// The orderings of the vertex and fragment programme caches.
bool FixedFunctionVertexLessMetal(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b);
bool FixedFunctionFragmentLessMetal(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b);
