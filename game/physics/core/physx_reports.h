#pragma once
// The scene's contact and trigger callbacks, run inside the fetch of a step's results. They
// turn collisions into game messages; an actor's first user-data word is the id of its car,
// barrel or prop, and groups are told apart by their registered names.
//
// Contact report, per notification (2: start of touch, 8: touch), with F the size of the
// pair's summed normal force:
//   car against car: on start, a health change of kind 3 (F) for each car and a rumble for
//   the second; car against wall ("CollisionGroup_Wall"): on start, a health change of kind 1
//   (F) and a rumble; car against tyre: a health change of kind 2 and a rumble; car against
//   cone: a rumble; barrels burst at their contact-report threshold (exploding ones at half of
//   it), the car that hit one rumbles, and a water or oil barrel stops the spin of the dynamic
//   actors of the pair. Cars found in the entity database also get their game events, spin
//   correction (on every touch of two cars) and wall steering time; hit tyres and cones start
//   their knock timers; sparks fly at the contact points; barrel hits count in the players'
//   statistics.
// Trigger report: cars entering and leaving spills, a car body capsule reaching the hot spot,
// cars and other objects caught in an explosion, and water barrels that reach a trigger.

#include "host/physx/nx_contact_report.h"
#include "host/physx/nx_trigger_report.h"

class PhysXCore;

class PhysXContactReport : public NxUserContactReport {
public:
    explicit PhysXContactReport(const PhysXCore& core) : m_core(core) {}
    void onContactNotify(NxContactPair& pair, NxU32 events) override;

private:
    const PhysXCore& m_core;
};

class PhysXTriggerReport : public NxUserTriggerReport {
public:
    explicit PhysXTriggerReport(const PhysXCore& core) : m_core(core) {}
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) override;

private:
    const PhysXCore& m_core;
};
