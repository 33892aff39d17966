/*
 * Runs a program in a child process while watching its output, prepares the files and JSON text
 * such a run reads, and judges its screenshots. Text builders return strings that are joined by
 * their caller, and WriteFile puts text or PNG bytes on disk. RunWatchingLines is the one place
 * that starts a process; KillAtLine is a marker test on top of it. The picture checks read files
 * through LoadPNGFile and compare colour channels only, by sampled boxes, by block averages or by
 * searching for a small picture. Several of them report through gtest assertions, so they must be
 * called from within a test.
 */
#include "tests/integration/PlayerRunSupport.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Byte 0 is alpha and is not compared. The bytes widen to int before the subtraction, so a pixel
// darker than the colour gives a negative difference for abs, not a wrapped one.
bool SameColor(const uint8_t* argb, const Rgb& color)
{
    return std::abs(argb[1] - color.r) <= 3 && std::abs(argb[2] - color.g) <= 3 && std::abs(argb[3] - color.b) <= 3;
}

void ExpectBoxPicture(const std::string& file, const PictureLayout& layout, const std::vector<PictureBox>& boxes,
                      const std::string& output)
{
    Image image;
    ASSERT_TRUE(LoadPNGFile(file, image)) << file << "\n" << output;
    ASSERT_EQ(layout.width, image.GetWidth());
    ASSERT_EQ(layout.height, image.GetHeight());
    // The margin is 1.5 pixels in world units, the unit of the box edges: at 50 pixels per unit it
    // is 0.03.
    const float margin = 1.5F / layout.pixelsPerUnit;
    std::vector<int> checked(boxes.size(), 0);
    int mismatches = 0;
    std::string first;
    // Sampling starts half a step in, so a step of 4 takes 2, 6, 10 and so on. The step must be at
    // least 1, or the loops do not advance.
    for (int y = layout.sampleStep / 2; y < layout.height; y += layout.sampleStep) // row 0 is the bottom
        for (int x = layout.sampleStep / 2; x < layout.width; x += layout.sampleStep)
        {
            // The half pixel takes the centre of the pixel, and the middle of the picture is the
            // world origin. With width 1024 and 64 pixels per unit, x = 544 gives 32.5 / 64, about
            // 0.51.
            const float wx = (float(x) + 0.5F - float(layout.width) * 0.5F) / layout.pixelsPerUnit;
            const float wy = (float(y) + 0.5F - float(layout.height) * 0.5F) / layout.pixelsPerUnit;
            Rgb expected = layout.background;
            bool nearEdge = false;
            bool ignored = false;
            for (size_t i = 0; i < boxes.size(); ++i)
            {
                const PictureBox& b = boxes[i];
                // Signed distance to the nearest side of the square, positive inside. For a box at
                // the origin with half 1, the point (0.75, 0.2) gives min(0.25, 0.8) = 0.25, and
                // (1.5, 0) gives -0.5.
                const float inside = std::min(b.half - std::fabs(wx - b.x), b.half - std::fabs(wy - b.y));
                if (std::fabs(inside) < margin)
                    nearEdge = true;
                else if (inside > 0.0F)
                {
                    // A later box overwrites the colour of an earlier one, so the boxes must be
                    // listed back to front. The ignored mark is not overwritten: a sample inside
                    // an ignored box stays out of the comparison even where another box covers it.
                    expected = b.color;
                    ignored = ignored || b.ignored;
                    ++checked[i];
                }
            }
            if (nearEdge || ignored)
                continue;
            const uint8_t* p = image.GetRowPtr(y) + x * 4; // ARGB32
            // Mismatches are counted to the end, but only the first eight are described, which
            // keeps the failure message short.
            if (!SameColor(p, expected) && ++mismatches <= 8)
                first += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[1]) + "," +
                         std::to_string(p[2]) + "," + std::to_string(p[3]) + ", expected " +
                         std::to_string(expected.r) + "," + std::to_string(expected.g) + "," +
                         std::to_string(expected.b) + "\n";
        }
    EXPECT_EQ(0, mismatches) << file << ", first mismatches (x, y from the bottom):\n" << first;
    // A box that is off the screen or too small would be hit by hardly any sample, and the
    // comparison would pass without having tested it.
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_GT(checked[i], 10) << boxes[i].name;
}

bool AddToStartScene(const std::string& sources, const std::string& object)
{
    const std::string start = sources + "/scenes/StartScene.json";
    std::ifstream in(start, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened gives an empty string, so the search below fails
    // and nothing is written.
    std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = scene.find(R"({ "class": "RenderSettings" })");
    if (at == std::string::npos)
        return false;
    // The object lands directly before the render settings entry in the same JSON list, which is
    // why its text has to bring its own trailing comma.
    scene.insert(at, object);
    WriteFile(start, scene);
    return true;
}

WatchedRun RunWatchingLines(const char* program, const std::vector<std::string>& arguments,
                            const std::function<bool(int pid, const std::string& line)>& onLine,
                            const WatchOptions& options)
{
    WatchedRun run;
    // The words own the characters that argv points to, so the list must be complete before the
    // pointers are taken. Building both before the fork also leaves the child with nothing to
    // allocate before exec.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int ends[2];
    // Both pipe ends close on exec, but the copies dup2 makes on stdout and stderr do not carry
    // that flag, so the program keeps just those two.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        // Nothing of the test's own (its servers' sockets among them) goes with the program.
        ::close_range(3, ~0U, 0);
        // An ignored signal stays ignored across exec: a write past the limit then fails.
        ::signal(SIGXFSZ, SIG_IGN);
        // The hard limit is lowered together with the soft one, so an unprivileged program cannot
        // raise it again.
        if (options.fileSizeLimit >= 0)
        {
            const rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(program, argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    // The parent has closed its write end by now, also when the fork failed. If it kept that end
    // open, the read below would not see the end of the output when the program exits.
    if (pid < 0)
    {
        ::close(ends[0]);
        return run;
    }
    // One deadline covers the whole run; output does not extend it. The steady clock keeps changes
    // of the system time out of it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    size_t scanned = 0; // output before this is in whole lines already seen
    bool stop = false;
    while (!stop)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{ends[0], POLLIN, 0};
        // Waiting only for the time left lets a silent program reach the deadline too. A poll
        // error is handled like a time-out. A closed pipe also wakes poll, and the read then
        // returns 0.
        if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0)
        {
            stop = true;
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(ends[0], buffer, sizeof(buffer));
        // Leaving here keeps stop false, so the program is not killed and its own exit status is
        // collected below.
        if (got <= 0)
            break; // the program ended
        run.output.append(buffer, size_t(got));
        // One read may bring several lines or part of one. From "ab\ncd" the watcher gets "ab" and
        // scanned becomes 3, while "cd" waits for its newline. A last line without a newline is in
        // the output but is not passed to onLine.
        for (size_t end = run.output.find('\n', scanned); end != std::string::npos && !stop;
             end = run.output.find('\n', scanned))
        {
            stop = onLine(pid, run.output.substr(scanned, end - scanned));
            scanned = end + 1;
        }
    }
    // The child has not been waited for yet, so its process id cannot have been reused, even if it
    // has just ended by itself.
    if (stop)
        ::kill(pid, SIGKILL);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // This comes from the wait status and not from stop: a program that exits just before the
    // signal arrives reports its own exit status. Exit status 127 is also what the child gives
    // when exec fails.
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

KilledRun KillAtLine(const char* program, const std::vector<std::string>& arguments, const std::string& marker,
                     int timeoutSeconds)
{
    KilledRun killed;
    // The marker flag is overwritten for each line, but the first true value ends the watching, so
    // the final value tells whether the marker was seen. The -1 leaves file sizes unlimited.
    const WatchedRun run = RunWatchingLines(
        program, arguments,
        [&](int, const std::string& line)
        {
            killed.markerSeen = line.find(marker) != std::string::npos;
            return killed.markerSeen;
        },
        WatchOptions{timeoutSeconds, -1});
    // The output may run past the marker line, since everything that came in the same read is
    // kept.
    killed.output = run.output;
    // A program that ended on its own before the marker is killed by nobody.
    killed.killed = run.killed;
    return killed;
}

std::vector<std::string> LinesStarting(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test that does not scan the rest. A last line without a newline counts as well.
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> LinesAfter(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);)
    {
        // The first occurrence anywhere in the line counts: with the prefix "score: ", the line
        // "t=5 score: 12" gives "12".
        const size_t at = line.find(prefix);
        if (at != std::string::npos)
            lines.push_back(line.substr(at + prefix.size()));
    }
    return lines;
}

std::string MakePNG(const Rgb (&rows)[4])
{
    Image image(4, 4, ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = 255;
            // Channels are cut to a byte, so they must lie within 0 to 255; 256 would become 0.
            p[1] = uint8_t(rows[y].r);
            p[2] = uint8_t(rows[y].g);
            p[3] = uint8_t(rows[y].b);
        }
    std::vector<uint8_t> png;
    EXPECT_TRUE(ConvertImageToPNGBuffer(image, png));
    return std::string(png.begin(), png.end());
}

// Missing parent folders are made first and an existing file is replaced. The temporary stream
// closes at the end of the statement, so the bytes have been handed over when this returns. A
// failed write is not reported.
void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string WritePilotOnlyBuild(const std::string& folder)
{
    WriteFile(folder + "/pilot.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ContraptionDataset>\n"
                                     "  <ContraptionDatasetList>\n"
                                     "    <ContraptionDatasetUnit x=\"0\" y=\"1\" partType=\"10\" rot=\"0\" "
                                     "flipped=\"false\" />\n"
                                     "  </ContraptionDatasetList>\n</ContraptionDataset>\n");
    // The tray holds 10, the same number as the partType of the single unit in pilot.xml, so the
    // two files must be changed together.
    WriteFile(folder + "/pilot.json", R"({"tray": [10], "timeBudget": 8, "presses": []})");
    WriteFile(folder + "/list.txt", "pilot.xml\n");
    return folder + "/list.txt";
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A missing or empty file returns false before the decoder is called, so the decoder gets at least
// one byte.
bool LoadPNGFile(const std::string& path, Image& image)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ImageTarget target(image);
    return !bytes.empty() && LoadPNGIntoImage(target, bytes.data(), bytes.size());
}

std::string CopyDataSources(const char* tag)
{
    const std::string sources = MakeTestTempDir(tag);
    // Files already in the folder are overwritten instead of making the copy fail. Other copy
    // errors throw, as no error code is passed.
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return sources;
}

// The name goes into the JSON as it is, without escaping, so it must hold no quotes or
// backslashes. No comma is added around the object; the caller separates it from its neighbours.
std::string MonoScriptAsset(const char* name, const char* assembly)
{
    return std::string(R"(
  {"class": "MonoScript", "id": ")") +
           name + R"(", "fields": {"m_Name": ")" + name + R"(", "m_ClassName": ")" + name +
           R"(", "m_Namespace": "", "m_AssemblyName": ")" + assembly + R"("}})";
}

// The colour text is pasted between the brackets of "_Color": "1, 0, 0, 1" becomes [1, 0, 0, 1].
std::string ColourMaterial(const char* id, const char* rgba)
{
    return std::string(R"(
  {"class": "Material", "id": ")") +
           id + R"(", "fields": {"m_Name": ")" + id + R"(", "m_Shader": "Ground-Fill.shader",
    "m_SavedProperties": {
      "m_TexEnvs": [{"first": {"name": "_MainTex"}, "second": {"m_Texture": "White", "m_Scale": [1, 1], "m_Offset": [0, 0]}}],
      "m_Floats": [],
      "m_Colors": [{"first": {"name": "_Color"}, "second": [)" +
           rgba + R"(]}]}}})";
}

// Commas are added only where something follows: empty fields end the object right after the
// script name, and a null id leaves out the "id" member. The fields must therefore come without a
// leading or trailing comma.
std::string ScriptComponent(const char* script, const std::string& fields, const char* id)
{
    const std::string named = id != nullptr ? std::string(R"("id": ")") + id + "\", " : std::string();
    return std::string(R"({"class": "MonoBehaviour", )") + named + R"("fields": {"m_Enabled": true, "m_Script": ")" +
           script + "\"" + (fields.empty() ? "" : ", " + fields) + "}}";
}

std::string WidgetComponent(const char* target, const char* component, const char* method, bool feedback)
{
    // The middle literals use the json delimiter because "(none)" contains a parenthesis followed
    // by a quote, which would end a plain raw string early.
    return ScriptComponent("WidgetStateScript",
                           std::string(R"("action": {"target": ")") + target + R"(", "componentName": ")" + component +
                               R"(", "methodName": ")" + method + R"json(", "parameters": []},
       "targetCall": {"typeRef": {"typeReference": {"typeName": "(none)"}, "parameters": []}},
       "feedback": )json" +
                               (feedback ? R"(true, "pressedScale": 1.2, "noDefaultSound": false)"
                                         : R"(false, "pressedScale": 1, "noDefaultSound": true)") +
                               R"(, "repeatWhileHeld": false, "activateOnPress": false, "activateOnRelease": true,
       "activationSuppressed": false)");
}

std::string ViewPoint(float x, float y, float pixelsPerUnit)
{
    std::ostringstream text;
    // World y points up and view y points down, hence the minus. At 64 pixels per unit the point
    // (2, 1) gives 512 + 128 and 384 - 64, written "640 320".
    text << 512.0F + x * pixelsPerUnit << " " << 384.0F - y * pixelsPerUnit;
    return text.str();
}

std::string GameScriptAssets(std::initializer_list<const char*> names)
{
    std::string assets = R"({"objects": [)";
    bool first = true;
    for (const char* name : names)
    {
        // The comma goes before each entry but the first, so the list is valid JSON for one name,
        // several or none.
        assets += std::string(first ? "" : ",") + R"(
  {"class": "MonoScript", "id": ")" +
                  name + R"(Script", "fields": {"m_Name": ")" + name + R"(", "m_ClassName": ")" + name +
                  R"(", "m_Namespace": "", "m_AssemblyName": "Assembly-CSharp.dll"}})";
        first = false;
    }
    return assets + "\n]}";
}

std::string TouchLine(int frame, const char* phase, float x, float y, float pixelsPerUnit)
{
    std::ostringstream line;
    // For frame 30, phase "began" and the point (2, 1) at 64 pixels per unit this writes "30 touch
    // 1 began 640 320".
    line << frame << " touch 1 " << phase << " " << ViewPoint(x, y, pixelsPerUnit) << "\n";
    return line.str();
}

std::string TapLines(int frame, float x, float y, float pixelsPerUnit)
{
    return TouchLine(frame, "began", x, y, pixelsPerUnit) + TouchLine(frame + 2, "ended", x, y, pixelsPerUnit);
}

// The search resumes after the inserted value, so a value that contains the key is not replaced
// again: "a" to "aa" turns "aba" into "aabaa" and stops. The key must not be empty, as an empty
// one is found at every position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& key, const std::string& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

namespace
{
constexpr int kBlock = 32;
constexpr int kBlocksX = 1024 / kBlock;
constexpr int kBlocksY = 768 / kBlock;

// The frame as kBlocksX x kBlocksY block averages (ARGB32, rows bottom first).
bool BlockAverages(const std::string& file, Image& small)
{
    Image frame;
    // The frame has to be exactly 1024 x 768; no other size is scaled or cropped to fit the
    // blocks.
    if (!LoadPNGFile(file, frame) || frame.GetWidth() != kBlocksX * kBlock || frame.GetHeight() != kBlocksY * kBlock)
        return false;
    small = Image(kBlocksX, kBlocksY, ARGB32);
    for (int by = 0; by < kBlocksY; ++by)
        for (int bx = 0; bx < kBlocksX; ++bx)
        {
            // A block has 1024 pixels, so a sum reaches at most 261120 and fits an int. The
            // division rounds down, the same way for the reference and for the shot.
            int sums[4] = {};
            for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
                for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x)
                    for (int c = 0; c < 4; ++c)
                        sums[c] += frame.GetRowPtr(y)[x * 4 + c];
            for (int c = 0; c < 4; ++c)
                small.GetRowPtr(by)[bx * 4 + c] = uint8_t(sums[c] / (kBlock * kBlock));
        }
    return true;
}
} // namespace

void ExpectSmallReference(const std::string& shot, const std::string& referenceName)
{
    Image small;
    ASSERT_TRUE(BlockAverages(shot, small)) << shot;
    const std::string reference = TestSourceDir() + "/tests/integration/references/" + referenceName;
    // It is enough that the variable exists, whatever its value. Nothing is compared in that mode,
    // so the test passes with whatever the shot shows.
    if (std::getenv("ZZ_WRITE_REFERENCES") != nullptr)
    {
        std::vector<uint8_t> png;
        ASSERT_TRUE(ConvertImageToPNGBuffer(small, png));
        WriteFile(reference, std::string(png.begin(), png.end()));
        return;
    }
    Image expected;
    ASSERT_TRUE(LoadPNGFile(reference, expected)) << reference;
    ASSERT_EQ(kBlocksX, expected.GetWidth());
    ASSERT_EQ(kBlocksY, expected.GetHeight());
    int worst = 0;
    long total = 0;
    for (int y = 0; y < kBlocksY; ++y)
        for (int x = 0; x < kBlocksX; ++x)
            for (int c = 1; c < 4; ++c)
            {
                const int d = std::abs(int(small.GetRowPtr(y)[x * 4 + c]) - int(expected.GetRowPtr(y)[x * 4 + c]));
                worst = std::max(worst, d);
                total += d;
            }
    // The two limits catch different changes. One block that is off by 30 fails here though it
    // hardly moves the average; a shift of 5 on every channel passes here but fails the average of
    // 4 below.
    EXPECT_LE(worst, 24) << shot << " against " << reference;
    EXPECT_LE(double(total) / double(kBlocksX * kBlocksY * 3), 4.0) << shot << " against " << reference;
}

namespace
{
// The summed difference of the picture at (x, y) in the frame, its pixels taken in `order`,
// given up (returning at least `limit`) as soon as it reaches `limit`.
long PlaceDifference(const Image& frame, const Image& picture, const std::vector<std::array<int, 2>>& order, int x,
                     int y, long limit)
{
    // A result below the limit is the exact difference; one at or above it may be only a partial
    // sum and says no more than "not better". The picture must lie wholly inside the frame at (x,
    // y), as no bounds are checked.
    long sum = 0;
    for (const auto& [px, py] : order)
    {
        const uint8_t* f = frame.GetRowPtr(y + py) + (x + px) * 4;
        const uint8_t* p = picture.GetRowPtr(py) + px * 4;
        sum += std::abs(int(f[1]) - int(p[1])) + std::abs(int(f[2]) - int(p[2])) + std::abs(int(f[3]) - int(p[3]));
        if (sum >= limit)
            return sum;
    }
    return sum;
}

// The image's averages over blocks of kCoarse by kCoarse pixels.
constexpr int kCoarse = 4;
std::vector<int> CoarseAverages(const Image& image, int& width, int& height)
{
    // Pixels beyond the last full block are dropped: a width of 30 gives 7 blocks and leaves out 2
    // columns. An image under 4 pixels in either direction gives no blocks at all.
    width = image.GetWidth() / kCoarse;
    height = image.GetHeight() / kCoarse;
    std::vector<int> averages(size_t(width) * size_t(height) * 3, 0);
    for (int y = 0; y < height * kCoarse; ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < width * kCoarse; ++x)
            for (int c = 0; c < 3; ++c)
                averages[(size_t(y / kCoarse) * size_t(width) + size_t(x / kCoarse)) * 3 + size_t(c)] +=
                    row[x * 4 + 1 + c];
    }
    for (int& value : averages)
        value /= kCoarse * kCoarse;
    return averages;
}

// The picture's best place in the shot: its summed difference there (within the allowed one, or
// just above it when there is none), and where (the first such place, row by row); the
// difference stays above the allowed one when a picture cannot be read.
// Every place is compared, as few of its pixels as show it is no better than the best so far:
// the most distinct of the picture's pixels first, and a place found on block averages taken
// as the best so far to begin with.
void BestPlace(const std::string& shot, const std::string& pictureName, int tolerance, long& best, long& allowed,
               int& bestX, int& bestY, int& area)
{
    // These values mean "not found" and are set before the first assertion, because a failed
    // ASSERT returns from here and the callers still compare best with allowed.
    allowed = 0;
    best = 1;
    Image frame;
    Image picture;
    ASSERT_TRUE(LoadPNGFile(shot, frame)) << shot;
    const std::string path = TestSourceDir() + "/tests/integration/references/" + pictureName;
    ASSERT_TRUE(LoadPNGFile(path, picture)) << path;
    const int pw = picture.GetWidth();
    const int ph = picture.GetHeight();
    ASSERT_TRUE(pw > 0 && ph > 0 && pw <= frame.GetWidth() && ph <= frame.GetHeight()) << path;
    // The tolerance is per channel, so it is multiplied by the number of channel values: 12 for a
    // 10 x 10 picture allows 3600. Starting best one higher lets a place with exactly 3600 pass
    // the strict comparison.
    allowed = long(tolerance) * pw * ph * 3;
    best = allowed + 1;

    // The picture's pixels, those farthest from its mean colour first.
    std::array<long, 3> mean = {0, 0, 0};
    for (int py = 0; py < ph; ++py)
        for (int px = 0; px < pw; ++px)
            for (int c = 0; c < 3; ++c)
                mean[size_t(c)] += picture.GetRowPtr(py)[px * 4 + 1 + c];
    for (long& value : mean)
        value /= long(pw) * ph;
    std::vector<int> order(size_t(pw) * size_t(ph));
    std::vector<long> distance(order.size());
    for (int i = 0; i < pw * ph; ++i)
    {
        order[size_t(i)] = i;
        const uint8_t* p = picture.GetRowPtr(i / pw) + (i % pw) * 4;
        for (int c = 0; c < 3; ++c)
            distance[size_t(i)] += std::abs(long(p[1 + c]) - mean[size_t(c)]);
    }
    // Pixels unlike the mean colour tend to differ most at a wrong place, so the sum reaches its
    // limit after few of them. The stable sort keeps equal pixels in row order.
    std::stable_sort(order.begin(), order.end(),
                     [&distance](int a, int b) { return distance[size_t(a)] > distance[size_t(b)]; });
    std::vector<std::array<int, 2>> pixels;
    pixels.reserve(order.size());
    for (const int i : order)
        pixels.push_back({i % pw, i / pw});

    // A likely place from the block averages, and the best one near it: its difference plus one
    // is where the search starts, so that it still finds the first place of the least difference.
    int fw = 0;
    int fh = 0;
    int cw = 0;
    int ch = 0;
    const std::vector<int> coarseFrame = CoarseAverages(frame, fw, fh);
    const std::vector<int> coarsePicture = CoarseAverages(picture, cw, ch);
    if (cw > 0 && ch > 0)
    {
        long coarseBest = -1;
        int seedX = 0;
        int seedY = 0;
        for (int y = 0; y + ch <= fh; ++y)
            for (int x = 0; x + cw <= fw; ++x)
            {
                long sum = 0;
                // The sum is checked once per row of blocks. A place given up early already has a
                // sum of at least coarseBest, so it cannot be taken below.
                for (int py = 0; py < ch && (coarseBest < 0 || sum < coarseBest); ++py)
                    for (int px = 0; px < cw; ++px)
                        for (int c = 0; c < 3; ++c)
                            sum +=
                                std::abs(coarseFrame[(size_t(y + py) * size_t(fw) + size_t(x + px)) * 3 + size_t(c)] -
                                         coarsePicture[(size_t(py) * size_t(cw) + size_t(px)) * 3 + size_t(c)]);
                if (coarseBest < 0 || sum < coarseBest)
                {
                    coarseBest = sum;
                    seedX = x * kCoarse;
                    seedY = y * kCoarse;
                }
            }
        // Block averages find places only at multiples of 4, so the pixels up to 4 away on each
        // side are tried too, clamped to the frame. A difference of 500 here makes best 501, which
        // the full search can still beat with that same place or an earlier equal one. The
        // position is not recorded here.
        for (int y = std::max(0, seedY - kCoarse); y <= std::min(frame.GetHeight() - ph, seedY + kCoarse); ++y)
            for (int x = std::max(0, seedX - kCoarse); x <= std::min(frame.GetWidth() - pw, seedX + kCoarse); ++x)
                best = std::min(best, PlaceDifference(frame, picture, pixels, x, y, best - 1) + 1);
    }

    for (int y = 0; y + ph <= frame.GetHeight(); ++y)
        for (int x = 0; x + pw <= frame.GetWidth(); ++x)
        {
            const long sum = PlaceDifference(frame, picture, pixels, x, y, best);
            // The strict comparison keeps the first of several equal places. If no place is within
            // the allowed difference, bestX and bestY keep the values the caller gave them.
            if (sum < best)
            {
                best = sum;
                bestX = x;
                bestY = y;
            }
        }
    area = pw * ph * 3;
}
} // namespace

void ExpectPictureInShot(const std::string& shot, const std::string& pictureName, int tolerance)
{
    long best = 0;
    long allowed = 0;
    int bestX = -1;
    int bestY = -1;
    int area = 1;
    BestPlace(shot, pictureName, tolerance, best, allowed, bestX, bestY, area);
    // When nothing matched, best is still allowed + 1, so the printed average is just above the
    // tolerance and not the real difference, and the position is -1, -1. The initial area of 1
    // avoids a division by zero if BestPlace returned early.
    EXPECT_LE(best, allowed) << pictureName << " not found in " << shot << " (best average difference "
                             << double(best) / double(area) << " at " << bestX << ", " << bestY << ")";
}

bool PictureInShot(const std::string& shot, const std::string& pictureName, int tolerance)
{
    long best = 0;
    long allowed = 0;
    int bestX = -1;
    int bestY = -1;
    int area = 1;
    // A shot or reference that cannot be read gives false, but the assertion inside BestPlace has
    // failed the test by then, so a check that a picture is absent does not pass on a missing
    // file.
    BestPlace(shot, pictureName, tolerance, best, allowed, bestX, bestY, area);
    return best <= allowed;
}
