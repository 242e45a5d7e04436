#pragma once
// c3DAtmosphere: a scene's sky, light and fog object. So far what scenes use of it: its own
// nodes (the first, and the second part's when that part exists), which follow it into the
// scene it is set on, and the handle cell that names its render twin (null while it has none).

#include "engine/core/object/object.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/scene/node/three_d_node.h"

class c3DAtmosphere : public cObject {
    BRISOLT_CLASS(c3DAtmosphere, cObject);

public:
    ~c3DAtmosphere() override;

    c3DNode* Node() const { return m_node; }
    c3DNode* SecondNode() const { return m_secondNode; }
    // Holds one reference to each (either may be null).
    void SetNodes(c3DNode* node, c3DNode* secondNode);
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    c3DNode* m_node = nullptr;
    c3DNode* m_secondNode = nullptr;
    cRIHandleCell* m_cell = nullptr;
};
