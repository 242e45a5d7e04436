#pragma once
// c3DViewport: a viewport rectangle with its depth range (0 to 1 unless changed before
// set-up), mirrored by a render twin: set-up makes the handle cell and queues the twin's
// creation from the six values; destruction queues its release. Main thread only.

#include "engine/core/object/object.h"
#include "engine/render/commands/handle_cell.h"

#include <cstdint>

class c3DViewport : public cObject {
    BRISOLT_CLASS(c3DViewport, cObject);

public:
    c3DViewport() = default;
    c3DViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    ~c3DViewport() override;

    void SetupProperties(int flag) override;

    cRIHandleCell* RenderCell() const { return m_cell; }

    uint8_t Flag = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    float MinDepth = 0.0f;
    float MaxDepth = 1.0f;

private:
    cRIHandleCell* m_cell = nullptr;
};
