#pragma once
// Metal vertex and fragment programmes: source kept as received, one entry function per
// fog mode (the unfogged one, and fog variants patched and compiled on first use), and
// the writing of parameter values into the per-draw constant block. Created where
// shaders load, used on the device thread.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "platform/metal/Metal.h"

#include <cstdint>
#include <string>

class GpuProgramParameters;
struct BuiltinShaderValues;

// Value types of translated Metal sources beyond the shared float, int and bool.
enum MetalShaderParamType : int32_t
{
    kShaderParamHalf = 3,
    kShaderParamInt16 = 4,
};

class GpuProgramMetal : public GpuProgram
{
public:
    enum Kind : int32_t
    {
        kVertex = 1,
        kFragment = 2,
    };
    // kind: kVertex or kFragment; source: the whole programme string (header line included).
    GpuProgramMetal(int kind, std::string source);
    ~GpuProgramMetal() override;

    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) override;

    // Looks the entry up in a library into the function slot of a fog mode; false (with
    // the console message) when the library is null or lacks it.
    bool LoadEntry(const MTLLibraryRef& library, const char* entry, int index);
    // The entry function for a fog mode, building the fog variant on first use.
    MTLFunctionRef GetFunctionForFog(int fogMode);
    // Writes the layout's first constant buffer into the stage's part of the current
    // block: from the parameter buffer, or from the built-in values when buffer is null.
    void WriteParameters(const GpuProgramParameters& layout, const uint8_t* buffer,
                         const BuiltinShaderValues* builtins);

    int GetKind() const { return m_Kind; }
    const std::string& GetSource() const { return m_Source; }
    const MTLFunctionRef& GetFunction(int index) const { return m_Functions[index]; }
    uint32_t GetFailedFogVariants() const { return m_FailedFogVariants; }
    const std::string& GetLabel() const { return m_Label; }
    void SetLabel(const std::string& label) { m_Label = label; }

private:
    std::string m_Label;
    MTLFunctionRef m_Functions[4];
    int32_t m_Kind;
    std::string m_Source;
    uint32_t m_FailedFogVariants = 0;
};

// Compiles source into a library (null on failure, with the messages and the source on
// the console).
MTLLibraryRef CompileMetalLibrary(const std::string& source);
// The programme for a shader programme string ("metal_vs" first: vertex); never null,
// marked not supported when it cannot be built.
GpuProgram* CreateMetalGpuProgram(const std::string& programString);
// Programmes from generated source or an existing library; null when the entry is missing.
GpuProgramMetal* CreateMetalProgramFromSource(int kind, const std::string& source, const char* entry);
GpuProgramMetal* CreateMetalProgramFromLibrary(int kind, const MTLLibraryRef& library, const char* entry);

// The fog patches of translated sources; false (text possibly changed) when a piece the
// patch needs is missing.
bool PatchMetalVertexFog(std::string& source, int fogMode);
bool PatchMetalFragmentFog(std::string& source);

// Installs CreateMetalGpuProgram as the Metal programme factory.
void RegisterMetalGpuProgramFactory();
