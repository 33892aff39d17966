#pragma once
// What the whole-program tests share: running a program and keeping its output, writing
// source files, making small PNG textures and reading screenshots back, and comparing a
// screenshot pixel with a colour.

#include "tests/support/ProgramRun.h"

#include <cstdint>
#include <string>

class Image;

struct Rgb
{
    int r, g, b;
};

// An ARGB32 pixel within 3 of the colour on each channel.
bool SameColor(const uint8_t* argb, const Rgb& color);

// A 4 x 4 opaque PNG, rows bottom first, as textures hold them.
std::string MakePNG(const Rgb (&rows)[4]);

void WriteFile(const std::string& path, const std::string& bytes);
bool LoadPNGFile(const std::string& path, Image& image);
// The repository's data sources copied into a new temporary folder; its path.
std::string CopyDataSources(const char* tag);
