#include "engine/core/reflection/property_event.h"

#include "engine/core/io/stream.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyEvent);

namespace {

constexpr uint8_t kNoObject = 0;

}  // namespace

bool cPropertyEvent::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyEvent::Read(cObject* owner, cObjectLoader& loader) const
{
    Notify(owner, kPropertyEventReading);
    return loader.ReadOwnedObject(*this, owner);
}

bool cPropertyEvent::ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const
{
    // The loader refuses an element whose owner is gone.
    if (owner != nullptr) {
        Notify(owner, kPropertyEventReading);
    }
    return loader.ReadOwnedElement(*this, owner, element);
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

// Saving reaches the owner as a const object; the event function may change it all the same.
void cPropertyEvent::Notify(const cObject* owner, int32_t code) const
{
    (const_cast<cObject*>(owner)->*m_event)(code);
}
