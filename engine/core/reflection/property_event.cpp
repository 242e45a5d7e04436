#include "engine/core/reflection/property_event.h"

#include "engine/core/io/stream.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyEvent);

namespace {

constexpr uint8_t kNoObject = 0;

}  // namespace

bool cPropertyEvent::Write(const cObject*, cObjectSaver&) const
{
    return false;
}

bool cPropertyEvent::Read(cObject*, cObjectLoader&) const
{
    return false;
}

void cPropertyEvent::Copy(const cObject*, cObject* destination, cObjectCopy&, int) const
{
    Notify(destination, kPropertyEventCopied);
}

bool cPropertyEvent::WriteBinary(const cObject* owner, cStream& stream) const
{
    const bool written = stream.WriteByte(kNoObject);
    Notify(owner, kPropertyEventWritten);
    return written;
}

bool cPropertyEvent::ReadBinary(cObject* owner, cStream& stream) const
{
    Notify(owner, kPropertyEventReading);
    uint8_t tag = 0;
    return stream.ReadU8(tag) && tag == kNoObject;
}

// Saving reaches the owner as a const object; the event function may change it all the same.
void cPropertyEvent::Notify(const cObject* owner, int32_t code) const
{
    (const_cast<cObject*>(owner)->*m_event)(code);
}
