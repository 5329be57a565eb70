ECHO a
:x
GOTO :X
