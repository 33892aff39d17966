// The VAST reader: inline and wrapper documents, media files of supported types, tracking
// inside linear creatives only, CDATA texts, trimming and damaged or refused documents.

#include "source/talmor/ads/VastParser.h"
#include "tests/Basalt/source/LogRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Result = bml::ads::VastParser::Result;

// Collects the texts recorded under one name. The comparisons below rely on entries of the same
// name keeping document order; a name that was not recorded gives an empty list.
std::vector<std::string> Values(const Result& result, const std::string& name)
{
    std::vector<std::string> values;
    auto [first, last] = result.equal_range(name);
    for (auto it = first; it != last; ++it)
        values.push_back(it->second);
    return values;
}

// Mixes entries to keep with ones to drop: a blank Impression, a tag URI outside a wrapper, a
// Tracking without an event, a 3gpp file and a companion. The text starts right after the opening
// parenthesis because an XML declaration must be the very first thing in a document.
const char* const kInline = R"(<?xml version="1.0" encoding="UTF-8"?>
<VAST version="2.0">
 <Ad id="1"><InLine>
  <Impression><![CDATA[ https://t.example/imp?a=1&b=2 ]]></Impression>
  <Impression>   </Impression>
  <Error><![CDATA[https://t.example/err]]></Error>
  <VASTAdTagURI>https://ignored.example/</VASTAdTagURI>
  <Creatives>
   <Creative><Linear>
    <TrackingEvents>
     <Tracking event="start"><![CDATA[https://t.example/start]]></Tracking>
     <Tracking event="complete">https://t.example/complete</Tracking>
     <Tracking>https://t.example/noevent</Tracking>
    </TrackingEvents>
    <VideoClicks>
     <ClickThrough><![CDATA[https://shop.example/]]></ClickThrough>
     <ClickTracking>https://t.example/click</ClickTracking>
    </VideoClicks>
    <MediaFiles>
     <MediaFile delivery="progressive" type="video/mp4" width="640"><![CDATA[https://cdn.example/a.mp4]]></MediaFile>
     <MediaFile delivery="progressive" type="video/3gpp"><![CDATA[https://cdn.example/a.3gp]]></MediaFile>
     <MediaFile type="video/quicktime">
       https://cdn.example/b.mov
     </MediaFile>
    </MediaFiles>
   </Linear></Creative>
   <Creative><CompanionAds><Companion>
     <TrackingEvents><Tracking event="creativeView">https://t.example/companion</Tracking></TrackingEvents>
     <ClickThrough>https://companion.example/</ClickThrough>
   </Companion></CompanionAds></Creative>
  </Creatives>
 </InLine></Ad>
</VAST>)";

TEST(VastParserTest, InlineDocumentKeepsWhatTheVideoViewUses)
{
    const Result result = bml::ads::VastParser(kInline).parse();
    // The '&' inside CDATA comes through as it stands and the spaces around the address are
    // trimmed. The second, blank Impression adds no entry.
    EXPECT_EQ(Values(result, "Impression"), std::vector<std::string>({"https://t.example/imp?a=1&b=2"}));
    EXPECT_EQ(Values(result, "Error"), std::vector<std::string>({"https://t.example/err"}));
    // The tag URI stands inside InLine here, where it is not recorded; the wrapper test shows the
    // place where it is.
    EXPECT_TRUE(Values(result, "VASTAdTagURI").empty());
    EXPECT_EQ(Values(result, "start"), std::vector<std::string>({"https://t.example/start"}));
    EXPECT_EQ(Values(result, "complete"), std::vector<std::string>({"https://t.example/complete"}));
    EXPECT_TRUE(Values(result, "creativeView").empty());
    // The companion has a ClickThrough as well, but it lies outside Linear, so only the video's
    // own link is found.
    EXPECT_EQ(Values(result, "ClickThrough"), std::vector<std::string>({"https://shop.example/"}));
    EXPECT_EQ(Values(result, "ClickTracking"), std::vector<std::string>({"https://t.example/click"}));
    // The 3gpp file is dropped together with its type and delivery, so no entry of it is left to
    // upset the lists below.
    EXPECT_EQ(Values(result, "MediaFile"),
              std::vector<std::string>({"https://cdn.example/a.mp4", "https://cdn.example/b.mov"}));
    EXPECT_EQ(Values(result, "type"), std::vector<std::string>({"video/mp4", "video/quicktime"}));
    // MediaFile, type and delivery are read side by side: entry 1 is b.mov, video/quicktime and no
    // delivery. A missing attribute is therefore recorded as an empty text; leaving it out would
    // shift the entries after it.
    EXPECT_EQ(Values(result, "delivery"), std::vector<std::string>({"progressive", ""}));
    // One Impression, one Error, two tracking events, two click entries and three entries for each
    // of two media files make 2 + 2 + 2 + 6 = 12. The total also catches entries under names not
    // asked for above.
    EXPECT_EQ(result.size(), 12u);
}

// Inside a Wrapper the tag URI and the linear tracking are kept, while the media file is left out
// although its type is a supported one.
TEST(VastParserTest, WrapperGivesItsTagUriAndNoMediaFiles)
{
    const Result result = bml::ads::VastParser(R"(<VAST><Ad><Wrapper>
        <VASTAdTagURI><![CDATA[https://next.example/vast.xml]]></VASTAdTagURI>
        <Impression>https://t.example/wrapped</Impression>
        <Creatives><Creative><Linear>
          <TrackingEvents><Tracking event="firstQuartile">https://t.example/q1</Tracking></TrackingEvents>
          <MediaFiles><MediaFile type="video/mp4" delivery="progressive">https://cdn.example/x.mp4</MediaFile></MediaFiles>
        </Linear></Creative></Creatives>
      </Wrapper></Ad></VAST>)")
                             .parse();
    EXPECT_EQ(Values(result, "VASTAdTagURI"), std::vector<std::string>({"https://next.example/vast.xml"}));
    EXPECT_EQ(Values(result, "firstQuartile"), std::vector<std::string>({"https://t.example/q1"}));
    EXPECT_TRUE(Values(result, "MediaFile").empty());
    // The attributes must go with the file; a type left alone would have no MediaFile entry to
    // pair with.
    EXPECT_TRUE(Values(result, "type").empty());
}

// A tracking event under one of the reader's own names would pass for a media file, a
// wrapper's next address or a link: it is dropped, and the entries stay as the document's
// elements gave them.
TEST(VastParserTest, ATrackingEventNamedLikeARecordedElementIsDropped)
{
    // Event names become keys in the same result as element names, which is how they could
    // collide. The forged events stand before the real MediaFile, so a kept one would come first
    // under its name and be taken for the first file.
    const Result result = bml::ads::VastParser(R"(<VAST version="2.0"><Ad><InLine><Creatives><Creative><Linear>
        <TrackingEvents>
          <Tracking event="MediaFile">https://t/forged.mp4</Tracking>
          <Tracking event="VASTAdTagURI">https://t/next.xml</Tracking>
          <Tracking event="type">video/mp4</Tracking>
          <Tracking event="ClickThrough">https://t/elsewhere</Tracking>
          <Tracking event="start">https://t/start</Tracking>
        </TrackingEvents>
        <MediaFiles><MediaFile type="video/mp4" delivery="progressive">https://m/real.mp4</MediaFile></MediaFiles>
      </Linear></Creative></Creatives></InLine></Ad></VAST>)")
                             .parse();
    EXPECT_EQ(Values(result, "MediaFile"), std::vector<std::string>({"https://m/real.mp4"}));
    EXPECT_EQ(Values(result, "type"), std::vector<std::string>({"video/mp4"}));
    EXPECT_TRUE(Values(result, "VASTAdTagURI").empty());
    EXPECT_TRUE(Values(result, "ClickThrough").empty());
    EXPECT_EQ(Values(result, "start"), std::vector<std::string>({"https://t/start"}));
    // MediaFile, type, delivery and start: the real file gives three entries and the one allowed
    // event gives the fourth.
    EXPECT_EQ(result.size(), 4u);
}

// White space is Unicode's: no-break and wide spaces and line separators go too, other
// characters stay, and a text of nothing else adds no entry.
TEST(VastParserTest, TextsAreTrimmedOfUnicodeWhiteSpace)
{
    // The bytes are UTF-8: C2 A0 is the no-break space, E2 80 A8 the line separator, E3 80 80 the
    // ideographic space, C2 85 the next-line control and E2 80 89 the thin space. The second
    // Impression consists of such characters alone.
    const Result result =
        bml::ads::VastParser("<VAST><Ad><InLine>"
                             "<Impression>\xC2\xA0 https://t.example/i\xE2\x80\xA8\xE3\x80\x80</Impression>"
                             "<Impression>\xE3\x80\x80\xC2\x85\xE2\x80\x89</Impression>"
                             "<Error>https://t.example/caf\xC3\xA9</Error>"
                             "</InLine></Ad></VAST>")
            .parse();
    EXPECT_EQ(Values(result, "Impression"), std::vector<std::string>({"https://t.example/i"}));
    // The last letter takes two bytes, C3 A9, and both must survive, so trimming has to go by
    // whole characters and not by single bytes.
    EXPECT_EQ(Values(result, "Error"), std::vector<std::string>({"https://t.example/caf\xC3\xA9"}));
}

// The element names are ones the reader records elsewhere; what rules them out is that no Linear
// encloses them.
TEST(VastParserTest, CreativeWithoutLinearRecordsNoLinearElements)
{
    const Result result = bml::ads::VastParser(R"(<VAST><Ad><InLine><Creatives>
        <Creative><NonLinearAds><TrackingEvents><Tracking event="start">https://t.example/nl</Tracking></TrackingEvents>
          <ClickTracking>https://t.example/c</ClickTracking></NonLinearAds></Creative>
      </Creatives></InLine></Ad></VAST>)")
                             .parse();
    EXPECT_TRUE(result.empty());
}

TEST(VastParserTest, DamagedDocumentKeepsWhatCameBefore)
{
    // Must exist before the parse to catch the message written during it.
    LogRecords log;
    // The closing tag does not match the open Error, so parsing stops there. The Impression was
    // already closed and stays; the Error never closed, so its "x" is not recorded.
    const Result result =
        bml::ads::VastParser("<VAST><Ad><InLine><Impression>https://t.example/i</Impression><Error>x</Oops>").parse();
    EXPECT_EQ(Values(result, "Impression"), std::vector<std::string>({"https://t.example/i"}));
    EXPECT_TRUE(Values(result, "Error").empty());
    // The result alone looks like that of a short but whole document; the log record is what tells
    // of the damage.
    EXPECT_TRUE(log.contains("Parse error: "));
}

TEST(VastParserTest, EntityDeclarationsAreRefused)
{
    // Here b stands for eight times a, 80 letters from a short reference, and each further level
    // of nesting would multiply that again. The document is refused for declaring entities, so
    // nothing is recorded, not even an Impression with unexpanded text.
    const Result result = bml::ads::VastParser(R"(<?xml version="1.0"?>
<!DOCTYPE VAST [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>
<VAST><Ad><InLine><Impression>&b;</Impression></InLine></Ad></VAST>)")
                             .parse();
    EXPECT_TRUE(result.empty());
}

} // namespace
