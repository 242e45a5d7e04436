#pragma once
// cPropertyEvent: no value, but a hook that tells the owner when it is saved, loaded or copied.
// The owner's event function (a member function taking one integer code) is called with
// kPropertyEventReading before the property is read, kPropertyEventWritten after it is written
// and kPropertyEventCopied on the destination of a copy.
//
// Flag 0x4 and flag attributes 18, 20 and 29. The stored form is an empty owned reference: the
// byte 0 (binary) or the property element with v="0" (XML). Reading takes any owned reference
// through the object loader; with attribute 20 and no object of its own, a record it finds is
// read past and nothing is stored.
//
// Declared one line each: declare.Add<cPropertyEvent>("Event", &cFoo::OnPropertyEvent).

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property.h"

#include <cstdint>

class cStream;

enum : int32_t {
    kPropertyEventReading = 0,
    kPropertyEventWritten = 1,
    kPropertyEventCopied = 2,
};

class cPropertyEvent : public cProperty {
    BRISOLT_CLASS(cPropertyEvent, cProperty);

public:
    template <typename C>
    cPropertyEvent(const char* name, void (C::*event)(int32_t code))
        : cProperty(name), m_event(static_cast<Event>(event))
    {
        SetFlags(kPropertyObject);
        Attributes().Set(kPropAttrMemberObject);
        Attributes().Set(kPropAttrKeepArrayCount);
        Attributes().Set(kPropAttrCopyIntoExisting);
    }

    // WriteBinary on the saver's stream.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    // Call the event function with kPropertyEventReading, then read one owned reference.
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    bool ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const override;
    // Calls the destination's event function with kPropertyEventCopied.
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    // Writes the empty reference, then calls the event function with kPropertyEventWritten;
    // the stream's result.
    bool WriteBinary(const cObject* owner, cStream& stream) const;

private:
    using Event = void (cObject::*)(int32_t code);

    void Notify(const cObject* owner, int32_t code) const;

    Event m_event;
};
