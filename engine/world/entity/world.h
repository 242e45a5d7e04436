#pragma once
// cWorld: the level at run time. So far what its entities use of it: the script groups
// (ScriptGroups2, created at construction), the name map, and the lists of splines (owned) and
// 3D graphs (shared) that the container components take their objects from. The current world
// is set by the constructor and cleared by the destructor; there is never more than one.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/world/entity/entity_name_index.h"

class cLuaGroups;

class cWorld : public cObject {
    BRISOLT_CLASS(cWorld, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cWorld();
    ~cWorld() override;

    // Null while none exists.
    static cWorld* Instance() { return s_instance; }

    cLuaGroups* ScriptGroups() const { return m_scriptGroups; }
    cEntityNameIndex& NameIndex() { return m_nameIndex; }
    cMPtrArray<cObject>& Splines() { return m_splines; }
    cSPtrArray<cObject>& Graphs() { return m_graphs; }

private:
    static inline cWorld* s_instance = nullptr;

    cMPtrArray<cObject> m_splines;
    cLuaGroups* m_scriptGroups = nullptr;
    cSPtrArray<cObject> m_graphs;
    cEntityNameIndex m_nameIndex;
};
