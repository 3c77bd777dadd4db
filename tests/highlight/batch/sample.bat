@echo off
rem Sample for the batch highlighter: every construct it tells apart.
:: A comment with "quotes" and %%no_variable%%
setlocal enabledelayedexpansion

set "NAME=world"
set /a COUNT=10 * 2
set TARGET=%~dp0build
echo Hello, %NAME%! Arguments: %1 %* > "%TEMP%\greet.log" 2>&1

if not exist "%TARGET%" (
    mkdir "%TARGET%"
) else (
    echo %TARGET% exists
)

for %%f in (*.txt *.log) do (
    set /a COUNT+=1
    echo !COUNT!: %%f
)

if %ERRORLEVEL% neq 0 goto :error
call :sub "first argument" 42
goto :eof

:sub
    echo in sub: %~1 and %2 | findstr /i "arg"
    @rem an indented comment
    exit /b 0

:error
echo Failed with %ERRORLEVEL% 1>&2
endlocal
