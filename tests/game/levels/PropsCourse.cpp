/*
 * Generates a course of physics props as level source text, compiles it to bytes and has
 * LevelDataBuilder turn those bytes into live objects. Build drives the whole path: it takes the
 * text from Source, makes template objects through Prefabs for the names the compiled level lists,
 * runs the builder, destroys the templates and collects the resulting roots by name. Its result is
 * a list of instance ids, which Destroy and TransformHash take as input. Source and Prefabs must
 * see the same withScripts value, because the text sets members on components that Prefabs adds
 * only when it is true.
 */
#include "tests/game/levels/PropsCourse.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "game/levels/Blower.h"
#include "game/levels/ExplosionProps.h"
#include "game/levels/FloatingBalloon.h"
#include "game/levels/ForceZone.h"
#include "game/levels/HingedChain.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSwitch.h"
#include "game/levels/LineProps.h"
#include "game/levels/MotorizedHinge.h"
#include "game/levels/PartBoxes.h"
#include "game/levels/ZoneProps.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Joint.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tools/LevelCompiler/LevelSource.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

namespace PropsCourse
{
namespace
{
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

// One copy reaches from offset -1, the left edge of the switch plate, to 54.5, the right edge of
// the blower's box, so a spacing of 60 leaves 4.5 units between neighbouring copies.
constexpr float kSetSpacing = 60.0F;
constexpr int kGroundLayer = 8;
// Templates are parked far below the course, whose ground surface is at y = 0, so their colliders
// do not overlap the level while both exist.
const Vector3 kPrefabDepot(0.0F, -800.0F, 0.0F);

GameObject* Root(const char* name)
{
    GameObject* object = GameObject::New(name);
    object->get_transform()->set_position(kPrefabDepot);
    return object;
}

// The parent is set before the local position. In the other order the offset would be taken as a
// world position and then re-expressed relative to a parent that sits at the depot.
GameObject* ChildOf(GameObject* parent, const char* name, Vector3 local = Vector3())
{
    GameObject* child = GameObject::New(name);
    child->get_transform()->set_parent(parent->get_transform());
    child->get_transform()->set_localPosition(local);
    return child;
}

ZozezEngine::BoxCollider* Box(GameObject* object, Vector3 size, bool trigger = false)
{
    auto* box = object->AddComponent<ZozezEngine::BoxCollider>();
    box->set_size(size);
    box->set_isTrigger(trigger);
    return box;
}

ZozezEngine::Rigidbody* Body(GameObject* object, float mass, bool kinematic = false)
{
    auto* body = object->AddComponent<ZozezEngine::Rigidbody>();
    body->set_mass(mass);
    body->set_isKinematic(kinematic);
    return body;
}

// About -z: the joint's angle grows as the body turns counter-clockwise.
ZozezEngine::HingeJoint* Hinge(GameObject* object, Vector3 anchor, float breakForce)
{
    auto* hinge = object->AddComponent<ZozezEngine::HingeJoint>();
    hinge->set_axis(Vector3(0.0F, 0.0F, -1.0F));
    hinge->set_anchor(anchor);
    hinge->set_breakForce(breakForce);
    return hinge;
}

// The prefab stand-ins by name; every object made is appended to made.
class Prefabs
{
public:
    Prefabs(bool scripts, std::vector<int32_t>& made) : m_Scripts(scripts), m_Made(made) {}

    // Looks the name up in a table of member functions and calls the match on this instance. A
    // name without an entry is not an error: it yields an empty object of that name at the depot.
    // A new prefab therefore needs an entry here as well as in the lists written by Source.
    GameObject* Make(const std::string& name)
    {
        static const std::map<std::string, GameObject* (Prefabs::*)()> kMakers = {
            {"GroundPrefab", &Prefabs::Ground},       {"CratePrefab", &Prefabs::Crate},
            {"SwitchPrefab", &Prefabs::Switch},       {"HingePrefab", &Prefabs::HingeProp},
            {"ChainPrefab", &Prefabs::Chain},         {"ExplosionPrefab", &Prefabs::Explosion},
            {"ForceZonePrefab", &Prefabs::ForceZone}, {"BalloonPrefab", &Prefabs::Balloon},
            {"AttractorPrefab", &Prefabs::Attractor}, {"PushZonePrefab", &Prefabs::PushZone},
            {"FreezerPrefab", &Prefabs::Freezer},     {"BandPrefab", &Prefabs::Band},
            {"ExplosiveObjectPrefab", &Prefabs::ExplosiveObject}, {"BlowerPrefab", &Prefabs::Blower},
            {"ChainLinkAsset", &Prefabs::Link},       {"ChainConnectorAsset", &Prefabs::Connector}};
        auto found = kMakers.find(name);
        GameObject* object = found != kMakers.end() ? (this->*found->second)() : Root(name.c_str());
        m_Made.push_back(object->GetInstanceID());
        return object;
    }

private:
    // With scripts off this returns null and adds nothing, so callers that use the result must
    // test it first. Colliders, bodies and joints are added directly and exist in both modes.
    template <class T> T* Script(GameObject* object)
    {
        return m_Scripts ? object->AddComponent<T>() : nullptr;
    }

    // The node is placed at (150, -0.5), so this box covers x from -50 to 350 with its top face at
    // y = 0. Copies 0 to 4 fit on it whole; the blower of copy 5 would be centred at 353.
    GameObject* Ground()
    {
        GameObject* ground = Root("Ground");
        ground->set_layer(kGroundLayer);
        Box(ground, Vector3(400.0F, 1.0F, 6.0F));
        return ground;
    }
    GameObject* Crate()
    {
        GameObject* crate = Root("Crate");
        Box(crate, Vector3(0.8F, 0.8F, 0.8F));
        Body(crate, 1.0F);
        return crate;
    }
    GameObject* Switch()
    {
        GameObject* plate = Root("Switch");
        Box(plate, Vector3(2.0F, 0.5F, 2.0F), true);
        Script<LevelSwitch>(plate);
        return plate;
    }
    GameObject* HingeProp()
    {
        GameObject* root = Root("Hinge");
        GameObject* swing = ChildOf(root, LevelNames::kHingeSwingChild);
        // The 3 unit long box is centred at 1.5, so it runs from 0 to 3 and the joint anchor at
        // the origin lies on its left end. The arm then swings about that end and not about its
        // middle.
        Box(swing, Vector3(3.0F, 0.3F, 0.5F))->set_center(Vector3(1.5F, 0.0F, 0.0F));
        Body(swing, 2.0F);
        Hinge(swing, Vector3(), ZozezEngine::Physics::kInfinity)->set_useLimits(true);
        Script<MotorizedHinge>(root);
        return root;
    }
    // The template for one chain link. It stays in the scene after the build, and its kinematic
    // body keeps it from falling out of the depot.
    GameObject* Link()
    {
        GameObject* link = Root("Link");
        Box(link, Vector3(1.0F, 0.2F, 0.2F));
        Body(link, 0.5F, true);
        // The anchor lies 0.1 beyond the end of the box (half length 0.5), and the matching anchor
        // on the neighbour is at +0.6. Two joined links thus have centres 1.2 apart, which equals
        // the linkLength 1 plus linkGap 0.2 given in Source. Change these numbers together.
        auto* hinge = Hinge(link, Vector3(-0.6F, 0.0F, 0.0F), 150.0F);
        // Must be off for the explicit connected anchor to hold; otherwise the engine works that
        // anchor out itself.
        hinge->set_autoConfigureConnectedAnchor(false);
        hinge->set_connectedAnchor(Vector3(0.6F, 0.0F, 0.0F));
        // Added directly and not through Script, so links carry it even when scripts are off.
        link->AddComponent<JointBreakEvent>();
        return link;
    }
    GameObject* Connector() { return Root("Connector"); }
    GameObject* Chain()
    {
        GameObject* root = Root("Chain");
        ChildOf(root, LevelNames::kChainStartAnchor);
        GameObject* end = ChildOf(root, LevelNames::kChainEndAnchor, Vector3(5.3F, 0.0F, 0.0F));
        Box(end, Vector3(0.4F, 0.4F, 0.4F));
        Body(end, 1.0F, true);
        // The anchor is the middle of the left face of the 0.4 box, the side facing the start
        // anchor. An infinite break force means this joint does not give way, unlike the links,
        // which break at 150.
        Hinge(end, Vector3(-0.2F, 0.0F, 0.0F), ZozezEngine::Physics::kInfinity);
        Script<HingedChain>(root);
        return root;
    }
    GameObject* Explosion()
    {
        GameObject* prop = Root("Explosion");
        prop->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.5F);
        prop->AddComponent<ZozezEngine::MeshRenderer>();
        // The leading :: is needed here and in similar calls: inside this class the plain name
        // means the maker method, not the global component type.
        Script<::Explosion>(prop);
        return prop;
    }
    GameObject* ForceZone()
    {
        GameObject* zone = Root("ForceZone");
        Box(zone, Vector3(3.0F, 4.0F, 3.0F), true);
        Script<::ForceZone>(zone);
        return zone;
    }
    GameObject* Balloon()
    {
        GameObject* holder = Root("BalloonHolder");
        // The box takes part in the level under a holder named with the currency box marker.
        GameObject* boxHolder = ChildOf(holder, (std::string(LevelNames::kCurrencyBoxMarker) + "Balloon").c_str());
        GameObject* boxObject = ChildOf(boxHolder, "Box");
        Box(boxObject, Vector3(1.0F, 1.0F, 1.0F), true);
        auto* box = Script<CurrencyBox>(boxObject);
        // The child's name must stay "Balloon", since the node description in Source addresses
        // this object by that name to set the FloatingBalloon members.
        GameObject* balloonObject = ChildOf(holder, "Balloon", Vector3(0.0F, 3.0F, 0.0F));
        balloonObject->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.5F);
        Body(balloonObject, 0.2F);
        auto* tether = balloonObject->AddComponent<ZozezEngine::SpringJoint>();
        tether->set_spring(20.0F);
        // Equal to the balloon's starting height of 3 above the box holder, so the tether begins
        // at its full length.
        tether->set_maxDistance(3.0F);
        auto* line = Script<LineLink>(balloonObject);
        if (line != nullptr)
            line->otherEnd = boxObject->get_transform();
        if (auto* balloon = Script<FloatingBalloon>(balloonObject))
            balloon->carriedItem = box;
        return holder;
    }
    GameObject* Attractor()
    {
        GameObject* zone = Root("Attractor");
        Script<AttractorZone>(zone);
        return zone;
    }
    GameObject* PushZone()
    {
        GameObject* zone = Root("PushZone");
        Box(zone, Vector3(3.0F, 3.0F, 3.0F), true);
        Script<::PushZone>(zone);
        return zone;
    }
    GameObject* Freezer()
    {
        GameObject* root = Root("Freezer");
        // Stacks three 0.9 cubes at heights 0, 1 and 2, which leaves 0.1 between them so that they
        // do not start in contact.
        for (int i = 0; i < 3; ++i)
        {
            GameObject* piece = ChildOf(root, "Block", Vector3(0.0F, static_cast<float>(i), 0.0F));
            Box(piece, Vector3(0.9F, 0.9F, 0.9F));
            Body(piece, 1.0F);
        }
        Script<ProximityFreezer>(root);
        return root;
    }
    GameObject* Band()
    {
        GameObject* root = Root("Band");
        ChildOf(root, LevelNames::kBandPouch, Vector3(-3.0F, -1.0F, 0.0F));
        Script<RopeRenderer>(root);
        return root;
    }
    GameObject* ExplosiveObject()
    {
        GameObject* object = Root("ExplosiveObject");
        Box(object, Vector3(1.0F, 1.0F, 1.0F));
        Script<::ExplosiveObject>(object);
        return object;
    }
    GameObject* Blower()
    {
        GameObject* root = Root("Blower");
        // Centred at half its height, the box spans y from 0 to 8 and the object's origin is the
        // base of the air column.
        Box(root, Vector3(3.0F, 8.0F, 3.0F), true)->set_center(Vector3(0.0F, 4.0F, 0.0F));
        ChildOf(root, "Rotor");
        if (auto* blower = Script<::Blower>(root))
        {
            // Child 0 is the rotor because it is the only child added so far; a child created
            // before it would be picked up instead.
            blower->rotor = root->get_transform()->GetChild(0)->get_gameObject();
            blower->acrossCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F);
            blower->alongCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.2F, 1.0F, 1.0F);
            blower->spinUpCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F);
        }
        return root;
    }

    bool m_Scripts;
    // Refers to the caller's vector, which must outlive this object. Build also edits it directly
    // between calls to Make.
    std::vector<int32_t>& m_Made;
};

// Formats a JSON array using the default stream precision of six significant digits, for example
// [67.5, 9, 0].
std::string Vec(float x, float y, float z = 0.0F)
{
    std::ostringstream text;
    text << "[" << x << ", " << y << ", " << z << "]";
    return text.str();
}

// The strings are pasted in without escaping, so names must not contain quotes or backslashes. The
// position and description must already be JSON; an empty description leaves the key out
// altogether.
std::string Node(const std::string& name, const std::string& prefab, const std::string& position,
                 const std::string& description)
{
    std::string node = "{\"name\": \"" + name + "\", \"prefab\": \"" + prefab + "\", \"position\": " + position;
    if (!description.empty())
        node += ", \"description\": [" + description + "]";
    return node + "}";
}

std::string Members(const char* component, const std::string& members)
{
    return std::string("{\"component\": \"") + component + "\", \"members\": {" + members + "}}";
}
} // namespace

std::string Source(const Options& options)
{
    std::vector<std::string> nodes;
    nodes.push_back(Node("Ground", "GroundPrefab", Vec(150.0F, -0.5F), ""));
    for (int set = 0; set < options.copies; ++set)
    {
        const float x = kSetSpacing * static_cast<float>(set);
        const std::string n = std::to_string(set);
        // The switch and the hinge of a copy share this id, and it differs between copies: copy 2
        // uses 102 for both, so its switch is not tied to the hinge of another copy.
        const std::string id = std::to_string(100 + set);
        // Drops the description when scripts are off, because the components it names are then
        // absent from the templates.
        auto with = [&options](const std::string& description) { return options.withScripts ? description : ""; };
        nodes.push_back(Node("Switch " + n, "SwitchPrefab", Vec(x, 0.25F),
                             with(Members("LevelSwitch", "\"switchIdentifier\": " + id))));
        nodes.push_back(Node("Hinge " + n, "HingePrefab", Vec(x + 3.0F, 4.0F),
                             with(Members("MotorizedHinge", "\"switchId\": " + id + ", \"openAngle\": 60"))));
        // The link and connector are given by name, and both names must also appear in the assets
        // list below, from which Build makes the objects.
        nodes.push_back(Node("Chain " + n, "ChainPrefab", Vec(x + 9.0F, 10.0F),
                             with(Members("HingedChain", "\"linkPrefab\": \"ChainLinkAsset\", \"connectorPrefab\": "
                                                         "\"ChainConnectorAsset\", \"linkLength\": 1, \"linkGap\": 0.2"))));
        nodes.push_back(Node("Explosion " + n, "ExplosionPrefab", Vec(x + 18.0F, 0.5F),
                             with(Members("Explosion", "\"explosionForce\": 12, \"explosionRadius\": 4, "
                                                       "\"detonationSpeed\": 3"))));
        nodes.push_back(Node("Force Zone " + n, "ForceZonePrefab", Vec(x + 23.0F, 2.0F),
                             with(Members("ForceZone", "\"forceAngle\": 90, \"forceStrength\": 14"))));
        // The script sits on a child and not on the root, so its members are wrapped in an entry
        // that names the child object.
        nodes.push_back(Node("Balloon " + n, "BalloonPrefab", Vec(x + 27.0F, 1.0F),
                             with("{\"object\": \"Balloon\", \"description\": [" +
                                  Members("FloatingBalloon", "\"popsWithEffect\": true, \"liftForce\": 3, "
                                                             "\"popSpeed\": 30") +
                                  "]}")));
        nodes.push_back(Node("Attractor " + n, "AttractorPrefab", Vec(x + 31.0F, 3.0F),
                             with(Members("AttractorZone", "\"pullRadius\": 3"))));
        // The target is an absolute level position and therefore includes x. It lies 2 units to
        // the right of the zone's centre.
        nodes.push_back(Node("Push Zone " + n, "PushZonePrefab", Vec(x + 35.0F, 2.0F),
                             with(Members("PushZone", "\"pushTarget\": " + Vec(x + 37.0F, 2.0F) +
                                                          ", \"pushStrength\": 3"))));
        nodes.push_back(Node("Freezer " + n, "FreezerPrefab", Vec(x + 39.0F, 1.0F),
                             with(Members("ProximityFreezer", "\"wakeRangeSquared\": 25"))));
        nodes.push_back(Node("Band " + n, "BandPrefab", Vec(x + 43.0F, 1.0F), ""));
        nodes.push_back(Node("Explosive Object " + n, "ExplosiveObjectPrefab", Vec(x + 47.0F, 0.5F),
                             with(Members("ExplosiveObject", "\"blastForce\": 10, \"blastRadius\": 3, "
                                                             "\"triggerSpeed\": 3"))));
        nodes.push_back(Node("Blower " + n, "BlowerPrefab", Vec(x + 53.0F, 0.0F),
                             with(Members("Blower", "\"maxPower\": 20, \"alwaysOn\": true, \"spinUpTime\": 0.5"))));
    }
    for (int k = 0; k < options.crates; ++k)
    {
        // Deals crates out to the copies in turn. The max keeps the modulo away from zero when
        // there are no copies; the crates then all land in the first stretch.
        const int set = k % std::max(options.copies, 1);
        // Since 7 divides 56, this gives eight columns, at offsets 0.5 to 49.5 in steps of 7, and
        // the next line gives five heights from 3 to 9. With two copies, crate 9 goes to copy 1 at
        // x = 60 + 7 + 0.5 = 67.5 and y = 9. With one or two copies the positions repeat from
        // crate 40 on.
        const float x = kSetSpacing * static_cast<float>(set) + static_cast<float>((k * 7) % 56) + 0.5F;
        const float y = 3.0F + static_cast<float>(k % 5) * 1.5F;
        nodes.push_back(Node("Crate " + std::to_string(k), "CratePrefab", Vec(x, y), ""));
    }
    std::string text = "{\"name\": \"PropsCourse\", \"prefabs\": [\"GroundPrefab\", \"CratePrefab\", \"SwitchPrefab\", "
                       "\"HingePrefab\", \"ChainPrefab\", \"ExplosionPrefab\", \"ForceZonePrefab\", \"BalloonPrefab\", "
                       "\"AttractorPrefab\", \"PushZonePrefab\", \"FreezerPrefab\", \"BandPrefab\", "
                       "\"ExplosiveObjectPrefab\", \"BlowerPrefab\"], \"assets\": [\"ChainLinkAsset\", "
                       "\"ChainConnectorAsset\"], \"nodes\": [";
    for (size_t i = 0; i < nodes.size(); ++i)
        text += (i > 0 ? ",\n" : "\n") + nodes[i];
    return text + "\n]}\n";
}

// On a compile failure this returns an empty list before any object has been created. If the
// builder fails, error is set but the list still holds the assets, the builder object and any
// roots found, so the caller should pass it to Destroy in that case too.
std::vector<int32_t> Build(const Options& options, std::string& error)
{
    std::vector<int32_t> made;
    std::vector<uint8_t> bytes;
    LevelSourceResult level;
    if (!CompileLevelBytes(Source(options), "PropsCourse.json", level, bytes))
    {
        error = level.error;
        return {};
    }
    Prefabs prefabs(options.withScripts, made);
    GameObject* builderObject = GameObject::New("Props Course Builder");
    // Deactivated before the component is added, so that the builder does not start up by itself;
    // the level is built by the explicit call further down.
    builderObject->SetActive(false);
    auto* builder = builderObject->AddComponent<LevelDataBuilder>();
    builder->levelName = Managed::NewString(level.name.c_str());
    std::vector<GameObject*> standIns;
    for (const std::string& name : level.prefabs)
    {
        standIns.push_back(prefabs.Make(name));
        builder->AddPrefab(standIns.back());
        // Takes back the id that Make has just appended. Prefab templates are destroyed below, so
        // their ids must not reach the caller.
        made.pop_back();
    }
    // Unlike the prefabs, the assets keep their ids in made and stay alive with the level; Destroy
    // removes them later.
    for (const std::string& name : level.assets)
        builder->references->Add(prefabs.Make(name));
    auto* data = Managed::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), data->Data());
    const bool built = builder->BuildFromBytes(data);
    // The stand-ins are gone before their own start-up runs.
    for (GameObject* prefab : standIns)
        ZozezEngine::Object::DestroyImmediate(prefab);
    // The builder object is handed to the caller as well, so Destroy cleans it up with the level.
    made.push_back(builderObject->GetInstanceID());
    if (!built)
        error = "the level builder failed";
    // The level's objects are the roots the builder made; the ground is one of them.
    Managed::Array<ZozezEngine::Object*>* all = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::Transform>());
    for (int32_t i = 0; all != nullptr && i < all->Length(); ++i)
    {
        auto* t = static_cast<ZozezEngine::Transform*>((*all)[i]);
        // Keeps only roots, as destroying a root takes its children along. Looking in made leaves
        // out the assets, which are roots too but were recorded earlier.
        if (t->get_parent() == nullptr && t->get_gameObject() != builderObject &&
            std::find(made.begin(), made.end(), t->get_gameObject()->GetInstanceID()) == made.end())
        {
            const std::string name = Managed::ToUtf8(t->get_gameObject()->get_name());
            // The names match those written by Source. The trailing spaces matter: "Switch "
            // accepts "Switch 0" but not a bare "Switch". "Ground" has no number after it and so
            // no space, which means the ground template would match too if it were still alive
            // here.
            for (const char* prefix : {"Ground", "Switch ", "Hinge ", "Chain ", "Explosion ", "Force Zone ", "Balloon ",
                                       "Attractor ", "Push Zone ", "Freezer ", "Band ", "Explosive Object ", "Blower ",
                                       "Crate "})
                if (name.rfind(prefix, 0) == 0)
                {
                    made.push_back(t->get_gameObject()->GetInstanceID());
                    break;
                }
        }
    }
    return made;
}

// Works from ids and not pointers, so an object that was already destroyed during play is simply
// not found and is skipped.
void Destroy(const std::vector<int32_t>& made)
{
    for (int32_t id : made)
        if (::Object* object = ::Object::IDToPointer(id))
            DestroyObjectHighLevel(object, true);
}

// Hashes the world position and rotation of the rigid bodies found for the listed objects. Roots
// without a body, such as the ground, add nothing, and names affect only the order. The comparison
// is exact: a change in the last bit of one coordinate changes the input.
uint64_t TransformHash(const std::vector<int32_t>& made)
{
    uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](float value)
    {
        // Copies the raw bits, so 0.0 and -0.0 count as different. The shifts feed the bytes in
        // from lowest to highest whatever the machine's byte order.
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (bits >> (8 * i)) & 0xFFU;
            hash *= 1099511628211ULL;
        }
    };
    std::vector<std::pair<std::string, int32_t>> roots;
    for (int32_t id : made)
        if (::Object* native = ::Object::IDToPointer(id))
            if (auto* object = Managed::As<GameObject>(ScriptingWrapperFor(native)))
                roots.emplace_back(Managed::ToUtf8(object->get_name()), id);
    // The hash depends on order, and instance ids can differ between runs, so roots are ordered by
    // name first and by id only for equal names. The order is textual: "Crate 10" comes before
    // "Crate 2".
    std::sort(roots.begin(), roots.end());
    for (const auto& [name, id] : roots)
    {
        // The lookup is repeated without a null test because the first loop kept only ids that
        // resolved, and nothing is destroyed in between.
        auto* object = Managed::As<GameObject>(ScriptingWrapperFor(::Object::IDToPointer(id)));
        Managed::Array<ZozezEngine::Component*>* bodies =
            object->GetComponentsInternal(ZozezEngine::TypeOf<ZozezEngine::Rigidbody>(), false, true, true, false);
        for (int32_t i = 0; bodies != nullptr && i < bodies->Length(); ++i)
        {
            ZozezEngine::Transform* t = (*bodies)[i]->get_transform();
            const Vector3 p = t->get_position();
            const ZozezEngine::Quaternion q = t->get_rotation();
            for (float value : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
                mix(value);
        }
    }
    return hash;
}
} // namespace PropsCourse
