// Draw calls per second for 1,000 small meshes through the OpenGL ES 2 device (one
// world matrix and one DrawVBO per mesh, a GLSL programme bound once) against the same
// GL calls issued directly (matrix formed from the view-projection, uniform, buffer
// binds, attribute pointers, glDrawElements), both on llvmpipe in a surfaceless context,
// each frame finished with glFinish.
// Counters: engine_calls_per_s, gl_calls_per_s, ratio = engine time / GL time.
#include "tests/Runtime/GfxDevice/opengles/gles20/GLES20TestContext.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/gles20/VBOGLES20.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kMeshCount = 1000;

const char* const kVertexText = "attribute vec4 _glesVertex;\n"
                                "uniform mat4 glstate_matrix_mvp;\n"
                                "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
const char* const kFragmentText = "precision mediump float;\n"
                                  "uniform vec4 _Color;\n"
                                  "void main() { gl_FragColor = _Color; }\n";

struct RawMesh
{
    GLuint vertices = 0;
    GLuint indices = 0;
};

GLuint CompileRawProgram()
{
    auto compile = [](GLenum type, const char* text) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexText);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentText);
    glBindAttribLocation(program, 0, "_glesVertex");
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

void BM_DrawSmallMeshes(benchmark::State& state)
{
    GLES20TestContext gles;
    std::string whyNot;
    char folder[] = "/tmp/zz-gfxbench-XXXXXX";
    if (mkdtemp(folder) == nullptr || !gles.Start(64, 64, folder, whyNot))
    {
        state.SkipWithError(("EGL could not start: " + whyNot).c_str());
        return;
    }
    GfxDeviceGLES20& device = gles.Device();

    // Small meshes: one quad each, scattered over the screen.
    const float quad[12] = {0, 0, 0, 0.05f, 0, 0, 0.05f, 0.05f, 0, 0, 0.05f, 0};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(quad));
    data.vertexCount = 4;
    std::vector<VBO*> meshes;
    std::vector<RawMesh> raw;
    std::vector<Matrix4x4f> matrices;
    for (int i = 0; i < kMeshCount; ++i)
    {
        VBO* vbo = device.CreateVBO();
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData(IndexBufferData{indices, 6});
        meshes.push_back(vbo);
        RawMesh mesh;
        glGenBuffers(1, &mesh.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glGenBuffers(1, &mesh.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        raw.push_back(mesh);
        Matrix4x4f m;
        m.SetTranslate(Vector3f(-1.0f + float(i % 40) * 0.05f, -1.0f + float(i / 40) * 0.08f, 0.0f));
        matrices.push_back(m);
    }

    const std::string text = std::string("!!GLES#ifdef VERTEX\n") + kVertexText + "#endif\n#ifdef FRAGMENT\n" +
                             "uniform vec4 _Color;\nvoid main() { gl_FragColor = _Color; }\n#endif\n";
    CreateGpuProgramOutput output;
    GpuProgram* program = device.CreateGpuProgram(text, output);
    const ChannelAssigns channels = output.channels != nullptr ? *output.channels : ChannelAssigns();
    GpuProgramParameters* params = output.TakeParams();
    GfxPropertyMap props;
    const float color[4] = {1, 0.5f, 0, 1};
    props.SetVector(PropertyNameToID("_Color"), color);
    std::vector<uint8_t> buffer(size_t(params->GetValuesSize()));
    params->PrepareValues(props, buffer.data(), buffer.data(), nullptr, nullptr);

    const GLuint rawProgram = CompileRawProgram();
    const GLint rawMvp = glGetUniformLocation(rawProgram, "glstate_matrix_mvp");
    const GLint rawColor = glGetUniformLocation(rawProgram, "_Color");

    auto drawEngine = [&] {
        GpuProgram* programs[kShaderTypeCount] = {program};
        const GpuProgramParameters* paramSets[kShaderTypeCount] = {params};
        const uint8_t* buffers[kShaderTypeCount] = {buffer.data()};
        device.SetShadersThreadable(programs, paramSets, buffers);
        for (int i = 0; i < kMeshCount; ++i)
        {
            device.SetWorldMatrix(matrices[size_t(i)].GetPtr());
            meshes[size_t(i)]->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
        }
        glFinish();
    };
    auto drawRaw = [&] {
        // A hand-written renderer forms each mesh's model-view-projection matrix too: from
        // the camera's view-projection, one product per mesh (the device forms two).
        Matrix4x4f viewProjection(device.GetProjectionMatrix());
        viewProjection *= Matrix4x4f(device.GetViewMatrix());
        glUseProgram(rawProgram);
        glUniform4fv(rawColor, 1, color);
        glEnableVertexAttribArray(0);
        for (int i = 0; i < kMeshCount; ++i)
        {
            Matrix4x4f mvp;
            MultiplyMatrices4x4(&viewProjection, &matrices[size_t(i)], &mvp);
            glUniformMatrix4fv(rawMvp, 1, GL_FALSE, mvp.GetPtr());
            glBindBuffer(GL_ARRAY_BUFFER, raw[size_t(i)].vertices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, raw[size_t(i)].indices);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    };
    // The raw loop leaves GL state the device does not know about.
    auto forgetRawState = [&] {
        device.InvalidateState();
        InvalidateVertexAttributesGLES2();
    };
    // Untimed frames first: llvmpipe compiles its shader variants on the first draws,
    // which would otherwise fall on the engine loop, as it draws first.
    for (int frame = 0; frame < 2; ++frame)
    {
        drawEngine();
        drawRaw();
        forgetRawState();
    }

    double engineSeconds = 0.0;
    double rawSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        drawEngine();
        auto middle = std::chrono::steady_clock::now();
        drawRaw();
        auto end = std::chrono::steady_clock::now();
        forgetRawState();
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        rawSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double calls = double(kMeshCount) * double(state.iterations());
    state.counters["engine_calls_per_s"] = calls / engineSeconds;
    state.counters["gl_calls_per_s"] = calls / rawSeconds;
    state.counters["ratio"] = engineSeconds / rawSeconds;

    for (VBO* vbo : meshes)
        device.DeleteVBO(vbo);
    for (RawMesh& mesh : raw)
    {
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    glDeleteProgram(rawProgram);
    device.DestroyGpuProgram(program);
    device.DestroyGpuProgramParameters(params);
    gles.Stop();
}
BENCHMARK(BM_DrawSmallMeshes)->Unit(benchmark::kMillisecond);
} // namespace
