#include "Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitHorolanResources() {
    Q_INIT_RESOURCE(horolan);
}

void InitResources() {
    static const bool done = [] {
        InitHorolanResources();
        return true;
    }();
    (void)done;
}
