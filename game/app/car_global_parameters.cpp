#include "game/app/car_global_parameters.h"

cZNTCarGlobalParameters& cZNTCarGlobalParameters::Get()
{
    static cZNTCarGlobalParameters parameters;
    return parameters;
}
