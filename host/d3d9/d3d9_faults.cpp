/*
 * Keeps the injected test conditions in a single process-wide cFaults record guarded by one mutex.
 * The setters write it, and the Direct3D object and devices read it through the getters under the
 * same lock. ResetFaults swaps in a freshly built record, so every setting returns to its default
 * at once. PresentLosesDevice and NextScriptedCooperativeLevel use up state as they are called, so
 * the order of calls matters. Adapters hands out a copy rather than a reference.
 */
#include "host/d3d9/d3d9_faults.h"

#include <array>
#include <deque>
#include <mutex>
#include <set>

namespace d3d9_host {
namespace {

struct cFaults {
    // There is one flag per object kind, indexed by the enum value, and all start false.
    std::array<bool, size_t(eD3D9Kind::Count)> failing{};
    // A countdown of presents; 0 or less means disarmed.
    int presentsToLoss = 0;
    std::deque<HRESULT> cooperativeAnswers;
    int queryPendingPolls = 0;
    DWORD queryPixelCount = 0;
    // This set stores the formats switched off, so any format never named here counts as
    // supported.
    std::set<D3DFORMAT> unsupportedVendorFormats;
    DWORD caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANCALIBRATEGAMMA;
    std::vector<cHostAdapter> adapters = DefaultAdapters();

    static std::vector<cHostAdapter> DefaultAdapters() {
        // The monitor handle is just the value 1 cast to HMONITOR, used as an identifier.
        return {{reinterpret_cast<HMONITOR>(1),
                 {{800, 600, 60, D3DFMT_X8R8G8B8},
                  {1024, 768, 60, D3DFMT_X8R8G8B8},
                  {1280, 720, 60, D3DFMT_X8R8G8B8},
                  {1920, 1080, 60, D3DFMT_X8R8G8B8}}}};
    }
};

std::mutex s_mutex;
cFaults s_faults;

}  // namespace

void ResetFaults() {
    std::lock_guard lock(s_mutex);
    s_faults = cFaults{};
}

void FailCreation(eD3D9Kind kind, bool fail) {
    std::lock_guard lock(s_mutex);
    s_faults.failing[size_t(kind)] = fail;
}

void LoseDeviceAtPresent(int k) {
    std::lock_guard lock(s_mutex);
    s_faults.presentsToLoss = k;
}

void ScriptTestCooperativeLevel(std::vector<HRESULT> answers) {
    std::lock_guard lock(s_mutex);
    // Any answers left over from an earlier script are replaced, not added to.
    s_faults.cooperativeAnswers.assign(answers.begin(), answers.end());
}

void ScriptQueries(int pendingPolls, DWORD pixelCount) {
    std::lock_guard lock(s_mutex);
    s_faults.queryPendingPolls = pendingPolls;
    s_faults.queryPixelCount = pixelCount;
}

void SetFormatSupported(D3DFORMAT format, bool supported) {
    std::lock_guard lock(s_mutex);
    if (supported) {
        s_faults.unsupportedVendorFormats.erase(format);
    } else {
        s_faults.unsupportedVendorFormats.insert(format);
    }
}

void SetCaps2(DWORD caps2) {
    std::lock_guard lock(s_mutex);
    s_faults.caps2 = caps2;
}

void SetAdapters(std::vector<cHostAdapter> adapters) {
    std::lock_guard lock(s_mutex);
    s_faults.adapters = std::move(adapters);
}

bool CreationFails(eD3D9Kind kind) {
    std::lock_guard lock(s_mutex);
    return s_faults.failing[size_t(kind)];
}

bool PresentLosesDevice() {
    std::lock_guard lock(s_mutex);
    if (s_faults.presentsToLoss <= 0) {
        return false;
    }
    // Example: after LoseDeviceAtPresent(3), the presents return false, false, then true. The
    // counter then stays at 0, so later presents return false until it is armed again.
    return --s_faults.presentsToLoss == 0;
}

bool NextScriptedCooperativeLevel(HRESULT* answer) {
    std::lock_guard lock(s_mutex);
    if (s_faults.cooperativeAnswers.empty()) {
        // false tells the caller to fall back to its own answer, since nothing is scripted.
        return false;
    }
    *answer = s_faults.cooperativeAnswers.front();
    s_faults.cooperativeAnswers.pop_front();
    return true;
}

void QueryScript(int* pendingPolls, DWORD* pixelCount) {
    std::lock_guard lock(s_mutex);
    *pendingPolls = s_faults.queryPendingPolls;
    *pixelCount = s_faults.queryPixelCount;
}

bool VendorFormatSupported(D3DFORMAT format) {
    std::lock_guard lock(s_mutex);
    // Any format never switched off is reported as supported, including formats that are not
    // vendor codes.
    return s_faults.unsupportedVendorFormats.count(format) == 0;
}

DWORD Caps2() {
    std::lock_guard lock(s_mutex);
    return s_faults.caps2;
}

std::vector<cHostAdapter> Adapters() {
    std::lock_guard lock(s_mutex);
    return s_faults.adapters;
}

}  // namespace d3d9_host
