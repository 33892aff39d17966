/*
 * Turns one GLSL text holding both stages into linked GL programs and feeds them values at draw
 * time. Construction splits the text, takes a program from the on-disk binary cache or compiles
 * it, then asks GL for its active uniforms to fill the parameter lists. Fog variants are built
 * later from the kept sources and reuse the first variant's parameters through a location map.
 * Applying a program reads one packed byte stream in a fixed order: plain values, uniform block
 * members, then texture entries. File-level state tracks the program in use, the name for messages
 * and the cache folder, so program switches must go through the helpers here.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderFogPatchGLES.h"
#include "Runtime/GfxDevice/opengles/UniformBuffersGLES.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct UniformNamePair
{
    const char* glsl;
    const char* engine;
};

// Names are matched whole. A listed gl_ name leaves the lookup under its engine name and so
// survives the "gl_" filter in EnumerateUniforms: gl_ModelViewMatrix becomes
// glstate_matrix_modelview0 and is kept, while a gl_ name without a row is dropped there.
const UniformNamePair BuiltinUniformNameMap[] = {
    {"gl_ProjectionMatrix", "glstate_matrix_projection"},
    {"gl_NormalMatrix", "_glesNormalMatrix"},
    {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
    {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
    {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
    {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
    {"gl_TextureMatrix0", "glstate_matrix_texture0"},
    {"gl_TextureMatrix1", "glstate_matrix_texture1"},
    {"gl_TextureMatrix2", "glstate_matrix_texture2"},
    {"gl_TextureMatrix3", "glstate_matrix_texture3"},
    {"gl_TextureMatrix4", "glstate_matrix_texture4"},
    {"gl_TextureMatrix5", "glstate_matrix_texture5"},
    {"gl_TextureMatrix6", "glstate_matrix_texture6"},
    {"gl_TextureMatrix7", "glstate_matrix_texture7"},
    {"_glesLightSource[0].diffuse", "glstate_light0_diffuse"},
    {"_glesLightSource[1].diffuse", "glstate_light1_diffuse"},
    {"_glesLightSource[2].diffuse", "glstate_light2_diffuse"},
    {"_glesLightSource[3].diffuse", "glstate_light3_diffuse"},
    {"_glesLightSource[0].position", "glstate_light0_position"},
    {"_glesLightSource[1].position", "glstate_light1_position"},
    {"_glesLightSource[2].position", "glstate_light2_position"},
    {"_glesLightSource[3].position", "glstate_light3_position"},
    {"_glesLightSource[0].spotDirection", "glstate_light0_spotDirection"},
    {"_glesLightSource[1].spotDirection", "glstate_light1_spotDirection"},
    {"_glesLightSource[2].spotDirection", "glstate_light2_spotDirection"},
    {"_glesLightSource[3].spotDirection", "glstate_light3_spotDirection"},
    {"_glesLightSource[0].atten", "glstate_light0_attenuation"},
    {"_glesLightSource[1].atten", "glstate_light1_attenuation"},
    {"_glesLightSource[2].atten", "glstate_light2_attenuation"},
    {"_glesLightSource[3].atten", "glstate_light3_attenuation"},
    {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
};
static_assert(sizeof(BuiltinUniformNameMap) / sizeof(BuiltinUniformNameMap[0]) == 31, "31 built-in uniform names");

// Ties an attribute name to its GL location and to the input that ChannelAssigns binds. For the
// texture coordinates the input is the location plus 2 (location 3, input 5), and
// BindStandardAttributes relies on the same offset when it places the tangent.
struct StandardAttribute
{
    const char* name;
    int location; // -1: not bound
    int input;
    const char* channelName;
};

// The row with location -1 is skipped when binding, and a lookup of its name gives the same -1 as
// an unknown name. The tangent has no row because its location depends on which inputs the other
// attributes have taken.
const StandardAttribute kStandardAttributes[] = {
    {"_glesVertex", 0, kVertexCompVertex, "Vertex"},
    {"_glesColor", 1, kVertexCompColor, "Color"},
    {"_glesNormal", 2, kVertexCompNormal, "Normal"},
    {"_gles_unused__", -1, -1, ""},
    {"_glesMultiTexCoord0", 3, 5, "TexCoord"},
    {"_glesMultiTexCoord1", 4, 6, "TexCoord1"},
    {"_glesMultiTexCoord2", 5, 7, "TexCoord2"},
    {"_glesMultiTexCoord3", 6, 8, "TexCoord3"},
    {"_glesMultiTexCoord4", 7, 9, "TexCoord4"},
    {"_glesMultiTexCoord5", 8, 10, "TexCoord5"},
    {"_glesMultiTexCoord6", 9, 11, "TexCoord6"},
    {"_glesMultiTexCoord7", 10, 12, "TexCoord7"},
};

// Has to be set before a program is constructed: the constructor copies it into m_Name, and
// LogShaderInfo prints it directly when a compile fails.
std::string g_ProgramName;
uint32_t g_CurrentProgram = 0;
// While this is false the number in g_CurrentProgram means nothing, and the next UseProgramGLES
// calls GL even for the same program.
bool g_CurrentProgramKnown = false;

// The folder is filled in before the directory is known to exist, so usable is the field to test;
// it turns true only after the last check in InitBinaryProgramCache.
struct BinaryCacheState
{
    bool usable = false;
    std::string folder;
};
BinaryCacheState g_BinaryCache;

bool LinkStatus(GLuint program)
{
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status != 0;
}

// The bound of 16 keeps the loop finite if the driver goes on reporting errors.
void DrainGLErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// The file holds a four-byte binary format followed by the driver's binary. The link status
// decides the result: a driver may refuse a binary it no longer accepts, and the false returned
// then sends CompileAndLinkVariant on to the source.
bool LoadBinaryProgram(GLuint program, const std::string& path)
{
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    if (ep.glProgramBinaryOES == nullptr)
        return false;
    const uint64_t length = GetFileLength(path);
    // A word of format plus at least one byte; anything absurd is not ours.
    if (length <= 4 || length > 64u * 1024u * 1024u)
        return false;
    std::vector<uint8_t> data(static_cast<size_t>(length));
    if (!ReadFileToBuffer(path, data.data(), data.size()))
        return false;
    uint32_t format = 0;
    std::memcpy(&format, data.data(), 4);
    ep.glProgramBinaryOES(program, format, data.data() + 4, int(data.size() - 4));
    const bool linked = LinkStatus(program);
    // A refused binary can leave a GL error behind, which would otherwise show up at some later,
    // unrelated check.
    DrainGLErrors();
    return linked;
}

void StoreBinaryProgram(GLuint program, const std::string& path)
{
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    if (ep.glGetProgramBinaryOES == nullptr)
        return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
    if (length <= 0)
        return;
    // The four extra bytes in front are for the format word, which is known only after the driver
    // has returned the binary; that is why it is copied in last.
    std::vector<uint8_t> data(size_t(length) + 4);
    GLsizei written = 0;
    GLenum format = 0;
    ep.glGetProgramBinaryOES(program, length, &written, &format, data.data() + 4);
    if (written <= 0)
    {
        DrainGLErrors();
        return;
    }
    const uint32_t format32 = format;
    std::memcpy(data.data(), &format32, 4);
    // Write aside and rename, so a reader never sees a half-written binary.
    const std::string temporary = path + ".tmp";
    // Only the bytes the driver reported are written, plus the format word, since written may be
    // smaller than the length asked for. If the write fails, the final path is left as it was.
    if (WriteBytesToFile(data.data(), size_t(written) + 4, temporary))
        std::rename(temporary.c_str(), path.c_str());
}

// Records which mesh channel feeds the attribute. A null channels pointer is accepted, for callers
// that want only the GL bindings.
void FillAttributeChannel(const StandardAttribute& attribute, ChannelAssigns* channels)
{
    if (channels == nullptr || attribute.input < 0)
        return;
    const int channel = GetShaderChannelFromName(attribute.channelName);
    if (channel >= 0)
        channels->Bind(channel, attribute.input);
}

// Counts matches that do not overlap, as the search resumes after the whole word. In "TANGENT
// _glesTANGENT" the word TANGENT is found twice.
int CountOccurrences(const std::string& text, const char* word)
{
    int count = 0;
    const size_t length = std::strlen(word);
    for (size_t pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos + length))
        ++count;
    return count;
}

// Keeps no reference to the new object, so whoever receives the pointer owns it. Both factory
// registrations at the end use this one function.
GpuProgram* CreateGlslProgramFromText(const std::string& text, CreateGpuProgramOutput& output, bool)
{
    return new GlslGpuProgramGLES(text, output);
}

// Value parameters read the built-in values when their name is a built-in one.
bool ReadBuiltinVector(int nameID, const BuiltinShaderValues& builtins, float out[4])
{
    // The ID carries its kind in some bits and an index in others, so it is masked as an unsigned
    // number. When the kind or the index does not fit, out is left untouched and a value already
    // read from the stream stands.
    const uint32_t id = uint32_t(nameID);
    if ((id & kPropertyNameKindMask) != kPropertyNameBuiltinVector)
        return false;
    const int index = int(id & kPropertyNameIndexMask);
    if (index >= kShaderVecCount)
        return false;
    const BuiltinVector& v = builtins.Vec(index);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
    return true;
}

// Returns a pointer into the built-in values rather than a copy, or null when the name is not a
// built-in matrix.
const float* ReadBuiltinMatrix(int nameID, const BuiltinShaderValues& builtins)
{
    const uint32_t id = uint32_t(nameID);
    if ((id & kPropertyNameKindMask) != kPropertyNameBuiltinMatrix)
        return nullptr;
    const int index = int(id & kPropertyNameIndexMask);
    return index < kShaderMatCount ? builtins.Mat(index) : nullptr;
}

// Translates a location of variant 0 into one of a fog variant; a null map means variant 0 itself.
// With the map {4, -1, 7}, location 2 becomes 7, while 1 (absent from the variant) and 5 (past the
// end) both become -1, which the upload code skips.
int MapLocation(int location, const std::vector<int>* locationMap)
{
    if (locationMap == nullptr || location < 0)
        return location;
    return size_t(location) < locationMap->size() ? (*locationMap)[size_t(location)] : -1;
}

// Reads one parameter's value from the stream (advancing it) or the built-in values:
// four floats for a vector, sixteen for a matrix. True for matrices.
bool ReadValueParameter(const GpuProgramParameters::ValueParameter& param, const BuiltinShaderValues& builtins,
                        const uint8_t*& stream, float out[16])
{
    // A single-row value takes exactly 16 bytes of stream, even for one float. Everything else,
    // including single-row arrays, is stored as a four-byte count followed by that many floats, so
    // a full 4x4 matrix takes 4 + 64 = 68 bytes.
    if (param.rowCount == 1 && param.arraySize <= 1)
    {
        std::fill(out, out + 4, 0.0f);
        if (stream != nullptr)
        {
            std::memcpy(out, stream, 16);
            stream += 16;
        }
        // The built-in value is applied after the stream has been read, so it wins, and the stream
        // still moves past the stored value. Skipping that read would shift all the values that
        // follow.
        ReadBuiltinVector(param.nameID, builtins, out);
        return false;
    }
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Starting from identity gives defined contents when there is no stream or when the count is
    // below 16.
    std::memcpy(out, kIdentity, sizeof(kIdentity));
    if (stream != nullptr)
    {
        int32_t count = 0;
        std::memcpy(&count, stream, 4);
        count = std::clamp(count, 0, 4096);
        // At most 16 floats are copied because out holds no more, yet the stream advances by the
        // whole count. With a count of 20, 64 bytes are copied and 84 are passed over. The copies
        // through memcpy also avoid any need for the stream to be aligned.
        std::memcpy(out, stream + 4, size_t(std::min(count, 16)) * 4);
        stream += 4 + size_t(count) * 4;
    }
    if (const float* builtin = ReadBuiltinMatrix(param.nameID, builtins))
        std::memcpy(out, builtin, 16 * sizeof(float));
    return true;
}

void UploadValueParameter(UniformCacheGLES& cache, const GpuProgramParameters::ValueParameter& param,
                          const BuiltinShaderValues& builtins, const uint8_t*& stream,
                          const std::vector<int>* locationMap)
{
    const int location = MapLocation(param.index, locationMap);
    float matrix[16];
    // The value is read even when the location is -1, because the stream must move on for the next
    // parameter.
    if (!ReadValueParameter(param, builtins, stream, matrix))
    {
        // Bool parameters go the integer way as well; GL accepts the integer calls for bool
        // uniforms.
        cache.SetCachedUniform(param.type != kShaderParamFloat, location, matrix, param.colCount);
        return;
    }
    if (param.rowCount == 3 && param.colCount == 3)
    {
        float m3[9];
        // Takes the upper-left 3x3 out of a column-major 4x4 by dropping the fourth float of each
        // column: m3[3] to m3[5] come from matrix[4] to matrix[6].
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m3[c * 3 + r] = matrix[c * 4 + r];
        if (location >= 0)
            glUniformMatrix3fv(location, 1, GL_FALSE, m3);
    }
    else if (location >= 0)
    {
        // Matrices go straight to GL without being compared with the cache, which is why
        // GetUniformCacheSize can ignore them.
        glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
    }
}

// A parameter inside a uniform block goes into the block's buffer at its offset (the
// parameter's index); matrices as columns of four floats (three for 3x3).
void WriteBlockValueParameter(UniformBuffersGLES* buffers, int entry, const GpuProgramParameters::ValueParameter& param,
                              const BuiltinShaderValues& builtins, const uint8_t*& stream)
{
    float value[16];
    // Read before the checks below, so that a missing sink or buffer costs only this write and the
    // stream position stays right.
    const bool matrix = ReadValueParameter(param, builtins, stream, value);
    if (buffers == nullptr || entry < 0)
        return;
    if (!matrix)
    {
        buffers->WriteUniformBufferValue(entry, param.index, value, int(std::clamp<int>(param.colCount, 1, 4)) * 4);
        return;
    }
    const int columns = param.rowCount == 3 && param.colCount == 3 ? 3 : 4;
    // Columns lie 16 bytes apart in the block for either size. A 3x3 matrix at offset 32 writes 12
    // bytes each at 32, 48 and 64 and leaves the fourth float of each column alone.
    for (int c = 0; c < columns; ++c)
        buffers->WriteUniformBufferValue(entry, param.index + c * 16, value + c * 4, (columns == 3 ? 3 : 4) * 4);
}
} // namespace

// --- Uniform cache ------------------------------------------------------------------

void UniformCacheGLES::Create(int locationCount)
{
    // Four words are kept per location. The fill pattern is a NaN when read as a float, so an
    // ordinary float value differs from it and its first upload goes through.
    m_Values.assign(size_t(std::max(locationCount, 0)) * 4, 0xFFFFFFFFu);
}

// The glUniform calls act on the program in use, so the program this cache belongs to must be made
// current first. A negative location or a count outside 1 to 4 is ignored, which lets callers pass
// the location of an absent uniform.
void UniformCacheGLES::SetCachedUniform(bool isInt, int location, const float* values, int count)
{
    if (location < 0 || count < 1 || count > 4)
        return;
    uint32_t bits[4] = {};
    int32_t ints[4] = {};
    if (isInt)
    {
        // The conversion cuts off the fraction: 2.9 is uploaded as 2.
        for (int i = 0; i < count; ++i)
            ints[i] = int32_t(values[i]);
        std::memcpy(bits, ints, size_t(count) * 4);
    }
    else
    {
        std::memcpy(bits, values, size_t(count) * 4);
    }
    const size_t base = size_t(location) * 4;
    // A location beyond the cache is still uploaded, only without a comparison. The comparison is
    // on raw bits and on the first count words, so 0.0 and -0.0 count as different values.
    if (base + 4 <= m_Values.size())
    {
        if (std::memcmp(&m_Values[base], bits, size_t(count) * 4) == 0)
            return;
        std::memcpy(&m_Values[base], bits, size_t(count) * 4);
    }
    if (isInt)
    {
        switch (count)
        {
        case 1: glUniform1iv(location, 1, ints); break;
        case 2: glUniform2iv(location, 1, ints); break;
        case 3: glUniform3iv(location, 1, ints); break;
        default: glUniform4iv(location, 1, ints); break;
        }
        return;
    }
    SetFloatVectorUniformGLES(location, count, values);
}

// Uploads without touching any UniformCacheGLES. A cache for the same program would not learn of a
// value set directly through here.
void SetFloatVectorUniformGLES(int location, int components, const float* values)
{
    switch (components)
    {
    case 1: glUniform1fv(location, 1, values); break;
    case 2: glUniform2fv(location, 1, values); break;
    case 3: glUniform3fv(location, 1, values); break;
    default: glUniform4fv(location, 1, values); break;
    }
}

// --- Shared routines ------------------------------------------------------------------

const char* MapBuiltinUniformName(const char* name)
{
    for (const UniformNamePair& pair : BuiltinUniformNameMap)
        if (std::strcmp(pair.glsl, name) == 0)
            return pair.engine;
    // An unmapped name comes back as the caller's own pointer, valid only as long as that string
    // is.
    return name;
}

int GetStandardAttributeLocation(const char* name)
{
    for (const StandardAttribute& attribute : kStandardAttributes)
        if (std::strcmp(attribute.name, name) == 0)
            return attribute.location;
    return -1;
}

// Cuts the first "#ifdef name" block out of text and returns what stood between the directive and
// its matching #endif. When the block is absent or never closed, the result is empty and text is
// unchanged.
std::string ExtractShaderSection(std::string& text, const char* name)
{
    const std::string directive = std::string("#ifdef ") + name;
    const size_t start = text.find(directive);
    if (start == std::string::npos)
        return std::string();
    const size_t blockStart = start + directive.size();
    size_t pos = blockStart;
    int depth = 0;
    for (;;)
    {
        const size_t nextIf = text.find("#if", pos);
        const size_t nextEnd = text.find("#endif", pos);
        if (nextEnd == std::string::npos)
            return std::string();
        // Searching for "#if" also finds #ifdef and #ifndef, so each nested conditional raises the
        // depth. For "#ifdef VERTEX A #if X B #endif C #endif" the inner #if makes the depth 1,
        // the first #endif brings it back to 0, and the second closes the block, giving "A #if X B
        // #endif C".
        if (nextIf != std::string::npos && nextIf < nextEnd)
        {
            ++depth;
            pos = nextIf + 3;
            continue;
        }
        if (depth == 0)
        {
            std::string block = text.substr(blockStart, nextEnd - blockStart);
            // The 6 is the length of "#endif"; both directives go together with the block, so the
            // remaining text stays balanced.
            text = text.substr(0, start) + text.substr(nextEnd + 6);
            return block;
        }
        --depth;
        pos = nextEnd + 6;
    }
}

// GL applies these bindings at the next link, so this has to run before glLinkProgram. It also
// fills the channels, which a program loaded from the cache needs just as much as a compiled one.
bool BindStandardAttributes(const std::string& vertexSource, ChannelAssigns* channels, uint32_t program)
{
    const int limit = GetGraphicsCaps().gles.maxVertexAttribs;
    for (const StandardAttribute& attribute : kStandardAttributes)
    {
        // Presence is judged by searching the source text, so an attribute the shader never
        // mentions takes neither a location nor a channel.
        if (attribute.location < 0 || vertexSource.find(attribute.name) == std::string::npos)
            continue;
        if (attribute.location >= limit)
        {
            ZZ_LOG_ERROR("Shader uses too many vertex attributes for this platform");
            return false;
        }
        glBindAttribLocation(program, GLuint(attribute.location), attribute.name);
        FillAttributeChannel(attribute, channels);
    }
    // One mention of the word binds nothing; it takes at least two before the tangent gets an
    // input.
    if (CountOccurrences(vertexSource, "TANGENT") >= 2)
    {
        // The first free input, or the one an earlier call gave the tangent: binding twice
        // (before a cache lookup and again before compiling) must not move it.
        for (int input = 7; input <= 11; ++input)
        {
            // Passes over inputs that another channel has claimed. If TexCoord2 holds input 7 and
            // input 8 is free, the tangent gets input 8 and location 6.
            if (channels != nullptr && (channels->targetMask & (1u << input)) != 0 &&
                channels->GetSourceForTarget(input) != kShaderChannelTangent)
                continue;
            const int location = input - 2;
            if (location >= limit)
                break;
            glBindAttribLocation(program, GLuint(location), "_glesTANGENT");
            if (channels != nullptr)
                channels->Bind(kShaderChannelTangent, input);
            break;
        }
    }
    return true;
}

// The source must already be linked, since GL lists active attributes only after a link. Giving
// the target the same locations lets a fog variant work with the vertex layout set up for variant
// 0. Built-in attributes report no location and are skipped.
void CopyAttributeBindings(uint32_t target, uint32_t source)
{
    GLint count = 0;
    glGetProgramiv(source, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(source, GLuint(i), sizeof(name), &length, &size, &type, name);
        const GLint location = glGetAttribLocation(source, name);
        if (location >= 0)
            glBindAttribLocation(target, GLuint(location), name);
    }
}

// Prints nothing at all when the log is empty, not even the source. The vertex flag matters only
// together with a source, where it picks the wording.
void LogShaderInfo(uint32_t object, bool isProgram, bool vertex, const std::string* source)
{
    char log[4096];
    GLsizei length = 0;
    if (isProgram)
        glGetProgramInfoLog(object, sizeof(log), &length, log);
    else
        glGetShaderInfoLog(object, sizeof(log), &length, log);
    if (length <= 0)
        return;
    log[std::min<GLsizei>(length, sizeof(log) - 1)] = '\0';
    if (source != nullptr)
    {
        ConsolePrintf("-------- %s\n", g_ProgramName.c_str());
        ConsolePrintf("-------- failed compiling %s:\n", vertex ? "vertex program" : "fragment shader");
        ConsolePrintLongText(source->c_str(), 1000);
    }
    ConsolePrintf("-------- GLSL error: %s\n\n", log);
}

bool CompileShader(uint32_t shader, bool vertex, const std::string& source)
{
    const char* text = source.c_str();
    // GL copies the text during this call, so the string need not outlive it. The null length
    // array tells GL that the text ends at its terminator.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0)
    {
        LogShaderInfo(shader, false, vertex, &source);
        return false;
    }
    return true;
}

namespace
{
// Every active uniform block becomes a constant buffer whose binding index is its block
// index (so members find their buffer by block index).
void DeclareUniformBlocks(uint32_t program, GpuProgramParameters& params)
{
    // Runs before any uniform is added, because block members refer to these buffers by block
    // index; clearing first keeps a repeated enumeration from adding them twice.
    params.ClearConstantBuffers();
    GLint blockCount = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    for (GLint block = 0; block < blockCount; ++block)
    {
        char blockName[256];
        GLsizei length = 0;
        glGetActiveUniformBlockName(program, GLuint(block), sizeof(blockName), &length, blockName);
        blockName[std::clamp<GLsizei>(length, 0, sizeof(blockName) - 1)] = '\0';
        GLint size = 0;
        glGetActiveUniformBlockiv(program, GLuint(block), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        params.AddConstantBuffer(PropertyNameToID(blockName), size, block);
        glUniformBlockBinding(program, GLuint(block), GLuint(block));
    }
}
} // namespace

// The program must be in use when assignSamplers is true, because glUniform1i writes to the
// current program. Plain uniforms are recorded by location, block members by byte offset plus
// block index, and samplers by texture unit.
void EnumerateUniforms(uint32_t program, GpuProgramParameters& params, bool assignSamplers)
{
    const bool blocks = GetGraphicsCaps().gles.useUniformBlocks;
    if (blocks)
        DeclareUniformBlocks(program, params);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char rawName[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof(rawName), &length, &size, &type, rawName);
        rawName[std::min<GLsizei>(length, sizeof(rawName) - 1)] = '\0';
        // The fog uniforms are left out of the parameters because ApplyGlslProgram uploads them
        // itself from the fog settings.
        if (std::strcmp(rawName, "_zozez_FogParams") == 0 || std::strcmp(rawName, "_zozez_FogColor") == 0)
            continue;
        std::string name = MapBuiltinUniformName(rawName);
        if (name.compare(0, 3, "gl_") == 0)
            continue;
        // The lookup needs the raw name: GL does not know the engine name that the mapping may
        // have produced.
        GLint location = glGetUniformLocation(program, rawName);
        GLint blockIndex = -1;
        if (location < 0)
        {
            // A member of a uniform block: its offset in the block stands for the location.
            if (!blocks)
                continue;
            const GLuint index = GLuint(i);
            glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            if (blockIndex < 0 || location < 0)
                continue;
        }
        bool endsWithZero = false;
        // GL reports an array under its first element, so "_Colors[0]" is cut to "_Colors"; the
        // loop below then adds an index for each element.
        if (IsArrayUniformName(name.c_str(), name.size(), size, &endsWithZero) && endsWithZero)
            name.resize(name.size() - 3);
        if (size > 99)
        {
            ZZ_LOG_ERROR("GLSL: array sizes larger than 99 not supported");
            // With a reported size of 120, parameters are made for elements 0 to 98 and the rest
            // get none.
            size = 99;
        }

        int valueType = -1;
        int columns = 0;
        int matrixSize = 0;
        int dimension = 0;
        switch (type)
        {
        case GL_INT: valueType = kShaderParamInt; columns = 1; break;
        case GL_FLOAT: valueType = kShaderParamFloat; columns = 1; break;
        case GL_FLOAT_VEC2: valueType = kShaderParamFloat; columns = 2; break;
        case GL_FLOAT_VEC3: valueType = kShaderParamFloat; columns = 3; break;
        case GL_FLOAT_VEC4: valueType = kShaderParamFloat; columns = 4; break;
        case GL_INT_VEC2: valueType = kShaderParamInt; columns = 2; break;
        case GL_INT_VEC3: valueType = kShaderParamInt; columns = 3; break;
        case GL_INT_VEC4: valueType = kShaderParamInt; columns = 4; break;
        case GL_BOOL: valueType = kShaderParamBool; columns = 1; break;
        case GL_BOOL_VEC2: valueType = kShaderParamBool; columns = 2; break;
        case GL_BOOL_VEC3: valueType = kShaderParamBool; columns = 3; break;
        case GL_BOOL_VEC4: valueType = kShaderParamBool; columns = 4; break;
        case GL_FLOAT_MAT3: valueType = kShaderParamFloat; matrixSize = 3; break;
        case GL_FLOAT_MAT4: valueType = kShaderParamFloat; matrixSize = 4; break;
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW_EXT: dimension = kTexDim2D; break;
        case GL_SAMPLER_3D_OES: dimension = kTexDim3D; break;
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_CUBE_SHADOW: dimension = kTexDimCUBE; break;
        // This continues the loop over uniforms, so a type not listed above, such as a 2x2 matrix,
        // yields no parameter.
        default: continue;
        }

        if (dimension != 0)
        {
            if (!assignSamplers)
                continue;
            // Units follow the order in which GL lists the samplers: the first gets 0, the next 1.
            // The unit is stored in the program object, so setting it once is enough, and
            // CreateFogVariant reads it back from there.
            const int unit = int(params.GetTextureParams().size());
            glUniform1i(location, unit);
            params.AddTextureParam(name.c_str(), unit, unit, dimension, nullptr);
            continue;
        }
        GLint arrayStride = 0;
        if (blockIndex >= 0)
        {
            const GLuint index = GLuint(i);
            glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_ARRAY_STRIDE, &arrayStride);
        }
        const int elements = std::max(size, 1);
        for (int element = 0; element < elements; ++element)
        {
            std::string elementName = name;
            GLint elementLocation = location;
            if (elements > 1)
            {
                char suffix[16];
                std::snprintf(suffix, sizeof(suffix), "[%d]", element);
                elementName += suffix;
                // Inside a block an element's place is computed: offset 32 with stride 16 puts
                // element 2 at 64. Outside a block GL is asked for each element by name, and
                // elements without a location are skipped.
                elementLocation = blockIndex >= 0 ? location + element * arrayStride
                                                  : glGetUniformLocation(program, elementName.c_str());
                if (elementLocation < 0)
                    continue;
            }
            if (matrixSize != 0)
                params.AddMatrixParam(elementLocation, valueType, elementName.c_str(), matrixSize, matrixSize,
                                      blockIndex, nullptr);
            else
                params.AddVectorParam(elementLocation, valueType, columns, elementName.c_str(), blockIndex, nullptr);
        }
    }
}

// The result is a number of locations, hence the + 1: a highest location of 7 needs 8 entries, and
// if nothing has a location the -1 gives an empty cache. Only single-row values are counted, as
// matrices are not cached.
int GetUniformCacheSize(const GpuProgramParameters& params, int extraLocationA, int extraLocationB)
{
    int largest = std::max(extraLocationA, extraLocationB);
    for (const GpuProgramParameters::ValueParameter& p : params.GetValueParams())
        if (p.rowCount == 1)
            largest = std::max(largest, p.index);
    const BuiltinShaderParamIndices& builtins = params.GetBuiltinParams();
    largest = std::max(largest, builtins.vec[0].location);
    return largest + 1;
}

// The order here defines the stream layout: plain values first, then the members of each constant
// buffer in turn. On return the stream stands just past them, which is where ApplyGlslProgram
// expects the texture entries.
void SetProgramParameters(UniformCacheGLES& cache, const GpuProgramParameters& params,
                          const BuiltinShaderValues& builtins, const uint8_t*& stream,
                          const std::vector<int>* locationMap)
{
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
        UploadValueParameter(cache, param, builtins, stream, locationMap);
    UniformBuffersGLES* buffers = GetUniformBufferSinkGLES();
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        // Without a buffer the entry is -1, and the loop still runs so that the members' bytes are
        // consumed.
        const int entry = buffers != nullptr ? buffers->FindUniformBuffer(cb.nameID, cb.size) : -1;
        for (const GpuProgramParameters::ValueParameter& param : cb.valueParams)
            WriteBlockValueParameter(buffers, entry, param, builtins, stream);
    }
}

// Saves the GL call when the program is already in use. Code that calls glUseProgram directly has
// to call InvalidateCurrentProgramGLES afterwards, or this check would trust an outdated number.
void UseProgramGLES(uint32_t program)
{
    if (g_CurrentProgramKnown && g_CurrentProgram == program)
        return;
    glUseProgram(program);
    g_CurrentProgram = program;
    g_CurrentProgramKnown = true;
}

void InvalidateCurrentProgramGLES()
{
    g_CurrentProgramKnown = false;
}

uint32_t GetCurrentProgramGLES()
{
    return g_CurrentProgramKnown ? g_CurrentProgram : 0;
}

// --- Binary cache ----------------------------------------------------------------------

bool InitBinaryProgramCache()
{
    // Resetting first means that each early return below leaves the cache unusable. A GL context
    // must be current, since the renderer name and the format count come from it.
    g_BinaryCache = BinaryCacheState();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererText = renderer != nullptr ? renderer : "";
    // Renderers that match here go without the cache, and their programs are compiled from source
    // each time.
    if (rendererText.find("Immersion") != std::string::npos || GetGraphicsCaps().gles.isVivanteGpu ||
        rendererText.find("Vivante") != std::string::npos)
        return false;
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    if (ep.glGetProgramBinaryOES == nullptr || ep.glProgramBinaryOES == nullptr)
        return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    // A driver may expose the entry points and still offer no binary format, in which case there
    // would be nothing to store.
    if (formats == 0)
        return false;
    g_BinaryCache.folder = GetCachesPath() + "/ZozezShaderCache/";
    if (!IsDirectoryCreated(g_BinaryCache.folder) && !CreateDirectoryRecursive(g_BinaryCache.folder))
        return false;
    g_BinaryCache.usable = true;
    return true;
}

bool IsBinaryProgramCacheUsable()
{
    return g_BinaryCache.usable;
}

const std::string& GetBinaryProgramCacheFolder()
{
    return g_BinaryCache.folder;
}

void ResetBinaryProgramCache()
{
    g_BinaryCache = BinaryCacheState();
}

// The file name is a hash of both sources and the fog mode, so an edited shader simply gets a new
// file and old ones need no invalidation.
std::string GetBinaryProgramCachePath(const std::string& vertex, const std::string& fragment, int fogMode)
{
    MD5 md5;
    md5.Update(vertex.data(), vertex.size());
    const char separator = '\0';
    // The zero byte marks where the vertex text ends. Without it "ab" with "c" and "a" with "bc"
    // would hash the same bytes.
    md5.Update(&separator, 1);
    md5.Update(fragment.data(), fragment.size());
    const char mode = char('0' + fogMode);
    md5.Update(&mode, 1);
    uint8_t digest[MD5::kDigestSize];
    md5.Final(digest);
    char name[33];
    // Each pass writes two hex digits and a terminator that the next pass overwrites; a byte of 10
    // becomes "0a". The 16 bytes of an MD5 digest give 32 digits, which with the last terminator
    // fill the 33 characters.
    for (size_t i = 0; i < MD5::kDigestSize; ++i)
        std::snprintf(name + i * 2, 3, "%02x", digest[i]);
    return g_BinaryCache.folder + name;
}

// --- The programme -----------------------------------------------------------------------

void GlslGpuProgramGLES::SetProgramNameForMessages(const std::string& name)
{
    g_ProgramName = name;
}

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output)
{
    CreateGlslProgram(text, output);
}

void GlslGpuProgramGLES::CreateGlslProgram(const std::string& text, CreateGpuProgramOutput& output)
{
    m_ProgramType = kGpuProgramGLSL;
    m_Name = g_ProgramName;
    if (text.empty())
        return;
    // Stays true unless everything below succeeds, so both a failed compile and too many textures
    // leave the program marked. Empty text returns before this line and creates no parameters.
    m_NotSupported = true;
    GpuProgramParameters& params = output.CreateParams();
    if (!CompileGlslProgram(text, output.CreateChannels()))
    {
        ConsolePrintf("Warning: Creation of shader '%s' failed.", m_Name.c_str());
        return;
    }
    Variant& variant = m_Variants[0];
    // Has to come before the enumeration, which assigns texture units with glUniform1i.
    UseProgramGLES(variant.program);
    EnumerateUniforms(variant.program, params, true);
    if (!params.GetConstantBuffers().empty() && (IsGfxDevice() || IsRealDeviceRegistered()))
        for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
            GetRealGfxDevice().SetConstantBufferInfo(cb.nameID, cb.size);
    params.MakeReady();
    // Sized only once the parameter list is complete. The two -1 arguments say that variant 0 has
    // no extra fog locations to cover.
    variant.uniformCache.Create(GetUniformCacheSize(params, -1, -1));
    if (int(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexImageUnits)
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.",
                      m_Name.c_str());
    else
        m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    for (Variant& variant : m_Variants)
    {
        if (variant.program != 0)
        {
            // GL may hand out a deleted program's number again. Forgetting it here prevents
            // UseProgramGLES from taking a new program with that number for one already in use.
            if (GetCurrentProgramGLES() == variant.program)
                InvalidateCurrentProgramGLES();
            glDeleteProgram(variant.program);
        }
        if (variant.vertexShader != 0)
            glDeleteShader(variant.vertexShader);
        if (variant.fragmentShader != 0)
            glDeleteShader(variant.fragmentShader);
    }
}

bool GlslGpuProgramGLES::CompileGlslProgram(const std::string& text, ChannelAssigns& channels)
{
    std::string shared = text;
    // Each call removes its block from shared, so after both only the common text is left. With
    // common text S and blocks V and F, the stages become S + V and S + F.
    const std::string vertexBlock = ExtractShaderSection(shared, "VERTEX");
    const std::string fragmentBlock = ExtractShaderSection(shared, "FRAGMENT");
    const std::string vertex = shared + vertexBlock;
    const std::string fragment = shared + fragmentBlock;
    if (!CompileAndLinkVariant(0, vertex, fragment, &channels))
    {
        LogShaderInfo(m_Variants[0].program, true, false, nullptr);
        return false;
    }
    // Kept for CreateFogVariant, which patches copies of them. They are set only after success, so
    // an empty fragment source also tells it that there is nothing to patch.
    m_VertexSource = vertex;
    m_FragmentSource = fragment;
    return true;
}

// Index 0 is the base program and the other indices are fog modes. A cache hit returns early
// without shader objects; otherwise both stages are compiled, linked and stored for next time. On
// failure the program object is left to the caller, while the shaders are already deleted.
bool GlslGpuProgramGLES::CompileAndLinkVariant(int index, const std::string& vertex, const std::string& fragment,
                                               ChannelAssigns* channels)
{
    Variant& variant = m_Variants[index];
    if (variant.program == 0)
        variant.program = glCreateProgram();
    const GLuint program = variant.program;
    if (index == 0)
        m_LoadedFromCache = false;

    std::string cachePath;
    if (IsBinaryProgramCacheUsable())
    {
        cachePath = GetBinaryProgramCachePath(vertex, fragment, index);
        bool bound = true;
        // Done before the lookup because a cache hit returns without reaching the later call, and
        // the channels would then stay empty.
        if (index == 0)
            bound = BindStandardAttributes(vertex, channels, program);
        else
            CopyAttributeBindings(program, m_Variants[0].program);
        if (bound && LoadBinaryProgram(program, cachePath))
        {
            if (index == 0)
                m_LoadedFromCache = true;
            return true;
        }
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.gles.maxVertexTextureUnits == 0 &&
        (vertex.find("texture2D") != std::string::npos || vertex.find("tex2D") != std::string::npos))
    {
        ConsolePrintf("GLES20: %s:\n", m_Name.c_str());
        ConsolePrintf("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }

    // Zeroing the handles matters: the destructor deletes any shader that is not 0 and would
    // otherwise delete these a second time.
    auto fail = [&variant]() {
        if (variant.vertexShader != 0)
            glDeleteShader(variant.vertexShader);
        if (variant.fragmentShader != 0)
            glDeleteShader(variant.fragmentShader);
        variant.vertexShader = variant.fragmentShader = 0;
        return false;
    };

    variant.vertexShader = glCreateShader(GL_VERTEX_SHADER);
    // Needed again here because the cache branch may not have run. Repeating it is harmless, as
    // the same names get the same locations.
    if (index == 0)
        BindStandardAttributes(vertex, channels, program);
    else
        CopyAttributeBindings(program, m_Variants[0].program);
    if (!CompileShader(variant.vertexShader, true, vertex))
        return fail();

    variant.fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    // GLSL ES gives fragment shaders no default precision for floats, so one is added. It goes
    // after the leading preprocessor lines instead of at the very start because a #version line
    // must stay in front.
    const size_t split = SkipGLSLPreprocessorLines(fragment, 0);
    const char* precision = caps.gles.useHighpDefaultFSPrec ? "precision highp float;\n" : "precision mediump float;\n";
    const std::string fragmentWithPrecision = fragment.substr(0, split) + precision + fragment.substr(split);
    if (!CompileShader(variant.fragmentShader, false, fragmentWithPrecision))
        return fail();

    glAttachShader(program, variant.vertexShader);
    glAttachShader(program, variant.fragmentShader);
    glLinkProgram(program);
    if (!LinkStatus(program))
    {
        LogShaderInfo(program, true, false, nullptr);
        return fail();
    }
    // The path is empty when the cache is unusable, so this doubles as the check for that. Only a
    // program that linked gets stored.
    if (!cachePath.empty())
        StoreBinaryProgram(program, cachePath);
    return true;
}

// Builds the variant on the first request and returns the index to use, with 0 meaning the program
// without fog. A failure is remembered, so later requests return 0 at once instead of compiling
// again. Variant 0 must be linked, as attribute bindings and sampler units are taken from it.
int GlslGpuProgramGLES::CreateFogVariant(int fogMode, GpuProgramParameters& params)
{
    if (fogMode <= kFogDisabled || fogMode >= kFogModeCount)
        return 0;
    Variant& variant = m_Variants[fogMode];
    if (variant.program != 0 || variant.failed || m_FragmentSource.empty())
        return variant.failed ? 0 : fogMode;
    std::string vertex = m_VertexSource;
    std::string fragment = m_FragmentSource;
    if (!PatchShaderFogGLES(vertex, fragment, fogMode, false))
    {
        ConsolePrintf("failed to patch fog code into shader");
        variant.failed = true;
        return 0;
    }
    variant.program = glCreateProgram();
    if (!CompileAndLinkVariant(fogMode, vertex, fragment, nullptr))
    {
        if (variant.program != 0)
            glDeleteProgram(variant.program);
        // ApplyGlslProgram takes 0 here as "not built" and falls back to variant 0.
        variant.program = 0;
        variant.failed = true;
        return 0;
    }
    // The sampler units below are set with glUniform1i, which needs this program to be current.
    UseProgramGLES(variant.program);
    // The variant shares the parameters of variant 0, but GL gives its uniforms locations
    // of their own: map them by name, and give its samplers variant 0's units.
    const GLuint base = m_Variants[0].program;
    GLint count = 0;
    glGetProgramiv(variant.program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(variant.program, GLuint(i), sizeof(name), &length, &size, &type, name);
        name[std::min<GLsizei>(length, sizeof(name) - 1)] = '\0';
        for (GLint element = 0; element < std::max(size, 1); ++element)
        {
            std::string elementName = name;
            if (size > 1)
            {
                // GL names an array by its first element, so the index is replaced: "_Arr[0]" with
                // size 3 is looked up as "_Arr[0]", "_Arr[1]" and "_Arr[2]".
                const size_t bracket = elementName.find('[');
                if (bracket != std::string::npos)
                    elementName.resize(bracket);
                elementName += "[" + std::to_string(element) + "]";
            }
            const GLint own = glGetUniformLocation(variant.program, elementName.c_str());
            const GLint original = glGetUniformLocation(base, elementName.c_str());
            // Uniforms that only the variant has, such as those for fog, have no counterpart in
            // variant 0 and stay out of the map.
            if (own < 0 || original < 0)
                continue;
            // The map is indexed by variant 0's location. If a uniform sits at 5 there and at 3
            // here, the map grows to 6 entries and slot 5 holds 3; slots not filled stay -1.
            if (variant.locationMap.size() <= size_t(original))
                variant.locationMap.resize(size_t(original) + 1, -1);
            variant.locationMap[size_t(original)] = own;
            if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_2D_SHADOW_EXT ||
                type == GL_SAMPLER_3D_OES || type == GL_SAMPLER_CUBE_SHADOW)
            {
                GLint unit = 0;
                glGetUniformiv(base, original, &unit);
                glUniform1i(own, unit);
            }
        }
    }
    variant.fogParamsLocation = glGetUniformLocation(variant.program, "_zozez_FogParams");
    variant.fogColorLocation = glGetUniformLocation(variant.program, "_zozez_FogColor");
    params.MakeReady();
    int largest = std::max(variant.fogParamsLocation, variant.fogColorLocation);
    // The cache is indexed by the variant's own locations, so its size comes from the mapped
    // values and the two fog locations, not from variant 0's numbers.
    for (int location : variant.locationMap)
        largest = std::max(largest, location);
    variant.uniformCache.Create(largest + 1);
    return fogMode;
}

// Returns the index of the variant used, which is also 0 when there is no program at all. Variants
// are not built here: a fog mode takes effect only if CreateFogVariant has succeeded for it
// beforehand.
int GlslGpuProgramGLES::ApplyGlslProgram(const GpuProgramParameters& params, const uint8_t* buffer,
                                         const BuiltinShaderValues& builtins, const GfxFogParams& fog)
{
    if (m_Variants[0].program == 0)
        return 0;
    ++m_ApplyCount;
    int index = fog.mode > kFogDisabled && fog.mode < kFogModeCount ? fog.mode : 0;
    if (m_Variants[index].program == 0)
        index = 0;
    Variant& variant = m_Variants[index];
    UseProgramGLES(variant.program);
    const uint8_t* stream = buffer;
    SetProgramParameters(variant.uniformCache, params, builtins, stream, index != 0 ? &variant.locationMap : nullptr);
    // The texture entries follow the values directly, in the order of the texture parameters, so
    // the buffer must have been packed in that same order. Without a buffer no textures are set.
    if (stream != nullptr)
    {
        for (const GpuProgramParameters::TextureParameter& t : params.GetTextureParams())
        {
            TexEnvData entry;
            std::memcpy(&entry, stream, sizeof(entry));
            stream += sizeof(entry);
            ApplyTextureEnvironment(t.index, t.samplerIndex, entry);
        }
    }
    if (index != 0)
    {
        variant.uniformCache.SetCachedUniform(false, variant.fogColorLocation, fog.color, 4);
        float fogParams[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, 0.0f, 0.0f};
        // The threshold avoids dividing by a range near zero; the last two values then stay 0.
        // With start 10 and end 110 the range is 100, giving -0.01 and 1.1, so -0.01 * distance +
        // 1.1 is 1 at distance 10 and 0 at 110.
        if (fog.mode == kFogLinear && std::abs(fog.end - fog.start) > 0.0001f)
        {
            const float range = fog.end - fog.start;
            fogParams[2] = -1.0f / range;
            fogParams[3] = fog.end / range;
        }
        variant.uniformCache.SetCachedUniform(false, variant.fogParamsLocation, fogParams, 4);
    }
    return index;
}

// Takes the built-in values and fog settings from the real device at the time of the call, so both
// must be up to date there before the program is applied.
void GlslGpuProgramGLES::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer)
{
    GfxDevice& device = GetRealGfxDevice();
    ApplyGlslProgram(params, buffer, device.GetBuiltinParamValues(), device.GetFogCache());
}

void RegisterGlslGpuProgramGLES()
{
    SetGpuProgramFactory(kGpuProgramFamilyGLES2, &CreateGlslProgramFromText);
}

// Differs from the GLES2 registration only in the family key; the programs are created in the same
// way, and the use of uniform blocks is decided later from the graphics caps.
void RegisterGlslGpuProgramGLES3()
{
    SetGpuProgramFactory(kGpuProgramFamilyGLES3, &CreateGlslProgramFromText);
}
