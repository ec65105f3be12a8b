#pragma once

#include <functional>

#include "core/DateTime.h"

// A stretch of time split at the midnights it crosses: each day of the days shown gets the part
// of [from, to) that falls on it, as the wall clock counts it. A stretch that ends before it
// begins, or where it begins, gives nothing.
//
// `firstDay` is the first day shown (its time of day is ignored) and `days` how many follow from
// it; `add` is called once for each day shown that gets a part, with the day's index from 0 and the
// seconds of the part.
void SplitAtMidnights(DateTime from, DateTime to, DateTime firstDay, int days,
                      const std::function<void(int day, qint64 seconds)>& add);
