#pragma once
// Descriptions that the resource tools store; the run time only creates them when an object
// file names them.
//
// cResourceSetting: Path (string) and CategoryEnum (int), both flag attribute 3.
// cResourceComputer: its inherited Name (flag attribute 3) and ID (u32, flag attributes 3, 23).

#include "engine/core/object/named_object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cResourceSetting : public cObject {
    BRISOLT_CLASS(cResourceSetting, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cString Path;
    int32_t CategoryEnum = 0;
};

class cResourceComputer : public cNamedObject {
    BRISOLT_CLASS(cResourceComputer, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    uint32_t ID = 0;
};
