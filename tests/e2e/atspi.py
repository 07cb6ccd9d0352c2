#!/usr/bin/python3
"""What a screen reader sees of the running vocara, through the accessibility bus (AT-SPI).

    atspi.py controlla              every focusable control of vocara's windows has a name, and so
                                    has every showing button of the floating bar, its menus and
                                    its satellite (never focusable, but reached by a screen
                                    reader's review); prints each one that has none and exits 1
    atspi.py scelte                 the open pop-up menus' choices: each one checkable, exactly one
                                    checked per menu, no mark for the eye ("●") in a name; exits 1
                                    otherwise (or when no menu with choices is showing)
    atspi.py stati NAME [ROLE]      the states of the showing control called NAME, one a line
    atspi.py ascolta FILE SECONDS   records, one JSON object a line, the events a screen reader
                                    acts on (a notification or an alert showing, a name changing,
                                    the focus moving) until SECONDS pass or it is stopped
    atspi.py dove NAME [ROLE]       the centre of the showing control called NAME, as "x y" in
                                    screen pixels (for xdotool); exits 1 when there is none. A
                                    drop-down is called by its value: its label, which it carries
                                    as description, finds it too
    atspi.py premi NAME [ROLE]      runs the control's first action ("Press", "Toggle"...)
    atspi.py fuoco                  the focused control as "role<TAB>name"
    atspi.py mostra NAME [ROLE]     exits 0 when a control called NAME is showing
    atspi.py albero                 the whole tree, for a look after a failure

The accessibility bus comes from the session bus in DBUS_SESSION_BUS_ADDRESS. Every call gives up
after ATTESA_S seconds of not finding vocara, so a script never hangs on a missing bus.
"""
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

ATTESA_S = 20
NOMI_APP = ("vocara", "Vocara")


def applicazione():
    fine = time.monotonic() + ATTESA_S
    while time.monotonic() < fine:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() in NOMI_APP:
                return app
        time.sleep(0.1)
    sys.exit("atspi: vocara is not on the accessibility bus")


def stato(oggetto, tipo):
    return oggetto.get_state_set().contains(tipo)


def nodi(oggetto, profondita=0, visibili=False):
    """Every object under `oggetto` with its depth, parents first; with `visibili`, the showing
    ones only: the hidden pages are not walked, each object being a round trip on the bus."""
    yield oggetto, profondita
    try:
        figli = oggetto.get_child_count()
    except Exception:  # an object that went away while we walked
        return
    for i in range(figli):
        figlio = oggetto.get_child_at_index(i)
        if figlio is None:
            continue
        if visibili and not stato(figlio, Atspi.StateType.SHOWING):
            continue
        yield from nodi(figlio, profondita + 1, visibili)


def ruolo(oggetto):
    try:
        return oggetto.get_role_name()
    except Exception:
        return "?"


def nome(oggetto):
    try:
        return oggetto.get_name() or ""
    except Exception:
        return ""


# Items of a list or a menu are named by their own text; what matters is the controls.
RUOLI_VOCE = {"list item", "menu item", "table cell", "tree item", "page tab"}


# The floating windows never take the focus; their buttons count all the same.
FINESTRE_FLOTTANTI = ("Vocara barra", "Vocara menu", "Vocara satellite")
RUOLI_BOTTONE = {"push button", "toggle button", "check box", "radio button"}
RUOLI_SCELTA = {"toggle button", "check box", "radio button"}


def finestra_di(oggetto):
    p = oggetto
    while p is not None:
        try:
            genitore = p.get_parent()
        except Exception:
            return ""
        if genitore is not None and ruolo(genitore) == "application":
            return nome(p)
        p = genitore
    return ""


def controlla():
    senza_nome = []
    focalizzabili = 0
    for oggetto, _ in nodi(applicazione()):
        if ruolo(oggetto) in RUOLI_VOCE:
            continue
        if not stato(oggetto, Atspi.StateType.FOCUSABLE) and not (
                ruolo(oggetto) in RUOLI_BOTTONE and stato(oggetto, Atspi.StateType.SHOWING)
                and finestra_di(oggetto) in FINESTRE_FLOTTANTI):
            continue
        focalizzabili += 1
        if not nome(oggetto).strip():
            percorso = []
            p = oggetto
            while p is not None and ruolo(p) != "application":
                percorso.append(f"{ruolo(p)} '{nome(p)}'")
                p = p.get_parent()
            senza_nome.append(" < ".join(percorso))
    for voce in senza_nome:
        print("focusable control without a name:", voce)
    print(f"atspi: {focalizzabili} focusable controls, {len(senza_nome)} without a name")
    return 1 if senza_nome else 0


def descrizione(oggetto):
    try:
        return oggetto.get_description() or ""
    except Exception:
        return ""


def cerca(nome_cercato, ruolo_cercato=None, visibile=True):
    for oggetto, _ in nodi(applicazione(), visibili=visibile):
        if nome(oggetto) != nome_cercato and not (
                ruolo(oggetto) == "combo box" and descrizione(oggetto) == nome_cercato):
            continue
        if ruolo_cercato and ruolo(oggetto) != ruolo_cercato:
            continue
        if visibile and not stato(oggetto, Atspi.StateType.SHOWING):
            continue
        return oggetto
    return None


def dove(nome_cercato, ruolo_cercato=None):
    oggetto = cerca(nome_cercato, ruolo_cercato)
    if oggetto is None:
        return 1
    r = oggetto.get_extents(Atspi.CoordType.SCREEN)
    print(r.x + r.width // 2, r.y + r.height // 2)
    return 0


def premi(nome_cercato, ruolo_cercato=None):
    oggetto = cerca(nome_cercato, ruolo_cercato)
    if oggetto is None:
        print(f"atspi: no showing control '{nome_cercato}'", file=sys.stderr)
        return 1
    # The accessible object is its own Action interface.
    if oggetto.get_n_actions() == 0:
        print(f"atspi: '{nome_cercato}' has no action", file=sys.stderr)
        return 1
    return 0 if oggetto.do_action(0) else 1


def scelte():
    menu_con_scelte = 0
    sbagli = []
    desktop_app = applicazione()
    for i in range(desktop_app.get_child_count()):
        finestra = desktop_app.get_child_at_index(i)
        if finestra is None or nome(finestra) != "Vocara menu" or not stato(
                finestra, Atspi.StateType.SHOWING):
            continue
        righe = [o for o, _ in nodi(finestra) if ruolo(o) in RUOLI_BOTTONE]
        # Qt 6.4's bridge does not send the checkable state; a role that carries one says it.
        scegli = [o for o in righe
                  if ruolo(o) in RUOLI_SCELTA or stato(o, Atspi.StateType.CHECKABLE)]
        for o in righe:
            if "●" in nome(o):
                sbagli.append(f"a row is named with its mark: '{nome(o)}'")
        if not scegli:
            continue
        menu_con_scelte += 1
        segnate = [nome(o) for o in scegli if stato(o, Atspi.StateType.CHECKED)]
        print(f"menu: {len(scegli)} choices, checked: {segnate}")
        if len(segnate) != 1:
            sbagli.append(f"{len(segnate)} checked choices instead of one: {segnate}")
    for s in sbagli:
        print("pop-up choice:", s)
    if not menu_con_scelte:
        print("atspi: no pop-up menu with choices is showing", file=sys.stderr)
        return 1
    return 1 if sbagli else 0


def stati(nome_cercato, ruolo_cercato=None):
    oggetto = cerca(nome_cercato, ruolo_cercato)
    if oggetto is None:
        print(f"atspi: no showing control '{nome_cercato}'", file=sys.stderr)
        return 1
    insieme = oggetto.get_state_set()
    for tipo in Atspi.StateType.__enum_values__.values():
        if insieme.contains(tipo):
            print(tipo.value_nick)
    return 0


# What a screen reader acts on without the focus moving (a notification or an alert that shows, a
# name that changes) and the focus itself.
EVENTI_ASCOLTATI = ("object:state-changed:showing", "object:property-change:accessible-name",
                    "object:state-changed:focused", "window:activate")


def ascolta(percorso, secondi):
    from gi.repository import GLib

    uscita = open(percorso, "a", buffering=1, encoding="utf-8")

    def evento(e):
        try:
            fonte = e.source
            if fonte is None or fonte.get_application().get_name() not in NOMI_APP:
                return
            uscita.write(json.dumps({"tipo": e.type, "dettaglio": e.detail1, "ruolo": ruolo(fonte),
                                     "nome": nome(fonte)}, ensure_ascii=False) + "\n")
        except Exception:  # an object gone before it was read
            pass

    ascoltatore = Atspi.EventListener.new(evento)
    for tipo in EVENTI_ASCOLTATI:
        ascoltatore.register(tipo)
    GLib.timeout_add_seconds(int(secondi), lambda: Atspi.event_quit() or False)
    print("atspi: listening", flush=True)
    Atspi.event_main()
    return 0


def fuoco():
    for oggetto, _ in nodi(applicazione()):
        if stato(oggetto, Atspi.StateType.FOCUSED) and ruolo(oggetto) not in RUOLI_VOCE:
            print(f"{ruolo(oggetto)}\t{nome(oggetto)}")
            return 0
    print("none\t")
    return 0


def albero():
    for oggetto, profondita in nodi(applicazione()):
        segni = []
        for tipo, segno in ((Atspi.StateType.FOCUSABLE, "f"), (Atspi.StateType.FOCUSED, "F"),
                            (Atspi.StateType.SHOWING, "s"), (Atspi.StateType.CHECKED, "c")):
            if stato(oggetto, tipo):
                segni.append(segno)
        print("  " * profondita + f"{ruolo(oggetto)} '{nome(oggetto)}' [{''.join(segni)}]")
    return 0


def main(argomenti):
    if not argomenti:
        sys.exit(__doc__)
    comando, resto = argomenti[0], argomenti[1:]
    if comando == "controlla":
        return controlla()
    if comando == "dove" and resto:
        return dove(*resto[:2])
    if comando == "premi" and resto:
        return premi(*resto[:2])
    if comando == "mostra" and resto:
        return 0 if cerca(*resto[:2]) is not None else 1
    if comando == "fuoco":
        return fuoco()
    if comando == "scelte":
        return scelte()
    if comando == "stati" and resto:
        return stati(*resto[:2])
    if comando == "ascolta" and len(resto) == 2:
        return ascolta(resto[0], float(resto[1]))
    if comando == "albero":
        return albero()
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
