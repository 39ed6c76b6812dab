// The signals the terminal platform answers. Handlers only note what
// arrived and wake the key wait, which acts on it; the crash signals put
// the terminal back at once, from their own stack, and end the program.
#pragma once

#include <termios.h>

#include <string>

#include "platform/platform.h"

namespace quelp::term {

// What arrived since the last look.
struct SignalEvents {
  int terminate = 0;     // SIGTERM, SIGHUP, SIGQUIT or SIGINT: the first one
  bool stop = false;     // SIGTSTP
  bool resumed = false;  // SIGCONT
  bool resized = false;  // SIGWINCH
};

// Notes what each signal does now, to be put back by RemoveSignalHandlers
// (call before anything else installs handlers).
void RecordSignalDispositions();

// Installs the handlers. `ttyFd` with `saved` and `restoreBytes` is what a
// crash handler uses to put the terminal back: the terminal modes to set
// and the bytes that restore the screen and the cursor.
void InstallSignalHandlers(int ttyFd, const termios& saved, const std::string& restoreBytes);
// Changes what a crash handler restores (after a suspend, the terminal's
// modes may have changed).
void SetCrashRestore(const termios& saved, const std::string& restoreBytes);
// Keeps a copy of `snapshot` for the crash handlers, which write it out
// after restoring the terminal and name the file on standard error. It is
// copied beside the one the handlers see, which it then replaces, so a
// signal meanwhile finds the previous one whole.
void SetCrashSnapshot(const CrashSnapshot& snapshot);
// Puts back what RecordSignalDispositions noted (or, without it, what
// the signals did when the handlers were installed).
void RemoveSignalHandlers();

// Readable when a signal has arrived since the last TakeSignalEvents().
int SignalWakeFd();
SignalEvents TakeSignalEvents();

// Stops the program as SIGTSTP would without a handler; returns when it
// is continued.
void StopSelf();

// Ends the program with the default action of `sig` (handlers removed).
[[noreturn]] void RaiseDefault(int sig);

}  // namespace quelp::term
