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
  worker_ = std::thread([this] {
    QStringList addresses;
    QStringList names;
    QString failure;
    const std::int32_t count = dll_.QLN_FindDacs(kListenMs);
    if (count < 0) {
      failure = FailureWords(dll_, count);
    }
    for (std::int32_t index = 0; index < count; ++index) {
      addresses.append(CopyLibraryText(dll_.QLN_GetFoundDac(index)));
      names.append(dll_.QLN_GetFoundDacName != nullptr ? CopyLibraryText(dll_.QLN_GetFoundDacName(index)) : QString());
    }
    // Dropped with the finder when it goes first; its destructor waits for
    // this thread, so `this` is alive here.
    QMetaObject::invokeMethod(
        this, [this, addresses, names, failure] { Finish(addresses, names, failure); }, Qt::QueuedConnection);
  });
  return true;
}

void DacFinder::Finish(const QStringList &addresses, const QStringList &names, const QString &failure) {
  worker_.join();
  emit finished(addresses, names, failure);
}

}  // namespace qln::client
