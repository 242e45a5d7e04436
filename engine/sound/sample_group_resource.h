#pragma once
// cSampleGroupResource: a weighted group of samples that plays as one sound (".grpdesc"); its
// payload is the group object itself. cSampleGroupItem: one sample of the group, named by its
// resource name (with or without ".wav"); the sample resource is looked up at Init and whenever the
// name changes.

#include "engine/core/object/global_ref.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/resources/resource.h"

class cSoundSampleResource;

class cSampleGroupItem : public cNamedObject {
    BRISOLT_CLASS(cSampleGroupItem, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // The common Init, then the sample looked up when none is set.
    void Init() override;
    // Looks the sample up again; an empty name clears it.
    void SetName(const cString& name) override;

    // The sample resource while it exists, else null.
    cSoundSampleResource* GetSampleResource() const;

    cGlobalRef SampleResource;
    float Weight = 1.0f;
};

class cSampleGroupResource : public cFileResource {
    BRISOLT_CLASS(cSampleGroupResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    // False when the group object does not read.
    bool Load(cStream& stream) override;

    cMPtrArray<cSampleGroupItem> Items;
};
