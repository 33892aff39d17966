#pragma once
// Json: the game's small JSON reader and writer over a tree of generic values. Reading
// gives hash tables (JsonTable, text keys), lists (JsonList), texts, boxed doubles, boxed
// bools and null; the writer takes those and also texts maps (JsonStringMap), any array,
// any List<T>, single characters (as one-character strings), decimals (as strings of
// their text) and the other primitive numbers (as doubles). The reader is lenient the way the game's data expects: commas
// in objects and arrays are optional and may repeat or trail, keywords are matched
// without looking at what follows, and unknown escapes are dropped. Nesting deeper than
// kMaxDepth fails like malformed text. The outcome of the last read is kept in two
// statics for LastDecodeSucceeded and the error excerpt. Main thread only.

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

enum class JsonToken : int32_t
{
    None = 0,
    ObjectStart = 1,
    ObjectEnd = 2,
    ArrayStart = 3,
    ArrayEnd = 4,
    Colon = 5,
    Comma = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
};
ZZ_ENUM(JsonToken);

using JsonTable = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
using JsonStringMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;
using JsonList = System::Collections::Generic::List<System::Object*>;

class Json : public System::Object
{
    ZZ_CLASS_EX(Json, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr int32_t kMaxDepth = 256;
    static constexpr int32_t kBuilderCapacity = 2000;

    // -1 when the last read succeeded (and before any read), else where it stopped.
    static inline int32_t lastErrorIndex = -1;
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddStaticField("lastErrorIndex", Managed::TypeOf<int32_t>(), &lastErrorIndex,
                                                         Managed::kFieldAttrPrivate | Managed::kFieldAttrStatic));
    // The text of the last read; the empty text before any read (set at registration).
    ZZ_STATIC_FIELD(System::String*, lastText);

    // The value tree of the text; null for a null text (error state unchanged) or a failed read.
    static System::Object* Decode(System::String* text);
    ZZ_METHOD(Decode);
    // The JSON text, or null when some value of the tree cannot be written.
    static System::String* Encode(System::Object* value);
    ZZ_METHOD(Encode);
    static bool LastDecodeSucceeded() { return lastErrorIndex == -1; }
    ZZ_METHOD(LastDecodeSucceeded);
    static int32_t GetLastErrorIndex() { return lastErrorIndex; }
    ZZ_METHOD(GetLastErrorIndex);
    // Up to 21 characters of the last text around the error: from 5 before it to 15 after
    // it, cut at the text's end; empty after a successful read.
    static System::String* GetLastErrorSnippet();
    ZZ_METHOD(GetLastErrorSnippet);
    // Decode's result when it is a list (a hash table), else null.
    static JsonList* DecodeList(System::String* text);
    ZZ_METHOD(DecodeList);
    static JsonTable* DecodeTable(System::String* text);
    ZZ_METHOD(DecodeTable);
    // The writing pair of the two above: Encode of the container.
    static System::String* EncodeList(JsonList* list) { return Encode(list); }
    ZZ_METHOD(EncodeList);
    static System::String* EncodeTable(JsonTable* table) { return Encode(table); }
    ZZ_METHOD(EncodeTable);

    // The reader's steps over one text (UTF-16 characters, a shared position and success
    // flag) and the writer's over one growing text.
    struct ReadState;
    struct WriteState;

private:
    static System::Object* ParseValue(ReadState& s);
    static System::Object* ReadObject(ReadState& s);
    static System::Object* ReadArray(ReadState& s);
    static System::String* ReadString(ReadState& s);
    static System::Object* ReadNumber(ReadState& s);
    static void SkipWhiteSpace(ReadState& s);
    // The index of the last character of the run of number characters at the position.
    static size_t FindNumberEnd(const ReadState& s);
    // Reads a token and advances; PeekToken leaves the position.
    static JsonToken ScanToken(ReadState& s);
    static JsonToken PeekToken(ReadState& s);

    // False when a value cannot be written.
    static bool SerializeValue(WriteState& s, System::Object* value, int32_t depth);
    static bool WriteObject(WriteState& s, JsonTable* table, int32_t depth);
    static void WriteStringMap(WriteState& s, JsonStringMap* map);
    static bool WriteArray(WriteState& s, System::Array* items, int32_t count, Managed::Class* elementClass,
                           int32_t depth);
    static void WriteString(WriteState& s, System::String* text);
    static void WriteNumber(WriteState& s, double number);
    // A hash table as an object, a list as an array; false for anything else.
    static bool WriteContainer(WriteState& s, System::Object* value, int32_t depth);
};

namespace Managed
{
// Registers the JSON classes and the token enumeration's names into the image.
void RegisterJsonClasses(Image* image);
} // namespace Managed
