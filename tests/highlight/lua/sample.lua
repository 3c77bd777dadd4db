-- Sample for the Lua highlighter: every construct it tells apart.
--[[ A long comment over lines
with "quotes" and -- no line comment inside. ]]
--[==[ A level-2 comment: ]] does not end it,
nor ]=] ]==]
local json = require("json")

local Greeter = {}
Greeter.__index = Greeter

function Greeter.new(name, count)
  local self = setmetatable({}, Greeter)
  self.name = name or 'world'
  self.count = count or 0x1F
  self.ratio = 1.5e-3
  self.big = 6.02E+23
  self.half = .5
  return self
end

function Greeter:greet(times)
  local text = "Hello, " .. self.name .. "! \"Quoted\" and a tab\t"
  local single = 'It\'s single-quoted'
  local long = [[
A long string over lines with "quotes" and -- no comment.]]
  local level = [=[ A level-1 string with ]] inside ]=]
  for i = 1, times or 2 do
    text = text .. string.format("%d ", i * 2 // 3 % 4)
  end
  return text .. single .. long .. level
end

local g = Greeter.new("kiv", 3)
print(g:greet(#arg > 0 and tonumber(arg[1]) or 2))

for key, value in pairs({a = 1, b = 2}) do
  if value ~= 1 then
    goto continue
  end
  io.write(key, "=", tostring(value), "\n")
  ::continue::
end

local ok, err = pcall(function() error("failed", 2) end)
while not ok do ok = true end
repeat local x = 1 until x >= 1
