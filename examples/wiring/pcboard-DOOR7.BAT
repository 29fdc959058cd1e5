@ECHO OFF
REM Door 7's batch file on PCBoard or IcyBoard: Korvanel counts the use before the door's
REM own lines. The caller sees only what goes through the board's port, so Korvanel's
REM progress shows on the node's own screen.
C:\PCB\KV\korvanel.exe 7 C:\PCB\KV C:\PCB\PCBOARD.SYS
CD C:\PCB\DOORS\TAVERN
TAVERN.EXE
CD C:\PCB
BOARD.BAT
