/*
 * Keeps one shared service behind a function-local static, created on first use and never null, so
 * GetRecorder can dereference it unchecked.
 */
#include "platform/recorder/Recorder.h"

namespace Recorder
{
namespace
{
std::shared_ptr<RecorderService>& InstalledRecorder()
{
    static std::shared_ptr<RecorderService> installed = std::make_shared<UnsupportedRecorder>();
    return installed;
}
} // namespace

std::shared_ptr<RecorderService> InstallRecorder(std::shared_ptr<RecorderService> service)
{
    std::shared_ptr<RecorderService> previous = InstalledRecorder();
    InstalledRecorder() = service != nullptr ? std::move(service) : std::make_shared<UnsupportedRecorder>();
    return previous;
}

RecorderService& GetRecorder()
{
    // The reference does not own: a later InstallRecorder may destroy the service.
    return *InstalledRecorder();
}

} // namespace Recorder
