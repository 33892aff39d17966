#pragma once
// The surface tool: runs the surface generator's operations (generate, smooth, texture by
// height) on the ground surface of a game object in a data source file and writes the
// resulting nodes back into that file. The engine generator is seeded from the command line,
// so the same command writes the same nodes. Main thread; the engine must be started with
// the game's scripts (StartSurfaceToolEngine).

#include <string>
#include <vector>

struct SurfaceToolOptions
{
    std::string file;
    std::string object;
    // "generate", "smooth", "texture", in the order given.
    std::vector<std::string> operations;
    int seed = 0;
    bool seedGiven = false;
    // Applied to every method kind that has a preset of this name.
    std::string preset;
    std::vector<float> weights;
    // Centre x, y, width, height and angle of the area; the generator's defaults otherwise.
    std::vector<float> area;
    float spacing = 0.0F;
    bool partial = false;
    int smoothPasses = 1;
    std::vector<float> textureHeights;
    float slopeAngle = 0.0F;
    int slopeTexture = 0;
};

// False with a usage message for unknown flags, missing values, an unknown operation, a
// missing seed or a preset name no kind has.
bool ParseSurfaceToolArguments(const std::vector<std::string>& arguments, SurfaceToolOptions& options,
                               std::string& error);
const char* SurfaceToolUsage();

// The engine without graphics, with the game's assembly loaded.
void StartSurfaceToolEngine();
// Reads the file, runs the operations, writes the file (through a temporary file and a
// rename). False with the reason; the file is then unchanged.
bool RunSurfaceTool(const SurfaceToolOptions& options, std::string& report);
