// Property sheets and texture environments: storage, companions, lookups through the
// global sheet and built-ins, copies and texture following.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ShaderLang;

namespace
{
// Stands in as a sheet's owner and counts notifications, so a test can tell one change mark from
// several.
struct ChangeCounter : PropertySheetOwner
{
    void MarkPropertiesChanged() override { ++changes; }
    int changes = 0;
};
} // namespace

TEST(PropertySheet, TextureCompanionsKeepExistingValueUntilTextureIsSet)
{
    ShaderGlobalsScope globals;
    PropertySheet* sheet = new PropertySheet();
    const int tex = PropertyNameToID("_MainTex");
    const int st = PropertyNameToID("_MainTex_ST");
    // The companion vector is written before the texture property exists. Creating the property
    // must adopt this value instead of resetting it to a default, so scaleOffset reads 3, 3, 5, 5
    // below.
    sheet->SetVector(st, 3, 3, 5, 5);
    TextureProperty& property = sheet->GetOrCreateTexEnv(tex);
    EXPECT_EQ(*property.scaleOffset, Vector4f(3, 3, 5, 5));
    // With no texture bound, the texel size companion is all ones.
    EXPECT_EQ(*sheet->GetVector(PropertyNameToID("_MainTex_TexelSize")), Vector4f(1, 1, 1, 1));

    FakeShaderTexture texture(2, 7, 8, 16);
    texture.SetUVScale(0.5f, 0.5f);
    // The scale goes in before the texture. On binding, the companion becomes placement scale
    // times UV scale, 2 * 0.5 = 1, and the zero offset replaces the old 5, 5. The texel size
    // becomes 1/8, 1/16, 8, 16 from the texture's size.
    sheet->SetTextureScale(tex, 2, 2);
    sheet->SetTexture(tex, &texture);
    EXPECT_EQ(*sheet->GetVector(st), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(*sheet->GetVector(PropertyNameToID("_MainTex_TexelSize")), Vector4f(0.125f, 0.0625f, 8, 16));
    // Binding also registers the environment with the texture, which is how later texture changes
    // find their way back to the sheet.
    EXPECT_EQ(texture.GetTexEnvUserCount(), 1u);

    // The bound matrix carries the UV scale in its first two rows.
    TexEnvData record;
    sheet->FindTexEnv(tex)->FillBinding(3, -1, sheet, record);
    EXPECT_EQ(record.textureID, 7u);
    EXPECT_EQ(record.samplerUnit, 3);
    EXPECT_FLOAT_EQ(record.matrix[0], 1.0f);
    // The combined scale is 2 * 0.5 = 1, yet the record still has to report a non-identity matrix,
    // so the flag cannot be predicted from matrix[0] alone.
    EXPECT_FALSE(record.IsIdentityMatrix());
    EXPECT_EQ(record.GetDimension(), 2);

    // Texture changes reach the sheet and mark the owner.
    ChangeCounter owner;
    // The owner is attached only now, so the earlier setup calls do not count towards the single
    // change expected below.
    sheet->SetOwner(&owner);
    // Nothing is set on the sheet here. The texture pushes its new UV scale to its registered
    // user, and the companion is recomputed from the kept placement scale: 2 * 1 = 2.
    texture.SetUVScale(1.0f, 1.0f);
    EXPECT_EQ(*sheet->GetVector(st), Vector4f(2, 2, 0, 0));
    EXPECT_EQ(owner.changes, 1);

    // Clearing the texture has to unregister the environment and put the texel size back to ones,
    // or the texture would keep a user that no longer follows it.
    sheet->SetTexture(tex, nullptr);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 0u);
    EXPECT_EQ(*sheet->GetVector(PropertyNameToID("_MainTex_TexelSize")), Vector4f(1, 1, 1, 1));
    sheet->Release();
}

// Arrays share one value buffer. A longer array is appended at the end, while a shorter one reuses
// its current place, so offsets of other properties stay put.
TEST(PropertySheet, FloatArraysMoveOnlyWhenGrowing)
{
    ShaderGlobalsScope globals;
    PropertySheet sheet;
    const int a = PropertyNameToID("_A");
    const int b = PropertyNameToID("_B");
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i);
    sheet.SetFloatArray(a, 4, values);
    sheet.SetFloatArray(b, 2, values);
    // The buffer holds a at 0 to 3 and b at 4 to 5. Sixteen values do not fit in a's four slots,
    // so a moves to offset 6 and the buffer ends at 6 + 16 = 22. The old four slots stay as a gap.
    sheet.SetFloatArray(a, 16, values + 0);
    int count = 0;
    const float* stored = sheet.GetFloatArray(a, count);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(stored - sheet.GetValueBuffer().data(), 6);
    EXPECT_EQ(sheet.GetValueBuffer().size(), 22u);
    const float four[4] = {9, 9, 9, 9};
    sheet.SetFloatArray(a, 4, four);
    // The pointer is fetched again after the write, because a write that grows the buffer can
    // leave an earlier pointer stale.
    stored = sheet.GetFloatArray(a, count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(stored - sheet.GetValueBuffer().data(), 6);
    EXPECT_EQ(stored[0], 9.0f);
    // Shrinking to four values changes the count but gives no space back.
    EXPECT_EQ(sheet.GetValueBuffer().size(), 22u);
    // The expected total, 218, uses the buffer's full length of 22, though just 4 + 2 values are
    // in use.
    EXPECT_EQ(sheet.GetMemorySize(), 172 + 12 * 2 + 22);
}

// Each lookup returns a usable pointer and reports through the code where the value came from, so
// callers must read the code to tell a real value from a default.
TEST(PropertySheet, LookupsFallThroughSheetGlobalBuiltinAndDefault)
{
    ShaderGlobalsScope globals;
    PropertySheet sheet;
    PropertySheet& global = *GetGlobalProperties();
    const int color = PropertyNameToID("_Color");
    const int level = PropertyNameToID("_Level");
    const int matrix = PropertyNameToID("_Mat");
    global.SetVector(color, 1, 2, 3, 4);
    global.SetInt(level, 5);
    // The sheet holds an explicit zero for this integer while the global sheet holds 5. The lookup
    // below skips the zero and returns 5, so a zero integer does not hide a global value.
    sheet.SetInt(level, 0);
    float sixteen[16] = {};
    sixteen[0] = 42;
    global.SetFloatArray(matrix, 16, sixteen);
    // The sheet's copy has 4 values and the global one 16, which makes the requested length decide
    // between them.
    sheet.SetFloatArray(matrix, 4, sixteen);

    int code = -1;
    EXPECT_EQ(*PropertySheet::FindVectorProperty(&sheet, color, code), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(code, kPropFoundInGlobal);
    sheet.SetVector(color, 0, 0, 0, 1);
    EXPECT_EQ(PropertySheet::FindVectorProperty(&sheet, color, code)->w, 1.0f);
    EXPECT_EQ(code, kPropFoundInSheet);
    EXPECT_EQ(*PropertySheet::FindIntProperty(&sheet, level, code), 5);
    EXPECT_EQ(code, kPropFoundInGlobal);
    // A negative name id gets its own code, distinct from a valid name that has no value.
    PropertySheet::FindFloatProperty(&sheet, -1, code);
    EXPECT_EQ(code, kPropUninitializedName);
    EXPECT_EQ(*PropertySheet::FindFloatProperty(&sheet, PropertyNameToID("_Nothing"), code), 0.0f);
    EXPECT_EQ(code, kPropNotFound);

    int count = 0;
    // A request for 16 passes over the sheet's 4 values and takes the global array, which is long
    // enough.
    EXPECT_EQ(PropertySheet::FindFloatArrayProperty(&sheet, matrix, 16, count, code)[0], 42.0f);
    EXPECT_EQ(code, kPropFoundInGlobal);
    EXPECT_EQ(count, 16);
    // Neither array has 20 values, so the search returns to the sheet's short one. The caller gets
    // count 4 and must not read up to the length it asked for.
    PropertySheet::FindFloatArrayProperty(&sheet, matrix, 20, count, code);
    EXPECT_EQ(code, kPropFoundInSheet);
    EXPECT_EQ(count, 4);
    const float* identity = PropertySheet::FindFloatArrayProperty(&sheet, PropertyNameToID("_None"), 16, count, code);
    EXPECT_EQ(code, kPropNotFound);
    // An absent array of 16 reads as an identity matrix; element 5 is the second diagonal entry.
    EXPECT_EQ(identity[5], 1.0f);

    // Built-in vector names read the device's block.
    GetBuiltinShaderValuesForSheets().Vec(kShaderVecTime) = BuiltinVector{7, 8, 9, 10};
    // A built-in name is a type tag combined with an index into the block, so it does not come
    // from the name table.
    const int builtinTime = int(kPropertyNameBuiltinVector | kShaderVecTime);
    EXPECT_EQ(*PropertySheet::FindVectorProperty(&sheet, builtinTime, code), Vector4f(7, 8, 9, 10));
    EXPECT_EQ(code, kPropFoundBuiltin);

    // The colour mark is kept apart from values: marking a name neither creates a property nor
    // makes HasProperty true.
    sheet.MarkColorProperty(PropertyNameToID("_OnlyColor"));
    EXPECT_FALSE(sheet.HasProperty(PropertyNameToID("_OnlyColor")));
    EXPECT_TRUE(sheet.IsColorProperty(PropertyNameToID("_OnlyColor")));
}

// A property without a texture redirects through its default name to the global sheet. If nothing
// is found there is still an environment to bind, with id 0 and the requested dimension.
TEST(PropertySheet, TextureLookupUsesDefaultNamesThenTheDimensionDefault)
{
    ShaderGlobalsScope globals;
    PropertySheet sheet;
    const int tex = PropertyNameToID("_Bump");
    const int white = PropertyNameToID("white");
    FakeShaderTexture whiteTexture(2, 11);
    GetGlobalProperties()->SetTexture(white, &whiteTexture);
    sheet.GetOrCreateTexEnv(tex).texEnv->SetDefaultTextureName(white);

    int code = -1;
    const TexEnv* env = PropertySheet::FindTexEnvProperty(&sheet, tex, 2, code);
    // The sheet does have an environment for this name, but an empty one, so the code names the
    // place where the white texture was found.
    EXPECT_EQ(code, kPropFoundInGlobal);
    EXPECT_EQ(env->GetTextureID(), 11u);

    // A default name resolves at assignment time to the global texture's id.
    sheet.FindTexEnv(tex)->AssignTexture(0, 2, nullptr, nullptr);
    EXPECT_EQ(sheet.FindTexEnv(tex)->GetTextureID(), 11u);

    env = PropertySheet::FindTexEnvProperty(&sheet, PropertyNameToID("_Missing"), 4, code);
    EXPECT_EQ(code, kPropNotFound);
    EXPECT_EQ(env->GetTextureID(), 0u);
    EXPECT_EQ(env->GetTextureDimension(), 4);

    FakeShaderTexture cube(4, 12);
    sheet.SetTexture(tex, &cube);
    // The requested dimension matters for the fallback alone: a cube texture already set is
    // returned although 5 was asked for.
    EXPECT_EQ(PropertySheet::FindTexEnvProperty(&sheet, tex, 5, code)->GetTextureID(), 12u);
    EXPECT_EQ(code, kPropFoundInSheet);
    int dimension = 0, texGen = 0;
    PropertySheet::FindTexEnvDimensionAndTexGen(&sheet, tex, dimension, texGen);
    EXPECT_EQ(dimension, 4);
    PropertySheet::FindTexEnvDimensionAndTexGen(&sheet, PropertyNameToID("_Missing"), dimension, texGen);
    // Here a missing property yields -1 for both outputs instead of a default environment, which
    // lets the caller tell it from a real dimension.
    EXPECT_EQ(dimension, -1);
    EXPECT_EQ(texGen, -1);
}

// A mismatch is logged but does not block the assignment. Two messages are expected, one without
// and one with the property name.
TEST(PropertySheet, WrongDimensionIsReportedAndKept)
{
    ShaderGlobalsScope globals;
    PropertySheet sheet;
    const int tex = PropertyNameToID("_Tex2D");
    sheet.GetOrCreateTexEnv(tex).texEnv->SetDeclaredDimension(2);
    FakeShaderTexture cube(4, 9);
    // The capture has to exist before SetTexture, which is where the messages are written.
    LogCapture log;
    sheet.SetTexture(tex, &cube);
    EXPECT_TRUE(log.Contains("Error assigning cubemap texture to 2D texture property: Dimensions must match"));
    EXPECT_TRUE(log.Contains("Error assigning cubemap texture to 2D texture property '_Tex2D': Dimensions must match"));
    EXPECT_EQ(sheet.FindTexEnv(tex)->GetTextureID(), 9u);
}

// A copy needs its own environment and its own companion pointers. Sharing either would let a
// change to one sheet show up in the other, or leave a dangling pointer once one is destroyed.
TEST(PropertySheet, CopyDuplicatesEnvironmentsAndCompanions)
{
    ShaderGlobalsScope globals;
    PropertySheet source;
    const int tex = PropertyNameToID("_MainTex");
    FakeShaderTexture texture(2, 5);
    source.SetTextureWithPlacement(tex, &texture, 2, 3, 0.5f, 0.25f);
    source.SetFloat(PropertyNameToID("_F"), 1.5f);
    PropertySheet* copy = new PropertySheet(source);
    // Reference count and owner are not copied: the new sheet starts with one reference and nobody
    // to notify.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetOwner(), nullptr);
    const TextureProperty* property = copy->FindTextureProperty(tex);
    ASSERT_NE(property, nullptr);
    EXPECT_NE(property->texEnv, source.FindTexEnv(tex));
    EXPECT_EQ(property->texEnv->GetOwner(), copy);
    EXPECT_EQ(*property->scaleOffset, Vector4f(2, 3, 0.5f, 0.25f));
    // This compares addresses, not values. The pointer must lead into the copy's own vector
    // storage.
    EXPECT_EQ(property->scaleOffset, copy->GetVector(PropertyNameToID("_MainTex_ST")));
    // Source and copy are registered separately, so the texture has two users.
    EXPECT_EQ(texture.GetTexEnvUserCount(), 2u);
    EXPECT_EQ(*copy->GetFloat(PropertyNameToID("_F")), 1.5f);
    // The first Release undoes AddRef. The second drops the last reference and destroys the copy,
    // which removes its environment from the texture.
    copy->AddRef();
    copy->Release();
    copy->Release();
    EXPECT_EQ(texture.GetTexEnvUserCount(), 1u);
}

TEST(TexEnv, PlacementSnapsNearIdentityAndFollowerListStaysConsistent)
{
    ShaderGlobalsScope globals;
    TexEnv env;
    // The scale is off by about 5e-7, close enough to be snapped to exactly 1, so the environment
    // keeps counting as identity.
    env.SetScale(1.0000005f, 1.0f);
    EXPECT_EQ(env.GetScale()[0], 1.0f);
    EXPECT_TRUE(env.IsIdentityMatrix());
    env.SetOffset(0.0000001f, 0.0f);
    EXPECT_TRUE(env.IsIdentityMatrix());
    env.SetScale(2, 1);
    EXPECT_FALSE(env.IsIdentityMatrix());
    EXPECT_EQ(env.GetMatrix()[0], 2.0f);
    // Component 3 is the y offset. With a scale of 2 the matrix is no longer near identity, so the
    // same tiny value is kept and lands in matrix[13].
    env.SetPlacementComponent(3, 0.0000001f);
    EXPECT_EQ(env.GetOffset()[1], 0.0000001f);
    EXPECT_EQ(env.GetMatrix()[13], 0.0000001f);

    FakeShaderTexture texture(2, 1);
    auto* first = new TexEnv();
    auto* second = new TexEnv();
    auto* third = new TexEnv();
    for (TexEnv* e : {first, second, third})
        e->AssignTexture(1, 2, &texture, nullptr);
    // Removal moves the last user into the freed slot: third goes from 2 to 0. Its stored index
    // must follow, because its own removal later depends on that index.
    delete first;
    ASSERT_EQ(texture.GetTexEnvUserCount(), 2u);
    EXPECT_EQ(texture.GetTexEnvUser(0), third);
    EXPECT_EQ(third->m_FollowIndex, 0);
    delete second;
    delete third;
    EXPECT_EQ(texture.GetTexEnvUserCount(), 0u);
}

// Set calls overwrite a matching record and refuse one of another type; Add calls append without
// looking for a duplicate. Finds return the first match.
TEST(MaterialPropertyBlock, SettersKeepShapeAndBorrowedStorageIsCopiedBeforeWriting)
{
    MaterialPropertyBlock block;
    const int a = PropertyNameToID("_BlockA");
    block.SetFloat(a, 1.0f);
    block.SetFloat(a, 2.0f);
    EXPECT_EQ(block.GetPropertyCount(), 1u);
    EXPECT_EQ(*block.FindFloat(a), 2.0f);
    {
        LogCapture log;
        block.SetVector(a, Vector4f(1, 2, 3, 4));
        EXPECT_TRUE(log.Contains("The material property is different from already stored property."));
    }
    EXPECT_EQ(*block.FindFloat(a), 2.0f);
    EXPECT_EQ(block.FindVector(a), nullptr);
    // The duplicate is stored second, so the lookup still gives 2 and not 9.
    block.AddFloat(a, 9.0f);
    EXPECT_EQ(block.GetPropertyCount(), 2u);
    EXPECT_EQ(*block.FindFloat(a), 2.0f);

    const MaterialPropertyBlock::Property records[1] = {{a, 1, 1, 0, 0, 1, 0}};
    const float values[1] = {5.0f};
    // This constructor refers to the caller's arrays without copying, so they must outlive the
    // block or its first write.
    MaterialPropertyBlock borrowed(records, 1, values, 1);
    EXPECT_FALSE(borrowed.OwnsStorage());
    // The first write detaches the block into its own storage, which is why the caller's value
    // stays 5 while the block reads 6.
    borrowed.SetFloat(a, 6.0f);
    borrowed.AddFloat(PropertyNameToID("_BlockB"), 7.0f);
    EXPECT_TRUE(borrowed.OwnsStorage());
    EXPECT_EQ(values[0], 5.0f);
    EXPECT_EQ(*borrowed.FindFloat(a), 6.0f);
    EXPECT_EQ(borrowed.GetValueCount(), 2u);
}

TEST(MaterialPropertyBlock, CopiesOwnTheirValuesAndOutliveTheOriginal)
{
    const int a = PropertyNameToID("_BlockA");
    const int b = PropertyNameToID("_BlockB");
    MaterialPropertyBlock assigned;
    assigned.AddFloat(b, 1.0f);
    std::unique_ptr<MaterialPropertyBlock> original = std::make_unique<MaterialPropertyBlock>();
    original->AddVector(a, Vector4f(1, 2, 3, 4));
    MaterialPropertyBlock copied(*original);
    // Assignment replaces the contents instead of merging them, so the float stored earlier under
    // b is gone afterwards.
    assigned = *original;
    for (const MaterialPropertyBlock* copy : {&copied, &assigned})
    {
        EXPECT_TRUE(copy->OwnsStorage());
        EXPECT_NE(copy->GetValuesBegin(), original->GetValuesBegin());
        EXPECT_NE(copy->GetPropertiesBegin(), original->GetPropertiesBegin());
        EXPECT_EQ(copy->GetPropertyCount(), 1u);
    }
    copied.SetVector(a, Vector4f(5, 6, 7, 8));
    EXPECT_EQ(original->FindVector(a)->x, 1.0f);
    // The original is destroyed before the values are read again, to prove that neither copy
    // depends on its memory.
    original.reset();
    ASSERT_NE(assigned.FindVector(a), nullptr);
    EXPECT_EQ(*assigned.FindVector(a), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(copied.FindVector(a)->w, 8.0f);
    EXPECT_EQ(assigned.FindFloat(b), nullptr);

    // A borrowing block's copy borrows the same storage until it writes.
    const MaterialPropertyBlock::Property records[1] = {{a, 1, 1, 0, 0, 1, 0}};
    const float values[1] = {5.0f};
    const MaterialPropertyBlock borrowed(records, 1, values, 1);
    MaterialPropertyBlock borrowedCopy(borrowed);
    EXPECT_EQ(borrowedCopy.GetValuesBegin(), values);
    // Writing detaches this copy alone. The array and the block it was copied from both still give
    // 5.
    borrowedCopy.SetFloat(a, 6.0f);
    EXPECT_EQ(values[0], 5.0f);
    EXPECT_EQ(*borrowedCopy.FindFloat(a), 6.0f);
    EXPECT_EQ(*borrowed.FindFloat(a), 5.0f);
}
