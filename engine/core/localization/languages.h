#pragma once
// ecLanguages: the names of the language indices for settings: 0 "Platform default!",
// 1 "English", 2 "French", 3 "German", 4 "Italian", 5 "Spain".

#include "engine/core/reflection/attribute_enum.h"

class ecLanguages : public cAttributeEnumItem {
    BRISOLT_CLASS(ecLanguages, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};
