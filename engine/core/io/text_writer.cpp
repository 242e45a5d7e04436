// The text writer of cStream: the XML-like form of object files. One tag per line; a child is
// indented one space deeper than its parent; a start tag's ">" is written only when its first
// child begins, so an element without children ends with "/>".

#include "engine/core/io/stream.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char kSpaces[] = "                ";  // 16
constexpr std::size_t kSpaceRun = sizeof(kSpaces) - 1;

// Names that would not start an XML name get a "_" in front.
bool NeedsPrefix(const cString& name)
{
    if (name.IsEmpty()) {
        return true;
    }
    char first = name[0];
    return first == '_' || (first >= '0' && first <= '9');
}

}  // namespace

bool cStream::WriteIndent(int32_t depth)
{
    std::size_t left = depth > 0 ? std::size_t(depth) : 0;
    while (left > 0) {
        std::size_t run = std::min(left, kSpaceRun);
        if (Write(run, kSpaces) != run) {
            return false;
        }
        left -= run;
    }
    return true;
}

bool cStream::WriteTagName(const cString& name)
{
    if (NeedsPrefix(name) && !WriteByte('_')) {
        return false;
    }
    std::size_t length = std::size_t(name.Length());
    return Write(length, name.Text()) == length;
}

bool cStream::BeginElement(const cString& name)
{
    bool ok = true;
    if (m_tagOpen) {
        ok = Write(2, ">\n") == 2;
    }
    ok = ok && WriteIndent(m_textDepth) && WriteByte('<') && WriteTagName(name);
    ++m_textDepth;
    m_tagOpen = true;
    return ok;
}

bool cStream::EndElement(const cString& name)
{
    --m_textDepth;
    if (m_tagOpen) {
        m_tagOpen = false;
        return Write(3, "/>\n") == 3;
    }
    return WriteIndent(m_textDepth) && Write(2, "</") == 2 && WriteTagName(name) &&
           Write(2, ">\n") == 2;
}

bool cStream::WriteAttributeName(const cString& name)
{
    if (!(m_mode & StreamWrite)) {
        m_error = StreamErrorWrite;
        return false;
    }
    std::size_t length = std::size_t(name.Length());
    return WriteByte(' ') && Write(length, name.Text()) == length && Write(2, "=\"") == 2;
}

bool cStream::WriteAttributeU32(const cString& name, uint32_t value)
{
    char digits[32];
    int length = std::snprintf(digits, sizeof(digits), "%u", value);
    return WriteAttributeName(name) && Write(std::size_t(length), digits) == std::size_t(length) &&
           WriteByte('"');
}

bool cStream::WriteAttributeString(const cString& name, const cStringW& value)
{
    if (!WriteAttributeName(name)) {
        return false;
    }
    if (value.IsPlainXmlText()) {
        // Every unit is ASCII: one byte each.
        char bytes[256];
        for (int32_t done = 0; done < value.Length();) {
            int32_t run = std::min<int32_t>(value.Length() - done, int32_t(sizeof(bytes)));
            for (int32_t i = 0; i < run; ++i) {
                bytes[i] = char(value[done + i]);
            }
            if (Write(std::size_t(run), bytes) != std::size_t(run)) {
                return false;
            }
            done += run;
        }
    } else {
        cString utf8;
        cString escaped;
        value.ToUTF8(utf8);
        utf8.EscapeXml(escaped);
        std::size_t length = std::size_t(escaped.Length());
        if (Write(length, escaped.Text()) != length) {
            return false;
        }
    }
    return WriteByte('"');
}
