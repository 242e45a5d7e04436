/*
 * Holds each port in a map keyed by socket number, guarded by one mutex. Open hands out numbers
 * from 2^40 upward and Bind gives each port an address and port. Send looks up, for each
 * destination, the port bound to that address and port. It decides each datagram's fate with the
 * seeded generator in a fixed order, logs a record, and inserts the copies into the receiver's
 * inbox ordered by due time, then by send order. Receive and Readable look only at the front of an
 * inbox and take it once the clock reaches its due time.
 */
#include "host/sockets/datagram_switch.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Switch sockets are numbered far above any descriptor the system hands out.
constexpr winsock::SOCKET kFirstSwitchSocket = winsock::SOCKET{1} << 40;

// Only the pointer is atomic; each switch guards its own contents with its own lock.
std::atomic<cDatagramSwitch*> gSwitch{nullptr};

}  // namespace

// The seed drives every random decision, so the same seed and the same sequence of calls give the
// same fates.
cDatagramSwitch::cDatagramSwitch(const cSwitchSettings& settings)
    : m_settings(settings), m_random(settings.seed), m_nextSocket(kFirstSwitchSocket)
{
}

uint64_t cDatagramSwitch::Now() const
{
    return m_settings.clock != nullptr ? m_settings.clock() : 0;
}

// A probability of 0 or less returns false without drawing, so a zero setting does not shift later
// draws. A probability of 1 or more always returns true, because each draw is below 1.
bool cDatagramSwitch::Chance(double probability)
{
    return probability > 0 && std::uniform_real_distribution<double>(0, 1)(m_random) < probability;
}

winsock::SOCKET cDatagramSwitch::Open()
{
    std::lock_guard<std::mutex> guard(m_lock);
    winsock::SOCKET s = m_nextSocket++;
    // operator[] creates an unbound port with an empty inbox.
    m_ports[s];
    return s;
}

void cDatagramSwitch::Close(winsock::SOCKET s)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The port's queued datagrams go with it, and later sends to its address and port record
    // NoReceiver.
    m_ports.erase(s);
}

bool cDatagramSwitch::IsSwitchSocket(winsock::SOCKET s) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ports.count(s) != 0;
}

// Callers must already hold m_lock. It scans every port, and Bind never lets two bound ports share
// an address and port.
cDatagramSwitch::cPort* cDatagramSwitch::FindBound(uint32_t address, uint16_t port)
{
    for (auto& [s, entry] : m_ports) {
        if (entry.bound && entry.address == address && entry.port == port)
            return &entry;
    }
    return nullptr;
}

bool cDatagramSwitch::Bind(winsock::SOCKET s, uint32_t address, uint16_t& port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_ports.find(s);
    if (found == m_ports.end() || found->second.bound)
        return false;
    // Starts at m_nextPort and moves past ports already taken on this address. For example, if
    // 40000 is taken, the socket gets 40001 and m_nextPort becomes 40002.
    if (port == 0) {
        while (FindBound(address, m_nextPort) != nullptr)
            ++m_nextPort;
        port = m_nextPort++;
    } else if (FindBound(address, port) != nullptr) {
        return false;
    }
    found->second.address = address;
    found->second.port = port;
    found->second.bound = true;
    return true;
}

bool cDatagramSwitch::LocalName(winsock::SOCKET s, uint32_t& address, uint16_t& port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_ports.find(s);
    if (found == m_ports.end() || !found->second.bound)
        return false;
    address = found->second.address;
    port = found->second.port;
    return true;
}

// upper_bound places the new entry after every entry with the same due time. Because order only
// grows, datagrams due together come out in the order they were sent. With dues 5 5 35 in the
// inbox, a new one due at 5 goes before the 35.
void cDatagramSwitch::Enqueue(cPort& target, cQueued datagram)
{
    auto at = std::upper_bound(target.inbox.begin(), target.inbox.end(), datagram, [](const cQueued& a, const cQueued& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    target.inbox.insert(at, std::move(datagram));
}

void cDatagramSwitch::Send(winsock::SOCKET s, const std::vector<uint32_t>& destinations, uint16_t port,
                           const uint8_t* data, uint32_t count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto sender = m_ports.find(s);
    if (sender == m_ports.end())
        return;
    // One record and one set of draws per destination. An unbound sender is recorded with address
    // 0 and port 0.
    for (uint32_t to : destinations) {
        cSwitchRecord record{sender->second.address, sender->second.port, to, port,
                             std::vector<uint8_t>(data, data + count), SwitchFate::Delivered};
        // The checks run in this order, and draws happen only for branches that are reached, so
        // earlier outcomes change how many numbers are drawn. A datagram both held back and
        // duplicated is recorded as Duplicated.
        cPort* target = FindBound(to, port);
        if (target == nullptr) {
            record.fate = SwitchFate::NoReceiver;
        } else if (count > m_settings.sizeLimit) {
            record.fate = SwitchFate::TooLarge;
        } else if (Chance(m_settings.loss)) {
            record.fate = SwitchFate::Lost;
        } else {
            // With delay 10, holdBack 30 and the clock at 100, a held-back datagram is due at 140.
            uint64_t due = Now() + m_settings.delay;
            if (Chance(m_settings.reordering)) {
                record.fate = SwitchFate::HeldBack;
                due += m_settings.holdBack;
            }
            int copies = 1;
            if (Chance(m_settings.duplication)) {
                record.fate = SwitchFate::Duplicated;
                copies = 2;
            }
            for (int i = 0; i < copies; ++i)
                Enqueue(*target, cQueued{due, m_order++, record.fromAddress, record.fromPort, record.bytes});
        }
        m_log.push_back(std::move(record));
    }
}

int cDatagramSwitch::Receive(winsock::SOCKET s, uint8_t* buffer, uint32_t capacity, uint32_t& fromAddress,
                             uint16_t& fromPort)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_ports.find(s);
    // The inbox is sorted by due time, so if the front is not due, nothing behind it is.
    if (found == m_ports.end() || found->second.inbox.empty() || found->second.inbox.front().due > Now())
        return -1;
    cQueued datagram = std::move(found->second.inbox.front());
    found->second.inbox.erase(found->second.inbox.begin());
    // The datagram is removed even when the buffer is too small. A 100-byte datagram read into 64
    // bytes copies 64 and returns 100.
    size_t copied = std::min<size_t>(capacity, datagram.bytes.size());
    if (copied > 0)
        std::memcpy(buffer, datagram.bytes.data(), copied);
    fromAddress = datagram.fromAddress;
    fromPort = datagram.fromPort;
    return static_cast<int>(datagram.bytes.size());
}

bool cDatagramSwitch::Readable(winsock::SOCKET s) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_ports.find(s);
    return found != m_ports.end() && !found->second.inbox.empty() && found->second.inbox.front().due <= Now();
}

// Returns a copy taken under the lock, so callers can read it while other threads send.
std::vector<cSwitchRecord> cDatagramSwitch::Log() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_log;
}

// Counts every queued datagram on every port, including those not yet due.
int32_t cDatagramSwitch::InFlight() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    size_t count = 0;
    for (const auto& [s, entry] : m_ports)
        count += entry.inbox.size();
    return static_cast<int32_t>(count);
}

namespace sockets_host {

bool IsSwitchSocketNumber(winsock::SOCKET s)
{
    // Decides by number alone, without asking any switch, so a closed switch socket still counts.
    return s >= kFirstSwitchSocket && s != winsock::INVALID_SOCKET;
}

void UseSwitch(cDatagramSwitch* network)
{
    // Atomic, so Switch can be called from other threads without a lock.
    gSwitch.store(network);
}

cDatagramSwitch* Switch()
{
    return gSwitch.load();
}

}  // namespace sockets_host
