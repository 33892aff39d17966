#pragma once
// PlayerSettings: the project's build-time player options, read once from the global
// managers file and not changed afterwards (global manager, context slot 0). Readers take
// single fields directly. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string>

class PlayerSettings : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(PlayerSettings, GlobalGameManager)
public:
    // The five supported aspect ratios; transferred as "4:3", "5:4", "16:10", "16:9", "Others".
    struct AspectRatios
    {
        bool others = true;
        bool ratio4x3 = true;
        bool ratio5x4 = true;
        bool ratio16x10 = true;
        bool ratio16x9 = true;

        static const char* GetTypeString() { return "AspectRatios"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    explicit PlayerSettings(MemoryLabel label);
    // The class factory: the labelled allocation (16-byte aligned) and the constructor.
    static Object* CreateInstance(MemoryLabel label, ObjectCreationMode mode);
    ~PlayerSettings() override = default;

    // Class callbacks: feed the engine's colour-space query (ColorSpace.h) from the loaded
    // manager, and stop; post-initialise applies the default cursor when the manager is loaded.
    static void InitializeClass();
    static void CleanupClass();
    static void PostInitializeClass();

    // Modes 1 and 2 with a graphics device: applies the default cursor.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Rendering path into 0...2, colour space into 0...1.
    void CheckConsistency() override;

    // Orientation 0 portrait, 1 upside down, 2 landscape right, 3 landscape left; others
    // log "orientation out of range" and answer false.
    bool GetAutorotationAllowed(int orientation) const;
    // For the loaded manager: the stored colour space when the device supports sRGB, else 0
    // (gamma); GetActiveColorSpace (ColorSpace.h) answers the same. Others answer 0.
    int GetDesiredColorSpace() const;
    int GetRenderingPathRuntime() const { return m_MobileRenderingPath; }
    // Whether a rendering interface of the level may be used ("targetIOSGraphics" -1 or >= level).
    bool IsGraphicsLevelAllowed(int level) const { return targetIOSGraphics == -1 || targetIOSGraphics >= level; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // Version 3; the fields in transfer order, with the migrations of "targetIOSGraphics"
    // (9000 -> 4) and "targetResolution" (2 -> 0, 1 -> 6) right after each.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static int MigrateTargetIOSGraphics(int value) { return value == 9000 ? 4 : value; }
    static int MigrateTargetResolution(int value) { return value == 2 ? 0 : (value == 1 ? 6 : value); }

    // Fields, in memory order.
    std::string companyName;
    std::string productName;
    int32_t defaultCursor = 0; // instance identifier of a Texture2D
    Vector2f cursorHotspot;
    bool AndroidProfiler = false;
    int32_t defaultScreenOrientation = 4;
    int32_t targetDevice = 2;
    int32_t targetGlesGraphics = 1;
    int32_t targetIOSGraphics = -1;
    int32_t targetResolution = 0;
    int32_t accelerometerFrequency = 60;
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t displayResolutionDialog = 1;
    AspectRatios m_SupportedAspectRatios;
    int32_t m_RenderingPath = 1;
    int32_t m_MobileRenderingPath = 1;
    int32_t m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = true;
    bool m_Stereoscopic3D = false;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool reservedFlag = false;
    bool visibleInBackground = false;
    int32_t macFullscreenMode = 2;
    int32_t d3d9FullscreenMode = 1;
    bool d3d11ForceExclusiveMode = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableFitness = false;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int32_t videoMemoryForVertexBuffers = 0;
    std::string iPhoneBundleIdentifier = "com.Company.ProductName";
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;

private:
    void ApplyDefaultCursor() const;
};

// The manager in context slot 0; the first one requires that it exists.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();
