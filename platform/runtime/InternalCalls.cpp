/*
 * Maps full names to native function pointers in one process-wide table. Registration and clearing
 * take the mutex exclusively, while look-ups and the count share it and can run side by side.
 * ResolveInternalCall tries the exact name and then the name without its parameter list; the
 * checked form turns a miss into a managed exception.
 */
#include "platform/runtime/InternalCalls.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/ManagedException.h"

#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Managed
{
namespace
{
// Looked up by view, so resolving a name builds no string.
struct NameHash
{
    using is_transparent = void;
    // std::hash gives equal values for a string and a view of the same text, which the look-up by
    // view depends on.
    size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

struct InternalCallRegistry
{
    std::shared_mutex mutex;
    std::unordered_map<std::string, InternalCallFunction, NameHash, std::equal_to<>> functions;
};

InternalCallRegistry& InternalCallTable()
{
    static InternalCallRegistry registry;
    return registry;
}
} // namespace

void RegisterInternalCall(const char* name, InternalCallFunction fn)
{
    ZZ_FAIL_COND(name == nullptr || name[0] == '\0', "Internal calls are registered under a full name");
    InternalCallRegistry& registry = InternalCallTable();
    std::unique_lock<std::shared_mutex> lock(registry.mutex);
    registry.functions[name] = fn;
}

InternalCallFunction ResolveInternalCall(const char* name)
{
    if (name == nullptr)
        return nullptr;
    InternalCallRegistry& registry = InternalCallTable();
    std::shared_lock<std::shared_mutex> lock(registry.mutex);
    // The exact text goes first, so an overload registered with its parameter types wins over the
    // general name.
    auto it = registry.functions.find(std::string_view(name));
    if (it != registry.functions.end())
        return it->second;
    // A name registered without parameter types serves every overload.
    const char* open = std::strchr(name, '(');
    if (open == nullptr)
        return nullptr;
    // "A.B::C(Int32)" is cut to "A.B::C"; the view points into name, so nothing is copied.
    it = registry.functions.find(std::string_view(name, static_cast<size_t>(open - name)));
    return it != registry.functions.end() ? it->second : nullptr;
}

InternalCallFunction ResolveInternalCallChecked(const char* name)
{
    InternalCallFunction fn = ResolveInternalCall(name);
    if (fn == nullptr)
    {
        const std::string message =
            std::string("Internal call '") + (name != nullptr ? name : "") + "' is not registered.";
        RaiseStandard(StandardException::MissingMethod, message.c_str());
    }
    return fn;
}

int GetInternalCallCount()
{
    InternalCallRegistry& registry = InternalCallTable();
    std::shared_lock<std::shared_mutex> lock(registry.mutex);
    return static_cast<int>(registry.functions.size());
}

void ClearInternalCalls()
{
    InternalCallRegistry& registry = InternalCallTable();
    std::unique_lock<std::shared_mutex> lock(registry.mutex);
    // Pointers already cached by ZZ_INTERNAL_CALL cells are not touched.
    registry.functions.clear();
}

} // namespace Managed
