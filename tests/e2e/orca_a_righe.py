#!/usr/bin/python3
"""Runs the installed Orca with its debug log written line by line.

Orca opens its debug file with Python's default buffering, so what it said reaches the file only
in blocks of several kilobytes: a test reading the file would wait for sentences Orca has already
spoken. Usage: orca_a_righe.py DEBUG_FILE
"""
import builtins
import runpy
import sys

registro = sys.argv[1]
apri = builtins.open


def apri_a_righe(file, mode="r", buffering=-1, *resto, **nominati):
    if file == registro and "w" in mode:
        buffering = 1
    return apri(file, mode, buffering, *resto, **nominati)


builtins.open = apri_a_righe
sys.argv = ["/usr/bin/orca", "--debug-file=" + registro]
runpy.run_path("/usr/bin/orca", run_name="__main__")
