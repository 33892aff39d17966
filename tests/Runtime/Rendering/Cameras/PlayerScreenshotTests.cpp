// The player renders its cameras: started headless on a data folder whose first scene has
// two cameras (a full-screen one and one over the right half, each with its own background
// colour), it writes the asked frames as PNG files read back from the surfaceless EGL
// context, and the pixels show both cameras' clears in depth order.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <vector>

namespace
{
// A file that cannot be opened gives an empty vector, not an error, so callers must know that at
// least one side of a comparison exists.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

int RunPlayer(const std::string& arguments, std::string& output)
{
    // The output is appended, so pass an empty string when just this run's text should be
    // searched.
    ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, arguments);
    output += run.output;
    return run.status;
}

Camera* MakeCamera(const char* name, float depth, const Rectf& viewport, const ColorRGBAf& color)
{
    auto* go = static_cast<Zozez::GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    auto* transform = static_cast<Transform*>(Produce(kClassIDTransform, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    // The Transform goes in first because WriteCameraScene fetches it as component 0.
    go->AppendComponentEntry(*transform);
    auto* camera = static_cast<Camera*>(Produce(kClassIDCamera, 0, kMemBaseObject, kCreateObjectDefault));
    // Reset comes before the setters, so that the defaults do not replace the values given here.
    camera->Reset();
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(color);
    camera->SetDepth(depth);
    camera->SetNormalizedViewportRect(viewport);
    go->AppendComponentEntry(*camera);
    go->SetActive(true);
    return camera;
}

// mainData with the global managers and a first scene of two cameras.
bool WriteCameraScene(const std::string& folder)
{
    // The engine has to run in the test process before objects can be produced. The player is a
    // separate program and gets the scene through the written file alone.
    StartPlayerTestEngine();
    Camera* back = MakeCamera("Back", 0.0F, Rectf(0, 0, 1, 1), ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F));
    Camera* right = MakeCamera("Right", 1.0F, Rectf(0.5F, 0, 0.5F, 1), ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F));
    MonoManager* mono = GetMonoManagerPtr();
    if (mono != nullptr)
        mono->SetAssemblyNames({kEngineAssemblyFileName});
    SerializedFileWriter writer("mainData");
    // Local ids count up from 1 in writing order. Empty manager slots are skipped without using an
    // id, so the numbers have no gaps.
    int32_t local = 1;
    bool added = true;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        if (Object* manager = GetManagerFromContext(slot))
            added = writer.AddObject(*manager, local++) && added;
    for (Camera* camera : {back, right})
    {
        // Each camera takes three ids in a row: the game object, its Transform and the Camera
        // itself.
        Zozez::GameObject& go = camera->GetGameObject();
        added = writer.AddObject(go, local++) && added;
        added = writer.AddObject(*go.GetComponentAt(0), local++) && added;
        added = writer.AddObject(*camera, local++) && added;
    }
    // If any object could not be added, nothing is written and the caller gets false.
    return added && writer.WriteToFile(folder + "/mainData");
}

struct Pixel
{
    int r, g, b;
};

Pixel PixelAt(const Image& image, int x, int y)
{
    // Four bytes per pixel with alpha first, so red, green and blue are at offsets 1 to 3.
    // Coordinates are not checked; the caller keeps them inside the image.
    const uint8_t* p = image.GetRowPtr(y) + x * 4; // ARGB32
    return {p[1], p[2], p[3]};
}
} // namespace

TEST(PlayerScreenshotTest, CamerasClearTheirViewportsInTheWrittenFrames)
{
    const std::string data = MakeTestTempDir("rcam-data");
    const std::string save = MakeTestTempDir("rcam-save");
    const std::string shots = MakeTestTempDir("rcam-shots");
    ASSERT_TRUE(WriteCameraScene(data));
    std::string output;
    const int status = RunPlayer("-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                     "' -frames 4 -screenshot '" + shots + "' -screenshot-frames 2,3",
                                 output);
    // Checked before the skip: a player that cannot render must still exit with 0 and say so in
    // its output.
    ASSERT_EQ(0, status) << output;
    if (output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    // Four frames run but 2 and 3 are asked for, so neither the first nor the last may leave a
    // file.
    EXPECT_FALSE(std::filesystem::exists(shots + "/frame-0001.png"));
    EXPECT_FALSE(std::filesystem::exists(shots + "/frame-0004.png"));
    for (const char* name : {"/frame-0002.png", "/frame-0003.png"})
    {
        std::ifstream file(shots + name, std::ios::binary);
        ASSERT_TRUE(file.good()) << name << "\n" << output;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Image image;
        ImageTarget target(image);
        ASSERT_TRUE(LoadPNGIntoImage(target, bytes.data(), bytes.size())) << name;
        const int w = image.GetWidth();
        const int h = image.GetHeight();
        // With more than 8 pixels each way the probes stay inside and apart: at 9 by 9 the rows
        // are 2, 4 and 6 and the columns 2 and 6, on either side of the middle.
        ASSERT_GT(w, 8);
        ASSERT_GT(h, 8);
        for (int y : {2, h / 2, h - 3})
        {
            const Pixel left = PixelAt(image, w / 4, y);
            // The camera with depth 1 clears after the one with depth 0, so its blue must have
            // replaced the red here. The tolerance of 2 leaves room for rounding.
            const Pixel rightSide = PixelAt(image, 3 * w / 4, y);
            EXPECT_NEAR(255, left.r, 2) << name;
            EXPECT_NEAR(0, left.g, 2);
            EXPECT_NEAR(0, left.b, 2);
            EXPECT_NEAR(0, rightSide.r, 2) << name;
            EXPECT_NEAR(255, rightSide.b, 2);
        }
    }

    // Drawn through the device client on the render thread, the frames are the same bytes.
    const std::string threadedShots = MakeTestTempDir("rcam-shots-threaded");
    std::string threadedOutput;
    // Same data folder and frame list as the first run, so the threading flag and the output
    // folder are the only differences.
    ASSERT_EQ(0, RunPlayer("-batchmode -threaded-rendering -datafolder '" + data + "' -savefolder '" + save +
                               "' -frames 4 -screenshot '" + threadedShots + "' -screenshot-frames 2,3",
                           threadedOutput))
        << threadedOutput;
    // Without this line in the log, equal files could just mean that both runs took the unthreaded
    // path.
    EXPECT_NE(std::string::npos, threadedOutput.find("creating device client; threaded=1")) << threadedOutput;
    for (const char* name : {"/frame-0002.png", "/frame-0003.png"})
        EXPECT_EQ(ReadFileBytes(shots + name), ReadFileBytes(threadedShots + name)) << name;
}

TEST(PlayerScreenshotTest, BadScreenshotFlagsAreRefused)
{
    // In turn: no folder after the flag, frame 0 although frames count from 1, a frame list
    // without -screenshot, and an empty entry between two commas.
    for (const char* arguments : {"-screenshot", "-screenshot /tmp -screenshot-frames 0", "-screenshot-frames 2",
                                  "-screenshot /tmp -screenshot-frames 1,,2"})
    {
        std::string output;
        EXPECT_EQ(1, RunPlayer(std::string("-batchmode ") + arguments, output)) << arguments;
        // The message has to name the flag. This text also matches "-screenshot-frames", so it
        // covers errors about either one.
        EXPECT_NE(std::string::npos, output.find("-screenshot")) << output;
    }
    std::string help;
    EXPECT_EQ(0, RunPlayer("--help", help));
    EXPECT_NE(std::string::npos, help.find("-screenshot-frames")) << help;
}
