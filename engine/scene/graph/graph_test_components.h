#pragma once
// Concrete graph and node components for the tests: the engine itself defines none.

#include "engine/scene/graph/graph_components.h"

class cTestNodeComponent : public c3DGraphNodeComponent {
    BRISOLT_CLASS(cTestNodeComponent, c3DGraphNodeComponent);
};

class cTestGraphComponent : public c3DGraphComponent {
    BRISOLT_CLASS(cTestGraphComponent, c3DGraphComponent);
};
