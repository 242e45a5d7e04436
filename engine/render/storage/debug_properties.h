#pragma once
// c3DDebugProperties: four debug switches of the 3D hub, all off at start. Only the mip-map
// visualization has a reader; the other three are kept for the debug renderer.

#include "engine/core/object/object.h"

class c3DDebugProperties : public cObject {
    BRISOLT_CLASS(c3DDebugProperties, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    c3DDebugProperties();
    ~c3DDebugProperties() override;

    // The instance the 3D hub made; null when there is none.
    static c3DDebugProperties* Current();

    bool Visibility_KDTreeVisualization = false;
    bool Visibility_NodeAABBVisualization = false;
    bool Visibility_SceneWorldAxesVisualization = false;
    bool Visibility_MipMapVisualization = false;
};
