#pragma once
// GPU skinning on the OpenGL ES 3 device: a generated vertex shader blends up to four
// bone matrices per vertex and writes position, normal and tangent by transform
// feedback straight into the destination vertex buffer, with rasterization off. Bone
// matrices reach the shader as a uniform array, a uniform buffer or a float texture,
// whichever fits. Requests are queued and dispatched together, sorted by programme.
// The queue, programme cache and scratch arrays are process-wide; render thread only.

#include "Runtime/GfxDevice/GPUSkinningInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class DataBufferGLES30;

enum class TFMethodKind : int32_t
{
    kUniformArray = 0,
    kUniformBuffer = 1,
    kTexture = 2,
};

// How bone matrices (three float4 rows per bone) reach the skinning shader.
class TFMethod
{
public:
    explicit TFMethod(TFMethodKind kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // Memory for floatCount floats, valid until EndUpdate.
    virtual float* BeginUpdate(int floatCount) = 0;
    virtual void EndUpdate() = 0;
    virtual void Bind(int uniformLocation) = 0;
    virtual void AfterDraw() = 0;
    virtual bool CanHandle(int boneCount) const = 0;
    TFMethodKind GetKind() const { return m_Kind; }

private:
    TFMethodKind m_Kind;
};

// The bones fit in the vertex uniforms.
class UniformTFMethod final : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(TFMethodKind::kUniformArray) {}
    float* BeginUpdate(int floatCount) override;
    void EndUpdate() override {}
    void Bind(int uniformLocation) override;
    void AfterDraw() override {}
    bool CanHandle(int boneCount) const override;

private:
    std::vector<float> m_Values;
};

// The bones fit in one uniform block: a pooled uniform buffer per update.
class UniformBufferTFMethod final : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(TFMethodKind::kUniformBuffer) {}
    ~UniformBufferTFMethod() override;
    float* BeginUpdate(int floatCount) override;
    void EndUpdate() override;
    void Bind(int uniformLocation) override;
    void AfterDraw() override;
    bool CanHandle(int boneCount) const override;

private:
    DataBufferGLES30* m_Buffer = nullptr;
    int32_t m_Size = 0;
    bool m_Mapped = false;
};

// Otherwise: a ring of three RGBA32F textures, three texels per bone.
class TextureTFMethod final : public TFMethod
{
public:
    TextureTFMethod();
    ~TextureTFMethod() override;
    float* BeginUpdate(int floatCount) override;
    void EndUpdate() override;
    void Bind(int uniformLocation) override;
    void AfterDraw() override;
    bool CanHandle(int boneCount) const override;
    int GetRingIndex() const { return m_Ring; }

private:
    uint32_t m_Textures[3] = {};
    int32_t m_Ring = 0;
    int32_t m_Rows = 0;
    int32_t m_AllocatedRows[3] = {};
};

// The cached programme of one skinning variant.
struct SkinningProgramGLES30
{
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    int32_t bonesLocation = -1; // uniform location, or the block index for uniform buffers
    int32_t vertexLocation = -1;
    int32_t normalLocation = -1;
    int32_t tangentLocation = -1;
    int32_t boneIndicesLocation = -1;
    int32_t boneWeightsLocation = -1;
};

class TransformFeedbackSkinningInfo final : public GPUSkinningInfo
{
public:
    TransformFeedbackSkinningInfo() { m_BonesPerVertex = 4; }
    ~TransformFeedbackSkinningInfo() override;

    void UpdateSourceData(const void* vertices, const void* influences, bool dirty) override;
    void UpdateSourceBones(int count, const float (*matrices)[16]) override;
    void SkinMesh(bool flush) override;

    const TFMethod* GetMethod() const { return m_Method; }
    int GetBoneCount() const { return m_BoneCount; }
    uint32_t GetVertexArray() const { return m_VertexArray; }
    uint32_t GetSourceBuffer() const { return m_SourceBuffer; }
    const SkinningProgramGLES30* GetProgram() const { return m_Program; }
    // Runs this info's transform-feedback draw (the queue calls it).
    void DispatchSkinning();

private:
    bool EnsureSkinningSourceBuffer();
    void WriteBoneMatrices(int count, const float (*matrices)[16]);
    void BuildSkinningProgramAndVAO();

    uint32_t m_SourceBuffer = 0;
    int32_t m_SourceCapacity = 0;
    TFMethod* m_Method = nullptr;
    int32_t m_BoneCount = 0;
    uint32_t m_VertexArray = 0;
    uint32_t m_TransformFeedback = 0;
    const SkinningProgramGLES30* m_Program = nullptr;
};

// 32-bit words per source record: the vertex, then 1, 2 or 4 bones' influences.
int GetSkinningSourceWords(int stride, int bonesPerVertex);
// The programme cache key of a variant.
uint64_t MakeSkinningProgramKey(uint32_t channelMap, int bonesPerVertex, TFMethodKind kind, int boneCount);
// The generated vertex shader of a variant.
std::string GenerateSkinningVertexShader(uint32_t channelMap, int bonesPerVertex, TFMethodKind kind, int boneCount);
// The strategy the bone count needs with the current capabilities.
TFMethodKind ChooseTFMethodKind(int roundedBoneCount);

// Runs every queued skinning draw, ordered by programme.
void DispatchPendingSkinning();
int GetPendingSkinningCount();
// Deletes the cached programmes and the shared fragment shader (device teardown).
void ReleaseSkinningPrograms();
int GetSkinningProgramCount();
