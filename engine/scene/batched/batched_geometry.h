#pragma once
// c3DBatchedGeometry: a node that draws batched detail objects (grass, small plants) placed
// over terrain. So far what the detail-object component uses of it: the dual-root switch (a
// second batch whose sub-meshes use the "Dual" preset), kept in files as "DualRoot", and the
// run-time build switch that, with the ready flag (set when the geometry is made by copying),
// lets it build its detail sub-meshes.

#include "engine/scene/node/three_d_node.h"

class c3DBatchedGeometry : public c3DNode {
    BRISOLT_CLASS(c3DBatchedGeometry, c3DNode);

public:
    static void DeclareProperties(cClassRecord& record);

    // Clears ready.
    void SetupProperties(int flag) override;
    // The node's copy notification; a finished copy is ready.
    void OnCopy(bool begin, const cObject* source) override;

    bool DualRoot() const { return m_dualRoot; }
    void SetDualRoot(bool on) { m_dualRoot = on; }
    bool BuildSwitch() const { return m_enabled; }
    void SetBuildSwitch(bool on) { m_enabled = on; }
    bool Ready() const { return m_ready; }

private:
    bool m_ready = false;
    bool m_enabled = false;
    bool m_dualRoot = false;
};
