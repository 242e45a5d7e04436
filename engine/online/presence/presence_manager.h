#pragma once
// The presence vocabulary of the game, read from the stub content: presence contexts (named
// variables such as the game type, each with the values it may take) and presence states
// (display strings). Nothing in the system reads it or reports it; the classes exist so that the
// stub content loads. The manager's server operations do nothing.

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"

#include <cstdint>

// "User defined" 0, "Game Type" 2, "Game Mode" 1.
class ecPresenceContextType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecPresenceContextType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cPresenceContextValue : public cObject {
    BRISOLT_CLASS(cPresenceContextValue, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t ID = 0;
    cStringW Value;
};

class cPresenceContext : public cObject {
    BRISOLT_CLASS(cPresenceContext, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t ID = 0;
    int32_t Type = 0;
    cStringW LocalisationVariableName;
    cMPtrArray<cPresenceContextValue> Values;
    int32_t currentValue = -1;      // index into Values; -1 for none
};

class cPresenceState : public cObject {
    BRISOLT_CLASS(cPresenceState, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t ID = 0;
    cStringW DisplayString;
};

class cPresenceManager : public cStubContent {
    BRISOLT_CLASS(cPresenceManager, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cPresenceManager();
    ~cPresenceManager() override;

    // Null while none exists.
    static cPresenceManager* Instance() { return s_instance; }

    cMPtrArray<cPresenceContext> Contexts;
    cMPtrArray<cPresenceState> States;

private:
    static inline cPresenceManager* s_instance = nullptr;

    cWPtr m_reserved[2];
    uint32_t m_reservedWord = 0;
};
