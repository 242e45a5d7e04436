-- Globals for the script system's tests: each returns what a test reads through a typed call.
loaded = "yes"

function pair() return 1, "x" end
function seven() return "7" end
function number() return 7 end
function failing() error("failing on purpose") end
function floor(x) return qxLuaCallGlobal("math", "floor", x) end
function noTable() return qxLuaCallGlobal("nosuchtable", "floor", 1) end
function erroring() return qxLuaCallGlobal("string", "rep") end
function tableArgument() return qxLuaCallGlobal("table", "concat", {"a", "b"}) end
function upper(text) return qxLuaCallGlobal("string", "upper", text) end
function keep(block) kept = block return block end
function echo(...) return ... end
