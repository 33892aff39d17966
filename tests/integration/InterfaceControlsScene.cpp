/*
 * Builds the data for a scene of interface controls by gluing JSON text together and running a
 * data builder over it. Small helpers produce component and object fragments, Scene nests them
 * into a canvas with a column of controls, a scroll view and a scrollbar, and ScriptAssets
 * declares the scripts those components name. BuildControlsData writes both results into a copy of
 * the data sources and returns the folder of the built data. The interactive option adds input
 * handling, more controls and a driver object, and it has to be the same for the scene, the
 * scripts and the assembly list. Objects refer to each other by string ids, so an id and its uses
 * must change together.
 */
#include "tests/integration/InterfaceControlsScene.h"

#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace InterfaceControlsScene
{
namespace
{
// The anchor, pivot and anchorMax arguments are JSON arrays pasted in as they are. Without
// anchorMax both anchors coincide and w and h are the size itself; with "[0, 0]" and "[1, 1]" they
// are added to the parent's size, so w = -20 means 20 narrower than the parent. An id is written
// only for rects that another component points to.
std::string Rect(const char* anchor, float x, float y, float w, float h, const char* pivot = "[0.5, 0.5]",
                 const char* id = nullptr, const char* anchorMax = nullptr)
{
    return std::string(R"({"class": "RectTransform")") + (id != nullptr ? std::string(R"(, "id": ")") + id + "\"" : "") +
           R"(, "fields": {"m_AnchorMin": )" + anchor + R"(, "m_AnchorMax": )" +
           (anchorMax != nullptr ? anchorMax : anchor) + R"(, "m_AnchoredPosition": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "m_SizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) +
           R"(], "m_Pivot": )" + pivot + "}}";
}

// An image without a sprite (the engine's white texture), tinted.
std::string ImageOf(const char* color)
{
    return ScriptComponent("ImageScript", std::string(R"("m_Color": )") + color);
}

// Children are finished Object strings, so a tree is built from the leaves up. The "children" key
// is left out when there are none.
std::string Object(const char* name, const std::vector<std::string>& components,
                   const std::vector<std::string>& children = {})
{
    std::string text = std::string(R"(
  {"class": "GameObject", "fields": {"m_Name": ")") +
                       name + R"(", "m_IsActive": true}, "components": [)";
    for (size_t i = 0; i < components.size(); ++i)
        text += (i > 0 ? ",\n     " : "\n     ") + components[i];
    text += "]";
    if (!children.empty())
    {
        text += R"(, "children": [)";
        for (size_t i = 0; i < children.size(); ++i)
            text += (i > 0 ? "," : "") + children[i];
        text += "]";
    }
    return text + "}";
}

// A control event field holding persistent calls (JSON objects, comma-separated).
std::string PersistentCalls(const char* field, const std::string& calls)
{
    // Returns a bare "key": value pair without a comma; a caller that puts it after another field
    // adds the comma itself.
    return std::string("\"") + field + R"(": {"m_PersistentCalls": {"m_Calls": [)" + calls + "]}}";
}

std::string Element(float preferredHeight)
{
    return ScriptComponent("LayoutElementScript", R"("m_ExcludeFromLayout": false, "m_MinimumWidth": -1, "m_MinimumHeight": -1,
       "m_PreferredWidth": -1, "m_PreferredHeight": )" +
                                             std::to_string(preferredHeight) +
                                             R"(, "m_FlexibleWidth": -1, "m_FlexibleHeight": -1)");
}

const char* const kCentre = "[0.5, 0.5]";
const char* const kRenderer = R"({"class": "CanvasRenderer"})";

// A fragment without surrounding commas, to be placed among a text component's other fields. Just
// the alignment and the best-fit switch differ between the scene's texts.
std::string FontData(int alignment, bool bestFit)
{
    return std::string(R"("m_FontData": {"m_Font": "builtin/ArialFont.json#Arial.ttf", "m_FontSize": 14,
         "m_FontStyle": 0, "m_BestFit": )") +
           (bestFit ? "true" : "false") + R"(, "m_MinSize": 10, "m_MaxSize": 200, "m_Alignment": )" +
           std::to_string(alignment) + R"(, "m_RichText": true, "m_HorizontalOverflow": 0,
         "m_VerticalOverflow": 0, "m_LineSpacing": 1})";
}
} // namespace

std::string Scene(const SceneOptions& options)
{
    // Carries its own leading comma, so the empty string leaves valid JSON in the plain scene. The
    // group it names is added only when interactive, hence the same condition here.
    const std::string toggleGroup = options.interactive ? R"(, "m_Group": "Group")" : "";
    // The interactive scene's controls call the driver through persistent calls stored in data:
    // the button without an argument, the slider with the event's value, the second toggle
    // with a stored text (and a call switched off that never runs).
    const std::string onClick =
        options.interactive ? PersistentCalls("m_OnClick", R"({"m_Target": "DriverComponent",
       "m_MethodName": "ButtonClicked", "m_Mode": 1, "m_CallState": 2})")
                            : "";
    // Starts with a comma because it follows m_Value in the slider's fields; onClick has none,
    // being the button's only field.
    const std::string onSlide =
        options.interactive ? ", " + PersistentCalls("m_OnValueChanged", R"({"m_Target": "DriverComponent",
       "m_MethodName": "SliderChanged", "m_Mode": 0, "m_CallState": 2})")
                            : "";
    // Built in both cases but used only by Toggle B, which exists in the interactive scene alone.
    const std::string onToggleB = ", " + PersistentCalls("m_OnValueChanged", R"({"m_Target": "DriverComponent",
       "m_MethodName": "Note", "m_Mode": 5, "m_Arguments": {"m_StringArgument": "B from data"}, "m_CallState": 2},
      {"m_Target": "DriverComponent", "m_MethodName": "Note", "m_Mode": 5, "m_Arguments": {"m_StringArgument": "off"},
       "m_CallState": 0})");
    std::vector<std::string> columnChildren = {
        Object("Button", {Rect(kCentre, 0, 0, 10, 10), kRenderer, ImageOf("[1, 0, 0, 1]"),
                          ScriptComponent("ButtonScript", onClick), Element(40)}),
        Object("Toggle", {Rect(kCentre, 0, 0, 10, 10), kRenderer, ImageOf("[0, 1, 0, 1]"),
                          ScriptComponent("ToggleScript", R"("m_IsOn": true)" + toggleGroup), Element(40)}),
        // The handle moves inside an area inset by 10 on both sides (same colour as the bar).
        Object("Slider",
               {Rect(kCentre, 0, 0, 10, 10), kRenderer, ImageOf("[0, 0, 1, 1]"),
                ScriptComponent("SliderScript",
                                R"("m_HandleRect": "SliderHandle", "m_MinValue": 0, "m_MaxValue": 10, "m_Value": 4)" +
                                    onSlide),
                Element(20)},
               {Object("Handle Area", {Rect("[0, 0]", 0, 0, -20, 0, kCentre, nullptr, "[1, 1]")},
                       {Object("Slider Handle", {Rect(kCentre, 0, 0, 20, 0, kCentre, "SliderHandle"), kRenderer,
                                          ImageOf("[0, 0, 1, 1]")})})}),
        Object("Text", {Rect(kCentre, 0, 0, 10, 10), kRenderer,
                        ScriptComponent("TextScript", R"("m_Color": [1, 1, 1, 1], )" + FontData(4, true) + R"(,
       "m_Text": "\u2588\u2588")"),
                        Element(50)})};
    std::vector<std::string> columnComponents = {
        Rect(kCentre, 0, 0, 300, 400),
        ScriptComponent("VerticalLayoutScript", R"("m_ChildAlignment": 0, "m_Spacing": 10, "m_ChildForceExpandWidth": true,
       "m_ChildForceExpandHeight": false)")};
    // The positions and sizes in this scene are chosen against the 640 by 480 reference
    // resolution, which puts the canvas edges at x = -320 and 320 when the screen has that size.
    std::vector<std::string> canvasComponents = {
        R"({"class": "RectTransform"})", R"({"class": "Canvas", "fields": {"m_Enabled": true, "m_RenderMode": 0}})",
        ScriptComponent("ScalerScript", R"("m_ScaleMode": 1, "m_ReferencePixelsPerUnit": 100, "m_ScaleFactor": 1,
       "m_ReferenceResolution": [640, 480], "m_ScreenMatchMode": 0, "m_WidthHeightBlend": 0, "m_PhysicalUnit": 3,
       "m_FallbackScreenDpi": 96, "m_DefaultSpriteDpi": 96, "m_DynamicPixelsPerUnit": 1)")};
    if (options.interactive)
    {
        // The id "Group" is the one both toggles name in m_Group. The first toggle starts on and
        // Toggle B off, so the group begins with exactly one toggle on.
        columnComponents.push_back(ScriptComponent("ToggleGroupScript", R"("m_AllowSwitchOff": false)", "Group"));
        // The extra controls go at the end, so the four shared ones keep their order in both
        // variants.
        columnChildren.push_back(Object("Toggle B", {Rect(kCentre, 0, 0, 10, 10), kRenderer, ImageOf("[1, 1, 0, 1]"),
                                                     ScriptComponent("ToggleScript",
                                                                     R"("m_IsOn": false)" + toggleGroup + onToggleB),
                                                     Element(40)}));
        // m_TextDisplay names the text component of the child object by its id, "InputLabel", not
        // the object itself. That text starts empty and is black to stand out on the light grey
        // image.
        columnChildren.push_back(Object(
            "Input",
            {Rect(kCentre, 0, 0, 10, 10), kRenderer, ImageOf("[0.9, 0.9, 0.9, 1]"),
             ScriptComponent("InputFieldScript", R"("m_TextDisplay": "InputLabel", "m_ContentType": 2, "m_InputKind": 0,
       "m_KeyboardKind": 4, "m_LineMode": 0, "m_CharFilter": 1, "m_MaxLength": 4)"),
             Element(40)},
            {Object("Input Text",
                    {Rect("[0, 0]", 0, 0, -20, 0, kCentre, nullptr, "[1, 1]"), kRenderer,
                     ScriptComponent("TextScript", R"("m_Color": [0, 0, 0, 1], )" + FontData(3, false) + R"(, "m_Text": "")",
                            "InputLabel")})}));
        canvasComponents.push_back(ScriptComponent("RaycasterScript", ""));
    }
    // The lists are turned into text here, so anything pushed to columnComponents or
    // columnChildren after this line would not reach the scene.
    const std::string column = Object("Column", columnComponents, columnChildren);
    // The view spans x from -280 to -180, left of the column, which starts at -150. Its content is
    // 300 high in a view of 100, leaving 200 units to scroll, and it hangs from the view's top
    // edge through its anchor and pivot.
    const std::string scroll = Object(
        "Scroll View",
        {Rect(kCentre, -230, 0, 100, 100),
         ScriptComponent("ScrollRectScript", R"("m_Content": "ContentRect", "m_Horizontal": false, "m_Vertical": true,
       "m_MovementType": 1, "m_Elasticity": 0.1, "m_Inertia": true, "m_DecelerationRate": 0.135,
       "m_ScrollSensitivity": 1, "m_VerticalScrollbar": "Bar")")},
        {Object("Content", {Rect("[0.5, 1]", 0, 0, 100, 300, "[0.5, 1]", "ContentRect"), kRenderer,
                            ImageOf("[1, 0, 1, 1]")})});
    // Spans x from -180 to -160 and so fills the gap beside the scroll view without touching the
    // column. The id "Bar" links it to m_VerticalScrollbar above. The handle's stored rect has no
    // size of its own; what shows of it depends on the scrollbar setting it up.
    const std::string bar = Object(
        "Scrollbar",
        {Rect(kCentre, -170, 0, 20, 100), kRenderer, ImageOf("[0.5, 0.5, 0.5, 1]"),
         ScriptComponent("ScrollbarScript", R"("m_HandleRect": "HandleRect", "m_Direction": 2, "m_Value": 0, "m_Size": 0.2,
       "m_NumberOfSteps": 0)",
                "Bar")},
        {Object("Handle", {Rect("[0, 0]", 0, 0, 0, 0, kCentre, "HandleRect"), kRenderer, ImageOf("[0, 1, 1, 1]")})});
    // Begins with a comma when filled, since it follows the canvas in the object list, and stays
    // empty otherwise. "DriverComponent" is the target id used by the persistent calls.
    std::string extra;
    if (options.interactive)
        extra = "," +
                Object("EventSystem", {R"({"class": "Transform"})", ScriptComponent("EventSystemScript", ""),
                                       ScriptComponent("TouchModuleScript", "")}) +
                "," +
                Object("Driver",
                       {R"({"class": "Transform"})", ScriptComponent("DriverScript", "", "DriverComponent")});
    return std::string(R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10}}]},)") +
           Object("Canvas", canvasComponents, {column, scroll, bar}) + extra + R"(,
  {"class": "RenderSettings"}
]})";
}

// Scripts used only by the interactive scene, such as the input field's, are declared in both
// variants; the driver's alone depends on the option.
std::string ScriptAssets(const SceneOptions& options)
{
    // Each pair is the id that components in Scene refer to, then the class name. A new kind of
    // control needs a row here as well as its component there.
    const char* scripts[][2] = {{"ImageScript", "Image"},
                                {"ButtonScript", "Button"},
                                {"ToggleScript", "Toggle"},
                                {"ToggleGroupScript", "ToggleGroup"},
                                {"SliderScript", "Slider"},
                                {"ScrollbarScript", "Scrollbar"},
                                {"ScrollRectScript", "ScrollRect"},
                                {"TextScript", "Text"},
                                {"InputFieldScript", "InputField"},
                                {"LayoutElementScript", "LayoutElement"},
                                {"VerticalLayoutScript", "VerticalLayoutGroup"},
                                {"ScalerScript", "CanvasScaler"},
                                {"RaycasterScript", "GraphicRaycaster"},
                                {"EventSystemScript", "EventSystem"},
                                {"TouchModuleScript", "TouchInputModule"}};
    std::string text = R"({"objects": [)";
    bool first = true;
    for (const auto& script : scripts)
    {
        // Held as a std::string so that the comparisons below test the text and not the pointers.
        const std::string name = script[1];
        const char* space =
            name == "EventSystem" || name == "TouchInputModule" ? "ZozezEngine.EventSystems" : "ZozezEngine.UI";
        text += std::string(first ? "" : ",") + R"(
  {"class": "MonoScript", "id": ")" +
                script[0] + R"(", "fields": {"m_Name": ")" + name + R"(", "m_ClassName": ")" + name +
                R"(", "m_Namespace": ")" + space + R"(", "m_AssemblyName": "ZozezEngine.UI.dll"}})";
        first = false;
    }
    if (options.interactive)
        text += R"(,
  {"class": "MonoScript", "id": "DriverScript", "fields": {"m_Name": ")" +
                options.driverClass + R"(", "m_ClassName": ")" + options.driverClass + R"(", "m_Namespace": "",
    "m_AssemblyName": ")" + options.driverAssembly + R"("}})";
    return text + "\n]}";
}

// Returns an empty string when the build fails, so callers have to check the result before running
// a player on it. The program's own arguments come before the two quoted paths and must not be
// null, though they may be empty.
std::string BuildControlsData(const char* tag, const SceneOptions& options, const char* program,
                              const char* programArguments)
{
    const std::string sources = CopyDataSources((std::string(tag) + "-sources").c_str());
    WriteFile(sources + "/assets/InterfaceControlScripts.json", ScriptAssets(options));
    WriteFile(sources + "/scenes/Main.json", Scene(options));
    // Replaces the copied assembly list with one that also names the driver's assembly, which the
    // DriverScript entry refers to; the plain scene keeps the list from the copied sources.
    if (options.interactive)
        WriteFile(sources + "/managers/MonoManager.json", R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": [],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "ZozezEngine.UI.dll", ")" +
                                                                  options.driverAssembly + R"("]}}]})");
    const std::string data = MakeTestTempDir((std::string(tag) + "-data").c_str()) + "/Data";
    const ProgramRun build =
        RunProgram(program, std::string(programArguments) + " '" + sources + "' '" + data + "'");
    // An EXPECT, because the fatal ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}
} // namespace InterfaceControlsScene
