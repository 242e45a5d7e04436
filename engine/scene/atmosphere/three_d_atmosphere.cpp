#include "engine/scene/atmosphere/three_d_atmosphere.h"

BRISOLT_REGISTER_CLASS(c3DAtmosphere);

namespace {

void Hold(c3DNode*& slot, c3DNode* node)
{
    if (node != nullptr)
        node->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = node;
}

}  // namespace

c3DAtmosphere::~c3DAtmosphere()
{
    SetNodes(nullptr, nullptr);
}

void c3DAtmosphere::SetNodes(c3DNode* node, c3DNode* secondNode)
{
    Hold(m_node, node);
    Hold(m_secondNode, secondNode);
}
