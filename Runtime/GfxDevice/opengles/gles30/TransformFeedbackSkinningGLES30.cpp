/*
 * Skins meshes on the GPU: each info keeps a buffer of vertices interleaved with bone influences,
 * passes its matrices to a TFMethod, and captures the shader outputs into the destination vertex
 * buffer. UpdateSourceData has to run before UpdateSourceBones, because the vertex array built at
 * the end of the latter records the source buffer. SkinMesh then queues the info, and
 * DispatchPendingSkinning draws the queue and resets the GL bindings it used. Programmes are
 * cached by variant and shared, and infos hold plain pointers into that cache. A draw uses up
 * buffer and texture bone data, so bones are updated again before the next one.
 */
#include "Runtime/GfxDevice/opengles/gles30/TransformFeedbackSkinningGLES30.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/gles30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/VBOGLES30.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace
{
// An ES 3.0 programme needs a fragment shader to link, even though rasterization is off during
// skinning and this colour is not written anywhere.
const char* const kSkinningFragmentShader = "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\n"
                                            "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

// Channel map bits that add a normal or tangent to the shader, to the captured outputs and to the
// vertex layout. All three must test the same bits or their offsets drift apart.
constexpr uint32_t kChannelNormalBit = 1u << 1;
constexpr uint32_t kChannelTangentBit = 1u << 5;

// Process-wide state without locking. The queue holds borrowed info pointers keyed by programme
// name and transform feedback name, so draws sharing a programme run next to each other.
struct SkinningState
{
    std::map<uint64_t, SkinningProgramGLES30> programs;
    // Variants whose compile or link failed; their infos keep a null programme and are skipped at
    // dispatch.
    std::set<uint64_t> failedKeys;
    uint32_t fragmentShader = 0;
    bool fragmentShaderFailed = false;
    std::multimap<std::pair<uint32_t, uint32_t>, TransformFeedbackSkinningInfo*> queue;
    int queuedCount = 0;
    // The scratch arrays are shared by all infos, so a BeginUpdate must be followed by its
    // EndUpdate before another info starts one.
    std::vector<float> textureScratch;
    std::vector<float> uniformBufferScratch;
};

// The state is allocated once and not destroyed at exit, so an info destroyed during static
// destruction can still take itself out of the queue.
SkinningState& State()
{
    static SkinningState* state = new SkinningState();
    return *state;
}

// Counts the 32-bit words of influence data per vertex: one bone is a lone integer index, two
// bones are 2 weights plus 2 indices, four bones are 4 weights plus 4 indices.
int InfluenceWords(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
    case 1: return 1;
    case 2: return 4;
    default: return 8;
    }
}

// Four components make one vec4; ten vec4 are held back and each bone takes three. With 1024
// components that is (256 - 10) / 3 = 82.
int MaxUniformArrayBones()
{
    return (GetGraphicsCapsGLES30().maxVertexUniformComponents / 4 - 10) / 3;
}

// A bone takes three vec4, or 48 bytes, so a 16384-byte block holds 341 bones.
bool UniformBufferCanHold(int boneCount)
{
    const GraphicsCapsGLES30& caps = GetGraphicsCapsGLES30();
    return caps.uniformBuffersForSkinning && caps.maxUniformBlockSize / 48 >= boneCount;
}

// Reads at most 511 characters plus the terminator; a longer log is cut. The clamp keeps the
// string inside the array whatever length the driver reports.
std::string InfoLog(GLuint object, bool program)
{
    char log[512] = {};
    GLsizei length = 0;
    if (program)
        glGetProgramInfoLog(object, sizeof(log), &length, log);
    else
        glGetShaderInfoLog(object, sizeof(log), &length, log);
    return std::string(log, size_t(std::clamp<GLsizei>(length, 0, sizeof(log))));
}

// Returns a shader the caller must delete, or 0 after logging the failure and deleting the object.
// failureFormat must contain exactly one %s, which receives the log.
GLuint CompileSkinningShader(GLenum type, const std::string& source, const char* failureFormat)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 0)
        return shader;
    ConsolePrintf(failureFormat, InfoLog(shader, false).c_str());
    glDeleteShader(shader);
    return 0;
}

// Compiles on first use and remembers a failure, so a broken compiler is asked once until
// ReleaseSkinningPrograms resets the flag.
GLuint SharedFragmentShader()
{
    SkinningState& state = State();
    if (state.fragmentShader == 0 && !state.fragmentShaderFailed)
    {
        state.fragmentShader = CompileSkinningShader(
            GL_FRAGMENT_SHADER, kSkinningFragmentShader,
            "ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s");
        state.fragmentShaderFailed = state.fragmentShader == 0;
    }
    return state.fragmentShader;
}

// Each expression leaves the mat4 parenthesis open; GenerateSkinningVertexShader closes it with
// the constant fourth row. In the texture variant the three x coordinates hit the middle of the
// three texels, and bone 2 of 8 samples y = 2/8 + 0.5/8 = 0.3125, the centre of row 2.
const char* BoneFetch(TFMethodKind kind)
{
    switch (kind)
    {
    case TFMethodKind::kUniformBuffer:
        return "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    case TFMethodKind::kTexture:
        return "mat4("
               "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
               "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
               "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    case TFMethodKind::kUniformArray: break;
    }
    return "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
}

// The names bones and MtxBlock are looked up again after linking, and BoneFetch refers to them
// too, so a rename has to be made in all of these places.
const char* BoneDeclaration(TFMethodKind kind)
{
    switch (kind)
    {
    case TFMethodKind::kUniformBuffer: return "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    // Samplers default to low precision in vertex shaders, which rounds the bone
    // matrices visibly; the texture holds full floats.
    case TFMethodKind::kTexture: return "uniform highp sampler2D bones;\n";
    case TFMethodKind::kUniformArray: break;
    }
    return "uniform vec4 bones[max_bone_count*3];\n";
}

TFMethod* CreateTFMethod(TFMethodKind kind)
{
    switch (kind)
    {
    case TFMethodKind::kUniformArray: return new UniformTFMethod();
    case TFMethodKind::kUniformBuffer: return new UniformBufferTFMethod();
    case TFMethodKind::kTexture: break;
    }
    return new TextureTFMethod();
}

// Scans the whole queue instead of looking up a key: the same info may be queued more than once,
// and its programme may have changed since it was queued.
void RemoveFromQueue(const TransformFeedbackSkinningInfo* info)
{
    SkinningState& state = State();
    for (auto it = state.queue.begin(); it != state.queue.end();)
    {
        if (it->second == info)
        {
            it = state.queue.erase(it);
            --state.queuedCount;
        }
        else
        {
            ++it;
        }
    }
}
} // namespace

// --- Shared rules ---------------------------------------------------------------------------------

int GetSkinningSourceWords(int stride, int bonesPerVertex)
{
    // The stride is in bytes and must be a multiple of 4. A 40-byte vertex with four bones gives
    // 10 + 8 = 18 words, a 72-byte record.
    return stride / 4 + InfluenceWords(bonesPerVertex);
}

uint64_t MakeSkinningProgramKey(uint32_t channelMap, int bonesPerVertex, TFMethodKind kind, int boneCount)
{
    // The fields do not overlap while the channel map stays below 65536 and the bones per vertex
    // below 8: bits 0-15 map, 16-18 bones per vertex, 19-24 kind, 25 and up bone count. Anything
    // that changes the generated source must be part of this key, or two variants would share one
    // programme.
    return uint64_t(channelMap) + uint64_t(bonesPerVertex) * (uint64_t(1) << 16) +
           uint64_t(int(kind)) * (uint64_t(1) << 19) + uint64_t(boneCount) * (uint64_t(1) << 25);
}

TFMethodKind ChooseTFMethodKind(int roundedBoneCount)
{
    // The comparison is strict: with a limit of 82, 80 bones use the array, while the next rounded
    // count, 88, goes on to the uniform buffer check (88 * 48 = 4224 bytes) and then to the
    // texture.
    if (roundedBoneCount < MaxUniformArrayBones())
        return TFMethodKind::kUniformArray;
    if (UniformBufferCanHold(roundedBoneCount))
        return TFMethodKind::kUniformBuffer;
    return TFMethodKind::kTexture;
}

// Builds the source from the variant's settings alone, so equal keys give equal text. Input and
// output names must match the attribute lookups and varyings in BuildSkinningProgramAndVAO.
std::string GenerateSkinningVertexShader(uint32_t channelMap, int bonesPerVertex, TFMethodKind kind, int boneCount)
{
    const bool normal = (channelMap & kChannelNormalBit) != 0;
    const bool tangent = (channelMap & kChannelTangentBit) != 0;
    // The bone count is compiled in as a constant because it sizes the bone arrays and scales the
    // texture coordinate, so each rounded count is a separate programme.
    std::string s = "#version 300 es\n\nconst int max_bone_count = ";
    s += std::to_string(boneCount);
    s += ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
         "const highp float half_texel = 0.5 * max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (normal)
        s += "in vec3 in_normal;\n";
    if (tangent)
        s += "in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        s += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        s += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        s += "in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normal)
        s += "out vec3 out_normal;\n";
    if (tangent)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    s += BoneDeclaration(kind);
    s += "#define GET_MATRIX(idx) ";
    s += BoneFetch(kind);
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        static const char* const kLanes = "xyzw";
        // The first influence is applied unconditionally to initialise the sum; the others are
        // fetched when their weight is above zero, which spares lookups for vertices with few
        // bones.
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        for (int i = 1; i < bonesPerVertex; ++i)
        {
            const std::string index = std::to_string(i);
            s += "\tif(in_boneWeights[" + index + "] > 0.0)\n";
            s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices." + std::string(1, kLanes[i]) +
                 ") * in_boneWeights[" + index + "] ;\n ";
        }
    }
    else
    {
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    }
    // The matrix columns hold the bone's rows, so the vector stands on the left and each output
    // component is a dot product with one row. Swapping the operands would apply the transpose.
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // With w = 0 the translation drops out and the result's w is 0 as well, so normalizing all
    // four components gives the same as normalizing xyz.
    if (normal)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangent)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    s += "}\n";
    return s;
}

// --- Strategies -----------------------------------------------------------------------------------

float* UniformTFMethod::BeginUpdate(int floatCount)
{
    // The values stay on the CPU until Bind. A negative count is treated as zero.
    if (int(m_Values.size()) != floatCount)
        m_Values.resize(size_t(std::max(floatCount, 0)), 0.0f);
    return m_Values.data();
}

void UniformTFMethod::Bind(int uniformLocation)
{
    // Uniform values belong to the programme, which other infos share, so they are sent for each
    // draw and the programme must already be current. Eight bones are 96 floats, sent as 24 vec4.
    glUniform4fv(uniformLocation, GLsizei(m_Values.size() / 4), m_Values.data());
}

bool UniformTFMethod::CanHandle(int boneCount) const
{
    return boneCount < MaxUniformArrayBones();
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr)
    {
        if (m_Mapped)
            m_Buffer->Unmap();
        m_Buffer->Release();
    }
}

// Takes a fresh pooled buffer for each update. One left from an update that was not drawn is
// released first; after a draw AfterDraw has already given it back.
float* UniformBufferTFMethod::BeginUpdate(int floatCount)
{
    m_Size = 4 * floatCount;
    if (m_Buffer != nullptr)
        m_Buffer->Release();
    m_Buffer = GetDataBufferPool().AcquireBuffer(m_Size, kDataBufferDynamicUniform);
    m_Mapped = GetGraphicsCapsGLES30().mapBuffersForWriting;
    if (m_Mapped)
        return static_cast<float*>(m_Buffer->Map(0, m_Size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    // Without mapping, the floats are collected in the shared scratch array and EndUpdate uploads
    // the first m_Size bytes.
    std::vector<float>& scratch = State().uniformBufferScratch;
    if (int(scratch.size()) < floatCount)
        scratch.resize(size_t(floatCount), 0.0f);
    return scratch.data();
}

void UniformBufferTFMethod::EndUpdate()
{
    if (m_Buffer == nullptr)
        return;
    if (m_Mapped)
        m_Buffer->Unmap();
    else
        m_Buffer->UploadSubData(0, m_Size, State().uniformBufferScratch.data());
    m_Mapped = false;
    m_Buffer->MarkWritten();
}

// The location is unused: the programme's block was tied to binding point 0 when it was linked, so
// binding the buffer there is enough.
void UniformBufferTFMethod::Bind(int)
{
    if (m_Buffer != nullptr)
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer->GetName());
}

// Gives up the buffer once its draw is issued. The null pointer makes a second Bind without a new
// update do nothing.
void UniformBufferTFMethod::AfterDraw()
{
    if (m_Buffer == nullptr)
        return;
    m_Buffer->RecordRender();
    m_Buffer->Release();
    m_Buffer = nullptr;
}

bool UniformBufferTFMethod::CanHandle(int boneCount) const
{
    return UniformBufferCanHold(boneCount);
}

TextureTFMethod::TextureTFMethod() : TFMethod(TFMethodKind::kTexture)
{
    // Needs a current GL context, as does the destructor.
    glGenTextures(3, m_Textures);
}

TextureTFMethod::~TextureTFMethod()
{
    glDeleteTextures(3, m_Textures);
}

float* TextureTFMethod::BeginUpdate(int floatCount)
{
    // One row per bone: 12 floats are three RGBA texels, so 96 floats make 8 rows.
    m_Rows = floatCount / 12;
    std::vector<float>& scratch = State().textureScratch;
    if (int(scratch.size()) < floatCount)
        scratch.resize(size_t(floatCount), 0.0f);
    return scratch.data();
}

void TextureTFMethod::EndUpdate()
{
    GfxDeviceGLES30* device = GetGLES30Device();
    glBindTexture(GL_TEXTURE_2D, m_Textures[m_Ring]);
    const float* texels = State().textureScratch.data();
    if (m_AllocatedRows[m_Ring] < m_Rows)
    {
        // Core ES 3.0 cannot filter RGBA32F linearly, and blending neighbouring rows would mix
        // bones anyway. The default minification filter also expects mipmaps, which would leave
        // this single-level texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_Rows, 0, GL_RGBA, GL_FLOAT, texels);
    }
    else
    {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Rows, GL_RGBA, GL_FLOAT, texels);
    }
    m_AllocatedRows[m_Ring] = m_Rows;
    // The binding changed behind the device's texture-unit cache.
    if (device != nullptr)
        device->ForgetTextureUnit(-1);
}

// Unit 0 is the one the sampler uniform was set to at link time. The device's record of that unit
// is dropped because the bind below bypasses it.
void TextureTFMethod::Bind(int)
{
    if (GfxDeviceGLES30* device = GetGLES30Device())
    {
        device->SetActiveTextureUnitGLES30(0);
        device->ForgetTextureUnit(0);
    }
    else
    {
        glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, m_Textures[m_Ring]);
}

void TextureTFMethod::AfterDraw()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    // Moves on after each draw (0, 1, 2, 0), so the next update writes a different texture from
    // the one the GPU may still be reading. Updates without a draw between them reuse the same
    // texture.
    m_Ring = (m_Ring + 1) % 3;
}

// Bones are stacked vertically, so the texture height is the limit.
bool TextureTFMethod::CanHandle(int boneCount) const
{
    return boneCount <= GetGraphicsCaps().maxTextureSize;
}

// --- Skinning info --------------------------------------------------------------------------------

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    // The queue holds a bare pointer to this info, so a pending request must go before the object
    // does.
    RemoveFromQueue(this);
    if (m_SourceBuffer != 0)
        glDeleteBuffers(1, &m_SourceBuffer);
    DeleteVertexArrayGLES30(m_VertexArray);
    if (m_TransformFeedback != 0)
        glDeleteTransformFeedbacks(1, &m_TransformFeedback);
    delete m_Method;
}

// Returns true when the buffer's storage is new and therefore has no contents, which forces an
// upload even if the caller's data is unchanged. Sizes are in bytes: 100 vertices of 18 words need
// 7200. Storage does not shrink here.
bool TransformFeedbackSkinningInfo::EnsureSkinningSourceBuffer()
{
    bool changed = false;
    if (m_SourceBuffer == 0)
    {
        glGenBuffers(1, &m_SourceBuffer);
        changed = true;
    }
    const int needed = GetSkinningSourceWords(m_Stride, m_BonesPerVertex) * m_VertexCount * 4;
    if (m_SourceCapacity < needed)
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
        glBufferData(GL_ARRAY_BUFFER, needed, nullptr, GL_STATIC_DRAW);
        m_SourceCapacity = needed;
        changed = true;
    }
    return changed;
}

// Interleaves two tightly packed arrays into one record per vertex: m_Stride bytes of vertex, then
// its influences. For two or four bones the weights come first and the indices second, as the
// vertex array expects.
void TransformFeedbackSkinningInfo::UpdateSourceData(const void* vertices, const void* influences, bool dirty)
{
    ZZ_FAIL_COND(vertices == nullptr || influences == nullptr || m_VertexCount <= 0 || m_Stride <= 0,
                 "set the vertex count and stride and pass vertices and bone influences");
    if (!EnsureSkinningSourceBuffer() && !dirty)
        return;
    const size_t influenceBytes = size_t(InfluenceWords(m_BonesPerVertex)) * 4;
    const size_t recordBytes = size_t(m_Stride) + influenceBytes;
    std::vector<uint8_t> records(recordBytes * size_t(m_VertexCount));
    const uint8_t* vertex = static_cast<const uint8_t*>(vertices);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    for (int i = 0; i < m_VertexCount; ++i)
    {
        uint8_t* record = records.data() + recordBytes * size_t(i);
        std::memcpy(record, vertex + size_t(m_Stride) * size_t(i), size_t(m_Stride));
        std::memcpy(record + m_Stride, influence + influenceBytes * size_t(i), influenceBytes);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    // Respecifying the storage lets the driver hand out new memory instead of waiting for draws
    // that still read the old contents; the other path overwrites in place.
    if (GetGraphicsCapsGLES30().orphanBuffersOnUpdate)
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(records.size()), records.data(), GL_STATIC_DRAW);
    else
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(records.size()), records.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Turns column-major 4x4 matrices into three rows of four, so the translation in m[12], m[13],
// m[14] lands in rows[3], rows[7], rows[11]. The dropped fourth row is the constant one the shader
// adds. Slots between count and the rounded bone count are not written, so influence indices must
// stay below count.
void TransformFeedbackSkinningInfo::WriteBoneMatrices(int count, const float (*matrices)[16])
{
    float* out = m_Method->BeginUpdate(m_BoneCount * 12);
    for (int bone = 0; bone < std::min(count, m_BoneCount); ++bone)
    {
        const float* m = matrices[bone];
        float* rows = out + bone * 12;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                rows[row * 4 + column] = m[column * 4 + row];
    }
    m_Method->EndUpdate();
}

void TransformFeedbackSkinningInfo::UpdateSourceBones(int count, const float (*matrices)[16])
{
    ZZ_FAIL_COND(count <= 0 || matrices == nullptr, "pass at least one bone matrix");
    // Rounds up to a multiple of 8 (1 gives 8, 9 gives 16), so meshes with similar skeletons share
    // a programme.
    const int rounded = (count + 7) & ~7;
    if (rounded != m_BoneCount && m_Method != nullptr)
    {
        // A method that can still hold the new count is kept, even if ChooseTFMethodKind would now
        // pick another.
        if (!m_Method->CanHandle(rounded))
        {
            delete m_Method;
            m_Method = nullptr;
        }
        // The vertex array stands for the old variant, and BuildSkinningProgramAndVAO returns
        // early while one exists.
        DeleteVertexArrayGLES30(m_VertexArray);
    }
    m_BoneCount = rounded;
    if (m_Method == nullptr)
        m_Method = CreateTFMethod(ChooseTFMethodKind(rounded));
    // Order matters: the method must exist before the matrices are written, and its kind and the
    // new bone count are part of the programme key used by the build.
    WriteBoneMatrices(count, matrices);
    BuildSkinningProgramAndVAO();
}

// Finds or builds the variant's programme, then records the source layout in a new vertex array.
// On failure the key is remembered, m_Program stays null and no array is made.
void TransformFeedbackSkinningInfo::BuildSkinningProgramAndVAO()
{
    if (m_VertexArray != 0)
        return;
    SkinningState& state = State();
    const TFMethodKind kind = m_Method->GetKind();
    const uint64_t key = MakeSkinningProgramKey(m_ChannelMap, m_BonesPerVertex, kind, m_BoneCount);
    m_Program = nullptr;
    auto found = state.programs.find(key);
    if (found == state.programs.end())
    {
        // A variant that failed once is not rebuilt every frame.
        if (state.failedKeys.count(key) != 0)
            return;
        const GLuint fragment = SharedFragmentShader();
        const GLuint vertex = CompileSkinningShader(
            GL_VERTEX_SHADER, GenerateSkinningVertexShader(m_ChannelMap, m_BonesPerVertex, kind, m_BoneCount),
            "ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s");
        if (fragment == 0 || vertex == 0)
        {
            if (vertex != 0)
                glDeleteShader(vertex);
            state.failedKeys.insert(key);
            return;
        }
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        const char* varyings[3];
        GLsizei varyingCount = 0;
        varyings[varyingCount++] = "out_pos";
        if (m_ChannelMap & kChannelNormalBit)
            varyings[varyingCount++] = "out_normal";
        if (m_ChannelMap & kChannelTangentBit)
            varyings[varyingCount++] = "out_tangent";
        // The captured outputs are fixed at link time, so this must come before glLinkProgram.
        // Interleaved capture packs them in this order: 12 bytes of position, 12 of normal, 16 of
        // tangent, 40 in all.
        glTransformFeedbackVaryings(program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == 0)
        {
            ConsolePrintf("ERROR: Unable to link Transform Feedback shader! Error: \n%s", InfoLog(program, true).c_str());
            glDeleteProgram(program);
            glDeleteShader(vertex);
            state.failedKeys.insert(key);
            return;
        }
        SkinningProgramGLES30 record;
        record.program = program;
        record.vertexShader = vertex;
        if (kind == TFMethodKind::kUniformBuffer)
        {
            const GLuint block = glGetUniformBlockIndex(program, "MtxBlock");
            // Binding point 0 is where UniformBufferTFMethod::Bind puts its buffer.
            glUniformBlockBinding(program, block, 0);
            record.bonesLocation = GLint(block);
        }
        else
        {
            record.bonesLocation = glGetUniformLocation(program, "bones");
            if (kind == TFMethodKind::kTexture)
            {
                // glUniform1i acts on the current programme, so it is made current first. The
                // sampler keeps the value, so once per programme is enough.
                UseProgramGLES30(program);
                glUniform1i(record.bonesLocation, 0);
            }
        }
        // Inputs the variant does not declare, such as weights with one bone, come back as -1 and
        // are skipped when the array is set up.
        record.vertexLocation = glGetAttribLocation(program, "in_vertex");
        record.normalLocation = glGetAttribLocation(program, "in_normal");
        record.tangentLocation = glGetAttribLocation(program, "in_tangent");
        record.boneIndicesLocation = glGetAttribLocation(program, "in_boneIndices");
        record.boneWeightsLocation = glGetAttribLocation(program, "in_boneWeights");
        // Empties the GL error queue so that later checks do not pick up errors raised up to this
        // point.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        found = state.programs.emplace(key, record).first;
    }
    // Map nodes do not move when others are added, so the pointer holds until
    // ReleaseSkinningPrograms clears the cache.
    m_Program = &found->second;

    const GLsizei stride = GLsizei(GetSkinningSourceWords(m_Stride, m_BonesPerVertex) * 4);
    glGenVertexArrays(1, &m_VertexArray);
    BindVertexArrayGLES30(m_VertexArray);
    // glVertexAttribPointer stores the buffer bound at that moment in the vertex array, so the
    // source buffer must already exist here.
    glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    auto floats = [stride](GLint location, GLint components, uintptr_t offset) {
        if (location < 0)
            return;
        glEnableVertexAttribArray(GLuint(location));
        glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    floats(m_Program->vertexLocation, 3, 0);
    uintptr_t offset = 12;
    if (m_ChannelMap & kChannelNormalBit)
    {
        floats(m_Program->normalLocation, 3, offset);
        offset += 12;
    }
    // The tangent starts at 24 after a normal, or at 12 without one.
    if (m_ChannelMap & kChannelTangentBit)
        floats(m_Program->tangentLocation, 4, offset);
    // The influences follow the vertex's own bytes.
    offset = uintptr_t(m_Stride);
    GLint indexComponents = 1;
    if (m_BonesPerVertex == 2 || m_BonesPerVertex == 4)
    {
        floats(m_Program->boneWeightsLocation, m_BonesPerVertex, offset);
        offset += uintptr_t(m_BonesPerVertex) * 4;
        indexComponents = m_BonesPerVertex;
    }
    if (m_Program->boneIndicesLocation >= 0)
    {
        glEnableVertexAttribArray(GLuint(m_Program->boneIndicesLocation));
        glVertexAttribIPointer(GLuint(m_Program->boneIndicesLocation), indexComponents, GL_INT, stride,
                               reinterpret_cast<const void*>(offset));
    }
    UseDefaultVertexArrayGLES30();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Queues the info itself, not a copy of its state, so the draw uses whatever it holds at dispatch.
// An info without a programme is queued under 0 and skipped later.
void TransformFeedbackSkinningInfo::SkinMesh(bool flush)
{
    if (m_TransformFeedback == 0)
        glGenTransformFeedbacks(1, &m_TransformFeedback);
    SkinningState& state = State();
    const uint32_t program = m_Program != nullptr ? m_Program->program : 0;
    state.queue.emplace(std::make_pair(program, m_TransformFeedback), this);
    ++state.queuedCount;
    if (flush)
        DispatchPendingSkinning();
}

// Expects rasterizer discard to be enabled already, as DispatchPendingSkinning does.
void TransformFeedbackSkinningInfo::DispatchSkinning()
{
    if (m_Program == nullptr || m_VertexArray == 0 || m_DestVBO == nullptr || m_Method == nullptr)
        return;
    if (GetGraphicsCapsGLES30().maliEmulator)
        glFlush();
    // The indexed buffer binding belongs to the transform feedback object, so the object is bound
    // before the destination.
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, m_TransformFeedback);
    const GLuint destination = static_cast<GLES3VBO*>(m_DestVBO)->GetTransformFeedbackDestination();
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, destination);
    UseProgramGLES30(m_Program->program);
    m_Method->Bind(m_Program->bonesLocation);
    BindVertexArrayGLES30(m_VertexArray);
    // Points give one captured record per vertex in source order, so output vertex i matches input
    // vertex i. The programme and destination must be in place before capture begins.
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, m_VertexCount);
    glEndTransformFeedback();
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    m_Method->AfterDraw();
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
}

// --- Queue and programmes ------------------------------------------------------------------------------

void DispatchPendingSkinning()
{
    SkinningState& state = State();
    // Stays on for the whole batch and must be turned off afterwards, or ordinary draws would
    // produce no pixels.
    glEnable(GL_RASTERIZER_DISCARD);
    for (auto& entry : state.queue)
        entry.second->DispatchSkinning();
    state.queue.clear();
    state.queuedCount = 0;
    glDisable(GL_RASTERIZER_DISCARD);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    UseDefaultVertexArrayGLES30();
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    // Uniform binding point 0 no longer holds what the device's buffers last bound there.
    if (GfxDeviceGLES30* device = GetGLES30Device())
        device->GetUniformBuffers().ForgetBoundBuffers();
}

int GetPendingSkinningCount()
{
    return State().queuedCount;
}

// Also forgets failures, so every variant gets a new attempt. Infos still pointing at the erased
// records must not be dispatched afterwards.
void ReleaseSkinningPrograms()
{
    SkinningState& state = State();
    for (auto& entry : state.programs)
    {
        // GL may give a deleted name to a new programme; a stale cached name could then make that
        // programme look current already.
        if (GetCurrentProgramGLES() == entry.second.program)
            InvalidateCurrentProgramGLES();
        glDeleteProgram(entry.second.program);
        glDeleteShader(entry.second.vertexShader);
    }
    state.programs.clear();
    state.failedKeys.clear();
    if (state.fragmentShader != 0)
        glDeleteShader(state.fragmentShader);
    state.fragmentShader = 0;
    state.fragmentShaderFailed = false;
}

int GetSkinningProgramCount()
{
    return int(State().programs.size());
}
