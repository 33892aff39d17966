#pragma once
// GLSL programmes of the OpenGL ES devices: one text holding both stages ("#ifdef VERTEX"
// and "#ifdef FRAGMENT" blocks) becomes linked GL programmes, one per fog mode on first
// use, with the engine's vertex attributes at fixed locations and the active uniforms
// read into the programme's parameters. Linked programmes are kept as driver binaries
// under the caches folder and reloaded when they still link. Context thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdint>
#include <string>
#include <algorithm>
#include <vector>

class GpuProgramParameters;
struct BuiltinShaderValues;
struct ChannelAssigns;

// The last uniform values sent to one GL programme, 16 bytes per location.
class UniformCacheGLES
{
public:
    void Create(int locationCount);
    void Destroy() { m_Values.clear(); }
    // Sends count (1 to 4) components only when they differ from the cached ones.
    void SetCachedUniform(bool isInt, int location, const float* values, int count);
    int GetLocationCount() const { return int(m_Values.size() / 4); }
    // The location was written behind the cache: its next value is sent whatever it is.
    void Forget(int location)
    {
        if (location >= 0 && size_t(location) * 4 + 4 <= m_Values.size())
            std::fill_n(m_Values.begin() + location * 4, 4, 0xFFFFFFFFu);
    }

private:
    std::vector<uint32_t> m_Values;
};

class GlslGpuProgramGLES : public GpuProgramGL
{
public:
    struct Variant
    {
        uint32_t program = 0;
        uint32_t vertexShader = 0;
        uint32_t fragmentShader = 0;
        UniformCacheGLES uniformCache;
        int fogParamsLocation = -1;
        int fogColorLocation = -1;
        // Location in this variant of each location of variant 0 (fog variants only).
        std::vector<int> locationMap;
        bool failed = false;
    };

    GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) override;

    // Builds the variant of a fog mode on first use; the variant to draw with (0 on failure).
    int CreateFogVariant(int fogMode, GpuProgramParameters& params);
    // Makes the variant of fogMode current and uploads the parameters; the variant used.
    int ApplyGlslProgram(const GpuProgramParameters& params, const uint8_t* buffer, const BuiltinShaderValues& builtins,
                         const GfxFogParams& fog);

    // Counts ApplyGlslProgram calls: whoever applied last can tell that no other
    // parameters reached the uniforms since.
    uint32_t GetApplyCount() const { return m_ApplyCount; }

    const Variant& GetVariant(int fogMode) const { return m_Variants[fogMode]; }
    // A uniform of the variant was written directly (a property block): its cache forgets it.
    void ForgetUniform(int fogMode, int location) { m_Variants[fogMode].uniformCache.Forget(location); }
    uint32_t GetGLProgram(int fogMode = 0) const { return m_Variants[fogMode].program; }
    const std::string& GetVertexSource() const { return m_VertexSource; }
    const std::string& GetFragmentSource() const { return m_FragmentSource; }
    // Whether the last compile of variant 0 came from the binary cache.
    bool WasLoadedFromCache() const { return m_LoadedFromCache; }

    static void SetProgramNameForMessages(const std::string& name);

private:
    // Compiles variant 0, reads its uniforms and decides whether the device can run it.
    void CreateGlslProgram(const std::string& text, CreateGpuProgramOutput& output);
    bool CompileGlslProgram(const std::string& text, ChannelAssigns& channels);
    bool CompileAndLinkVariant(int variant, const std::string& vertex, const std::string& fragment,
                               ChannelAssigns* channels);

    Variant m_Variants[kFogModeCount];
    std::string m_Name;
    std::string m_VertexSource;
    std::string m_FragmentSource;
    GpuProgramParameters* m_Params = nullptr; // owned by the output / shader
    bool m_LoadedFromCache = false;
    uint32_t m_ApplyCount = 0;
};

// --- Shared routines of the GLSL and fixed-function programmes. ------------------------

// The block of "#ifdef <name>" up to its matching "#endif", removed from text; empty
// when absent or unterminated (text then unchanged).
std::string ExtractShaderSection(std::string& text, const char* name);
// Binds the standard attributes used by the source; false when one exceeds the
// attribute limit ("Shader uses too many vertex attributes for this platform").
bool BindStandardAttributes(const std::string& vertexSource, ChannelAssigns* channels, uint32_t program);
void CopyAttributeBindings(uint32_t target, uint32_t source);
bool CompileShader(uint32_t shader, bool vertex, const std::string& source);
// Logs a shader or programme info log (with the source when given).
void LogShaderInfo(uint32_t object, bool isProgram, bool vertex, const std::string* source);
// Reads the programme's active uniforms into params (samplers get the next texture unit).
void EnumerateUniforms(uint32_t program, GpuProgramParameters& params, bool assignSamplers);
// Uploads parameter values from the stream (or the built-ins for built-in names); the
// stream pointer is advanced past the values. A null stream reads only built-ins.
void SetProgramParameters(UniformCacheGLES& cache, const GpuProgramParameters& params,
                          const BuiltinShaderValues& builtins, const uint8_t*& stream,
                          const std::vector<int>* locationMap = nullptr);
// The largest uniform location the parameters use, plus one.
int GetUniformCacheSize(const GpuProgramParameters& params, int extraLocationA, int extraLocationB);
// Sends one float vector of 1 to 4 components (4 for anything else) to a uniform of the
// current programme.
void SetFloatVectorUniformGLES(int location, int components, const float* values);
// Makes a programme current, skipping the call when it is already.
void UseProgramGLES(uint32_t program);
// Forgets the current programme (context change, InvalidateState).
void InvalidateCurrentProgramGLES();
uint32_t GetCurrentProgramGLES();

// Built-in GLSL names mapped to engine property names ("gl_ModelViewProjectionMatrix"
// -> "glstate_matrix_mvp", ...), or name itself.
const char* MapBuiltinUniformName(const char* name);

// Standard attribute location of a name ("_glesVertex" 0 ...), -1 when not standard.
int GetStandardAttributeLocation(const char* name);

// Binary programme cache: usable after InitBinaryProgramCache (capability set-up).
bool InitBinaryProgramCache();
bool IsBinaryProgramCacheUsable();
const std::string& GetBinaryProgramCacheFolder();
// Turns the cache off (device teardown, tests).
void ResetBinaryProgramCache();
// The cache file of a source pair and fog mode.
std::string GetBinaryProgramCachePath(const std::string& vertex, const std::string& fragment, int fogMode);

// Registers the GLSL programme constructor for "!!GLES" texts.
void RegisterGlslGpuProgramGLES();
// The same for "!!GLES3" texts (the OpenGL ES 3 device).
void RegisterGlslGpuProgramGLES3();
