#pragma once
// cAppData: the application's name, which names the single-instance lock and the main window.
// The game derives its own class and sets its product name; GetInstance makes the first leaf
// class below cAppData (or cAppData itself when there is none).

#include "engine/core/object/object.h"

#include <cstdint>

class cAppData : public cObject {
    BRISOLT_CLASS(cAppData, cObject);

public:
    static constexpr int32_t kNameSize = 128;

    cAppData();

    // The application data object, made on first use in memory pool 13 with its properties set
    // up (not initialised); null when it cannot be made.
    static cAppData* GetInstance();
    // Destroys the object GetInstance made; the next GetInstance makes a new one.
    static void ReleaseInstance();

    // Zero-terminated 8-bit text.
    const char* Name() const { return m_name; }

protected:
    // Copies at most kNameSize - 1 bytes.
    void SetName(const char* name);

private:
    static inline cAppData* s_instance = nullptr;

    char m_name[kNameSize];
};
