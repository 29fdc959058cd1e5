@ECHO OFF
REM Door 1's batch file on Wildcat: Korvanel counts the use on the node's USERINFO.DAT
REM before the door's own lines. The caller sees only what goes through the board's port,
REM so Korvanel's progress shows on the node's own screen.
C:\WC30\KV\korvanel.exe 1 C:\WC30\KV C:\WC30\WCWORK\NODE1\USERINFO.DAT
CD C:\WC30\DOORS\TAVERN
TAVERN.EXE
