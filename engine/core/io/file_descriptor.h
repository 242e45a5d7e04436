#pragma once
// Facts about a file as the file system reports them (cFileSystem::GetFileInfo).
//
// Packed date = year * 2^20 + month * 2^8 + day; packed time = hour * 2^24 + minute * 2^18 +
// second * 2^12 + milliseconds; both UTC calendar values.

#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cFileDescriptor : public cObject {
    BRISOLT_CLASS(cFileDescriptor, cObject);

public:
    cFileDescriptor() = default;

    static uint32_t PackDate(uint32_t year, uint32_t month, uint32_t day)
    {
        return year << 20 | month << 8 | day;
    }
    static uint32_t PackTime(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliseconds)
    {
        return hour << 24 | minute << 18 | second << 12 | milliseconds;
    }

    uint32_t creationTime = 0;
    uint32_t creationDate = 0;
    uint32_t modificationTime = 0;   // the latest of last write, creation and last access
    uint32_t modificationDate = 0;
    uint64_t size = 0;
    uint32_t directory = 0;          // 1 for a directory
};

class cFullFileDescriptor : public cFileDescriptor {
    BRISOLT_CLASS(cFullFileDescriptor, cFileDescriptor);

public:
    cFullFileDescriptor() = default;

    cString name;
};
