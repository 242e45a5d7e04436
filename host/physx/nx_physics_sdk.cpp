/*
 * Holds the SDK's parameter table and owns each scene and cooked mesh it creates, each in a vector
 * of unique pointers, so the raw pointers it hands out stay valid until the matching release
 * erases them. Creation and release calls are logged through the SDK's recorder. The constructor
 * switches the recorder on when the recording environment variable names a file. Errors a caller
 * should hear about go to the user output stream, if one was given. NxCreatePhysicsSDK checks the
 * requested version before it constructs an SDK.
 */
#include "host/physx/nx_physics_sdk.h"

#include "host/physx/nx_convex_mesh.h"
#include "host/physx/nx_owned.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_stream.h"
#include "host/physx/nx_triangle_mesh.h"

#include <algorithm>
#include <cstdlib>

NxPhysicsSDK::NxPhysicsSDK(NxUserAllocator* allocator, NxUserOutputStream* output, const NxPhysicsSDKDesc& desc, const char* appGuid)
    : m_allocator(allocator), m_output(output), m_desc(desc), m_appGuid(appGuid ? appGuid : "")
{
    // Every parameter starts at zero, and the lines below set the ones that have other defaults.
    // The sleep thresholds are stored squared, so 0.15 becomes 0.0225.
    std::fill(std::begin(m_parameters), std::end(m_parameters), 0.0f);
    m_parameters[NX_SKIN_WIDTH] = 0.025f;
    m_parameters[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = 0.15f * 0.15f;
    m_parameters[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = 0.14f * 0.14f;
    // This value is negative: simulate turns it into a restitution threshold of max(0, 2) = 2, so
    // contacts that close slower than 2 do not bounce.
    m_parameters[NX_BOUNCE_THRESHOLD] = -2.0f;
    m_parameters[NX_MAX_ANGULAR_VELOCITY] = 7.0f;
    // Recording starts only for a non-empty value. If the file cannot be opened, recording stays
    // off.
    if (const char* path = std::getenv("ZARNITH_HOST_PHYSX_RECORD"); path && *path) {
        m_recorder.start(path);
    }
}

NxPhysicsSDK::~NxPhysicsSDK()
{
    // These clears run while every other member, the recorder included, still exists. They destroy
    // the scenes, which hold the shapes, before the meshes those shapes may use. Left to member
    // destruction, the recorder would go first and the meshes before the scenes.
    m_scenes.clear();
    m_meshes.clear();
    m_convexMeshes.clear();
}

void NxPhysicsSDK::release()
{
    // The call is logged before the delete, while the recorder still exists. Nothing may touch
    // this object after the call.
    m_recorder.record("release");
    delete this;
}

bool NxPhysicsSDK::setParameter(NxParameter parameter, float value)
{
    // The call is logged before validation, so rejected values also appear in the recording.
    m_recorder.record("setParameter", int(parameter), value);
    // Out-of-range indexes and NaN or infinite values are refused, and the table stays unchanged.
    if (parameter < 0 || parameter >= NX_PARAMS_NUM_VALUES || !std::isfinite(value)) {
        return false;
    }
    m_parameters[parameter] = value;
    return true;
}

float NxPhysicsSDK::getParameter(NxParameter parameter) const
{
    // Out-of-range indexes read as zero instead of failing.
    return parameter >= 0 && parameter < NX_PARAMS_NUM_VALUES ? m_parameters[parameter] : 0.0f;
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    m_recorder.record("createScene", desc);
    if (!desc.gravity.isFinite()) {
        return nullptr;
    }
    // Pointers stay valid when the vector grows, because each scene lives in its own allocation.
    m_scenes.push_back(std::make_unique<NxScene>(*this, desc));
    return m_scenes.back().get();
}

void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    // A scene this SDK does not own is ignored and is not recorded.
    auto it = FindOwned(m_scenes, scene);
    if (it != m_scenes.end()) {
        m_recorder.record("releaseScene");
        m_scenes.erase(it);
    }
}

NxTriangleMesh* NxPhysicsSDK::createTriangleMesh(const NxStream& stream)
{
    std::unique_ptr<NxTriangleMesh> mesh = NxTriangleMesh::read(stream);
    // When the stream does not hold a mesh, the call is still logged, with counts of zero.
    m_recorder.record("createTriangleMesh", mesh ? mesh->getVertexCount() : 0u, mesh ? mesh->getTriangleCount() : 0u);
    if (!mesh) {
        reportError(NXE_INVALID_PARAMETER, "createTriangleMesh: not a whole, consistent cooked mesh");
        return nullptr;
    }
    m_meshes.push_back(std::move(mesh));
    return m_meshes.back().get();
}

template <typename Mesh>
void NxPhysicsSDK::releaseMesh(std::vector<std::unique_ptr<Mesh>>& meshes, Mesh& mesh, const char* call)
{
    // A mesh that a shape still references stays owned, and the call is not recorded.
    if (mesh.getReferenceCount() != 0) {
        // The temporary string lives until the end of the full expression, so c_str stays valid
        // for the call.
        reportError(NXE_INVALID_OPERATION, (std::string(call) + ": the mesh is still used by a shape").c_str());
        return;
    }
    auto it = FindOwned(meshes, mesh);
    if (it != meshes.end()) {
        m_recorder.record(call);
        meshes.erase(it);
    }
}

void NxPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& mesh)
{
    releaseMesh(m_meshes, mesh, "releaseTriangleMesh");
}

NxConvexMesh* NxPhysicsSDK::createConvexMesh(const NxStream& stream)
{
    std::unique_ptr<NxConvexMesh> mesh = NxConvexMesh::read(stream);
    m_recorder.record("createConvexMesh", mesh ? mesh->getPointCount() : 0u);
    if (!mesh) {
        reportError(NXE_INVALID_PARAMETER, "createConvexMesh: not a whole, consistent cooked convex mesh");
        return nullptr;
    }
    m_convexMeshes.push_back(std::move(mesh));
    return m_convexMeshes.back().get();
}

void NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh)
{
    releaseMesh(m_convexMeshes, mesh, "releaseConvexMesh");
}

void NxPhysicsSDK::reportError(NxErrorCode code, const char* message) const
{
    if (m_output) {
        // __FILE__ and __LINE__ name this function, not the caller. With no output stream, the
        // report is dropped.
        m_output->reportError(code, message, __FILE__, __LINE__);
    }
}

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator, NxUserOutputStream* outputStream,
                                 const NxPhysicsSDKDesc& desc, NxSDKCreateError* errorCode, const char* appGuid)
{
    // Only the version is checked. A null errorCode just skips the report.
    const NxSDKCreateError error = sdkVersion != NX_PHYSICS_SDK_VERSION ? NXCE_WRONG_VERSION : NXCE_NO_ERROR;
    if (errorCode) {
        *errorCode = error;
    }
    return error == NXCE_NO_ERROR ? new NxPhysicsSDK(allocator, outputStream, desc, appGuid) : nullptr;
}
