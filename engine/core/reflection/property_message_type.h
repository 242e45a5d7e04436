#pragma once
// cPropertyMessageType: a message key in the owner (which message a trigger sends, which one a
// component waits for), and cEnumMessageTypes, the enumeration class tools list message types
// under.
//
// The key is the message server's key (message_type.h): {class number of the class defining
// the message, or -1 for none; code}. Text: "ClassName:Code", the class named as the class
// kinds name it (property_class.h) and the code "%d"; no class and code -1 give
// "cUnknown:-1". Parsing splits at the first colon: the class name before it, a base-10 code
// after it (0 when nothing follows the colon); without a colon the whole text is the class
// name and the code is -1. An unknown class name gives class -1 without failure.
//
// Binary form: the class number, then the code, as big-endian 32-bit words (no class is
// 0xFFFFFFFF). A stored class id above 0xFFFF means no class; others are translated through
// the file's class table.
//
// Declared one line each: declare.Add<cPropertyMessageType>("Message", &cFoo::m_message).

#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/reflection/message_type.h"
#include "engine/core/reflection/property_class.h"

#include <cstdint>

// The key's name in the object file test declarations; cMessageType is the type.
using cMessageKey = cMessageType;

class cPropertyMessageType : public cProperty {
    BRISOLT_CLASS(cPropertyMessageType, cProperty);

public:
    template <typename C>
    cPropertyMessageType(const char* name, cMessageType C::*member) : cProperty(name), m_location(member)
    {
        SetFlags(kPropertyClasses);
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    // The binary form through the saver's and loader's streams; class ids are translated
    // through the loader's class table, and the saver's table gets the classes named.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void CollectClasses(const cObject* owner, cObjectSaver& saver) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    bool WriteBinary(const cObject* owner, cStream& stream) const;
    // A short read or an id the table cannot translate leaves the key and gives false.
    bool ReadBinary(cObject* owner, cStream& stream, cClassIdTranslator& classes) const;
    // Enters the class with the stored number, when there is one.
    void EnterClasses(const cObject* owner, cClassCollector& collector) const;

private:
    cValueLocation<cMessageType> m_location;
};

// Registered for tools; it lists no values.
class cEnumMessageTypes : public cAttributeEnumItem {
    BRISOLT_CLASS(cEnumMessageTypes, cAttributeEnumItem);

public:
    using cAttributeEnumItem::cAttributeEnumItem;
};
