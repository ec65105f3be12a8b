#pragma once

#include <QtGlobal>
#include <algorithm>

#include "exchange/ImportRecord.h"

// Raised inside a reader when the person importing stops the reading.
struct ReadCancelled {};

// Tells the options' Progress, now and then, how far a reader has come through its passes over the
// file, and stops the reading (ReadCancelled) when it answers false.
class ReadProgress {
  public:
    ReadProgress(const ImportOptions& options, int passes, qint64 units)
        : options_(options), passes_(passes), units_(std::max<qint64>(units, 1)) {}

    // `done` units of pass `pass` (from 0) are read.
    void At(int pass, qint64 done) {
        if (!options_.Progress || (++calls_ & 511) != 0) {
            return;
        }
        const int permille =
            static_cast<int>((1000 * pass + 1000 * std::min(done, units_) / units_) / passes_);
        if (!options_.Progress(permille)) {
            throw ReadCancelled{};
        }
    }

  private:
    const ImportOptions& options_;
    int passes_;
    qint64 units_;
    qint64 calls_ = 0;
};
