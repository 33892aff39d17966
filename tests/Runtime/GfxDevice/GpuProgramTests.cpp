// Programme texts and programme parameters: which texts a renderer can use, the errors
// of unusable texts, parameter ordering, the flat parameter buffer and its patches.
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxPatchInfo.h"
#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Usable does not mean loadable: abcde passes here on GLES 2.0, while the next test has
// CreateGpuProgramFromText refuse it. The check turns away known prefixes that belong to a
// different renderer and lets an unknown prefix through.
TEST(GpuProgramText, UsabilityByRenderer)
{
    struct Case
    {
        const char* text;
        int renderer;
        bool usable;
    };
    // !!GLES3 itself begins with !!GLES, so the longer prefix has to be told apart first. If the
    // shorter one matched, the first row would come out usable on GLES 2.0 and the second unusable
    // on GLES 3.0.
    const Case cases[] = {
        {"!!GLES3#version 300 es", kGfxRendererOpenGLES20, false},
        {"!!GLES3#version 300 es", kGfxRendererOpenGLES30, true},
        {"!!GLES#ifdef VERTEX", kGfxRendererOpenGLES30, false},
        {"!!GLES#ifdef VERTEX", kGfxRendererOpenGLES20, true},
        {"!!GLES#ifdef VERTEX", kGfxRendererOpenGLES20Mobile, true},
        {"!!ARBvp1.0 MOV", kGfxRendererOpenGLES20, false},
        {"vs_2_0 dcl", kGfxRendererOpenGLES20, false},
        {"metal_fs kernel", kGfxRendererMetal, true},
        {"metal_fs kernel", kGfxRendererOpenGLES20, false},
        {"!!GLSL", kGfxRendererUnknownAPI, true},
        {"abcde", kGfxRendererOpenGLES20, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGpuProgramUsable(c.text, c.renderer), c.usable) << c.text << " on " << c.renderer;
}

// The reason for a refusal travels by one of two routes: an entry in output.errors, or a log line
// with output.errors left null. The inner blocks give each of the first three texts a fresh
// output, so an entry from one cannot satisfy the checks of the next.
TEST(GpuProgramText, UnusableTextsReportTheirReason)
{
    {
        CreateGpuProgramOutput output;
        EXPECT_EQ(CreateGpuProgramFromText("abcde", kGfxRendererOpenGLES20, output), nullptr);
        ASSERT_NE(output.errors, nullptr);
        EXPECT_EQ(output.errors->entries[0].message, "Unrecognized program string: abcde ...");
        EXPECT_EQ(output.errors->entries[0].line, -1);
        EXPECT_FALSE(output.errors->entries[0].warning);
    }
    {
        CreateGpuProgramOutput output;
        // The message quotes at most ten characters: forty x come back as ten. The dots are added
        // whatever the length, as the five letters of abcde above show.
        EXPECT_EQ(CreateGpuProgramFromText(std::string(40, 'x'), kGfxRendererOpenGLES20, output), nullptr);
        EXPECT_EQ(output.errors->entries[0].message, "Unrecognized program string: xxxxxxxxxx ...");
    }
    {
        CreateGpuProgramOutput output;
        EXPECT_EQ(CreateGpuProgramFromText("", kGfxRendererOpenGLES20, output), nullptr);
        EXPECT_EQ(output.errors->entries[0].message, "Empty program string");
    }
    // The capture has to exist before the calls whose messages it is asked for.
    LogCapture log;
    CreateGpuProgramOutput output;
    EXPECT_EQ(CreateGpuProgramFromText("!!error", kGfxRendererOpenGLES20, output), nullptr);
    EXPECT_EQ(output.errors, nullptr);
    EXPECT_TRUE(log.Contains("Shader had programs with errors, disabling subshader\n"));
    EXPECT_EQ(CreateGpuProgramFromText("!!ATIfs1.0", kGfxRendererOpenGLES20, output), nullptr);
    EXPECT_TRUE(log.Contains("@TODO: found ATIfs1.0 shader; those are not supported anymore\n"));
}

class GpuProgramParametersTest : public testing::Test
{
protected:
    // Two names whose ids are in a known order: b first, then a.
    void SetUp() override
    {
        m_Later = "zz_param_later_" + std::to_string(reinterpret_cast<uintptr_t>(this));
        m_Earlier = "zz_param_earlier_" + std::to_string(reinterpret_cast<uintptr_t>(this));
        // The order of these two lookups matters: the name looked up first gets the lower id. The
        // assertion below keeps the test body from running if that does not hold.
        m_EarlierID = PropertyNameToID(m_Earlier.c_str());
        m_LaterID = PropertyNameToID(m_Later.c_str());
        ASSERT_LT(m_EarlierID, m_LaterID);
    }
    std::string m_Earlier;
    std::string m_Later;
    int m_EarlierID = -1;
    int m_LaterID = -1;
};

TEST_F(GpuProgramParametersTest, ValuesAreWrittenInNameOrderAfterMakeReady)
{
    GpuProgramParameters params;
    // The parameters go in against their id order, later name first, so a writer that kept the
    // order of the Add calls would put 1, 2, 3, 4 at the front and fail. The list is still dirty
    // when PrepareValues gets it; no explicit MakeReady is needed.
    params.AddVectorParam(5, kShaderParamFloat, 4, m_Later.c_str(), -1, nullptr);
    params.AddVectorParam(6, kShaderParamFloat, 1, m_Earlier.c_str(), -1, nullptr);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusDirty);
    GfxPropertyMap props;
    const float vec[4] = {1, 2, 3, 4};
    props.SetVector(m_LaterID, vec);
    props.SetFloat(m_EarlierID, 9.0f);
    // The 0xEE fill makes untouched bytes visible. The one-component parameter takes a full 16
    // bytes, and its three spare floats must be written as zero, not skipped: 16 + 16 gives the
    // end offset of 32.
    std::vector<uint8_t> buffer(size_t(params.GetValuesSize()), 0xEE);
    uint8_t* end = params.PrepareValues(props, buffer.data(), buffer.data(), nullptr, nullptr);
    EXPECT_EQ(end - buffer.data(), 32);
    float written[8];
    std::memcpy(written, buffer.data(), 32);
    const float expected[8] = {9, 0, 0, 0, 1, 2, 3, 4};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(written[i], expected[i]) << i;
    // Starts at 0 so that the expected -1, for a parameter outside any constant buffer, must have
    // been written by FindParam.
    int cb = 0;
    const GpuProgramParameters::ValueParameter* found = params.FindParam(m_LaterID, &cb);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->index, 5);
    EXPECT_EQ(cb, -1);
}

// Buffers and built-ins are both kept out of the value list. A buffer parameter neither dirties
// the status nor can be found by FindParam, and a built-in name is recorded as a location in its
// own slot.
TEST_F(GpuProgramParametersTest, BuiltinsGoToTheirSlotsAndBuffersLeaveStatusNew)
{
    GpuProgramParameters params;
    params.AddBufferParam(0, m_Earlier.c_str(), nullptr);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusNew);
    params.MakeReady();
    EXPECT_EQ(params.FindParam(m_EarlierID, nullptr), nullptr);
    params.AddMatrixParam(3, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, -1, nullptr);
    params.AddVectorParam(4, kShaderParamFloat, 4, "zozez_Scale", -1, nullptr);
    EXPECT_TRUE(params.GetValueParams().empty());
    EXPECT_EQ(params.GetBuiltinParams().mat[kShaderInstanceMatMVP].location, 3);
    EXPECT_EQ(params.GetBuiltinParams().vec[0].location, 4);
    // The size is 4 even with no value parameters, so it is not simply the sum of the values.
    EXPECT_EQ(params.GetValuesSize(), 4);
}

// A matrix is stored as an int32 float count followed by the floats. The count is 16 although the
// parameter is declared 3 by 3, so the last element lies at 4 + 15 * 4 = 64 and the entry takes 68
// bytes.
TEST_F(GpuProgramParametersTest, MatricesWriteTheirFloatCountFirst)
{
    GpuProgramParameters params;
    params.AddMatrixParam(1, kShaderParamFloat, m_Earlier.c_str(), 3, 3, -1, nullptr);
    GfxPropertyMap props;
    float m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    props.SetMatrix(m_EarlierID, m);
    std::vector<uint8_t> buffer(size_t(params.GetValuesSize()));
    params.PrepareValues(props, buffer.data(), buffer.data(), nullptr, nullptr);
    int32_t count = 0;
    std::memcpy(&count, buffer.data(), 4);
    EXPECT_EQ(count, 16);
    float last = 0;
    std::memcpy(&last, buffer.data() + 4 + 15 * 4, 4);
    EXPECT_EQ(last, 15.0f);
}

// A value missing from the sheet can be filled in later, so it becomes a patch with a null source
// and its buffer offset. A missing texture gets no patch and raises the failure flag instead.
TEST_F(GpuProgramParametersTest, RecordingPatchesMissingValuesAndRefusesMissingTextures)
{
    GpuProgramParameters params;
    // One component makes this a float patch; the vector list has to stay empty.
    params.AddVectorParam(0, kShaderParamFloat, 1, m_Earlier.c_str(), -1, nullptr);
    params.AddTextureParam(m_Later.c_str(), 0, 0, kTexDim2D, nullptr);
    GfxPropertyMap empty;
    std::vector<uint8_t> buffer(size_t(params.GetValuesSize()));
    GfxPatchInfo patches;
    bool failed = false;
    params.PrepareValues(empty, buffer.data(), buffer.data(), &patches, &failed);
    ASSERT_EQ(patches.floatPatches.size(), 1u);
    EXPECT_TRUE(patches.vectorPatches.empty());
    EXPECT_EQ(patches.floatPatches[0].source, nullptr);
    EXPECT_EQ(patches.floatPatches[0].offset, 0u);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(patches.texturePatches.empty());

    // Values of the sheet itself are recorded as they are.
    GfxPropertyMap own;
    own.SetFloat(m_EarlierID, 1.0f);
    TexEnvData texture;
    texture.textureID = 42;
    own.SetTexture(m_LaterID, texture);
    // Both results of the first call are cleared, so the checks below speak for the second call
    // alone.
    patches.Reset();
    failed = false;
    params.PrepareValues(own, buffer.data(), buffer.data(), &patches, &failed);
    EXPECT_TRUE(patches.IsEmpty());
    EXPECT_FALSE(failed);
}

TEST_F(GpuProgramParametersTest, NameSetCountsEachOrdinaryNameOnce)
{
    RegisterBuiltinShaderPropertyNames();
    GpuProgramNameSet names;
    GpuProgramParameters a;
    GpuProgramParameters b;
    a.AddVectorParam(0, kShaderParamFloat, 4, m_Earlier.c_str(), -1, &names);
    b.AddVectorParam(0, kShaderParamFloat, 4, m_Earlier.c_str(), -1, &names);
    b.AddMatrixParam(1, kShaderParamFloat, m_Later.c_str(), 4, 4, -1, &names);
    b.AddVectorParam(2, kShaderParamFloat, 4, "_glesFogParams", -1, &names);
    EXPECT_EQ(names.ids.size(), 2u);
    // The vector shared by a and b counts once with 16 bytes; the matrix adds 68, its 4-byte count
    // plus 64 bytes of floats. The built-in fog name adds neither an id nor bytes.
    EXPECT_EQ(names.totalBytes, 16 + 68);
    UnregisterBuiltinShaderPropertyNames();
}
} // namespace
