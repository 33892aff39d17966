#pragma once
// Describes the device in the SDK's requests: system name and version, hardware model,
// manufacturer and screen density. Any thread.

#include "Basalt/source/lang/Object.h"

#include <string>

namespace pf
{
class DeviceInfo : public lang::Object
{
public:
    DeviceInfo();
    ~DeviceInfo() override;

    // The kernel's name and release (uname), for example "Linux" and "6.1.0-18-amd64".
    std::string getOSName();
    std::string getOSVersion();
    // The machine's hardware name (uname), for example "x86_64"; empty when unknown. The
    // model source, when one is set, answers instead.
    std::string getModel();
    // The system vendor the firmware reports; empty when unknown.
    std::string getManufacturer();
    // The main screen's scale times 160, truncated; 160 without a screen.
    int getDPI();
    int getPixelDensity() { return getDPI(); }

    class DeviceInfoImpl;

private:
    lang::Ptr<DeviceInfoImpl> m_Impl;
};

// Where getModel's answer comes from; tests stand a model of their own in. Null keeps the
// machine's.
using ModelSource = std::string (*)();
void setModelSource(ModelSource source);
} // namespace pf
