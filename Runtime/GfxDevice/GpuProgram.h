#pragma once
// Compiled GPU programmes: the programme bases, the record programme creation fills, and
// the decision whether a programme text can run on the current device. Programme
// objects belong to their shader and are used on the device thread.

#include <cstdint>
#include <string>
#include <vector>

class GpuProgramParameters;
struct ChannelAssigns;

enum GpuProgramType : int32_t
{
    kGpuProgramUnknown = -1,
    kGpuProgramMetalVS = 1,
    kGpuProgramMetalFS = 2,
    kGpuProgramGLSL = 6,
};

// Errors and warnings of programme creation, for the shader that owns the programme.
struct GpuProgramErrors
{
    struct Entry
    {
        std::string message;
        int line = -1;
        bool warning = false;
    };
    std::vector<Entry> entries;
    void AddError(const std::string& message, int line, bool warning) { entries.push_back({message, line, warning}); }
};

class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    // Applies prepared parameter values to the device.
    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }

    int GetProgramType() const { return m_ProgramType; }
    // Marks a programme the device cannot run (more textures than it has units, say).
    void SetNotSupported(bool notSupported) { m_NotSupported = notSupported; }

protected:
    int32_t m_ProgramType = kGpuProgramUnknown;
    bool m_NotSupported = false;
    int32_t m_Reserved = 0;
};

class GpuProgramGL : public GpuProgram
{
protected:
    uint8_t m_Flags[2] = {};
    std::string m_SourceText;
    uint32_t m_Words[4] = {};
};

struct CreateGpuProgramOutput
{
    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParameters& CreateParams();
    ChannelAssigns& CreateChannels();
    GpuProgramErrors& CreateErrors();

    // Hands the parameters over to the caller (who then owns them).
    GpuProgramParameters* TakeParams();

    int32_t value = 0;
    GpuProgramParameters* params = nullptr;
    GpuProgramErrors* errors = nullptr;
    ChannelAssigns* channels = nullptr;
};

// Whether a programme text can run on a device of the given renderer kind.
bool IsGpuProgramUsable(const char* text, int renderer);

// Creates the programme for a text on a device of the given renderer kind; null when
// the text is not for this device or cannot be built (reasons in output.errors or on
// the console).
GpuProgram* CreateGpuProgramFromText(const std::string& text, int renderer, CreateGpuProgramOutput& output);

// Back ends install their programme constructors (text without its prefix).
enum GpuProgramFamily
{
    kGpuProgramFamilyGLES2,
    kGpuProgramFamilyGLES3,
    kGpuProgramFamilyMetal,
    kGpuProgramFamilyCount,
};
using GpuProgramFactory = GpuProgram* (*)(const std::string& text, CreateGpuProgramOutput& output, bool fragment);
void SetGpuProgramFactory(GpuProgramFamily family, GpuProgramFactory factory);
