// Display lists recorded by the device client: replays with the property values of the
// moment of each call (direct and on the render thread), lists that cannot be kept,
// the client state a list leaves behind, and nesting past the worker's limit.

#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Properties that report themselves as global, so recordings patch them.
class GlobalTestProperties : public GfxPropertyMap
{
public:
    // The base class does the lookup and fills in the kind first; Promote then changes the kind
    // but not the value. The other two getters follow the same order.
    float GetFloat(int nameID, PropertyLookup& lookup) const override
    {
        const float value = GfxPropertyMap::GetFloat(nameID, lookup);
        Promote(lookup);
        return value;
    }
    void GetVector(int nameID, float out[4], PropertyLookup& lookup) const override
    {
        GfxPropertyMap::GetVector(nameID, out, lookup);
        Promote(lookup);
    }
    int GetValues(int nameID, float* out, int maxCount, PropertyLookup& lookup) const override
    {
        const int count = GfxPropertyMap::GetValues(nameID, out, maxCount, lookup);
        Promote(lookup);
        return count;
    }

private:
    // Changes just a value found in the sheet; a lookup that ended with another kind keeps it, so
    // a missing property is not turned into a global one.
    static void Promote(PropertyLookup& lookup)
    {
        if (lookup.kind == kShaderPropFromSheet)
            lookup.kind = kShaderPropFromGlobal;
    }
};

// One object serves all tests in this file, and TestGlobals hands out its address. Its contents
// may be replaced by assignment, but values set in one test stay for the next unless overwritten.
GlobalTestProperties g_Globals;
const GfxPropertySource* TestGlobals()
{
    return &g_Globals;
}

// The GLSL kind matters: with one such programme in the first slot, the client reports both the
// vertex and the fragment stage as active.
class TestProgram : public GpuProgram
{
public:
    TestProgram() { m_ProgramType = kGpuProgramGLSL; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

void SetVector(int nameID, float x, float y, float z, float w)
{
    const float value[4] = {x, y, z, w};
    g_Globals.SetVector(nameID, value);
}

} // namespace

class DisplayListTest : public ThreadedDeviceTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The global properties are installed before the client exists, and the calls made during
    // start-up are dropped, so a test compares just the calls it caused.
    void SetUp() override
    {
        ThreadedDeviceTest::SetUp();
        SetDisplayListGlobalProperties(&TestGlobals);
        CreateClient(GetParam());
        ASSERT_NE(nullptr, m_Client);
        Real().ClearCalls();
    }
    void TearDown() override
    {
        ThreadedDeviceTest::TearDown();
        // The hook is process-wide, so it is cleared for tests that follow. It stays in place
        // until the base teardown has finished.
        SetDisplayListGlobalProperties(nullptr);
    }

    const int m_ColorID = PropertyNameToID("_ListTestColor");
    const int m_TintID = PropertyNameToID("_ListTestTint");
};

TEST_P(DisplayListTest, AListReplaysWithThePropertyValuesOfEachCall)
{
    // A constant colour and a programme parameter, both read from global properties.
    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 4, "_ListTestTint", -1, nullptr);
    params.MakeReady();
    TestProgram program;
    TestSubProgram sub(&program, &params);
    // Only the first slot is filled; the remaining stages are null.
    GpuSubProgram* subPrograms[kShaderTypeCount] = {&sub};
    ShaderVectorRef color;
    color.nameID = m_ColorID;

    // These values show up in the expected calls too, because recording a list also carries the
    // commands out once.
    SetVector(m_ColorID, 1, 2, 3, 4);
    SetVector(m_TintID, 5, 6, 7, 8);
    m_Client->BeginRecording();
    m_Client->RecordSetColor(color, g_Globals);
    m_Client->SetShadersMainThread(subPrograms, &g_Globals);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list));
    ASSERT_NE(nullptr, list);

    // Changing the globals between calls shows that a call patches in the current values instead
    // of repeating the recorded 1 2 3 4 and 5 6 7 8.
    SetVector(m_ColorID, 10, 20, 30, 40);
    SetVector(m_TintID, 50, 60, 70, 80);
    list->Call();
    SetVector(m_ColorID, -1, -2, -3, -4);
    SetVector(m_TintID, -5, -6, -7, -8);
    list->Call();
    // Both calls were written before the values changed again.
    SetVector(m_ColorID, 0, 0, 0, 0);
    // Three pairs: the run while recording, then one for each Call. The zeros set last must not
    // appear, even if the render thread gets to the second call after that change.
    EXPECT_EQ((std::vector<std::string>{"SetColor 1 2 3 4", "SetShaders 5 6 7 8", "SetColor 10 20 30 40",
                                        "SetShaders 50 60 70 80", "SetColor -1 -2 -3 -4", "SetShaders -5 -6 -7 -8"}),
              ExecutedCalls());
    // The client's own shader state must follow the list as well, since these queries are made on
    // the client and not on the real device.
    EXPECT_TRUE(m_Client->IsShaderActive(1));
    EXPECT_TRUE(m_Client->IsShaderActive(kShaderTypeFragment));
    list->Release();
}

TEST_P(DisplayListTest, ARemovedMatrixPropertyReplaysAsIdentity)
{
    GpuProgramParameters params;
    params.AddMatrixParam(0, kShaderParamFloat, "_ListTestMatrix", 4, 4, -1, nullptr);
    params.MakeReady();
    TestProgram program;
    TestSubProgram sub(&program, &params);
    GpuSubProgram* subPrograms[kShaderTypeCount] = {&sub};
    // The diagonal of 3 makes a stale matrix easy to tell from identity, whose first element is 1.
    const float scaled[16] = {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 9, 9, 9, 1};
    g_Globals.SetMatrix(PropertyNameToID("_ListTestMatrix"), scaled);

    m_Client->BeginRecording();
    m_Client->SetShadersMainThread(subPrograms, &g_Globals);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list));
    // Empties the property map in place. The address known to TestGlobals stays valid, but the
    // matrix can no longer be found when the list is called.
    g_Globals = GlobalTestProperties();
    list->Call();
    // The buffer holds the value count, then the matrix: logged are the count and m00..m20.
    const std::vector<std::string> calls = ExecutedCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("SetShaders 2.24208e-44 3 0 0", calls[0]); // 16 as an int's bits, then 3
    // The leading 3 has become 1: the call overwrote the recorded matrix with identity instead of
    // leaving the old contents in the buffer.
    EXPECT_EQ("SetShaders 2.24208e-44 1 0 0", calls[1]);
    list->Release();
}

TEST_P(DisplayListTest, AListWithAnUploadRunsOnceAndIsNotKept)
{
    const uint8_t pixels[4] = {1, 2, 3, 4};
    m_Client->BeginRecording();
    m_Client->UploadTexture2D(50, kTexDim2D, pixels, 4, 1, 1, 4, 1, 0, 0, 0, 0);
    // Starts as a non-null pointer that is never used as a list, so the null check below proves
    // that EndRecording wrote to it on failure.
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(this);
    EXPECT_FALSE(m_Client->EndRecording(&list));
    EXPECT_EQ(nullptr, list);
    const std::vector<std::string> calls = ExecutedCalls();
    ASSERT_EQ(1u, calls.size());
    // Position 0 means the line starts with this text; the dimensions and checksum behind it are
    // left open.
    EXPECT_EQ(0u, calls[0].find("UploadTexture2D 50 4"));
}

TEST_P(DisplayListTest, TheFogALeavesBehindBecomesTheClientsFog)
{
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.start = 2.0f;
    // Fog is enabled outside any recording, so the first list is recorded with fog on but holds no
    // fog command itself.
    m_Client->EnableFog(fog);
    GfxDisplayList* withoutFog = nullptr;
    m_Client->BeginRecording();
    m_Client->SetColor(fog.color);
    ASSERT_TRUE(m_Client->EndRecording(&withoutFog));

    GfxDisplayList* disabling = nullptr;
    m_Client->BeginRecording();
    m_Client->DisableFog();
    ASSERT_TRUE(m_Client->EndRecording(&disabling));

    GfxDisplayList* enabling = nullptr;
    m_Client->BeginRecording();
    m_Client->EnableFog(fog);
    ASSERT_TRUE(m_Client->EndRecording(&enabling));

    // The last recording left linear fog on. The list without fog commands must leave it alone,
    // the disabling list turns it off, and the enabling one brings it back with its start of 2,
    // not just its mode.
    withoutFog->Call();
    EXPECT_EQ(kFogLinear, m_Client->GetFogCache().mode);
    disabling->Call();
    EXPECT_EQ(kFogDisabled, m_Client->GetFogCache().mode);
    enabling->Call();
    EXPECT_EQ(kFogLinear, m_Client->GetFogCache().mode);
    EXPECT_FLOAT_EQ(2.0f, m_Client->GetFogCache().start);
    for (GfxDisplayList* list : {withoutFog, disabling, enabling})
        list->Release();
}

TEST_P(DisplayListTest, ListsNestedDeeperThanFourAreRefused)
{
    // Each list calls the one before it; the sixth nests six deep.
    std::vector<GfxDisplayList*> lists;
    const float color[4] = {1, 1, 1, 1};
    for (int depth = 0; depth < 6; ++depth)
    {
        m_Client->BeginRecording();
        m_Client->SetColor(color);
        // The inner call is made during the recording and so becomes part of the new list: list 1
        // calls list 0, list 2 calls list 1, and so on.
        if (!lists.empty())
            lists.back()->Call();
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(m_Client->EndRecording(&list));
        lists.push_back(list);
    }
    // Recording already ran these commands, nested calls included. Their calls are cleared and the
    // log capture starts afterwards, so the checks see just the one outermost call below.
    ExecutedCalls();
    Real().ClearCalls();
    LogCapture log;
    lists.back()->Call();
    // A command in the main stream behind the list. It can only arrive last if reading returns
    // there after the refused call.
    m_Client->BeginFrame();
    const std::vector<std::string> calls = ExecutedCalls();
    EXPECT_TRUE(log.Contains("Display lists nest deeper than 4")) << log.Text();
    // The four outer lists ran; afterwards the main stream is read again.
    ASSERT_FALSE(calls.empty());
    // Lists 5, 4, 3 and 2 each set the colour once. The call to list 1 is refused, which also
    // keeps list 0 from being reached.
    EXPECT_EQ(4, Real().CountCalls("SetColor"));
    EXPECT_EQ("BeginFrame", calls.back());
    for (GfxDisplayList* list : lists)
        list->Release();
}

// Runs each test twice, with false for a client without a render thread and true for one with it;
// the name ends in Direct or Threaded accordingly.
INSTANTIATE_TEST_SUITE_P(DirectAndThreaded, DisplayListTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Threaded" : "Direct"; });
