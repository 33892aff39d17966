// Shader, Material and ScriptMapper as engine objects: building from text, falling back
// to the default shader, finding shaders by name, material property values and their
// saved form.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/FixedFunctionState.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/ClassStartup.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
class ShaderObjectEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        StartBaseClasses();
        RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
        RegisterShaderClasses();
        StartRegisteredClasses();
    }
    void TearDown() override
    {
        RunClassCleanupCallbacks();
        DestroyMessageRegistry();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};
testing::Environment* const s_ShaderObjectEnvironment =
    testing::AddGlobalTestEnvironment(new ShaderObjectEnvironment);
} // namespace

class ShaderObjectTest : public testing::Test
{
protected:
    ~ShaderObjectTest() override
    {
        m_Objects.DestroyAll();
        SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
        SetPlayerSettingsColorSpaceFunc(nullptr);
        SetColorSpaceCapabilityFunc(nullptr);
    }

    template <class T> T* Make() { return m_Objects.Make<T>(); }

    Shader* MakeShader(const char* text)
    {
        Shader* shader = Make<Shader>();
        shader->SetScript(text);
        return shader;
    }

    ScopedRecordingGfxDevice m_Device;
    TestObjectScope m_Objects;
};

namespace
{
bool LinearSpace(int* out)
{
    *out = kColorSpaceLinear;
    return true;
}
bool Capable()
{
    return true;
}

const char* kColorShader = "Shader \"Test/Color\" { Properties { _Color (\"C\", Color) = (1,1,1,1)"
                           " _Offset (\"O\", Vector) = (0,0,0,0) _Cutoff (\"A\", Float) = 0.5 }"
                           " SubShader { Tags { \"Queue\" = \"AlphaTest\" } Pass { Color [_Color] } } }";
} // namespace

TEST_F(ShaderObjectTest, ShaderBuildsOrFallsBackToTheDefault)
{
    Shader* good = MakeShader(kColorShader);
    EXPECT_STREQ(good->GetName(), "Test/Color");
    ASSERT_NE(good->GetRuntimeShader(), nullptr);
    EXPECT_EQ(good->GetRuntimeShader()->m_Queue, 2450);

    LogCapture log;
    Shader* broken = Make<Shader>();
    EXPECT_FALSE(broken->SetScript("Shader \"Test/Broken\" { SubShader { Pass { ZTest Sideways } } }"));
    EXPECT_TRUE(log.Contains("Unsupported: 'Test/Broken' - Setting to default shader."));
    EXPECT_EQ(broken->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    EXPECT_EQ(broken->GetScript(), "Shader \"Test/Broken\" { SubShader { Pass { ZTest Sideways } } }");

    // The saved form always marks the dependency list complete.
    const std::vector<uint8_t> bytes = WriteObjectBytes(*good);
    ASSERT_GE(bytes.size(), 4u);
    Shader* copy = Make<Shader>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_TRUE(copy->IsBaked());
    EXPECT_EQ(copy->GetScript(), good->GetScript());
}

// A text read again (each level reads the game's shaders again) builds a runtime shader of its
// own, as the first; a text that differs in anything is a shader of its own.
TEST_F(ShaderObjectTest, TheSameTextBuildsTheSameShaderAgainAndAnotherTextItsOwn)
{
    Shader* first = MakeShader(kColorShader);
    Shader* again = MakeShader(kColorShader);
    ASSERT_NE(again->GetRuntimeShader(), nullptr);
    EXPECT_NE(again->GetRuntimeShader(), first->GetRuntimeShader());
    EXPECT_STREQ(again->GetName(), "Test/Color");
    EXPECT_EQ(again->GetRuntimeShader()->m_Queue, 2450);
    EXPECT_EQ(again->GetRuntimeShader()->GetSubShaderCount(), first->GetRuntimeShader()->GetSubShaderCount());

    std::string other = kColorShader;
    other.replace(other.find("AlphaTest"), std::strlen("AlphaTest"), "Geometry");
    Shader* changed = MakeShader(other.c_str());
    EXPECT_STREQ(changed->GetName(), "Test/Color");
    EXPECT_EQ(changed->GetRuntimeShader()->m_Queue, 2000);
    EXPECT_EQ(MakeShader(kColorShader)->GetRuntimeShader()->m_Queue, 2450);
}

// A level change destroys the level's shaders and the next level reads the same texts: a
// destroyed shader leaves its build to the next shader of its text, unless the build named
// other shaders (which may have changed since), printed something, or the device changed.
// A runtime shader built again would not carry the mark set on the one the first shader left.
TEST_F(ShaderObjectTest, AShaderOfADestroyedShadersTextTakesItsBuildUnlessOthersOrTheDeviceChanged)
{
    auto destroy = [this](Shader* shader) {
        const int32_t id = shader->GetInstanceID();
        DestroySingleObject(shader);
        m_Objects.Forget(id);
    };
    auto markedAgain = [&](const char* text) {
        Shader* first = MakeShader(text);
        first->GetRuntimeShader()->m_CustomEditorName = "kept";
        destroy(first);
        Shader* again = MakeShader(text);
        return again->GetRuntimeShader()->m_CustomEditorName == "kept";
    };

    // Kept: the same name and queue, and the shader goes on drawing.
    EXPECT_TRUE(markedAgain(kColorShader));
    Shader* taken = MakeShader(kColorShader);
    destroy(taken);
    Shader* again = MakeShader(kColorShader);
    EXPECT_STREQ(again->GetName(), "Test/Color");
    EXPECT_EQ(again->GetRuntimeShader()->m_Queue, 2450);
    EXPECT_TRUE(again->IsSupported());

    // Built again: a text with a message (every build prints it), a text naming a fallback.
    {
        LogCapture log;
        EXPECT_FALSE(markedAgain("Shader \"Test/Lost\" { SubShader { Pass { } } Fallback \"Test/Nowhere\" }"));
        EXPECT_EQ(log.Count("fallback shader 'Test/Nowhere' not found"), 2);
    }
    auto* mapper = Make<ScriptMapper>();
    SetManagerInContext(ManagerContext::kScriptMapper, mapper);
    const char* user = "Shader \"Test/User\" { Fallback \"Test/Base\" }";
    Shader* base = MakeShader("Shader \"Test/Base\" { SubShader { Tags { \"Queue\" = \"AlphaTest\" } Pass { } } }");
    mapper->AddShader("Test/Base", base->GetInstanceID());
    Shader* first = MakeShader(user);
    EXPECT_EQ(first->GetRuntimeShader()->m_Queue, 2450);
    destroy(first);
    destroy(base);
    Shader* changed = MakeShader("Shader \"Test/Base\" { SubShader { Tags { \"Queue\" = \"Overlay\" } Pass { } } }");
    mapper->AddShader("Test/Base", changed->GetInstanceID());
    EXPECT_EQ(MakeShader(user)->GetRuntimeShader()->m_Queue, 4000);

    // Built again on another device.
    Shader* onFirstDevice = MakeShader(kColorShader);
    onFirstDevice->GetRuntimeShader()->m_CustomEditorName = "kept";
    destroy(onFirstDevice);
    ScopedRecordingGfxDevice another;
    EXPECT_NE(MakeShader(kColorShader)->GetRuntimeShader()->m_CustomEditorName, "kept");
}

TEST_F(ShaderObjectTest, ScriptMapperFindsByNameAliasAndSkipsHiddenDuplicates)
{
    auto* mapper = Make<ScriptMapper>();
    SetManagerInContext(ManagerContext::kScriptMapper, mapper);
    Shader* diffuse = MakeShader("Shader \"Diffuse\" { SubShader { Pass { } } }");
    Shader* hidden = MakeShader("Shader \"Diffuse\" { SubShader { Pass { } } }");
    hidden->SetHideFlags(13);
    mapper->AddShader("Diffuse", diffuse->GetInstanceID());
    mapper->AddShader("Diffuse", hidden->GetInstanceID());
    EXPECT_EQ(mapper->FindShader("Diffuse"), diffuse);
    EXPECT_EQ(mapper->FindShader(" Diffuse"), diffuse);
    EXPECT_EQ(mapper->FindShader(" Glossy"), nullptr);
    EXPECT_EQ(mapper->FindShader("diffuse"), nullptr);

    // A shader text naming another shader finds it through the mapper and records it once.
    Shader* user = MakeShader("Shader \"User\" { SubShader { UsePass \"Diffuse/\" } Fallback \"Diffuse\" }");
    EXPECT_TRUE(user->IsSupported());
    ASSERT_EQ(user->GetDependencies().size(), 1u);
    EXPECT_EQ(user->GetDependencies()[0].GetInstanceID(), diffuse->GetInstanceID());

    // Baked: only the dependency list counts.
    std::vector<PPtr<Shader>> none;
    EXPECT_EQ(ShaderLang::FindShaderByName("Diffuse", none, true), nullptr);
    EXPECT_TRUE(none.empty());
}

// Loading a file wakes its shaders one by one: a shader whose dependency was read but has
// not woken yet still finds it, by parsing it there and then.
TEST_F(ShaderObjectTest, ABakedDependencyReadButNotYetAwokenIsFound)
{
    Shader* base = MakeShader("Shader \"Base\" { SubShader { Pass { } } }");
    Shader* user = MakeShader("Shader \"User\" { Dependency \"BaseMapShader\" = \"Base\" SubShader { Pass { } } }");
    Shader* readBase = Make<Shader>();
    ReadObjectBytes(*readBase, WriteObjectBytes(*base));
    Shader* readUser = Make<Shader>();
    ReadObjectBytes(*readUser, WriteObjectBytes(*user));
    readUser->GetDependencies().assign(1, PPtr<Shader>(readBase));
    ASSERT_TRUE(readUser->IsBaked());

    LogCapture log;
    readUser->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_FALSE(log.Contains("not found")) << log.Text();
    EXPECT_STREQ(readBase->GetName(), "Base");
    EXPECT_EQ(ShaderLang::FindShaderByName("Base", readUser->GetDependencies(), true), readBase);
}

TEST_F(ShaderObjectTest, MaterialColoursConvertInLinearSpaceAndQueueFollowsShader)
{
    Shader* shader = MakeShader(kColorShader);
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects.Keep(material);
    EXPECT_EQ(material->GetActualRenderQueue(), 2450);
    material->SetCustomRenderQueue(0);
    EXPECT_EQ(material->GetActualRenderQueue(), 0);

    SetPlayerSettingsColorSpaceFunc(&LinearSpace);
    SetColorSpaceCapabilityFunc(&Capable);
    const int color = PropertyNameToID("_Color");
    material->SetColor(color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(material->GetProperties()->GetVector(color)->x, 0.214f, 0.001f);
    EXPECT_EQ(material->GetProperties()->GetVector(color)->w, 0.5f);
    EXPECT_EQ(material->GetSavedProperties().colors.at(color).r, 0.5f);
    EXPECT_NEAR(material->GetColor(color).r, 0.5f, 0.001f);
    material->SetColorComponent(color, 0, 2.0f);
    EXPECT_NEAR(material->GetProperties()->GetVector(color)->x, 5.278f, 0.001f);
    const int offset = PropertyNameToID("_Offset");
    material->SetColor(offset, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(material->GetProperties()->GetVector(offset)->x, 0.5f);

    material->SetShaderKeywords({"SPOT"});
    EXPECT_TRUE(material->GetShaderKeywordSet().IsEnabled(0));

    // A copy keeps values but not keywords or queue.
    Material* copy = Material::CreateCopy(*material, 0);
    m_Objects.Keep(copy);
    EXPECT_EQ(copy->GetCustomRenderQueue(), -1);
    EXPECT_TRUE(copy->GetShaderKeywords().empty());

    // SetPass merges the material's keywords only for the pass.
    m_Device.Device().ClearCalls();
    GlobalShaderKeywords().Reset();
    EXPECT_NE(material->SetPass(0, 0), nullptr);
    EXPECT_EQ(GlobalShaderKeywords().GetMask(), 0u);
    EXPECT_EQ(m_Device.Device().CountCalls("SetBlendState"), 1);
}

TEST_F(ShaderObjectTest, AKeywordPastTheRegistrysCapacityLeavesNoBit)
{
    Material* material = Material::CreateMaterial(MakeShader(kColorShader), 0);
    m_Objects.Keep(material);
    for (int i = 0; GetShaderKeywordIndex(("FILLER_" + std::to_string(i)).c_str()) < kMaxShaderKeywords - 1; ++i)
    {
    }
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), kMaxShaderKeywords);
    material->SetShaderKeywords({"SPOT", "ONE_TOO_MANY"});
    EXPECT_EQ(material->GetShaderKeywordSet().GetMask(), uint64_t(1) << GetShaderKeywordIndex("SPOT"));
    CleanupShaderKeywords();
}

// A renderer's own material is made once per renderer and takes the source's values, queue and
// keywords into a sheet of its own; emptying the shader afterwards leaves that sheet in place.
TEST_F(ShaderObjectTest, InstancesBelongToTheirRendererAndEmptyingTheShaderKeepsTheSheet)
{
    Shader* shader = MakeShader(kColorShader);
    Material* shared = Material::CreateMaterial(shader, 0);
    m_Objects.Keep(shared);
    shared->SetName("Paint");
    shared->SetShaderKeywords({"SPOT"});
    shared->SetCustomRenderQueue(3000);
    const int cutoff = PropertyNameToID("_Cutoff");
    shared->SetFloat(cutoff, 0.25f);

    Material* first = Material::GetInstantiatedMaterial(shared, 7, false);
    m_Objects.Keep(first);
    ASSERT_NE(first, shared);
    EXPECT_EQ(std::string(first->GetName()), "Paint (Instance)");
    EXPECT_EQ(first->GetOwnerRendererID(), 7);
    EXPECT_EQ(first->GetShaderReference(), shader);
    EXPECT_EQ(first->GetCustomRenderQueue(), 3000);
    EXPECT_EQ(first->GetShaderKeywordSet().GetMask(), shared->GetShaderKeywordSet().GetMask());
    EXPECT_EQ(first->GetFloat(cutoff), 0.25f);
    first->SetFloat(cutoff, 0.75f);
    EXPECT_EQ(shared->GetFloat(cutoff), 0.25f);

    EXPECT_EQ(Material::GetInstantiatedMaterial(first, 7, false), first);
    Material* second = Material::GetInstantiatedMaterial(first, 8, false);
    m_Objects.Keep(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetOwnerRendererID(), 8);
    EXPECT_EQ(second->GetFloat(cutoff), 0.75f);

    const ShaderLang::PropertySheet* sheet = first->GetProperties();
    first->SetShader(nullptr);
    EXPECT_EQ(first->GetShaderReference(), nullptr);
    EXPECT_EQ(first->GetProperties(), sheet);
    EXPECT_EQ(first->GetFloat(cutoff), 0.75f);
}

namespace
{
class RecordedDisplayList : public ThreadSharedObject
{
public:
    RecordedDisplayList(std::vector<int>& released, int id) : m_Released(released), m_ID(id) {}
    ~RecordedDisplayList() override { m_Released.push_back(m_ID); }

private:
    std::vector<int>& m_Released;
    int m_ID;
};
} // namespace

// Cached display lists stay until a property changes; the next pass then releases them record by
// record, the entries' lists before the record's own two.
TEST_F(ShaderObjectTest, CachedDisplayListsGoOnTheFirstPassAfterAChangeEntriesFirst)
{
    Material* material = Material::CreateMaterial(MakeShader(kColorShader), 0);
    m_Objects.Keep(material);
    material->SetPass(0, 0);
    ASSERT_FALSE(material->ArePropertiesChanged());

    std::vector<int> released;
    for (int record = 0; record < 2; ++record)
    {
        MaterialDisplayListRecord lists;
        lists.entries = {{new RecordedDisplayList(released, record * 10 + 1)},
                         {new RecordedDisplayList(released, record * 10 + 2)}};
        lists.displayLists[0] = new RecordedDisplayList(released, record * 10 + 3);
        if (record == 0)
            lists.displayLists[1] = new RecordedDisplayList(released, record * 10 + 4);
        material->AddCachedDisplayLists(std::move(lists));
    }
    material->SetPass(0, 0);
    EXPECT_TRUE(released.empty());

    material->SetFloat(PropertyNameToID("_Cutoff"), 0.25f);
    EXPECT_TRUE(material->ArePropertiesChanged());
    material->SetPass(0, 0);
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3, 4, 11, 12, 13}));
    EXPECT_FALSE(material->ArePropertiesChanged());
}

TEST_F(ShaderObjectTest, MaterialSavedFormIsOrderedByNameTextAndReadsFirstDuplicate)
{
    Shader* shader = MakeShader(kColorShader);
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects.Keep(material);
    // Ids handed out in the other order than the names sort.
    material->SetFloat(PropertyNameToID("_Cutoff"), 0.25f);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*material);
    const std::string text(bytes.begin(), bytes.end());
    const size_t colorPos = text.find("_Color");
    const size_t offsetPos = text.find("_Offset");
    ASSERT_NE(colorPos, std::string::npos);
    ASSERT_NE(offsetPos, std::string::npos);
    EXPECT_LT(colorPos, offsetPos);

    Material* loaded = Make<Material>();
    ReadObjectBytes(*loaded, bytes);
    EXPECT_EQ(loaded->GetSavedProperties().floats.at(PropertyNameToID("_Cutoff")), 0.25f);
    EXPECT_EQ(loaded->GetSavedProperties().colors.size(), material->GetSavedProperties().colors.size());
    loaded->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ(loaded->GetFloat(PropertyNameToID("_Cutoff")), 0.25f);
}

// The shader library serves the texture and drawing code: fixed-function values fall back to
// the global property sheet, and without a built-in clear shader there is no clear pass.
TEST_F(ShaderObjectTest, DrawingHelpersReachTheGlobalSheetAndTheClearShader)
{
    ShaderLang::InitializeShaderLangGlobals();
    const int name = PropertyNameToID("_GlobalOnlyCutoff");
    ShaderLang::GetGlobalProperties()->SetFloat(name, 0.375F);
    EXPECT_FLOAT_EQ(ResolveShaderFloat(ShaderPropertyRef{0.0F, name}, nullptr), 0.375F);

    const GraphicsHooks& hooks = GetGraphicsHooks();
    ASSERT_NE(hooks.clearShaderPassCount, nullptr);
    ASSERT_NE(hooks.applyClearShaderPass, nullptr);
    EXPECT_EQ(hooks.clearShaderPassCount(), -1);
    hooks.applyClearShaderPass(1);
    EXPECT_EQ(m_Device.Device().CountCalls("SetBlendState"), 0) << "no clear shader: nothing applied";
}
