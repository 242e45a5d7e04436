#pragma once
// Physics platform stand-in on Bullet: everything a caller includes.

#include "host/physx/nx_actor.h"
#include "host/physx/nx_contact_report.h"
#include "host/physx/nx_convex_mesh.h"
#include "host/physx/nx_deformable.h"
#include "host/physx/nx_force_field.h"
#include "host/physx/nx_joint.h"
#include "host/physx/nx_material.h"
#include "host/physx/nx_physics_sdk.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_scene_query.h"
#include "host/physx/nx_shape.h"
#include "host/physx/nx_stream.h"
#include "host/physx/nx_trigger_report.h"
#include "host/physx/nx_triangle_mesh.h"
#include "host/physx/nx_wheel_shape.h"
