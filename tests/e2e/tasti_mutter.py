#!/usr/bin/env python3
"""The keyboard of the GNOME end-to-end test: a headless mutter has none, and takes no virtual
keyboard from its clients. This one comes from mutter's own remote desktop service on the session
bus (org.gnome.Mutter.RemoteDesktop, the one GNOME's remote desktop portal drives), and stays for
the whole run, as a real keyboard does: without one the seat has no keyboard at all, and what
needs one (wl-copy, the focus of the field) fails.

    tasti_mutter.py --comandi FIFO --fatti FILE

Each line read from FIFO is a gesture: steps separated by spaces, giu:CODE or su:CODE (a Linux key
code: 29 left Ctrl, 47 V) or attendi:MS. Once a gesture's keys are sent, the line "fatto" is added
to FILE; "errore ..." for a bad step. The first line of FILE, "pronto", says the keyboard is there.
"""

import argparse
import sys
import time

from gi.repository import Gio, GLib

SERVIZIO = "org.gnome.Mutter.RemoteDesktop"
SESSIONE = "org.gnome.Mutter.RemoteDesktop.Session"
# mutter makes its virtual keyboard as the session starts, and the first key it gets then never
# reaches a window (mutter 43, seen here): a Shift, which writes nothing, goes first.
PRONTA_S = 0.3
SHIFT = 42


def main():
    argomenti = argparse.ArgumentParser()
    argomenti.add_argument("--comandi", required=True)
    argomenti.add_argument("--fatti", required=True)
    a = argomenti.parse_args()

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def chiama(percorso, interfaccia, metodo, valori=None, tipo=None):
        return bus.call_sync(SERVIZIO, percorso, interfaccia, metodo, valori,
                             GLib.VariantType(tipo) if tipo else None,
                             Gio.DBusCallFlags.NONE, 10000, None)

    # Each key waits for mutter's answer: once the call returns, mutter has taken it in.
    def tasto(sessione, codice, giu):
        chiama(sessione, SESSIONE, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (codice, giu)))

    sessione = chiama("/org/gnome/Mutter/RemoteDesktop", SERVIZIO, "CreateSession",
                      tipo="(o)").unpack()[0]
    chiama(sessione, SESSIONE, "Start")
    time.sleep(PRONTA_S)
    tasto(sessione, SHIFT, True)
    tasto(sessione, SHIFT, False)

    with open(a.fatti, "a", encoding="utf-8") as fatti:
        print("pronto", file=fatti, flush=True)
        # Opened again after each writer: the test writes one gesture at a time.
        while True:
            with open(a.comandi, encoding="utf-8") as comandi:
                for riga in comandi:
                    esito = "fatto"
                    for passo in riga.split():
                        nome, _, valore = passo.partition(":")
                        if nome == "attendi" and valore.isdigit():
                            time.sleep(int(valore) / 1000)
                        elif nome in ("giu", "su") and valore.isdigit():
                            tasto(sessione, int(valore), nome == "giu")
                        else:
                            esito = f"errore: bad step '{passo}'"
                            break
                    print(esito, file=fatti, flush=True)


if __name__ == "__main__":
    sys.exit(main())
