/*
 * Bookkeeping shared by every interface object. Each object gets an id from a process-wide atomic
 * counter, and counted objects adjust a per-kind live count that LiveObjects reads. Release
 * deletes the object when the count reaches zero. Counted default-pool resources register with
 * their device core as reset blockers, and every resource asks its core to forget it on
 * destruction.
 */
#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_device_core.h"
#include "host/d3d9/d3d9_host.h"

#include <array>

namespace {

std::array<std::atomic<int>, size_t(eD3D9Kind::Count)> s_live{};
std::atomic<uint32_t> s_nextId{1};

}  // namespace

cD3D9Object::cD3D9Object(eD3D9Kind kind, bool counted) : m_kind(kind), m_id(s_nextId++), m_counted(counted) {
    if (m_counted) {
        ++s_live[size_t(kind)];
    }
}

cD3D9Object::~cD3D9Object() {
    if (m_counted) {
        --s_live[size_t(m_kind)];
    }
}

ULONG cD3D9Object::AddRef() { return ++m_references; }

ULONG cD3D9Object::Release() {
    const ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

IDirect3DResource9::IDirect3DResource9(eD3D9Kind kind, std::shared_ptr<cD3D9DeviceCore> core, DWORD usage,
                                       DWORD pool, bool counted)
    : cD3D9Object(kind, counted), m_core(std::move(core)), m_usage(usage), m_pool(pool) {
    if (m_pool == D3DPOOL_DEFAULT && counted) {
        m_core->AddResetBlocker(this);
    }
}

IDirect3DResource9::~IDirect3DResource9() { m_core->Forget(this); }

namespace d3d9_host {

int LiveObjects(eD3D9Kind kind) { return s_live[size_t(kind)]; }

}  // namespace d3d9_host
