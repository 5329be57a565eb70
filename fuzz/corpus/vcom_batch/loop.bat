@ECHO OFF
SET X=%1
:LOOP
IF "%1"=="" GOTO END
ECHO %0 %1 %X%
SHIFT
GOTO LOOP
:END
CALL U.BAT one two
U three
