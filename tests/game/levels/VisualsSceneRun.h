#pragma once
// The visuals scene tests' run: a copy of the data sources with the test's scene as the first
// scene, its assets and script list, extra tags after the data's own and a white texture, its
// Data built by the visuals test player, which then runs it headless for that many frames
// with pictures at the listed frames. Main thread.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

struct VisualsSceneRun
{
    ProgramRun build;
    ProgramRun run;
    std::string shots;
};

// extraTags: quoted tag names joined by ", "; edit may change the sources before the build.
inline VisualsSceneRun RunVisualsScene(const std::string& tag, const std::string& scene, const std::string& assets,
                                       const char* monoManager, const std::string& extraTags, int frames,
                                       const std::string& shotFrames,
                                       const std::function<void(const std::string&)>& edit = nullptr)
{
    VisualsSceneRun result;
    const std::string sources = CopyDataSources((tag + "-sources").c_str());
    WriteFile(sources + "/scenes/Main.json", scene);
    WriteFile(sources + "/assets/" + tag + ".json", assets);
    WriteFile(sources + "/managers/MonoManager.json", monoManager);
    std::string tags;
    {
        std::ifstream in(sources + "/managers/TagManager.json");
        tags.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The tag list ends with an empty name: the extra tags go in before it.
    const std::size_t list = tags.find(R"("tags": [)");
    const std::size_t end = list == std::string::npos ? list : tags.find(R"(""])", list);
    if (!extraTags.empty() && end != std::string::npos)
        tags.insert(end, extraTags + ", ");
    WriteFile(sources + "/managers/TagManager.json", tags);
    const Rgb white[4] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    WriteFile(sources + "/textures/White.png", MakePNG(white));
    if (edit)
        edit(sources);
    const std::string data = MakeTestTempDir((tag + "-data").c_str()) + "/Data";
    result.build = RunProgram(ZZ_LEVEL_VISUALS_PLAYER_PROGRAM, "--build-data '" + sources + "' '" + data + "'");
    if (result.build.status != 0)
        return result;
    const std::string save = MakeTestTempDir((tag + "-save").c_str());
    result.shots = MakeTestTempDir((tag + "-shots").c_str());
    result.run = RunProgram(ZZ_LEVEL_VISUALS_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" +
                                                                  save + "' -frames " + std::to_string(frames) +
                                                                  " -screenshot '" + result.shots +
                                                                  "' -screenshot-frames " + shotFrames);
    return result;
}
