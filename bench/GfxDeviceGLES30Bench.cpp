// The OpenGL ES 3 device on llvmpipe in a surfaceless context, two measurements:
// - BM_DrawSmallMeshesGLES30: 1,000 small indexed meshes per frame (a GLSL ES 3 programme
//   bound once, one world matrix and one DrawVBO per mesh) against the same GL calls
//   issued directly, each mesh's matrix formed from the view-projection; counters
//   engine_calls_per_s, gl_calls_per_s, ratio = device / GL.
// - BM_SkinByTransformFeedback: 10,000 vertices (position, normal, 4 bones of 32) skinned
//   by transform feedback (bones uploaded, draw, glFinish) against the CPU kernel on the
//   same vertices; counters gpu_vertices_per_s, cpu_vertices_per_s, ratio = GPU / CPU.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/SkinningFixtureGLES30.h"

#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/opengles/gles30/VBOGLES30.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kMeshCount = 1000;
constexpr int kSkinnedVertices = 10000;

const char* const kProgramText = "!!GLES3#version 300 es\n"
                                 "#ifdef VERTEX\n"
                                 "in vec4 _glesVertex;\n"
                                 "uniform mat4 glstate_matrix_mvp;\n"
                                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "uniform vec4 _Color;\n"
                                 "out vec4 fragColor;\n"
                                 "void main() { fragColor = _Color; }\n"
                                 "#endif\n";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

bool StartContext(GLES30TestContext& gles, benchmark::State& state)
{
    char folder[] = "/tmp/zz-gles30bench-XXXXXX";
    std::string whyNot;
    if (mkdtemp(folder) != nullptr && gles.Start(64, 64, folder, whyNot))
        return true;
    state.SkipWithError(("EGL could not start: " + whyNot).c_str());
    return false;
}

void BM_DrawSmallMeshesGLES30(benchmark::State& state)
{
    GLES30TestContext gles;
    if (!StartContext(gles, state))
        return;
    GfxDeviceGLES30& device = gles.Device();
    const float quad[12] = {0, 0, 0, 0.05f, 0, 0, 0.05f, 0.05f, 0, 0, 0.05f, 0};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(quad));
    data.bufferSize = sizeof(quad);
    data.vertexCount = 4;

    struct Mesh
    {
        VBO* vbo = nullptr;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLuint vertexArray = 0;
        Matrix4x4f world;
    };
    std::vector<Mesh> meshes(kMeshCount);
    for (int i = 0; i < kMeshCount; ++i)
    {
        Mesh& mesh = meshes[size_t(i)];
        mesh.vbo = device.CreateVBO();
        mesh.vbo->UpdateVertexData(data);
        mesh.vbo->UpdateIndexData(IndexBufferData{indices, 6});
        mesh.world.SetTranslate(Vector3f(-1.0f + float(i % 40) * 0.05f, -1.0f + float(i / 40) * 0.08f, 0.0f));
        // The baseline keeps each mesh in a vertex array object, as a hand-written GL ES 3
        // renderer would.
        glGenVertexArrays(1, &mesh.vertexArray);
        glBindVertexArray(mesh.vertexArray);
        glGenBuffers(1, &mesh.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glGenBuffers(1, &mesh.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glBindVertexArray(0);
    }
    GLES30TestContext::Program program = gles.CreateProgram(kProgramText);
    GfxPropertyMap props;
    const float color[4] = {1, 0.5f, 0, 1};
    props.SetVector(PropertyNameToID("_Color"), color);
    std::vector<uint8_t> values(size_t(program.params->GetValuesSize()));
    program.params->PrepareValues(props, values.data(), values.data(), nullptr, nullptr);
    const GLuint raw = static_cast<GlslGpuProgramGLES*>(program.program)->GetGLProgram();
    const GLint rawMvp = glGetUniformLocation(raw, "glstate_matrix_mvp");
    const GLint rawColor = glGetUniformLocation(raw, "_Color");

    auto drawEngine = [&] {
        GpuProgram* programs[kShaderTypeCount] = {program.program};
        const GpuProgramParameters* params[kShaderTypeCount] = {program.params};
        const uint8_t* buffers[kShaderTypeCount] = {values.data()};
        device.SetShadersThreadable(programs, params, buffers);
        for (Mesh& mesh : meshes)
        {
            device.SetWorldMatrix(mesh.world.GetPtr());
            mesh.vbo->DrawVBO(program.channels, 0, 6, kPrimitiveTriangles, 0, 4);
        }
        glFinish();
        device.EndFrame();
    };
    auto drawBaseline = [&] {
        // A hand-written renderer forms each mesh's model-view-projection matrix too: from
        // the camera's view-projection, one product per mesh (the device forms two).
        Matrix4x4f viewProjection(device.GetProjectionMatrix());
        viewProjection *= Matrix4x4f(device.GetViewMatrix());
        glUseProgram(raw);
        glUniform4fv(rawColor, 1, color);
        for (Mesh& mesh : meshes)
        {
            Matrix4x4f mvp;
            MultiplyMatrices4x4(&viewProjection, &mesh.world, &mvp);
            glUniformMatrix4fv(rawMvp, 1, GL_FALSE, mvp.GetPtr());
            glBindVertexArray(mesh.vertexArray);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glBindVertexArray(0);
        glFinish();
    };
    // Untimed frames first: llvmpipe compiles its shader variants on the first draws,
    // which would otherwise fall on the engine loop, as it draws first.
    for (int frame = 0; frame < 2; ++frame)
    {
        drawEngine();
        drawBaseline();
        device.InvalidateState();
    }

    double engine = 0.0;
    double baseline = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        drawEngine();
        const Clock::time_point middle = Clock::now();
        drawBaseline();
        const Clock::time_point end = Clock::now();
        // The baseline changed GL state behind the device's caches.
        device.InvalidateState();
        engine += Seconds(start, middle);
        baseline += Seconds(middle, end);
    }
    const double calls = double(kMeshCount) * double(state.iterations());
    state.counters["engine_calls_per_s"] = calls / engine;
    state.counters["gl_calls_per_s"] = calls / baseline;
    state.counters["ratio"] = engine / baseline;

    for (Mesh& mesh : meshes)
    {
        device.DeleteVBO(mesh.vbo);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
        glDeleteVertexArrays(1, &mesh.vertexArray);
    }
    gles.Destroy(program);
    gles.Stop();
}
BENCHMARK(BM_DrawSmallMeshesGLES30)->Unit(benchmark::kMillisecond);

void BM_SkinByTransformFeedback(benchmark::State& state)
{
    GLES30TestContext gles;
    if (!StartContext(gles, state))
        return;
    GfxDeviceGLES30& device = gles.Device();
    const SkinningFixtureGLES30 mesh = SkinningFixtureGLES30::Make(kSkinnedVertices, 4, true, false, 32);
    VertexBufferData destinationData;
    destinationData.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    destinationData.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    destinationData.streams[0].channelMask = 3;
    destinationData.streams[0].stride = 24;
    destinationData.vertexCount = kSkinnedVertices;
    VBO* destination = device.CreateVBO();
    destination->SetVertexStreamMode(0, kStreamModeStreamed);
    destination->UpdateVertexData(destinationData);
    GPUSkinningInfo* info = device.CreateGPUSkinningInfo();
    info->SetVertexCount(kSkinnedVertices);
    info->SetChannelMap(mesh.ChannelMap());
    info->SetStride(mesh.Stride());
    info->SetDestVBO(destination);
    info->SetBonesPerVertex(4);
    device.UpdateSkinSourceData(info, mesh.vertices.data(), mesh.influences.data(), true);

    double gpu = 0.0;
    double cpu = 0.0;
    size_t checksum = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        device.UpdateSkinBonePoses(info, mesh.boneCount, mesh.BoneMatrices());
        device.SkinOnGPU(info, true);
        glFinish();
        device.EndFrame();
        const Clock::time_point middle = Clock::now();
        const std::vector<float> skinned = mesh.SkinOnCPU();
        checksum += skinned.size();
        const Clock::time_point end = Clock::now();
        gpu += Seconds(start, middle);
        cpu += Seconds(middle, end);
    }
    benchmark::DoNotOptimize(checksum);
    const double vertices = double(kSkinnedVertices) * double(state.iterations());
    state.counters["gpu_vertices_per_s"] = vertices / gpu;
    state.counters["cpu_vertices_per_s"] = vertices / cpu;
    state.counters["ratio"] = gpu / cpu;
    device.DeleteGPUSkinningInfo(info);
    device.DeleteVBO(destination);
    gles.Stop();
}
BENCHMARK(BM_SkinByTransformFeedback)->Unit(benchmark::kMillisecond);
} // namespace
