// What the UI classes tell the editor through attributes: each component's entry and place
// in the component menu, and the slider ranges, text areas, tooltips, former names and
// obsolete notes of members, as an attribute reader finds them.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/Attributes.h"
#include "managed/ui/BaseRaycaster.h"
#include "managed/ui/Button.h"
#include "managed/ui/CanvasScaler.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/EventTrigger.h"
#include "managed/ui/GraphicRaycaster.h"
#include "managed/ui/Image.h"
#include "managed/ui/InputField.h"
#include "managed/ui/InputModules.h"
#include "managed/ui/LayoutElement.h"
#include "managed/ui/LayoutGroup.h"
#include "managed/ui/Mask.h"
#include "managed/ui/RawImage.h"
#include "managed/ui/ScrollRect.h"
#include "managed/ui/Selectable.h"
#include "managed/ui/Slider.h"
#include "managed/ui/Text.h"
#include "managed/ui/Toggle.h"
#include "managed/ui/VertexEffects.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include <string>

namespace ComponentMetadataTests
{
using namespace ZozezEngine;
using namespace ZozezEngine::EventSystems;
using namespace ZozezEngine::UI;

namespace
{
// The attribute of that class on the list, made and initialised as a reader would; null when absent.
template <class A>
A* Made(const std::vector<Managed::CustomAttribute>& attributes)
{
    for (const Managed::CustomAttribute& attribute : attributes)
    {
        // Compares for the exact class, so an attribute of a derived class does not match. This
        // equality is also what makes the static_cast below valid. If the list holds several of
        // one class, the first wins.
        if (attribute.m_Class != Managed::ClassOf<A>())
            continue;
        return static_cast<A*>(Managed::MakeAttribute(attribute));
    }
    // Null is a normal answer here: callers assert non-null where an attribute must exist, and the
    // last check of this file expects null.
    return nullptr;
}

template <class T>
const std::vector<Managed::CustomAttribute>& ClassAttributes()
{
    Managed::Class* klass = Managed::ClassOf<T>();
    // Done before m_Attributes is read, so that the class's member data is set up first. The
    // result is a reference to the list held by the class, not a copy.
    Managed::EnsureMembers(klass);
    return klass->m_Attributes;
}

template <class T>
const std::vector<Managed::CustomAttribute>& FieldAttributes(const char* name)
{
    Managed::Class* klass = Managed::ClassOf<T>();
    Managed::EnsureMembers(klass);
    Managed::Field* field = Managed::FindField(klass, name);
    // The function returns a reference, so the fallback for an unknown field needs static storage;
    // a local list would be gone by the time the caller read it.
    static const std::vector<Managed::CustomAttribute> none;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one. An unknown field is reported by name here, and the
    // empty list then makes the caller's own null check fail too.
    EXPECT_NE(field, nullptr) << name;
    return field != nullptr ? field->m_Attributes : none;
}
} // namespace

class ComponentMetadataTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the UI assembly is registered, before a test body
        // asks for any UI class or its attributes.
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
    }
};

TEST_F(ComponentMetadataTest, EveryComponentHasItsMenuEntryAndPlace)
{
    struct Case
    {
        // A reference to the class's own list, so building the table copies no attributes.
        const std::vector<Managed::CustomAttribute>& attributes;
        const char* menu;
        int32_t order;
    };
    // One row per component: its attribute list, the full menu path and the order within the menu.
    // An order of 0 does not mean "no entry"; such a row still needs the attribute to exist. A new
    // component with a menu entry needs a row here, as nothing collects the classes automatically.
    const Case cases[] = {
        {ClassAttributes<EventTrigger>(), "Event/Event Trigger", 0},
        {ClassAttributes<StandaloneInputModule>(), "Event/Standalone Input Module", 0},
        {ClassAttributes<TouchInputModule>(), "Event/Touch Input Module", 0},
        {ClassAttributes<PhysicsRaycaster>(), "Event/Physics Raycaster", 0},
        {ClassAttributes<Physics2DRaycaster>(), "Event/Physics 2D Raycaster", 0},
        {ClassAttributes<GraphicRaycaster>(), "Event/Graphic Raycaster", 0},
        {ClassAttributes<Button>(), "UI/Button", 30},
        {ClassAttributes<InputField>(), "UI/Input Field", 31},
        {ClassAttributes<Image>(), "UI/Image", 0},
        {ClassAttributes<RawImage>(), "UI/Raw Image", 0},
        {ClassAttributes<ZozezEngine::UI::Text>(), "UI/Text", 0},
        {ClassAttributes<Selectable>(), "UI/Selectable", 0},
        {ClassAttributes<Toggle>(), "UI/Toggle", 0},
        {ClassAttributes<ToggleGroup>(), "UI/Toggle Group", 0},
        {ClassAttributes<Slider>(), "UI/Slider", 0},
        {ClassAttributes<Scrollbar>(), "UI/Scrollbar", 0},
        {ClassAttributes<ScrollRect>(), "UI/Scroll Rect", 0},
        {ClassAttributes<Mask>(), "UI/Mask", 13},
        {ClassAttributes<Shadow>(), "UI/Effects/Shadow", 14},
        {ClassAttributes<Outline>(), "UI/Effects/Outline", 15},
        {ClassAttributes<PositionAsUV1>(), "UI/Effects/Position As UV1", 16},
        {ClassAttributes<CanvasScaler>(), "Layout/Canvas Scaler", 101},
        {ClassAttributes<LayoutElement>(), "Layout/Layout Element", 140},
        {ClassAttributes<ContentSizeFitter>(), "Layout/Content Size Fitter", 141},
        {ClassAttributes<AspectRatioFitter>(), "Layout/Aspect Ratio Fitter", 142},
        {ClassAttributes<HorizontalLayoutGroup>(), "Layout/Horizontal Layout Group", 150},
        {ClassAttributes<VerticalLayoutGroup>(), "Layout/Vertical Layout Group", 151},
        {ClassAttributes<GridLayoutGroup>(), "Layout/Grid Layout Group", 152},
    };
    for (const Case& c : cases)
    {
        AddComponentMenu* entry = Made<AddComponentMenu>(c.attributes);
        // A missing entry ends the test, since the next lines dereference it, and the menu path
        // names the row. The two comparisons below use EXPECT, so wrong paths or orders in several
        // rows all show up in one run.
        ASSERT_NE(entry, nullptr) << c.menu;
        EXPECT_EQ(Managed::ToUtf8(entry->get_componentMenu()), c.menu);
        EXPECT_EQ(entry->get_componentOrder(), c.order) << c.menu;
    }
}

TEST_F(ComponentMetadataTest, MembersCarryTheirRangesTextAreasTooltipsFormerNamesAndObsoleteNotes)
{
    struct RangeCase
    {
        const std::vector<Managed::CustomAttribute>& attributes;
        float min, max;
    };
    // The limits are small whole numbers, which a float holds exactly, so plain EXPECT_EQ is
    // enough below and no tolerance is needed.
    const RangeCase ranges[] = {
        {FieldAttributes<Image>("m_FillAmount"), 0.0F, 1.0F},
        {FieldAttributes<InputField>("m_CaretBlinkRate"), 0.0F, 8.0F},
        {FieldAttributes<Scrollbar>("m_NumberOfSteps"), 0.0F, 11.0F},
    };
    for (const RangeCase& c : ranges)
    {
        RangeAttribute* range = Made<RangeAttribute>(c.attributes);
        // Prints no field name of its own: a misspelt field has already been reported by
        // FieldAttributes, while a field that exists but lacks the range fails only here.
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->min, c.min);
        EXPECT_EQ(range->max, c.max);
    }

    TextAreaAttribute* area = Made<TextAreaAttribute>(FieldAttributes<ZozezEngine::UI::Text>("m_Text"));
    // Each single-attribute check follows this pattern: assert that the attribute was found,
    // because it is dereferenced next, then compare its values.
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->minLines, 3);
    EXPECT_EQ(area->maxLines, 10);

    TooltipAttribute* tooltip = Made<TooltipAttribute>(FieldAttributes<CanvasScaler>("m_ScaleMode"));
    ASSERT_NE(tooltip, nullptr);
    // The attribute holds a managed string, so it is converted to UTF-8 before being compared with
    // the literal. The whole text is compared, so rewording the tooltip means changing this line
    // as well.
    EXPECT_EQ(Managed::ToUtf8(tooltip->tooltip), "Determines how UI elements in the Canvas are scaled.");

    // Older data named the click event without its prefix.
    Serialization::FormerlySerializedAsAttribute* former =
        Made<Serialization::FormerlySerializedAsAttribute>(FieldAttributes<Button>("m_OnClick"));
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(Managed::ToUtf8(former->get_oldName()), "onClick");

    Managed::Class* system = Managed::ClassOf<EventSystem>();
    // Needed here because this lookup uses FindMethod directly and does not pass through the
    // helpers above, which make this call themselves.
    Managed::EnsureMembers(system);
    // The obsolete note is read from the getter method's attributes, not from a field as in the
    // checks before it.
    const Managed::Method* last = Managed::FindMethod(system, "get_lastSelectedGameObject", 0, 0);
    ASSERT_NE(last, nullptr);
    System::ObsoleteAttribute* obsolete = Made<System::ObsoleteAttribute>(last->m_Attributes);
    ASSERT_NE(obsolete, nullptr);
    // Only requires that some message is given, so its wording can change without touching this
    // test.
    EXPECT_FALSE(Managed::ToUtf8(obsolete->get_Message()).empty());
    // The counterpart to the check above: the getter for the current selection must carry no
    // obsolete note. It would catch a note attached to every getter, or to the wrong one of the
    // two.
    EXPECT_EQ(Made<System::ObsoleteAttribute>(
                  Managed::FindMethod(system, "get_currentSelectedGameObject", 0, 0)->m_Attributes),
              nullptr);
}
} // namespace ComponentMetadataTests
