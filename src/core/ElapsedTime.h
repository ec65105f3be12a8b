#pragma once

#include <QString>

#include "core/DateTime.h"

// A span of time in hours and minutes, where a remainder of more than 30 seconds counts as one
// more minute. A span whose end lies before its start (the clock set back) keeps its size and is
// marked negative.
struct ElapsedSpan {
    qint64 Hours = 0;
    int Minutes = 0;
    bool Negative = false;
};

ElapsedSpan SplitSeconds(qint64 seconds);
ElapsedSpan SplitElapsed(DateTime start, DateTime end);

// "hh:mm", the hours with at least two digits; "-hh:mm" for a negative span.
QString ElapsedTimeText(DateTime start, DateTime end);
QString ElapsedSpanText(const ElapsedSpan& span);
