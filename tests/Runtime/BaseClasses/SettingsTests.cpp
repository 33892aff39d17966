// Player and quality settings: defaults, stored-value migrations and clamps, the byte layout
// of their transfers, and what they push into the graphics, cursor, texture and
// level-of-detail slots.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/SettingsHooks.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Records what the settings push through the slots; restores empty slots afterwards.
struct SettingsSlots
{
    // The hooks read these switches on each call, so a test can flip them after the slots are
    // installed. They are static because the hook lambdas capture nothing.
    static inline bool device = false;
    static inline bool srgb = false;
    static inline std::vector<std::pair<int32_t, Vector2f>> cursors;
    static inline std::vector<std::string> pushed;
    static inline int preference = 0;
    static inline bool hasPreference = false;

    // Static values outlive a test, so leftovers are cleared here. The preference number can stay,
    // as it is read only while hasPreference is set.
    SettingsSlots()
    {
        device = srgb = hasPreference = false;
        cursors.clear();
        pushed.clear();
        SettingsHooks& hooks = GetSettingsHooks();
        hooks.graphicsDeviceExists = [] { return device; };
        SetColorSpaceCapabilityFunc([] { return srgb; });
        hooks.setDefaultCursor = [](int32_t id, const Vector2f& hotspot) { cursors.emplace_back(id, hotspot); };
        hooks.setAnisotropicMode = [](int mode) { pushed.push_back("aniso " + std::to_string(mode)); };
        hooks.setMasterTextureLimit = [](int limit, bool reload) {
            pushed.push_back("limit " + std::to_string(limit) + (reload ? " reload" : ""));
        };
        hooks.setLODBias = [](float bias) { pushed.push_back("bias " + std::to_string(bias)); };
        hooks.setMaximumLODLevel = [](int level) { pushed.push_back("maxlod " + std::to_string(level)); };
        // With no stored preference the caller's own fallback comes back unchanged.
        hooks.getIntPreference = [](const char* key, int fallback) {
            EXPECT_STREQ(key, "ZozezGraphicsQuality");
            return hasPreference ? preference : fallback;
        };
    }
    ~SettingsSlots()
    {
        GetSettingsHooks() = SettingsHooks();
        SetColorSpaceCapabilityFunc(nullptr);
    }
};

// Copies the bytes instead of casting the pointer, so the offset needs no alignment. The caller
// must keep offset + 4 within the buffer.
int32_t ReadInt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Takes a non-const object because writing goes through the same Transfer method that loading
// uses.
template <class T>
std::vector<uint8_t> Written(T& object)
{
    WriteTransferDouble writer;
    object.Transfer(writer);
    return writer.bytes;
}
} // namespace

TEST(PlayerSettings, FreshManagerHasTheDocumentedDefaults)
{
    ObjectScope scope;
    PlayerSettings* settings = scope.Make<PlayerSettings>();
    EXPECT_EQ(settings->iPhoneBundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(settings->defaultScreenWidth, 1024);
    EXPECT_EQ(settings->defaultScreenHeight, 768);
    EXPECT_EQ(settings->targetIOSGraphics, -1);
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_TRUE(settings->GetAutorotationAllowed(orientation)) << orientation;
    // Capturing starts after the four valid orientations, so the count of two belongs to the
    // values 4 and -1, one message each.
    LogCapture capture;
    EXPECT_FALSE(settings->GetAutorotationAllowed(4));
    EXPECT_FALSE(settings->GetAutorotationAllowed(-1));
    EXPECT_EQ(capture.Count("orientation out of range"), 2);
}

TEST(PlayerSettings, StoredGraphicsTargetsAreMigratedOnEveryRead)
{
    struct Case
    {
        int32_t graphics, resolution;
        int32_t loadedGraphics, loadedResolution;
    };
    // In the first row a stored 9000 loads as 4 and resolution 1 as 6. In the second, graphics 2
    // is kept while resolution 2 becomes 0. The last two rows hold values that must pass through
    // unchanged, including the default -1.
    const Case cases[] = {{9000, 1, 4, 6}, {2, 2, 2, 0}, {-1, 3, -1, 3}, {3, 0, 3, 0}};
    for (const Case& c : cases)
    {
        ObjectScope scope;
        PlayerSettings* source = scope.Make<PlayerSettings>();
        source->targetIOSGraphics = c.graphics;
        source->targetResolution = c.resolution;
        // Migration belongs to reading alone: the writer must emit the old numbers untouched, or
        // the load below would have nothing to convert.
        const std::vector<uint8_t> bytes = Written(*source);
        EXPECT_EQ(ReadInt(bytes, 16), c.graphics) << "written as stored";
        EXPECT_EQ(ReadInt(bytes, 20), c.resolution);
        PlayerSettings* loaded = scope.Make<PlayerSettings>();
        ReadTransferDouble reader(bytes);
        loaded->Transfer(reader);
        EXPECT_EQ(loaded->targetIOSGraphics, c.loadedGraphics) << c.graphics;
        EXPECT_EQ(loaded->targetResolution, c.loadedResolution) << c.resolution;
        // Consuming exactly the bytes that were written shows that reading and writing agree on
        // the layout.
        EXPECT_EQ(reader.position, bytes.size());
    }
}

TEST(PlayerSettings, LayoutFollowsTheTransferOrderWithItsAlignments)
{
    ObjectScope scope;
    PlayerSettings* settings = scope.Make<PlayerSettings>();
    // The numbers differ from one another, so a field that moved cannot pass by meeting a
    // neighbour's value.
    settings->productName = "Zozez";
    settings->accelerometerFrequency = 30;
    settings->m_MobileRenderingPath = 2;
    settings->displayResolutionDialog = 7;
    settings->visibleInBackground = true;
    settings->videoMemoryForVertexBuffers = 99;
    settings->m_SupportedAspectRatios.others = false;
    WriteTransferDouble writer;
    settings->Transfer(writer);
    const std::vector<uint8_t>& b = writer.bytes;
    // Fields at fixed positions: every boolean run ends aligned, strings are padded.
    EXPECT_EQ(ReadInt(b, 24), 30);                        // accelerometerFrequency
    // The length word sits at 32 and the five characters at 36 to 40. Three bytes of padding then
    // bring the next field to 44. A product name of another length could shift every later offset
    // in this test.
    EXPECT_EQ(ReadInt(b, 32), 5);                         // productName length
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 41), "Zozez");
    EXPECT_EQ(ReadInt(b, 80), 2);                         // m_MobileRenderingPath
    EXPECT_EQ(ReadInt(b, 100), 7);                        // displayResolutionDialog
    // The run starts at 112 and this is its nineteenth byte. One byte of padding follows, so the
    // next field starts at 132.
    EXPECT_EQ(b[130], 1);                                 // visibleInBackground, last of a run of 19
    EXPECT_EQ(ReadInt(b, 152), 99);                       // videoMemoryForVertexBuffers
    // The ratios occupy 156 to 159 and this flag 160. Padding then leads to 164, where the bundle
    // identifier begins.
    EXPECT_EQ(b[156 + 4], 0);                             // "Others" comes after the four ratios
    EXPECT_EQ(ReadInt(b, 164), 23);                       // bundle identifier length
    // The 23 characters fill 168 to 190, one padding byte leads to 192, and four more bytes end
    // the stream.
    EXPECT_EQ(b.size(), 196u);
    for (const TransferredField& f : writer.fields)
    {
        // The two words of an object reference are left out, so the rule of no meta flags is
        // checked on the remaining fields only.
        if (f.name != "m_FileID" && f.name != "m_PathID")
        {
            EXPECT_EQ(f.metaFlags, 0u) << f.name;
        }
    }
}

TEST(PlayerSettings, ChecksColourSpaceAndGraphicsLevels)
{
    // Declared before the scope and so destroyed after it, which keeps the hooks in place while
    // the objects are torn down.
    SettingsSlots slots;
    ObjectScope scope;
    // Empties the context first, so the -1 below is the answer for no registered settings and not
    // a leftover from another test.
    DestroyAllManagers();
    EXPECT_EQ(GetActiveColorSpace(), -1);
    PlayerSettings* settings = scope.Make<PlayerSettings>();
    SetManagerInContext(ManagerContext::kPlayerSettings, settings);
    // Both values lie outside their range: 5 is cut to 1 and -3 is raised to 0.
    settings->m_ActiveColorSpace = 5;
    settings->m_RenderingPath = -3;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_ActiveColorSpace, 1);
    EXPECT_EQ(settings->m_RenderingPath, 0);
    // The field still holds 1. The answer drops to 0 only because the device reports no sRGB
    // support.
    EXPECT_EQ(GetActiveColorSpace(), 0) << "no sRGB support";
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0);
    // The capability is asked for at each query, so the stored 1 takes effect without another
    // consistency check.
    SettingsSlots::srgb = true;
    // A manager outside the context answers from its own field as well.
    PlayerSettings* other = scope.Make<PlayerSettings>();
    other->m_ActiveColorSpace = 1;
    EXPECT_EQ(other->GetDesiredColorSpace(), 1);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    EXPECT_EQ(settings->GetDesiredColorSpace(), 1);

    // The target is still the default -1, which does not restrict the level. Once it is set to 2,
    // level 2 passes and 3 does not.
    EXPECT_TRUE(settings->IsGraphicsLevelAllowed(4));
    settings->targetIOSGraphics = 2;
    EXPECT_TRUE(settings->IsGraphicsLevelAllowed(2));
    EXPECT_FALSE(settings->IsGraphicsLevelAllowed(3));
    DestroyAllManagers();
}

TEST(PlayerSettings, DefaultCursorNeedsATextureAndAGraphicsDevice)
{
    SettingsSlots slots;
    ObjectScope scope;
    DestroyAllManagers();
    PlayerSettings* settings = scope.Make<PlayerSettings>();
    Object* texture = scope.Make<TestCursorTexture>();
    settings->defaultCursor = texture->GetInstanceID();
    settings->cursorHotspot = Vector2f(3, 4);

    settings->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_TRUE(SettingsSlots::cursors.empty()) << "no graphics device yet";
    // This path finds the settings through the manager context, so an unregistered instance has no
    // effect.
    PlayerSettings::PostInitializeClass();
    EXPECT_TRUE(SettingsSlots::cursors.empty()) << "not loaded into the context";

    SetManagerInContext(ManagerContext::kPlayerSettings, settings);
    // The settings are registered now but the device is still missing. The total of two below
    // proves that this call pushed nothing.
    PlayerSettings::PostInitializeClass();
    SettingsSlots::device = true;
    settings->AwakeFromLoad(kAwakeLoadedFromDisk);
    settings->AwakeFromLoad(kAwakeCreatedFromCode);
    // Each of the two awakes pushed once, so loading from disk and creating from code behave alike
    // here.
    ASSERT_EQ(SettingsSlots::cursors.size(), 2u);
    EXPECT_EQ(SettingsSlots::cursors[0].first, texture->GetInstanceID());
    EXPECT_EQ(SettingsSlots::cursors[0].second, Vector2f(3, 4));

    // The identifier belongs to a live object of the wrong class. Nothing is pushed, not even a
    // cleared cursor, so the count stays at two.
    settings->defaultCursor = scope.Make<TestAsset>()->GetInstanceID();
    settings->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ(SettingsSlots::cursors.size(), 2u) << "not a texture: the cursor stays";
    DestroyAllManagers();
}

TEST(QualitySettings, ResetBuildsTheSixBuiltInLevels)
{
    ObjectScope scope;
    QualitySettings* quality = scope.Make<QualitySettings>();
    // A new manager holds no levels; the built-in ones appear only after Reset.
    EXPECT_TRUE(quality->GetQualitySettings().empty());
    quality->Reset();
    std::vector<std::string> names;
    for (const QualitySetting& level : quality->GetQualitySettings())
        names.push_back(level.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}));
    EXPECT_EQ(quality->GetCurrentIndex(), 3);
    const QualitySetting& fantastic = quality->GetQualitySettings()[5];
    EXPECT_EQ(fantastic.shadowCascades, 4);
    EXPECT_FLOAT_EQ(fantastic.shadowDistance, 150.0F);
    EXPECT_EQ(fantastic.particleRaycastBudget, 4096);
    EXPECT_EQ(quality->GetQualitySettings()[0].textureQuality, 1);
    // The distance comes from the current level, index 3 or "Good", and not from the first or last
    // one.
    EXPECT_FLOAT_EQ(quality->GetCurrentShadowDistance(), 40.0F);
}

TEST(QualitySettings, ConsistencyCheckClampsEveryField)
{
    ObjectScope scope;
    QualitySettings* quality = scope.Make<QualitySettings>();
    QualitySetting odd;
    odd.pixelLightCount = -2;
    odd.shadows = 5;
    odd.shadowResolution = -1;
    odd.shadowProjection = 4;
    odd.shadowCascades = 3;
    odd.shadowDistance = -10.0F;
    odd.blendWeights = 3;
    odd.textureQuality = 11;
    odd.anisotropicTextures = 9;
    odd.antiAliasing = 3;
    odd.vSyncCount = 3;
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through. The check must turn it into 0.
    odd.lodBias = std::numeric_limits<float>::quiet_NaN();
    odd.maximumLODLevel = 8;
    odd.particleRaycastBudget = -5;
    // Copies the first level and then changes five fields, so the second level covers other
    // branches of the same checks.
    QualitySetting big = odd;
    big.antiAliasing = 9;
    big.shadowCascades = 7;
    big.blendWeights = 0;
    big.lodBias = 2.5F;
    big.shadowDistance = std::numeric_limits<float>::quiet_NaN();
    // Index 9 is far beyond the two levels. The consistency check has to bring it to 1, the last
    // valid index.
    quality->SetQualitySettingsForLoading({odd, big}, 9);
    quality->CheckConsistency();

    const QualitySetting& a = quality->GetQualitySettings()[0];
    EXPECT_EQ(a.pixelLightCount, 0);
    EXPECT_EQ(a.shadows, 2);
    EXPECT_EQ(a.shadowResolution, 0);
    EXPECT_EQ(a.shadowProjection, 1);
    // Cascades, blend weights and anti-aliasing move to an allowed step instead of a range end: 3
    // falls to 2 in all three. In the second level 7 cascades become 4, 9 samples become 8, and 0
    // blend weights rise to 1.
    EXPECT_EQ(a.shadowCascades, 2);
    EXPECT_EQ(a.shadowDistance, 0.0F);
    EXPECT_EQ(a.blendWeights, 2);
    EXPECT_EQ(a.textureQuality, 10);
    EXPECT_EQ(a.anisotropicTextures, 3);
    EXPECT_EQ(a.antiAliasing, 2);
    EXPECT_EQ(a.vSyncCount, 2);
    EXPECT_EQ(a.lodBias, 0.0F);
    EXPECT_EQ(a.maximumLODLevel, 7);
    EXPECT_EQ(a.particleRaycastBudget, -5) << "not checked";
    const QualitySetting& b = quality->GetQualitySettings()[1];
    EXPECT_EQ(b.antiAliasing, 8);
    EXPECT_EQ(b.shadowCascades, 4);
    EXPECT_EQ(b.blendWeights, 1);
    // An ordinary bias passes unchanged, so the 0 in the first level comes from its NaN.
    EXPECT_EQ(b.lodBias, 2.5F);
    EXPECT_EQ(b.shadowDistance, 0.0F);
    EXPECT_EQ(quality->GetCurrentIndex(), 1);
}

TEST(QualitySettings, EmptyLevelListsNeverCrash)
{
    SettingsSlots slots;
    ObjectScope scope;
    QualitySettings* quality = scope.Make<QualitySettings>();
    // The loaded index 4 and the stored preference 2 both point past an empty list, so the current
    // index has to settle on 0.
    quality->SetQualitySettingsForLoading({}, 4);
    SettingsSlots::hasPreference = true;
    SettingsSlots::preference = 2;
    quality->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ(quality->GetCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(quality->GetCurrentShadowDistance(), 40.0F) << "the built-in Good level stands in";
    // Runs while the list is still empty, so it must not index into it.
    quality->ApplySettings();
    // Only this call puts a real level into the list. Until then "Good" merely stands in when
    // values are asked for.
    quality->CheckConsistency();
    ASSERT_EQ(quality->GetQualitySettings().size(), 1u);
    EXPECT_EQ(quality->GetQualitySettings()[0].name, "Good");
    EXPECT_EQ(quality->GetCurrentIndex(), 0);
}

TEST(QualitySettings, StoredPreferenceSelectsTheLevelThenItIsApplied)
{
    struct Case
    {
        bool hasPreference;
        int preference;
        int current;
    };
    // With three levels, a stored 7 is cut to 2 and -1 is raised to 0, while 1 is taken as it is.
    // The last row has no stored preference, so the loaded index 2 remains.
    const Case cases[] = {{true, 7, 2}, {true, -1, 0}, {true, 1, 1}, {false, 0, 2}};
    for (const Case& c : cases)
    {
        // Built anew for each row, which empties the pushed list; otherwise the exact comparison
        // below would also see the pushes of earlier rows.
        SettingsSlots slots;
        ObjectScope scope;
        QualitySettings* quality = scope.Make<QualitySettings>();
        QualitySetting low = QualitySettings::GetDefaultLevel(0);
        QualitySetting mid = QualitySettings::GetDefaultLevel(3);
        QualitySetting high = QualitySettings::GetDefaultLevel(5);
        // Below the stripped level of 2, so the larger of the two, 2, must be pushed.
        high.maximumLODLevel = 1;
        high.textureQuality = 2;
        quality->SetQualitySettingsForLoading({low, mid, high}, 2);
        quality->SetStrippedMaximumLODLevel(2);
        SettingsSlots::hasPreference = c.hasPreference;
        SettingsSlots::preference = c.preference;
        quality->AwakeFromLoad(kAwakeLoadedFromDisk);
        EXPECT_EQ(quality->GetCurrentIndex(), c.current) << c.preference;
        const QualitySetting& applied = quality->GetQualitySettings()[static_cast<size_t>(c.current)];
        // The comparison covers the order of the pushes as well as their values. The bias goes
        // through the same std::to_string as in the hook, so equal floats give equal text.
        const std::vector<std::string> expected = {
            "aniso " + std::to_string(applied.anisotropicTextures),
            "limit " + std::to_string(applied.textureQuality) + " reload",
            "bias " + std::to_string(applied.lodBias), "maxlod 2"};
        EXPECT_EQ(SettingsSlots::pushed, expected) << "the stripped level raises the maximum while playing";
    }
}

TEST(QualitySettings, StreamPutsTheFlagsBeforeVSyncAndRoundTrips)
{
    ObjectScope scope;
    QualitySettings* quality = scope.Make<QualitySettings>();
    QualitySetting level = QualitySettings::GetDefaultLevel(4);
    // Two characters make the name take eight bytes: a length word, the text and two bytes of
    // padding. The level's fields therefore start at 16.
    level.name = "Hi";
    quality->SetQualitySettingsForLoading({level}, 0);
    quality->SetStrippedMaximumLODLevel(3);
    const std::vector<uint8_t> bytes = Written(*quality);
    // The parts are the word before the count, the level count, the name, 40 bytes of fields, two
    // flags padded to four, 16 bytes that begin with vSyncCount, and the stripped level: 80 bytes
    // together.
    ASSERT_EQ(bytes.size(), 4u + 4u + 8u + 40u + 4u + 16u + 4u);
    EXPECT_EQ(ReadInt(bytes, 4), 1);                  // level count
    EXPECT_EQ(ReadInt(bytes, 8), 2);                  // name length, then "Hi" and padding
    EXPECT_EQ(bytes[16 + 40], 1);                     // softParticles of "Beautiful"
    EXPECT_EQ(bytes[16 + 41], 1);                     // softVegetation
    // The flags sit at 56 and 57, and two bytes of padding put vSyncCount at 60. Without that
    // padding it would start at 58.
    EXPECT_EQ(ReadInt(bytes, 16 + 44), 1);            // vSyncCount after the padding
    EXPECT_EQ(ReadInt(bytes, bytes.size() - 4), 3);   // stripped level last

    // Starts with an empty level list, so the name and budget checked below can only come from the
    // stream.
    QualitySettings* loaded = scope.Make<QualitySettings>();
    ReadTransferDouble reader(bytes);
    loaded->Transfer(reader);
    ASSERT_EQ(loaded->GetQualitySettings().size(), 1u);
    EXPECT_EQ(loaded->GetQualitySettings()[0].name, "Hi");
    EXPECT_EQ(loaded->GetQualitySettings()[0].particleRaycastBudget, 1024);
    EXPECT_EQ(loaded->GetStrippedMaximumLODLevel(), 3);
}
