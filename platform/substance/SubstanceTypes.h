#pragma once
// Plain types of the procedural texture kit: the assembly (the package's graphs), the
// generators an output can use, and the error codes every operation returns (0 success).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace substance
{
enum Error : int
{
    kOk = 0,
    kErrorInvalidArgument = 1,
    kErrorBadData = 2,
    kErrorUnknownIdentifier = 3,
    kErrorUnsupportedFormat = 4,
    kErrorNothingSelected = 5,
    kErrorIndexOutOfRange = 6,
    kErrorVersion = 7,
};

// What an output draws. Parameters are input identifiers (0: the generator's default).
enum class Generator : uint32_t
{
    Flat = 0,     // p0 colour
    Gradient = 1, // p0 left colour, p1 right colour
    Noise = 2,    // p0 cells across, p1 seed: grey value noise, opaque
    Checker = 3,  // p0 first colour, p1 second colour, p2 cells across
    Image = 4,    // p0 image input (value type 5): its image stretched over the output, nearest pixel
    Count
};

// The graph value type of an image input.
constexpr uint32_t kInputTypeImage = 5;

struct InputDecl
{
    uint32_t identifier = 0;
    uint32_t type = 0; // the graph's value type, 0 to 10
    std::string name;
    float defaults[4] = {0, 0, 0, 0};
};

struct OutputDecl
{
    uint32_t identifier = 0;
    Generator generator = Generator::Flat;
    uint32_t params[4] = {0, 0, 0, 0};
};

struct Graph
{
    std::string name;
    std::vector<InputDecl> inputs;
    std::vector<OutputDecl> outputs;
};

struct Assembly
{
    std::vector<Graph> graphs;
};

// One entry of an output's channel layout, in the byte order of the output's pixels.
struct ChannelEntry
{
    uint32_t sourceOutput = 0;
    uint32_t sourceChannel = 0; // 0 to 3
    float low = 0.0f;
    float high = 1.0f;
};

// The 68-byte channel description handed to output creation.
struct ChannelDescription
{
    ChannelEntry entries[4];
    uint32_t levelsApply = 0;
};
static_assert(sizeof(ChannelDescription) == 68);

// Pixel-format codes the runtime renders: plain 8-bit channels (R, G, B, A bytes) and
// PVRTC at 4 bits per pixel (PvrtcEncoder.h).
constexpr uint32_t kFormatRaw8 = 0;
constexpr uint32_t kFormatPvrtc4 = 7;
constexpr uint32_t kLinkerVersion = 0x10001;
constexpr uint32_t kLinkerTarget = 19;
constexpr uint32_t kCallbackCollision = 4;
constexpr uint32_t kSelectAdd = 1;
constexpr uint32_t kSelectClear = 2;
} // namespace substance
