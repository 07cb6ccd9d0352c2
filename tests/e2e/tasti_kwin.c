// Keys pressed inside KWin, for the KDE end-to-end test: KWin takes no virtual keyboard from its
// clients, only its own fake-input protocol, which it grants to a program whose desktop file lists
// org_kde_kwin_fake_input under X-KDE-Wayland-Interfaces.
//
//   tasti_kwin STEP...
//
// A step is `giu:CODE` or `su:CODE` (a Linux key code: 125 left Meta, 42 left Shift, 32 D, 29 left
// Ctrl, 47 V, 28 Enter) or `attendi:MS`. Each key step is sent and made sure of with a round trip
// before the next one. Exits 1 when the compositor offers no fake input.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* ingresso = NULL;

static void su_globale(void* dati, struct wl_registry* registro, uint32_t nome,
                       const char* interfaccia, uint32_t versione) {
  (void)dati;
  if (strcmp(interfaccia, org_kde_kwin_fake_input_interface.name) == 0 && versione >= 4) {
    ingresso = wl_registry_bind(registro, nome, &org_kde_kwin_fake_input_interface, 4);
  }
}

static void su_globale_tolto(void* dati, struct wl_registry* registro, uint32_t nome) {
  (void)dati;
  (void)registro;
  (void)nome;
}

static const struct wl_registry_listener ASCOLTO = {su_globale, su_globale_tolto};

static void attendi_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

int main(int argc, char** argv) {
  struct wl_display* schermo = wl_display_connect(NULL);
  if (!schermo) {
    fprintf(stderr, "tasti_kwin: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registro = wl_display_get_registry(schermo);
  wl_registry_add_listener(registro, &ASCOLTO, NULL);
  wl_display_roundtrip(schermo);
  if (!ingresso) {
    fprintf(stderr, "tasti_kwin: the compositor offers no org_kde_kwin_fake_input v4\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(ingresso, "Vocara end-to-end test", "presses the keys");
  for (int i = 1; i < argc; ++i) {
    char passo[32];
    long valore = 0;
    if (sscanf(argv[i], "%31[a-z]:%ld", passo, &valore) != 2) {
      fprintf(stderr, "tasti_kwin: bad step '%s'\n", argv[i]);
      return 2;
    }
    if (strcmp(passo, "attendi") == 0) {
      attendi_ms(valore);
      continue;
    }
    const int giu = strcmp(passo, "giu") == 0;
    if (!giu && strcmp(passo, "su") != 0) {
      fprintf(stderr, "tasti_kwin: bad step '%s'\n", argv[i]);
      return 2;
    }
    org_kde_kwin_fake_input_keyboard_key(
        ingresso, (uint32_t)valore,
        giu ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    if (wl_display_roundtrip(schermo) < 0) {
      fprintf(stderr, "tasti_kwin: the compositor went away\n");
      return 1;
    }
  }
  org_kde_kwin_fake_input_destroy(ingresso);
  wl_registry_destroy(registro);
  wl_display_disconnect(schermo);
  return 0;
}
