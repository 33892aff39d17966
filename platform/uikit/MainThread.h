#pragma once
// The application's main thread as the platform reports it (NSThread's isMainThread): the
// thread that ran the program's static initialisation. Any thread.

namespace UIKit
{
bool IsMainThread();
} // namespace UIKit
