#pragma once
// c3DQuery: the game-side handle of an occlusion query on the render side. Set-up makes the
// handle cell and queues the render query's creation; destruction queues its release. Made by
// c3DEngine::CreateQuery; no factory. Game thread only.

#include "engine/core/object/object.h"
#include "engine/render/commands/handle_cell.h"

class c3DQuery : public cObject {
    BRISOLT_CLASS(c3DQuery, cObject);

public:
    ~c3DQuery() override;

    void SetupProperties(int flag) override;

    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    cRIHandleCell* m_cell = nullptr;
};
