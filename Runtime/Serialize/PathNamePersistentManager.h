#pragma once
// The persistent manager that addresses files by path name: paths that differ only in
// ASCII letter case share one file index; the path keeps the spelling first given.

#include "Runtime/Serialize/PersistentManager.h"

#include <map>
#include <string>
#include <vector>

class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockLimit) : PersistentManager(cacheBlockLimit) {}

    int32_t FileIndexForPath(const EngineString& path, bool create) override;
    int32_t FileIndexForPath(const std::string& path, bool create) override;
    std::string PathForFileIndex(int32_t index) const override;
    void PathForFileIndex(int32_t index, EngineString& path) const override;

private:
    std::map<std::string, int32_t> m_PathToIndex;   // lower-cased path
    std::vector<std::string> m_IndexToPath;
};
