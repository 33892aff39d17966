/*
 * Writes an object's public instance fields as XML and fills them again from XML, working from
 * reflection data and the naming attributes on the fields. Both directions collect the fields base
 * class first, sort each into a kind and ask the same helpers for its name, so what one writes the
 * other finds. Writing goes straight through an XmlWriter, recursing through nested objects and
 * lists; reading first loads the whole XmlDocument and then looks up each field by name. The depth
 * handed down stops runaway recursion and also picks the reusable field list for that level.
 */
#include "platform/runtime/XmlSerializer.h"

#include "platform/runtime/Arrays.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/XmlConvert.h"
#include "platform/runtime/XmlDocument.h"
#include "platform/runtime/XmlWriter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace System::Xml::Serialization
{
namespace
{
using Managed::Class;
using Managed::ElementType;
using Managed::Field;

// How a field appears in XML: inside the start tag, as a child holding text, as a wrapper around
// item elements, or as a nested record.
enum class FieldKind : uint8_t
{
    Attribute,
    Element,
    List,
    Object,
};

// The name an attribute of class A gives, or null when the member has none.
template <class A> String* NameFrom(const std::vector<Managed::CustomAttribute>& attributes)
{
    for (const Managed::CustomAttribute& attribute : attributes)
    {
        if (attribute.m_Class != Managed::ClassOf<A>())
            continue;
        // The first match wins. An attribute whose m_Name is null looks to callers like a missing
        // one, so they use the default name.
        return static_cast<A*>(Managed::MakeAttribute(attribute))->m_Name;
    }
    return nullptr;
}

bool IsList(const Class* klass)
{
    // Looks at the class itself and not at its bases, and accepts a list of any item type. Items
    // are checked later, when they are written or read.
    return klass->m_GenericDefinition != nullptr &&
           klass->m_GenericDefinition == Managed::GetGenericDefinition("System.Collections.Generic", "List`1");
}

bool IsSimple(const Class* klass)
{
    if (klass == Managed::ClassOf<String>() || klass->IsEnum())
        return true;
    if (!klass->IsValueType())
        return false;
    const ElementType code = klass->m_ByValType.m_Code;
    // The range test depends on the order of ElementType, where the numeric codes lie between I1
    // and R8.
    return code == ElementType::Boolean || (code >= ElementType::I1 && code <= ElementType::R8);
}

// Names the class at fault in the message and never returns, so callers need no branch after it.
[[noreturn]] void Unsupported(const Class* klass, const std::string& what)
{
    const std::string message =
        "There was an error reflecting type '" + Managed::GetClassFullName(klass) + "': " + what + ".";
    Managed::RaiseStandard(Managed::StandardException::InvalidOperation, message.c_str());
}

// The serialized fields of a class, bases first.
void CollectFields(Class* klass, std::vector<Field*>& out)
{
    // Recursing before the own fields are added puts inherited ones first; Object ends the climb.
    if (klass->m_Parent != nullptr && klass->m_Parent != Managed::ClassOf<Object>())
        CollectFields(klass->m_Parent, out);
    for (Field* field : Managed::GetFields(klass))
    {
        // Access is one value within the mask and not a single bit, so it is masked and then
        // compared.
        if (field->IsStatic() || (field->m_Flags & Managed::kFieldAttrAccessMask) != Managed::kFieldAttrPublic ||
            Managed::HasAttribute(field->m_Attributes, Managed::ClassOf<XmlIgnoreAttribute>()))
            continue;
        out.push_back(field);
    }
}

// The field list of the members being written or read at one depth, kept from call to call
// (a list in use, past the kept depths, is the caller's own).
class DepthFieldList
{
public:
    explicit DepthFieldList(int depth)
    {
        // Each thread has its own slots, so inUse needs no lock.
        thread_local Slot slots[kKeptDepths];
        // A slot can be taken already when code run at this depth, such as a constructor called
        // while reading, starts another serializer on the same thread. That inner call then uses
        // m_Own, and the outer loop's list stays intact.
        if (depth >= 0 && depth < kKeptDepths && !slots[depth].inUse)
        {
            m_Slot = &slots[depth];
            m_Slot->inUse = true;
            // Clearing drops the old entries but keeps the vector's storage, which is what the
            // slots are kept for.
            m_Slot->fields.clear();
            m_Fields = &m_Slot->fields;
        }
    }
    // Also runs when an exception unwinds, so a failed call does not leave its slot marked as in
    // use.
    ~DepthFieldList()
    {
        if (m_Slot != nullptr)
            m_Slot->inUse = false;
    }
    // A copy would release the same slot twice, and its m_Fields could point into the other
    // object's m_Own.
    DepthFieldList(const DepthFieldList&) = delete;
    DepthFieldList& operator=(const DepthFieldList&) = delete;
    std::vector<Field*>& Fields() { return *m_Fields; }

private:
    // Depths 0 to 15 use slots; depths 16 to 64 are still valid but allocate their own vector.
    static constexpr int kKeptDepths = 16;
    struct Slot
    {
        std::vector<Field*> fields;
        bool inUse = false;
    };
    Slot* m_Slot = nullptr;
    std::vector<Field*> m_Own;
    // Starts at the private vector; the constructor redirects it only when it gets a slot.
    std::vector<Field*>* m_Fields = &m_Own;
};

// The order of tests decides: the attribute mark comes first, then simple types, then lists, and
// what remains must be a class. It raises for types that fit nowhere, so a call also serves as a
// check.
FieldKind KindOf(Field* field)
{
    const Class* klass = field->m_Type->m_Class;
    if (Managed::HasAttribute(field->m_Attributes, Managed::ClassOf<XmlAttributeAttribute>()))
    {
        if (!IsSimple(klass))
            Unsupported(field->m_Parent, "the attribute field '" + field->m_Name + "' is not of a simple type");
        return FieldKind::Attribute;
    }
    if (IsSimple(klass))
        return FieldKind::Element;
    if (IsList(klass))
        return FieldKind::List;
    if (klass->IsValueType() || klass->IsInterface() || klass->IsArray())
        Unsupported(field->m_Parent, "the field '" + field->m_Name + "' is of an unsupported kind");
    return FieldKind::Object;
}

// Only the naming attribute that goes with the kind is consulted, so an XmlElementAttribute on a
// list field does not rename it. Without a name the field's own is used.
String* FieldName(Field* field, FieldKind kind)
{
    String* name = nullptr;
    switch (kind)
    {
        case FieldKind::Attribute: name = NameFrom<XmlAttributeAttribute>(field->m_Attributes); break;
        case FieldKind::List: name = NameFrom<XmlArrayAttribute>(field->m_Attributes); break;
        default: name = NameFrom<XmlElementAttribute>(field->m_Attributes); break;
    }
    return name != nullptr ? name : Managed::NewString(field->m_Name.c_str());
}

String* ItemName(Field* field)
{
    String* name = NameFrom<XmlArrayItemAttribute>(field->m_Attributes);
    if (name != nullptr)
        return name;
    // Only valid for list fields, which have a generic argument. Items of a 32-bit integer list
    // become "int" and strings "string"; other types use their class name.
    const Class* element = field->m_Type->m_Class->m_GenericArguments.at(0);
    return Managed::NewString(element->IsValueType() && element->m_ByValType.m_Code == ElementType::I4
                                  ? "int"
                                  : element == Managed::ClassOf<String>() ? "string" : element->m_Name.c_str());
}

String* RootName(Class* klass)
{
    Managed::EnsureMembers(klass);
    String* name = NameFrom<XmlRootAttribute>(klass->m_Attributes);
    return name != nullptr ? name : Managed::NewString(klass->m_Name.c_str());
}

// The offset counts from the start of the object, so no header size is added.
void* FieldAddress(Object* object, const Field* field)
{
    return reinterpret_cast<char*>(object) + field->m_Offset;
}

// The text of a simple value at address; null for a null text.
String* ValueText(const Class* klass, const void* address)
{
    if (klass == Managed::ClassOf<String>())
        return *static_cast<String* const*>(address);
    if (klass->IsEnum())
    {
        // An enum is written by name when a constant has that value, otherwise as its number: a 7
        // with no constant becomes "7". ReadValue takes both forms.
        const int64_t value = Managed::ReadEnumValue(klass, address);
        std::string name;
        return Managed::NewString(Managed::FindEnumName(klass, value, name) ? name.c_str()
                                                                            : Managed::FormatInt64(value).c_str());
    }
    switch (klass->m_ByValType.m_Code)
    {
        case ElementType::Boolean: return XmlConvert::ToString(*static_cast<const bool*>(address));
        case ElementType::R4: return XmlConvert::ToString(*static_cast<const float*>(address));
        case ElementType::R8: return XmlConvert::ToString(*static_cast<const double*>(address));
        // Unsigned 64-bit values skip the signed path below, where 18446744073709551615 would come
        // out as -1.
        case ElementType::U8: return Managed::NewString(std::to_string(*static_cast<const uint64_t*>(address)).c_str());
        default: return Managed::NewString(Managed::FormatInt64(Managed::ReadEnumValue(klass, address)).c_str());
    }
}

// Does no range check: bytes above the type's size are dropped. For a two-byte type, 300 is stored
// as 2C 01.
void StoreInteger(const Class* klass, void* address, int64_t value)
{
    std::memcpy(address, &value, klass->m_ValueSize); // little-endian: the low bytes
}

// Parses text into the simple value at address.
void ReadValue(const Class* klass, void* address, String* text)
{
    // Stores the reference itself, so the field shares the string with whoever passed it in.
    if (klass == Managed::ClassOf<String>())
    {
        *static_cast<String**>(address) = text;
        return;
    }
    if (klass->IsEnum())
    {
        int64_t value = 0;
        const std::string name = Managed::ToUtf8(text);
        // Names are tried first; text that names no constant is parsed as a number.
        if (!Managed::FindEnumValue(klass, name, value))
            value = XmlConvert::ToInt64(text);
        StoreInteger(klass, address, value);
        return;
    }
    switch (klass->m_ByValType.m_Code)
    {
        case ElementType::Boolean: *static_cast<bool*>(address) = XmlConvert::ToBoolean(text); return;
        case ElementType::R4: *static_cast<float*>(address) = XmlConvert::ToSingle(text); return;
        case ElementType::R8: *static_cast<double*>(address) = XmlConvert::ToDouble(text); return;
        default: break;
    }
    const int64_t value = XmlConvert::ToInt64(text);
    const size_t bits = klass->m_ValueSize * 8;
    const bool isUnsigned = klass->m_ByValType.m_Code == ElementType::U1 ||
                            klass->m_ByValType.m_Code == ElementType::U2 ||
                            klass->m_ByValType.m_Code == ElementType::U4 || klass->m_ByValType.m_Code == ElementType::Char;
    // Shifting a 64-bit one by 64 would be undefined, so the limits are worked out only for
    // narrower types.
    if (bits < 64)
    {
        // With 8 bits the signed range is -128 to 127 and the unsigned one 0 to 255, so "200" fits
        // U1 but overflows I1.
        const int64_t low = isUnsigned ? 0 : -(int64_t(1) << (bits - 1));
        const int64_t high = isUnsigned ? (int64_t(1) << bits) - 1 : (int64_t(1) << (bits - 1)) - 1;
        if (value < low || value > high)
            Managed::RaiseOverflow();
    }
    StoreInteger(klass, address, value);
}

// Callers leave out null text before coming here, so an empty string gets an element and a null
// string gets none.
void WriteSimpleElement(XmlWriter* writer, String* name, String* text)
{
    writer->WriteStartElement(name);
    writer->WriteString(text);
    writer->WriteEndElement();
}

// Declared early because WriteObject, WriteList and WriteMembers call one another.
void WriteMembers(XmlWriter* writer, Object* object, int depth);

void WriteObject(XmlWriter* writer, String* name, Object* object, int depth)
{
    // Objects are not tracked, so a cycle shows up only as excessive depth. A chain nested deeper
    // than 64 levels is refused too, even without a cycle.
    if (depth > 64)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation,
                               "A circular reference was detected while serializing an object.");
    writer->WriteStartElement(name);
    WriteMembers(writer, object, depth);
    writer->WriteEndElement();
}

void WriteList(XmlWriter* writer, Field* field, Object* list, int depth)
{
    Class* listClass = list->m_Class;
    Class* element = listClass->m_GenericArguments.at(0);
    // Reads the list's storage directly through its field names. The array may be longer than the
    // list, so m_Size sets the bounds.
    const Field* items = Managed::FindField(listClass, "m_Items");
    const Field* size = Managed::FindField(listClass, "m_Size");
    auto* array = *static_cast<Array**>(FieldAddress(list, items));
    const int32_t count = *static_cast<int32_t*>(FieldAddress(list, size));
    String* itemName = ItemName(field);
    // The wrapper is written even for an empty list, which tells it apart from a null list, for
    // which WriteMembers writes nothing.
    writer->WriteStartElement(FieldName(field, FieldKind::List));
    for (int32_t i = 0; i < count; ++i)
    {
        void* slot = Managed::GetArrayElementAddress(array, i, element->m_ElementSize);
        if (IsSimple(element))
        {
            String* text = ValueText(element, slot);
            // Null items produce no element, so a list of "a", null, "b" is written with two
            // items.
            if (text != nullptr)
                WriteSimpleElement(writer, itemName, text);
        }
        else if (!element->IsValueType())
        {
            Object* item = *static_cast<Object**>(slot);
            if (item != nullptr)
                WriteObject(writer, itemName, item, depth + 1);
        }
        else
        {
            // Reached only when such a list has an item; an empty one gets just its wrapper.
            Unsupported(element, "lists of structures are not supported");
        }
    }
    writer->WriteEndElement();
}

void WriteMembers(XmlWriter* writer, Object* object, int depth)
{
    // Stays in use while nested objects are written. They run at depth + 1 and so take another
    // list, leaving this loop's fields alone.
    DepthFieldList list(depth);
    std::vector<Field*>& fields = list.Fields();
    // Uses the object's actual class, so a derived instance also writes the fields it adds.
    CollectFields(object->m_Class, fields);
    // Attributes first: they belong to the start tag.
    for (Field* field : fields)
    {
        // A separate pass lets an attribute field declared after an element field still reach the
        // start tag.
        if (KindOf(field) != FieldKind::Attribute)
            continue;
        String* text = ValueText(field->m_Type->m_Class, FieldAddress(object, field));
        if (text != nullptr)
            writer->WriteAttributeString(FieldName(field, FieldKind::Attribute), text);
    }
    for (Field* field : fields)
    {
        const FieldKind kind = KindOf(field);
        void* address = FieldAddress(object, field);
        switch (kind)
        {
            case FieldKind::Attribute: break;
            case FieldKind::Element:
            {
                String* text = ValueText(field->m_Type->m_Class, address);
                if (text != nullptr)
                    WriteSimpleElement(writer, FieldName(field, kind), text);
                break;
            }
            case FieldKind::List:
                // A null list or object is left out entirely. The list keeps this depth, and its
                // items add one.
                if (*static_cast<Object**>(address) != nullptr)
                    WriteList(writer, field, *static_cast<Object**>(address), depth);
                break;
            case FieldKind::Object:
                if (*static_cast<Object**>(address) != nullptr)
                    WriteObject(writer, FieldName(field, kind), *static_cast<Object**>(address), depth + 1);
                break;
        }
    }
}

Object* NewRecord(Class* klass)
{
    // Abstract classes and value types are refused before anything is allocated.
    if (klass->IsAbstract() || klass->IsValueType())
        Unsupported(klass, "it cannot be created");
    Object* object = Managed::NewObject(klass);
    if (object == nullptr)
        Managed::RaiseStandard(Managed::StandardException::OutOfMemory);
    Object* exception = nullptr;
    // The constructor's exception comes back through the pointer instead of being thrown, so it
    // must be raised here. Fields the document does not mention keep what this constructor set.
    Managed::InvokeDefaultConstructor(object, &exception);
    if (exception != nullptr)
        Managed::Raise(exception);
    return object;
}

// Returns the first match in document order; later elements of the same name are ignored.
XmlElement* ChildElement(XmlNode* node, String* name)
{
    for (XmlNode* child : *node->m_Children)
        if (child->m_NodeType == XmlNodeType::Element && Managed::StringEquals(child->m_Name, name))
            return static_cast<XmlElement*>(child);
    return nullptr;
}

void ReadMembers(XmlElement* element, Object* object, int depth);

// Appends the element value at value (a reference slot for reference elements) through the
// list's layout: item array, count, version.
void ListAppend(Object* list, const void* value)
{
    Class* listClass = list->m_Class;
    Class* element = listClass->m_GenericArguments.at(0);
    const size_t size = element->m_ElementSize;
    // These point into the list object itself, so assigning through them updates the list.
    auto** items = static_cast<Array**>(FieldAddress(list, Managed::FindField(listClass, "m_Items")));
    auto* count = static_cast<int32_t*>(FieldAddress(list, Managed::FindField(listClass, "m_Size")));
    auto* version = static_cast<int32_t*>(FieldAddress(list, Managed::FindField(listClass, "m_Version")));
    // A list without an array counts as capacity 0 and gets one on the first append.
    const int32_t capacity = *items != nullptr ? (*items)->Length() : 0;
    if (*count == capacity)
    {
        // Capacity goes 4, 8, 16 and so on; the checked multiplication keeps the doubling from
        // wrapping round.
        const int32_t grown = capacity == 0 ? 4 : Managed::CheckedMul(capacity, 2);
        Array* larger = Managed::NewArray(element, grown);
        if (larger == nullptr)
            Managed::RaiseStandard(Managed::StandardException::OutOfMemory);
        // Skipped for an empty list, whose old array may be null.
        if (*count > 0)
            std::memcpy(Managed::GetArrayElementAddress(larger, 0, size),
                        Managed::GetArrayElementAddress(*items, 0, size), size * static_cast<size_t>(*count));
        *items = larger;
    }
    // Copies one element's raw bytes, which for reference types is the pointer, so value must
    // point to at least that many bytes.
    std::memcpy(Managed::GetArrayElementAddress(*items, *count, size), value, size);
    ++*count;
    // The version change tells enumerators already running that the list was modified.
    ++*version;
}

void ReadList(XmlElement* element, Field* field, Object* owner, int depth)
{
    Class* listClass = field->m_Type->m_Class;
    Class* itemClass = listClass->m_GenericArguments.at(0);
    Object** slot = static_cast<Object**>(FieldAddress(owner, field));
    // A list made by the owner's constructor is kept, and the items read are added after those it
    // already holds.
    if (*slot == nullptr)
        *slot = NewRecord(listClass);
    Object* list = *slot;
    String* itemName = ItemName(field);
    // Scratch space for one value item, at least 8 bytes so that the widest simple type fits.
    std::vector<uint8_t> value(std::max<size_t>(itemClass->m_ElementSize, 8));
    for (XmlNode* child : *element->m_Children)
    {
        // Elements with other names are passed over without an error.
        if (child->m_NodeType != XmlNodeType::Element || !Managed::StringEquals(child->m_Name, itemName))
            continue;
        if (IsSimple(itemClass) && itemClass->IsValueType())
        {
            // Clears what the previous item left in the shared buffer.
            std::fill(value.begin(), value.end(), 0);
            ReadValue(itemClass, value.data(), child->get_InnerText());
            ListAppend(list, value.data());
            continue;
        }
        // References go through a slot on this frame's stack, where the collector sees them.
        Object* item = nullptr;
        if (IsSimple(itemClass))
        {
            item = child->get_InnerText();
        }
        else
        {
            item = NewRecord(itemClass);
            // The item is filled one level deeper, so its field list differs from the one the
            // owner is still looping over.
            ReadMembers(static_cast<XmlElement*>(child), item, depth + 1);
        }
        ListAppend(list, &item);
    }
}

void ReadMembers(XmlElement* element, Object* object, int depth)
{
    // The same limit as in WriteObject, so nesting that could be written can also be read.
    if (depth > 64)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "The document nests too deeply.");
    DepthFieldList list(depth);
    std::vector<Field*>& fields = list.Fields();
    CollectFields(object->m_Class, fields);
    // The fields drive the loop and not the document, so the order of elements does not matter and
    // unknown ones are ignored.
    for (Field* field : fields)
    {
        const FieldKind kind = KindOf(field);
        String* name = FieldName(field, kind);
        void* address = FieldAddress(object, field);
        Class* klass = field->m_Type->m_Class;
        if (kind == FieldKind::Attribute)
        {
            XmlAttribute* attribute = element->m_Attributes->get_ItemOf(name);
            // Without the attribute the field keeps its value from the constructor; the same holds
            // for a missing child element below.
            if (attribute != nullptr)
                ReadValue(klass, address, attribute->m_Value);
            continue;
        }
        XmlElement* child = ChildElement(element, name);
        if (child == nullptr)
            continue;
        switch (kind)
        {
            case FieldKind::Element: ReadValue(klass, address, child->get_InnerText()); break;
            case FieldKind::List: ReadList(child, field, object, depth); break;
            case FieldKind::Object:
            {
                // Unlike a list, an object set by the constructor is replaced by a new one. It is
                // of the field's declared class, whatever class was written.
                Object* value = NewRecord(klass);
                ReadMembers(child, value, depth + 1);
                *static_cast<Object**>(address) = value;
                break;
            }
            // Handled before the switch; listed so that each kind has a case.
            case FieldKind::Attribute: break;
        }
    }
}

// Keeps the original exception as the inner one, so callers can still reach details such as the
// position of a syntax error.
[[noreturn]] void RaiseDocumentError(Object* inner)
{
    Exception* wrapper = Managed::CreateStandardException(Managed::StandardException::InvalidOperation,
                                                          "There is an error in XML document.");
    wrapper->m_InnerException = static_cast<Exception*>(inner);
    Managed::Raise(wrapper);
}
} // namespace

XmlSerializer* XmlSerializer::New(Type* type)
{
    if (type == nullptr)
        Managed::RaiseArgumentNull("type");
    Class* klass = static_cast<Class*>(type->m_Impl);
    if (klass->IsValueType() || klass->IsInterface() || klass->IsArray() || klass->IsAbstract())
        Unsupported(klass, "only classes can be serialized");
    Managed::EnsureMembers(klass);
    std::vector<Field*> fields;
    CollectFields(klass, fields);
    // Called only for the exception it may raise, so an unsupported field shows up on creation and
    // not halfway through writing. Classes of nested objects are checked only when they are
    // reached.
    for (Field* field : fields)
        KindOf(field);
    XmlSerializer* serializer = Managed::New<XmlSerializer>();
    serializer->m_Type = type;
    return serializer;
}

// Output to a stream is indented; a caller who wants other settings passes a writer of their own.
void XmlSerializer::Serialize(IO::Stream* stream, Object* value)
{
    XmlWriterSettings* settings = XmlWriterSettings::New();
    settings->m_Indent = true;
    XmlWriter* writer = XmlWriter::Create(stream, settings);
    Serialize(writer, value);
}

void XmlSerializer::Serialize(XmlWriter* writer, Object* value)
{
    if (writer == nullptr)
        Managed::RaiseArgumentNull("xmlWriter");
    Class* klass = static_cast<Class*>(m_Type->m_Impl);
    // An instance of a derived class passes, but the root element still carries the name of the
    // serializer's type. Null passes too and gives an empty root element.
    if (value != nullptr && !Managed::IsInstanceOf(value, klass))
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation,
                               "The object is not of the serializer's type.");
    writer->WriteStartDocument();
    writer->WriteStartElement(RootName(klass));
    if (value != nullptr)
        WriteMembers(writer, value, 0);
    writer->WriteEndElement();
    // Hands buffered text on without closing the writer, which stays with the caller.
    writer->Flush();
}

Object* XmlSerializer::Deserialize(IO::Stream* stream)
{
    if (stream == nullptr)
        Managed::RaiseArgumentNull("stream");
    Class* klass = static_cast<Class*>(m_Type->m_Impl);
    XmlDocument* document = XmlDocument::New();
    try
    {
        // Any managed exception from loading, such as one for malformed XML, reaches the caller
        // wrapped as an InvalidOperation error.
        document->Load(stream);
    }
    catch (const Managed::ManagedException& e)
    {
        RaiseDocumentError(e.Object());
    }
    XmlElement* root = document->get_DocumentElement();
    String* rootName = RootName(klass);
    // A wrong root is raised directly, with both names in the message and no inner exception.
    if (root == nullptr || !Managed::StringEquals(root->m_Name, rootName))
    {
        const std::string message = "<" + Managed::ToUtf8(root != nullptr ? root->m_Name : nullptr) +
                                    "> was not expected; the document's root is " + Managed::ToUtf8(rootName) + ".";
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, message.c_str());
    }
    // Stands outside the try blocks, so an exception from the root's constructor arrives
    // unwrapped, while one from a nested record's constructor is wrapped below.
    Object* value = NewRecord(klass);
    try
    {
        // If a member fails, the partly filled object is not returned.
        ReadMembers(root, value, 0);
    }
    catch (const Managed::ManagedException& e)
    {
        RaiseDocumentError(e.Object());
    }
    return value;
}
} // namespace System::Xml::Serialization
