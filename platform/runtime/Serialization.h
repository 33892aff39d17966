#pragma once
// System.Runtime.Serialization: the named values an object is rebuilt from (SerializationInfo)
// and the context of that rebuilding (StreamingContext), as serialization constructors take
// them; Exception's serialization constructor reads its message, inner exception, result code
// and stack trace from them.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/List.h"

namespace System::Runtime::Serialization
{
struct StreamingContext
{
    ZZ_STRUCT(StreamingContext);

public:
    ZZ_PRIVATE_FIELD(System::Object*, m_Additional);
    ZZ_PRIVATE_FIELD(int32_t, m_State);
};

class SerializationInfo : public System::Object
{
    ZZ_CLASS_EX(SerializationInfo, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    using Names = System::Collections::Generic::List<System::String*>;
    using Values = System::Collections::Generic::List<System::Object*>;
    ZZ_PRIVATE_FIELD(Names*, m_Names);
    ZZ_PRIVATE_FIELD(Values*, m_Values);

    static SerializationInfo* New();
    int32_t get_MemberCount() { return m_Names->Count(); }
    ZZ_METHOD(get_MemberCount);
    // A second value under one name raises SerializationException.
    void AddValue(System::String* name, System::Object* value);
    ZZ_METHOD(AddValue);
    // The value stored under the name; SerializationException when there is none.
    System::Object* GetValue(System::String* name);
    ZZ_METHOD(GetValue);
    // The value under the name, or null (with found false) when there is none.
    System::Object* TryGetValue(const char* name, bool& found);
};

struct SerializationException : SystemException
{
    ZZ_CLASS(SerializationException, SystemException);
};

// Exception's serialization constructor: null info raises ArgumentNullException("info").
void ConstructExceptionFrom(System::Exception* exception, SerializationInfo* info, StreamingContext context);
void RegisterSerializationClasses(Managed::Image* core);
} // namespace System::Runtime::Serialization
