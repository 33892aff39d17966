#pragma once
// Shadow values shared by the render loops and the shadow-map code: the fade values
// handed to shaders, cascade split distances, the shadow keyword switches for the light
// being drawn, and whether the device and quality level allow (soft) shadows. They read
// the current quality level and the capability record and write the global keyword
// set. Main thread only.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

// What the fade needs of the camera: its position, view direction, far clip and field of
// view (degrees).
struct ShadowCameraParams
{
    Vector3f position;
    Vector3f forward;
    float farClip = 1000.0F;
    float fieldOfView = 60.0F;
};

// Shadow data (1 - strength, far clip / distance, fade scale, fade bias) and the fade
// sphere (centre, 1 when the quality level fits shadows to a sphere); returns that flag.
bool CalculateShadowFadeParameters(const ShadowCameraParams& camera, float shadowStrength, Vector4f& outShadowData,
                                   Vector4f& outFadeSphere);
// count + 1 split distances and fractions for 1, 2 or 4 cascades (other counts: evenly).
void CalculateCascadeSplits(float nearPlane, float farPlane, int cascadeCount, float* outDistances,
                            float* outFractions);
// The forward offset of the shadow sphere as a fraction of the shadow distance.
float GetShadowSphereOffset(float fieldOfView);

void SetNoShadowsKeywords();
// lightType: 0 spot, 1 directional, 2 point; shadowType 2 is soft.
void SetShadowsKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);
bool DeviceSupportsShadows();
bool AreSoftShadowsEnabled();

// The shadow keywords in registration order.
enum ShadowKeyword : int
{
    kShadowKeywordOff = 0,
    kShadowKeywordDepth,
    kShadowKeywordScreen,
    kShadowKeywordCube,
    kShadowKeywordSoft,
    kShadowKeywordSplitSpheres,
    kShadowKeywordNative,
    kShadowKeywordCount,
};
// Start-up: the shadow keywords' global indices (5 to 11) and the property id of
// "_ShadowProjectionParams".
void InitShadowKeywords();
// The global keyword index of a shadow keyword.
int GetShadowKeywordIndex(ShadowKeyword keyword);
int GetShadowProjectionParamsID();
