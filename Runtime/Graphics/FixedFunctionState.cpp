/*
 * Sends alpha test, material colours, constant colour and fog to the graphics device. Each Apply
 * function first asks whether the device is recording; if so, it hands over the references
 * unresolved, together with the sheet. Otherwise it turns them into numbers through
 * ResolveShaderFloat and ResolveShaderVector and calls the immediate device function. The global
 * sheet is fetched through the graphics hooks at each lookup that needs it, so no pointer to it is
 * kept here.
 */
#include "Runtime/Graphics/FixedFunctionState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/GraphicsHooks.h"

namespace
{
const GfxPropertySource* GlobalSheet()
{
    // The result is null both when the hook is empty and when the hook itself returns null, so
    // callers test it before use.
    const GraphicsHooks& hooks = GetGraphicsHooks();
    return hooks.globalShaderProperties != nullptr ? hooks.globalShaderProperties() : nullptr;
}

// The recording calls take a sheet by reference; an absent one reads as empty.
const GfxPropertySource& SheetOrEmpty(const GfxPropertySource* properties)
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const GfxPropertyMap s_Empty;
    return properties != nullptr ? *properties : s_Empty;
}
} // namespace

float ResolveShaderFloat(const ShaderPropertyRef& reference, const GfxPropertySource* properties)
{
    // A literal never touches the sheets: name -1 with value 0.5 gives 0.5 whatever they hold.
    if (reference.nameID == -1)
        return reference.value;
    PropertyLookup lookup;
    float value = 0.0F;
    if (properties != nullptr)
    {
        value = properties->GetFloat(reference.nameID, lookup);
        // The lookup kind decides, not the value: a property stored as 0 is a real answer and must
        // not fall through to the global sheet.
        if (lookup.kind != kShaderPropMissing)
            return value;
    }
    // With no global sheet, the value stays as the first lookup left it, or 0 when there was no
    // sheet at all.
    if (const GfxPropertySource* global = GlobalSheet())
        value = global->GetFloat(reference.nameID, lookup);
    return value;
}

void ResolveShaderVector(const ShaderVectorRef& reference, const GfxPropertySource* properties, float out[4])
{
    if (reference.nameID == -1)
    {
        // Components are resolved one by one, so a literal x can stand beside a y that is bound to
        // a property.
        for (int i = 0; i < 4; ++i)
            out[i] = ResolveShaderFloat(reference.components[i], properties);
        return;
    }
    PropertyLookup lookup;
    // Gives the caller defined values when neither sheet exists, since out is then written nowhere
    // else.
    for (int i = 0; i < 4; ++i)
        out[i] = 0.0F;
    if (properties != nullptr)
    {
        properties->GetVector(reference.nameID, out, lookup);
        if (lookup.kind != kShaderPropMissing)
            return;
    }
    if (const GfxPropertySource* global = GlobalSheet())
        global->GetVector(reference.nameID, out, lookup);
}

void ApplyAlphaTestState(const DeviceBlendState* blendState, const ShaderPropertyRef& reference,
                         const GfxPropertySource* properties)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetBlendState(blendState, reference, SheetOrEmpty(properties));
        return;
    }
    device.SetBlendState(blendState, ResolveShaderFloat(reference, properties));
}

void ApplyMaterialColors(const ShaderVectorRef& ambient, const ShaderVectorRef& diffuse,
                         const ShaderVectorRef& specular, const ShaderVectorRef& emission,
                         const ShaderPropertyRef& shininess, const GfxPropertySource* properties)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetMaterial(ambient, diffuse, specular, emission, shininess, SheetOrEmpty(properties));
        return;
    }
    float a[4], d[4], s[4], e[4];
    ResolveShaderVector(ambient, properties, a);
    ResolveShaderVector(diffuse, properties, d);
    ResolveShaderVector(specular, properties, s);
    ResolveShaderVector(emission, properties, e);
    device.SetMaterial(a, d, s, e, ResolveShaderFloat(shininess, properties));
}

void ApplyConstantColor(const ShaderVectorRef& color, const GfxPropertySource* properties)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetColor(color, SheetOrEmpty(properties));
        return;
    }
    float c[4];
    ResolveShaderVector(color, properties, c);
    device.SetColor(c);
}

void ApplyFogState(int fogMode, const ShaderPropertyRef& density, const ShaderPropertyRef& start,
                   const ShaderPropertyRef& end, const ShaderVectorRef& color, const GfxPropertySource* properties)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        // The recording call takes start and end before density, unlike this function's own
        // parameters. All three share one type, so the compiler would not notice a swap.
        device.RecordEnableFog(fogMode, start, end, density, color, SheetOrEmpty(properties));
        return;
    }
    GfxFogParams fog;
    fog.mode = fogMode;
    ResolveShaderVector(color, properties, fog.color);
    fog.density = ResolveShaderFloat(density, properties);
    fog.start = ResolveShaderFloat(start, properties);
    fog.end = ResolveShaderFloat(end, properties);
    device.EnableFog(fog);
}
