#pragma once
// The class library beyond the core: text encodings, Base64 and hex text, number text,
// cryptography, files and streams, XML, reflection and timing. RegisterClassLibrary puts
// its classes into "mscorlib" and "System.Xml"; Initialize calls it. This header holds
// what they share: the exceptions they raise and the byte-array type.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ManagedArray.h"

#include <cstdint>

// The managed namespaces of the class library, declared once for every header.
namespace System::Text
{
ZZ_MANAGED_NAMESPACE("System.Text");
}
namespace System::IO
{
ZZ_MANAGED_NAMESPACE("System.IO");
}
namespace System::Globalization
{
ZZ_MANAGED_NAMESPACE("System.Globalization");
}
namespace System::Diagnostics
{
ZZ_MANAGED_NAMESPACE("System.Diagnostics");
}
namespace System::Reflection
{
ZZ_MANAGED_NAMESPACE("System.Reflection");
}
namespace System::Security::Cryptography
{
ZZ_MANAGED_NAMESPACE("System.Security.Cryptography");
}
namespace System::Xml
{
ZZ_MANAGED_NAMESPACE("System.Xml");
}
namespace System::Xml::Serialization
{
ZZ_MANAGED_NAMESPACE("System.Xml.Serialization");
}

namespace System
{
using ByteArray = Managed::Array<uint8_t>;
using ObjectArray = Managed::Array<Object*>;


struct ObjectDisposedException : InvalidOperationException
{
    ZZ_CLASS(ObjectDisposedException, InvalidOperationException);
};

struct UnauthorizedAccessException : SystemException
{
    ZZ_CLASS(UnauthorizedAccessException, SystemException);
};

namespace IO
{
struct IOException : SystemException
{
    ZZ_CLASS(IOException, SystemException);
};
struct FileNotFoundException : IOException
{
    ZZ_CLASS(FileNotFoundException, IOException);
};
struct DirectoryNotFoundException : IOException
{
    ZZ_CLASS(DirectoryNotFoundException, IOException);
};
struct EndOfStreamException : IOException
{
    ZZ_CLASS(EndOfStreamException, IOException);
};
} // namespace IO

namespace Security::Cryptography
{
struct CryptographicException : SystemException
{
    ZZ_CLASS(CryptographicException, SystemException);
};
} // namespace Security::Cryptography

namespace Reflection
{
// Wraps what an invoked method raised.
struct TargetInvocationException : Exception
{
    ZZ_CLASS(TargetInvocationException, Exception);
};
} // namespace Reflection

namespace Xml
{
// A document that is not well-formed, or that this reader refuses (a document type).
struct XmlException : SystemException
{
    ZZ_CLASS(XmlException, SystemException);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_LineNumber);
    ZZ_PRIVATE_FIELD(int32_t, m_LinePosition);
    int32_t get_LineNumber() { return m_LineNumber; }
    ZZ_METHOD(get_LineNumber);
    int32_t get_LinePosition() { return m_LinePosition; }
    ZZ_METHOD(get_LinePosition);
};
} // namespace Xml
} // namespace System

namespace Managed
{
// The image of "System.Xml.dll", made by RegisterClassLibrary.
Image* GetXmlLibrary();
// Registers every class-library class. Called by Initialize after the core library; idempotent.
void RegisterClassLibrary();

// Raises a new exception of class E with the UTF-8 message.
[[noreturn]] void RaiseNew(Class* exceptionClass, const char* message);
template <class E> [[noreturn]] void RaiseNew(const char* message)
{
    RaiseNew(ClassOf<E>(), message);
}
// ArgumentNullException naming the parameter; ArgumentOutOfRangeException likewise.
[[noreturn]] void RaiseArgumentNull(const char* parameter);
[[noreturn]] void RaiseArgumentOutOfRange(const char* parameter);
// Raises ArgumentException unless [offset, offset + count) lies inside an array of length.
void CheckRange(int32_t length, int32_t offset, int32_t count);

// A managed byte array holding a copy of the bytes.
System::ByteArray* NewByteArray(const void* bytes, size_t count);
} // namespace Managed
