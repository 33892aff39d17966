#pragma once
// A library to load with LD_PRELOAD into a program under test: every blocking libcurl
// transfer started on the process's first thread (the player's main thread) prints
// kMainThreadRequestLine and its address on stderr, then runs as usual. The build gives its
// path as ZZ_MAIN_THREAD_REQUEST_WATCH.

inline constexpr const char* kMainThreadRequestLine = "a blocking request on the main thread:";
