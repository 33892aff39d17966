#pragma once
// The process-wide text the scripts use as the system copy buffer. It is not
// exchanged with any system pasteboard. Empty at start.

#include <string>

std::string GetSystemCopyBuffer();
// Null clears the buffer.
void SetSystemCopyBuffer(const char* text);
