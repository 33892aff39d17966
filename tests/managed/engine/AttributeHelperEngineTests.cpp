// The attribute queries the engine makes on script classes, and the value attributes.

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "tests/managed/engine/ManagedEngineTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class AttributeHelperEngineTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(Managed::Initialize("AOT Root Domain"), nullptr);
        ASSERT_NE(RegisterZozezEngineAssembly(), nullptr);
        EngineTests::PrepareEngineTestClasses();
    }
    template <class T> static System::Type* Type()
    {
        return static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<T>()));
    }
    static std::vector<System::Type*> Elements(Managed::Array<System::Type*>* array)
    {
        return array != nullptr ? std::vector<System::Type*>(array->begin(), array->end())
                                : std::vector<System::Type*>();
    }
};

TEST_F(AttributeHelperEngineTest, RequiredComponents)
{
    using namespace EngineTests;
    using ZozezEngine::AttributeHelperEngine;
    // One requirement directly under MonoBehaviour: the three slots as declared.
    auto* single = AttributeHelperEngine::GetRequiredComponents(Type<NeedsBody>());
    EXPECT_EQ(Elements(single), (std::vector<System::Type*>{Type<Rigidbody>(), nullptr, nullptr}));
    // Otherwise only the named types, own attributes first, then the base's.
    auto* many = AttributeHelperEngine::GetRequiredComponents(Type<NeedsMore>());
    EXPECT_EQ(Elements(many),
              (std::vector<System::Type*>{Type<Collider>(), Type<Renderer>(), Type<Collider>(), Type<Rigidbody>()}));
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(Type<Plain>()), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(Type<ZozezEngine::MonoBehaviour>()), nullptr);
}

TEST_F(AttributeHelperEngineTest, MostBasicClassDisallowingMultipleInstances)
{
    using namespace EngineTests;
    using ZozezEngine::AttributeHelperEngine;
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type<NeedsMore>()), Type<NeedsBody>());
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type<Plain>()), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);
}

TEST_F(AttributeHelperEngineTest, EditModeIsFoundOnAnyClassOfTheHierarchy)
{
    using namespace EngineTests;
    using ZozezEngine::AttributeHelperEngine;
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(Type<NeedsMore>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(Type<NeedsBody>()));
}

TEST_F(AttributeHelperEngineTest, DefaultValueEquality)
{
    using ZozezEngine::DefaultValueAttribute;
    auto make = [](const char* text)
    {
        auto* attribute = Managed::New<DefaultValueAttribute>();
        attribute->Ctor(text != nullptr ? Managed::NewString(text) : nullptr);
        return attribute;
    };
    DefaultValueAttribute* a = make("0.3F");
    EXPECT_TRUE(a->Equals(make("0.3F")));
    EXPECT_EQ(a->GetHashCode(), make("0.3F")->GetHashCode());
    EXPECT_FALSE(a->Equals(make("1.0F")));
    EXPECT_FALSE(a->Equals(make(nullptr)));
    EXPECT_TRUE(make(nullptr)->Equals(make(nullptr)));
    EXPECT_FALSE(a->Equals(Managed::NewString("0.3F")));
    EXPECT_TRUE(Managed::StringEqualsUtf8(static_cast<System::String*>(a->get_Value()), "0.3F"));
}
} // namespace
