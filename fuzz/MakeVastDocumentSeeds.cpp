// Writes the seed corpus of the VAST fuzz target: inline and wrapper documents with CDATA
// texts, a refused entity declaration, a damaged document and the crashes fuzzing found.
// Usage: make_vast_document_seeds <output folder>

#include "fuzz/SeedFolder.h"

#include <string>

using SeedFolder::Save;

int main(int argc, char** argv)
{
    const std::string folder = SeedFolder::FromArguments(argc, argv, "make_vast_document_seeds");
    if (folder.empty())
        return 2;
    Save(folder, "inline",
         "<VAST version=\"2.0\"><Ad><InLine><Impression><![CDATA[https://t/i]]></Impression><Creatives><Creative>"
         "<Linear><TrackingEvents><Tracking event=\"start\">https://t/s</Tracking></TrackingEvents><VideoClicks>"
         "<ClickThrough>https://c</ClickThrough></VideoClicks><MediaFiles><MediaFile type=\"video/mp4\" "
         "delivery=\"progressive\"><![CDATA[https://m/a.mp4]]></MediaFile></MediaFiles></Linear></Creative>"
         "</Creatives></InLine></Ad></VAST>");
    Save(folder, "wrapper",
         "<VAST><Ad><Wrapper><VASTAdTagURI><![CDATA[https://next/v.xml]]></VASTAdTagURI><Error>https://e</Error>"
         "</Wrapper></Ad></VAST>");
    Save(folder, "entities", "<!DOCTYPE VAST [<!ENTITY a \"x\">]><VAST><Ad><InLine><Impression>&a;</Impression>"
                             "</InLine></Ad></VAST>");
    Save(folder, "damaged", "<VAST><Ad><InLine><Impression>https://t/i</Impression><Error>");
    // Found by fuzzing: a tracking event named like the media file's entry passed for one.
    Save(folder, "crash-tracking-named-mediafile",
         "<VAST version=\"2.0\"><Ad><InLine><Creatives><Creative><Linear><TrackingEvents><Tracking "
         "event=\"MediaFile\">https://t/s</Tracking></TrackingEvents><VideoClicks><ClickThrough>https://c"
         "</ClickThrough></VideoClicks></Linear></Creative></Creatives></InLine></Ad></VAST>");
    return 0;
}
