// Quotes inside the holes of an interpolated string belong to the code of the hole.
var s = $"{(ok ? "yes" : "no")} and {map["key"]} {{literal}} {n:D2}";
var t = $"outer {$"inner {x}"} end";
var u = "plain";
