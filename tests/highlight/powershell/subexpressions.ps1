# A $(...) inside a "..." string is code: its variables, parentheses and strings of its own
# (double quotes too) belong to it, and the string goes on after it.
$module.Warn("Failed for '$($dir_child.FullName)': $($_.Exception.Message)")
$share = Get-CimInstance -Filter "Path='$($dir_child.FullName -replace "(\\|')", '\$1')'"
$x = "a $((1 + (2 * 3))) b" + 'c'
if ($null -ne $size) { "it's $($size)" }
