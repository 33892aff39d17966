/*
 * Finds, by managed name and parameter count, the method that an object's class runs in place of a
 * base's own, and remembers the answer, a null one included.
 */
#include "game/levels/detail/Overrides.h"

#include <map>
#include <string>
#include <utility>

namespace LevelOverrides
{
const Managed::Method* Find(System::Object* object, Managed::Class* base, const char* name, int argumentCount)
{
    // Class metadata lives for the process, so the classes can key the cache.
    static std::map<std::pair<Managed::Class*, std::string>, const Managed::Method*> cache;
    Managed::Class* klass = Managed::GetObjectClass(object);
    if (klass == base)
        return nullptr;
    auto key = std::make_pair(klass, std::string(name));
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    const Managed::Method* declared = Managed::FindMethod(base, name, argumentCount, 0);
    const Managed::Method* actual = declared != nullptr ? Managed::GetVirtualMethod(klass, declared) : nullptr;
    // The base's own method counts as no override: returning it would make Run invoke the base's
    // entry again, without end.
    const Managed::Method* result = actual != nullptr && actual->m_Class != base ? actual : nullptr;
    cache.emplace(key, result);
    return result;
}
} // namespace LevelOverrides
