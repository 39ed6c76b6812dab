/*
 * Hands the program's save callback and crash snapshot to the platform, and wraps the
 * pointer-and-buffer emergency writer in strings and vectors.
 */
#include "services/emergency.h"

#include <climits>
#include <utility>

#include "platform/emergency_file.h"

namespace quelp {

void OfferEmergencySave(Services& sv, std::function<std::string()> save) {
  sv.platform.emergencySave = std::move(save);
}

void WithdrawEmergencySave(Services& sv) {
  sv.platform.emergencySave = nullptr;
  sv.platform.setCrashSnapshot({});
}

void SetCrashSnapshot(Services& sv, const CrashSnapshot& snapshot) {
  sv.platform.setCrashSnapshot(snapshot);
}

bool WriteEmergencyCopy(const std::vector<std::string>& directories, const std::string& name,
                        const std::string& data, std::string& path, std::string& notice) {
  std::vector<const char*> places;
  // These pointers borrow from the strings in `directories`, which must stay alive and unchanged
  // until the write returns.
  for (const std::string& dir : directories) places.push_back(dir.c_str());
  std::vector<char> written(PATH_MAX), line(kEmergencyNoticeRoom);
  const bool done =
      WriteEmergencyFile(places.data(), static_cast<int>(places.size()), name.c_str(), data.data(),
                         data.size(), written.data(), written.size(), line.data(), line.size());
  notice = line.data();
  // A failed write empties `path`, so no earlier value of the caller's passes for a saved file.
  path = done ? std::string(written.data()) : std::string();
  return done;
}

}  // namespace quelp
