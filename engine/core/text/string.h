#pragma once
// The engine's text values: cString (8-bit characters: names, paths, keys, UTF-8 text) and
// cStringW (16-bit UTF-16 units: text shown to the player).
//
// A value is {buffer, text, length}. Copying a value shares its buffer (a count increment);
// writing first gives the value a private buffer (copy on write). A value may also view text
// it does not own: a constant text (no buffer) or part of another value's buffer (substring).
//
// Invariants:
// - buffer is null (text views a constant text or the static empty text) or a block from
//   memory pool 10 whose reference count is >= 1; text then lies inside its characters.
// - A buffer is private when its count is 1, shared when >= 2; only a value with a private
//   buffer changes characters in place.
// - The character after the text is NOT guaranteed to be 0; CStr() is the one way to get a
//   zero-terminated text.
// - Counts are plain integers: a value, or values sharing one buffer, belong to one thread
//   at a time. The static empty texts and viewed constant texts are never written.
// - A destroyed value releases its buffer and holds the byte pattern 0xFE in every field.
// - Running out of string memory is fatal (the process aborts with a message).

#include <cstdarg>
#include <cstdint>

// Header of a string buffer; capacity characters follow it. Block size: 8 + capacity * unit size.
struct cStringBuffer {
    int32_t refCount;
    int32_t capacity;
};

// Operations shared by cString and cStringW, in characters of type Char (char or char16_t).
template <typename Char>
class cStringT {
public:
    cStringT();                                 // the static empty text, no buffer
    cStringT(const cStringT& other);            // shares the buffer
    cStringT(cStringT&& other) noexcept;        // takes the fields; other becomes empty
    cStringT& operator=(const cStringT& other); // shares the buffer
    cStringT& operator=(cStringT&& other) noexcept;
    ~cStringT();                                // release, then the 0xFE fill

    int32_t Length() const { return mLength; }
    bool IsEmpty() const { return mLength == 0; }
    const Char* Text() const { return mText; }  // not terminated: use CStr() for that
    Char operator[](int32_t index) const { return mText[index]; }
    int32_t RefCount() const;                   // 0 without a buffer
    int32_t Capacity() const;                   // 0 without a buffer

    // Assignment.
    void AssignLiteral(const Char* text);       // release, then view the constant text (null: empty)
    void Assign(const cStringT& other);         // share other's buffer
    void AssignTo(cStringT& target) const;      // target shares this value's buffer
    void Assign(const Char* chars, int32_t count);
    void AssignChars(const Char* chars, int32_t count) { Assign(chars, count); }
    void AssignCStr(const Char* text);
    void AssignChar(Char c);

    // Emptying.
    void ClearKeepBuffer();                     // a private buffer is kept; a shared one released
    void ClearRelease();                        // always releases; the static empty text

    // Views (no copy).
    void Mid(int32_t start, int32_t count, cStringT& dest) const;
    void DropLeft(int32_t n);
    void Trim();                                // spaces (0x20) at both ends

    // Appending and inserting; a value may be appended to or inserted into itself.
    void Append(const cStringT& other);
    void AppendCStr(const Char* text);
    void AppendChars(const Char* chars, int32_t count);
    void Insert(int32_t position, const Char* chars, int32_t count);
    void InsertInto(cStringT& target, int32_t position) const;
    void OpenGap(int32_t position, int32_t count);   // count undefined characters before position

    // Buffer control.
    void SetLength(int32_t n);
    void Reserve(int32_t n);
    Char* PrepareBuffer(int32_t n);             // private room for n characters, old text dropped
    const Char* CStr() const;                   // zero-terminated; may replace the buffer
    void MakeUnique();                          // a shared buffer becomes a private copy
    void MakeWritable();                        // as MakeUnique, and a view of constant text too

    // Characters.
    void ReplaceChar(Char from, Char to);
    uint32_t Hash() const { return HashChars(mText, mLength); }
    static uint32_t HashChars(const Char* chars, int32_t count);   // h = h * 31 + c, from 0

    // Comparison and search; indices are in characters, -1 when not found.
    int Compare(const Char* chars, int32_t count = -1) const;      // -1, 0, 1; count < 0: measured
    bool operator==(const cStringT& other) const;
    bool EqualsCStr(const Char* text) const;
    bool EqualsChars(const Char* chars) const;  // over Length() characters
    bool StartsWith(const cStringT& other) const;
    bool EndsWith(const Char* text) const;
    bool IsSuffixOf(const cStringT& other) const;
    int32_t FindChar(Char c, int32_t from = 0) const;
    int32_t FindLastChar(Char c, int32_t from = -1) const;
    int32_t Find(const Char* chars, int32_t count = -1) const;
    int32_t FindLast(const Char* text) const;
    int32_t FindLastPathSeparator() const;

protected:
    void Release();
    Char* Writable() const { return const_cast<Char*>(mText); }
    Char* Chars() const { return reinterpret_cast<Char*>(mBuffer + 1); }
    bool IsPrivate() const { return mBuffer && mBuffer->refCount <= 1; }
    void NewBuffer(int32_t capacity, const Char* chars, int32_t count) const;
    void MakePrivateCopy() const;
    void RoomFor(int32_t n) const;

    // Mutable so that CStr() can terminate the text of a const value.
    mutable cStringBuffer* mBuffer;
    mutable const Char* mText;
    int32_t mLength;
};

extern template class cStringT<char>;
extern template class cStringT<char16_t>;

class cStringW;

class cString : public cStringT<char> {
public:
    cString() = default;
    cString(const char* text);                  // private copy, capacity length + 4
    cString(const char* chars, int32_t count);

    void SetLiteral(const char* text) { AssignLiteral(text); }
    void Clear() { ClearKeepBuffer(); }

    // Latin-1 narrowing of UTF-16 input: code points above 0xFF are dropped.
    // count < 0: measured up to the terminator.
    void AssignWide(const char16_t* units, int32_t count);

    void WritePstsSuffix(int32_t position, int32_t count);
    void ToLower();                             // A-Z only
    // printf-style; the result is always whole. False (and empty) on a formatting error.
    bool Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool FormatV(const char* format, va_list args);

    void UTF8ToWide(cStringW& dest) const;
    void ToWide(cStringW& dest) const;          // Latin-1 widening
    void EscapeXml(cString& dest) const;
};

class cStringW : public cStringT<char16_t> {
public:
    cStringW() = default;
    cStringW(const char16_t* text);
    cStringW(const char16_t* units, int32_t count);

    void Clear() { ClearRelease(); }

    void ToLower();                             // the engine's own case table, Latin-1 and beyond
    // printf-style: %s and %c take 16-bit text and units, %S and %hs take 8-bit text.
    bool Format(const char16_t* format, ...);
    bool FormatV(const char16_t* format, va_list args);

    bool StartsWithFFFFFFFF() const;
    bool IsPlainXmlText() const;                // all units < 128 and none escaped by EscapeXml
    void ToUTF8(cString& dest) const;           // not terminated
};

bool IsRaceGraphName(const cString& name);      // starts with "racegraph_"

// 0 when equal over count units, else -1 or 1 by the first differing unit.
int CompareWideChars(const char16_t* first, int32_t count, const char16_t* second);
// Code points in at most n units, stopping at a 0 unit; a pair cut by n is not counted.
int32_t CountCodePoints(const char16_t* units, int32_t n);

// One code point from [cursor, end); advances the cursor, never past end. A sequence cut
// short by end gives U+FFFD and consumes the rest. Precondition: cursor < end.
uint32_t DecodeUtf8(const char*& cursor, const char* end);
// One code point from [cursor, end); a surrogate pair gives one code point, any other
// surrogate U+FFFD (one unit consumed). Precondition: cursor < end.
uint32_t DecodeUtf16(const char16_t*& cursor, const char16_t* end);
// Write a code point when `room` allows; lower room and advance out. Else write nothing, false.
// Code points of 0x200000 and above are written as U+FFFD.
bool EncodeUtf8(uint32_t codePoint, char*& out, int32_t& room);
// Code points above 0x10FFFF, which no pair can hold, are written as U+FFFD.
bool EncodeUtf16(uint32_t codePoint, char16_t*& out, int32_t& room);
int32_t Utf8Size(uint32_t codePoint);           // bytes EncodeUtf8 writes for it
