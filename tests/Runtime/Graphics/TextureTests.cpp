// The texture base: sampler settings reaching the device, the process-wide anisotropy
// and master limit, identifiers, material slot users and the colour-space word.
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "tests/Runtime/Graphics/GraphicsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the last values it was told. The tests also read the slot index and followed texture that
// the base class carries.
class RecordingUser : public TextureEnvUser
{
public:
    void OnTextureMipBiasChanged(float bias) override { mipBias = bias; }
    void OnTextureUVScaleChanged(float x, float y) override
    {
        scaleX = x;
        scaleY = y;
    }
    // The start value differs from the 0.5 sent later, so a user that was never notified can be
    // recognised.
    float mipBias = -1.0F;
    float scaleX = 0.0F, scaleY = 0.0F;
};

// Gives the tests a texture that has already been through one image update. EXPECT is used because
// the fatal ASSERT macros return without a value and do not compile in a function that returns a
// pointer.
Texture2D* MakeUploaded(ObjectScope& objects, int size = 4, int flags = 0)
{
    Texture2D* texture = objects.MakeTexture2D();
    EXPECT_TRUE(texture->InitTexture(size, size, RGBA32, flags, 1));
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}
} // namespace

TEST(Texture, ChangedSamplerValuesReachTheDeviceAndEqualValuesDoNot)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = MakeUploaded(objects);
    // Creation may already have recorded parameters; clearing them lets the checks below count
    // from zero.
    device.Device().params.clear();

    // Each setter gets the value the texture already has and must not trouble the device.
    texture->SetFilterMode(texture->GetFilterMode());
    texture->SetWrapMode(texture->GetWrapMode());
    texture->SetAnisoLevel(texture->GetAnisoLevel());
    texture->SetMipMapBias(texture->GetMipMapBias());
    EXPECT_TRUE(device.Device().params.empty());

    texture->SetFilterMode(kTexFilterNearest);
    texture->SetWrapMode(kTexWrapClamp);
    ASSERT_EQ(device.Device().params.size(), 2u);
    // Every record carries the full sampler state, not just the changed value: the one sent by
    // SetWrapMode also holds the nearest filter set just before.
    const RecordedParams& last = device.Device().params.back();
    EXPECT_EQ(last.texture, texture->GetTextureID());
    EXPECT_EQ(last.dimension, kTexDim2D);
    EXPECT_EQ(last.filter, kTexFilterNearest);
    EXPECT_EQ(last.wrap, kTexWrapClamp);
}

TEST(Texture, EffectiveAnisotropyFollowsTheGlobalMode)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = MakeUploaded(objects);
    struct Case
    {
        int aniso, filter, mode, expected;
    };
    // Mode 0 gives 1 whatever the texture asks for (8 becomes 1). Mode 1 uses the texture's own
    // level, held between 1 and 16: 4 stays 4, 20 becomes 16, 0 becomes 1, and nearest filtering
    // turns 5 into 1. Mode 2 raises a low level, here 1 to 9.
    const Case cases[] = {
        {0, kTexFilterBilinear, 1, 1},   {5, kTexFilterNearest, 1, 1},   {1, kTexFilterBilinear, 2, 9},
        {20, kTexFilterBilinear, 1, 16}, {8, kTexFilterTrilinear, 0, 1}, {4, kTexFilterBilinear, 1, 4},
    };
    for (const Case& c : cases)
    {
        // Written directly into the settings, past the setters, so it is the mode call below that
        // has to send the values.
        texture->GetSettings().m_Aniso = c.aniso;
        texture->GetSettings().m_FilterMode = c.filter;
        device.Device().params.clear();
        // Forced because neighbouring cases can share a mode: the first two both use mode 1, and
        // an unforced second call would send nothing.
        Texture::SetAnisoFilteringMode(c.mode, true);
        ASSERT_FALSE(device.Device().params.empty());
        EXPECT_EQ(device.Device().params.back().aniso, c.expected) << c.aniso << " " << c.filter << " " << c.mode;
    }
}

TEST(Texture, AnisoModeReappliesOnlyOnChangeOrForce)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* first = MakeUploaded(objects);
    Texture2D* second = MakeUploaded(objects);
    device.Device().params.clear();
    // Records nothing only because mode 1 is already in force, so this step depends on the mode
    // the test starts with.
    Texture::SetAnisoFilteringMode(1, false);
    EXPECT_TRUE(device.Device().params.empty());
    Texture::SetAnisoFilteringMode(1, true);
    // Counting by texture id ignores records for other textures and also catches one that is
    // applied twice.
    int firstCount = 0, secondCount = 0;
    for (const RecordedParams& p : device.Device().params)
    {
        firstCount += p.texture == first->GetTextureID();
        secondCount += p.texture == second->GetTextureID();
    }
    EXPECT_EQ(firstCount, 1);
    EXPECT_EQ(secondCount, 1);
}

TEST(Texture, OutOfRangeAnisoLimitsAreLoggedAndKept)
{
    ScopedCaps caps;
    LogCapture log;
    // Both values lie just outside the range 1 to 16. They are reported but not clamped, so the
    // getter returns 0 and 17 unchanged.
    Texture::SetGlobalAnisoLimits(0, 17);
    EXPECT_TRUE(log.Contains("gUserMinAniso < 1"));
    EXPECT_TRUE(log.Contains("gUserMaxAniso > 16"));
    int minimum = 0, maximum = 0;
    Texture::GetGlobalAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 17);
}

TEST(Texture, MasterTextureLimitReuploadsEveryTextureOnce)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* mipped = MakeUploaded(objects, 16, kTextureInitMipMap);
    Texture2D* plain = MakeUploaded(objects, 16, 0);
    // Calls and uploads are recorded separately, so both need clearing before the reload is
    // counted.
    device.Device().ClearCalls();
    device.Device().uploads.clear();

    // A limit of 2 drops the two largest levels: the mipped texture skips 16x16 and 8x8 and starts
    // at 4x4. The plain one has nothing smaller to fall back on and is sent whole.
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_EQ(device.Device().CountCalls("DeleteTexture"), 2);
    ASSERT_EQ(device.Device().uploads.size(), 2u);
    for (const RecordedUpload& upload : device.Device().uploads)
    {
        // Uploads are matched by id, so the test does not depend on the order in which textures
        // are reloaded.
        if (upload.texture == mipped->GetTextureID())
            EXPECT_EQ(upload.skipMipLevels, 2);
        else
        {
            EXPECT_EQ(upload.texture, plain->GetTextureID());
            EXPECT_EQ(upload.skipMipLevels, 0) << "a single level is never skipped";
        }
        EXPECT_EQ(upload.flags & 1u, 1u) << "reloads replace the device texture";
    }
    device.Device().uploads.clear();
    // Repeating the current limit must not reload, even though the second argument is again true.
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_TRUE(device.Device().uploads.empty());
}

TEST(Texture, EachTexture2DTakesTwoConsecutiveIdentifiers)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* first = objects.MakeTexture2D();
    Texture2D* second = objects.MakeTexture2D();
    // The identifiers are taken when the object is made, before any InitTexture. If the first
    // texture gets 11 and 12, the second gets 13 and 14; the sums hold only while nothing else
    // takes an identifier between the two.
    EXPECT_EQ(first->GetUnscaledTextureIDField(), first->GetTextureID() + 1);
    EXPECT_EQ(second->GetTextureID(), first->GetTextureID() + 2);
    EXPECT_EQ(second->GetUnscaledTextureIDField(), first->GetTextureID() + 3);
    EXPECT_GE(first->GetTextureID(), 11u);
}

TEST(Texture, SlotUsersKeepTheirIndicesAndHearChanges)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = MakeUploaded(objects);
    RecordingUser a, b, c;
    texture->AddTexEnvUser(&a);
    texture->AddTexEnvUser(&b);
    texture->AddTexEnvUser(&c);
    // Removal uses the index the user itself stores. Taking out slot 0 of three forces at least
    // one remaining user to move.
    texture->RemoveTexEnvUser(&a, a.m_FollowIndex);
    EXPECT_EQ(a.m_FollowedTexture, nullptr);
    EXPECT_EQ(a.m_FollowIndex, -1);
    ASSERT_EQ(texture->GetTexEnvUserCount(), 2u);
    // The invariant is that the user in slot i stores i. A stale index would make a later removal
    // address the wrong slot. Which of the two users comes first is left open.
    for (size_t i = 0; i < texture->GetTexEnvUserCount(); ++i)
    {
        EXPECT_EQ(texture->GetTexEnvUser(i)->m_FollowIndex, int32_t(i));
        EXPECT_EQ(texture->GetTexEnvUser(i)->m_FollowedTexture, texture);
    }
    texture->SetMipMapBias(0.5F);
    EXPECT_FLOAT_EQ(b.mipBias, 0.5F);
    EXPECT_FLOAT_EQ(c.mipBias, 0.5F);
    // The removed user still has its start value, so it was not notified.
    EXPECT_FLOAT_EQ(a.mipBias, -1.0F);
    texture->SetUVScale(0.25F, 0.5F);
    EXPECT_FLOAT_EQ(c.scaleX, 0.25F);
    EXPECT_FLOAT_EQ(c.scaleY, 0.5F);

    // This reload also detaches the users, leaving them in the same state as an explicit removal:
    // no followed texture and index -1.
    Texture::ReloadAll(true, false, false);
    EXPECT_EQ(texture->GetTexEnvUserCount(), 0u);
    EXPECT_EQ(b.m_FollowedTexture, nullptr);
    EXPECT_EQ(c.m_FollowIndex, -1);
}

TEST(Texture, StoredColorSpaceReachesTheDeviceOnlyInLinearProjects)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = MakeUploaded(objects);
    // Static because a lambda passed as a plain function pointer cannot capture a local. Its value
    // is assigned separately, since a static initialiser would run only once per process.
    static int s_Space;
    s_Space = kColorSpaceGamma;
    SetPlayerSettingsColorSpaceFunc(
        [](int* out)
        {
            *out = s_Space;
            return true;
        });
    // Reports the capability as present, so the project's colour space alone decides what reaches
    // the device.
    SetColorSpaceCapabilityFunc([] { return true; });
    // The texture stores 1, but in a gamma project the device is given 0.
    texture->SetStoredColorSpace(1);
    EXPECT_EQ(device.Device().params.back().colorSpace, 0);
    s_Space = kColorSpaceLinear;
    // Changing the variable sends nothing by itself. Applying the settings again works out the
    // word anew, and the stored 1 now passes through.
    texture->ApplySettings();
    EXPECT_EQ(device.Device().params.back().colorSpace, 1);
    // The callback is process-wide and would go on reporting linear to later tests if it stayed
    // installed.
    SetPlayerSettingsColorSpaceFunc(nullptr);
    ConnectGraphicsServices(); // the device's own capability hook again, for the cases after this one
}
