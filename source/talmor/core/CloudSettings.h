#pragma once
// Built-in values of the SDK, in one place; the test stand-in reads the same ones.

#include <cstddef>

namespace bml::cloudsettings
{

// Server environments: none is built in, so an application that names none is offline.
constexpr const char* kProductionServerUrl = "";
constexpr const char* kAlternateServerUrl1 = "";
constexpr const char* kAlternateServerUrl2 = "";

// What setDefaultTimeout stores for 0 or less.
constexpr int kFallbackTimeoutMilliseconds = 30000;

// SHA-1 passes over secret and salt before the client signature's MAC; the identity
// service uses the same count.
constexpr int kSignatureStretchPasses = 1000;

// Fixed texts of the device access request.
constexpr const char* kOperatingSystem = "iOS";
constexpr const char* kSdkVersion = "2040100";
constexpr const char* kBasaltVersion = "66598";
constexpr const char* kDefaultDistributionChannel = "Apple";
constexpr const char* kAccessPath = "/identity/2.0/access";

} // namespace bml::cloudsettings

namespace bml::cloudsettings
{

// The signed network time's verification key is padded on the right to this length with
// this filler; the service signing the time pads the same way.
constexpr size_t kTimeKeyLength = 32;
constexpr char kTimeKeyFiller = '#';

} // namespace bml::cloudsettings
