#pragma once
// The toggle-node gadget: "Play/Show" shows its node, "Stop/Hide" hides it (the node's hidden
// flag, marked changed for the render side); "Break" and a gadget without a node do nothing.

#include "engine/world/gadgets/visual_gadget.h"

class cVGToggleNodeBase : public cVisualGadgetBase {
    BRISOLT_CLASS(cVGToggleNodeBase, cVisualGadgetBase);
};

class cVGToggleNode : public cVisualGadget {
    BRISOLT_CLASS(cVGToggleNode, cVisualGadget);

public:
    void PlayShow() override;
    void StopHide() override;
};
