@echo off
rem gakufu-check.cmd: runs "gakufu.exe --check" and waits for its report.
rem gakufu.exe has no console of its own, and typed at the prompt cmd
rem would show its next prompt before the report; a program started
rem from a batch file is waited for, its redirections and exit status
rem passed on as they are. Usage:
rem   gakufu-check [--json] [--start LINE:COLUMN] SCORE
"%~dp0gakufu.exe" --check %*
exit /b %ERRORLEVEL%
