#include "engine/world/entity/world.h"

#include "engine/core/lua/lua_group.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"

BRISOLT_REGISTER_CLASS(cWorld);

namespace {

constexpr int kLevelPool = 8;

}  // namespace

void cWorld::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("3dSplines", &cWorld::m_splines);
    declare.Add<cPropertyMPtr>("ScriptGroups2", &cWorld::m_scriptGroups).Flag(kPropAttrKeepArrayCount);
    declare.Add<cPropertySPtrArray>("3DGraphs", &cWorld::m_graphs);
}

cWorld::cWorld()
{
    m_scriptGroups = static_cast<cLuaGroups*>(cClassRecord::CreateInstance(cLuaGroups::Class(), kLevelPool));
    if (m_scriptGroups != nullptr) {
        m_scriptGroups->MarkMemberOwned();
        SetOwner(m_scriptGroups, this);
    }
    s_instance = this;
}

cWorld::~cWorld()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
    m_graphs.Clear();
    m_splines.Clear();
    if (m_scriptGroups != nullptr) {
        m_scriptGroups->Destroy();
    }
}
