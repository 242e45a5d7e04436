// Collections from outside bytes, in the binary or the XML form: loaded, and when whole,
// instantiated into a scene, stepped and removed again.

#include "host/physx/nx_physics.h"
#include "host/physx/nxu_stream.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Keeps the joints made, to release them after the step.
class JointKeeper : public NXU::NXU_userNotify {
public:
    void NXU_notifyJoint(NxJoint* joint, const char*) override { joints.push_back(joint); }
    std::vector<NxJoint*> joints;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr);
    static NxScene* scene = sdk->createScene(NxSceneDesc());
    if (size > INT_MAX) {
        return 0;
    }
    NXU::NxuPhysicsCollection* collection = NXU::loadCollection("fuzz", NXU::FT_XML, data, int(size));
    if (!collection) {
        return 0;
    }
    JointKeeper made;
    NXU::instantiateCollection(collection, *sdk, scene, nullptr, &made);
    NXU::releaseCollection(collection);
    scene->simulate(1.0f / 60.0f);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    for (NxJoint* joint : made.joints) {
        scene->releaseJoint(*joint);
    }
    while (scene->getNbActors() > 0) {
        scene->releaseActor(*scene->getActors()[0]);
    }
    for (NxMaterialIndex i = 1; i <= scene->getHighestMaterialIndex(); ++i) {
        if (NxMaterial* material = scene->getMaterialFromIndex(i)) {
            scene->releaseMaterial(*material);
        }
    }
    return 0;
}
