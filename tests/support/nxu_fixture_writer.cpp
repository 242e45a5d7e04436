/*
 * Renders materials, actors and joints as XML text built by string concatenation. Number and the
 * two Numbers overloads turn floats, vectors and poses into space-separated text. Attribute wraps
 * each value as name="value", and Shape renders one shape element. WriteNxuCollection writes all
 * materials, then each actor with its optional body and shapes nested inside, then the joints.
 */
#include "tests/support/nxu_fixture_writer.h"

#include <cstdio>

namespace {

std::string Number(float value)
{
    char text[32];
    // Nine significant digits are enough to read any float back to the same value.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

std::string Numbers(const NxVec3& v)
{
    return Number(v.x) + ' ' + Number(v.y) + ' ' + Number(v.z);
}

std::string Numbers(const NxMat34& pose)
{
    // A pose is twelve numbers: the three rotation rows, then the translation.
    return Numbers(pose.M.getRow(0)) + ' ' + Numbers(pose.M.getRow(1)) + ' ' + Numbers(pose.M.getRow(2)) + ' ' + Numbers(pose.t);
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Only &, <, > and " are replaced. Here only actor and joint names pass through this
        // function.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string Attribute(const char* name, const std::string& value)
{
    // The value is inserted as given. The leading space lets attributes be appended one after
    // another.
    return std::string(" ") + name + "=\"" + value + '"';
}

std::string Shape(const NxuFixtureShape& shape)
{
    std::string out;
    switch (shape.type) {
    case NX_SHAPE_BOX: out = "<box" + Attribute("dimensions", Numbers(shape.dimensions)); break;
    case NX_SHAPE_CAPSULE:
        out = "<capsule" + Attribute("radius", Number(shape.radius)) + Attribute("height", Number(shape.height));
        break;
    // Any shape type other than box or capsule is written as a sphere with only a radius.
    default: out = "<sphere" + Attribute("radius", Number(shape.radius)); break;
    }
    // Every shape ends with the same pose, material, group and flags attributes and closes itself.
    return out + Attribute("pose", Numbers(shape.pose)) + Attribute("material", std::to_string(shape.material)) +
           Attribute("group", std::to_string(shape.group)) + Attribute("flags", std::to_string(shape.flags)) + "/>\n";
}

}  // namespace

std::string WriteNxuCollection(const std::vector<NxuFixtureMaterial>& materials, const std::vector<NxuFixtureActor>& actors,
                               const std::vector<NxuFixtureJoint>& joints)
{
    std::string out = "<?xml version=\"1.0\"?>\n<collection>\n";
    for (const NxuFixtureMaterial& material : materials) {
        const NxMaterialDesc& d = material.desc;
        out += "  <material" + Attribute("index", std::to_string(material.index)) +
               Attribute("dynamicFriction", Number(d.dynamicFriction)) + Attribute("staticFriction", Number(d.staticFriction)) +
               Attribute("restitution", Number(d.restitution)) + Attribute("flags", std::to_string(d.flags)) +
               Attribute("frictionCombineMode", std::to_string(int(d.frictionCombineMode))) +
               Attribute("restitutionCombineMode", std::to_string(int(d.restitutionCombineMode))) + "/>\n";
    }
    for (const NxuFixtureActor& actor : actors) {
        out += "  <actor" + Attribute("name", Escaped(actor.name)) + Attribute("density", Number(actor.density)) +
               Attribute("group", std::to_string(actor.group)) + Attribute("pose", Numbers(actor.pose)) + ">\n";
        // Static actors get no body element, only their shapes.
        if (actor.dynamic) {
            const NxBodyDesc& b = actor.body;
            out += "    <body" + Attribute("mass", Number(b.mass)) + Attribute("linearDamping", Number(b.linearDamping)) +
                   Attribute("angularDamping", Number(b.angularDamping)) + Attribute("flags", std::to_string(b.flags)) +
                   Attribute("linearVelocity", Numbers(b.linearVelocity)) +
                   Attribute("angularVelocity", Numbers(b.angularVelocity)) + "/>\n";
        }
        for (const NxuFixtureShape& shape : actor.shapes) {
            out += "    " + Shape(shape);
        }
        out += "  </actor>\n";
    }
    for (const NxuFixtureJoint& joint : joints) {
        out += "  <joint" + Attribute("type", joint.type) + Attribute("name", Escaped(joint.name));
        // A negative actor index leaves that attribute out.
        if (joint.actor0 >= 0) {
            out += Attribute("actor0", std::to_string(joint.actor0));
        }
        if (joint.actor1 >= 0) {
            out += Attribute("actor1", std::to_string(joint.actor1));
        }
        out += Attribute("anchor", Numbers(joint.anchor)) + Attribute("axis", Numbers(joint.axis)) +
               Attribute("flags", std::to_string(joint.flags)) + "/>\n";
    }
    return out + "</collection>\n";
}
