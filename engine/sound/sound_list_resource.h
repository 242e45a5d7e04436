#pragma once
// cSoundListResource: a list of sound resource names (".sndlistdesc"); its payload is the list
// object itself. Nothing in the sound server reads the list.

#include "engine/core/containers/array.h"
#include "engine/core/resources/resource.h"

class cSoundListResource : public cFileResource {
    BRISOLT_CLASS(cSoundListResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    // False when the list object does not read.
    bool Load(cStream& stream) override;

    cArray<cString> Sounds;
};
