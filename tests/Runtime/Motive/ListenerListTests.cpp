// Two-way listener links: either end removes both, removal moves the last link into the
// gap and keeps every back-index right, and destruction unlinks.
#include "Runtime/Motive/ListenerList.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Every link of every list points at a counterpart that points back.
void ExpectConsistent(const std::vector<ListenerList*>& lists, const std::vector<ListenerLink*>& links)
{
    for (ListenerList* list : lists)
        for (int32_t i = 0; i < list->GetCount(); ++i)
        {
            const ListenerList::Link& link = list->GetLink(i);
            if (link.backIndex < 0)
            {
                auto* single = static_cast<ListenerLink*>(link.other);
                EXPECT_EQ(single->GetList(), list);
            }
            else
            {
                auto* other = static_cast<ListenerList*>(link.other);
                ASSERT_LT(link.backIndex, other->GetCount());
                EXPECT_EQ(other->GetLink(link.backIndex).other, list);
                EXPECT_EQ(other->GetLink(link.backIndex).backIndex, i);
            }
        }
    for (ListenerLink* single : links)
    {
        if (!single->IsLinked())
            continue;
        ASSERT_LT(single->GetIndex(), single->GetList()->GetCount());
        EXPECT_EQ(single->GetList()->GetLink(single->GetIndex()).other, single);
    }
}
} // namespace

TEST(ListenerList, EitherEndRemovesBothAndBackIndicesFollowTheMoves)
{
    ListenerList motion(nullptr), a(nullptr), b(nullptr), c(nullptr);
    ListenerLink node(nullptr), other(nullptr);
    ListenerList::AddList(motion, a);
    ListenerList::AddList(motion, b);
    ListenerList::AddList(motion, c);
    ListenerList::AddList(b, a); // a list may link several lists
    motion.AddLink(node);
    motion.AddLink(other);
    EXPECT_EQ(motion.GetCount(), 5);
    ExpectConsistent({&motion, &a, &b, &c}, {&node, &other});

    b.Clear(); // removes its links to the motion and to a
    EXPECT_EQ(motion.GetCount(), 4);
    EXPECT_EQ(a.GetCount(), 1);
    ExpectConsistent({&motion, &a, &b, &c}, {&node, &other});

    node.Clear();
    EXPECT_FALSE(node.IsLinked());
    EXPECT_EQ(motion.GetCount(), 3);
    ExpectConsistent({&motion, &a, &c}, {&node, &other});

    // Linking a link again moves it.
    a.AddLink(other);
    EXPECT_EQ(motion.GetCount(), 2);
    EXPECT_EQ(other.GetList(), &a);
    ExpectConsistent({&motion, &a, &c}, {&other});

    {
        auto temporary = std::make_unique<ListenerList>(nullptr);
        ListenerList::AddList(*temporary, motion);
        EXPECT_EQ(motion.GetCount(), 3);
    } // destruction unlinks
    EXPECT_EQ(motion.GetCount(), 2);
    motion.Clear();
    EXPECT_EQ(a.GetCount(), 1); // only the single link is left in a
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_TRUE(other.IsLinked());
}
