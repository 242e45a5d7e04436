#include "engine/physics/ph_resource.h"

#include "engine/core/io/stream.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/attribute.h"
#include "engine/physics/ph_actor.h"
#include "engine/physics/ph_server.h"
#include "host/physx/nx_physics.h"
#include "host/physx/nxu_stream.h"

#include <climits>
#include <utility>

BRISOLT_REGISTER_CLASS(cPHResource);
BRISOLT_REGISTER_CLASS(cPHBResource);

namespace {

// Memory pool of level objects: templates and the collection bytes read for them.
constexpr int kLevelPool = 8;

// Answers the collection utility for a template: refuses spring-and-damper effectors, CCD
// skeletons and height fields (cloths, soft bodies and fluids as the utility's defaults do) and
// makes a part of the template for every actor, joint and force field created.
class cTemplateNotify : public NXU::NXU_userNotify {
public:
    explicit cTemplateNotify(cPHActor& object) : m_object(object) {}

    bool NXU_preNotifySpringAndDamperEffector(NxSpringAndDamperEffectorDesc&, const char*) override { return false; }
    bool NXU_preNotifyCCDSkeleton(NxCCDSkeletonDesc&, const char*) override { return false; }
    bool NXU_preNotifyHeightField(NxHeightFieldDesc&, const char*) override { return false; }

    void NXU_notifyActor(NxActor* actor, const char*) override
    {
        if (auto* body = new (kLevelPool) cPHBody(actor)) {
            m_object.AddBody(body);
            body->SetScene(m_object.Scene());
        }
    }
    void NXU_notifyJoint(NxJoint* joint, const char*) override
    {
        if (auto* part = new (kLevelPool) cPHJoint(joint)) {
            m_object.AddJoint(part);
            part->SetScene(m_object.Scene());
        }
    }
    void NXU_notifyForceField(NxForceField* field, const char*) override
    {
        if (auto* part = new (kLevelPool) cPHField(field)) {
            m_object.AddField(part);
            part->SetScene(m_object.Scene());
        }
    }

private:
    cPHActor& m_object;
};

// The collection bytes of an "nxb" payload: a 32-bit count bounded by what the payload still
// holds, then that many bytes. Null (nothing kept) when the count passes the payload or the
// read falls short.
uint8_t* ReadCollectionBytes(cStream& stream, uint32_t& count)
{
    if (!stream.ReadU32(count) || count == 0 || count > INT_MAX) {
        return nullptr;
    }
    const int64_t left = stream.GetBytesLeft();
    if (left >= 0 && count > static_cast<uint64_t>(left)) {
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(AllocFromPool(kLevelPool, count));
    if (bytes != nullptr && stream.Read(count, bytes) != count) {
        FreeToPool(bytes);
        return nullptr;
    }
    return bytes;
}

}  // namespace

void cPHResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("nxb", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

cPHResource::~cPHResource()
{
    Unload();
}

bool cPHResource::Load(cStream& stream)
{
    uint32_t count = 0;
    uint8_t* bytes = ReadCollectionBytes(stream, count);
    if (bytes == nullptr) {
        return false;
    }
    NXU::NxuPhysicsCollection* collection = NXU::loadCollection(GetName().CStr(), NXU::FT_XML, bytes, static_cast<int>(count));
    auto* object = collection != nullptr ? new (kLevelPool) cPHActor : nullptr;
    if (object != nullptr) {
        Unload();
        object->AddRef();
        m_template = object;
        const cPHServer* server = cPHServer::Instance();
        if (server != nullptr && server->SDK() != nullptr) {
            cTemplateNotify notify(*object);
            NXU::instantiateCollection(collection, *server->SDK(), server->DefaultScene(), nullptr, &notify);
        }
    }
    NXU::releaseCollection(collection);
    FreeToPool(bytes);
    return object != nullptr;
}

void cPHResource::Unload()
{
    if (m_template == nullptr) {
        return;
    }
    m_template->ReleaseBodies();
    m_template->Release();
    m_template = nullptr;
}

cObject* cPHResource::GetContent()
{
    return m_template;
}

void cPHBResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("phb", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

bool cPHBResource::Load(cStream& stream)
{
    const int64_t left = stream.GetBytesLeft();
    cArray<uint8_t> bytes;
    if (left < 0 || left > INT_MAX || !bytes.SetCount(static_cast<int32_t>(left)) ||
        stream.Read(static_cast<std::size_t>(left), bytes.Data()) != static_cast<std::size_t>(left)) {
        return false;
    }
    m_bytes = std::move(bytes);
    return true;
}

void cPHBResource::Unload()
{
    m_bytes.Clear();
}
