#pragma once
// cXMLReader: an expat parser fed from a stream, turning every element start and end into a
// call of OnElementStart / OnElementEnd, which derived readers implement.
//
// One parser per reader, created with it (its memory from the XML pool functions, pool 2) and
// freed with it; each Parse resets it. The stream is read in pieces of kPieceSize bytes; the
// first piece shorter than that (an empty one when the length is an exact multiple) is the
// final one. A handler returning false stops the parser for good.
//
// Element names reach the handlers without one leading "_" (the object-file writer prefixes
// names that are empty or start with "_" or a digit). During OnElementStart the element's
// attributes are available, names and values as the document holds them (UTF-8).
//
// A document type may not declare entities or attributes: either fails the parse, so that no
// document expands beyond the bytes it holds.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstddef>
#include <cstdint>

struct XML_ParserStruct;
class cStream;

class cXMLReader : public cObject {
    BRISOLT_CLASS(cXMLReader, cObject);

public:
    static constexpr std::size_t kPieceSize = 4096;

    cXMLReader();
    ~cXMLReader() override;

    // Parses the stream to its end. False at the first parse error (ErrorText tells it), when a
    // handler stopped the parse, or when the parser could not be made.
    bool Parse(cStream& stream);

    // Both return true to continue; the base versions do nothing and continue.
    virtual bool OnElementStart(const cString& name);
    virtual bool OnElementEnd(const cString& name);

    // The value of the current element's attribute of that name; null when it has none.
    const cString* FindAttribute(const char* chars, int32_t length) const;
    const cString* FindAttribute(const cString& name) const { return FindAttribute(name.Text(), name.Length()); }
    const cArray<cString>& AttributeNames() const { return m_attributeNames; }
    const cArray<cString>& AttributeValues() const { return m_attributeValues; }

    // The last parse error: expat's message, line and column and the input around the error
    // point, or the declaration refused; empty when the last parse had none (a handler's stop
    // is no parse error).
    const cString& ErrorText() const { return m_errorText; }

private:
    static void StartHandler(void* reader, const char* name, const char** attributes);
    static void EndHandler(void* reader, const char* name);
    static void EntityHandler(void* reader, const char* name, int parameter, const char* value, int length,
                              const char* base, const char* system, const char* publicId, const char* notation);
    static void AttlistHandler(void* reader, const char* element, const char* name, const char* type,
                               const char* defaultValue, int required);
    // Sets the error text and stops the parse.
    void Refuse(const char* what);
    void Stop();
    void RecordParseError();

    XML_ParserStruct* m_parser;
    bool m_stopped = false;
    cString m_name;
    cArray<cString> m_attributeNames;
    cArray<cString> m_attributeValues;
    cString m_errorText;
};
