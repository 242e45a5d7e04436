#pragma once
// Lua groups: named lists of objects (the entities of a group in the world) that scripts index
// like arrays: group[0] is the first member, #group the member count.
//
// Members are weak pointers (no reference, no ownership): a member destroyed while still in the
// group reads as nil instead of reaching a script as a dangling pointer; it keeps its place
// and counts until it is removed. Storage from pool 3, growing by 4, then by half from 8.

#include "engine/core/containers/array.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class cLuaGroup : public cNamedObject {
    BRISOLT_CLASS(cLuaGroup, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cLuaGroup();

    uint32_t GetID() const { return m_id; }
    void SetID(uint32_t id) { m_id = id; }
    // The member at a 0-based position; null outside 0 .. count - 1 and for a destroyed member.
    cObject* GetMember(int32_t index) const;
    void AddMember(cObject* object);
    // Removes the first member equal to the object; nothing when it is absent.
    void RemoveMember(const cObject* object);

private:
    friend int32_t LuaGroupMemberCount(const cLuaGroup* group);

    uint32_t m_id = 0;
    cArray<cWPtr, cArrayGrowth::Pointer> m_members;
};

// The member count of a group: the native function of its "__len".
int32_t LuaGroupMemberCount(const cLuaGroup* group);

// The groups of a world: the Groups property, owned.
class cLuaGroups : public cObject {
    BRISOLT_CLASS(cLuaGroups, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cLuaGroups();

    // Appends the object to every group of the id (no check for duplicates).
    void AddToGroup(uint32_t id, cObject* object);
    // Removes the object's first place in every group of the id.
    void RemoveFromGroup(cObject* object, uint32_t id);
    // The first group whose name has exactly these bytes, or null.
    cLuaGroup* FindGroup(const cString& name) const;

    cMPtrArray<cLuaGroup>& GetGroups() { return m_groups; }

private:
    cMPtrArray<cLuaGroup> m_groups;
};
