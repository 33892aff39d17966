// Frame times at 480x320 on llvmpipe through the OpenGL ES 3 device in a surfaceless
// context, 25 quads in front of a wall. Shadows: a directional light whose shadows are
// drawn with 1 or 4 cascades (the map, the screen-space collection and the receiving)
// against the same frame with the light's shadows switched off; before timing, the
// shadowed frame must hold shadowed wall pixels. Pre-pass: 8 point lights drawn by the
// light pre-pass loop against the forward loop (one additive pass per light and object);
// before timing, both frames must light a tenth of the screen. Every frame ends with glFinish.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Rendering/CullResults.h"
#include "bench/support/BenchObjects.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/GLBenchFrame.h"
#include "tests/support/LightVolumeResources.h"
#include "tests/support/RenderingStartup.h"
#include "tests/support/ShadowTestShaders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kWidth = 480;
constexpr int kHeight = 320;

// A caster quad one unit across and the wall, 60 units across; the transforms carry no scale.
const float kCasterQuad[12] = {-0.5F, -0.5F, 0, 0.5F, -0.5F, 0, 0.5F, 0.5F, 0, -0.5F, 0.5F, 0};
const float kWallQuad[12] = {-30.0F, -30.0F, 0, 30.0F, -30.0F, 0, 30.0F, 30.0F, 0, -30.0F, 30.0F, 0};
// Wound to face the camera, as the wall shader culls back faces.
const uint16_t kQuadIndices[6] = {0, 2, 1, 0, 3, 2};

VBO* s_ShadowQuadVBOs[2] = {};

class ShadowBenchQuadRenderer : public Renderer
{
    ZZ_OBJECT_CLASS_WITH_ID("ShadowBenchQuadRenderer", 304, Renderer)
public:
    explicit ShadowBenchQuadRenderer(MemoryLabel label) : Renderer(kRendererMesh, label) {}
    void Render(int, const ChannelAssigns& channels) override
    {
        s_ShadowQuadVBOs[wall ? 1 : 0]->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
    }
    void UpdateLocalAABB() override
    {
        const float half = wall ? 30.0F : 0.5F;
        m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f(half, half, 0.01F));
    }
    bool wall = false;
};
ZZ_IMPLEMENT_OBJECT_CLASS(ShadowBenchQuadRenderer, false)

using Clock = std::chrono::steady_clock;

void StartShadowBenchEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartRenderingClasses([] {
        RegisterClassCallbacks(ShadowBenchQuadRenderer::kClassID, &ShadowBenchQuadRenderer::RegisterClass);
        RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClass);
    });
}

// A camera at the origin looking down +z at a wall at z = 20 with a 5 x 5 grid of casters at z = 14.
struct ShadowScene
{
    Light* light = nullptr;
    std::vector<Object*> objects;

    std::vector<Light*> pointLights;
    Camera* camera = nullptr;

    explicit ShadowScene(int cascades, int pointLightCount = 0)
    {
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(kWidth), float(kHeight)));
        auto* quality = MakeBenchObject<QualitySettings>();
        QualitySetting level;
        level.shadows = 1;
        level.shadowDistance = 40.0F;
        level.shadowCascades = cascades;
        level.shadowResolution = 2;
        level.pixelLightCount = 8;
        quality->SetQualitySettingsForLoading({level}, 0);
        SetManagerInContext(ManagerContext::kQualitySettings, quality);
        objects.push_back(quality);

        Zozez::GameObject* cameraObject = MakeBenchGameObject(Vector3f::zero);
        camera = MakeBenchObject<Camera>();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetFar(50.0F);
        cameraObject->AttachComponentEntry(*camera);
        objects.push_back(cameraObject);

        auto* wallShader = MakeBenchObject<Shader>();
        wallShader->SetScript(ShadowWallShaderText());
        auto* casterShader = MakeBenchObject<Shader>();
        casterShader->SetScript(ShadowCasterShaderText());
        auto* wallMaterial = MakeBenchObject<Material>();
        wallMaterial->SetShader(wallShader);
        auto* casterMaterial = MakeBenchObject<Material>();
        casterMaterial->SetShader(casterShader);
        objects.insert(objects.end(), {wallShader, casterShader, wallMaterial, casterMaterial});

        Zozez::GameObject* wall = MakeBenchGameObject(Vector3f(0, 0, 20));
        auto* wallRenderer = MakeBenchObject<ShadowBenchQuadRenderer>();
        wallRenderer->wall = true;
        wallRenderer->SetMaterial(wallMaterial, 0);
        wallRenderer->SetCastShadows(false);
        wall->AttachComponentEntry(*wallRenderer);
        objects.push_back(wall);
        for (int i = 0; i < 25; ++i)
        {
            Zozez::GameObject* go =
                MakeBenchGameObject(Vector3f(float(i % 5 - 2) * 3.0F, float(i / 5 - 2) * 2.5F, 14.0F));
            auto* renderer = MakeBenchObject<ShadowBenchQuadRenderer>();
            renderer->SetMaterial(casterMaterial, 0);
            renderer->SetReceiveShadows(false);
            go->AttachComponentEntry(*renderer);
            objects.push_back(go);
        }

        Zozez::GameObject* lightObject = MakeBenchGameObject(Vector3f::zero);
        Quaternionf rotation;
        LookRotationToQuaternion(Normalize(Vector3f(0.3F, 0.2F, 1.0F)), Vector3f(0, 1, 0), &rotation);
        static_cast<Transform*>(lightObject->GetTransform())->SetRotation(rotation);
        light = MakeBenchObject<Light>();
        light->SetType(kLightDirectional);
        light->SetShadowType(1);
        light->SetShadowBias(0.01F);
        lightObject->AttachComponentEntry(*light);
        light->Precalc();
        objects.push_back(lightObject);
        for (int i = 0; i < pointLightCount; ++i)
        {
            Zozez::GameObject* pointObject =
                MakeBenchGameObject(Vector3f(float(i % 4) * 6.0F - 9.0F, float(i / 4) * 8.0F - 4.0F, 16.0F));
            auto* point = MakeBenchObject<Light>();
            point->SetType(kLightPoint);
            point->SetRange(8.0F);
            point->SetRenderMode(kLightRenderImportant);
            pointObject->AttachComponentEntry(*point);
            point->Precalc();
            pointLights.push_back(point);
            objects.push_back(pointObject);
        }
        UpdateAllRenderers();
    }
    // The hidden shaders the pre-pass loop and the final copy look up, from data/shaders.
    void AddBuiltinShaders()
    {
        auto* mapper = MakeBenchObject<ScriptMapper>();
        SetManagerInContext(ManagerContext::kScriptMapper, mapper);
        objects.push_back(mapper);
        const std::pair<const char*, const char*> shaders[] = {
            {"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting"},
            {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows"},
            {"Camera-DepthTexture.shader", "Hidden/Camera-DepthTexture"},
            {"Internal-BlitCopy.shader", "Hidden/BlitCopy"},
        };
        for (const auto& [file, name] : shaders)
        {
            std::ifstream stream(std::string(ZZ_BENCH_SOURCE_DIR) + "/data/shaders/" + file, std::ios::binary);
            std::ostringstream text;
            text << stream.rdbuf();
            auto* shader = MakeBenchObject<Shader>();
            shader->SetScript(text.str());
            mapper->AddShader(name, shader->GetInstanceID());
            objects.push_back(shader);
        }
    }

    ~ShadowScene()
    {
        SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
        SetManagerInContext(ManagerContext::kQualitySettings, nullptr);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectHighLevel(*it, true);
        UpdateAllRenderers();
    }
};

void CreateShadowBenchQuads(GfxDevice& device)
{
    const float* quads[2] = {kCasterQuad, kWallQuad};
    for (int i = 0; i < 2; ++i)
    {
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        data.streams[0].channelMask = 1u << kShaderChannelVertex;
        data.streams[0].stride = 12;
        data.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(quads[i]));
        data.bufferSize = sizeof(kCasterQuad);
        data.vertexCount = 4;
        s_ShadowQuadVBOs[i] = device.CreateVBO();
        s_ShadowQuadVBOs[i]->UpdateVertexData(data);
        s_ShadowQuadVBOs[i]->UpdateIndexData(IndexBufferData{kQuadIndices, 6});
    }
}

void DeleteShadowBenchQuads(GfxDevice& device)
{
    for (VBO*& vbo : s_ShadowQuadVBOs)
    {
        device.DeleteVBO(vbo);
        vbo = nullptr;
    }
}

// The surfaceless context, the temporary texture pool and the quads of one benchmark run.
struct ShadowBenchDevice
{
    GLES30TestContext gles;
    char folder[32] = "/tmp/zz-shadows-XXXXXX";
    bool started = false;

    bool Start(benchmark::State& state)
    {
        StartShadowBenchEngine();
        std::string whyNot;
        if (mkdtemp(folder) == nullptr || !gles.Start(kWidth, kHeight, folder, whyNot))
        {
            state.SkipWithError(("EGL could not start: " + whyNot).c_str());
            return false;
        }
        started = true;
        InitRenderBufferManager();
        CreateShadowBenchQuads(gles.Device());
        return true;
    }
    ~ShadowBenchDevice()
    {
        if (started)
        {
            DeleteShadowBenchQuads(gles.Device());
            CleanupRenderBufferManager();
            gles.Stop();
        }
        std::filesystem::remove_all(folder);
    }
};

// Wall pixels in shadow: green below full where the unshadowed frame is fully green.
size_t ShadowedPixels(const std::vector<uint8_t>& shadowed, const std::vector<uint8_t>& plain)
{
    size_t count = 0;
    for (size_t i = 0; i + 3 < plain.size(); i += 4)
        if (plain[i + 1] > 240 && shadowed[i + 1] < 16)
            ++count;
    return count;
}

void BM_ShadowedFrameGLES30(benchmark::State& state)
{
    ShadowBenchDevice bench;
    if (!bench.Start(state))
        return;
    GLES30TestContext& gles = bench.gles;
    GfxDeviceGLES30& device = gles.Device();
    {
        ShadowScene scene(int(state.range(0)));
        RenderGLBenchFrame(device);
        const std::vector<uint8_t> shadowed = gles.ReadBack();
        scene.light->SetShadowType(0);
        RenderGLBenchFrame(device);
        const std::vector<uint8_t> plain = gles.ReadBack();
        const size_t inShadow = ShadowedPixels(shadowed, plain);
        if (inShadow == 0)
            state.SkipWithError("the shadowed frame shows no shadow");
        else
        {
            double withShadows = 0.0;
            double without = 0.0;
            for (auto _ : state)
            {
                scene.light->SetShadowType(1);
                const Clock::time_point start = Clock::now();
                RenderGLBenchFrame(device);
                const Clock::time_point middle = Clock::now();
                scene.light->SetShadowType(0);
                RenderGLBenchFrame(device);
                const Clock::time_point end = Clock::now();
                withShadows += std::chrono::duration<double>(middle - start).count();
                without += std::chrono::duration<double>(end - middle).count();
            }
            const double frames = double(state.iterations());
            state.counters["shadowed_ms_per_frame"] = withShadows / frames * 1e3;
            state.counters["plain_ms_per_frame"] = without / frames * 1e3;
            state.counters["shadowed_pixels"] = double(inShadow);
            SetRatioCounter(state, withShadows, without);
        }
    }
}
BENCHMARK(BM_ShadowedFrameGLES30)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

size_t LitPixels(const std::vector<uint8_t>& pixels)
{
    size_t count = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i + 1] > 128)
            ++count;
    return count;
}

void BM_PrePassAgainstForwardGLES30(benchmark::State& state)
{
    ShadowBenchDevice bench;
    if (!bench.Start(state))
        return;
    GLES30TestContext& gles = bench.gles;
    GfxDeviceGLES30& device = gles.Device();
    {
        // The pre-pass draws each point light's volume, a built-in mesh.
        LightVolumeResources volumes;
        ShadowScene scene(1, 8);
        scene.light->SetEnabled(false);
        scene.AddBuiltinShaders();
        scene.camera->SetRenderingPath(kRenderPathLightPrePass);
        RenderGLBenchFrame(device);
        const size_t prePassLit = LitPixels(gles.ReadBack());
        scene.camera->SetRenderingPath(kRenderPathForward);
        RenderGLBenchFrame(device);
        const size_t forwardLit = LitPixels(gles.ReadBack());
        // The test wall's forward passes leave out the attenuation the pre-pass lighting
        // applies, so the two agree only roughly on how much of the wall is lit.
        const size_t tenth = size_t(kWidth) * size_t(kHeight) / 10;
        if (prePassLit < tenth || forwardLit < tenth)
            state.SkipWithError(("a frame is not lit: pre-pass lights " + std::to_string(prePassLit) +
                                 " pixels, forward " + std::to_string(forwardLit))
                                    .c_str());
        else
        {
            double prePass = 0.0;
            double forward = 0.0;
            for (auto _ : state)
            {
                scene.camera->SetRenderingPath(kRenderPathLightPrePass);
                const Clock::time_point start = Clock::now();
                RenderGLBenchFrame(device);
                const Clock::time_point middle = Clock::now();
                scene.camera->SetRenderingPath(kRenderPathForward);
                RenderGLBenchFrame(device);
                const Clock::time_point end = Clock::now();
                prePass += std::chrono::duration<double>(middle - start).count();
                forward += std::chrono::duration<double>(end - middle).count();
            }
            const double frames = double(state.iterations());
            state.counters["prepass_ms_per_frame"] = prePass / frames * 1e3;
            state.counters["forward_ms_per_frame"] = forward / frames * 1e3;
            state.counters["lit_pixels"] = double(prePassLit);
            SetRatioCounter(state, prePass, forward);
        }
    }
}
BENCHMARK(BM_PrePassAgainstForwardGLES30)->Unit(benchmark::kMillisecond);
} // namespace
