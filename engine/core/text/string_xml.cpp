// XML escaping of attribute values, and the test for wide text that needs none.
#include "engine/core/text/string.h"

#include <cstring>

namespace {

// The replacement of a character, or null when it is written as it is. A line feed is written
// as its own reference, so that a reader gets a line feed back and not a carriage return.
const char* XmlEntity(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\'': return "&apos;";
    case '"': return "&quot;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    default: return nullptr;
    }
}

} // namespace

void cString::EscapeXml(cString& dest) const
{
    if (&dest == this) {
        cString escaped;
        EscapeXml(escaped);
        dest = static_cast<cString&&>(escaped);
        return;
    }
    int32_t length = 0;
    for (int32_t i = 0; i < mLength; ++i) {
        const char* entity = XmlEntity(mText[i]);
        length += entity ? static_cast<int32_t>(std::strlen(entity)) : 1;
    }
    char* begin = dest.PrepareBuffer(length);
    char* out = begin;
    if (length == mLength) {
        std::memcpy(out, mText, static_cast<std::size_t>(mLength));
    } else {
        for (int32_t i = 0; i < mLength; ++i) {
            const char* entity = XmlEntity(mText[i]);
            if (!entity) {
                *out++ = mText[i];
                continue;
            }
            std::size_t size = std::strlen(entity);
            std::memcpy(out, entity, size);
            out += size;
        }
    }
    begin[length] = 0;
}

bool cStringW::IsPlainXmlText() const
{
    for (int32_t i = 0; i < mLength; ++i) {
        if (mText[i] >= 128 || XmlEntity(static_cast<char>(mText[i])))
            return false;
    }
    return true;
}
