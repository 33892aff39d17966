#pragma once
// The loading thread: one curl multi handle that runs every transfer of the process and
// posts what happens to the run loop each transfer was started on.

#include "platform/foundation/URLConnection.h"

#include <memory>

namespace Foundation::detail
{

struct Transfer;

// Queues the transfer on the loading thread (started on first use).
void StartTransfer(const std::shared_ptr<Transfer>& transfer);
// Removes it from the loading thread; nothing more is posted for it.
void StopTransfer(const std::shared_ptr<Transfer>& transfer);
// Makes a transfer for the request, or returns null with the reason when the request
// cannot be sent (bad header text).
std::shared_ptr<Transfer> MakeTransfer(const URLRequest& request, const std::shared_ptr<URLConnection::State>& state,
                                       UIKit::RunLoop& loop, std::string& error);

} // namespace Foundation::detail
