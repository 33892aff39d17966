// Writes the seed corpus of the XML document fuzz target: documents made by the class
// library's writer (a store document, a record with lists, UTF-16 text) and a few
// hand-made edge forms (a document type, entities, CDATA, deep nesting).
// Usage: make_xml_document_seeds <output folder>

#include "platform/runtime/Encoding.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/XmlWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// WriteStore runs the class library's XML writer over a memory stream and hands the finished bytes
// back in a std::string, which serves here as a plain byte buffer. It is called once for each
// encoding, after the runtime has been initialized, as the encodings and the writer are managed
// objects. The remaining documents are literals or built in a loop, and Save stores all of them
// unchanged in binary mode.
void Save(const std::string& folder, const char* name, const std::string& bytes)
{
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WriteStore(System::Text::Encoding* encoding)
{
    using namespace System::Xml;
    System::IO::MemoryStream* stream = System::IO::MemoryStream::New();
    XmlWriterSettings* settings = XmlWriterSettings::New();
    settings->set_Indent(true);
    settings->set_NewLineChars(Managed::NewString("\r\n"));
    settings->set_Encoding(encoding);
    XmlWriter* writer = XmlWriter::Create(stream, settings);
    writer->WriteStartDocument();
    writer->WriteStartElement(Managed::NewString("data"));
    // Each row is an element name, its key and its value. The last row holds an ampersand, angle
    // brackets, a line break and quotes, which the writer has to escape inside attributes.
    const char* entries[][3] = {{"Int32", "level", "-12"},
                                {"Single", "volume", "0.75"},
                                {"Boolean", "sound", "True"},
                                {"String", "name & <title>", "line\nbreak \"quoted\""}};
    for (const auto& entry : entries)
    {
        writer->WriteStartElement(Managed::NewString(entry[0]));
        writer->WriteAttributeString(Managed::NewString("key"), Managed::NewString(entry[1]));
        writer->WriteAttributeString(Managed::NewString("value"), Managed::NewString(entry[2]));
        writer->WriteEndElement();
    }
    // The data element is still open at this point and is ended by Close. Close also flushes the
    // writer, so the stream must not be read earlier.
    writer->Close();
    System::ByteArray* bytes = stream->ToArray();
    // The length is passed along because UTF-16 text contains zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    // Must come before the encodings are fetched below. On failure the program ends with 1, with
    // the folder created but no seed in it.
    if (Managed::Initialize("AOT Root Domain") == nullptr)
        return 1;
    Save(folder, "store-utf8", WriteStore(System::Text::Encoding::get_UTF8()));
    Save(folder, "store-utf16", WriteStore(System::Text::Encoding::get_Unicode()));
    // The second Int32 has no key, its flag is a word where the first has a digit, and the numbers
    // include INF and an exponent. Both character references stand for A, so the name reads x AA.
    Save(folder, "record",
         "<?xml version=\"1.0\"?>\n<data>\n  <Entries>\n    <Int32 x=\"-5\" flag=\"1\" value=\"INF\" key=\"a\" />\n"
         "    <Int32 x=\"7\" flag=\"false\" value=\"1.5E-05\" />\n  </Entries>\n  <Samples>\n    <float>3.25</float>\n"
         "  </Samples>\n  <name>x &#x41;&#65;</name>\n</data>");
    // The entity refers to itself twice, so expanding it without a limit would never end and would
    // double the references at each step.
    Save(folder, "doctype", "<!DOCTYPE data [<!ENTITY e \"&e;&e;\">]><data>&e;</data>");
    // Text appears before, between and after child nodes, the CDATA part holds what looks like a
    // tag, and the last reference is the highest Unicode code point.
    Save(folder, "mixed", "<a>text<![CDATA[<raw>]]><b c='&amp;&lt;'/>tail&#x10FFFF;</a>");
    // 400 nested elements with no content come to 400 * 3 + 400 * 4 = 2800 bytes.
    std::string deep;
    for (int i = 0; i < 400; ++i)
        deep += "<n>";
    for (int i = 0; i < 400; ++i)
        deep += "</n>";
    Save(folder, "deep", deep);
    return 0;
}
