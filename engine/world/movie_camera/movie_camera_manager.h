#pragma once
// cMovieCameraManager: the server of the free-flying movie camera. It holds the camera's speeds
// and owns an input wrapper made at initialisation. Its run hook, per-frame update and shut-down
// do nothing.

#include "engine/core/object/stub_content.h"

class cInputWrapper;

class cMovieCameraManager : public cStubContent {
    BRISOLT_CLASS(cMovieCameraManager, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);
    ~cMovieCameraManager() override;

    // The common Init, then a new input wrapper, set up and initialised, replaces the one held;
    // when none can be made, the manager holds none.
    void Init() override;

    cInputWrapper* InputWrapper() const { return m_inputWrapper; }

    float WorldMoveSpeed = 32.0f;
    float WorldTurnSpeed = 2.0f;
    float TargetMoveSpeed = 8.0f;
    float TargetTurnSpeed = 2.0f;
    float FOVChangeSpeed = 15.0f;

private:
    void ReleaseInputWrapper();

    cInputWrapper* m_inputWrapper = nullptr;    // member-owned
};
