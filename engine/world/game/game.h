#pragma once
// cGame: the engine game object, which loads, starts and unloads levels. So far only what the
// entity templates read of it: whether it has been initialised (kObjectInitialised) and its
// block pool of entity update records. The current game object is set by the constructor and
// cleared by the destructor; there is never more than one.

#include "engine/core/containers/block_pool.h"
#include "engine/core/object/stub_content.h"

class cGame : public cStubContent {
    BRISOLT_CLASS(cGame, cStubContent);

public:
    cGame();
    ~cGame() override;

    // Null while none exists.
    static cGame* Instance() { return s_instance; }
    // True when a game object exists and its Init has run.
    static bool IsInitialised() { return s_instance != nullptr && s_instance->HasFlags(kObjectInitialised); }

    // Blocks for the entity templates' update records.
    cBlockPool& UpdateRecordPool() { return m_updateRecords; }

private:
    static inline cGame* s_instance = nullptr;

    cBlockPool m_updateRecords;
};
