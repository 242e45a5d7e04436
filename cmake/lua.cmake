# Lua 5.1 as the static library `lua`, compiled as C from the sources that tools/setup.sh unpacks
# into .deps/lua5.1, with 32-bit float numbers written as "%.5g".
#
# The sources are copied into the build tree so that the generated luaconf.h stands beside them
# (their quoted includes find their own folder first). Only the core and the libraries the engine
# and the game's script states open are built: base (with coroutine), math, table, string and
# package, the last without dynamic loading.

set(LUA_SOURCE_DIR ${PROJECT_SOURCE_DIR}/.deps/lua5.1/src)
if(NOT EXISTS ${LUA_SOURCE_DIR}/lua.h)
  message(FATAL_ERROR "Lua 5.1 sources missing in ${LUA_SOURCE_DIR}: run tools/setup.sh")
endif()

set(LUA_BUILD_DIR ${CMAKE_BINARY_DIR}/lua)
set(lua_core_sources
  lapi.c lcode.c ldebug.c ldo.c ldump.c lfunc.c lgc.c llex.c lmem.c lobject.c lopcodes.c
  lparser.c lstate.c lstring.c ltable.c ltm.c lundump.c lvm.c lzio.c
  lauxlib.c lbaselib.c lmathlib.c ltablib.c lstrlib.c loadlib.c)
file(GLOB lua_headers ${LUA_SOURCE_DIR}/*.h)
list(REMOVE_ITEM lua_headers ${LUA_SOURCE_DIR}/luaconf.h)
set(lua_sources "")
foreach(file ${lua_core_sources})
  list(APPEND lua_sources ${LUA_BUILD_DIR}/${file})
endforeach()
foreach(file ${lua_core_sources} ${lua_headers})
  get_filename_component(name ${file} NAME)
  configure_file(${LUA_SOURCE_DIR}/${name} ${LUA_BUILD_DIR}/${name} COPYONLY)
endforeach()

# Replaces one definition of luaconf.h; a text that is not found stops the configuration, so a
# different Lua release cannot slip through with double numbers.
function(lua_conf_replace old new)
  string(FIND "${luaconf}" "${old}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "luaconf.h: '${old}' not found")
  endif()
  string(REPLACE "${old}" "${new}" luaconf "${luaconf}")
  set(luaconf "${luaconf}" PARENT_SCOPE)
endfunction()

file(READ ${LUA_SOURCE_DIR}/luaconf.h luaconf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LUA_SOURCE_DIR}/luaconf.h)
lua_conf_replace("#define LUA_NUMBER_DOUBLE\n" "")
lua_conf_replace("#define LUA_NUMBER\tdouble" "#define LUA_NUMBER\tfloat")
lua_conf_replace("#define LUA_NUMBER_SCAN\t\t\"%lf\"" "#define LUA_NUMBER_SCAN\t\t\"%f\"")
lua_conf_replace("#define LUA_NUMBER_FMT\t\t\"%.14g\"" "#define LUA_NUMBER_FMT\t\t\"%.5g\"")
lua_conf_replace("#define lua_str2number(s,p)\tstrtod((s), (p))" "#define lua_str2number(s,p)\tstrtof((s), (p))")
# Integers are 32-bit as on the platform the scripts were written for.
lua_conf_replace("#define LUA_INTEGER\tptrdiff_t" "#define LUA_INTEGER\tint")
# Numbers become integers by truncation; NaN gives 0 and numbers beyond the int range the
# nearest int, where a plain cast would be undefined.
lua_conf_replace("#define lua_number2int(i,d)\t((i)=(int)(d))\n#define lua_number2integer(i,d)\t((i)=(lua_Integer)(d))"
"static inline int luai_numbertoint(LUA_NUMBER d)
{
  if (d != d) return 0;
  if (d >= 2147483648.0f) return INT_MAX;
  if (d <= -2147483648.0f) return INT_MIN;
  return (int)d;
}
#define lua_number2int(i,d)\t((i)=luai_numbertoint(d))
#define lua_number2integer(i,d)\t((i)=(lua_Integer)luai_numbertoint(d))")
# Written through a copy so that an unchanged header keeps its time stamp.
file(WRITE ${LUA_BUILD_DIR}/luaconf.h.generated "${luaconf}")
configure_file(${LUA_BUILD_DIR}/luaconf.h.generated ${LUA_BUILD_DIR}/luaconf.h COPYONLY)

add_library(lua STATIC ${lua_sources})
set_target_properties(lua PROPERTIES LINKER_LANGUAGE C C_STANDARD 99)
# Lua's own sources are not ours to change: their warnings are silenced. Lua 5.1 detects
# overflows of int arithmetic by their wrapped result (unpack's count, math.random's interval),
# which only -fwrapv defines; without it a script's wide range is undefined behaviour.
target_compile_options(lua PRIVATE -w -fwrapv)
target_include_directories(lua SYSTEM PUBLIC ${LUA_BUILD_DIR})
target_link_libraries(lua PUBLIC m)
