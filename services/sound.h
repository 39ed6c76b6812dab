// Sound services: the beep and the tones of a music string.
#pragma once

#include <string>
#include <vector>

#include "services/services.h"

namespace quelp {

void Beep(Services& sv);
// Plays a music string such as "L16O3EC".
void PlayNotes(Services& sv, const std::string& music);
// The notes of a music string.
std::vector<Note> ParseMusic(const std::string& music);

}  // namespace quelp
