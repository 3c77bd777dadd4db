# An extended pattern laid out over lines (/ at the end of its line) runs over them, with its
# comments and quotes; a / that divides stays what it is, and so do patterns on one line.
ARRAY_REGEX = /
  ^
  (?:[ ]*-[ ]) # '- ' before array items
  (['"]?) # optional opening quote
  (.*) # value
  \1 # matching closing quote
  $
/xo.freeze
half = total /
  2
ok = line =~ /^\s*#/ && name !~ /tmp/
