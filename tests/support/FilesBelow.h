#pragma once
// Source files of the tree that tests read as data.

#include <string>
#include <vector>

// The files below `folder` whose extension is `extension` (".json"), in path order.
std::vector<std::string> FilesBelow(const std::string& folder, const std::string& extension);
