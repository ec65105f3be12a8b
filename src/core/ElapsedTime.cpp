/*
 * Splits a seconds count into sign, hours and minutes, rounding the minutes, and writes the result
 * as text.
 */
#include "ElapsedTime.h"

ElapsedSpan SplitSeconds(qint64 seconds) {
    ElapsedSpan span;
    span.Negative = seconds < 0;
    const qint64 s = span.Negative ? -seconds : seconds;
    qint64 h = s / 3600;
    qint64 m = s / 60 - 60 * h;
    // Exactly 30 seconds rounds down. 3599 seconds gives 59 minutes plus one, which the next step
    // carries into 01:00.
    if (s % 60 > 30) {
        ++m;
    }
    if (m >= 60) {
        m -= 60;
        ++h;
    }
    span.Hours = h;
    span.Minutes = static_cast<int>(m);
    if (span.Hours == 0 && span.Minutes == 0) {
        span.Negative = false;  // less than half a minute back shows as 00:00
    }
    return span;
}

ElapsedSpan SplitElapsed(DateTime start, DateTime end) {
    return SplitSeconds(end - start);
}

QString ElapsedSpanText(const ElapsedSpan& span) {
    return QStringLiteral("%1%2:%3")
        .arg(span.Negative ? QStringLiteral("-") : QString())
        .arg(span.Hours, 2, 10, QLatin1Char('0'))
        .arg(span.Minutes, 2, 10, QLatin1Char('0'));
}

QString ElapsedTimeText(DateTime start, DateTime end) {
    return ElapsedSpanText(SplitElapsed(start, end));
}
