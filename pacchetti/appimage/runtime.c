/* The runtime of Vocara's AppImage (type 2): this ELF program, followed in the same file by a
 * SquashFS image of the application folder.
 *
 * Started, it mounts the image with FUSE (libsquashfuse's low-level operations over libfuse3, both
 * linked in) and runs AppRun from it. Where FUSE cannot be used (no /dev/fuse, no fusermount3, a
 * container) it extracts the image into a private temporary folder instead and runs it from
 * there, so the program starts either way. A helper process of its own session keeps the mount
 * until the program ends (or removes the extracted folder then). The program sees APPIMAGE (this
 * file's full path), APPDIR, ARGV0 and OWD.
 *
 * Options of the runtime itself: --appimage-offset prints where the image starts;
 * --appimage-extract unpacks it into ./squashfs-root; --appimage-extract-and-run (or
 * APPIMAGE_EXTRACT_AND_RUN=1) skips FUSE. */
#define _GNU_SOURCE
/* libsquashfuse's headers first: its configuration sets the POSIX level the rest then follows. */
#include "ll.h"
#include "traverse.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

/* Sections the AppImage format reserves: update information and a signature, both unused. */
__attribute__((section(".upd_info"), used)) static char info_aggiornamento[1024];
__attribute__((section(".sha256_sig"), used)) static char firma_sha256[1024];

static void muori(const char* cosa) {
  fprintf(stderr, "Vocara AppImage: %s: %s\n", cosa, strerror(errno));
  exit(127);
}

/* Where the image starts: right after the runtime, whose section header table ends it. */
static off_t fine_elf(const char* percorso) {
  Elf64_Ehdr h;
  const int fd = open(percorso, O_RDONLY | O_CLOEXEC);
  if (fd < 0) muori(percorso);
  if (pread(fd, &h, sizeof h, 0) != (ssize_t)sizeof h || memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 ||
      h.e_ident[EI_CLASS] != ELFCLASS64) {
    fprintf(stderr, "Vocara AppImage: %s is not a 64-bit ELF file\n", percorso);
    exit(127);
  }
  close(fd);
  return (off_t)(h.e_shoff + (Elf64_Off)h.e_shentsize * h.e_shnum);
}

static bool scrivi_tutto(int fd, const char* dati, size_t n) {
  while (n > 0) {
    const ssize_t scritti = write(fd, dati, n);
    if (scritti < 0 && errno == EINTR) continue;
    if (scritti <= 0) return false;
    dati += scritti;
    n -= (size_t)scritti;
  }
  return true;
}

/* Unpacks the whole image into `cartella` (which exists). Returns false on any failure. */
static bool estrai(const char* immagine, off_t offset, const char* cartella) {
  sqfs fs;
  if (sqfs_open_image(&fs, immagine, (size_t)offset) != SQFS_OK) return false;
  sqfs_traverse trv;
  if (sqfs_traverse_open(&trv, &fs, sqfs_inode_root(&fs)) != SQFS_OK) return false;
  static char blocco[1 << 17];
  char percorso[PATH_MAX];
  sqfs_err err = SQFS_OK;
  bool ok = true;
  while (ok && sqfs_traverse_next(&trv, &err)) {
    if (trv.dir_end) continue;
    if (snprintf(percorso, sizeof percorso, "%s/%s", cartella, trv.path) >= (int)sizeof percorso) {
      ok = false;
      break;
    }
    sqfs_inode inode;
    if (sqfs_inode_get(&fs, &inode, sqfs_dentry_inode(&trv.entry)) != SQFS_OK) {
      ok = false;
      break;
    }
    const mode_t modo = inode.base.mode & 07777;
    if (S_ISDIR(inode.base.mode)) {
      ok = mkdir(percorso, modo | S_IRWXU) == 0 || errno == EEXIST;
    } else if (S_ISREG(inode.base.mode)) {
      const int fd =
          open(percorso, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, modo | S_IRUSR | S_IWUSR);
      if (fd < 0) {
        ok = false;
        break;
      }
      sqfs_off_t letti = 0;
      while (ok && (uint64_t)letti < inode.xtra.reg.file_size) {
        sqfs_off_t n = sizeof blocco;
        if ((uint64_t)(letti + n) > inode.xtra.reg.file_size)
          n = (sqfs_off_t)inode.xtra.reg.file_size - letti;
        ok = sqfs_read_range(&fs, &inode, letti, &n, blocco) == SQFS_OK && n > 0 &&
             scrivi_tutto(fd, blocco, (size_t)n);
        letti += n;
      }
      ok = close(fd) == 0 && ok;
    } else if (S_ISLNK(inode.base.mode)) {
      char destinazione[PATH_MAX];
      size_t n = sizeof destinazione;
      ok = inode.xtra.symlink_size < sizeof destinazione &&
           sqfs_readlink(&fs, &inode, destinazione, &n) == SQFS_OK &&
           symlink(destinazione, percorso) == 0;
    }
    /* Devices, pipes and sockets have no place in an application folder: skipped. */
  }
  sqfs_traverse_close(&trv);
  sqfs_destroy(&fs);
  return ok && err == SQFS_OK;
}

/* --- the helpers ------------------------------------------------------------------------- */

/* Returns once the process `programma` (the helper's parent, which became the program) has ended.
 * Its end, not its children's: a child that lingers (xclip serving the clipboard) must not keep
 * this file executing, or an update could not replace it. */
static void aspetta_fine(pid_t programma) {
  const int pidfd = (int)syscall(SYS_pidfd_open, programma, 0);
  if (pidfd >= 0) {
    struct pollfd attesa = {pidfd, POLLIN, 0};
    while (poll(&attesa, 1, -1) < 0 && errno == EINTR) {
    }
    close(pidfd);
    return;
  }
  /* Kernels before 5.3: once the program has ended, this helper belongs to another parent. */
  while (getppid() == programma) usleep(200 * 1000);
}

struct Sorveglianza {
  pid_t programma;
  struct fuse_session* sessione;
};

/* When the program ends the mount goes, which ends the FUSE loop. */
static void* sorveglia(void* dati) {
  struct Sorveglianza* s = dati;
  aspetta_fine(s->programma);
  fuse_session_exit(s->sessione);
  fuse_session_unmount(s->sessione);
  return NULL;
}

/* In the helper: mounts the image at `punto`, says so through `pronto`, serves until the program
 * ends. */
static int servi_fuse(const char* immagine, off_t offset, const char* punto, int pronto,
                      pid_t programma) {
  sqfs_ll* ll = sqfs_ll_open(immagine, (size_t)offset);
  if (!ll) return 1;
  char* argomenti[] = {"vocara-appimage", "-o", "ro,nodev,nosuid", NULL};
  struct fuse_args args = FUSE_ARGS_INIT(3, argomenti);
  struct fuse_lowlevel_ops ops;
  memset(&ops, 0, sizeof ops);
  ops.getattr = sqfs_ll_op_getattr;
  ops.opendir = sqfs_ll_op_opendir;
  ops.releasedir = sqfs_ll_op_releasedir;
  ops.readdir = sqfs_ll_op_readdir;
  ops.lookup = sqfs_ll_op_lookup;
  ops.open = sqfs_ll_op_open;
  ops.create = sqfs_ll_op_create;
  ops.release = sqfs_ll_op_release;
  ops.read = sqfs_ll_op_read;
  ops.readlink = sqfs_ll_op_readlink;
  ops.listxattr = sqfs_ll_op_listxattr;
  ops.getxattr = sqfs_ll_op_getxattr;
  ops.forget = sqfs_ll_op_forget;
  ops.statfs = stfs_ll_op_statfs;
  sqfs_ll_chan canale;
  if (sqfs_ll_mount(&canale, punto, &args, &ops, sizeof ops, ll) != SQFS_OK) return 1;
  if (!scrivi_tutto(pronto, "1", 1)) return 1;
  close(pronto);
  struct Sorveglianza s = {programma, canale.session};
  pthread_t filo;
  if (pthread_create(&filo, NULL, sorveglia, &s) != 0) {
    fuse_session_unmount(canale.session);
    return 1;
  }
  fuse_session_loop(canale.session);
  pthread_join(filo, NULL);
  rmdir(punto);
  return 0;
}

/* A helper in its own session, so that a Ctrl+C meant for the program does not take the files
 * from under it, with nothing of its own on the program's terminal. Returns 0 in the helper. */
static pid_t avvia_aiutante(void) {
  const pid_t pid = fork();
  if (pid < 0) muori("fork");
  if (pid == 0) {
    setsid();
    const int nulla = open("/dev/null", O_RDWR);
    if (nulla >= 0) {
      dup2(nulla, STDIN_FILENO);
      dup2(nulla, STDOUT_FILENO);
      dup2(nulla, STDERR_FILENO);
      if (nulla > STDERR_FILENO) close(nulla);
    }
  }
  return pid;
}

static bool monta(const char* immagine, off_t offset, const char* punto) {
  int pronto[2];
  if (pipe2(pronto, O_CLOEXEC) != 0) return false;
  const pid_t programma = getpid();
  const pid_t pid = avvia_aiutante();
  if (pid == 0) {
    close(pronto[0]);
    _exit(servi_fuse(immagine, offset, punto, pronto[1], programma));
  }
  close(pronto[1]);
  char c = 0;
  ssize_t letti;
  do letti = read(pronto[0], &c, 1);
  while (letti < 0 && errno == EINTR);
  close(pronto[0]);
  if (letti == 1) return true;
  waitpid(pid, NULL, 0); /* no mount: the helper has ended */
  return false;
}

static void rimuovi_dopo(const char* cartella) {
  const pid_t programma = getpid();
  if (avvia_aiutante() == 0) {
    aspetta_fine(programma);
    /* exec first: this file is then no longer executing, so an update may replace it at once. */
    execl("/bin/rm", "rm", "-rf", "--", cartella, (char*)NULL);
    _exit(1);
  }
}

static const char* cartella_temporanea(void) {
  const char* t = getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

int main(int argc, char** argv) {
  char immagine[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", immagine, sizeof immagine - 1);
  if (n <= 0) muori("/proc/self/exe");
  immagine[n] = '\0';
  const off_t offset = fine_elf(immagine);

  const char* opzione = argc > 1 ? argv[1] : "";
  if (strcmp(opzione, "--appimage-offset") == 0) {
    printf("%lld\n", (long long)offset);
    return 0;
  }
  if (strcmp(opzione, "--appimage-extract") == 0) {
    if (mkdir("squashfs-root", 0755) != 0 && errno != EEXIST) muori("squashfs-root");
    if (!estrai(immagine, offset, "squashfs-root")) {
      fprintf(stderr, "Vocara AppImage: cannot extract the image\n");
      return 1;
    }
    return 0;
  }
  const char* variabile = getenv("APPIMAGE_EXTRACT_AND_RUN");
  const bool solo_estrazione = strcmp(opzione, "--appimage-extract-and-run") == 0 ||
                               (variabile && strcmp(variabile, "1") == 0);
  if (strcmp(opzione, "--appimage-extract-and-run") == 0) {
    --argc;
    ++argv;
    argv[0] = argv[-1];
  }

  char cartella[PATH_MAX];
  bool pronta = false;
  if (!solo_estrazione) {
    snprintf(cartella, sizeof cartella, "%s/.mount_VocaraXXXXXX", cartella_temporanea());
    if (mkdtemp(cartella)) {
      pronta = monta(immagine, offset, cartella);
      if (!pronta) rmdir(cartella);
    }
  }
  if (!pronta) {
    snprintf(cartella, sizeof cartella, "%s/.extract_VocaraXXXXXX", cartella_temporanea());
    if (!mkdtemp(cartella)) muori(cartella);
    if (!estrai(immagine, offset, cartella)) {
      fprintf(stderr, "Vocara AppImage: cannot extract the image into %s\n", cartella);
      execl("/bin/rm", "rm", "-rf", "--", cartella, (char*)NULL);
      return 1;
    }
    rimuovi_dopo(cartella);
  }

  char dove[PATH_MAX];
  if (getcwd(dove, sizeof dove)) setenv("OWD", dove, 1);
  setenv("APPIMAGE", immagine, 1);
  setenv("APPDIR", cartella, 1);
  setenv("ARGV0", argv[0], 1);
  char apprun[PATH_MAX + 8];
  snprintf(apprun, sizeof apprun, "%s/AppRun", cartella);
  execv(apprun, argv);
  muori(apprun);
}
