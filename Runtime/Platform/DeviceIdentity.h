#pragma once
// What the engine's system-information and screen code asks about the device.
// Answers are computed once and cached.

#include <cstdint>
#include <string>

// The hardware model: the firmware's product name, or the machine architecture when
// the firmware names none. Never null.
const char* GetDeviceModel();
// The kernel's name and release ("Linux", "6.1.0-18-amd64"); null when unknown.
const char* GetSystemName();
const char* GetSystemVersion();
// A per-vendor device identifier; this platform offers none: null.
const char* GetVendorIdentifier();
// The vendor identifier as text; "" when the platform offers none.
inline std::string GetDeviceUniqueIdentifier()
{
    const char* identifier = GetVendorIdentifier();
    return identifier != nullptr ? identifier : "";
}

// Generation codes of the known device models (0 unknown; 10001 to 10003 an
// unlisted phone, tablet or media player).
int32_t DeviceGenerationFromModel(const char* model);
// Pixel density of a generation; -1 when the generation has no entry.
float DeviceDPIFromGeneration(int32_t generation);
// Pixel density of this device; -1 when unknown.
float GetDeviceDPI();
