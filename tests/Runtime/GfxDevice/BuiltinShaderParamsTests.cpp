// Built-in shader parameter names: lookups with aliases, exact case, the fresh value
// block, and the ids the property-name registry gives built-in names.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include "Runtime/Utilities/PropertyNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Checks how built-in parameter names map to indices and where those indices are used. A lookup
// reports success as a bool and writes the index through a reference. The same numbers address the
// value block, make up the low part of the registered property ids and select slots in the
// instance tables, so a shifted index would show up in several tests.
TEST(BuiltinShaderParams, LookupsFindNamesAndAliasesExactly)
{
    struct Case
    {
        bool (*lookup)(const char*, int&);
        const char* name;
        bool found;
        int index;
    };
    // Numbered names take consecutive indices: shadow matrix 0 is at 5 and 3 at 8, and light 2's
    // position at 10 puts light 0's at 8. An alias shares the index of the main name, as
    // "_World2Shadow" does with "zozez_World2Shadow0".
    const Case cases[] = {
        {&GetBuiltinMatrixParamIndex, "zozez_World2Shadow0", true, 5},
        {&GetBuiltinMatrixParamIndex, "_World2Shadow", true, 5},
        {&GetBuiltinMatrixParamIndex, "zozez_World2Shadow3", true, 8},
        {&GetBuiltinVectorParamIndex, "glstate_light2_position", true, 10},
        {&GetBuiltinVectorParamIndex, "glstate_light3_spotDirection", true, 19},
        {&GetBuiltinVectorParamIndex, "glstate_light1_attenuation", true, 25},
        {&GetBuiltinVectorParamIndex, "_glesFogParams", true, 117},
        {&GetBuiltinVectorParamIndex, "_Time", true, 63},
        {&GetBuiltinVectorParamIndex, "_time", false, 0},
        {&GetBuiltinVectorParamIndex, "glstate_light4_position", false, 0},
        {&GetBuiltinInstanceMatrixParamIndex, "_glesNormalMatrix", true, 14},
        {&GetBuiltinInstanceMatrixParamIndex, "glstate_matrix_texture3", true, 9},
        {&GetBuiltinInstanceVectorParamIndex, "zozez_Scale", true, 0},
        {&GetBuiltinTexEnvParamIndex, "zozez_RandomRotation16", true, 13},
        {&GetBuiltinTexEnvParamIndex, "White", false, 0},
    };
    for (const Case& c : cases)
    {
        // No row expects -1, so a lookup that returns true without writing the index is caught,
        // even where the expected index is 0.
        int index = -1;
        EXPECT_EQ(c.lookup(c.name, index), c.found) << c.name;
        // In rows that are not found, the 0 is only a filler and is not compared.
        if (c.found)
        {
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
    EXPECT_STREQ(GetBuiltinVectorParamName(101), "_glesFFColor");
    EXPECT_STREQ(GetBuiltinMatrixParamName(14), "_LightMatrix0");
    EXPECT_STREQ(GetBuiltinInstanceMatrixParamName(0), "glstate_matrix_mvp");
}

TEST(BuiltinShaderParams, FreshValueBlockHasLightPositionsAndZeroMatrices)
{
    auto values = std::make_unique<BuiltinShaderValues>();
    // Filling the block with 0x7F bytes proves that the zeros and ones below are written by the
    // init call and were not there already.
    std::memset(static_cast<void*>(values.get()), 0x7F, sizeof(BuiltinShaderValues));
    InitBuiltinShaderParamValues(*values);
    const BuiltinVector& light3 = values->Vec(kShaderVecLight0Position + 3);
    EXPECT_EQ(light3.x, 1.0f);
    EXPECT_EQ(light3.y, 0.0f);
    EXPECT_EQ(light3.w, 0.0f);
    EXPECT_EQ(values->Vec(kShaderVecLight0Diffuse).x, 0.0f);
    for (int m = 0; m < kShaderMatCount; ++m)
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(values->Mat(m)[i], 0.0f) << "matrix " << m;
    EXPECT_EQ(values->texEnvs[0].dimension, kTexDimAny);
    EXPECT_EQ(values->texEnvs[0].matrix[0], 1.0f);
    EXPECT_EQ(values->texEnvs[0].identityMatrix, 1);
}

TEST(BuiltinShaderParams, PropertyNamesOfBuiltinsCarryKindAndIndex)
{
    RegisterBuiltinShaderPropertyNames();
    // An id is the kind flag combined with the index the lookup gives, 10 for this name in both
    // places. The cast to unsigned matches the type of the flags.
    EXPECT_EQ(uint32_t(PropertyNameToID("glstate_light2_position")), kPropertyNameBuiltinVector | 10u);
    EXPECT_EQ(uint32_t(PropertyNameToID("glstate_matrix_projection")), kPropertyNameBuiltinMatrix | 1u);
    EXPECT_EQ(uint32_t(PropertyNameToID("grey")), kPropertyNameBuiltinTexture | 4u);
    EXPECT_GE(PropertyNameToID("_MyOwnColor"), 0);
    // Pairs with the register call above, so the built-in names don't stay in the process-wide
    // registry for later tests.
    UnregisterBuiltinShaderPropertyNames();
}

TEST(BuiltinShaderParams, InstanceTablesStoreOnlyInstanceNames)
{
    BuiltinShaderParamIndices table;
    EXPECT_FALSE(table.HasAny());
    EXPECT_TRUE(SetBuiltinInstanceMatrixIndex(table, "glstate_matrix_mvp", 7, 4, 4, -1));
    // The projection is a built-in matrix, index 1 above, but not an instance one, so the call
    // must refuse it.
    EXPECT_FALSE(SetBuiltinInstanceMatrixIndex(table, "glstate_matrix_projection", 8, 4, 4, -1));
    EXPECT_TRUE(SetBuiltinInstanceVectorIndex(table, "zozez_Scale", 3, 4, -1));
    EXPECT_EQ(table.mat[kShaderInstanceMatMVP].location, 7);
    EXPECT_EQ(table.vec[0].location, 3);
    EXPECT_EQ(table.vec[0].rows, 4);
    EXPECT_TRUE(table.HasAny());
}
} // namespace
