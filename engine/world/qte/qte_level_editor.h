#pragma once
// The grades of quick-time-event control points with the boost each gives, and the level
// editor's settings for them.

#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"

// A grade; its name is the grade's text.
class cQTEControlPointLevel : public cNamedObject {
    BRISOLT_CLASS(cQTEControlPointLevel, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float Percent = 33.0f;
    float GiveBoostAmount = 20.0f;
};

// A new editor holds the grades "Perfect!", "Good" and "Decent", in this order.
class cQTELevelEditor : public cObject {
    BRISOLT_CLASS(cQTELevelEditor, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    cQTELevelEditor();

    float GetDefaultTimeForNewNode() const { return m_defaultTimeForNewNode; }
    // Stores the value and makes it the default time frame of new plane spline nodes.
    void SetDefaultTimeForNewNode(float time);

    cMPtrArray<cQTEControlPointLevel> QTEControlPointLevels;

private:
    float m_defaultTimeForNewNode = 1.0f;
};
