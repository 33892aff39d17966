// Field values over real type trees: every engine class's written data is exactly what
// its type tree describes, and JSON changes a field or is refused with the field's path.

#include "tests/tools/DataBuilder/DataBuilderTestEngine.h"
#include "tools/DataBuilder/FieldValues.h"
#include "tools/DataBuilder/JsonValue.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Time/TimeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Holds a produced object with the three views of it that the tests compare: its type tree, its
// serialized bytes, and the field values a test later decodes from the two. The destructor
// unregisters the object, also when an ASSERT leaves a test early, so an instance must not be
// copied: both copies would unregister the same object.
struct MadeObject
{
    Object* object = nullptr;
    TypeTree tree;
    std::vector<uint8_t> bytes;
    FieldValue values;

    // When Produce yields nothing, object stays null and tree and bytes stay empty, so a caller
    // that takes arbitrary class IDs has to check object first.
    explicit MadeObject(int32_t classID)
    {
        object = Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
            return;
        object->Reset();
        // The tree and the bytes are made with the same transfer flags from the same reset object.
        // Decoding walks the bytes by the tree, so differing flags could make the two disagree
        // about which fields are present.
        BuildTypeTree(*object, tree, kNoTransferFlags);
        SerializeObjectToBytes(*object, bytes, kNoTransferFlags);
    }
    ~MadeObject() { Object::UnregisterObject(object); }
};

JsonValue Json(const char* text)
{
    JsonValue value;
    std::string error;
    EXPECT_TRUE(ParseJson(text, value, error)) << error;
    return value;
}

// Reference callback for ApplyJsonToField that refuses whatever it is asked and leaves the int32_t
// output untouched. It suits tests whose JSON sets only plain numbers, strings, arrays and
// objects.
bool NoReferences(const JsonValue&, const std::string&, int32_t&, std::string& error)
{
    error = "no references here";
    return false;
}
} // namespace

TEST(FieldValuesTest, EveryEngineClassWritesWhatItsTypeTreeDescribes)
{
    StartDataBuilderTestEngine();
    std::vector<int32_t> classes;
    FindAllDerivedClasses(0, classes, true);
    int checked = 0;
    for (int32_t classID : classes)
    {
        const RTTI* rtti = FindClassRTTI(classID);
        // A class without a factory cannot be produced, so it is passed over and not counted.
        if (rtti == nullptr || rtti->factory == nullptr)
            continue;
        MadeObject made(classID);
        if (made.object == nullptr)
            continue;
        std::string error;
        // A decoding failure ends the whole test, because there would be no values to encode. A
        // byte mismatch below is only recorded, so one run can list several classes that differ.
        ASSERT_TRUE(DecodeFieldValues(made.tree, made.bytes, made.values, error)) << rtti->className << ": " << error;
        std::vector<uint8_t> encoded;
        EncodeFieldValues(made.values, encoded);
        EXPECT_EQ(made.bytes, encoded) << rtti->className;
        ++checked;
    }
    // Keeps the test from passing with nothing checked: if the registry came back empty, the loop
    // would not run at all. At least 21 classes must get through decoding.
    EXPECT_GT(checked, 20);
}

TEST(FieldValuesTest, JsonChangesNamedFieldsAndTheClassReadsThemBack)
{
    StartDataBuilderTestEngine();
    MadeObject made(TimeManager::kClassID);
    std::string error;
    ASSERT_TRUE(DecodeFieldValues(made.tree, made.bytes, made.values, error)) << error;
    // Keys are the names in the type tree, which can contain a space, as "Fixed Timestep" does.
    // The integer 2 is also accepted for a value read back as 2.0.
    const JsonValue json = Json("{\"Fixed Timestep\": 0.05, \"m_TimeScale\": 2}");
    for (const auto& member : json.GetMembers())
    {
        FieldValue* field = FindFieldChild(made.values, member.first);
        ASSERT_NE(nullptr, field) << member.first;
        // The key serves twice, to look up the child and as the path that an error message would
        // start with.
        ASSERT_TRUE(ApplyJsonToField(*field, member.second, member.first, &NoReferences, error)) << error;
    }
    std::vector<uint8_t> encoded;
    EncodeFieldValues(made.values, encoded);
    // Reading the encoded bytes back into the object lets its own getters confirm that each change
    // landed in the right field.
    DeserializeObjectFromBytes(*made.object, encoded, kNoTransferFlags);
    const auto& time = static_cast<const TimeManager&>(*made.object);
    EXPECT_FLOAT_EQ(0.05F, time.GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(2.0F, time.GetTimeScale());
}

TEST(FieldValuesTest, RefusesValuesOfTheWrongShapeNamingTheField)
{
    StartDataBuilderTestEngine();
    MadeObject made(ClassNameToID("InputManager"));
    ASSERT_NE(nullptr, made.object);
    std::string error;
    ASSERT_TRUE(DecodeFieldValues(made.tree, made.bytes, made.values, error)) << error;
    struct Case
    {
        const char* json;
        const char* error;
    };
    // Each expected path grows from the "m_Axes" passed in by the loop: an element adds [0] and a
    // member adds its name after a dot. 2147483648 is one above the largest 32-bit signed integer,
    // and 1e60 fits a double but exceeds the float maximum of about 3.4e38.
    const Case cases[] = {
        {"{\"m_Axes\": 3}", "field 'm_Axes': expected an array, found a number"},
        {"{\"m_Axes\": [{\"m_Name\": 4}]}", "field 'm_Axes[0].m_Name': expected a string, found a number"},
        {"{\"m_Axes\": [{\"invert\": 1}]}", "field 'm_Axes[0].invert': expected true or false, found a number"},
        {"{\"m_Axes\": [{\"type\": 2147483648}]}",
         "field 'm_Axes[0].type': expected an integer from -2147483648 to 2147483647, found 2147483648"},
        {"{\"m_Axes\": [{\"gravity\": \"fast\"}]}", "field 'm_Axes[0].gravity': expected a number, found a string"},
        {"{\"m_Axes\": [{\"gravity\": 1e60}]}", "field 'm_Axes[0].gravity': the number 1e60 does not fit a float"},
        {"{\"m_Axes\": [{\"speed\": 1}]}", "unknown field 'm_Axes[0].speed' (type 'InputAxis')"},
        {"{\"m_Axes\": [[1, 2]]}", "field 'm_Axes[0]': expected an object or an array of"},
    };
    for (const Case& c : cases)
    {
        const JsonValue json = Json(c.json);
        // Every case starts from the decoded values, so changes made before a refusal do not reach
        // the next case. The axes pointer points into this copy.
        FieldValue copy = made.values;
        FieldValue* axes = FindFieldChild(copy, "m_Axes");
        ASSERT_NE(nullptr, axes);
        EXPECT_FALSE(ApplyJsonToField(*axes, *json.Find("m_Axes"), "m_Axes", &NoReferences, error)) << c.json;
        // Position 0 means the message begins with the expected text. The last case relies on
        // this, as it gives only the start of its message.
        EXPECT_EQ(0u, error.find(c.error)) << c.json << " gave: " << error;
    }
}

TEST(FieldValuesTest, TerrainDetailPatchesWithContentAreWhatTheirTypeTreeDescribes)
{
    StartDataBuilderTestEngine();
    MadeObject made(TerrainData::kClassID);
    auto& data = static_cast<TerrainData&>(*made.object);
    data.GetHeightmap().SetResolution(0);
    std::vector<int> refreshed;
    data.GetHeightmap().RefreshStalePatches(refreshed);
    DetailDatabase& details = data.GetDetailDatabase();
    details.SetResolution(1, 2);
    // One prototype makes layer index 0 below valid, and the four counts fill one layer of a 2 by
    // 2 patch.
    details.GetDetailPrototypes().resize(1);
    details.GetPatches()[0].layerIndices = {0};
    details.GetPatches()[0].numberOfObjects = {1, 2, 3, 4};
    // Drops the bytes written at construction, which predate the patch. The tree is kept, since it
    // describes the layout of an element and not how many there are.
    made.bytes.clear();
    SerializeObjectToBytes(data, made.bytes, kNoTransferFlags);
    std::string error;
    ASSERT_TRUE(DecodeFieldValues(made.tree, made.bytes, made.values, error)) << error;
    std::vector<uint8_t> encoded;
    EncodeFieldValues(made.values, encoded);
    EXPECT_EQ(made.bytes, encoded);
}
