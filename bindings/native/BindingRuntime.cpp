#include "bindings/native/BindingRuntime.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Swig
{
namespace
{
// Written once by the managed side before any entry point runs, then only read.
std::atomic<SWIG_CSharpExceptionCallback_t> s_Exceptions[static_cast<int>(ExceptionCode::Count)];
std::atomic<SWIG_CSharpExceptionArgumentCallback_t> s_ArgumentExceptions[static_cast<int>(ArgumentExceptionCode::Count)];
std::atomic<SWIG_CSharpStringHelperCallback> s_StringCallback{nullptr};
std::atomic<SWIG_CSharpPendingReportCallback_t> s_PendingReport{nullptr};
} // namespace

void SetPendingException(ExceptionCode code, const char* message)
{
    const int index = static_cast<int>(code);
    if (index < 0 || index >= static_cast<int>(ExceptionCode::Count))
        return;
    if (SWIG_CSharpExceptionCallback_t callback = s_Exceptions[index].load(std::memory_order_acquire))
        callback(message);
}

void SetPendingExceptionArgument(ArgumentExceptionCode code, const char* message, const char* paramName)
{
    const int index = static_cast<int>(code);
    if (index < 0 || index >= static_cast<int>(ArgumentExceptionCode::Count))
        return;
    if (SWIG_CSharpExceptionArgumentCallback_t callback = s_ArgumentExceptions[index].load(std::memory_order_acquire))
        callback(message, paramName);
}

void NullString()
{
    SetPendingExceptionArgument(ArgumentExceptionCode::ArgumentNull, "null string", nullptr);
}

void ReportPendingHere()
{
    if (SWIG_CSharpPendingReportCallback_t callback = s_PendingReport.load(std::memory_order_acquire))
        callback();
}

void NullArgument(const char* message)
{
    SetPendingExceptionArgument(ArgumentExceptionCode::ArgumentNull, message, nullptr);
}

void NullDereference(const char* typeName)
{
    const std::string message = std::string("Attempt to dereference null ") + typeName;
    SetPendingExceptionArgument(ArgumentExceptionCode::ArgumentNull, message.c_str(), nullptr);
}

char* StringResult(const char* text)
{
    SWIG_CSharpStringHelperCallback callback = s_StringCallback.load(std::memory_order_acquire);
    return callback != nullptr ? callback(text) : nullptr;
}

OwnedText::~OwnedText()
{
    std::free(m_Text);
}

void ReportCurrentException()
{
    try
    {
        throw;
    }
    catch (const std::out_of_range& e)
    {
        SetPendingExceptionArgument(ArgumentExceptionCode::ArgumentOutOfRange, nullptr, e.what());
    }
    catch (const std::invalid_argument& e)
    {
        SetPendingExceptionArgument(ArgumentExceptionCode::Argument, e.what(), "");
    }
    catch (const std::bad_alloc& e)
    {
        SetPendingException(ExceptionCode::OutOfMemory, e.what());
    }
    catch (const std::exception& e)
    {
        SetPendingException(ExceptionCode::System, e.what());
    }
    catch (...)
    {
        SetPendingException(ExceptionCode::System, "unknown native exception");
    }
}

namespace
{
std::mutex& PartsMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::unordered_set<const void*>& Parts()
{
    static std::unordered_set<const void*> parts;
    return parts;
}
} // namespace

ServicePartLink::ServicePartLink(const void* part) : m_Part(part)
{
    std::lock_guard<std::mutex> lock(PartsMutex());
    Parts().insert(part);
}

ServicePartLink::~ServicePartLink()
{
    std::lock_guard<std::mutex> lock(PartsMutex());
    Parts().erase(m_Part);
}

bool IsServicePart(const void* part)
{
    std::lock_guard<std::mutex> lock(PartsMutex());
    return Parts().count(part) != 0;
}

void NotServicePart(const char* type)
{
    const std::string message = std::string(type) + " is not part of a service";
    SetPendingExceptionArgument(ArgumentExceptionCode::Argument, message.c_str(), nullptr);
}

namespace
{
struct Held
{
    int holders = 0;
    void (*destroy)(void*) = nullptr; // set once its delete was asked for
};

std::mutex& HeldMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<void*, Held>& HeldObjects()
{
    static auto* held = new std::unordered_map<void*, Held>();
    return *held;
}
} // namespace

void HoldObject(void* object)
{
    if (object == nullptr)
        return;
    std::lock_guard<std::mutex> lock(HeldMutex());
    ++HeldObjects()[object].holders;
}

void LetGoObject(void* object)
{
    if (object == nullptr)
        return;
    void (*destroy)(void*) = nullptr;
    {
        std::lock_guard<std::mutex> lock(HeldMutex());
        auto& held = HeldObjects();
        const auto found = held.find(object);
        if (found == held.end() || --found->second.holders > 0)
            return;
        destroy = found->second.destroy;
        held.erase(found);
    }
    if (destroy != nullptr)
        destroy(object);
}

void DeleteUnlessHeld(void* object, void (*destroy)(void*))
{
    if (object == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(HeldMutex());
        auto& held = HeldObjects();
        const auto found = held.find(object);
        if (found != held.end())
        {
            found->second.destroy = destroy;
            return;
        }
    }
    destroy(object);
}

} // namespace Swig

extern "C"
{
void SWIGRegisterExceptionCallbacks_Bml(SWIG_CSharpExceptionCallback_t application,
                                        SWIG_CSharpExceptionCallback_t arithmetic,
                                        SWIG_CSharpExceptionCallback_t divideByZero,
                                        SWIG_CSharpExceptionCallback_t indexOutOfRange,
                                        SWIG_CSharpExceptionCallback_t invalidCast,
                                        SWIG_CSharpExceptionCallback_t invalidOperation,
                                        SWIG_CSharpExceptionCallback_t io,
                                        SWIG_CSharpExceptionCallback_t nullReference,
                                        SWIG_CSharpExceptionCallback_t outOfMemory,
                                        SWIG_CSharpExceptionCallback_t overflow,
                                        SWIG_CSharpExceptionCallback_t system)
{
    const SWIG_CSharpExceptionCallback_t all[] = {application,      arithmetic, divideByZero,  indexOutOfRange,
                                                  invalidCast,      invalidOperation, io,     nullReference,
                                                  outOfMemory,      overflow,   system};
    for (int i = 0; i < static_cast<int>(Swig::ExceptionCode::Count); ++i)
        Swig::s_Exceptions[i].store(all[i], std::memory_order_release);
}

void SWIGRegisterExceptionArgumentCallbacks_Bml(SWIG_CSharpExceptionArgumentCallback_t argument,
                                                SWIG_CSharpExceptionArgumentCallback_t argumentNull,
                                                SWIG_CSharpExceptionArgumentCallback_t argumentOutOfRange)
{
    Swig::s_ArgumentExceptions[0].store(argument, std::memory_order_release);
    Swig::s_ArgumentExceptions[1].store(argumentNull, std::memory_order_release);
    Swig::s_ArgumentExceptions[2].store(argumentOutOfRange, std::memory_order_release);
}

void SWIGRegisterStringCallback_Bml(SWIG_CSharpStringHelperCallback callback)
{
    Swig::s_StringCallback.store(callback, std::memory_order_release);
}

void SWIGRegisterPendingReportCallback_Bml(SWIG_CSharpPendingReportCallback_t callback)
{
    Swig::s_PendingReport.store(callback, std::memory_order_release);
}
}
