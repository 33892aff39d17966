/*
 * Identifies the device from the firmware's product name and the kernel's uname data, then maps
 * the model to a generation code and the code to a pixel density. The model and the kernel data
 * are read on first use and kept in function-local statics, so the returned pointers stay valid
 * and later changes are not seen.
 */
#include "Runtime/Platform/DeviceIdentity.h"

#include "Runtime/Platform/PlatformNames.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/utsname.h>

namespace
{
struct KernelIdentity
{
    // Separates a failed uname from one that returned empty text; the name and version getters
    // turn false into null.
    bool known = false;
    std::string name;
    std::string release;
    std::string machine;
};

const KernelIdentity& GetKernelIdentity()
{
    static const KernelIdentity identity = [] {
        KernelIdentity result;
        utsname names;
        if (::uname(&names) == 0)
        {
            result.known = true;
            result.name = names.sysname;
            result.release = names.release;
            result.machine = names.machine;
        }
        return result;
    }();
    return identity;
}

// Takes the first line, at most 255 characters, and strips trailing newlines, blanks and tabs. A
// missing or unreadable file gives an empty string.
std::string ReadProductName()
{
    std::string text;
    if (FILE* file = std::fopen(PlatformNames::kProductNameFile, "r"))
    {
        char buffer[256];
        if (std::fgets(buffer, sizeof(buffer), file))
            text = buffer;
        std::fclose(file);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// On a match, number receives the digits after the prefix: "iPhone5,3" with "iPhone5," gives 3,
// and text without digits gives 0. On a mismatch number is left untouched.
bool HasPrefix(const char* text, const char* prefix, int* number)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(text, prefix, length) != 0)
        return false;
    if (number != nullptr)
        *number = std::atoi(text + length);
    return true;
}
} // namespace

const char* GetDeviceModel()
{
    static const std::string model = [] {
        std::string product = ReadProductName();
        if (product.empty())
            product = GetKernelIdentity().machine;
        return product;
    }();
    return model.c_str();
}

const char* GetSystemName()
{
    const KernelIdentity& identity = GetKernelIdentity();
    return identity.known ? identity.name.c_str() : nullptr;
}

const char* GetSystemVersion()
{
    const KernelIdentity& identity = GetKernelIdentity();
    return identity.known ? identity.release.c_str() : nullptr;
}

const char* GetVendorIdentifier()
{
    return nullptr;
}

// Order matters: the family catch-alls come last, so that they see only what the specific rows
// rejected. "iPad5,1" matches its prefix but fails n >= 3, and falls through to 10002.
int32_t DeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return 0;
    int n = 0;
    if (std::strcmp(model, "iPhone2,1") == 0) return 3;
    if (HasPrefix(model, "iPhone3,", nullptr)) return 8;
    if (HasPrefix(model, "iPhone4,", nullptr)) return 11;
    if (HasPrefix(model, "iPhone5,", &n)) return n < 3 ? 13 : 17;
    if (HasPrefix(model, "iPhone6,", nullptr)) return 18;
    if (HasPrefix(model, "iPhone7,2", nullptr)) return 21;
    if (HasPrefix(model, "iPhone7,1", nullptr)) return 22;
    if (HasPrefix(model, "iPhone8,1", nullptr)) return 25;
    if (HasPrefix(model, "iPhone8,2", nullptr)) return 26;
    if (std::strcmp(model, "iPod1,1") == 0) return 4;
    if (std::strcmp(model, "iPod2,1") == 0) return 5;
    if (std::strcmp(model, "iPod3,1") == 0) return 6;
    if (std::strcmp(model, "iPod4,1") == 0) return 9;
    if (HasPrefix(model, "iPod5,", nullptr)) return 14;
    if (std::strcmp(model, "iPad1,1") == 0) return 7;
    if (HasPrefix(model, "iPad2,", &n)) return n < 5 ? 10 : 15;
    if (HasPrefix(model, "iPad3,", &n)) return n < 4 ? 12 : 16;
    // Minor numbers up to 3 give 19, 4 to 6 give 20, and 7 or more give 23.
    if (HasPrefix(model, "iPad4,", &n)) return n < 4 ? 19 : (n < 7 ? 20 : 23);
    if (HasPrefix(model, "iPad5,", &n) && n >= 3) return 24;
    if (HasPrefix(model, "iPad6,", &n) && (n == 7 || n == 8)) return 27;
    if (HasPrefix(model, "iPad6,", &n) && (n == 3 || n == 4)) return 28;
    if (HasPrefix(model, "iPhone", nullptr)) return 10001;
    if (HasPrefix(model, "iPad", nullptr)) return 10002;
    if (HasPrefix(model, "iPod", nullptr)) return 10003;
    return 0;
}

// Codes of one product family can differ in density: "iPad2,1" maps to 10 and 132, while "iPad2,5"
// maps to 15 and 163.
float DeviceDPIFromGeneration(int32_t generation)
{
    switch (generation)
    {
    case 1: case 2: case 3: case 4: case 5: case 6: case 15:
        return 163.0f;
    case 7: case 10:
        return 132.0f;
    case 12: case 16: case 19: case 24: case 27: case 10002:
        return 264.0f;
    case 22: case 26:
        return 401.0f;
    case 8: case 9: case 11: case 13: case 14: case 17: case 18: case 20: case 21: case 23: case 25: case 28:
    case 10001: case 10003:
        return 326.0f;
    default:
        return -1.0f;
    }
}

float GetDeviceDPI()
{
    // A machine architecture such as "x86_64" matches no row, so it becomes generation 0 and
    // density -1.
    return DeviceDPIFromGeneration(DeviceGenerationFromModel(GetDeviceModel()));
}
