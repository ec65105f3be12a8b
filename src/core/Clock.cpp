/*
 * Reads the system's local time as the program's DateTime.
 */
#include "Clock.h"

DateTime SystemClock::Now() const {
    return DateTime::FromQDateTime(QDateTime::currentDateTime());
}
