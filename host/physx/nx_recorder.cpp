/*
 * Builds each recorded line by appending a space-separated text form of every argument, with the
 * overload chosen by the argument's type. Integers and unsigned values are written in decimal and
 * booleans as words. Floats get nine significant digits, vectors go in parentheses, matrices are
 * written row by row, and groups masks become four hex words. Descriptor overloads write labels
 * followed by their fields, and an actor's line nests its body and shapes inside it. emit keeps
 * each finished line in memory and, while a file is open, also writes and flushes it there.
 */
#include "host/physx/nx_recorder.h"

#include "host/physx/nx_actor.h"
#include "host/physx/nx_force_field.h"
#include "host/physx/nx_material.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_wheel_shape.h"

NxRecorder::~NxRecorder()
{
    stop();
}

bool NxRecorder::start(const char* path)
{
    // A second start first closes the previous file. Lines already kept in memory stay.
    stop();
    if (path) {
        // The file is opened in append mode, so an existing file keeps its earlier lines; a caller
        // that wants a fresh log removes the file first.
        m_file = std::fopen(path, "a");
        // On failure recording stays off, since stop has just cleared the flag.
        if (!m_file) {
            return false;
        }
    }
    m_recording = true;
    return true;
}

void NxRecorder::stop()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_recording = false;
}

void NxRecorder::emit(const std::string& line)
{
    // Lines accumulate until clear is called; stop does not discard them.
    m_lines.push_back(line);
    if (m_file) {
        std::fprintf(m_file, "%s\n", line.c_str());
        // Each line is flushed as it is written, so the file holds every logged call even if the
        // process ends without stop.
        std::fflush(m_file);
    }
}

void NxRecorder::append(std::string& line, int value)
{
    line += ' ' + std::to_string(value);
}

void NxRecorder::append(std::string& line, NxU32 value)
{
    // This separate unsigned overload keeps values above INT_MAX from printing as negative
    // numbers.
    line += ' ' + std::to_string(value);
}

void NxRecorder::append(std::string& line, bool value)
{
    line += value ? " true" : " false";
}

void NxRecorder::append(std::string& line, float value)
{
    char text[32];
    // Nine significant digits read back to the same float: 1/60 as a float prints as 0.0166666675.
    // The 32-byte buffer holds the longest form, such as " -3.40282347e+38".
    std::snprintf(text, sizeof text, " %.9g", double(value));
    line += text;
}

void NxRecorder::append(std::string& line, const char* text)
{
    line += ' ';
    // A null text, such as an unnamed descriptor, is written as "-" so that every field still
    // takes exactly one token.
    line += text ? text : "-";
}

void NxRecorder::append(std::string& line, const NxVec3& value)
{
    // A vector (1, 0, 0) becomes " ( 1 0 0 )".
    line += " (";
    append(line, value.x);
    append(line, value.y);
    append(line, value.z);
    line += " )";
}

void NxRecorder::append(std::string& line, const NxMat33& value)
{
    for (int row = 0; row < 3; ++row) {
        // The matrix is written as three vectors, one per row, so the identity gives " ( 1 0 0 ) (
        // 0 1 0 ) ( 0 0 1 )".
        append(line, value.getRow(row));
    }
}

void NxRecorder::append(std::string& line, const NxMat34& value)
{
    // Rotation comes first, then translation, so a pose at (0, 2, 0) ends in "( 0 2 0 )".
    append(line, value.M);
    append(line, value.t);
}

void NxRecorder::append(std::string& line, const NxGroupsMask& value)
{
    char text[48];
    // Each word gets eight hex digits, joined by colons. The leading space, 32 digits and 3 colons
    // make 36 characters, which fit the 48-byte buffer with the terminator.
    std::snprintf(text, sizeof text, " %08x:%08x:%08x:%08x", value.bits0, value.bits1, value.bits2, value.bits3);
    line += text;
}

void NxRecorder::append(std::string& line, const NxSceneDesc& desc)
{
    // Labels go through the const char* overload, so each one gets its own leading space.
    append(line, "gravity");
    append(line, desc.gravity);
    append(line, "flags");
    append(line, desc.flags);
    append(line, "timing");
    append(line, desc.maxTimestep);
    append(line, desc.maxIter);
}

void NxRecorder::append(std::string& line, const NxBodyDesc& desc)
{
    // "body mass" is a single label, so a body nested in an actor's line can be found by that
    // text.
    append(line, "body mass");
    append(line, desc.mass);
    append(line, "massLocalPose");
    append(line, desc.massLocalPose);
    append(line, "inertia");
    append(line, desc.massSpaceInertia);
    append(line, "velocity");
    append(line, desc.linearVelocity);
    append(line, desc.angularVelocity);
    append(line, "damping");
    append(line, desc.linearDamping);
    append(line, desc.angularDamping);
    append(line, "maxAngularVelocity");
    append(line, desc.maxAngularVelocity);
    append(line, "flags");
    append(line, desc.flags);
}

void NxRecorder::append(std::string& line, const NxShapeDesc& desc)
{
    append(line, "shape");
    // The type goes first, as an integer. The switch below appends only that type's own fields.
    // Mesh, convex and height field shapes add nothing after density.
    append(line, int(desc.getType()));
    append(line, desc.name);
    append(line, "pose");
    append(line, desc.localPose);
    append(line, "flags");
    append(line, desc.shapeFlags);
    append(line, "group");
    append(line, NxU32(desc.group));
    append(line, "material");
    append(line, NxU32(desc.materialIndex));
    append(line, "mask");
    append(line, desc.groupsMask);
    append(line, "density");
    append(line, desc.density);
    switch (desc.getType()) {
    case NX_SHAPE_SPHERE: append(line, static_cast<const NxSphereShapeDesc&>(desc).radius); break;
    case NX_SHAPE_BOX: append(line, static_cast<const NxBoxShapeDesc&>(desc).dimensions); break;
    case NX_SHAPE_CAPSULE:
        append(line, static_cast<const NxCapsuleShapeDesc&>(desc).radius);
        append(line, static_cast<const NxCapsuleShapeDesc&>(desc).height);
        break;
    case NX_SHAPE_PLANE:
        append(line, static_cast<const NxPlaneShapeDesc&>(desc).normal);
        append(line, static_cast<const NxPlaneShapeDesc&>(desc).d);
        break;
    case NX_SHAPE_WHEEL: {
        // The tire force functions go through the NxTireFunctionDesc overload, five floats each.
        const auto& wheel = static_cast<const NxWheelShapeDesc&>(desc);
        append(line, wheel.radius);
        append(line, wheel.suspensionTravel);
        append(line, wheel.suspension.spring);
        append(line, wheel.suspension.damper);
        append(line, wheel.longitudinalTireForceFunction);
        append(line, wheel.lateralTireForceFunction);
        append(line, wheel.wheelFlags);
        break;
    }
    case NX_SHAPE_MESH:
    case NX_SHAPE_CONVEX:
    case NX_SHAPE_HEIGHTFIELD: break;
    }
}

void NxRecorder::append(std::string& line, const NxActorDesc& desc)
{
    // No label comes before the actor's name, so a createActor line reads the serial, then the
    // name, then "density".
    append(line, desc.name);
    append(line, "density");
    append(line, desc.density);
    append(line, "pose");
    append(line, desc.globalPose);
    append(line, "group");
    append(line, NxU32(desc.group));
    // The body is written only when the descriptor has one. Null shape entries are skipped, so
    // each shape in the line starts with "shape".
    if (desc.body) {
        append(line, *desc.body);
    }
    for (const NxShapeDesc* shape : desc.shapes) {
        if (shape) {
            append(line, *shape);
        }
    }
}

void NxRecorder::append(std::string& line, const NxMaterialDesc& desc)
{
    append(line, desc.dynamicFriction);
    append(line, desc.staticFriction);
    append(line, desc.restitution);
    append(line, desc.flags);
    // The combine modes are written as their enum integers.
    append(line, int(desc.frictionCombineMode));
    append(line, int(desc.restitutionCombineMode));
}

void NxRecorder::append(std::string& line, const NxForceFieldDesc& desc)
{
    append(line, desc.name);
    append(line, "pose");
    append(line, desc.pose);
    append(line, "coordinates");
    append(line, int(desc.coordinates));
    append(line, "group");
    append(line, NxU32(desc.group));
    append(line, "mask");
    append(line, desc.groupsMask);
    append(line, "includes");
    // Only the counts of include groups and shape groups are written, not their members.
    append(line, NxU32(desc.includeGroupShapes.size()));
    append(line, "groups");
    append(line, NxU32(desc.shapeGroups.size()));
    append(line, "type");
    append(line, int(desc.rigidBodyType));
}

void NxRecorder::append(std::string& line, const NxForceFieldLinearKernelDesc& desc)
{
    append(line, desc.constant);
    append(line, desc.positionMultiplier);
    append(line, desc.positionTarget);
    append(line, desc.velocityMultiplier);
    append(line, desc.velocityTarget);
    append(line, desc.falloffLinear);
    append(line, desc.falloffQuadratic);
    append(line, desc.noise);
    append(line, desc.torusRadius);
}

void NxRecorder::append(std::string& line, const NxTireFunctionDesc& desc)
{
    append(line, desc.extremumSlip);
    append(line, desc.extremumValue);
    append(line, desc.asymptoteSlip);
    append(line, desc.asymptoteValue);
    append(line, desc.stiffnessFactor);
}
