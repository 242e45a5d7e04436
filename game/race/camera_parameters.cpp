#include "game/race/camera_parameters.h"

BRISOLT_REGISTER_CLASS(cCameraParameters);

cCameraParameters::cCameraParameters()
{
    s_instance = this;
}

cCameraParameters::~cCameraParameters()
{
    if (s_instance == this)
        s_instance = nullptr;
}
