#pragma once
// The race graph: where the computer drivers can drive a track. A directed graph of segments,
// each a polyline of waypoints with a speed and a lateral spread per waypoint, joined by
// connections, with the decisions the race logic needs to choose a way. A graph is listed by
// name from its initialisation to its destruction, so the race layer finds it.

#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute_enum.h"

#include <cstdint>

class cRaceGraph;

// 0 "Inert", 1 "Normal", 2 "Nimble".
class ecPlaneMobilityTypes : public cAttributeEnumItem {
    BRISOLT_CLASS(ecPlaneMobilityTypes, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// The editor's enumeration of race graphs, an attribute of the graph class; it lists no values
// of its own.
class ecRaceGraphNames : public cAttributeEnumItem {
    BRISOLT_CLASS(ecRaceGraphNames, cAttributeEnumItem);
};

// A stunt a segment offers: the kind, as the race logic numbers it, and how many.
class cStuntCheat : public cObject {
    BRISOLT_CLASS(cStuntCheat, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t StuntType = 0;
    int32_t Count = 0;
};

class cRaceSegment;

// A way from one segment to another.
class cRaceConnection : public cObject {
    BRISOLT_CLASS(cRaceConnection, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cWPtr Destination;    // the cRaceSegment the connection leads to
};

class cRaceSegment : public cObject {
    BRISOLT_CLASS(cRaceSegment, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // A failure is never a professional stunt: setting one true clears the other.
    virtual void SetFailure(bool failure);
    virtual void SetProfessional(bool professional);
    bool GetFailure() const { return m_failure; }
    bool GetProfessional() const { return m_professional; }

    // The name of the graph the segment belongs to; empty without one.
    const cString& GetGraphName() const;

    cString ID;
    bool Enabled = true;
    float Weight = 1.0f;
    bool Shortcut = false;
    bool Pitstop = false;
    bool Drift = false;
    int32_t MobilityThreshold = 0;    // ecPlaneMobilityTypes
    cMPtrArray<cStuntCheat> StuntCheats;
    cArray<float3> Waypoints;         // world coordinates, in driving order
    cArray<float> Speeds;
    cArray<float2> Spreads;
    cMPtrArray<cRaceConnection> NextConnections;
    cMPtrArray<cRaceConnection> PrevConnections;
    cWPtr RaceGraph;                  // the owning cRaceGraph
    bool Knife = false;

private:
    // GraphName is read only: a write changes nothing.
    void IgnoreGraphName(const cString&) {}

    bool m_failure = false;
    bool m_professional = false;
};

class cRaceGraph : public cNamedObject {
    BRISOLT_CLASS(cRaceGraph, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);
    // Unregisters; the start segment is released before the segments are destroyed.
    ~cRaceGraph() override;
    // Initialises the members, then registers the graph.
    void Init() override;

    // The first segment whose ID has the same bytes; null when there is none.
    cRaceSegment* FindSegment(const cString& id) const;

    cMPtrArray<cRaceSegment> Segments;
    cWPtr StartSegment;               // a cRaceSegment of this graph
};
