// The ShaderLang grammar and its actions: the parsed shader tree, state inheritance through
// scopes, render-state values, texture stages, properties and compiled programs.
#include "Runtime/Shaders/ShaderLang/ParserProgram.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Shaders/ShaderLang/ShaderTextFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace ShaderLang;
using ShaderLangTest::DescribeErrors;
using ShaderLangTest::Parse;
using ShaderLangTest::ParseOutcome;
using ShaderLangTest::TagID;

// Feeds shader texts to the parser and inspects the resulting tree and error list. The fixture
// wraps a subshader body or a list of pass commands in the smallest valid shader, so that a test
// states just the part it is about; tests of the whole grammar call Parse directly. State is
// followed from outer scopes into passes, then come render-state values, texture stages,
// properties and compiled programs, and last the texts that must fail. Numeric expectations are
// the stored values that code reading the tree receives.
class ShaderLangParserTest : public ::testing::Test
{
protected:
    // Parses a shader whose only subshader holds the given passes; expects success.
    ParseOutcome ParseSubShader(const std::string& subShaderBody, int api = ShaderLangTest::kApiGLES)
    {
        ParseOutcome outcome = Parse("Shader \"T\" { SubShader { " + subShaderBody + " } }", api);
        // ASSERT cannot be used in a function that returns a value, so a failed parse is reported
        // here and the outcome still goes back with a null shader. Callers that loop over cases
        // test for that.
        EXPECT_NE(nullptr, outcome.shader) << DescribeErrors(outcome.errors);
        return outcome;
    }
    // Needs a non-null shader. The at() calls throw on a missing subshader or pass instead of
    // reading past the end, and the returned reference is valid only while the outcome lives.
    static const ParserPass& NormalPass(const ParseOutcome& outcome, size_t subShader = 0, size_t pass = 0)
    {
        const ParserBasePass& base = *outcome.shader->subShaders.at(subShader)->passes.at(pass);
        EXPECT_EQ(ParserPassKind::Normal, base.kind);
        // The downcast is valid only for the Normal kind, which is why the kind is checked first.
        return static_cast<const ParserPass&>(base);
    }
    // The render state of the only pass of "Pass { <commands> }".
    ParsedRenderState PassWith(const std::string& commands)
    {
        ParseOutcome outcome = ParseSubShader("Pass { " + commands + " }");
        // A default state lets the caller's expectations run and fail normally instead of
        // dereferencing a null shader.
        if (!outcome.shader)
            return ParsedRenderState();
        // Returned by value, because the outcome that owns the pass is destroyed when this
        // function ends.
        return NormalPass(outcome);
    }

    // gtest builds a new fixture for each test, so these registries last for one test only.
    ShaderLangTest::ScopedNameRegistries m_Registries;
};

// A StateValue is either a literal, with propertyId -1, or a reference to a material property,
// whose literal part is then expected to be 0. Checking both halves catches a property id left
// behind by an earlier command. The comparison is exact, so pass 0.3f rather than 0.3.
void ExpectValue(const StateValue& value, float literal, int propertyId, const char* what)
{
    EXPECT_EQ(literal, value.value) << what;
    EXPECT_EQ(propertyId, value.propertyId) << what;
}

TEST_F(ShaderLangParserTest, BuildsTheShaderTree)
{
    const ParseOutcome outcome = Parse(R"(
Shader "Custom/Tree" {
  Properties { _Color ("Tint", Color) = (1, 0.5, 0.25, 1) }
  SubShader {
    Tags { "Queue" = "Geometry" }
    LOD 150
    Pass { Name "first" }
    UsePass "Other/Shader/SHADOWCASTER"
    GrabPass { "_Grabbed" Name "grab" Tags { "LightMode" = "Always" } }
  }
  SubShader { Pass { } }
  Dependency "BaseMap" = "Hidden/Base"
  CustomEditor "MyEditor"
  Fallback "Diffuse", 1
})");
    ASSERT_NE(nullptr, outcome.shader) << DescribeErrors(outcome.errors);
    EXPECT_TRUE(outcome.errors.Empty()) << DescribeErrors(outcome.errors);
    const ParserShader& shader = *outcome.shader;
    EXPECT_EQ("Custom/Tree", shader.name);
    // The name is also readable through a global function after the parse has finished.
    EXPECT_EQ("Custom/Tree", GetCurrentShaderName());
    EXPECT_EQ("MyEditor", shader.customEditor);
    EXPECT_EQ("Diffuse", shader.fallback);
    EXPECT_FALSE(shader.fallbackOff);
    ASSERT_EQ(1u, shader.dependencies.size());
    EXPECT_EQ("BaseMap", shader.dependencies[0].first);
    EXPECT_EQ("Hidden/Base", shader.dependencies[0].second);
    ASSERT_EQ(1u, shader.properties.size());
    ASSERT_EQ(2u, shader.subShaders.size());

    const ParserSubShader& first = *shader.subShaders[0];
    EXPECT_EQ(150, first.lod);
    // Tag names and values match regardless of case: the text says "Queue" and "Geometry", while
    // the lookup here uses other spellings.
    EXPECT_EQ((ParserTagMap{{TagID("QUEUE"), TagID("geometry")}}), first.tags);
    ASSERT_EQ(3u, first.passes.size());
    // Names given to passes are stored in upper case, but the path of a UsePass is kept as written
    // and sits in the same name field.
    EXPECT_EQ("FIRST", first.passes[0]->name);
    // The subshader's LOD is carried into the pass as part of the inherited state.
    EXPECT_EQ(150, NormalPass(outcome).lod);
    ASSERT_EQ(ParserPassKind::Use, first.passes[1]->kind);
    EXPECT_EQ("Other/Shader/SHADOWCASTER", first.passes[1]->name);
    ASSERT_EQ(ParserPassKind::Grab, first.passes[2]->kind);
    const auto& grab = static_cast<const ParserGrabPass&>(*first.passes[2]);
    EXPECT_EQ("GRAB", grab.name);
    EXPECT_EQ("_Grabbed", grab.textureName);
    EXPECT_EQ((ParserTagMap{{TagID("LightMode"), TagID("Always")}}), grab.tags);
    // LOD 150 belongs to the first subshader and does not leak into the next, which has the
    // default 0.
    EXPECT_EQ(0, shader.subShaders[1]->lod);
}

TEST_F(ShaderLangParserTest, FallbackOffKeepsTheNameAndEmptyBodyParses)
{
    const ParseOutcome outcome = Parse("Shader \"Empty\" { Fallback \"A\" Fallback Off }");
    ASSERT_NE(nullptr, outcome.shader);
    EXPECT_TRUE(outcome.shader->subShaders.empty());
    // Fallback Off sets a flag and leaves the earlier name in place, so code that reads the name
    // must look at the flag too.
    EXPECT_EQ("A", outcome.shader->fallback);
    EXPECT_TRUE(outcome.shader->fallbackOff);
}

TEST_F(ShaderLangParserTest, StateFlowsFromCategoriesAndSubShadersIntoPasses)
{
    const ParseOutcome outcome = Parse(R"(
Shader "Scopes" {
  Category {
    ZWrite Off
    SubShader {
      Name "base"
      Pass { }
      Pass { ZWrite On Name "own" }
      Cull Front
      Pass { }
    }
  }
  SubShader { Pass { } }
})");
    ASSERT_NE(nullptr, outcome.shader) << DescribeErrors(outcome.errors);
    const ParserPass& first = NormalPass(outcome, 0, 0);
    const ParserPass& second = NormalPass(outcome, 0, 1);
    const ParserPass& third = NormalPass(outcome, 0, 2);
    // The pass has no ZWrite of its own, so the 0 comes from the category two scopes out.
    ExpectValue(first.zWrite, 0, -1, "category zwrite");
    EXPECT_EQ("BASE", first.name);
    ExpectValue(second.zWrite, 1, -1, "pass zwrite");
    EXPECT_EQ("OWN", second.name);
    // A pass takes the state as it stands when the pass is reached. Cull Front comes after the
    // first two passes, so the first keeps 2 and only the third sees 1.
    ExpectValue(first.cull, 2, -1, "cull before the command");
    ExpectValue(third.cull, 1, -1, "cull after the command");
    // The ZWrite On inside the second pass ended with that pass; the third is back to the
    // category's 0.
    ExpectValue(third.zWrite, 0, -1, "zwrite of the last pass");
    // Closing the category restores the state from before it, so this pass has the default of 1.
    ExpectValue(NormalPass(outcome, 1, 0).zWrite, 1, -1, "outside the category");
}

TEST_F(ShaderLangParserTest, TagsOfOuterScopesKeepTheirValue)
{
    const ParseOutcome outcome = ParseSubShader(R"(
      Tags { "RenderType" = "Opaque" "Queue" = "Geometry" "Queue" = "Overlay" }
      Tags { "RenderType" = "Transparent" }
      Pass { Tags { "RenderType" = "Cutout" "LightMode" = "ForwardBase" } })");
    // Two rules meet here. Inside one Tags block the last duplicate wins, so Queue becomes
    // Overlay. Across blocks the first value stays, so neither the second block's Transparent nor
    // the pass's Cutout replaces Opaque.
    const ParserTagMap expectedSubShader = {{TagID("RenderType"), TagID("Opaque")}, {TagID("Queue"), TagID("Overlay")}};
    EXPECT_EQ(expectedSubShader, outcome.shader->subShaders[0]->tags);
    ParserTagMap expectedPass = expectedSubShader;
    // LightMode is the only tag the pass adds, since its RenderType was already taken.
    expectedPass[TagID("LightMode")] = TagID("ForwardBase");
    EXPECT_EQ(expectedPass, NormalPass(outcome).tags);
}

TEST_F(ShaderLangParserTest, RenderStateCommands)
{
    const int cut = PropertyNameToID("_Cut");
    const int mask = PropertyNameToID("_Mask");
    const int cullProperty = PropertyNameToID("_CullMode");

    // Blend Off has no flag of its own; it is stored as the factor pair 1 and 0, which keeps the
    // source and drops the destination.
    ParsedRenderState pass = PassWith("Blend Off");
    ExpectValue(pass.srcBlend, 1, -1, "blend off src");
    ExpectValue(pass.dstBlend, 0, -1, "blend off dst");
    ExpectValue(pass.srcBlendAlpha, 1, -1, "blend off src alpha");
    ExpectValue(pass.dstBlendAlpha, 0, -1, "blend off dst alpha");

    pass = PassWith("Blend SrcAlpha OneMinusSrcAlpha");
    ExpectValue(pass.srcBlend, 5, -1, "blend src");
    ExpectValue(pass.dstBlend, 10, -1, "blend dst");
    // With a single pair the alpha factors repeat the colour factors; only a second pair after a
    // comma separates them.
    ExpectValue(pass.srcBlendAlpha, 5, -1, "one pair src alpha");
    ExpectValue(pass.dstBlendAlpha, 10, -1, "one pair dst alpha");

    pass = PassWith("Blend One Zero, [_Mask] DstColor BlendOp Max, Sub");
    // A factor may come from a property while its partner is a literal, so each of the four is
    // resolved on its own.
    ExpectValue(pass.srcBlendAlpha, 0, mask, "second pair src");
    ExpectValue(pass.dstBlendAlpha, 2, -1, "second pair dst");
    ExpectValue(pass.blendOp, 4, -1, "blend op");
    ExpectValue(pass.blendOpAlpha, 1, -1, "blend op alpha");

    pass = PassWith("BlendOp RevSub ZTest Greater AlphaTest GEqual 0.5 Cull Off ColorMask Off");
    // As with blend factors, one operation serves both colour and alpha.
    ExpectValue(pass.blendOpAlpha, 2, -1, "single blend op");
    ExpectValue(pass.zTest, 5, -1, "ztest");
    ExpectValue(pass.alphaTestFunc, 7, -1, "alpha test func");
    ExpectValue(pass.alphaTestRef, 0.5f, -1, "alpha test ref");
    ExpectValue(pass.cull, 0, -1, "cull off");
    ExpectValue(pass.colorMask, 0, -1, "colormask off");

    pass = PassWith("ZTest Off AlphaTest On [_Cut] Cull [_CullMode] ColorMask [_Mask]");
    ExpectValue(pass.zTest, 0, -1, "ztest off");
    // On is stored as an ordinary comparison: AlphaTest On gives 4 here and ZTest On gives the
    // same 4 below, while Off gives 0.
    ExpectValue(pass.alphaTestFunc, 4, -1, "alpha test on");
    ExpectValue(pass.alphaTestRef, 0, cut, "alpha test property");
    ExpectValue(pass.cull, 0, cullProperty, "cull property");
    ExpectValue(pass.colorMask, 0, mask, "colormask property");

    pass = PassWith("AlphaTest Less 0.25 AlphaTest Off ZTest On ColorMask GA Cull Front");
    ExpectValue(pass.alphaTestFunc, 0, -1, "alpha test off");
    // The second AlphaTest command replaces the function but leaves the reference alone, so 0.25
    // survives although the test is off.
    ExpectValue(pass.alphaTestRef, 0.25f, -1, "alpha test off keeps ref");
    ExpectValue(pass.zTest, 4, -1, "ztest on");
    // The mask has one bit per letter, so two letters give two bits: 5 = 4 + 1.
    ExpectValue(pass.colorMask, 5, -1, "colormask GA");
    ExpectValue(pass.cull, 1, -1, "cull front");

    pass = PassWith("Offset -1, [_Cut] ZWrite [_Mask] AlphaToMask On Lighting On SeparateSpecular On "
                    "ColorMaterial AmbientAndDiffuse GpuProgramID 42 Color (1, 0.5, 0)");
    ExpectValue(pass.offsetFactor, -1, -1, "offset factor");
    // The two Offset operands are independent, here a literal factor with units taken from a
    // property.
    ExpectValue(pass.offsetUnits, 0, cut, "offset units");
    ExpectValue(pass.zWrite, 0, mask, "zwrite property");
    ExpectValue(pass.alphaToMask, 1, -1, "alpha to mask");
    EXPECT_EQ(1, pass.lighting);
    EXPECT_EQ(1, pass.separateSpecular);
    EXPECT_EQ(2, pass.colorMaterial);
    EXPECT_EQ(42, pass.programId);
    ExpectValue(pass.color.y, 0.5f, -1, "color y");
    ExpectValue(pass.color.w, 1, -1, "three-number colour has alpha 1");
    // A colour can also be bound as a whole through vectorPropertyId; -1 means its four components
    // are used instead.
    EXPECT_EQ(-1, pass.color.vectorPropertyId);

    pass = PassWith("Color [_Tint]");
    EXPECT_EQ(PropertyNameToID("_Tint"), pass.color.vectorPropertyId);
    // With a whole-colour property the components hold literal 0 and no property ids, so
    // vectorPropertyId has to be looked at first.
    ExpectValue(pass.color.w, 0, -1, "property colour components");
}

TEST_F(ShaderLangParserTest, MaterialFogAndStencilBlocksChangeOnlyWhatTheyName)
{
    ParsedRenderState pass =
        PassWith("Material { Ambient (0.1, 0.2, 0.3, 0.4) Shininess 0.7 } Material { Diffuse (1, 1, 1) }");
    // The second Material block does not reset the first one: ambient and shininess survive, and
    // only diffuse changes.
    ExpectValue(pass.ambient.z, 0.3f, -1, "ambient kept");
    ExpectValue(pass.shininess, 0.7f, -1, "shininess kept");
    ExpectValue(pass.diffuse.w, 1, -1, "diffuse");
    ExpectValue(pass.specular.w, 1, -1, "specular default");

    pass = PassWith("Fog { Mode Off }");
    EXPECT_EQ(0, pass.fogMode);
    // Fog values the block does not name point at built-in properties rather than at literals, so
    // they follow the scene's fog settings. This holds even when the mode is Off.
    ExpectValue(pass.fogStart, 0, PropertyNameToID("zozez_FogStart"), "fog start source");
    ExpectValue(pass.fogDensity, 0, PropertyNameToID("zozez_FogDensity"), "fog density source");
    EXPECT_EQ(PropertyNameToID("zozez_FogColor"), pass.fogColor.vectorPropertyId);

    pass = PassWith("Fog { Color (1, 0, 0, 1) Density 0.5 Range 2, [_Far] }");
    // A mode of -1 means the block named none, which is different from the 0 of Mode Off.
    EXPECT_EQ(-1, pass.fogMode);
    // Writing a literal colour clears the built-in property id; otherwise the property would still
    // be taken as the source.
    EXPECT_EQ(-1, pass.fogColor.vectorPropertyId);
    ExpectValue(pass.fogDensity, 0.5f, -1, "fog density");
    ExpectValue(pass.fogStart, 2, -1, "fog start");
    ExpectValue(pass.fogEnd, 0, PropertyNameToID("_Far"), "fog end");

    pass = PassWith("Stencil { Ref 3 ReadMask [_RM] Comp Equal Pass Replace ZFailFront IncrWrap CompBack Never "
                    "FailBack DecrSat }");
    ExpectValue(pass.stencilRef, 3, -1, "stencil ref");
    ExpectValue(pass.stencilReadMask, 0, PropertyNameToID("_RM"), "read mask");
    ExpectValue(pass.stencilWriteMask, 255, -1, "write mask default");
    // Unsuffixed commands go to stencilOps, while the Front and Back forms have sets of their own.
    // Equal is therefore 3 here, yet the front comparison below still has its default 8.
    ExpectValue(pass.stencilOps.comp, 3, -1, "comp");
    ExpectValue(pass.stencilOps.pass, 2, -1, "pass op");
    ExpectValue(pass.stencilOps.fail, 0, -1, "fail op default");
    ExpectValue(pass.stencilOpsFront.zFail, 6, -1, "front zfail");
    ExpectValue(pass.stencilOpsFront.comp, 8, -1, "front comp default");
    ExpectValue(pass.stencilOpsBack.comp, 1, -1, "back comp");
    ExpectValue(pass.stencilOpsBack.fail, 4, -1, "back fail");
}

TEST_F(ShaderLangParserTest, BindChannelsMergesValidBindingsAndReportsInvalidOnes)
{
    const ParseOutcome outcome = ParseSubShader(R"(
      BindChannels { Bind "Vertex", vertex }
      Pass { BindChannels { Bind "tangent", texcoord2 Bind "tangent", normal Bind "normal", attr15 } })");
    const ParserPass& pass = NormalPass(outcome);
    // The subshader's vertex binding reaches the pass, whose own BindChannels block adds to it
    // rather than replacing it.
    EXPECT_EQ(0, pass.channels.sources[1]);
    EXPECT_EQ(5, pass.channels.sources[7]);
    // Generic attributes follow the named inputs from 13 on, so attr15 is 13 + 15 = 28.
    EXPECT_EQ(1, pass.channels.sources[28]);
    // The refused tangent to normal binding leaves input 3 unbound, and the bindings on either
    // side of it are still recorded.
    EXPECT_EQ(-1, pass.channels.sources[3]);
    EXPECT_EQ("E:Invalid channel binding (5 to 3)@0", DescribeErrors(outcome.errors));
}

TEST_F(ShaderLangParserTest, TextureStagesPackCombinerWords)
{
    struct Case
    {
        const char* combine;
        uint32_t color;
        uint32_t alpha;
    };
    // One combiner fills both words, and a second one after a comma sets alpha alone. Comparing
    // rows shows the packing: Double and Quad change the top byte from 01 to 02 and 04. In Texture
    // * Primary the lower bytes are 01 for the texture, 01 for the multiply and 03 for the primary
    // colour; One - Primary turns that 03 into 0B by adding 8.
    const Case cases[] = {
        {"", 0x01010000u, 0x01050004u},
        {"Combine Texture * Primary Double", 0x02010103u, 0x02010103u},
        {"Combine Previous Lerp(Texture) Constant", 0x01008102u, 0x01008102u},
        {"Combine One - Texture", 0x01090000u, 0x01090000u},
        {"Combine Texture * Primary, Texture", 0x01010103u, 0x01050004u},
        {"Combine Texture + Previous Quad", 0x04010200u, 0x04010200u},
        {"Combine Texture + - Previous", 0x01010300u, 0x01010300u},
        {"Combine Texture - One - Primary", 0x0101040Bu, 0x0101040Bu},
        {"Combine Texture Dot3 Primary", 0x01010603u, 0x01010603u},
        {"Combine Texture Dot3rgba Primary", 0x01010703u, 0x01010703u},
        {"Combine Texture * Primary + Constant", 0x0101A302u, 0x0101A302u},
        {"Combine Texture * Primary + - Constant", 0x0101C302u, 0x0101C302u},
        {"Combine Texture * Constant alpha - Previous", 0x0101E600u, 0x0101E600u},
    };
    for (const Case& c : cases)
    {
        const ParseOutcome outcome =
            ParseSubShader(std::string("Pass { SetTexture [_MainTex] { ") + c.combine + " } }");
        // The helper has already reported the failure, so the loop moves on and the remaining rows
        // are still tested.
        if (!outcome.shader)
            continue;
        const ParserPass& pass = NormalPass(outcome);
        ASSERT_EQ(1u, pass.textureStages.size()) << c.combine;
        EXPECT_EQ(c.color, pass.textureStages[0].colorCombine) << c.combine;
        EXPECT_EQ(c.alpha, pass.textureStages[0].alphaCombine) << c.combine;
    }
}

TEST_F(ShaderLangParserTest, TextureStageCommands)
{
    const ParseOutcome outcome =
        ParseSubShader("Pass { SetTexture [_A] SetTexture [_B] { ConstantColor (1, 0, 0, 0.5) Matrix [_BMatrix] } }");
    const ParserPass& pass = NormalPass(outcome);
    ASSERT_EQ(2u, pass.textureStages.size());
    EXPECT_EQ(PropertyNameToID("_A"), pass.textureStages[0].textureId);
    // A stage without braces is legal. It has matrix id -1 and a cleared constant colour flag, so
    // the flag rather than the colour tells whether one was given.
    EXPECT_EQ(-1, pass.textureStages[0].matrixId);
    EXPECT_EQ(0, pass.textureStages[0].hasConstantColor);
    EXPECT_EQ(PropertyNameToID("_B"), pass.textureStages[1].textureId);
    EXPECT_EQ(PropertyNameToID("_BMatrix"), pass.textureStages[1].matrixId);
    EXPECT_EQ(1, pass.textureStages[1].hasConstantColor);
    ExpectValue(pass.textureStages[1].constantColor.w, 0.5f, -1, "constant colour alpha");
}

TEST_F(ShaderLangParserTest, PropertiesBlock)
{
    const ParseOutcome outcome = Parse(R"(
Shader "Props" {
  Properties {
    [hideininspector] [PERRENDERERDATA] [Toggle] _Flag ("Flag", Float) = 1
    _Tint ("Tint", Color) = (1, 0, 0)
    _Offs ("Offsets", Float) = (1, 2, 3)
    _Dir ("Direction", Vector) = (1, 2, 3, 4)
    _Level ("Level", Range (0, 10)) = 3
    _Count ("Count", Int) = 2
    _Cube ("Cube", Cube) = "" { 2D TexGen EyeLinear Matrix [_MyMatrix] LightmapMode }
    _Rect ("Rect", Rect) = "white" { }
    _Any ("Any", Any) = "bump"
    _Vec ("After texture", Vector) = (0, 0, 0, 0)
  }
})");
    ASSERT_NE(nullptr, outcome.shader) << DescribeErrors(outcome.errors);
    const auto& props = outcome.shader->properties;
    ASSERT_EQ(10u, props.size());
    // The two attributes the parser knows turn into flag bits whatever their case; anything else,
    // like Toggle, is kept as text in attributes.
    EXPECT_EQ(kParserPropertyHideInInspector | kParserPropertyPerRendererData, props[0].flags);
    EXPECT_EQ((std::vector<std::string>{"Toggle"}), props[0].attributes);
    EXPECT_EQ(ParserPropertyType::Float, props[0].type);
    EXPECT_EQ(1.0f, props[0].defaultValue[0]);

    EXPECT_EQ(ParserPropertyType::Color, props[1].type);
    // Three numbers were given, so the fourth is filled in as 1.
    EXPECT_EQ(1.0f, props[1].defaultValue[3]);
    EXPECT_EQ("Tint", props[1].description);

    // The default value decides the type here: _Offs is declared Float, but a bracketed default
    // makes it a Vector, again with 1 as the missing fourth number.
    EXPECT_EQ(ParserPropertyType::Vector, props[2].type);
    EXPECT_EQ(3.0f, props[2].defaultValue[2]);
    EXPECT_EQ(1.0f, props[2].defaultValue[3]);
    EXPECT_EQ(4.0f, props[3].defaultValue[3]);

    EXPECT_EQ(ParserPropertyType::Range, props[4].type);
    // A Range packs three numbers into defaultValue: the default first, then the lower and upper
    // limits, so (0, 10) = 3 is stored as 3, 0, 10.
    EXPECT_EQ(3.0f, props[4].defaultValue[0]);
    EXPECT_EQ(0.0f, props[4].defaultValue[1]);
    EXPECT_EQ(10.0f, props[4].defaultValue[2]);
    // Int has no type of its own and is stored as Float.
    EXPECT_EQ(ParserPropertyType::Float, props[5].type);

    EXPECT_EQ(ParserPropertyType::Texture, props[6].type);
    // The dimension follows the declared type, so Cube gives 4 even though its block starts with
    // 2D.
    EXPECT_EQ(4, props[6].dimension);
    EXPECT_EQ(3, props[6].texGenMode);
    EXPECT_EQ("_MyMatrix", props[6].matrixName);
    EXPECT_EQ("", props[6].defaultTextureName);
    // Rect shares the dimension of a 2D texture.
    EXPECT_EQ(2, props[7].dimension);
    EXPECT_EQ("white", props[7].defaultTextureName);
    EXPECT_EQ(5, props[8].dimension);
    EXPECT_EQ("bump", props[8].defaultTextureName);
    EXPECT_EQ(0, props[8].texGenMode);
    // A Vector property may follow a texture default that has no braces; the next test shows that
    // a Color property may not.
    EXPECT_EQ(ParserPropertyType::Vector, props[9].type);
}

TEST_F(ShaderLangParserTest, ColorPropertyAfterBracelessTextureDefaultIsASyntaxError)
{
    const ParseOutcome outcome =
        Parse("Shader \"P\" {\nProperties {\n_T (\"t\", 2D) = \"white\"\n_C (\"c\", Color) = (1,1,1,1)\n}\n}");
    EXPECT_EQ(nullptr, outcome.shader);
    // The error is placed on the line of _C, the property after the texture, not on the texture's
    // own line.
    EXPECT_EQ("E:Parse error: syntax error@4", DescribeErrors(outcome.errors));
}

TEST_F(ShaderLangParserTest, ProgramsKeepSubProgramsOfTheCurrentPlatform)
{
    // Platform names end with a space inside the quotes, and "glesdesktop " is not taken for "gles
    // " although it starts with the same letters. One sub-program may list several platforms, and
    // one without a list suits any of them.
    const std::string subShader = R"(
      Pass {
        Program "vp" {
          SubProgram "gles " { "!!GLES one" }
          SubProgram "glesdesktop " { "!!GLES desktop" }
          SubProgram "gles3 " { "!!GLES3 three" }
          SubProgram "gles gles3 " { "!!GLES shared" }
          SubProgram "d3d9 " { "vs_2_0" }
          SubProgram { "!!GLES any" }
        }
      })";
    struct Case
    {
        int api;
        std::vector<std::string> texts;
    };
    // On OpenGL ES 3 (11) a GLSL ES program under the ES 2 header that entered the parse
    // is kept under the ES 3 header; API 5 has no platform name and filters nothing.
    const Case cases[] = {
        {8, {"!!GLES one", "!!GLES shared", "!!GLES any"}},
        {10, {"!!GLES desktop", "!!GLES any"}},
        {11, {"!!GLES3 three", "!!GLES3 shared", "!!GLES3 any"}},
        {5, {"!!GLES one", "!!GLES desktop", "!!GLES3 three", "!!GLES shared", "vs_2_0", "!!GLES any"}},
    };
    for (const Case& c : cases)
    {
        const ParseOutcome outcome = ParseSubShader(subShader, c.api);
        if (!outcome.shader)
            continue;
        const ParserPass& pass = NormalPass(outcome);
        // The program type selects the slot: vp is 1, and the tests below find fp in 2 and dp in
        // 5.
        ASSERT_NE(nullptr, pass.programs[1]) << c.api;
        std::vector<std::string> texts;
        for (const auto& subProgram : pass.programs[1]->subPrograms)
            texts.push_back(subProgram->text);
        // Comparing whole vectors also fixes the order: sub-programs that are kept stay in the
        // order of the text.
        EXPECT_EQ(c.texts, texts) << c.api;
        for (int slot : {0, 2, 3, 4, 5})
            EXPECT_EQ(nullptr, pass.programs[slot]) << slot;
    }

    // A skipped sub-program's statements are read but not acted on: its keywords are not registered.
    const ParseOutcome skipped =
        ParseSubShader("Pass { Program \"vp\" { SubProgram \"d3d9 \" { Keywords { \"ONLY_ON_D3D9\" } \"vs\" } } }");
    EXPECT_EQ(0u, ShaderLangTest::TestNameRegistries::Keywords().count("ONLY_ON_D3D9"));
}

TEST_F(ShaderLangParserTest, ProgramTypeErrorsLeaveTheParseSuccessful)
{
    const ParseOutcome outcome = ParseSubShader("Pass {\n"
                                                "Program \"vp\" { SubProgram { \"first\" } }\n"
                                                "Program \"vp\" { SubProgram { \"second\" } }\n"
                                                "Program \"FP\" { SubProgram { \"upper\" } }\n"
                                                "Program \"dp\" { }\n"
                                                "}");
    // The repeated vp is reported but still replaces the first program, which is why "second" is
    // found below. Type names are case-sensitive, so "FP" is an error and slot 2 stays empty.
    EXPECT_EQ("E:Shader program of type 'vp' already exists@3 | E:Shader program had errors@4",
              DescribeErrors(outcome.errors));
    const ParserPass& pass = NormalPass(outcome);
    ASSERT_NE(nullptr, pass.programs[1]);
    ASSERT_EQ(1u, pass.programs[1]->subPrograms.size());
    EXPECT_EQ("second", pass.programs[1]->subPrograms[0]->text);
    EXPECT_EQ(nullptr, pass.programs[2]);
    // An empty program body is valid and gives a program with no sub-programs, which is not the
    // same as a null slot.
    ASSERT_NE(nullptr, pass.programs[5]);
    EXPECT_TRUE(pass.programs[5]->subPrograms.empty());
}

TEST_F(ShaderLangParserTest, ProgramOutsideAPassIsClearedByTheNextPass)
{
    // The grammar accepts a Program directly in a subshader, but unlike ZWrite or Cull it does not
    // flow into the pass that follows.
    const ParseOutcome outcome = ParseSubShader("Program \"fp\" { SubProgram { \"stray\" } } Pass { }");
    EXPECT_EQ(nullptr, NormalPass(outcome).programs[2]);
}

TEST_F(ShaderLangParserTest, SubProgramStatements)
{
    const ParseOutcome outcome = ParseSubShader(R"(
      Pass { Program "fp" { SubProgram "gles " {
        Keywords { "DIRECTIONAL" "LIGHTMAP_ON" }
        Bind "vertex" Vertex
        Bind "bogus" ATTR3
        Bind "normal" Color
        Matrix 0 [glstate_matrix_mvp]
        Vector 4 [_Color]
        Vector 5 [_Small] 2
        Float 6 [_Cutoff]
        ScalarInt 7 [_Count]
        VectorBool 8 [_Flags] 3
        MatrixHalf 9 [_Half] 3
        ConstBuffer "Globals" 20
        Vector 0 [_InBuffer]
        Matrix 16 [_InBufferMatrix]
        BindCB "Globals" 1
        SetBuffer 2 [_Buf]
        SetTexture 1 [_MainTex] 2D 3
        SetTexture 2 [_Bump] Cube
        SetTexture [_Third] 3D
        "!!GLES program text"
      } } })");
    const ParserPass& pass = NormalPass(outcome);
    ASSERT_NE(nullptr, pass.programs[2]);
    ASSERT_EQ(1u, pass.programs[2]->subPrograms.size());
    const ParserSubProgram& sub = *pass.programs[2]->subPrograms[0];
    EXPECT_EQ("!!GLES program text", sub.text);
    // Each keyword sets the bit of its registered index. The shift is done on a 64-bit value,
    // because an int shift would be undefined for indices of 32 and up.
    const uint64_t expectedMask = (uint64_t{1} << ShaderLangTest::TestNameRegistries::KeywordIndex("DIRECTIONAL")) |
                                  (uint64_t{1} << ShaderLangTest::TestNameRegistries::KeywordIndex("LIGHTMAP_ON"));
    EXPECT_EQ(expectedMask, sub.keywordMask);
    EXPECT_EQ(0, sub.channels.sources[1]);
    // The source name "bogus" is unknown, so input 13 + 3 = 16 holds -1, and no error is raised
    // for it.
    EXPECT_EQ(-1, sub.channels.sources[16]);
    EXPECT_EQ(1, sub.channels.sources[2]); // no validity check inside programs
    EXPECT_TRUE(outcome.errors.Empty());

    // _InBuffer is missing from this list because it follows a ConstBuffer statement and belongs
    // to that buffer. Without a trailing number a Vector has dimension 4 and a Float or Scalar has
    // 1.
    ASSERT_EQ(5u, sub.vectorParams.size());
    const struct
    {
        const char* name;
        int baseType, index, dimension;
    } vectors[] = {
        {"_Color", 0, 4, 4}, {"_Small", 0, 5, 2}, {"_Cutoff", 0, 6, 1}, {"_Count", 1, 7, 1}, {"_Flags", 2, 8, 3}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(vectors[i].name, sub.vectorParams[i].name);
        EXPECT_EQ(vectors[i].baseType, sub.vectorParams[i].baseType) << i;
        EXPECT_EQ(vectors[i].index, sub.vectorParams[i].index) << i;
        EXPECT_EQ(vectors[i].dimension, sub.vectorParams[i].dimension) << i;
    }
    // _InBufferMatrix likewise went to the constant buffer. Rows default to 4, and a trailing
    // number overrides that, as for _Half with 3.
    ASSERT_EQ(2u, sub.matrixParams.size());
    EXPECT_EQ(4, sub.matrixParams[0].rowCount);
    EXPECT_EQ(3, sub.matrixParams[1].baseType);
    EXPECT_EQ(3, sub.matrixParams[1].rowCount);

    ASSERT_EQ(1u, sub.constantBuffers.size());
    EXPECT_EQ(20, sub.constantBuffers[0].size);
    ASSERT_EQ(1u, sub.constantBuffers[0].vectorParams.size());
    EXPECT_EQ("_InBuffer", sub.constantBuffers[0].vectorParams[0].name);
    ASSERT_EQ(1u, sub.constantBuffers[0].matrixParams.size());
    // BindCB is recorded apart from the buffer's layout, and the two are linked by the name
    // "Globals".
    ASSERT_EQ(1u, sub.constantBufferBinds.size());
    EXPECT_EQ(1, sub.constantBufferBinds[0].bindIndex);
    ASSERT_EQ(1u, sub.bufferParams.size());
    EXPECT_EQ("_Buf", sub.bufferParams[0].name);

    ASSERT_EQ(3u, sub.textureParams.size());
    // The number after the dimension names the sampler. _Bump has none, so its sampler equals its
    // texture index, 2.
    EXPECT_EQ(3, sub.textureParams[0].samplerIndex);
    EXPECT_EQ(2, sub.textureParams[0].dimension);
    EXPECT_EQ(2, sub.textureParams[1].samplerIndex);
    EXPECT_EQ(4, sub.textureParams[1].dimension);
    // _Third gives no index and receives 2, the number of textures listed before it; its sampler
    // follows the index.
    EXPECT_EQ(2, sub.textureParams[2].index);
    EXPECT_EQ(2, sub.textureParams[2].samplerIndex);
    EXPECT_EQ(3, sub.textureParams[2].dimension);
}

TEST_F(ShaderLangParserTest, SyntaxErrorsFailWithTheLineOfTheOffendingToken)
{
    struct Case
    {
        const char* text;
        const char* errors;
    };
    const Case cases[] = {
        {"Shader \"S\" {\nSubShader {\nPass { }\nZWrite Off\n}\n}", "E:Parse error: syntax error@5"},
        {"Shader \"S\" {\nSubShader {\n}\n}", "E:Parse error: syntax error@3"},
        {"Shader \"S\" { } trailing", "E:Parse error: syntax error@1"},
        {"Shader \"S\" {\nSubShader { Pass { SetTexture 0 [_T] 2D } }\n}", "E:Parse error: syntax error@2"},
        {"Shader \"S\" { SubShader { Pass { Program \"vp\" { SubProgram { SetTexture [_T] 2D Bind \"vertex\" vertex } "
         "} } } }",
         "E:Parse error: syntax error@1"},
        {"Shader \"S\" {\n/* unclosed",
         "E:Parse error: Block comment not closed (EOF in comment)@2 | E:Parse error: syntax error@2"},
        {"Shader \"S\" {\n#error stop here\n}", "E:stop here@2"},
    };
    for (const Case& c : cases)
    {
        const ParseOutcome outcome = Parse(c.text);
        EXPECT_EQ(c.errors, DescribeErrors(outcome.errors)) << c.text;
        // The expected text picks the check: a syntax error gives no tree, while #error only adds
        // an entry and parsing goes on.
        if (std::string(c.errors).find("syntax error") != std::string::npos)
            EXPECT_EQ(nullptr, outcome.shader) << c.text;
        else
            EXPECT_NE(nullptr, outcome.shader) << c.text; // the tree is returned; the error list decides
    }
}
} // namespace
