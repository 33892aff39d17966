// XML through the managed classes: the indented writer byte-exact against a fixture, the
// tree reader with encodings from the byte-order mark, refused document types and
// entities, and the serializer's round trip of a record with lists, negative integers,
// enumerations and floats bit for bit.

#include "platform/runtime/Encoding.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/XmlConvert.h"
#include "platform/runtime/XmlDocument.h"
#include "platform/runtime/XmlSerializer.h"
#include "platform/runtime/XmlWriter.h"
#include "tests/support/AllocationCount.h"
#include "tests/platform/runtime/ClassLibraryTestSupport.h"
#include "tests/platform/runtime/RuntimeTestClasses.h"
#include "tests/support/TestEnvironment.h"

#include <bit>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

using namespace System::Xml;
using System::IO::MemoryStream;

namespace XmlTest
{
// Writes XML into memory streams, parses it back and compares the bytes, the trees or the bits of
// the values. Unit and Record are the managed types that go through the serializer, and the
// fixture registers them once before a test can use them. ReadFixture supplies the expected bytes
// that both the writer and the reader test work from, so the two stay tied to one document.
// Serialized and Deserialized wrap one pass of the serializer each, with plain UTF-8 text between
// them. Several tests force a collection halfway, so objects still in use have to stay reachable.
ZZ_MANAGED_NAMESPACE("XmlTest");

// Travels as text, "Left" or "Right", so the names given to RegisterEnum are part of the document
// format.
enum class Facing : int32_t
{
    Left = 0,
    Right = 1,
};
ZZ_ENUM(Facing);

// Each field is followed by its attribute macro and becomes an attribute of the element, in the
// order of declaration: x, y, facing, flipped, scale. Moving a field changes the text expected by
// SerializerWritesTheNamedDocument.
class Unit : public System::Object
{
    ZZ_CLASS(Unit, System::Object);

public:
    ZZ_FIELD(int32_t, x);
    ZZ_XML_ATTRIBUTE("x");
    ZZ_FIELD(int32_t, y);
    ZZ_XML_ATTRIBUTE("y");
    ZZ_FIELD(Facing, facing);
    ZZ_XML_ATTRIBUTE("facing");
    ZZ_FIELD(bool, flipped);
    ZZ_XML_ATTRIBUTE("flipped");
    ZZ_FIELD(float, scale);
    ZZ_XML_ATTRIBUTE("scale");
};

using UnitList = System::Collections::Generic::List<Unit*>;
using FloatList = System::Collections::Generic::List<float>;

// Fields without a macro of their own, name and weight, become child elements called after the
// field. The lists get a wrapper element with one child for each item.
class Record : public System::Object
{
    ZZ_CLASS(Record, System::Object);
    ZZ_XML_ROOT("Record");

public:
    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(double, weight);
    ZZ_FIELD(UnitList*, units);
    // The two macros describe the field above them: the wrapper is called Units and each entry
    // inside it Unit.
    ZZ_XML_ARRAY("Units");
    ZZ_XML_ARRAY_ITEM("Unit");
    ZZ_FIELD(FloatList*, samples);
    ZZ_XML_ARRAY("Samples");
    ZZ_XML_ARRAY_ITEM("s");
    // Kept out of the document. A record read back can hold 7 here only because its constructor
    // ran, which the round trip test checks.
    ZZ_FIELD(int32_t, untouched);
    ZZ_XML_IGNORE();

    // Has to run before units or samples is used. Code that makes a Record with Managed::New calls
    // it by hand; when the serializer makes one, the lists and the 7 show that it ran too.
    void Ctor()
    {
        units = UnitList::New();
        samples = FloatList::New();
        untouched = 7;
    }
    ZZ_CONSTRUCTOR(Ctor);
};
} // namespace XmlTest

namespace RuntimeTest
{
namespace
{
using namespace XmlTest;

class XmlTestFixture : public RuntimeFixture
{
protected:
    static void SetUpTestSuite()
    {
        RuntimeFixture::SetUpTestSuite();
        // The test framework runs suite set-up again for each repeat in the same process, so a
        // static flag keeps the image and its types from being registered twice.
        static bool registered = false;
        if (!registered)
        {
            Managed::Image* image = Managed::CreateImage("XmlTests.dll");
            // The pairs repeat the enumerators by hand and must follow any change to Facing.
            // Registration goes from the enumeration to Unit to Record, each before the class
            // whose fields refer to it.
            Managed::RegisterEnum<Facing>(image, {{"Left", 0}, {"Right", 1}});
            Managed::RegisterClass<Unit>(image);
            Managed::RegisterClass<Record>(image);
            registered = true;
        }
    }
};

std::string ReadFixture(const char* name)
{
    const std::string path = TestSourceDir() + "/tests/platform/runtime/Fixtures/" + name;
    // Binary mode keeps "\r\n" as two bytes on every platform, which a byte-exact comparison
    // needs.
    std::ifstream file(path, std::ios::binary);
    // A missing file is recorded as a failure but does not stop the test; the function then
    // returns an empty string.
    EXPECT_TRUE(file.good()) << "missing fixture " << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Settings that IndentedDocument.xml was written with: two spaces, "\r\n" and the shared UTF-8
// encoding. Changing one of them breaks the byte comparison.
XmlWriter* StoreWriter(MemoryStream* stream)
{
    XmlWriterSettings* settings = XmlWriterSettings::New();
    settings->set_Indent(true);
    settings->set_IndentChars(S("  "));
    settings->set_NewLineChars(S("\r\n"));
    settings->set_Encoding(System::Text::Encoding::get_UTF8());
    return XmlWriter::Create(stream, settings);
}

// Goes through a stream, not a string, so the reader has to work out the encoding from the bytes.
XmlDocument* Parse(const std::string& bytes)
{
    XmlDocument* document = XmlDocument::New();
    document->Load(MemoryStream::New(BytesFromText(bytes)));
    return document;
}

std::string Attr(XmlNode* node, const char* name)
{
    XmlAttribute* attribute = node->get_Attributes()->get_ItemOf(S(name));
    return attribute != nullptr ? Managed::ToUtf8(attribute->get_Value()) : "<none>";
}

TEST_F(XmlTestFixture, IndentedWriterMatchesTheFixtureByteForByte)
{
    MemoryStream* stream = MemoryStream::New();
    XmlWriter* writer = StoreWriter(stream);
    writer->WriteStartDocument();
    writer->WriteStartElement(S("data"));
    writer->WriteStartElement(S("Int32"));
    writer->WriteAttributeString(S("key"), S("count"));
    writer->WriteAttributeString(S("value"), S("-42"));
    writer->WriteEndElement();
    // The data element is still open here, so what the writer needs to close it later must survive
    // the collection.
    Managed::Collect();
    writer->WriteStartElement(S("String"));
    writer->WriteAttributeString(S("key"), S("a & b"));
    // Holds markup characters, quotes and white space controls. A raw line feed, tab or carriage
    // return in an attribute would be read back as a space, so they must be written as character
    // references; the reader test below checks that they return unchanged.
    writer->WriteAttributeString(S("value"), S("<tag> \"q\"\nline\ttab\r"));
    writer->WriteEndElement();
    writer->WriteStartElement(S("group"));
    writer->WriteStartElement(S("Single"));
    writer->WriteAttributeString(S("key"), S("f"));
    writer->WriteAttributeString(S("value"), System::Single::ToString(1.5e-5F));
    writer->WriteEndElement();
    writer->WriteEndElement();
    writer->WriteStartElement(S("note"));
    writer->WriteString(S("text & more"));
    writer->WriteEndElement();
    writer->WriteStartElement(S("empty"));
    // Closes both elements that are still open, empty and then data.
    writer->WriteEndDocument();
    // The writer holds back pending bytes, so they must be pushed out before the stream is read.
    writer->Flush();
    EXPECT_EQ(ReadFixture("IndentedDocument.xml"), TextOf(stream->ToArray()));

    // An empty root, and no byte-order mark when the encoding emits none.
    MemoryStream* plain = MemoryStream::New();
    // NewLineChars is left unset, and the expected text shows the default to be a bare "\n".
    XmlWriterSettings* settings = XmlWriterSettings::New();
    settings->set_Indent(true);
    settings->set_Encoding(System::Text::UTF8Encoding::New(false));
    XmlWriter* bare = XmlWriter::Create(plain, settings);
    bare->WriteStartDocument();
    bare->WriteStartElement(S("data"));
    // Close alone is enough here: it ends the open root as "<data />" and hands the pending bytes
    // to the stream.
    bare->Close();
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data />", TextOf(plain->ToArray()));
}

// A save writes its records' long ASCII names and values into the writer's pending bytes
// without a string of their own; other text is encoded as before.
TEST_F(XmlTestFixture, LongAsciiTextIsWrittenWithoutTheHeap)
{
    MemoryStream* stream = MemoryStream::New();
    XmlWriter* writer = StoreWriter(stream);
    // The three strings are made before counting starts, so creating them does not show up in the
    // count.
    System::String* name = S("ContraptionPartWithALongName");
    System::String* key = S("a-key-longer-than-a-short-string");
    System::String* value = S("a value longer than any short string holds");
    writer->WriteStartDocument();
    writer->WriteStartElement(S("data"));
    // The same element is written once outside the count, so work done on the first use of a name
    // is not measured.
    writer->WriteStartElement(name);
    writer->WriteEndElement();
    // The counter runs on for the whole program, so the test compares two readings. Nothing but
    // the three writer calls may stand between them.
    const long long before = CountedAllocations();
    writer->WriteStartElement(name);
    writer->WriteAttributeString(key, value);
    writer->WriteEndElement();
    EXPECT_EQ(CountedAllocations() - before, 0);
    writer->WriteStartElement(S("note"));
    // Text beyond ASCII takes the ordinary encoding path, so it comes after the second reading.
    writer->WriteString(S("caf\u00e9 \u00fcber"));
    writer->WriteEndDocument();
    writer->Flush();
    const std::string text = TextOf(stream->ToArray());
    EXPECT_NE(text.find("<ContraptionPartWithALongName a-key-longer-than-a-short-string=\"a value longer than any short "
                        "string holds\" />"),
              std::string::npos)
        << text;
    // The literal is split after \xbc because the b and e that follow are hex digits and would be
    // taken into the escape.
    EXPECT_NE(text.find("<note>caf\xc3\xa9 \xc3\xbc" "ber</note>"), std::string::npos) << text;
}

TEST_F(XmlTestFixture, ReaderReadsTheFixtureBackWithItsEscapes)
{
    XmlDocument* document = Parse(ReadFixture("IndentedDocument.xml"));
    // From here the document is held only by a local variable, and the whole tree must still be
    // reachable through it.
    Managed::Collect();
    XmlElement* root = document->get_DocumentElement();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("data", Managed::ToUtf8(root->get_Name()));
    XmlNodeList* children = root->get_ChildNodes();
    // The five are Int32, String, group, note and empty. It stops the test on a mismatch because
    // the lines below index into the list.
    ASSERT_EQ(5, children->get_Count()) << "white space between elements is not kept";
    EXPECT_EQ("-42", Attr(children->Item(0), "value"));
    EXPECT_EQ("a & b", Attr(children->Item(1), "key"));
    EXPECT_EQ("<tag> \"q\"\nline\ttab\r", Attr(children->Item(1), "value"));
    EXPECT_EQ("<none>", Attr(children->Item(1), "missing"));
    // The third child is group, so the value sits one level down, in its Single element.
    EXPECT_EQ("1.5E-05", Attr(children->Item(2)->get_FirstChild(), "value"));
    EXPECT_EQ("text & more", Managed::ToUtf8(children->Item(3)->get_InnerText()));
    EXPECT_FALSE(children->Item(4)->get_HasChildNodes());
    // An index past the end gives null instead of an exception.
    EXPECT_EQ(nullptr, children->Item(5));
}

TEST_F(XmlTestFixture, ReaderDetectsTheEncodingFromTheByteOrderMark)
{
    // Both characters of the value fit in one UTF-16 unit, so the loop below needs no surrogate
    // pairs.
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"utf-16\"?><r a=\"\u00e9\u4e2d\"/>";
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    for (char16_t c : text)
    {
        // The low byte goes first for little endian and last for big endian: U+4E2D becomes 2D 4E
        // in one string and 4E 2D in the other. Appending single characters also keeps the zero
        // bytes of the ASCII part.
        little += static_cast<char>(c & 0xFF);
        little += static_cast<char>(c >> 8);
        big += static_cast<char>(c >> 8);
        big += static_cast<char>(c & 0xFF);
    }
    const std::string utf8 = "\xEF\xBB\xBF<r a=\"\xC3\xA9\xE4\xB8\xAD\"/>";
    // Dropping the first three bytes removes the mark, so the fourth input is UTF-8 with neither
    // mark nor declaration.
    for (const std::string& bytes : {little, big, utf8, utf8.substr(3)})
        EXPECT_EQ("\xC3\xA9\xE4\xB8\xAD", Attr(Parse(bytes)->get_DocumentElement(), "a"));

    // Nesting far deeper than a C++ stack would take in recursion.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<n>";
    deep += "x";
    for (int i = 0; i < 200000; ++i)
        deep += "</n>";
    // Collecting the text also has to reach the innermost element, so this covers the walk over
    // the tree as well as the parser.
    EXPECT_EQ("x", Managed::ToUtf8(Parse(deep)->get_InnerText()));

    XmlDocument* fromText = XmlDocument::New();
    // The text is already decoded when it reaches LoadXml, so the "utf-16" in its declaration must
    // not lead to a second decoding.
    fromText->LoadXml(S("<?xml version=\"1.0\" encoding=\"utf-16\"?><r>\xC3\xA9</r>"));
    EXPECT_EQ("\xC3\xA9", Managed::ToUtf8(fromText->get_DocumentElement()->get_InnerText()));
}

TEST_F(XmlTestFixture, DocumentTypesEntitiesAndMalformedTextAreRefusedAndTheDocumentKept)
{
    // One document serves every case, so each failed load must leave this tree in place for the
    // next check as well.
    XmlDocument* document = Parse("<kept/>");
    struct Case
    {
        const char* what;
        const char* bytes;
        // Part of the expected message, not the whole of it.
        const char* message;
    };
    const Case cases[] = {
        {"internal subset", "<!DOCTYPE data [<!ENTITY x \"boom\">]><data>&x;</data>", "DTD is prohibited"},
        {"external doctype", "<!DOCTYPE data SYSTEM \"file:///etc/passwd\"><data/>", "DTD is prohibited"},
        {"undeclared entity", "<data>&x;</data>", "undefined entity"},
        {"unclosed", "<data><a></data>", "mismatched tag"},
        {"empty", "", "no element found"},
        {"two roots", "<a/><b/>", "junk after document element"},
    };
    for (const Case& c : cases)
    {
        System::Object* error =
            CatchManaged([&]() { document->Load(MemoryStream::New(BytesFromText(c.bytes))); });
        ASSERT_NE(nullptr, error) << c.what;
        const std::string text = DescribeException(error);
        // Finding the text at 0 means that the description starts with the exception's type name.
        EXPECT_EQ(0u, text.find("System.Xml.XmlException: ")) << c.what << ": " << text;
        EXPECT_NE(std::string::npos, text.find(c.message)) << c.what << ": " << text;
        EXPECT_NE(std::string::npos, text.find("Line 1, position")) << c.what << ": " << text;
        EXPECT_EQ("kept", Managed::ToUtf8(document->get_DocumentElement()->get_Name())) << c.what;
    }
}

TEST_F(XmlTestFixture, WriterRefusesMisuseAndCharactersXmlCannotHold)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the writer comes
        // in as the argument.
        void (*steps)(XmlWriter*);
        const char* exception;
    };
    // The steps never flush or close, so the exception has to come from the offending call itself.
    // U+0001 cannot appear in XML 1.0 even as a character reference, and a name may not start with
    // a digit.
    const Case cases[] = {
        {"control character", [](XmlWriter* w) { w->WriteStartElement(S("a")); w->WriteAttributeString(S("k"), S("\x01")); },
         "System.ArgumentException"},
        {"bad name", [](XmlWriter* w) { w->WriteStartElement(S("1a")); }, "System.ArgumentException"},
        {"attribute after content",
         [](XmlWriter* w)
         {
             // Writing text completes the start tag, so there is no place left for an attribute.
             w->WriteStartElement(S("a"));
             w->WriteString(S("t"));
             w->WriteAttributeString(S("k"), S("v"));
         },
         "System.InvalidOperationException"},
        {"second root",
         [](XmlWriter* w)
         {
             w->WriteStartElement(S("a"));
             w->WriteEndElement();
             w->WriteStartElement(S("b"));
         },
         "System.InvalidOperationException"},
        {"end without start", [](XmlWriter* w) { w->WriteEndElement(); }, "System.InvalidOperationException"},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new writer, since the previous one stopped in the middle of a document.
        // Null settings select the defaults.
        XmlWriter* writer = XmlWriter::Create(MemoryStream::New(), nullptr);
        System::Object* error = CatchManaged([&]() { c.steps(writer); });
        EXPECT_EQ(0u, DescribeException(error).find(c.exception)) << c.what << ": " << DescribeException(error);
    }
}

// Fills the units with awkward values and leaves samples empty for the caller. Unit 0 gets x -1, y
// INT32_MIN, Right, flipped and 0.1; unit 4 gets x -4001, y INT32_MIN + 4, Right, not flipped and
// 12345678.
Record* MakeRecord()
{
    Record* record = Managed::New<Record>();
    record->Ctor();
    record->name = S("box & co");
    record->weight = -0.1;
    // A fraction with no exact binary form, the most negative finite float, the smallest positive
    // one, infinity, and a whole number that needs eight digits.
    const float scales[] = {0.1F, -3.4028235e38F, 1.4e-45F, std::numeric_limits<float>::infinity(), 12345678.0F};
    for (int i = 0; i < 5; ++i)
    {
        Unit* unit = Managed::New<Unit>();
        unit->x = -1000 * i - 1;
        unit->y = INT32_MIN + i;
        unit->facing = i % 2 == 0 ? Facing::Right : Facing::Left;
        unit->flipped = i % 3 == 0;
        unit->scale = scales[i];
        record->units->Add(unit);
    }
    return record;
}

// Builds a new serializer for each call, so nothing learned while writing can help the later read.
std::string Serialized(Record* record)
{
    MemoryStream* stream = MemoryStream::New();
    Serialization::XmlSerializer::New(static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<Record>())))
        ->Serialize(stream, record);
    return TextOf(stream->ToArray());
}

// Exceptions pass through to the caller, which lets the tests of bad documents wrap the whole call
// in CatchManaged.
Record* Deserialized(const std::string& text)
{
    Serialization::XmlSerializer* serializer = Serialization::XmlSerializer::New(
        static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<Record>())));
    return Managed::Cast<Record>(serializer->Deserialize(MemoryStream::New(BytesFromText(text))));
}

TEST_F(XmlTestFixture, SerializerWritesTheNamedDocument)
{
    Record* record = Managed::New<Record>();
    record->Ctor();
    record->weight = 2.5;
    Unit* unit = Managed::New<Unit>();
    unit->x = -3;
    unit->y = 4;
    unit->facing = Facing::Right;
    unit->flipped = true;
    unit->scale = 0.1F;
    record->units->Add(unit);
    // The name was never set and has no element, while the empty samples list still writes its
    // wrapper. The scale 0.1F comes out as "0.1", without the extra digits that widening it to
    // double would show.
    EXPECT_EQ("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Record>\n"
              "  <weight>2.5</weight>\n"
              "  <Units>\n"
              "    <Unit x=\"-3\" y=\"4\" facing=\"Right\" flipped=\"true\" scale=\"0.1\" />\n"
              "  </Units>\n"
              "  <Samples />\n"
              "</Record>",
              Serialized(record));
}

TEST_F(XmlTestFixture, RecordsWithEmptyAndFullListsRoundTripBitForBit)
{
    Record* original = MakeRecord();
    // Negative zero, a subnormal and an infinity are values that a careless conversion to text
    // would change.
    const float samples[] = {-0.0F, 1e-40F, 3.14159274F, -std::numeric_limits<float>::infinity()};
    for (float s : samples)
        original->samples->Add(s);
    // The second record comes from a lambda called on the spot: it has only been constructed, so
    // its lists are empty and its name unset.
    for (Record* record : {original, []() { Record* r = Managed::New<Record>(); r->Ctor(); return r; }()})
    {
        const std::string text = Serialized(record);
        // After this the data lives on only in text, and the next collection tests that the record
        // read back holds on to its lists and items.
        Managed::Collect();
        Record* back = Deserialized(text);
        Managed::Collect();
        ASSERT_NE(nullptr, back->units);
        ASSERT_EQ(record->units->get_Count(), back->units->get_Count()) << text;
        for (int32_t i = 0; i < record->units->get_Count(); ++i)
        {
            Unit* a = record->units->get_Item(i);
            Unit* b = back->units->get_Item(i);
            EXPECT_EQ(a->x, b->x);
            EXPECT_EQ(a->y, b->y);
            EXPECT_EQ(a->facing, b->facing);
            EXPECT_EQ(a->flipped, b->flipped);
            // Comparing bits catches what == would hide: -0.0F equals 0.0F, but their bit patterns
            // differ.
            EXPECT_EQ(std::bit_cast<uint32_t>(a->scale), std::bit_cast<uint32_t>(b->scale)) << text;
        }
        ASSERT_EQ(record->samples->get_Count(), back->samples->get_Count());
        for (int32_t i = 0; i < record->samples->get_Count(); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(record->samples->get_Item(i)),
                      std::bit_cast<uint32_t>(back->samples->get_Item(i)));
        EXPECT_EQ(std::bit_cast<uint64_t>(record->weight), std::bit_cast<uint64_t>(back->weight));
        // For the second record this means that a name left out of the document must come back as
        // unset as it was.
        EXPECT_TRUE(Managed::StringEquals(record->name, back->name));
        EXPECT_EQ(7, back->untouched);
    }
}

TEST_F(XmlTestFixture, ReaderAcceptsSchemaBooleansAndRefusesForeignOrBadDocuments)
{
    // The attributes are out of declaration order, some are missing, and the number has spaces
    // around it; none of this may matter.
    Record* read = Deserialized("<Record><Units><Unit flipped=\"1\" x=\" 5 \"/><Unit flipped=\"0\"/></Units></Record>");
    ASSERT_EQ(2, read->units->get_Count());
    EXPECT_TRUE(read->units->get_Item(0)->flipped);
    EXPECT_EQ(5, read->units->get_Item(0)->x);
    EXPECT_FALSE(read->units->get_Item(1)->flipped);
    EXPECT_EQ(0, read->samples->get_Count()) << "a missing list keeps the constructor's empty one";

    struct Case
    {
        const char* what;
        const char* text;
        // Start of the inner exception's description, or null where the case does not check it.
        const char* inner;
    };
    // 2147483648 is one more than an int32_t can hold, so it counts as an overflow and not as bad
    // format. "True" fails because boolean text is case-sensitive.
    const Case cases[] = {
        {"other root", "<Other/>", nullptr},
        {"bad integer", "<Record><Units><Unit x=\"1.5\"/></Units></Record>", "System.FormatException"},
        {"integer past the range", "<Record><Units><Unit x=\"2147483648\"/></Units></Record>", "System.OverflowException"},
        {"bad boolean", "<Record><Units><Unit flipped=\"True\"/></Units></Record>", "System.FormatException"},
        {"unknown member", "<Record><Units><Unit facing=\"Up\"/></Units></Record>", "System.FormatException"},
        {"malformed", "<Record><Units></Record>", "System.Xml.XmlException"},
    };
    for (const Case& c : cases)
    {
        System::Object* error = CatchManaged([&]() { Deserialized(c.text); });
        ASSERT_NE(nullptr, error) << c.what;
        // The outer type is the same for every bad document; the actual cause is in the inner
        // exception.
        EXPECT_EQ(0u, DescribeException(error).find("System.InvalidOperationException")) << DescribeException(error);
        if (c.inner != nullptr)
        {
            EXPECT_EQ(0u, DescribeException(Managed::GetInnerException(error)).find(c.inner))
                << c.what << ": " << DescribeException(Managed::GetInnerException(error));
        }
    }
}

TEST_F(XmlTestFixture, SchemaFormsOfNumbersAndBooleans)
{
    EXPECT_EQ("INF", Managed::ToUtf8(XmlConvert::ToString(std::numeric_limits<float>::infinity())));
    EXPECT_EQ("-INF", Managed::ToUtf8(XmlConvert::ToString(-std::numeric_limits<double>::infinity())));
    // NaN does not equal itself, so it is checked through its text.
    EXPECT_EQ("NaN", Managed::ToUtf8(XmlConvert::ToString(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), XmlConvert::ToSingle(S(" -INF ")));
    EXPECT_EQ("true", Managed::ToUtf8(XmlConvert::ToString(true)));
    // 1.25 is exact in binary, so plain equality will do.
    EXPECT_EQ(1.25F, XmlConvert::ToSingle(S("125E-2")));
    EXPECT_NE(nullptr, CatchManaged([]() { XmlConvert::ToSingle(S("1,5")); }));
}
} // namespace
} // namespace RuntimeTest
