// Every member that level data may set on one of the game's classes is a field of that
// class: a misspelt entry would let data through that no field takes.
#include "game/levels/DescriptionMembers.h"

#include "tests/game/levels/LevelUtilityTestSupport.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Image.h"

#include <string>
#include <vector>

namespace
{
class DescriptionMemberFieldTest : public GameTest
{
protected:
    void SetUp() override { StartLevelUtilityPlayer(); }
};

TEST_F(DescriptionMemberFieldTest, TheGameClassesHaveEveryListedField)
{
    std::vector<std::string> missing;
    int checked = 0;
    for (const DescriptionMember& entry : DescriptionMembers::All())
    {
        // Engine classes live in their own namespace and set properties as well as fields.
        Managed::Class* owner = Managed::FindClassInAnyImage("", entry.owner.c_str());
        if (entry.member.empty() || owner == nullptr)
            continue;
        ++checked;
        if (Managed::FindField(owner, entry.member.c_str()) == nullptr)
            missing.push_back(entry.owner + "." + entry.member);
    }
    EXPECT_GT(checked, 100) << "the game's classes are registered";
    EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
}
} // namespace
