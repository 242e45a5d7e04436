#pragma once
// cEntity: one placed object of a level, made by the world from an entity template
// (cEntityBase): a unique name, a world matrix, a clone of the template's model node, one
// run-time component per component template (template order), up to four script groups,
// visibility flags and a model colour. Messages to an entity go through its template's handler
// table; its updates come from the template's phase lists. Main thread only.
//
// Names are unique in the current world's name map (MakeUniqueName). Script groups are the
// ids of the world's Lua groups, ascending, 255 for an empty slot; an unnamed entity only
// stores them, a named one joins and leaves the groups. A physics object is made only in the
// world's engine physics scene, which exists only while the physics server has a default scene
// (never at run time): otherwise a physical template leaves physics state 1 (static).

#include "engine/core/math/color.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/object/base.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"
#include "engine/physics/ph_object_ref.h"
#include "engine/world/entity/component.h"

#include <cstdint>

class c3DNode;
class cEntityBase;

// Object flags of an entity (copied from its template by InitFromBase).
enum : uint32_t {
    kEntityEditorFixed = 0x400,
    kEntityTerrainRelative = 0x1000,
    kEntityAlignToTerrain = 0x2000,
    kEntityScalable = 0x8000,
};

// HideFlags: bit 30 the entity is visible; bits 0-23 hide bits.
inline constexpr uint32_t kEntityVisibleBit = 0x40000000;
inline constexpr uint32_t kEntityHideBits = 0x00FFFFFF;

inline constexpr uint8_t kNoScriptGroup = 255;

// Split-screen visibility: shown however many players share the screen; values 2 to 4 hide the
// entity from that many players on.
inline constexpr int32_t kSplitScreenVisible = 1;

class cEntity : public cDeed {
    BRISOLT_CLASS(cEntity, cDeed);

public:
    static void DeclareProperties(cClassRecord& record);

    cEntity();
    // Leaves its name and script groups, stops the effects bound to its model node, then
    // releases the node and destroys the components.
    ~cEntity() override;

    // The common Init (components included), CreatePHActor, then Revive.
    void Init() override;
    // Sets the visible bit, before and after loading alike.
    void OnLoad(bool begin, cObjectLoader* loader) override;

    // The template and components (attribute 97), the flags EditorFixed, TerrainRelative,
    // AlignToTerrain and Scalable, and a clone of the template's model node with storage
    // properties 0 (pointing back at the entity) and 1 (the model colour).
    void InitFromBase(cBase* base) override;

    // The template the entity was made from, null before InitFromBase.
    cEntityBase* GetEntityBase() const;

    // Transforms; all end in SetMatrix.
    virtual void SetPosition(const float3& position);
    virtual void SetScale(const float3& scale);
    // Heading, pitch, roll in radians: rotation H(h) P(p) R(r); the scale is lost.
    virtual void SetRotation(const float3& angles);
    virtual void SetLocalMatrix(const mat4x3& matrix) { SetMatrix(matrix); }
    // Stores the matrix; with a model node sets its local matrix, brings the physics object to
    // the node (a static one is made again there) and sends Relocate.
    virtual void SetMatrix(const mat4x3& matrix);
    const mat4x3& GetWorldMatrix() const { return m_worldMatrix; }

    virtual void OnGameStart();
    // Components' OnStartRunning, then Start Running (1).
    virtual void StartRunning();
    // Stop Running (2), then the components' OnStopRunning.
    virtual void StopRunning();

    virtual float GetSpeed() const { return 0.0f; }
    virtual float3 GetVelocity() const;
    virtual float GetHeading() const;
    virtual float GetPitch() const;
    virtual float GetRoll() const;

    virtual bool HasHideFlags(uint32_t mask) const { return (m_hideFlags & mask) == mask; }
    // Sets or clears the bits, then hides or shows the model node: in editor mode hidden exactly
    // when the visible bit is clear; otherwise also when all of bits 0-23 are set.
    virtual void SetHideFlags(uint32_t mask, bool set);
    // Bit 30 only; the node follows at the next SetHideFlags.
    virtual void SetVisible(bool visible);
    virtual void SetSplitScreenVisibility(int32_t value) { m_splitScreenVisibility = value; }
    int32_t GetSplitScreenVisibility() const { return m_splitScreenVisibility; }
    // Renames unless the name is taken by another entity and this one already has a name (an
    // unnamed entity takes a unique variant); script groups follow the name.
    virtual void SetName(const cString& name);
    virtual void SetTerrainOffset(float offset) { m_terrainOffset = offset; }
    virtual void SetSnapType(int32_t type);
    int32_t GetSnapType() const;
    // Stores the colour and writes it as four floats (byte / 255) into storage property 1 of
    // the model node and its descendants.
    virtual void SetModelColor(const cColor& color);

    // Duplicates become 255, the ids are sorted ascending; a named entity leaves the groups it
    // loses and joins those it gains.
    void SetScriptGroups(const cColor& groups);
    // False for an unknown group, a group id of 255 or a fifth group; true when joined or
    // already a member.
    bool AddScriptGroup(const cString& name);
    void RemoveScriptGroup(const cString& name);
    bool IsInScriptGroup(const cString& name) const;

    // The physics state from the template and, when its Physics resource is loaded and the world
    // has a physics scene, a copy of the resource's physics object placed at the model node and
    // bound to it (kinematic, dynamic or static by the state); else state 1 (static) and no
    // object. Nothing more while an object exists.
    void CreatePHActor();
    // Takes the physics object out of its scene and releases it; state 0.
    void DestroyPHActor();

    // The requested name when free in the current world, else a variant "<name> - <n>" with the
    // first free n from 0; an empty request takes the template's file name without folder and
    // ".base".
    static cString MakeUniqueName(const cString& requested, const cEntity* entity);

    // Dispatches {cEntity, code} from the entity, without payload, through its template.
    void SendEntityMessage(int32_t code);

    const cString& GetName() const { return m_name; }
    float GetTerrainOffset() const { return m_terrainOffset; }
    const cColor& GetModelColor() const { return m_modelColor; }
    const cColor& GetScriptGroups() const { return m_scriptGroups; }
    uint32_t GetHideFlags() const { return m_hideFlags; }
    int32_t GetPhysicsState() const { return m_physicsState; }
    cPHActor* GetPhysicsObject() const { return m_physicsObject.Get(); }
    c3DNode* GetModelNode() const { return m_modelNode; }
    int32_t ComponentCount() const { return m_components.Count(); }
    cComponent* ComponentAt(int32_t slot) const { return m_components[slot]; }

    // Lua methods.
    void LuaCallEvent(int32_t code) { SendEntityMessage(code); }
    void LuaSetPos(const float3& position) { SetPosition(position); }
    cObject* LuaGetEntityBase() const;

private:
    void ApplyModelColor();
    void ApplyNodeHidden();
    void LeaveAllScriptGroups();
    void AdoptModelNode(c3DNode* node);
    void FollowNodeWithPhysics();

    const float3& GetPos() const;
    const float3& GetScaleLengths() const;
    const float3& GetRotate() const;
    bool GetEntityVisible() const { return HasHideFlags(kEntityVisibleBit); }
    bool GetFlag(uint32_t flag) const { return HasFlags(flag); }
    void SetFlag(uint32_t flag, bool on) { on ? SetFlags(flag) : ClearFlags(flag); }
    bool GetEditorFixed() const { return GetFlag(kEntityEditorFixed); }
    void SetEditorFixed(bool on) { SetFlag(kEntityEditorFixed, on); }
    bool GetTerrainRelative() const { return GetFlag(kEntityTerrainRelative); }
    void SetTerrainRelative(bool on) { SetFlag(kEntityTerrainRelative, on); }
    bool GetAlignToTerrain() const { return GetFlag(kEntityAlignToTerrain); }
    void SetAlignToTerrain(bool on) { SetFlag(kEntityAlignToTerrain, on); }
    bool GetScalable() const { return GetFlag(kEntityScalable); }
    void SetScalable(bool on) { SetFlag(kEntityScalable, on); }

    int32_t m_splitScreenVisibility = kSplitScreenVisible;
    uint32_t m_hideFlags = 0;
    cColor m_scriptGroups{{kNoScriptGroup, kNoScriptGroup, kNoScriptGroup, kNoScriptGroup}};
    cString m_name;
    float m_terrainOffset = 0.0f;
    mutable float3 m_posCache{};
    mutable float3 m_scaleCache{};
    mutable float3 m_rotateCache{};
    mat4x3 m_worldMatrix = kMat4x3Identity;
    int32_t m_physicsState = 0;
    cColor m_modelColor = kColorWhite;
    c3DNode* m_modelNode = nullptr;     // one reference held
    cPHObjectRef m_physicsObject;
    cMPtrArray<cComponent> m_components;
};
