#pragma once
// Names that fonts and text share with other areas: resources, script methods and
// the messages tests and users see.

// The built-in font resource; the data builder fills it from a DejaVu font.
inline constexpr char kBuiltinFontResourceName[] = "Arial.ttf";
// Script method of the script class "Font" called after a texture rebuild.
inline constexpr char kFontTextureRebuiltMethod[] = "InvokeTextureRebuilt_Internal";
// The family given to a dynamic font whose data has no name, and to one with no names at all.
inline constexpr char kUnreadableFontName[] = "Unreadeable font name.";
inline constexpr char kDefaultDynamicFontName[] = "Arial";
inline constexpr char kFontOverrideMessage[] = "Font size and style overrides are only supported for dynamic fonts.";
