/*
 * Keeps named values in two parallel lists, where the name at an index belongs to the value at the
 * same index, and rebuilds exceptions from them. Adding and both forms of lookup go through
 * IndexOfName, which compares UTF-8 text. GetValue raises for a missing name, while TryGetValue
 * reports it through a flag, and ConstructExceptionFrom relies on the latter so that absent
 * members are tolerated.
 */
#include "platform/runtime/Serialization.h"

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace System::Runtime::Serialization
{
namespace
{
// A linear scan that converts each stored name as it goes, so the cost grows with the member
// count. The comparison is exact, including case, and -1 means no match.
int32_t IndexOfName(SerializationInfo* info, const std::string& name)
{
    for (int32_t i = 0; i < info->m_Names->Count(); ++i)
        if (Managed::ToUtf8(info->m_Names->get_Item(i)) == name)
            return i;
    return -1;
}
} // namespace

SerializationInfo* SerializationInfo::New()
{
    auto* info = Managed::New<SerializationInfo>();
    info->m_Names = Names::New();
    info->m_Values = Values::New();
    return info;
}

void SerializationInfo::AddValue(System::String* name, System::Object* value)
{
    if (name == nullptr)
        Managed::RaiseArgumentNull("name");
    if (IndexOfName(this, Managed::ToUtf8(name)) >= 0)
        Managed::RaiseNew<SerializationException>("Cannot add the same member twice to a SerializationInfo object.");
    // Both lists must grow together, since a lookup uses an index from one to read the other.
    m_Names->Add(name);
    m_Values->Add(value);
}

System::Object* SerializationInfo::GetValue(System::String* name)
{
    if (name == nullptr)
        Managed::RaiseArgumentNull("name");
    const std::string text = Managed::ToUtf8(name);
    const int32_t index = IndexOfName(this, text);
    if (index < 0)
        Managed::RaiseNew<SerializationException>(("Member '" + text + "' was not found.").c_str());
    return m_Values->get_Item(index);
}

System::Object* SerializationInfo::TryGetValue(const char* name, bool& found)
{
    const int32_t index = IndexOfName(this, name);
    // The flag separates a missing name from a name stored with a null value, as both return null.
    found = index >= 0;
    return found ? m_Values->get_Item(index) : nullptr;
}

void ConstructExceptionFrom(System::Exception* exception, SerializationInfo* info, StreamingContext)
{
    if (info == nullptr)
        Managed::RaiseArgumentNull("info");
    // Required by TryGetValue but not read here: a missing member is treated like one stored as
    // null.
    bool found = false;
    exception->m_Message = Managed::As<System::String>(info->TryGetValue("Message", found));
    exception->m_InnerException = Managed::As<System::Exception>(info->TryGetValue("InnerException", found));
    exception->m_StackTrace = Managed::As<System::String>(info->TryGetValue("StackTraceString", found));
    System::Object* result = info->TryGetValue("HResult", found);
    // The type is checked before unboxing. When the value is absent or not a boxed int32_t,
    // m_HResult keeps what it already held.
    if (result != nullptr && Managed::IsInstanceOf(result, Managed::ClassOf<int32_t>()))
        exception->m_HResult = Managed::UnboxValue<int32_t>(result);
}

void RegisterSerializationClasses(Managed::Image* core)
{
    Managed::RegisterClass<StreamingContext>(core);
    Managed::RegisterClass<SerializationInfo>(core);
    Managed::RegisterClass<SerializationException>(core);
}
} // namespace System::Runtime::Serialization
