/*
 * Gives each path a permanent index, looking it up by a lower-cased key while m_IndexToPath keeps
 * the original spelling.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/Word.h"

int32_t PathNamePersistentManager::FileIndexForPath(const EngineString& path, bool create)
{
    return FileIndexForPath(path.str(), create);
}

int32_t PathNamePersistentManager::FileIndexForPath(const std::string& path, bool create)
{
    // Every file slot and reference asks: the folded key is made in one buffer a thread.
    thread_local std::string key;
    key.assign(path);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    auto it = m_PathToIndex.find(key);
    if (it != m_PathToIndex.end())
        return it->second;
    if (!create)
        return -1;
    // The new index is the position in m_IndexToPath, and AddFileSlot must grow the base class's
    // tables by one as well, so that the same index is valid in both.
    const int32_t index = static_cast<int32_t>(m_IndexToPath.size());
    m_IndexToPath.push_back(path);
    AddFileSlot();
    m_PathToIndex.emplace(key, index);
    return index;
}

std::string PathNamePersistentManager::PathForFileIndex(int32_t index) const
{
    // An unknown index gives an empty path, which GetFileSlot takes as nothing to open.
    if (index < 0 || static_cast<size_t>(index) >= m_IndexToPath.size())
        return std::string();
    return m_IndexToPath[index];
}

void PathNamePersistentManager::PathForFileIndex(int32_t index, EngineString& path) const
{
    const std::string text = PathForFileIndex(index);
    path.assign(text.c_str(), text.size());
}
