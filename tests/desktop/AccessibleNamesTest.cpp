#include <gtest/gtest.h>

#include "AccessibleTree.h"
#include "MemorySettingsStore.h"
#include "desktop/frmOptions.h"

// Every control of the options window has a name a screen reader says.
TEST(AccessibleNames, TheOptionsWindow) {
    MemorySettingsStore settings;
    frmOptions options(settings, QStringLiteral("X11"));
    options.show();
    ExpectEveryControlNamed(&options, "options window");
}
