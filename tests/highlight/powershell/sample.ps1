#Requires -Version 5.1
# Sample for the PowerShell highlighter: every construct it tells apart.
<#
.SYNOPSIS
    A block comment over lines with "quotes" and # no line comment.
#>
[CmdletBinding()]
param(
    [Parameter(Mandatory = $true)]
    [string]$Name,
    [int]$Count = 0x1F
)

Set-StrictMode -Version Latest
$ErrorActionPreference = 'Stop'
$ratio = 1.5e-3
$big = 6.02E+23

function Get-Greeting {
    param([string]$Who, [int]$Times = 2)
    $text = "Hello, $Who! `"Quoted`" with a tab`t and $($Times * 2) and $($Who -replace "o", '0') and ""doubled"""
    $single = 'It''s single-quoted: no $interpolation'
    $multi = "A double-quoted string
over two lines"
    return $text + $single + $multi
}

$here = @"
A here-string over lines with $Name
and "quotes" inside.
"@
$literal = @'
A literal here-string: $not_a_variable
'@

$files = Get-ChildItem -Path $env:TEMP -Filter *.log -Recurse |
    Where-Object { $_.Length -gt 1KB -and $_.Name -like 'kiv*' } |
    Sort-Object -Property LastWriteTime -Descending

foreach ($file in $files) {
    if ($file.Extension -eq '.log') {
        Write-Host ("{0}: {1}" -f $file.Name, $file.Length)
    } elseif ($null -ne $file) {
        continue
    }
}

try {
    $items = @(1, 2, 3) | ForEach-Object { $_ * 2 }
    $map = @{ Name = $Name; Count = $items.Count }
    [System.IO.File]::WriteAllText("$PSScriptRoot\out.json", ($map | ConvertTo-Json))
} catch [System.IO.IOException] {
    Write-Error "failed: $_"
} finally {
    Get-Greeting -Who ${Name} -Times $items[0]
}
