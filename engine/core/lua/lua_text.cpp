/*
 * Runs inside LuaPushMadeText's protected call, so a memory error while copying the text is caught
 * there.
 */
#include "engine/core/lua/lua_text.h"

namespace lua_text {

int PushPiece(lua_State* L)
{
    const auto* piece = static_cast<const cPiece*>(lua_touserdata(L, 1));
    lua_pushlstring(L, piece->chars, piece->length);
    return 1;
}

}  // namespace lua_text
