// Fuzz target: arbitrary bytes as an XML document read by the class library's tree reader
// (every node and attribute visited) and by the serializer bound to a small record type
// with an attribute list and a list of floats. Refusals arrive as managed exceptions and
// are expected; anything else (a crash, a sanitizer report) is a finding.

#include "platform/runtime/Managed.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/XmlDocument.h"
#include "platform/runtime/XmlSerializer.h"

#include <cstddef>
#include <cstdint>

namespace XmlFuzz
{
ZZ_MANAGED_NAMESPACE("XmlFuzz");

class Entry : public System::Object
{
    ZZ_CLASS(Entry, System::Object);

public:
    ZZ_FIELD(int32_t, x);
    ZZ_XML_ATTRIBUTE("x");
    ZZ_FIELD(bool, flag);
    ZZ_XML_ATTRIBUTE("flag");
    ZZ_FIELD(float, value);
    ZZ_XML_ATTRIBUTE("value");
    ZZ_FIELD(System::String*, key);
    ZZ_XML_ATTRIBUTE("key");
};

using EntryList = System::Collections::Generic::List<Entry*>;
using FloatList = System::Collections::Generic::List<float>;

class Document : public System::Object
{
    ZZ_CLASS(Document, System::Object);
    ZZ_XML_ROOT("data");

public:
    ZZ_FIELD(EntryList*, entries);
    ZZ_XML_ARRAY("Entries");
    ZZ_XML_ARRAY_ITEM("Int32");
    ZZ_FIELD(FloatList*, samples);
    ZZ_XML_ARRAY("Samples");
    ZZ_FIELD(System::String*, name);
};
} // namespace XmlFuzz

namespace
{
void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Managed::Initialize("AOT Root Domain");
    Managed::Image* image = Managed::CreateImage("XmlFuzz.dll");
    Managed::RegisterClass<XmlFuzz::Entry>(image);
    Managed::RegisterClass<XmlFuzz::Document>(image);
}

size_t Visit(System::Xml::XmlNode* node, int depth)
{
    size_t visited = 1;
    if (System::Xml::XmlAttributeCollection* attributes = node->get_Attributes())
        for (int32_t i = 0; i < attributes->get_Count(); ++i)
            visited += Managed::GetStringLength(attributes->get_ItemOf(i)->get_Value()) > 0 ? 1 : 0;
    System::Xml::XmlNodeList* children = node->get_ChildNodes();
    for (int32_t i = 0; depth < 10000 && i < children->get_Count(); ++i)
        visited += Visit(children->Item(i), depth + 1);
    return visited;
}

__attribute__((noinline)) void ReadTree(const uint8_t* data, size_t size)
{
    try
    {
        System::Xml::XmlDocument* document = System::Xml::XmlDocument::New();
        document->Load(System::IO::MemoryStream::New(Managed::NewByteArray(data, size)));
        Visit(document, 0);
        Managed::GetStringLength(document->get_InnerText());
    }
    catch (const Managed::ManagedException&)
    {
    }
}

__attribute__((noinline)) void ReadRecord(const uint8_t* data, size_t size)
{
    try
    {
        auto* type = static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<XmlFuzz::Document>()));
        System::Xml::Serialization::XmlSerializer::New(type)->Deserialize(
            System::IO::MemoryStream::New(Managed::NewByteArray(data, size)));
    }
    catch (const Managed::ManagedException&)
    {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    ReadTree(data, size);
    ReadRecord(data, size);
    static unsigned runs = 0;
    if (++runs % 512 == 0)
        Managed::Collect();
    return 0;
}
