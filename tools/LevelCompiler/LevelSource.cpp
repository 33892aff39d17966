/*
 * Turns a level's JSON text into level data and, on request, into bytes. CompileLevelSource parses
 * the text and hands the tree to a LevelCompiler, which fills the result as it descends: name
 * tables first, then nodes, because nodes name prefabs and assets that are stored as table
 * positions. Terrain pieces become meshes here, while descriptions become tab-indented text, one
 * value to a line. A problem in the tree is thrown as SourceError with file, line and node path,
 * and CompileLevelSource turns it into the result's error. CompileLevelBytes adds the binary form
 * and accepts it only if it reads back equal.
 */
#include "tools/LevelCompiler/LevelSource.h"

#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "game/levels/DescriptionKeywords.h"
#include "game/levels/DescriptionMembers.h"
#include "game/levels/LevelLimits.h"
#include "game/levels/LevelNames.h"
#include "game/meshes/ground/PolygonTriangulator.h"
#include "game/meshes/ground/SurfaceShape.h"
#include "game/screens/ScreenDescriptionMembers.h"
#include "tools/DataBuilder/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

using ZozezEngine::Rect;
using ZozezEngine::Vector2;
using Kind = DescriptionValueKind;
namespace Keywords = DescriptionKeywords;
namespace Limits = LevelLimits;

namespace
{
// Carries the first problem out of the recursive compile.
struct SourceError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One instance serves one compile: the counters are not reset and results are appended to m_Out,
// which must outlive the instance. A failure leaves by exception with m_Path and m_Out half
// filled, so the instance can't be used again after it.
class LevelCompiler
{
public:
    LevelCompiler(const std::string& file, LevelSourceResult& out) : m_File(file), m_Out(out) {}

    void Compile(const JsonValue& root)
    {
        // The order of the steps matters. TableIndex searches the tables in m_Out, so both must be
        // complete before the first node is compiled. The prefab table and the node list are
        // required but may be empty; the asset table may be absent, and then any asset a node
        // names is reported as unknown.
        Expect(root, JsonValue::Kind::Object, "the level");
        m_Out.name = String(Member(root, "name"), "the level's name");
        for (const JsonValue& prefab : Array(Member(root, "prefabs"), "the prefab table").GetElements())
            m_Out.prefabs.push_back(String(prefab, "a prefab name"));
        if (const JsonValue* assets = root.Find("assets"))
            for (const JsonValue& asset : Array(*assets, "the asset table").GetElements())
                m_Out.assets.push_back(String(asset, "an asset name"));
        for (const JsonValue& node : Array(Member(root, "nodes"), "the node list").GetElements())
            m_Out.data.roots.push_back(Node(node, "", 0));
    }

private:
    // Builds, for example, "a.json:12: node /Hills/Tree: " followed by the problem; the node part
    // is left out while m_Path is empty. Because it can't return, callers use a value straight
    // after its check, as Member does when it dereferences the found pointer.
    [[noreturn]] void Fail(const JsonValue& at, const std::string& what)
    {
        std::string text = m_File + ":" + std::to_string(at.GetLine()) + ": ";
        if (!m_Path.empty())
            text += "node " + m_Path + ": ";
        throw SourceError(text + what);
    }

    void Expect(const JsonValue& value, JsonValue::Kind kind, const char* what)
    {
        if (value.GetKind() != kind)
            Fail(value, std::string(what) + " must be " + JsonValue::KindName(kind));
    }

    // For required keys; optional ones are looked up with Find and a null test at the place of
    // use. The reference points into the parsed tree, so it's valid only as long as the root value
    // is. The longer overload further down writes a description member instead.
    const JsonValue& Member(const JsonValue& object, const char* key)
    {
        const JsonValue* found = object.Find(key);
        if (found == nullptr)
            Fail(object, std::string("\"") + key + "\" is missing");
        return *found;
    }

    // Hands back the value it was given, so that a check and the loop over the elements fit in one
    // expression.
    const JsonValue& Array(const JsonValue& value, const char* what)
    {
        Expect(value, JsonValue::Kind::Array, what);
        return value;
    }

    std::string String(const JsonValue& value, const char* what)
    {
        Expect(value, JsonValue::Kind::String, what);
        return value.GetText();
    }

    float Number(const JsonValue& value, const char* what)
    {
        Expect(value, JsonValue::Kind::Number, what);
        const double number = value.GetDouble();
        // The range is tested while the number is still a double, since converting a double beyond
        // float's range is undefined. 1e39 is refused here, while 0.1 passes and is rounded to the
        // nearest float.
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
            Fail(value, std::string(what) + " is out of range");
        return static_cast<float>(number);
    }

    static std::string NumberText(double number)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.9g", number);
        return text;
    }

    // A number no farther from 0 than limit: positions, scales, angles and the like.
    float Bounded(const JsonValue& value, const char* what, float limit, const char* reasonWhat)
    {
        const float number = Number(value, what);
        if (!Limits::WithinMagnitude(number, limit))
            Fail(value, std::string(what) + " " + NumberText(number) +
                            " is out of range: " + Limits::RangeReason(reasonWhat, -limit, limit));
        return number;
    }

    // A member's number within its row of the limits table, else within the general limit,
    // and one of its choices when it has some.
    double MemberNumber(const JsonValue& at, double number, const std::string& owner, const std::string& member)
    {
        // A member with choices must pass this test and the range test below; being a listed
        // choice doesn't exempt it from its row or from the general limit.
        if (const Limits::MemberChoices* choices = Limits::FindChoices(owner, member))
            if (!Limits::IsChoice(*choices, number))
                Fail(at, owner + "." + member + " " + NumberText(number) + " is not one of its kinds: " + choices->what);
        // A row's bounds are inclusive and may be lopsided, such as 0 to 10, while the general
        // limit is the same distance on both sides of 0. The message is built from whichever of
        // the two was applied.
        const Limits::MemberLimit* limit = Limits::Find(owner, member);
        const bool inside = limit != nullptr
                                ? number >= limit->minimum && number <= limit->maximum
                                : Limits::WithinMagnitude(static_cast<float>(number), Limits::kMemberMagnitude);
        if (!inside)
            Fail(at, owner + "." + member + " " + NumberText(number) + " is out of range: " +
                         (limit != nullptr
                              ? Limits::ValueReason(*limit)
                              : Limits::RangeReason("a number", -Limits::kMemberMagnitude, Limits::kMemberMagnitude)));
        return number;
    }

    int32_t Integer(const JsonValue& value, const char* what)
    {
        // The value is held in 64 bits until its range is known. 2147483648 is therefore refused,
        // where narrowing it first would have turned it into a negative number.
        int64_t number = 0;
        if (!value.IsNumber() || !value.GetInt64(number) || number < std::numeric_limits<int32_t>::min() ||
            number > std::numeric_limits<int32_t>::max())
            Fail(value, std::string(what) + " must be a 32-bit integer");
        return static_cast<int32_t>(number);
    }

    std::vector<float> Numbers(const JsonValue& value, size_t count, const char* what)
    {
        Expect(value, JsonValue::Kind::Array, what);
        // The count must match exactly: a short list is not padded and a long one is not cut. This
        // error carries the line of the list, whereas a bad element is reported at its own line by
        // Number.
        if (value.GetElements().size() != count)
            Fail(value, std::string(what) + " must have " + std::to_string(count) + " numbers");
        std::vector<float> numbers;
        for (const JsonValue& element : value.GetElements())
            numbers.push_back(Number(element, what));
        return numbers;
    }

    std::vector<float> BoundedNumbers(const JsonValue& value, size_t count, const char* what, float limit,
                                      const char* reasonWhat)
    {
        // Numbers runs first, so a wrong count or a non-number is reported before any range. The
        // second pass goes over the JSON elements rather than the floats because Bounded needs
        // each element's line for its message.
        const std::vector<float> numbers = Numbers(value, count, what);
        for (const JsonValue& element : value.GetElements())
            Bounded(element, what, limit, reasonWhat);
        return numbers;
    }

    LevelVector3 Vector3Of(const JsonValue* value, LevelVector3 fallback, const char* what, float limit,
                           const char* reasonWhat)
    {
        // Only an absent key gets the fallback. A key that is present must give all three numbers:
        // [1, 2] is an error and is not completed from the fallback.
        if (value == nullptr)
            return fallback;
        const std::vector<float> n = BoundedNumbers(*value, 3, what, limit, reasonWhat);
        return {n[0], n[1], n[2]};
    }

    LevelVector2 Vector2Of(const JsonValue* value, LevelVector2 fallback, const char* what, float limit,
                           const char* reasonWhat)
    {
        if (value == nullptr)
            return fallback;
        const std::vector<float> n = BoundedNumbers(*value, 2, what, limit, reasonWhat);
        return {n[0], n[1]};
    }

    // Every node counts against the level's limit; groups nest only so deep.
    void CountNode(const JsonValue& source, size_t depth)
    {
        // Groups count as well as leaves. The counter rises before the comparison, so exactly
        // kNodes nodes pass and the next one fails, before anything else of it is read.
        if (++m_NodeCount > static_cast<size_t>(Limits::kNodes))
            Fail(source, "too many nodes: " + Limits::LengthReason("a level", Limits::kNodes, "nodes"));
        // Roots have depth 0. A group must have a child one level deeper, so a group at depth
        // kDepth fails through its child, and a chain holds at most kDepth groups. This also
        // bounds the recursion of Node.
        if (depth > static_cast<size_t>(Limits::kDepth))
            Fail(source,
                 "groups nest too deep: " + Limits::LengthReason("a chain of groups", Limits::kDepth, "levels"));
    }

    // The level finds its goal by name: a node or group of that name beyond the first is refused.
    void CountGoal(const JsonValue& source, const std::string& name)
    {
        if (name != LevelNames::kGoalObject)
            return;
        if (++m_GoalCount > static_cast<size_t>(Limits::kGoalNodes))
            Fail(source, "a second goal (the first is at line " + std::to_string(m_FirstGoalLine) + "): " +
                             Limits::LengthReason("a level", Limits::kGoalNodes,
                                                  (std::string("node named \"") + LevelNames::kGoalObject + "\"").c_str()));
        // Reached only while the count is within the limit, so when a later goal fails above, the
        // message still has the line of the earlier one.
        m_FirstGoalLine = source.GetLine();
    }

    // The index is the name's position in the source's own table: with ["Rock", "Tree"], "Tree"
    // gives 1. The match is exact, including case. A name listed twice resolves to its first
    // position, and the later copy still takes up a slot, so the indices after it don't shift.
    int32_t TableIndex(const std::vector<std::string>& table, const JsonValue& name, const char* what)
    {
        const std::string text = String(name, what);
        const auto found = std::find(table.begin(), table.end(), text);
        if (found == table.end())
            Fail(name, std::string("unknown ") + what + " \"" + text + "\"");
        return static_cast<int32_t>(found - table.begin());
    }

    // Compiles one node and, for a group, everything below it. Until the node's name is known,
    // m_Path still names the parent, so a missing name is reported under the parent's path. Both
    // successful returns put the old path back, which keeps the errors of the next sibling
    // correct; a failure needn't, as it ends the compile.
    LevelNode Node(const JsonValue& source, const std::string& parentPath, size_t depth)
    {
        Expect(source, JsonValue::Kind::Object, "a node");
        CountNode(source, depth);
        LevelNode node;
        if (const JsonValue* children = source.Find("children"))
        {
            // The "children" key alone decides that this is a group. "group" merely gives it a
            // name, and without it the name is empty, so a child Tree of an unnamed root group
            // shows as "//Tree" in errors. Besides these two keys only the position is read.
            node.group = true;
            node.name = source.Find("group") != nullptr ? String(*source.Find("group"), "a group name") : "";
            const std::string saved = m_Path;
            m_Path = parentPath + "/" + node.name;
            CountGoal(source, node.name);
            node.position = Position(source.Find("position"));
            // Array checks the type here, which lets the loop below read the elements directly.
            // The length is tested before the descent, so a list of more than 32767 children is
            // refused without compiling any of them.
            if (Array(*children, "the children").GetElements().size() >
                static_cast<size_t>(std::numeric_limits<int16_t>::max()))
                Fail(*children, "too many children");
            for (const JsonValue& child : children->GetElements())
                node.children.push_back(Node(child, m_Path, depth + 1));
            if (node.children.empty())
                Fail(*children, "a group needs children");
            m_Path = saved;
            return node;
        }
        node.name = String(Member(source, "name"), "a node name");
        const std::string saved = m_Path;
        m_Path = parentPath + "/" + node.name;
        CountGoal(source, node.name);
        node.prefabIndex = static_cast<int16_t>(TableIndex(m_Out.prefabs, Member(source, "prefab"), "prefab"));
        node.position = Position(source.Find("position"));
        node.rotation = Vector3Of(source.Find("rotation"), {}, "a rotation", Limits::kAngle, "an angle in degrees");
        // A missing scale means 1 on each axis, not 0, so a source need only mention a scale that
        // differs from the prefab's plain size.
        node.scale = Vector3Of(source.Find("scale"), {1.0F, 1.0F, 1.0F}, "a scale", Limits::kScale, "a scale");
        const JsonValue* terrain = source.Find("terrain");
        const JsonValue* description = source.Find("description");
        // recordKind has room for one kind, so a node can carry only one record. With neither key
        // it keeps the kind LevelNode starts with.
        if (terrain != nullptr && description != nullptr)
            Fail(source, "a node takes a terrain piece or a description, not both");
        if (terrain != nullptr)
        {
            node.recordKind = static_cast<uint8_t>(LevelRecordKind::TerrainPiece);
            node.terrain = Terrain(*terrain);
        }
        else if (description != nullptr)
        {
            node.recordKind = static_cast<uint8_t>(LevelRecordKind::Description);
            node.description = Description(*description, node.name);
        }
        m_Path = saved;
        return node;
    }

    LevelVector3 Position(const JsonValue* value)
    {
        return Vector3Of(value, {}, "a position", Limits::kCoordinate, "a coordinate");
    }

    // Terrain pieces ------------------------------------------------------------------

    std::vector<Vector2> Points(const JsonValue& value, const char* what)
    {
        std::vector<Vector2> points;
        // The length is checked before any point is converted, so an overlong list is reported as
        // that and not by the first bad point in it.
        ShapeSize(Array(value, what), what);
        for (const JsonValue& point : value.GetElements())
        {
            const std::vector<float> p = BoundedNumbers(point, 2, what, Limits::kCoordinate, "a coordinate");
            points.emplace_back(p[0], p[1]);
        }
        return points;
    }

    // Sets only the upper bound, shared by outlines and edge curves; the lower bounds, three
    // points and two nodes, are checked by Fill and Edge. For outlines it also limits the work of
    // Fill, which compares edges pair by pair.
    void ShapeSize(const JsonValue& list, const char* what)
    {
        if (list.GetElements().size() > static_cast<size_t>(Limits::kShapePoints))
            Fail(list, std::string(what) + " has too many points: " +
                           Limits::LengthReason("an outline or edge curve", Limits::kShapePoints, "points"));
    }

    // Twice the signed area of the triangle o, a, b: positive if b lies to the left of the line
    // from o to a, negative to the right, 0 on the line. For o (0,0), a (1,0), b (0,1) it is 1 * 1
    // - 0 * 0 = 1.
    static double Cross(Vector2 o, Vector2 a, Vector2 b)
    {
        return static_cast<double>(a.x - o.x) * (b.y - o.y) - static_cast<double>(a.y - o.y) * (b.x - o.x);
    }

    // Two segments properly cross when each has its ends strictly on opposite sides of the other.
    // For (0,0)-(2,2) and (0,2)-(2,0) the four values are -4, 4, 4 and -4, so they cross. A value
    // of 0 means an end lies on the other's line, and the tests below then decide whether the
    // segments touch, which counts as crossing too.
    static bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d)
    {
        const double d1 = Cross(c, d, a);
        const double d2 = Cross(c, d, b);
        const double d3 = Cross(a, b, c);
        const double d4 = Cross(a, b, d);
        if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
            return true;
        // Compares r with the bounding box of p and q only, which is enough just for a point
        // already known to be on their line. That's why each use below first requires the matching
        // cross value to be 0.
        auto onSegment = [](Vector2 p, Vector2 q, Vector2 r)
        {
            return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
                   r.y <= std::max(p.y, q.y);
        };
        return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c)) ||
               (d4 == 0 && onSegment(a, b, d));
    }

    // Fill triangles on the outline's own points; an outline whose edges cross would need
    // new points, which the fill's boundary order (the collider band follows it) cannot take.
    void Fill(const JsonValue& source, TerrainPieceRecord& piece, std::vector<Vector2>& outline)
    {
        // The points also go back to the caller through this parameter, because Edge needs them
        // for its boundary.
        outline = Points(source, "the outline");
        const size_t n = outline.size();
        if (n < 3)
            Fail(source, "the outline needs at least three points");
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
            {
                // Neighbouring edges share a point and would be reported as touching, so they are
                // skipped; the last edge and edge 0 are neighbours as well. With four points only
                // the pairs 0 and 2, and 1 and 3, are tested, and with three points none.
                const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
                if (!adjacent && SegmentsCross(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n]))
                    Fail(source, "the outline's edges " + std::to_string(i) + " and " + std::to_string(j) + " cross");
            }
        const std::vector<int32_t> triangles = TriangulatePolygon(outline.data(), static_cast<int32_t>(n));
        // A simple polygon of n points splits into n - 2 triangles on its own points, so five
        // points must give nine indices. Any other number means the fill would not cover the
        // outline as drawn.
        if (triangles.size() != (n - 2) * 3)
            Fail(source, "the outline does not triangulate on its own points");
        for (const Vector2& p : outline)
            piece.fill.vertices.push_back({p.x, p.y});
        // Counter-clockwise from the triangulator, clockwise in the mesh so the fill faces -z.
        for (size_t t = 0; t < triangles.size(); t += 3)
            for (size_t k : {size_t{0}, size_t{2}, size_t{1}})
                piece.fill.indices.push_back(static_cast<int16_t>(triangles[t + k]));
    }

    // Builds the border strip along the curve and, if asked, the control image. It relies on
    // earlier work by Terrain: piece.edges must be complete, since nodes refer to its entries by
    // position, and the outline must have passed Fill, which guarantees that outline[0] exists.
    void Edge(const JsonValue& source, TerrainPieceRecord& piece, const std::vector<Vector2>& outline,
              bool controlImage)
    {
        std::vector<Vector2> nodes;
        std::vector<int32_t> entries;
        ShapeSize(Array(source, "the edge curve"), "the edge curve");
        for (const JsonValue& node : source.GetElements())
        {
            Expect(node, JsonValue::Kind::Object, "an edge node");
            const std::vector<float> p =
                BoundedNumbers(Member(node, "point"), 2, "an edge point", Limits::kCoordinate, "a coordinate");
            nodes.emplace_back(p[0], p[1]);
            // A node without "entry" uses entry 0, and that default is checked as well. A piece
            // with no edge entries therefore can't have an edge curve.
            const int32_t entry = node.Find("entry") != nullptr ? Integer(*node.Find("entry"), "an edge entry") : 0;
            if (entry < 0 || static_cast<size_t>(entry) >= piece.edges.size())
                Fail(node, "edge entry " + std::to_string(entry) + " is not among the piece's edges");
            entries.push_back(entry);
        }
        if (nodes.size() < 2)
            Fail(source, "the edge curve needs at least two nodes");
        // The rectangle starts at the outline's first point with no size, not at the origin, so a
        // piece far from (0,0) isn't measured from there. It is then fitted to the outline and to
        // the curve, in that order.
        Rect boundary(outline[0].x, outline[0].y, 0.0F, 0.0F);
        SurfaceShape::FitToNodes(boundary, outline.data(), static_cast<int32_t>(outline.size()));
        SurfaceShape::FitToNodes(boundary, nodes.data(), static_cast<int32_t>(nodes.size()));
        // Holds a pointer to the nodes and no copy, so the vector must not grow or go away while
        // the curve is in use.
        const SurfaceCurve curve{nodes.data(), static_cast<int32_t>(nodes.size()), boundary, false};
        std::vector<float> widths;
        // One width for each node, taken from the y scale of the entry it names, not from that
        // entry's width field. Entries 0, 0, 1 with y scales 1 and 0.5 give 1, 1, 0.5.
        for (int32_t entry : entries)
            widths.push_back(piece.edges[static_cast<size_t>(entry)].scale.y);
        const SurfaceEdgeMesh strip =
            SurfaceShape::BuildEdgeStrip(curve, SurfaceShape::ComputeEdgeOffsets(curve, widths.data()));
        for (const auto& v : strip.vertices)
            piece.outline.vertices.push_back({v.x, v.y});
        for (int32_t index : strip.triangles)
            piece.outline.indices.push_back(static_cast<int16_t>(index));
        if (!controlImage)
            return;
        if (piece.edges.size() > static_cast<size_t>(SurfaceShape::kTexturesPerControlTexture))
            Fail(source, "a control image serves at most four edge entries");
        const int32_t count = static_cast<int32_t>(nodes.size());
        const int32_t width = SurfaceShape::ControlTextureWidth(count);
        const std::vector<ZozezEngine::Color> pixels = SurfaceShape::ControlPixels(entries.data(), count, 0);
        // One row of pixels with four bytes each, zero at first, so any pixel of the row that the
        // loop doesn't reach stays 0.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * 4, 0);
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            const ZozezEngine::Color& c = pixels[i];
            const float channels[4] = {c.r, c.g, c.b, c.a};
            // Clamping keeps the result within a byte, and rounding avoids losing a step: 0.999 *
            // 255 is about 254.7 and becomes 255, where a plain cast would give 254.
            for (size_t k = 0; k < 4; ++k)
                rgba[i * 4 + k] = static_cast<uint8_t>(std::lround(std::clamp(channels[k], 0.0F, 1.0F) * 255.0F));
        }
        // The call to emplace creates the image inside the record, and the encoder writes into it.
        // The row stride is width * 4 bytes, matching the buffer above.
        if (!ConvertImageToPNGBuffer(ImageReference(width, 1, width * 4, RGBA32, rgba.data()), piece.image.emplace()))
            Fail(source, "the control image does not encode");
    }

    // Two similar keys differ here: "edges" lists the entries with texture, scale, flag and width,
    // while "edge" is the curve whose nodes pick among them. The entries are read first, then the
    // outline, then the curve, since Edge depends on both.
    TerrainPieceRecord Terrain(const JsonValue& source)
    {
        Expect(source, JsonValue::Kind::Object, "a terrain piece");
        TerrainPieceRecord piece;
        piece.textureOrigin =
            Vector2Of(source.Find("textureOrigin"), {}, "the texture origin", Limits::kCoordinate, "a coordinate");
        if (const JsonValue* colour = source.Find("colour"))
        {
            uint32_t packed = 0;
            for (const JsonValue& channel : Array(*colour, "the colour").GetElements())
            {
                const int32_t value = Integer(channel, "a colour channel");
                if (value < 0 || value > 255)
                    Fail(channel, "a colour channel is 0 to 255");
                // Each channel pushes the earlier ones up by a byte, so red ends at the top: [255,
                // 128, 0, 255] becomes 0xFF8000FF. The range check above matters because a larger
                // value would spill into its neighbour's bits.
                packed = (packed << 8) | static_cast<uint32_t>(value);
            }
            // Tested after the loop, so a bad channel is reported before a wrong count. The packed
            // value is stored only once both have passed.
            if (colour->GetElements().size() != 4)
                Fail(*colour, "the colour is [r, g, b, a]");
            piece.fillColour = packed;
        }
        piece.fillTextureIndex = TableIndex(m_Out.assets, Member(source, "texture"), "asset");
        if (const JsonValue* edges = source.Find("edges"))
            for (const JsonValue& edge : Array(*edges, "the edge entries").GetElements())
            {
                Expect(edge, JsonValue::Kind::Object, "an edge entry");
                TerrainEdgeRecord entry;
                entry.textureIndex = TableIndex(m_Out.assets, Member(edge, "texture"), "asset");
                // The fallback is the entry's own initial scale, so the record type alone defines
                // the default.
                entry.scale = Vector2Of(edge.Find("scale"), entry.scale, "an edge scale", Limits::kScale, "a scale");
                if (const JsonValue* flag = edge.Find("flag"))
                {
                    Expect(*flag, JsonValue::Kind::Bool, "an edge flag");
                    entry.flag = flag->GetBool();
                }
                if (const JsonValue* width = edge.Find("width"))
                    entry.width = Bounded(*width, "an edge width", Limits::kScale, "a width");
                piece.edges.push_back(entry);
            }
        std::vector<Vector2> outline;
        Fill(Member(source, "outline"), piece, outline);
        // The image is made from the curve's nodes. Asking for it without a curve is therefore an
        // error, while a switch set to false is accepted with or without one.
        bool controlImage = false;
        if (const JsonValue* image = source.Find("controlImage"))
        {
            Expect(*image, JsonValue::Kind::Bool, "the control image switch");
            controlImage = image->GetBool();
        }
        if (const JsonValue* edge = source.Find("edge"))
            Edge(*edge, piece, outline, controlImage);
        else if (controlImage)
            Fail(source, "a control image needs an edge curve");
        if (const JsonValue* collider = source.Find("collider"))
        {
            Expect(*collider, JsonValue::Kind::Bool, "the collider switch");
            piece.collider = collider->GetBool();
        }
        return piece;
    }

    // Descriptions --------------------------------------------------------------------

    std::string Description(const JsonValue& source, const std::string& objectName)
    {
        // The node's own object line stands at depth 0 and its block at depth 1. The helpers
        // append to this one string, each adding a tab for every level it goes down.
        std::string text = std::string(Keywords::kObject) + " " + objectName + "\n";
        ObjectBlock(source, 1, text);
        return text;
    }

    // An object's block: its components, then named children with their own blocks.
    void ObjectBlock(const JsonValue& source, int depth, std::string& text)
    {
        for (const JsonValue& entry : Array(source, "a description").GetElements())
        {
            Expect(entry, JsonValue::Kind::Object, "a description entry");
            // Tested before "object", so an entry with both keys is taken as a component. Entries
            // are written in source order.
            if (const JsonValue* component = entry.Find("component"))
            {
                const std::string type = String(*component, "a component name");
                if (!DescriptionMembers::IsSettableComponent(type))
                    Fail(*component, "unknown class \"" + type + "\"");
                text += std::string(static_cast<size_t>(depth), '\t') + std::string(Keywords::kComponent) + " " + type +
                        "\n";
                if (const JsonValue* members = entry.Find("members"))
                {
                    // The particle members sit in modules in the text, not directly under the
                    // component, so they can't go through the general member table.
                    if (type == "ParticleSystem")
                        ParticleBlock(*members, depth + 1, text);
                    else
                        MemberBlock(*members, type, depth + 1, text);
                }
            }
            else if (const JsonValue* object = entry.Find("object"))
            {
                const std::string name = String(*object, "a child name");
                // The name is written as it stands up to the end of its line, so a line break in
                // it would start a new line of the description. A slash is refused because this
                // must be a single name, not a path.
                if (name.empty() || name.find('/') != std::string::npos || name.find('\n') != std::string::npos)
                    Fail(*object, "a child name is one name");
                text +=
                    std::string(static_cast<size_t>(depth), '\t') + std::string(Keywords::kObject) + " " + name + "\n";
                // A child must have its "description" key, but the list may be empty, which leaves
                // the child with just its object line.
                ObjectBlock(Member(entry, "description"), depth + 1, text);
            }
            else
            {
                Fail(entry, "a description entry names a \"component\" or an \"object\"");
            }
        }
    }

    // A particle system's start lifetime and start speed go into its first module, its
    // emission rate into the second, each as a nested value holding one float line: what the
    // builder takes from a particle system, and nothing else.
    void ParticleBlock(const JsonValue& members, int depth, std::string& text)
    {
        Expect(members, JsonValue::Kind::Object, "the members");
        const std::string nested(Keywords::KeywordOf(Kind::NestedValue));
        // The two modules are collected apart, so an emission rate placed between lifetime and
        // speed in the source still gives one block for each module, the main one first. A module
        // with no members gets no header.
        std::string initial;
        std::string emission;
        for (const auto& [name, value] : members.GetMembers())
        {
            const bool main = name == Keywords::kStartLifetime || name == Keywords::kStartSpeed;
            if (!main && name != Keywords::kEmissionRate)
                Fail(value, "unknown field \"" + name + "\" of ParticleSystem");
            const float number = Number(value, "a number");
            MemberNumber(value, number, "ParticleSystem", name);
            if (number < 0.0F)
                Fail(value, "ParticleSystem." + name + " is not below 0");
            std::string& module = main ? initial : emission;
            module += std::string(static_cast<size_t>(depth + 1), '\t') + nested + " " + name + "\n";
            // For a start speed of 5 at depth 2, the module header has two tabs, the nested line
            // for the speed three, and this float line four.
            module += DescriptionLineFor(depth + 2, "float", "scalar", FloatText(number));
        }
        const std::string indent(static_cast<size_t>(depth), '\t');
        if (!initial.empty())
            text += indent + nested + " " + std::string(Keywords::kMainModule) + "\n" + initial;
        if (!emission.empty())
            text += indent + nested + " " + std::string(Keywords::kEmissionModule) + "\n" + emission;
    }

    // Nine significant digits are enough for a float to read back as the same float; 0.1F is
    // written as 0.100000001. Fewer digits could change values on the way through the text.
    static std::string FloatText(float value)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
        return buffer;
    }

    // The entry it returns decides, by its kind, how the JSON value is checked and which lines are
    // written. It fails for a name the table doesn't have, so the reference is valid for callers
    // without a test.
    const DescriptionMember& Settable(const JsonValue& at, const std::string& owner, const std::string& member)
    {
        const DescriptionMember* entry = DescriptionMembers::Find(owner, member);
        if (entry == nullptr)
            Fail(at, "unknown field \"" + member + "\" of " + owner);
        return *entry;
    }

    // Components of a small value type, each as a float line.
    void ValueLines(const JsonValue& value, Kind kind, int depth, std::string& text, const std::string& owner,
                    const std::string& member)
    {
        static const char* const kVector[] = {"x", "y", "z", "w"};
        static const char* const kColour[] = {"r", "g", "b", "a"};
        // Four components named x, y, z, w is the case for the kinds not tested below, which
        // include quaternions. Colours also have four, but named r, g, b, a and written as floats,
        // unlike a terrain piece's fill colour of 0 to 255.
        size_t count = 4;
        const char* const* names = kVector;
        if (kind == Kind::Vector2)
            count = 2;
        else if (kind == Kind::Vector3)
            count = 3;
        else if (kind == Kind::Colour)
            names = kColour;
        const std::vector<float> numbers = Numbers(value, count, "a value");
        for (size_t i = 0; i < count; ++i)
        {
            // Each component is checked against the limits of the whole member, so the message
            // names the member, and the line number points to the component at fault.
            MemberNumber(value.GetElements()[i], numbers[i], owner, member);
            text += DescriptionLineFor(depth, "float", names[i], FloatText(numbers[i]));
        }
    }

    void MemberBlock(const JsonValue& members, const std::string& owner, int depth, std::string& text)
    {
        // The owner is the class whose member table is searched. For nested objects and list
        // elements that is the entry's elementClass, and since Member and ListLines call back
        // here, such values may nest.
        Expect(members, JsonValue::Kind::Object, "the members");
        for (const auto& [name, value] : members.GetMembers())
        {
            const DescriptionMember& entry = Settable(value, owner, name);
            Member(entry, owner, name, value, depth, text);
        }
    }

    void Member(const DescriptionMember& entry, const std::string& owner, const std::string& name,
                const JsonValue& value, int depth, std::string& text)
    {
        const std::string keyword(Keywords::KeywordOf(entry.kind));
        // DescriptionLineFor puts single spaces between the parts of a line, so a space within the
        // name would shift the parts after it.
        if (name.find(' ') != std::string::npos)
            Fail(value, "a member name has no spaces");
        // A case that has written its lines returns; one that can't write its value breaks out to
        // the Fail at the end. A kind without a case is thus refused and not silently dropped.
        switch (entry.kind)
        {
        case Kind::Integer:
        case Kind::SecondInteger:
        {
            const int32_t number = Integer(value, "an integer");
            MemberNumber(value, number, owner, name);
            text += DescriptionLineFor(depth, keyword, name, std::to_string(number));
            return;
        }
        case Kind::Float:
        {
            const float number = Number(value, "a number");
            MemberNumber(value, number, owner, name);
            text += DescriptionLineFor(depth, keyword, name, FloatText(number));
            return;
        }
        case Kind::Boolean:
            Expect(value, JsonValue::Kind::Bool, "a boolean");
            text += DescriptionLineFor(depth, keyword, name, value.GetBool() ? std::string(Keywords::kTrue) : "False");
            return;
        case Kind::Text:
        {
            const std::string content = String(value, "a text");
            // The text is put between quotes without any escaping, and white space of any of these
            // four sorts is refused, so the value stays one word on one line. An empty text is
            // accepted and gives a pair of quotes.
            if (content.find_first_of(" \t\r\n") != std::string::npos)
                Fail(value, "a text member takes one word");
            text += DescriptionLineFor(depth, keyword, name, "\"" + content + "\"");
            // The reader discards the line after a text member.
            text += DescriptionLineFor(depth + 1, keyword, name, "\"" + content + "\"");
            return;
        }
        case Kind::Reference:
            // The source names the asset, but the text holds its position in the level's asset
            // table. Reordering that table in the source therefore changes the compiled
            // description too.
            text += DescriptionLineFor(depth, keyword, name, std::to_string(TableIndex(m_Out.assets, value, "asset")));
            return;
        case Kind::Vector2:
        case Kind::Vector3:
        case Kind::ValueA:
        case Kind::Quaternion:
        case Kind::Colour:
            // A header line without a value, followed by one float line for each component, one
            // level deeper.
            text += std::string(static_cast<size_t>(depth), '\t') + keyword + " " + name + "\n";
            ValueLines(value, entry.kind, depth + 1, text, owner, name);
            return;
        case Kind::List:
            ListLines(entry, owner, name, value, depth, text);
            return;
        case Kind::NestedValue:
            // A member object of a known class: its own members one level in.
            if (entry.elementClass.empty())
                break;
            text += std::string(static_cast<size_t>(depth), '\t') + keyword + " " + name + "\n";
            MemberBlock(value, entry.elementClass, depth + 1, text);
            return;
        default:
            break;
        }
        Fail(value, "member \"" + name + "\" cannot be written from a source");
    }

    void ListLines(const DescriptionMember& entry, const std::string& owner, const std::string& name,
                   const JsonValue& value, int depth, std::string& text)
    {
        const auto& elements = Array(value, "a list").GetElements();
        // The same row serves twice: MaxLength caps the number of entries here, and MemberNumber
        // looks the row up again to bound each number in the list.
        const Limits::MemberLimit* limit = Limits::Find(owner, name);
        if (elements.size() > static_cast<size_t>(Limits::MaxLength(limit)))
            Fail(value, owner + "." + name + " has " + std::to_string(elements.size()) + " entries: " +
                            Limits::LengthReason(limit != nullptr ? limit->what : "a list", Limits::MaxLength(limit)));
        text += std::string(static_cast<size_t>(depth), '\t') + std::string(Keywords::KeywordOf(Kind::List)) + " " +
                name + "\n";
        // The size line comes before the elements and counts them. For [7, 9] at depth 2, the
        // header has two tabs, the size line and the two numbered element lines three, and the
        // values 7 and 9 four. An empty list is written with size 0 and nothing after it.
        text += DescriptionLineFor(depth + 1, "int", "size", std::to_string(elements.size()));
        const std::string element(Keywords::KeywordOf(Kind::Element));
        for (size_t i = 0; i < elements.size(); ++i)
        {
            text += std::string(static_cast<size_t>(depth + 1), '\t') + element + " " + std::to_string(i) + "\n";
            // Elements may be integers, floats, asset references or objects of a known class.
            // Others, such as vectors or texts without an element class, are refused even where
            // the same kind would be accepted as a single member.
            if (entry.elementKind == Kind::Integer)
            {
                const int32_t number = Integer(elements[i], "an integer");
                MemberNumber(elements[i], number, owner, name);
                text += DescriptionLineFor(depth + 2, "int", "value", std::to_string(number));
            }
            else if (entry.elementKind == Kind::Float)
            {
                const float number = Number(elements[i], "a number");
                MemberNumber(elements[i], number, owner, name);
                text += DescriptionLineFor(depth + 2, "float", "value", FloatText(number));
            }
            else if (entry.elementKind == Kind::Reference)
                text += DescriptionLineFor(depth + 2, "ref", "value",
                                           std::to_string(TableIndex(m_Out.assets, elements[i], "asset")));
            else if (!entry.elementClass.empty())
                MemberBlock(elements[i], entry.elementClass, depth + 2, text);
            else
                Fail(elements[i], "the elements of \"" + name + "\" cannot be written from a source");
        }
    }

    std::string m_File;
    // Output and lookup source in one: TableIndex reads the name tables that Compile has put here.
    LevelSourceResult& m_Out;
    // Slash-separated path of the node being compiled, empty outside the nodes. It exists for the
    // messages of Fail.
    std::string m_Path;
    size_t m_GoalCount = 0;
    // Has a meaning only once m_GoalCount is above 0.
    int m_FirstGoalLine = 0;
    size_t m_NodeCount = 0;
};
} // namespace

// Gives, for depth 1, "float", "x" and "2.5", a tab, then float x, the assignment keyword and 2.5,
// then a line break. Nothing is quoted or escaped, so callers must pass parts that fit on one
// line, and the depth must not be negative.
std::string DescriptionLineFor(int depth, const std::string& kind, const std::string& name, const std::string& value)
{
    return std::string(static_cast<size_t>(depth), '\t') + kind + " " + name + " " +
           std::string(DescriptionKeywords::kAssign) + " " + value + "\n";
}

// Reports failure through ok and error; of the exceptions only SourceError is caught, so one such
// as running out of memory passes on to the caller. ok is set at the very end, after the whole
// tree has compiled.
LevelSourceResult CompileLevelSource(const std::string& text, const std::string& file)
{
    // The settable members the data build knows: the game's own and the screens' objectives.
    RegisterScreenDescriptionMembers();
    LevelSourceResult result;
    JsonValue root;
    std::string parseError;
    if (!ParseJson(text, root, parseError))
    {
        result.error = file + ": " + parseError;
        return result;
    }
    try
    {
        LevelCompiler(file, result).Compile(root);
    }
    catch (const SourceError& error)
    {
        result.error = error.what();
        // Drops the root nodes finished before the failure, so that no partial level is left in
        // data. The name and the tables read so far stay in the result.
        result.data.roots.clear();
        return result;
    }
    result.ok = true;
    return result;
}

// Returns true exactly when level.ok is true at the end. The bytes have a meaning only in that
// case, since a failed read-back leaves them filled.
bool CompileLevelBytes(const std::string& text, const std::string& file, LevelSourceResult& level,
                       std::vector<uint8_t>& bytes)
{
    level = CompileLevelSource(text, file);
    // Emptied before the first return, so the contents of an earlier call don't survive a source
    // that fails to compile.
    bytes.clear();
    if (!level.ok)
        return false;
    std::string writeError;
    bytes = LevelDataFormat::Write(level.data, &writeError);
    // A failed write is recognised by its message, not by the bytes, so the message must be tested
    // before they are used.
    if (!writeError.empty())
    {
        level.ok = false;
        level.error = file + ": " + writeError;
        return false;
    }
    const LevelDataResult back =
        LevelDataFormat::Read(bytes, {.prefabCount = static_cast<int32_t>(level.prefabs.size()),
                                      .referenceCount = static_cast<int32_t>(level.assets.size())});
    // Reading without an error isn't enough: the data must also equal what was written, which
    // catches a value that the binary form stores differently. The message after the colon comes
    // from the reader and may be empty if only the comparison failed.
    if (!back.Ok() || !(back.data == level.data))
    {
        level.ok = false;
        level.error = file + ": the written level does not read back equal: " + back.message;
        return false;
    }
    return true;
}
