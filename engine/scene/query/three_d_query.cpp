/*
 * Ties a query handle's life to a render-side query through its handle cell: set-up allocates the
 * cell and queues creation, and destruction queues the release after it.
 */
#include "engine/scene/query/three_d_query.h"

#include "engine/render/commands/query_commands.h"
#include "engine/render/commands/twin_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DQuery);

c3DQuery::~c3DQuery()
{
    if (m_cell == nullptr)
        return;
    // With a current queue, the release is queued behind any commands already queued for the
    // query. Without one, the twin and cell are freed at once.
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueDestroyQuery(*queue, m_cell);
    else
        ReleaseTwinAndFreeCell(m_cell);
}

void c3DQuery::SetupProperties(int flag)
{
    cObject::SetupProperties(flag);
    // No create command is queued when no queue is returned.
    if (cRC3DToRI* queue = AllocateTwinCell(m_cell); queue != nullptr)
        EnqueueCreateQuery(*queue, m_cell);
}
