@ECHO OFF
REM Door 3: Korvanel counts the use on the drop file the board names as %1.
REM The board would show this batch's output to the caller: it goes to NUL.
C:\BBS\KV\korvanel.exe 3 C:\BBS\KV "%~1" >NUL 2>&1
