#pragma once
// A value that changes each time an object made at run time (not read from a file) takes its
// instance identifier: two equal readings mean no such object was made in between. Any thread.

#include <cstdint>

int32_t RuntimeObjectStamp();
