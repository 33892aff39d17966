// References between shaders by name: UsePass splitting and the guarded lookup that turns
// missing and cyclic references into "not found".
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderLang/ShaderReferences.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using namespace ShaderLang;

TEST(ShaderReferences, SplitUsePassAtTheLastSlash)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* shader;
        const char* pass;
    };
    // "A/B/C" gives shader "A/B" and pass "C". An empty pass name is accepted, an empty shader
    // name is not.
    const Case cases[] = {
        {"A/B/C", true, "A/B", "C"},     {"Shader/PASS", true, "Shader", "PASS"},
        {"Shader/", true, "Shader", ""}, {"/OnlySlash", false, "", ""},
        {"NoSlash", false, "", ""},      {"", false, "", ""},
    };
    for (const Case& c : cases)
    {
        std::string shaderPart, passPart;
        EXPECT_EQ(c.ok, SplitUsePassName(c.text, shaderPart, passPart)) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(c.shader, shaderPart) << c.text;
            EXPECT_EQ(c.pass, passPart) << c.text;
        }
    }
    const std::string longShader(1000, 's');
    std::string shaderPart, passPart;
    ASSERT_TRUE(SplitUsePassName(longShader + "/" + longShader, shaderPart, passPart));
    EXPECT_EQ(longShader, shaderPart);
}

// A stand-in shader layer: each known name "builds" by resolving its fallback through the
// guarded lookup, as the runtime shader build does.
struct FakeShaderLayer
{
    std::map<std::string, std::string> fallbacks; // name -> fallback name ("" none)
    // What the lookup returned for the fallback of each name, null meaning not found. Names with
    // an empty fallback get no entry.
    std::map<std::string, RuntimeShader*> resolved;
    // Counts calls for unknown names too, so it shows how far a chain was followed.
    int lookups = 0;

    static RuntimeShader* Find(const char* name, void* userData)
    {
        auto& layer = *static_cast<FakeShaderLayer*>(userData);
        ++layer.lookups;
        auto it = layer.fallbacks.find(name);
        if (it == layer.fallbacks.end())
            return nullptr;
        // Must be in place before the fallback is resolved: it marks the name as being built until
        // Find returns, and that mark is what stops A -> B -> A from recursing without end.
        ShaderBuildScope building(name);
        SetCurrentShaderName(name); // the nested parse names its own shader
        if (!it->second.empty())
            layer.resolved[name] = FindReferencedShader(it->second);
        return reinterpret_cast<RuntimeShader*>(&layer); // any non-null marker
    }
};

class ShaderReferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { SetShaderByNameLookup(&FakeShaderLayer::Find, &m_Layer); }
    // The lookup holds the address of m_Layer, which dies with the fixture.
    void TearDown() override { SetShaderByNameLookup(nullptr, nullptr); }
    FakeShaderLayer m_Layer;
};

TEST_F(ShaderReferencesTest, MissingAndEmptyNamesAreNotFound)
{
    EXPECT_EQ(nullptr, FindReferencedShader("Missing"));
    EXPECT_EQ(nullptr, FindReferencedShader(""));
    // With no lookup installed even a name the layer knows is not found.
    SetShaderByNameLookup(nullptr, nullptr);
    m_Layer.fallbacks["Known"] = "";
    EXPECT_EQ(nullptr, FindReferencedShader("Known"));
}

TEST_F(ShaderReferencesTest, CyclesResolveToNotFound)
{
    m_Layer.fallbacks["A"] = "B";
    m_Layer.fallbacks["B"] = "A";
    m_Layer.fallbacks["Self"] = "Self";
    {
        // The test plays the build of A itself, so that B's fallback meets a name already in
        // progress.
        ShaderBuildScope building("A");
        SetCurrentShaderName("A");
        EXPECT_NE(nullptr, FindReferencedShader("B"));
        // Building B set the current name to "B"; the guarded lookup has to put "A" back.
        EXPECT_EQ("A", GetCurrentShaderName());
    }
    EXPECT_EQ(nullptr, m_Layer.resolved.at("B")); // B's fallback to A found A still building
    EXPECT_FALSE(IsShaderBuildInProgress("A"));

    // The outer lookup succeeds; only the shader's reference to itself is refused.
    EXPECT_NE(nullptr, FindReferencedShader("Self"));
    EXPECT_EQ(nullptr, m_Layer.resolved.at("Self"));
}

TEST_F(ShaderReferencesTest, LongChainsStopInsteadOfExhaustingTheStack)
{
    // S0 to S500 form a chain without a cycle, so only a depth limit can stop it.
    for (int i = 0; i < 500; ++i)
        m_Layer.fallbacks["S" + std::to_string(i)] = "S" + std::to_string(i + 1);
    m_Layer.fallbacks["S500"] = "";
    LogCapture capture;
    EXPECT_NE(nullptr, FindReferencedShader("S0"));
    // Without the limit there would be 501 lookups. S0 is still found, because the cut affects
    // only the reference at the limit, and the message is logged once, not again at each level on
    // the way back.
    EXPECT_LE(m_Layer.lookups, 70);
    EXPECT_EQ(1, capture.Count("too many shaders building each other"));
    EXPECT_FALSE(IsShaderBuildInProgress("S0"));
}
} // namespace
