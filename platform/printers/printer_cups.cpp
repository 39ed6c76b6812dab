// The default queue of the system print service, reached through libcups.
// The library pulls TLS and much else into the process, so it is loaded
// with dlopen only when a printer is first needed.
#include <cups/cups.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/printers/printer_queue.h"

namespace quelp {

namespace {

// The libcups calls used, looked up in the loaded library.
struct CupsCalls {
  void* handle = nullptr;
  decltype(&cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&cupsFreeDests) freeDests = nullptr;
  decltype(&cupsGetOption) getOption = nullptr;
  decltype(&cupsCreateJob) createJob = nullptr;
  decltype(&cupsStartDocument) startDocument = nullptr;
  decltype(&cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&cupsFinishDocument) finishDocument = nullptr;
  decltype(&cupsCancelJob2) cancelJob = nullptr;

  // The library stays loaded for the rest of the run: it registers its own
  // handlers for the end of the process.
  bool load() {
    handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    return find(getNamedDest, "cupsGetNamedDest") && find(freeDests, "cupsFreeDests") &&
           find(getOption, "cupsGetOption") && find(createJob, "cupsCreateJob") &&
           find(startDocument, "cupsStartDocument") &&
           find(writeRequestData, "cupsWriteRequestData") &&
           find(finishDocument, "cupsFinishDocument") && find(cancelJob, "cupsCancelJob2");
  }

  template <typename F>
  bool find(F& fn, const char* name) {
    fn = reinterpret_cast<F>(dlsym(handle, name));
    return fn != nullptr;
  }
};

class CupsQueue : public PrintQueue {
 public:
  CupsQueue(std::unique_ptr<CupsCalls> cups, std::string name)
      : cups_(std::move(cups)), name_(std::move(name)) {}

  QueueState state() override {
    QueueState q;
    cups_dest_t* dest = cups_->getNamedDest(CUPS_HTTP_DEFAULT, name_.c_str(), nullptr);
    if (!dest) return q;
    q.present = true;
    if (const char* s = option(dest, "printer-state")) q.state = std::atoi(s);
    if (const char* s = option(dest, "printer-is-accepting-jobs"))
      q.accepting = std::strcmp(s, "false") != 0;
    if (const char* s = option(dest, "printer-state-reasons")) q.reasons = s;
    cups_->freeDests(1, dest);
    return q;
  }

  bool submit(const std::string& text) override {
    int job = cups_->createJob(CUPS_HTTP_DEFAULT, name_.c_str(), "FILE_ID.DIZ", 0, nullptr);
    if (job <= 0) return false;
    bool ok = cups_->startDocument(CUPS_HTTP_DEFAULT, name_.c_str(), job, "FILE_ID.DIZ",
                                   CUPS_FORMAT_TEXT, 1) == HTTP_STATUS_CONTINUE;
    if (ok) {
      ok = cups_->writeRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) ==
           HTTP_STATUS_CONTINUE;
      // A started document is always finished, which reads the service's answer.
      ok = cups_->finishDocument(CUPS_HTTP_DEFAULT, name_.c_str()) == IPP_STATUS_OK && ok;
    }
    if (!ok) cups_->cancelJob(CUPS_HTTP_DEFAULT, name_.c_str(), job, 1);
    return ok;
  }

 private:
  const char* option(cups_dest_t* dest, const char* name) {
    return cups_->getOption(name, dest->num_options, dest->options);
  }
  std::unique_ptr<CupsCalls> cups_;
  std::string name_;
};

uint64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<QueuePrinter> OpenDefaultQueuePrinter() {
  auto cups = std::make_unique<CupsCalls>();
  if (!cups->load()) return nullptr;
  cups_dest_t* dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) return nullptr;
  std::string name = dest->name;
  cups->freeDests(1, dest);
  return std::make_unique<QueuePrinter>(std::make_unique<CupsQueue>(std::move(cups), name),
                                        SteadyMs);
}

}  // namespace quelp
