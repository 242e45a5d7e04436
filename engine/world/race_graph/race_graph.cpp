/*
 * Registers the race-graph classes and declares their reflected properties. ecPlaneMobilityTypes
 * numbers its names from 0 to 2. Segments keep the failure and professional flags exclusive
 * through their setters, and report their graph's name through a read-only property. A graph adds
 * itself to the main target's race-graph list in Init and removes itself on destruction.
 * FindSegment searches the graph's segments in order.
 */
#include "engine/world/race_graph/race_graph.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/platform/main_target/main_target.h"

BRISOLT_REGISTER_CLASS(ecPlaneMobilityTypes);
BRISOLT_REGISTER_CLASS(ecRaceGraphNames);
BRISOLT_REGISTER_CLASS(cStuntCheat);
BRISOLT_REGISTER_CLASS(cRaceConnection);
BRISOLT_REGISTER_CLASS(cRaceSegment);
BRISOLT_REGISTER_CLASS(cRaceGraph);

namespace {

// Flag attribute of the two exclusive skill flags; read by the editing tools only.
constexpr int32_t kPropAttrSkillFlag = 4;

}  // namespace

void ecPlaneMobilityTypes::Fill(cObject*)
{
    // Values count up from 0 in the order of the names: Inert is 0, Normal 1 and Nimble 2.
    int32_t value = 0;
    for (const char16_t* name : {u"Inert", u"Normal", u"Nimble"}) {
        AddValue(value++);
        AddName(cStringW(name));
    }
}

void cStuntCheat::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("StuntType", &cStuntCheat::StuntType);
    declare.Add<cPropertyInt>("Count", &cStuntCheat::Count);
}

void cRaceConnection::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Destination", &cRaceConnection::Destination).Flag(kPropAttrHidden);
}

void cRaceSegment::DeclareProperties(cClassRecord& record)
{
    using C = cRaceSegment;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("ID", &C::ID);
    // GraphName is derived from RaceGraph and flagged as not stored; writes go to IgnoreGraphName
    // and change nothing.
    declare.Add<cPropertyString>("GraphName", &C::GetGraphName, &C::IgnoreGraphName)
        .Flag(kPropAttrIdentifying)
        .Flag(kPropAttrNotStored);
    declare.Add<cPropertyBool>("Enabled", &C::Enabled);
    // Declared with a range of 0.01 to 100, so a weight is never zero through this property's
    // range.
    declare.Add<cPropertyFloat>("Weight", &C::Weight)
        .Range(0.01, 100)
        .Help("Weight of this segment when using random to pick from multiple enabled connections");
    declare.Add<cPropertyBool>("Shortcut", &C::Shortcut).Help("Use only when shorcuts are enabled in the active race");
    declare.Add<cPropertyBool>("Pitstop", &C::Pitstop).Help("Use only when not in the last lap in standard mode");
    // Failure and Professional go through setters, so a write through the property also clears the
    // other flag.
    declare.Add<cPropertyBool>("Failure", &C::GetFailure, &C::SetFailure)
        .Flag(kPropAttrSkillFlag)
        .Help("This segment is an embarrassing failure, only low skill level AI is likely to use this");
    declare.Add<cPropertyBool>("Professional", &C::GetProfessional, &C::SetProfessional)
        .Flag(kPropAttrSkillFlag)
        .Help("This segment is a professional stunt, only high skill level AI is likely to use this");
    declare.Add<cPropertyBool>("Drift", &C::Drift).Help("AI should drift in this segment");
    declare.Add<cPropertyEnum>("MobilityThreshold", &C::MobilityThreshold)
        .Attribute<ecPlaneMobilityTypes>()
        .Help("Plane types below this threshold won't take this segment");
    declare.Add<cPropertyMPtrArray>("StuntCheats", &C::StuntCheats);
    declare.Add<cPropertyFloat3Array>("Waypoints", &C::Waypoints).Flag(kPropAttrHidden);
    declare.Add<cPropertyFloatArray>("Speeds", &C::Speeds).Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat2Array>("Spreads", &C::Spreads).Flag(kPropAttrHidden);
    declare.Add<cPropertyMPtrArray>("NextConnections", &C::NextConnections)
        .Flag(kPropAttrHidden)
        .Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMPtrArray>("PrevConnections", &C::PrevConnections)
        .Flag(kPropAttrHidden)
        .Flag(kPropAttrMemberObject);
    // Flagged as the owner pointer; the round-trip test shows that a loaded segment gets its graph
    // back through it.
    declare.Add<cPropertyWPtr>("RaceGraph", &C::RaceGraph).Flag(kPropAttrOwnerPointer);
    declare.Add<cPropertyBool>("Knife", &C::Knife);
}

void cRaceSegment::SetFailure(bool failure)
{
    m_failure = failure;
    // Only setting true clears the other flag, and setting false leaves it as it was. Both can
    // therefore be false, but these setters never leave both true.
    if (failure) {
        m_professional = false;
    }
}

void cRaceSegment::SetProfessional(bool professional)
{
    m_professional = professional;
    if (professional) {
        m_failure = false;
    }
}

const cString& cRaceSegment::GetGraphName() const
{
    // The function-static empty string lets the method return a reference even when there is no
    // graph.
    static const cString s_none;
    const cObject* graph = RaceGraph.Get();
    // A null reference, or one to an object that is not a graph, gives the empty name.
    if (graph == nullptr || !graph->IsA(cRaceGraph::Class())) {
        return s_none;
    }
    return static_cast<const cRaceGraph*>(graph)->GetName();
}

void cRaceGraph::DeclareProperties(cClassRecord& record)
{
    static ecRaceGraphNames names;
    // The enumeration is a function static, so the attribute object lives for the rest of the
    // program.
    record.Attributes().Insert(&names);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Segments", &cRaceGraph::Segments);
    declare.Add<cPropertyWPtr>("StartSegment", &cRaceGraph::StartSegment);
}

void cRaceGraph::Init()
{
    // The members are initialised first and only then is the graph listed, so a graph is not found
    // by name before Init.
    cNamedObject::Init();
    if (cMainTarget* target = cMainTarget::Instance()) {
        // With several graphs of one name, the test shows the list finds the first added until it
        // is destroyed.
        target->RaceGraphs().Add(this);
    }
}

cRaceGraph::~cRaceGraph()
{
    // The graph is unregistered whether or not Init ran.
    if (cMainTarget* target = cMainTarget::Instance()) {
        target->RaceGraphs().Remove(this);
    }
}

cRaceSegment* cRaceGraph::FindSegment(const cString& id) const
{
    for (int32_t i = 0; i < Segments.Count(); ++i) {
        cRaceSegment* segment = Segments[i];
        // Compares the whole ID, so a prefix or a differently cased ID does not match. Null
        // segments are skipped, and the first equal ID wins.
        if (segment != nullptr && segment->ID == id) {
            return segment;
        }
    }
    return nullptr;
}
