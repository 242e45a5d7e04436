#pragma once
// Movie camera components mark an entity as the target or the position of a movie camera. A
// run-time component is listed in one of two program-wide lists, chosen by its template's Type,
// from its initialisation to its destruction. A Type that names neither list (a value read from
// a file) lists the component nowhere.

#include "engine/core/reflection/attribute_enum.h"
#include "engine/platform/main_target/main_target_list.h"
#include "engine/world/entity/component.h"

#include <cstdint>

enum : int32_t { kMovieCameraTarget = 0, kMovieCameraPosition = 1, kMovieCameraTypeCount = 2 };

// The program-wide list of movie camera components of a Type; null for a value that names none.
cMainTargetList* MovieCameraList(int32_t type);

// 0 "Target", 1 "Position".
class cMovieCameraComponentTypeEnum : public cAttributeEnumItem {
    BRISOLT_CLASS(cMovieCameraComponentTypeEnum, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cMovieCameraComponentBase : public cComponentBase {
    BRISOLT_CLASS(cMovieCameraComponentBase, cComponentBase);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t Type = kMovieCameraTarget;    // cMovieCameraComponentTypeEnum
};

class cMovieCameraComponent : public cComponent {
    BRISOLT_CLASS(cMovieCameraComponent, cComponent);

public:
    // Leaves the list it joined, if any.
    ~cMovieCameraComponent() override;

    // The common Init, then joins the list of its template's Type.
    void Init() override;

private:
    cMainTargetList* m_list = nullptr;    // the list joined at Init
};
