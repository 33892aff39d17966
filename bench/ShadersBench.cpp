// Material::SetPass with 1,000 materials of one shader spread over 10 keyword sets, on the
// recording device, against a loop that sends the same device calls directly (states made
// once up front). Counter "ratio" = SetPass time / direct time. Also the parse and build of
// a shader with many program variants against parsing it alone ("ratio" = build / parse).
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/support/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
std::string MakeVariantShader(int variants)
{
    std::string text = "Shader \"Bench/Variants\" { Properties { _Color (\"C\", Color) = (1,1,1,1) }\n"
                       "SubShader { Pass { Cull Back Blend SrcAlpha OneMinusSrcAlpha Color [_Color]\n"
                       "Program \"vp\" {\n";
    for (int i = 0; i < variants; ++i)
        text += "SubProgram { Keywords { \"KW_" + std::to_string(i) + "\" } \"!!GLES variant " + std::to_string(i) +
                "\" }\n";
    text += "}\nProgram \"fp\" { SubProgram { \"!!GLES fragment\" } } } } }\n";
    return text;
}

struct ObjectModel
{
    ObjectModel()
    {
        InitializeBaseClassesRuntime();
        SetObjectModelMainThread();
        RegisterBaseClasses();
        RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
        RegisterShaderClasses();
        RunClassRegisterCallbacks();
        RunClassInitializeCallbacks();
    }
    ~ObjectModel()
    {
        RunClassCleanupCallbacks();
        CleanupBaseClassesRuntime();
    }
};

void BM_SetPassThousandMaterials(benchmark::State& state)
{
    ObjectModel objects;
    ScopedRecordingGfxDevice device;
    auto* shader = static_cast<Shader*>(Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->SetScript(MakeVariantShader(10));
    std::vector<Material*> materials;
    const int color = PropertyNameToID("_Color");
    for (int i = 0; i < 1000; ++i)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetShaderKeywords({"KW_" + std::to_string(i % 10)});
        material->SetColor(color, ColorRGBAf(float(i % 7) / 7.0f, 0.5f, 0.25f, 1.0f));
        materials.push_back(material);
    }
    GfxDevice& gfx = GetGfxDevice();
    const DeviceBlendState* blend = gfx.CreateBlendState(GfxBlendStateDesc{});
    const DeviceDepthState* depth = gfx.CreateDepthState(GfxDepthStateDesc{});
    const DeviceRasterState* raster = gfx.CreateRasterState(GfxRasterStateDesc{});

    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, directTime{};
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        for (Material* material : materials)
            benchmark::DoNotOptimize(material->SetPass(0, 0));
        const Clock::time_point t1 = Clock::now();
        for (size_t i = 0; i < materials.size(); ++i)
        {
            const float c[4] = {float(i % 7) / 7.0f, 0.5f, 0.25f, 1.0f};
            gfx.DisableFog();
            gfx.SetFFLighting(false, false, 0);
            gfx.SetColor(c);
            gfx.SetBlendState(blend, 0.0f);
            gfx.SetDepthState(depth);
            gfx.SetRasterState(raster);
        }
        const Clock::time_point t2 = Clock::now();
        engineTime += t1 - t0;
        directTime += t2 - t1;
        device.Device().ClearCalls();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(materials.size()));
    state.counters["ratio"] = double(engineTime.count()) / double(directTime.count() > 0 ? directTime.count() : 1);
    for (Material* material : materials)
        Object::UnregisterObject(material);
    Object::UnregisterObject(shader);
}
BENCHMARK(BM_SetPassThousandMaterials)->Unit(benchmark::kMillisecond);

void BM_BuildShaderVersusParse(benchmark::State& state)
{
    ObjectModel objects;
    ScopedRecordingGfxDevice device;
    ShaderLang::InitializeShaderLangGlobals();
    const std::string text = MakeVariantShader(int(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::duration buildTime{}, parseTime{};
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        ShaderErrors errors;
        std::unique_ptr<ShaderLang::ParserShader> parsed;
        auto built = ShaderLang::ParseAndBuildShader(text.data(), text.size(), 0, errors, parsed);
        benchmark::DoNotOptimize(built.get());
        const Clock::time_point t1 = Clock::now();
        ShaderErrors parseErrors;
        auto parsedOnly = ShaderLang::ParseShaderText(text.data(), text.size(), 0, parseErrors);
        benchmark::DoNotOptimize(parsedOnly.get());
        const Clock::time_point t2 = Clock::now();
        buildTime += t1 - t0;
        parseTime += t2 - t1;
    }
    state.counters["ratio"] = double(buildTime.count()) / double(parseTime.count() > 0 ? parseTime.count() : 1);
    ShaderLang::CleanupShaderLangGlobals();
}
BENCHMARK(BM_BuildShaderVersusParse)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);
} // namespace
