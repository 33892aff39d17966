/*
 * Applies a text description to a live object: header lines choose components and child objects,
 * and the member lines below them set fields, properties, lists and arrays. Nesting is expressed
 * by line depth alone, so each reading method loops on NextAt at its own depth and passes a
 * greater one to the method that reads the block below. All of them share one DescriptionReader,
 * whose position, ended flag and object name carry the state between calls. Members and components
 * not open to level data are logged and skipped with their blocks. A malformed or out-of-range
 * value raises an exception and abandons the build, leaving what was set before it in place.
 */
#include "game/levels/DescriptionLoader.h"

#include "game/levels/DescriptionMembers.h"
#include "game/levels/LevelLimits.h"
#include "game/levels/MemberAccess.h"
#include "managed/engine/Behaviour.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Color.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineEnums.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector4.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Registration.h"
#include "platform/runtime/Strings.h"

#include <charconv>
#include <cstdio>

using ZozezEngine::Color;
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;
using Kind = DescriptionValueKind;
namespace Keywords = DescriptionKeywords;

namespace
{
// LineNumber() stands for the line just read, so a caller that has only looked ahead passes one
// more.
std::string Where(DescriptionReader& reader, int32_t line)
{
    return "Level " + reader.levelName + ", object " + reader.objectName + ", description line " +
           std::to_string(line) + ": ";
}

// Never returns, which is why callers may dereference an optional straight after testing it and
// calling this.
[[noreturn]] void Fail(DescriptionReader& reader, Managed::StandardException kind, const std::string& what)
{
    Managed::RaiseStandard(kind, (Where(reader, reader.LineNumber()) + what).c_str());
}

[[noreturn]] void FailFormat(DescriptionReader& reader, const std::string& what)
{
    Managed::Raise(Managed::CreateException(nullptr, "System", "FormatException",
                                            (Where(reader, reader.LineNumber()) + what).c_str()));
}

void LogError(const std::string& text)
{
    ZozezEngine::Debug::LogError(Managed::NewString(text.c_str()));
}

// True when the next line is at depth. A deeper line is one nothing consumed: it ends the
// reading of the whole description (logged once), as blocks end by depth alone. Quiet
// callers pass over the block of a line they refused instead.
bool NextAt(DescriptionReader& reader, int32_t depth, bool quiet = false)
{
    for (;;)
    {
        // Once ended is set, every loop built on this function stops at its next test, so the
        // whole recursion unwinds without reading further.
        if (reader.ended || reader.AtEnd())
            return false;
        const int32_t next = reader.GetDepth();
        if (next == depth)
            return true;
        // A shallower line belongs to an enclosing block and is left unread for that block's loop.
        if (next < depth)
            return false;
        if (!quiet)
        {
            // With depth 2 wanted and a line at depth 3 next, some member above left its block
            // unread. Guessing where to resume could set values on the wrong target, so nothing
            // after it is applied.
            LogError(Where(reader, reader.LineNumber() + 1) + "line not consumed; the rest of the description is ignored");
            reader.ended = true;
            return false;
        }
        // Passes over the refused block and looks again, since the line after it may be at this
        // depth, shallower or missing.
        reader.SkipDeeperThan(depth);
    }
}

DescriptionLine MemberLine(DescriptionReader& reader)
{
    std::optional<DescriptionLine> line = reader.ReadMemberLine();
    // Stepping over a bad line would shift the meaning of those after it, so the build stops here.
    if (!line)
        Fail(reader, Managed::StandardException::NullReference, "not a member line");
    return std::move(*line);
}

int32_t IntOf(DescriptionReader& reader, const DescriptionLine& line)
{
    const std::optional<int32_t> value = line.AsInt();
    // AsInt gives nothing both for text that is no number and for one too large; overflow is
    // tested first so the two raise different exceptions. IntOverflows implies a value token,
    // hence the plain dereference.
    if (!value && line.IntOverflows())
        Fail(reader, Managed::StandardException::Overflow, "'" + *line.Value + "' is beyond the 32-bit range");
    if (!value)
        FailFormat(reader, "'" + line.Value.value_or("") + "' is not an integer");
    return *value;
}

float FloatOf(DescriptionReader& reader, const DescriptionLine& line)
{
    const std::optional<float> value = line.AsFloat();
    // Same order as in IntOf: overflow first, then the format error for everything else that did
    // not parse.
    if (!value && line.FloatOverflows())
        Fail(reader, Managed::StandardException::Overflow, "'" + *line.Value + "' is beyond the float range");
    if (!value)
        FailFormat(reader, "'" + line.Value.value_or("") + "' is not a number");
    return *value;
}

int32_t IndexOf(DescriptionReader& reader, const std::string& name)
{
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The name must be used up entirely: for "3x" from_chars yields 3 but stops at the x, so it is
    // refused, as are an empty name and a number beyond 32 bits.
    if (ec != std::errc() || end != name.data() + name.size() || name.empty())
        FailFormat(reader, "'" + name + "' is not an element index");
    return value;
}

// A text value: the value token without its first and last character (its quotes). No token
// is the runtime's null error, one shorter than its quotes its range error.
System::String* TextOf(DescriptionReader& reader, const DescriptionLine& line)
{
    // The missing token is tested before AsString, because the range error below quotes the token
    // in its message.
    if (!line.Value)
        Fail(reader, Managed::StandardException::NullReference, "text member " + line.Name + " has no value");
    const std::optional<std::string> text = line.AsString();
    if (!text)
        Fail(reader, Managed::StandardException::ArgumentOutOfRange,
             "'" + *line.Value + "' is too short for a quoted text");
    return Managed::NewString(text->c_str());
}

// The limits table's row of the member on the class or one of its bases; null when none.
const LevelLimits::MemberLimit* LimitOf(Managed::Class* owner, std::string_view member)
{
    // Walks from the class itself up to its bases, so a row for a derived class wins over one for
    // its base.
    for (Managed::Class* klass = owner; klass != nullptr; klass = klass->m_Parent)
        if (const LevelLimits::MemberLimit* limit = LevelLimits::Find(klass->m_Name, member))
            return limit;
    return nullptr;
}

// A number the level cannot use (a part count of a million, a negative time) stops the build.
template <class T> T Limited(DescriptionReader& reader, Managed::Class* owner, std::string_view member, T value)
{
    const LevelLimits::MemberLimit* limit = LimitOf(owner, member);
    const double number = static_cast<double>(value);
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused too. The ends of the range are allowed, and a member without a row takes any number.
    if (limit != nullptr && !(number >= limit->minimum && number <= limit->maximum))
        Fail(reader, Managed::StandardException::ArgumentOutOfRange,
             "member " + std::string(owner->m_Name) + "." + std::string(member) + " " + std::to_string(value) +
                 " is out of range: " + LevelLimits::ValueReason(*limit));
    return value;
}

template <class T> System::Object* BoxOf(const T& value)
{
    return Managed::BoxValue(value);
}

template <class T> T ValueOf(System::Object* boxed)
{
    return Managed::UnboxValue<T>(boxed);
}

template <class T> bool IsExactly(System::Object* target)
{
    // Compares the class itself, so an instance of a derived class does not count; the static
    // casts in ReadNested rest on this test.
    return target != nullptr && Managed::GetObjectClass(target) == Managed::ClassOf<T>();
}

bool IsNestedKind(Kind kind)
{
    // ValueB is left out because ReadMemberLines drops such lines before it gets here; array
    // elements and ReadValue deal with that kind themselves.
    switch (kind)
    {
    case Kind::NestedValue:
    case Kind::Colour:
    case Kind::Vector2:
    case Kind::Vector3:
    case Kind::ValueA:
    case Kind::FurtherNested:
    case Kind::Quaternion:
        return true;
    default:
        return false;
    }
}

// The value class a composite keyword reads (ReadValue), or null.
Managed::Class* CompositeClass(Kind kind)
{
    switch (kind)
    {
    case Kind::Colour:
        return Managed::ClassOf<Color>();
    case Kind::Vector2:
        return Managed::ClassOf<ZozezEngine::Vector2>();
    case Kind::Vector3:
        return Managed::ClassOf<Vector3>();
    case Kind::Quaternion:
        return Managed::ClassOf<ZozezEngine::Quaternion>();
    case Kind::ValueA:
        return Managed::ClassOf<ZozezEngine::Vector4>();
    case Kind::ValueB:
        return Managed::ClassOf<ZozezEngine::Rect>();
    default:
        return nullptr;
    }
}

// Reads the members of a value that starts as start and hands back the result.
template <class T> T ReadComposite(DescriptionReader& reader, T start, int32_t depth)
{
    // Works on a boxed copy, since members are set through an object pointer. Members that the
    // data leaves out keep what start held.
    System::Object* boxed = BoxOf(start);
    DescriptionLoader::ReadMembers(reader, boxed, depth);
    return ValueOf<T>(boxed);
}

// Nested kinds: a field of the name, else the engine members read by hand.
void ReadNested(DescriptionReader& reader, System::Object* target, const std::string& name, int32_t depth)
{
    const int32_t inner = depth + 1;
    if (const Managed::Field* field = MemberAccess::FindInstanceField(MemberAccess::ClassOf(target), name))
    {
        // For a value type this is a boxed copy of the field, for a class the object the field
        // points to.
        System::Object* current = MemberAccess::GetField(target, field);
        if (current == nullptr)
        {
            // Members of nothing: the runtime's null error, once there is one to set.
            if (NextAt(reader, inner))
                Fail(reader, Managed::StandardException::NullReference, "member " + name + " is null");
            return;
        }
        DescriptionLoader::ReadMembers(reader, current, inner);
        // The members were set on the box, so a value-type field has to be written back or the
        // changes are lost; a referenced object was changed in place.
        if (MemberAccess::IsValueType(field->m_Type->m_Class))
            MemberAccess::SetField(target, field, current);
        return;
    }
    // The engine objects below are reached by setters, as no field of that name was found on them.
    // Each setter is called once with the finished value rather than once per component.
    if (IsExactly<ZozezEngine::Camera>(target) && name == Keywords::kBackgroundColour)
    {
        // From transparent black: channels the data leaves out stay 0.
        static_cast<ZozezEngine::Camera*>(target)->set_backgroundColor(
            ReadComposite(reader, Color(0.0F, 0.0F, 0.0F, 0.0F), inner));
        return;
    }
    if (IsExactly<ZozezEngine::BoxCollider>(target))
    {
        auto* box = static_cast<ZozezEngine::BoxCollider*>(target);
        // Starts from the current value, unlike the background colour: with a centre of (1, 2, 3)
        // and data giving only y as 5, the result is (1, 5, 3).
        if (name == Keywords::kCentre)
        {
            box->set_center(ReadComposite(reader, box->get_center(), inner));
            return;
        }
        if (name == Keywords::kSize)
        {
            box->set_size(ReadComposite(reader, box->get_size(), inner));
            return;
        }
    }
    if (IsExactly<ZozezEngine::Transform>(target))
    {
        // Rotation, position and scale also start from their current values, so a description may
        // give just the components that differ.
        auto* transform = static_cast<ZozezEngine::Transform*>(target);
        if (name == Keywords::kLocalRotation)
            transform->set_localRotation(ReadComposite(reader, transform->get_localRotation(), inner));
        else if (name == Keywords::kLocalPosition)
            transform->set_localPosition(ReadComposite(reader, transform->get_localPosition(), inner));
        else if (name == Keywords::kLocalScale)
            transform->set_localScale(ReadComposite(reader, transform->get_localScale(), inner));
    }
    // Anything else leaves its lines for the caller to skip.
}
} // namespace

ZozezEngine::Object* DescriptionReader::GetReference(int32_t index)
{
    // An object without references reads every reference member as null instead of failing.
    if (m_References == nullptr)
        return nullptr;
    return m_References->get_Item(index);
}

void DescriptionLoader::ReadDescription(GameObject* instance, std::string_view text,
                                        DescriptionReader::ReferenceList* references, const std::string& levelName)
{
    DescriptionReader reader(text, references);
    reader.levelName = levelName;
    reader.objectName = Managed::ToUtf8(instance->get_name());
    // Without a header there is no telling what the text describes, so the build stops rather than
    // leaving the object half configured.
    const std::optional<DescriptionLine> header = reader.ReadHeader();
    if (!header)
        Fail(reader, Managed::StandardException::NullReference, "the description does not start with a header");
    // The contents apply only if the header names this very object; for another name nothing is
    // set. They start at depth 1, one below the header.
    if (header->Kind == Keywords::kObject && header->Name == reader.objectName)
        ReadObject(reader, instance, 1);
    // Sent after all members are set, so receivers see the finished state. It also goes out when
    // the names differ or reading ended early, but not when an exception was raised.
    instance->SendMessage(Managed::NewString(std::string(Keywords::kLoadedMessage).c_str()),
                          ZozezEngine::SendMessageOptions::DontRequireReceiver);
}

int32_t DescriptionLoader::ReadObject(DescriptionReader& reader, GameObject* object, int32_t depth)
{
    // Components and children may come in any order and are applied as they are met. A header of
    // any other kind is passed over, and lines below it then end the description.
    while (NextAt(reader, depth))
    {
        const std::optional<DescriptionLine> header = reader.ReadHeader();
        if (!header)
            Fail(reader, Managed::StandardException::NullReference, "not a header line");
        if (header->Kind == Keywords::kComponent)
        {
            // The list of settable components is asked with the short name, and the same text is
            // used to find or add the component, so what was checked is what gets created.
            const std::string typeName(DescriptionReader::ShortTypeName(header->Name));
            if (!DescriptionMembers::IsSettableComponent(typeName))
            {
                LogError(Where(reader, reader.LineNumber()) + "component " + typeName +
                         " may not be set from level data; refused");
                // Called only for its effect of skipping the refused component's lines; the loop
                // condition tests the position again.
                NextAt(reader, depth, true);
                continue;
            }
            System::String* typeText = Managed::NewString(typeName.c_str());
            // A component already on the object is reused, so the data changes its settings and
            // adds one only where it is missing.
            ZozezEngine::Component* component = object->GetComponentByName(typeText);
            if (!ZozezEngine::IsAlive(component))
                component = object->AddComponent(typeText);
            if (!ZozezEngine::IsAlive(component))
                continue; // an unknown type: its unconsumed lines end the description
            // Particle settings are grouped in modules that are mapped to setters by hand, so they
            // bypass the settable check and the limits used for ordinary members.
            if (auto* system = Managed::As<ZozezEngine::ParticleSystem>(component))
                ReadParticleSystem(reader, system, depth + 1);
            else
                ReadMemberLines(reader, component, depth + 1);
        }
        else if (header->Kind == Keywords::kObject)
        {
            ZozezEngine::Transform* child = nullptr;
            // Find treats a slash as a path into deeper levels. Such names are not looked up, so a
            // header can reach direct children only and otherwise ends in the error below.
            if (header->Name.find('/') == std::string::npos)
                child = object->get_transform()->Find(Managed::NewString(header->Name.c_str()));
            if (!ZozezEngine::IsAlive(child))
                Fail(reader, Managed::StandardException::NullReference, "no child named " + header->Name);
            // Error messages take the object's name from the reader, so it is switched for the
            // child's block and put back before the parent's remaining lines are read.
            const std::string parentName = reader.objectName;
            reader.objectName = header->Name;
            ReadObject(reader, child->get_gameObject(), depth + 1);
            reader.objectName = parentName;
        }
    }
    // Gives the depth of the first line left unread, or 0 at the end of the text. After an early
    // end this is the depth of the line that caused it.
    return reader.AtEnd() ? 0 : reader.GetDepth();
}

int32_t DescriptionLoader::ReadParticleSystem(DescriptionReader& reader, ZozezEngine::ParticleSystem* system,
                                           int32_t depth)
{
    while (NextAt(reader, depth))
    {
        const DescriptionLine line = MemberLine(reader);
        // Modules are nested kinds; single-line settings of the system are read and ignored.
        if (line.ValueKind() != Kind::NestedValue)
            continue;
        // A module other than these three is not entered, so the lines below it are left unread
        // and end the description at the next test.
        if (line.Name == Keywords::kMainModule || line.Name == Keywords::kEmissionModule ||
            line.Name == Keywords::kShapeModule)
            ReadParticleModule(reader, system, line.Name, depth + 1);
    }
    return reader.AtEnd() ? 0 : reader.GetDepth();
}

int32_t DescriptionLoader::ReadParticleModule(DescriptionReader& reader, ZozezEngine::ParticleSystem* system,
                                           std::string_view module, int32_t depth)
{
    while (NextAt(reader, depth))
    {
        const DescriptionLine line = MemberLine(reader);
        const bool main = module == Keywords::kMainModule;
        const bool emission = module == Keywords::kEmissionModule;
        // A setting counts only inside its own module: a rate under the main module is ignored,
        // and so is a start speed under the emission module.
        const bool known = (main && (line.Name == Keywords::kStartLifetime || line.Name == Keywords::kStartSpeed)) ||
                           (emission && line.Name == Keywords::kEmissionRate);
        // Module settings the game does not take from data are read without effect; their
        // nested lines, which nothing consumes, end the description.
        if (line.ValueKind() != Kind::NestedValue || !known)
            continue;
        // A setting with no line below it keeps the system's present value.
        if (!NextAt(reader, depth + 1))
            continue;
        // Only the first line below the setting gives the number, whatever that line is called. A
        // second one would be deeper than this loop expects and end the description.
        const float value = FloatOf(reader, MemberLine(reader));
        if (line.Name == Keywords::kStartLifetime)
            system->set_startLifetime(value);
        else if (line.Name == Keywords::kStartSpeed)
            system->set_startSpeed(value);
        else
            system->set_emissionRate(value);
    }
    return reader.AtEnd() ? 0 : reader.GetDepth();
}

bool DescriptionLoader::IsSettable(Managed::Class* owner, std::string_view member)
{
    // A member is open to data when it is listed for the class or for any of its bases, so a row
    // for a base class also covers the classes derived from it.
    for (Managed::Class* klass = owner; klass != nullptr; klass = klass->m_Parent)
        if (DescriptionMembers::Find(klass->m_Name, member) != nullptr)
            return true;
    return false;
}

void DescriptionLoader::ReadMemberLines(DescriptionReader& reader, System::Object* target, int32_t depth)
{
    while (NextAt(reader, depth))
    {
        const DescriptionLine line = MemberLine(reader);
        const Kind kind = line.ValueKind();
        // These kinds have no meaning as direct members and are passed over before the settable
        // check, so they cause no refusal message of their own.
        if (kind == Kind::Unknown || kind == Kind::Element || kind == Kind::ValueB)
            continue;
        Managed::Class* owner = MemberAccess::ClassOf(target);
        // Checked before the value is parsed, so a refused member cannot raise an error through a
        // bad value and SetMember is not reached for it.
        if (!IsSettable(owner, line.Name))
        {
            LogError(Where(reader, reader.LineNumber()) + "member " + owner->m_Name + "." + line.Name +
                     " may not be set from level data; refused");
            // Skips the lines nested below the refused member; without this the next test would
            // meet them as unconsumed and drop the rest of the description.
            NextAt(reader, depth, true);
            continue;
        }
        switch (kind)
        {
        case Kind::Integer:
        case Kind::SecondInteger:
            // The range is checked between parsing and setting, so an unusable number never
            // reaches the member. Enum values travel as plain 32-bit integers.
            SetMember(target, line.Name, BoxOf(Limited(reader, owner, line.Name, IntOf(reader, line))));
            break;
        case Kind::Float:
            SetMember(target, line.Name, BoxOf(Limited(reader, owner, line.Name, FloatOf(reader, line))));
            break;
        case Kind::Boolean:
            SetMember(target, line.Name, BoxOf(line.AsBool()));
            break;
        case Kind::Text:
        {
            SetMember(target, line.Name, TextOf(reader, line));
            // One more line goes with each text member and is dropped whatever it holds. A
            // description without it would lose its next member.
            reader.SkipLine();
            break;
        }
        case Kind::Bounds:
            SetMember(target, line.Name, BoxOf(ReadBounds(reader, depth + 1)));
            break;
        case Kind::Reference:
        {
            // The data stores an index into the description's references, not the object itself.
            // An entry that is no longer alive is stored as a true null.
            ZozezEngine::Object* entry = reader.GetReference(IntOf(reader, line));
            SetMember(target, line.Name, ZozezEngine::IsAlive(entry) ? entry : nullptr);
            // Up to two detail lines may follow one level below a reference, and fewer are
            // accepted. A third would be left unread and end the description.
            for (int32_t i = 0; i < 2 && !reader.AtEnd() && reader.GetDepth() == depth + 1; ++i)
                reader.SkipLine();
            break;
        }
        case Kind::List:
            ReadList(reader, target, line.Name, depth + 1);
            break;
        case Kind::Array:
            ReadArrayProperty(reader, target, line.Name, depth + 1);
            break;
        default:
            if (IsNestedKind(kind))
                ReadNested(reader, target, line.Name, depth);
            break;
        }
    }
}

void DescriptionLoader::ReadMembers(DescriptionReader& reader, System::Object* target, int32_t depth)
{
    ReadMemberLines(reader, target, depth);
}

void DescriptionLoader::SetMember(System::Object* target, std::string_view name, System::Object* value)
{
    // The lookup order is field, then property setter, then the few members set by hand, so a
    // field hides a property of the same name.
    Managed::Class* klass = MemberAccess::ClassOf(target);
    if (klass == nullptr)
        Managed::RaiseNullReference();
    const bool rect = klass == Managed::ClassOf<ZozezEngine::Rect>();
    std::string_view member = name;
    // Renamed before the field lookup, which knows the member only by its plain name.
    if (rect && member == Keywords::kRectSerializedX)
        member = Keywords::kRectX;
    if (const Managed::Field* field = MemberAccess::FindInstanceField(klass, member))
    {
        MemberAccess::SetField(target, field, value);
        return;
    }
    // Comes after the field lookup and before the setter lookup, so the shared material is
    // assigned through its property.
    if (klass == Managed::ClassOf<ZozezEngine::MeshRenderer>() && member == Keywords::kRendererMaterial)
        member = Keywords::kRendererSharedMaterial;
    if (const Managed::Method* setter = MemberAccess::FindPropertySetter(klass, member))
    {
        MemberAccess::SetProperty(target, setter, value);
        return;
    }
    // Reached when neither a field nor a setter was found. A name that matches none of these cases
    // is dropped without a message.
    if (Managed::IsInstance<ZozezEngine::Behaviour>(target) && member == Keywords::kEnabled)
        static_cast<ZozezEngine::Behaviour*>(target)->set_enabled(ValueOf<bool>(value));
    else if (klass == Managed::ClassOf<ZozezEngine::Camera>() && member == Keywords::kOrthographicSize)
        static_cast<ZozezEngine::Camera*>(target)->set_orthographicSize(ValueOf<float>(value));
    else if (rect && member == Keywords::kRectSerializedWidth)
        MemberAccess::SetField(target, MemberAccess::FindInstanceField(klass, Keywords::kRectWidth), value);
    else if (rect && member == Keywords::kRectSerializedHeight)
        MemberAccess::SetField(target, MemberAccess::FindInstanceField(klass, Keywords::kRectHeight), value);
}

System::Object* DescriptionLoader::ReadValue(DescriptionReader& reader, int32_t depth)
{
    // Returns at the first line whose kind it can read and passes over others at this depth.
    // Numbers are not limited here; ReadList checks its integer entries afterwards.
    while (NextAt(reader, depth))
    {
        const DescriptionLine line = MemberLine(reader);
        switch (line.ValueKind())
        {
        case Kind::Integer:
        case Kind::SecondInteger:
            return BoxOf(IntOf(reader, line));
        case Kind::Float:
            return BoxOf(FloatOf(reader, line));
        case Kind::Text:
            return TextOf(reader, line);
        case Kind::Boolean:
            return BoxOf(line.AsBool());
        case Kind::Bounds:
            return BoxOf(ReadBounds(reader, depth + 1));
        default:
            if (Managed::Class* klass = CompositeClass(line.ValueKind()))
            {
                // The components stand at the keyword's own depth.
                System::Object* value = DefaultValue(klass);
                // Takes every following line at this depth until a shallower one, applying the
                // same settable check, limits and names as for ordinary members.
                ReadMembers(reader, value, depth);
                return value;
            }
            break;
        }
    }
    // Null means the block ended without a readable value, and the caller stores that null.
    return nullptr;
}

ZozezEngine::Bounds DescriptionLoader::ReadBounds(DescriptionReader& reader, int32_t depth)
{
    ZozezEngine::Bounds bounds;
    // Goes by position, not by name: a heading, the centre's components, a second heading, the
    // extents' components. For a member at depth 2 the headings stand at depth 3 and the
    // components at 4.
    reader.SkipLine();
    bounds.center = ReadVector3Lines(reader, depth + 1);
    reader.SkipLine();
    bounds.extents = ReadVector3Lines(reader, depth + 1);
    return bounds;
}

Vector3 DescriptionLoader::ReadVector3Lines(DescriptionReader& reader, int32_t depth)
{
    Vector3 value(0.0F, 0.0F, 0.0F);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Stops at a line of another depth and leaves it for the caller, so a short vector keeps 0
        // in the components not given.
        if (reader.AtEnd() || reader.GetDepth() != depth)
            break;
        const DescriptionLine line = MemberLine(reader);
        // Components are matched by name and may come in any order, but each line read counts
        // towards the three, even one with another name.
        if (line.Name == Keywords::kX)
            value.x = FloatOf(reader, line);
        else if (line.Name == Keywords::kY)
            value.y = FloatOf(reader, line);
        else if (line.Name == Keywords::kZ)
            value.z = FloatOf(reader, line);
    }
    return value;
}

void DescriptionLoader::ReadList(DescriptionReader& reader, System::Object* target, std::string_view name,
                                 int32_t depth)
{
    const Managed::Field* field = MemberAccess::FindInstanceField(MemberAccess::ClassOf(target), name);
    // The list's lines stay unread in this case, so the calling loop logs the first of them and
    // ends the description.
    if (field == nullptr)
        return;
    Managed::Class* listClass = field->m_Type->m_Class;
    Managed::Class* element = MemberAccess::ListElementClass(listClass);
    if (element == nullptr)
        Fail(reader, Managed::StandardException::InvalidCast, "member " + std::string(name) + " is not a list");
    System::Object* list = MemberAccess::GetField(target, field);
    if (list == nullptr)
    {
        // The new list is stored before any entry is read, so the entries below go straight into
        // the member's own list.
        list = MemberAccess::CreateInstance(listClass);
        MemberAccess::SetField(target, field, list);
    }
    int32_t size = 0;
    // The first line below the member is the length. If there is none, it counts as 0 and the list
    // is emptied.
    if (NextAt(reader, depth))
        size = IntOf(reader, MemberLine(reader));
    Managed::Class* owner = MemberAccess::ClassOf(target);
    const LevelLimits::MemberLimit* limit = LimitOf(owner, name);
    const int32_t maxLength = LevelLimits::MaxLength(limit);
    const auto refuseLength = [&](const std::string& what)
    {
        Fail(reader, Managed::StandardException::ArgumentOutOfRange,
             "list " + std::string(owner->m_Name) + "." + std::string(name) + " " + what + ": " +
                 LevelLimits::LengthReason(limit != nullptr ? limit->what : "a list", maxLength));
    };
    // The stated length is refused before the list is touched.
    if (size > maxLength)
        refuseLength("of " + std::to_string(size) + " entries");
    // Only shortens: a list of 5 with a stated length of 3 loses its last two and keeps three for
    // the entries to overwrite. Growing is left to the entries. The test against 0 ends the loop
    // for a negative length.
    while (MemberAccess::ListCount(list) > 0 && MemberAccess::ListCount(list) > size)
        MemberAccess::ListRemoveLast(list);
    while (NextAt(reader, depth))
    {
        const DescriptionLine line = MemberLine(reader);
        if (line.ValueKind() != Kind::Element)
            continue;
        int32_t index = IndexOf(reader, line.Name);
        // Entries are checked one by one as well, because an index is not tied to the stated
        // length and could go past it.
        if (index >= maxLength)
            refuseLength("entry " + line.Name);
        const int32_t count = MemberAccess::ListCount(list);
        // Values and engine objects are replaced as a whole; elements of other classes are changed
        // in place further down.
        if (MemberAccess::IsValueType(element) || MemberAccess::IsEngineObject(element))
        {
            System::Object* value = nullptr;
            if (MemberAccess::IsValueType(element))
            {
                // An index past the end appends one default value and then the value read.
                if (count < index)
                {
                    // With 2 entries and index 5, the default goes to position 2 and the value to
                    // position 3, so the gap is not filled up to 5.
                    MemberAccess::ListInsert(list, count, DefaultValue(element));
                    index = count + 1;
                }
                value = ReadValue(reader, depth + 1);
                // The list's limit applies to each integer entry as well as to its length. The
                // result is ignored because the call matters only for the exception it may raise.
                if (limit != nullptr && value != nullptr &&
                    Managed::GetObjectClass(value) == Managed::ClassOf<int32_t>())
                    Limited(reader, owner, name, ValueOf<int32_t>(value));
            }
            else
            {
                // An object element is only replaced or inserted: an index past the end is
                // the list's range error.
                ZozezEngine::Object* entry = reader.GetReference(IntOf(reader, MemberLine(reader)));
                value = ZozezEngine::IsAlive(entry) ? entry : nullptr;
            }
            // The count is read again, since a default may just have been inserted. An index equal
            // to the count appends.
            if (index < MemberAccess::ListCount(list))
                MemberAccess::ListSet(list, index, value);
            else
                MemberAccess::ListInsert(list, index, value);
            continue;
        }
        // A missing element is created first, so there is an object for the members to be set on.
        if (index >= count)
            MemberAccess::ListInsert(list, index, MemberAccess::CreateInstance(element));
        // The list holds a reference to this element, so setting its members is enough and nothing
        // is written back.
        ReadMembers(reader, MemberAccess::ListGet(list, index), depth + 1);
    }
}

void DescriptionLoader::ReadArrayProperty(DescriptionReader& reader, System::Object* target, std::string_view name,
                                          int32_t depth)
{
    const Managed::Field* field = MemberAccess::FindInstanceField(MemberAccess::ClassOf(target), name);
    if (field == nullptr)
        return;
    System::Object* holder = MemberAccess::GetField(target, field);
    // A holder made here is not yet attached to the target; that happens after its array is
    // complete.
    if (holder == nullptr)
        holder = MemberAccess::CreateInstance(field->m_Type->m_Class);
    const std::string arrayName(Keywords::kArrayProperty);
    while (NextAt(reader, depth))
    {
        // Passes over the heading of the array; its length and elements stand one level deeper.
        reader.SkipLine();
        Managed::Class* holderClass = MemberAccess::ClassOf(holder);
        const Managed::Method* getter = MemberAccess::FindPropertyGetter(holderClass, arrayName);
        const Managed::Method* setter = MemberAccess::FindPropertySetter(holderClass, arrayName);
        if (getter == nullptr || setter == nullptr)
            Fail(reader, Managed::StandardException::NullReference, "member " + std::string(name) + " has no array");
        int32_t length = 0;
        if (NextAt(reader, depth + 1))
            length = IntOf(reader, MemberLine(reader));
        auto* current = static_cast<System::Array*>(MemberAccess::GetProperty(holder, getter));
        const int32_t currentLength = Managed::GetArrayLength(current);
        // The element class is learned from an existing element, so an empty array cannot be
        // filled. Lines left below it then end the description.
        if (currentLength == 0)
            continue;
        System::Object* first = MemberAccess::ArrayGet(current, 0);
        if (first == nullptr)
            Fail(reader, Managed::StandardException::NullReference, "member " + std::string(name) + " holds null");
        // Uses the runtime class of the first element for the whole new array and for the elements
        // added to it.
        Managed::Class* elementClass = Managed::GetObjectClass(first);
        System::Array* made = MemberAccess::CreateArray(elementClass, length);
        // With 2 elements now and a length of 3, elements 0 and 1 are carried over and element 2
        // is new; with a length of 1 only element 0 remains.
        for (int32_t i = 0; i < length; ++i)
            MemberAccess::ArraySet(made, i,
                                   i < currentLength ? MemberAccess::ArrayGet(current, i)
                                                     : MemberAccess::CreateInstance(elementClass));
        while (NextAt(reader, depth + 1))
        {
            const DescriptionLine line = MemberLine(reader);
            if (line.ValueKind() != Kind::Element)
                continue;
            const int32_t index = IndexOf(reader, line.Name);
            while (NextAt(reader, depth + 2))
            {
                const DescriptionLine inner = MemberLine(reader);
                if (inner.ValueKind() != Kind::NestedValue && inner.ValueKind() != Kind::ValueB)
                    continue;
                System::Object* element = MemberAccess::ArrayGet(made, index);
                // The members stand at the same depth as the keyword before them, hence depth + 2
                // again and not one more.
                ReadMembers(reader, element, depth + 2);
                // Stored back because an element of a value type was changed in its box, not in
                // the array.
                MemberAccess::ArraySet(made, index, element);
            }
        }
        // The finished array replaces the old one through the property, and then the holder is
        // stored in its field, which a newly made or boxed holder needs.
        MemberAccess::SetProperty(holder, setter, made);
        MemberAccess::SetField(target, field, holder);
    }
}

System::Object* DescriptionLoader::DefaultValue(Managed::Class* type)
{
    if (type == nullptr)
        return nullptr;
    // Text starts as an empty string, not as null.
    if (type == Managed::ClassOf<System::String>())
        return Managed::NewString("");
    const bool plain = type == Managed::ClassOf<int32_t>() || type == Managed::ClassOf<float>() ||
                       type == Managed::ClassOf<bool>() || type == Managed::ClassOf<ZozezEngine::Bounds>();
    bool composite = false;
    // Asks CompositeClass, so the types given a default here stay in step with the composite
    // values ReadValue can read.
    for (Kind kind : {Kind::Colour, Kind::Vector2, Kind::Vector3, Kind::Quaternion, Kind::ValueA, Kind::ValueB})
        composite = composite || CompositeClass(kind) == type;
    // Any other type yields null instead of an instance, so callers must be ready for it.
    if (!plain && !composite)
        return nullptr;
    return MemberAccess::CreateInstance(type);
}
