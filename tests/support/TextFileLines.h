#pragma once
// The lines of a text file, as a test reads a log the game wrote (none when it is missing).

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> TextFileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
