/*
 * Implements the shared, copy-on-write text values declared in string.h for both 8-bit and 16-bit
 * characters. Every change of characters goes through NewBuffer or AllocBuffer when the value has
 * no private buffer, or moves characters inside its private buffer. Views (Mid, DropLeft, Trim,
 * AssignLiteral) only move the text pointer and length, so the character after the text may be
 * anything until CStr terminates it. Reference counts change only in the copy paths, AssignTo,
 * Mid, Insert's hold and ReleaseBuffer, which frees a block when its count falls to zero.
 */
#include "engine/core/text/string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/memory/memory_pools.h"
#include "engine/core/text/wide_case.h"

namespace {

// Index of the memory pool that every string buffer of either character type comes from.
constexpr int kStringPool = 10;

template <typename Char>
const Char* EmptyText()
{
    // One zero character per character type, shared by every empty value that has no buffer; it is
    // never written.
    static const Char empty[1] = {0};
    return empty;
}

template <typename Char>
int32_t Measure(const Char* text)
{
    // A null text measures 0, so null and empty texts behave alike in every caller.
    return text ? static_cast<int32_t>(std::char_traits<Char>::length(text)) : 0;
}

template <typename Char>
cStringBuffer* AllocBuffer(int32_t capacity)
{
    // Header plus capacity characters: a char buffer of capacity 9 takes 8 + 9 = 17 bytes, a
    // char16_t one 8 + 18 = 26.
    std::size_t size = sizeof(cStringBuffer) + static_cast<std::size_t>(capacity) * sizeof(Char);
    auto* buffer = static_cast<cStringBuffer*>(AllocFromSlot(cMemoryManager::GetPool(kStringPool), size));
    // No caller checks for null, so exhaustion ends the process here.
    if (!buffer) {
        std::fprintf(stderr, "fatal: string pool exhausted (%zu bytes)\n", size);
        std::abort();
    }
    // The new buffer starts private to its one owner.
    buffer->refCount = 1;
    buffer->capacity = capacity;
    return buffer;
}

void ReleaseBuffer(cStringBuffer* buffer)
{
    // Null is accepted, so values without a buffer can be released without a check.
    if (buffer && --buffer->refCount <= 0)
        FreeToPool(buffer);
}

template <typename Char>
int Sign(const Char* a, const Char* b, int32_t count)
{
    int result = std::char_traits<Char>::compare(a, b, static_cast<std::size_t>(count));
    // Reduces the library's result to -1, 0 or 1.
    return (result > 0) - (result < 0);
}

} // namespace

// ---- lifetime and sharing ----

template <typename Char>
cStringT<Char>::cStringT() : mBuffer(nullptr), mText(EmptyText<Char>()), mLength(0)
{
}

template <typename Char>
cStringT<Char>::cStringT(const cStringT& other)
    : mBuffer(other.mBuffer), mText(other.mText), mLength(other.mLength)
{
    // Copying only shares the buffer; a view of constant text (no buffer) is copied as the same
    // view.
    if (mBuffer)
        ++mBuffer->refCount;
}

template <typename Char>
cStringT<Char>::cStringT(cStringT&& other) noexcept
    : mBuffer(other.mBuffer), mText(other.mText), mLength(other.mLength)
{
    // The moved-from value is left as a valid empty view, so its destructor releases nothing.
    other.mBuffer = nullptr;
    other.mText = EmptyText<Char>();
    other.mLength = 0;
}

template <typename Char>
cStringT<Char>& cStringT<Char>::operator=(const cStringT& other)
{
    // Self-assignment is harmless, as AssignTo leaves the count alone when both sides hold the
    // same buffer.
    other.AssignTo(*this);
    return *this;
}

template <typename Char>
cStringT<Char>& cStringT<Char>::operator=(cStringT&& other) noexcept
{
    // Without this check the value would release its own buffer and then point at freed memory.
    if (this != &other) {
        Release();
        mBuffer = other.mBuffer;
        mText = other.mText;
        mLength = other.mLength;
        other.mBuffer = nullptr;
        other.mText = EmptyText<Char>();
        other.mLength = 0;
    }
    return *this;
}

template <typename Char>
cStringT<Char>::~cStringT()
{
    Release();
    std::memset(static_cast<void*>(this), 0xFE, sizeof(*this));
    // Keep the fill: stores into an object whose lifetime ends are otherwise dropped.
    asm volatile("" : : "r"(this) : "memory");
}

template <typename Char>
int32_t cStringT<Char>::RefCount() const
{
    // A value without a buffer reports 0, below the 1 that marks a private buffer.
    return mBuffer ? mBuffer->refCount : 0;
}

template <typename Char>
int32_t cStringT<Char>::Capacity() const
{
    return mBuffer ? mBuffer->capacity : 0;
}

template <typename Char>
void cStringT<Char>::Release()
{
    ReleaseBuffer(mBuffer);
}

// Replaces the buffer by a new one of `capacity` holding `chars`, terminated; the old buffer
// is released after the copy, so `chars` may lie in it. The length is the caller's to set.
template <typename Char>
void cStringT<Char>::NewBuffer(int32_t capacity, const Char* chars, int32_t count) const
{
    cStringBuffer* buffer = AllocBuffer<Char>(capacity);
    Char* dest = reinterpret_cast<Char*>(buffer + 1);
    std::memcpy(dest, chars, static_cast<std::size_t>(count) * sizeof(Char));
    dest[count] = 0;
    ReleaseBuffer(mBuffer);
    mBuffer = buffer;
    mText = dest;
}

template <typename Char>
void cStringT<Char>::MakePrivateCopy() const
{
    NewBuffer(mLength + 4, mText, mLength);
}

// A private buffer with room for n characters and a terminator from the text's start.
template <typename Char>
void cStringT<Char>::RoomFor(int32_t n) const
{
    if (!IsPrivate()) {
        NewBuffer(n + 4, mText, mLength);
        return;
    }
    int32_t offset = static_cast<int32_t>(mText - Chars());
    if (offset + n < mBuffer->capacity)
        return;
    if (n < mBuffer->capacity) {
        std::memmove(Chars(), mText, static_cast<std::size_t>(mLength) * sizeof(Char));
        mText = Chars();
        return;
    }
    NewBuffer(n + 4, mText, mLength);
}

// ---- assignment ----

template <typename Char>
void cStringT<Char>::AssignLiteral(const Char* text)
{
    Release();
    mBuffer = nullptr;
    mText = text ? text : EmptyText<Char>();
    mLength = Measure(text);
}

template <typename Char>
void cStringT<Char>::Assign(const cStringT& other)
{
    other.AssignTo(*this);
}

template <typename Char>
void cStringT<Char>::AssignTo(cStringT& target) const
{
    // When target already holds this buffer (itself, or another view into it) the count is left as
    // is, so sharing never over-counts.
    if (target.mBuffer != mBuffer) {
        if (mBuffer)
            ++mBuffer->refCount;
        target.Release();
        target.mBuffer = mBuffer;
    }
    // Text and length are always copied, so a target sharing the buffer can still take a different
    // range of it.
    target.mText = mText;
    target.mLength = mLength;
}

template <typename Char>
void cStringT<Char>::Assign(const Char* chars, int32_t count)
{
    // A zero or negative count empties the value without giving up a private buffer.
    if (count <= 0) {
        ClearKeepBuffer();
        return;
    }
    // Needs room for the count plus a terminator; memmove because chars may lie inside this same
    // buffer.
    if (IsPrivate() && mBuffer->capacity >= count + 1) {
        std::memmove(Chars(), chars, static_cast<std::size_t>(count) * sizeof(Char));
        Chars()[count] = 0;
        mText = Chars();
    } else {
        // Four spare characters: a count of 5 gets capacity 9.
        NewBuffer(count + 4, chars, count);
    }
    mLength = count;
}

template <typename Char>
void cStringT<Char>::AssignCStr(const Char* text)
{
    Assign(text, Measure(text));
}

template <typename Char>
void cStringT<Char>::AssignChar(Char c)
{
    // Two characters fit the character and its terminator; otherwise a new buffer of capacity 8.
    if (IsPrivate() && mBuffer->capacity >= 2) {
        Chars()[0] = c;
        Chars()[1] = 0;
        mText = Chars();
    } else {
        NewBuffer(8, &c, 1);
    }
    mLength = 1;
}

// ---- emptying and views ----

template <typename Char>
void cStringT<Char>::ClearKeepBuffer()
{
    // A private buffer is kept for reuse and terminated at its start; a shared one is only
    // released.
    if (IsPrivate()) {
        Chars()[0] = 0;
        mText = Chars();
        mLength = 0;
        return;
    }
    ClearRelease();
}

template <typename Char>
void cStringT<Char>::ClearRelease()
{
    Release();
    mBuffer = nullptr;
    mText = EmptyText<Char>();
    mLength = 0;
}

template <typename Char>
void cStringT<Char>::Mid(int32_t start, int32_t count, cStringT& dest) const
{
    // A negative start counts from 0; a zero count or a start at or past the end gives an empty
    // released value.
    if (start < 0)
        start = 0;
    if (count == 0 || start >= mLength) {
        dest.ClearRelease();
        return;
    }
    int32_t remaining = mLength - start;
    const Char* text = mText + start;
    // A negative count or one past the end takes the rest: Mid(2, 10) of "abcdef" gives "cdef",
    // length 4.
    int32_t length = (count > 0 && count < remaining) ? count : remaining;
    // The count is raised before dest releases, so Mid into itself, or into a value already
    // sharing this buffer, never frees the buffer it is about to view.
    if (mBuffer)
        ++mBuffer->refCount;
    cStringBuffer* buffer = mBuffer;
    dest.Release();
    dest.mBuffer = buffer;
    dest.mText = text;
    dest.mLength = length;
}

template <typename Char>
void cStringT<Char>::DropLeft(int32_t n)
{
    // Dropping all of the text or more empties the value; a negative n changes nothing.
    if (n >= mLength) {
        ClearKeepBuffer();
        return;
    }
    if (n > 0) {
        mText += n;
        mLength -= n;
    }
}

template <typename Char>
void cStringT<Char>::Trim()
{
    int32_t start = 0;
    // The text pointer moves past leading spaces; an all-space text ends as an empty view.
    while (start < mLength && mText[start] == Char(' '))
        ++start;
    int32_t end = mLength;
    while (end > start && mText[end - 1] == Char(' '))
        --end;
    mText += start;
    mLength = end - start;
}

// ---- appending and inserting ----

template <typename Char>
void cStringT<Char>::Append(const cStringT& other)
{
    // An empty receiver shares other's buffer instead of copying its characters.
    if (mLength == 0)
        Assign(other);
    else
        AppendChars(other.mText, other.mLength);
}

template <typename Char>
void cStringT<Char>::AppendCStr(const Char* text)
{
    int32_t count = Measure(text);
    if (mLength != 0) {
        AppendChars(text, count);
        return;
    }
    // A null or empty text leaves the empty value unchanged.
    if (count == 0)
        return;
    if (IsPrivate() && mBuffer->capacity >= count + 1) {
        std::memmove(Chars(), text, static_cast<std::size_t>(count) * sizeof(Char));
        mText = Chars();
    } else {
        // Double the text plus four leaves room for appends that follow: 10 characters get
        // capacity 24.
        NewBuffer(2 * count + 4, text, count);
    }
    mLength = count;
}

template <typename Char>
void cStringT<Char>::AppendChars(const Char* chars, int32_t count)
{
    if (count <= 0)
        return;
    int32_t total = mLength + count;
    std::size_t size = static_cast<std::size_t>(count) * sizeof(Char);
    // In place when the private buffer is large enough, unless the characters come from
    // that buffer (a self-append): those are copied into a new buffer before it is freed.
    if (IsPrivate() && mBuffer->capacity > total) {
        Char* start = Chars();
        if (chars < start || chars >= start + mBuffer->capacity) {
            // When the text sits too far into the buffer for the result and its terminator, it
            // slides to the buffer start first.
            if (mText + total >= start + mBuffer->capacity) {
                std::memmove(start, mText, static_cast<std::size_t>(mLength) * sizeof(Char));
                mText = start;
            }
            std::memcpy(Writable() + mLength, chars, size);
            Writable()[total] = 0;
            mLength = total;
            return;
        }
    }
    // The old characters and the appended ones are both copied before the release, so a
    // self-append still reads live memory.
    cStringBuffer* buffer = AllocBuffer<Char>(total + 4);
    Char* dest = reinterpret_cast<Char*>(buffer + 1);
    std::memcpy(dest, mText, static_cast<std::size_t>(mLength) * sizeof(Char));
    std::memcpy(dest + mLength, chars, size);
    dest[total] = 0;
    Release();
    mBuffer = buffer;
    mText = dest;
    mLength = total;
}

template <typename Char>
void cStringT<Char>::Insert(int32_t position, const Char* chars, int32_t count)
{
    if (position < 0) {
        count += position;
        position = 0;
    }
    if (count <= 0)
        return;
    // Characters inside this value's own buffer are held by an extra reference; the buffer then
    // counts as shared, so OpenGap copies into a new buffer and the source stays unmoved and alive
    // until the copy below.
    cStringBuffer* hold = mBuffer && chars >= Chars() && chars < Chars() + mBuffer->capacity ? mBuffer : nullptr;
    if (hold)
        ++hold->refCount;
    OpenGap(position, count);
    std::memcpy(Writable() + position, chars, static_cast<std::size_t>(count) * sizeof(Char));
    ReleaseBuffer(hold);
}

template <typename Char>
void cStringT<Char>::InsertInto(cStringT& target, int32_t position) const
{
    // Passes this value's text and length, so a value can be inserted into itself.
    target.Insert(position, mText, mLength);
}

template <typename Char>
void cStringT<Char>::OpenGap(int32_t position, int32_t count)
{
    if (position < 0) {
        count += position;
        if (count <= 0)
            return;
        position = 0;
    }
    if (count < 0)
        count = 0;
    // A gap at or past the end only lengthens the value; the new characters are undefined.
    if (position >= mLength) {
        SetLength(position + count);
        return;
    }
    if (count == 0)
        return;
    int32_t total = mLength + count;
    std::size_t front = static_cast<std::size_t>(position) * sizeof(Char);
    std::size_t back = static_cast<std::size_t>(mLength - position) * sizeof(Char);
    // A shared buffer, a view of constant text or too little room takes a new buffer of total + 4
    // with the gap left open.
    if (!IsPrivate() || mBuffer->capacity < total) {
        cStringBuffer* buffer = AllocBuffer<Char>(total + 4);
        Char* dest = reinterpret_cast<Char*>(buffer + 1);
        std::memcpy(dest, mText, front);
        std::memcpy(dest + position + count, mText + position, back);
        dest[total] = 0;
        Release();
        mBuffer = buffer;
        mText = dest;
        mLength = total;
        return;
    }
    // Free characters before the text and after it inside the private buffer.
    int32_t frontRoom = static_cast<int32_t>(mText - Chars());
    int32_t backRoom = mBuffer->capacity - mLength - frontRoom;
    Char* text = Writable();
    // Shifting the front left needs room before the text and is chosen when the front is the
    // shorter part or the back lacks room: length 10, position 2, count 3 and 4 free in front move
    // only 2 characters.
    if (frontRoom >= count && (2 * position < mLength || backRoom < count)) {
        std::memmove(text - count, text, front);
        mText = text - count;
    } else if (backRoom >= count) {
        std::memmove(text + position + count, text + position, back);
    } else {
        std::memmove(Chars() + position + count, text + position, back);
        std::memmove(Chars(), text, front);
        mText = Chars();
    }
    mLength = total;
}

// ---- buffer control ----

template <typename Char>
void cStringT<Char>::SetLength(int32_t n)
{
    if (n <= 0) {
        ClearKeepBuffer();
        return;
    }
    // Shortening only lowers the length; no terminator is written.
    if (n <= mLength) {
        mLength = n;
        return;
    }
    // Growing keeps the old characters; the added ones are undefined, then terminated.
    RoomFor(n);
    Writable()[n] = 0;
    mLength = n;
}

template <typename Char>
void cStringT<Char>::Reserve(int32_t n)
{
    // A request below the current length is ignored.
    if (n >= mLength)
        RoomFor(n);
}

template <typename Char>
Char* cStringT<Char>::PrepareBuffer(int32_t n)
{
    if (n < 0)
        n = 0;
    // A private buffer with room for n and a terminator is reused from its start; otherwise a new
    // one of n + 4 replaces the old.
    if (IsPrivate() && mBuffer->capacity > n + 1) {
        mText = Chars();
    } else {
        cStringBuffer* buffer = AllocBuffer<Char>(n + 4);
        Release();
        mBuffer = buffer;
        mText = Chars();
        Writable()[n] = 0;
    }
    // The old text is not kept: the caller writes all n characters through the returned pointer.
    mLength = n;
    return Writable();
}

// A text already followed by 0 is returned as it is, whether viewed or shared: nobody
// writes a shared buffer in place, so the terminator stays.
template <typename Char>
const Char* cStringT<Char>::CStr() const
{
    // Every empty value gets the static empty text, with no allocation.
    if (mLength == 0)
        return EmptyText<Char>();
    if (!mBuffer) {
        // A view of constant text ends in 0 unless it is a part of a longer text; only then is it
        // copied.
        if (mText[mLength] != 0)
            MakePrivateCopy();
        return mText;
    }
    int32_t end = static_cast<int32_t>(mText - Chars()) + mLength;
    if (!IsPrivate()) {
        // A shared buffer is never written, so a text reaching the buffer's end or not followed by
        // 0 gets a private copy.
        if (end >= mBuffer->capacity || mText[mLength] != 0)
            MakePrivateCopy();
        return mText;
    }
    // A private buffer is made to hold the terminator, sliding or growing if the text fills it,
    // then terminated.
    RoomFor(mLength);
    Writable()[mLength] = 0;
    return mText;
}

template <typename Char>
void cStringT<Char>::MakeUnique()
{
    // A private buffer or a view of constant text is left as it is.
    if (mBuffer && mBuffer->refCount >= 2)
        MakePrivateCopy();
}

template <typename Char>
void cStringT<Char>::MakeWritable()
{
    // Also copies a view of constant text, which must never be written.
    if (!IsPrivate())
        MakePrivateCopy();
}

// ---- characters ----

template <typename Char>
void cStringT<Char>::ReplaceChar(Char from, Char to)
{
    // A text without the character is left untouched and keeps its shared buffer.
    int32_t first = FindChar(from);
    if (first < 0)
        return;
    MakeWritable();
    Char* text = Writable();
    // Replacing starts at the first match, as nothing before it can match.
    for (int32_t i = first; i < mLength; ++i) {
        if (text[i] == from)
            text[i] = to;
    }
}

template <typename Char>
uint32_t cStringT<Char>::HashChars(const Char* chars, int32_t count)
{
    using Unit = std::make_unsigned_t<Char>;
    // Each character as an unsigned value, so the hash of "ab" is 97 * 31 + 98 = 3105 for either
    // character type.
    uint32_t h = 0;
    int32_t i = 0;
    // Four characters per step: h*31^4 + c0*31^3 + c1*31^2 + c2*31 + c3.
    for (; i + 4 <= count; i += 4) {
        h = h * 923521u + Unit(chars[i]) * 29791u + Unit(chars[i + 1]) * 961u
            + Unit(chars[i + 2]) * 31u + Unit(chars[i + 3]);
    }
    // The last count mod 4 characters, one at a time.
    for (; i < count; ++i)
        h = h * 31u + Unit(chars[i]);
    return h;
}

// ---- comparison and search ----

template <typename Char>
int cStringT<Char>::Compare(const Char* chars, int32_t count) const
{
    // A negative count measures chars up to its terminator.
    if (count < 0)
        count = Measure(chars);
    int32_t common = mLength < count ? mLength : count;
    int result = Sign(mText, chars, common);
    if (result != 0)
        return result;
    // Equal over the common part: the shorter text sorts first, so "ab" against "abc" gives -1.
    return (mLength > count) - (mLength < count);
}

template <typename Char>
bool cStringT<Char>::operator==(const cStringT& other) const
{
    // Texts of different lengths are unequal without reading characters.
    return mLength == other.mLength && Sign(mText, other.mText, mLength) == 0;
}

template <typename Char>
bool cStringT<Char>::EqualsCStr(const Char* text) const
{
    // The length check comes first, so chars is read only when it holds Length characters.
    return Measure(text) == mLength && EqualsChars(text);
}

template <typename Char>
bool cStringT<Char>::EqualsChars(const Char* chars) const
{
    // chars must hold at least Length characters; its length is not checked.
    return Sign(mText, chars, mLength) == 0;
}

template <typename Char>
bool cStringT<Char>::StartsWith(const cStringT& other) const
{
    return mLength >= other.mLength && Sign(mText, other.mText, other.mLength) == 0;
}

template <typename Char>
bool cStringT<Char>::EndsWith(const Char* text) const
{
    int32_t count = Measure(text);
    // Compares the text's last count characters; an empty suffix always matches.
    return mLength >= count && Sign(mText + mLength - count, text, count) == 0;
}

template <typename Char>
bool cStringT<Char>::IsSuffixOf(const cStringT& other) const
{
    // This value is the suffix; other the longer text.
    return other.mLength >= mLength && Sign(other.mText + other.mLength - mLength, mText, mLength) == 0;
}

template <typename Char>
int32_t cStringT<Char>::FindChar(Char c, int32_t from) const
{
    // A negative start searches from 0; a start at or past the end finds nothing.
    if (from < 0)
        from = 0;
    if (from >= mLength)
        return -1;
    const Char* found = std::char_traits<Char>::find(mText + from, static_cast<std::size_t>(mLength - from), c);
    return found ? static_cast<int32_t>(found - mText) : -1;
}

template <typename Char>
int32_t cStringT<Char>::FindLastChar(Char c, int32_t from) const
{
    // A start out of range searches from the last character.
    if (from < 0 || from >= mLength)
        from = mLength - 1;
    for (int32_t i = from; i >= 0; --i) {
        if (mText[i] == c)
            return i;
    }
    return -1;
}

template <typename Char>
int32_t cStringT<Char>::Find(const Char* chars, int32_t count) const
{
    if (count < 0)
        count = Measure(chars);
    // An empty needle is found at 0.
    if (count == 0)
        return 0;
    if (count > mLength)
        return -1;
    std::basic_string_view<Char> text(mText, static_cast<std::size_t>(mLength));
    std::size_t found = text.find(chars, 0, static_cast<std::size_t>(count));
    return found == text.npos ? -1 : static_cast<int32_t>(found);
}

template <typename Char>
int32_t cStringT<Char>::FindLast(const Char* text) const
{
    int32_t count = Measure(text);
    // An empty needle is reported at the end of the text.
    if (count == 0)
        return mLength;
    std::basic_string_view<Char> view(mText, static_cast<std::size_t>(mLength));
    std::size_t found = view.rfind(text, view.npos, static_cast<std::size_t>(count));
    return found == view.npos ? -1 : static_cast<int32_t>(found);
}

template <typename Char>
int32_t cStringT<Char>::FindLastPathSeparator() const
{
    for (int32_t i = mLength - 1; i >= 0; --i) {
        // Either slash counts as a separator.
        if (mText[i] == Char('\\') || mText[i] == Char('/'))
            return i;
    }
    return -1;
}

// The two instantiations that the header's extern declarations name.
template class cStringT<char>;
template class cStringT<char16_t>;

// ---- 8-bit value ----

cString::cString(const char* text) : cString(text, Measure(text))
{
}

cString::cString(const char* chars, int32_t count)
{
    // A zero or negative count keeps the default empty value with no buffer.
    if (count > 0) {
        NewBuffer(count + 4, chars, count);
        mLength = count;
    }
}

void cString::WritePstsSuffix(int32_t position, int32_t count)
{
    if (position < 0) {
        count += position;
        position = 0;
    }
    // At most the five characters of ".psts" are written, taken from its start.
    if (count > 5)
        count = 5;
    if (count <= 0)
        return;
    MakeWritable();
    // Writing past the end lengthens the value: position 3 and count 5 on "abc" give "abc.psts".
    if (position + count > mLength)
        SetLength(position + count);
    std::memcpy(Writable() + position, ".psts", static_cast<std::size_t>(count));
}

void cString::ToLower()
{
    int32_t i = 0;
    // Finds the first capital so that a text without one is never copied.
    while (i < mLength && !(mText[i] >= 'A' && mText[i] <= 'Z'))
        ++i;
    if (i == mLength)
        return;
    MakeWritable();
    char* text = Writable();
    for (; i < mLength; ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] + ('a' - 'A'));
    }
}

bool IsRaceGraphName(const cString& name)
{
    cString prefix;
    // The prefix views constant text, so the test allocates nothing.
    prefix.SetLiteral("racegraph_");
    return name.StartsWith(prefix);
}

// ---- 16-bit value ----

cStringW::cStringW(const char16_t* text) : cStringW(text, Measure(text))
{
}

cStringW::cStringW(const char16_t* units, int32_t count)
{
    if (count > 0) {
        NewBuffer(count + 4, units, count);
        mLength = count;
    }
}

void cStringW::ToLower()
{
    int32_t i = 0;
    // Scans for the first unit the case table changes; none means no copy.
    while (i < mLength && LowerUnit(mText[i]) == mText[i])
        ++i;
    if (i == mLength)
        return;
    MakeWritable();
    char16_t* text = Writable();
    for (; i < mLength; ++i)
        text[i] = LowerUnit(text[i]);
}

bool cStringW::StartsWithFFFFFFFF() const
{
    // True only when the first eight units are all 'F'.
    if (mLength < 8)
        return false;
    for (int32_t i = 0; i < 8; ++i) {
        if (mText[i] != u'F')
            return false;
    }
    return true;
}

int CompareWideChars(const char16_t* first, int32_t count, const char16_t* second)
{
    // Compares units as unsigned 16-bit values and does not stop at a 0 unit.
    for (int32_t i = 0; i < count; ++i) {
        if (first[i] != second[i])
            return first[i] < second[i] ? -1 : 1;
    }
    return 0;
}
