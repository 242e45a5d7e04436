/*
 * Keeps the one installed spawner in a file-level pointer: Install overwrites it, and Installed
 * returns it, which is null until something is set.
 */
#include "game/race/level_node_spawner.h"

namespace {

LevelNodeSpawner* g_installed = nullptr;

}  // namespace

LevelNodeSpawner* LevelNodeSpawner::Installed()
{
    return g_installed;
}

void LevelNodeSpawner::Install(LevelNodeSpawner* spawner)
{
    g_installed = spawner;
}
