/*
 * Implements the run-time entity: its reflected properties and Lua functions, transform,
 * visibility, colour, unique naming, script-group membership and physics object. InitFromBase
 * copies placement flags from the template and clones its model node; Init then creates the
 * physics object and sends Revive through the template's message dispatch. The world matrix is the
 * one stored transform. The position, scale and rotation setters build a new matrix and pass it to
 * SetMatrix, which moves the model node, makes physics follow and sends Relocate; the getters
 * derive their values from the matrix into mutable caches. Names are kept unique in the world's
 * name index, and up to four script-group ids live in the channels of a cColor, mirrored in the
 * world's Lua groups only while the entity has a name.
 */
#include "engine/world/entity/entity.h"

#include "engine/core/app/app_control.h"
#include "engine/core/lua/function_lua.h"
#include "engine/core/lua/lua_group.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_color.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/application_hooks.h"
#include "engine/core/resources/resource.h"
#include "engine/effects/effect_server.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/entity/world.h"

#include <algorithm>
#include <cmath>

BRISOLT_REGISTER_CLASS(cEntity);

namespace {

// Unnamed entities are named after their template's file name without ".base".
constexpr int32_t kBaseExtensionLength = 5;

cLuaGroups* WorldScriptGroups()
{
    // Null when there is no world, so each script-group method below checks the result before use.
    cWorld* world = cWorld::Instance();
    return world != nullptr ? world->ScriptGroups() : nullptr;
}

bool HasGroup(const cColor& groups, uint8_t id)
{
    // Searches all four channels; kNoScriptGroup would match empty slots, so callers rule that
    // value out first.
    return std::find(std::begin(groups.channel), std::end(groups.channel), id) != std::end(groups.channel);
}

}  // namespace

void cEntity::DeclareProperties(cClassRecord& record)
{
    static cAttributeString label("Name", kClassAttrNamingProperty);
    record.Attributes().Insert(&label);
    RegisterEntityMessageTypes(record);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("Name", &cEntity::GetName, &cEntity::SetName)
        .Attribute<cAttributeInt>(kPropAttrScriptAccess, 1);
    declare.Add<cPropertyBool>("EditorFixed", &cEntity::GetEditorFixed, &cEntity::SetEditorFixed);
    declare.Add<cPropertyFloat3>("Pos", &cEntity::GetPos, &cEntity::SetPosition)
        .Attribute<cAttributeInt>(kPropAttrScriptAccess, 1);
    declare.Add<cPropertyFloat3>("Scale", &cEntity::GetScaleLengths, &cEntity::SetScale);
    declare.Add<cPropertyFloat3>("Rotate", &cEntity::GetRotate, &cEntity::SetRotation);
    // Made from the template's model by InitFromBase, so never stored: a level's entity loaded
    // with a stored (null) model would lose the node its template gave it.
    declare.Add<cPropertySPtr>("Model", &cEntity::m_modelNode).Flag(kPropAttrHidden).Flag(kPropAttrNotStored);
    declare.Add<cPropertyColor>("ModelColor", &cEntity::GetModelColor, &cEntity::SetModelColor);
    // LocalMatrix reads the world matrix but writes through SetLocalMatrix, so both matrix
    // properties read the same value.
    declare.Add<cPropertyMat4x3>("LocalMatrix", &cEntity::GetWorldMatrix, &cEntity::SetLocalMatrix).Flag(kPropAttrHidden);
    declare.Add<cPropertyMat4x3>("WorldMatrix", &cEntity::GetWorldMatrix, &cEntity::SetMatrix).Flag(kPropAttrHidden);
    declare.Add<cPropertyMPtrArray>("Components", &cEntity::m_components)
        .Attribute<cAttributeString>("Components", kPropAttrTemplateLink);
    declare.Add<cPropertyFloat>("TerrainOffset", &cEntity::GetTerrainOffset, &cEntity::SetTerrainOffset);
    declare.Add<cPropertyBool>("TerrainRelative", &cEntity::GetTerrainRelative, &cEntity::SetTerrainRelative);
    declare.Add<cPropertyBool>("AlignToTerrain", &cEntity::GetAlignToTerrain, &cEntity::SetAlignToTerrain);
    declare.Add<cPropertyBool>("Scalable", &cEntity::GetScalable, &cEntity::SetScalable);
    declare.Add<cPropertyEnum>("SnapType", &cEntity::GetSnapType, &cEntity::SetSnapType).Attribute<ecSnapType>();
    declare.Add<cPropertyColor>("ScriptGroups", &cEntity::GetScriptGroups, &cEntity::SetScriptGroups)
        .Flag(kPropAttrHidden);
    // Stored as the raw field; each OnLoad call then sets the visible bit in it.
    declare.Add<cPropertyU32>("HideFlags", &cEntity::m_hideFlags).Flag(kPropAttrHidden);
    declare.Add<cPropertyBool>("EntityVisible", &cEntity::GetEntityVisible, &cEntity::SetVisible);
    declare.Add<cPropertyEnum>("SplitScreenVisibility", &cEntity::m_splitScreenVisibility)
        .Attribute<cSplitScreenVisibility>();

    cClassPropertyTable& table = record.Properties();
    // Exposes these member functions to Lua under the quoted names; GetEntityBase goes through
    // LuaGetEntityBase, which returns the template as a plain cObject.
    cFunctionLua::Declare<&cEntity::LuaCallEvent>(table, "LuaCallEvent");
    cFunctionLua::Declare<&cEntity::LuaSetPos>(table, "LuaSetPos");
    cFunctionLua::Declare<&cEntity::LuaGetEntityBase>(table, "GetEntityBase");
    cFunctionLua::Declare<&cEntity::AddScriptGroup>(table, "AddScriptGroup");
    cFunctionLua::Declare<&cEntity::RemoveScriptGroup>(table, "RemoveScriptGroup");
    cFunctionLua::Declare<&cEntity::IsInScriptGroup>(table, "IsInScriptGroup");
    cFunctionLua::Declare<&cEntity::CreatePHActor>(table, "CreatePHActor");
    cFunctionLua::Declare<&cEntity::DestroyPHActor>(table, "DestroyPHActor");
}

cEntity::cEntity() = default;

cEntity::~cEntity()
{
    // The name-index entry and Lua group memberships are removed only when a world exists to hold
    // them.
    if (cWorld* world = cWorld::Instance()) {
        if (!m_name.IsEmpty()) {
            world->NameIndex().Remove(m_name, this);
        }
        LeaveAllScriptGroups();
    }
    if (m_modelNode != nullptr) {
        if (cEffectServer* effects = cEffectServer::Instance()) {
            // Stops every running or pending effect whose root node is this model node, before the
            // entity gives up its reference to the node.
            for (const cMPtrArray<cEffect>* list : {&effects->Running(), &effects->Pending()}) {
                for (int32_t i = 0; i < list->Count(); ++i) {
                    cEffect* effect = (*list)[i];
                    if (effect->RootNode() == m_modelNode) {
                        effect->Stop();
                    }
                }
            }
        }
        m_modelNode->Release();
        m_modelNode = nullptr;
    }
    m_components.Clear();
}

void cEntity::Init()
{
    // CreatePHActor reads the template's PhType after the base Init, and Revive is sent only after
    // the physics object exists.
    cDeed::Init();
    CreatePHActor();
    SendEntityMessage(kEntityRevive);
}

void cEntity::OnLoad(bool begin, cObjectLoader* loader)
{
    cDeed::OnLoad(begin, loader);
    // Sets the visible bit on both the begin and end call, whatever HideFlags held. The node's
    // hidden state is not reapplied here.
    m_hideFlags |= kEntityVisibleBit;
}

void cEntity::InitFromBase(cBase* base)
{
    cDeed::InitFromBase(base);
    const cEntityBase* entityBase = GetEntityBase();
    if (entityBase == nullptr) {
        return;
    }
    // The four placement flags are overwritten with the template's matching flags, set or clear.
    SetFlag(kEntityEditorFixed, entityBase->HasFlags(kEntityBaseEditorFixed));
    SetFlag(kEntityTerrainRelative, entityBase->HasFlags(kEntityBaseTerrainRelative));
    SetFlag(kEntityAlignToTerrain, entityBase->HasFlags(kEntityBaseAlignToTerrain));
    SetFlag(kEntityScalable, entityBase->HasFlags(kEntityBaseScalable));
    cResource* model = entityBase->Model();
    cObject* content = model != nullptr ? model->GetContent() : nullptr;
    // No model resource, no content, or content that is not a c3DNode leaves the entity without a
    // model node.
    if (content == nullptr || !content->IsA(c3DNode::Class())) {
        return;
    }
    cObject* clone = nullptr;
    // A null clone leaves m_modelNode as it was.
    CloneObjectShared(content, 0, clone);
    if (clone != nullptr) {
        AdoptModelNode(static_cast<c3DNode*>(clone));
    }
}

// Takes over the clone's reference, gives it the entity's storage properties, puts it into the
// world's scene (unless the application is quitting) and gives it the entity's colour.
void cEntity::AdoptModelNode(c3DNode* node)
{
    m_modelNode = node;
    // The owner storage slot is added before the node's Init and the model-colour slot after it.
    node->AddStorageProperty(k3DStorageOwner, false);
    node->Init();
    node->AddStorageProperty(k3DStorageModelColor, true);
    const cWorld* world = cWorld::Instance();
    // A node that already has a scene keeps it; the world's scene is used only when one exists and
    // the application is not quitting.
    if (!IsQuitRequested() && node->Scene() == nullptr && world != nullptr && world->Scene() != nullptr)
        node->SetScene(world->Scene());
    // Without an owner storage slot, the back pointer to this entity and the storage-changed mark
    // are both skipped.
    if (cWPtr* owner = node->StorageOwner()) {
        *owner = this;
        node->MarkDirty(k3DNodeStorageChanged);
    }
    // Runs last, once the node is in place, so the entity's stored ModelColor reaches the new
    // node.
    ApplyModelColor();
}

cEntityBase* cEntity::GetEntityBase() const
{
    cBase* base = Base();
    return base != nullptr && base->IsA(cEntityBase::Class()) ? static_cast<cEntityBase*>(base) : nullptr;
}

cObject* cEntity::LuaGetEntityBase() const
{
    return GetEntityBase();
}

void cEntity::SendEntityMessage(int32_t code)
{
    if (cEntityBase* base = GetEntityBase()) {
        // The message id pairs this object's class index with the code, with this entity as both
        // sender and target. Without a template nothing is sent.
        base->DispatchMessage(this, this, {Class()->Index(), code}, nullptr);
    }
}

void cEntity::SetPosition(const float3& position)
{
    // Copies the current matrix and replaces only column 3, so the existing rotation and scale are
    // kept.
    mat4x3 matrix = m_worldMatrix;
    Mat4x3SetColumn(matrix, 3, position);
    SetMatrix(matrix);
}

void cEntity::SetScale(const float3& scale)
{
    mat4x3 matrix = m_worldMatrix;
    // Only the copy is rescaled; column 3 (position) is left as it was.
    Mat4x3SetScale(matrix, scale);
    SetMatrix(matrix);
}

void cEntity::SetRotation(const float3& angles)
{
    // angles.x is used as heading about Y, y as pitch about X and z as roll about Z, the same
    // order GetRotate returns.
    const float ch = std::cos(angles.x), sh = std::sin(angles.x);
    const float cp = std::cos(angles.y), sp = std::sin(angles.y);
    const float cr = std::cos(angles.z), sr = std::sin(angles.z);
    const mat4x3 heading = {{{ch, 0, -sh, 0}, {0, 1, 0, 0}, {sh, 0, ch, 0}}};
    const mat4x3 pitch = {{{1, 0, 0, 0}, {0, cp, sp, 0}, {0, -sp, cp, 0}}};
    mat4x3 roll = {{{cr, sr, 0, 0}, {-sr, cr, 0, 0}, {0, 0, 1, 0}}};
    // Only roll carries the current position in column 3. Heading and pitch come from the angles
    // alone, so the old rotation is replaced, not added to.
    Mat4x3SetColumn(roll, 3, Mat4x3Column(m_worldMatrix, 3));
    SetMatrix(Mat4x3MultiplyRotation(Mat4x3MultiplyRotation(heading, pitch), roll));
}

void cEntity::SetMatrix(const mat4x3& matrix)
{
    m_worldMatrix = matrix;
    // The matrix and position cache are updated even without a model node; the node, physics and
    // Relocate message are then skipped.
    m_posCache = Mat4x3Column(matrix, 3);
    if (m_modelNode == nullptr) {
        return;
    }
    m_modelNode->SetLocalMatrix(matrix);
    // Physics follows after the node has moved, and Relocate is sent last, once both are at the
    // new place.
    FollowNodeWithPhysics();
    SendEntityMessage(kEntityRelocate);
}

void cEntity::OnGameStart()
{
    for (int32_t i = 0; i < m_components.Count(); ++i) {
        m_components[i]->OnGameStart();
    }
}

void cEntity::StartRunning()
{
    for (int32_t i = 0; i < m_components.Count(); ++i) {
        m_components[i]->OnStartRunning();
    }
    SendEntityMessage(kEntityStartRunning);
}

void cEntity::StopRunning()
{
    // The mirror of StartRunning: here the message goes out before the components are told, there
    // after.
    SendEntityMessage(kEntityStopRunning);
    for (int32_t i = 0; i < m_components.Count(); ++i) {
        m_components[i]->OnStopRunning();
    }
}

float3 cEntity::GetVelocity() const
{
    // Scales column 2 of the world matrix by GetSpeed. For example, forward (0,0,1) at speed 5
    // gives (0,0,5); a scaled matrix scales the result too, since the column is not normalised.
    const float speed = GetSpeed();
    const float3 forward = Mat4x3Column(m_worldMatrix, 2);
    return {forward.x * speed, forward.y * speed, forward.z * speed};
}

float cEntity::GetHeading() const
{
    const float3 forward = Mat4x3Column(m_worldMatrix, 2);
    // For example, forward (0,0,1) gives 0 and forward (1,0,0) gives -π/2.
    return -std::atan2(forward.x, forward.z);
}

float cEntity::GetPitch() const
{
    const float3 forward = Mat4x3Column(m_worldMatrix, 2);
    // The angle between forward and the XZ plane: forward (0,1,1) gives atan2(1, 1) = π/4.
    return std::atan2(forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z));
}

float cEntity::GetRoll() const
{
    return Mat4x3RollAngle(m_worldMatrix);
}

const float3& cEntity::GetPos() const
{
    // Recomputed into the mutable cache on each call, so the referenced value changes with the
    // next call.
    m_posCache = Mat4x3Column(m_worldMatrix, 3);
    return m_posCache;
}

const float3& cEntity::GetScaleLengths() const
{
    // Each length is the Euclidean length of one of the first three columns; a column (2,0,0)
    // gives 2.
    float lengths[3];
    for (int c = 0; c < 3; ++c) {
        const float3 axis = Mat4x3Column(m_worldMatrix, c);
        lengths[c] = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    }
    m_scaleCache = {lengths[0], lengths[1], lengths[2]};
    return m_scaleCache;
}

const float3& cEntity::GetRotate() const
{
    // Same order as SetRotation's angles: heading, pitch, roll.
    m_rotateCache = {GetHeading(), GetPitch(), GetRoll()};
    return m_rotateCache;
}

void cEntity::SetHideFlags(uint32_t mask, bool set)
{
    m_hideFlags = set ? m_hideFlags | mask : m_hideFlags & ~mask;
    // Unlike SetVisible, this reapplies the node's hidden state at once.
    ApplyNodeHidden();
}

void cEntity::ApplyNodeHidden()
{
    if (m_modelNode == nullptr) {
        return;
    }
    const cAppControl* control = cAppControl::Instance();
    const bool editor = control != nullptr && control->Mode == kAppModeEditor;
    const bool visible = HasHideFlags(kEntityVisibleBit);
    // In editor mode only the visible bit decides. Elsewhere, HasHideFlags(kEntityHideBits) being
    // true also hides. For example, a visible entity with that test true is hidden in game but
    // shown in the editor.
    const bool hidden = editor ? !visible : !visible || HasHideFlags(kEntityHideBits);
    m_modelNode->SetState(k3DNodeHidden, hidden);
    m_modelNode->MarkDirty(k3DNodeFlagsChanged);
}

void cEntity::SetVisible(bool visible)
{
    // Only the bit changes; the node keeps its hidden state until ApplyNodeHidden runs again.
    m_hideFlags = visible ? m_hideFlags | kEntityVisibleBit : m_hideFlags & ~kEntityVisibleBit;
}

void cEntity::SetSnapType(int32_t type)
{
    // 0 clears both terrain flags, 1 keeps only TerrainRelative, 2 keeps only AlignToTerrain; any
    // other value changes nothing.
    switch (type) {
    case 0:
        ClearFlags(kEntityTerrainRelative | kEntityAlignToTerrain);
        break;
    case 1:
        SetFlags(kEntityTerrainRelative);
        ClearFlags(kEntityAlignToTerrain);
        break;
    case 2:
        SetFlags(kEntityAlignToTerrain);
        ClearFlags(kEntityTerrainRelative);
        break;
    default:
        break;
    }
}

int32_t cEntity::GetSnapType() const
{
    // AlignToTerrain wins when both flags are set, which InitFromBase can do by copying them
    // separately.
    if (HasFlags(kEntityAlignToTerrain)) {
        return 2;
    }
    return HasFlags(kEntityTerrainRelative) ? 1 : 0;
}

void cEntity::SetModelColor(const cColor& color)
{
    m_modelColor = color;
    ApplyModelColor();
}

void cEntity::ApplyModelColor()
{
    if (m_modelNode == nullptr) {
        return;
    }
    // Each 0–255 channel is mapped to 0–1: 255 gives 1.0 and 128 gives about 0.502.
    const float4 value{m_modelColor.channel[0] / 255.0f, m_modelColor.channel[1] / 255.0f,
                       m_modelColor.channel[2] / 255.0f, m_modelColor.channel[3] / 255.0f};
    m_modelNode->SetStorageValue(k3DStorageModelColor, value, true);
}

cString cEntity::MakeUniqueName(const cString& requested, const cEntity* entity)
{
    cString name = requested;
    // An empty request becomes the template's file name without its last five characters, plus " -
    // 0". For example, "cars/red.base" gives slash 4, fileName "red.base" and name "red - 0".
    if (name.IsEmpty() && entity != nullptr && entity->Base() != nullptr) {
        const cString& templateName = entity->Base()->GetName();
        const int32_t slash = templateName.FindLast("/");
        cString fileName;
        templateName.Mid(slash + 1, templateName.Length() - slash - 1, fileName);
        fileName.Mid(0, std::max(0, fileName.Length() - kBaseExtensionLength), name);
        name.AppendCStr(" - 0");
    }
    cWorld* world = cWorld::Instance();
    // Without a world, every name is accepted as it is.
    if (world == nullptr || world->NameIndex().IsFreeFor(name, entity)) {
        return name;
    }
    // The stem drops the last " - " suffix. For example, "red - 0" gives stem "red" and tries "red
    // - 0", "red - 1" and so on until one is free. A separator at position 0 leaves the stem
    // empty.
    const int32_t separator = name.FindLast(" - ");
    cString stem;
    if (separator > 0) {
        name.Mid(0, separator, stem);
    } else if (separator < 0) {
        stem = name;
    }
    // There is no upper bound: the loop runs until IsFreeFor accepts a candidate.
    for (int32_t n = 0;; ++n) {
        cString candidate;
        candidate.Format("%.*s - %d", static_cast<int>(stem.Length()), stem.Text(), n);
        if (world->NameIndex().IsFreeFor(candidate, entity)) {
            return candidate;
        }
    }
}

void cEntity::SetName(const cString& requested)
{
    // An unchanged name returns early, so the entity is not removed from and reinserted into the
    // index.
    if (requested == m_name) {
        return;
    }
    cWorld* world = cWorld::Instance();
    cString name = requested;
    if (world != nullptr && world->NameIndex().Contains(name)) {
        cString unique = MakeUniqueName(name, this);
        // A taken name is swapped for a unique one only when the entity has no name yet. A named
        // entity asked for a name already in use keeps its old name and everything else unchanged.
        if (!(unique == name) && !m_name.IsEmpty()) {
            return;
        }
        name = unique;
    }
    // The groups are saved before LeaveAllScriptGroups empties them, then reapplied once the new
    // name is in the index.
    const cColor groups = m_scriptGroups;
    if (!m_name.IsEmpty()) {
        if (world != nullptr) {
            world->NameIndex().Remove(m_name, this);
        }
        LeaveAllScriptGroups();
    }
    m_name = name;
    if (world != nullptr) {
        world->NameIndex().Insert(m_name, this);
    }
    SetScriptGroups(groups);
}

void cEntity::SetScriptGroups(const cColor& requested)
{
    cColor groups = requested;
    // Later duplicates are set to kNoScriptGroup before sorting. For example, (5,2,5,7) becomes
    // (5,2,none,7), and the sort puts ids below kNoScriptGroup ahead of empty slots.
    for (int i = 1; i < 4; ++i) {
        for (int j = 0; j < i; ++j) {
            if (groups.channel[i] == groups.channel[j]) {
                groups.channel[i] = kNoScriptGroup;
            }
        }
    }
    std::sort(std::begin(groups.channel), std::end(groups.channel));
    cLuaGroups* luaGroups = WorldScriptGroups();
    // Lua groups are touched only for a named entity. Old ids that are not kept are removed first,
    // then ids that are new are added, each checked against the other set.
    if (!m_name.IsEmpty() && luaGroups != nullptr) {
        for (uint8_t id : m_scriptGroups.channel) {
            if (id != kNoScriptGroup && !HasGroup(groups, id)) {
                luaGroups->RemoveFromGroup(this, id);
            }
        }
        for (uint8_t id : groups.channel) {
            if (id != kNoScriptGroup && !HasGroup(m_scriptGroups, id)) {
                luaGroups->AddToGroup(id, this);
            }
        }
    }
    m_scriptGroups = groups;
}

bool cEntity::AddScriptGroup(const cString& name)
{
    cLuaGroups* luaGroups = WorldScriptGroups();
    const cLuaGroup* group = luaGroups != nullptr ? luaGroups->FindGroup(name) : nullptr;
    if (group == nullptr) {
        return false;
    }
    const uint32_t id = group->GetID();
    // Already a member: the call succeeds with no change.
    if (id < kNoScriptGroup && HasGroup(m_scriptGroups, static_cast<uint8_t>(id))) {
        return true;
    }
    // Fails for an id at or above kNoScriptGroup, or when slot 3 is in use; with empty slots
    // sorted last, a used slot 3 means all four are taken.
    if (id >= kNoScriptGroup || m_scriptGroups.channel[3] != kNoScriptGroup) {
        return false;
    }
    // The id goes into the free last slot and the sort moves it into place.
    m_scriptGroups.channel[3] = static_cast<uint8_t>(id);
    std::sort(std::begin(m_scriptGroups.channel), std::end(m_scriptGroups.channel));
    luaGroups->AddToGroup(id, this);
    return true;
}

void cEntity::RemoveScriptGroup(const cString& name)
{
    cLuaGroups* luaGroups = WorldScriptGroups();
    const cLuaGroup* group = luaGroups != nullptr ? luaGroups->FindGroup(name) : nullptr;
    if (group == nullptr || group->GetID() >= kNoScriptGroup) {
        return;
    }
    uint8_t* slots = m_scriptGroups.channel;
    uint8_t* found = std::find(slots, slots + 4, static_cast<uint8_t>(group->GetID()));
    if (found == slots + 4) {
        return;
    }
    // Later ids shift down one slot and slot 3 is emptied, so the order is kept. For example,
    // removing 5 from (2,5,7,none) gives (2,7,none,none).
    std::copy(found + 1, slots + 4, found);
    slots[3] = kNoScriptGroup;
    luaGroups->RemoveFromGroup(this, group->GetID());
}

bool cEntity::IsInScriptGroup(const cString& name) const
{
    const cLuaGroups* luaGroups = WorldScriptGroups();
    const cLuaGroup* group = luaGroups != nullptr ? luaGroups->FindGroup(name) : nullptr;
    return group != nullptr && group->GetID() < kNoScriptGroup &&
           HasGroup(m_scriptGroups, static_cast<uint8_t>(group->GetID()));
}

void cEntity::LeaveAllScriptGroups()
{
    cLuaGroups* luaGroups = WorldScriptGroups();
    // Every slot is emptied even without a group table; Lua removal happens only when the table
    // exists.
    for (uint8_t& id : m_scriptGroups.channel) {
        if (id != kNoScriptGroup && luaGroups != nullptr) {
            luaGroups->RemoveFromGroup(this, id);
        }
        id = kNoScriptGroup;
    }
}

// The engine physics layer is idle at run time: without a world physics scene no physics object
// is made and a physical template yields the static state, as it does without a Physics
// resource or a model node to place the object at.
void cEntity::CreatePHActor()
{
    const cEntityBase* entityBase = GetEntityBase();
    // The state starts as the template's PhType, or kPhysxNone without a template. A state of
    // none, or an already existing object, ends the call here.
    m_physicsState = entityBase != nullptr ? entityBase->PhType : kPhysxNone;
    if (m_physicsState == kPhysxNone || m_physicsObject) {
        return;
    }
    cWorld* world = cWorld::Instance();
    cPHScene* scene = world != nullptr ? world->PhysicsScene() : nullptr;
    // Any failed Create leaves the state static, whatever PhType asked for. For example, a Dynamic
    // template then gives a static entity.
    if (!m_physicsObject.Create(entityBase->Physics(), m_modelNode, this, scene)) {
        m_physicsState = kPhysxStatic;
        return;
    }
    // A static request whose object has a dynamic body is promoted to dynamic.
    if (m_physicsObject->HasDynamicBody() && m_physicsState == kPhysxStatic) {
        m_physicsState = kPhysxDynamic;
    }
    m_physicsObject->SetCollisionGroup(entityBase->PhCollisionGroup);
    // Kinematic binds with the flags (true, false) and syncs the bodies to the nodes once right
    // away. Other states pass whether the state is not dynamic as the last flag.
    if (m_physicsState == kPhysxKinematic) {
        m_physicsObject->BindToNodes(m_modelNode, true, false);
        SyncPhysicsBodiesToNodes(*m_physicsObject.Get(), true);
    } else {
        m_physicsObject->BindToNodes(m_modelNode, false, m_physicsState != kPhysxDynamic);
    }
}

// A static object cannot be moved: it is made again at the node's new place. Other bodies are
// moved to the node as the next step's kinematic move.
void cEntity::FollowNodeWithPhysics()
{
    if (!m_physicsObject || m_physicsState == kPhysxNone) {
        return;
    }
    if (m_physicsState == kPhysxStatic) {
        // DestroyPHActor sets the state to none, so CreatePHActor starts again from the template's
        // PhType.
        DestroyPHActor();
        CreatePHActor();
    } else {
        SyncPhysicsBodiesToNodes(*m_physicsObject.Get(), false);
    }
}

void cEntity::DestroyPHActor()
{
    // Without an object this does nothing, and the state is left as it is.
    if (m_physicsObject) {
        m_physicsObject.Reset();
        m_physicsState = kPhysxNone;
    }
}
