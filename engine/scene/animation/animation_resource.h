#pragma once
// cAnimationResource: the resource kind "anm", which loads one animation set. Its content is
// the set, owned; loading replaces (destroys) an earlier set.

#include "engine/core/resources/resource.h"

class cAnimSet;

class cAnimationResource : public cFileResource {
    BRISOLT_CLASS(cAnimationResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    cAnimationResource();
    ~cAnimationResource() override;

    // The set; null when none is loaded.
    cObject* GetContent() override;
    // Destroys the set.
    void Unload() override;
    // Destroys an earlier set, reads the stream's root object into a new set (pool 5) in the
    // form the stream's flags select and initialises it. False, with no content, when the read
    // fails or a TrackID is not below kAnimTrackIdLimit.
    bool Load(cStream& stream) override;

private:
    cAnimSet* m_content = nullptr;
};
