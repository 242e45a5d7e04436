/*
 * Loads a physics collection from memory and builds it in a scene. Bytes that start with the
 * binary magic go to ReadBinaryCollection whatever type is given; other bytes are parsed as XML
 * with expat, and only for FT_XML. CollectionParser takes each start-element callback, checks the
 * element's place by depth, and hands its attributes to an AttributeReader, whose first failure
 * stops the parse. instantiateCollection then creates materials, actors and joints in that order,
 * since shapes need the material index map and joints need the created actors by place.
 */
#include "host/physx/nxu_stream.h"

#include "host/physx/nx_scene.h"
#include "host/physx/nxu_collection.h"

#include <expat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NXU {

namespace {

// The collection's names of the joint kinds, in the order of NxJointType.
constexpr const char* kJointKindNames[NX_JOINT_COUNT] = {
    "prismatic", "revolute", "cylindrical", "spherical", "pointOnLine", "pointInPlane", "distance", "pulley", "fixed", "d6",
};

// Reads whole, finite numbers; one failure fails the document.
class AttributeReader {
public:
    // expat passes attributes as a null-terminated array of alternating name and value strings,
    // which find and expectOnly step through two at a time.
    explicit AttributeReader(const XML_Char** attributes) : m_attributes(attributes) {}

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

    // Every attribute of the element must be one the caller reads.
    void expectOnly(std::initializer_list<const char*> names)
    {
        // Any attribute not named clears m_ok; with an empty list, as for the collection element,
        // any attribute at all fails.
        for (const XML_Char** at = m_attributes; *at; at += 2) {
            bool known = false;
            for (const char* name : names) {
                known |= std::strcmp(*at, name) == 0;
            }
            m_ok &= known;
        }
    }

    // An absent attribute leaves the value as it was, so the struct's defaults stand; this holds
    // for every read here.
    void read(const char* name, std::string& value)
    {
        if (const char* text = find(name)) {
            value = text;
        }
    }
    void read(const char* name, float& value) { readFloats(name, &value, 1); }
    void read(const char* name, NxVec3& value) { readFloats(name, &value.x, 3); }
    // The first nine numbers are the rotation's rows and the last three the translation, the order
    // the binary pose uses.
    void read(const char* name, NxMat34& value)
    {
        float numbers[12];
        if (readFloats(name, numbers, 12)) {
            value.M.setRowMajor(numbers);
            value.t = {numbers[9], numbers[10], numbers[11]};
        }
    }
    // Unsigned decimal only: "12" passes, while "", "12x", a value above maximum such as "32" for
    // a group, and anything starting with '-' (which strtoul would wrap to a large number) all
    // fail the document.
    template <class Integer>
    void read(const char* name, Integer& value, unsigned long maximum)
    {
        const char* text = find(name);
        if (!text) {
            return;
        }
        char* end = nullptr;
        const unsigned long number = std::strtoul(text, &end, 10);
        if (end == text || *end != '\0' || *text == '-' || number > maximum) {
            m_ok = false;
            return;
        }
        value = Integer(number);
    }

private:
    const char* find(const char* name) const
    {
        for (const XML_Char** at = m_attributes; *at; at += 2) {
            if (std::strcmp(*at, name) == 0) {
                return at[1];
            }
        }
        return nullptr;
    }

    // strtof skips leading whitespace, so numbers are whitespace-separated: for three, "1 2 3"
    // passes, "1 2" fails when the third parse consumes nothing, and "1 2 3 4" fails on the
    // leftover. Infinity or NaN fails too. An absent attribute returns false without failing.
    bool readFloats(const char* name, float* values, int count)
    {
        const char* text = find(name);
        if (!text) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            char* end = nullptr;
            values[i] = std::strtof(text, &end);
            if (end == text || !std::isfinite(values[i])) {
                m_ok = false;
                return false;
            }
            text = end;
        }
        while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') {
            ++text;
        }
        m_ok &= *text == '\0';
        return m_ok;
    }

    const XML_Char** m_attributes;
    bool m_ok = true;
};

class CollectionParser {
public:
    // A null encoding lets the document declare its own; this is the user data the static
    // callbacks cast back to the instance.
    CollectionParser() : m_parser(XML_ParserCreate(nullptr))
    {
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &CollectionParser::Start, &CollectionParser::End);
        // A document type declaration stops the parse at its start, so none of its declarations,
        // entity definitions included, are acted on.
        XML_SetStartDoctypeDeclHandler(m_parser, &CollectionParser::Doctype);
    }
    ~CollectionParser() { XML_ParserFree(m_parser); }
    // A copy would free the same expat parser a second time in its destructor.
    CollectionParser(const CollectionParser&) = delete;
    CollectionParser& operator=(const CollectionParser&) = delete;

    // The whole buffer goes to expat in one final call; a stop from any callback makes that call
    // fail, and m_ok is checked as well.
    std::unique_ptr<NxuPhysicsCollection> parse(const char* bytes, int length)
    {
        m_collection = std::make_unique<NxuPhysicsCollection>();
        if (XML_Parse(m_parser, bytes, length, XML_TRUE) != XML_STATUS_OK || !m_ok || !m_sawCollection) {
            return nullptr;
        }
        // Joint indices are only capped at 4096 while parsing, since actors may come after joints;
        // here they must name actors actually read, so actor1="2" with two actors refuses the
        // document.
        if (!JointsNameHeldActors(*m_collection)) {
            return nullptr;
        }
        return std::move(m_collection);
    }

private:
    static void Start(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<CollectionParser*>(self)->start(name, attributes);
    }
    static void End(void* self, const XML_Char*) { --static_cast<CollectionParser*>(self)->m_depth; }
    static void Doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<CollectionParser*>(self)->stop();
    }

    void stop()
    {
        m_ok = false;
        XML_StopParser(m_parser, XML_FALSE);
    }

    void start(const char* name, const XML_Char** attributes)
    {
        // Depth is raised before any check, so End's decrement keeps it equal to the number of
        // open elements.
        ++m_depth;
        AttributeReader reader(attributes);
        // Every element counts, the root included, so a document holds at most the root and 4095
        // others.
        if (++m_elements > kMaxCollectionElements) {
            reader.fail();
        } else if (m_depth == 1 && std::strcmp(name, "collection") == 0 && !m_sawCollection) {
            m_sawCollection = true;
            reader.expectOnly({});
        } else if (m_depth == 2 && std::strcmp(name, "material") == 0) {
            m_inActor = false;
            readMaterial(reader);
        } else if (m_depth == 2 && std::strcmp(name, "actor") == 0) {
            m_inActor = true;
            readActor(reader);
        } else if (m_depth == 2 && std::strcmp(name, "joint") == 0) {
            m_inActor = false;
            readJoint(reader);
        } else if (m_depth == 3 && m_inActor && std::strcmp(name, "body") == 0 && !m_collection->actors.back().hasBody) {
            readBody(reader, m_collection->actors.back());
        } else if (m_depth == 3 && m_inActor) {
            readShape(name, reader, m_collection->actors.back());
        } else {
            reader.fail();
        }
        if (!reader.ok()) {
            stop();
        }
    }

    void readMaterial(AttributeReader& reader)
    {
        reader.expectOnly({"index", "dynamicFriction", "staticFriction", "restitution", "flags", "frictionCombineMode",
                           "restitutionCombineMode"});
        NxuMaterial material;
        // The combine modes go through NxU32 because read takes an integer type; an absent one
        // leaves 0.
        NxU32 friction = 0;
        NxU32 restitution = 0;
        reader.read("index", material.index, 0xFFFF);
        reader.read("dynamicFriction", material.desc.dynamicFriction);
        reader.read("staticFriction", material.desc.staticFriction);
        reader.read("restitution", material.desc.restitution);
        reader.read("flags", material.desc.flags, 0xFFFFFFFFul);
        reader.read("frictionCombineMode", friction, NX_CM_MAX);
        reader.read("restitutionCombineMode", restitution, NX_CM_MAX);
        material.desc.frictionCombineMode = NxCombineMode(friction);
        material.desc.restitutionCombineMode = NxCombineMode(restitution);
        m_collection->materials.push_back(material);
    }

    void readActor(AttributeReader& reader)
    {
        reader.expectOnly({"name", "density", "group", "pose"});
        NxuActor actor;
        reader.read("name", actor.name);
        reader.read("density", actor.desc.density);
        reader.read("group", actor.desc.group, 31);
        reader.read("pose", actor.desc.globalPose);
        m_collection->actors.push_back(std::move(actor));
    }

    void readJoint(AttributeReader& reader)
    {
        reader.expectOnly({"type", "name", "actor0", "actor1", "anchor", "axis", "flags"});
        std::string type;
        reader.read("type", type);
        NxuJoint joint;
        // Matching against kJointKindNames gives the kind number DefaultJointDesc expects; a
        // missing or unknown type leaves desc null and fails the document.
        for (NxU32 kind = 0; kind < NX_JOINT_COUNT; ++kind) {
            if (type == kJointKindNames[kind]) {
                joint.desc = DefaultJointDesc(kind);
            }
        }
        if (!joint.desc) {
            reader.fail();
            return;
        }
        const char* roles[2] = {"actor0", "actor1"};
        for (int i = 0; i < 2; ++i) {
            // An absent index stays -1, the world; -1 cannot be written, since read refuses a
            // leading '-'.
            NxU32 index = NxU32(-1);
            reader.read(roles[i], index, kMaxCollectionElements);
            joint.actor[i] = index == NxU32(-1) ? -1 : int(index);
        }
        reader.read("name", joint.name);
        reader.read("anchor", joint.anchor);
        reader.read("axis", joint.axis);
        reader.read("flags", joint.desc->jointFlags, 0xFFFFFFFFul);
        m_collection->joints.push_back(std::move(joint));
    }

    void readBody(AttributeReader& reader, NxuActor& actor)
    {
        reader.expectOnly({"mass", "linearDamping", "angularDamping", "flags", "linearVelocity", "angularVelocity"});
        actor.hasBody = true;
        reader.read("mass", actor.body.mass);
        reader.read("linearDamping", actor.body.linearDamping);
        reader.read("angularDamping", actor.body.angularDamping);
        reader.read("flags", actor.body.flags, 0xFFFFFFFFul);
        reader.read("linearVelocity", actor.body.linearVelocity);
        reader.read("angularVelocity", actor.body.angularVelocity);
    }

    void readShape(const char* name, AttributeReader& reader, NxuActor& actor)
    {
        std::unique_ptr<NxShapeDesc> shape;
        // The element name picks the kind, and each kind allows only its own size attributes plus
        // the four common ones.
        if (std::strcmp(name, "sphere") == 0) {
            reader.expectOnly({"radius", "pose", "material", "group", "flags"});
            auto sphere = std::make_unique<NxSphereShapeDesc>();
            reader.read("radius", sphere->radius);
            shape = std::move(sphere);
        } else if (std::strcmp(name, "box") == 0) {
            reader.expectOnly({"dimensions", "pose", "material", "group", "flags"});
            auto box = std::make_unique<NxBoxShapeDesc>();
            reader.read("dimensions", box->dimensions);
            shape = std::move(box);
        } else if (std::strcmp(name, "capsule") == 0) {
            reader.expectOnly({"radius", "height", "pose", "material", "group", "flags"});
            auto capsule = std::make_unique<NxCapsuleShapeDesc>();
            reader.read("radius", capsule->radius);
            reader.read("height", capsule->height);
            shape = std::move(capsule);
        } else {
            reader.fail();
            return;
        }
        reader.read("pose", shape->localPose);
        reader.read("material", shape->materialIndex, 0xFFFF);
        reader.read("group", shape->group, 31);
        reader.read("flags", shape->shapeFlags, 0xFFFFFFFFul);
        actor.shapes.push_back(std::move(shape));
    }

    XML_Parser m_parser;
    std::unique_ptr<NxuPhysicsCollection> m_collection;
    int m_depth = 0;
    bool m_inActor = false;   // the open element at depth 2 is an actor
    int m_elements = 0;
    bool m_sawCollection = false;
    bool m_ok = true;
};

}  // namespace

// Returns a collection the caller frees with releaseCollection, or null for null memory, a
// non-positive length, or bytes the chosen reader refuses.
NxuPhysicsCollection* loadCollection(const char*, NXU_FileType type, const void* memory, int length)
{
    if (!memory || length <= 0) {
        return nullptr;
    }
    const char* bytes = static_cast<const char*>(memory);
    // The length check comes first so memcmp never reads past a buffer shorter than the magic.
    if (size_t(length) >= kBinaryMagicLength && std::memcmp(bytes, kBinaryMagic, kBinaryMagicLength) == 0) {
        return ReadBinaryCollection(static_cast<const uint8_t*>(memory), size_t(length)).release();
    }
    return type == FT_XML ? CollectionParser().parse(bytes, length).release() : nullptr;
}

namespace {

// A joint whose actors were all made.
void instantiateJoint(const NxuJoint& entry, const std::vector<NxActor*>& actors, NxScene& scene, const NxMat34* rootNode,
                      NXU_userNotify* notify)
{
    // Works on a new descriptor made from the entry's, so setting actors, name, anchor and axis
    // leaves the collection's own descriptor as read.
    std::unique_ptr<NxJointDesc> desc = NxCopyJointDesc(*entry.desc);
    for (int i = 0; i < 2; ++i) {
        const int index = entry.actor[i];
        // -1 gives a null actor, meaning the world; an index whose actor was vetoed or not created
        // is null too, and then the joint is skipped.
        desc->actor[i] = index >= 0 ? actors[size_t(index)] : nullptr;
        if (index >= 0 && !desc->actor[i]) {
            return;
        }
    }
    // The name points into the entry, so it is valid only while the collection lives.
    desc->name = entry.name.c_str();
    // The anchor is a point and takes the full root transform; the axis is a direction and is only
    // rotated.
    desc->setGlobalAnchor(rootNode ? *rootNode * entry.anchor : entry.anchor);
    desc->setGlobalAxis(rootNode ? rootNode->M * entry.axis : entry.axis);
    if (notify && !notify->NXU_preNotifyJoint(*desc, nullptr)) {
        return;
    }
    NxJoint* joint = scene.createJoint(*desc);
    if (joint && notify) {
        notify->NXU_notifyJoint(joint, nullptr);
    }
}

}  // namespace

// Returns false only for a null collection or scene; a veto or a failed creation just skips that
// element.
bool instantiateCollection(NxuPhysicsCollection* collection, NxPhysicsSDK&, NxScene* scene, const NxMat34* rootNode,
                           NXU_userNotify* notify)
{
    if (!collection || !scene) {
        return false;
    }
    // Maps a collection material index to the scene's, for example 7 to whatever index
    // createMaterial assigned.
    std::map<NxU32, NxMaterialIndex> materials;
    for (const NxuMaterial& entry : collection->materials) {
        NxMaterialDesc desc = entry.desc;
        if (notify && !notify->NXU_preNotifyMaterial(desc, nullptr)) {
            continue;
        }
        if (NxMaterial* material = scene->createMaterial(desc)) {
            materials[entry.index] = material->getMaterialIndex();
            if (notify) {
                notify->NXU_notifyMaterial(material, nullptr);
            }
        }
    }
    std::vector<NxActor*> actors;
    for (NxuActor& entry : collection->actors) {
        // A slot is pushed before any continue, so actors stays aligned with collection places,
        // which is how joints find their actors.
        actors.push_back(nullptr);
        NxActorDesc desc = entry.desc;
        desc.name = entry.name.c_str();
        // The body pointer goes into the entry itself, hence the non-const loop reference.
        desc.body = entry.hasBody ? &entry.body : nullptr;
        if (rootNode) {
            desc.globalPose = *rootNode * desc.globalPose;
        }
        // These copies own the shape descriptors that desc.shapes points at and must live until
        // createActor returns; copying also lets the material index be rewritten without changing
        // the collection.
        std::vector<std::unique_ptr<NxShapeDesc>> shapes;
        for (const auto& shape : entry.shapes) {
            switch (shape->getType()) {
            case NX_SHAPE_SPHERE: shapes.push_back(std::make_unique<NxSphereShapeDesc>(static_cast<const NxSphereShapeDesc&>(*shape))); break;
            case NX_SHAPE_BOX: shapes.push_back(std::make_unique<NxBoxShapeDesc>(static_cast<const NxBoxShapeDesc&>(*shape))); break;
            default: shapes.push_back(std::make_unique<NxCapsuleShapeDesc>(static_cast<const NxCapsuleShapeDesc&>(*shape))); break;
            }
            auto found = materials.find(shape->materialIndex);
            // An index the collection didn't define, or whose material was vetoed, becomes scene
            // material 0.
            shapes.back()->materialIndex = found != materials.end() ? found->second : 0;
            desc.shapes.push_back(shapes.back().get());
        }
        if (notify && !notify->NXU_preNotifyActor(desc, nullptr)) {
            continue;
        }
        NxActor* actor = scene->createActor(desc);
        actors.back() = actor;
        if (actor && notify) {
            notify->NXU_notifyActor(actor, nullptr);
        }
    }
    for (const NxuJoint& entry : collection->joints) {
        instantiateJoint(entry, actors, *scene, rootNode, notify);
    }
    return true;
}

void releaseCollection(NxuPhysicsCollection* collection)
{
    delete collection;
}

int getActorCount(const NxuPhysicsCollection& collection)
{
    return int(collection.actors.size());
}

int getMaterialCount(const NxuPhysicsCollection& collection)
{
    return int(collection.materials.size());
}

int getJointCount(const NxuPhysicsCollection& collection)
{
    return int(collection.joints.size());
}

}  // namespace NXU
