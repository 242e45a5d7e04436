#pragma once
// cGLSoundBase: a sound named by level and entity data, with per-use overrides. It resolves its
// name (a sample, bank or sample group) once into a sound template that its companions share;
// the template is always unique, so each companion's sound stops its own previous channel when
// started again. cGLSound is its run-time companion (gl_sound.h). Main thread only.

#include "engine/core/math/vector.h"
#include "engine/core/object/base.h"

class cSoundSystemSoundBase;

class cGLSoundBase : public cBase {
    BRISOLT_CLASS(cGLSoundBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cGLSoundBase() override;

    // The common Init, then the template resolved unless one is held (which takes the name).
    void Init() override;
    // Resolves the template again; an empty name drops it.
    void SetName(const cString& name) override;

    cSoundSystemSoundBase* GetSoundBase() const { return SoundSystemSoundBase; }

    float VolumeOvr = -1.0f;                   // below 0: none
    float2 DistanceMinMaxOvr{-1.0f, -1.0f};    // used when both are above 0
    float DopplerLevelOvr = -1.0f;             // below 0: the sample definition's
    bool Unique = false;                       // kept for the tools; the template is always unique
    cSoundSystemSoundBase* SoundSystemSoundBase = nullptr;    // owned

private:
    void Resolve();
    void Hold(cSoundSystemSoundBase* base);
};
