/*
 * Loads "anm" files into one owned animation set. Load first discards any earlier set, then
 * creates a new set in pool kAnimationPool and reads the stream's root object into it. It
 * initialises and keeps the set only after every check passes.
 */
#include "engine/scene/animation/animation_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/scene/animation/anim_set.h"

BRISOLT_REGISTER_CLASS(cAnimationResource);

namespace {

constexpr int kAnimationPool = 5;

}  // namespace

void cAnimationResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("anm", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

cAnimationResource::cAnimationResource()
{
    SetFlags(kResourceStreamed);
}

cAnimationResource::~cAnimationResource()
{
    Unload();
}

cObject* cAnimationResource::GetContent()
{
    return m_content;
}

void cAnimationResource::Unload()
{
    if (m_content != nullptr) {
        m_content->Destroy();
        m_content = nullptr;
    }
}

bool cAnimationResource::Load(cStream& stream)
{
    Unload();
    cObject* made = cClassRecord::CreateInstance(cAnimSet::Class(), kAnimationPool);
    if (made == nullptr) {
        return false;
    }
    auto* set = static_cast<cAnimSet*>(made);
    set->MarkMemberOwned();
    cObjectLoader loader;
    // The loader must fill the very set passed in. A different root, a loader error or an
    // out-of-range TrackID destroys the set, so no partial content stays behind.
    if (loader.LoadFromStream(kAnimationPool, stream, set) != set || loader.HasError() || !set->TrackIdsAreBounded()) {
        set->Destroy();
        return false;
    }
    // Init runs only on an accepted set; it is what gives the tracks their cached counts.
    set->Init();
    m_content = set;
    return true;
}
