// Procedural materials end to end: linking a package's graph, generating on the worker,
// uploading at the queue's step, changing inputs, sharing a link, refusing bad packages.

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/LoadingHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Substance/ProceduralGenerationQueue.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralServices.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/RegisterSubstanceClasses.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstancePacker.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "platform/substance/PvrtcEncoder.h"
#include "platform/substance/SubstanceAssembly.h"
#include "tests/Runtime/Substance/SubstanceTestInputs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

using namespace substance;

namespace
{
class SubstanceEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The order matters: the runtime and the main thread are set up before any class is
        // registered, and the text, texture, shader and substance classes are added before the
        // register callbacks run. The initialize callbacks come last, when the classes they may
        // refer to are known. A class needed by a new test belongs above
        // RunClassRegisterCallbacks.
        InitializeBaseClassesRuntime();
        SetObjectModelMainThread();
        RegisterBaseClasses();
        RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
        RegisterClassCallbacks(Texture2D::kClassID, &Texture2D::RegisterClass);
        RegisterShaderClasses();
        RegisterSubstanceClasses();
        RunClassRegisterCallbacks();
        RunClassInitializeCallbacks();
    }
    void TearDown() override
    {
        // The class cleanup callbacks run while the base runtime still exists, the reverse of the
        // order in SetUp.
        RunClassCleanupCallbacks();
        CleanupBaseClassesRuntime();
    }
};
// The static initializer registers the environment before the tests are run. GoogleTest takes
// ownership of the pointer, so nothing here deletes it.
testing::Environment* const s_SubstanceEnvironment = testing::AddGlobalTestEnvironment(new SubstanceEnvironment);

// Builds the package most tests link. The outputs name their inputs by identifier in params:
// output 10 is filled with input 1 ("tint"), and output 13 alternates inputs 1 and 2 over the
// number of cells in input 3. Identifier 4 is left out, so an input's identifier cannot be
// mistaken for its position: "$outputsize" is at index 3 but has identifier 5.
std::vector<uint8_t> TilesAssembly()
{
    Graph graph;
    graph.name = "tiles";
    graph.inputs = {{.identifier = 1, .type = 3, .name = "tint", .defaults = {1, 0, 0, 1}},
                    {.identifier = 2, .type = 3, .name = "second", .defaults = {0, 0, 1, 1}},
                    {.identifier = 3, .type = 4, .name = "cells", .defaults = {2, 0, 0, 0}},
                    {.identifier = 5, .type = 8, .name = "$outputsize", .defaults = {3, 2, 0, 0}}};
    graph.outputs = {{.identifier = 10, .generator = Generator::Flat, .params = {1, 0, 0, 0}},
                     {.identifier = 13, .generator = Generator::Checker, .params = {1, 2, 3, 0}}};
    return WriteAssembly({{graph}});
}

constexpr auto MakeInput = &MakeSubstanceTestInput;

// Alpha is fixed at 1, so a pixel filled with such a colour reads back with 255 as its fourth
// byte.
SubstanceValue Colour(float r, float g, float b)
{
    SubstanceValue value;
    value.scalar[0] = r;
    value.scalar[1] = g;
    value.scalar[2] = b;
    value.scalar[3] = 1.0f;
    return value;
}

// Reads one RGBA pixel from the texture's CPU copy, so the texture must be uncompressed and its
// material readable. At (5, 3) in an 8 x 4 image the offset is (3 * 8 + 5) * 4 = 116. When the
// four bytes do not fit, for example because the CPU copy is empty, the result is an empty vector
// and the caller's comparison fails without reading past the end. The caller keeps x below the
// width, since a larger x would land in a later row.
std::vector<uint8_t> PixelAt(const ProceduralTexture& texture, int x, int y)
{
    const std::vector<uint8_t>& pixels = texture.GetReadablePixels();
    const size_t at = (size_t(y) * size_t(texture.GetDataWidth()) + size_t(x)) * 4;
    if (at + 4 > pixels.size())
        return {};
    return {pixels.begin() + long(at), pixels.begin() + long(at) + 4};
}
} // namespace

// Fixture for the tests that need the generation queue. It connects the procedural services for
// one test, owns the objects the test hands to Keep, and destroys them before it disconnects the
// services again.
class ProceduralGenerationTest : public testing::Test
{
protected:
    // The members are constructed before this body runs, so the recording device is already in
    // place when the services connect; it also outlives the destructor's body.
    ProceduralGenerationTest() { ConnectProceduralServices(); }
    ~ProceduralGenerationTest() override
    {
        // Walking backwards destroys a material before the textures it points to, because
        // MakeMaterial keeps the textures first. The services are disconnected after the loop, so
        // the queue still exists while materials with pending work are destroyed.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            Object::UnregisterObject(*it);
        DisconnectProceduralServices();
    }

    // A readable material of the tiles graph with a flat and a checker output (RGBA32).
    ProceduralMaterial* MakeMaterial(SubstanceArchive* archive, std::vector<float> outputSize = {3, 2})
    {
        // The identifiers 10 and 13 must match the outputs in TilesAssembly, as they tie a texture
        // to the output it shows. The second argument is the stored format; 1 gives RGBA32, which
        // PixelAt can read.
        ProceduralTexture* flat = Keep(ProceduralTexture::Create(10, 1));
        ProceduralTexture* checker = Keep(ProceduralTexture::Create(13, 1));
        flat->m_AlphaSourceIsGrayscale = false; // alpha from channel 3, not from red
        checker->m_AlphaSourceIsGrayscale = false;
        // The values repeat the graph's defaults except for the output size, which the caller
        // chooses. It is given as powers of two: {3, 2} means 8 x 4 pixels and {6, 6} means 64 x
        // 64.
        std::vector<SubstanceInput> inputs = {MakeInput("tint", 1, 3, {1, 0, 0, 1}),
                                              MakeInput("second", 2, 3, {0, 0, 1, 1}), MakeInput("cells", 3, 4, {2}),
                                              MakeInput("$outputsize", 5, 8, outputSize)};
        ProceduralMaterial* material = ProceduralMaterial::Create(archive, "tiles", {flat, checker}, inputs);
        // The readable flag is set before anything is generated, so the results keep the CPU
        // pixels that PixelAt looks at.
        material->m_Flags |= ProceduralMaterial::kFlagReadable;
        return Keep(material);
    }
    // Queues the material for linking as a load of a new generation would and waits for
    // its textures.
    static void LinkAndGenerate(ProceduralMaterial* material)
    {
        ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
        // The material is stamped with the new generation before it is queued, so the wait that
        // follows covers it. The wait returns after the results have been uploaded, and callers
        // can look at the pixels straight away.
        queue.AdvanceGeneration();
        material->m_LoadGeneration = queue.GetGeneration();
        queue.QueueForLinking(material);
        queue.WaitForLoadGeneration(nullptr);
    }
    // Hands the object to the fixture and returns the same pointer, so it can wrap a creation
    // call. A test that destroys a kept object itself must first take it out of m_Objects, or the
    // destructor would unregister it a second time. The order of the Keep calls decides the order
    // of destruction.
    template <class T> T* Keep(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }

    ScopedRecordingGfxDevice m_Device;
    std::vector<Object*> m_Objects; // destroyed newest first: materials before their textures
};

TEST_F(ProceduralGenerationTest, LinkedMaterialGeneratesItsOutputsAndFollowsInputChanges)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* material = MakeMaterial(archive);
    ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
    ProceduralTexture& flat = *material->m_TextureObjects[0];
    ProceduralTexture& checker = *material->m_TextureObjects[1];
    EXPECT_EQ(1, flat.GetUploadState()) << "placeholder until generated";

    // Written out instead of calling LinkAndGenerate because this test also passes a progress
    // record. With a scale of 1 the fraction must end at exactly 1 once the whole generation has
    // been worked off.
    queue.AdvanceGeneration();
    material->m_LoadGeneration = queue.GetGeneration();
    queue.QueueForLinking(material);
    float fraction = 0.0f;
    SubstanceLoadProgress progress{.progress = &fraction, .scale = 1.0f};
    queue.WaitForLoadGeneration(&progress);
    ASSERT_EQ(0u, material->m_Flags & ProceduralMaterial::kFlagBroken);
    EXPECT_FLOAT_EQ(1.0f, fraction);

    // Upload state 4 stands for generated pixels on the device, in contrast to the placeholder's 1
    // seen before linking.
    ASSERT_EQ(4, flat.GetUploadState());
    EXPECT_EQ(8, flat.GetDataWidth()) << "$outputsize is log2";
    EXPECT_EQ(4, flat.GetDataHeight());
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), PixelAt(flat, 5, 3));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), PixelAt(checker, 0, 0));
    // Two cells across 8 pixels make each cell 4 pixels wide, so x = 4 is the first pixel of the
    // second cell and shows "second", which is blue, while (0, 0) shows "tint".
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), PixelAt(checker, 4, 0));

    // Setting a value and asking for a rebuild are separate calls, and the two together change the
    // picture. Both outputs take "tint", so the flat image and the first checker cell turn green
    // with a single request.
    material->SetInputValue("tint", Colour(0, 1, 0));
    material->RequestRegeneration();
    queue.WaitForLoadGeneration(nullptr);
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), PixelAt(flat, 1, 1));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), PixelAt(checker, 0, 0));

    // A value set without a rebuild in the same frame is gone after the next step; one set
    // with a rebuild travels with it.
    material->SetInputValue("tint", Colour(0, 0, 1));
    EXPECT_FALSE(queue.IsIdle());
    // One queue step without a rebuild request discards the pending blue. The queue is idle
    // afterwards and the texture still shows the green of the last generation.
    queue.Update(false);
    EXPECT_TRUE(queue.IsIdle());
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), PixelAt(flat, 1, 1));
    SubstanceValue bigger;
    // 4 and 4 are exponents again, so both sides become 16 pixels. The pixel checked below, (15,
    // 15), is the last one of that size: its four bytes start at 1020 of 1024. It shows that the
    // whole enlarged image was generated, with the green tint.
    bigger.scalar[0] = 4;
    bigger.scalar[1] = 4;
    material->SetInputValue("$outputsize", bigger);
    material->RequestRegeneration();
    queue.WaitForLoadGeneration(nullptr);
    EXPECT_EQ(16, flat.GetDataWidth());
    EXPECT_EQ(16, flat.GetDataHeight());
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), PixelAt(flat, 15, 15)) << "the dropped tint stays out";
    EXPECT_TRUE(queue.IsIdle());
}

TEST_F(ProceduralGenerationTest, MaterialsOfOneGraphShareOneHandle)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* first = MakeMaterial(archive);
    ProceduralMaterial* second = MakeMaterial(archive, {1, 1});
    // The second material differs in tint and in size (2 x 2 from the exponents 1 and 1). If the
    // shared handle let one material's inputs leak into the other, a colour or the width below
    // would be wrong.
    second->ApplyInputValue("tint", Colour(1, 1, 0));
    PackSubstances({first, second});
    // Packing both materials in one call links their common graph once. The record counts one
    // reference per material, while each material's texture is tied to an output of its own, so
    // the results stay apart.
    ASSERT_NE(nullptr, first->GetHandleRecord());
    EXPECT_EQ(first->GetHandleRecord(), second->GetHandleRecord());
    EXPECT_EQ(2, first->GetHandleRecord()->referenceCount);
    EXPECT_NE(first->m_TextureObjects[0]->GetLinkedOutput(), second->m_TextureObjects[0]->GetLinkedOutput());

    ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
    // Both requests are queued before the single wait, so the materials use the shared handle in
    // the same round of work. Each must send its own inputs for it.
    first->RequestRegeneration();
    second->RequestRegeneration();
    queue.WaitForLoadGeneration(nullptr);
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), PixelAt(*first->m_TextureObjects[0], 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 0, 255}), PixelAt(*second->m_TextureObjects[0], 0, 0));
    EXPECT_EQ(2, second->m_TextureObjects[0]->GetDataWidth());

    // Giving up the handle takes away one reference. The count drops from 2 to 1 and the record
    // stays valid for the first material.
    second->ReleaseSubstanceHandle();
    EXPECT_EQ(1, first->GetHandleRecord()->referenceCount);
}

TEST_F(ProceduralGenerationTest, DamagedPackageOrMissingTextureBreaksTheMaterial)
{
    std::vector<uint8_t> damaged = TilesAssembly();
    // Cutting three bytes off the end leaves an assembly the linker rejects. Creating the archive
    // and the material still succeeds; the damage comes to light in PackSubstances, which logs the
    // failing step and marks the material as broken.
    damaged.resize(damaged.size() - 3);
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(damaged));
    ProceduralMaterial* material = MakeMaterial(archive);
    {
        LogCapture log;
        PackSubstances({material});
        EXPECT_TRUE(log.Contains("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"));
    }
    EXPECT_NE(0u, material->m_Flags & ProceduralMaterial::kFlagBroken);
    EXPECT_EQ(nullptr, material->GetHandleRecord());
    GetProceduralGenerationQueue()->QueueForLinking(material);
    EXPECT_TRUE(GetProceduralGenerationQueue()->IsIdle()) << "broken materials are refused";
    // State 1 is the placeholder, so a material that fails to link still leaves its textures with
    // something to show.
    EXPECT_EQ(1, material->m_TextureObjects[0]->GetUploadState());

    ProceduralTexture* texture = Keep(ProceduralTexture::Create(10, 1));
    // Here the material is broken as soon as it is created, before any linking, because one of its
    // texture slots is null.
    ProceduralMaterial* missing = ProceduralMaterial::Create(archive, "tiles", {texture, nullptr}, {});
    m_Objects.push_back(missing);
    EXPECT_NE(0u, missing->m_Flags & ProceduralMaterial::kFlagBroken);

    // An input the runtime does not know breaks the material with its message.
    SubstanceArchive* good = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* unknownInput = MakeMaterial(good);
    // The graph has the inputs 1, 2, 3 and 5, so 99 cannot be matched. The archive is an intact
    // one, which makes the input the sole cause of the failure, and the message names the input
    // description instead of the assembly.
    unknownInput->m_Inputs.push_back(MakeInput("ghost", 99, 0, {0}));
    LogCapture log;
    PackSubstances({unknownInput});
    EXPECT_TRUE(log.Contains("Failed to pack substances (SubstanceInputDesc)"));
    EXPECT_NE(0u, unknownInput->m_Flags & ProceduralMaterial::kFlagBroken);
}

// Materials and textures made from code carry their defaults and have been awoken: a material
// without package or textures is broken and queues nothing; once linked it answers its
// runtime handle.
TEST_F(ProceduralGenerationTest, MaterialsAndTexturesMadeFromCodeAreAwokenWithTheirDefaults)
{
    // This creation path takes neither a package nor textures, so the material keeps its default
    // values and its awakening finds nothing to generate. The instance id shows that it was
    // registered as an object all the same.
    ProceduralMaterial* empty = CreateProceduralMaterial(kAwakeCreatedFromCode, kMemSubstance);
    m_Objects.push_back(empty);
    EXPECT_NE(0, empty->GetInstanceID());
    EXPECT_EQ(9, empty->m_Width);
    EXPECT_EQ(1, empty->m_LoadingBehavior);
    EXPECT_NE(0u, empty->m_Flags & ProceduralMaterial::kFlagBroken);
    EXPECT_EQ(nullptr, empty->GetSubstanceHandle());
    EXPECT_TRUE(GetProceduralGenerationQueue()->IsIdle());

    // A texture made from code shows its placeholder once awoken.
    ProceduralTexture* texture = Keep(CreateProceduralTexture(kAwakeCreatedFromCode, kMemSubstance));
    EXPECT_EQ(texture, Object::IDToPointer(texture->GetInstanceID()));
    EXPECT_EQ(1, texture->GetUploadState());

    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* linked = MakeMaterial(archive);
    // A linkable material has no runtime handle until it is packed. GetSubstanceHandle answers
    // null in that state, so callers can ask before linking; afterwards it returns the handle held
    // in the shared record.
    EXPECT_EQ(nullptr, linked->GetSubstanceHandle());
    PackSubstances({linked});
    ASSERT_NE(nullptr, linked->GetHandleRecord());
    EXPECT_EQ(linked->GetHandleRecord()->handle, linked->GetSubstanceHandle());
    EXPECT_NE(nullptr, linked->GetSubstanceHandle());
}

TEST_F(ProceduralGenerationTest, LoadHooksWaitForTheLoadAndReloadRegenerates)
{
    ASSERT_TRUE(HasProceduralQueue());
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    LoadingHooks& hooks = GetLoadingHooks();
    // The hooks are the entry points that loading code uses in place of the queue itself. The
    // counter is advanced before the material is made, so its work belongs to the new load.
    hooks.proceduralAdvanceLoadCounter();
    ProceduralMaterial* material = MakeMaterial(archive);
    ProceduralTexture& flat = *material->m_TextureObjects[0];
    EXPECT_TRUE(hooks.proceduralIsLoadIdle());
    material->RequestRegeneration(); // not linked yet: queued for linking
    EXPECT_FALSE(hooks.proceduralIsLoadIdle());

    // The loading thread waits while the main thread's steps upload the results.
    std::thread loader(
        [&]
        {
            LoadProgress progress;
            hooks.proceduralWaitUntilIdle(progress);
        });
    // The loader thread cannot finish by itself: the uploads happen in the steps made here on the
    // main thread. The loop goes on until the hook reports idle and the texture has its pixels.
    // Joining before that would block this thread while the loader still waits for its steps.
    while (!hooks.proceduralIsLoadIdle() || flat.GetUploadState() != 4)
        IntegrateProceduralTextures();
    // The thread has to be joined before the locals it captured by reference go out of scope;
    // destroying a std::thread that is still joinable would also end the program.
    loader.join();
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), PixelAt(flat, 7, 3));

    // The two arguments select the halves of a reload: the first call only unloads, which leaves
    // state 0, and the second only brings the textures back. The second call has finished
    // regenerating when it returns, since the state is checked right after it without a wait.
    GetGraphicsHooks().reloadAllProceduralTextures(true, false);
    EXPECT_EQ(0, flat.GetUploadState()) << "unloaded";
    GetGraphicsHooks().reloadAllProceduralTextures(false, true);
    EXPECT_EQ(4, flat.GetUploadState()) << "regenerated";
    EXPECT_EQ(8, flat.GetDataWidth());
}

TEST_F(ProceduralGenerationTest, DestroyingWhileWorkIsQueuedLeavesNothingBehind)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
    // Repeating the sequence with 64 x 64 outputs varies how far the worker has come when the
    // objects go. Even rounds destroy just the material, odd rounds one of its textures first and
    // then the material.
    for (int round = 0; round < 20; ++round)
    {
        ProceduralMaterial* material = MakeMaterial(archive, {6, 6});
        material->RequestRegeneration();
        if (round % 2 == 1)
        {
            // Texture first: the material can no longer generate and is broken.
            ProceduralTexture* texture = material->m_TextureObjects[1];
            // The pointer leaves m_Objects before the object is destroyed, so the fixture does not
            // unregister it again. The search by value is needed because MakeMaterial kept the
            // objects in an order of its own.
            m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), texture));
            Object::UnregisterObject(texture);
            // Destroying a texture clears its slot in the owning material at once, so no dangling
            // pointer is left for the queued work to follow.
            EXPECT_EQ(nullptr, material->m_TextureObjects[1]);
            EXPECT_NE(0u, material->m_Flags & ProceduralMaterial::kFlagBroken);
        }
        m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), material));
        Object::UnregisterObject(material);
    }
    // The wait must come back although the materials queued above are gone, which shows that their
    // destruction took them out of the queue.
    queue.WaitForLoadGeneration(nullptr);
    EXPECT_TRUE(queue.IsIdle());
}

TEST_F(ProceduralGenerationTest, RendererInstanceClonesItsTexturesAndRebindsThem)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* source = MakeMaterial(archive);
    // The flag is set on the source just to see that the instance does not inherit it; the masked
    // comparison below expects it clear.
    source->m_Flags |= ProceduralMaterial::kFlagConstSizeAndSeed;
    ProceduralTexture* flat = source->m_TextureObjects[0];
    auto* shader = static_cast<Shader*>(Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Keep(shader);
    shader->Reset();
    shader->SetScript("Shader \"Test/Tex\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} }"
                      " SubShader { Pass { SetTexture [_MainTex] { combine texture } } } }");
    // The shader declares _MainTex, the property that ties the source to its flat output. This
    // binding is what the instance has to redirect to its own copy of the texture later.
    source->SetShader(shader);
    const int mainTex = PropertyNameToID("_MainTex");
    source->SetTexture(mainTex, flat);
    ASSERT_EQ(flat, source->GetTexture(mainTex));

    Material* instance = Material::GetInstantiatedMaterial(source, 4242, true);
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(ProceduralMaterial::kClassID, instance->GetClassID());
    // The class id was asserted just above, so the static cast is valid: an instance of a
    // procedural material is procedural itself.
    auto* clone = static_cast<ProceduralMaterial*>(instance);
    Keep(clone);
    // The mask covers three flags while the expected value has two, so the comparison demands that
    // the first two are set and that the third is clear.
    EXPECT_EQ(ProceduralMaterial::kFlagCloneTextures | ProceduralMaterial::kFlagSharedLink,
              clone->m_Flags & (ProceduralMaterial::kFlagCloneTextures | ProceduralMaterial::kFlagSharedLink |
                                ProceduralMaterial::kFlagConstSizeAndSeed));
    EXPECT_STREQ((std::string(source->GetName()) + " (Instance)").c_str(), clone->GetName());

    clone->ApplyInputValue("tint", Colour(1, 1, 1));
    // The request is the moment at which the instance gets textures of its own. Until then it
    // shares the source's, so its slots must be read after this call.
    clone->RequestRegeneration();
    ProceduralTexture* cloned = clone->m_TextureObjects[0];
    ASSERT_NE(flat, cloned);
    // The cloned textures are kept after the clone and are therefore destroyed before it. In the
    // other order the clone would free them itself and leave stale pointers in m_Objects.
    Keep(cloned);
    Keep(clone->m_TextureObjects[1]);
    GetProceduralGenerationQueue()->WaitForLoadGeneration(nullptr);
    // The source is generated after its instance, so an instance still writing to the shared
    // textures, or a source picking up the white tint, would show in the pixels below.
    source->RequestRegeneration();
    GetProceduralGenerationQueue()->WaitForLoadGeneration(nullptr);

    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255}), PixelAt(*cloned, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), PixelAt(*flat, 0, 0));
    EXPECT_EQ(cloned, clone->GetTexture(mainTex)) << "the instance shows its own texture";
    EXPECT_EQ(flat, source->GetTexture(mainTex));
    EXPECT_TRUE(archive->HasLinkedData("tiles")) << "the instance's link is kept for other instances";
}

TEST_F(ProceduralGenerationTest, DestroyedInstanceFreesTheTexturesItCloned)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* source = MakeMaterial(archive);
    // The clone is not handed to Keep because the test destroys it itself further down.
    ProceduralMaterial* clone = source->Clone();
    ASSERT_NE(nullptr, clone);
    clone->RequestRegeneration();
    // The ids are noted while the textures exist; after the clone is gone they can be looked up
    // without touching freed objects. They are read after the request, which replaced the source's
    // textures with copies.
    const int32_t first = clone->m_TextureObjects[0]->GetInstanceID();
    const int32_t second = clone->m_TextureObjects[1]->GetInstanceID();
    EXPECT_NE(source->m_TextureObjects[0]->GetInstanceID(), first);
    GetProceduralGenerationQueue()->WaitForLoadGeneration(nullptr);
    Object::UnregisterObject(clone);
    EXPECT_EQ(nullptr, Object::IDToPointer(first));
    EXPECT_EQ(nullptr, Object::IDToPointer(second));
    // The source keeps its own.
    EXPECT_NE(nullptr, Object::IDToPointer(source->m_TextureObjects[0]->GetInstanceID()));
}

namespace
{
// Makes an object with an instance id and nothing more: it has not been reset, filled or awoken,
// as an object about to be read from data. The caller reads the bytes, calls AwakeFromLoad and
// hands the object to Keep.
template <class T> T* MakeEmpty()
{
    auto* object = new T(kMemSubstance);
    Object::AllocateInstanceID(object);
    return object;
}

// The names of the top-level fields, in order.
std::vector<std::string> TopLevelNames(Object& object)
{
    std::vector<std::string> names;
    // Nested fields are described on lines indented by a space, and rfind with position 0 tests
    // just the start of the line. What remains are top-level fields, and the text before the colon
    // is the name.
    for (const std::string& line : DescribeTypeTreeNodes(object))
        if (line.rfind(' ', 0) != 0)
            names.push_back(line.substr(0, line.find(':')));
    return names;
}
} // namespace

// A package, its textures and a material written and read back as a level would hold them,
// then awoken: the loaded material links and generates the same pixels as the source.
TEST_F(ProceduralGenerationTest, MaterialLoadedFromDataGeneratesLikeTheSource)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* source = MakeMaterial(archive);
    // The first and last hash bytes get different values, so a hash that is cut short or shifted
    // in the saved form does not pass. The other settings are also moved off the values the
    // materials start with.
    source->m_Hash[0] = 7;
    source->m_Hash[15] = 9;
    source->m_LoadingBehavior = 2;
    source->m_TextureObjects[1]->m_Type = 4;

    SubstanceArchive* loadedArchive = Keep(MakeEmpty<SubstanceArchive>());
    ReadObjectBytes(*loadedArchive, WriteObjectBytes(*archive));
    EXPECT_EQ(archive->GetAssembly(), loadedArchive->GetAssembly());

    std::vector<ProceduralTexture*> loadedTextures;
    for (ProceduralTexture* texture : source->m_TextureObjects)
    {
        ProceduralTexture* loaded = Keep(MakeEmpty<ProceduralTexture>());
        ReadObjectBytes(*loaded, WriteObjectBytes(*texture));
        EXPECT_EQ(texture->m_SubstanceTextureUID, loaded->m_SubstanceTextureUID);
        EXPECT_EQ(texture->m_Format, loaded->m_Format);
        EXPECT_EQ(texture->m_Type, loaded->m_Type);
        // References travel as instance ids, so the loaded texture still names the source material
        // here. The loaded material claims its textures when it is awoken.
        EXPECT_EQ(source->GetInstanceID(), loaded->m_SubstanceMaterial.GetInstanceID());
        loaded->AwakeFromLoad(kAwakeLoadedFromDisk);
        loadedTextures.push_back(loaded);
    }

    ProceduralMaterial* loaded = Keep(MakeEmpty<ProceduralMaterial>());
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    // The number of bytes read must equal the number written: a field missed on one side would
    // leave the reader short or past the end.
    EXPECT_EQ(bytes.size(), ReadObjectBytes(*loaded, bytes));
    EXPECT_EQ("tiles", loaded->m_PrototypeName);
    EXPECT_EQ(2, loaded->m_LoadingBehavior);
    EXPECT_EQ(7, loaded->m_Hash[0]);
    EXPECT_EQ(9, loaded->m_Hash[15]);
    ASSERT_EQ(4u, loaded->m_Inputs.size());
    EXPECT_EQ(3.0f, loaded->FindInput("$outputsize")->value.scalar[0]);
    ASSERT_EQ(2u, loaded->m_Textures.size());
    EXPECT_EQ(archive->GetInstanceID(), loaded->m_SubstancePackage.GetInstanceID());
    // The mask holds both flags and just one is expected, so a loaded input must be marked for
    // sending and not as changed. The runtime has never seen these values, which is why they all
    // have to go out with the first generation.
    for (const SubstanceInput& input : loaded->m_Inputs)
        EXPECT_EQ(kSubstanceInputMustSend, input.flags & (kSubstanceInputMustSend | kSubstanceInputChanged));

    // The file's references, remapped to the loaded objects.
    loaded->m_SubstancePackage = loadedArchive;
    // The textures were awoken earlier and go in before the material's own awakening, which
    // resolves these references and asks for the generation. The load generation is stamped before
    // that too, so the wait below includes this material.
    loaded->m_Textures = {loadedTextures[0], loadedTextures[1]};
    ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
    queue.AdvanceGeneration();
    loaded->m_LoadGeneration = queue.GetGeneration();
    loaded->AwakeFromLoad(kAwakeLoadedFromDisk);
    float fraction = 0.0f;
    SubstanceLoadProgress progress{.progress = &fraction, .scale = 1.0f};
    queue.WaitForLoadGeneration(&progress);
    ASSERT_EQ(0u, loaded->m_Flags & ProceduralMaterial::kFlagBroken);
    // The back pointer is set while the material resolves its references; the saved id alone would
    // still lead to the source.
    EXPECT_EQ(loaded, loadedTextures[0]->m_Material);
    EXPECT_FLOAT_EQ(1.0f, fraction);
    EXPECT_EQ(8, loadedTextures[0]->GetDataWidth());
    EXPECT_EQ(4, loadedTextures[0]->GetDataHeight());
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), PixelAt(*loadedTextures[0], 5, 3));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), PixelAt(*loadedTextures[1], 4, 0));

    loaded->SetInputValue("tint", Colour(0, 1, 0));
    loaded->RequestRegeneration();
    queue.WaitForLoadGeneration(nullptr);
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), PixelAt(*loadedTextures[0], 1, 1));
}

// A stored output format the generator does not write reads as plain RGBA; the four it writes
// keep their texture formats.
TEST_F(ProceduralGenerationTest, StoredOutputFormatsReadBackAsTheTextureFormatsTheyMean)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralTexture* texture = MakeMaterial(archive)->m_TextureObjects[0];
    // The first column is written to the data and the second is what must come back. 4, -1 and 9
    // are no formats of the generator and turn into 1, which means texture format 4. Stored 3
    // keeps its own number although it shares texture format 4 with 1.
    const struct
    {
        int32_t stored;
        int32_t format;
        int32_t textureFormat;
    } cases[] = {{0, 0, 33}, {1, 1, 4}, {2, 2, 32}, {3, 3, 4}, {4, 1, 4}, {-1, 1, 4}, {9, 1, 4}};
    for (const auto& c : cases)
    {
        // The field is assigned directly so that values outside the known range reach the saved
        // bytes.
        texture->m_Format = c.stored;
        ProceduralTexture* loaded = Keep(MakeEmpty<ProceduralTexture>());
        ReadObjectBytes(*loaded, WriteObjectBytes(*texture));
        loaded->AwakeFromLoad(kAwakeLoadedFromDisk);
        EXPECT_EQ(c.format, loaded->m_Format) << c.stored;
        EXPECT_EQ(c.textureFormat, loaded->GetTextureFormat()) << c.stored;
    }
}

TEST_F(ProceduralGenerationTest, SavedLayoutsKeepTheirFieldOrder)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* material = MakeMaterial(archive);

    std::vector<std::string> names = TopLevelNames(*material);
    // The fields of the base class come first, so the comparison starts at the first field of this
    // class and runs to the end. An added, missing or moved field fails it. The binary form is
    // read by position, so a change of order would make existing data load wrongly.
    auto width = std::find(names.begin(), names.end(), "m_Width");
    ASSERT_NE(names.end(), width);
    EXPECT_EQ((std::vector<std::string>{"m_Width", "m_Height", "m_GenerateMipmaps", "m_Textures", "m_Flags",
                                        "m_LoadingBehavior", "m_SubstancePackage", "m_Inputs", "m_PrototypeName",
                                        "m_AnimationUpdateRate", "m_Hash"}),
              std::vector<std::string>(width, names.end()));

    names = TopLevelNames(*material->m_TextureObjects[0]);
    // The same comparison for a texture: whatever the base class saves is skipped, and everything
    // from the material reference on has to match in name and order.
    auto first = std::find(names.begin(), names.end(), "m_SubstanceMaterial");
    ASSERT_NE(names.end(), first);
    EXPECT_EQ((std::vector<std::string>{"m_SubstanceMaterial", "m_SubstanceTextureUID", "Type", "AlphaSource",
                                        "m_AlphaSourceUID", "AlphaSourceIsGrayscale", "m_Mipmaps", "Format",
                                        "m_TextureSettings", "m_BakedData", "m_BakedParameters", "m_LightmapFormat",
                                        "m_ColorSpace"}),
              std::vector<std::string>(first, names.end()));
}

TEST_F(ProceduralGenerationTest, InputRecordsSurviveARoundTrip)
{
    // The fields get values that differ from one another, so two that changed places would be
    // noticed. The altered textures are listed as 13, 10, out of numeric order, because the list
    // has to come back as it was written, and the enum values skip 1 to show that the numbers are
    // saved, not the positions.
    SubstanceInput input = MakeInput("pattern", 42, 1, {2});
    input.label = "Pattern";
    input.group = "Looks";
    input.type = kSubstanceInputTypeEnumeration;
    input.componentLabels = {"x"};
    input.minimum = 0.0f;
    input.maximum = 3.0f;
    input.step = 1.0f;
    input.flags = kSubstanceInputClamp;
    input.alteredTexturesUID = {13, 10};
    input.enumValues = {{0, "bricks"}, {2, "tiles"}};
    input.linkedIdentifier = 99; // runtime only

    SubstanceInput loaded;
    const std::vector<uint8_t> bytes = WriteValueBytes(input);
    EXPECT_EQ(bytes.size(), ReadValueBytes(loaded, bytes));
    EXPECT_EQ(input.name, loaded.name);
    EXPECT_EQ(input.label, loaded.label);
    EXPECT_EQ(input.group, loaded.group);
    EXPECT_EQ(input.type, loaded.type);
    EXPECT_EQ(2.0f, loaded.value.scalar[0]);
    EXPECT_EQ(42u, loaded.internalIdentifier);
    EXPECT_EQ(input.componentLabels, loaded.componentLabels);
    EXPECT_EQ(3.0f, loaded.maximum);
    EXPECT_EQ(input.flags, loaded.flags);
    EXPECT_EQ(input.alteredTexturesUID, loaded.alteredTexturesUID);
    ASSERT_EQ(2u, loaded.enumValues.size());
    EXPECT_EQ("tiles", loaded.enumValues[1].text);
    // The linked identifier belongs to one link at runtime. It was set to 99 before writing and
    // must read as 0, since a saved one would mean nothing to a new link.
    EXPECT_EQ(0u, loaded.linkedIdentifier);
}

// Data without textures, with a package or a texture that is not there: the material is
// broken and never linked.
TEST_F(ProceduralGenerationTest, MaterialDataWithMissingReferencesBreaksTheMaterial)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* source = MakeMaterial(archive);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);

    struct Case
    {
        const char* what;
        bool empty;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*damage)(ProceduralMaterial&);
    };
    const Case cases[] = {
        {"no data", true, [](ProceduralMaterial&) {}},
        {"no package", false, [](ProceduralMaterial& m) { m.m_SubstancePackage = nullptr; }},
        {"unknown texture", false, [](ProceduralMaterial& m) { m.m_Textures[1].SetInstanceID(0x7ffffff0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProceduralMaterial* loaded = Keep(MakeEmpty<ProceduralMaterial>());
        // The "no data" case skips the read and awakes the material as it was constructed, without
        // textures or package.
        if (!c.empty)
            ReadObjectBytes(*loaded, bytes);
        // The damage is done between reading and awakening, because the awakening is what resolves
        // the references and decides whether the material is broken.
        c.damage(*loaded);
        loaded->AwakeFromLoad(kAwakeLoadedFromDisk);
        EXPECT_NE(0u, loaded->m_Flags & ProceduralMaterial::kFlagBroken);
        // The wait gives any work queued by mistake the time to link. A handle record that is
        // still null afterwards shows that nothing was linked.
        GetProceduralGenerationQueue()->WaitForLoadGeneration(nullptr);
        EXPECT_EQ(nullptr, loaded->GetHandleRecord());
    }
}

// Baked images saved with a texture: uploaded at load when they fit their parameters,
// refused (placeholder kept, error logged) when the bytes fall short or the parameters are
// impossible; a second load completion uploads nothing more.
TEST_F(ProceduralGenerationTest, BakedImagesUploadWhenTheyFitTheirParameters)
{
    constexpr int32_t kFormatRGBA32 = 4;
    struct Case
    {
        const char* what;
        size_t bytes;
        int32_t width, height, mips, format;
        bool uploads;
    };
    // The byte counts decide the cases. A 4 x 2 image needs 32 bytes, so 31 are refused. A 4 x 4
    // image with three levels needs 64 + 16 + 4 = 84, and 80 lack just the last 1 x 1 level, which
    // shows that the whole mip chain is checked and not the top level alone.
    const Case cases[] = {
        {"rgba 4x2", 4 * 2 * 4, 4, 2, 1, kFormatRGBA32, true},
        {"rgba 4x4 with its mips", 4 * 4 * 4 + 2 * 2 * 4 + 4, 4, 4, 3, kFormatRGBA32, true},
        {"short of level 0", 4 * 2 * 4 - 1, 4, 2, 1, kFormatRGBA32, false},
        {"short of the last mip", 4 * 4 * 4 + 2 * 2 * 4, 4, 4, 3, kFormatRGBA32, false},
        {"impossible size", 64, 100000, 1, 1, kFormatRGBA32, false},
        {"unknown format", 64, 4, 4, 1, 9999, false},
    };
    m_Device.Device().SetLogging(true);
    for (const Case& c : cases)
    {
        ProceduralTexture* texture = Keep(ProceduralTexture::Create(10, 1));
        texture->SetBakedImage(std::vector<uint8_t>(c.bytes, 0x7f), c.width, c.height, c.mips, c.format);
        // The recorded calls are dropped for each case, after the texture was created, so the
        // count further down covers the awakening alone.
        m_Device.Device().ClearCalls();
        LogCapture log;
        texture->AwakeFromLoad(kAwakeLoadedFromDisk);
        // State 3 marks a baked image on the device and 1 the placeholder. The error is expected
        // exactly when the image was refused.
        EXPECT_EQ(c.uploads ? 3 : 1, texture->GetUploadState()) << c.what;
        EXPECT_EQ(c.uploads, !log.Contains("does not match its parameters")) << c.what;
        if (!c.uploads)
            continue;
        EXPECT_EQ(c.width, texture->GetDataWidth()) << c.what;
        EXPECT_EQ(c.mips, texture->CountMipmaps()) << c.what;
        EXPECT_TRUE(texture->GetReadablePixels().empty()) << "the CPU copy is dropped";
        const int uploads = m_Device.Device().CountCalls("UploadTexture2D");
        EXPECT_EQ(1, uploads) << c.what;
        // The CPU bytes went with the first upload, so a second awakening has nothing to send. It
        // must neither upload again nor take the missing bytes for a damaged image and fall back
        // to the placeholder.
        texture->AwakeFromLoad(kAwakeLoadedFromDisk);
        EXPECT_EQ(uploads, m_Device.Device().CountCalls("UploadTexture2D")) << c.what;
        EXPECT_EQ(3, texture->GetUploadState());
    }
}

TEST_F(ProceduralGenerationTest, InputsSavedWithoutIdentifiersRecoverThemThroughAPrivateLink)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* material = MakeMaterial(archive);
    for (uint32_t i = 0; i < material->m_Inputs.size(); ++i)
    {
        // An identifier of 0 means that the data did not carry one. The input is then found by its
        // position in the graph, so internalIndex must be right before linking starts.
        material->m_Inputs[i].internalIdentifier = 0;
        material->m_Inputs[i].internalIndex = i; // the graph's inputs in order
    }
    material->FindInput("tint")->value = Colour(0, 1, 0);
    LinkAndGenerate(material);
    ASSERT_EQ(0u, material->m_Flags & ProceduralMaterial::kFlagBroken);
    // Position and identifier part ways at the last input: index 3 has identifier 5. The green
    // pixel below shows in addition that the recovered identifiers are the ones used to send the
    // values.
    const uint32_t expected[] = {1, 2, 3, 5};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], material->m_Inputs[i].internalIdentifier) << material->m_Inputs[i].name;
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), PixelAt(*material->m_TextureObjects[0], 1, 1));
}

namespace
{
// The tiles package, its two textures and a material of the given loading behaviour in one
// file under the current folder; the originals stay with the test.
std::string WriteTilesFile(SubstanceArchive* archive, ProceduralMaterial* material, const char* name)
{
    SerializedFileWriter writer(name);
    writer.AddObject(*archive, 1);
    writer.AddObject(*material->m_TextureObjects[0], 2);
    writer.AddObject(*material->m_TextureObjects[1], 3);
    writer.AddObject(*material, 4);
    // EXPECT is used because an ASSERT macro returns without a value and so cannot stand in a
    // function returning a string. The local ids given above are what the tests ask for later: 1
    // for the package, 2 and 3 for the textures, 4 for the material.
    EXPECT_TRUE(writer.WriteToFile(name));
    return name;
}
} // namespace

// Adds real files and the persistent manager to the fixture. The ids a test asks for through IDOf
// are remembered, and TearDown passes the objects behind them to the base fixture, which destroys
// them with the rest.
class ProceduralLoadingTest : public ProceduralGenerationTest
{
protected:
    static void SetUpTestSuite()
    {
        // The manager is shared by the process and is not removed here, so it is created only when
        // there is none yet; the check also covers a suite that is run again.
        if (GetPersistentManager() == nullptr)
        {
            CreatePersistentManager();
            InstallAwakeFromLoadQueueHooks();
        }
    }
    // The procedural classes are made only from code; these tests lend them factories to
    // reach what a read from a file does.
    void SetUp() override
    {
        // The tests use bare file names, so moving to a temporary folder keeps their files
        // together and away from the sources.
        SetCurrentDirectory(MakeTestTempDir("procedural-loading"));
        LendFactories(true);
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's destructor. Objects a loading thread left behind are
        // integrated first, because IDToPointer does not find them earlier, and are then kept for
        // destruction. An id whose object was never loaded gives null and is skipped. The
        // factories are taken back last, so later tests see the classes as they were.
        GetPersistentManager()->IntegrateAllThreadLoadedObjects();
        for (int32_t id : m_LoadedIDs)
            if (Object* object = Object::IDToPointer(id))
                Keep(object);
        LendFactories(false);
    }
    static void LendFactories(bool lend)
    {
        FindClassRTTI(SubstanceArchive::kClassID)->factory = lend ? &ProduceObjectOfClass<SubstanceArchive> : nullptr;
        FindClassRTTI(ProceduralMaterial::kClassID)->factory =
            lend ? &ProduceObjectOfClass<ProceduralMaterial> : nullptr;
        FindClassRTTI(ProceduralTexture::kClassID)->factory = lend ? &ProduceObjectOfClass<ProceduralTexture> : nullptr;
    }
    int32_t IDOf(const std::string& path, int32_t local)
    {
        const int32_t id = GetPersistentManager()->InstanceIDForPathAndLocalID(path, local);
        // The newest id goes to the front, so the first one asked for ends up last, is kept last
        // and is destroyed first. A test must therefore ask for the material before its textures
        // and package: the calls 4, 2, 3, 1 give the list 1, 3, 2, 4, and object 4 goes first.
        m_LoadedIDs.insert(m_LoadedIDs.begin(), id); // materials (last) are destroyed first
        return id;
    }
    std::vector<int32_t> m_LoadedIDs;
};

// The classes keep their records (names, derivation) but nothing produces one: a file
// holding them yields no objects.
TEST_F(ProceduralLoadingTest, FilesProduceNoProceduralObjects)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* source = MakeMaterial(archive);
    const std::string path = WriteTilesFile(archive, source, "none.assets");
    // SetUp lent the factories, so they are taken back here to get the classes as they normally
    // are. TearDown does it again, which changes nothing.
    LendFactories(false);
    for (int32_t classID : {SubstanceArchive::kClassID, ProceduralMaterial::kClassID, ProceduralTexture::kClassID})
    {
        SCOPED_TRACE(classID);
        ASSERT_NE(nullptr, FindClassRTTI(classID));
        EXPECT_EQ(nullptr, Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    EXPECT_STREQ("ProceduralMaterial", ClassIDToString(ProceduralMaterial::kClassID));
    EXPECT_TRUE(IsDerivedFrom(ProceduralMaterial::kClassID, Material::kClassID));
    // Each lookup tries to load the object from the file and must come back empty, the material as
    // well as the texture and package it refers to.
    for (int32_t local : {4, 2, 1})
        EXPECT_EQ(nullptr, PPtrToObject(IDOf(path, local))) << local;
}

// A material read on the loading thread resolves its package and textures there and, with
// loading behaviour 1, is linked and generated before the main thread integrates it; its
// awakening then asks for nothing more. With behaviour 2 nothing is queued on the loading
// thread and the awakening asks for the generation.
TEST_F(ProceduralLoadingTest, LoadingThreadResolvesAndQueuesTheMaterial)
{
    for (int32_t behaviour : {1, 2})
    {
        SCOPED_TRACE(behaviour);
        SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
        ProceduralMaterial* source = MakeMaterial(archive);
        source->m_LoadingBehavior = behaviour;
        // Each behaviour writes a file of its own. The manager ties a path and local id to an
        // instance id, and the objects of the first pass live until TearDown, so a shared name
        // would find them again.
        const std::string path = WriteTilesFile(archive, source, behaviour == 1 ? "one.assets" : "two.assets");
        const int32_t materialID = IDOf(path, 4);
        const int32_t textureID = IDOf(path, 2);
        // These two ids are asked for just to have the objects cleaned up: loading the material
        // brings in its second texture and its package as well.
        IDOf(path, 3);
        IDOf(path, 1);

        ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
        queue.AdvanceGeneration();
        Object* read = nullptr;
        // Joining at once makes the steps strictly sequential: everything the loading thread does
        // is finished, and nothing has been integrated by the main thread yet. The checks below
        // look at exactly this state in between.
        std::thread loading([&] { read = GetPersistentManager()->LoadObjectThreaded(materialID); });
        loading.join();
        auto* material = dynamic_cast<ProceduralMaterial*>(read);
        ASSERT_NE(nullptr, material);
        // The object exists but cannot be found by its id before integration, so the test works
        // with the pointer that the load returned.
        EXPECT_EQ(nullptr, Object::IDToPointer(materialID)) << "not integrated yet";
        ASSERT_EQ(2u, material->m_TextureObjects.size());
        ASSERT_NE(nullptr, material->m_TextureObjects[0]);
        EXPECT_EQ(textureID, material->m_TextureObjects[0]->GetInstanceID());
        EXPECT_EQ(material, material->m_TextureObjects[0]->m_Material);
        EXPECT_NE(nullptr, material->m_Package);
        EXPECT_EQ(0u, material->m_Flags & ProceduralMaterial::kFlagBroken);
        EXPECT_EQ(behaviour == 1, queue.IsProcessing(material));

        // With behaviour 1 this wait completes the link and the generation; with behaviour 2
        // nothing is queued and the material still has no handle. The integration after it awakens
        // the material, and then the roles are reversed: just behaviour 2 has something in the
        // queue.
        queue.WaitForLoadGeneration(nullptr);
        EXPECT_EQ(behaviour == 1, material->GetHandleRecord() != nullptr);
        GetPersistentManager()->IntegrateAllThreadLoadedObjects();
        ASSERT_EQ(material, Object::IDToPointer(materialID));
        EXPECT_EQ(behaviour == 2, queue.IsProcessing(material)) << "only behaviour 2 asks at its awakening";
        queue.WaitForLoadGeneration(nullptr);
        EXPECT_EQ(4, material->m_TextureObjects[0]->GetUploadState());
        EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), PixelAt(*material->m_TextureObjects[0], 5, 3));
    }
}

// On the loading thread a reference to an object of another class does not count: the
// package slot naming a texture leaves the material broken, never queued.
TEST_F(ProceduralLoadingTest, LoadingThreadRefusesAReferenceOfTheWrongClass)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* source = MakeMaterial(archive);
    // The slot is given the id of an object that does exist in the file but is a texture. The
    // resolved pointer is cleared as well, so the material holds nothing but the wrong reference
    // when it is written.
    source->m_SubstancePackage.SetInstanceID(source->m_TextureObjects[1]->GetInstanceID());
    source->m_Package = nullptr;
    const std::string path = WriteTilesFile(archive, source, "wrong.assets");
    const int32_t materialID = IDOf(path, 4);
    IDOf(path, 3);
    IDOf(path, 2);
    IDOf(path, 1);
    Object* read = nullptr;
    std::thread loading([&] { read = GetPersistentManager()->LoadObjectThreaded(materialID); });
    loading.join();
    auto* material = dynamic_cast<ProceduralMaterial*>(read);
    ASSERT_NE(nullptr, material);
    EXPECT_NE(0u, material->m_Flags & ProceduralMaterial::kFlagBroken);
    // The refused reference is reset to 0 and not just left unresolved, so the awakening cannot
    // pick up the texture as a package later.
    EXPECT_EQ(0, material->m_SubstancePackage.GetInstanceID());
    EXPECT_FALSE(GetProceduralGenerationQueue()->IsProcessing(material));
}

// A baked image whose CPU copy went with its first upload is read from the texture's file
// again when the texture goes back to the device; the link's output identifier stays. A
// texture without a file shows the placeholder.
TEST_F(ProceduralLoadingTest, BakedImageIsReadFromItsFileAfterTheCopyWasDropped)
{
    constexpr int32_t kFormatRGBA32 = 4;
    ProceduralTexture* source = Keep(ProceduralTexture::Create(10, 1));
    source->SetBakedImage(std::vector<uint8_t>(4 * 2 * 4, 0x7f), 4, 2, 1, kFormatRGBA32);
    SerializedFileWriter writer("baked.assets");
    writer.AddObject(*source, 1);
    ASSERT_TRUE(writer.WriteToFile("baked.assets"));

    m_Device.Device().SetLogging(true);
    // Loading on the main thread reads and awakens the texture in one go, so its baked image is on
    // the device and the CPU copy is gone when the checks start.
    auto* texture = dynamic_cast<ProceduralTexture*>(PPtrToObject(IDOf("baked.assets", 1)));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(3, texture->GetUploadState());
    EXPECT_TRUE(texture->GetReadablePixels().empty());
    // 77 differs from the package's identifier 10 on purpose. Reading the file again brings back
    // saved fields, and this value, which comes from a link and not from the file, must survive
    // that.
    texture->SetLinkedOutput(77);
    m_Device.Device().ClearCalls();
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(0, texture->GetUploadState());
    LogCapture log;
    texture->UploadToGfxDevice();
    EXPECT_EQ(3, texture->GetUploadState());
    EXPECT_EQ(1, m_Device.Device().CountCalls("UploadTexture2D"));
    EXPECT_EQ(4, texture->GetDataWidth());
    EXPECT_EQ(77u, texture->GetLinkedOutput());
    EXPECT_EQ(10u, texture->GetPackageOutput());
    EXPECT_TRUE(texture->GetReadablePixels().empty()) << "dropped again after the upload";

    // Made in code, nothing to read: the placeholder, quietly.
    source->AwakeFromLoad(kAwakeLoadedFromDisk);
    ASSERT_EQ(3, source->GetUploadState());
    // The source was written to a file but not loaded from one, so the manager has no path to read
    // it from again. After the unload its bytes are gone for good, and the placeholder must come
    // without an error message.
    source->UnloadFromGfxDevice(false);
    source->UploadToGfxDevice();
    EXPECT_EQ(1, source->GetUploadState());
    EXPECT_FALSE(log.Contains("reload")) << log.Text();
}

// PVRTC as the kit writes it decodes, through the engine's decoder, to the pixels it was
// made from: a flat colour exactly, block centres of a block-aligned checker exactly, a
// smooth gradient closely; images under 8 x 8 too.
TEST(ProceduralPvrtc, EncodedImagesDecodeToTheirPixels)
{
    // Each case computes its pixels with a function of position and channel. The tolerance is the
    // largest difference allowed in one channel, and blockCentresOnly limits the comparison to the
    // pixels where the format can be exact.
    struct Case
    {
        const char* what;
        int width, height;
        uint8_t (*pixel)(int x, int y, int channel);
        int tolerance;
        bool blockCentresOnly;
    };
    // The checker's squares are 8 pixels wide, two blocks, so their edges lie on block borders.
    // The gradient rises by about 8 per pixel (255 / 31), so its tolerance of 24 is roughly three
    // steps.
    const Case cases[] = {
        {"flat", 16, 8, [](int, int, int c) { return uint8_t(c == 1 ? 0 : 255); }, 0, false},
        {"small flat", 4, 2, [](int, int, int c) { return uint8_t(c == 2 ? 0 : 255); }, 0, false},
        {"checker", 16, 16, [](int x, int y, int c) { return uint8_t(c == 3 || ((x / 8 + y / 8) & 1) ? 255 : 0); }, 0,
         true},
        {"gradient", 32, 8, [](int x, int, int c) { return uint8_t(c == 3 ? 255 : x * 255 / 31); }, 24, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> rgba(size_t(c.width) * size_t(c.height) * 4);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int ch = 0; ch < 4; ++ch)
                    rgba[(size_t(y) * size_t(c.width) + size_t(x)) * 4 + size_t(ch)] = c.pixel(x, y, ch);
        std::vector<uint8_t> blocks(substance::PvrtcByteCount(c.width, c.height));
        ASSERT_TRUE(substance::EncodePvrtc4(rgba.data(), c.width, c.height, blocks.data()));
        std::vector<uint8_t> decoded(rgba.size());
        DecodePVRTCImage(decoded.data(), blocks.data(), c.width, c.height, c.width, c.height, false);
        int worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                // PVRTC stores two colours for each 4 x 4 block and blends them between block
                // centres. The blend reaches across the checker's edges, so exact colours can be
                // asked for just at the centres, where x and y are both 2 modulo 4.
                if (c.blockCentresOnly && (x % 4 != 2 || y % 4 != 2))
                    continue;
                for (int ch = 0; ch < 4; ++ch)
                {
                    const size_t at = (size_t(y) * size_t(c.width) + size_t(x)) * 4 + size_t(ch);
                    worst = std::max(worst, std::abs(int(decoded[at]) - int(rgba[at])));
                }
            }
        EXPECT_LE(worst, c.tolerance);
    }
    // 12 x 8 divides evenly into 4 x 4 blocks, but 12 is not a power of two. The encoder has to
    // refuse it by its return value.
    EXPECT_FALSE(
        substance::EncodePvrtc4(std::vector<uint8_t>(12 * 8 * 4).data(), 12, 8, std::vector<uint8_t>(256).data()));
}

// A texture asking for PVRTC (Format 0) is linked and generated in that format and uploaded
// as PVRTC_RGBA4 blocks, without a CPU copy.
TEST_F(ProceduralGenerationTest, CompressedOutputIsGeneratedAndUploadedAsPvrtc)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    // MakeMaterial fixes both textures to format 1, so this test builds its material by hand.
    // Format 0 becomes texture format 33 and format 2 becomes 32.
    ProceduralTexture* flat = Keep(ProceduralTexture::Create(10, 0));
    ProceduralTexture* checker = Keep(ProceduralTexture::Create(13, 2));
    EXPECT_EQ(33, flat->GetTextureFormat());
    EXPECT_EQ(32, checker->GetTextureFormat());
    ProceduralMaterial* material =
        Keep(ProceduralMaterial::Create(archive, "tiles", {flat, checker},
                                        {MakeInput("tint", 1, 3, {1, 0, 0, 1}), MakeInput("second", 2, 3, {0, 0, 1, 1}),
                                         MakeInput("cells", 3, 4, {2}), MakeInput("$outputsize", 5, 8, {4, 3})}));
    material->m_Flags |= ProceduralMaterial::kFlagReadable;
    m_Device.Device().SetLogging(true);
    LinkAndGenerate(material);
    ASSERT_EQ(0u, material->m_Flags & ProceduralMaterial::kFlagBroken);
    EXPECT_EQ(4, flat->GetUploadState());
    EXPECT_EQ(16, flat->GetDataWidth());
    EXPECT_EQ(8, flat->GetDataHeight());
    // The exponents {4, 3} give 16 x 8 pixels, and at 4 bits per pixel that is 16 * 8 / 2 = 64
    // bytes. The recorded call names the texture, the byte count, the size and the format, so each
    // output must be uploaded once and with its own format.
    EXPECT_EQ(1, m_Device.Device().CountCalls("UploadTexture2D " + std::to_string(int(flat->GetTextureID())) +
                                              " 64 16 8 33 1"));
    EXPECT_EQ(1, m_Device.Device().CountCalls("UploadTexture2D " + std::to_string(int(checker->GetTextureID())) +
                                              " 64 16 8 32 1"));
    EXPECT_TRUE(flat->GetReadablePixels().empty()) << "no CPU copy of compressed results";
}

namespace
{
// A graph with two image inputs shown by one output each, and a colour between them.
std::vector<uint8_t> PhotoAssembly()
{
    // The colour sits between the two image inputs on purpose: "backdrop" is input 2 but the
    // second image, so code that mixes up the input's index and the image's index does not pass.
    // Outputs 20 and 21 show the images with the identifiers 6 and 7.
    Graph graph;
    graph.name = "photo";
    graph.inputs = {{.identifier = 6, .type = kInputTypeImage, .name = "picture"},
                    {.identifier = 1, .type = 3, .name = "tint", .defaults = {1, 0, 0, 1}},
                    {.identifier = 7, .type = kInputTypeImage, .name = "backdrop"},
                    {.identifier = 5, .type = 8, .name = "$outputsize", .defaults = {1, 1, 0, 0}}};
    graph.outputs = {{.identifier = 20, .generator = Generator::Image, .params = {6, 0, 0, 0}},
                     {.identifier = 21, .generator = Generator::Image, .params = {7, 0, 0, 0}}};
    return WriteAssembly({{graph}});
}

SubstanceInput ImageInput(const char* name, uint32_t identifier, Texture2D* texture)
{
    // Two types are set: the internal one, by which the input counts as an image, and the saved
    // input type, which says that its value is a texture. The texture may be null.
    SubstanceInput input = MakeInput(name, identifier, kSubstanceInternalTypeImage, {});
    input.type = kSubstanceInputTypeTexture;
    input.value.texture = texture;
    return input;
}

SubstanceValue TextureValue(Texture2D* texture)
{
    SubstanceValue value;
    value.texture = texture;
    return value;
}
} // namespace

class ProceduralImageInputTest : public ProceduralGenerationTest
{
protected:
    // A readable 2 x 2 RGBA32 texture with the four pixels in its own row order.
    Texture2D* MakePicture(std::vector<uint8_t> rgba)
    {
        Texture2D* texture = Keep(CreateTexture2DObject(kAwakeCreatedFromCode, kMemTexture));
        EXPECT_TRUE(texture->InitTexture(2, 2, RGBA32, 0, 1));
        // The copy is not bounded by the texture, so callers pass exactly 2 * 2 * 4 = 16 bytes.
        // The pixels go into the CPU copy, which is where the generation takes them from.
        std::copy(rgba.begin(), rgba.end(), texture->GetWritableImageData());
        return texture;
    }
    // The photo graph's two outputs, readable, with "picture", "tint", "backdrop" and
    // "$outputsize" (2 x 2) and the textures given.
    ProceduralMaterial* MakePhoto(Texture2D* picture, Texture2D* backdrop, std::vector<SubstanceInput> extra = {})
    {
        SubstanceArchive* archive = Keep(SubstanceArchive::Create(PhotoAssembly()));
        ProceduralTexture* front = Keep(ProceduralTexture::Create(20, 1));
        ProceduralTexture* back = Keep(ProceduralTexture::Create(21, 1));
        front->m_AlphaSourceIsGrayscale = false;
        back->m_AlphaSourceIsGrayscale = false;
        // The order follows the graph, and extra inputs are appended, so the indices of the first
        // four stay fixed for the tests. The output size {1, 1} means 2 x 2 pixels, the size of
        // the pictures, so an output can be compared with its input byte for byte.
        std::vector<SubstanceInput> inputs = {ImageInput("picture", 6, picture), MakeInput("tint", 1, 3, {1, 0, 0, 1}),
                                              ImageInput("backdrop", 7, backdrop),
                                              MakeInput("$outputsize", 5, 8, {1, 1})};
        inputs.insert(inputs.end(), extra.begin(), extra.end());
        ProceduralMaterial* material = Keep(ProceduralMaterial::Create(archive, "photo", {front, back}, inputs));
        material->m_Flags |= ProceduralMaterial::kFlagReadable;
        return material;
    }
    static const std::vector<uint8_t>& Pixels(const ProceduralTexture& texture) { return texture.GetReadablePixels(); }
};

// The four pixels all differ, and the last has an alpha other than 255, so a flipped row, swapped
// channels or a lost alpha would be noticed.
const std::vector<uint8_t> kQuad = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
const std::vector<uint8_t> kGrey = {90, 90, 90, 255, 90, 90, 90, 255, 90, 90, 90, 255, 90, 90, 90, 255};

// Each image input gets its own record, in input order, holding its resolved texture;
// inputs of other internal types get none. A missing input texture leaves its record empty
// and does not break the material. A clone resolves records of its own.
TEST_F(ProceduralImageInputTest, ImageInputsGetOneRecordEachInInputOrder)
{
    Texture2D* picture = MakePicture(kQuad);
    Texture2D* backdrop = MakePicture(kGrey);
    // The extra input has no counterpart in the graph. That does no harm here, because this test
    // resolves the references but never links the material.
    ProceduralMaterial* material = MakePhoto(picture, backdrop, {ImageInput("unset", 8, nullptr)});
    EXPECT_EQ(0u, material->m_Flags & ProceduralMaterial::kFlagBroken);
    ASSERT_EQ(3u, material->m_InputImages.size());
    EXPECT_EQ(picture, material->m_InputImages[0].texture);
    EXPECT_EQ(backdrop, material->m_InputImages[1].texture);
    EXPECT_EQ(nullptr, material->m_InputImages[2].texture);
    for (const SubstanceInputImage& record : material->m_InputImages)
    {
        // Resolving fills in the texture alone. The other three pointers stay null until a
        // generation prepares the image.
        EXPECT_EQ(nullptr, record.image);
        EXPECT_EQ(nullptr, record.description);
        EXPECT_EQ(nullptr, record.buffer);
    }

    // Resolving again reuses the records.
    material->m_Inputs[2].value.texture = picture;
    // Input 2 is "backdrop", whose record is number 1 because the tint between the images has
    // none. The count must stay at three: a second resolve updates the records and does not append
    // new ones.
    material->ResolveReferences(false);
    ASSERT_EQ(3u, material->m_InputImages.size());
    EXPECT_EQ(picture, material->m_InputImages[1].texture);

    ProceduralMaterial* clone = Keep(material->Clone());
    ASSERT_EQ(3u, clone->m_InputImages.size());
    EXPECT_EQ(picture, clone->m_InputImages[0].texture);
    // The clone's records must be in storage of their own, since each record holds the buffers of
    // its material's generation.
    EXPECT_NE(material->m_InputImages.data(), clone->m_InputImages.data());
}

// The worker hands each image input the pixels of its texture as they are at that
// generation; a texture set through the input's value is used from the next generation on.
TEST_F(ProceduralImageInputTest, GeneratedOutputsShowTheInputTexturesCurrentPixels)
{
    Texture2D* picture = MakePicture(kQuad);
    Texture2D* backdrop = MakePicture(kGrey);
    ProceduralMaterial* material = MakePhoto(picture, backdrop);
    LinkAndGenerate(material);
    ASSERT_EQ(0u, material->m_Flags & ProceduralMaterial::kFlagBroken);
    ProceduralTexture& front = *material->m_TextureObjects[0];
    ProceduralTexture& back = *material->m_TextureObjects[1];
    ASSERT_EQ(4, front.GetUploadState());
    EXPECT_EQ(kQuad, Pixels(front));
    EXPECT_EQ(kGrey, Pixels(back));
    // After a generation the record also owns the prepared image, and its buffer holds the 16
    // bytes of the picture unchanged.
    const SubstanceInputImage& record = material->m_InputImages[0];
    ASSERT_NE(nullptr, record.buffer);
    ASSERT_NE(nullptr, record.image);
    EXPECT_EQ(0, std::memcmp(record.buffer, kQuad.data(), kQuad.size()));

    // Changed pixels show at the next generation without the input being set again.
    picture->GetWritableImageData()[0] = 7;
    // The input was not set again; the request alone makes the worker read the picture's pixels
    // anew. The first byte, which was 255, must now be 7.
    material->RequestRegeneration();
    GetProceduralGenerationQueue()->WaitForLoadGeneration(nullptr);
    EXPECT_EQ(7, Pixels(front).at(0));

    material->SetInputValue("picture", TextureValue(backdrop));
    material->RequestRegeneration();
    GetProceduralGenerationQueue()->WaitForLoadGeneration(nullptr);
    EXPECT_EQ(kGrey, Pixels(front));
    // The record follows the input's new value, so the first record now names the same texture as
    // the second.
    EXPECT_EQ(backdrop, material->m_InputImages[0].texture);

    // An input whose texture is gone shows the kit's empty image.
    material->SetInputValue("backdrop", TextureValue(nullptr));
    material->RequestRegeneration();
    GetProceduralGenerationQueue()->WaitForLoadGeneration(nullptr);
    const std::vector<uint8_t>& empty = Pixels(back);
    ASSERT_GE(empty.size(), 4u);
    // The kit's empty image is opaque black. The output is still generated, so a missing picture
    // neither breaks the material nor leaves the old pixels in place.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255}), std::vector<uint8_t>(empty.begin(), empty.begin() + 4));
    EXPECT_EQ(nullptr, material->m_InputImages[1].texture);

    // So does one whose CPU copy went to the device, without a message at each generation.
    Texture2D* sealed = MakePicture(kGrey);
    // The second argument gives up the CPU copy after the upload, so the texture exists but has no
    // pixels for the worker to read.
    sealed->Apply(false, true);
    ASSERT_EQ(nullptr, sealed->GetRawImageData());
    material->SetInputValue("picture", TextureValue(sealed));
    material->RequestRegeneration();
    {
        LogCapture log;
        GetProceduralGenerationQueue()->WaitForLoadGeneration(nullptr);
        EXPECT_TRUE(log.Entries().empty()) << log.Text();
    }
    ASSERT_GE(Pixels(front).size(), 4u);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255}), std::vector<uint8_t>(Pixels(front).begin(), Pixels(front).begin() + 4));
    // The record keeps the texture although its pixels could not be used, unlike the null left by
    // a missing one.
    EXPECT_EQ(sealed, material->m_InputImages[0].texture);
}

// A clone takes the graph, its settings, inputs and textures, resolved; its flags are the
// source's with 0x8 and 0x80 set and 0x20 clear; mip maps and hash stay at their defaults.
TEST_F(ProceduralGenerationTest, CloneCopiesTheGraphSettingsButNotMipmapsOrHash)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* source = MakeMaterial(archive);
    source->m_Width = 5;
    source->m_Height = 6;
    source->m_AnimationUpdateRate = 7;
    source->m_LoadingBehavior = 2;
    source->m_GenerateMipmaps = false;
    source->m_Hash[3] = 9;
    // The source has the three flags all clear in the first round and all set in the second. The
    // clone must have the same flags both times, so they do not depend on what the source had.
    for (uint32_t flags : {0u, ProceduralMaterial::kFlagConstSizeAndSeed | ProceduralMaterial::kFlagCloneTextures |
                                   ProceduralMaterial::kFlagSharedLink})
    {
        source->m_Flags = ProceduralMaterial::kFlagReadable | flags;
        ProceduralMaterial* clone = Keep(source->Clone());
        EXPECT_EQ(ProceduralMaterial::kFlagReadable | ProceduralMaterial::kFlagCloneTextures |
                      ProceduralMaterial::kFlagSharedLink,
                  clone->m_Flags)
            << flags;
        EXPECT_EQ(archive, clone->m_Package);
        // The clone starts out with the source's own texture objects; making copies is left to its
        // first regeneration request.
        EXPECT_EQ(source->m_TextureObjects, clone->m_TextureObjects);
        EXPECT_EQ("tiles", clone->m_PrototypeName);
        EXPECT_EQ(5, clone->m_Width);
        EXPECT_EQ(6, clone->m_Height);
        EXPECT_EQ(7, clone->m_AnimationUpdateRate);
        EXPECT_EQ(2, clone->m_LoadingBehavior);
        ASSERT_EQ(source->m_Inputs.size(), clone->m_Inputs.size());
        EXPECT_EQ("$outputsize", clone->m_Inputs[3].name);
        // The source has mip maps switched off and a hash byte set, so the clone's true and 0 are
        // defaults and not copied values.
        EXPECT_TRUE(clone->m_GenerateMipmaps);
        EXPECT_EQ(0, clone->m_Hash[3]);
    }
}

// A baked material (loading behaviour 3) is not regenerated while playing, and its
// instance keeps showing the source's textures.
TEST_F(ProceduralGenerationTest, BakedMaterialNeitherRegeneratesNorClonesWhilePlaying)
{
    SubstanceArchive* archive = Keep(SubstanceArchive::Create(TilesAssembly()));
    ProceduralMaterial* material = MakeMaterial(archive);
    // The material is linked first, so the refused request below is due to behaviour 3 and not to
    // a missing handle.
    LinkAndGenerate(material);
    ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
    ASSERT_NE(nullptr, material->GetHandleRecord());
    material->m_LoadingBehavior = 3;
    material->RequestRegeneration();
    EXPECT_TRUE(queue.IsIdle());
    // The same request with another behaviour is accepted, which shows that nothing else was
    // holding the material back.
    material->m_LoadingBehavior = 2;
    material->RequestRegeneration();
    EXPECT_FALSE(queue.IsIdle()) << "other behaviours are regenerated";
    queue.WaitForLoadGeneration(nullptr);

    material->m_LoadingBehavior = 3;
    ProceduralMaterial* clone = Keep(material->Clone());
    // A fresh clone is marked to copy its textures at the first request. For a baked material that
    // request clears the mark instead, copies nothing and queues nothing, so the clone goes on
    // using the source's textures.
    clone->RequestRegeneration();
    EXPECT_EQ(0u, clone->m_Flags & ProceduralMaterial::kFlagCloneTextures);
    EXPECT_EQ(material->m_TextureObjects, clone->m_TextureObjects);
    EXPECT_TRUE(clone->m_ClonedTextures.empty());
    EXPECT_TRUE(queue.IsIdle());
}
