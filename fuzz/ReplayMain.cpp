// Runs a fuzz target over files without libFuzzer, so the seed corpus runs as an ordinary
// test: each input as it is, cut short at sixteen points, and with single bytes of its
// first 256 changed. Arguments: files or folders. Exit status 0 when every run returns.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
void RunOne(const std::vector<uint8_t>& input)
{
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

void Replay(const std::vector<uint8_t>& input)
{
    RunOne(input);
    for (size_t step = 1; step <= 16; ++step)
        RunOne(std::vector<uint8_t>(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(input.size() * step / 17)));
    const uint8_t changes[] = {0x00, 0xFF, 0x7F, 0x80};
    for (size_t i = 0; i < input.size() && i < 256; ++i)
    {
        std::vector<uint8_t> changed = input;
        changed[i] = changes[i % 4] == changed[i] ? static_cast<uint8_t>(~changed[i]) : changes[i % 4];
        RunOne(changed);
    }
}
} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    size_t inputs = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i]))
        {
            for (const auto& entry : fs::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        }
        else
        {
            files.push_back(argv[i]);
        }
        for (const fs::path& file : files)
        {
            std::ifstream stream(file, std::ios::binary);
            std::vector<uint8_t> input((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            Replay(input);
            ++inputs;
        }
    }
    std::printf("replayed %zu inputs\n", inputs);
    return inputs > 0 ? 0 : 1;
}
