/*
 * Implements the Lua groups and registers both classes. A group declares its ID as a hidden
 * property and gives scripts two Lua functions, "__len" and "__index". The object metatable's
 * handlers in lua_object.cpp find these in the class's method table. The group list owns its
 * groups and forwards each addition or removal by id to every group that matches.
 */
#include "engine/core/lua/lua_group.h"

#include "engine/core/lua/function_lua.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(cLuaGroup);
BRISOLT_REGISTER_CLASS(cLuaGroups);

namespace {

// The memory pool of every group's member array.
constexpr int kGroupMemberPool = 3;

}  // namespace

void cLuaGroup::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32>("ID", &cLuaGroup::GetID, &cLuaGroup::SetID).Flag(kPropAttrHidden);
    // Bound to a free function because that friend is what may read the private member count.
    cFunctionLua::Declare<&LuaGroupMemberCount>(record.Properties(), "__len");
    cFunctionLua::Declare<&cLuaGroup::GetMember>(record.Properties(), "__index");
}

cLuaGroup::cLuaGroup() : m_members(cMemoryManager::GetPool(kGroupMemberPool))
{
}

cObject* cLuaGroup::GetMember(int32_t index) const
{
    return index >= 0 && index < m_members.Count() ? m_members[index].Get() : nullptr;
}

void cLuaGroup::AddMember(cObject* object)
{
    // No duplicate check: an object added twice holds two places, and each RemoveMember call drops
    // only one of them.
    m_members.PushBack(cWPtr(object));
}

void cLuaGroup::RemoveMember(const cObject* object)
{
    for (int32_t i = 0; i < m_members.Count(); ++i) {
        if (m_members[i] == object) {
            m_members.RemoveAt(i);
            return;
        }
    }
}

int32_t LuaGroupMemberCount(const cLuaGroup* group)
{
    return group->m_members.Count();
}

void cLuaGroups::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Groups", &cLuaGroups::m_groups).Flag(kPropAttrMemberObject);
}

cLuaGroups::cLuaGroups() : m_groups(cMemoryManager::GetPool(PoolIndex()))
{
}

void cLuaGroups::AddToGroup(uint32_t id, cObject* object)
{
    for (int32_t i = 0; i < m_groups.Count(); ++i) {
        cLuaGroup* group = m_groups[i];
        // Null entries are skipped. When several groups share the id, each of them gets the
        // object.
        if (group != nullptr && group->GetID() == id) {
            group->AddMember(object);
        }
    }
}

void cLuaGroups::RemoveFromGroup(cObject* object, uint32_t id)
{
    for (int32_t i = 0; i < m_groups.Count(); ++i) {
        cLuaGroup* group = m_groups[i];
        if (group != nullptr && group->GetID() == id) {
            group->RemoveMember(object);
        }
    }
}

cLuaGroup* cLuaGroups::FindGroup(const cString& name) const
{
    for (int32_t i = 0; i < m_groups.Count(); ++i) {
        cLuaGroup* group = m_groups[i];
        if (group != nullptr && group->GetName() == name) {
            return group;
        }
    }
    return nullptr;
}
