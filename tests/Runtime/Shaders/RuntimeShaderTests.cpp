// Building runtime shaders from text on the recording device: passes, render state,
// programs, UsePass and Fallback resolution, pruning, tags, queues and level of detail.
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderLOD.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderReferences.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace ShaderLang;

// Shaders by name, built on demand from their texts (so cycles go through the guard).
class ShaderTestLibrary
{
public:
    // The lookup keeps a raw pointer to this object, so the library must stay at one address while
    // registered. The destructor clears the hook before the built shaders go.
    ShaderTestLibrary() { SetShaderByNameLookup(&Lookup, this); }
    ~ShaderTestLibrary() { SetShaderByNameLookup(nullptr, nullptr); }

    void AddText(const std::string& name, const std::string& text) { m_Texts[name] = text; }

    // Returns null if the text does not build. PostLoad runs on success because it chooses the
    // active subshader, which tests read. The parsed tree is freed on return.
    std::unique_ptr<RuntimeShader> Build(const std::string& text, ShaderErrors& errors)
    {
        std::unique_ptr<ParserShader> parsed;
        auto shader = ParseAndBuildShader(text.data(), text.size(), 0, errors, parsed);
        if (shader)
            shader->PostLoad();
        return shader;
    }

private:
    // Returns a pointer the library still owns, or null for an unknown name or a failed build.
    // Failures are not cached, so such a text is built again on the next request, and its errors
    // are dropped here.
    static RuntimeShader* Lookup(const char* name, void* userData)
    {
        auto* self = static_cast<ShaderTestLibrary*>(userData);
        auto built = self->m_Built.find(name);
        if (built != self->m_Built.end())
            return built->second.get();
        auto text = self->m_Texts.find(name);
        if (text == self->m_Texts.end())
            return nullptr;
        ShaderErrors errors;
        // Building may call back into this function for a UsePass or Fallback. The result is
        // stored only afterwards, so a shader in progress is not yet in m_Built.
        auto shader = self->Build(text->second, errors);
        // Taken before the move, which leaves the unique pointer empty.
        RuntimeShader* raw = shader.get();
        if (shader)
            self->m_Built[name] = std::move(shader);
        return raw;
    }

    std::map<std::string, std::string> m_Texts;
    std::map<std::string, std::unique_ptr<RuntimeShader>> m_Built;
};

// Members are destroyed in reverse order, so the library and its shaders go before the recording
// device and the globals they were built with.
class RuntimeShaderTest : public ::testing::Test
{
protected:
    ShaderGlobalsScope globals;
    ScopedRecordingGfxDevice device;
    ShaderTestLibrary library;
    ShaderErrors errors;
};

namespace
{
// One pass text shared by two tests. The keyword variant comes first and the plain one second,
// which fixes the subprogram indices checked later.
const char* kProgramPass = R"(
  Pass {
    Name "Base"
    Tags { "LightMode" = "ForwardBase" }
    Cull [_CullMode]
    Blend SrcAlpha OneMinusSrcAlpha
    Program "vp" {
      SubProgram { Keywords { "FOG_ON" } "!!GLES fog" }
      SubProgram { "!!GLES plain" }
    }
    Program "fp" { SubProgram { "!!GLES fragment" } }
  }
)";
} // namespace

// Follows one shader from text to device calls: parsed properties become default values, tags
// become queue and light mode, and the pass then sends its state when applied.
TEST_F(RuntimeShaderTest, ParsedShaderBuildsPassesStateAndPrograms)
{
    const std::string text = std::string("Shader \"Test/Lit\" {\n"
                                          "  Properties { _Color (\"Color\", Color) = (1,0.5,0.25,1)\n"
                                          "               _MainTex (\"Tex\", 2D) = \"white\" {}\n"
                                          "               _CullMode (\"Cull\", Float) = 1 }\n"
                                          "  SubShader { Tags { \"Queue\" = \"Transparent+1\" }") +
                             kProgramPass + "  }\n}\n";
    auto shader = library.Build(text, errors);
    ASSERT_TRUE(shader) << (errors.Empty() ? "" : errors.begin()->message);
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    // The queue is the named base plus the offset, 3000 + 1.
    EXPECT_EQ(shader->m_Queue, 3001);
    const SubShader& sub = shader->GetSubShader(0);
    ASSERT_EQ(sub.GetValidPassCount(), 1);
    Pass& pass = *sub.GetPass(0);
    // Pass names are stored in upper case, so a UsePass reference has to be written that way.
    EXPECT_EQ(pass.m_Name, "BASE");
    // The light mode sits in the upper 16 bits of the combined field, so it has to be shifted down
    // before comparing.
    EXPECT_EQ(pass.m_LightModeAndOptions >> 16, int(kLightModeForwardBase));
    EXPECT_EQ(sub.m_RenderPathMask, 1 << kRenderPathForward);

    // Defaults went into the sheet, with the texture's companions.
    const PropertySheet& defaults = *shader->GetDefaultProperties();
    EXPECT_EQ(*defaults.GetVector(PropertyNameToID("_Color")), Vector4f(1, 0.5f, 0.25f, 1));
    EXPECT_TRUE(defaults.IsColorProperty(PropertyNameToID("_Color")));
    EXPECT_NE(defaults.FindTexEnv(PropertyNameToID("_MainTex")), nullptr);
    // The default is kept as the id of the name "white", not as a texture, and is resolved when
    // the property is looked up.
    EXPECT_EQ(defaults.FindTexEnv(PropertyNameToID("_MainTex"))->GetDefaultTextureName(), PropertyNameToID("white"));

    // The vertex program has two variants picked by keywords.
    Program* vertex = pass.m_State.programs[1];
    ASSERT_NE(vertex, nullptr);
    ASSERT_EQ(vertex->GetSubProgramCount(), 2);
    ShaderKeywordSet none;
    ShaderKeywordSet fog;
    fog.Enable(GetShaderKeywordIndex("FOG_ON"));
    // With no keyword enabled, the variant that needs FOG_ON does not match and the plain one at
    // index 1 is used.
    EXPECT_EQ(vertex->GetMatchingSubProgram(none), vertex->GetSubProgram(1));
    EXPECT_EQ(vertex->GetMatchingSubProgram(fog), vertex->GetSubProgram(0));
    EXPECT_NE(pass.m_State.programs[2], nullptr);

    // Render state: the cull mode comes from the shader's own property, blend is literal.
    ASSERT_FALSE(pass.m_State.deviceStates.empty());
    const DeviceStateCacheEntry& states = pass.m_State.deviceStates.front();
    EXPECT_EQ(states.blend->sourceState.srcBlend, 5);
    EXPECT_EQ(states.blend->sourceState.dstBlend, 10);
    EXPECT_EQ(pass.m_State.cull.propertyId, PropertyNameToID("_CullMode"));
    // _CullMode is declared in this shader's Properties block, so the state does not count as
    // depending on the material. Undeclared names do, as the next test shows.
    EXPECT_FALSE(pass.m_State.readsMaterialProperties);

    // Applying the pass reaches the device.
    device.Device().ClearCalls();
    PropertySheet* sheet = shader->CreatePropertySheet();
    pass.ApplyPass(0, sheet, nullptr);
    EXPECT_EQ(device.Device().CountCalls("SetBlendState"), 1);
    EXPECT_EQ(device.Device().CountCalls("SetRasterState"), 1);
    sheet->Release();
}

// Neither name is declared by the shader, so the state depends on values found at draw time.
// Resolved states are cached per set of values, and the cache must not grow without limit.
TEST_F(RuntimeShaderTest, PropertyDrivenStateResolvesPerDrawAndTheCacheStaysBounded)
{
    const std::string text = "Shader \"Test/Cull\" { SubShader { Pass { Cull [_GlobalCull] ColorMask [_Mask] } } }";
    auto shader = library.Build(text, errors);
    ASSERT_TRUE(shader);
    Pass& pass = *shader->GetSubShader(0).GetPass(0);
    EXPECT_TRUE(pass.m_State.readsMaterialProperties);
    EXPECT_EQ(shader->m_PropertyIds.size(), 2u);

    PropertySheet* sheet = shader->CreatePropertySheet();
    const int cull = PropertyNameToID("_GlobalCull");
    const int mask = PropertyNameToID("_Mask");
    struct Case
    {
        float cullValue, maskValue;
        int expectedCull;
        uint32_t expectedMask;
    };
    // Values are clamped to the valid range. A cull value of 7.9 becomes 2 and -3 becomes 0; a
    // mask of 31 becomes 15. The mask of -1 becomes 0, where plain bit masking would have given
    // 15.
    const Case cases[] = {{7.9f, 31, 2, 15}, {-3, 3, 0, 3}, {1, -1, 1, 0}};
    for (const Case& c : cases)
    {
        // The values go into the global sheet; the shader's sheet has none of its own, so the
        // lookup falls through to them.
        GetGlobalProperties()->SetFloat(cull, c.cullValue);
        GetGlobalProperties()->SetFloat(mask, c.maskValue);
        pass.ApplyPass(0, sheet, nullptr);
        // Computes the same key as the pass from the current values. Checking it against the entry
        // first ensures that the states read below belong to this case.
        const int32_t key = int32_t(ComputeFloatPropertiesHash(pass.m_State.materialPropertyIds, sheet));
        const DeviceStateCacheEntry* entry = pass.m_State.FindDeviceStates(key);
        ASSERT_EQ(entry->key, key);
        EXPECT_EQ(entry->raster->sourceState.cullMode, c.expectedCull) << c.cullValue;
        EXPECT_EQ(entry->blend->sourceState.renderTargetWriteMask, c.expectedMask) << c.maskValue;
    }
    for (int i = 0; i < 500; ++i)
    {
        // Steps the mask in quarters, for example 1 + 0.25 = 1.25 at i = 17. Some values recur,
        // which leaves 91 distinct ones to put pressure on the cache.
        GetGlobalProperties()->SetFloat(mask, float(i % 16) + 0.25f * float(i / 16));
        pass.ApplyPass(0, sheet, nullptr);
    }
    EXPECT_LE(pass.m_State.deviceStates.size(), size_t(kMaxDeviceStateCacheEntries));
    // The entry with key 0 must stay in front however many others are added or dropped.
    EXPECT_EQ(pass.m_State.deviceStates.front().key, 0);
    sheet->Release();
}

// An unresolved UsePass costs the shader its subshader, while an unresolved Fallback is just
// logged and the shader still builds with what it has.
TEST_F(RuntimeShaderTest, UsePassAndFallbackResolveOrReportNotFound)
{
    library.AddText("Base", std::string("Shader \"Base\" { SubShader {") + kProgramPass +
                                " Pass { Name \"Base\" } Pass { Name \"Other\" } } }");
    // A cycle: A falls back to B, B to A.
    library.AddText("A", "Shader \"A\" { SubShader { UsePass \"B/X\" } Fallback \"B\" }");
    library.AddText("B", "Shader \"B\" { SubShader { Pass { Name \"X\" } } Fallback \"A\" }");

    auto user = library.Build("Shader \"User\" { SubShader { UsePass \"Base/BASE\" } }", errors);
    ASSERT_TRUE(user);
    // Base has two passes with this name, one from the shared text and one empty, and UsePass
    // brings in both. "Other" is left out.
    ASSERT_EQ(user->GetSubShader(0).GetValidPassCount(), 2);
    // The pass is shared, not copied: one reference belongs to Base and one to this shader.
    EXPECT_EQ(user->GetSubShader(0).GetPass(0)->GetRefCount(), 2);

    // A null error means that just the build result is checked, not a message.
    struct Case
    {
        const char* text;
        bool built;
        const char* error;
    };
    // "base" fails because the match is case-sensitive against upper-case names. "/BASE" has a
    // slash but an empty shader name, so it gives the same message as no slash. U5 names itself,
    // which cannot be looked up, and its ordinary pass X does not save the subshader.
    const Case cases[] = {
        {"Shader \"U1\" { SubShader { UsePass \"Base/base\" } }", false, nullptr},
        {"Shader \"U2\" { SubShader { UsePass \"Missing/BASE\" } }", false, nullptr},
        {"Shader \"U3\" { SubShader { UsePass \"NoSlash\" } }", false,
         "UsePass: unable to separate shader/passname part in 'NoSlash'"},
        {"Shader \"U4\" { SubShader { UsePass \"/BASE\" } }", false,
         "UsePass: unable to separate shader/passname part in '/BASE'"},
        {"Shader \"U5\" { SubShader { UsePass \"U5/X\" Pass { Name \"X\" } } }", false, nullptr},
    };
    for (const Case& c : cases)
    {
        ShaderErrors caseErrors;
        auto shader = library.Build(c.text, caseErrors);
        EXPECT_EQ(bool(shader), c.built) << c.text;
        if (c.error != nullptr)
        {
            bool seen = false;
            for (const auto& e : caseErrors)
                seen = seen || e.message == c.error;
            EXPECT_TRUE(seen) << c.text;
        }
    }

    // Capturing starts before B is first built. B is cached after that, so its message would not
    // be logged again.
    LogCapture log;
    ShaderErrors cycleErrors;
    auto a = library.Build("Shader \"A\" { SubShader { Pass { } } Fallback \"B\" }", cycleErrors);
    ASSERT_TRUE(a);
    // B was built from its text; its fallback to A (in progress) is "not found".
    EXPECT_TRUE(log.Contains("Shader 'B': fallback shader 'A' not found"));
    // One subshader is A's own and the other was taken over from B.
    EXPECT_EQ(a->GetSubShaderCount(), 2);

    ShaderErrors missingErrors;
    auto lonely = library.Build("Shader \"L\" { SubShader { Pass { } } Fallback \"Nowhere\" }", missingErrors);
    ASSERT_TRUE(lonely);
    // The missing fallback adds nothing, so just the shader's own subshader is left.
    EXPECT_EQ(lonely->GetSubShaderCount(), 1);
    EXPECT_TRUE(log.Contains("fallback shader 'Nowhere' not found"));

    ShaderErrors selfErrors;
    auto self = library.Build("Shader \"S\" { SubShader { Pass { } } Fallback \"S\" }", selfErrors);
    ASSERT_TRUE(self);
    // A fallback to the shader's own name is cleared instead of being looked up.
    EXPECT_TRUE(self->m_FallbackName.empty());
}

// Both texts fail in the same way, because the UsePass target does not exist. Fallback Off makes
// the failure silent, so a null shader does not imply that there is an error to show.
TEST_F(RuntimeShaderTest, NoRunnableSubShaderWarnsUnlessFallbackIsOff)
{
    ShaderErrors withWarning;
    EXPECT_FALSE(library.Build("Shader \"N\" { SubShader { UsePass \"X/Y\" } }", withWarning));
    bool warned = false;
    for (const auto& e : withWarning)
        warned = warned || e.message == "No subshaders can run on this graphics card";
    EXPECT_TRUE(warned);
    ShaderErrors quiet;
    EXPECT_FALSE(library.Build("Shader \"N\" { SubShader { UsePass \"X/Y\" } Fallback Off }", quiet));
    EXPECT_TRUE(quiet.Empty());
}

TEST_F(RuntimeShaderTest, LevelOfDetailAndRenderPathsChooseSubShaders)
{
    // Set before building, because Build ends with PostLoad, which applies the limit. With 200,
    // the LOD 300 subshader is passed over and index 1 is chosen.
    SetGlobalMaximumShaderLOD(200);
    auto shader = library.Build("Shader \"L\" { SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } } }",
                                errors);
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->m_ActiveSubShaderIndex, 1);
    SetGlobalMaximumShaderLOD(50);
    // The new limit takes effect when PostLoad runs again. At 50 no subshader qualifies: the
    // active index falls back to 0, but no render path gets a subshader.
    shader->PostLoad();
    EXPECT_EQ(shader->m_ActiveSubShaderIndex, 0);
    for (int path = 0; path < kRenderPathCount; ++path)
        EXPECT_EQ(shader->m_PathSubShaderIndex[path], -1);
    // The limit is global, so it is raised to the largest int again before the shaders below are
    // built.
    SetGlobalMaximumShaderLOD(2147483647);

    // The lower-case "forwardbase" also checks that light mode names ignore case.
    auto forwardFirst = library.Build("Shader \"F\" { SubShader { Pass { Tags { \"LightMode\" = \"forwardbase\" } } }"
                                      " SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } } }",
                                      errors);
    ASSERT_TRUE(forwardFirst);
    EXPECT_EQ(forwardFirst->m_PathSubShaderIndex[kRenderPathForward], 0);
    auto vertexFirst = library.Build("Shader \"V\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } }"
                                     " SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }",
                                     errors);
    ASSERT_TRUE(vertexFirst);
    // A ForwardBase subshader exists at index 1 but is not chosen, because the vertex-lit one
    // comes first. The order of subshaders matters, not just their presence.
    EXPECT_EQ(vertexFirst->m_PathSubShaderIndex[kRenderPathForward], -1);

    auto always = library.Build("Shader \"A\" { SubShader { Pass { } Pass { } } }", errors);
    ASSERT_TRUE(always);
    // Passes without a light mode give the mask 1 + 4, so the paths with bits 0 and 2 can use
    // them.
    EXPECT_EQ(always->GetSubShader(0).m_RenderPathMask, 5);
}

// A queue is a known name, in any case, with an optional offset: Geometry-100 is 2000 - 100. The
// offset may follow a space without a sign, as in "Overlay 10". Trailing letters and a bare number
// are rejected.
TEST(ShaderQueues, QueueNamesParseLikeTheirOffsets)
{
    struct Case
    {
        const char* text;
        bool ok;
        int queue;
    };
    const Case cases[] = {
        {"Transparent+1", true, 3001}, {"Geometry-100", true, 1900}, {"geometry", true, 2000},
        {"Overlay 10", true, 4010},    {"Geometryx", false, 0},      {"2000", false, 0},
        {"AlphaTest", true, 2450},
    };
    for (const Case& c : cases)
    {
        int queue = 0;
        EXPECT_EQ(ParseQueueName(c.text, queue), c.ok) << c.text;
        // The number is compared for accepted names only, since a rejected one has no queue to
        // check.
        if (c.ok)
        {
            EXPECT_EQ(queue, c.queue) << c.text;
        }
    }
}

TEST(ShaderCombiners, CombinerWordsDecodeBothForms)
{
    // Plain form: texture (1) modulate (operation 3) previous (0), scale 1.
    const DecodedCombiner plain = DecodeCombinerWord(0x01010300u | (2u << 18), false);
    EXPECT_EQ(plain.source0, 1);
    EXPECT_EQ(plain.operand0, 2);
    EXPECT_EQ(plain.source1, 0);
    EXPECT_EQ(plain.operation, 3);
    EXPECT_EQ(plain.scale, 1);
    EXPECT_EQ(plain.source2, 0);
    EXPECT_EQ(plain.operand2, 0);
    // Three-operand form: bit 15 with operation code 2, third source 2, mode bits 1.
    const uint32_t lerp = 0x02000000u | 0x8000u | (2u << 13) | (1u << 11) | (2u << 8);
    EXPECT_EQ(DecodeCombinerWord(lerp, true).operation, 10);
    // The same word decodes to 10 or 5 depending on the second argument alone, so callers must
    // pass the flag that suits the device.
    EXPECT_EQ(DecodeCombinerWord(lerp, false).operation, 5);
    EXPECT_EQ(DecodeCombinerWord(lerp, true).source2, 2);
    EXPECT_EQ(DecodeCombinerWord(lerp, true).operand2, 3);
    // Setting bit 13 as well turns the third-source field from 2 into 3, and the operation changes
    // from 10 to 9.
    EXPECT_EQ(DecodeCombinerWord(lerp | (1u << 13), true).operation, 9);
    EXPECT_EQ(DecodeCombinerWord(lerp, true).scale, 2);
}
