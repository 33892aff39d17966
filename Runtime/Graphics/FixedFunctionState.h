#pragma once
// Handing the fixed-function parts of a shader pass (alpha test, material colours,
// constant colour, fog) to the device, resolving values bound to material properties:
// the pass's sheet first, then the global sheet. While the device records a display
// list the unresolved values go to its recording calls instead. Main thread.

#include <cstdint>

class GfxPropertySource;
struct DeviceBlendState;
struct ShaderPropertyRef;
struct ShaderVectorRef;

// The alpha-test function travels in the blend state the pass created; the reference
// value is resolved here.
void ApplyAlphaTestState(const DeviceBlendState* blendState, const ShaderPropertyRef& reference,
                         const GfxPropertySource* properties);
void ApplyMaterialColors(const ShaderVectorRef& ambient, const ShaderVectorRef& diffuse,
                         const ShaderVectorRef& specular, const ShaderVectorRef& emission,
                         const ShaderPropertyRef& shininess, const GfxPropertySource* properties);
void ApplyConstantColor(const ShaderVectorRef& color, const GfxPropertySource* properties);
// Called for fog modes other than 0 (the pass switches fog off itself for mode 0).
void ApplyFogState(int fogMode, const ShaderPropertyRef& density, const ShaderPropertyRef& start,
                   const ShaderPropertyRef& end, const ShaderVectorRef& color, const GfxPropertySource* properties);

// The value of a reference: its literal for name -1, else the sheet's value, else the
// global sheet's (whose answer for a missing property is the built-in default).
float ResolveShaderFloat(const ShaderPropertyRef& reference, const GfxPropertySource* properties);
void ResolveShaderVector(const ShaderVectorRef& reference, const GfxPropertySource* properties, float out[4]);
