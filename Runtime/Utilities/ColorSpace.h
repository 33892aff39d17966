#pragma once
// The active colour space that rendering, shader and texture code ask for:
// -1 while the player settings are not loaded, 0 gamma, 1 linear.

constexpr int kColorSpaceUninitialized = -1;
constexpr int kColorSpaceGamma = 0;
constexpr int kColorSpaceLinear = 1;

// Filled by the object model: false while the player settings are not loaded, else
// true with their colour-space field in outColorSpace.
using PlayerSettingsColorSpaceFunc = bool (*)(int* outColorSpace);
void SetPlayerSettingsColorSpaceFunc(PlayerSettingsColorSpaceFunc func);

// Filled by the graphics device at initialisation: the capability flag that lets the
// configured colour space through (what it stands for is the device's decision).
using ColorSpaceCapabilityFunc = bool (*)();
void SetColorSpaceCapabilityFunc(ColorSpaceCapabilityFunc func);

// The configured value when the capability flag is on; else 0.
int DesiredColorSpace(int configured);
// -1 without player settings; the configured value when the capability flag is on; else 0.
int GetActiveColorSpace();
