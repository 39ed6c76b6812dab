// The emergency save's way to the platform: the program offers the
// platform a save to run when it is ended from outside, keeps the crash
// snapshot the platform's crash handler writes out up to date, and writes
// its own copy of a text that would be lost to a new file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "services/services.h"

namespace quelp {

// Offers `save` to the platform, which runs it when the terminal goes away
// or a termination signal arrives; `save` writes what would be lost and
// returns the line for standard error ("" when there was nothing to lose).
void OfferEmergencySave(Services& sv, std::function<std::string()> save);
// Takes the offer back and empties the crash snapshot: from here on the
// program's end loses nothing.
void WithdrawEmergencySave(Services& sv);
// Gives the platform what a crash would lose now (an empty snapshot:
// nothing).
void SetCrashSnapshot(Services& sv, const CrashSnapshot& snapshot);
// Writes `data` to a new file "<name>.save" (or ".save.1" up to ".save.999"
// while the name is taken) in the first of `directories` that takes it,
// as WriteEmergencyFile does. True when it was written, with the file's
// host path in `path`; `notice` gets the line for standard error either
// way: where the text went, or why it could not be written.
bool WriteEmergencyCopy(const std::vector<std::string>& directories, const std::string& name,
                        const std::string& data, std::string& path, std::string& notice);

}  // namespace quelp
