/*
 * PlayShow passes false and StopHide passes true to the bound node's SetTravelStop; a gadget whose
 * node did not bind does nothing.
 */
#include "engine/world/gadgets/vg_toggle_node.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/scene/node/three_d_node.h"

BRISOLT_REGISTER_CLASS(cVGToggleNodeBase);
BRISOLT_REGISTER_CLASS(cVGToggleNode);

void cVGToggleNode::PlayShow()
{
    if (c3DNode* node = Node())
        node->SetTravelStop(false);
}

void cVGToggleNode::StopHide()
{
    if (c3DNode* node = Node())
        node->SetTravelStop(true);
}
