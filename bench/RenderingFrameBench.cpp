// A full camera frame at 960x640 on llvmpipe through the OpenGL ES 3 device in a
// surfaceless context: 100 and 500 quad renderers (one shared quad mesh, 8 materials of one
// GLSL ES 3 shader) updated, culled, sorted and drawn by the render manager and the forward
// loop, against a plain GL loop that clears and draws the same quads in the same material
// order (one programme, an MVP uniform and one glDrawElements per quad, the colour uniform
// set when the material changes). Both end with glFinish, so the
// rasterising is in both times. Before measuring, both images are read back and must cover
// the same number of pixels.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "bench/support/BenchObjects.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/GLBenchFrame.h"
#include "tests/support/RenderingStartup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 960;
constexpr int kHeight = 640;
// Used by QuadScene to deal out materials and by RawLoop to regroup the quads, so the two stay in
// step.
constexpr int kMaterialCount = 8;

// One GLSL text holds both stages, parted by the VERTEX and FRAGMENT defines, so the "fp"
// programme carries only its header. The uniform _Color takes the material property of the same
// name. Cull Off matches the disabled culling in RawLoop::Frame.
const char* const kQuadShader = R"(Shader "Bench/FlatQuad" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader {
    Pass {
      Cull Off
      Program "vp" { SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 fragColor;
void main() { fragColor = _Color; }
#endif
" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
    }
  }
})";

// The same programme for the hand-written loop.
const char* const kRawVertex = "#version 300 es\n"
                               "in vec4 _glesVertex;\n"
                               "uniform mat4 mvp;\n"
                               "void main() { gl_Position = mvp * _glesVertex; }\n";
// Uses the same lowp precision as the engine's fragment stage, so neither path has the cheaper
// shader.
const char* const kRawFragment = "#version 300 es\n"
                                 "uniform lowp vec4 color;\n"
                                 "out lowp vec4 fragColor;\n"
                                 "void main() { fragColor = color; }\n";

// Four corners of a 1.2 by 1.2 square at z = 0, anticlockwise from the lower left. Three floats
// each make the stride of 12 bytes that both paths set.
const float kQuad[12] = {-0.6F, -0.6F, 0, 0.6F, -0.6F, 0, 0.6F, 0.6F, 0, -0.6F, 0.6F, 0};
// Two triangles sharing the diagonal from corner 0 to corner 2.
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Shared by all the quads. Render uses it without a null check, so it has to be set before the
// first frame of a scene and stay valid until the last.
VBO* s_QuadVBO = nullptr;

class BenchQuadRenderer : public Renderer
{
    ZZ_OBJECT_CLASS_WITH_ID("BenchQuadRenderer", 303, Renderer)
public:
    explicit BenchQuadRenderer(MemoryLabel label) : Renderer(kRendererMesh, label) {}
    void Render(int, const ChannelAssigns& channels) override
    {
        // Six indices and four vertices: these have to agree with kQuadIndices and kQuad.
        s_QuadVBO->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
    }
    // The quad is flat, but its bounds get a small half depth so the box is not degenerate.
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f(0.6F, 0.6F, 0.01F)); }
};
ZZ_IMPLEMENT_OBJECT_CLASS(BenchQuadRenderer, false)

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartRenderingClasses(
        [] { RegisterClassCallbacks(BenchQuadRenderer::kClassID, &BenchQuadRenderer::RegisterClass); });
}

// Gives both paths the same colours. Red runs from 0.2 for material 0 to 0.9 for material 7 and is
// never zero, so every quad stands out from the black background in CoveredPixels. No two
// materials share a colour, which RawLoop::Frame needs to notice a change of material.
ColorRGBAf MaterialColor(int m)
{
    return ColorRGBAf(0.2F + 0.1F * float(m), float(m % 2), float((m / 2) % 2), 1.0F);
}

// A grid of quads filling the camera's view at z = 0, the camera at z = -30.
struct QuadScene
{
    Camera* camera = nullptr;
    // In order of creation, so position i belongs to material i % 8. RawLoop rebuilds its draw
    // list from this.
    std::vector<Vector3f> positions;
    std::vector<Object*> objects;

    explicit QuadScene(int count)
    {
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(kWidth), float(kHeight)));
        Zozez::GameObject* cameraObject = MakeBenchGameObject(Vector3f(0, 0, -30));
        camera = MakeBenchObject<Camera>();
        camera->SetClearFlags(kClearSolidColor);
        // Black, the same as the raw loop's clear: CoveredPixels counts whatever is not black.
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        cameraObject->AttachComponentEntry(*camera);
        objects.push_back(cameraObject);
        auto* shader = MakeBenchObject<Shader>();
        shader->SetScript(kQuadShader);
        objects.push_back(shader);
        std::vector<Material*> materials;
        for (int m = 0; m < kMaterialCount; ++m)
        {
            auto* material = MakeBenchObject<Material>();
            material->SetShader(shader);
            material->SetColor(PropertyNameToID("_Color"), MaterialColor(m));
            materials.push_back(material);
            objects.push_back(material);
        }
        // 100 quads make 10 columns by 10 rows, 500 make 25 by 20. The row count rounds up, so a
        // last row that is only partly filled still has its place.
        const int columns = count >= 500 ? 25 : 10;
        const int rows = (count + columns - 1) / columns;
        for (int i = 0; i < count; ++i)
        {
            // Spreads the columns over 48 units, centred on zero, and the rows over 32, the 3:2
            // shape of the image. With 10 columns the step is 4.8 and x runs from -21.6 to 21.6.
            // The smallest step, 1.6 between 20 rows, is still more than a quad's 1.2, so quads
            // never overlap and the draw order cannot change the picture.
            const float x = (float(i % columns) - float(columns - 1) * 0.5F) * (48.0F / float(columns));
            const float y = (float(i / columns) - float(rows - 1) * 0.5F) * (32.0F / float(rows));
            positions.emplace_back(x, y, 0.0F);
            Zozez::GameObject* go = MakeBenchGameObject(positions.back());
            auto* renderer = MakeBenchObject<BenchQuadRenderer>();
            renderer->SetMaterial(materials[size_t(i % kMaterialCount)], 0);
            go->AttachComponentEntry(*renderer);
            objects.push_back(go);
        }
        UpdateAllRenderers();
    }
    ~QuadScene()
    {
        // Backwards, so the quads go before their materials, and the materials before the shader
        // they share.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectHighLevel(*it, true);
        UpdateAllRenderers();
    }
};

// The hand-written side of the comparison. It copies positions, colours and the camera matrix from
// the scene when it is built, so a later change to the scene would not reach it. Construction,
// Frame and destruction all need the GL context to be current.
struct RawLoop
{
    GLuint program = 0;
    GLint mvp = -1;
    GLint color = -1;
    GLuint vertexArray = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    // Runs parallel to colors: entry i of both describes the quad drawn i-th.
    std::vector<Matrix4x4f> worlds;
    std::vector<ColorRGBAf> colors;
    Matrix4x4f viewProjection;

    static GLuint Compile(GLenum kind, const char* text)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    }

    explicit RawLoop(const QuadScene& scene)
    {
        const GLuint vs = Compile(GL_VERTEX_SHADER, kRawVertex);
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, kRawFragment);
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Attribute locations take effect at linking, so this has to come before glLinkProgram.
        // Location 0 is the one enabled for the vertex array below.
        glBindAttribLocation(program, 0, "_glesVertex");
        glLinkProgram(program);
        // The shaders are still attached, so GL only marks them and frees them together with the
        // programme.
        glDeleteShader(vs);
        glDeleteShader(fs);
        mvp = glGetUniformLocation(program, "mvp");
        color = glGetUniformLocation(program, "color");
        glGenVertexArrays(1, &vertexArray);
        // The vertex array records the attribute layout and the index buffer bound while it is
        // current, so Frame has to bind only this one object.
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &vertices);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
        // Unbound while the index buffer is still attached, so later index buffer bindings by the
        // engine's device do not alter this array.
        glBindVertexArray(0);
        // Material by material, as the forward loop sorts them, so the colour changes 8
        // times a frame in both: llvmpipe slows down about tenfold when a fragment
        // uniform changes between every two draws.
        for (int m = 0; m < kMaterialCount; ++m)
            for (size_t i = size_t(m); i < scene.positions.size(); i += kMaterialCount)
            {
                // With 100 quads, material 0 takes quads 0, 8, up to 96 (13 of them) and material
                // 4 takes 4, 12, up to 92 and 12 in all. Each quad is visited exactly once.
                Matrix4x4f world;
                world.SetTranslate(scene.positions[i]);
                worlds.push_back(world);
                colors.push_back(MaterialColor(m));
            }
        viewProjection = scene.camera->GetWorldToClipMatrix();
    }
    ~RawLoop()
    {
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &indices);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(program);
    }

    // Sets each state it depends on again every time, because the engine's device draws in the
    // same context between two calls and leaves its own settings behind.
    void Frame(GLuint framebuffer)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // glClear obeys the depth write mask, so writing has to be on before the clear or the old
        // depths would stay.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepthf(1.0F);
        glClearStencil(0);
        // What the camera's solid-colour clear clears: colour, depth and stencil.
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        for (size_t i = 0; i < worlds.size(); ++i)
        {
            // The product is worked out for each quad inside the timed frame, so this side also
            // pays for its matrices. The world matrix is applied first, then view and projection.
            Matrix4x4f matrix = viewProjection;
            matrix *= worlds[i];
            glUniformMatrix4fv(mvp, 1, GL_FALSE, matrix.GetPtr());
            // The test for i == 0 keeps the index from going below zero, and it also replaces the
            // last colour of the previous frame, which the programme still holds. Eight groups
            // give eight uploads a frame. The upload reads four floats starting at r.
            if (i == 0 || !(colors[i] == colors[i - 1]))
                glUniform4fv(color, 1, &colors[i].r);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glBindVertexArray(0);
        glFinish();
    }
};

size_t CoveredPixels(const std::vector<uint8_t>& pixels)
{
    size_t covered = 0;
    // Four bytes a pixel. Alpha is left out because the background is cleared with alpha 1. The
    // bound i + 3 skips an incomplete last pixel and gives zero for an empty image.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0)
            ++covered;
    return covered;
}

void BM_FullFrameGLES30(benchmark::State& state)
{
    StartEngine();
    GLES30TestContext gles;
    char folder[] = "/tmp/zz-renderframe-XXXXXX";
    std::string whyNot;
    // mkdtemp writes the folder's final name over the X's, so the name has to be a writable array.
    // If it fails, Start is not called and whyNot stays empty.
    if (mkdtemp(folder) == nullptr || !gles.Start(kWidth, kHeight, folder, whyNot))
    {
        std::filesystem::remove_all(folder);
        state.SkipWithError(("EGL could not start: " + whyNot).c_str());
        return;
    }
    GfxDeviceGLES30& device = gles.Device();
    VertexBufferData data;
    // Positions only: three floats at offset 0 of stream 0, matching the stride of 12 set below.
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = 12;
    // The field takes a pointer to non-const bytes, hence the const_cast on the constant array.
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(kQuad));
    data.bufferSize = sizeof(kQuad);
    data.vertexCount = 4;
    s_QuadVBO = device.CreateVBO();
    s_QuadVBO->UpdateVertexData(data);
    s_QuadVBO->UpdateIndexData(IndexBufferData{kQuadIndices, 6});
    {
        // The inner braces end the scene and the raw loop before the buffer is deleted and the
        // context stopped, so the renderers never outlive their buffer and RawLoop's destructor
        // still has a context. The raw loop, declared second, goes first.
        QuadScene scene(int(state.range(0)));
        RawLoop raw(scene);

        // Both paths must draw the same picture before their times mean anything.
        RenderGLBenchFrame(device);
        const size_t engineCovered = CoveredPixels(gles.ReadBack());
        raw.Frame(gles.Framebuffer());
        // The raw loop has changed GL state that the device remembers differently, so its cache is
        // dropped before the device is used again.
        device.InvalidateState();
        const size_t rawCovered = CoveredPixels(gles.ReadBack());
        // Allows the two counts to differ by a fiftieth: if the engine covers 10,000 pixels, the
        // loop may cover up to 10,200. Two empty images fail, since the engine has to cover at
        // least one pixel. Only the counts are compared, not where the pixels lie.
        const bool same = engineCovered > 0 && engineCovered + engineCovered / 50 >= rawCovered &&
                          rawCovered + rawCovered / 50 >= engineCovered;
        if (!same)
        {
            state.SkipWithError(("the frames differ: engine covers " + std::to_string(engineCovered) +
                                 " pixels, GL loop " + std::to_string(rawCovered))
                                    .c_str());
        }
        else
        {
            double engine = 0.0;
            double baseline = 0.0;
            for (auto _ : state)
            {
                const Clock::time_point start = Clock::now();
                RenderGLBenchFrame(device);
                const Clock::time_point middle = Clock::now();
                raw.Frame(gles.Framebuffer());
                // Taken before the cache is dropped, so that call is in neither time. The state
                // the device has to set again afterwards falls into the engine's next frame.
                const Clock::time_point end = Clock::now();
                // The loop changed GL state behind the device's caches.
                device.InvalidateState();
                engine += Seconds(start, middle);
                baseline += Seconds(middle, end);
            }
            const double frames = double(state.iterations());
            state.counters["engine_ms_per_frame"] = engine / frames * 1e3;
            state.counters["gl_ms_per_frame"] = baseline / frames * 1e3;
            SetRatioCounter(state, engine, baseline);
            state.counters["covered_pixels"] = double(engineCovered);
        }
    }
    // The device deletes its buffer while it is still running; gles.Stop comes after. The pointer
    // is cleared so that it does not dangle until the next run sets it.
    device.DeleteVBO(s_QuadVBO);
    s_QuadVBO = nullptr;
    gles.Stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FullFrameGLES30)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
} // namespace
