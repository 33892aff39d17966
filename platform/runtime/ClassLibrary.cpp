/*
 * Registers the classes beyond the core in two images, once per process, and supplies the helpers
 * those classes share for raising exceptions, checking ranges and making byte arrays.
 * RegisterClassLibrary takes the core image and the XML image and adds classes and enums to each
 * in a fixed sequence. The raising helpers end in Raise or RaiseStandard and do not return, so
 * callers use them as guards and carry on without an else branch.
 */
#include "platform/runtime/ClassLibrary.h"

#include "platform/runtime/AsyncCall.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Cryptography.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Serialization.h"
#include "platform/runtime/Stopwatch.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/XmlConvert.h"
#include "platform/runtime/XmlDocument.h"
#include "platform/runtime/XmlSerializer.h"
#include "platform/runtime/XmlWriter.h"

#include <cstring>
#include <mutex>
#include <string>

namespace Managed
{
// The static local is initialized on the first call, under the language's own guard, so concurrent
// first calls still create one image and later calls return the same pointer.
Image* GetXmlLibrary()
{
    static Image* const image = CreateImage("System.Xml.dll");
    return image;
}

void RegisterClassLibrary()
{
    static std::once_flag once;
    // The flag makes repeated and concurrent calls harmless: late callers wait until the first run
    // has finished. Nothing reached from the lambda may call RegisterClassLibrary again, because
    // re-entering call_once on the same flag deadlocks. If the lambda leaves by a C++ exception
    // the flag stays unset and the next call starts over from the top.
    std::call_once(once,
                   []()
                   {
                       using namespace System;
                       using namespace System::Security::Cryptography;
                       Image* core = GetCoreLibrary();
                       // Within the exception group a base comes before the classes derived from
                       // it, for example IOException before FileNotFoundException. Keep that order
                       // when adding one.
                       RegisterClass<FormatException>(core);
                       RegisterClass<ObjectDisposedException>(core);
                       RegisterClass<IO::IOException>(core);
                       RegisterClass<IO::FileNotFoundException>(core);
                       RegisterClass<IO::DirectoryNotFoundException>(core);
                       RegisterClass<IO::EndOfStreamException>(core);
                       RegisterClass<UnauthorizedAccessException>(core);
                       RegisterClass<CryptographicException>(core);
                       RegisterClass<Reflection::TargetInvocationException>(core);
                       // The values are separate bits meant to be combined: Instance with Public
                       // is 4 + 16 = 20. The names and numbers are written out by hand here, so a
                       // change to the C++ enum has to be repeated in this list.
                       RegisterEnum<Reflection::BindingFlags>(core, {{"Default", 0},
                                                                     {"IgnoreCase", 1},
                                                                     {"DeclaredOnly", 2},
                                                                     {"Instance", 4},
                                                                     {"Static", 8},
                                                                     {"Public", 16},
                                                                     {"NonPublic", 32},
                                                                     {"FlattenHierarchy", 64},
                                                                     {"InvokeMethod", 256},
                                                                     {"CreateInstance", 512},
                                                                     {"GetField", 1024},
                                                                     {"SetField", 2048},
                                                                     {"GetProperty", 4096},
                                                                     {"SetProperty", 8192}});
                       RegisterClass<Reflection::ParameterInfo>(core);
                       RegisterClass<Reflection::MethodBase>(core);
                       RegisterClass<Reflection::MethodInfo>(core);
                       RegisterClass<Reflection::ConstructorInfo>(core);
                       RegisterClass<Runtime::Remoting::Messaging::AsyncResult>(core);

                       // The first ten named values after None are single bits and the rest are
                       // sums of them. Integer is 1 + 2 + 4 = 7, HexNumber is 512 + 2 + 1 = 515,
                       // Number is 111 and Float is 128 + 32 + 7 = 167. Currency is 383, which is
                       // Any (511) without AllowExponent (128); Any itself leaves out
                       // AllowHexSpecifier.
                       RegisterEnum<Globalization::NumberStyles>(
                           core, {{"None", 0}, {"AllowLeadingWhite", 1}, {"AllowTrailingWhite", 2},
                                  {"AllowLeadingSign", 4}, {"AllowTrailingSign", 8}, {"AllowParentheses", 16},
                                  {"AllowDecimalPoint", 32}, {"AllowThousands", 64}, {"AllowExponent", 128},
                                  {"AllowCurrencySymbol", 256}, {"AllowHexSpecifier", 512}, {"Integer", 7},
                                  {"HexNumber", 515}, {"Number", 111}, {"Float", 167}, {"Currency", 383},
                                  {"Any", 511}});
                       RegisterClass<Globalization::CultureInfo>(core);
                       RegisterClass<Text::Encoding>(core);
                       RegisterClass<Text::UTF8Encoding>(core);
                       RegisterClass<Convert>(core);
                       RegisterClass<BitConverter>(core);

                       RegisterEnum<CipherMode>(core, {{"CBC", 1}, {"ECB", 2}});
                       RegisterEnum<PaddingMode>(core, {{"None", 1}, {"PKCS7", 2}});
                       // The abstract-sounding name precedes its implementation here, as with
                       // Stream before MemoryStream and FileStream below.
                       RegisterClass<SHA1>(core);
                       RegisterClass<SHA1Managed>(core);
                       RegisterClass<HMACSHA1>(core);
                       RegisterClass<Rfc2898DeriveBytes>(core);
                       RegisterClass<AesManaged>(core);
                       RegisterClass<AesTransform>(core);

                       RegisterEnum<IO::FileMode>(core, {{"CreateNew", 1}, {"Create", 2}, {"Open", 3},
                                                         {"OpenOrCreate", 4}, {"Truncate", 5}, {"Append", 6}});
                       RegisterEnum<IO::FileAccess>(core, {{"Read", 1}, {"Write", 2}, {"ReadWrite", 3}});
                       RegisterEnum<IO::SeekOrigin>(core, {{"Begin", 0}, {"Current", 1}, {"End", 2}});
                       RegisterClass<IO::Stream>(core);
                       RegisterClass<IO::MemoryStream>(core);
                       RegisterClass<IO::FileStream>(core);
                       RegisterClass<IO::File>(core);
                       RegisterClass<IO::FileInfo>(core);
                       RegisterClass<IO::Directory>(core);
                       RegisterClass<IO::Path>(core);

                       RegisterClass<Diagnostics::Stopwatch>(core);
                       RegisterClass<DateTime>(core);
                       RegisterClass<Decimal>(core);
                       // Serialization registers its own set of classes; it receives the image so
                       // that they land beside the others.
                       Runtime::Serialization::RegisterSerializationClasses(core);

                       // From here on the target is the second image. A class registered with core
                       // by mistake would be listed under the wrong assembly.
                       Image* xml = GetXmlLibrary();
                       RegisterClass<Xml::XmlException>(xml);
                       RegisterClass<Xml::XmlWriterSettings>(xml);
                       RegisterClass<Xml::XmlWriter>(xml);
                       RegisterClass<Xml::XmlConvert>(xml);
                       // The numbering has gaps, from 3 to 9, so a value cannot be used as an
                       // index into this list.
                       RegisterEnum<Xml::XmlNodeType>(
                           xml, {{"None", 0}, {"Element", 1}, {"Attribute", 2}, {"Text", 3}, {"Document", 9}});
                       RegisterClass<Xml::XmlNodeList>(xml);
                       RegisterClass<Xml::XmlAttributeCollection>(xml);
                       RegisterClass<Xml::XmlNode>(xml);
                       RegisterClass<Xml::XmlAttribute>(xml);
                       RegisterClass<Xml::XmlText>(xml);
                       RegisterClass<Xml::XmlElement>(xml);
                       RegisterClass<Xml::XmlDocument>(xml);
                       RegisterClass<Xml::Serialization::XmlRootAttribute>(xml);
                       RegisterClass<Xml::Serialization::XmlArrayAttribute>(xml);
                       RegisterClass<Xml::Serialization::XmlArrayItemAttribute>(xml);
                       RegisterClass<Xml::Serialization::XmlAttributeAttribute>(xml);
                       RegisterClass<Xml::Serialization::XmlElementAttribute>(xml);
                       RegisterClass<Xml::Serialization::XmlIgnoreAttribute>(xml);
                       RegisterClass<Xml::Serialization::XmlSerializer>(xml);
                   });
}

// Creates the exception object, fills in its message and raises it. The class must derive from
// System::Exception: the cast below is unchecked and m_Message is written through it.
void RaiseNew(Class* exceptionClass, const char* message)
{
    auto* exception = static_cast<System::Exception*>(NewObject(exceptionClass));
    // Without an object there is nothing to carry the message, so the out-of-memory exception is
    // raised in place of the requested one.
    if (exception == nullptr)
        RaiseStandard(StandardException::OutOfMemory);
    // With a null message the field is not written; as long as it is null, Exception::get_Message
    // builds a default text from the class name.
    if (message != nullptr)
        exception->m_Message = NewString(message);
    Raise(exception);
}

// The name is appended to a std::string, so it must not be null. RaiseArgumentNull("value") gives
// "Value cannot be null.", a line break and "Parameter name: value".
void RaiseArgumentNull(const char* parameter)
{
    const std::string message = std::string("Value cannot be null.\nParameter name: ") + parameter;
    RaiseStandard(StandardException::ArgumentNull, message.c_str());
}

void RaiseArgumentOutOfRange(const char* parameter)
{
    const std::string message = std::string("Argument is out of range.\nParameter name: ") + parameter;
    RaiseStandard(StandardException::ArgumentOutOfRange, message.c_str());
}

// Returns normally when the range fits. The two sign checks come first because the last comparison
// relies on a count that is not negative.
void CheckRange(int32_t length, int32_t offset, int32_t count)
{
    if (offset < 0)
        RaiseArgumentOutOfRange("offset");
    if (count < 0)
        RaiseArgumentOutOfRange("count");
    // Subtracting avoids the overflow that offset + count could cause. With length 10, offset 8
    // and count 3, 8 > 7 raises; offset 10 with count 0 passes as an empty range at the end. A
    // count above the length makes the right side negative, so even offset 0 is refused.
    if (offset > length - count)
        RaiseStandard(StandardException::Argument, "Offset and length were out of bounds for the array.");
}

System::ByteArray* NewByteArray(const void* bytes, size_t count)
{
    // Managed lengths are int32_t, so this limit keeps the cast below from wrapping to a negative
    // length.
    if (count > 0x7FFFFFC7u)
        RaiseOverflow();
    System::ByteArray* array = System::ByteArray::New(static_cast<int32_t>(count));
    // An empty source may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0)
        std::memcpy(array->Data(), bytes, count);
    return array;
}
} // namespace Managed
