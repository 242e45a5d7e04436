#pragma once
// Visual gadgets: data that makes an entity react visibly to events without code. A gadget is
// bound to one node of its entity's model and lists, per event type, the action it takes
// (cVGEventAction: "Play/Show", "Stop/Hide", "Break" or "Ignore"); the gadget kinds give the
// actions their meaning (vg_effect.h, vg_toggle_node.h). The visual-gadgets component
// (visual_gadgets_component.h) lists the event types it listens to (cVGEventFilter) and
// dispatches them. Main thread only.

#include "engine/core/object/base.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/reflection/message_type.h"
#include "engine/core/text/string.h"

#include <cstdint>

class c3DNode;
class cComponent;
class cEntity;

// 0 "Ignore", 1 "Play/Show", 2 "Stop/Hide", 3 "Break".
class cVGEventActionEnum : public cAttributeEnumItem {
    BRISOLT_CLASS(cVGEventActionEnum, cAttributeEnumItem);

public:
    enum : int32_t { kIgnore = 0, kPlayShow = 1, kStopHide = 2, kBreak = 3 };

    void Fill(cObject* owner) override;
};

inline constexpr cMessageType kNoEventType = {-1, -1};

// One event type a visual-gadgets component listens to.
class cVGEventFilter : public cObject {
    BRISOLT_CLASS(cVGEventFilter, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // The event type as the message server describes it.
    virtual cString GetDescription() const;

    cMessageType EventType = kNoEventType;
    bool Enabled = true;
    cWPtr Owner;   // the component template that holds the filter
};

// What a gadget does for one event type.
class cVGEventAction : public cObject {
    BRISOLT_CLASS(cVGEventAction, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    virtual cString GetDescription() const;

    cMessageType EventType = kNoEventType;
    int32_t Action = cVGEventActionEnum::kPlayShow;
};

// The gadget template: its node's name (empty: the entity's own node) and its actions.
class cVisualGadgetBase : public cBase {
    BRISOLT_CLASS(cVisualGadgetBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // The first action of the type; null when none names it.
    const cVGEventAction* FindAction(const cMessageType& type) const;

    bool Enabled = true;
    cMPtrArray<cVGEventAction> Actions;
    cString NodeName;
    cWPtr Owner;
};

// The run-time gadget of one entity. The three actions do nothing here.
class cVisualGadget : public cDeed {
    BRISOLT_CLASS(cVisualGadget, cDeed);

public:
    static void DeclareProperties(cClassRecord& record);

    // Binds the node: the first node named NodeName under the entity's node, the entity's node
    // itself when NodeName is empty, none when no node has the name.
    void Init() override;

    virtual void PlayShow() {}
    virtual void StopHide() {}
    virtual void Break() {}
    // Runs the action by its value; "Ignore" and unknown values do nothing.
    void Run(int32_t action);
    // Schedules OnRandomTimer once after the delay, in timer group 16, the gadget as weak owner.
    bool ScheduleRandom(float delay);
    // Runs the first random action of the template and schedules the next fire by its Delay;
    // nothing, and no new timer, without one.
    void OnRandomTimer(float seconds);

    void SetOwner(cComponent* owner);
    const cVisualGadgetBase& Template() const { return *static_cast<const cVisualGadgetBase*>(Base()); }
    c3DNode* Node() const;
    // The owner component's entity; null without one.
    cEntity* Entity() const;

private:
    cWPtr m_owner;
    cWPtr m_node;
};
