#pragma once
// Physics platform stand-in: the SDK object, made by NxCreatePhysicsSDK for SDK version
// 0x02080400 only. It makes scenes and reads cooked triangle and convex meshes; its parameters are kept
// (the skin width is the distance within which shapes count as touching).

#include "host/physx/nx_foundation.h"
#include "host/physx/nx_recorder.h"

#include <memory>
#include <string>
#include <vector>

class NxScene;
class NxStream;
class NxTriangleMesh;
class NxConvexMesh;
struct NxSceneDesc;

inline constexpr NxU32 NX_PHYSICS_SDK_VERSION = 0x02080400;

enum NxParameter {
    NX_PENALTY_FORCE = 0,
    NX_SKIN_WIDTH = 1,
    NX_DEFAULT_SLEEP_LIN_VEL_SQUARED = 2,
    NX_DEFAULT_SLEEP_ANG_VEL_SQUARED = 3,
    NX_BOUNCE_THRESHOLD = 4,
    NX_DYN_FRICT_SCALING = 5,
    NX_STA_FRICT_SCALING = 6,
    NX_MAX_ANGULAR_VELOCITY = 7,
    NX_IMPROVED_SPRING_SOLVER = 98,
    NX_PARAMS_NUM_VALUES = 99,
};

enum NxSDKCreateError {
    NXCE_NO_ERROR = 0,
    NXCE_PHYSX_NOT_FOUND = 1,
    NXCE_WRONG_VERSION = 2,
    NXCE_DESCRIPTOR_INVALID = 3,
    NXCE_CONNECTION_ERROR = 4,
    NXCE_RESET_ERROR = 5,
    NXCE_IN_USE_ERROR = 6,
    NXCE_BUNDLE_ERROR = 7,
};

enum NxHWVersion { NX_HW_VERSION_NONE = 0 };

// Kept as given.
struct NxPhysicsSDKDesc {
    NxU32 hwPageSize = 65536;
    NxU32 hwPageMax = 256;
    NxU32 hwConvexMax = 2048;
    NxU32 cookerThreadMask = 0;
    NxU32 flags = 0;
    NxU32 gpuHeapSize = 32;
    NxU32 meshCacheSize = 0xFFFFFFFFu;
};

class NxPhysicsSDK {
public:
    NxPhysicsSDK(NxUserAllocator* allocator, NxUserOutputStream* output, const NxPhysicsSDKDesc& desc, const char* appGuid);
    ~NxPhysicsSDK();
    NxPhysicsSDK(const NxPhysicsSDK&) = delete;
    NxPhysicsSDK& operator=(const NxPhysicsSDK&) = delete;

    // Releases every scene and mesh, then the SDK itself.
    void release();

    bool setParameter(NxParameter parameter, float value);
    float getParameter(NxParameter parameter) const;
    NxHWVersion getHWVersion() const { return NX_HW_VERSION_NONE; }

    NxScene* createScene(const NxSceneDesc& desc);
    void releaseScene(NxScene& scene);
    NxU32 getNbScenes() const { return NxU32(m_scenes.size()); }
    NxScene* getScene(NxU32 index) const { return index < m_scenes.size() ? m_scenes[index].get() : nullptr; }

    // Null when the stream does not hold a whole, consistent cooked mesh.
    NxTriangleMesh* createTriangleMesh(const NxStream& stream);
    // Refused (with an error report) while a shape uses the mesh.
    void releaseTriangleMesh(NxTriangleMesh& mesh);
    NxU32 getNbTriangleMeshes() const { return NxU32(m_meshes.size()); }
    // The same for cooked convex meshes.
    NxConvexMesh* createConvexMesh(const NxStream& stream);
    void releaseConvexMesh(NxConvexMesh& mesh);
    NxU32 getNbConvexMeshes() const { return NxU32(m_convexMeshes.size()); }

    NxUserAllocator* getAllocator() const { return m_allocator; }
    NxUserOutputStream* getOutputStream() const { return m_output; }
    const char* getApplicationGuid() const { return m_appGuid.c_str(); }
    NxRecorder& getRecorder() { return m_recorder; }

    // Used by the stand-in itself.
    void reportError(NxErrorCode code, const char* message) const;

private:
    // Frees a mesh this SDK owns unless a shape still uses it; call names the release.
    template <typename Mesh>
    void releaseMesh(std::vector<std::unique_ptr<Mesh>>& meshes, Mesh& mesh, const char* call);

    NxUserAllocator* m_allocator;
    NxUserOutputStream* m_output;
    NxPhysicsSDKDesc m_desc;
    std::string m_appGuid;
    float m_parameters[NX_PARAMS_NUM_VALUES];
    std::vector<std::unique_ptr<NxScene>> m_scenes;
    std::vector<std::unique_ptr<NxTriangleMesh>> m_meshes;
    std::vector<std::unique_ptr<NxConvexMesh>> m_convexMeshes;
    NxRecorder m_recorder;
};

// Null (with the reason in errorCode) for another SDK version.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator, NxUserOutputStream* outputStream,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(),
                                 NxSDKCreateError* errorCode = nullptr, const char* appGuid = nullptr);
