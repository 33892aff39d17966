// The age gate: the date and gender pickers, when done is allowed, the answers given to
// the callback, the analytics events and the registry record.

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/Window.h"
#include "source/talmor/identity/LoginTexts.h"
#include "source/talmor/identity/linux/AgeGenderQuery.h"
#include "tests/support/AgeGenderQueryFields.h"
#include "tests/support/ShownScreen.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Keeps a copy of each analytics event in the order of arrival, for the tests to search
// afterwards.
struct Events : lang::analytics::Listener
{
    void onEvent(const lang::analytics::Record& record) override { records.push_back(record); }
    std::vector<lang::analytics::Record> records;
};

using AgeGenderQueryFields::Card;
using AgeGenderQueryFields::ThisYear;

// Points the process-wide state at one test: the presenter, the data path, the registry key and
// the analytics listeners. TearDown undoes it in reverse order, so that nothing of it reaches the
// next test.
class AgeQuery : public testing::Test
{
protected:
    void SetUp() override
    {
        UIKit::ScreenPresenter::Default().Reset();
        // Has to be read before the path is replaced, as TearDown puts this value back.
        savedDataPath = io::getAppDataPath();
        io::setAppDataPath(MakeTestTempDir("agequery"));
        util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x21));
        lang::analytics::addListener(&events);
        // The local date is taken once, so that every use of it within a test means the same
        // calendar day.
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &today);
    }
    void TearDown() override
    {
        // The listener is taken off while the events member it points to still exists; the
        // fixture's members go only after TearDown.
        lang::analytics::removeListener(&events);
        util::RegistryAccessor::resetKey();
        io::setAppDataPath(savedDataPath);
        UIKit::ScreenPresenter::Default().Reset();
    }

    // Picks a date the way the user does (year 0: no year).
    static void pickDate(bml::SAgeQueryController& c, int day, int month, int year)
    {
        AgeGenderQueryFields::PickDate(c, day, month, year);
    }

    // Reads one text from the age query's registry object. The answer is "(none)" when the object
    // or the key is missing, which keeps a value that was never stored apart from a stored empty
    // one.
    static std::string registryValue(const char* key)
    {
        util::RegistryAccessor accessor;
        util::JSON& registry = util::RegistryAccessor::data();
        if (!registry.hasObject(bml::agequery::kRegistryObject) ||
            !registry.get(bml::agequery::kRegistryObject).hasString(key))
            return "(none)";
        return registry.get(bml::agequery::kRegistryObject).getString(key);
    }

    // Finds the first event of that name, or null if there is none. The pointer leads into
    // events.records, so it holds only until another event is recorded or the list is cleared.
    const lang::analytics::Record* event(const std::string& name) const
    {
        for (const auto& record : events.records)
            if (record.name == name)
                return &record;
        return nullptr;
    }

    Events events;
    std::string savedDataPath;
    // In the ranges of std::tm: the month runs from 0 to 11 and the year counts from 1900, hence
    // the + 1 and + 1900 where the tests use them.
    std::tm today{};
};

// Takes one screen through the done button's cases: an impossible date, a small child, somebody of
// exactly 13 without and with a gender, and a date whose year is taken back.
TEST_F(AgeQuery, DoneWaitsForARealPastDateAndForAGenderWhenRequired)
{
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    query.setRequiresGender(true);
    EXPECT_EQ(Card(c).title()->GetText(), "Please enter your date of birth") << "an empty title keeps the default";
    // The blank row 0 comes on top of the 31 days, and likewise on top of the 12 months below.
    EXPECT_EQ(Card(c).dayPicker()->GetNumberOfRows(), 32);
    EXPECT_EQ(Card(c).monthPicker()->GetNumberOfRows(), 13);
    // The years run backwards: row 1 is the current year and the last row is 1900.
    EXPECT_EQ(Card(c).yearPicker()->GetTitle(1), std::to_string(ThisYear()));
    EXPECT_EQ(Card(c).yearPicker()->GetTitle(Card(c).yearPicker()->GetNumberOfRows() - 1), "1900");

    pickDate(c, 31, 2, 2001);
    EXPECT_FALSE(Card(c).doneButton()->IsEnabled()) << "31 February is no date";
    // Born on 1 January of the current year means an age of 0 on whatever day the test runs.
    pickDate(c, 1, 1, ThisYear() + 0);
    EXPECT_TRUE(Card(c).genderView()->IsHidden()) << "under 13 nobody is asked for a gender";
    EXPECT_TRUE(Card(c).doneButton()->IsEnabled());

    // Exactly 13 years ago today is 13.
    pickDate(c, today.tm_mday, today.tm_mon + 1, today.tm_year + 1900 - 13);
    // The birthday itself already completes the year. If it counted only from the next day, the
    // age would be 12 and the gender row would stay hidden.
    EXPECT_EQ(c.ageFromBirthday(today.tm_mday, today.tm_mon + 1, today.tm_year + 1900 - 13), 13);
    EXPECT_FALSE(Card(c).genderView()->IsHidden());
    EXPECT_FALSE(Card(c).doneButton()->IsEnabled()) << "the gender is required";
    Card(c).femaleButton()->SendTap();
    EXPECT_TRUE(Card(c).doneButton()->IsEnabled());
    EXPECT_EQ(Card(c).femaleButton()->GetImage(UIKit::kControlStateNormal),
              "quillondata/images/agequery/agequery_radio_button_on");

    // Row 0 takes the year back. Without a complete date there is no age, so the gender row goes
    // too and done is disabled, although a gender had been tapped.
    Card(c).yearPicker()->Pick(0);
    EXPECT_EQ(Card(c).yearButton()->GetTitle(UIKit::kControlStateNormal), "Year");
    EXPECT_TRUE(Card(c).genderView()->IsHidden());
    EXPECT_FALSE(Card(c).doneButton()->IsEnabled());
    int answers = 0;
    // Both callbacks raise the same counter, so a wrong completion and a wrong cancellation would
    // both be noticed.
    query.show([&](int, const std::string&, const std::string&) { ++answers; }, [&] { ++answers; });
    // The button is enabled by force and its handler called directly, to get past the disabled
    // state: doneButtonTapped has to check the date by itself.
    Card(c).doneButton()->SetEnabled(true);
    c.doneButtonTapped();
    EXPECT_EQ(answers, 0) << "an incomplete date is never answered";
}

TEST_F(AgeQuery, AnAdultsAnswerIsStoredAndReportedWithoutTheAdvertisingId)
{
    bml::AgeGenderQuery query(true, "How old are you?");
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    EXPECT_EQ(Card(c).title()->GetText(), "How old are you?");
    std::vector<std::string> answers;
    // Set inside the callback, the only place where the order can be seen: the screen must already
    // be gone when the caller hears the answer.
    bool dismissedFirst = false;
    query.show(
        [&](int age, const std::string& dob, const std::string& gender)
        {
            dismissedFirst = !AgeGenderQueryFields::OnScreen(c);
            answers.push_back(std::to_string(age) + " " + dob + " " + gender);
        },
        [&] { answers.push_back("cancelled"); });
    // The prompt event belongs to show itself; the user has not touched anything yet.
    ASSERT_NE(event(bml::agequery::kPromptEvent), nullptr);
    EXPECT_EQ(UIKit::ScreenPresenter::Default().GetCurrent()->name, "SAgeQueryController");

    pickDate(c, 5, 3, 2001);
    Card(c).maleButton()->SendTap();
    Card(c).doneButton()->SendTap();
    // The age grows with the calendar, so the expected text takes it from the controller and not
    // from a fixed number.
    const int age = c.ageFromBirthday(5, 3, 2001);
    // The date is given year first, with month and day padded to two digits: 5, 3, 2001 becomes
    // 2001-03-05.
    EXPECT_EQ(answers, std::vector<std::string>{std::to_string(age) + " 2001-03-05 male"});
    EXPECT_TRUE(dismissedFirst);
    EXPECT_EQ(registryValue(bml::agequery::kDobKey), "2001-03-05");
    EXPECT_EQ(registryValue(bml::agequery::kGenderKey), "male");
    const lang::analytics::Record* result = event(bml::agequery::kResultEvent);
    ASSERT_NE(result, nullptr);
    // The maps are compared whole, so an additional advertising entry would fail here just as a
    // missing one would.
    EXPECT_EQ(result->parameters, (std::map<std::string, std::string>{{"dob_gender_birth_date", "2001-03-05"},
                                                                        {"dob_gender_gender", "male"}}));
}

// With the user's advertising setting, the adult's result names the identifier and the flag.
TEST_F(AgeQuery, AnAdultsResultCarriesTheAdvertisingIdentifierOfTheSetting)
{
    // XDG_CONFIG_HOME must be set when this runs, since getenv returns null otherwise and a
    // std::string cannot be built from that.
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/zozez";
    std::filesystem::create_directories(folder);
    for (const bool allowed : {true, false})
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // completely written before the query is created. The second pass overwrites the file of
        // the first.
        std::ofstream(folder + "/advertising.json")
            << R"({"advertisingIdentifier":"6D92078A-8246-4BA4-AE5B-76104861E7DC","advertisingTrackingEnabled":)"
            << (allowed ? "true}" : "false}");
        // event() returns the first match; without the clearing, the second pass would look at the
        // first pass's result again.
        events.records.clear();
        bml::AgeGenderQuery query(true, "How old are you?");
        bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
        query.show([](int, const std::string&, const std::string&) {}, [] {});
        pickDate(c, 5, 3, 2001);
        Card(c).maleButton()->SendTap();
        Card(c).doneButton()->SendTap();
        const lang::analytics::Record* result = event(bml::agequery::kResultEvent);
        ASSERT_NE(result, nullptr);
        // With tracking switched off both advertising entries are still there, but the identifier
        // from the file is not the one reported and the flag reads "false".
        EXPECT_EQ(result->parameters,
                  (std::map<std::string, std::string>{
                      {"dob_gender_birth_date", "2001-03-05"},
                      {"dob_gender_gender", "male"},
                      {"adv_id", allowed ? "6D92078A-8246-4BA4-AE5B-76104861E7DC" : "00000000-0000-0000-0000-000000000000"},
                      {"adv_tracking_allowed", allowed ? "true" : "false"}}));
    }
    // The file must not outlive this test, because other results, such as the one in the test
    // before, are expected without the advertising entries.
    std::filesystem::remove(folder + "/advertising.json");
}

// The same answer goes three ways: the caller gets the true age and date, the registry gets no
// date, and the result event carries its entries with empty values.
TEST_F(AgeQuery, AChildsDateOfBirthReachesOnlyTheCallerAndIsNotStored)
{
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    std::vector<std::string> answers;
    query.show([&](int age, const std::string& dob, const std::string& gender)
               { answers.push_back(std::to_string(age) + "|" + dob + "|" + gender); },
               {});
    // A birthday on 1 January has already been reached on every day of the year, so the age is 5
    // whenever the test runs, well below 13.
    pickDate(c, 1, 1, ThisYear() - 5);
    Card(c).doneButton()->SendTap();
    const int age = c.ageFromBirthday(1, 1, ThisYear() - 5);
    char dob[32];
    std::snprintf(dob, sizeof dob, "%04d-01-01", ThisYear() - 5);
    EXPECT_EQ(answers, std::vector<std::string>{std::to_string(age) + "|" + dob + "|"});
    EXPECT_EQ(registryValue(bml::agequery::kDobKey), "(none)");
    const lang::analytics::Record* result = event(bml::agequery::kResultEvent);
    ASSERT_NE(result, nullptr);
    // For a child both entries are present but empty. An adult who chooses no gender is reported
    // differently: there the gender entry is left out.
    EXPECT_EQ(result->parameters,
              (std::map<std::string, std::string>{{"dob_gender_birth_date", ""}, {"dob_gender_gender", ""}}));
}

// The date is valid up to today (at midnight GMT the day begins); tomorrow never is, so the
// pickers cannot enable done with it.
TEST_F(AgeQuery, NoDateAfterTodayIsValid)
{
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    // The dates are broken down in GMT, the zone in which a day begins for the check. Near
    // midnight the local date could be a day off.
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    gmtime_r(&now, &day);
    EXPECT_TRUE(c.validateBirthday(day.tm_mday, day.tm_mon + 1, day.tm_year + 1900)) << "today";
    // The day is added in seconds before the breakdown, so the ends of months and years carry over
    // by themselves: 31 December turns into 1 January of the next year.
    const std::time_t later = now + 24 * 60 * 60;
    gmtime_r(&later, &day);
    EXPECT_FALSE(c.validateBirthday(day.tm_mday, day.tm_mon + 1, day.tm_year + 1900)) << "tomorrow";
    // The same date goes through the pickers as well, to show that the button follows the check
    // and not just that the check refuses.
    pickDate(c, day.tm_mday, day.tm_mon + 1, day.tm_year + 1900);
    EXPECT_FALSE(Card(c).doneButton()->IsEnabled());
}

// Without the gender required an adult may leave it out: done is allowed by the date alone,
// the caller hears an empty gender and the result event names none.
TEST_F(AgeQuery, AnAdultNeedNotChooseAGenderUnlessItIsRequired)
{
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    std::vector<std::string> answers;
    query.show([&](int, const std::string& dob, const std::string& gender) { answers.push_back(dob + "|" + gender); },
               {});
    pickDate(c, 5, 3, 2001);
    // The row is offered to an adult even though an answer is not required; the two conditions are
    // separate.
    EXPECT_FALSE(Card(c).genderView()->IsHidden());
    ASSERT_TRUE(Card(c).doneButton()->IsEnabled());
    Card(c).doneButton()->SendTap();
    EXPECT_EQ(answers, std::vector<std::string>{"2001-03-05|"});
    // An empty text and not "(none)": for an adult the gender key is written even when no gender
    // was chosen.
    EXPECT_EQ(registryValue(bml::agequery::kGenderKey), "");
    const lang::analytics::Record* result = event(bml::agequery::kResultEvent);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->parameters, (std::map<std::string, std::string>{{"dob_gender_birth_date", "2001-03-05"}}));
}

// Requiring the gender once an adult's date is chosen takes done back until a gender is;
// the gender chosen before stays enough when the requirement comes again.
TEST_F(AgeQuery, RequiringTheGenderAfterTheDateWaitsForIt)
{
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    pickDate(c, 5, 3, 2001);
    ASSERT_TRUE(Card(c).doneButton()->IsEnabled());
    // No pick or tap follows this call, so setRequiresGender has to bring the button up to date by
    // itself.
    query.setRequiresGender(true);
    EXPECT_FALSE(Card(c).doneButton()->IsEnabled());
    Card(c).maleButton()->SendTap();
    EXPECT_TRUE(Card(c).doneButton()->IsEnabled());
    // Lifting the requirement does not clear the choice. That is why setting it again below leaves
    // done enabled without a further tap.
    query.setRequiresGender(false);
    EXPECT_TRUE(Card(c).doneButton()->IsEnabled());
    query.setRequiresGender(true);
    EXPECT_TRUE(Card(c).doneButton()->IsEnabled()) << "the male button counts";
}

// A registry that cannot take the answer: the failure is a warning, and the result event and
// the caller's callback follow as usual.
TEST_F(AgeQuery, AnAnswerTheRegistryCannotTakeIsLoggedAndStillReported)
{
    {
        // The accessor lives only in this inner block and is gone before the query does its own
        // writing. As in registryValue, data() is used while an accessor is in scope.
        util::RegistryAccessor accessor;
        // A plain text now sits where the age query keeps its object, so storing the answer under
        // it fails.
        util::RegistryAccessor::data()[bml::agequery::kRegistryObject] = "not an object";
    }
    // Keeps only what the writing function logs, so that other log lines cannot upset the count of
    // one below.
    struct Warnings : lang::log::Listener
    {
        void onLog(const lang::log::Record& record) override
        {
            // The null test has to come first, as a std::string cannot be built from a null
            // pointer.
            if (record.function != nullptr && std::string(record.function) == "writeToRegistry")
                records.push_back(record);
        }
        std::vector<lang::log::Record> records;
    } warnings;
    lang::log::addListener(&warnings);
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    std::vector<std::string> answers;
    query.show([&](int, const std::string& dob, const std::string& gender) { answers.push_back(dob + " " + gender); },
               {});
    pickDate(c, 5, 3, 2001);
    Card(c).femaleButton()->SendTap();
    Card(c).doneButton()->SendTap();
    // Removed ahead of the assertions: a failed ASSERT returns at once, and the listener is a
    // local of this test.
    lang::log::removeListener(&warnings);

    ASSERT_EQ(warnings.records.size(), 1u);
    EXPECT_EQ(warnings.records[0].level, lang::log::LEVEL_WARNING);
    EXPECT_EQ(warnings.records[0].tag, "");
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix. The reason that follows it is left open.
    EXPECT_EQ(warnings.records[0].message.rfind("Failed to write to registry: ", 0), 0u) << warnings.records[0].message;
    EXPECT_EQ(answers, std::vector<std::string>{"2001-03-05 female"});
    const lang::analytics::Record* result = event(bml::agequery::kResultEvent);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->parameters.at("dob_gender_birth_date"), "2001-03-05");
}

// The card's rows from the top: title, date buttons under it side by side, the gender row,
// done, then the two links; the close button in the top right corner.
TEST_F(AgeQuery, TheCardIsLaidOutRowByRow)
{
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    query.show({}, {});
    // The frames are read straight afterwards, so the layout is run directly and not left to a
    // later frame.
    c.view()->LayoutSubviews();
    const Card card(c);
    // The card is the first subview of the controller's view. Its width is the measure for all the
    // horizontal positions below.
    const float width = c.view()->GetSubviews().at(0)->GetFrame().size.width;
    const auto* background = dynamic_cast<const UIKit::ImageView*>(c.view()->GetSubviews().at(0));
    ASSERT_NE(background, nullptr) << "the card is an image view";
    EXPECT_EQ(background->GetImageName(), "quillondata/images/agequery/agequery_background");
    const auto bottom = [](const UIKit::View* v) { return v->GetFrame().origin.y + v->GetFrame().size.height; };
    const UIKit::Rect title = card.title()->GetFrame();
    EXPECT_EQ(title.origin.y, 114.0F);
    EXPECT_EQ(title.size.height, 34.0F);
    EXPECT_EQ(title.size.width, width);

    const UIKit::Rect day = card.dayButton()->GetFrame();
    const UIKit::Rect month = card.monthButton()->GetFrame();
    const UIKit::Rect year = card.yearButton()->GetFrame();
    // 148 is the title's top plus its height, 114 + 34, so the date buttons follow the title
    // without a gap.
    for (const UIKit::Rect& button : {day, month, year})
        EXPECT_EQ(button.origin.y, 148.0F);
    // The three buttons and the two gaps of 6 between them are centred as one group and cut to
    // whole points. On a card 300 wide, buttons of 60, 80 and 60 make 212 with the gaps; the day
    // then starts at 44, the month at 110 and the year at 196.
    EXPECT_EQ(day.origin.x,
              std::trunc((width - std::trunc(day.size.width + month.size.width + year.size.width + 12.0F)) * 0.5F));
    EXPECT_EQ(month.origin.x, std::trunc(day.origin.x + day.size.width + 6.0F));
    EXPECT_EQ(year.origin.x, std::trunc(month.origin.x + month.size.width + 6.0F));

    const UIKit::Rect gender = card.genderView()->GetFrame();
    // The bottom edge is cut to a whole point before the gap is added, so a fractional button
    // height does not pass on to the rows below.
    EXPECT_EQ(gender.origin.y, std::trunc(bottom(card.yearButton())) + 8.0F);
    EXPECT_EQ(gender.size.height, 22.0F);
    const UIKit::Rect done = card.doneButton()->GetFrame();
    EXPECT_EQ(done.origin.y, std::trunc(bottom(card.genderView())) + 10.0F);
    // One point of tolerance leaves room for the centred position being cut to a whole point.
    EXPECT_NEAR(done.origin.x, (width - done.size.width) * 0.5F, 1.0F);
    // The links are found by their position among the card's subviews, 6 and 7, so a subview
    // inserted before them changes these numbers.
    const UIKit::View* terms = c.view()->GetSubviews().at(0)->GetSubviews().at(6);
    const UIKit::View* privacy = c.view()->GetSubviews().at(0)->GetSubviews().at(7);
    EXPECT_EQ(terms->GetFrame().origin.y, std::trunc(bottom(card.doneButton())) + 10.0F);
    EXPECT_EQ(privacy->GetFrame().origin.y, std::trunc(bottom(terms)) + 6.0F);
    // The button is 30 points square and 6 from the top and right edges, which puts its left edge
    // at width - 30 - 6.
    EXPECT_EQ(card.closeButton()->GetFrame(), UIKit::MakeRect(width - 36.0F, 6.0F, 30.0F, 30.0F));
}

// The pickers name their rows (row 0 blank) and a chosen row names its button; row 0 gives the
// button its placeholder back.
TEST_F(AgeQuery, PickerRowsNameTheDayMonthAndYear)
{
    bml::AgeGenderQuery query;
    const Card card(*AgeGenderQueryFields::Screen(query));
    // The names are compared with this list and not with fixed words. It counts from 0 while the
    // picker's rows count from 1, so row 3 is months[2].
    const std::vector<std::string> months = SUtils::monthArray();
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(card.dayPicker()->GetTitle(0), "");
    EXPECT_EQ(card.dayPicker()->GetTitle(31), "31");
    EXPECT_EQ(card.monthPicker()->GetTitle(0), "");
    EXPECT_EQ(card.monthPicker()->GetTitle(1), months[0]);
    EXPECT_EQ(card.monthPicker()->GetTitle(12), months[11]);
    EXPECT_EQ(card.yearPicker()->GetTitle(0), "");

    card.dayPicker()->Pick(7);
    card.monthPicker()->Pick(3);
    card.yearPicker()->Pick(2);
    EXPECT_EQ(card.dayButton()->GetTitle(UIKit::kControlStateNormal), "7");
    EXPECT_EQ(card.monthButton()->GetTitle(UIKit::kControlStateNormal), months[2]);
    // Row 1 is the current year, so row 2 is the year before it.
    EXPECT_EQ(card.yearButton()->GetTitle(UIKit::kControlStateNormal), std::to_string(ThisYear() - 1));
    card.dayPicker()->Pick(0);
    card.monthPicker()->Pick(0);
    EXPECT_EQ(card.dayButton()->GetTitle(UIKit::kControlStateNormal), "Day");
    EXPECT_EQ(card.monthButton()->GetTitle(UIKit::kControlStateNormal), "Month");
}

// The gender row: its title and the two buttons side by side, 10 points apart, centred in the
// row together and each on the row's height.
TEST_F(AgeQuery, TheGenderRowCentresItsPartsSideBySide)
{
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    query.show({}, {});
    // An adult's date, because the gender row is hidden without one. The layout runs after the
    // pick, so that the row is measured in the state in which it is shown.
    pickDate(c, 5, 3, 2001);
    c.view()->LayoutSubviews();
    bml::SGenderView& row = *Card(c).genderView();
    const UIKit::Rect frame = row.GetFrame();
    const std::vector<UIKit::View*> parts = row.GetSubviews();
    ASSERT_EQ(parts.size(), 3u);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const UIKit::Rect part = parts[i]->GetFrame();
        EXPECT_GT(part.size.width, 0.0F) << i;
        // A part lower than the row has its centre on the row's centre. A part as high as the row
        // or higher starts at the top edge, so that it does not begin above it.
        if (part.size.height < frame.size.height)
            EXPECT_FLOAT_EQ(part.origin.y + part.size.height * 0.5F, frame.size.height * 0.5F) << i;
        else
            EXPECT_EQ(part.origin.y, 0.0F) << i;
        // The first part has no neighbour on its left; its position is covered by the margins
        // after the loop.
        if (i > 0)
        {
            const UIKit::Rect before = parts[i - 1]->GetFrame();
            EXPECT_FLOAT_EQ(part.origin.x - (before.origin.x + before.size.width), 10.0F) << i;
        }
    }
    // The room left of the first part and right of the last agree to within a point, so the group
    // as a whole is centred. A positive left margin shows that it does not fill the row.
    const float left = parts.front()->GetFrame().origin.x;
    const float right = frame.size.width - (parts.back()->GetFrame().origin.x + parts.back()->GetFrame().size.width);
    EXPECT_GT(left, 0.0F);
    EXPECT_NEAR(left, right, 1.0F);
}

// A date button opens its picker, as wide as the button and centred on it, and closes the
// others; a second tap closes it. While a picker is open the rest of the card takes no
// touches, and only then is a tap on the card the card's: it closes every picker.
TEST_F(AgeQuery, PickersOpenOverTheirButtonsAndATapOnTheCardClosesThem)
{
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    EXPECT_EQ(Card(c).title()->GetText(), "Please enter your date of birth") << "no title text keeps the default";
    query.show({}, {});
    c.view()->LayoutSubviews();
    const Card card(c);
    UIKit::View& background = *c.view()->GetSubviews().at(0);
    ASSERT_EQ(background.GetGestureRecognizers().size(), 1u);
    // The recognizer is offered touches directly. Offer's result tells whether the card took the
    // tap or left it alone.
    UIKit::GestureRecognizer& tap = *background.GetGestureRecognizers()[0];
    // Writes the day, month and year pickers as three characters, "o" for open and "-" for hidden.
    // "-o-" is the month alone, so one comparison covers the opened picker and the closed ones
    // together.
    const auto pickersShown = [&]
    {
        std::string shown;
        for (UIKit::PickerView* picker : {card.dayPicker(), card.monthPicker(), card.yearPicker()})
            shown += picker->IsHidden() ? "-" : "o";
        return shown;
    };
    // The gender row, done and the terms link are sampled for the rest of the card; the answer is
    // true only if all three take touches.
    const auto cardTakesTouches = [&]
    {
        return card.genderView()->IsUserInteractionEnabled() && card.doneButton()->IsUserInteractionEnabled() &&
               card.termsLink()->IsUserInteractionEnabled();
    };
    EXPECT_FALSE(tap.Offer(&background, UIKit::Point{5, 5})) << "no picker open";

    card.monthButton()->SendTap();
    EXPECT_EQ(pickersShown(), "-o-");
    const UIKit::Rect button = card.monthButton()->GetFrame();
    const UIKit::Rect picker = card.monthPicker()->GetFrame();
    EXPECT_EQ(picker.size.width, button.size.width);
    // The centres are compared and not the origins, because a picker and its button may differ in
    // height.
    EXPECT_FLOAT_EQ(picker.origin.x + picker.size.width * 0.5F, button.origin.x + button.size.width * 0.5F);
    EXPECT_FLOAT_EQ(picker.origin.y + picker.size.height * 0.5F, button.origin.y + button.size.height * 0.5F);
    EXPECT_FALSE(cardTakesTouches());
    // Tapped while the month's picker is still open: the date buttons go on working when the rest
    // of the card does not, and one tap moves from picker to picker.
    card.dayButton()->SendTap();
    EXPECT_EQ(pickersShown(), "o--");
    card.dayButton()->SendTap();
    EXPECT_EQ(pickersShown(), "---");
    EXPECT_TRUE(cardTakesTouches());

    card.yearButton()->SendTap();
    EXPECT_EQ(pickersShown(), "--o");
    // Offered at the same point as before, the tap is taken this time, and the pickers are already
    // closed when Offer returns.
    EXPECT_TRUE(tap.Offer(&background, UIKit::Point{5, 5}));
    EXPECT_EQ(pickersShown(), "---");
    EXPECT_TRUE(cardTakesTouches());

    // No date after today is a birthday.
    EXPECT_TRUE(c.validateBirthday(31, 12, ThisYear() - 1));
    EXPECT_FALSE(c.validateBirthday(1, 1, ThisYear() + 1));
}

// The facade's colours reach the card with each channel over 255: the text colour on the
// title, the gender row and both links; the button colour on the date buttons and on done,
// at half alpha while done is disabled; the highlight colour on a link while it is touched.
TEST_F(AgeQuery, ColoursReachTheirControlsAsFractionsOf255)
{
    bml::AgeGenderQuery query;
    const Card card(*AgeGenderQueryFields::Screen(query));
    query.setTextColor(bml::AgeGenderQuery::Color(51, 102, 255, 204));
    // The expected fractions are 51/255 = 0.2, 102/255 = 0.4, 255/255 = 1 and 204/255 = 0.8.
    const UIKit::Color text{51 / 255.0F, 102 / 255.0F, 1.0F, 204 / 255.0F};
    // The row's title is its first subview. The cast gives null for any other type, and the
    // assertion then stops the test before the pointer is used.
    auto* genderTitle = dynamic_cast<UIKit::Label*>(card.genderView()->GetSubviews().at(0));
    ASSERT_NE(genderTitle, nullptr);
    // The casts bring the pointers to one type, since a braced list of different pointer types
    // cannot be looped over.
    for (const UIKit::Label* label : {static_cast<UIKit::Label*>(card.title()), genderTitle,
                                      static_cast<UIKit::Label*>(card.termsLink()),
                                      static_cast<UIKit::Label*>(card.privacyLink())})
        EXPECT_EQ(label->GetTextColor(), text) << label->GetText();
    for (const UIKit::Button* button : {card.maleButton(), card.femaleButton()})
        EXPECT_EQ(button->GetTitleColor(UIKit::kControlStateNormal), text);

    // The fourth argument is left out and means opaque: the expected colour below has an alpha of
    // 1.
    query.setButtonTextColor(bml::AgeGenderQuery::Color(10, 20, 30));
    const UIKit::Color buttons{10 / 255.0F, 20 / 255.0F, 30 / 255.0F, 1.0F};
    EXPECT_EQ(card.doneButton()->GetTitleColor(UIKit::kControlStateNormal), buttons);
    EXPECT_EQ(card.doneButton()->GetTitleColor(UIKit::kControlStateDisabled), buttons.WithAlpha(0.5F));
    for (const UIKit::Button* button : {card.dayButton(), card.monthButton(), card.yearButton()})
        EXPECT_EQ(button->GetTitleColor(UIKit::kControlStateNormal), buttons) << button->GetTitle(0);

    query.setHighlightColor(bml::AgeGenderQuery::Color(0, 255, 0));
    for (bml::SLinkLabel* link : {card.termsLink(), card.privacyLink()})
    {
        // Follows one touch on the link: highlighted from its beginning, and after the cancel back
        // to the text colour set above, not to some default.
        link->TapBegan(UIKit::Point{1, 1});
        EXPECT_EQ(link->GetTextColor(), (UIKit::Color{0, 1, 0, 1})) << link->GetText();
        link->TapCancelled();
        EXPECT_EQ(link->GetTextColor(), text) << link->GetText();
    }
}

TEST_F(AgeQuery, ClosingCancelsAndOnlyTheLatestShowIsAnswered)
{
    bml::AgeGenderQuery query;
    std::vector<std::string> heard;
    query.show({}, [&] { heard.push_back("first"); });
    // The second show comes before the first was answered and takes over its callbacks, so "first"
    // is never heard.
    query.show({}, [&] { heard.push_back("second"); });
    // With no responder the presenter closes the screen as a user would.
    EXPECT_EQ(UIKit::ScreenPresenter::Default().RunPending(), 1u);
    EXPECT_EQ(heard, std::vector<std::string>{"second"});
    EXPECT_NE(event(bml::agequery::kCancelEvent), nullptr);
    EXPECT_FALSE(AgeGenderQueryFields::OnScreen(*AgeGenderQueryFields::Screen(query)));

    // Built with false, the query cannot be cancelled, so its close button is hidden and the
    // presenter's attempt to close it has no effect.
    bml::AgeGenderQuery gate(false);
    EXPECT_TRUE(Card(*AgeGenderQueryFields::Screen(gate)).closeButton()->IsHidden());
    gate.show({}, [&] { heard.push_back("gate"); });
    UIKit::ScreenPresenter::Default().RunPending();
    // The count is still 1 from "second" above; "gate" was not added.
    EXPECT_EQ(heard.size(), 1u) << "a gate that cannot be cancelled stays up";
    EXPECT_TRUE(AgeGenderQueryFields::OnScreen(*AgeGenderQueryFields::Screen(gate)));
}

// The binding layer overrides the two invokeCallback hooks; each of their other names reaches
// the override with its values.
TEST_F(AgeQuery, EveryNameOfTheTwoHooksReachesTheOverride)
{
    // Writes down which of the two overloads was reached, with which values, and whether a handle
    // came with it. The handle itself is never called.
    struct Hooked : bml::AgeGenderQuery
    {
        std::vector<std::string> heard;
        void invokeCallback(std::function<void()>* handle) override
        {
            heard.push_back(handle == nullptr ? "cancelled" : "cancelled with handle");
        }
        void invokeCallback(std::function<void(int, const std::string&, const std::string&)>*, int age,
                            const std::string& dateOfBirth, const std::string& gender) override
        {
            heard.push_back(std::to_string(age) + " " + dateOfBirth + " " + gender);
        }
    };
    Hooked query;
    // Left empty on purpose of the check: only its address is passed on. Calling an empty
    // std::function would throw.
    std::function<void()> cancelled;
    query.callCancelledCallback(nullptr);
    query.invokeVoid(&cancelled);
    query.callCompletedCallback(nullptr, 25, "2001-03-05", "female");
    query.invokeIntStringString(nullptr, 12, "2014-11-30", "");
    // The last entry ends in a blank, the separator in front of an empty gender.
    EXPECT_EQ(query.heard, (std::vector<std::string>{"cancelled", "cancelled with handle", "25 2001-03-05 female",
                                                     "12 2014-11-30 "}));
}

// The first screen of the process fixes the metrics: on a tablet each is 1.5 times the
// phone's, in whole points; a later screen scales nothing again. Each case needs a process
// of its own.
TEST(AgeQueryMetrics, TheFirstScreenFixesThemAndATabletScalesThemByOneAndAHalf)
{
    // In this style the child process starts the test program anew for the one test, so the
    // metrics are not yet fixed in any case. A plain fork would inherit whatever the parent had
    // already set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Creates two screens and returns the metrics as they stand after both. The idiom is set ahead
    // of each constructor, because creating the first screen is what fixes the numbers.
    const auto metricsAfter = [](int firstIdiom, int secondIdiom)
    {
        UIKit::ScreenPresenter::Default().Reset();
        UIKit::ScreenPresenter::Default().traits.idiom = firstIdiom;
        bml::SAgeQueryController first;
        UIKit::ScreenPresenter::Default().traits.idiom = secondIdiom;
        bml::SAgeQueryController second;
        const bml::AgeQueryMetrics& m = bml::ageQueryMetrics();
        // The order here has to match the two lists below, as the vectors are compared position by
        // position.
        return std::vector<int>{m.titleInset,   m.contentInset, m.textSize,      m.genderTitleHeight,
                                m.genderSpacing, m.dateTitleInset, m.doneSize,   m.closeSide,
                                m.titleTop,      m.titleHeight,  m.dateGap,       m.dateToGender,
                                m.genderToDone,  m.doneToTerms,  m.termsToPrivacy, m.closeInset};
    };
    // Each number is one and a half times the phone's in the same place, for example 33 for 22 and
    // 171 for 114. The phone's numbers are all even, so nothing needs rounding.
    const std::vector<int> tablet{12, 15, 18, 33, 15, 30, 27, 45, 171, 51, 9, 12, 15, 15, 9, 9};
    const std::vector<int> phone{8, 10, 12, 22, 10, 20, 18, 30, 114, 34, 6, 8, 10, 10, 6, 6};
    // The child compares and hands the outcome back as its exit code, 0 for equal; _exit leaves at
    // once without running static destructors. Here a tablet comes first and a phone second, so
    // the tablet's numbers must stand. The next case is the reverse.
    EXPECT_EXIT(_exit(metricsAfter(1, 0) == tablet ? 0 : 1), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(_exit(metricsAfter(0, 1) == phone ? 0 : 1), testing::ExitedWithCode(0), "");
    // Two tablet screens in a row must scale only once. Scaling again would turn 22 into 33 and
    // then into 49.
    EXPECT_EXIT(_exit(metricsAfter(1, 1) == tablet ? 0 : 1), testing::ExitedWithCode(0), "");
}

// With a running application the overlay fades in over 0.3 seconds, and on leaving fades out
// before it goes from the screen.
class AgeQueryOnScreen : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        // The application is set up before the presenter is touched, and TearDown goes the other
        // way round, so the presenter is reset while the application still runs.
        HeadlessAppTest::SetUp();
        UIKit::ScreenPresenter::Default().Reset();
        // The screen waits for the test's taps.
        UIKit::ScreenPresenter::Default().SetResponder([](const UIKit::PresentedScreen&) {});
    }
    void TearDown() override
    {
        UIKit::ScreenPresenter::Default().Reset();
        HeadlessAppTest::TearDown();
    }
    // Moves the host's clock on and then pumps, so that a running fade has taken up the new time
    // before the test reads from it.
    void Advance(double seconds)
    {
        m_Host->AdvanceTime(seconds);
        Pump(2);
    }
};

TEST_F(AgeQueryOnScreen, TheOverlayFadesInAndOutAgain)
{
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    int cancelled = 0;
    query.show({}, [&] { ++cancelled; });
    // The overlay is the direct parent of the controller's view. The same reference is read again
    // after the later shows, so the overlay has to be kept and not rebuilt.
    const UIKit::View& overlay = *c.view()->GetSuperview();
    EXPECT_EQ(overlay.GetAlpha(), 0.0F);
    // Half of the 0.3 seconds. The alpha only has to lie between the ends, which leaves the curve
    // of the fade open; the 0.2 added below makes 0.35 and passes the end.
    Advance(0.15);
    EXPECT_GT(overlay.GetAlpha(), 0.0F);
    EXPECT_LT(overlay.GetAlpha(), 1.0F);
    Advance(0.2);
    EXPECT_EQ(overlay.GetAlpha(), 1.0F);

    Card(c).closeButton()->SendTap();
    EXPECT_EQ(cancelled, 1) << "the caller hears of it once the fade has begun";
    // The callback has already run while the view is still in place; with an application running,
    // leaving the screen is finished only by the fade.
    EXPECT_TRUE(AgeGenderQueryFields::OnScreen(c));
    Advance(0.15);
    EXPECT_LT(overlay.GetAlpha(), 1.0F);
    EXPECT_TRUE(AgeGenderQueryFields::OnScreen(c));
    Advance(0.2);
    EXPECT_FALSE(AgeGenderQueryFields::OnScreen(c)) << "gone at the end of the fade";

    // Shown again during a fade out, the overlay stays and fades back in.
    query.show({}, {});
    Card(c).closeButton()->SendTap();
    // A third of the fade out, so the overlay is still on the screen when it is shown again.
    Advance(0.1);
    query.show({}, {});
    // Long enough for the rest of the old fade out and the whole new fade in. If the end of the
    // old one still removed the overlay, it would have happened by now.
    Advance(0.5);
    EXPECT_TRUE(AgeGenderQueryFields::OnScreen(c));
    EXPECT_EQ(overlay.GetAlpha(), 1.0F);
}


// The overlay goes onto the view of the key window's root controller, or of the first
// window's when the key window is an alert's; without a window, onto the presenter's own root.
TEST_F(AgeQueryOnScreen, TheOverlayJoinsTheKeyWindowsRootControllerUnlessAnAlertHoldsTheKey)
{
    for (const float keyLevel : {UIKit::kWindowLevelNormal, UIKit::kWindowLevelAlert})
    {
        SCOPED_TRACE(keyLevel);
        // Created before the other window, so this one is the first. Both are locals of the pass
        // and are gone after the loop, which the last case needs, as it expects no window at all.
        ShownScreen game;
        KeyWindowOver other(keyLevel);
        bml::AgeGenderQuery query;
        bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
        query.show({}, {});
        const UIKit::View* overlay = c.view()->GetSuperview();
        ASSERT_NE(overlay, nullptr);
        // At the normal level the key window's own root view is the parent. At the alert level the
        // key window is passed over and the first window's root view is taken.
        EXPECT_EQ(overlay->GetSuperview(), keyLevel == UIKit::kWindowLevelNormal ? &other.rootView : &game.rootView);
    }
    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    query.show({}, {});
    EXPECT_EQ(c.view()->GetSuperview()->GetSuperview(), &UIKit::ScreenPresenter::Default().RootView());
}

// The screen asks the target root controller how to rotate and wants the status bar hidden;
// presented over that controller (opaque) it has the bar hidden until it is dismissed, where
// an overlay leaves the bar to the controller underneath.
TEST_F(AgeQueryOnScreen, PresentedOverTheRootControllerItHidesTheStatusBarUntilDismissed)
{
    // A root with answers of its own, landscape left and no rotation, so that the screen's answers
    // below can be recognised as coming from it.
    struct LandscapeRoot : UIKit::ViewController
    {
        uint32_t SupportedInterfaceOrientations() const override
        {
            return UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft);
        }
        bool ShouldAutorotate() const override { return false; }
    };
    UIKit::Window window;
    UIKit::View rootView{window.GetBounds()};
    LandscapeRoot root;
    root.SetView(&rootView);
    window.SetRootViewController(&root);
    window.MakeKeyAndVisible();
    UIKit::Application& app = *UIKit::Application::Shared();
    // The bar starts out visible, so that both leaving it alone and hiding it can be told apart.
    app.SetStatusBarHidden(false);

    bml::AgeGenderQuery query;
    bml::SAgeQueryController& c = *AgeGenderQueryFields::Screen(query);
    EXPECT_TRUE(c.PrefersStatusBarHidden());
    EXPECT_EQ(c.SupportedInterfaceOrientations(), UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft));
    EXPECT_FALSE(c.ShouldAutorotate());

    int cancelled = 0;
    query.show({}, [&] { ++cancelled; });
    EXPECT_FALSE(app.IsStatusBarHidden()) << "an overlay presents no controller";
    EXPECT_EQ(root.GetPresentedViewController(), nullptr);
    Card(c).closeButton()->SendTap();
    // Outlasts the fade out of 0.3 seconds, so the overlay is gone before the same controller is
    // presented in the other way.
    Advance(0.5);

    c.present(true);
    EXPECT_EQ(root.GetPresentedViewController(), &c);
    // Presented this way, the view sits directly on the root's view and fills it, with no overlay
    // in between.
    EXPECT_EQ(c.view()->GetSuperview(), &rootView);
    EXPECT_EQ(c.view()->GetFrame(), rootView.GetBounds());
    EXPECT_TRUE(app.IsStatusBarHidden());
    ASSERT_NE(UIKit::ScreenPresenter::Default().GetCurrent(), nullptr);
    EXPECT_EQ(UIKit::ScreenPresenter::Default().GetCurrent()->view, c.view());
    Card(c).closeButton()->SendTap();
    // One cancellation from the overlay and one from the presentation: present takes no callbacks
    // and still answers those of the last show.
    EXPECT_EQ(cancelled, 2);
    // No time is advanced after the tap, so a presented screen has to be gone at once, without a
    // fade out.
    EXPECT_EQ(root.GetPresentedViewController(), nullptr);
    EXPECT_EQ(c.view()->GetSuperview(), nullptr);
    EXPECT_FALSE(app.IsStatusBarHidden()) << "the root controller's answer again";

    // Shown as an overlay again, the card is back in it.
    query.show({}, {});
    EXPECT_TRUE(AgeGenderQueryFields::OnScreen(c));
    // The overlay is between the two views again: the card's parent is the overlay, and the
    // overlay's parent is the root's view.
    EXPECT_EQ(c.view()->GetSuperview()->GetSuperview(), &rootView);
    EXPECT_EQ(c.view()->GetSuperview()->GetBackgroundColor(), (UIKit::Color{0, 0, 0, 0.5F})) << "dimmed";
}

} // namespace
