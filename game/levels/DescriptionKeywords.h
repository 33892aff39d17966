#pragma once
// DescriptionKeywords: the one table of the texts of object descriptions (the block
// keywords, the value kinds, the fixed member and module names), shared by the level
// builder that reads descriptions and the level compiler that writes them.

#include <array>
#include <cstdint>
#include <string_view>

// Value kinds of a member line, in table order.
enum class DescriptionValueKind : int32_t
{
    Integer,
    Float,
    Text,
    Boolean,
    SecondInteger,
    Bounds,
    Reference,
    List,
    Array,
    NestedValue,
    Colour,
    Vector2,
    Vector3,
    ValueA, // Vector4
    ValueB, // Rect
    Quaternion,
    Element,
    FurtherNested,
    Count,
    Unknown = Count,
};

struct DescriptionKindName
{
    DescriptionValueKind kind;
    std::string_view keyword;
};

namespace DescriptionKeywords
{
inline constexpr std::string_view kObject = "GameObject";
inline constexpr std::string_view kComponent = "Component";
inline constexpr std::string_view kAssign = "=";
inline constexpr std::string_view kTrue = "True";
inline constexpr std::string_view kQualifierSeparator = ".";
inline constexpr std::string_view kJoiner = " ";
inline constexpr std::string_view kLoadedMessage = "OnDataLoaded";

inline constexpr std::array<DescriptionKindName, static_cast<size_t>(DescriptionValueKind::Count)> kValueKinds{{
    {DescriptionValueKind::Integer, "int"},
    {DescriptionValueKind::Float, "float"},
    {DescriptionValueKind::Text, "string"},
    {DescriptionValueKind::Boolean, "bool"},
    {DescriptionValueKind::SecondInteger, "enum"},
    {DescriptionValueKind::Bounds, "Bounds"},
    {DescriptionValueKind::Reference, "ref"},
    {DescriptionValueKind::List, "List"},
    {DescriptionValueKind::Array, "Array"},
    {DescriptionValueKind::NestedValue, "Generic"},
    {DescriptionValueKind::Colour, "Color"},
    {DescriptionValueKind::Vector2, "Vector2"},
    {DescriptionValueKind::Vector3, "Vector3"},
    {DescriptionValueKind::ValueA, "Vector4"},
    {DescriptionValueKind::ValueB, "Rect"},
    {DescriptionValueKind::Quaternion, "Quaternion"},
    {DescriptionValueKind::Element, "Element"},
    {DescriptionValueKind::FurtherNested, "Struct"},
}};

// The kind a member line's first token names; Unknown for any other text.
constexpr DescriptionValueKind KindOf(std::string_view keyword)
{
    for (const auto& entry : kValueKinds)
        if (entry.keyword == keyword)
            return entry.kind;
    return DescriptionValueKind::Unknown;
}

constexpr std::string_view KeywordOf(DescriptionValueKind kind)
{
    for (const auto& entry : kValueKinds)
        if (entry.kind == kind)
            return entry.keyword;
    return {};
}

// Particle system modules and the members read from them.
inline constexpr std::string_view kMainModule = "InitialModule";
inline constexpr std::string_view kEmissionModule = "EmissionModule";
inline constexpr std::string_view kShapeModule = "ShapeModule";
inline constexpr std::string_view kStartLifetime = "startLifetime";
inline constexpr std::string_view kStartSpeed = "startSpeed";
inline constexpr std::string_view kEmissionRate = "rate";

// Members set by hand when no field or property has the name.
inline constexpr std::string_view kBackgroundColour = "backgroundColor";
inline constexpr std::string_view kCentre = "center";
inline constexpr std::string_view kSize = "size";
inline constexpr std::string_view kLocalRotation = "localRotation";
inline constexpr std::string_view kLocalPosition = "localPosition";
inline constexpr std::string_view kLocalScale = "localScale";
inline constexpr std::string_view kEnabled = "enabled";
inline constexpr std::string_view kOrthographicSize = "orthographicSize";
inline constexpr std::string_view kX = "x";
inline constexpr std::string_view kY = "y";
inline constexpr std::string_view kZ = "z";
inline constexpr std::string_view kArrayProperty = "array";

// Serialized names that reach a member of another name: a Rect's position and size fields
// and a mesh renderer's material, which data sets as the shared one.
inline constexpr std::string_view kRectSerializedX = "m_X";
inline constexpr std::string_view kRectX = "x";
inline constexpr std::string_view kRectSerializedWidth = "m_Width";
inline constexpr std::string_view kRectWidth = "width";
inline constexpr std::string_view kRectSerializedHeight = "m_Height";
inline constexpr std::string_view kRectHeight = "height";
inline constexpr std::string_view kRendererClass = "MeshRenderer";
inline constexpr std::string_view kRendererMaterial = "material";
inline constexpr std::string_view kRendererSharedMaterial = "sharedMaterial";

} // namespace DescriptionKeywords
