// The WAV output: every mixed frame goes to a 16-bit stereo file; the header is brought
// up to date after each write so the file is whole even if the process ends abruptly.

#include "platform/soundkit/Output.h"
#include "platform/soundkit/SoundKitTypes.h"
#include "platform/soundkit/WavFile.h"
#include "platform/soundkit/detail/KitLog.h"

#include <cstdio>

namespace SoundKit
{
namespace
{
class WavOutput final : public Output
{
public:
    explicit WavOutput(std::FILE* file) : m_File(file) {}
    ~WavOutput() override { std::fclose(m_File); }
    const char* GetName() const override { return "wav"; }
    bool IsRealTime() const override { return false; }
    bool Write(const int16_t* samples, uint32_t frames) override
    {
        if (m_Failed)
            return false;
        const size_t count = size_t(frames) * kOutputChannels;
        // The file stores little-endian samples; this target is little-endian.
        if (std::fwrite(samples, sizeof(int16_t), count, m_File) != count)
            return Fail();
        m_DataBytes += uint32_t(count * sizeof(int16_t));
        if (std::fseek(m_File, 0, SEEK_SET) != 0 ||
            !WriteWavHeader(m_File, kOutputRate, kOutputChannels, m_DataBytes) ||
            std::fseek(m_File, 0, SEEK_END) != 0 || std::fflush(m_File) != 0)
            return Fail();
        return true;
    }

private:
    bool Fail()
    {
        m_Failed = true;
        ZZ_KIT_ERROR("Sound output: writing the WAV file failed");
        return false;
    }
    std::FILE* m_File;
    uint32_t m_DataBytes = 0;
    bool m_Failed = false;
};
} // namespace

std::unique_ptr<Output> CreateWavOutput(const OutputSettings& settings, std::string& reason)
{
    if (settings.wavPath.empty())
        return nullptr;
    std::FILE* file = std::fopen(settings.wavPath.c_str(), "wb");
    if (file == nullptr || !WriteWavHeader(file, kOutputRate, kOutputChannels, 0) || std::fflush(file) != 0)
    {
        if (file)
            std::fclose(file);
        reason = "cannot write " + settings.wavPath;
        ZZ_KIT_ERROR("Sound output: cannot write %s", settings.wavPath.c_str());
        return nullptr;
    }
    return std::make_unique<WavOutput>(file);
}

} // namespace SoundKit
