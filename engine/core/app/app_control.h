#pragma once
// cAppControl: the application mode, game or editor. A transient server: the stub content
// file holds nothing for it. Other code reads Mode directly.

#include "engine/core/object/stub_content.h"

#include <cstdint>

enum : int32_t {
    kAppModeNotSet = 0,
    kAppModeGame = 1,
    kAppModeEditor = 2,
};

// Header flag of cAppControl: an editor is present (a class named "cEditorSystem" is registered).
inline constexpr uint32_t kAppControlEditorPresent = 0x200;

class cAppControl : public cStubContent {
    BRISOLT_CLASS(cAppControl, cStubContent);

public:
    // Notes whether an editor is present.
    cAppControl();
    ~cAppControl() override;

    // Null while no application control exists.
    static cAppControl* Instance() { return s_instance; }
    static void DeclareProperties(cClassRecord& record);

    // The common initialise; then, when no mode is set yet, editor mode if an editor is present
    // and the local setting StartInEditorMode is on, else game mode.
    void Init() override;
    // The same mode: true, no message. Editor mode without an editor: false. Otherwise stores
    // the mode and sends {cAppControl, 0} from this object with the new mode, then the old
    // one, as integers; true.
    bool SetMode(int32_t mode);
    bool IsEditorPresent() const { return HasFlags(kAppControlEditorPresent); }

    int32_t Mode = kAppModeNotSet;

private:
    static inline cAppControl* s_instance = nullptr;
};
