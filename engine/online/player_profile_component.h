#pragma once
// cPlayerProfileComponent: the base of every object a player profile keeps and stores in its
// save data; `owner` points at the profile holding it. cUserPreferences: the control
// preferences of the platform's user account, made by every profile reset; its class carries
// the not-stored attribute (kClassAttrTransient), so it is never written into a save data and is
// dropped when one holds it.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class cPlayerProfileComponent : public cObject {
    BRISOLT_CLASS(cPlayerProfileComponent, cObject);

public:
    // True when objects of the class stay in memory only (class attribute 5).
    static bool IsNotStored(const cClassRecord* cls);

    cWPtr owner;
};

class cUserPreferences : public cPlayerProfileComponent {
    BRISOLT_CLASS(cUserPreferences, cPlayerProfileComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    uint8_t invertedPitch = 0;
    uint8_t vibrationEnabled = 1;
};
