// ProceduralMaterial and ProceduralTexture as scripts drive them through the internal
// calls: input values by name that reach the generated pixels after a rebuild, unknown
// names, the processing state across frames and the output type.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/ProceduralMaterial.h"
#include "managed/engine/ProceduralTexture.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Substance/ProceduralGenerationQueue.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralServices.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "platform/substance/SubstanceAssembly.h"
#include "tests/Runtime/Substance/SubstanceTestInputs.h"
#include "tests/support/RecordingGfxDevice.h"

#include <chrono>
#include <thread>
#include <vector>

namespace ProceduralApiTests
{
using ScriptMaterial = ZozezEngine::ProceduralMaterial;
using ScriptTexture = ZozezEngine::ProceduralTexture;

// One graph: a flat output of input "tint", and inputs "cells" and "$outputsize".
std::vector<uint8_t> FlatAssembly()
{
    substance::Graph graph;
    graph.name = "flat";
    // Names, identifiers and types here are repeated in the material's inputs in SetUp. Change
    // both together, or the material no longer describes this graph.
    graph.inputs = {{.identifier = 1, .type = 3, .name = "tint", .defaults = {1, 0, 0, 1}},
                    {.identifier = 3, .type = 4, .name = "cells", .defaults = {2, 0, 0, 0}},
                    {.identifier = 5, .type = 8, .name = "$outputsize", .defaults = {2, 2, 0, 0}}};
    graph.outputs = {{.identifier = 10, .generator = substance::Generator::Flat, .params = {1, 0, 0, 0}}};
    return substance::WriteAssembly({{graph}});
}

// Builds an engine material with one texture from the flat graph and fetches its script object.
// Tests act through the script side and read the result from the engine's texture, so a value has
// to cross the internal calls and the generator to be seen.
class ProceduralApiTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        // The headless player starts no graphics, and with them no generation queue.
        if (GetProceduralGenerationQueue() == nullptr)
            ConnectProceduralServices();
        // A failure here ends SetUp early and the test body is skipped, but TearDown still runs.
        // The object pointers are then still null, which is why TearDown checks them.
        ASSERT_NE(GetProceduralGenerationQueue(), nullptr);
        m_Archive = SubstanceArchive::Create(FlatAssembly());
        // The 10 is the identifier of the graph's only output.
        m_Texture = ProceduralTexture::Create(10, 1);
        m_Texture->m_AlphaSourceIsGrayscale = false;
        // Read back through the script texture as the output type in the last test.
        m_Texture->m_Type = 7;
        m_Material = ProceduralMaterial::Create(m_Archive, "flat", {m_Texture},
                                                {MakeSubstanceTestInput("tint", 1, 3, {1, 0, 0, 1}),
                                                 MakeSubstanceTestInput("cells", 3, 4, {2}),
                                                 MakeSubstanceTestInput("$outputsize", 5, 8, {2, 2})});
        m_Material->m_Flags |= ProceduralMaterial::kFlagReadable;
        // ScriptMaterial is the managed class, ProceduralMaterial without a namespace is the
        // engine's. The wrapper links the two.
        m_Script = static_cast<ScriptMaterial*>(ScriptingWrapperFor(m_Material));
    }
    void TearDown() override
    {
        // The material goes first, then the texture and archive it was created from, and all of
        // them before the base fixture is torn down.
        for (Object* object :
             {static_cast<Object*>(m_Material), static_cast<Object*>(m_Texture), static_cast<Object*>(m_Archive)})
            if (object != nullptr)
                Object::UnregisterObject(object);
        ManagedApiTest::TearDown();
    }
    std::vector<uint8_t> FirstPixel() const
    {
        const std::vector<uint8_t>& pixels = m_Texture->GetReadablePixels();
        // With fewer than four bytes the result is empty, so a missing image fails the comparison
        // instead of being read past its end.
        return pixels.size() >= 4 ? std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4) : std::vector<uint8_t>();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the
    // textures that use it.
    ScopedRecordingGfxDevice m_Device; // the textures upload to it
    SubstanceArchive* m_Archive = nullptr;
    ProceduralTexture* m_Texture = nullptr;
    ProceduralMaterial* m_Material = nullptr;
    ScriptMaterial* m_Script = nullptr;
};

TEST_F(ProceduralApiTest, InputsSetByNameReachThePixelsAfterARebuild)
{
    // Stops here on a null wrapper, since every later line goes through it.
    ASSERT_NE(m_Script, nullptr);
    EXPECT_TRUE(m_Script->HasProceduralProperty(Text("tint")));
    EXPECT_FALSE(m_Script->HasProceduralProperty(Text("nope")));
    EXPECT_FALSE(m_Script->get_isBroken());

    // A first build with the declared defaults: tint (1, 0, 0, 1) becomes the bytes 255, 0, 0,
    // 255.
    m_Script->RebuildTexturesImmediately();
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), FirstPixel());
    // The output size is given as a power of two: the input value 2 means 2^2 = 4 pixels.
    EXPECT_EQ(4, m_Texture->GetDataWidth());

    m_Script->SetProceduralColor(Text("tint"), ZozezEngine::Color(0.0F, 1.0F, 0.0F, 1.0F));
    m_Script->RebuildTexturesImmediately();
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), FirstPixel());
    const ZozezEngine::Color tint = m_Script->GetProceduralColor(Text("tint"));
    EXPECT_EQ(tint.g, 1.0F);
    EXPECT_EQ(tint.r, 0.0F);

    // Integer inputs follow the input rules (rounding) and read back as stored.
    m_Script->SetProceduralFloat(Text("cells"), 4.6F);
    m_Script->RebuildTexturesImmediately();
    // 4.6 is stored as 5; cutting off the fraction would give 4. The enum getter below reads the
    // same stored number.
    EXPECT_EQ(m_Script->GetProceduralFloat(Text("cells")), 5.0F);
    EXPECT_EQ(m_Script->GetProceduralEnum(Text("cells")), 5);
    const ZozezEngine::Vector4 size = m_Script->GetProceduralVector(Text("$outputsize"));
    // Reads back the exponent 2, not the width of 4 pixels.
    EXPECT_EQ(size.x, 2.0F);

    // Unknown names read as zero and change nothing.
    m_Script->SetProceduralFloat(Text("nope"), 3.0F);
    EXPECT_EQ(m_Script->GetProceduralFloat(Text("nope")), 0.0F);
    EXPECT_FALSE(m_Script->GetProceduralBoolean(Text("nope")));
}

TEST_F(ProceduralApiTest, RebuildTexturesIsProcessedByLaterFrames)
{
    // Finishes a red build first, so the blue pixel at the end can only come from the queued
    // rebuild.
    m_Script->RebuildTexturesImmediately();
    m_Script->SetProceduralColor(Text("tint"), ZozezEngine::Color(0.0F, 0.0F, 1.0F, 1.0F));
    m_Script->RebuildTextures();
    // Must already hold before any frame has run, otherwise the loop below would end at once and
    // the old pixels would be read.
    EXPECT_TRUE(m_Script->get_isProcessing());
    // The rebuild runs on a worker: frames go on until it is done, under a generous deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // If the work never finishes, the deadline ends the loop and the check after it fails, so the
    // test run does not hang. The steady clock is not affected by changes to the system time.
    while (m_Script->get_isProcessing() && std::chrono::steady_clock::now() < deadline)
    {
        RunApiFrame(0.02);
        // Gives the worker time to run instead of spinning through frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(m_Script->get_isProcessing());
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), FirstPixel());

    m_Script->set_animationUpdateRate(100);
    EXPECT_EQ(m_Script->get_animationUpdateRate(), 100);
    // Compares the script's getter with the engine object's own field, so no particular value is
    // assumed.
    EXPECT_EQ(m_Script->get_loadingBehavior(), m_Material->m_LoadingBehavior);
    auto* texture = static_cast<ScriptTexture*>(ScriptingWrapperFor(m_Texture));
    EXPECT_EQ(texture->GetProceduralOutputType(), 7);
}

} // namespace ProceduralApiTests
