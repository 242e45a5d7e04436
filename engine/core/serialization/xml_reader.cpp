/*
 * Feeds a stream to an expat parser in fixed-size pieces and turns its element callbacks into
 * calls to the overridable OnElementStart and OnElementEnd. Each start tag's attributes are kept,
 * by name and value, for FindAttribute until the next start tag. A handler stops the parse by
 * returning false, which goes through Stop. Entity and attribute-list declarations are refused
 * with a message, and other parse errors are recorded with line, column and nearby input.
 */
#include "engine/core/serialization/xml_reader.h"

#include "engine/core/io/stream.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/class_registry.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cXMLReader);

namespace {

// Bytes of input shown on each side of a parse error.
constexpr int kErrorContextBytes = 24;

// The parser allocates through XmlAlloc, XmlRealloc and XmlFree. The suite is static, so it
// outlives every parser made from it.
XML_Parser CreateParser()
{
    static const XML_Memory_Handling_Suite kXmlMemory = {XmlAlloc, XmlRealloc, XmlFree};
    return XML_ParserCreate_MM(nullptr, &kXmlMemory, nullptr);
}

}  // namespace

// m_parser may be null if expat cannot create a parser. Parse then fails with "no XML parser".
cXMLReader::cXMLReader() : m_parser(CreateParser()) {}

cXMLReader::~cXMLReader()
{
    if (m_parser != nullptr) {
        XML_ParserFree(m_parser);
    }
}

// By default every element is accepted. Returning false from an override stops the parse.
bool cXMLReader::OnElementStart(const cString&)
{
    return true;
}

bool cXMLReader::OnElementEnd(const cString&)
{
    return true;
}

// The parser is reset on every call, so one reader can parse several streams in turn. User data
// and handlers are set again after each reset.
bool cXMLReader::Parse(cStream& stream)
{
    m_errorText.Clear();
    m_stopped = false;
    if (m_parser == nullptr || XML_ParserReset(m_parser, nullptr) == XML_FALSE) {
        m_errorText.AssignCStr("no XML parser");
        return false;
    }
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, StartHandler, EndHandler);
    XML_SetEntityDeclHandler(m_parser, EntityHandler);
    XML_SetAttlistDeclHandler(m_parser, AttlistHandler);
    for (;;) {
        void* piece = XML_GetBuffer(m_parser, static_cast<int>(kPieceSize));
        if (piece == nullptr) {
            RecordParseError();
            return false;
        }
        const std::size_t read = stream.Read(kPieceSize, piece);
        // Fewer than kPieceSize bytes, including none, marks the last piece. The parse then ends
        // with true once expat accepts it.
        const bool final = read < kPieceSize;
        if (XML_ParseBuffer(m_parser, static_cast<int>(read), final) != XML_STATUS_OK) {
            // After Stop, expat reports an abort. That is not recorded over whatever text the
            // stopping code left, such as Refuse's message.
            if (!m_stopped) {
                RecordParseError();
            }
            return false;
        }
        if (final) {
            return true;
        }
    }
}

// Compares by length and bytes, so chars need not end in a zero. The first match wins, and the
// pointer is valid only until the next start tag refills the arrays.
const cString* cXMLReader::FindAttribute(const char* chars, int32_t length) const
{
    for (int32_t i = 0; i < m_attributeNames.Count(); ++i) {
        const cString& name = m_attributeNames[i];
        if (name.Length() == length && std::memcmp(name.Text(), chars, static_cast<std::size_t>(length)) == 0) {
            return &m_attributeValues[i];
        }
    }
    return nullptr;
}

// Expat passes attributes as alternating name and value pointers ending in a null. The previous
// element's pairs are cleared first. A failed append stops the parse rather than leave the two
// arrays out of step.
void cXMLReader::StartHandler(void* user, const char* name, const char** attributes)
{
    auto* reader = static_cast<cXMLReader*>(user);
    reader->m_attributeNames.SetCount(0);
    reader->m_attributeValues.SetCount(0);
    for (const char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
        if (!reader->m_attributeNames.PushBack(cString(attribute[0])) ||
            !reader->m_attributeValues.PushBack(cString(attribute[1]))) {
            reader->Stop();
            return;
        }
    }
    // A leading underscore is dropped, so "_Node" reaches OnElementStart as "Node".
    reader->m_name.AssignCStr(name[0] == '_' ? name + 1 : name);
    if (!reader->OnElementStart(reader->m_name)) {
        reader->Stop();
    }
}

void cXMLReader::EndHandler(void* user, const char* name)
{
    auto* reader = static_cast<cXMLReader*>(user);
    // The same underscore rule as for start tags, so matching start and end names arrive alike.
    reader->m_name.AssignCStr(name[0] == '_' ? name + 1 : name);
    if (!reader->OnElementEnd(reader->m_name)) {
        reader->Stop();
    }
}

// A declared entity can expand a small document into a huge one (nested or repeated
// references), and a declared default attribute is copied into every element; object files
// need neither, so both end the parse.
void cXMLReader::EntityHandler(void* user, const char*, int, const char*, int, const char*, const char*, const char*,
                               const char*)
{
    static_cast<cXMLReader*>(user)->Refuse("entity declaration refused");
}

void cXMLReader::AttlistHandler(void* user, const char*, const char*, const char*, const char*, int)
{
    static_cast<cXMLReader*>(user)->Refuse("attribute declaration refused");
}

void cXMLReader::Refuse(const char* what)
{
    // Only the line is reported. The declaration itself is not parsed any further.
    m_errorText.Format("%s at line %lu", what, static_cast<unsigned long>(XML_GetCurrentLineNumber(m_parser)));
    Stop();
}

void cXMLReader::Stop()
{
    // m_stopped is set before the stop so Parse can tell this abort from a real error. XML_FALSE
    // makes the stop final.
    m_stopped = true;
    XML_StopParser(m_parser, XML_FALSE);
}

// "<message> at line L, column C near "<input around the error point>"".
void cXMLReader::RecordParseError()
{
    const XML_Error code = XML_GetErrorCode(m_parser);
    const char* message = XML_ErrorString(code);
    m_errorText.Format("%s at line %lu, column %lu", message != nullptr ? message : "XML error",
                       static_cast<unsigned long>(XML_GetCurrentLineNumber(m_parser)),
                       static_cast<unsigned long>(XML_GetCurrentColumnNumber(m_parser)));
    // The context is expat's own buffer around the error point. A missing buffer or an offset
    // outside it leaves the message without the "near" part.
    int offset = 0;
    int size = 0;
    const char* context = XML_GetInputContext(m_parser, &offset, &size);
    if (context == nullptr || offset < 0 || offset > size) {
        return;
    }
    // Up to 24 bytes are shown on each side, cut at the buffer's ends. For example, offset 10 in a
    // 100-byte context shows bytes 0 to 34.
    const int from = std::max(0, offset - kErrorContextBytes);
    const int to = std::min(size, offset + kErrorContextBytes);
    m_errorText.AppendCStr(" near \"");
    m_errorText.AppendChars(context + from, to - from);
    m_errorText.AppendCStr("\"");
}
