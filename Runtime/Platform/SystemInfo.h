#pragma once
// Facts about the device for the engine's portable code and the hardware report.

#include <cstdint>
#include <string>

// "<system name> <system version>", e.g. "Linux 6.1.0-18-amd64".
std::string GetOperatingSystemString();
inline void GetOperatingSystemName(std::string& name) { name = GetOperatingSystemString(); }
// The processor architecture ("x86_64"), or "UNKNOWN".
std::string GetProcessorTypeName();
// Physical memory in megabytes (bytes / 2^20, rounded down); 0 when unknown.
int32_t GetPhysicalMemoryMB();

enum CaptureMediaKind : int32_t
{
    kCaptureMediaVideo = 1,
    kCaptureMediaAudio = 2,
};

enum CaptureAuthorization : int32_t
{
    kCaptureNotDetermined = 0,
    kCaptureAuthorized = 1,
    kCaptureDeniedOrUnavailable = 2,
};

// Linux has no capture permission model: video and audio answer 1 (allowed),
// any other kind 2. Whether a device exists is the capture layer's question.
int32_t GetCaptureAuthorization(int32_t kind);
