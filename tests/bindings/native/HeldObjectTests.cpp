// Objects an SDK request holds: a delete asked for while a holder remains waits for the last
// one to let go; an object nobody holds goes at once.

#include "bindings/native/BindingRuntime.h"

#include <gtest/gtest.h>

namespace
{
int s_Destroyed = 0;

void Destroy(void* object)
{
    ++s_Destroyed;
    delete static_cast<int*>(object);
}

TEST(HeldObjectTest, ADeleteWaitsForTheLastHolder)
{
    struct Case
    {
        int holders;
        bool deleteFirst; // the delete is asked for before the holders let go
        int destroyedBeforeLettingGo;
    } cases[] = {{0, true, 1}, {1, true, 0}, {2, true, 0}, {2, false, 0}};
    for (const Case& c : cases)
    {
        s_Destroyed = 0;
        int* object = new int(7);
        for (int i = 0; i < c.holders; ++i)
            Swig::HoldObject(object);
        if (c.deleteFirst)
            Swig::DeleteUnlessHeld(object, &Destroy);
        EXPECT_EQ(s_Destroyed, c.destroyedBeforeLettingGo) << c.holders;
        for (int i = 0; i < c.holders; ++i)
        {
            EXPECT_EQ(s_Destroyed, 0) << c.holders << " holders, " << i << " let go";
            EXPECT_EQ(*object, 7) << "a held object stays whole";
            Swig::LetGoObject(object);
        }
        if (!c.deleteFirst)
        {
            // Held and let go without a delete asked for: the object is the owner's again.
            EXPECT_EQ(s_Destroyed, 0);
            Swig::DeleteUnlessHeld(object, &Destroy);
        }
        EXPECT_EQ(s_Destroyed, 1) << c.holders;
    }
}

TEST(HeldObjectTest, NullIsNeitherHeldNorDestroyed)
{
    s_Destroyed = 0;
    Swig::HoldObject(nullptr);
    Swig::LetGoObject(nullptr);
    Swig::DeleteUnlessHeld(nullptr, &Destroy);
    EXPECT_EQ(s_Destroyed, 0);
}
} // namespace
