// SPDX-License-Identifier: MIT
#include "DacFinder.h"

#include "LaserOutput.h"
#include "LibraryText.h"

namespace qln::client {

DacFinder::DacFinder(const DLLFunctions &dll, QObject *parent) : QObject(parent), dll_(dll) {}

DacFinder::~DacFinder() {
  if (worker_.joinable()) {
    worker_.join();
  }
}

bool DacFinder::Start() {
  if (IsFinding()) {
    return false;
  }
  addresses_.clear();
  names_.clear();
  failure_.clear();
  worker_ = std::thread([this] {
    const std::int32_t count = dll_.QLN_FindDacs(kListenMs);
    if (count < 0) {
      failure_ = FailureWords(dll_, count);
    }
    for (std::int32_t index = 0; index < count; ++index) {
      addresses_.append(CopyLibraryText(dll_.QLN_GetFoundDac(index)));
      names_.append(dll_.QLN_GetFoundDacName != nullptr ? CopyLibraryText(dll_.QLN_GetFoundDacName(index)) : QString());
    }
    // Dropped with the finder when it goes first; its destructor waits for
    // this thread, so `this` is alive here.
    QMetaObject::invokeMethod(this, "Finish", Qt::QueuedConnection);
  });
  return true;
}

void DacFinder::Finish() {
  worker_.join();
  emit finished(addresses_, names_, failure_);
}

}  // namespace qln::client
