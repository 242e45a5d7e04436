#pragma once
// The archive of every session message: one object that writes or reads the values of a message
// in the direction it was made for, so that one serialise routine per message serves both.
// Values move little-endian, each at its fixed width; nothing else is written (no alignment, no
// tags, no lengths but those of strings and lists).
//
// Reading never runs past the bytes given: a value cut short, or a string or list whose count is
// negative or asks for more than the bytes left could hold, fails the reader before anything is
// resized to it. From then on every read gives zeros and empty texts and lists, and Failed()
// tells the caller to drop the whole message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteArchive {
public:
    virtual ~ByteArchive() = default;

    // The sixteen value operations, in their fixed order; widths in bytes on the wire.
    virtual void WideChar(char16_t& value) = 0;         // 2
    virtual void Bool(bool& value) = 0;                 // 1
    virtual void Double(double& value) = 0;             // 8
    virtual void Extended(long double& value) = 0;      // 8, as a double
    virtual void Float(float& value) = 0;               // 4
    virtual void Int64(int64_t& value) = 0;             // 8
    virtual void UInt64(uint64_t& value) = 0;           // 8
    virtual void Long(int32_t& value) = 0;              // 4
    virtual void ULong(uint32_t& value) = 0;            // 4
    virtual void Int(int32_t& value) = 0;               // 4
    virtual void UInt(uint32_t& value) = 0;             // 4
    virtual void Short(int16_t& value) = 0;             // 2
    virtual void UShort(uint16_t& value) = 0;           // 2
    virtual void Char(char& value) = 0;                 // 1
    virtual void SChar(int8_t& value) = 0;              // 1
    virtual void UChar(uint8_t& value) = 0;             // 1

    virtual bool IsReading() const = 0;
    // Only a reader fails.
    virtual bool Failed() const { return false; }
    // Bytes not yet read; 0 for a writer.
    virtual std::size_t Remaining() const { return 0; }
    // Fails a reader (a value that the message cannot hold); nothing for a writer.
    virtual void Fail() {}
};

// Appends to a byte buffer that it does not own.
class ByteArchiveWriter final : public ByteArchive {
public:
    explicit ByteArchiveWriter(std::vector<uint8_t>& buffer) : m_buffer(&buffer) {}

    void WideChar(char16_t& value) override { Put(value, 2); }
    void Bool(bool& value) override { Put(value ? 1 : 0, 1); }
    void Double(double& value) override;
    void Extended(long double& value) override;
    void Float(float& value) override;
    void Int64(int64_t& value) override { Put(static_cast<uint64_t>(value), 8); }
    void UInt64(uint64_t& value) override { Put(value, 8); }
    void Long(int32_t& value) override { Put(static_cast<uint32_t>(value), 4); }
    void ULong(uint32_t& value) override { Put(value, 4); }
    void Int(int32_t& value) override { Put(static_cast<uint32_t>(value), 4); }
    void UInt(uint32_t& value) override { Put(value, 4); }
    void Short(int16_t& value) override { Put(static_cast<uint16_t>(value), 2); }
    void UShort(uint16_t& value) override { Put(value, 2); }
    void Char(char& value) override { Put(static_cast<uint8_t>(value), 1); }
    void SChar(int8_t& value) override { Put(static_cast<uint8_t>(value), 1); }
    void UChar(uint8_t& value) override { Put(value, 1); }

    bool IsReading() const override { return false; }

private:
    void Put(uint64_t value, int width);

    std::vector<uint8_t>* m_buffer;
};

// Reads received bytes, which must outlive the reader.
class ByteArchiveReader final : public ByteArchive {
public:
    ByteArchiveReader(const uint8_t* data, std::size_t size);

    void WideChar(char16_t& value) override { value = static_cast<char16_t>(Take(2)); }
    void Bool(bool& value) override { value = Take(1) != 0; }
    void Double(double& value) override;
    void Extended(long double& value) override;
    void Float(float& value) override;
    void Int64(int64_t& value) override { value = static_cast<int64_t>(Take(8)); }
    void UInt64(uint64_t& value) override { value = Take(8); }
    void Long(int32_t& value) override { value = static_cast<int32_t>(Take(4)); }
    void ULong(uint32_t& value) override { value = static_cast<uint32_t>(Take(4)); }
    void Int(int32_t& value) override { value = static_cast<int32_t>(Take(4)); }
    void UInt(uint32_t& value) override { value = static_cast<uint32_t>(Take(4)); }
    void Short(int16_t& value) override { value = static_cast<int16_t>(Take(2)); }
    void UShort(uint16_t& value) override { value = static_cast<uint16_t>(Take(2)); }
    void Char(char& value) override { value = static_cast<char>(Take(1)); }
    void SChar(int8_t& value) override { value = static_cast<int8_t>(Take(1)); }
    void UChar(uint8_t& value) override { value = static_cast<uint8_t>(Take(1)); }

    bool IsReading() const override { return true; }
    bool Failed() const override { return m_failed; }
    std::size_t Remaining() const override { return m_remaining; }
    void Fail() override { m_failed = true; }

    // The bytes at the cursor.
    const uint8_t* Cursor() const { return m_cursor; }

private:
    // The next `width` bytes as a little-endian number; 0, and the reader failed, when fewer are
    // left or it failed before.
    uint64_t Take(int width);

    const uint8_t* m_cursor;
    std::size_t m_remaining;
    bool m_failed = false;
};

// A list's or string's count (int operation). On a reader, false (and the reader failed) when it
// is negative or more than the bytes left could hold at `leastBytes` per element; the count is
// then 0.
bool SerializeCount(ByteArchive& archive, uint32_t& count, std::size_t leastBytes);

// A narrow string: count, then each byte. A wide string: count of UTF-16 units, then each unit.
void SerializeString(std::string& value, ByteArchive& archive);
void SerializeWideString(std::u16string& value, ByteArchive& archive);

// An enumeration held as 32 bits travels as its low byte (char operation) and is read back
// widened with zero fill.
template <typename Enum>
void SerializeEnum(Enum& value, ByteArchive& archive)
{
    char low = static_cast<char>(static_cast<uint32_t>(value) & 0xFF);
    archive.Char(low);
    value = static_cast<Enum>(static_cast<uint8_t>(low));
}

// A list: count, then each element through `serialize(element, archive)`. A read count is
// bounded by the bytes left at `leastBytes` per element, and by `maxCount`, before the list is
// resized to it; a failed read empties the list.
template <typename T, typename Serialize>
void SerializeList(std::vector<T>& list, ByteArchive& archive, std::size_t leastBytes, Serialize serialize,
                   uint32_t maxCount = UINT32_MAX)
{
    uint32_t count = static_cast<uint32_t>(list.size());
    if (!SerializeCount(archive, count, leastBytes) || (archive.IsReading() && count > maxCount)) {
        archive.Fail();
        list.clear();
        return;
    }
    if (archive.IsReading())
        list.resize(count);
    for (T& element : list)
        serialize(element, archive);
    if (archive.Failed())
        list.clear();
}
