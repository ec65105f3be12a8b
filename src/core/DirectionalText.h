#pragma once

#include <QString>

// A name written into a line of the program's own words (a caption, a tool tip), kept in one piece:
// a name that holds right-to-left letters is wrapped in Unicode's first-strong isolate (U+2068 ...
// U+2069), so that it is laid out on its own and neither it nor the words, blanks and digits around
// it change places. Other names are returned as they are.
QString IsolatedName(const QString& name);
